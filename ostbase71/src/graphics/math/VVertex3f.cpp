/*
 * Defines the single-precision vector's constructors after naming types for the shared member
 * code.
 */
#include "ostbase71/graphics/math/VVertex3f.h"

#include "ostbase71/graphics/math/VVertex3d.h"

using Vertex = VVertex3f;
using Other = VVertex3d;
using Scalar = float;
#include "graphics/math/VVertex3Members.inl"

VVertex3f::VVertex3f(int ix, int iy, int iz)
    : x(static_cast<float>(ix)), y(static_cast<float>(iy)), z(static_cast<float>(iz)) {}

VVertex3f::VVertex3f(double dx, double dy, double dz)
    : x(static_cast<float>(dx)), y(static_cast<float>(dy)), z(static_cast<float>(dz)) {}

// Each component is rounded to float, so converting back to double may not restore the value.
VVertex3f::VVertex3f(const VVertex3d& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
