/*
 * Provides component-wise arithmetic, comparison and archiving for a pair of floats. The stream
 * operators, by reference or by pointer, all end in SerializeX, where the archive's own mode and
 * not the operator used decides between writing and reading.
 */
#include "ostbase71/graphics/math/VMappingVertex.h"

#include "ostbase71/archive/VArchive.h"

#include <cmath>

void VMappingVertex::SetValue(float fu, float fv) {
  u = fu;
  v = fv;
}

VMappingVertex& VMappingVertex::operator=(const VMappingVertex& other) {
  u = other.u;
  v = other.v;
  return *this;
}

void VMappingVertex::operator+=(const VMappingVertex& other) {
  u += other.u;
  v += other.v;
}

void VMappingVertex::operator-=(const VMappingVertex& other) {
  u -= other.u;
  v -= other.v;
}

VMappingVertex VMappingVertex::operator+(const VMappingVertex& other) const {
  return VMappingVertex(u + other.u, v + other.v);
}

VMappingVertex VMappingVertex::operator-(const VMappingVertex& other) const {
  return VMappingVertex(u - other.u, v - other.v);
}

VMappingVertex VMappingVertex::operator-() const {
  return VMappingVertex(-u, -v);
}

VMappingVertex VMappingVertex::operator*(float s) const {
  return VMappingVertex(u * s, v * s);
}

VMappingVertex VMappingVertex::operator/(float s) const {
  // One division serves both components; a zero s is not tested for.
  float inverse = 1.0f / s;
  return VMappingVertex(u * inverse, v * inverse);
}

int VMappingVertex::IsEqual(const VMappingVertex& other, float eps) const {
  // The comparison is strict: a difference equal to eps counts as unequal, so with eps 0 even
  // identical values do not match.
  return (std::fabs(u - other.u) < eps && std::fabs(v - other.v) < eps) ? 1 : 0;
}

void VMappingVertex::SerializeX(VArchive& ar) {
  if (ar.IsSaving()) {
    ar << u << v;
  } else {
    // Must read in the order of the saving branch, u before v.
    ar >> u >> v;
  }
}

VArchive& operator<<(VArchive& ar, VMappingVertex& mv) {
  mv.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VMappingVertex* mv) {
  mv->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VMappingVertex& mv) {
  mv.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VMappingVertex* mv) {
  mv->SerializeX(ar);
  return ar;
}
