// The route finder's benchmark commands: test_getspeed, test_hascollision,
// test_findcollisions and test_intersects. Each seeds the runtime's
// generator with 100, so that every run times the same inputs, and prints
// the times to the console and the log file.
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/math/BLRand.h"
#include "baselib/system/BLTimerManager.h"
#include "commands/TestUnit.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/math/OstMath.h"
#include "router/collision/ECollisionBox.h"
#include "router/environment/ECollisionGrid.h"
#include "router/geometry/EPlacement.h"
#include "router/service/ERouteFinder.h"
#include "world/scene/EScene.h"

#include <vector>

namespace {
namespace router_bench_commands {

constexpr unsigned int kSeed = 100;
// Calls timed by the three benchmarks of the test unit.
constexpr int kNumCalls = 100000;
// Objects test_intersects picks; it times each against all of them.
constexpr int kNumPicked = 1000;
// Inputs lie within this distance of the origin on every axis.
constexpr float kRange = 4000.0f;
constexpr float kPlacementHeight = -780.0f;
constexpr float kPi = 3.14159265358979f;

// A new random value spread over -kRange .. kRange.
float RandomCoordinate() {
  return static_cast<float>(BLRand()) * (2.0f * kRange) / static_cast<float>(BL_RAND_MAX) - kRange;
}

// Placements at random x and y and the test height, each turned about the
// vertical by a random heading in -pi .. pi; drawn x, y, heading in turn.
std::vector<EPlacement> RandomPlacements() {
  std::vector<EPlacement> placements(kNumCalls);
  for (EPlacement& placement : placements) {
    placement.position.x = RandomCoordinate();
    placement.position.y = RandomCoordinate();
    placement.position.z = kPlacementHeight;
    const float heading =
        static_cast<float>(BLRand()) * (2.0f * kPi) / static_cast<float>(BL_RAND_MAX) - kPi;
    Ostra::Math.EulerToMatrix(heading * (180.0f / kPi), 0.0f, 0.0f, placement.rotation);
  }
  return placements;
}

double Now() {
  return BLTimerManager::GetInstance()->GetTime();
}

// The test unit's lifetime in a benchmark: made from its prototype and
// registered by the scene, and removed (which deletes it) at the end.
class ScopedTestUnit {
 public:
  explicit ScopedTestUnit(EPrototype* prototype)
      : m_unit(router_commands::CreateTestUnit(prototype)) {}
  ~ScopedTestUnit() {
    EScene* scene = EScene::GetInstance();
    if (m_unit != nullptr && scene != nullptr) scene->RemoveActor(m_unit);
  }
  ScopedTestUnit(const ScopedTestUnit&) = delete;
  ScopedTestUnit& operator=(const ScopedTestUnit&) = delete;

  EGenericObject* Get() const { return m_unit; }

 private:
  EGenericObject* m_unit;
};

bool GetSpeedCommand(const BLString&) {
  BLSrand(kSeed);
  std::vector<OstVector_cl> points(kNumCalls);
  for (OstVector_cl& point : points) {
    point.x = RandomCoordinate();
    point.y = RandomCoordinate();
    point.z = RandomCoordinate();
  }
  EPrototype* prototype = router_commands::FindTestUnitPrototype();
  if (prototype == nullptr) {
    BLGetConsole()->PrintLog("?test_getspeed: no prototype found");
    return false;
  }
  const ScopedTestUnit unit(prototype);
  if (unit.Get() == nullptr) return false;
  ERouteFinder* finder = TRX::Router();
  const double start = Now();
  for (const OstVector_cl& point : points) finder->GetSpeed(unit.Get(), point);
  BLGetConsole()->PrintLog("test_getspeed: %.4f", Now() - start);
  return true;
}

// Times the query of the test unit at every random placement and prints
// the line of the benchmark's name; false, printing nothing of its own,
// when the unit cannot be made.
template <class Query>
bool TimePlacements(const char* name, Query query) {
  BLSrand(kSeed);
  const std::vector<EPlacement> placements = RandomPlacements();
  EPrototype* prototype = router_commands::FindTestUnitPrototype();
  if (prototype == nullptr) return false;
  const ScopedTestUnit unit(prototype);
  if (unit.Get() == nullptr) return false;
  ERouteFinder& finder = *TRX::Router();
  const double start = Now();
  for (const EPlacement& placement : placements) query(finder, unit.Get(), placement);
  const double total = Now() - start;
  BLGetConsole()->PrintLog("%s: num: %d    total: %.4f s    per call: %.4f ms", name, kNumCalls,
                           total, total * (1000.0 / kNumCalls));
  return true;
}

bool HasCollisionCommand(const BLString&) {
  return TimePlacements("test_hascollision", [](ERouteFinder& finder, EGenericObject* unit,
                                                const EPlacement& placement) {
    finder.HasCollision(unit, placement, 0, 0.0f);
  });
}

bool FindCollisionsCommand(const BLString&) {
  return TimePlacements("test_findcollisions", [](ERouteFinder& finder, EGenericObject* unit,
                                                  const EPlacement& placement) {
    // A fresh set for every call, freed after it.
    ECollisionObjectSet found;
    finder.FindCollisions(unit, placement, found, 0, 0.0f);
  });
}

bool IntersectsCommand(const BLString&) {
  std::vector<ECollisionObject*> objects;
  TRX::Router()->GetEnvironment().GetObstacleGrid().GetObjectsInBox(
      OstVector_cl(-kRange, -kRange, -kRange), OstVector_cl(kRange, kRange, kRange), 0, objects);
  if (objects.size() < 2) {
    BLGetConsole()->PrintLog("?not enough boxes");
    return true;
  }
  BLSrand(kSeed);
  std::vector<const ECollisionObject*> picked(kNumPicked);
  for (const ECollisionObject*& object : picked) {
    object = objects[static_cast<size_t>(BLRand()) % objects.size()];
  }
  const double start = Now();
  for (const ECollisionObject* object : picked) {
    if (object->GetType() == ECollisionObject::kTypeVirtual) continue;
    const auto* box = dynamic_cast<const ECollisionBox*>(object);
    if (box == nullptr) continue;
    for (const ECollisionObject* other : picked) box->Intersects(*other);
  }
  const double total = Now() - start;
  BLGetConsole()->PrintLog("test_intersects: num: %d    total: %.4f s    per call:    %.4f ms",
                           kNumPicked * kNumPicked, total,
                           total * (1000.0 / (kNumPicked * kNumPicked)));
  return true;
}

}  // namespace router_bench_commands
}  // namespace

void router_commands::RegisterBenchCommands() {
  using namespace router_bench_commands;
  static BLCommand commands[] = {
      {"test_getspeed", GetSpeedCommand},
      {"test_hascollision", HasCollisionCommand},
      {"test_findcollisions", FindCollisionsCommand},
      {"test_intersects", IntersectsCommand},
  };
  (void)commands;
}
