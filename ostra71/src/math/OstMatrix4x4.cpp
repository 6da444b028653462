/*
 * Builds, multiplies and inverts 4x4 matrices stored by row, with the translation in the fourth
 * column.
 */
#include "ostra71/math/OstMatrix4x4.h"

#include <cmath>

OstMatrix4x4_cl::OstMatrix4x4_cl(const OstMatrix3x3_cl& r, const OstVector_cl& t)
    : m{r.m[0], r.m[1], r.m[2], t.x, r.m[3], r.m[4], r.m[5], t.y,
        r.m[6], r.m[7], r.m[8], t.z, 0,      0,      0,      1} {}

OstMatrix4x4_cl OstMatrix4x4_cl::operator*(const OstMatrix4x4_cl& n) const {
  return Product(*this, n);
}

// Assumes a bottom row of 0, 0, 0, 1: the 3x3 part is inverted through its cofactors, and the
// translation is then carried through that inverse and negated.
OstMatrix4x4_cl OstMatrix4x4_cl::GetInverse() const {
  const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9],
              i = m[10];
  const float c0 = e * i - f * h, c1 = f * g - d * i, c2 = d * h - e * g;
  const float det = a * c0 + b * c1 + c * c2;
  // A flattened matrix yields the default one; a uniform scale of 0.00001 already counts, with
  // determinant 1e-15.
  if (std::fabs(det) < 1e-12f) return OstMatrix4x4_cl();
  const float s = 1.0f / det;
  const OstMatrix3x3_cl inv(c0 * s, (c * h - b * i) * s, (b * f - c * e) * s, c1 * s,
                            (a * i - c * g) * s, (c * d - a * f) * s, c2 * s, (b * g - a * h) * s,
                            (a * e - b * d) * s);
  const OstVector_cl t = inv * GetTranslation();
  return OstMatrix4x4_cl(inv, OstVector_cl(-t.x, -t.y, -t.z));
}
