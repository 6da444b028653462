// VVertex3f: three floats x, y, z, used for points and directions alike.
//
// Two axis conventions appear in member names: the editor axes, and the Max
// axes (also called engine axes; both names mean the same axes). Editor to Max
// is a +90 degree turn about x: (x, y, z) becomes (x, -z, y).
//
// In an archive a vector is its three components as 4-byte floats (12 bytes,
// no tag); the archive operators read or write by the archive's direction.
#pragma once

#include "ostbase71/core/Ostbase.h"

class VArchive;
class VPlane;
class VVertex3d;

// The six axis directions.
enum VDIRECTION {
  VDIR_POSX = 0,
  VDIR_POSY = 1,
  VDIR_POSZ = 2,
  VDIR_NEGX = 3,
  VDIR_NEGY = 4,
  VDIR_NEGZ = 5,
};

class OSTBASE_API VVertex3f {
 public:
  VVertex3f() : x(0.0f), y(0.0f), z(0.0f) {}
  VVertex3f(int ix, int iy, int iz);
  VVertex3f(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
  // Rounded to float.
  VVertex3f(double dx, double dy, double dz);
  VVertex3f(const VVertex3d& v);
  VVertex3f(const VVertex3f& v) : x(v.x), y(v.y), z(v.z) {}

  void SetValue(float fx, float fy, float fz);
  void SetValue(const VVertex3f& v);
  void SetValue(const VVertex3d& v);
  void operator=(const VVertex3f& v);

  void Zero();
  // 1 when every component lies in [-0.0001, +0.0001].
  int IsZero() const;

  // 0 = x, 1 = y, 2 = z; no range test.
  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  // The address of x, for callers that take three consecutive floats.
  operator float*() { return &x; }

  float Length() const;
  float GetLength() const { return Length(); }
  // Scales to unit length and returns the length it had; the zero vector
  // stays zero and gives 0.
  float Normalize();

  float Dot(const VVertex3f& v) const;
  float Dot(const VVertex3d& v) const;
  float operator*(const VVertex3f& v) const { return Dot(v); }
  // this = this x v.
  void Cross(const VVertex3f& v);
  // v = v - (this . v) * this, then normalised. This vector is used as it is,
  // so the result is orthogonal only when it has unit length.
  void MakeOrthogonal(VVertex3f& v) const;

  void operator+=(const VVertex3f& v);
  void operator-=(const VVertex3f& v);
  VVertex3f operator+(const VVertex3f& v) const;
  VVertex3f operator-(const VVertex3f& v) const;
  VVertex3f operator-() const;
  VVertex3f operator*(float s) const;
  VVertex3f& operator*=(float s);
  // Multiplies by 1/s; s = 0 is not tested.
  VVertex3f operator/(float s) const;
  VVertex3f& operator/=(float s);

  // 1 when each component differs by strictly less than eps.
  int IsEqual(const VVertex3f& v, float eps) const;
  // IsEqual with the tolerance 0.05.
  int operator==(const VVertex3f& v) const;

  void EditorToMax();
  void EditorToEngine() { EditorToMax(); }
  void MaxToEditor();
  void EngineToEditor() { MaxToEditor(); }
  // Max and engine axes are the same: these leave the vector unchanged.
  void EngineToMax() {}
  void MaxToEngine() {}

  // 1 when the signed distance n . p - d from the plane lies strictly
  // between -1/64 and +1/64 (in double precision).
  int IsOnPlane(const VPlane& plane) const;

  // The axis direction with the largest dot product; a tie goes to the later
  // direction, so the zero vector gives VDIR_NEGZ.
  VDIRECTION GetDirection() const;

  float x, y, z;

 protected:
  void SerializeX(VArchive& ar);

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VVertex3f& v);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VVertex3f* v);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VVertex3f& v);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VVertex3f* v);
};

OSTBASE_API float Dot(const VVertex3f& a, const VVertex3f& b);
OSTBASE_API VVertex3f Cross(const VVertex3f& a, const VVertex3f& b);
OSTBASE_API VVertex3f operator*(float s, VVertex3f v);

// All four write x, y, z when the archive is saving and read them otherwise.
OSTBASE_API VArchive& operator<<(VArchive& ar, VVertex3f& v);
OSTBASE_API VArchive& operator<<(VArchive& ar, VVertex3f* v);
OSTBASE_API VArchive& operator>>(VArchive& ar, VVertex3f& v);
OSTBASE_API VArchive& operator>>(VArchive& ar, VVertex3f* v);
