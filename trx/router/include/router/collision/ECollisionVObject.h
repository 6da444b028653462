// ECollisionVObject: the vertical prism with which the route finder sees a
// virtual object's area: its polygon, lifted to half the area's height, as
// a counter-clockwise outline, between a min and a max corner. The prism
// carries the area's terrain factors, so an area can slow, allow or block
// each mover class.
//
// Save record: the collision object's record, the min corner and the max
// corner (vectors).
//
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"
#include "router/collision/ECollisionObject.h"

class EVirtualObject;

class ECollisionVObject final : public ECollisionObject {
 public:
  // How much higher than its own height the prism of a water area reaches.
  static constexpr float kWaterExtraHeight = 300.0f;

  // The base's defaults; both corners zero.
  ECollisionVObject();
  // The prism of the area (not null): the base built for it (type 4, the
  // area's terrain factors and label); the corners span from the lowest
  // polygon point to the highest one plus the height (plus
  // kWaterExtraHeight for a water terrain); the outline holds the polygon's
  // points at half that height above each, counter-clockwise.
  explicit ECollisionVObject(EVirtualObject* area);
  ECollisionVObject(const ECollisionVObject& other) = default;
  ECollisionVObject& operator=(const ECollisionVObject& other) = default;

  // --- Virtual operations, in slot order ---
  ~ECollisionVObject() override = default;
  // The base record and both corners; false when a write fails.
  bool SerializeTo(ESerializer& serializer) override;
  // False, with "ECollisionVObject::SerializeFrom failed" logged (after the
  // base's own line when the base failed) and the prism as it was, for a
  // damaged or short record.
  bool SerializeFrom(ESerializer& serializer) override;
  // Inside the outline in plan view and min z <= z <= max z.
  bool IsPointInside(const OstVector_cl& p) const override;
  const OstVector_cl& GetBoundsMin() const override { return m_min; }
  const OstVector_cl& GetBoundsMax() const override { return m_max; }
  // With at least 3 outline points: the walls in white (the edges at min
  // and max z and the vertical edges), the outline in yellow, the label at
  // the outline's mean x and y and mid height.
  void DebugDraw() override;

 private:
  OstVector_cl m_min;
  OstVector_cl m_max;
};
