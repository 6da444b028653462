// Manoeuvre trials and detour nodes: straights crossed in one jump where no
// obstacle is near, the stepped simulation with its acceleration, reverse
// steps and standstill at a change of direction, shunts recorded as two
// moves, the detour nodes at an obstacle's silhouette and round its
// outline, the water test of boats, and whole searches round a house and an
// L-shaped wall whose paths keep clear of both.
#include "router_test/LocalSearchScene.h"

#include "world/geometry/EPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace router_local_trials_test {
namespace {

using router_test::CountingObject;
using router_test::OpenLocalSearch;

class Trials : public router_test::LocalSearchSceneTest {
 protected:
  static SearchState StateAt(float x, float y, float heading, float speed, uint8_t direction) {
    SearchState state;
    state.position = OstVector_cl(x, y, 0.0f);
    state.heading = heading;
    state.speed = speed;
    state.direction = direction;
    return state;
  }
  // A straight item from a new node at the state's position to a new node
  // at `to`, as the planner makes it (the open list emptied first).
  static SearchItem Straight(OpenLocalSearch& search, const SearchState& state,
                             const OstVector_cl& to, uint8_t direction) {
    search.m_open.Clear();
    SearchNode* from = search.CreateNode(state.position);
    SearchNode* target = search.CreateNode(to);
    from->AddLink(target->id);
    search.AddStraightItem(state, 0, from, target, 2, 0.0f, direction);
    return search.m_open.Pop();
  }
  // The search's nodes at a corner of the obstacle's outline (step nodes
  // near it carry codes beyond its corners).
  static std::vector<const SearchNode*> CornerNodes(const OpenLocalSearch& search,
                                                    const ECollisionObject& obstacle) {
    std::vector<const SearchNode*> nodes;
    const int n = obstacle.GetOutline().GetNumPoints();
    for (const auto& entry : search.GetNodes()) {
      const SearchNode* node = entry.second;
      if (node->obstacleId == obstacle.GetId() && node->corner >= 0 && node->corner < n) {
        nodes.push_back(node);
      }
    }
    return nodes;
  }
  const ECollisionObject& BoxOf(const EActor* actor) const {
    return *finder->GetEnvironment().GetCollisionObject(actor);
  }
  // Samples the path every 10 units and answers the first distance at which
  // the actor's own box, placed there, overlaps an obstacle (-1: none).
  float FirstOverlap(EGenericObject* actor, const ERouterPath& path) {
    for (float d = 0.0f; d <= path.GetLength(); d += 10.0f) {
      EPlacement placement;
      placement.position = path.GetPointAt(d);
      placement.rotation = router_test::HeadingRotation(path.GetHeadingAt(d) / 57.295776f);
      if (finder->HasCollision(actor, placement, 0, 0.0f)) return d;
    }
    return -1.0f;
  }

  EPointTarget farTarget{OstVector_cl(5000.0f, 0.0f, 0.0f)};
};

TEST_F(Trials, AStraightWithNoObstacleNearIsCrossedWithoutPlacement) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  // Mud (factor 0.5 for every mover) round the end only.
  float mud[ETerrainSpec::kNumColumns];
  for (float& column : mud) column = 0.5f;
  terrain.Add("Mud", mud);
  AddSquareArea(600.0f, 0.0f, 50.0f, "Mud");
  auto search = Search(car, farTarget);
  search->m_segmentLength = 400.0f;
  const int placementsBefore = car->placements;
  // Two stretches of 300: the first ends on the line at height 30, the second
  // is jumped to the end's x and y at the height it had.
  const SearchItem item = Straight(*search, StateAt(0, 0, 0, 10, kSearchForward),
                                   OstVector_cl(600.0f, 0.0f, 60.0f), kSearchForward);
  SearchState out;
  const int move = search->TryStraightMove(item, out, false);
  ASSERT_EQ(move, 1);
  EXPECT_EQ(car->placements, placementsBefore);
  EXPECT_FLOAT_EQ(out.position.x, 600.0f);
  EXPECT_FLOAT_EQ(out.position.y, 0.0f);
  EXPECT_NEAR(out.position.z, 30.0f, 1e-4f);
  EXPECT_FLOAT_EQ(out.heading, 0.0f);
  EXPECT_FLOAT_EQ(out.speed, 5.0f);
  EXPECT_EQ(search->GetParents().at(move), 0);
}

// From (0, 0) along x to +-200 with a long wall beside the way (kept, never
// touched), so every step is simulated: start speed 10, acceleration 0.5 a
// step up to 10, 2.5 units per unit of speed, half of it in reverse.
struct StepCase {
  const char* name;
  uint8_t stateDirection;
  uint8_t direction;
  int steps;
};
constexpr StepCase kStepCases[] = {
    {"going on forward at full speed: 25 a step", kSearchForward, kSearchForward, 8},
    {"setting off from standstill: 1.25, 2.5, 3.75 ...", kSearchStill, kSearchForward, 18},
    {"reversing after forward: from standstill, half steps", kSearchForward, kSearchReverse, 26},
};

TEST_F(Trials, SteppedTrialsAccelerateStopToReverseAndHalveReverseSteps) {
  AddWall(0.0f, 100.0f, 600.0f, 20.0f);
  for (const StepCase& c : kStepCases) {
    SCOPED_TRACE(c.name);
    CountingObject* car = AddCar(0.0f, 0.0f);
    auto search = Search(car, farTarget);
    const float endX = c.direction == kSearchReverse ? -200.0f : 200.0f;
    const SearchItem item = Straight(*search, StateAt(0, 0, 0, 10, c.stateDirection),
                                     OstVector_cl(endX, 0.0f, 0.0f), c.direction);
    const int before = car->placements;
    SearchState out;
    EXPECT_NE(search->TryStraightMove(item, out, false), 0);
    EXPECT_EQ(car->placements - before, c.steps);
    EXPECT_FLOAT_EQ(out.position.x, endX);
    EXPECT_EQ(out.direction, c.direction);
  }
}

TEST_F(Trials, StartSpeedZeroFailsASimulatedTrialButNotAJump) {
  AddWall(0.0f, 100.0f, 600.0f, 20.0f);
  CountingObject* car = AddCar(0.0f, 0.0f);
  auto search = Search(car, farTarget, 0.0f);
  SearchState out;
  const SearchItem beside = Straight(*search, StateAt(0, 0, 0, 0, kSearchStill),
                                     OstVector_cl(200.0f, 0.0f, 0.0f), kSearchForward);
  const size_t nodes = search->GetNodes().size();
  EXPECT_EQ(search->TryStraightMove(beside, out, false), 0);
  // A failure of speed, not of an obstacle: no detours.
  EXPECT_EQ(search->GetNodes().size(), nodes);
  EXPECT_TRUE(search->GetMoves().empty());
  const SearchItem away = Straight(*search, StateAt(1000, 0, 0, 0, kSearchStill),
                                   OstVector_cl(1600.0f, 0.0f, 0.0f), kSearchForward);
  EXPECT_EQ(search->TryStraightMove(away, out, false), 1);
}

TEST_F(Trials, AShuntIsTwoMovesOfOppositeDirectionsWithStandstillAtTheTurn) {
  CountingObject* car = AddCar(0.0f, 0.0f);
  auto search = Search(car, farTarget);
  search->m_open.Clear();
  const SearchState state = StateAt(0, 0, 0, 10, kSearchForward);
  SearchNode* from = search->CreateNode(state.position);
  SearchNode* to = search->CreateNode(OstVector_cl(400.0f, 0.0f, 0.0f), 100.0f / 57.295776f);
  search->PlanMoves(from, to, state, 0, 1, 0.0f, false);
  SearchItem shunt;
  for (const SearchItem& item : search->TakeItems()) {
    if (item.kind == SearchItem::kShunting) shunt = item;
  }
  ASSERT_EQ(shunt.kind, SearchItem::kShunting);
  SearchState out;
  const int second = search->TryShuntingMove(shunt, out);
  ASSERT_EQ(second, 2);
  const SearchMove& forward = search->GetMoves().at(1);
  const SearchMove& back = search->GetMoves().at(2);
  EXPECT_EQ(search->GetParents().at(1), 0);
  EXPECT_EQ(search->GetParents().at(2), 1);
  EXPECT_EQ(forward.direction, kSearchForward);
  EXPECT_EQ(back.direction, kSearchReverse);
  EXPECT_FLOAT_EQ(forward.end.speed, 0.0f);
  EXPECT_FLOAT_EQ(back.start.speed, 0.0f);
  EXPECT_FLOAT_EQ(back.start.position.x, forward.end.position.x);
  EXPECT_NEAR(out.position.x, 400.0f, 1e-3f);
  EXPECT_NEAR(out.position.y, 0.0f, 1e-3f);
  EXPECT_EQ(out.direction, kSearchReverse);
}

TEST_F(Trials, AHeadOnBoxGivesTwoCornersOfOppositeSenseButADirectStraightNone) {
  CountingObject* house = AddWall(300.0f, 0.0f, 50.0f, 400.0f);
  const ECollisionObject& box = BoxOf(house);
  CountingObject* car = AddCar(0.0f, 0.0f);
  auto search = Search(car, farTarget);
  const SearchState state = StateAt(0, 0, 0, 10, kSearchForward);

  SearchState out;
  const SearchItem direct =
      Straight(*search, state, OstVector_cl(600.0f, 0.0f, 0.0f), kSearchForward | kSearchDirect);
  ASSERT_EQ(direct.kind, SearchItem::kDirect);
  EXPECT_EQ(search->TryStraightMove(direct, out, true), 0);
  EXPECT_TRUE(CornerNodes(*search, box).empty());
  EXPECT_TRUE(search->m_detourHistory.empty());
  EXPECT_TRUE(direct.mStart->HasLink(direct.mTarget->id));

  // The corners may be pushed out by 40 only (their clearance).
  ERouterPolygon& outline = finder->GetEnvironment().GetCollisionObject(house)->GetOutline();
  for (int i = 0; i < outline.GetNumPoints(); ++i) outline.SetClearance(i, 40.0f);
  const SearchItem straight =
      Straight(*search, state, OstVector_cl(600.0f, 0.0f, 0.0f), kSearchForward);
  EXPECT_EQ(search->TryStraightMove(straight, out, false), 0);
  const auto corners = CornerNodes(*search, box);
  ASSERT_EQ(corners.size(), 2u);
  EXPECT_NE(corners[0]->sense, corners[1]->sense);
  std::set<float> sides;
  for (const SearchNode* corner : corners) {
    EXPECT_EQ(corner->depth, 0);
    EXPECT_TRUE(straight.mStart->HasLink(corner->id));
    EXPECT_TRUE(corner->HasLink(straight.mTarget->id));
    // Beyond the near face's ends, along the corners' bisectors.
    const OstVector_cl& plain = box.GetOutline().GetPoint(corner->corner);
    EXPECT_FLOAT_EQ(plain.x, 275.0f);
    EXPECT_NEAR(std::hypot(corner->position.x - plain.x, corner->position.y - plain.y), 40.0f,
                1e-3f);
    EXPECT_LT(corner->position.x, 275.0f);
    EXPECT_GT(std::fabs(corner->position.y), 200.0f);
    EXPECT_FLOAT_EQ(corner->position.z, 0.0f);
    sides.insert(corner->position.y > 0.0f ? 1.0f : -1.0f);
  }
  EXPECT_EQ(sides.size(), 2u);
  EXPECT_FALSE(straight.mStart->HasLink(straight.mTarget->id));
  // The detours are planned at once (with step nodes near the house).
  for (const SearchItem& item : search->TakeItems()) {
    EXPECT_EQ(item.mTarget->obstacleId, box.GetId());
  }
}

TEST_F(Trials, ACornerOutsideTheMapBoundaryIsLeftOutWhileTheTargetLiesInside) {
  CountingObject* house = AddWall(300.0f, 0.0f, 50.0f, 400.0f);
  const ECollisionObject& box = BoxOf(house);
  EPolygon& boundary = scene.GetBoundary();
  boundary.SetRecordUndo(false);
  for (const OstVector_cl& p : {OstVector_cl(-2000, -2000, 0), OstVector_cl(2000, -2000, 0),
                                OstVector_cl(2000, 250, 0), OstVector_cl(-2000, 250, 0)}) {
    boundary.AddPoint(p);
  }
  boundary.SetClosed(true);
  CountingObject* car = AddCar(0.0f, 0.0f);
  auto search = Search(car, farTarget);
  const SearchItem straight = Straight(*search, StateAt(0, 0, 0, 10, kSearchForward),
                                       OstVector_cl(600.0f, 0.0f, 0.0f), kSearchForward);
  SearchState out;
  EXPECT_EQ(search->TryStraightMove(straight, out, false), 0);
  // The upper corner's detour would stand beyond y = 250.
  const auto corners = CornerNodes(*search, box);
  ASSERT_EQ(corners.size(), 1u);
  EXPECT_LT(corners[0]->position.y, -200.0f);
}

TEST_F(Trials, AWalkRoundABoxOfNCornersStopsAfterNMinusOne) {
  CountingObject* house = AddWall(0.0f, 0.0f, 600.0f, 600.0f);
  ECollisionObject& box = *finder->GetEnvironment().GetCollisionObject(house);
  const int n = box.GetOutline().GetNumPoints();
  ASSERT_EQ(n, 4);
  CountingObject* car = AddCar(-1000.0f, 0.0f);
  auto search = Search(car, farTarget);
  SearchNode* target = search->CreateNode(OstVector_cl(2000.0f, 0.0f, 0.0f));
  SearchNode* at = search->CreateCornerNode(box.GetOutline().GetOffsetPoint(0, 200.0f, false), &box,
                                            false, 0, 0);
  for (int step = 1; step <= n; ++step) {
    SCOPED_TRACE(step);
    SearchItem item;
    item.start = StateAt(at->position.x, at->position.y, 0, 10, kSearchForward);
    item.mStart = at;
    item.mTarget = target;
    item.depth = 2;
    at->AddLink(target->id);
    const int lastId = SearchNode::GetLastId();
    search->AvoidObstacle(item, &box);
    // The corner walked to (a corner one further that the way would pass
    // behind comes one deeper still).
    SearchNode* next = nullptr;
    for (auto entry = search->GetNodes().upper_bound(lastId); entry != search->GetNodes().end();
         ++entry) {
      SearchNode* made = entry->second;
      if (made->obstacleId == box.GetId() && made->depth == at->depth + 1) next = made;
    }
    if (step == n) {
      EXPECT_EQ(SearchNode::GetLastId(), lastId);
      break;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(at->HasLink(next->id));
    EXPECT_EQ(next->corner, step % n);
    EXPECT_FALSE(next->sense);
    at = next;
  }
}

class BoatTrials : public Trials {
 protected:
  void SetUp() override {
    Trials::SetUp();
    AddSquareArea(0.0f, 0.0f, 500.0f, "Water");
    EPrototype* hull = BoxPrototype("Meadow", 200.0f, 100.0f, 100.0f);
    boat = Place(ACTOR_VEHICLE, hull, 0.0f, 0.0f);
    boat->SetTerrainClass(5);
    vehicles.AddVehicle(boat, VT_NOSQUAD);
    search = Search(boat, target);
  }
  // The water test with the search box placed at the point, turned by the
  // heading, for the first item the search planned.
  bool TestAt(float x, float y, float heading) {
    search->mCollisionBox.SetTransformFast(OstVector_cl(x, y, 0.0f),
                                           router_test::HeadingRotation(heading));
    return search->IsInWater(item, search->mCollisionBox, {search->m_waterArea});
  }

  CountingObject* boat = nullptr;
  EPointTarget target{OstVector_cl(300.0f, 0.0f, 0.0f)};
  std::unique_ptr<OpenLocalSearch> search;
  SearchItem item;
};

TEST_F(BoatTrials, MoreWetCornersThanDryOnesPass) {
  ASSERT_EQ(search->GetState(), ROUTE_COMPUTING);
  ASSERT_NE(search->m_waterArea, nullptr);
  item = search->TakeItems().at(0);
  const size_t nodes = search->GetNodes().size();
  // Turned by 45 degrees over the edge at x = 500: one corner beyond it.
  EXPECT_TRUE(TestAt(460.0f, 0.0f, 0.785398f));
  EXPECT_EQ(search->GetNodes().size(), nodes);
  // Two of four are not more wet than dry.
  EXPECT_FALSE(TestAt(500.0f, 0.0f, 0.0f));
}

TEST_F(BoatTrials, OneWetCornerAddsThreeNodesInsideTheWaterOnceOnly) {
  item = search->TakeItems().at(0);
  // Only the box corner nearest the water's corner (500, 500) is wet:
  // nodes at that corner and its two neighbours, pushed inside the water.
  EXPECT_FALSE(TestAt(500.0f, 500.0f, 0.0f));
  const auto inWater = CornerNodes(*search, *search->m_waterArea);
  ASSERT_EQ(inWater.size(), 3u);
  std::set<int> corners;
  for (const SearchNode* node : inWater) {
    EXPECT_TRUE(search->m_waterArea->GetOutline().IsInside(node->position));
    EXPECT_EQ(node->depth, item.mStart->depth + 1);
    EXPECT_TRUE(item.mStart->HasLink(node->id));
    corners.insert(node->corner);
  }
  EXPECT_EQ(corners.size(), 3u);
  // From the same start the three corners' records are made: no node
  // more, and the step still fails.
  const size_t nodes = search->GetNodes().size();
  const size_t records = search->m_detourHistory.size();
  EXPECT_FALSE(TestAt(480.0f, 490.0f, 0.0f));
  EXPECT_EQ(search->GetNodes().size(), nodes);
  EXPECT_EQ(search->m_detourHistory.size(), records);
}

// Whole searches: the path found, sampled every 10 units, never puts the
// mover's own box into an obstacle, and goes round it.
TEST_F(Trials, ACarRoutesRoundAHouseAndAPersonRoundAnLShapedWall) {
  struct Scene {
    const char* name;
    bool person;
  };
  for (const Scene& c : {Scene{"car round a house", false}, Scene{"person round an L", true}}) {
    SCOPED_TRACE(c.name);
    std::vector<CountingObject*> walls;
    EGenericObject* mover = nullptr;
    EPointTarget goal(OstVector_cl(0.0f, 0.0f, 0.0f));
    if (!c.person) {
      walls.push_back(AddWall(500.0f, 0.0f, 300.0f, 300.0f));
      mover = AddCar(0.0f, 0.0f);
      goal = EPointTarget(OstVector_cl(1000.0f, 0.0f, 0.0f));
    } else {
      // An L open towards the person: it must walk out of the corner and
      // round the long side.
      walls.push_back(AddWall(4300.0f, 0.0f, 30.0f, 300.0f));
      walls.push_back(AddWall(4200.0f, 135.0f, 200.0f, 30.0f));
      mover = AddPerson(4200.0f, 60.0f);
      goal = EPointTarget(OstVector_cl(4500.0f, 60.0f, 0.0f));
    }
    auto search = Search(mover, goal);
    RunToEnd(*search, 1e9);
    ASSERT_EQ(search->GetState(), ROUTE_SUCCESS);
    ERouterPath path;
    search->GetResult(path);
    EXPECT_EQ(path.GetKind(), ERouterPath::kCurves);
    EXPECT_LT(goal.GetDistance(path.GetPointAt(path.GetLength())), 5.0f);
    EXPECT_EQ(FirstOverlap(mover, path), -1.0f);
    // Round, not through: somewhere the way leaves the straight line.
    float widest = 0.0f;
    for (float d = 0.0f; d <= path.GetLength(); d += 10.0f) {
      widest = std::fmax(widest, std::fabs(path.GetPointAt(d).y - goal.GetPoint(0).y));
    }
    EXPECT_GT(widest, 100.0f);
    for (CountingObject* wall : walls) scene.RemoveActor(wall);
  }
}

}  // namespace
}  // namespace router_local_trials_test
