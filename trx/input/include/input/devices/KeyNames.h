// The names of the keyboard's keys by scan code, as control names use them
// ("Keyboard0.W") and texts show them.
#pragma once

#include "baselib/text/BLString.h"

// The key's name; "unknown" and the code in two upper-case hexadecimal
// digits for a code without one. Codes outside 0..255 are taken modulo 256.
BLString GetKeyName(int scanCode);
