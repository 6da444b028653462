// What the local search's tests share: the route finder (whose environment
// the search runs in) with the local search registered for request kind 1,
// a clock that moves on by a set step at every reading (0: only when the
// test moves it), node ids from 1 again, flat ground at height 0, the walls, cars, persons and
// water areas of a small scene registered with the route finder where they stand, objects that
// count their placement computations, and a search whose tables and steps a test reaches directly.
#pragma once

#include "baselib/system/BLClock.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/system/BLTimerManager.h"
#include "local/ERouterLocalSearch.h"
#include "local/ERouterSearchNodes.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "router/service/ERouteFinder.h"
#include "router_test/EnvironmentFixture.h"
#include "world/actors/ActorType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace router_test {

// Nanoseconds that move on by step at every reading, and by Advance.
class SteppingClock : public BLClock {
 public:
  static constexpr uint64_t kFrequency = 1000000000;
  uint64_t GetCounter() const override {
    counter += step;
    return counter;
  }
  uint64_t GetFrequency() const override { return kFrequency; }
  void Advance(double seconds) { counter += static_cast<uint64_t>(std::llround(seconds * 1e9)); }
  // Nanoseconds added at every reading.
  uint64_t step = 0;
  mutable uint64_t counter = 1000;
};

// The rotation of a heading (radians) about z.
inline OstMatrix3x3_cl HeadingRotation(float heading) {
  const float c = std::cos(heading);
  const float s = std::sin(heading);
  return OstMatrix3x3_cl(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// A test object that counts the placement computations asked of it (the
// trials place the mover only where obstacles are near).
class CountingObject : public PhysicsTestObject {
 public:
  using EGenericObject::m_boundingRadius2D;
  using PhysicsTestObject::PhysicsTestObject;
  void ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) override {
    ++placements;
    PhysicsTestObject::ComputePlacement(position, rotation);
  }
  int placements = 0;
};

// The local search with its tables, settings and steps open to the tests.
class OpenLocalSearch : public ERouterLocalSearch {
 public:
  using ERouterLocalSearch::AddTargetNodes;
  using ERouterLocalSearch::AssemblePath;
  using ERouterLocalSearch::AvoidObstacle;
  using ERouterLocalSearch::CollectObstacles;
  using ERouterLocalSearch::ERouterLocalSearch;
  using ERouterLocalSearch::IsInWater;
  using ERouterLocalSearch::LinkDetour;
  using ERouterLocalSearch::m_bestDepth;
  using ERouterLocalSearch::m_bestDistance;
  using ERouterLocalSearch::m_bestMove;
  using ERouterLocalSearch::m_boxHeightRadius;
  using ERouterLocalSearch::m_boxRadius;
  using ERouterLocalSearch::m_cornerNodes;
  using ERouterLocalSearch::m_detourHistory;
  using ERouterLocalSearch::m_moves;
  using ERouterLocalSearch::m_open;
  using ERouterLocalSearch::m_parents;
  using ERouterLocalSearch::m_reached;
  using ERouterLocalSearch::m_segmentLength;
  using ERouterLocalSearch::m_startNode;
  using ERouterLocalSearch::m_startState;
  using ERouterLocalSearch::m_state;
  using ERouterLocalSearch::m_stepTimeFactor;
  using ERouterLocalSearch::m_waterArea;
  using ERouterLocalSearch::mCollisionBox;
  using ERouterLocalSearch::PlanMoves;
  using ERouterLocalSearch::TryCurveMove;
  using ERouterLocalSearch::TryShuntingMove;
  using ERouterLocalSearch::TryStraightMove;

  // Every item off the open list, in pop order.
  std::vector<SearchItem> TakeItems() {
    std::vector<SearchItem> items;
    while (!m_open.IsEmpty()) items.push_back(m_open.Pop());
    return items;
  }
};

// The route finder is made once for the test program and kept: making and
// destroying its two grids for every test would cost more than the tests.
// Each test's actors leave it with the scene, and its areas here.
class LocalSearchSceneTest : public ObstacleSceneTest {
 protected:
  void SetUp() override {
    ObstacleSceneTest::SetUp();
    // Flat ground at height 0 under the whole map.
    scene.GetGrid().SetTraceFunction([](const OstVector_cl& start, const OstVector_cl&,
                                        OstVector_cl& hit, OstVector_cl& normal) {
      hit = OstVector_cl(start.x, start.y, 0.0f);
      normal = OstVector_cl(0.0f, 0.0f, 1.0f);
      return true;
    });
    SearchNode::ResetIdCounter();
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(&clock);
    m_previousFactory =
        ERouteFinder::RegisterSearch(ERouterSearch::kLocal, ERouterLocalSearch::Factory());
    finder = TRX::Router();
  }
  void TearDown() override {
    for (const auto& area : areas) finder->RemoveVirtualObject(area.get());
    ObstacleSceneTest::TearDown();
    // The scene's Clear has emptied the route finder.
    EXPECT_EQ(finder->GetNumRequests(), 0);
    EXPECT_TRUE(finder->GetEnvironment().GetIdMap().empty());
    finder = nullptr;
    ERouteFinder::RegisterSearch(ERouterSearch::kLocal, m_previousFactory);
    BLTimerManager::DestroyInstance();
  }

  // A prototype of the terrain whose description is one box of the full
  // sizes along x, y and z standing on the ground; the fixture owns it.
  EPrototype* BoxPrototype(const char* terrainName, float sizeX, float sizeY, float sizeZ) {
    return MakePrototype(
        terrainName,
        MakeDescription({BoxGeom(sizeX, sizeY, sizeZ, OstVector_cl(0.0f, 0.0f, sizeZ / 2.0f))}));
  }
  // An object of the type from the prototype, registered with the scene
  // (which owns it) and with the route finder, standing at (x, y, 0)
  // turned by the heading (radians).
  CountingObject* Place(ActorType type, EPrototype* from, float x, float y, float heading = 0.0f) {
    auto* object = new CountingObject(type, from);
    scene.AddActor(object, false);
    const OstVector_cl at(x, y, 0.0f);
    object->SetPosition(at);
    object->m_boundsCentre = at;
    object->m_rotation = HeadingRotation(heading);
    Register(object);
    // The plan radius the object's model would give: its box's.
    const auto* box = dynamic_cast<const ECollisionBox*>(finder->GetCollisionObject(object));
    if (box != nullptr) object->m_boundingRadius2D = box->GetBox().GetRadius2D();
    return object;
  }
  // The actor entered in the route finder's environment where it stands
  // now.
  void Register(EGenericObject* actor) {
    finder->GetEnvironment().RemoveObject(actor);
    finder->AddObject(actor);
  }

  // An impassable box of the full plan sizes, 200 high.
  CountingObject* AddWall(float x, float y, float sizeX, float sizeY, float heading = 0.0f) {
    return Place(ACTOR_OBJECT, BoxPrototype("Wall", sizeX, sizeY, 200.0f), x, y, heading);
  }
  // A car 200 long (along its heading) and 100 wide, of the vehicle type.
  CountingObject* AddCar(float x, float y, float heading = 0.0f, VehicleType type = VT_NOSQUAD) {
    CountingObject* car =
        Place(ACTOR_VEHICLE, BoxPrototype("Meadow", 200.0f, 100.0f, 100.0f), x, y, heading);
    vehicles.AddVehicle(car, type);
    return car;
  }
  // A person (the environment's person box).
  CountingObject* AddPerson(float x, float y, float heading = 0.0f) {
    return Place(ACTOR_PERSON, &prototype, x, y, heading);
  }
  // A square area of the terrain, half side h around (x, y), entered in
  // the route finder.
  EVirtualObject* AddSquareArea(float x, float y, float h, const char* terrainName) {
    EVirtualObject* area = AddArea(
        {{x - h, y - h, 0.0f}, {x + h, y - h, 0.0f}, {x + h, y + h, 0.0f}, {x - h, y + h, 0.0f}},
        500.0f, terrainName);
    // The area told the route finder of itself before it had its points:
    // it is entered anew, whole.
    finder->UpdateVirtualObject(area);
    return area;
  }

  // Where the mover stands, as a request's start (speed as given).
  static ERouteStart StartOf(const EGenericObject& mover, float speed) {
    ERouteStart start;
    start.position = mover.GetObjectPosition();
    start.rotation = mover.GetObjectRotation();
    start.speed = speed;
    return start;
  }
  // A new search of the mover towards the target.
  std::unique_ptr<OpenLocalSearch> Search(EGenericObject* mover, const ETarget& target,
                                          float speed = 10.0f, uint32_t flags = 0) {
    return std::make_unique<OpenLocalSearch>(mover, StartOf(*mover, speed), &target, flags);
  }
  // Computes with the budget until the search leaves computing (at most
  // the passes); answers the passes taken.
  static int RunToEnd(ERouterSearch& search, double budget, int maxPasses = 100000) {
    int passes = 0;
    while (search.GetState() == ROUTE_COMPUTING && passes < maxPasses) {
      search.Compute(budget);
      ++passes;
    }
    return passes;
  }

  SteppingClock clock;
  objects_test::FakeObjectVehicleServices vehicles;
  ERouteFinder* finder = nullptr;

 private:
  ERouterSearchFactory m_previousFactory;
};

}  // namespace router_test
