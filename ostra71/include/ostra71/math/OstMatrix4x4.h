// OstMatrix4x4_cl: a rotation and translation, as bone matrices carry them.
#pragma once

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Sixteen floats m[0..15] stored row by row, vectors as columns: the upper
// 3x3 is the rotation (columns forward, left, up) and the last column
// (m3, m7, m11) the translation; the last row is (0, 0, 0, 1).
class OSTRA_API OstMatrix4x4_cl {
 public:
  // The identity.
  OstMatrix4x4_cl() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
  OstMatrix4x4_cl(const OstMatrix3x3_cl& rotation, const OstVector_cl& translation);

  // The product a * n. operator* is exported and calls this; loops that
  // multiply many matrices (the pose evaluation) call it inline. Each
  // element is a0 * n0 + a1 * n1 + a2 * n2 + a3 * n3, added from the left;
  // the SSE form does the same operations four lanes at a time, so both
  // forms give the same bits.
  static OstMatrix4x4_cl Product(const OstMatrix4x4_cl& a, const OstMatrix4x4_cl& n) {
    OstMatrix4x4_cl r(Uninitialized{});
#if defined(__SSE__)
    const __m128 n0 = _mm_loadu_ps(n.m), n1 = _mm_loadu_ps(n.m + 4), n2 = _mm_loadu_ps(n.m + 8),
                 n3 = _mm_loadu_ps(n.m + 12);
    for (int row = 0; row < 4; ++row) {
      const float* ar = a.m + row * 4;
      __m128 v = _mm_mul_ps(_mm_set1_ps(ar[0]), n0);
      v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(ar[1]), n1));
      v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(ar[2]), n2));
      v = _mm_add_ps(v, _mm_mul_ps(_mm_set1_ps(ar[3]), n3));
      _mm_storeu_ps(r.m + row * 4, v);
    }
#else
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) {
        r.m[row * 4 + col] = a.m[row * 4] * n.m[col] + a.m[row * 4 + 1] * n.m[4 + col] +
                             a.m[row * 4 + 2] * n.m[8 + col] + a.m[row * 4 + 3] * n.m[12 + col];
      }
    }
#endif
    return r;
  }
  OstMatrix4x4_cl operator*(const OstMatrix4x4_cl& n) const;
  // Transforms a point: rotation times p plus the translation.
  OstVector_cl TransformPoint(const OstVector_cl& p) const {
    return OstVector_cl(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                        m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                        m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
  }
  OstMatrix3x3_cl GetRotation() const {
    return OstMatrix3x3_cl(m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]);
  }
  OstVector_cl GetTranslation() const {
    return OstVector_cl(m[3], m[7], m[11]);
  }
  // The inverse of a matrix whose last row is (0, 0, 0, 1); a singular upper
  // 3x3 gives the identity.
  OstMatrix4x4_cl GetInverse() const;

  float m[16];

 private:
  // For Product, which writes every element.
  struct Uninitialized {};
  explicit OstMatrix4x4_cl(Uninitialized) {}
};
