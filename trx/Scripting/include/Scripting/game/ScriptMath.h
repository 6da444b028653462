// The scripts' Math functions (float unless stated): the C library's
// functions in float, computed in double; integer square root; the game's
// random generator (BLRand: 0 .. RANDMAX, seeded by BLSrand); parses in the
// C locale; planar and spatial distances; 3 x 3 row-major matrices.
#pragma once

#include "Scripting/interp/ScriptApi.h"

namespace Math {
const int RANDMAX = 32767;
TRXSCRIPT_API float sqrt(float f);
TRXSCRIPT_API int sqrti(int i);
TRXSCRIPT_API float sqr(float f);
TRXSCRIPT_API float VectorLen(float x, float y, float z);
TRXSCRIPT_API void NormalizeVector(float& x, float& y, float& z);
TRXSCRIPT_API int rand();
TRXSCRIPT_API int abs(int i);
TRXSCRIPT_API float acos(float f);
TRXSCRIPT_API float asin(float f);
TRXSCRIPT_API float atan(float f);
TRXSCRIPT_API float atan2(float f, float g);
TRXSCRIPT_API float cos(float f);
TRXSCRIPT_API float cosh(float f);
TRXSCRIPT_API float exp(float f);
TRXSCRIPT_API float fabs(float f);
TRXSCRIPT_API float fmod(float f, float g);
TRXSCRIPT_API float log(float f);
TRXSCRIPT_API float log10(float f);
TRXSCRIPT_API float pow(float f, float g);
TRXSCRIPT_API float sin(float f);
TRXSCRIPT_API float sinh(float f);
TRXSCRIPT_API float tan(float f);
TRXSCRIPT_API float tanh(float f);
TRXSCRIPT_API float atof(const char* s);
TRXSCRIPT_API int atoi(const char* s);
TRXSCRIPT_API float ceil(float f);
TRXSCRIPT_API float floor(float f);
TRXSCRIPT_API float dist2(float x0, float y0, float x1, float y1);
TRXSCRIPT_API float dist(float x0, float y0, float x1, float y1);
TRXSCRIPT_API float dist2(float x0, float y0, float z0, float x1, float y1, float z1);
TRXSCRIPT_API float dist(float x0, float y0, float z0, float x1, float y1, float z1);
TRXSCRIPT_API void RotateVector(float& vectorx_, float& vectory_, float& vectorz_,
                                const float* matrix3x3_);
TRXSCRIPT_API void CrossProduct(float x, float y, float z, float& cx, float& cy, float& cz);
TRXSCRIPT_API void EulerToMatrix(float yaw, float pitch, float roll, float* matrix3x3_);
TRXSCRIPT_API void MultiplyMatrices(float* mat1_, const float* mat2_);
}  // namespace Math
