// VMatrix4f: an affine transform in single precision, stored as 12 floats,
// four rows of three: rows 0 to 2 (m[0] to m[8]) are the linear part, row 3
// (m[9], m[10], m[11]) the translation; the fourth column is an implied
// (0, 0, 0, 1).
//
// Points are row vectors: p' = p * L + t, so row i of the linear part is the
// image of the i-th axis. A * B means A first, then B: Multiply(B) makes this
// * B, PreMultiply(B) makes B * this.
//
// Single-axis and axis-angle rotations take degrees (converted with the
// single-precision constant 0.017453292) and are right-handed: RotXMat(a) maps
// the y axis to (0, cos a, sin a). Euler angles are radians and follow the
// column-vector formulas element by element, so they turn the other way:
// SetEulerAngles(a, 0, 0) maps the x axis to (cos a, -sin a, 0).
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VMatrixTypes.h"
#include "ostbase71/graphics/math/VQuat.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

// The class is declared in VMatrix4Class.inl, which VMatrix4d.h shares.
#define VMATRIX4_CLASS VMatrix4f
#define VMATRIX4_SCALAR float
#define VMATRIX4_VERTEX VVertex3f
#include "ostbase71/graphics/math/VMatrix4Class.inl"

static_assert(sizeof(VMatrix4f) == 12 * sizeof(float), "a matrix is its 12 elements");
