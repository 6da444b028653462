/*
 * Computes the overlap of two rectangles, limited to coordinates of zero and up.
 */
#include "xgui/core/XRect.h"

#include <algorithm>

void XRect::Intersect(const XRect& other, XRect& out) const {
  if (x > other.x + other.w || y > other.y + other.h || x + w < other.x || y + h < other.y) {
    out = XRect();
    return;
  }
  XRect r;
  r.x = std::max(x, other.x);
  r.y = std::max(y, other.y);
  r.w = std::min(x + w, other.x + other.w) - r.x;
  r.h = std::min(y + h, other.y + other.h) - r.y;
  // The part left of zero is cut off: x -5 with w 20 becomes x 0, w 15.
  if (r.x < 0.0f) {
    r.w += r.x;
    r.x = 0.0f;
  }
  if (r.y < 0.0f) {
    r.h += r.y;
    r.y = 0.0f;
  }
  r.w = std::max(r.w, 0.0f);
  r.h = std::max(r.h, 0.0f);
  out = r;
}
