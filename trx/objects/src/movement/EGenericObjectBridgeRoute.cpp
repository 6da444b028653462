// EGenericObject::PlanBridgeRoute: the way from one terrain island to
// another over the laid bridges, as move steps: to each bridge end, across
// the bridge, and at last to the end point.
#include "objects/core/EGenericObject.h"

#include "objects/core/EObjectVehicleServices.h"
#include "objects/services/MoveStep.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <vector>

namespace {

// A bridge install point as the search sees it.
struct Bridge {
  EActor* actor;
  EBridgeInstallPoint* point;
  uint8_t first;
  uint8_t second;
  bool installed;
  bool Touches(uint8_t island) const { return first == island || second == island; }
  // The end across from the island (the second end for the first's island).
  uint8_t Across(uint8_t island) const { return first == island ? second : first; }
};

// The scene's bridge install points in key order; none while no cast is
// registered (the vehicles register it).
std::vector<Bridge> CollectBridges(EScene& scene) {
  std::vector<Bridge> bridges;
  // The registration hands back the cast it replaces: it goes straight back.
  const EBridgeInstallPointCast cast = EScene::RegisterBridgeInstallPointCast(nullptr);
  EScene::RegisterBridgeInstallPointCast(cast);
  if (cast == nullptr) return bridges;
  std::vector<EActor*> actors;
  scene.GetActors(ACTOR_BRIDGEINSTALLPOINT, actors);
  const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  for (EActor* actor : actors) {
    EBridgeInstallPoint* point = cast(actor);
    if (point == nullptr) continue;
    bridges.push_back(
        {actor, point, point->FirstArea(), point->SecondArea(), vehicles->HasBridge(actor)});
  }
  return bridges;
}

void AppendPoint(std::vector<MoveStep>& plan, const OstVector_cl& point) {
  MoveStep step;
  step.kind = MoveStep::kPoint;
  step.point = point;
  plan.push_back(step);
}

}  // namespace

bool EGenericObject::PlanBridgeRoute(const OstVector_cl& start, const OstVector_cl& end,
                                     std::vector<MoveStep>* plan) {
  EScene* scene = EScene::GetInstance();
  uint8_t a = EGrid::kAreaOutside;
  uint8_t c = EGrid::kAreaOutside;
  if (scene != nullptr) {
    const EGrid& grid = scene->GetGrid();
    a = grid.GetIslandId(start);
    // An end beyond the map's boundary counts on the island nearest to it.
    const EPolygon& boundary = scene->GetBoundary();
    c = boundary.GetNumPoints() > 0 && !boundary.IsPointInside(end.x, end.y)
            ? grid.GetNearestIslandId(end)
            : grid.GetIslandId(end);
  }
  if (a >= EGrid::kAreaWater || c >= EGrid::kAreaWater || a == c) {
    if (plan != nullptr) AppendPoint(*plan, end);
    return true;
  }
  // Only a plan is worth the search: asked without one, two islands are
  // never joined.
  if (plan == nullptr) return false;

  const std::vector<Bridge> bridges = CollectBridges(*scene);
  std::vector<size_t> chain;
  bool found = false;
  bool haveDirect = false;
  size_t direct = 0;
  for (size_t b = 0; b < bridges.size() && !found; ++b) {
    if (!bridges[b].Touches(a)) continue;
    if (bridges[b].Across(a) == c) {
      haveDirect = true;
      direct = b;
    }
    // A chain that ended short of c is replaced by the next one.
    chain.assign(1, b);
    uint8_t arrived = a;
    while (bridges[chain.back()].installed) {
      const uint8_t m = bridges[chain.back()].Across(arrived);
      if (m == c) {
        found = true;
        break;
      }
      size_t next = bridges.size();
      for (size_t n = 0; n < bridges.size(); ++n) {
        if (bridges[n].Touches(m) && bridges[n].installed &&
            std::find(chain.begin(), chain.end(), n) == chain.end()) {
          next = n;
          break;
        }
      }
      if (next == bridges.size()) break;
      chain.push_back(next);
      arrived = m;
    }
  }
  if (!found && haveDirect) chain.assign(1, direct);

  uint8_t island = a;
  for (const size_t b : chain) {
    const Bridge& bridge = bridges[b];
    OstVector_cl point;
    if (island == bridge.first) {
      point = bridge.point->GetApproachPoint(TARGET_PONTON_BRIDGE);
      island = bridge.second;
    } else {
      point = bridge.point->GetApproachPoint(TARGET_OPPOSITE_BRIDGE);
      island = bridge.first;
    }
    AppendPoint(*plan, point);
    MoveStep cross;
    cross.kind = MoveStep::kCrossBridge;
    cross.point = point;
    cross.object = bridge.actor;
    plan->push_back(cross);
  }
  if (found || chain.empty()) {
    AppendPoint(*plan, end);
    return true;
  }
  return false;
}
