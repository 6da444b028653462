// The one place that includes ODE: its handles are the dx types the public
// headers forward-declare, and the game's floats, row-major 3 x 3 matrices
// and (x, y, z, w) quaternions become ODE's doubles, 3 x 4 rows and
// (w, x, y, z) here.
#pragma once

#include <ode/ode.h>

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

// dInitODE2 on the first use, dCloseODE after the last; each simulation
// world holds one use for its lifetime.
void PHAcquireOde();
void PHReleaseOde();

inline void PHToSimulationMatrix(const OstMatrix3x3_cl& r, dMatrix3 out) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) out[row * 4 + col] = r.m[row * 3 + col];
    out[row * 4 + 3] = 0.0;
  }
}

inline OstMatrix3x3_cl PHFromSimulationMatrix(const dReal* r) {
  OstMatrix3x3_cl m;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) m.m[row * 3 + col] = static_cast<float>(r[row * 4 + col]);
  return m;
}

inline OstVector_cl PHFromSimulationVector(const dReal* v) {
  return OstVector_cl(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}
