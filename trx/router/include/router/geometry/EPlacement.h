// EPlacement: the pose at which a collision box is tested.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

struct EPlacement {
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  // The caller's word: the speed in route requests.
  uint32_t payload = 0;
};
