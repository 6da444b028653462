// A view's frustum: the main view's is the engine camera with the renderer's
// lens, near and far planes and screen aspect, a render into a texture's the
// caller's camera with the texture's aspect.
#pragma once

#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"

struct OstFrustum_t {
  // Planes n . p + d >= 0 inside: near, far, left, right, top, bottom.
  OstVector_cl normal[6];
  float d[6] = {0, 0, 0, 0, 0, 0};
  OstVector_cl eye;

  // From a camera at eye with the rotation (column 0 the view direction,
  // columns 1 and 2 left and up), the lens and clip planes, onto an image of
  // width x height pixels.
  static OstFrustum_t FromView(const OstVector_cl& eye, const class OstMatrix3x3_cl& rotation,
                               float lens, float nearPlane, float farPlane, float width,
                               float height);
  // Whether a world-axis box meets the frustum (conservative: a box outside
  // near a corner may count as meeting it).
  bool Meets(const OstBoundingBox_cl& box) const;
  bool Contains(const OstVector_cl& point) const;
};

// A box in local axes turned by rotation and moved by position, as the
// world-axis box around it.
OstBoundingBox_cl OstWorldBox(const OstBoundingBox_cl& local, const class OstMatrix3x3_cl& rotation,
                              const OstVector_cl& position);
