/*
 * Supplies the Math functions that scripts call: roots, trigonometry, distances, vectors and 3x3
 * matrices. The C library functions are computed in double through InDouble and rounded to float
 * once, while the vector and matrix code works in float. Matrices are nine floats stored row by
 * row, and several functions write their result over an argument, so they copy what they still
 * need first.
 */
#include "Scripting/game/ScriptMath.h"

#include "baselib/math/BLRand.h"
#include "interp/ScriptRuntime.h"
#include "ostra71/math/OstMath.h"

#include <cmath>
#include <climits>

namespace {

// The C library's function in double, the result as float.
template <class F>
float InDouble(F function, float f) {
  return static_cast<float>(function(static_cast<double>(f)));
}
template <class F>
float InDouble(F function, float f, float g) {
  return static_cast<float>(function(static_cast<double>(f), static_cast<double>(g)));
}

}  // namespace

namespace Math {

TRXSCRIPT_API float sqrt(float f) {
  return InDouble([](double x) { return std::sqrt(x); }, f);
}

// Truncated towards zero; a negative value has no root and gives 0. Every
// int is exact in a double, so a perfect square gives its root exactly.
TRXSCRIPT_API int sqrti(int i) {
  return i > 0 ? static_cast<int>(std::sqrt(static_cast<double>(i))) : 0;
}

TRXSCRIPT_API float sqr(float f) {
  return f * f;
}

TRXSCRIPT_API float VectorLen(float x, float y, float z) {
  return Math::sqrt(x * x + y * y + z * z);
}

TRXSCRIPT_API void NormalizeVector(float& x, float& y, float& z) {
  const float length = VectorLen(x, y, z);
  // A vector of length zero has no direction and stays as it is, which avoids a division by zero.
  // Otherwise (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0).
  if (length == 0.0f) return;
  x /= length;
  y /= length;
  z /= length;
}

TRXSCRIPT_API int rand() {
  return BLRand();
}

// The most negative int has no positive counterpart: it stays (the C
// library's abs would overflow).
TRXSCRIPT_API int abs(int i) {
  return i < 0 && i != INT_MIN ? -i : i;
}

// The lambda with a double parameter picks the double overload; an overloaded name such as
// std::acos could not be passed to the template by itself.
#define TRX_MATH_UNARY(NAME)                                   \
  TRXSCRIPT_API float NAME(float f) {                          \
    return InDouble([](double x) { return std::NAME(x); }, f); \
  }
#define TRX_MATH_BINARY(NAME)                                                  \
  TRXSCRIPT_API float NAME(float f, float g) {                                 \
    return InDouble([](double x, double y) { return std::NAME(x, y); }, f, g); \
  }
TRX_MATH_UNARY(acos)
TRX_MATH_UNARY(asin)
TRX_MATH_UNARY(atan)
TRX_MATH_BINARY(atan2)
TRX_MATH_UNARY(cos)
TRX_MATH_UNARY(cosh)
TRX_MATH_UNARY(exp)
TRX_MATH_UNARY(fabs)
TRX_MATH_BINARY(fmod)
TRX_MATH_UNARY(log)
TRX_MATH_UNARY(log10)
TRX_MATH_BINARY(pow)
TRX_MATH_UNARY(sin)
TRX_MATH_UNARY(sinh)
TRX_MATH_UNARY(tan)
TRX_MATH_UNARY(tanh)
TRX_MATH_UNARY(ceil)
TRX_MATH_UNARY(floor)
#undef TRX_MATH_UNARY
#undef TRX_MATH_BINARY

TRXSCRIPT_API float atof(const char* s) {
  return static_cast<float>(script_runtime::Atof(s));
}

TRXSCRIPT_API int atoi(const char* s) {
  return script_runtime::Atoi(s);
}

// Leaves the root out, which is enough for comparing distances as long as the limit is squared
// too: (0, 0) to (3, 4) gives 25, and dist gives 5.
TRXSCRIPT_API float dist2(float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  return dx * dx + dy * dy;
}

TRXSCRIPT_API float dist(float x0, float y0, float x1, float y1) {
  return Math::sqrt(dist2(x0, y0, x1, y1));
}

TRXSCRIPT_API float dist2(float x0, float y0, float z0, float x1, float y1, float z1) {
  const float dz = z1 - z0;
  return dist2(x0, y0, x1, y1) + dz * dz;
}

TRXSCRIPT_API float dist(float x0, float y0, float z0, float x1, float y1, float z1) {
  return Math::sqrt(dist2(x0, y0, z0, x1, y1, z1));
}

// Null matrices change nothing.
TRXSCRIPT_API void RotateVector(float& vectorx_, float& vectory_, float& vectorz_,
                                const float* matrix3x3_) {
  if (matrix3x3_ == nullptr) return;
  const float* m = matrix3x3_;
  // All three components are needed for each output, so they are copied before the first one is
  // overwritten.
  const float x = vectorx_;
  const float y = vectory_;
  const float z = vectorz_;
  vectorx_ = m[0] * x + m[1] * y + m[2] * z;
  vectory_ = m[3] * x + m[4] * y + m[5] * z;
  vectorz_ = m[6] * x + m[7] * y + m[8] * z;
}

TRXSCRIPT_API void CrossProduct(float x, float y, float z, float& cx, float& cy, float& cz) {
  // The second vector comes in through cx, cy and cz, which then receive the result of first times
  // second. The order sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1).
  const float bx = cx;
  const float by = cy;
  const float bz = cz;
  cx = y * bz - z * by;
  cy = z * bx - x * bz;
  cz = x * by - y * bx;
}

TRXSCRIPT_API void EulerToMatrix(float yaw, float pitch, float roll, float* matrix3x3_) {
  if (matrix3x3_ != nullptr) Ostra::Math.EulerToMatrix(yaw, pitch, roll, matrix3x3_);
}

TRXSCRIPT_API void MultiplyMatrices(float* mat1_, const float* mat2_) {
  if (mat1_ == nullptr || mat2_ == nullptr) return;
  // The product is built apart because mat1_ is both the left factor and the destination. This
  // also lets both arguments be the same array.
  float product[9];
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      product[row * 3 + column] = mat1_[row * 3] * mat2_[column] +
                                  mat1_[row * 3 + 1] * mat2_[3 + column] +
                                  mat1_[row * 3 + 2] * mat2_[6 + column];
    }
  }
  for (int i = 0; i < 9; ++i) mat1_[i] = product[i];
}

}  // namespace Math
