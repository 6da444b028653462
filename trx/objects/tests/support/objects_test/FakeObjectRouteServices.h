// A recording route finder for object tests: it answers both the world
// model's obstacle entries (ERouteFinderServices) and the objects' own
// queries (EObjectRouteServices), records every call by actor, and gives
// the answers the test sets. It installs itself as both for its lifetime.
#pragma once

#include "objects/core/EObjectRouteServices.h"
#include "world/actors/EActorServices.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace objects_test {

class FakeObjectRouteServices : public ERouteFinderServices, public EObjectRouteServices {
 public:
  FakeObjectRouteServices() {
    ERouteFinderServices::Set(this);
    EObjectRouteServices::Set(this);
  }
  ~FakeObjectRouteServices() override {
    ERouteFinderServices::Set(nullptr);
    EObjectRouteServices::Set(nullptr);
  }
  FakeObjectRouteServices(const FakeObjectRouteServices&) = delete;
  FakeObjectRouteServices& operator=(const FakeObjectRouteServices&) = delete;

  // Obstacles and areas (the world model's side).
  void AddObject(EActor* actor) override {
    added.push_back(actor);
    if (!IsRegistered(actor)) registered.push_back(actor);
  }
  void RemoveObject(EActor* actor) override {
    removed.push_back(actor);
    registered.erase(std::remove(registered.begin(), registered.end(), actor), registered.end());
  }
  void UpdateVirtualObject(EActor* area) override { updatedAreas.push_back(area); }
  bool IsRegistered(const EActor* actor) const {
    return std::find(registered.begin(), registered.end(), actor) != registered.end();
  }

  // The objects' side.
  bool HasCollisionObject(EActor* actor) override { return IsRegistered(actor); }
  bool UpdateObject(EActor* actor) override {
    updated.push_back(actor);
    return IsRegistered(actor);
  }
  bool RefreshObject(EActor* actor) override {
    refreshed.push_back(actor);
    return IsRegistered(actor);
  }
  bool HasCollision(EActor* actor, const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                    int flags, float marginUnits) override {
    collisionQueries.push_back({actor, position, rotation, flags, marginUnits});
    return collides;
  }
  float GetSpeed(EActor* actor, const OstVector_cl& position) override {
    (void)actor, (void)position;
    return speedFactor;
  }
  bool GetDistanceToObject(EActor* actor, const OstVector_cl& position, OstVector_cl& excess,
                           float& distanceUnits, int flags) override {
    (void)flags;
    distanceQueries.push_back({actor, position});
    if (!hasCollisionBox) return false;
    excess = excessVector;
    distanceUnits = distance;
    return true;
  }
  bool FindFreePosition(EActor* actor, OstVector_cl& position, float searchRadiusUnits,
                        float marginUnits, int flags) override {
    (void)actor, (void)searchRadiusUnits, (void)marginUnits, (void)flags;
    freePositionQueries.push_back({actor, position, searchRadiusUnits, marginUnits, flags});
    if (!positionsFree) return false;
    if (moveFreePositionTo != nullptr) position = *moveFreePositionTo;
    return true;
  }
  bool FindAvailablePosition(EActor* actor, OstVector_cl& point, float radiusUnits) override {
    (void)actor, (void)radiusUnits;
    if (!positionsFree) return false;
    if (moveFreePositionTo != nullptr) point = *moveFreePositionTo;
    return true;
  }
  bool CancelPath(EActor* actor) override {
    cancelled.push_back(actor);
    return false;
  }

  // The move's obstacle test: the obstacles answered by findCollisions
  // (none without it) for the position; every query recorded.
  bool FindCollisions(EActor* actor, const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                      float speed, std::vector<EActor*>& hits, int flags,
                      float marginUnits) override {
    findQueries.push_back({actor, position, rotation, flags, marginUnits});
    findSpeeds.push_back(speed);
    if (!findCollisions) return false;
    const std::vector<EActor*> found = findCollisions(position);
    hits.insert(hits.end(), found.begin(), found.end());
    return !found.empty();
  }

  struct CollisionQuery {
    EActor* actor;
    OstVector_cl position;
    OstMatrix3x3_cl rotation;
    int flags;
    float marginUnits;
  };
  struct DistanceQuery {
    EActor* actor;
    OstVector_cl position;
  };

  // Answers.
  bool collides = false;
  float speedFactor = 1.0f;
  bool hasCollisionBox = false;
  OstVector_cl excessVector;
  float distance = 0.0f;
  bool positionsFree = true;
  const OstVector_cl* moveFreePositionTo = nullptr;

  // Records, in call order.
  std::vector<EActor*> added, removed, registered, updated, refreshed, updatedAreas, cancelled;
  std::vector<CollisionQuery> collisionQueries;
  std::vector<DistanceQuery> distanceQueries;
  // The move's obstacle test.
  std::function<std::vector<EActor*>(const OstVector_cl& position)> findCollisions;
  std::vector<CollisionQuery> findQueries;
  std::vector<float> findSpeeds;

  // --- Towing and free places (the links and the physics binding) ---
  // A collision box whose bottom is collisionBoxBottom when
  // hasCollisionBoxBottom is set; every free-position search recorded.
  bool GetCollisionBoxBottom(EActor* actor, float& bottomZ) override {
    (void)actor;
    if (!hasCollisionBoxBottom) return false;
    bottomZ = collisionBoxBottom;
    return true;
  }
  struct FreePositionQuery {
    EActor* actor;
    OstVector_cl position;
    float searchRadiusUnits;
    float marginUnits;
    int flags;
  };
  bool hasCollisionBoxBottom = false;
  float collisionBoxBottom = 0.0f;
  std::vector<FreePositionQuery> freePositionQueries;
};

}  // namespace objects_test
