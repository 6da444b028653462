// The reference the polygon benchmarks measure against: an outline as a
// plain array of points and the textbook even-odd test over it.
#pragma once

#include <cstddef>
#include <vector>

namespace bench_polygon {

struct Point2 {
  float x, y;
};

inline bool ArrayInside(const std::vector<Point2>& p, float x, float y) {
  bool inside = false;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const Point2& a = p[i];
    const Point2& b = p[(i + 1) % n];
    if (((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) &&
        x < a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

}  // namespace bench_polygon
