/*
 * Converts between rotation matrices and quaternions and blends two orientations. The four floats
 * are x, y, z, w in that order, with w last.
 */
#include "physics/PHQuaternion.h"

#include <cmath>

void PHMatrixToQuaternion(const OstMatrix3x3_cl& r, float q[4]) {
  const float* m = r.m;
  const float trace = m[0] + m[4] + m[8];
  // The branches pick the largest component to divide by, so that s stays well away from zero. The
  // identity has trace 3, s = 4 and w = 1; a half turn about x has trace -1, takes the next
  // branch, and gets s = 4 and x = 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q[3] = 0.25f * s;
    q[0] = (m[7] - m[5]) / s;
    q[1] = (m[2] - m[6]) / s;
    q[2] = (m[3] - m[1]) / s;
  } else if (m[0] > m[4] && m[0] > m[8]) {
    const float s = std::sqrt(1.0f + m[0] - m[4] - m[8]) * 2.0f;
    q[3] = (m[7] - m[5]) / s;
    q[0] = 0.25f * s;
    q[1] = (m[1] + m[3]) / s;
    q[2] = (m[2] + m[6]) / s;
  } else if (m[4] > m[8]) {
    const float s = std::sqrt(1.0f + m[4] - m[0] - m[8]) * 2.0f;
    q[3] = (m[2] - m[6]) / s;
    q[0] = (m[1] + m[3]) / s;
    q[1] = 0.25f * s;
    q[2] = (m[5] + m[7]) / s;
  } else {
    const float s = std::sqrt(1.0f + m[8] - m[0] - m[4]) * 2.0f;
    q[3] = (m[3] - m[1]) / s;
    q[0] = (m[2] + m[6]) / s;
    q[1] = (m[5] + m[7]) / s;
    q[2] = 0.25f * s;
  }
}

OstMatrix3x3_cl PHQuaternionToMatrix(const float q[4]) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  return OstMatrix3x3_cl(1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w),
                         2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                         2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y));
}

void PHSlerp(const float a[4], const float b[4], float t, float out[4]) {
  float bb[4] = {b[0], b[1], b[2], b[3]};
  float cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  // A quaternion and its negative are the same rotation; flipping one takes the shorter way round.
  if (cosine < 0.0f) {
    cosine = -cosine;
    for (float& v : bb) v = -v;
  }
  float wa = 1.0f - t, wb = t;
  // Nearly equal orientations blend linearly: the sine below would vanish.
  if (cosine < 0.9995f) {
    const float angle = std::acos(cosine);
    const float s = std::sin(angle);
    wa = std::sin((1.0f - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  float length = 0.0f;
  for (int i = 0; i < 4; ++i) {
    out[i] = wa * a[i] + wb * bb[i];
    length += out[i] * out[i];
  }
  // The linear blend comes out shorter than one, so the result is scaled back to unit length.
  length = std::sqrt(length);
  if (length > 0.0f)
    for (int i = 0; i < 4; ++i) out[i] /= length;
}
