// VAffineParts and VMatrix4d_decomp_affine: the split of an affine matrix
// into translation, rotation, stretch rotation, stretch factors and the sign
// of the determinant, by the polar decomposition (Shoemake, Graphics Gems IV)
// in single precision.
//
// With R, U the rotations of q and u (quaternion constructor of the
// matrices) and K the diagonal of k, the linear part of the decomposed matrix
// is U^-1 * K * U * (f * R) in the row-vector convention, and its
// translation is t: stretch along the axes of U, then rotate by R, mirrored
// through the origin when f is -1. Singular matrices decompose too (zero
// stretch factors result).
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VQuat.h"
#include "ostbase71/graphics/math/VVertex3f.h"

class VMatrix4d;

struct VAffineParts {
  VVertex3f t;  // translation
  VQuat q;      // essential rotation, unit length
  VQuat u;      // stretch rotation, unit length
  VVertex3f k;  // stretch factors along the axes of u
  float f;      // sign of the determinant, 1 or -1
};

// Writes all fifteen values; the matrix is not changed. Safe on several
// threads at once.
OSTBASE_API void VMatrix4d_decomp_affine(const VMatrix4d& m, VAffineParts& parts);
