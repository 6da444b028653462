/*
 * Evaluates a B-spline over control points for a parameter from 0 to 1, giving positions,
 * derivatives and arc lengths. Points are gathered first, then Prepare builds the knots and two
 * work tables; adding or clearing points makes the curve unprepared until Prepare runs again.
 * Evaluate fills the tables for one parameter and its caller reads the weights straight from them,
 * so even const queries overwrite shared state and must not overlap.
 */
#include "world/geometry/ESpline.h"

#include "geometry/CurveSearch.h"

#include <cmath>

namespace {

// The nodes and weights of the 5-point Gauss-Legendre rule.
constexpr float kGauss5Nodes[5] = {0.0f, -0.5384693101056831f, 0.5384693101056831f,
                                   -0.9061798459386640f, 0.9061798459386640f};
constexpr float kGauss5Weights[5] = {0.5688888888888889f, 0.4786286704993665f, 0.4786286704993665f,
                                     0.2369268850561891f, 0.2369268850561891f};

}  // namespace

ESpline::ESpline(int degree) : m_degree(degree) {}

ESpline::ESpline(const ESpline& other) : m_degree(other.m_degree) {
  CopyFrom(other);
}

ESpline& ESpline::operator=(const ESpline& other) {
  if (this != &other) {
    m_degree = other.m_degree;
    CopyFrom(other);
  }
  return *this;
}

void ESpline::CopyFrom(const ESpline& other) {
  m_knots = other.m_knots;
  m_points = other.m_points;
  m_numPoints = other.m_numPoints;
  // The tables and the length are rebuilt by Prepare, not copied, and only when the source was
  // prepared.
  m_length = 0.0f;
  m_basis.Clear();
  m_derivative.Clear();
  m_columns = 0;
  m_prepared = false;
  if (other.m_prepared) Prepare();
}

void ESpline::Reserve(int n) {
  if (n > m_points.GetSize()) m_points.SetSize(n);
}

void ESpline::AddPoint(const OstVector_cl& point) {
  // The array size is the capacity and m_numPoints the used part, so growth from empty runs 4, 8,
  // 16. If growing fails, the point is dropped.
  if (m_numPoints == m_points.GetSize()) {
    const int grown = m_numPoints < 4 ? 4 : m_numPoints * 2;
    if (!m_points.SetSize(grown)) return;
  }
  m_points[m_numPoints++] = OstVector_cl(point.x, point.y, point.z);
  // The tables fit the points they were prepared for.
  m_prepared = false;
}

void ESpline::ClearPoints() {
  m_numPoints = 0;
  m_prepared = false;
}

void ESpline::Prepare() {
  const int n = m_numPoints;
  if (m_degree >= n) m_degree = n - 1;
  m_prepared = false;
  m_length = 0.0f;
  m_basis.Clear();
  m_derivative.Clear();
  m_columns = 0;
  if (m_degree < 0 || n == 0) {
    m_knots.Clear();
    return;
  }
  const int p = m_degree;
  if (!m_knots.SetSize(n + p + 1, true)) return;
  // The end knots repeat p + 1 times, so the curve starts and ends on its outer points. Five
  // points of degree 3 give step 0.5 and knots 0 0 0 0 0.5 1 1 1 1.
  const float step = 1.0f / static_cast<float>(n - p);
  for (int i = 0; i <= p; ++i) {
    m_knots[i] = 0.0f;
    m_knots[n + i] = 1.0f;
  }
  for (int j = 1; j < n - p; ++j) m_knots[p + j] = step * static_cast<float>(j);
  m_columns = p + n;
  const int cells = (p + 1) * m_columns;
  if (!m_basis.Alloc(cells) || !m_derivative.Alloc(cells)) return;
  for (int i = 0; i < cells; ++i) m_basis[i] = m_derivative[i] = 0.0f;
  // Must be set before the length is measured, since GetLength returns zero while the flag is off.
  m_prepared = true;
  m_length = GetLength(0.0f, 1.0f);
}

int ESpline::FindSpan(float& u) const {
  const int n = m_numPoints;
  const int p = m_degree;
  if (u <= 0.0f) {
    u = 0.0f;
    return p;
  }
  if (u >= 1.0f) {
    u = 1.0f;
    return n - 1;
  }
  // With n = 5 and p = 3, u = 0.6 gives 3 + int(1.2) = 4.
  const int span = p + static_cast<int>(u * static_cast<float>(n - p));
  return span < n - 1 ? span : n - 1;
}

int ESpline::Evaluate(float u, bool derivatives) const {
  const int p = m_degree;
  const int span = FindSpan(u);
  const BLArray<float>& k = m_knots;
  N(0, span) = 1.0f;
  if (derivatives) D(0, span) = 0.0f;
  for (int i = 1; i <= p; ++i) {
    // Row i covers the functions span - i .. span: each is a left factor on
    // N[i-1][h] (where that exists) plus a right factor on N[i-1][h+1].
    for (int h = span - i; h <= span; ++h) {
      float value = 0.0f;
      float slope = 0.0f;
      // The two range checks keep out cells left over from earlier calls. They also make each
      // denominator cover the interval k[span] to k[span + 1], so it is never zero.
      if (h >= span - i + 1) {
        const float denominator = k[h + i] - k[h];
        value += (u - k[h]) / denominator * N(i - 1, h);
        if (derivatives) slope += (N(i - 1, h) + (u - k[h]) * D(i - 1, h)) / denominator;
      }
      if (h + 1 <= span) {
        const float denominator = k[h + i + 1] - k[h + 1];
        value += (k[h + i + 1] - u) / denominator * N(i - 1, h + 1);
        if (derivatives) {
          slope += (-N(i - 1, h + 1) + (k[h + i + 1] - u) * D(i - 1, h + 1)) / denominator;
        }
      }
      N(i, h) = value;
      if (derivatives) D(i, h) = slope;
    }
  }
  return span;
}

OstVector_cl ESpline::GetPoint(float u) const {
  OstVector_cl point;
  if (!m_prepared) return point;
  const int span = Evaluate(u, false);
  for (int i = span - m_degree; i <= span; ++i) {
    const float w = N(m_degree, i);
    point.x += w * m_points[i].x;
    point.y += w * m_points[i].y;
    point.z += w * m_points[i].z;
  }
  return point;
}

// The result is the derivative by u, not a unit vector; GetLength uses its size as the speed.
OstVector_cl ESpline::GetTangent(float u) const {
  OstVector_cl tangent;
  if (!m_prepared) return tangent;
  const int span = Evaluate(u, true);
  for (int i = span - m_degree; i <= span; ++i) {
    const float w = D(m_degree, i);
    tangent.x += w * m_points[i].x;
    tangent.y += w * m_points[i].y;
    tangent.z += w * m_points[i].z;
  }
  return tangent;
}

float ESpline::GetLength(float t0, float t1) const {
  if (!m_prepared) return 0.0f;
  const float m = (t0 + t1) * 0.5f;
  // Maps the nodes from -1..1 onto t0..t1. The weights sum to 2, so a constant speed v over 0..1
  // gives 0.5 * 2v = v.
  const float h = (t1 - t0) * 0.5f;
  float sum = 0.0f;
  for (int k = 0; k < 5; ++k)
    sum += kGauss5Weights[k] * GetTangent(m + h * kGauss5Nodes[k]).GetLength();
  return h * sum;
}

float ESpline::GetParameterAtLength(float s) const {
  return world_geometry::ParameterAtLength(s, m_length, [this](float t) { return GetLength(t); });
}
