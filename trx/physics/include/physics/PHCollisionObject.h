// PHCollisionObject: a static collision surface made of triangles (three
// corners each, in world coordinates), such as the water surface of a
// virtual object. It does not move; the world collides against it while it
// is active.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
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
  // The world box of the triangle corners; for an object without
  // triangles, that of the box's eight world corners.
  void GetBounds(OstVector_cl& minimum, OstVector_cl& maximum) const {
    minimum = OstVector_cl(1e38f, 1e38f, 1e38f);
    maximum = OstVector_cl(-1e38f, -1e38f, -1e38f);
    OstVector_cl box[8];
    const OstVector_cl* points = m_corners.data();
    size_t count = static_cast<size_t>(GetTriangleCount()) * 3;
    if (count == 0) {
      GetWorldCorners(box);
      points = box;
      count = 8;
    }
    for (size_t i = 0; i < count; ++i) {
      const OstVector_cl& c = points[i];
      minimum = OstVector_cl(c.x < minimum.x ? c.x : minimum.x, c.y < minimum.y ? c.y : minimum.y,
                             c.z < minimum.z ? c.z : minimum.z);
      maximum = OstVector_cl(c.x > maximum.x ? c.x : maximum.x, c.y > maximum.y ? c.y : maximum.y,
                             c.z > maximum.z ? c.z : maximum.z);
    }
  }
  bool IsActive() const { return m_active; }
  void SetActive(bool on) { m_active = on; }

  // Static at construction: the object keeps no contact records of its own
  // and is told of contacts by mirrored events.
  bool IsStatic() const override { return m_static; }
  void SetStatic(bool isStatic) { m_static = isStatic; }
  // The oriented box: centre, rotation and the x, y, z extents.
  const OstVector_cl& GetPosition() const { return m_position; }
  void SetPosition(const OstVector_cl& position) { m_position = position; }
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  void SetRotation(const OstMatrix3x3_cl& rotation) { m_rotation = rotation; }
  float GetBoxSizeX() const { return m_boxSize[0]; }
  float GetBoxSizeY() const { return m_boxSize[1]; }
  float GetBoxSizeZ() const { return m_boxSize[2]; }
  void SetBoxSize(float x, float y, float z) {
    m_boxSize[0] = x;
    m_boxSize[1] = y;
    m_boxSize[2] = z;
  }
  // Added to the position to place the entity and the box.
  const OstVector_cl& GetEntityOffset() const { return m_entityOffset; }
  void SetEntityOffset(const OstVector_cl& offset) { m_entityOffset = offset; }
  // The second box in the object's frame; false (nothing written) while it
  // is empty, as it is from construction.
  bool GetSecondBox(OstVector_cl& minimum, OstVector_cl& maximum) const {
    if (!(m_secondMin.x < m_secondMax.x)) return false;
    minimum = m_secondMin;
    maximum = m_secondMax;
    return true;
  }
  // The eight corners of the box (and of the second box; false while it is
  // empty) in the world, in the geometries' corner order: rotation x (the
  // signed half sizes less the entity offset) + position + entity offset.
  void GetWorldCorners(OstVector_cl out[8]) const {
    const OstVector_cl half(m_boxSize[0] * 0.5f, m_boxSize[1] * 0.5f, m_boxSize[2] * 0.5f);
    PlaceCorners(half * -1.0f, half, out);
  }
  bool GetSecondWorldCorners(OstVector_cl out[8]) const {
    OstVector_cl minimum, maximum;
    if (!GetSecondBox(minimum, maximum)) return false;
    PlaceCorners(minimum, maximum, out);
    return true;
  }
  // Whether the box registers contacts with other collision objects.
  bool GetBoxContact() const { return m_boxContact; }
  void SetBoxContact(bool on) { m_boxContact = on; }
  // Set while the object moves (its pairs are looked for).
  bool GetMoved() const { return m_moved; }
  void SetMoved(bool moved) { m_moved = moved; }
  // Above 0 for the two updates after the game moved a static object.
  int GetMovedCountdown() const { return m_movedCountdown; }
  void SetMovedCountdown(int updates) { m_movedCountdown = updates; }

 private:
  void PlaceCorners(const OstVector_cl& low, const OstVector_cl& high, OstVector_cl out[8]) const {
    static constexpr bool kHighX[8] = {false, true, true, false, false, true, true, false};
    static constexpr bool kHighY[8] = {false, false, false, false, true, true, true, true};
    static constexpr bool kHighZ[8] = {false, false, true, true, false, false, true, true};
    for (int i = 0; i < 8; ++i) {
      const OstVector_cl local(kHighX[i] ? high.x : low.x, kHighY[i] ? high.y : low.y,
                               kHighZ[i] ? high.z : low.z);
      out[i] = m_rotation * (local - m_entityOffset) + m_position + m_entityOffset;
    }
  }

  std::vector<OstVector_cl> m_corners;
  bool m_active = false;
  bool m_static = true;
  bool m_boxContact = false;
  bool m_moved = false;
  int m_movedCountdown = 0;
  OstVector_cl m_position;
  OstMatrix3x3_cl m_rotation;
  float m_boxSize[3] = {0.0f, 0.0f, 0.0f};
  OstVector_cl m_entityOffset;
  OstVector_cl m_secondMin{1.0f, 0.0f, 0.0f};
  OstVector_cl m_secondMax{-1.0f, 0.0f, 0.0f};
};
