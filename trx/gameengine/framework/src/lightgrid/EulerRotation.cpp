/*
 * Fills nine floats with the row-major matrix Rz * Ry * Rx, so a column vector turns about x
 * first, then y, then z; angles are in radians.
 */
#include "framework/lightgrid/EulerRotation.h"

#include <cmath>

void SetRotationFromEuler(float* m, float x, float y, float z) {
  const double cx = std::cos(x), sx = std::sin(x);
  const double cy = std::cos(y), sy = std::sin(y);
  const double cz = std::cos(z), sz = std::sin(z);
  const double r[9] = {cy * cz,
                       sx * sy * cz - cx * sz,
                       cx * sy * cz + sx * sz,
                       cy * sz,
                       sx * sy * sz + cx * cz,
                       cx * sy * sz - sx * cz,
                       -sy,
                       sx * cy,
                       cx * cy};
  // Turning z alone by pi/2 gives m[1] = -1, m[3] = 1.
  for (int n = 0; n < 9; ++n) m[n] = static_cast<float>(r[n]);
}
