// Rotation matrices (3 x 3, rows, applied as M v) and unit quaternions in
// the game's order (x, y, z, w).
#pragma once

#include "ostra71/math/OstMatrix3x3.h"

void PHMatrixToQuaternion(const OstMatrix3x3_cl& m, float q[4]);
OstMatrix3x3_cl PHQuaternionToMatrix(const float q[4]);
// The spherical interpolation from a to b by t (0 .. 1), the shorter way.
void PHSlerp(const float a[4], const float b[4], float t, float out[4]);
