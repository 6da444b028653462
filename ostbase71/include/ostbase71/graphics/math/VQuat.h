// VQuat: a quaternion of four floats x, y, z, w in this order (w is the
// scalar part). It need not have unit length; the matrices normalise it when
// they turn it into a rotation.
#pragma once

struct VQuat {
  float x;
  float y;
  float z;
  float w;
};
