// The arithmetic behind VVertex3f and VVertex3d, written once for both. Private
// to the library: include it only from the vector sources.
//
// V is the vector class and T its element type (float or double); every
// operation computes in T, as the hand-written members did. Where a second
// vector of the other precision takes part, the usual promotions apply and the
// result is converted to the element type it is stored in.
#pragma once

#include "ostbase71/archive/VArchive.h"
#include "ostbase71/graphics/math/VPlane.h"
#include "ostbase71/graphics/math/VVertex3f.h"

#include <cmath>

namespace vvertex {

// A component within this of zero counts as zero, in both precisions.
constexpr double kZeroTolerance = 0.0001;

template <class V>
using Elem = decltype(V::x);

template <class V>
int IsZero(const V& v) {
  return (std::fabs(static_cast<double>(v.x)) <= kZeroTolerance &&
          std::fabs(static_cast<double>(v.y)) <= kZeroTolerance &&
          std::fabs(static_cast<double>(v.z)) <= kZeroTolerance)
             ? 1
             : 0;
}

template <class V>
Elem<V> Length(const V& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Scales v to unit length and returns the length it had; the zero vector
// stays zero and gives 0.
template <class V>
Elem<V> Normalize(V& v) {
  using T = Elem<V>;
  T length = v.Length();
  if (length == T(0)) {
    v.Zero();
    return T(0);
  }
  T inverse = T(1) / length;
  v.x *= inverse;
  v.y *= inverse;
  v.z *= inverse;
  return length;
}

// a . b computed in the wider of the two element types, converted to R.
template <class R, class A, class B>
R Dot(const A& a, const B& b) {
  return static_cast<R>(a.x * b.x + a.y * b.y + a.z * b.z);
}

// a = a x b.
template <class V>
void Cross(V& a, const V& b) {
  using T = Elem<V>;
  T cx = a.y * b.z - a.z * b.y;
  T cy = a.z * b.x - a.x * b.z;
  T cz = a.x * b.y - a.y * b.x;
  a.SetValue(cx, cy, cz);
}

// v = v - (axis . v) * axis in axis's precision, then normalised.
template <class V>
void MakeOrthogonal(const V& axis, VVertex3f& v) {
  Elem<V> along = axis.Dot(v);
  v.x = static_cast<float>(v.x - along * axis.x);
  v.y = static_cast<float>(v.y - along * axis.y);
  v.z = static_cast<float>(v.z - along * axis.z);
  v.Normalize();
}

template <class V>
void AddTo(V& a, const V& b) {
  a.x += b.x;
  a.y += b.y;
  a.z += b.z;
}

template <class V>
void SubtractFrom(V& a, const V& b) {
  a.x -= b.x;
  a.y -= b.y;
  a.z -= b.z;
}

template <class V>
V Sum(const V& a, const V& b) {
  return V(a.x + b.x, a.y + b.y, a.z + b.z);
}

template <class V>
V Difference(const V& a, const V& b) {
  return V(a.x - b.x, a.y - b.y, a.z - b.z);
}

template <class V>
V Negated(const V& a) {
  return V(-a.x, -a.y, -a.z);
}

template <class V>
V Scaled(const V& a, Elem<V> s) {
  return V(a.x * s, a.y * s, a.z * s);
}

template <class V>
void ScaleBy(V& a, Elem<V> s) {
  a.x *= s;
  a.y *= s;
  a.z *= s;
}

// Division multiplies by 1/s; s = 0 is not tested.
template <class V>
V Divided(const V& a, Elem<V> s) {
  Elem<V> inverse = Elem<V>(1) / s;
  return V(a.x * inverse, a.y * inverse, a.z * inverse);
}

template <class V>
void DivideBy(V& a, Elem<V> s) {
  Elem<V> inverse = Elem<V>(1) / s;
  a.x *= inverse;
  a.y *= inverse;
  a.z *= inverse;
}

// 1 when each component differs by strictly less than eps.
template <class V>
int IsEqual(const V& a, const V& b, Elem<V> eps) {
  return (std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps)
             ? 1
             : 0;
}

// Editor to Max axes: (x, y, z) becomes (x, -z, y); MaxToEditor undoes it.
template <class V>
void EditorToMax(V& v) {
  v.SetValue(v.x, -v.z, v.y);
}

template <class V>
void MaxToEditor(V& v) {
  v.SetValue(v.x, v.z, -v.y);
}

// The axis direction with the largest dot product, computed in T; a tie goes
// to the later direction.
template <class V>
VDIRECTION GetDirection(const V& v) {
  using T = Elem<V>;
  // The axis directions in the order of VDIRECTION.
  static constexpr T kDirections[6][3] = {{T(1), T(0), T(0)},  {T(0), T(1), T(0)},
                                          {T(0), T(0), T(1)},  {T(-1), T(0), T(0)},
                                          {T(0), T(-1), T(0)}, {T(0), T(0), T(-1)}};
  T best = v.x * kDirections[0][0] + v.y * kDirections[0][1] + v.z * kDirections[0][2];
  int bestIndex = 0;
  for (int i = 1; i < 6; ++i) {
    T d = v.x * kDirections[i][0] + v.y * kDirections[i][1] + v.z * kDirections[i][2];
    if (d >= best) {
      best = d;
      bestIndex = i;
    }
  }
  return static_cast<VDIRECTION>(bestIndex);
}

// The band of IsOnPlane, exact in binary: 1/64.
constexpr double kOnPlaneBand = 0.015625;

template <class V>
int IsOnPlane(const V& v, const VPlane& plane) {
  const double s = plane.a * v.x + plane.b * v.y + plane.c * v.z - plane.d;
  return (s > -kOnPlaneBand && s < kOnPlaneBand) ? 1 : 0;
}

// Writes x, y, z when the archive is saving, reads them otherwise.
template <class V>
void Serialize(VArchive& ar, V& v) {
  if (ar.IsSaving()) {
    ar << v.x << v.y << v.z;
  } else {
    ar >> v.x >> v.y >> v.z;
  }
}

template <class V>
V CrossProduct(const V& a, const V& b) {
  V result(a);
  result.Cross(b);
  return result;
}

}  // namespace vvertex
