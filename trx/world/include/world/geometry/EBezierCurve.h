// EBezierCurve: a quadratic (degree 2) or cubic (degree 3) Bezier curve
// through 3D control points; any other degree makes the curve flat (a zero
// tangent, length 0). Lengths are taken in the ground plane (the tangent's
// height is left out) by the 10-point Gauss-Legendre rule; the parameter at
// a length is found by bisection to within 0.2 units.
#pragma once

#include "ostra71/math/OstVector.h"

class ESerializer;

class EBezierCurve {
 public:
  EBezierCurve() = default;
  EBezierCurve(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& p2);
  EBezierCurve(const OstVector_cl& p0, const OstVector_cl& p1, const OstVector_cl& p2,
               const OstVector_cl& p3);
  // Copies degree + 1 points, at most the four a curve holds.
  EBezierCurve(int degree, const OstVector_cl* points);

  // The point at parameter t (0 .. 1); the zero vector for a flat curve.
  OstVector_cl GetPointAt(float t) const;
  OstVector_cl GetTangent(float t) const;
  OstVector_cl GetTangentQuadratic(float t) const;
  OstVector_cl GetTangentCubic(float t) const;
  // Length from parameter 0 to t.
  float GetLength(float t) const;
  float GetLengthBetween(float t0, float t1) const;
  // The parameter whose length from 0 is s: 0 for s <= 0, 1 from the whole
  // length on.
  float GetParameterAtLength(float s) const;

  // Degree, the four points and the length; reading recomputes the deltas
  // below the degree and keeps the length as stored.
  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);

  int GetDegree() const { return m_degree; }
  const OstVector_cl& GetPoint(int i) const { return m_points[i]; }
  const OstVector_cl& GetDelta(int i) const { return m_deltas[i]; }
  float GetTotalLength() const { return m_length; }

 private:
  void SetUp(int degree, const OstVector_cl* points, int count);
  void UpdateDeltas();

  int m_degree = 0;
  OstVector_cl m_points[4];
  OstVector_cl m_deltas[3];
  float m_length = 0.0f;
};
