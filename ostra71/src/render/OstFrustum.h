// The main view's frustum: the engine camera with the renderer's lens, near
// and far planes and screen aspect.
#pragma once

#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"

struct OstFrustum_t {
  // Planes n . p + d >= 0 inside: near, far, left, right, top, bottom.
  OstVector_cl normal[6];
  float d[6] = {0, 0, 0, 0, 0, 0};
  OstVector_cl eye;

  // From Ostra::Camera and Ostra::Renderer as they stand.
  static OstFrustum_t FromCamera();
  // Whether a world-axis box meets the frustum (conservative: a box outside
  // near a corner may count as meeting it).
  bool Meets(const OstBoundingBox_cl& box) const;
  bool Contains(const OstVector_cl& point) const;
};

// A box in local axes turned by rotation and moved by position, as the
// world-axis box around it.
OstBoundingBox_cl OstWorldBox(const OstBoundingBox_cl& local, const class OstMatrix3x3_cl& rotation,
                              const OstVector_cl& position);
