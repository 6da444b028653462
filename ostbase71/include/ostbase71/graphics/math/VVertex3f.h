// VVertex3f: three floats x, y, z, used for points and directions alike.
//
// Two axis conventions appear in member names: the editor axes, and the Max
// axes (also called engine axes; both names mean the same axes). Editor to Max
// is a +90 degree turn about x: (x, y, z) becomes (x, -z, y).
//
// In an archive a vector is its three components as 4-byte floats (12 bytes,
// no tag); the archive operators read or write by the archive's direction.
#pragma once

#include "ostbase71/core/Ostbase.h"

class VArchive;
class VPlane;
class VVertex3d;

// The six axis directions.
enum VDIRECTION {
  VDIR_POSX = 0,
  VDIR_POSY = 1,
  VDIR_POSZ = 2,
  VDIR_NEGX = 3,
  VDIR_NEGY = 4,
  VDIR_NEGZ = 5,
};

// The class and its free functions are declared in VVertex3Class.inl, which
// VVertex3d.h shares.
#define VVERTEX3_CLASS VVertex3f
#define VVERTEX3_SCALAR float
#define VVERTEX3_OTHER VVertex3d
#define VVERTEX3_OTHER_SCALAR double
#include "ostbase71/graphics/math/VVertex3Class.inl"

static_assert(sizeof(VVertex3f) == 12, "a vector is stored as its three components");
