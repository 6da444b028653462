// What one scene render drew: the headless back end keeps these so tests
// can assert on them.
#pragma once

#include <vector>

#include "system/OstDebugQueue.h"

class OstBaseEntity_cl;

struct OstFrameRecord_t {
  int depth = 1;         // 1 for the outermost render, 2 and more for nested ones
  bool hookRan = false;  // the frame hook (or the base step) ran in this render
  std::vector<const OstBaseEntity_cl*> entities;  // drawn, in table order
  std::vector<OstDebugLine_t> lines;
  std::vector<OstDebugLine_t> lines2D;
};
