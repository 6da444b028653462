/*
 * Multiplies 3x3 matrices stored by row and reads or writes their columns.
 */
#include "ostra71/math/OstMatrix3x3.h"

OstMatrix3x3_cl OstMatrix3x3_cl::operator*(const OstMatrix3x3_cl& n) const {
  OstMatrix3x3_cl r;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      r.m[row * 3 + col] =
          m[row * 3] * n.m[col] + m[row * 3 + 1] * n.m[3 + col] + m[row * 3 + 2] * n.m[6 + col];
    }
  }
  return r;
}

// An index outside 0 to 2, negative ones included, selects the last column, so column access stays
// within the nine values.
static int ClampColumn(int column) {
  return column < 0 || column > 2 ? 2 : column;
}

OstVector_cl OstMatrix3x3_cl::GetColumn(int column) const {
  const int c = ClampColumn(column);
  return OstVector_cl(m[c], m[3 + c], m[6 + c]);
}

void OstMatrix3x3_cl::SetColumn(int column, const OstVector_cl& v) {
  const int c = ClampColumn(column);
  m[c] = v.x;
  m[3 + c] = v.y;
  m[6 + c] = v.z;
}
