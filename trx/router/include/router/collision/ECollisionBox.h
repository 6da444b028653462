// ECollisionBox: the oriented box with which the route finder sees an
// object, house, enterable building, vehicle or person. The box keeps its
// pose relative to the owner (local offset and local rotation in the
// owner's frame), so the environment re-places it from the owner's pose as
// the owner moves, and the searches place copies of it along trial moves.
// The outline is the box's footprint (the plan hull of its corners); it is
// rebuilt only when a placement asks for it, so that the hot paths stay
// cheap.
//
// Save record: the collision object's record, the box's own record
// (EOrientedBox), the local offset (vector), the local rotation (3x3) and
// the time stamp (long).
//
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "router/collision/ECollisionObject.h"
#include "world/geometry/EOrientedBox.h"

struct EPlacement;

class ECollisionBox final : public ECollisionObject {
 public:
  // Whether an actor's container volume lies around a point (the route
  // finder's answer); the box drawing asks it.
  using ContainerQuery = bool (*)(const OstVector_cl& point);

  // The base's defaults; the box, the local offset and the local rotation
  // all zero; time stamp 0.
  ECollisionBox();
  // The base built for the owner (next id, factors, type); the box from
  // half extents, centre and rotation (its columns are the box's axes);
  // the local pose stored; time stamp set; outline built.
  ECollisionBox(const OstVector_cl& halfExtents, const OstVector_cl& centre,
                const OstMatrix3x3_cl& rotation, const OstVector_cl& localOffset,
                const OstMatrix3x3_cl& localRotation, EActor* owner, bool isStatic);
  // The base's copy (the id kept), then the box, local pose and time stamp.
  ECollisionBox(const ECollisionBox& other) = default;
  ECollisionBox& operator=(const ECollisionBox& other) = default;

  // --- Virtual operations, in slot order ---
  ~ECollisionBox() override = default;
  // The base record, the box, the local pose and the time stamp; false
  // when a write fails.
  bool SerializeTo(ESerializer& serializer) override;
  // False, with the box as it was, when the base record fails
  // ("ECollisionBox::SerializeFrom failed 1", after the base's own line)
  // or the rest is cut short ("ECollisionBox::SerializeFrom failed 2").
  bool SerializeFrom(ESerializer& serializer) override;
  // Inside the box, within 0.0001 of every face.
  bool IsPointInside(const OstVector_cl& p) const override;
  // The box's cached axis-aligned bounds.
  const OstVector_cl& GetBoundsMin() const override { return m_box.GetBoundsMin(); }
  const OstVector_cl& GetBoundsMax() const override { return m_box.GetBoundsMax(); }
  int GetTimeStamp() const override { return m_timeStamp; }
  // The twelve edges, grey level 255 for a static-type box and 128 for the
  // others, in blue when the owner (not a virtual object) has a container
  // volume around the centre; the outline in yellow; the label at the
  // centre.
  void DebugDraw() override;

  // --- Queries ---
  // Against a virtual area (type 4): a corner of the box's footprint, taken
  // at the box's mid height, lies in the area. Against any other box: the
  // boxes overlap (EOrientedBox::Intersects). A prism read with another
  // type is still tested as an area.
  bool Intersects(const ECollisionObject& other) const;
  // The eight corners centre + R (+-hx, +-hy, +-hz).
  void GetCorners(OstVector_cl corners[8]) const;
  // The same corners in x and y, all at the centre's height.
  void GetFootprintCorners(OstVector_cl corners[8]) const;

  // --- Placement ---
  // Every operation but SetTransformFast and UpdateOutline first sets the
  // time stamp (the game's tick count; 0 without a game). With update set
  // the outline is rebuilt afterwards.
  //
  // The box for the owner's pose: centre = position + rotation x local
  // offset, box rotation = rotation x local rotation. A person's box keeps
  // its rotation (persons turn inside their box): only its centre moves, to
  // position + box rotation x local offset.
  void SetTransform(const OstVector_cl& position, const OstMatrix3x3_cl& rotation, bool update);
  // SetTransform with the placement's position and rotation.
  void PlaceAt(const EPlacement& placement, bool update);
  // The centre and rotation of SetTransform written into the box without
  // the time stamp, the outline or new cached bounds, for the trial moves of
  // the searches, which read only centre, rotation, extents and radii.
  void SetTransformFast(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  // Centre = position + box rotation x local offset; rotation unchanged.
  void SetOwnerPosition(const OstVector_cl& position, bool update);
  // The box's centre, or its rotation; the outline is rebuilt.
  void SetPosition(const OstVector_cl& centre);
  void SetRotation(const OstMatrix3x3_cl& rotation);
  // Half extents (radii and bounds follow).
  void SetExtents(const OstVector_cl& halfExtents, bool update);
  // The new offset; the centre moves by the box rotation applied to the
  // change of offset.
  void SetLocalOffset(const OstVector_cl& offset, bool update);
  // The new local rotation; the box turns to owner rotation x new local
  // rotation (the owner's rotation being box rotation x transpose of the
  // old local rotation); the centre stays.
  void SetLocalRotation(const OstMatrix3x3_cl& rotation, bool update);
  // The outline from the plan hull of the footprint corners (clearances 0).
  void UpdateOutline();

  // --- Merging ---
  // The box enclosing a and b, on axes taken from the boxes' long axes: its
  // volume 8 x d1 x d2 x d3; halfExtents, when not null, receives
  // (d1, d2, d3).
  static float GetMergedVolume(const ECollisionBox& a, const ECollisionBox& b,
                               OstVector_cl* halfExtents);
  // A new box (the caller owns it) enclosing a and b, with a new id, a's
  // owner, factors and label, and the local pose that a's owner's pose
  // reproduces. The merging pass merges only boxes that pass IsMergeable,
  // so a has an owner; without one the local pose is taken from the
  // identity pose.
  static ECollisionBox* Merge(const ECollisionBox& a, const ECollisionBox& b);

  // --- Fields ---
  const EOrientedBox& GetBox() const { return m_box; }
  const OstVector_cl& GetLocalOffset() const { return m_localOffset; }
  const OstMatrix3x3_cl& GetLocalRotation() const { return m_localRotation; }

  // The route finder installs its container query (null: none, so no box
  // is drawn as contained).
  static void SetContainerQuery(ContainerQuery query);

 private:
  // The time stamp from the game's tick count.
  void Stamp();
  bool IsPersonBox() const;

  EOrientedBox m_box;
  OstVector_cl m_localOffset;
  OstMatrix3x3_cl m_localRotation{0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t m_timeStamp = 0;
};
