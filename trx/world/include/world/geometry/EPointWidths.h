// EPointWidths: a width per point of a polygon, keyed by the point's index,
// and whether the widths were brought up to date since the polygon last
// changed. Streets and paths keep their lane widths in it.
#pragma once

#include "world/geometry/EPolygon.h"

#include <cstdint>
#include <map>

class EPointWidths {
 public:
  bool Has(const EPolygonPoint* point) const {
    return point != nullptr && m_widths.count(point->index) != 0;
  }
  // The stored width; 0 for a point without one (or null).
  float Get(const EPolygonPoint* point) const {
    if (point == nullptr) return 0.0f;
    const auto it = m_widths.find(point->index);
    return it != m_widths.end() ? it->second : 0.0f;
  }
  void Set(const EPolygonPoint* point, float width) {
    if (point != nullptr) m_widths[point->index] = width;
  }
  // True while the polygon has not changed since MarkUpToDate.
  bool IsUpToDate(const EPolygon& polygon) const { return polygon.GetChangeCount() == m_seen; }
  void MarkUpToDate(const EPolygon& polygon) { m_seen = polygon.GetChangeCount(); }

 private:
  std::map<int32_t, float> m_widths;
  int m_seen = 0;
};
