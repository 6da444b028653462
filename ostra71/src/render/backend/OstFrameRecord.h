// What one scene render drew: the headless back end keeps these so tests
// can assert on them.
#pragma once

#include <vector>

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "system/OstDebugQueue.h"

// One entity as the render saw it. A record holds copies, never the entity
// itself, so records kept after the entity is removed stay valid.
struct OstDrawnEntity_t {
  int tableIndex = -1;  // the entity's slot in the entity table
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
};

struct OstFrameRecord_t {
  int depth = 1;                           // 1 for the outermost render, 2 and more for nested ones
  bool hookRan = false;                    // the frame hook (or the base step) ran in this render
  std::vector<OstDrawnEntity_t> entities;  // drawn, in table order
  std::vector<OstDebugLine_t> lines;
  std::vector<OstDebugLine_t> lines2D;
};
