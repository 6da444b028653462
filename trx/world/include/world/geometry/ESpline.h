// ESpline: a clamped uniform B-spline of a chosen degree through 3D control
// points. Prepare lowers the degree to n - 1 when there are not more points
// than the degree, builds the knots (p + 1 zeros, j / (n - p) inside, p + 1
// ones) and the scratch tables of the basis recursion, and measures the
// length (5-point Gauss-Legendre rule over the 3D tangent). Point and tangent
// come from the Cox-de Boor recursion and its product-rule derivative.
//
// A spline without points or never prepared has length 0, and its points and
// tangents are the zero vector.
#pragma once

#include "baselib/containers/BLArray.h"
#include "ostra71/math/OstVector.h"

class ESpline {
 public:
  explicit ESpline(int degree);
  ~ESpline() = default;
  // Degree, knots and points; the copy is prepared when the source was.
  ESpline(const ESpline& other);
  ESpline& operator=(const ESpline& other);

  // Room for n control points, keeping those present.
  void Reserve(int n);
  void AddPoint(const OstVector_cl& point);
  void ClearPoints();
  void Prepare();

  // Clamps u into [0, 1] (written back) and answers its knot span.
  int FindSpan(float& u) const;
  OstVector_cl GetPoint(float u) const;
  OstVector_cl GetTangent(float u) const;
  float GetLength(float t0, float t1) const;
  float GetLength(float t) const { return GetLength(0.0f, t); }
  // 0 for s <= 0, 1 from the whole length on; else bisection to 0.2 units.
  float GetParameterAtLength(float s) const;

  int GetDegree() const { return m_degree; }
  int GetNumPoints() const { return m_numPoints; }
  const OstVector_cl& GetControlPoint(int i) const { return m_points[i]; }
  int GetNumKnots() const { return m_knots.GetSize(); }
  float GetKnot(int i) const { return m_knots[i]; }
  float GetTotalLength() const { return m_length; }
  bool IsPrepared() const { return m_prepared; }

 private:
  void CopyFrom(const ESpline& other);
  // Fills the basis rows (and with derivatives, their rows) for u; answers
  // the span.
  int Evaluate(float u, bool derivatives) const;
  float& N(int row, int column) const { return m_basis[row * m_columns + column]; }
  float& D(int row, int column) const { return m_derivative[row * m_columns + column]; }

  int m_degree;
  BLArray<float> m_knots;
  BLArray<OstVector_cl> m_points;
  int m_numPoints = 0;
  float m_length = 0.0f;
  // Scratch tables of p + 1 rows of p + n floats.
  mutable BLArray<float> m_basis;
  mutable BLArray<float> m_derivative;
  int m_columns = 0;
  bool m_prepared = false;
};
