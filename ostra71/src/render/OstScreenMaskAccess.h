// The live screen masks, for the mask pass.
#pragma once

#include <vector>

#include "ostra71/render/OstScreenMask.h"
#include "render/backend/OstFrameRecord.h"

struct OstScreenMaskAccess {
  // The visible masks with a texture, copied in draw order: descending
  // order, equal orders in creation order.
  static std::vector<OstDrawnMask_t> DrawList();
  static int NumLive();
};
