// ERouterEnvironment: the route finder's picture of the world as
// obstacles. Every object, house, enterable building, vehicle and person of
// the scene is one or more collision boxes, every virtual object one prism;
// the environment keeps them per actor, enters them in the obstacle grid
// (every object) and the area grid (prisms only), and answers what path
// searches, movement, vehicle roles and scripts ask: does a box at a pose
// hit anything, which obstacles does it hit, how fast may this actor move
// here, in which container volume does a point lie, where is the nearest
// free spot.
//
// There is one environment, the route finder's; it forwards these
// operations under the same names. The obstacle world is never saved: it is
// rebuilt as the scene adds its actors again. Maps and result sets are
// ordered by actor id and collision-object id, never by address, so every
// walk is the same in every run. Main thread only; queries are not
// reentrant (the grids' stamps and scratch box).
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "router/collision/ECollisionBox.h"
#include "router/environment/ECollisionGrid.h"
#include "router/geometry/EPlacement.h"
#include "router/streets/ERouterStreetGraph.h"
#include "world/geometry/EOrientedBox.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class EActor;
class EStreet;

// FindFreePosition's flag: a person may be placed outside the enterable
// building it is in (set by the search itself for every other actor).
constexpr uint32_t OF_ANY_HOUSE = 0x400;

// A candidate of a free-position search as the debug drawing shows it;
// ordered by x, then y, then z.
struct ECandidateMark {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool blocked = false;

  bool operator<(const ECandidateMark& other) const {
    if (x != other.x) return x < other.x;
    if (y != other.y) return y < other.y;
    return z < other.z;
  }
};
using ECandidateMarkSet = std::set<ECandidateMark>;

class ERouterEnvironment {
 public:
  // Empty: no actor, both grids empty.
  ERouterEnvironment();
  // Clear.
  ~ERouterEnvironment();
  ERouterEnvironment(const ERouterEnvironment&) = delete;
  ERouterEnvironment& operator=(const ERouterEnvironment&) = delete;

  // --- Registration (the scene and the objects) ---
  // Builds the actor's collision objects and enters them; nothing when the
  // actor is registered already or yields none (it then stays
  // unregistered). Sets the object's registration flag.
  void AddObject(EActor* actor);
  // The actor moved or turned: its objects placed again (rebuilt while the
  // editor runs). False when it is not registered.
  bool UpdateObject(EActor* actor);
  // The actor's shape changed: RemoveObject, then AddObject. False when it
  // was not registered.
  bool RefreshObject(EActor* actor);
  // Unregisters the actor and deletes its objects; nothing when it is not
  // registered. Clears the registration flag.
  void RemoveObject(EActor* actor);
  // Whether the actor is registered (it always has an object then).
  bool HasCollisionObject(const EActor* actor) const;
  // A virtual object's prism into both grids (nothing when registered or
  // when the actor is no virtual object); UpdateVirtualObject enters it
  // anew after its polygon, heights or terrain changed; RemoveVirtualObject
  // takes it out of both grids and deletes it.
  void AddVirtualObject(EActor* virtualObject);
  void UpdateVirtualObject(EActor* virtualObject);
  void RemoveVirtualObject(EActor* virtualObject);

  // --- Collision queries ---
  // Whether the actor's first collision box, grown by margin on each half
  // extent and placed at the placement, overlaps an obstacle that the
  // filter (EObstacleFilter bits) keeps and that is impassable for the
  // actor. False for an actor without a box.
  bool HasCollision(EActor* actor, const EPlacement& placement, uint32_t filter, float margin);
  // As HasCollision; with useColumn an obstacle's factor of the column
  // decides instead of the actor's own class.
  bool HasCollisionForColumn(EActor* actor, const EPlacement& placement, uint32_t filter,
                             float margin, bool useColumn, int column);
  // A box of the half extents at the placement against the obstacles whose
  // factor of the column is not above 0; no actor is ignored.
  bool IsBlocked(const OstVector_cl& halfExtents, const EPlacement& placement, int column,
                 uint32_t filter);
  // The grid's test of a given object in its current placement.
  bool HasCollisionWithObject(EActor* actor, const ECollisionObject& object, uint32_t filter,
                              bool useColumn, int column);
  // Each of the actor's boxes, grown by margin and placed at the placement,
  // adds every impassable obstacle it overlaps to the set; true when the
  // set grew. False for an actor without a box.
  bool FindCollisions(EActor* actor, const EPlacement& placement, ECollisionObjectSet& result,
                      uint32_t filter, float margin);
  // The grid's collection for a given object; true when the set grew.
  bool FindCollisionsWithObject(EActor* actor, const ECollisionObject& object,
                                ECollisionObjectSet& result, uint32_t filter);
  // FindCollisions into a fresh set, answered as the owners of the hit
  // objects, each once, in collision-object id order (the movement's
  // obstacle test).
  bool FindCollidingOwners(EActor* actor, const EPlacement& placement, uint32_t filter,
                           float margin, std::vector<EActor*>& owners);

  // --- The actor's objects ---
  // The first object; null when the actor is not registered or the first
  // is a virtual area.
  ECollisionObject* GetCollisionObject(const EActor* actor) const;
  // 0 when the actor is not registered.
  int GetNumCollisionObjects(const EActor* actor) const;
  // Null when not registered, out of range, or a virtual area.
  ECollisionObject* GetCollisionObjectByIndex(const EActor* actor, int index) const;
  // A copy of the actor's first collision object; an unregistered actor's
  // objects are built for the call and deleted again. False when there is
  // none (or the first is no box).
  bool GetFirstCollisionBox(EActor* actor, ECollisionBox& out);
  // The lowest z of the first box as placed now; false without one.
  bool GetCollisionBoxBottom(EActor* actor, float& bottomZ);
  // Whether the obstacle's first box was placed before the tick (its time
  // stamp is below it): a route asked at the tick already avoids it.
  bool IsKnownBefore(const EActor* obstacle, int tick) const;
  // Over the actor's boxes: the offset from the nearest one to the point
  // (zero inside), into offset, and its length into distance (when given);
  // the first smallest wins. False when the actor has no box.
  bool GetDistanceToObject(const EActor* actor, const OstVector_cl& point, OstVector_cl& offset,
                           float* distance) const;

  // --- Containers ---
  // The first actor (actor order) whose container volume holds the point
  // (3D, 0.0001 per axis), or null; FindContainerAt2D tests in plan view.
  EActor* FindContainerAt(const OstVector_cl& point) const;
  EActor* FindContainerAt2D(const OstVector_cl& point) const;
  // The actor's container volume, or null.
  const EOrientedBox* GetContainerVolume(const EActor* actor) const;

  // --- Speed ---
  // The speed factor (1 unhindered, 0 impassable) for the actor at the
  // point from the areas that hold it. The last answer is kept for the same
  // actor id at the same point, and dropped when an area comes or goes, an
  // actor is refreshed or removed, and on Clear.
  float GetSpeed(const EActor* actor, const OstVector_cl& point);
  // The smallest factor of the column over the areas that hold the point.
  float GetSpeedForColumn(int column, const OstVector_cl& point) const;
  // 1 when the area's prism lets the actor's mover class through (factor
  // above 0), 0 when not or when the area is not registered.
  int GetAreaClass(const EActor* actor, const EActor* area) const;

  // --- Free positions ---
  // A spot near position for the actor within about radius: the 25
  // candidates laid out along the direction from the actor to the point
  // (the actor's heading when the point is the actor's own plan position),
  // each tested against the obstacles around it. True with the chosen spot
  // written back; true, unchanged, when the actor has no box; false,
  // unchanged, when no candidate is free. Boats and ships only take
  // candidates on water.
  bool FindAvailablePosition(EActor* actor, OstVector_cl& position, float radius);
  // The same outcomes with candidates on a fixed grid, each placed on the
  // ground and tested by box overlap with the box grown by margin; the map
  // boundary and the container volume the actor stands in are kept; a
  // person stays in its enterable building unless flags has OF_ANY_HOUSE.
  bool FindFreePosition(EActor* actor, OstVector_cl& position, float radius, float margin,
                        uint32_t flags);

  // --- Streets ---
  // The street's segments enter the street map (a street there already
  // stays as it was); with rebuild the street graph is built again, at its
  // next use (see ERouterStreetGraph.h). Null does nothing.
  void AddStreet(EStreet* street, bool rebuild);
  // The street's segments leave the map (nothing when absent); with rebuild
  // the graph is built again, also when it was absent.
  void RemoveStreet(EStreet* street, bool rebuild);
  // RemoveStreet, then AddStreet, both with the flag.
  void UpdateStreet(EStreet* street, bool rebuild);
  // Deletes the street graph and every street's segments, then enters
  // every street of the scene (ESceneServices, in the scene's order) again
  // and rebuilds the graph.
  void UpdateStreets();
  // The street map and graph, for the street search, the commands and
  // tests.
  ERouterStreetGraph& GetStreetGraph() { return m_streets; }

  // --- Map-load passes and tools ---
  // Removes the plain static objects that lie wholly inside an area
  // impassable for every ground mover ("blocking virtual objects: %d",
  // "blockedObjs %d" on the script log); nothing and no line without such
  // an area.
  void RemoveBlockedObjects();
  // The grid's merging of static boxes.
  void OptimizeBoxes();
  // The grid's clearances of static outlines.
  void ComputeClearances();
  // Writes "obstacles.txt" on the "save:" device (a temporary name renamed
  // over it): the number of collision objects, then per object its outline
  // point count and one line "x y z" per point. False, with a "?" line and
  // any earlier file kept, when the file cannot be written.
  bool ExportObstacles();
  // While tx_rf_debug is on: every object, the container volumes, the
  // street graph and the candidates of the last free-position searches.
  void DebugDraw();
  // Deletes every collision object and empties the maps, both grids, the
  // street store, the debug sets and the speed cache. The actors themselves
  // are not touched (they may be gone already), so their registration flags
  // stay as they were.
  void Clear();

  // --- For the searches, the commands and tests ---
  ECollisionGrid& GetObstacleGrid() { return m_obstacleGrid; }
  ECollisionGrid& GetAreaGrid() { return m_areaGrid; }
  const ERouterActorMap& GetActorMap() const { return m_actors; }
  const ERouterIdMap& GetIdMap() const { return m_ids; }
  const ECandidateMarkSet& GetFreePositionMarks() const { return m_freePositionMarks; }
  const ECandidateMarkSet& GetAvailablePositionMarks() const { return m_availablePositionMarks; }

  // The environment the console commands work on (the route finder's);
  // null for none.
  static ERouterEnvironment* GetInstalled();
  static void Install(ERouterEnvironment* environment);

 private:
  // The actor's collision objects, built anew (the caller owns them).
  void BuildCollisionObjects(EActor* actor, ECollisionObjectArray& out);
  const ECollisionObjectArray* Find(const EActor* actor) const;
  void DropSpeedCache();

  // --- Registration helpers ---
  // The actor's container volume at its pose, when its prototype has one.
  void EnterContainerVolume(const EActor* actor, const ERouterActorKey& key);
  // Takes the objects out of both grids and the id map and deletes them;
  // the array is left empty.
  void DeleteObjects(ECollisionObjectArray& objects);

  ERouterActorMap m_actors;
  ERouterIdMap m_ids;
  ERouterStreetGraph m_streets;
  ECollisionGrid m_obstacleGrid;
  ECollisionGrid m_areaGrid;
  std::map<ERouterActorKey, EOrientedBox> m_containers;
  ECandidateMarkSet m_freePositionMarks;
  ECandidateMarkSet m_availablePositionMarks;

  // The last GetSpeed answer: actor (by id), exact point and value.
  bool m_speedCached = false;
  ERouterActorKey m_speedActor;
  OstVector_cl m_speedPoint;
  float m_speedValue = 1.0f;
};
