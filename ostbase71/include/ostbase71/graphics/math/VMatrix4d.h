// VMatrix4d: the double-precision form of VMatrix4f, with the same storage
// order (12 doubles, four rows of three, row 3 the translation), the same
// row-vector convention and the same operations. Degrees still come as float
// and the three-value Translate takes floats; the engine and Max exports are
// rounded to float.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VMatrixTypes.h"
#include "ostbase71/graphics/math/VQuat.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

// The class is declared in VMatrix4Class.inl, which VMatrix4f.h shares.
#define VMATRIX4_CLASS VMatrix4d
#define VMATRIX4_SCALAR double
#define VMATRIX4_VERTEX VVertex3d
#include "ostbase71/graphics/math/VMatrix4Class.inl"

static_assert(sizeof(VMatrix4d) == 12 * sizeof(double), "a matrix is its 12 elements");
