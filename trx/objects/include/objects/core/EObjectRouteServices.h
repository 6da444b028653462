// EObjectRouteServices: what game objects ask of the route finder beyond
// what the world model already asks of it. Registering and dropping an
// object as an obstacle (AddObject, RemoveObject) and re-entering an area
// after its terrain changed (UpdateVirtualObject) are the world model's
// ERouteFinderServices (world/actors/EActorServices.h); objects call those
// there. This seam adds re-reading a registered obstacle, the collision,
// speed and distance queries and the search for a free standing place.
//
// The route finder installs itself; until then the default answers as if
// nothing were registered: no collision, speed factor 1, no collision box
// to measure against, every position free. Main thread only.
#pragma once

#include "objects/core/ERouteRequests.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <vector>

class EActor;
class EOrientedBox;

class EObjectRouteServices {
 public:
  virtual ~EObjectRouteServices() = default;

  // The obstacle moved: its collision objects are placed again at the
  // actor's position and rotation. False when the actor is not registered.
  virtual bool UpdateObject(EActor* actor) {
    (void)actor;
    return false;
  }
  // Whether the route finder holds a collision object of the actor (it is
  // registered as an obstacle).
  virtual bool HasCollisionObject(EActor* actor) {
    (void)actor;
    return false;
  }
  // Removes and re-adds a registered obstacle with rebuilt collision
  // objects; false when it was not registered.
  virtual bool RefreshObject(EActor* actor) {
    (void)actor;
    return false;
  }

  // Whether the actor's first collision box, grown by marginUnits and moved
  // to the placement, overlaps an impassable obstacle; flags select what is
  // ignored.
  virtual bool HasCollision(EActor* actor, const OstVector_cl& position,
                            const OstMatrix3x3_cl& rotation, int flags, float marginUnits) {
    (void)actor, (void)position, (void)rotation, (void)flags, (void)marginUnits;
    return false;
  }
  // The smallest speed factor of the areas at the position for the actor's
  // mover class; 1 when no area holds it.
  virtual float GetSpeed(EActor* actor, const OstVector_cl& position) {
    (void)actor, (void)position;
    return 1.0f;
  }
  // The smallest distance from the position to the actor's collision boxes
  // (0 inside one) into distanceUnits, and that box's per-axis excess
  // vector (position minus the nearest point of the box). False, leaving
  // both untouched, when the actor has no collision box.
  virtual bool GetDistanceToObject(EActor* actor, const OstVector_cl& position,
                                   OstVector_cl& excess, float& distanceUnits, int flags) {
    (void)actor, (void)position, (void)excess, (void)distanceUnits, (void)flags;
    return false;
  }

  // A free standing place for the actor near the position: true with the
  // position unchanged when it is free, true with the first free candidate
  // written into it, false when none is free.
  virtual bool FindFreePosition(EActor* actor, OstVector_cl& position, float searchRadiusUnits,
                                float marginUnits, int flags) {
    (void)actor, (void)position, (void)searchRadiusUnits, (void)marginUnits, (void)flags;
    return true;
  }
  // The same search in rings around the point scaled by half the radius;
  // false when none is free.
  virtual bool FindAvailablePosition(EActor* actor, OstVector_cl& point, float radiusUnits) {
    (void)actor, (void)point, (void)radiusUnits;
    return true;
  }
  // Drops the actor's pending route request; false when it had none.
  virtual bool CancelPath(EActor* actor) {
    (void)actor;
    return false;
  }

  // --- The move's obstacle test ---
  // Moves the actor's collision boxes, grown by marginUnits, to the
  // placement (speed in the placement's last field) and adds every
  // obstacle they overlap to hits; true when any. Nothing by default.
  virtual bool FindCollisions(EActor* actor, const OstVector_cl& position,
                              const OstMatrix3x3_cl& rotation, float speed,
                              std::vector<EActor*>& hits, int flags, float marginUnits) {
    (void)actor, (void)position, (void)rotation, (void)speed, (void)hits, (void)flags,
        (void)marginUnits;
    return false;
  }

  // Never null; Set(nullptr) installs the default again.
  static EObjectRouteServices* Get();
  static void Set(EObjectRouteServices* services);

  // --- Route requests (objects/core/ERouteRequests.h) ---
  // Each actor has at most one pending request; a new one replaces it.
  // The default route finder takes none: every state read answers failed.
  // A local search from the placement to the target with the request
  // flags.
  virtual void FindPath(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                        int flags) {
    (void)actor, (void)start, (void)target, (void)flags;
  }
  // The same on the street graph.
  virtual void FindStreetPath(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                              int flags) {
    (void)actor, (void)start, (void)target, (void)flags;
  }
  // The state of the actor's request (an ERoutePathState); when finished
  // (failed or a success) the route is copied into path and the request is
  // dropped. Failed when the actor has none.
  virtual int GetPathState(EActor* actor, ERouterPath& path) {
    (void)actor, (void)path;
    return ROUTE_FAILED;
  }
  // The game's step counter, which a request is stamped with; 0 outside a
  // game.
  virtual int GetStepCounter() const { return 0; }
  // --- Towing (the links of carried, towed and led objects) ---
  // The lowest z of the actor's first collision box as placed now; false,
  // leaving bottomZ untouched, when the actor has no collision box.
  virtual bool GetCollisionBoxBottom(EActor* actor, float& bottomZ) {
    (void)actor, (void)bottomZ;
    return false;
  }
  // A copy of the actor's first collision box as placed now (what an
  // object route target keeps of its object); false, leaving box
  // untouched, when the actor has no collision box.
  virtual bool GetFirstCollisionBox(EActor* actor, EOrientedBox& box) {
    (void)actor, (void)box;
    return false;
  }

  // --- Path driving ---
  // Whether the route finder held the obstacle before the step counter
  // reached tick (a route asked at tick already avoids it). False by
  // default: nothing is registered.
  virtual bool IsKnownBefore(EActor* obstacle, int tick) {
    (void)obstacle, (void)tick;
    return false;
  }
  // The container (the connected walkable region) at the position; 0 by
  // default, one container for everything.
  virtual int FindContainerAt(const OstVector_cl& position) {
    (void)position;
    return 0;
  }
  // A local search run at once (not queued with the actor's request):
  // started from the placement to the target with the flags, then computed
  // in passes of the budget until it answers something other than
  // ROUTE_COMPUTING; the finished route is copied into path. StepLocalSearch
  // runs the search's single-step routine once. The default finds nothing.
  virtual void StartLocalSearch(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                                int flags) {
    (void)actor, (void)start, (void)target, (void)flags;
  }
  virtual int ComputeLocalSearch(EActor* actor, float budget, ERouterPath& path) {
    (void)actor, (void)budget, (void)path;
    return ROUTE_FAILED;
  }
  virtual void StepLocalSearch(EActor* actor) { (void)actor; }
  // Draws a followed path for debugging; nothing by default.
  virtual void DrawPath(const ERouterPath& path) { (void)path; }

  // --- Helicopter flight ---
  // A helicopter route from the placement to the target with the search
  // flags (the route finder's own values) and the limit (-1: none); read
  // through GetPathState as every request.
  virtual void FindHeliPath(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                            int flags, float limit) {
    (void)actor, (void)start, (void)target, (void)flags, (void)limit;
  }
  // HasCollision for the mover column instead of the actor's own class.
  virtual bool HasCollisionForColumn(EActor* actor, const OstVector_cl& position,
                                     const OstMatrix3x3_cl& rotation, float marginUnits,
                                     int column) {
    (void)actor, (void)position, (void)rotation, (void)marginUnits, (void)column;
    return false;
  }
  // The class value of the area for the actor's mover class: 0 when the
  // mover may not pass it (the default: no area is passable).
  virtual int GetAreaClass(EActor* actor, EActor* area) {
    (void)actor, (void)area;
    return 0;
  }
};
