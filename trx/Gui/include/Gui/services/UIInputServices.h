// UIInputServices: what the UI reads of the input system, in its names: the
// system mouse and keyboard, the hardware cursor, the input mode and
// whether the program is in the foreground. The default has no devices and
// is in the foreground; the program installs one over the input manager,
// tests a scripted fake.
#pragma once

#include <cstdint>

class UIInputServices {
 public:
  virtual ~UIInputServices() = default;

  // The system mouse: present; its movement since the last frame, scaled
  // by the mouse speed (pixels); buttons 0 left, 1 right, 2 middle held;
  // exclusive (pointer captured) or shared.
  virtual bool HasSystemMouse();
  virtual float GetScaledDeltaX();
  virtual float GetScaledDeltaY();
  virtual bool IsMouseButtonPressed(int button);
  virtual void SetMouseExclusive(bool exclusive);
  // The hardware cursor: shown or hidden with a display count (the count
  // after the call; the cursor shows while it is 0 or more), and its
  // position in client pixels.
  virtual int ShowCursor(bool show);
  virtual void GetCursorPosition(int& x, int& y);
  // The system keyboard: present; whether its event ring holds entries;
  // the next typed character (0 when none); the next key event (bit 31 set
  // when pressed, the virtual-key code below; 0 when none).
  virtual bool HasSystemKeyboard();
  virtual bool HasKeyboardEvents();
  // Whether the ring's next entry is a character (else a key event).
  virtual bool IsCharacterNext();
  virtual char16_t PopCharacter();
  virtual uint32_t PopInputEvent();
  // 0 game, 1 text capture, 2 UI.
  virtual void SetInputMode(int mode);
  virtual bool IsForeground();

  // The installed services, or the default ones.
  static UIInputServices* Get();
  // Null puts the default back.
  static void Set(UIInputServices* services);
};
