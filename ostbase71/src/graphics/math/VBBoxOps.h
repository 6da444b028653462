// The box operations behind VBBoxf and VBBox, written once for both. Private
// to the library: include it only from the box sources.
//
// B is the box class, V its vertex class and T the element type; each
// operation computes in T except the ray test, which runs in double.
#pragma once

#include "ostbase71/archive/VArchive.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VPlane.h"
#include "ostbase71/graphics/math/VVertex3d.h"

#include <cmath>

namespace vbbox {

// The empty marker: every minimum at +kEmpty, every maximum at -kEmpty.
constexpr double kEmpty = 100000000.0;
// The slack of PointInBox on every side, also for the single-precision box.
constexpr double kInsideTolerance = 0.0001;

template <class B>
using Vertex = decltype(B::vMin);
template <class B>
using Elem = decltype(Vertex<B>::x);

template <class B>
void Reset(B& b) {
  using T = Elem<B>;
  b.vMin.SetValue(T(kEmpty), T(kEmpty), T(kEmpty));
  b.vMax.SetValue(T(-kEmpty), T(-kEmpty), T(-kEmpty));
}

template <class B, class T>
void AddPoint(B& b, T x, T y, T z) {
  const T p[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis) {
    // Two independent tests, so the first point of an empty box sets both sides.
    if (p[axis] > b.vMax[axis]) b.vMax[axis] = p[axis];
    if (p[axis] < b.vMin[axis]) b.vMin[axis] = p[axis];
  }
}

template <class B>
void AddBox(B& b, const B& other) {
  for (int axis = 0; axis < 3; ++axis) {
    if (other.vMax[axis] > b.vMax[axis]) b.vMax[axis] = other.vMax[axis];
    if (other.vMin[axis] < b.vMin[axis]) b.vMin[axis] = other.vMin[axis];
  }
}

template <class B>
int IsEmpty(const B& b) {
  for (int axis = 0; axis < 3; ++axis) {
    if (b.vMin[axis] > b.vMax[axis]) return 1;
  }
  return 0;
}

template <class B>
void GetCorners(const B& b, Vertex<B> corners[8]) {
  for (int i = 0; i < 8; ++i) {
    corners[i].SetValue((i & 4) ? b.vMax.x : b.vMin.x, (i & 2) ? b.vMax.y : b.vMin.y,
                        (i & 1) ? b.vMax.z : b.vMin.z);
  }
}

template <class B>
void AddTransformed(B& b, const B& other, const VMatrix4d& m) {
  if (IsEmpty(other)) return;
  Vertex<B> corners[8];
  GetCorners(other, corners);
  for (auto& corner : corners) {
    m.Transform(corner, 1);
    AddPoint(b, corner.x, corner.y, corner.z);
  }
}

template <class B>
Elem<B> GetRadius(const B& b) {
  using T = Elem<B>;
  T sum = T(0);
  for (int axis = 0; axis < 3; ++axis) {
    T far = (-b.vMin[axis] > b.vMax[axis]) ? b.vMin[axis] : b.vMax[axis];
    sum += far * far;
  }
  return std::sqrt(sum);
}

template <class B>
void Expand(B& b, float d) {
  for (int axis = 0; axis < 3; ++axis) {
    b.vMin[axis] -= d;
    b.vMax[axis] += d;
  }
}

template <class B>
int Touches(const B& b, const B& other) {
  for (int axis = 0; axis < 3; ++axis) {
    if (b.vMin[axis] > other.vMax[axis] || b.vMax[axis] < other.vMin[axis]) return 0;
  }
  return 1;
}

template <class B, class V>
int PointInBox(const B& b, const V& p) {
  for (int axis = 0; axis < 3; ++axis) {
    if (static_cast<double>(b.vMin[axis] - p[axis]) > kInsideTolerance ||
        static_cast<double>(p[axis] - b.vMax[axis]) > kInsideTolerance)
      return 0;
  }
  return 1;
}

template <class B>
void Clamp(const B& b, Vertex<B>& p) {
  for (int axis = 0; axis < 3; ++axis) {
    if (p[axis] < b.vMin[axis]) p[axis] = b.vMin[axis];
    // On an inverted axis the maximum wins.
    if (p[axis] > b.vMax[axis]) p[axis] = b.vMax[axis];
  }
}

template <class B>
float MinDist(const B& b, const Vertex<B>& p) {
  Vertex<B> clamped(p);
  Clamp(b, clamped);
  return static_cast<float>((clamped - p).Length());
}

// p: this box's minimum clamped into the other; q: p clamped back into this
// box. Per axis that is the gap between the intervals, 0 where they overlap.
template <class B>
float MinDist(const B& b, const B& other) {
  Vertex<B> p(b.vMin);
  Clamp(other, p);
  Vertex<B> q(p);
  Clamp(b, q);
  return static_cast<float>((q - p).Length());
}

template <class B>
void MakeCubic(B& b) {
  using T = Elem<B>;
  T extent[3];
  T longest = T(0);
  for (int axis = 0; axis < 3; ++axis) {
    extent[axis] = b.vMax[axis] - b.vMin[axis];
    if (axis == 0 || extent[axis] > longest) longest = extent[axis];
  }
  for (int axis = 0; axis < 3; ++axis) {
    T widen = (longest - extent[axis]) / T(2);
    b.vMin[axis] -= widen;
    b.vMax[axis] += widen;
  }
}

// The six face planes in the order x = min, y = min, z = min, x = max,
// y = max, z = max; the smallest t >= 0 whose face point passes PointInBox
// wins, the earlier face on equal t. The hit point is converted to the box's
// vertex type before the inside test.
template <class B>
int Intersect(const B& b, const VVertex3d& origin, const VVertex3d& direction, double maxDist,
              double* outT, VVertex3d* outPoint) {
  int best = -1;
  double bestT = 0.0;
  VVertex3d bestPoint;
  for (int face = 0; face < 6; ++face) {
    const int axis = face % 3;
    VVertex3d normal(0.0, 0.0, 0.0);
    normal[axis] = 1.0;
    const double bound =
        face < 3 ? static_cast<double>(b.vMin[axis]) : static_cast<double>(b.vMax[axis]);
    VPlane plane(normal.x, normal.y, normal.z, bound);
    double t = -1.0;
    VVertex3d hit;
    if (!plane.Intersect(origin, direction, &t, &hit)) t = -1.0;
    if (t < 0.0) continue;
    Vertex<B> hitInBoxPrecision(hit);
    if (!PointInBox(b, hitInBoxPrecision)) continue;
    if (best < 0 || t < bestT) {
      best = face;
      bestT = t;
      bestPoint = hit;
    }
  }
  if (best < 0) return 0;
  if (maxDist != -1.0 && maxDist < bestT) return 0;
  if (outT) *outT = bestT;
  if (outPoint) *outPoint = bestPoint;
  return 1;
}

template <class B>
void Serialize(VArchive& ar, B& b) {
  if (ar.IsSaving()) {
    ar << b.vMin << b.vMax;
  } else {
    ar >> b.vMin >> b.vMax;
  }
}

}  // namespace vbbox
