#include "world/geometry/GeometryHelpers.h"

#include <cmath>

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
  if (cosine > 1.0f) cosine = 1.0f;
  if (cosine < -1.0f) cosine = -1.0f;
  const float angle = std::acos(cosine);
  return m.m[3] < 0.0f ? kTwoPi - angle : angle;
}

OstVector_cl& ClosestPointOnSegment(OstVector_cl& out, const OstVector_cl& a, const OstVector_cl& b,
                                    const OstVector_cl& p) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float t = (p.x - a.x) * dx + (p.y - a.y) * dy;
  const float d = dx * dx + dy * dy;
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
