// The search both curve kinds use for the parameter at which a length is
// reached: bisection on [0, 1] from 0.5, at most 16 steps, ending as soon as
// the length is within 0.2 units.
#pragma once

#include <cmath>

namespace world_geometry {

template <class LengthAt>
float ParameterAtLength(float s, float total, const LengthAt& lengthAt) {
  if (s <= 0.0f) return 0.0f;
  if (s >= total) return 1.0f;
  float lower = 0.0f;
  float upper = 1.0f;
  float t = 0.5f;
  for (int step = 0; step < 16; ++step) {
    const float d = lengthAt(t) - s;
    if (std::fabs(d) < 0.2f) return t;
    if (d < 0.0f) {
      lower = t;
    } else {
      upper = t;
    }
    t = (lower + upper) * 0.5f;
  }
  return t;
}

}  // namespace world_geometry
