/*
 * Turns a camera into six inward-facing planes and tests boxes and points by the sign of n . p +
 * d. It also encloses a rotated box in a world-axis one, the form the box test takes.
 */
#include "render/OstFrustum.h"

#include <cmath>

#include "ostra71/OstConventions.h"
#include "ostra71/math/OstMatrix3x3.h"

OstFrustum_t OstFrustum_t::FromView(const OstVector_cl& eye, const OstMatrix3x3_cl& r, float lens,
                                    float nearPlane, float farPlane, float w, float h) {
  OstFrustum_t f;
  const OstVector_cl fwd = r.GetColumn(0), left = r.GetColumn(1), up = r.GetColumn(2);
  f.eye = eye;
  const float focal = OstFocalLengthPixels(w, lens);
  // Half extents of the image at distance 1 along the view.
  const float tx = focal > 0.0f ? w * 0.5f / focal : 1.0f;
  // With w 640 and focal 320, tx is 1, a view 90 degrees wide; a focal length of 0 or less falls
  // back to that slope.
  const float ty = focal > 0.0f ? h * 0.5f / focal : 1.0f;
  // With eye x 100, view along +x and near 10, d is -110, so x 110 lies on the plane. The side
  // normals are not unit length, so only the sign of a result is meaningful.
  auto set = [&](int i, const OstVector_cl& n, float offset) {
    f.normal[i] = n;
    f.d[i] = offset - n.Dot(eye);
  };
  set(0, fwd, -nearPlane);
  set(1, fwd * -1.0f, farPlane);
  // A point is inside the left plane when its left part <= tx * its forward part.
  set(2, fwd * tx - left, 0.0f);
  set(3, fwd * tx + left, 0.0f);
  set(4, fwd * ty - up, 0.0f);
  set(5, fwd * ty + up, 0.0f);
  return f;
}

bool OstFrustum_t::Meets(const OstBoundingBox_cl& b) const {
  for (int i = 0; i < 6; ++i) {
    const OstVector_cl& n = normal[i];
    // The corner farthest along the normal: if even that is outside, the whole box is. A normal
    // (1, 0, -1) picks maxX, maxY, minZ.
    const OstVector_cl p(n.x >= 0 ? b.maxX : b.minX, n.y >= 0 ? b.maxY : b.minY,
                         n.z >= 0 ? b.maxZ : b.minZ);
    if (n.Dot(p) + d[i] < 0.0f) return false;
  }
  return true;
}

bool OstFrustum_t::Contains(const OstVector_cl& p) const {
  for (int i = 0; i < 6; ++i)
    if (normal[i].Dot(p) + d[i] < 0.0f) return false;
  return true;
}

OstBoundingBox_cl OstWorldBox(const OstBoundingBox_cl& b, const OstMatrix3x3_cl& r,
                              const OstVector_cl& position) {
  const OstVector_cl c((b.minX + b.maxX) * 0.5f, (b.minY + b.maxY) * 0.5f,
                       (b.minZ + b.maxZ) * 0.5f);
  const OstVector_cl e((b.maxX - b.minX) * 0.5f, (b.maxY - b.minY) * 0.5f,
                       (b.maxZ - b.minZ) * 0.5f);
  const OstVector_cl wc = r * c + position;
  // Absolute values add up each axis's largest reach: half extents 1, 1 turned by 45 degrees about
  // z give 0.707 + 0.707 = 1.414 in x.
  const float ex = std::fabs(r.m[0]) * e.x + std::fabs(r.m[1]) * e.y + std::fabs(r.m[2]) * e.z;
  const float ey = std::fabs(r.m[3]) * e.x + std::fabs(r.m[4]) * e.y + std::fabs(r.m[5]) * e.z;
  const float ez = std::fabs(r.m[6]) * e.x + std::fabs(r.m[7]) * e.y + std::fabs(r.m[8]) * e.z;
  return OstBoundingBox_cl(wc.x - ex, wc.y - ey, wc.z - ez, wc.x + ex, wc.y + ey, wc.z + ez);
}
