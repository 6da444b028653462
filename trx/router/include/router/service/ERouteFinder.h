// ERouteFinder: the one route-finding service of the game. Units ask it
// through their actions: a Find call places a request, GetPathState polls
// it once per game step and hands the finished path over. There is at most
// one request per actor; each is a search of one kind (1 local, 2 street,
// 3 helicopter), made through the search registry below. The searches that
// still compute are advanced once per game tick (Update, which the Game
// controller's tick calls after its game steps) within 0.01 seconds that
// they share by priority.
//
// The route finder owns the obstacle environment and offers its operations
// under its own name. While it exists it answers the world model's and the
// objects' route seams (ERouteFinderServices, EObjectRouteServices), is the
// environment the router's console commands work on, and answers the
// collision boxes' container query.
//
// Requests are kept by actor id, so that the record lists them in the same
// order in every run. Record: the environment's part (empty), the number of
// requests, then per request the actor id, the kind and the search's record.
//
// Main thread only.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "router/environment/ERouterEnvironment.h"
#include "router/service/ERouterSearch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EActor;
class EGenericObject;
class ESerializer;

// How the route finder makes the searches of one kind: an empty one for
// reading a record, and one for a new request (finalHeading, radians or
// negative for none, matters to the helicopter search only). Either may
// answer null (out of memory): no search is made then.
struct ERouterSearchFactory {
  std::function<ERouterSearch*()> makeEmpty;
  std::function<ERouterSearch*(EGenericObject* actor, const ERouteStart& start,
                               const ETarget* target, uint32_t flags, float finalHeading)>
      makeRequest;

  bool IsSet() const { return makeEmpty && makeRequest; }
};

class ERouteFinder : public BLSingleton {
 public:
  // The time all computing searches share per Update, in seconds.
  static constexpr double kUpdateBudgetSeconds = 0.01;
  // The most requests a record may hold: one per actor slot of the scene.
  static constexpr int kMaxRequests = 16384;

  using RequestMap = BLMapTree<ERouterActorKey, ERouterSearch*>;
  using ActiveList = BLList<ERouterSearch*>;

  // Clear, then the seams are given back (when they are still this route
  // finder's).
  ~ERouteFinder() override;

  // --- The search registry (program-wide) ---
  // Installs the factory of kind 1, 2 or 3 and answers the one it replaces;
  // an empty factory removes the kind. Another kind is ignored. Until a
  // kind has a factory, its requests are not placed (polling answers
  // failed) and a record holding one is refused.
  static ERouterSearchFactory RegisterSearch(int kind, ERouterSearchFactory factory);

  // --- Requests ---
  // Each replaces the actor's request, if any, by a new search of its kind
  // (local, street, helicopter) and queues it by priority. The target is
  // cloned; the caller keeps its own. Flags go to the search unchanged. A
  // null actor places nothing.
  void FindPath(EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                uint32_t flags);
  void FindStreetPath(EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                      uint32_t flags);
  // finalHeading: the landing heading in radians, negative for none.
  void FindHeliPath(EGenericObject* actor, const ERouteStart& start, const ETarget* target,
                    uint32_t flags, float finalHeading);
  // Deletes the actor's request; false when it had none.
  bool CancelPath(const EActor* actor);
  // ROUTE_COMPUTING while the request computes. A finished request hands
  // its path over (success states only), is deleted and answers its state;
  // from then on, as for an actor without a request, ROUTE_FAILED.
  ERouteState GetPathState(const EActor* actor, ERouterPath& path);
  // Advances the computing searches in queue order: each gets the budget
  // left times its priority over the priorities not yet served; searches
  // that finish leave the queue. What the budget does not reach waits for
  // the next tick; nothing is carried over.
  void Update();
  // Grants every request tx_rf_stepcount more single steps.
  void Step();
  // The actor leaves the obstacle world and its request is deleted; true
  // when it had a request.
  bool RemoveObject(EActor* actor);
  // Empties the environment and deletes every request.
  void Clear();

  // The router record. SerializeTo: false when a write fails.
  bool SerializeTo(ESerializer& serializer) const;
  // Called on an empty route finder. A request whose actor is no game
  // object of the scene is read and dropped. False when the stream fails,
  // the count is damaged (negative, above kMaxRequests or more than the
  // bytes left can hold), a kind has no factory or a search refuses its
  // record; the requests read until then stay.
  bool SerializeFrom(ESerializer& serializer);

  // While tx_rf_debug is on: the environment, then every search.
  void DebugDraw();

  // --- The requests, for the commands and tests ---
  int GetNumRequests() const { return m_requests.GetCount(); }
  // The actor's search; null when it has no request.
  ERouterSearch* GetSearch(const EActor* actor) const;
  const RequestMap& GetRequests() const { return m_requests; }
  // The computing searches, highest priority first.
  const ActiveList& GetActive() const { return m_active; }

  // --- The environment's operations under the route finder's name ---
  ERouterEnvironment& GetEnvironment() { return m_environment; }
  void AddObject(EActor* actor) { m_environment.AddObject(actor); }
  bool UpdateObject(EActor* actor) { return m_environment.UpdateObject(actor); }
  bool RefreshObject(EActor* actor) { return m_environment.RefreshObject(actor); }
  void AddVirtualObject(EActor* area) { m_environment.AddVirtualObject(area); }
  void UpdateVirtualObject(EActor* area) { m_environment.UpdateVirtualObject(area); }
  void RemoveVirtualObject(EActor* area) { m_environment.RemoveVirtualObject(area); }
  bool HasCollision(EActor* actor, const EPlacement& placement, uint32_t filter, float margin) {
    return m_environment.HasCollision(actor, placement, filter, margin);
  }
  bool HasCollisionForColumn(EActor* actor, const EPlacement& placement, uint32_t filter,
                             float margin, bool useColumn, int column) {
    return m_environment.HasCollisionForColumn(actor, placement, filter, margin, useColumn, column);
  }
  bool IsBlocked(const OstVector_cl& halfExtents, const EPlacement& placement, int column,
                 uint32_t filter) {
    return m_environment.IsBlocked(halfExtents, placement, column, filter);
  }
  bool HasCollisionWithObject(EActor* actor, const ECollisionObject& object, uint32_t filter,
                              bool useColumn, int column) {
    return m_environment.HasCollisionWithObject(actor, object, filter, useColumn, column);
  }
  bool FindCollisions(EActor* actor, const EPlacement& placement, ECollisionObjectSet& result,
                      uint32_t filter, float margin) {
    return m_environment.FindCollisions(actor, placement, result, filter, margin);
  }
  bool FindCollisionsWithObject(EActor* actor, const ECollisionObject& object,
                                ECollisionObjectSet& result, uint32_t filter) {
    return m_environment.FindCollisionsWithObject(actor, object, result, filter);
  }
  ECollisionObject* GetCollisionObject(const EActor* actor) const {
    return m_environment.GetCollisionObject(actor);
  }
  int GetNumCollisionObjects(const EActor* actor) const {
    return m_environment.GetNumCollisionObjects(actor);
  }
  ECollisionObject* GetCollisionObjectByIndex(const EActor* actor, int index) const {
    return m_environment.GetCollisionObjectByIndex(actor, index);
  }
  bool GetDistanceToObject(const EActor* actor, const OstVector_cl& point, OstVector_cl& offset,
                           float* distance) const {
    return m_environment.GetDistanceToObject(actor, point, offset, distance);
  }
  EActor* FindContainerAt(const OstVector_cl& point) const {
    return m_environment.FindContainerAt(point);
  }
  EActor* FindContainerAt2D(const OstVector_cl& point) const {
    return m_environment.FindContainerAt2D(point);
  }
  const EOrientedBox* GetContainerVolume(const EActor* actor) const {
    return m_environment.GetContainerVolume(actor);
  }
  float GetSpeed(const EActor* actor, const OstVector_cl& point) {
    return m_environment.GetSpeed(actor, point);
  }
  float GetSpeedForColumn(int column, const OstVector_cl& point) const {
    return m_environment.GetSpeedForColumn(column, point);
  }
  void AddStreet(EStreet* street, bool rebuild) { m_environment.AddStreet(street, rebuild); }
  void RemoveStreet(EStreet* street, bool rebuild) { m_environment.RemoveStreet(street, rebuild); }
  void UpdateStreet(EStreet* street, bool rebuild) { m_environment.UpdateStreet(street, rebuild); }
  void UpdateStreets() { m_environment.UpdateStreets(); }
  void RemoveBlockedObjects() { m_environment.RemoveBlockedObjects(); }
  bool ExportObstacles() { return m_environment.ExportObstacles(); }
  void OptimizeBoxes() { m_environment.OptimizeBoxes(); }
  void ComputeClearances() { m_environment.ComputeClearances(); }
  bool FindAvailablePosition(EActor* actor, OstVector_cl& position, float radius) {
    return m_environment.FindAvailablePosition(actor, position, radius);
  }
  bool FindFreePosition(EActor* actor, OstVector_cl& position, float radius, float margin,
                        uint32_t flags) {
    return m_environment.FindFreePosition(actor, position, radius, margin, flags);
  }

 private:
  template <class T>
  friend class BLSingletonOf;
  class Seams;

  // Empty; installs the seams.
  ERouteFinder();

  // The factory of the kind; null when the kind has none.
  static const ERouterSearchFactory* FindSearchFactory(int kind);

  void PlaceRequest(int kind, EGenericObject* actor, const ERouteStart& start,
                    const ETarget* target, uint32_t flags, float finalHeading);
  // Links the search into the active list behind the last entry of at
  // least its priority (at the head when there is none); false when the
  // node cannot be made.
  bool Enqueue(ERouterSearch* search);
  // Takes the request out of the active list and the map and deletes its
  // search.
  void DeleteRequest(RequestMap::Node* node);
  // Holds the search as the actor's request, replacing one it had, and
  // with enqueue set queues it; false (the search deleted) when there is
  // no memory for it.
  bool AddRequest(const ERouterActorKey& key, ERouterSearch* search, bool enqueue);

  ERouterEnvironment m_environment;
  RequestMap m_requests;
  ActiveList m_active;
  std::unique_ptr<Seams> m_seams;
};

namespace TRX {
// The one route finder, made on first use (and again after it was
// destroyed).
ERouteFinder* Router();
}  // namespace TRX
