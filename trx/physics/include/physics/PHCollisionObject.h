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
  bool IsActive() const { return m_active; }
  void SetActive(bool on) { m_active = on; }

 private:
  std::vector<OstVector_cl> m_corners;
  bool m_active = false;
};
