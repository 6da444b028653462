// The arithmetic behind VMatrix4f and VMatrix4d, written once for both element
// types. Private to the library: include it only from the matrix sources.
//
// A matrix is 12 elements, four rows of three, row 3 the translation; element
// (r, c) is number 3r + c. Products are in the element type; rotations,
// inversion and Euler angles are computed in double and stored in the element
// type, so both classes give the same angles for the same input.
//
// Vectors are any type with members x, y, z (VVertex3f, VVertex3d). Where a
// vector and the matrix differ in precision, the usual promotions of the
// expressions below apply, so each class member keeps the precision it had
// when it was written out by hand. The templates that build a whole matrix
// take the class (VMatrix4f or VMatrix4d) as their first parameter.
#pragma once

#include "ostbase71/graphics/math/VMatrixTypes.h"
#include "ostbase71/graphics/math/VQuat.h"

#include <cmath>
#include <cstring>

namespace vmatrix {

// The single-precision degree-to-radian factor of every rotation by degrees.
constexpr float kDegToRad = 0.017453292f;
// Below this length an axis gives the identity.
constexpr double kMinAxisLength = 0.0001;
// A linear part whose determinant lies strictly inside (-kSingular, kSingular)
// counts as singular.
constexpr double kSingular = 1e-20;
// The gimbal threshold of the Euler extraction: 16 times the single-precision
// epsilon (2^-19).
constexpr double kGimbalLimit = 16.0 * 1.1920928955078125e-07;

inline double Radians(float degrees) {
  return static_cast<double>(degrees) * static_cast<double>(kDegToRad);
}

template <class T>
void Identity(T* m) {
  for (int i = 0; i < 12; ++i) m[i] = T(0);
  m[0] = m[4] = m[8] = T(1);
}

// out = a * b (a applied first). out may be a or b.
template <class T>
void Multiply(const T* a, const T* b, T* out) {
  T r[12];
  for (int row = 0; row < 4; ++row) {
    const T* ar = a + 3 * row;
    for (int c = 0; c < 3; ++c) {
      T v = ar[0] * b[c] + ar[1] * b[3 + c] + ar[2] * b[6 + c];
      if (row == 3) v += b[9 + c];
      r[3 * row + c] = v;
    }
  }
  std::memcpy(out, r, sizeof(r));
}

// Rotation about axis 0, 1 or 2 by degrees, translation 0.
template <class T>
void AxisRotation(T* m, int axis, float degrees) {
  double rad = Radians(degrees);
  T c = static_cast<T>(std::cos(rad));
  T s = static_cast<T>(std::sin(rad));
  for (int i = 0; i < 12; ++i) m[i] = T(0);
  switch (axis) {
    case 0:
      m[0] = T(1);
      m[4] = c;
      m[5] = s;
      m[7] = -s;
      m[8] = c;
      break;
    case 1:
      m[0] = c;
      m[2] = -s;
      m[4] = T(1);
      m[6] = s;
      m[8] = c;
      break;
    default:
      m[0] = c;
      m[1] = s;
      m[3] = -s;
      m[4] = c;
      m[8] = T(1);
      break;
  }
}

// The right-handed rotation by degrees about (ax, ay, az), translation 0.
template <class T>
void RotationAround(T* m, double ax, double ay, double az, float degrees) {
  double length = std::sqrt(ax * ax + ay * ay + az * az);
  if (length <= kMinAxisLength) {
    Identity(m);
    return;
  }
  double rad = Radians(degrees);
  double c = std::cos(rad);
  double s = std::sin(rad);
  double t = 1.0 - c;
  double x = ax / length;
  double y = ay / length;
  double z = az / length;
  m[0] = static_cast<T>(c + t * x * x);
  m[1] = static_cast<T>(t * x * y + s * z);
  m[2] = static_cast<T>(t * x * z - s * y);
  m[3] = static_cast<T>(t * x * y - s * z);
  m[4] = static_cast<T>(c + t * y * y);
  m[5] = static_cast<T>(t * y * z + s * x);
  m[6] = static_cast<T>(t * x * z + s * y);
  m[7] = static_cast<T>(t * y * z - s * x);
  m[8] = static_cast<T>(c + t * z * z);
  m[9] = m[10] = m[11] = T(0);
}

// The rotation that q represents; q is normalised by the factor 2 / |q|^2
// (a zero quaternion is not tested for).
template <class T>
void FromQuat(T* m, const VQuat& q) {
  double x = q.x, y = q.y, z = q.z, w = q.w;
  double f = 2.0 / (x * x + y * y + z * z + w * w);
  m[0] = static_cast<T>(1.0 - f * (y * y + z * z));
  m[1] = static_cast<T>(f * (x * y + w * z));
  m[2] = static_cast<T>(f * (x * z - w * y));
  m[3] = static_cast<T>(f * (x * y - w * z));
  m[4] = static_cast<T>(1.0 - f * (x * x + z * z));
  m[5] = static_cast<T>(f * (y * z + w * x));
  m[6] = static_cast<T>(f * (x * z + w * y));
  m[7] = static_cast<T>(f * (y * z - w * x));
  m[8] = static_cast<T>(1.0 - f * (x * x + y * y));
  m[9] = m[10] = m[11] = T(0);
}

// Inverts the affine matrix in place (adjugate over determinant, the
// translation -t * L^-1). The determinant sums its positive and negative
// triple products separately to lose less to cancellation. Returns 0 when
// the linear part is singular; every element is written in both cases.
template <class T>
int Invert(T* m) {
  double a[12];
  for (int i = 0; i < 12; ++i) a[i] = static_cast<double>(m[i]);
  double pos = 0.0;
  double neg = 0.0;
  const double products[6] = {a[0] * a[4] * a[8],  a[1] * a[5] * a[6],  a[2] * a[3] * a[7],
                              -a[2] * a[4] * a[6], -a[1] * a[3] * a[8], -a[0] * a[5] * a[7]};
  for (double p : products) {
    if (p >= 0.0) {
      pos += p;
    } else {
      neg += p;
    }
  }
  double det = pos + neg;
  int result = (det > -kSingular && det < kSingular) ? 0 : 1;
  double f = det == 0.0 ? 0.0 : 1.0 / det;
  double r[12];
  r[0] = (a[4] * a[8] - a[5] * a[7]) * f;
  r[1] = -(a[1] * a[8] - a[2] * a[7]) * f;
  r[2] = (a[1] * a[5] - a[2] * a[4]) * f;
  r[3] = -(a[3] * a[8] - a[5] * a[6]) * f;
  r[4] = (a[0] * a[8] - a[2] * a[6]) * f;
  r[5] = -(a[0] * a[5] - a[2] * a[3]) * f;
  r[6] = (a[3] * a[7] - a[4] * a[6]) * f;
  r[7] = -(a[0] * a[7] - a[1] * a[6]) * f;
  r[8] = (a[0] * a[4] - a[1] * a[3]) * f;
  for (int c = 0; c < 3; ++c) {
    r[9 + c] = -(a[9] * r[c] + a[10] * r[3 + c] + a[11] * r[6 + c]);
  }
  for (int i = 0; i < 12; ++i) m[i] = static_cast<T>(r[i]);
  return result;
}

// The axes and flags of an Euler-order code.
struct EulerOrder {
  int i, j, k;
  bool repeat, odd, rotating;
};

inline EulerOrder DecodeOrder(int code) {
  static const int kSafe[4] = {0, 1, 2, 0};
  static const int kNext[4] = {1, 2, 0, 1};
  unsigned o = static_cast<unsigned>(code);
  EulerOrder e;
  e.rotating = (o & 1u) != 0;
  e.repeat = ((o >> 1) & 1u) != 0;
  e.odd = ((o >> 2) & 1u) != 0;
  int parity = e.odd ? 1 : 0;
  e.i = kSafe[(o >> 3) & 3u];
  e.j = kNext[e.i + parity];
  e.k = kNext[e.i + 1 - parity];
  return e;
}

// The linear part of the rotation by Euler angles (radians) in the given
// order; element M[r][c] of the column-vector formulas is stored as (r, c).
template <class T>
void SetAngles(T* m, double a0, double a1, double a2, int code) {
  EulerOrder o = DecodeOrder(code);
  if (o.rotating) {
    double swap = a0;
    a0 = a2;
    a2 = swap;
  }
  if (o.odd) {
    a0 = -a0;
    a1 = -a1;
    a2 = -a2;
  }
  double ci = std::cos(a0), cj = std::cos(a1), ch = std::cos(a2);
  double si = std::sin(a0), sj = std::sin(a1), sh = std::sin(a2);
  double cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
  double r[3][3];
  const int i = o.i, j = o.j, k = o.k;
  if (o.repeat) {
    r[i][i] = cj;
    r[i][j] = sj * si;
    r[i][k] = sj * ci;
    r[j][i] = sj * sh;
    r[j][j] = -cj * ss + cc;
    r[j][k] = -cj * cs - sc;
    r[k][i] = -sj * ch;
    r[k][j] = cj * sc + cs;
    r[k][k] = cj * cc - ss;
  } else {
    r[i][i] = cj * ch;
    r[i][j] = sj * sc - cs;
    r[i][k] = sj * cc + ss;
    r[j][i] = cj * sh;
    r[j][j] = sj * ss + cc;
    r[j][k] = sj * cs - sc;
    r[k][i] = -sj;
    r[k][j] = cj * si;
    r[k][k] = cj * ci;
  }
  for (int row = 0; row < 3; ++row) {
    for (int c = 0; c < 3; ++c) m[3 * row + c] = static_cast<T>(r[row][c]);
  }
}

// The Euler angles (radians) of the linear part for the given order. Near
// gimbal lock (the cosine of the middle angle below the threshold) the third
// angle is 0 and the first takes the combined turn.
template <class T>
void GetAngles(const T* m, double out[3], int code) {
  EulerOrder o = DecodeOrder(code);
  auto M = [m](int row, int c) { return static_cast<double>(m[3 * row + c]); };
  const int i = o.i, j = o.j, k = o.k;
  double a0, a1, a2;
  if (o.repeat) {
    double sy = std::sqrt(M(i, j) * M(i, j) + M(i, k) * M(i, k));
    if (sy > kGimbalLimit) {
      a0 = std::atan2(M(i, j), M(i, k));
      a1 = std::atan2(sy, M(i, i));
      a2 = std::atan2(M(j, i), -M(k, i));
    } else {
      a0 = std::atan2(-M(j, k), M(j, j));
      a1 = std::atan2(sy, M(i, i));
      a2 = 0.0;
    }
  } else {
    double cy = std::sqrt(M(i, i) * M(i, i) + M(j, i) * M(j, i));
    if (cy > kGimbalLimit) {
      a0 = std::atan2(M(k, j), M(k, k));
      a1 = std::atan2(-M(k, i), cy);
      a2 = std::atan2(M(j, i), M(i, i));
    } else {
      a0 = std::atan2(-M(j, k), M(j, j));
      a1 = std::atan2(-M(k, i), cy);
      a2 = 0.0;
    }
  }
  if (o.odd) {
    a0 = -a0;
    a1 = -a1;
    a2 = -a2;
  }
  if (o.rotating) {
    double swap = a0;
    a0 = a2;
    a2 = swap;
  }
  out[0] = a0;
  out[1] = a1;
  out[2] = a2;
}

// The linear part with its rows turned from editor to Max axes: r0', -r2',
// r1' as rows, then a zero translation row.
template <class T>
void MaxMatrix(const T* m, VMatrixMax4& out) {
  const float rows[4][3] = {
      {static_cast<float>(m[0]), static_cast<float>(-m[2]), static_cast<float>(m[1])},
      {static_cast<float>(-m[6]), static_cast<float>(m[8]), static_cast<float>(-m[7])},
      {static_cast<float>(m[3]), static_cast<float>(-m[5]), static_cast<float>(m[4])},
      {0.0f, 0.0f, 0.0f}};
  std::memcpy(out.m, rows, sizeof(rows));
}

// The transpose of the Max matrix's linear part.
template <class T>
void EngineMatrix(const T* m, VMatrixEngine3& out) {
  const T e[9] = {m[0], -m[6], m[3], -m[2], m[8], -m[5], m[1], -m[7], m[4]};
  for (int i = 0; i < 9; ++i) out.e[i] = static_cast<float>(e[i]);
}

// Row r of rows to row r of m.
template <class T>
void SetRows4x3(T* m, const T rows[4][3]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] = rows[r][c];
  }
}

// Columns 0 to 2 of a row-major 4x4 array; column 3 is ignored.
template <class T>
void SetRows4x4(T* m, const T* values) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] = values[4 * r + c];
  }
}

// The translation, converted to the vector's element type.
template <class T, class V>
void GetTranslation(const T* m, V& v) {
  using E = decltype(v.x);
  v.SetValue(static_cast<E>(m[9]), static_cast<E>(m[10]), static_cast<E>(m[11]));
}

template <class T, class V>
void SetTranslation(T* m, const V& v) {
  m[9] = static_cast<T>(v.x);
  m[10] = static_cast<T>(v.y);
  m[11] = static_cast<T>(v.z);
}

// this * T(d): adds d to the translation.
template <class T, class D>
void Translate(T* m, D dx, D dy, D dz) {
  m[9] += dx;
  m[10] += dy;
  m[11] += dz;
}

// T(v) * this: the translation becomes v * L + t.
template <class T, class V>
void PreTranslate(T* m, const V& v) {
  for (int c = 0; c < 3; ++c) m[9 + c] += v.x * m[c] + v.y * m[3 + c] + v.z * m[6 + c];
}

// Column c of the linear part (and of the translation when scaleTranslation
// is non-zero) times s_c.
template <class T>
void Scale(T* m, T sx, T sy, T sz, int scaleTranslation) {
  const T s[3] = {sx, sy, sz};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] *= s[c];
  }
  if (scaleTranslation) {
    for (int c = 0; c < 3; ++c) m[9 + c] *= s[c];
  }
}

// S(s) * this: row r of the linear part times s_r.
template <class T, class V>
void PreScale(T* m, const V& s) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] *= s[r];
  }
}

template <class T>
void Add(T* m, const T* b) {
  for (int i = 0; i < 12; ++i) m[i] += b[i];
}

template <class T>
void Subtract(T* m, const T* b) {
  for (int i = 0; i < 12; ++i) m[i] -= b[i];
}

// 1 when every element differs by at most eps.
template <class T>
int IsEqual(const T* a, const T* b, T eps) {
  for (int i = 0; i < 12; ++i) {
    if (!(std::fabs(a[i] - b[i]) <= eps)) return 0;
  }
  return 1;
}

// out = in * L (+ t). in and out must be different vectors. Each component
// is rounded to out's type before the translation is added.
template <class T, class V>
void Transform(const T* m, const V& in, V& out, int addTranslation) {
  out.x = in.x * m[0] + in.y * m[3] + in.z * m[6];
  if (addTranslation) out.x += m[9];
  out.y = in.x * m[1] + in.y * m[4] + in.z * m[7];
  if (addTranslation) out.y += m[10];
  out.z = in.x * m[2] + in.y * m[5] + in.z * m[8];
  if (addTranslation) out.z += m[11];
}

// Transform in place.
template <class T, class V>
void Transform(const T* m, V& v, int addTranslation) {
  V in(v);
  Transform(m, in, v, addTranslation);
}

// The Euler angles of order V_EULER_ZXYs, converted to the vector's type.
template <class T, class V>
void GetEulerAngles(const T* m, V& angles) {
  using E = decltype(angles.x);
  double a[3];
  GetAngles(m, a, V_EULER_ZXYs);
  angles.SetValue(static_cast<E>(a[0]), static_cast<E>(a[1]), static_cast<E>(a[2]));
}

template <class T, class V>
void SetEulerAngles(T* m, const V& angles) {
  SetAngles(m, static_cast<double>(angles.x), static_cast<double>(angles.y),
            static_cast<double>(angles.z), V_EULER_ZXYs);
}

// The rotation about axis 0, 1 or 2 by degrees as a Matrix.
template <class Matrix>
Matrix AxisRotationMatrix(int axis, float degrees) {
  Matrix r(true);
  AxisRotation(r.m, axis, degrees);
  return r;
}

// The rotation about axis by degrees as a Matrix.
template <class Matrix, class V>
Matrix RotationAroundMatrix(const V& axis, float degrees) {
  Matrix r(true);
  RotationAround(r.m, axis.x, axis.y, axis.z, degrees);
  return r;
}

template <class Matrix, class V>
Matrix TranslationMatrix(const V& v) {
  Matrix r;
  SetTranslation(r.m, v);
  return r;
}

// Copies the matrix into the row-major 4x4 export buffer.
template <class T>
void Export(const T* m, T* buffer) {
  for (int row = 0; row < 4; ++row) {
    for (int c = 0; c < 3; ++c) buffer[4 * row + c] = m[3 * row + c];
    buffer[4 * row + 3] = row == 3 ? T(1) : T(0);
  }
}

}  // namespace vmatrix
