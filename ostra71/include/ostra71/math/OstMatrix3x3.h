// OstMatrix3x3_cl: a rotation or other 3x3 transform.
#pragma once

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstVector.h"

// Nine floats m[0..8] stored row by row. Vectors are columns (v' = M * v), so
// the columns are the local axes in world coordinates: column 0 (m0, m3, m6)
// is forward, column 1 (m1, m4, m7) left and column 2 (m2, m5, m8) up. A local
// point p lies at M * p + position. A world-space turn R multiplies on the
// left (R * M), a local turn on the right (M * R). Files store the nine
// floats in this memory order.
class OSTRA_API OstMatrix3x3_cl {
 public:
  // The identity.
  OstMatrix3x3_cl() : m{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
  OstMatrix3x3_cl(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                  float m8)
      : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

  OstVector_cl operator*(const OstVector_cl& v) const {
    return OstVector_cl(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                        m[6] * v.x + m[7] * v.y + m[8] * v.z);
  }
  OstMatrix3x3_cl operator*(const OstMatrix3x3_cl& n) const;
  OstMatrix3x3_cl GetTransposed() const {
    return OstMatrix3x3_cl(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]);
  }
  // Column 0..2 (forward, left, up); any other index reads as column 2.
  OstVector_cl GetColumn(int column) const;
  void SetColumn(int column, const OstVector_cl& v);

  float m[9];
};
