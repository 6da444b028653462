// Numbers to text and back as the Windows runtime does them, for the value
// texts of console variables (glibc's differ in the details below).
#pragma once

#include <string>

namespace bl_console {

// The runtime's _gcvt: value with `digits` significant digits (1..100),
// correctly rounded. Fixed notation while the decimal exponent lies in
// -1..digits-1, else "d.ddde+XXX" with a sign and at least three exponent
// digits. Trailing zeros after the point are removed but the point stays, so
// whole numbers end in one ("2000.", "0."). Infinities and NaN give "inf",
// "-inf" and "nan", which ToFloat reads back.
std::string Gcvt(double value, int digits);

// atoi: optional white space and sign, then decimal digits; 0 when there are
// none. Values beyond the int range stop at INT_MAX or INT_MIN.
int ToInt(const char* text);

// atof in the C locale (the decimal point is always '.') as a float: the
// longest number prefix of text, 0 when there is none; beyond the float range
// an infinity.
float ToFloat(const char* text);

// A float truncated toward zero, as the processor's conversion gives it:
// values outside the int range and NaN give INT_MIN.
int TruncateToInt(float value);

}  // namespace bl_console
