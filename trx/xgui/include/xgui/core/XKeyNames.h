// The key names of captions and hotkey texts: "esc", "f1" to "f12", "0" to
// "9", "a" to "z", ",", ".", "-", "+" and "enter", lower case, with their
// virtual-key codes. Nothing else (no arrows, space, tab or delete).
#pragma once

// The code of the lower-case name, 0 when the table has none.
int XLookupKeyName(const char* lowerName);

// The modifier bits of a hotkey code; the virtual-key code is the low 16 bits.
constexpr int kXHotkeyShift = 0x10000;
constexpr int kXHotkeyCtrl = 0x20000;
constexpr int kXHotkeyAlt = 0x40000;

// Virtual-key codes the dialogs answer.
constexpr int kXKeyEnter = 13;
constexpr int kXKeyEscape = 27;
constexpr int kXKeyN = 78;
constexpr int kXKeyY = 89;
constexpr int kXKeyPageUp = 33;
constexpr int kXKeyPageDown = 34;
constexpr int kXKeyLeft = 37;
constexpr int kXKeyUp = 38;
constexpr int kXKeyRight = 39;
constexpr int kXKeyDown = 40;
