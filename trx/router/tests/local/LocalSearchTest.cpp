// The local search as a whole, in a small scene of walls, cars, persons and
// water: what construction decides at once, the three limits and the open
// list running dry, time slicing and single steps, the record of a search
// saved while it computes, the route finder's requests and the searches the
// actions run at once.
#include "router_test/LocalSearchScene.h"
#include "router_test/RecordFile.h"
#include "service/ERouterVars.h"

#include "actions/base/ActionVars.h"
#include "objects/core/EObjectRouteServices.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace router_local_search_test {
namespace {

using router_test::Bytes;
using router_test::CountingObject;
using router_test::OpenLocalSearch;
using router_test::RecordFile;

// A console variable set for the scope of a test.
class LocalVarScope {
 public:
  LocalVarScope(BLConsoleVar& variable, int value)
      : m_variable(variable), m_int(variable.m_intValue), m_bool(variable.m_boolValue) {
    variable.SetRawInt(value);
    variable.SetRawBool(value != 0);
  }
  ~LocalVarScope() {
    m_variable.SetRawInt(m_int);
    m_variable.SetRawBool(m_bool);
  }
  LocalVarScope(const LocalVarScope&) = delete;
  LocalVarScope& operator=(const LocalVarScope&) = delete;

 private:
  BLConsoleVar& m_variable;
  int m_int;
  bool m_bool;
};

class LocalSearch : public router_test::LocalSearchSceneTest {
 protected:
  // A pen of four walls round (x, y) with the inner half side, 40 thick.
  void AddPen(float x, float y, float half) {
    const float side = 2.0f * half + 80.0f;
    AddWall(x, y + half + 20.0f, side, 40.0f);
    AddWall(x, y - half - 20.0f, side, 40.0f);
    AddWall(x + half + 20.0f, y, 40.0f, side);
    AddWall(x - half - 20.0f, y, 40.0f, side);
  }
  // A wall across the way to (1000, 0) from a car at the origin.
  void AddCrossWall() { AddWall(500.0f, 0.0f, 100.0f, 400.0f); }
  // A maze between a car at the origin and (2000, 0): a wall across the
  // way, a second one behind it, two short ones across the gap between
  // them.
  std::vector<CountingObject*> AddMaze() {
    return {AddWall(500.0f, 0.0f, 100.0f, 1200.0f), AddWall(1000.0f, 500.0f, 400.0f, 100.0f),
            AddWall(1000.0f, -500.0f, 400.0f, 100.0f), AddWall(1600.0f, 0.0f, 100.0f, 1200.0f)};
  }

  Bytes Save(const ERouterSearch& search) const {
    return file.Write([&](ESerializer& out) { return search.SerializeTo(out); });
  }
  Bytes SavePath(const ERouterPath& path) const {
    return file.Write([&](ESerializer& out) { return path.SerializeTo(out); });
  }

  EPointTarget far{OstVector_cl(1000.0f, 0.0f, 0.0f)};
  RecordFile file;
};

// --- Construction ---

TEST_F(LocalSearch, ATargetWithinFiveSucceedsAtOnceWithAnEmptyPathAndNoNodes) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  const EPointTarget near(OstVector_cl(4.0f, 0.0f, 0.0f));
  auto search = Search(car, near);
  EXPECT_EQ(search->GetState(), ROUTE_SUCCESS);
  EXPECT_TRUE(search->GetNodes().empty());
  ERouterPath path;
  EXPECT_EQ(search->GetResult(path), ROUTE_SUCCESS);
  EXPECT_TRUE(path.IsEmpty());
}

TEST_F(LocalSearch, TheStepLengthFollowsTheKindOfMover) {
  const struct {
    const char* name;
    bool person;
    VehicleType type;
    float stepLength;
  } cases[] = {
      {"fireboat", false, VT_FIREFIGHTERS_FLB, 1000.0f},
      {"car", false, VT_NOSQUAD, 250.0f},
      {"person", true, VT_NOSQUAD, 30.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingObject* mover = c.person ? AddPerson(0.0f, 0.0f) : AddCar(0.0f, 0.0f, 0.0f, c.type);
    EXPECT_FLOAT_EQ(Search(mover, far)->GetStepLength(), c.stepLength);
    scene.RemoveActor(mover);
  }
}

TEST_F(LocalSearch, TheBoxGrowsByTheMarginUnlessThatTouchesAnObstacleAtTheStart) {
  const struct {
    const char* name;
    bool person;
    float wallX;  // 0: none
    float growth;
  } cases[] = {
      {"car in the open", false, 0.0f, 0.95f * 8.0f},
      // The car's box reaches to x 100; the wall's face stands 5 beyond.
      {"car beside a wall", false, 130.0f, 0.0f},
      {"person in the open", true, 0.0f, 0.95f * 3.0f},
      // The person's box reaches to 14; 2 beyond it is within the margin.
      {"person beside a wall", true, 41.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingObject* mover = c.person ? AddPerson(0.0f, 0.0f) : AddCar(0.0f, 0.0f);
    CountingObject* wall = c.wallX != 0.0f ? AddWall(c.wallX, 0.0f, 50.0f, 400.0f) : nullptr;
    const OstVector_cl bare =
        static_cast<const ECollisionBox*>(finder->GetCollisionObject(mover))->GetBox().GetExtents();
    auto search = Search(mover, EPointTarget(OstVector_cl(0.0f, 1000.0f, 0.0f)));
    const OstVector_cl grown = search->GetSearchBox().GetBox().GetExtents();
    EXPECT_NEAR(grown.x, bare.x + c.growth, 1e-4f);
    EXPECT_NEAR(grown.y, bare.y + c.growth, 1e-4f);
    EXPECT_NEAR(grown.z, bare.z + c.growth, 1e-4f);
    EXPECT_FLOAT_EQ(search->GetMargin(), c.growth == 0.0f ? 0.0f : c.person ? 3.0f : 8.0f);
    scene.RemoveActor(mover);
    if (wall != nullptr) scene.RemoveActor(wall);
  }
}

TEST_F(LocalSearch, ABoatSearchesOnlyFromInsideWater) {
  AddSquareArea(0.0f, 0.0f, 1000.0f, "Water");
  const struct {
    const char* name;
    float x;
    ERouteState state;
  } cases[] = {
      {"in the water", 0.0f, ROUTE_COMPUTING},
      {"on land", 3000.0f, ROUTE_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingObject* boat = AddCar(c.x, 0.0f);
    boat->SetTerrainClass(5);
    auto search = Search(boat, EPointTarget(OstVector_cl(c.x + 500.0f, 0.0f, 0.0f)));
    EXPECT_EQ(search->GetState(), c.state);
    EXPECT_EQ(search->GetWaterArea() != nullptr, c.state == ROUTE_COMPUTING);
    scene.RemoveActor(boat);
  }
}

// --- Compute ---

TEST_F(LocalSearch, AFoundRouteIsAKindFourPathFromTheStartAlongTheMoves) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  AddCrossWall();
  auto search = Search(car, far);
  RunToEnd(*search, 1.0);
  ASSERT_EQ(search->GetState(), ROUTE_SUCCESS);
  EXPECT_TRUE(search->GetNodes().empty());
  ERouterPath path;
  ASSERT_EQ(search->GetResult(path), ROUTE_SUCCESS);
  EXPECT_EQ(path.GetKind(), ERouterPath::kCurves);
  ASSERT_GE(path.GetCount(), 3);
  EXPECT_EQ(path.GetCurveCount(), path.GetCount());
  EXPECT_EQ(path.GetWaypoint(0).flags, 0);
  EXPECT_FLOAT_EQ(path.GetWaypoint(0).position.x, 0.0f);
  EXPECT_NEAR(path.GetWaypoint(path.GetCount() - 1).position.x, 1000.0f, 5.0f);
  // Round the wall, not through it.
  for (int i = 1; i < path.GetCount(); ++i) {
    EXPECT_NE(path.GetWaypoint(i).flags & ERouterPath::kForward, 0);
  }
  float farthestSideways = 0.0f;
  for (float s = 0.0f; s <= path.GetLength(); s += 10.0f) {
    farthestSideways = std::max(farthestSideways, std::fabs(path.GetPointAt(s).y));
  }
  EXPECT_GT(farthestSideways, 200.0f);
}

TEST_F(LocalSearch, AnOpenListRunDryShortOfTheTargetGivesAPartialRoute) {
  // The target inside a closed pen: the walker gets round to its far side
  // and then has nowhere left to try.
  CountingObject* walker = AddPerson(0.0f, 0.0f);
  AddPen(300.0f, 0.0f, 60.0f);
  auto search = Search(walker, EPointTarget(OstVector_cl(300.0f, 0.0f, 0.0f)));
  const float startDistance = search->GetBestDistance();
  RunToEnd(*search, 1.0);
  EXPECT_EQ(search->GetState(), ROUTE_SUCCESS_LIMITED);
  // Not cut off by a limit: the open list ran dry.
  EXPECT_LT(search->GetStepCount(), tx_rf_mscl.m_intValue);
  EXPECT_LT(search->GetBestDistance() + 5.0f, startDistance);
  ERouterPath path;
  EXPECT_EQ(search->GetResult(path), ROUTE_SUCCESS_LIMITED);
  EXPECT_GE(path.GetCount(), 2);
}

TEST_F(LocalSearch, TheItemLimitEmptiesTheOpenListWithOrWithoutProgress) {
  LocalVarScope limit(tx_rf_mscl, 10);
  const struct {
    const char* name;
    bool penned;  // the car shut in: nothing it tries gets anywhere
    ERouteState state;
  } cases[] = {
      {"a maze of walls", false, ROUTE_SUCCESS_LIMITED},
      {"shut in", true, ROUTE_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingObject* car = AddCar(0.0f, 0.0f);
    std::vector<CountingObject*> walls;
    if (c.penned) {
      walls.push_back(AddWall(0.0f, 90.0f, 320.0f, 40.0f));
      walls.push_back(AddWall(0.0f, -90.0f, 320.0f, 40.0f));
      walls.push_back(AddWall(140.0f, 0.0f, 40.0f, 140.0f));
      walls.push_back(AddWall(-140.0f, 0.0f, 40.0f, 140.0f));
    } else {
      walls = AddMaze();
    }
    auto search = Search(car, EPointTarget(OstVector_cl(2500.0f, 0.0f, 0.0f)));
    RunToEnd(*search, 1.0);
    EXPECT_EQ(search->GetState(), c.state);
    // The eleventh item found the limit.
    EXPECT_EQ(search->GetStepCount(), 11);
    EXPECT_TRUE(search->GetNodes().empty());
    scene.RemoveActor(car);
    for (CountingObject* wall : walls) scene.RemoveActor(wall);
  }
}

TEST_F(LocalSearch, ABudgetOfZeroTakesOneItemPerCompute) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  AddCrossWall();
  auto search = Search(car, far);
  int calls = 0;
  while (search->GetState() == ROUTE_COMPUTING) {
    const int before = search->GetStepCount();
    search->Compute(0.0);
    ++calls;
    // Items dropped as reached come on top of the one taken.
    EXPECT_GE(search->GetStepCount() - before, 1);
    ASSERT_LT(calls, 1000);
  }
  auto whole = Search(car, far);
  whole->Compute(1.0);
  EXPECT_EQ(whole->GetState(), ROUTE_SUCCESS);
  EXPECT_EQ(search->GetStepCount(), whole->GetStepCount());
  EXPECT_GT(calls, 1);
}

TEST_F(LocalSearch, SingleStepsTakeOnlyTheItemsRfStepGrants) {
  LocalVarScope step(tx_rf_step, 1);
  LocalVarScope count(tx_rf_stepcount, 2);
  CountingObject* car = AddCar(0.0f, 0.0f);
  AddCrossWall();
  finder->FindPath(car, StartOf(*car, 10.0f), &far, 0);
  const auto* search = static_cast<const ERouterLocalSearch*>(finder->GetSearch(car));
  ASSERT_NE(search, nullptr);
  finder->Update();
  EXPECT_EQ(search->GetStepCount(), 0);
  EXPECT_EQ(search->GetState(), ROUTE_COMPUTING);
  finder->Step();
  finder->Update();
  finder->Update();
  EXPECT_EQ(search->GetStepCount(), 2);
  EXPECT_EQ(search->GetStepsTaken(), 2);
}

TEST_F(LocalSearch, TheDebugViewDrawsTheGraphTheOpenItemsAndTheState) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  auto search = Search(car, far);
  ASSERT_EQ(search->GetState(), ROUTE_COMPUTING);
  Ostra::Message.ClearTexts();
  const int before = Ostra::Game.GetNumQueuedLines();
  search->DebugDraw();
  // The start node's link to the target node, then the one straight
  // planned along it, drawn wide as the top of the heap.
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 2);
  OstVector_cl a, b;
  uint8_t rgb[3] = {};
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, a, b, rgb, width));
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 255);
  EXPECT_FLOAT_EQ(a.z, 2.0f);
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before + 1, a, b, rgb, width));
  EXPECT_EQ(rgb[1], 128);
  EXPECT_FLOAT_EQ(width, 4.0f);
  ASSERT_EQ(Ostra::Message.GetNumTexts(), 1);
  EXPECT_EQ(Ostra::Message.GetText(0)->text, "computing");
  Ostra::Message.ClearTexts();
}

// --- Determinism and records ---

// Slicing the same search three ways: one item per call, the route
// finder's share on a clock that moves 1 ms per reading, and no limit.
TEST_F(LocalSearch, TheResultDoesNotDependOnHowTheBudgetSlicesTheWork) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  AddMaze();
  const EPointTarget target(OstVector_cl(2000.0f, 0.0f, 0.0f));
  std::vector<Bytes> records;
  std::vector<int> passes;
  const struct {
    double budget;
    uint64_t clockStep;
  } slicings[] = {{0.0, 0}, {0.01, 1000000}, {1e9, 0}};
  for (const auto& slicing : slicings) {
    clock.step = slicing.clockStep;
    auto search = Search(car, target);
    passes.push_back(RunToEnd(*search, slicing.budget));
    ASSERT_NE(search->GetState(), ROUTE_COMPUTING);
    records.push_back(Save(*search));
  }
  EXPECT_EQ(records[1], records[0]);
  EXPECT_EQ(records[2], records[0]);
  EXPECT_GT(passes[0], passes[1]);
  EXPECT_GT(passes[1], passes[2]);
}

TEST_F(LocalSearch, ASearchSavedWhileComputingContinuesAsIfLeftAlone) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  AddMaze();
  const EPointTarget target(OstVector_cl(2000.0f, 0.0f, 0.0f));
  auto alone = Search(car, target);
  for (int i = 0; i < 10; ++i) alone->Compute(0.0);
  ASSERT_EQ(alone->GetState(), ROUTE_COMPUTING);
  const Bytes saved = Save(*alone);

  OpenLocalSearch loaded;
  ASSERT_TRUE(file.Read(saved, [&](ESerializer& in) { return loaded.SerializeFrom(in); }));
  ASSERT_EQ(loaded.GetOpenList().GetCount(), alone->GetOpenList().GetCount());
  for (int i = 0; i < alone->GetOpenList().GetCount(); ++i) {
    EXPECT_EQ(loaded.GetOpenList()[i].estimate, alone->GetOpenList()[i].estimate);
    EXPECT_EQ(loaded.GetOpenList()[i].mTarget->id, alone->GetOpenList()[i].mTarget->id);
  }
  EXPECT_EQ(loaded.GetMoves().size(), alone->GetMoves().size());
  EXPECT_EQ(loaded.GetBestMove(), alone->GetBestMove());
  EXPECT_EQ(Save(loaded), saved);

  RunToEnd(*alone, 1.0);
  RunToEnd(loaded, 1.0);
  ASSERT_NE(alone->GetState(), ROUTE_COMPUTING);
  EXPECT_EQ(Save(loaded), Save(*alone));
}

// --- Through the route finder ---

TEST_F(LocalSearch, ALocalSearchRunAtOnceFindsWhatTheQueuedRequestFinds) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  AddCrossWall();
  const ERouteStart start = StartOf(*car, 10.0f);

  finder->FindPath(car, start, &far, 0);
  ERouterPath queued;
  int state = ROUTE_COMPUTING;
  for (int tick = 0; tick < 1000 && state == ROUTE_COMPUTING; ++tick) {
    finder->Update();
    state = finder->GetPathState(car, queued);
  }
  ASSERT_EQ(state, ROUTE_SUCCESS);

  EObjectRouteServices* route = EObjectRouteServices::Get();
  route->StartLocalSearch(car, start, far, 0);
  ERouterPath atOnce;
  int passes = 0;
  do {
    state = route->ComputeLocalSearch(car, 0.1f, atOnce);
  } while (state == ROUTE_COMPUTING && ++passes < 1000);
  ASSERT_EQ(state, ROUTE_SUCCESS);
  EXPECT_EQ(SavePath(atOnce), SavePath(queued));
  // Finished searches are dropped: a further pass finds none.
  EXPECT_EQ(route->ComputeLocalSearch(car, 0.1f, atOnce), ROUTE_FAILED);
}

}  // namespace
}  // namespace router_local_search_test
