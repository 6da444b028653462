// The move planning and the move pushes: leaving and entering open houses,
// the way over the laid bridges to another island, where appended moves
// start, and what the pushes hand on.
#include "actions/base/EAction.h"
#include "actions/base/EActionList.h"
#include "actions/classes/EActionMove.h"
#include "base/ActionsTest.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "objects/services/MoveStep.h"
#include "objects_test/FakeObjectHouseServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EActorServices.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace actions_test {
namespace {

constexpr int kN = EGrid::kGridSize;

// The centre of a grid cell (cells of 128 from -16384).
OstVector_cl Cell(int col, int row) {
  return OstVector_cl(col * EGrid::kCellSize - EGrid::kHalfMap + 64.0f,
                      row * EGrid::kCellSize - EGrid::kHalfMap + 64.0f, 0.0f);
}

// A person (or any object) whose entered house and approach points the
// test sets; every approach point asked of it is kept.
class Unit : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_physicsObject;
  ~Unit() override { m_physicsObject = nullptr; }
  void Place(const OstVector_cl& p) { m_position = p; }
  EGenericObject* GetEnteredHouse() const override { return entered; }
  OstVector_cl ComputeApproachPoint(EActor* asker, int kind, OstVector_cl* direction) override {
    (void)direction;
    asked.push_back({asker, kind});
    return approach;
  }
  struct Ask {
    EActor* asker;
    int kind;
  };
  EGenericObject* entered = nullptr;
  OstVector_cl approach{0.0f, 0.0f, 0.0f};
  std::vector<Ask> asked;
};

// A queued action of any class name with the callback words the test
// gives (the route, building and bridge actions are not built here).
class QueuedAction : public EAction {
 public:
  explicit QueuedAction(std::string name) : m_name(std::move(name)) {}
  const char* GetClassName() const override { return m_name.c_str(); }
  int Update() override { return kRunning; }
  void GetCallbackData(ActionCallback& callback) override {
    EAction::GetCallbackData(callback);
    for (size_t i = 0; i < words.size() && i < 8; ++i) callback.Parameters[i] = words[i];
  }
  std::vector<ActionParameters> words;

 private:
  std::string m_name;
};

QueuedAction* FindPathTo(const OstVector_cl& p) {
  auto* action = new QueuedAction("EActionFindPath");
  action->words.resize(3);
  action->words[0].fValue = p.x;
  action->words[1].fValue = p.y;
  action->words[2].fValue = p.z;
  return action;
}
QueuedAction* HouseAction(const char* name, int houseId) {
  auto* action = new QueuedAction(name);
  action->words.resize(1);
  action->words[0].iValue = houseId;
  return action;
}

// A bridge install point with fixed ends; the scene owns it once added.
class BridgePoint : public EActor, public EBridgeInstallPoint {
 public:
  BridgePoint(uint8_t first, uint8_t second, const OstVector_cl& firstEnd,
              const OstVector_cl& secondEnd)
      : EActor(ACTOR_BRIDGEINSTALLPOINT), m_ends{firstEnd, secondEnd}, m_areas{first, second} {}
  using EActor::GetApproachPoint;
  OstVector_cl GetApproachPoint(int kind) override {
    return kind == TARGET_PONTON_BRIDGE ? m_ends[0] : m_ends[1];
  }
  uint8_t& FirstArea() override { return m_areas[0]; }
  uint8_t& SecondArea() override { return m_areas[1]; }
  const EOrientedBox* GetOrientedBox() const override { return nullptr; }

 private:
  OstVector_cl m_ends[2];
  uint8_t m_areas[2];
};

EBridgeInstallPoint* AsBridgePoint(EActor* actor) {
  return static_cast<BridgePoint*>(actor);
}

// The physics trace: the owner it answers, and the segments and the
// watched object's collision mode during each trace.
class Trace : public EPhysicsTraceServices {
 public:
  Trace() { Set(this); }
  ~Trace() override { Set(nullptr); }
  EActor* TraceLineOwner(const OstVector_cl& start, const OstVector_cl& end) override {
    segments.push_back({start, end});
    modes.push_back(watched != nullptr ? watched->GetCollisionMode() : -1);
    return hit;
  }
  struct Segment {
    OstVector_cl start, end;
  };
  EActor* hit = nullptr;
  PHPhysicsObject* watched = nullptr;
  std::vector<Segment> segments;
  std::vector<int> modes;
};

// A step as the tests compare it.
struct Step {
  int kind;
  OstVector_cl point;
  const EActor* object;
  int targetPoint;
  float distance;
};
bool operator==(const Step& a, const Step& b) {
  return a.kind == b.kind && a.point.x == b.point.x && a.point.y == b.point.y &&
         a.point.z == b.point.z && a.object == b.object && a.targetPoint == b.targetPoint &&
         a.distance == b.distance;
}
std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << "(" << s.kind << ", " << s.point.x << " " << s.point.y << " " << s.point.z << ", "
             << s.object << ", " << s.targetPoint << ", " << s.distance << ")";
}
Step S(int kind, const OstVector_cl& p, const EActor* object = nullptr, int tp = 0,
       float distance = 0.0f) {
  return {kind, p, object, tp, distance};
}
std::vector<Step> Steps(const MovePlan& plan) {
  std::vector<Step> steps;
  for (const MoveStep& m : plan)
    steps.push_back({m.kind, m.point, m.object, m.targetPoint, m.distance});
  return steps;
}

// The queued actions: the moves with their target, the others by name.
std::vector<std::string> Queued(const EActionList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) {
    const EAction* action = list.GetAction(i);
    std::ostringstream text;
    text << action->GetClassName();
    if (const auto* move = dynamic_cast<const EActionMove*>(action))
      text << " " << move->GetTargetX() << " " << move->GetTargetY();
    names.push_back(text.str());
  }
  return names;
}
std::string MoveTo(const OstVector_cl& p) {
  std::ostringstream text;
  text << "EActionMove " << p.x << " " << p.y;
  return text.str();
}

constexpr int kMove = MoveStep::kPoint;
constexpr int kTarget = MoveStep::kTarget;
constexpr int kEnter = MoveStep::kEnterHouse;
constexpr int kLeave = MoveStep::kLeaveHouse;
constexpr int kCross = MoveStep::kCrossBridge;

// Three islands side by side: 1 in the columns 0 .. 99, 2 in 100 .. 149, 3
// in 150 .. 255; a water column at 200. Two open houses on island 1.
class MovePlanTest : public ActionListTest {
 protected:
  void SetUp() override {
    ActionListTest::SetUp();
    EScene::SetInstance(&scene);
    previousCast = EScene::RegisterBridgeInstallPointCast(&AsBridgePoint);
    for (int row = 0; row < kN; ++row) {
      for (int col = 0; col < kN; ++col)
        scene.GetGrid().SetIslandId(col, row, col < 100 ? 1 : col < 150 ? 2 : 3);
      scene.GetGrid().SetIslandId(200, row, EGrid::kAreaWater);
    }
    person.Place(Cell(10, 10));
    auto& h1 = houses.AddHouse(&house, 7);
    h1.inFront = Cell(20, 20);
    h1.behind = Cell(20, 21);
    auto& h2 = houses.AddHouse(&otherHouse, 8);
    h2.inFront = Cell(30, 30);
    h2.behind = Cell(30, 31);
  }
  void TearDown() override {
    scene.Clear();
    EScene::RegisterBridgeInstallPointCast(previousCast);
    EScene::SetInstance(nullptr);
    ActionListTest::TearDown();
  }

  // A bridge between two islands, its ends in their cells; the scene owns it.
  BridgePoint* AddBridge(uint8_t first, uint8_t second, const OstVector_cl& firstEnd,
                         const OstVector_cl& secondEnd, bool installed = true) {
    auto* bridge = new BridgePoint(first, second, firstEnd, secondEnd);
    scene.InsertActor(bridge, false);
    vehicles.AddBridge(bridge).laid = installed;
    return bridge;
  }
  EActionList& ListOf(EGenericObject& object) {
    return static_cast<EActionList&>(object.GetActionQueue());
  }
  void Queue(EGenericObject& object, EAction* action) {
    ASSERT_TRUE(ListOf(object).PushAction(ACTION_APPEND, action));
    action->SetOwner(&object);
  }

  EScene scene;
  EBridgeInstallPointCast previousCast = nullptr;
  objects_test::FakeObjectHouseServices houses;
  objects_test::FakeObjectVehicleServices vehicles;
  Trace trace;
  Unit person{ACTOR_PERSON};
  Unit house{ACTOR_OPEN_HOUSE};
  Unit otherHouse{ACTOR_OPEN_HOUSE};
  MovePlan plan;
};

// --- Open houses ---

TEST_F(MovePlanTest, PointInTheHouseThePersonIsInIsOnePlainMove) {
  person.entered = &house;
  trace.hit = &house;
  const OstVector_cl inside(20.0f, 30.0f, 5.0f);
  EXPECT_TRUE(person.PlanMove(&house, inside, ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, inside)}));
  // The ray runs from 50 above the point to 100 below it.
  ASSERT_EQ(trace.segments.size(), 1u);
  EXPECT_EQ(trace.segments[0].start.z, 55.0f);
  EXPECT_EQ(trace.segments[0].end.z, -95.0f);
}

TEST_F(MovePlanTest, HouseWithoutGroundEntranceCannotBeLeft) {
  person.entered = &house;
  houses.houses[&house].groundEntrance = false;
  for (EActor* target : {static_cast<EActor*>(nullptr), static_cast<EActor*>(&otherHouse)}) {
    trace.hit = target;
    plan.assign(2, MoveStep());
    EXPECT_FALSE(person.PlanMove(target, Cell(20, 20), ACTION_NEWLIST, &plan));
    EXPECT_TRUE(plan.empty());
  }
  // Nothing is pushed either.
  person.PushMoveActions(ACTION_APPEND, nullptr, Cell(20, 20), false);
  EXPECT_EQ(ListOf(person).GetCount(), 0);
}

TEST_F(MovePlanTest, PersonOutsideIsLedIntoTheTargetHouse) {
  trace.hit = &house;
  const OstVector_cl inside(20.0f, 30.0f, 5.0f);
  const OstVector_cl door = houses.houses[&house].inFront;
  EXPECT_TRUE(person.PlanMove(&house, inside, ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan),
            (std::vector<Step>{S(kMove, door), S(kEnter, door, &house), S(kMove, inside)}));
  EXPECT_TRUE(person.PlanMove(&house, inside, ACTION_NEWLIST, nullptr));
}

TEST_F(MovePlanTest, LockedHouseIsPlannedUpToTheEnterStep) {
  houses.houses[&house].locked = true;
  trace.hit = &house;
  const OstVector_cl door = houses.houses[&house].inFront;
  EXPECT_FALSE(person.PlanMove(&house, Cell(11, 11), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, door), S(kEnter, door, &house)}));
  EXPECT_FALSE(person.PlanMove(&house, Cell(11, 11), ACTION_NEWLIST, nullptr));

  // From inside another house: out of that one first.
  person.entered = &otherHouse;
  const OstVector_cl out = houses.houses[&otherHouse].behind;
  EXPECT_FALSE(person.PlanMove(&house, Cell(11, 11), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, out), S(kLeave, out, &otherHouse),
                                            S(kMove, door), S(kEnter, door, &house)}));
}

TEST_F(MovePlanTest, PersonInsideGoesOutThroughTheDoorToAPointOutside) {
  person.entered = &house;
  const OstVector_cl behind = houses.houses[&house].behind;
  const OstVector_cl outside = Cell(40, 40);
  EXPECT_TRUE(person.PlanMove(nullptr, outside, ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan),
            (std::vector<Step>{S(kMove, behind), S(kLeave, behind, &house), S(kMove, outside)}));
  // The route outside starts at the point in front of the door.
  houses.houses[&house].inFront = Cell(120, 10);
  EXPECT_TRUE(person.PlanMove(nullptr, Cell(130, 10), ACTION_NEWLIST, &plan));
  EXPECT_EQ(plan.size(), 3u);
}

TEST_F(MovePlanTest, TargetHouseComesFromTheRayThePersonOrTheParentHouse) {
  const OstVector_cl door = houses.houses[&otherHouse].inFront;
  const std::vector<Step> intoOther = {S(kMove, door), S(kEnter, door, &otherHouse),
                                       S(kMove, Cell(12, 12))};
  // The ray hits another open house than the one aimed at.
  trace.hit = &otherHouse;
  EXPECT_TRUE(person.PlanMove(&house, Cell(12, 12), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), intoOther);
  // A hit that is no open house, or none: no house.
  Unit crate(ACTOR_OBJECT);
  trace.hit = &crate;
  EXPECT_TRUE(person.PlanMove(&house, Cell(12, 12), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, Cell(12, 12))}));
  // A person inside a house.
  Unit other(ACTOR_PERSON);
  other.entered = &otherHouse;
  EXPECT_TRUE(person.PlanMove(&other, Cell(12, 12), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), intoOther);
  // An object of a house, by its parent-house id; -1 is none.
  crate.SetParentHouseId(8);
  EXPECT_TRUE(person.PlanMove(&crate, Cell(12, 12), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), intoOther);
  crate.SetParentHouseId(-1);
  EXPECT_TRUE(person.PlanMove(&crate, Cell(12, 12), ACTION_NEWLIST, &plan));
  EXPECT_EQ(plan.size(), 1u);
}

TEST_F(MovePlanTest, ObjectsThatAreNoPersonsIgnoreHouses) {
  Unit car(ACTOR_VEHICLE);
  car.entered = &house;
  trace.hit = &house;
  EXPECT_TRUE(car.PlanMove(&house, Cell(12, 12), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, Cell(12, 12))}));
  EXPECT_TRUE(trace.segments.empty());
}

TEST_F(MovePlanTest, QueuedHouseActionsDecideWhereThePersonWillBe) {
  // Queued: enter house 7, then a plain action, then leave it.
  Queue(person, HouseAction("EActionEnterHouse", 7));
  Queue(person, new QueuedAction("TestActionA"));
  Queue(person, HouseAction("EActionLeaveHouse", 7));
  const OstVector_cl behind = houses.houses[&house].behind;
  const std::vector<Step> outOfHouse = {S(kMove, behind), S(kLeave, behind, &house),
                                        S(kMove, Cell(30, 30))};
  const std::vector<Step> plain = {S(kMove, Cell(30, 30))};
  struct Case {
    ActionInsertMode mode;
    std::vector<Step> steps;
  };
  const Case kCases[] = {
      {ACTION_APPEND, plain},                 // all three: in and out again
      {ACTION_REPLACEFIRST, plain},           // all three
      {ACTION_INSERTAFTERFIRST, outOfHouse},  // the first: inside
      {ACTION_INSERTBEFORELAST, outOfHouse},  // the first two: inside
      {ACTION_INSERT, plain},                 // none
      {ACTION_NEWLIST, plain},                // none
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(person.PlanMove(nullptr, Cell(30, 30), c.mode, &plan));
    EXPECT_EQ(Steps(plan), c.steps);
  }
}

// --- Islands and bridges ---

TEST_F(MovePlanTest, InstalledBridgeGivesMoveCrossMove) {
  const OstVector_cl near(98 * 128.0f - 16384.0f, 0.0f, 0.0f);
  const OstVector_cl far(101 * 128.0f - 16384.0f, 0.0f, 0.0f);
  BridgePoint* bridge = AddBridge(1, 2, near, far);
  const OstVector_cl target = Cell(120, 40);
  EXPECT_TRUE(person.PlanMove(nullptr, target, ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan),
            (std::vector<Step>{S(kMove, near), S(kCross, near, bridge), S(kMove, target)}));
  // The other way round the bridge is taken from its second end.
  person.Place(Cell(120, 40));
  EXPECT_TRUE(person.PlanMove(nullptr, Cell(10, 10), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan),
            (std::vector<Step>{S(kMove, far), S(kCross, far, bridge), S(kMove, Cell(10, 10))}));
}

TEST_F(MovePlanTest, SameIslandOrNoIslandIsOnePlainMove) {
  AddBridge(1, 2, Cell(98, 0), Cell(101, 0));
  for (const OstVector_cl& end : {Cell(50, 50), Cell(200, 50)}) {
    EXPECT_TRUE(person.PlanBridgeRoute(person.GetObjectPosition(), end, &plan));
    EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, end)}));
    plan.clear();
  }
  // Without a plan two different islands are never joined.
  EXPECT_TRUE(person.PlanBridgeRoute(Cell(10, 10), Cell(50, 50), nullptr));
  EXPECT_FALSE(person.PlanBridgeRoute(Cell(10, 10), Cell(120, 50), nullptr));
}

TEST_F(MovePlanTest, BridgesChainOverAnIslandBetween) {
  BridgePoint* second = AddBridge(3, 2, Cell(151, 5), Cell(148, 5));
  BridgePoint* first = AddBridge(1, 2, Cell(99, 5), Cell(100, 5));
  EXPECT_TRUE(person.PlanBridgeRoute(Cell(10, 10), Cell(160, 9), &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, Cell(99, 5)), S(kCross, Cell(99, 5), first),
                                            S(kMove, Cell(148, 5)), S(kCross, Cell(148, 5), second),
                                            S(kMove, Cell(160, 9))}));
}

TEST_F(MovePlanTest, TwoBridgesToAThirdUnreachableIslandEndFalseWithTheLastChain) {
  BridgePoint* a = AddBridge(1, 2, Cell(99, 1), Cell(100, 1));
  BridgePoint* b = AddBridge(1, 2, Cell(99, 2), Cell(100, 2));
  EXPECT_FALSE(person.PlanMove(nullptr, Cell(160, 9), ACTION_NEWLIST, &plan));
  // The last chain tried: over b to island 2 and back over a from its
  // second end; no final point.
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, Cell(99, 2)), S(kCross, Cell(99, 2), b),
                                            S(kMove, Cell(100, 1)), S(kCross, Cell(100, 1), a)}));
}

TEST_F(MovePlanTest, BridgeNotLaidIsPlannedButTheRouteFails) {
  BridgePoint* bridge = AddBridge(1, 2, Cell(99, 1), Cell(100, 1), false);
  EXPECT_FALSE(person.PlanMove(nullptr, Cell(120, 9), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan),
            (std::vector<Step>{S(kMove, Cell(99, 1)), S(kCross, Cell(99, 1), bridge)}));
  // Without any bridge the point alone, as if on the same island.
  scene.RemoveActor(bridge);
  EXPECT_TRUE(person.PlanMove(nullptr, Cell(120, 9), ACTION_NEWLIST, &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, Cell(120, 9))}));
}

TEST_F(MovePlanTest, EndOutsideTheMapBoundaryCountsOnTheNearestIsland) {
  BridgePoint* bridge = AddBridge(1, 3, Cell(99, 1), Cell(150, 1));
  const OstVector_cl water = Cell(200, 9);
  // Without a boundary the water end is no island: one plain move.
  EXPECT_TRUE(person.PlanBridgeRoute(Cell(10, 10), water, &plan));
  EXPECT_EQ(plan.size(), 1u);
  // Outside the boundary, the island next to it (3) is the end's.
  EPolygon& boundary = scene.GetBoundary();
  boundary.AddPoint(-16000.0f, -16000.0f, 0.0f);
  boundary.AddPoint(8000.0f, -16000.0f, 0.0f);
  boundary.AddPoint(8000.0f, 16000.0f, 0.0f);
  boundary.AddPoint(-16000.0f, 16000.0f, 0.0f);
  plan.clear();
  EXPECT_TRUE(person.PlanBridgeRoute(Cell(10, 10), water, &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, Cell(99, 1)), S(kCross, Cell(99, 1), bridge),
                                            S(kMove, water)}));
}

// --- Where appended moves start ---

TEST_F(MovePlanTest, AppendingPlansFromTheLastQueuedRoute) {
  AddBridge(1, 2, Cell(99, 1), Cell(100, 1));
  Queue(person, FindPathTo(Cell(50, 50)));
  Queue(person, FindPathTo(Cell(120, 50)));
  Queue(person, new QueuedAction("TestActionA"));
  // Appended: the start is on island 2 already.
  EXPECT_TRUE(person.PlanMove(nullptr, Cell(130, 60), ACTION_APPEND, &plan));
  EXPECT_EQ(Steps(plan), (std::vector<Step>{S(kMove, Cell(130, 60))}));
  // Any other mode starts from the person: over the bridge.
  EXPECT_TRUE(person.PlanMove(nullptr, Cell(130, 60), ACTION_INSERT, &plan));
  EXPECT_EQ(plan.size(), 3u);
}

// --- The pushes ---

TEST_F(MovePlanTest, MoveToPositionFindsTheOpenHouseUnderThePoint) {
  PHPhysicsObject own;
  own.SetCollisionMode(PHYSIC_COLLISION_NOWORLD);
  person.m_physicsObject = &own;
  trace.watched = &own;
  trace.hit = &house;
  houses.calls.clear();
  person.PushActionMoveToPosition(ACTION_APPEND, Cell(11, 11), false);
  // Once to find the target, once for the house the point lies in; the
  // own physics object is left out of both and restored.
  ASSERT_EQ(trace.segments.size(), 2u);
  EXPECT_EQ(trace.modes,
            (std::vector<int>{PHYSIC_COLLISION_NOTRACELINE, PHYSIC_COLLISION_NOTRACELINE}));
  EXPECT_EQ(own.GetCollisionMode(), PHYSIC_COLLISION_NOWORLD);
  EXPECT_EQ(trace.segments[0].start.z, 50.0f);
  EXPECT_EQ(trace.segments[0].end.z, -100.0f);
  // The house was planned into through its door.
  EXPECT_EQ(houses.calls,
            (std::vector<std::string>{"IsOpenHouse", "IsOpenHouse", "HasGroundEntrance",
                                      "GetEntrancePosition front", "IsLocked"}));
  // The move to the door, the entering and the move to the point.
  EXPECT_EQ(
      Queued(ListOf(person)),
      (std::vector<std::string>{MoveTo(Cell(20, 20)), "EActionEnterHouse", MoveTo(Cell(11, 11))}));
}

TEST_F(MovePlanTest, MoveToPositionOverAnythingElseIsAPlainMove) {
  Unit crate(ACTOR_OBJECT);
  trace.hit = &crate;
  houses.calls.clear();
  person.PushActionMoveToPosition(ACTION_APPEND, Cell(11, 11), false);
  EXPECT_EQ(trace.segments.size(), 1u);
  EXPECT_EQ(houses.calls, (std::vector<std::string>{"IsOpenHouse", "GetOpenHouse -1"}));
  EXPECT_EQ(Queued(ListOf(person)), (std::vector<std::string>{MoveTo(Cell(11, 11))}));
}

TEST_F(MovePlanTest, MoveToPositionPlansBridgesButNoHouses) {
  AddBridge(1, 2, Cell(99, 1), Cell(100, 1));
  person.entered = &house;
  person.PushMoveToPosition(ACTION_APPEND, Cell(120, 9), false);
  EXPECT_EQ(
      Queued(ListOf(person)),
      (std::vector<std::string>{MoveTo(Cell(99, 1)), "EActionCrossBridge", MoveTo(Cell(120, 9))}));
  EXPECT_TRUE(houses.calls.empty());
  // Appended behind a queued route: from its end, on island 2 already.
  ListOf(person).Clear();
  Queue(person, FindPathTo(Cell(110, 9)));
  person.PushMoveToPosition(ACTION_APPEND, Cell(120, 9), false);
  EXPECT_EQ(Queued(ListOf(person)),
            (std::vector<std::string>{"EActionFindPath", MoveTo(Cell(120, 9))}));
}

TEST_F(MovePlanTest, FollowingATargetAlwaysEndsWithATargetStep) {
  // The target on island 3, which no bridge reaches.
  AddBridge(1, 2, Cell(99, 1), Cell(100, 1));
  Unit leader(ACTOR_PERSON);
  leader.approach = Cell(160, 9);
  person.PushActionMoveToTarget(ACTION_APPEND, &leader, TARGET_FOLLOW, 77.0f);
  // The approach point, then the target step's move (routes are off).
  ASSERT_EQ(leader.asked.size(), 2u);
  EXPECT_EQ(leader.asked[0].asker, &person);
  EXPECT_EQ(leader.asked[0].kind, TARGET_FOLLOW);
  EXPECT_EQ(leader.asked[1].kind, TARGET_FOLLOW);
  // To the bridge, across it, then to the leader.
  EXPECT_EQ(
      Queued(ListOf(person)),
      (std::vector<std::string>{MoveTo(Cell(99, 1)), "EActionCrossBridge", MoveTo(Cell(160, 9))}));
}

TEST_F(MovePlanTest, MoveToATargetEndsAtTheTargetWhenPlanned) {
  Unit crate(ACTOR_OBJECT);
  crate.approach = Cell(12, 12);
  person.PushActionMoveToTarget(ACTION_APPEND, &crate, TARGET_USE, 30.0f);
  ASSERT_EQ(crate.asked.size(), 2u);
  EXPECT_EQ(crate.asked[1].kind, TARGET_USE);
  EXPECT_EQ(Queued(ListOf(person)), (std::vector<std::string>{MoveTo(Cell(12, 12))}));
  // A locked house keeps its plan but no target step.
  crate.asked.clear();
  crate.SetParentHouseId(7);
  houses.houses[&house].locked = true;
  person.PushActionMoveToTarget(ACTION_APPEND, &crate, TARGET_USE, 30.0f);
  EXPECT_EQ(crate.asked.size(), 1u);
}

// --- The house seam's default ---

TEST(HouseServicesDefault, AnswersAsForAHouseWithoutEntranceDoor) {
  EObjectHouseServices* houses = EObjectHouseServices::Get();
  EScene scene;
  EScene::SetInstance(&scene);
  auto* house = new Unit(ACTOR_OPEN_HOUSE);
  house->Place(OstVector_cl(3.0f, 4.0f, 5.0f));
  scene.InsertActor(house, false);
  Unit crate(ACTOR_OBJECT);
  EXPECT_TRUE(houses->IsOpenHouse(house));
  EXPECT_FALSE(houses->IsOpenHouse(&crate));
  EXPECT_FALSE(houses->IsOpenHouse(nullptr));
  EXPECT_TRUE(houses->HasGroundEntrance(*house));
  EXPECT_FALSE(houses->IsLocked(*house));
  for (auto side : {EObjectHouseServices::kInFront, EObjectHouseServices::kBehind}) {
    const OstVector_cl at = houses->GetEntrancePosition(*house, side);
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, 4.0f);
    EXPECT_EQ(at.z, 5.0f);
  }
  // The open house of an id is the scene's.
  EXPECT_EQ(houses->GetOpenHouse(house->GetID()), house);
  EXPECT_EQ(houses->GetOpenHouse(house->GetID() + 1), nullptr);
  EXPECT_EQ(houses->GetOpenHouse(-1), nullptr);
  scene.Clear();
  EScene::SetInstance(nullptr);
  EXPECT_EQ(houses->GetOpenHouse(1), nullptr);
}

}  // namespace
}  // namespace actions_test
