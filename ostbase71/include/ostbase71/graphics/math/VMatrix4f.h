// VMatrix4f: an affine transform in single precision, stored as 12 floats,
// four rows of three: rows 0 to 2 (m[0] to m[8]) are the linear part, row 3
// (m[9], m[10], m[11]) the translation; the fourth column is an implied
// (0, 0, 0, 1).
//
// Points are row vectors: p' = p * L + t, so row i of the linear part is the
// image of the i-th axis. A * B means A first, then B: Multiply(B) makes this
// * B, PreMultiply(B) makes B * this.
//
// Single-axis and axis-angle rotations take degrees (converted with the
// single-precision constant 0.017453292) and are right-handed: RotXMat(a) maps
// the y axis to (0, cos a, sin a). Euler angles are radians and follow the
// column-vector formulas element by element, so they turn the other way:
// SetEulerAngles(a, 0, 0) maps the x axis to (cos a, -sin a, 0).
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VMatrixTypes.h"
#include "ostbase71/graphics/math/VQuat.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

class OSTBASE_API VMatrix4f {
 public:
  // The identity.
  VMatrix4f();
  // Leaves the elements undefined (for matrices filled right afterwards).
  explicit VMatrix4f(bool) {}
  explicit VMatrix4f(const float rows[4][3]);
  // The rotation of q (normalised first); translation 0.
  explicit VMatrix4f(const VQuat& q);
  VMatrix4f(const VMatrix4f& other);
  VMatrix4f& operator=(const VMatrix4f& other);

  void Identity();
  void Zero();
  // Translation 0, linear part unchanged.
  void NoTrans();

  // m0 to m11, row by row.
  void SetValue(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                float m8, float m9, float m10, float m11);
  // 12 consecutive values.
  void SetValue(const float* values);
  void SetValue4x3(const float rows[4][3]);
  // A row-major 4x4 array: columns 0 to 2 of its four rows; column 3 is ignored.
  void SetValue4x4(const float* values);

  // Row i (three elements); no range test.
  float* operator[](int i) { return m + 3 * i; }
  const float* operator[](int i) const { return m + 3 * i; }

  // The matrix as a row-major 4x4 array with column 3 = (0, 0, 0, 1), in one
  // buffer shared by every VMatrix4f: the next conversion (of any matrix, on
  // any thread) overwrites it, so copy it at once.
  operator float*() const;

  void GetTranslation(VVertex3f& v) const;
  void GetTranslation(VVertex3d& v) const;
  void SetTranslation(const VVertex3f& v);
  void SetTranslation(const VVertex3d& v);
  // this = this * T(v): adds v to the translation.
  void Translate(const VVertex3f& v);
  void Translate(float dx, float dy, float dz);
  // this = T(v) * this: the translation becomes v * L + t.
  void PreTranslate(const VVertex3f& v);

  // Multiplies column c of the linear part by s_c; with scaleTranslation
  // non-zero the translation is scaled the same way.
  void Scale(float sx, float sy, float sz, int scaleTranslation);
  void Scale(const VVertex3f& s, int scaleTranslation);
  // this = S(s) * this: row r of the linear part times s_r. A scale applied
  // before the matrix cannot move its translation, so the flag changes nothing.
  void PreScale(const VVertex3f& s, bool scaleTranslation);

  // Rotations about one axis by degrees; translation 0.
  static VMatrix4f RotXMat(float degrees);
  static VMatrix4f RotYMat(float degrees);
  static VMatrix4f RotZMat(float degrees);
  static VMatrix4f TransMat(const VVertex3f& v);

  // this = this * Rot(a): the translation turns too.
  void RotateX(float degrees);
  void RotateY(float degrees);
  void RotateZ(float degrees);
  // this = Rot(a) * this: only the linear part changes.
  void PreRotateX(float degrees);
  void PreRotateY(float degrees);
  void PreRotateZ(float degrees);

  // The rotation about axis by degrees, translation 0; an axis of length
  // 0.0001 or less gives the identity.
  void SetRotAround(const VVertex3f& axis, float degrees);
  void Rotate(const VVertex3f& axis, float degrees);
  void PreRotate(const VVertex3f& axis, float degrees);

  void Multiply(const VMatrix4f& b);
  VMatrix4f& operator*=(const VMatrix4f& b);
  void PreMultiply(const VMatrix4f& b);
  VMatrix4f operator*(const VMatrix4f& b) const;
  void operator+=(const VMatrix4f& b);
  void operator-=(const VMatrix4f& b);

  // 1 when every element differs by at most eps.
  int IsEqual(const VMatrix4f& b, float eps) const;
  // IsEqual with the tolerance 0.01.
  int operator==(const VMatrix4f& b) const;
  int operator!=(const VMatrix4f& b) const;

  // out = in * L (+ t when addTranslation is non-zero). in and out must be
  // different vectors.
  void Transform(const VVertex3f& in, VVertex3f& out, int addTranslation) const;
  // The same in place.
  void Transform(VVertex3f& v, int addTranslation) const;
  void Transform(VVertex3d& v, int addTranslation) const;

  // Inverts in place; returns 0 (singular) when the determinant of the linear
  // part lies strictly between -1e-20 and 1e-20. All 12 elements are written
  // either way, so callers must test the result.
  int Invert();

  // Euler angles in radians, order V_EULER_ZXYs; translation unchanged.
  void SetEulerAngles(VVertex3d angles);
  void SetEulerAngles(VVertex3f angles);
  void GetEulerAngles(VVertex3d& angles) const;
  void GetEulerAngles(VVertex3f& angles) const;
  // The stretch of the affine decomposition (VAffineParts): the factors k
  // and, as Euler angles in radians (order of GetEulerAngles), the rotation
  // of the stretch axes. The setters rebuild the matrix with the new factors
  // or axes; the rotation, the sign of the determinant and the translation stay.
  void GetScale(VVertex3f& k) const;
  void SetScale(const VVertex3f& k);
  void GetScaleRot(VVertex3f& angles) const;
  void SetScaleRot(const VVertex3f& angles);
  // Euler angles for any order; only the linear part is written or read.
  void SetAngles(double a0, double a1, double a2, eEULERTYPES order);
  void GetAngles(double angles[3], eEULERTYPES order) const;

  // The linear part in the engine's and in the Max convention (rows turned
  // from editor to Max axes). The Max matrix gets a zero translation row.
  void GetEngineMatrix(VMatrixEngine3& out) const;
  void GetMaxMatrix(VMatrixMax4& out) const;

  // Does nothing.
  void dumpInfo() const {}

  float m[12];
};
