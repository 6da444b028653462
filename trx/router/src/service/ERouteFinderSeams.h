// The route finder's answers to the seams of the layers below it: the world
// model's ERouteFinderServices (obstacles, virtual areas, streets, the
// blocked-box test, Clear) and the objects' EObjectRouteServices (requests,
// queries, towing and path driving). Both forward to the one route finder
// that owns them; they are installed while it exists. The local searches the
// actions run at once (StartLocalSearch) are made through the route
// finder's kind-1 factory and kept here, one per actor, outside the request
// map, until they finish.
#pragma once

#include "objects/core/EObjectRouteServices.h"
#include "router/service/ERouteFinder.h"
#include "world/actors/EActorServices.h"

#include <map>
#include <memory>

class ERouteFinder::Seams {
 public:
  explicit Seams(ERouteFinder& finder) : m_finder(finder), m_actors(finder), m_objects(finder) {}

  // Installs both seams, the environment of the console commands and the
  // collision boxes' container query.
  void Install();
  // Gives back what is still installed from here.
  void Uninstall();

 private:
  class ActorSeam final : public ERouteFinderServices {
   public:
    explicit ActorSeam(ERouteFinder& finder) : m_finder(finder) {}
    bool IsBlocked(const OstVector_cl& halfExtents, const OstVector_cl& position, float heading,
                   int terrainClass) override;
    void AddObject(EActor* actor) override { m_finder.AddObject(actor); }
    void RemoveObject(EActor* actor) override { m_finder.RemoveObject(actor); }
    void AddVirtualObject(EActor* area) override { m_finder.AddVirtualObject(area); }
    void UpdateVirtualObject(EActor* area) override { m_finder.UpdateVirtualObject(area); }
    void RemoveVirtualObject(EActor* area) override { m_finder.RemoveVirtualObject(area); }
    void AddStreet(EStreet* street, bool rebuild) override { m_finder.AddStreet(street, rebuild); }
    void UpdateStreet(EStreet* street, bool rebuild) override {
      m_finder.UpdateStreet(street, rebuild);
    }
    void RemoveStreet(EStreet* street, bool rebuild) override {
      m_finder.RemoveStreet(street, rebuild);
    }
    void Clear() override { m_finder.Clear(); }

   private:
    ERouteFinder& m_finder;
  };

  class ObjectSeam final : public EObjectRouteServices {
   public:
    explicit ObjectSeam(ERouteFinder& finder) : m_finder(finder) {}
    bool UpdateObject(EActor* actor) override { return m_finder.UpdateObject(actor); }
    bool HasCollisionObject(EActor* actor) override;
    bool RefreshObject(EActor* actor) override { return m_finder.RefreshObject(actor); }
    bool HasCollision(EActor* actor, const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                      int flags, float marginUnits) override;
    float GetSpeed(EActor* actor, const OstVector_cl& position) override {
      return m_finder.GetSpeed(actor, position);
    }
    bool GetDistanceToObject(EActor* actor, const OstVector_cl& position, OstVector_cl& excess,
                             float& distanceUnits, int flags) override;
    bool FindFreePosition(EActor* actor, OstVector_cl& position, float searchRadiusUnits,
                          float marginUnits, int flags) override;
    bool FindAvailablePosition(EActor* actor, OstVector_cl& point, float radiusUnits) override {
      return m_finder.FindAvailablePosition(actor, point, radiusUnits);
    }
    bool CancelPath(EActor* actor) override { return m_finder.CancelPath(actor); }
    bool FindCollisions(EActor* actor, const OstVector_cl& position,
                        const OstMatrix3x3_cl& rotation, float speed, std::vector<EActor*>& hits,
                        int flags, float marginUnits) override;
    void FindPath(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                  int flags) override;
    void FindStreetPath(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                        int flags) override;
    int GetPathState(EActor* actor, ERouterPath& path) override {
      return m_finder.GetPathState(actor, path);
    }
    int GetStepCounter() const override;
    bool GetCollisionBoxBottom(EActor* actor, float& bottomZ) override;
    bool GetFirstCollisionBox(EActor* actor, EOrientedBox& box) override;
    bool IsKnownBefore(EActor* obstacle, int tick) override;
    int FindContainerAt(const OstVector_cl& position) override;
    void DrawPath(const ERouterPath& path) override;
    void FindHeliPath(EActor* actor, const ERoutePlacement& start, const ETarget& target, int flags,
                      float landingHeading) override;
    bool HasCollisionForColumn(EActor* actor, const OstVector_cl& position,
                               const OstMatrix3x3_cl& rotation, float marginUnits,
                               int column) override;
    int GetAreaClass(EActor* actor, EActor* area) override;
    void StartLocalSearch(EActor* actor, const ERoutePlacement& start, const ETarget& target,
                          int flags) override;
    int ComputeLocalSearch(EActor* actor, float budget, ERouterPath& path) override;
    void StepLocalSearch(EActor* actor) override;

   private:
    ERouteFinder& m_finder;
    std::map<ERouterActorKey, std::unique_ptr<ERouterSearch>> m_localSearches;
  };

  ERouteFinder& m_finder;
  ActorSeam m_actors;
  ObjectSeam m_objects;
};
