/*
 * Computes distances and intersections between points, lines, segments, rays and polygons in
 * double precision. The segment and ray functions solve for the whole line first and fall back to
 * an end or the ray origin when that solution lies outside. Polygon hits pass through three steps:
 * a normal from the vertices, the plane of the first vertex, and an inside test in two dimensions.
 * Closest points and hits go out through pointers that may be null.
 */
#include "ostbase71/graphics/math/VLine.h"

#include "ostbase71/graphics/math/VPlane.h"

#include <cmath>

namespace {

// The running best of PolygonNormal starts here: shorter fan products are
// degenerate.
constexpr double kMinNormalLength = 0.0001;

// The foot lies outside segment ab when it is before a or beyond b.
bool OutsideSegment(const VVertex3d& foot, const VVertex3d& a, const VVertex3d& b) {
  // The signs of the dot products are enough, with no division. A foot exactly on an end gives 0
  // and counts as inside.
  return (foot - a).Dot(b - a) < 0.0 || (foot - b).Dot(a - b) < 0.0;
}

// The plane of the polygon against the line from o along unit dir; false for
// a degenerate polygon or a parallel line.
bool HitPolygonPlane(const VVertex3d* vertices, int count, const VVertex3d& o, VVertex3d dir,
                     VVertex3d& hit) {
  VVertex3d normal;
  if (!PolygonNormal(vertices, count, normal)) return false;
  const VPlane plane(vertices[0], normal);
  // dir is a copy, so the caller's vector keeps its length.
  dir.Normalize();
  return plane.Intersect(o, dir, nullptr, &hit) != 0;
}

}  // namespace

VLine::VLine(const VVertex3d& p1, const VVertex3d& p2) {
  SetValue(p1, p2);
}

VLine& VLine::operator=(const VLine& other) {
  origin = other.origin;
  direction = other.direction;
  return *this;
}

void VLine::SetValue(const VVertex3d& p1, const VVertex3d& p2) {
  origin = p1;
  direction = p2 - p1;
  direction.Normalize();
}

// Unlike SetValue, this keeps the length of dir, so line parameters count in multiples of dir.
void VLine::SetValueDir(const VVertex3d& o, const VVertex3d& dir) {
  origin = o;
  direction = dir;
}

// Solves for the parameters s and t at which the connecting vector is perpendicular to both lines.
// For the x axis and the line from (3, 5, 2) along (0, 1, 0), e = -3, f = -5 and den = -1 give s =
// 3 and t = -5, so the points are (3, 0, 0) and (3, 0, 2).
int VLine::GetClosestPoints(const VLine& other, VVertex3d& onThis, VVertex3d& onOther) const {
  const VVertex3d& d1 = direction;
  const VVertex3d& d2 = other.direction;
  const double b = d1.Dot(d2);
  const double a = d1.Dot(d1);
  const double c = d2.Dot(d2);
  const VVertex3d w = origin - other.origin;
  const double e = d1.Dot(w);
  const double f = d2.Dot(w);
  const double den = b * b - c * a;
  // den is 0 for parallel lines or a zero direction; both outputs then stay unwritten.
  if (den == 0.0) return 0;
  const double s = (c * e - b * f) / den;
  const double t = (b * e - a * f) / den;
  onThis = origin + d1 * s;
  onOther = other.origin + d2 * t;
  return 1;
}

double VLine::GetDistance(const VVertex3d& p, VVertex3d* foot) const {
  const VVertex3d w = p - origin;
  // A zero direction would divide by zero below, so the line is treated as the point origin.
  if (direction.IsZero()) {
    if (foot) *foot = origin;
    return w.Length();
  }
  // Dividing by the squared length makes the projection right for directions that are not unit
  // length.
  const VVertex3d proj = direction * (w.Dot(direction) / direction.Dot(direction));
  if (foot) *foot = origin + proj;
  return (proj - w).Length();
}

int PolygonNormal(const VVertex3d* vertices, int count, VVertex3d& normal) {
  if (!vertices || count < 3) return 0;
  double bestLength = kMinNormalLength;
  VVertex3d best;
  bool found = false;
  // Takes the longest cross product of the triangles fanned out from vertex 0, so collinear
  // leading vertices do not spoil the normal. On failure normal is left unwritten.
  for (int i = 1; i <= count - 2; ++i) {
    const VVertex3d fan = Cross(vertices[i] - vertices[0], vertices[i + 1] - vertices[0]);
    const double length = fan.Length();
    if (length > bestLength) {
      bestLength = length;
      best = fan;
      found = true;
    }
  }
  if (!found) return 0;
  best.Normalize();
  normal = best;
  return 1;
}

int PointInPolygon(const VVertex3d* vertices, int count, const VVertex3d& point) {
  VVertex3d normal;
  if (!PolygonNormal(vertices, count, normal)) return 0;
  // Drops the axis where the normal is largest, so the projected polygon cannot collapse to a
  // line: normal (0, 0, 1) keeps x and y, (1, 0, 0) keeps y and z. The distance of point from the
  // plane is not tested.
  int u = 0;
  int v = 1;
  double largest = std::fabs(normal.z);
  if (std::fabs(normal.y) > largest) {
    v = 2;
    largest = std::fabs(normal.y);
  }
  if (std::fabs(normal.x) > largest) {
    u = 1;
    v = 2;
  }
  const double pu = point[u];
  const double pv = point[v];
  int inside = 0;
  // j trails i and starts at the last vertex, which brings in the closing edge.
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const VVertex3d& vi = vertices[i];
    const VVertex3d& vj = vertices[j];
    // The edge spans pv half-open and crosses v = pv at a larger u than pu;
    // products only, so horizontal edges never count.
    const double lhs = (vj[u] - vi[u]) * (pv - vi[v]);
    const double rhs = (vj[v] - vi[v]) * (pu - vi[u]);
    // Each crossing flips the result, so an odd count means inside. For the edge from vi = (4, 0)
    // to vj = (4, 4) and the point (1, 2), lhs = 0 and rhs = -12, which is a crossing.
    if ((vi[v] <= pv && pv < vj[v] && lhs > rhs) || (vj[v] <= pv && pv < vi[v] && lhs < rhs))
      inside = !inside;
  }
  return inside;
}

double GetPointSegmentDistance(const VVertex3d& p, const VVertex3d& a, const VVertex3d& b,
                               VVertex3d* closest) {
  const VLine line(a, b);
  VVertex3d foot;
  const double lineDistance = line.GetDistance(p, &foot);
  if (OutsideSegment(foot, a, b)) {
    const double toA = (p - a).Length();
    const double toB = (p - b).Length();
    if (toB < toA) {
      if (closest) *closest = b;
      return toB;
    }
    if (closest) *closest = a;
    return toA;
  }
  if (closest) *closest = foot;
  return lineDistance;
}

double GetPointRayDistance(const VVertex3d& p, const VVertex3d& o, const VVertex3d& v,
                           VVertex3d* closest) {
  VLine line;
  line.SetValueDir(o, v);
  VVertex3d foot;
  const double lineDistance = line.GetDistance(p, &foot);
  // The foot lies behind the ray's start, so o itself is nearest.
  if ((foot - o).Dot(v) < 0.0) {
    if (closest) *closest = o;
    return (p - o).Length();
  }
  if (closest) *closest = foot;
  return lineDistance;
}

double GetSegmentRayDistance(const VVertex3d& a, const VVertex3d& b, const VVertex3d& o,
                             const VVertex3d& v, VVertex3d* onSegment, VVertex3d* onRay) {
  VVertex3d segmentPoint;
  VVertex3d rayPoint;
  // A segment without length has no direction to solve with and is handled as the point a.
  if ((b - a).IsZero()) {
    GetPointRayDistance(a, o, v, &rayPoint);
    segmentPoint = a;
  } else {
    VLine segmentLine;
    segmentLine.SetValueDir(a, b - a);
    VLine rayLine;
    rayLine.SetValueDir(o, v);
    VVertex3d e;
    VVertex3d g;
    const bool parallel = !segmentLine.GetClosestPoints(rayLine, e, g);
    // The line solution counts only when it lies on both the segment and the ray. Otherwise the
    // minimum is at the ray origin or a segment end, which the other branch compares.
    if (!parallel && !OutsideSegment(e, a, b) && (g - o).Dot(v) >= 0.0) {
      segmentPoint = e;
      rayPoint = g;
    } else {
      // The ray origin against the segment, then each end against the ray;
      // a later candidate wins only when strictly nearer.
      VVertex3d candidate;
      double best = GetPointSegmentDistance(o, a, b, &candidate);
      segmentPoint = candidate;
      rayPoint = o;
      const VVertex3d* ends[2] = {&a, &b};
      for (const VVertex3d* end : ends) {
        const double distance = GetPointRayDistance(*end, o, v, &candidate);
        if (distance < best) {
          best = distance;
          segmentPoint = *end;
          rayPoint = candidate;
        }
      }
    }
  }
  if (onSegment) *onSegment = segmentPoint;
  if (onRay) *onRay = rayPoint;
  return (segmentPoint - rayPoint).Length();
}

int IntersectSegmentPolygon(const VVertex3d* vertices, int count, const VVertex3d& a,
                            const VVertex3d& b, VVertex3d* hit) {
  VVertex3d h;
  if (!HitPolygonPlane(vertices, count, a, b - a, h)) return 0;
  if (OutsideSegment(h, a, b)) return 0;
  // The plane point is written before the inside test, so hit can be set although the result is 0.
  if (hit) *hit = h;
  return PointInPolygon(vertices, count, h);
}

int IntersectRayPolygon(const VVertex3d* vertices, int count, const VVertex3d& o,
                        const VVertex3d& v, VVertex3d* hit) {
  VVertex3d h;
  if (!HitPolygonPlane(vertices, count, o, v, h)) return 0;
  // The plane is met by the whole line, so a point behind the ray's origin is rejected here.
  if ((h - o).Dot(v) < 0.0) return 0;
  if (hit) *hit = h;
  return PointInPolygon(vertices, count, h);
}
