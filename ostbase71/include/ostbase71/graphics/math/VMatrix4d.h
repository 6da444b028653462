// VMatrix4d: the double-precision form of VMatrix4f, with the same storage
// order (12 doubles, four rows of three, row 3 the translation), the same
// row-vector convention and the same operations. Degrees still come as float
// and the three-value Translate takes floats; the engine and Max exports are
// rounded to float.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VMatrixTypes.h"
#include "ostbase71/graphics/math/VQuat.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

class OSTBASE_API VMatrix4d {
 public:
  // The identity.
  VMatrix4d();
  // Leaves the elements undefined (for matrices filled right afterwards).
  explicit VMatrix4d(bool) {}
  explicit VMatrix4d(const double rows[4][3]);
  // The rotation of q (normalised first); translation 0.
  explicit VMatrix4d(const VQuat& q);
  VMatrix4d(const VMatrix4d& other);
  VMatrix4d& operator=(const VMatrix4d& other);

  void Identity();
  void Zero();
  // Translation 0, linear part unchanged.
  void NoTrans();

  // m0 to m11, row by row.
  void SetValue(double m0, double m1, double m2, double m3, double m4, double m5, double m6,
                double m7, double m8, double m9, double m10, double m11);
  // 12 consecutive values.
  void SetValue(const double* values);
  void SetValue4x3(const double rows[4][3]);
  // A row-major 4x4 array: columns 0 to 2 of its four rows; column 3 is ignored.
  void SetValue4x4(const double* values);

  // Row i (three elements); no range test.
  double* operator[](int i) { return m + 3 * i; }
  const double* operator[](int i) const { return m + 3 * i; }

  // The matrix as a row-major 4x4 array with column 3 = (0, 0, 0, 1), in one
  // buffer shared by every VMatrix4d: the next conversion (of any matrix, on
  // any thread) overwrites it, so copy it at once.
  operator double*() const;

  void GetTranslation(VVertex3f& v) const;
  void GetTranslation(VVertex3d& v) const;
  void SetTranslation(const VVertex3f& v);
  void SetTranslation(const VVertex3d& v);
  // this = this * T(v): adds v to the translation.
  void Translate(const VVertex3d& v);
  void Translate(float dx, float dy, float dz);
  // this = T(v) * this: the translation becomes v * L + t.
  void PreTranslate(const VVertex3d& v);

  // Multiplies column c of the linear part by s_c; with scaleTranslation
  // non-zero the translation is scaled the same way.
  void Scale(double sx, double sy, double sz, int scaleTranslation);
  void Scale(const VVertex3d& s, int scaleTranslation);
  // this = S(s) * this: row r of the linear part times s_r. A scale applied
  // before the matrix cannot move its translation, so the flag changes nothing.
  void PreScale(const VVertex3d& s, bool scaleTranslation);

  // Rotations about one axis by degrees; translation 0.
  static VMatrix4d RotXMat(float degrees);
  static VMatrix4d RotYMat(float degrees);
  static VMatrix4d RotZMat(float degrees);
  static VMatrix4d TransMat(const VVertex3d& v);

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
  void SetRotAround(const VVertex3d& axis, float degrees);
  void Rotate(const VVertex3d& axis, float degrees);
  void PreRotate(const VVertex3d& axis, float degrees);

  void Multiply(const VMatrix4d& b);
  VMatrix4d& operator*=(const VMatrix4d& b);
  void PreMultiply(const VMatrix4d& b);
  VMatrix4d operator*(const VMatrix4d& b) const;
  void operator+=(const VMatrix4d& b);
  void operator-=(const VMatrix4d& b);

  // 1 when every element differs by at most eps.
  int IsEqual(const VMatrix4d& b, double eps) const;
  // IsEqual with the single-precision tolerance 0.01f, widened to double.
  int operator==(const VMatrix4d& b) const;
  int operator!=(const VMatrix4d& b) const;

  // out = in * L (+ t when addTranslation is non-zero). in and out must be
  // different vectors.
  void Transform(const VVertex3d& in, VVertex3d& out, int addTranslation) const;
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

  double m[12];
};
