// Keyboard and mouse devices, fed from the same desktop events as the window
// messages (so injected events reach them too).
#include "platform/Input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "events/EventsInternal.h"
#include "platform/Settings.h"
#include "video/SdlVideo.h"
#include "video/WindowImpl.h"

namespace platform {

// Serves both kinds of device: a mouse fills events, a keyboard fills keys, and the other queue
// stays empty. Open creates it and CloseInputDevice frees it. Input is buffered only while
// acquired is set. The device does not own its window, and ForgetInputDevicesOf sets the pointer
// to null when the window goes.
struct InputDevice {
  bool mouse = false;
  Window* window = nullptr;
  bool acquired = false;
  // The window lost the focus and has not had it back: acquiring fails.
  bool focusLost = false;
  // The pointer is left free while acquired (mice only).
  bool shared = false;
  // Kept at 1 or more by Open and SetInputBufferSize, because the push functions call pop_front
  // when the queue is full and that needs an element.
  size_t capacity = 0;
  std::deque<MouseDeviceEvent> events;
  std::deque<KeyboardDeviceEvent> keys;
  // Set when a push had to drop the oldest entry; the next successful event read reports it once
  // and clears it.
  bool overflowed = false;
};

namespace {

// The keys held down, by key number. One keyboard serves the process, as the
// desktop has one; a device reads it while its window has the focus.
uint8_t g_keyState[256] = {};
// Every open device, whether acquired or not, as the feeding functions walk this list to find
// their targets.
std::vector<InputDevice*> g_devices;
// The mouse device that holds the pointer in relative mode, if any.
InputDevice* g_relativeOwner = nullptr;

Window* WindowOfEvent(uint32_t sdlId, SDL_Window* (*focus)()) {
  if (sdlId == 0) {
    SDL_Window* f = focus();
    if (!f) return nullptr;
    sdlId = SDL_GetWindowID(f);
  }
  return detail::FindWindowBySdlId(sdlId);
}

// Only the device recorded as owner can switch relative mode off, so releasing one mouse device
// does not free a pointer that another one holds.
void SetRelativeMouse(InputDevice* d, bool on) {
  if (on) {
    // Falls back to warping the pointer where the desktop has no relative
    // mode; a failure leaves a pointer that can leave the window, which the
    // device still reads.
    if (SDL_SetRelativeMouseMode(SDL_TRUE) == 0) g_relativeOwner = d;
  } else if (g_relativeOwner == d) {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    g_relativeOwner = nullptr;
  }
}

// Keyboards buffer this many key changes until SetInputBufferSize.
constexpr size_t kDefaultKeyboardBuffer = 1024;

void PushKey(InputDevice* d, int number, bool pressed) {
  if (d->keys.size() >= d->capacity) {
    d->keys.pop_front();
    d->overflowed = true;
  }
  KeyboardDeviceEvent e;
  e.keyNumber = number;
  e.pressed = pressed;
  d->keys.push_back(e);
}

void Push(InputDevice* d, MouseDeviceEvent::Kind kind, int value, int button = 0) {
  if (d->events.size() >= d->capacity) {
    d->events.pop_front();
    d->overflowed = true;
  }
  MouseDeviceEvent e;
  e.kind = kind;
  e.value = value;
  e.button = button;
  d->events.push_back(e);
}

// Buttons in the device's order: left, right, middle, then the extra two.
int DeviceButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

// Unacquires all devices of the window and discards their unread input. Regaining the focus only
// lifts focusLost; the program has to call AcquireInputDevice again.
void LoseFocus(Window* w) {
  // Keys released while another window has the focus are not reported here, so without this they
  // would seem held for good.
  std::memset(g_keyState, 0, sizeof(g_keyState));
  for (InputDevice* d : g_devices) {
    if (d->window != w) continue;
    d->focusLost = true;
    d->events.clear();
    d->keys.clear();
    d->overflowed = false;
    if (d->acquired && d->mouse) SetRelativeMouse(d, false);
    d->acquired = false;
  }
}

void FeedMouse(Window* w, const SDL_Event& e) {
  for (InputDevice* d : g_devices) {
    if (!d->mouse || !d->acquired || d->window != w) continue;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        // One motion gives up to two events, X before Y, and an axis that did not move gives none:
        // a move of (5, 0) buffers only X = 5.
        if (e.motion.xrel) Push(d, MouseDeviceEvent::X, e.motion.xrel);
        if (e.motion.yrel) Push(d, MouseDeviceEvent::Y, e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = DeviceButton(e.button.button);
        if (button >= 0) {
          Push(d, MouseDeviceEvent::Button, e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0, button);
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // Limiting the notches before multiplying keeps the product within 120000 either way.
        if (notches) Push(d, MouseDeviceEvent::Wheel, std::clamp(notches, -1000, 1000) * 120);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

namespace detail {

void FeedInputDevices(const SDL_Event& e) {
  FeedGameDevices(e);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyInfo* key = KeyBySdl(e.key.keysym.scancode);
      Window* w = key ? WindowOfEvent(e.key.windowID, SDL_GetKeyboardFocus) : nullptr;
      if (!w) break;
      const bool pressed = e.key.state == SDL_PRESSED;
      // The state table is updated even when no device is acquired, and for repeats too. Only real
      // changes go on to the buffers, so a held key appears there once.
      g_keyState[key->number] = pressed ? 0x80 : 0;
      if (e.key.repeat) break;
      for (InputDevice* d : g_devices) {
        if (!d->mouse && d->acquired && d->window == w) PushKey(d, key->number, pressed);
      }
      break;
    }
    case SDL_WINDOWEVENT: {
      Window* w = FindWindowBySdlId(e.window.windowID);
      if (!w) break;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LoseFocus(w);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        for (InputDevice* d : g_devices) {
          if (d->window == w) d->focusLost = false;
        }
      }
      break;
    }
    case SDL_MOUSEMOTION:
      FeedMouse(WindowOfEvent(e.motion.windowID, SDL_GetMouseFocus), e);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      FeedMouse(WindowOfEvent(e.button.windowID, SDL_GetMouseFocus), e);
      break;
    case SDL_MOUSEWHEEL:
      FeedMouse(WindowOfEvent(e.wheel.windowID, SDL_GetMouseFocus), e);
      break;
    default:
      break;
  }
}

// The devices stay allocated and listed, since the program still holds their pointers and must
// close them; only the link to the window is cut, so that it cannot dangle.
void ForgetInputDevicesOf(const Window* w) {
  ForgetGameDevicesOf(w);
  for (InputDevice* d : g_devices) {
    if (d->window != w) continue;
    if (d->acquired && d->mouse) SetRelativeMouse(d, false);
    d->acquired = false;
    d->window = nullptr;
  }
}

}  // namespace detail

namespace {

// The first acquire is an attempt whose result is ignored: the device is returned either way, and
// the caller can acquire it later. Null means that video could not start or the window is not
// alive.
InputDevice* Open(Window* window, bool mouse, size_t capacity) {
  if (!detail::EnsureSdlVideo() || !IsWindowAlive(window)) return nullptr;
  auto* d = new InputDevice;
  d->mouse = mouse;
  d->window = window;
  d->capacity = std::max<size_t>(capacity, 1);
  g_devices.push_back(d);
  AcquireInputDevice(d);
  return d;
}

}  // namespace

// The keys held down before the program's first keyboard opened: the
// modifiers the desktop reports held, and those the setting
// "input.held_at_start" names by key number (comma-separated, decimal or
// 0x hex; a test's way to start a program with Shift held). They count as
// held until their key is released.
void SeedHeldKeys() {
  static bool seeded = false;
  if (seeded) return;
  seeded = true;
  for (SDL_Scancode sc : detail::HeldModifierKeys()) {
    if (const detail::KeyInfo* key = detail::KeyBySdl(sc)) g_keyState[key->number] = 0x80;
  }
  const std::string named = GetSetting("input.held_at_start", "");
  const char* p = named.c_str();
  while (*p) {
    char* end = nullptr;
    const long number = std::strtol(p, &end, 0);
    // No number starts here, so one character is skipped; this is how separators are passed and
    // why the loop ends on any text. "0x2A,29" sets left Shift, steps over the comma, then sets
    // left Ctrl (29 is 0x1D).
    if (end == p) {
      ++p;
      continue;
    }
    if (const detail::KeyInfo* key = detail::KeyByNumber(static_cast<int>(number))) {
      g_keyState[key->number] = 0x80;
    }
    p = end;
  }
}

InputDevice* OpenKeyboardDevice(Window* window) {
  InputDevice* keyboard = Open(window, false, kDefaultKeyboardBuffer);
  // Seeding happens once per process, so it waits for a successful open; a failed one must not use
  // it up.
  if (keyboard) SeedHeldKeys();
  return keyboard;
}

InputDevice* OpenMouseDevice(Window* window, size_t bufferEvents) {
  return Open(window, true, bufferEvents);
}

void CloseInputDevice(InputDevice* device) {
  if (!device) return;
  UnacquireInputDevice(device);
  // The device has to leave the list before it is deleted, or the next event fed would reach freed
  // memory.
  g_devices.erase(std::remove(g_devices.begin(), g_devices.end(), device), g_devices.end());
  delete device;
}

// Acquiring again is harmless and returns true. It fails without a live window and between losing
// the focus and regaining it. A shared mouse is acquired without taking the pointer.
bool AcquireInputDevice(InputDevice* device) {
  if (!device) return false;
  if (!IsWindowAlive(device->window) || device->focusLost) return false;
  if (!device->acquired && device->mouse && !device->shared) SetRelativeMouse(device, true);
  device->acquired = true;
  return true;
}

void UnacquireInputDevice(InputDevice* device) {
  if (!device) return;
  if (device->acquired && device->mouse) SetRelativeMouse(device, false);
  device->acquired = false;
  device->events.clear();
  device->keys.clear();
  device->overflowed = false;
}

void SetInputBufferSize(InputDevice* device, size_t bufferEvents) {
  if (!device) return;
  device->capacity = std::max<size_t>(bufferEvents, 1);
  while (device->events.size() > device->capacity) device->events.pop_front();
  while (device->keys.size() > device->capacity) device->keys.pop_front();
}

// Events are collected first, so a program that never pumps messages still sees fresh keys. The
// checks come after that, because the collected events may include the focus loss that unacquires
// this device. On any result but Ok, state is left untouched; otherwise held keys read 0x80.
DeviceResult ReadKeyboardState(InputDevice* keyboard, uint8_t state[256]) {
  detail::CollectDesktopEvents();
  if (!keyboard || !IsWindowAlive(keyboard->window)) return DeviceResult::Gone;
  if (!keyboard->acquired) return DeviceResult::NotAcquired;
  std::memcpy(state, g_keyState, sizeof(g_keyState));
  return DeviceResult::Ok;
}

DeviceResult ReadMouseEvent(InputDevice* mouse, MouseDeviceEvent* event) {
  detail::CollectDesktopEvents();
  if (!mouse || !IsWindowAlive(mouse->window)) return DeviceResult::Gone;
  if (!mouse->acquired) return DeviceResult::NotAcquired;
  if (mouse->events.empty()) return DeviceResult::Empty;
  if (event) *event = mouse->events.front();
  mouse->events.pop_front();
  // Overflow still delivers an event, the oldest one kept; it only adds that earlier ones were
  // lost.
  if (mouse->overflowed) {
    mouse->overflowed = false;
    return DeviceResult::Overflow;
  }
  return DeviceResult::Ok;
}

DeviceResult ReadKeyboardEvent(InputDevice* keyboard, KeyboardDeviceEvent* event) {
  detail::CollectDesktopEvents();
  if (!keyboard || keyboard->mouse || !IsWindowAlive(keyboard->window)) return DeviceResult::Gone;
  if (!keyboard->acquired) return DeviceResult::NotAcquired;
  if (keyboard->keys.empty()) return DeviceResult::Empty;
  if (event) *event = keyboard->keys.front();
  keyboard->keys.pop_front();
  if (keyboard->overflowed) {
    keyboard->overflowed = false;
    return DeviceResult::Overflow;
  }
  return DeviceResult::Ok;
}

void SetMouseDeviceShared(InputDevice* mouse, bool shared) {
  if (!mouse || !mouse->mouse || mouse->shared == shared) return;
  mouse->shared = shared;
  // Takes effect at once on an acquired mouse: sharing frees the pointer, and ending it takes the
  // pointer back.
  if (mouse->acquired) SetRelativeMouse(mouse, !shared);
}

// Frees and shows the pointer whichever device holds it. Devices stay acquired and go on
// buffering; clearing the owner makes their later release leave the mouse mode alone.
void ReleaseMousePointer() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_ShowCursor(SDL_ENABLE);
  g_relativeOwner = nullptr;
}

const char* GetKeyObjectName(int keyNumber) {
  const detail::KeyInfo* key = detail::KeyByNumber(keyNumber);
  if (!key) return nullptr;
  const char* name = SDL_GetScancodeName(key->sdl);
  // SDL returns an empty string for a key without a name, which becomes null here.
  return name && *name ? name : nullptr;
}

void ShowMouseCursor(bool shown) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void CaptureMouse(Window* window, bool captured) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Capturing needs the focus; without it the pointer is simply not held.
  if (captured && !IsWindowAlive(window)) return;
  SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
}

void WarpMouse(Window* window, int x, int y) {
  if (!IsWindowAlive(window)) return;
  detail::PictureToWindow(window, &x, &y);
  SDL_WarpMouseInWindow(window->sdl, x, y);
}

bool IsGermanKeyboardLayout() {
  const std::string forced = GetSetting("input.keyboard_layout", "");
  if (!forced.empty()) return forced == "de";
  if (!detail::EnsureSdlVideo()) return false;
  // Both keys must match, Y typing z and minus typing 0xDF (sharp s), so a layout that merely
  // swaps Y and Z does not count. A non-empty setting overrides this test, and any value but "de"
  // means no.
  return SDL_GetKeyFromScancode(SDL_SCANCODE_Y) == SDLK_z &&
         SDL_GetKeyFromScancode(SDL_SCANCODE_MINUS) == 0xDF;
}

}  // namespace platform
