/*
 * Defines the double-precision vector's constructors, which widen int and float components, after
 * naming types for the shared member code.
 */
#include "ostbase71/graphics/math/VVertex3d.h"

using Vertex = VVertex3d;
using Other = VVertex3f;
using Scalar = double;
#include "graphics/math/VVertex3Members.inl"

VVertex3d::VVertex3d(int ix, int iy, int iz) : x(ix), y(iy), z(iz) {}

VVertex3d::VVertex3d(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

VVertex3d::VVertex3d(const VVertex3f& v) : x(v.x), y(v.y), z(v.z) {}
