// Keyboard and mouse of the window layer, read from the input devices or
// from the messages of the layer's window.
#include "ostbase71/graphics/window/OGWInput.h"

#include <algorithm>
#include <cstring>

#include "graphics/window/OGWKeys.h"
#include "graphics/window/OGWState.h"
#include "ostbase71/graphics/window/OGWLog.h"
#include "platform/Input.h"
#include "platform/Window.h"

namespace {

// Bits of a key's state.
constexpr uint8_t kKeyDown = 1;
// IsPressed sets this bit, and until Release clears it Press cannot mark the key as down again.
constexpr uint8_t kKeyReported = 2;  // a once-key was reported and waits for its release
constexpr uint8_t kKeyOnce = 4;

constexpr size_t kMouseBufferEvents = 512;
constexpr unsigned int kVirtualKeyShift = 0x10;
constexpr unsigned int kVirtualKeyF10 = 0x79;

// An init flag that is set while its device pointer is null means the input comes from window
// messages. Key messages reach byCode alone, so in that case no key counts as down in byScanCode.
struct InputState {
  bool keyboardInit = false;
  platform::InputDevice* keyboard = nullptr;  // set while read from the device
  uint8_t lastDeviceState[256] = {};
  uint8_t byCode[256] = {};
  uint8_t byScanCode[256] = {};

  bool mouseInit = false;
  platform::InputDevice* mouse = nullptr;  // set while read from the device
  bool mouseEnabled = false;
  long mouseMethod = -1;  // the method last asked for
  OGWMouse_t record{};
};

InputState& Input() {
  static InputState state;
  return state;
}

// A held key can be reported down many times. The entry of a once-key goes from 4 to 5 on Press
// and to 6 when IsPressed has reported it; further Press calls leave the 6 alone, and Release
// brings back 4, so the next stroke counts again.
void Press(uint8_t& entry) {
  if (!(entry & kKeyReported)) entry |= kKeyDown;
}

void Release(uint8_t& entry) {
  entry &= static_cast<uint8_t>(~(kKeyDown | kKeyReported));
}

bool InRange(long index) {
  return index >= 0 && index <= 255;
}

// Asking changes the state of a once-key: the first query gets 1 and uses up the stroke, a second
// one gets 0. Other keys answer 1 for as long as they are held.
long IsPressed(uint8_t* keys, long index) {
  if (!InRange(index)) return OGWERR_BADKEY;
  uint8_t& entry = keys[index];
  if (!(entry & kKeyDown)) return 0;
  if (entry & kKeyOnce) entry = static_cast<uint8_t>((entry & ~kKeyDown) | kKeyReported);
  return 1;
}

long AnyPressed(const uint8_t* keys) {
  for (int i = 0; i < 256; ++i) {
    if (keys[i] & kKeyDown) return 1;
  }
  return 0;
}

// Only the value 1 switches the mode on; anything else switches it off. A key that was already
// reported keeps kKeyReported, so it still needs a release before it counts again.
long SetOnce(uint8_t* keys, long index, long on) {
  if (!InRange(index)) return OGWERR_BADKEY;
  if (on == 1) {
    keys[index] |= kKeyOnce;
  } else {
    keys[index] &= static_cast<uint8_t>(~kKeyOnce);
  }
  return 0;
}

long IsOnce(const uint8_t* keys, long index) {
  if (!InRange(index)) return OGWERR_BADKEY;
  return (keys[index] & kKeyOnce) ? 1 : 0;
}

// The inner max keeps the upper bound from falling below 0, which std::clamp requires: size 0
// gives 0, and value 820 with size 800 gives 799.
int ClampTo(int value, int size) {
  return std::clamp(value, 0, std::max(size - 1, 0));
}

// dx and dy add up the full movement while x and y stop at the screen edge: at x 790 on a width of
// 800, a move of 30 gives x 799 but still adds 30 to dx.
void MoveMouse(int dx, int dy) {
  const OGWLayerState& s = OGWState();
  OGWMouse_t& m = Input().record;
  m.dx += dx;
  m.dy += dy;
  m.x = ClampTo(m.x + dx, s.screenWidth);
  m.y = ClampTo(m.y + dy, s.screenHeight);
}

void AddWheel(int delta) {
  OGWMouse_t& m = Input().record;
  if (delta > 0) m.wheelUp += delta / platform::kWheelDelta;
  if (delta < 0) m.wheelDown += delta / -platform::kWheelDelta;
}

// --- devices ---------------------------------------------------------------

void CloseKeyboardDevice() {
  InputState& in = Input();
  platform::CloseInputDevice(in.keyboard);
  in.keyboard = nullptr;
}

void PollKeyboard() {
  InputState& in = Input();
  if (!in.keyboardInit || !in.keyboard) return;
  uint8_t state[256];
  platform::DeviceResult r = platform::ReadKeyboardState(in.keyboard, state);
  if (r == platform::DeviceResult::NotAcquired) {
    // Lost with the focus; taken again once the window has it back.
    if (!platform::AcquireInputDevice(in.keyboard)) return;
    r = platform::ReadKeyboardState(in.keyboard, state);
  }
  if (r != platform::DeviceResult::Ok) return;
  const OGWKeyMaps& maps = OGWGetKeyMaps();
  // Only changes are passed on, so a held key calls Press once and not on every poll. A scan code
  // that maps to 0 has no key code and is recorded in byScanCode only.
  for (int sc = 1; sc < 256; ++sc) {
    const uint8_t down = state[sc] & 0x80;
    if (down == in.lastDeviceState[sc]) continue;
    const uint8_t code = maps.byScanCode[sc];
    if (down) {
      Press(in.byScanCode[sc]);
      if (code > 0) Press(in.byCode[code]);
    } else {
      Release(in.byScanCode[sc]);
      if (code > 0) Release(in.byCode[code]);
    }
    in.lastDeviceState[sc] = down;
  }
}

void ClearMouseButtonsAndPlace() {
  OGWMouse_t& m = Input().record;
  m.x = m.y = m.dx = m.dy = 0;
  m.left = m.middle = m.right = m.button4 = m.button5 = 0;
}

void PollMouse() {
  InputState& in = Input();
  if (!in.mouseInit || !in.mouse) return;
  for (;;) {
    platform::MouseDeviceEvent e;
    platform::DeviceResult r = platform::ReadMouseEvent(in.mouse, &e);
    if (r == platform::DeviceResult::NotAcquired) {
      // Button releases are not delivered while the device is lost, so the buttons are cleared
      // rather than left held. The wheel counts stay.
      ClearMouseButtonsAndPlace();
      if (!platform::AcquireInputDevice(in.mouse)) return;
      r = platform::ReadMouseEvent(in.mouse, &e);
    }
    if (r == platform::DeviceResult::Overflow) {
      OGWLogPrint("Error: DirectInput Overflow\r\n");
    } else if (r != platform::DeviceResult::Ok) {
      return;
    }
    // Each event moves the position once; nothing is added again per poll,
    // so the speed does not depend on how often the layer is pumped.
    OGWMouse_t& m = in.record;
    switch (e.kind) {
      case platform::MouseDeviceEvent::X:
        MoveMouse(e.value, 0);
        break;
      case platform::MouseDeviceEvent::Y:
        MoveMouse(0, e.value);
        break;
      case platform::MouseDeviceEvent::Wheel:
        AddWheel(e.value);
        break;
      case platform::MouseDeviceEvent::Button: {
        // The order is that of the device's button numbers: 1 is right and 2 is middle. Bit 0x80
        // of the value is set while the button is down.
        int32_t* buttons[5] = {&m.left, &m.right, &m.middle, &m.button4, &m.button5};
        if (e.button >= 0 && e.button < 5) *buttons[e.button] = (e.value & 0x80) ? 1 : 0;
        break;
      }
    }
  }
}

// --- window messages -------------------------------------------------------

int KeyCodeOfMessage(uintptr_t vk, intptr_t lParam) {
  if (vk > 255) return 0;
  const auto data = static_cast<uint32_t>(lParam);
  if (vk == kVirtualKeyShift) {
    // Both shift keys arrive as the same virtual key; the scan code in bits 16 to 23 tells them
    // apart. 0x2A gives key code 2 for the left one, 0x36 gives 3 for the right one, anything else
    // 1.
    const uint32_t scan = (data >> 16) & 0xFF;
    if (scan == 0x2A) return 2;
    if (scan == 0x36) return 3;
    return 1;
  }
  const OGWKeyMaps& maps = OGWGetKeyMaps();
  // Bit 24 is the extended flag. Virtual key 0x0D gives 13, the main Enter, without it and 95, the
  // keypad's Enter, with it.
  return (data & (1u << 24)) ? maps.byExtendedVirtualKey[vk] : maps.byVirtualKey[vk];
}

void OnKeyMessage(unsigned int message, uintptr_t wParam, intptr_t lParam) {
  InputState& in = Input();
  if (in.keyboard) return;
  const bool sys = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
  // F10 arrives as a system key even without Alt, so it is let through; other system keys, such as
  // Alt with a letter, leave byCode unchanged.
  if (sys && wParam != kVirtualKeyF10) return;
  const int code = KeyCodeOfMessage(wParam, lParam);
  if (code <= 0) return;
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    Press(in.byCode[code]);
  } else {
    Release(in.byCode[code]);
  }
}

void OnMouseMessage(platform::Window* window, unsigned int message, uintptr_t wParam,
                    intptr_t lParam) {
  InputState& in = Input();
  if (!in.mouseInit || !in.mouseEnabled || in.mouse) return;
  OGWMouse_t& m = in.record;
  // A wheel message ends here: its coordinates are relative to the screen, not to the window, and
  // must not be taken for a movement.
  if (message == WM_MOUSEWHEEL) {
    AddWheel(static_cast<int16_t>((wParam >> 16) & 0xFFFF));
    return;
  }
  m.left = (wParam & platform::kMouseLeft) ? 1 : 0;
  m.right = (wParam & platform::kMouseRight) ? 1 : 0;
  m.middle = (wParam & platform::kMouseMiddle) ? 1 : 0;
  // The coordinates are signed: a captured pointer left of or above the
  // window reports negative ones, which must move left or up, not wrap.
  const int mx = static_cast<int16_t>(lParam & 0xFFFF);
  const int my = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  const OGWLayerState& s = OGWState();
  // The pointer is put back to the middle after each move, so its distance from there is the
  // movement: with centreX 400, an mx of 405 moves 5 to the right.
  MoveMouse(mx - s.centreX, my - s.centreY);
  // Back to the middle, so the next message measures from there.
  int w = 0, h = 0;
  if (platform::GetWindowClientSize(window, &w, &h)) {
    // A pointer already in the middle is not warped, so a move message caused by the warp itself
    // does not lead to another warp.
    if (mx != w / 2 || my != h / 2) platform::WarpMouse(window, w / 2, h / 2);
  }
}

void OnFocus(platform::Window* /*window*/, unsigned int message) {
  InputState& in = Input();
  if (message == WM_KILLFOCUS) {
    // The key-up messages of keys held now go to another window, so the keys are released here or
    // they would stay down. Release keeps the once-setting.
    if (in.keyboardInit) {
      for (int i = 0; i < 256; ++i) {
        Release(in.byCode[i]);
        Release(in.byScanCode[i]);
      }
    }
    in.mouseEnabled = false;
    // A window-message mouse gives up the capture and shows the cursor while the focus is away;
    // mouseMethod keeps its value for WM_SETFOCUS. A device mouse stays open.
    if (in.mouseInit && !in.mouse) OGWDeInitializeMouse();
    return;
  }
  // WM_SETFOCUS: a window-message mouse comes back as it was asked for.
  if (!in.mouse) OGWInitializeMouse(0, in.mouseMethod);
  // Counting resumes only for a mouse that runs, so that a program that never
  // asked for the mouse keeps its pointer where the user puts it.
  if (in.mouseInit) in.mouseEnabled = true;
}

// --- hooks of the screen half ----------------------------------------------

void StartInput() {
  OGWBuildKeyTables(platform::IsGermanKeyboardLayout());
}

void ReleaseInput() {
  if (Input().mouseInit) OGWDeInitializeMouse();
  if (Input().keyboardInit) OGWDeInitializeKeyboard();
  // Whatever the calls above left (a device of a layer that lost its window).
  CloseKeyboardDevice();
  platform::CloseInputDevice(Input().mouse);
  Input().mouse = nullptr;
  Input().mouseInit = false;
  // With -1 a later WM_SETFOCUS is turned away by OGWInitializeMouse and starts nothing.
  Input().mouseMethod = -1;
}

void PollInput() {
  PollMouse();
  PollKeyboard();
}

// OGWProcessMessage decides by this: with a device mouse it works through all waiting messages in
// one call, otherwise it dispatches at most one.
bool ReadsMouseFromDevice() {
  return Input().mouseInit && Input().mouse != nullptr;
}

void OnInputMessage(platform::Window* window, unsigned int message, uintptr_t wParam,
                    intptr_t lParam) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      OnFocus(window, message);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      OnKeyMessage(message, wParam, lParam);
      break;
    default:
      OnMouseMessage(window, message, wParam, lParam);
      break;
  }
}

const bool g_bInputHooked = [] {
  OGWLayerHooks& h = OGWState().hooks;
  h.startInput = &StartInput;
  h.releaseInput = &ReleaseInput;
  h.pollInput = &PollInput;
  h.readsMouseFromDevice = &ReadsMouseFromDevice;
  h.onInputMessage = &OnInputMessage;
  return true;
}();

}  // namespace

// The tables start empty, so once-settings made before this call are lost. Methods 0 and 2 try the
// device; if it does not open, keyboard stays null, window messages fill byCode, and
// OGWGetKeyboardMethod reports 1.
long OGWInitializeKeyboard(long method) {
  InputState& in = Input();
  std::memset(in.byCode, 0, sizeof(in.byCode));
  std::memset(in.byScanCode, 0, sizeof(in.byScanCode));
  std::memset(in.lastDeviceState, 0, sizeof(in.lastDeviceState));
  CloseKeyboardDevice();
  in.keyboardInit = true;
  if (method == 0 || method == 2) in.keyboard = platform::OpenKeyboardDevice(OGWState().window);
  return 0;
}

long OGWDeInitializeKeyboard() {
  Input().keyboardInit = false;
  CloseKeyboardDevice();
  return 0;
}

long OGWIsKeyboardInit() {
  return Input().keyboardInit ? 1 : 0;
}

long OGWGetKeyboardMethod() {
  const InputState& in = Input();
  if (!in.keyboardInit) return OGWERR_NOINPUT;
  return in.keyboard ? 2 : 1;
}

long OGWIsKeyPressed(long keyCode) {
  return IsPressed(Input().byCode, keyCode);
}

long OGWIsKeyPressed_SC(long scanCode) {
  return IsPressed(Input().byScanCode, scanCode);
}

long OGWIsAnyKeyPressed() {
  return AnyPressed(Input().byCode);
}

long OGWIsAnyKeyPressed_SC() {
  return AnyPressed(Input().byScanCode);
}

long OGWKeyOnce(long keyCode, long on) {
  return SetOnce(Input().byCode, keyCode, on);
}

long OGWKeyOnce_SC(long scanCode, long on) {
  return SetOnce(Input().byScanCode, scanCode, on);
}

long OGWIsKeyOnce(long keyCode) {
  return IsOnce(Input().byCode, keyCode);
}

long OGWIsKeyOnce_SC(long scanCode) {
  return IsOnce(Input().byScanCode, scanCode);
}

OGWLanguage OGWGetKeyBoardLanguage() {
  return platform::IsGermanKeyboardLayout() ? OGWLANG_GERMAN : OGWLANG_OTHER;
}

long OGWInitializeMouse(long /*unused*/, long method) {
  OGWLogPrint("OGWInitializeMouse(%d);\r\n", static_cast<int>(method));
  if (method < 0) return OGWERR_NOINPUT;
  InputState& in = Input();
  OGWLayerState& s = OGWState();
  // Stored before the window is checked, so the next WM_SETFOCUS tries the method again if the
  // mouse could not start now.
  in.mouseMethod = method;
  if (method == 0 || method == 2) {
    platform::InputDevice* device = platform::OpenMouseDevice(s.window, kMouseBufferEvents);
    if (device) {
      platform::CloseInputDevice(in.mouse);
      in.mouse = device;
      in.record.x = in.record.y = in.record.dx = in.record.dy = 0;
      in.mouseInit = true;
      platform::ShowMouseCursor(false);
      in.mouseEnabled = true;
      return 0;
    }
  }
  if (!platform::IsWindowAlive(s.window) || in.mouseInit) return VERR_NOWINDOW;
  in.mouseInit = true;
  platform::CaptureMouse(s.window, false);
  platform::ShowMouseCursor(false);
  platform::RaiseWindow(s.window);
  platform::CaptureMouse(s.window, true);
  in.mouseEnabled = true;
  return 0;
}

long OGWDeInitializeMouse() {
  InputState& in = Input();
  if (in.mouse) {
    in.mouseInit = false;
    platform::MouseDeviceEvent dropped;
    platform::ReadMouseEvent(in.mouse, &dropped);
    platform::CloseInputDevice(in.mouse);
    in.mouse = nullptr;
    platform::ShowMouseCursor(true);
  }
  if (!platform::IsWindowAlive(OGWState().window) || !in.mouseInit) return VERR_NOWINDOW;
  in.mouseInit = false;
  platform::ShowMouseCursor(true);
  platform::CaptureMouse(OGWState().window, false);
  in.mouseEnabled = false;
  return 0;
}

// While mouseEnabled is false OnMouseMessage neither counts nor recentres, so the pointer is free.
// A repeated call returns at the first test and does not show the cursor twice.
void OGWDisableMouse() {
  InputState& in = Input();
  if (!platform::IsWindowAlive(OGWState().window) || !in.mouseInit || !in.mouseEnabled) return;
  in.mouseEnabled = false;
  platform::ShowMouseCursor(true);
}

void OGWEnableMouse() {
  InputState& in = Input();
  if (!platform::IsWindowAlive(OGWState().window) || !in.mouseInit || in.mouseEnabled) return;
  in.mouseEnabled = true;
  platform::ShowMouseCursor(false);
}

// Movement and wheel counts are totals since the last call: moves of 3 and 4 give dx 7, and the
// next call gives 0. They are cleared even when mouse is null; position and buttons stay.
void OGWGetMouse(OGWMouse_t* mouse) {
  OGWMouse_t& m = Input().record;
  if (mouse) *mouse = m;
  m.dx = m.dy = 0;
  m.wheelUp = m.wheelDown = 0;
}

long OGWIsMouseInit() {
  return Input().mouseInit ? 1 : 0;
}

long OGWGetMouseMethod() {
  const InputState& in = Input();
  if (!in.mouseInit) return OGWERR_NOINPUT;
  return in.mouse ? 2 : 1;
}
