/*
 * Plane geometry on OstVector_cl values: headings, closest points, a plane cut, a triangle test
 * and the triangle list of a cone. Headings are radians measured counter-clockwise from the x
 * axis. The functions keep no state between calls and hand results back by value or through the
 * caller's reference or buffer. Degenerate input such as a zero-length segment gets a fixed answer
 * instead of a division by zero.
 */
#include "world/geometry/GeometryHelpers.h"

#include <cmath>
#include <utility>

// Twice the signed area of the triangle, positive when c lies left of the line from a to b:
// a(0,0), b(2,0), c(0,3) gives 3 * 2 - 0 = 6.
float Cross2D(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c) {
  return (c.y - a.y) * (b.x - a.x) - (b.y - a.y) * (c.x - a.x);
}

float VectorToHeading(const OstVector_cl& v) {
  float heading = std::atan2(v.y, v.x);
  if (heading < 0.0f) heading += kTwoPi;
  // atan2 just below zero plus 2π rounds to 2π itself in single precision.
  return heading < kTwoPi ? heading : 0.0f;
}

OstVector_cl HeadingToVector(float angle) {
  return OstVector_cl(std::cos(angle), std::sin(angle), 0.0f);
}

float MatrixToHeading(const OstMatrix3x3_cl& m) {
  const float length = std::sqrt(m.m[0] * m.m[0] + m.m[3] * m.m[3]);
  if (length < 0.0001f) return 0.0f;
  float cosine = m.m[0] / length;
  // Rounding can push the quotient just past 1, where acos answers NaN.
  if (cosine > 1.0f) cosine = 1.0f;
  if (cosine < -1.0f) cosine = -1.0f;
  const float angle = std::acos(cosine);
  // acos covers only 0 to π, so the sign of m[3] picks the other half: m[0] = 0 and m[3] = -1 give
  // 2π - π/2 = 3π/2.
  return m.m[3] < 0.0f ? kTwoPi - angle : angle;
}

OstVector_cl& ClosestPointOnSegment(OstVector_cl& out, const OstVector_cl& a, const OstVector_cl& b,
                                    const OstVector_cl& p) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float t = (p.x - a.x) * dx + (p.y - a.y) * dy;
  const float d = dx * dx + dy * dy;
  // With a equal to b both t and d are 0 and this branch answers a, so the division below never
  // sees a zero d.
  if (t <= 0.0f) {
    out = a;
  } else if (d <= t) {
    out = b;
  } else {
    const float f = t / d;
    out.x = a.x + dx * f;
    out.y = a.y + dy * f;
    out.z = a.z + f * (b.z - a.z);
  }
  return out;
}

namespace {

constexpr float kSegmentFarDistance = 1000000.0f;

void SetGeometryXYZ(OstVector_cl& out, float x, float y, float z) {
  out.x = x;
  out.y = y;
  out.z = z;
}

}  // namespace

float DistancePointToSegment2D(const OstVector_cl& p, const OstVector_cl& a,
                               const OstVector_cl& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float lengthSquared = dx * dx + dy * dy;
  if (!(lengthSquared > 0.0f)) return kSegmentFarDistance;
  const float s = -((a.x - p.x) * dx + (a.y - p.y) * dy) / lengthSquared;
  // Unlike ClosestPointOnSegment, a point whose foot falls on or beyond an end is not measured to
  // that end but gets the far distance.
  if (!(s > 0.0f && s < 1.0f)) return kSegmentFarDistance;
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::sqrt(lengthSquared);
}

bool IntersectSegmentPlane(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& normal,
                           float d, OstVector_cl& out) {
  OstVector_cl n(normal.x, normal.y, normal.z);
  n.Normalize();
  const OstVector_cl ab(b.x - a.x, b.y - a.y, b.z - a.z);
  const float e = ab.Dot(n);
  if (std::fabs(e) < 0.001f) return false;
  // Only the normal is scaled to unit length, so d must already belong to the unit normal. t is
  // not held to 0..1: the point lies on the whole line through a and b.
  const float t = -(OstVector_cl(a.x, a.y, a.z).Dot(n) + d) / e;
  SetGeometryXYZ(out, a.x + ab.x * t, a.y + ab.y * t, a.z + ab.z * t);
  return true;
}

bool IsPointInTriangle2D(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
                         const OstVector_cl& p) {
  const auto turn = [](const OstVector_cl& from, const OstVector_cl& to, const OstVector_cl& q) {
    return (to.x - from.x) * (q.y - from.y) - (to.y - from.y) * (q.x - from.x);
  };
  return !(turn(a, b, p) < 0.0f || turn(b, c, p) < 0.0f || turn(c, a, p) < 0.0f);
}

void BuildConeVertices(const OstVector_cl& direction, float length, int numSegments,
                       OstVector_cl* out) {
  if (numSegments <= 0 || out == nullptr) return;
  const float step = kTwoPi / static_cast<float>(numSegments);
  const float radius = 0.2f * length;
  for (int i = 0; i < numSegments; ++i) {
    float alpha = step * static_cast<float>(i);
    float beta = step * static_cast<float>(i + 1);
    if (length <= 0.0f) std::swap(alpha, beta);
    OstVector_cl* v = out + 6 * i;
    SetGeometryXYZ(v[0], radius * std::cos(alpha), radius * std::sin(alpha), 0.0f);
    SetGeometryXYZ(v[1], 0.0f, 0.0f, 0.0f);
    SetGeometryXYZ(v[2], radius * std::cos(beta), radius * std::sin(beta), 0.0f);
    SetGeometryXYZ(v[3], v[2].x, v[2].y, v[2].z);
    SetGeometryXYZ(v[4], 0.0f, 0.0f, length);
    SetGeometryXYZ(v[5], v[0].x, v[0].y, v[0].z);
  }
  // Along the z axis the cross product below would be zero and give no x axis, so the cone stays
  // as built.
  if (!(std::fabs(direction.z) < 1.0f)) return;
  const OstVector_cl z(direction.x, direction.y, direction.z);
  OstVector_cl x = OstVector_cl(0.0f, 0.0f, 1.0f).Cross(z);
  x.Normalize();
  const OstVector_cl y = z.Cross(x);
  for (int k = 0; k < 6 * numSegments; ++k) {
    const OstVector_cl p(out[k].x, out[k].y, out[k].z);
    SetGeometryXYZ(out[k], p.x * x.x + p.y * y.x + p.z * z.x, p.x * x.y + p.y * y.y + p.z * z.y,
                   p.x * x.z + p.y * y.z + p.z * z.z);
  }
}
