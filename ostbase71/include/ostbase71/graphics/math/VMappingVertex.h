// VMappingVertex: a pair of mapping coordinates u, v (single precision). In an
// archive it is u then v as 4-byte floats (8 bytes, no tag).
#pragma once

#include "ostbase71/core/Ostbase.h"

class VArchive;

class OSTBASE_API VMappingVertex {
 public:
  VMappingVertex() : u(0.0f), v(0.0f) {}
  VMappingVertex(float fu, float fv) : u(fu), v(fv) {}
  VMappingVertex(const VMappingVertex& other) : u(other.u), v(other.v) {}

  void SetValue(float fu, float fv);
  VMappingVertex& operator=(const VMappingVertex& other);

  void operator+=(const VMappingVertex& other);
  void operator-=(const VMappingVertex& other);
  VMappingVertex operator+(const VMappingVertex& other) const;
  VMappingVertex operator-(const VMappingVertex& other) const;
  VMappingVertex operator-() const;
  VMappingVertex operator*(float s) const;
  // Multiplies by 1/s; s = 0 is not tested.
  VMappingVertex operator/(float s) const;

  // 1 when both coordinates differ by strictly less than eps.
  int IsEqual(const VMappingVertex& other, float eps) const;

  float u, v;

 protected:
  void SerializeX(VArchive& ar);

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VMappingVertex& mv);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VMappingVertex* mv);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VMappingVertex& mv);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VMappingVertex* mv);
};

// All four write u, v when the archive is saving and read them otherwise.
OSTBASE_API VArchive& operator<<(VArchive& ar, VMappingVertex& mv);
OSTBASE_API VArchive& operator<<(VArchive& ar, VMappingVertex* mv);
OSTBASE_API VArchive& operator>>(VArchive& ar, VMappingVertex& mv);
OSTBASE_API VArchive& operator>>(VArchive& ar, VMappingVertex* mv);
