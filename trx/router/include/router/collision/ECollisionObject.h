// ECollisionObject: a volume with which the route finder sees the world,
// the base of the oriented box (ECollisionBox) of objects, houses,
// enterable buildings, vehicles and persons and of the vertical prism
// (ECollisionVObject) of a virtual object's area. It holds what every volume
// has: an id, a type that tells the searches how to treat it, the owning
// actor, a closed outline in plan view, and 16 speed factors, one per mover
// class (a mover's terrain class 0 to 15): a factor above 0 lets a mover of
// that class cross the volume at that factor of its speed, 0 or less makes
// the volume an obstacle for it.
//
// Ids come from one program-wide counter: building an object for an owner
// and merging take the next id, copies keep theirs, and reading a record
// raises the counter to the id read, so that later objects get fresh ids.
//
// Save record (no version): id (int), type (int), the owner's actor id or
// -1 (int), the outline's record (point count, points, clearance count,
// clearances), the 16 speed factors (floats, class 0 first), static (bool).
// The label is not stored; the owner comes back from the scene by its id.
//
// Holders create the objects with new and delete them through the virtual
// destructor; the owner is never owned. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "router/geometry/ERouterPolygon.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>

class EActor;
class ECollisionBox;

class ECollisionObject : public ESerializable {
 public:
  // What the searches make of the volume (GetType).
  enum Type : int32_t {
    kTypeStatic = 0,
    kTypeStanding = 2,
    kTypeMoving = 3,
    kTypeVirtual = 4,
  };
  static constexpr int kNumSpeedFactors = 16;
  // The largest id a record may carry: far enough below the int32 limit
  // that the counter, raised to an id read, never overflows.
  static constexpr int32_t kMaxRecordId = 1 << 30;

  // Id 0, type 0, not static, no owner, empty outline and label, every
  // factor and the query stamp 0. Takes no id from the counter.
  ECollisionObject();
  // For the owner (null for none): the next id; unless static, the 16
  // factors and the label from the terrain the owner gives its surface
  // (objects, houses, vehicles, persons and enterable buildings: the
  // prototype's terrain of the burn state; virtual objects: the area's
  // terrain), and the type of UpdateType.
  ECollisionObject(EActor* owner, bool isStatic);
  // Copies keep the id, and take type, static flag, owner, the whole
  // outline, the factors, the query stamp and the label.
  ECollisionObject(const ECollisionObject& other) = default;
  ECollisionObject& operator=(const ECollisionObject& other) = default;

  // --- Virtual operations, in slot order ---
  ~ECollisionObject() override = default;
  // The base record; false when a write fails.
  bool SerializeTo(ESerializer& serializer) override;
  // The base record. False, with "ECollisionObject::SerializeFrom failed"
  // logged and the object as it was, for a record cut short, an outline
  // record the polygon refuses, or an id of 0 or below or above
  // kMaxRecordId. The owner is the scene's actor of the stored id (null for
  // -1 or an id that names none); the stored type is kept until UpdateType.
  bool SerializeFrom(ESerializer& serializer) override;
  // The stream's call after reading is AfterLoad.
  void OnSerialized(int /*context*/) override { AfterLoad(); }
  // UpdateType.
  virtual void AfterLoad();
  // Whether p lies in the volume; false here.
  virtual bool IsPointInside(const OstVector_cl& p) const;
  // The axis-aligned bounds by which the collision grid files the object.
  virtual const OstVector_cl& GetBoundsMin() const = 0;
  virtual const OstVector_cl& GetBoundsMax() const = 0;
  // The tick count of the last placement; 0 here.
  virtual int GetTimeStamp() const;
  // The volume, outline and label through the engine's debug lines and 3D
  // texts; nothing here.
  virtual void DebugDraw();
  // Without an owner or when static: 0. A vehicle or person owner: 3 while
  // it moves, else 2; a virtual object: 4; any other owner: 0.
  virtual void UpdateType();

  // --- Queries ---
  // The factor of the mover's terrain class for an object, house, vehicle
  // or person (0 for a class outside 0 to 15); 0 for null and for every
  // other kind of actor.
  float GetSpeedFactor(const EActor* mover) const;
  // All 16 factors exactly equal.
  bool HasSameSpeedFactors(const ECollisionObject& other) const;
  // Whether the merging pass may join the object with a neighbour: a
  // static-type box of a plain object or house that is not enclosing,
  // usable, portable, transportable, pullable, cutable, recoverable or
  // flotsam, has no physics, burns without changing its terrain, stands in
  // no enterable building and whose name does not begin with "s1" (without
  // case).
  bool IsMergeable() const;
  // 0 when p lies inside the outline in plan view, else the smallest 3D
  // distance from p to its edges; 1e30 for an empty outline.
  float GetDistance(const OstVector_cl& p) const;
  // 0 when a or b lies inside the outline in plan view, else the smallest
  // plan distance between the segment a-b and the outline's edges; 1e30
  // without edges.
  float GetSegmentDistance(const OstVector_cl& a, const OstVector_cl& b) const;
  // All eight corners of the box lie inside this object (IsPointInside).
  bool ContainsBox(const ECollisionBox& box) const;

  // --- Fields ---
  int GetId() const { return m_id; }
  int GetType() const { return m_type; }
  bool IsStatic() const { return m_static; }
  EActor* GetOwner() const { return m_owner; }
  const ERouterPolygon& GetOutline() const { return m_outline; }
  // The collision grid sets the outline's clearances.
  ERouterPolygon& GetOutline() { return m_outline; }
  // The kNumSpeedFactors factors, mover class 0 first.
  const float* GetSpeedFactors() const { return m_speedFactors; }
  // The number of the last grid query that visited the object (the
  // collision grid's).
  int GetQueryStamp() const { return m_queryStamp; }
  void SetQueryStamp(int stamp) { m_queryStamp = stamp; }
  // The name of the terrain whose factors the object carries; empty for
  // none.
  const BLString& GetLabel() const { return m_label; }

  // --- The id counter ---
  // The last id handed out or raised to by a record read; 0 at start.
  static int GetLastId();
  // Tests start the ids at 1 again.
  static void ResetIdCounter();

 protected:
  // The next id of the counter.
  static int TakeNextId();
  // The debug label at a point, through the engine's 3D texts.
  void DrawLabel(const OstVector_cl& at) const;
  // The outline's edges in yellow at their points' heights.
  void DrawOutline() const;

  int32_t m_id = 0;
  int32_t m_type = kTypeStatic;
  bool m_static = false;
  EActor* m_owner = nullptr;
  ERouterPolygon m_outline;
  float m_speedFactors[kNumSpeedFactors] = {};
  int32_t m_queryStamp = 0;
  BLString m_label;
};
