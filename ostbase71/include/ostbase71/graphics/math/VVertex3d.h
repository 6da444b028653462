// VVertex3d: the double-precision form of VVertex3f, with the same operations,
// tolerances and axis conventions. In an archive it is three 8-byte doubles
// (24 bytes, no tag).
#pragma once

#include "ostbase71/graphics/math/VVertex3f.h"

class VPlane;

class OSTBASE_API VVertex3d {
 public:
  VVertex3d() : x(0.0), y(0.0), z(0.0) {}
  VVertex3d(int ix, int iy, int iz);
  VVertex3d(double dx, double dy, double dz) : x(dx), y(dy), z(dz) {}
  VVertex3d(float fx, float fy, float fz);
  VVertex3d(const VVertex3f& v);
  VVertex3d(const VVertex3d& v) : x(v.x), y(v.y), z(v.z) {}

  void SetValue(double dx, double dy, double dz);
  void SetValue(const VVertex3d& v);
  void SetValue(const VVertex3f& v);
  void operator=(const VVertex3d& v);

  void Zero();
  // 1 when every component lies in [-0.0001, +0.0001].
  int IsZero() const;

  // 0 = x, 1 = y, 2 = z; no range test.
  double& operator[](int i) { return (&x)[i]; }
  double operator[](int i) const { return (&x)[i]; }
  operator double*() { return &x; }

  double Length() const;
  double GetLength() const { return Length(); }
  // Scales to unit length and returns the length it had; the zero vector
  // stays zero and gives 0.
  double Normalize();

  double Dot(const VVertex3d& v) const;
  double Dot(const VVertex3f& v) const;
  double operator*(const VVertex3d& v) const { return Dot(v); }
  // this = this x v.
  void Cross(const VVertex3d& v);
  // Orthogonalises a float vector against this one: v = v - (this . v) * this,
  // then normalised (this is used as it is, not normalised first).
  void MakeOrthogonal(VVertex3f& v) const;

  void operator+=(const VVertex3d& v);
  void operator-=(const VVertex3d& v);
  VVertex3d operator+(const VVertex3d& v) const;
  VVertex3d operator-(const VVertex3d& v) const;
  VVertex3d operator-() const;
  VVertex3d operator*(double s) const;
  VVertex3d& operator*=(double s);
  // Multiplies by 1/s; s = 0 is not tested.
  VVertex3d operator/(double s) const;
  VVertex3d& operator/=(double s);

  // 1 when each component differs by strictly less than eps.
  int IsEqual(const VVertex3d& v, double eps) const;
  // IsEqual with the single-precision tolerance 0.05f.
  int operator==(const VVertex3d& v) const;

  void EditorToMax();
  void EditorToEngine() { EditorToMax(); }
  void MaxToEditor();
  void EngineToEditor() { MaxToEditor(); }
  void EngineToMax() {}
  void MaxToEngine() {}

  // 1 when the signed distance n . p - d from the plane lies strictly
  // between -1/64 and +1/64 (in double precision).
  int IsOnPlane(const VPlane& plane) const;

  // The axis direction with the largest dot product; ties go to the later one.
  VDIRECTION GetDirection() const;

  double x, y, z;

 protected:
  void SerializeX(VArchive& ar);

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VVertex3d& v);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VVertex3d* v);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VVertex3d& v);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VVertex3d* v);
};

OSTBASE_API double Dot(const VVertex3d& a, const VVertex3d& b);
OSTBASE_API VVertex3d Cross(const VVertex3d& a, const VVertex3d& b);
OSTBASE_API VVertex3d operator*(double s, VVertex3d v);

// All four write x, y, z when the archive is saving and read them otherwise.
OSTBASE_API VArchive& operator<<(VArchive& ar, VVertex3d& v);
OSTBASE_API VArchive& operator<<(VArchive& ar, VVertex3d* v);
OSTBASE_API VArchive& operator>>(VArchive& ar, VVertex3d& v);
OSTBASE_API VArchive& operator>>(VArchive& ar, VVertex3d* v);
