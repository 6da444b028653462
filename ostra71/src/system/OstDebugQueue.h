// The debug primitives queued for the frame's scene renders.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/math/OstVector.h"

struct OstDebugLine_t {
  OstVector_cl start, end;  // world units, or pixels for 2D lines (z 0)
  uint8_t rgb[3];
  float width;
};

struct OstDebugQueue_t {
  std::vector<OstDebugLine_t> lines;
  std::vector<OstDebugLine_t> lines2D;
};

constexpr size_t OST_DEBUG_MAX_LINES = 65536;

OstDebugQueue_t& OstGetDebugQueue();
