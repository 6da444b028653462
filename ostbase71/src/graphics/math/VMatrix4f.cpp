/*
 * Supplies the single-precision matrix: the aliases set up the shared member code, and the
 * constructors fill the elements through the vmatrix helpers.
 */
#include "ostbase71/graphics/math/VMatrix4f.h"

using Matrix = VMatrix4f;
using Vertex = VVertex3f;
using Scalar = float;
#include "graphics/math/VMatrix4Members.inl"

VMatrix4f::VMatrix4f() {
  vmatrix::Identity(m);
}

VMatrix4f::VMatrix4f(const float rows[4][3]) {
  SetValue4x3(rows);
}

VMatrix4f::VMatrix4f(const VQuat& q) {
  // q need not be unit length, since FromQuat divides by its squared length.
  vmatrix::FromQuat(m, q);
}

VMatrix4f::VMatrix4f(const VMatrix4f& other) {
  std::memcpy(m, other.m, sizeof(m));
}

// Computed in double, from the double components.
void VMatrix4f::Transform(VVertex3d& v, int addTranslation) const {
  vmatrix::Transform(m, v, addTranslation);
}
