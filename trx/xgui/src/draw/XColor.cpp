/*
 * Darkens or lightens a packed colour by one amount per channel; where a channel would pass the
 * end of the range, all three move back together, which keeps their differences, and the alpha is
 * kept.
 */
#include "xgui/draw/XColor.h"

#include <algorithm>

namespace {

uint32_t XPackColor(uint32_t alphaOf, int r, int g, int b) {
  return (alphaOf & 0xFF000000u) | (static_cast<uint32_t>(r) << 16) |
         (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

}  // namespace

uint32_t darken(uint32_t c, int n) {
  int r = static_cast<int>((c >> 16) & 0xFF) - n;
  int g = static_cast<int>((c >> 8) & 0xFF) - n;
  int b = static_cast<int>(c & 0xFF) - n;
  // Channels 16, 32, 48 less 32 give -16, 0, 16, and moving up by 16 gives 0, 16, 32.
  const int lowest = std::min({r, g, b});
  if (lowest < 0) {
    r -= lowest;
    g -= lowest;
    b -= lowest;
  }
  // A shift larger than the channels' spread still leaves the top in range.
  return XPackColor(c, std::min(r, 255), std::min(g, 255), std::min(b, 255));
}

uint32_t lighten(uint32_t c, int n) {
  int r = static_cast<int>((c >> 16) & 0xFF) + n;
  int g = static_cast<int>((c >> 8) & 0xFF) + n;
  int b = static_cast<int>(c & 0xFF) + n;
  const int highest = std::max({r, g, b});
  if (highest > 255) {
    r -= highest - 255;
    g -= highest - 255;
    b -= highest - 255;
  }
  // The floor of 0 matters only when n is negative.
  return XPackColor(c, std::max(r, 0), std::max(g, 0), std::max(b, 0));
}
