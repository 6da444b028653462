// Manoeuvre planning: which items the local search plans from a node in a
// given state towards another node (straights, curves, shunts, turns on the
// spot, step nodes), the request flag that leaves the alternatives out, and
// the passage nodes of container volumes.
#include "router_test/LocalSearchScene.h"

#include "service/ERouterVars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace router_local_planning_test {
namespace {

using router_test::OpenLocalSearch;
using router_test::TestObject;

constexpr float kDegrees = 3.14159265f / 180.0f;

// The planned items as sorted tokens: kind (S straight, C curve, H shunt,
// D direct straight) and the (first leg's) direction, e.g. "C1 H1".
std::string Describe(const std::vector<SearchItem>& items) {
  static const char kKinds[] = {'S', 'C', 'H', 'D'};
  std::vector<std::string> tokens;
  for (const SearchItem& item : items) {
    std::string token(1, item.kind >= 0 && item.kind < 4 ? kKinds[item.kind] : '?');
    token += std::to_string(item.direction);
    tokens.push_back(token);
  }
  std::sort(tokens.begin(), tokens.end());
  std::ostringstream text;
  for (size_t i = 0; i < tokens.size(); ++i) text << (i > 0 ? " " : "") << tokens[i];
  return text.str();
}

class Planning : public router_test::LocalSearchSceneTest {
 protected:
  // The search of the mover at the origin facing +x, with the items of its
  // construction taken off again.
  std::unique_ptr<OpenLocalSearch> Start(EGenericObject* mover, uint32_t flags = 0) {
    auto search = Search(mover, farTarget, 10.0f, flags);
    EXPECT_EQ(search->GetState(), ROUTE_COMPUTING);
    search->m_open.Clear();
    return search;
  }
  // A moving state at the position, facing the heading (radians).
  static SearchState MovingAt(float x, float y, float heading) {
    SearchState state;
    state.position = OstVector_cl(x, y, 0.0f);
    state.heading = heading;
    state.speed = 10.0f;
    state.direction = kSearchForward;
    return state;
  }
  // Plans from a node at the state's position towards a node at (x, y),
  // with the heading in degrees unless it is negative; answers the items.
  static std::vector<SearchItem> PlanTowards(OpenLocalSearch& search, const SearchState& state,
                                             float x, float y, float headingDegrees, bool direct,
                                             float cost = 0.0f) {
    SearchNode* from = search.CreateNode(state.position);
    const OstVector_cl at(x, y, 0.0f);
    SearchNode* to = headingDegrees < 0.0f ? search.CreateNode(at)
                                           : search.CreateNode(at, headingDegrees * kDegrees);
    from->AddLink(to->id);
    search.PlanMoves(from, to, state, 0, 1, cost, direct);
    return search.TakeItems();
  }

  // Straight ahead: the construction plans one straight and no step nodes.
  EPointTarget farTarget{OstVector_cl(5000.0f, 0.0f, 0.0f)};
};

struct VehicleCase {
  const char* name;
  float x, y;
  float headingDegrees;  // negative: the node has no heading
  const char* planned;
  const char* plannedOnlyFirst;  // from a direct straight's end
};

// From (0, 0) facing +x. The curve limit is 0.6 pi (108 degrees), the
// aligned band 3 degrees.
constexpr VehicleCase kVehicleCases[] = {
    {"ahead, no heading", 400, 0, -1, "S1", "S1"},
    {"ahead, heading within 3 degrees", 400, 0, 2, "S1", "S1"},
    {"ahead, heading 100 degrees off", 400, 0, 100, "C1 H1", "C1"},
    {"ahead, heading 110 degrees off", 400, 0, 110, "H1", ""},
    {"behind, no heading", -400, 0, -1, "H2 H2 S2", "S2"},
    {"behind, same heading", -400, 0, 1, "S2", "S2"},
    {"behind, heading 100 degrees off", -400, 0, 100, "C2 H2", "C2"},
    {"behind, heading 110 degrees off", -400, 0, 110, "H1", ""},
    {"left, no heading: curves, shunts and step nodes", 0, 400, -1, "C1 C2 D1 D2 H1 H2", "C1 C2"},
    {"ahead left, heading 45 degrees", 300, 300, 45, "C1 H1", "C1"},
    {"behind left, heading 30 degrees", -300, 300, 30, "C2 H2", "C2"},
    {"ahead left, heading turned round", 300, 300, 180, "C1 C2 H1", "C1 C2"},
    {"behind left, heading turned round", -300, 300, 200, "C1 C2 H2", "C1 C2"},
};

TEST_F(Planning, AVehicleGetsTheManoeuvresOfItsCase) {
  for (const VehicleCase& c : kVehicleCases) {
    SCOPED_TRACE(c.name);
    for (bool direct : {false, true}) {
      SCOPED_TRACE(direct ? "after a direct straight" : "alternatives");
      auto search = Start(AddCar(0.0f, 0.0f));
      const auto items =
          PlanTowards(*search, MovingAt(0, 0, 0), c.x, c.y, c.headingDegrees, direct);
      EXPECT_EQ(Describe(items), direct ? c.plannedOnlyFirst : c.planned);
    }
  }
}

TEST_F(Planning, EveryItemLeavesFromTheStateOneDeeperAtItsCost) {
  auto search = Start(AddCar(0.0f, 0.0f));
  const SearchState state = MovingAt(0, 0, 0);
  SearchNode* from = search->CreateNode(state.position);
  SearchNode* to = search->CreateNode(OstVector_cl(0.0f, 400.0f, 0.0f));
  search->PlanMoves(from, to, state, 7, 3, 120.0f, false);
  const auto items = search->TakeItems();
  ASSERT_FALSE(items.empty());
  for (const SearchItem& item : items) {
    EXPECT_EQ(item.parentMove, 7);
    EXPECT_EQ(item.depth, 4);
    EXPECT_FLOAT_EQ(item.startCost, 120.0f);
    EXPECT_EQ(item.mStart, from);
    EXPECT_EQ(item.kind == SearchItem::kDirect ? item.mTarget != to : item.mTarget == to, true);
  }
}

TEST_F(Planning, APersonWithItsBackToTheTargetTurnsOnTheSpotFor50More) {
  const bool curves = tx_rf_personusecurve.m_boolValue;
  tx_rf_personusecurve.SetRawBool(false);
  auto search = Start(AddPerson(0.0f, 0.0f));
  const auto items = PlanTowards(*search, MovingAt(0, 0, 0), -300, 0, -1, false, 100.0f);
  tx_rf_personusecurve.SetRawBool(curves);
  ASSERT_EQ(Describe(items), "S1");
  EXPECT_FLOAT_EQ(items[0].startCost, 150.0f);
  EXPECT_NEAR(items[0].start.heading, 3.14159265f, 1e-5f);
  // A person never shunts; with curves it also tries to walk round in an
  // arc to either side.
  auto curving = Start(AddPerson(0.0f, 0.0f));
  EXPECT_EQ(Describe(PlanTowards(*curving, MovingAt(0, 0, 0), -300, 0, -1, false)), "C1 C1 S1");
}

TEST_F(Planning, APersonBesideAHeadedNodeBehindTurnsOnTheSpot) {
  auto search = Start(AddPerson(0.0f, 0.0f));
  const auto items = PlanTowards(*search, MovingAt(0, 0, 0), -300, 300, 30, false);
  ASSERT_EQ(Describe(items), "S1");
  EXPECT_FLOAT_EQ(items[0].startCost, tx_rf_htp.m_floatValue);
}

TEST_F(Planning, FlagNoAlternativesPlansNoShuntsAndNoStepNodes) {
  auto search = Start(AddCar(0.0f, 0.0f), ERouterLocalSearch::kFlagNoAlternatives);
  // Beyond the curve limit the flag still drives a curve, not a shunt.
  EXPECT_EQ(Describe(PlanTowards(*search, MovingAt(0, 0, 0), 400, 0, 110, false)), "C1");
  EXPECT_EQ(Describe(PlanTowards(*search, MovingAt(0, 0, 0), -400, 0, -1, false)), "S2");
  const size_t nodes = search->GetNodes().size();
  EXPECT_EQ(Describe(PlanTowards(*search, MovingAt(0, 0, 0), 0, 400, -1, false)), "C1 C2");
  // Only the two nodes of the call: no step nodes.
  EXPECT_EQ(search->GetNodes().size(), nodes + 2);
  EXPECT_TRUE(search->m_detourHistory.empty());
}

TEST_F(Planning, StepNodesAreMadeOncePerStartCellAndHeadingBand) {
  auto search = Start(AddCar(0.0f, 0.0f));
  auto countDirect = [](const std::vector<SearchItem>& items) {
    return std::count_if(items.begin(), items.end(),
                         [](const SearchItem& item) { return item.kind == SearchItem::kDirect; });
  };
  const auto first = PlanTowards(*search, MovingAt(0, 0, 0), 0, 400, -1, false);
  EXPECT_EQ(countDirect(first), 2);
  // The same 80 x 80 cell and 0.2-radian band: made already.
  EXPECT_EQ(countDirect(PlanTowards(*search, MovingAt(50, 70, 0.15f), 0, 400, -1, false)), 0);
  // The next cell, and the next band.
  EXPECT_EQ(countDirect(PlanTowards(*search, MovingAt(90, 0, 0), 0, 400, -1, false)), 2);
  EXPECT_EQ(countDirect(PlanTowards(*search, MovingAt(0, 0, 0.25f), 0, 400, -1, false)), 2);

  // The node ahead stands one arm (half the step length, 125) along the
  // heading, the node behind one arm back; both lead to new target nodes.
  for (const SearchItem& item : first) {
    if (item.kind != SearchItem::kDirect) continue;
    const float expectedX = item.direction == kSearchForward ? 125.0f : -125.0f;
    EXPECT_NEAR(item.mTarget->position.x, expectedX, 1e-3f);
    EXPECT_NEAR(item.mTarget->position.y, 0.0f, 1e-3f);
    EXPECT_EQ(item.mTarget->corner, item.direction == kSearchForward ? -2 : -3);
    ASSERT_EQ(item.mTarget->GetNumLinks(), 1);
    EXPECT_EQ(search->FindNode(item.mTarget->GetLink(0))->position.x, farTarget.GetPoint(0).x);
  }
}

class ContainerPassage : public Planning {
 protected:
  // A container whose volume is 400 long and 600 wide around its position,
  // lying along x; its own box lets everybody through.
  TestObject* AddContainer(float x, float y) {
    EPrototype* prototype = MakePrototype(
        "Meadow", router_test::MakeDescription({router_test::BoxGeom(400, 600, 100)}));
    prototype->containedVolume = std::make_unique<EOrientedBox>(
        OstVector_cl(200.0f, 300.0f, 100.0f), OstVector_cl(0.0f, 0.0f, 0.0f), OstMatrix3x3_cl());
    TestObject* container = AddObject(ACTOR_OBJECT, prototype, OstVector_cl(x, y, 0.0f));
    Register(container);
    return container;
  }
};

TEST_F(ContainerPassage, EnteringGoesThroughTwoNodesBesideTheEndFacingTheMover) {
  TestObject* container = AddContainer(1000.0f, 0.0f);
  auto search = Start(AddCar(0.0f, 0.0f));
  const SearchState state = MovingAt(0, 0, 0);
  SearchNode* from = search->CreateNode(state.position);
  SearchNode* to = search->CreateNode(OstVector_cl(1000.0f, 0.0f, 0.0f));
  from->AddLink(to->id);
  search->PlanMoves(from, to, state, 0, 1, 0.0f, false);

  EXPECT_FALSE(from->HasLink(to->id));
  ASSERT_EQ(from->GetNumLinks(), 2);
  const float side = 300.0f + search->GetCornerOffset();
  std::vector<float> sides;
  for (int link : from->GetLinks()) {
    const SearchNode* passage = search->FindNode(link);
    ASSERT_NE(passage, nullptr);
    EXPECT_EQ(passage->containerId, container->GetID());
    EXPECT_EQ(passage->obstacleId, 0);
    EXPECT_NEAR(passage->position.x, 800.0f, 1e-3f);
    EXPECT_FLOAT_EQ(passage->position.z, 0.0f);
    EXPECT_TRUE(passage->HasLink(to->id));
    sides.push_back(passage->position.y);
  }
  std::sort(sides.begin(), sides.end());
  EXPECT_NEAR(sides[0], -side, 1e-3f);
  EXPECT_NEAR(sides[1], side, 1e-3f);
  // The two passage codes tell the sides apart.
  EXPECT_NE(search->FindNode(from->GetLink(0))->corner, search->FindNode(from->GetLink(1))->corner);
  // Items head for the passage nodes, none for the container's inside.
  for (const SearchItem& item : search->TakeItems()) EXPECT_NE(item.mTarget, to);
}

TEST_F(ContainerPassage, LeavingOverAnEndCrossesJustBeyondIt) {
  AddContainer(1000.0f, 0.0f);
  auto search = Start(AddCar(0.0f, 0.0f));
  const SearchState state = MovingAt(1000, 0, 0);
  SearchNode* from = search->CreateNode(state.position);
  SearchNode* to = search->CreateNode(OstVector_cl(1600.0f, 40.0f, 0.0f));
  search->PlanMoves(from, to, state, 0, 1, 0.0f, false);
  ASSERT_EQ(from->GetNumLinks(), 1);
  const SearchNode* passage = search->FindNode(from->GetLink(0));
  ASSERT_NE(passage, nullptr);
  EXPECT_NEAR(passage->position.x, 1201.0f, 1e-3f);
  EXPECT_NEAR(passage->position.y, 40.0f * 201.0f / 600.0f, 1e-3f);
}

TEST_F(ContainerPassage, FlagNoAlternativesPlansNoPassage) {
  AddContainer(1000.0f, 0.0f);
  auto search = Start(AddCar(0.0f, 0.0f), ERouterLocalSearch::kFlagNoAlternatives);
  const auto items = PlanTowards(*search, MovingAt(0, 0, 0), 1000, 0, -1, false);
  EXPECT_EQ(Describe(items), "S1");
  EXPECT_EQ(items[0].mTarget->containerId, -1);
}

}  // namespace
}  // namespace router_local_planning_test
