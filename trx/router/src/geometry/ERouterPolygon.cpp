#include "router/geometry/ERouterPolygon.h"

#include "baselib/math/BLMath.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kNoDistance = 1e30f;

float PlanDot(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x * b.x + a.y * b.y;
}

// The unit direction of v in plan view; a zero vector stays zero.
OstVector_cl PlanUnit(const OstVector_cl& v) {
  OstVector_cl u(v.x, v.y, 0.0f);
  u.Normalize();
  return u;
}

// Whether a stored count can be read: not negative, not above the record
// limit, and not more values of unitBytes (plus the tag of a tagged file)
// than the bytes left in the file.
bool CountFits(ESerializer& s, int32_t count, int unitBytes) {
  if (s.Failed() || count < 0 || count > ERouterPolygon::kMaxRecordPoints) return false;
  const int64_t bytes = static_cast<int64_t>(count) * (unitBytes + (s.IsTagged() ? 4 : 0));
  return bytes <= s.GetBytesLeft();
}

}  // namespace

ERouterPolygon::ERouterPolygon() = default;

void ERouterPolygon::AddPoint(const OstVector_cl& p) {
  const int n = m_points.GetSize();
  if (!m_points.SetSize(n + 1)) return;
  m_points[n] = OstVector_cl(p.x, p.y, p.z);
  // A failed allocation is reported by the array; the outline keeps its
  // points and derives edges from them, so it stays consistent.
  if (m_clearances.SetSize(n + 1)) m_clearances[n] = 0.0f;
  // One point has no edge; from two on, edge i runs from point i to the next
  // and the last one closes the outline, so the edges after an append are
  // those of the whole outline again.
  RecomputeEdges();
  RecomputeArea();
}

void ERouterPolygon::SetPoints(const OstVector_cl* points, int count) {
  Clear();
  if (points == nullptr || count <= 0 || !m_points.SetSize(count)) return;
  for (int i = 0; i < count; ++i) m_points[i] = OstVector_cl(points[i].x, points[i].y, points[i].z);
  if (m_clearances.SetSize(count)) {
    for (int i = 0; i < count; ++i) m_clearances[i] = 0.0f;
  }
  RecomputeEdges();
  RecomputeArea();
}

void ERouterPolygon::Assign(const BLArray<OstVector_cl>& points) {
  SetPoints(points.GetData(), points.GetSize());
}

void ERouterPolygon::Clear() {
  m_points.Clear();
  m_edges.Clear();
  m_clearances.Clear();
  m_area = 0.0f;
}

void ERouterPolygon::RecomputeEdges() {
  const int n = m_points.GetSize();
  if (n < 2) {
    m_edges.Clear();
    return;
  }
  if (!m_edges.SetSize(n, true)) {
    m_edges.Clear();
    return;
  }
  for (int i = 0; i < n; ++i) m_edges[i] = m_points[(i + 1) % n] - m_points[i];
}

void ERouterPolygon::RecomputeArea() {
  const int n = m_points.GetSize();
  if (n < 3) {
    m_area = 0.0f;
    return;
  }
  double twice = 0.0;
  for (int i = 0; i < n; ++i) {
    const OstVector_cl& a = m_points[i];
    const OstVector_cl& b = m_points[(i + 1) % n];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  }
  m_area = static_cast<float>(twice * 0.5);
}

bool ERouterPolygon::IsInside(const OstVector_cl& p) const {
  const int n = m_points.GetSize();
  int winding = 0;
  // The edge from each point to the next, the last one closing the outline
  // (walked without a division per edge: the overlap tests call this often).
  for (int i = 0, j = 1; i < n; ++i, ++j) {
    const OstVector_cl& a = m_points[i];
    const OstVector_cl& b = m_points[j < n ? j : 0];
    if (a.y <= p.y) {
      if (b.y > p.y && Cross2D(a, b, p) > 0.0f) ++winding;
    } else if (b.y <= p.y && Cross2D(a, b, p) < 0.0f) {
      --winding;
    }
  }
  return winding != 0;
}

float ERouterPolygon::GetDistance(const OstVector_cl& p) const {
  const int n = m_points.GetSize();
  if (n == 0) return kNoDistance;
  if (IsInside(p)) return 0.0f;
  float best = kNoDistance;
  for (int i = 0; i < n; ++i) {
    const OstVector_cl& a = m_points[i];
    // A single point has no edge: it is its own nearest point.
    const OstVector_cl e = i < m_edges.GetSize() ? m_edges[i] : OstVector_cl();
    const float g = PlanDot(p - a, e);
    const float ee = PlanDot(e, e);
    OstVector_cl nearest;
    if (g <= 0.0f) {
      nearest = a;
    } else if (ee <= g) {
      nearest = m_points[(i + 1) % n];
    } else {
      const float t = g / ee;
      nearest = OstVector_cl(a.x + t * e.x, a.y + t * e.y, a.z + t * e.z);
    }
    const float d = (p - nearest).GetLength();
    if (d < best) best = d;
  }
  return best;
}

int ERouterPolygon::FindNearestPoint(const OstVector_cl& p) const {
  int nearest = -1;
  float best = 0.0f;
  for (int i = 0; i < m_points.GetSize(); ++i) {
    const float d = (p - m_points[i]).GetLength();
    if (nearest < 0 || d < best) {
      nearest = i;
      best = d;
    }
  }
  return nearest;
}

bool ERouterPolygon::CrossesSegment(double ax, double ay, double bx, double by) const {
  const int n = m_edges.GetSize();
  const double abx = bx - ax;
  const double aby = by - ay;
  const double ab2 = abx * abx + aby * aby;
  if (ab2 == 0.0) return false;
  for (int i = 0; i < n; ++i) {
    const OstVector_cl& c = m_points[i];
    const OstVector_cl& d = m_points[(i + 1) % n];
    const double cdx = static_cast<double>(d.x) - c.x;
    const double cdy = static_cast<double>(d.y) - c.y;
    const double cd2 = cdx * cdx + cdy * cdy;
    if (cd2 == 0.0) continue;
    double x = 0.0;
    double y = 0.0;
    LineIntersection2D(ax, ay, bx, by, c.x, c.y, d.x, d.y, x, y);
    // Parallel lines give no finite intersection; the comparisons below are
    // false for infinities and NaN, so such an edge is not crossed.
    const double u = ((x - ax) * abx + (y - ay) * aby) / ab2;
    const double w = ((x - c.x) * cdx + (y - c.y) * cdy) / cd2;
    if (u >= 0.0 && u <= 1.0 && w >= 0.0 && w <= 1.0) return true;
  }
  return false;
}

OstVector_cl ERouterPolygon::CornerNormal(int i) const {
  const int n = m_points.GetSize();
  if (m_edges.GetSize() != n) return OstVector_cl();
  const int h = i == 0 ? n - 1 : i - 1;
  const OstVector_cl e1 = PlanUnit(m_edges[h]);
  const OstVector_cl e2 = PlanUnit(m_edges[i]);
  return OstVector_cl(e1.y + e2.y, -(e1.x + e2.x), 0.0f);
}

float ERouterPolygon::OffsetLength(int i, float distance, bool useClearance) const {
  if (useClearance && i < m_clearances.GetSize()) {
    const float clearance = m_clearances[i];
    if (clearance > 0.0f && clearance < distance) return clearance;
  }
  return distance;
}

OstVector_cl ERouterPolygon::GetOffsetPoint(int corner, float distance, bool useClearance) const {
  if (corner < 0 || corner >= m_points.GetSize()) return OstVector_cl();
  OstVector_cl normal = CornerNormal(corner);
  normal.Normalize();
  const OstVector_cl& p = m_points[corner];
  const float l = OffsetLength(corner, distance, useClearance);
  return OstVector_cl(p.x + normal.x * l, p.y + normal.y * l, p.z);
}

void ERouterPolygon::SetClearance(int corner, float value) {
  if (corner < 0 || corner >= m_clearances.GetSize()) return;
  m_clearances[corner] = value;
}

void ERouterPolygon::Inflate(float distance, bool useClearance) {
  const int n = m_points.GetSize();
  if (n == 0) return;
  const float side = m_area > 0.0f ? 1.0f : -1.0f;
  BLArray<OstVector_cl> moved(n);
  if (moved.GetSize() != n) return;
  for (int i = 0; i < n; ++i) {
    const OstVector_cl v = CornerNormal(i) * side;
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    const OstVector_cl& p = m_points[i];
    // A corner whose edges fold back onto each other has no outward side and
    // stays where it is.
    if (length == 0.0f) {
      moved[i] = p;
      continue;
    }
    const float l = OffsetLength(i, distance, useClearance);
    moved[i] = OstVector_cl(p.x + v.x * l / length, p.y + v.y * l / length, p.z);
  }
  m_points.Swap(moved);
  RecomputeEdges();
  RecomputeArea();
}

bool ERouterPolygon::SerializeTo(ESerializer& s) const {
  const int n = m_points.GetSize();
  s.WriteInt(n);
  for (int i = 0; i < n; ++i) s.WriteVector(m_points[i]);
  const int m = m_clearances.GetSize();
  s.WriteInt(m);
  for (int i = 0; i < m; ++i) s.WriteFloat(m_clearances[i]);
  return !s.Failed();
}

bool ERouterPolygon::SerializeFrom(ESerializer& s) {
  // Counts are checked before anything is allocated, and the outline is only
  // replaced once the whole record has been read, so a damaged record
  // changes nothing.
  int32_t numPoints = 0;
  s.ReadInt(&numPoints);
  if (!CountFits(s, numPoints, 12)) return false;
  BLArray<OstVector_cl> points;
  if (!points.SetSize(numPoints)) return false;
  for (int i = 0; i < numPoints; ++i) s.ReadVector(&points[i]);

  int32_t numClearances = 0;
  s.ReadInt(&numClearances);
  if (!CountFits(s, numClearances, 4)) return false;
  BLArray<float> clearances;
  if (!clearances.SetSize(numClearances)) return false;
  for (int i = 0; i < numClearances; ++i) s.ReadFloat(&clearances[i]);
  if (s.Failed()) return false;

  m_points.Swap(points);
  m_clearances.Swap(clearances);
  RecomputeEdges();
  RecomputeArea();
  return true;
}

ERouterSegment::ERouterSegment(const OstVector_cl& start, const OstVector_cl& end, uint32_t payload)
    : start(start.x, start.y, start.z), end(end.x, end.y, end.z), payload(payload) {}

void ERouterSegment::Reverse() {
  // Only x, y and z change places; each point keeps its spare component.
  const OstVector_cl s = start;
  start.x = end.x;
  start.y = end.y;
  start.z = end.z;
  end.x = s.x;
  end.y = s.y;
  end.z = s.z;
}
