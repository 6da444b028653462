#include "ostbase71/graphics/math/VMatrix4d.h"

using Matrix = VMatrix4d;
using Vertex = VVertex3d;
using Scalar = double;
#include "graphics/math/VMatrix4Members.inl"

VMatrix4d::VMatrix4d() {
  vmatrix::Identity(m);
}

VMatrix4d::VMatrix4d(const double rows[4][3]) {
  SetValue4x3(rows);
}

VMatrix4d::VMatrix4d(const VQuat& q) {
  vmatrix::FromQuat(m, q);
}

VMatrix4d::VMatrix4d(const VMatrix4d& other) {
  std::memcpy(m, other.m, sizeof(m));
}

// Computed in double and rounded to float once, after the translation is
// added (vmatrix::Transform on the float vector would round twice).
void VMatrix4d::Transform(VVertex3f& v, int addTranslation) const {
  VVertex3d in(v);
  VVertex3d out;
  Transform(in, out, addTranslation);
  v.SetValue(out);
}
