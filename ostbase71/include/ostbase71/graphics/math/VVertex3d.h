// VVertex3d: the double-precision form of VVertex3f, with the same operations,
// tolerances and axis conventions. In an archive it is three 8-byte doubles
// (24 bytes, no tag).
#pragma once

#include "ostbase71/graphics/math/VVertex3f.h"

class VPlane;

// The class and its free functions are declared in VVertex3Class.inl, which
// VVertex3f.h shares.
#define VVERTEX3_CLASS VVertex3d
#define VVERTEX3_SCALAR double
#define VVERTEX3_OTHER VVertex3f
#define VVERTEX3_OTHER_SCALAR float
#include "ostbase71/graphics/math/VVertex3Class.inl"

static_assert(sizeof(VVertex3d) == 24, "a vector is stored as its three components");
