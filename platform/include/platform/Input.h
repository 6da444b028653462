// Keyboard and mouse read as devices, beside the window messages: the
// keyboard as the state of every key at once or as a buffer of key changes,
// the mouse as a buffer of relative movements, wheel turns and button
// changes.
//
// Keys are named by their DirectInput-style numbers (platform/Events.h: the
// PC set-1 scan code, plus 0x80 for the extended keys). A device belongs to
// one window and sees what happens while that window has the focus: losing
// the focus releases every key, empties the mouse buffer and leaves the
// device not acquired until the window has the focus again.
//
// Devices are read on the thread that owns the windows; reading first
// collects what the desktop has reported, like PeekWindowMessage.
#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <cstdint>

#include "platform/Window.h"

namespace platform {

struct InputDevice;

enum class DeviceResult {
  Ok,           // read; for the buffered reads, one event
  Empty,        // buffered reads: nothing buffered
  Overflow,     // buffered reads: an event, but older ones were dropped for want of room
  NotAcquired,  // the device lost its window's focus (or was never acquired)
  Gone,         // the device's window no longer exists
};

// The keyboard of a window; null without a display or for a window that does
// not exist. The device starts acquired.
PLATFORM_API InputDevice* OpenKeyboardDevice(Window* window);
// The mouse of a window, with room for bufferEvents events (at least 1);
// null as for the keyboard. While acquired, the pointer is hidden and held in
// the window, so movement never stops at the edge of the screen.
PLATFORM_API InputDevice* OpenMouseDevice(Window* window, size_t bufferEvents);
// Null is ignored.
PLATFORM_API void CloseInputDevice(InputDevice* device);

// True when the device is acquired afterwards: false while its window is gone
// or lacks the focus.
PLATFORM_API bool AcquireInputDevice(InputDevice* device);
PLATFORM_API void UnacquireInputDevice(InputDevice* device);

// state[number] gets 0x80 for every key that is down, 0 for the others.
PLATFORM_API DeviceResult ReadKeyboardState(InputDevice* keyboard, uint8_t state[256]);

// The number of events a device buffers (at least 1); the oldest are dropped
// beyond it and the next read reports Overflow. A keyboard buffers 1024 until
// it is set.
PLATFORM_API void SetInputBufferSize(InputDevice* device, size_t bufferEvents);

struct KeyboardDeviceEvent {
  int keyNumber = 0;  // the key's DirectInput-style number
  bool pressed = false;
};

// Takes the oldest buffered key change of a keyboard device. Every press and
// release arrives, also both of a key pressed and released between two
// reads; the desktop's auto-repeat adds none.
PLATFORM_API DeviceResult ReadKeyboardEvent(InputDevice* keyboard, KeyboardDeviceEvent* event);

struct MouseDeviceEvent {
  enum Kind { X, Y, Wheel, Button };
  Kind kind = X;
  // X, Y: movement in pixels (right, down positive). Wheel: 120 per notch,
  // positive away from the user. Button: 0x80 pressed, 0 released.
  int value = 0;
  // Button: 0 left, 1 right, 2 middle, 3 and 4 the extra buttons.
  int button = 0;
};

// Takes the oldest buffered event of a mouse device.
PLATFORM_API DeviceResult ReadMouseEvent(InputDevice* mouse, MouseDeviceEvent* event);

// A shared mouse leaves the pointer free (shown, and able to leave the
// window) while it still buffers the movement; an exclusive one (the
// default) holds it as OpenMouseDevice says. Takes effect at once when the
// device is acquired.
PLATFORM_API void SetMouseDeviceShared(InputDevice* mouse, bool shared);

// Gives the pointer back to the desktop: relative mode off and the pointer
// shown. Frees and closes nothing, so a crash handler may call it.
PLATFORM_API void ReleaseMousePointer();

// The desktop's name of the key with the DirectInput-style number; null for
// a number the keyboard has no key for.
PLATFORM_API const char* GetKeyObjectName(int keyNumber);

// Game devices: joysticks, gamepads, wheels and flight sticks. Axes read
// 0..65535 (centre 32767), hats in hundredths of a degree clockwise from up
// (0..35999; -1 centred), buttons 0x80 pressed and 0 released. A device
// belongs to a window and reads while the window has the focus, as the
// keyboard and mouse do.
struct GameDevice;

// The type bytes of the device list.
inline constexpr int kGameDeviceJoystick = 0x14;
inline constexpr int kGameDeviceGamepad = 0x15;
inline constexpr int kGameDeviceDriving = 0x16;
inline constexpr int kGameDeviceFlight = 0x17;
inline constexpr int kGameDeviceOther = 0x11;

struct GameDeviceInfo {
  uint64_t id = 0;  // stays the device's while it is attached
  int type = kGameDeviceJoystick;
  char name[128] = {};
  int numAxes = 0;
  int numButtons = 0;
  int numHats = 0;
  bool hasForceFeedback = false;
};

// Fills up to capacity entries with the attached game devices in the
// desktop's order; returns how many are attached. 0 when the joystick
// support cannot start.
PLATFORM_API int ListGameDevices(GameDeviceInfo* devices, int capacity);
// Opens the device of the id for the window, with room for bufferEvents
// events; null when it is not attached or the window does not exist. The
// device starts acquired.
PLATFORM_API GameDevice* OpenGameDevice(Window* window, uint64_t id, size_t bufferEvents);
PLATFORM_API void CloseGameDevice(GameDevice* device);
PLATFORM_API bool AcquireGameDevice(GameDevice* device);
PLATFORM_API void UnacquireGameDevice(GameDevice* device);
// Axis movement within deadZone (of 10000) around the centre reads as the
// centre; 0 turns it off. 300 until set.
PLATFORM_API void SetGameDeviceDeadZone(GameDevice* device, int deadZone);

struct GameDeviceEvent {
  enum Kind { Axis, Button, Hat };
  Kind kind = Axis;
  int index = 0;
  int value = 0;
};

// Takes the oldest buffered change; a movement inside the dead zone that
// leaves the reading unchanged buffers nothing.
PLATFORM_API DeviceResult ReadGameDeviceEvent(GameDevice* device, GameDeviceEvent* event);

// Force feedback of a game device, in the desktop library's units: levels
// -32767..32767, times in milliseconds (kHapticInfinity: no end), directions
// in hundredths of a degree (polar, spherical) or as a vector (cartesian).
struct GameHaptic;

inline constexpr uint32_t kHapticInfinity = 0xFFFFFFFFu;

struct HapticEffect {
  enum Kind { Constant, Ramp, Sine, Spring, Custom };
  enum Coordinates { Polar, Cartesian, Spherical };
  Kind kind = Constant;
  Coordinates coordinates = Cartesian;
  int32_t direction[3] = {};
  uint32_t lengthMs = 0;
  uint16_t delayMs = 0;
  uint16_t button = 0;
  uint16_t intervalMs = 0;
  int16_t level = 0;           // constant
  int16_t start = 0, end = 0;  // ramp
  uint16_t periodMs = 0;       // sine
  int16_t magnitude = 0, offset = 0;
  uint16_t phase = 0;
  uint16_t rightSaturation = 0, leftSaturation = 0;  // spring, every axis alike
  int16_t rightCoefficient = 0, leftCoefficient = 0;
  uint16_t deadBand = 0;
  int16_t center = 0;
  uint8_t channels = 0;  // custom
  uint16_t samplePeriodMs = 0, samples = 0;
  const uint16_t* data = nullptr;
  uint16_t attackLengthMs = 0, attackLevel = 0, fadeLengthMs = 0, fadeLevel = 0;
};

// The force feedback of the listed device of the id; null when it has none.
PLATFORM_API GameHaptic* OpenGameHaptic(uint64_t id);
PLATFORM_API void CloseGameHaptic(GameHaptic* haptic);
PLATFORM_API bool GameHapticSupports(GameHaptic* haptic, HapticEffect::Kind kind);
PLATFORM_API bool GameHapticHasStatus(GameHaptic* haptic);
// percent 0..100; false where the device cannot.
PLATFORM_API bool SetGameHapticAutocenter(GameHaptic* haptic, int percent);
PLATFORM_API bool SetGameHapticGain(GameHaptic* haptic, int percent);
// The effect's handle; -1 on failure.
PLATFORM_API int CreateGameHapticEffect(GameHaptic* haptic, const HapticEffect& effect);
PLATFORM_API bool UpdateGameHapticEffect(GameHaptic* haptic, int effect, const HapticEffect& e);
PLATFORM_API bool RunGameHapticEffect(GameHaptic* haptic, int effect, uint32_t iterations);
PLATFORM_API bool StopGameHapticEffect(GameHaptic* haptic, int effect);
PLATFORM_API void DestroyGameHapticEffect(GameHaptic* haptic, int effect);
// 1 playing, 0 not, -1 when it cannot be read.
PLATFORM_API int GetGameHapticEffectStatus(GameHaptic* haptic, int effect);

// Test hooks: a virtual gamepad that the device list shows like an attached
// one. Attach returns its id, 0 where the desktop library offers none.
PLATFORM_API uint64_t AttachVirtualGamepad(int numAxes, int numButtons, int numHats);
PLATFORM_API void DetachVirtualGamepad(uint64_t id);
// value: an axis -32768..32767; a button 0 or 1; a hat the kHat* bits.
PLATFORM_API bool SetVirtualGamepadAxis(uint64_t id, int axis, int value);
PLATFORM_API bool SetVirtualGamepadButton(uint64_t id, int button, bool pressed);
inline constexpr int kHatUp = 1, kHatRight = 2, kHatDown = 4, kHatLeft = 8;
PLATFORM_API bool SetVirtualGamepadHat(uint64_t id, int hat, int bits);

// The mouse pointer over the process's windows.
PLATFORM_API void ShowMouseCursor(bool shown);
// While captured, the window keeps receiving mouse messages when the pointer
// leaves it (where the desktop allows it).
PLATFORM_API void CaptureMouse(Window* window, bool captured);
// Moves the pointer to (x, y) in the window's client pixels.
PLATFORM_API void WarpMouse(Window* window, int x, int y);

// True when the keyboard is a German one (QWERTZ, with the sharp s beside the
// zero). The setting "input.keyboard_layout" decides when it is set: "de"
// German, any other value not; otherwise the desktop's key map does (without a
// display: not German).
PLATFORM_API bool IsGermanKeyboardLayout();

}  // namespace platform
