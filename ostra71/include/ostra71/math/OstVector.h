// OstVector_cl: a position or direction in world units, used by value.
#pragma once

#include "ostra71/OstraBase.h"

class VArchive;

// Floats x, y, z and a fourth component w that the engine carries but never
// reads; the physics sees only x, y and z. Operations work on x, y and z:
// w is kept from the left operand by +, += , * and *=, and set to 0 by -
// and by Cross.
class OSTRA_API OstVector_cl {
 public:
  OstVector_cl() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
  OstVector_cl(float vx, float vy, float vz) : x(vx), y(vy), z(vz), w(0.0f) {}

  OstVector_cl operator+(const OstVector_cl& o) const {
    OstVector_cl r(x + o.x, y + o.y, z + o.z);
    r.w = w;
    return r;
  }
  OstVector_cl& operator+=(const OstVector_cl& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  OstVector_cl operator-(const OstVector_cl& o) const {
    return OstVector_cl(x - o.x, y - o.y, z - o.z);
  }
  OstVector_cl operator*(float s) const {
    OstVector_cl r(x * s, y * s, z * s);
    r.w = w;
    return r;
  }
  OstVector_cl& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }

  float Dot(const OstVector_cl& o) const { return x * o.x + y * o.y + z * o.z; }
  OstVector_cl Cross(const OstVector_cl& o) const {
    return OstVector_cl(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
  }
  float GetLength() const;
  // Scales to length 1 in place; a zero vector stays unchanged.
  void Normalize();

  float x, y, z, w;
};

// Writes and reads x, y and z as three 4-byte floats; reading leaves w as it was.
OSTRA_API VArchive& operator<<(VArchive& ar, const OstVector_cl& v);
OSTRA_API VArchive& operator>>(VArchive& ar, OstVector_cl& v);
