#include "world/geometry/GroundHeight.h"

#include "ostra71/collision/OstCollisionToolkit.h"

float GetGroundHeight(float x, float y) {
  OstTraceLineInfo_t hit{};
  // The world's terrain and primitives only: the probe ignores entities.
  if (Ostra::CollisionToolkit.TraceLine(OstVector_cl(x, y, 32000.0f), OstVector_cl(x, y, -32000.0f),
                                        0xFFFFFFFFu, 0u, nullptr, nullptr, &hit) != 0) {
    return 0.0f;
  }
  return hit.touchPoint.z;
}
