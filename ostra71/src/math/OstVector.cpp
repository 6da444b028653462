/*
 * Measures, normalises and archives vectors.
 */
#include "ostra71/math/OstVector.h"

#include <cmath>

#include "ostbase71/archive/VArchive.h"

float OstVector_cl::GetLength() const {
  return std::sqrt(x * x + y * y + z * z);
}

void OstVector_cl::Normalize() {
  const float length = GetLength();
  // A zero vector stays as it is, since it has no direction to keep.
  if (length == 0.0f) return;
  const float inv = 1.0f / length;
  x *= inv;
  y *= inv;
  z *= inv;
}

VArchive& operator<<(VArchive& ar, const OstVector_cl& v) {
  return ar << v.x << v.y << v.z;
}

// Must read x, y, z in the order the writer above stores them.
VArchive& operator>>(VArchive& ar, OstVector_cl& v) {
  return ar >> v.x >> v.y >> v.z;
}
