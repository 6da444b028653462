// The two colour functions every control derives its shades from, on
// 0xAARRGGBB colours; alpha is kept.
#pragma once

#include <cstdint>

// R, G, B each minus n; when the smallest went below 0 its magnitude is
// added to all three, so the channels keep their differences.
uint32_t darken(uint32_t c, int n);
// R, G, B each plus n; when the largest went above 255 the excess is taken
// from all three.
uint32_t lighten(uint32_t c, int n);

// c with its alpha replaced by alpha (0..255).
inline uint32_t XReplaceAlpha(uint32_t c, uint32_t alpha) {
  return (c & 0x00FFFFFFu) | (alpha << 24);
}

// The editor's name of lighten, the same function: each of R, G, B plus n,
// and when the largest went above 255 the excess taken from all three; for
// a negative n each channel stops at 0. Alpha is kept.
inline uint32_t BrightenColor(uint32_t c, int n) {
  return lighten(c, n);
}
