// The stretch members of VMatrix4f and VMatrix4d, written once for both on
// top of the affine decomposition. Private to the library: include it only
// from the matrix sources.
//
// M is the matrix class. The decomposition always runs on a VMatrix4d (a
// VMatrix4f widens exactly); the rebuilding uses M's own operations.
#pragma once

#include "ostbase71/graphics/math/VAffineParts.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VVertex3d.h"

namespace vaffine {

template <class M>
VAffineParts Decompose(const M& matrix) {
  VMatrix4d wide(false);
  for (int i = 0; i < 12; ++i) wide.m[i] = static_cast<double>(matrix.m[i]);
  VAffineParts parts;
  VMatrix4d_decomp_affine(wide, parts);
  return parts;
}

template <class M>
void GetScale(const M& matrix, VVertex3f& k) {
  k = Decompose(matrix).k;
}

// The Euler angles of the stretch rotation, rounded to float.
template <class M>
void GetScaleRot(const M& matrix, VVertex3f& angles) {
  const VAffineParts parts = Decompose(matrix);
  VVertex3d wide;
  M(parts.u).GetEulerAngles(wide);
  angles = VVertex3f(wide);
}

// Sets the linear part to f * R of the decomposition; the translation stays.
template <class M>
void SetSignedRotation(M& matrix, const VAffineParts& parts) {
  VVertex3d angles;
  M(parts.q).GetEulerAngles(angles);
  matrix.SetEulerAngles(angles);
  if (parts.f < 0.0f) {
    for (int i = 0; i < 9; ++i) matrix.m[i] = -matrix.m[i];
  }
}

// axes^-1 * K * axes: the stretch k along the axes of the rotation axes.
template <class M>
M Stretch(const M& axes, const VVertex3f& k) {
  M stretch(axes);
  stretch.Invert();
  for (int r = 0; r < 3; ++r) {
    stretch.m[3 * r + 0] *= k.x;
    stretch.m[3 * r + 1] *= k.y;
    stretch.m[3 * r + 2] *= k.z;
  }
  stretch.Multiply(axes);
  return stretch;
}

// Replaces the stretch factors; rotation, stretch axes, sign and translation
// stay.
template <class M>
void SetScale(M& matrix, const VVertex3f& k) {
  const VAffineParts parts = Decompose(matrix);
  SetSignedRotation(matrix, parts);
  matrix.PreMultiply(Stretch(M(parts.u), k));
  matrix.SetTranslation(parts.t);
}

// Replaces the stretch axes by the rotation of the Euler angles; stretch
// factors, rotation, sign and translation stay. The stretch is built as in
// SetScale, E^-1 * K * E with E the rotation of the angles, so that
// GetScaleRot reads the angles back. (Forming it as K * E^-1 * E instead
// would cancel the angles and drop the stretch axes altogether.)
template <class M>
void SetScaleRot(M& matrix, const VVertex3f& angles) {
  const VAffineParts parts = Decompose(matrix);
  SetSignedRotation(matrix, parts);
  M axes;
  axes.SetEulerAngles(VVertex3d(angles));
  matrix.PreMultiply(Stretch(axes, parts.k));
  matrix.SetTranslation(parts.t);
}

}  // namespace vaffine
