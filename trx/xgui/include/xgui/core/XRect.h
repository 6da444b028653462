// A rectangle in screen pixels: x, y the top left corner, w, h the size.
#pragma once

struct XRect {
  XRect() = default;
  XRect(float rx, float ry, float rw, float rh) : x(rx), y(ry), w(rw), h(rh) {}
  bool operator==(const XRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
  // The left and top edges inside, the right and bottom ones outside.
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  // Writes the overlap of this rectangle and other into out (which may be
  // either of them). Rectangles apart give (0, 0, 0, 0); rectangles that
  // only touch give their shared edge, a rectangle of width or height 0.
  // What lies left of x = 0 or above y = 0 is cut off, and a size that
  // would be negative becomes 0.
  void Intersect(const XRect& other, XRect& out) const;

  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};
