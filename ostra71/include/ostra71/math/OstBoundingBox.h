// OstBoundingBox_cl: an axis-aligned box in world units.
#pragma once

#include "ostra71/OstraBase.h"

// The minimum and the maximum corner, zeroed by default. A box whose corners
// are equal counts as empty. Callers move a box by adding the same vector to
// both corners.
class OSTRA_API OstBoundingBox_cl {
 public:
  OstBoundingBox_cl() : minX(0.0f), minY(0.0f), minZ(0.0f), maxX(0.0f), maxY(0.0f), maxZ(0.0f) {}
  OstBoundingBox_cl(float x0, float y0, float z0, float x1, float y1, float z1)
      : minX(x0), minY(y0), minZ(z0), maxX(x1), maxY(y1), maxZ(z1) {}

  bool IsEmpty() const { return minX == maxX && minY == maxY && minZ == maxZ; }

  float minX, minY, minZ;
  float maxX, maxY, maxZ;
};
