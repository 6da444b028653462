/*
 * Answers the desktop's input queries from the system mouse and keyboard of the input manager.
 * Calls pass straight through to the device, apart from key state, where virtual key codes are
 * first translated to scan codes. Nothing is cached: the manager and its device are looked up anew
 * on each query, so either may appear or go away between calls.
 */
#include "input/devices/DeviceKeyboard.h"
#include "input/devices/DeviceMouse.h"
#include "input/manager/InputManager.h"
#include "platform/Timer.h"
#include "xgui/desktop/XInputSource.h"

namespace {

// The input manager's system devices; a missing device reads as idle.
class XInputManagerSource : public XInputSource {
 public:
  int GetScaledDeltaX() override { return Mouse() ? Mouse()->GetScaledDeltaX() : 0; }
  int GetScaledDeltaY() override { return Mouse() ? Mouse()->GetScaledDeltaY() : 0; }
  int GetLastWheel() override { return Mouse() ? Mouse()->GetLastWheel() : 0; }
  bool IsButtonPressed(int button) override { return Mouse() && Mouse()->IsButtonPressed(button); }
  int HasEvents() override { return Keyboard() ? Keyboard()->HasEvents() : 0; }
  bool IsCharacterNext() override { return Keyboard() && Keyboard()->IsCharacterNext(); }
  int PopCharacter() override { return Keyboard() ? Keyboard()->PopCharacter() : 0; }
  // The 0 for a missing keyboard cannot be told from a real entry by its value, so callers check
  // HasEvents first.
  uint32_t PopInputEvent() override { return Keyboard() ? Keyboard()->PopInputEvent() : 0; }
  // The keyboard's scan codes: Shift 42 and 54, Ctrl 29 and 157, Alt 56 and
  // 184; the sided virtual keys 160..165 name one each.
  bool IsKeyDown(int virtualKey) override {
    const DeviceKeyboard* k = Keyboard();
    if (k == nullptr) return false;
    // The unsided codes 16 to 18 are down when either side is. Codes outside this table read as
    // up, even while their key is held.
    switch (virtualKey) {
      case 16:
        return k->IsKeyPressed(42) || k->IsKeyPressed(54);
      case 17:
        return k->IsKeyPressed(29) || k->IsKeyPressed(157);
      case 18:
        return k->IsKeyPressed(56) || k->IsKeyPressed(184);
      case 160:
        return k->IsKeyPressed(42);
      case 161:
        return k->IsKeyPressed(54);
      case 162:
        return k->IsKeyPressed(29);
      case 163:
        return k->IsKeyPressed(157);
      case 164:
        return k->IsKeyPressed(56);
      case 165:
        return k->IsKeyPressed(184);
      default:
        return false;
    }
  }
  // GetDoubleClickTime is not overridden in this class, so the base class decides the double click
  // interval.
  uint32_t GetTickCount() override { return platform::TickCountMilliseconds(); }

 private:
  static DeviceMouse* Mouse() {
    InputManager* m = InputManager::GetInstance();
    return m ? m->GetSystemMouse() : nullptr;
  }
  static DeviceKeyboard* Keyboard() {
    InputManager* m = InputManager::GetInstance();
    return m ? m->GetSystemKeyboard() : nullptr;
  }
};

}  // namespace

// The object is made on the first call and lives until the program ends; callers must not delete
// it.
XInputSource* XGetInputManagerSource() {
  static XInputManagerSource source;
  return &source;
}
