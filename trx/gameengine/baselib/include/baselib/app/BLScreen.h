// BLScreen: the program's main window. It is created with the class name
// "BLWNDCLS" and the title held by s_appname (which it follows while it
// exists), keeps the client size, and hands keyboard, character, mouse
// button, wheel and activation messages to the callbacks the input manager
// installs. Closing the window ends the main loop; the window itself stays
// until the screen is destroyed.
//
// Main thread only: the window's messages arrive while the base library's
// pump (BLUpdate) dispatches them.
#pragma once

#include "baselib/text/BLString.h"

#include <cstdint>

namespace platform {
struct Window;
}

class BLScreen {
 public:
  // An empty callback means the message is taken without effect.
  using CharCallback = void (*)(int character);               // Windows-1252 code
  using KeyCallback = void (*)(int virtualKey, int pressed);  // pressed 1 down, 0 up
  using ActivateCallback = void (*)(bool active);
  using MouseButtonCallback = void (*)(int button, int pressed);  // 0 left, 1 right, 2 middle
  using WheelCallback = void (*)(int delta);  // signed, 120 per notch, positive away from the user

  static constexpr const char* kClassName = "BLWNDCLS";

  // The screen, created on first use (the base library creates it during its
  // start-up); after DestroyInstance the next call makes a new one.
  static BLScreen* GetInstance();
  // The screen when it exists; never creates one.
  static BLScreen* Existing();
  // Destroys the screen and its window (shut-down).
  static void DestroyInstance();

  BLScreen();
  virtual ~BLScreen();
  BLScreen(const BLScreen&) = delete;
  BLScreen& operator=(const BLScreen&) = delete;

  // Creates the window: a captioned window at (0, 0) with the stored client
  // size, titled with s_appname, with a button on the desktop's task bar.
  // Sets s_hwnd to the window's number and debug-prints "Screen created".
  // False (with a debug line starting "?BLScreen::Create(): ") when the
  // window cannot be made, for example without a display, or when it exists
  // already.
  bool Create();
  // Sets the window title when the window exists.
  void SetTitle(const BLString& title);

  void SetCharCallback(CharCallback callback) { m_charCallback = callback; }
  void SetKeyCallback(KeyCallback callback) { m_keyCallback = callback; }
  void SetActivateCallback(ActivateCallback callback) { m_activateCallback = callback; }
  void SetMouseButtonCallback(MouseButtonCallback callback) { m_mouseButtonCallback = callback; }
  void SetWheelCallback(WheelCallback callback) { m_wheelCallback = callback; }

  // The window; null until Create succeeded.
  platform::Window* GetWindow() const { return m_window; }
  // The client size: 640 x 480 until the window reports its size.
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

 private:
  static intptr_t HandleMessage(platform::Window* window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam, void* userData);
  intptr_t Handle(uint32_t message, uintptr_t wParam, intptr_t lParam);

  CharCallback m_charCallback = nullptr;
  KeyCallback m_keyCallback = nullptr;
  ActivateCallback m_activateCallback = nullptr;
  MouseButtonCallback m_mouseButtonCallback = nullptr;
  WheelCallback m_wheelCallback = nullptr;
  platform::Window* m_window = nullptr;
  int m_width = 640;
  int m_height = 480;
};
