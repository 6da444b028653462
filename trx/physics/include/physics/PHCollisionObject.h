// PHCollisionObject: a static collision surface made of triangles (three
// corners each, in world coordinates), such as the water surface of a
// virtual object. It does not move; the world collides against it while it
// is active.
#pragma once

#include "ostra71/math/OstVector.h"
#include "physics/PHObject.h"

#include <utility>
#include <vector>

class PHCollisionObject : public PHObject {
 public:
  PHCollisionObject() = default;
  // Three corners per triangle; a trailing partial triangle is ignored.
  explicit PHCollisionObject(std::vector<OstVector_cl> corners) : m_corners(std::move(corners)) {}
  PHCollisionObject(const PHCollisionObject&) = delete;
  PHCollisionObject& operator=(const PHCollisionObject&) = delete;

  const std::vector<OstVector_cl>& GetCorners() const { return m_corners; }
  int GetTriangleCount() const { return static_cast<int>(m_corners.size() / 3); }
  // The box around the corners (an empty box, minimum above maximum, for
  // none).
  void GetBounds(OstVector_cl& minimum, OstVector_cl& maximum) const {
    minimum = OstVector_cl(1e38f, 1e38f, 1e38f);
    maximum = OstVector_cl(-1e38f, -1e38f, -1e38f);
    for (size_t i = 0; i < static_cast<size_t>(GetTriangleCount()) * 3; ++i) {
      const OstVector_cl& c = m_corners[i];
      minimum = OstVector_cl(c.x < minimum.x ? c.x : minimum.x, c.y < minimum.y ? c.y : minimum.y,
                             c.z < minimum.z ? c.z : minimum.z);
      maximum = OstVector_cl(c.x > maximum.x ? c.x : maximum.x, c.y > maximum.y ? c.y : maximum.y,
                             c.z > maximum.z ? c.z : maximum.z);
    }
  }
  bool IsActive() const { return m_active; }
  void SetActive(bool on) { m_active = on; }

 private:
  std::vector<OstVector_cl> m_corners;
  bool m_active = false;
};
