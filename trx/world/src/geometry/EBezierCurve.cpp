/*
 * Evaluates quadratic and cubic Bezier curves: point, tangent, length and the parameter at a given
 * length. Setup stores the control points, then their differences, then the total length, in that
 * order because each needs the one before. Lengths are measured in the ground plane by numeric
 * integration of the tangent, and the inverse lookup searches on those lengths.
 */
#include "world/geometry/EBezierCurve.h"

#include "geometry/CurveSearch.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

namespace {

// The positive nodes of the 10-point Gauss-Legendre rule and their weights.
constexpr float kGauss10Nodes[5] = {0.1488743389816312f, 0.4333953941292472f, 0.6794095682990244f,
                                    0.8650633666889845f, 0.9739065285171717f};
// Each weight belongs to the node at the same index. The five add up to 1, so with the mirrored
// nodes they cover the interval -1 to 1, whose length is 2.
constexpr float kGauss10Weights[5] = {0.2955242247147529f, 0.2692667193099963f, 0.2190863625159820f,
                                      0.1494513491505806f, 0.0666713443086881f};

// Height is left out, so a steep curve is as long as its shadow on the ground.
float GroundLength(const OstVector_cl& v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

EBezierCurve::EBezierCurve(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& p2) {
  const OstVector_cl points[3] = {p0, p1, p2};
  SetUp(2, points, 3);
}

EBezierCurve::EBezierCurve(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& p2,
                           const OstVector_cl& p3) {
  const OstVector_cl points[4] = {p0, p1, p2, p3};
  SetUp(3, points, 4);
}

// Copies at most four points, the size of the store, and none when the array is null or the degree
// is below 0.
EBezierCurve::EBezierCurve(int degree, const OstVector_cl* points) {
  int count = degree + 1;
  if (count > 4) count = 4;
  if (count < 0 || points == nullptr) count = 0;
  SetUp(degree, points, count);
}

void EBezierCurve::SetUp(int degree, const OstVector_cl* points, int count) {
  m_degree = degree;
  for (int i = 0; i < count; ++i) {
    m_points[i] = OstVector_cl(points[i].x, points[i].y, points[i].z);
  }
  UpdateDeltas();
  m_length = GetLength(1.0f);
}

void EBezierCurve::UpdateDeltas() {
  // The limit of 3 keeps i + 1 inside the four control points whatever the degree says.
  for (int i = 0; i < m_degree && i < 3; ++i) m_deltas[i] = m_points[i + 1] - m_points[i];
}

OstVector_cl EBezierCurve::GetPointAt(float t) const {
  if (m_degree != 2 && m_degree != 3) return OstVector_cl();
  OstVector_cl points[4];
  for (int i = 0; i <= m_degree; ++i) points[i] = m_points[i];
  // De Casteljau: stable for every t in 0 .. 1.
  for (int level = m_degree; level > 0; --level) {
    // Works in place because point i + 1 is still the old one when point i is overwritten. For x
    // values 0, 10, 0 at t = 0.5 the first level gives 5, 5 and the second 5.
    for (int i = 0; i < level; ++i) points[i] = points[i] + (points[i + 1] - points[i]) * t;
  }
  return OstVector_cl(points[0].x, points[0].y, points[0].z);
}

OstVector_cl EBezierCurve::GetTangent(float t) const {
  if (m_degree == 2) return GetTangentQuadratic(t);
  if (m_degree == 3) return GetTangentCubic(t);
  return OstVector_cl();
}

OstVector_cl EBezierCurve::GetTangentQuadratic(float t) const {
  // The derivative of the quadratic form; its length is the speed along t, not 1.
  OstVector_cl v = (m_deltas[0] * (1.0f - t) + m_deltas[1] * t) * 2.0f;
  v.w = 0.0f;
  return v;
}

OstVector_cl EBezierCurve::GetTangentCubic(float t) const {
  const float s = 1.0f - t;
  OstVector_cl v =
      (m_deltas[0] * (s * s) + m_deltas[1] * (2.0f * t * s) + m_deltas[2] * (t * t)) * 3.0f;
  v.w = 0.0f;
  return v;
}

float EBezierCurve::GetLength(float t) const {
  return GetLengthBetween(0.0f, t);
}

// Maps the nodes from -1 .. 1 onto t0 .. t1. A straight curve with x values 0, 5, 10 has tangent
// length 10 throughout: h = 0.5, the sum is 20 and the length 10.
float EBezierCurve::GetLengthBetween(float t0, float t1) const {
  const float m = (t0 + t1) * 0.5f;
  const float h = (t1 - t0) * 0.5f;
  float sum = 0.0f;
  for (int i = 0; i < 5; ++i) {
    sum += kGauss10Weights[i] * (GroundLength(GetTangent(m + h * kGauss10Nodes[i])) +
                                 GroundLength(GetTangent(m - h * kGauss10Nodes[i])));
  }
  return h * sum;
}

// Lengths at or below 0 give 0, and those at or beyond the total give 1.
float EBezierCurve::GetParameterAtLength(float s) const {
  return world_geometry::ParameterAtLength(s, m_length, [this](float t) { return GetLength(t); });
}

bool EBezierCurve::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(m_degree);
  // All four slots are written whatever the degree, which keeps the record layout fixed.
  for (const OstVector_cl& p : m_points) serializer.WriteVector(p);
  serializer.WriteFloat(m_length);
  return true;
}

bool EBezierCurve::SerializeFrom(ESerializer& serializer) {
  serializer.ReadInt(&m_degree);
  for (OstVector_cl& p : m_points) serializer.ReadVector(&p);
  serializer.ReadFloat(&m_length);
  // The differences are not stored, so they must be rebuilt before a tangent is asked for.
  UpdateDeltas();
  return true;
}
