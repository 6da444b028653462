// Keyboard and mouse of the window layer.
//
// Each is read by one of two methods: 2, from the input devices (preferred;
// the keyboard by scan code, the mouse as relative movement), or 1, from the
// messages of the layer's window. Method 0 asks for 2 and falls back to 1.
// Keys are reported as the layer's key codes 0..255 (the entries of
// OGWGetKeyTable), the same on both methods; the keyboard can also be asked
// by scan code (0x1E is A, 0xC8 Up: the numbers of platform/Events.h).
//
// Every key can be put in once-mode: it then reports a press once, and again
// only after it was released and pressed anew. Losing the window's focus
// releases every key. Only the window's thread calls these functions.
#pragma once

#include <cstdint>

#include "ostbase71/graphics/window/OGW.h"

// One entry of the key table. Characters are Windows-1252, 0 where the key
// types nothing; name is never null ("" for codes without a name).
struct OGWKey_t {
  int32_t code;
  char normal;
  char shifted;
  const char* name;
};

enum OGWLanguage : int32_t {
  OGWLANG_OTHER = 0,
  OGWLANG_GERMAN = 1,
};

// The mouse as the layer keeps it. x and y stay within the current screen
// (0..width-1, 0..height-1); dx, dy and the wheel counts are what happened
// since the last OGWGetMouse. Buttons are 1 while held.
struct OGWMouse_t {
  int32_t x;
  int32_t y;
  int32_t dx;
  int32_t dy;
  int32_t left;
  int32_t middle;
  int32_t right;
  int32_t wheelUp;    // notches away from the user
  int32_t wheelDown;  // notches towards the user
  int32_t button4;
  int32_t button5;
};
static_assert(sizeof(OGWMouse_t) == 11 * 4, "OGWMouse_t is 11 32-bit fields");

// Clears the state of every key and starts the keyboard with method 0, 1 or
// 2 (see above). Always 0.
OSTBASE_API long OGWInitializeKeyboard(long method);
OSTBASE_API long OGWDeInitializeKeyboard();
OSTBASE_API long OGWIsKeyboardInit();
// 2 devices, 1 window messages, OGWERR_NOINPUT when not started.
OSTBASE_API long OGWGetKeyboardMethod();

// 1 while the key is down, 0 when not; OGWERR_BADKEY outside 0..255. A key in
// once-mode counts as reported afterwards, until it is released.
OSTBASE_API long OGWIsKeyPressed(long keyCode);
OSTBASE_API long OGWIsKeyPressed_SC(long scanCode);
// 1 when any key is down.
OSTBASE_API long OGWIsAnyKeyPressed();
OSTBASE_API long OGWIsAnyKeyPressed_SC();
// on = 1 sets once-mode, any other value clears it: 0, or OGWERR_BADKEY.
OSTBASE_API long OGWKeyOnce(long keyCode, long on);
OSTBASE_API long OGWKeyOnce_SC(long scanCode, long on);
// The once-mode bit (0 or 1), or OGWERR_BADKEY.
OSTBASE_API long OGWIsKeyOnce(long keyCode);
OSTBASE_API long OGWIsKeyOnce_SC(long scanCode);

OSTBASE_API OGWLanguage OGWGetKeyBoardLanguage();
// 256 entries by key code, then an end entry with code -1. The shifted
// characters follow the keyboard layout found by OGWInitialize.
OSTBASE_API const OGWKey_t* OGWGetKeyTable();

// Starts the mouse with method 0, 1 or 2 (the first argument is not used):
// 0; OGWERR_NOINPUT for a negative method; VERR_NOWINDOW when the window
// messages would be used and there is no window, or that mouse is already
// started. The pointer is hidden while the mouse is enabled.
OSTBASE_API long OGWInitializeMouse(long unused, long method);
// 0 when a window-message mouse was stopped; VERR_NOWINDOW without a window,
// without a started mouse, and after stopping a device mouse.
OSTBASE_API long OGWDeInitializeMouse();
// Shows the pointer and stops counting window messages / hides it again.
OSTBASE_API void OGWDisableMouse();
OSTBASE_API void OGWEnableMouse();
// Copies the mouse, then clears dx, dy and both wheel counts.
OSTBASE_API void OGWGetMouse(OGWMouse_t* mouse);
OSTBASE_API long OGWIsMouseInit();
// 2 device, 1 window messages, OGWERR_NOINPUT when not started.
OSTBASE_API long OGWGetMouseMethod();
