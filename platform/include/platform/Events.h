// Window messages: what the desktop reports about a window, as numbered
// messages with a word and a long parameter.
//
// The numbers and the packing of the parameters are fixed: the engine and
// the game compare against them, and their input tables (virtual-key
// numbers, scan codes) are written for them.
#pragma once

#include "platform/Export.h"

#include <cstdint>

#include "platform/Window.h"

// The platform layer is linked statically into the engine library and into
// programs; its functions are exported from the engine library so that a
// program binds to that one copy and every module shares one set of windows
// and one message queue.
#pragma GCC visibility push(default)

namespace platform {

// kMessageDestroy: the window is being destroyed (sent, never queued).
inline constexpr uint32_t kMessageDestroy = 0x0002;
// kMessageSize: wParam a kSize* kind, lParam width | height << 16 (client area).
inline constexpr uint32_t kMessageSize = 0x0005;
// kMessageActivate: wParam kActivateActive or kActivateInactive.
inline constexpr uint32_t kMessageActivate = 0x0006;
// Keyboard focus gained / lost; no parameters.
inline constexpr uint32_t kMessageSetFocus = 0x0007;
inline constexpr uint32_t kMessageKillFocus = 0x0008;
// The client area needs drawing.
inline constexpr uint32_t kMessagePaint = 0x000F;
// The user asked to close the window; the default handling destroys it.
inline constexpr uint32_t kMessageClose = 0x0010;
// The thread's message loop should end; wParam the exit code. Not tied to a
// window.
inline constexpr uint32_t kMessageQuit = 0x0012;
// Data from another program (never produced from desktop events).
inline constexpr uint32_t kMessageCopyData = 0x004A;
// Keys: wParam the virtual-key number, lParam the key data (see below).
// The Sys forms are sent instead while Alt is held (without Control), for
// the Alt keys themselves and for F10.
inline constexpr uint32_t kMessageKeyDown = 0x0100;
inline constexpr uint32_t kMessageKeyUp = 0x0101;
// A typed character: wParam the character in Windows-1252, lParam 1. Enter
// (13), Backspace (8), Tab (9) and Esc (27) type characters too.
inline constexpr uint32_t kMessageChar = 0x0102;
inline constexpr uint32_t kMessageSysKeyDown = 0x0104;
inline constexpr uint32_t kMessageSysKeyUp = 0x0105;
// wParam a kSysCommand* value.
inline constexpr uint32_t kMessageSysCommand = 0x0112;
// Mouse: wParam the kMouse* flags of the buttons and modifier keys held,
// lParam x | y << 16 in client pixels (each a signed 16-bit value).
inline constexpr uint32_t kMessageMouseMove = 0x0200;
inline constexpr uint32_t kMessageLeftButtonDown = 0x0201;
inline constexpr uint32_t kMessageLeftButtonUp = 0x0202;
inline constexpr uint32_t kMessageRightButtonDown = 0x0204;
inline constexpr uint32_t kMessageRightButtonUp = 0x0205;
inline constexpr uint32_t kMessageMiddleButtonDown = 0x0207;
inline constexpr uint32_t kMessageMiddleButtonUp = 0x0208;
// Wheel: wParam flags | (signed 16-bit delta) << 16, kWheelDelta per notch,
// positive away from the user; lParam x | y << 16 in screen pixels.
inline constexpr uint32_t kMessageMouseWheel = 0x020A;
// Fourth and fifth button: the high word of wParam is 1 or 2.
inline constexpr uint32_t kMessageExtraButtonDown = 0x020B;
inline constexpr uint32_t kMessageExtraButtonUp = 0x020C;

inline constexpr uintptr_t kSizeRestored = 0;
inline constexpr uintptr_t kSizeMinimized = 1;
inline constexpr uintptr_t kSizeMaximized = 2;
inline constexpr uintptr_t kActivateInactive = 0;
inline constexpr uintptr_t kActivateActive = 1;
inline constexpr uintptr_t kSysCommandMaximize = 0xF030;

inline constexpr uintptr_t kMouseLeft = 0x0001;
inline constexpr uintptr_t kMouseRight = 0x0002;
inline constexpr uintptr_t kMouseShift = 0x0004;
inline constexpr uintptr_t kMouseControl = 0x0008;
inline constexpr uintptr_t kMouseMiddle = 0x0010;
inline constexpr uintptr_t kMouseExtra1 = 0x0020;
inline constexpr uintptr_t kMouseExtra2 = 0x0040;
inline constexpr int kWheelDelta = 120;

// Key data in lParam of the key messages: bits 0-15 repeat count (1),
// bits 16-23 the keyboard scan code (PC set 1), bit 24 set for the extended
// keys (right Control and Alt, the arrow and navigation block, keypad Enter
// and '/', Num Lock, the Windows keys), bit 29 set while Alt is held, bit 30
// set when the key was already down (auto-repeat), bit 31 set on release.
inline constexpr intptr_t kKeyExtendedBit = intptr_t{1} << 24;

struct WindowMessage {
  Window* window = nullptr;  // null for kMessageQuit
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Takes the next message for the window (or, with null, for any window of
// the process) off the queue, first collecting what the desktop has reported
// since the last call. A posted quit comes after the window's queued
// messages. False when nothing is waiting.
PLATFORM_API bool PeekWindowMessage(Window* window, WindowMessage* message);

// Passes the message to its window's handler; returns the handler's result
// (0 when the window no longer exists or for kMessageQuit).
PLATFORM_API intptr_t DispatchWindowMessage(const WindowMessage& message);

// Queues kMessageQuit with the exit code for this thread's message loop.
PLATFORM_API void PostQuitMessage(int exitCode);

// Test hooks: they queue a synthetic desktop event for the window, which then
// goes through the same translation as a real one on the next
// PeekWindowMessage. keyNumber is the key's DirectInput-style number (the PC
// set-1 scan code, plus 0x80 for the extended keys: 0x1E is A, 0xC8 Up).
// False for an unknown window or key.
PLATFORM_API bool InjectKeyEvent(Window* window, int keyNumber, bool pressed);
PLATFORM_API bool InjectTextEvent(Window* window, const char* utf8);
PLATFORM_API bool InjectCloseEvent(Window* window);
// Mouse: (x, y) the pointer's place in the window as the desktop shows it
// (client pixels, unless the picture is scaled: then the window's own
// pixels, which the translation maps into client pixels as it does for the
// real pointer), (dx, dy) the movement that led there. button 1 left, 2 middle, 3 right, 4 and 5
// the extra buttons. notches: whole wheel notches, positive away from the user.
PLATFORM_API bool InjectMouseMotionEvent(Window* window, int x, int y, int dx, int dy);
PLATFORM_API bool InjectMouseButtonEvent(Window* window, int button, bool pressed, int x, int y);
PLATFORM_API bool InjectMouseWheelEvent(Window* window, int notches);
// The window gains or loses the keyboard focus.
PLATFORM_API bool InjectFocusEvent(Window* window, bool gained);

// Test hook: while set, key, mouse and focus events that the desktop reports
// are dropped and only injected ones count, so that a test on a display it
// shares (other programs moving the pointer or taking the focus) sees exactly
// what it injected.
PLATFORM_API void IgnoreDesktopInput(bool ignore);

}  // namespace platform

#pragma GCC visibility pop
