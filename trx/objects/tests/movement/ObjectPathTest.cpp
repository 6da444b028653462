// Object paths on a straight four-node path along x (0, 1000, 2000, 3000)
// whose lanes lie on the centre line (no widths): the start node, the
// speed, the stuck skip, lanes by type, laps, the end test and the
// mission's answers. The objects get the real action list, so the moves a
// path pushes are seen in the queue.
#include "movement/MovementFixture.h"

#include "actions/base/EAction.h"
#include "actions/base/EActionList.h"
#include "actions/classes/EActionMove.h"
#include "actions_test/TestActions.h"
#include "objects/core/EObjectVars.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace movement_test {
namespace {

using objects_test::FakeObjectGameServices;
using objects_test::FakeObjectRouteServices;

// Runs the path code of a mover against one street and reads the outcome from its fields and from
// the moves in its queue. SetObjectPath picks the start node and pushes the first lap;
// UpdateObjectPath ramps the speed and pushes further laps once the queue is empty;
// UpdatePathStep, also reached through Update, tests for the end and acts on the mission's answer.
// End tests skip the first two and build the state with AtLaneEnd. Clearing the queue stands for
// the mover having finished its moves.
constexpr float kNodeX[] = {0.0f, 1000.0f, 2000.0f, 3000.0f};

// Counts from zero, so index 3 is the fourth node. An index past the end gives null. The tests
// compare the returned pointers, which tells apart lanes whose points share the same coordinates.
const EPolygonPoint* PointAt(const EPolygon& lane, int index) {
  const BLListNode<EPolygonPoint*>* node = lane.GetPoints().GetHead();
  for (int i = 0; node != nullptr && i < index; ++i) node = node->GetNext();
  return node != nullptr ? node->GetValue() : nullptr;
}

class ObjectPathTest : public testing::Test {
 protected:
  void SetUp() override {
    // Other tests of the binary put fake queues in place; these objects get
    // the action list, as they do in the program.
    EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
    EScene::SetInstance(&scene);
    game.Install();
    EPolygon line;
    for (float x : kNodeX) line.AddPoint(x, 0.0f, 0.0f);
    path.SetName("street");
    path.SetPolygon(line);
    mover = std::make_unique<TestMover>(ACTOR_VEHICLE);
  }
  void TearDown() override {
    // Freed while the scene is still registered, so the mover never outlives the scene it could
    // look up.
    mover.reset();
    EScene::SetInstance(nullptr);
    // The routing variables are program-wide; left on, they would change the class of the moves
    // pushed in later tests.
    tx_rf_use.SetBool(false);
    tx_rf_useforcivil.SetBool(false);
  }

  void SetType(int32_t type) { path.SetPathType(type); }
  void PlaceAt(float x, float y = 0.0f) { mover->m_position = OstVector_cl(x, y, 0.0f); }
  EActionList& Queue() const { return static_cast<EActionList&>(mover->GetActionQueue()); }
  std::vector<std::string> QueuedClasses() const {
    std::vector<std::string> names;
    for (int i = 0; i < Queue().GetCount(); ++i)
      names.emplace_back(Queue().GetAction(i)->GetClassName());
    return names;
  }
  // The x of every queued move's target, in queue order (other actions
  // give NaN).
  std::vector<float> QueuedMoveX() const {
    std::vector<float> xs;
    for (int i = 0; i < Queue().GetCount(); ++i) {
      const auto* move = dynamic_cast<const EActionMove*>(Queue().GetAction(i));
      xs.push_back(move != nullptr ? move->GetTargetX() : std::nanf(""));
    }
    return xs;
  }
  // Puts the object at the end of its lane's last lap, its queue empty.
  void AtLaneEnd(bool forward, int32_t type) {
    SetType(type);
    mover->m_objectPath = &path;
    mover->m_pathForward = forward;
    // The type PATH_BACKWARD swaps the lanes: forward on such a path takes the backward lane, and
    // backward on it takes the forward lane.
    const EPolygon& lane =
        forward != (type == PATH_BACKWARD) ? path.GetForwardLane() : path.GetBackwardLane();
    // One-way paths keep the lap's last point as current node, which says there is nothing more to
    // push. Loop and ping-pong paths have null there, so the next lap starts from the beginning.
    const bool lapEnds = type == PATH_FORWARD || type == PATH_BACKWARD;
    mover->m_currentPathNode = lapEnds ? PointAt(lane, 3) : nullptr;
    Queue().Clear();
  }

  EScene scene;
  FakeObjectGameServices game;
  FakeObjectRouteServices route;
  // Declared before the mover, which keeps a plain pointer to it, so the path is destroyed after
  // the mover.
  EPath path;
  std::unique_ptr<TestMover> mover;
};

// --- Speed ---

struct SpeedCase {
  float given;
  float pathSpeed;
  float expected;
};
constexpr SpeedCase kSpeedCases[] = {
    {0.0f, 5.0f, 5.0f},    // the path's speed, 5 by default
    {0.0f, 8.0f, 8.0f},    // the path's own speed
    {0.005f, 8.0f, 8.0f},  // below 0.01 counts as none
    {0.01f, 8.0f, 0.01f},  // 0.01 is a speed
    {12.0f, 8.0f, 12.0f},
};

TEST_F(ObjectPathTest, ASpeedBelowAHundredthTakesThePathsSpeed) {
  for (const SpeedCase& c : kSpeedCases) {
    SCOPED_TRACE(testing::Message() << c.given << " on a path of " << c.pathSpeed);
    path.SetSpeed(c.pathSpeed);
    mover->SetObjectPath(&path, true, c.given, false);
    EXPECT_FLOAT_EQ(mover->m_pathSpeed, c.expected);
  }
}

// The path is stored before its lanes are looked at. Direction and speed are left alone: false is
// passed, yet the mover still runs forward, and its speed stays 3.
TEST_F(ObjectPathTest, APathWithoutLanesIsKeptButNothingStarts) {
  EPath empty;
  mover->m_pathSpeed = 3.0f;
  mover->SetObjectPath(&empty, false, 0.0f, false);
  EXPECT_EQ(mover->m_objectPath, &empty);
  EXPECT_TRUE(mover->m_pathForward);
  EXPECT_FLOAT_EQ(mover->m_pathSpeed, 3.0f);
  EXPECT_EQ(mover->m_currentPathNode, nullptr);
  EXPECT_TRUE(Queue().IsEmpty());
}

TEST_F(ObjectPathTest, AScriptGivesThePathByNameAndNullClearsIt) {
  // The scene owns the paths it holds.
  auto* named = new EPath();
  named->SetName("street");
  EPolygon line;
  for (float x : kNodeX) line.AddPoint(x, 0.0f, 0.0f);
  named->SetPolygon(line);
  scene.AddActor(named, false);
  // The name is matched without regard to case. Only the path added to the scene can be found; the
  // fixture's own path bears the same name but was never added.
  mover->SetObjectPath("STREET", true, 0.0f, false);
  EXPECT_EQ(mover->m_objectPath, named);
  // The cast picks the overload that takes a name; a bare null would fit the path pointer as well.
  mover->SetObjectPath(static_cast<const char*>(nullptr), true, 0.0f, false);
  EXPECT_EQ(mover->m_objectPath, nullptr);
  mover->SetObjectPath("nowhere", true, 0.0f, false);
  EXPECT_EQ(mover->m_objectPath, nullptr);
}

// --- Lanes ---

struct LaneCase {
  int32_t type;
  bool forward;
  bool forwardLane;
};
constexpr LaneCase kLaneCases[] = {
    {PATH_FORWARD, true, true},
    {PATH_FORWARD, false, false},
    {PATH_BACKWARD, true, false},
    {PATH_BACKWARD, false, true},
};

TEST_F(ObjectPathTest, TheLaneFollowsTheDirectionAndTheType) {
  // A forward or backward path ends its lap at the chosen lane's last point.
  for (const LaneCase& c : kLaneCases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.forward ? " forward" : " backward"));
    SetType(c.type);
    // Cleared so that the node left by the previous case cannot affect where this one starts.
    mover->m_currentPathNode = nullptr;
    mover->SetObjectPath(&path, c.forward, 0.0f, false);
    const EPolygon& lane = c.forwardLane ? path.GetForwardLane() : path.GetBackwardLane();
    EXPECT_EQ(mover->m_currentPathNode, PointAt(lane, 3));
  }
}

TEST_F(ObjectPathTest, ALoopEndsItsLapAtTheChosenLanesLastPoint) {
  // The forward lane ends at x 3000, the backward one at x 0.
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    // The notices add up over a test, so without this the second round would still count the first
    // one's.
    game.notices.clear();
    AtLaneEnd(forward, PATH_LOOP);
    // 100 units from the forward lane's end but 2900 from the backward lane's, so only the forward
    // round finishes.
    PlaceAt(2900.0f);
    mover->UpdatePathStep();
    EXPECT_EQ(game.Count("pathFinished"), forward ? 1 : 0);
  }
}

// --- Start node and pushed moves ---

TEST_F(ObjectPathTest, AnObjectPastTheFirstNodeStartsTowardsTheSecond) {
  // Node 1 is nearest, 400 units away along x against 600 to node 2. As the object already lies
  // between them, it is sent on to node 2 rather than back.
  PlaceAt(400.0f, 30.0f);
  mover->SetObjectPath(&path, true, 0.0f, false);
  // Nodes 2, 3 and 4: the first node is behind the object.
  EXPECT_EQ(QueuedClasses(), std::vector<std::string>(3, "EActionMove"));
  EXPECT_EQ(QueuedMoveX(), (std::vector<float>{1000.0f, 2000.0f, 3000.0f}));
  EXPECT_EQ(mover->m_currentPathNode, PointAt(path.GetForwardLane(), 3));
}

TEST_F(ObjectPathTest, AnObjectBeforeTheFirstNodeStartsThere) {
  // Node 1 is again the nearest, but it still lies ahead, so the lap includes it and has four
  // moves.
  PlaceAt(-400.0f, 30.0f);
  mover->SetObjectPath(&path, true, 0.0f, false);
  EXPECT_EQ(QueuedClasses(), std::vector<std::string>(4, "EActionMove"));
  EXPECT_EQ(QueuedMoveX(), (std::vector<float>{0.0f, 1000.0f, 2000.0f, 3000.0f}));
}

TEST_F(ObjectPathTest, ThreeCallsAtTheSameNodeSkipAhead) {
  PlaceAt(-400.0f);
  std::vector<float> firstTargets;
  for (int call = 0; call < 5; ++call) {
    // Each call must begin with an empty queue, so that the front move is the one this call
    // pushed.
    Queue().Clear();
    mover->SetObjectPath(&path, true, 0.0f, false);
    // Stops the test here, since taking the front of an empty list is undefined.
    ASSERT_FALSE(Queue().IsEmpty());
    firstTargets.push_back(QueuedMoveX().front());
  }
  // The first call only notes the nearest point; the fourth has met it
  // three times within 5 units and goes on from node 2.
  EXPECT_EQ(mover->m_pathStuckCount, 4);
  EXPECT_EQ(firstTargets, (std::vector<float>{0.0f, 0.0f, 0.0f, 1000.0f, 1000.0f}));
}

TEST_F(ObjectPathTest, ANearestPointElsewhereEndsTheStuckCount) {
  PlaceAt(-400.0f);
  for (int call = 0; call < 3; ++call) mover->SetObjectPath(&path, true, 0.0f, false);
  // Three calls give 2, because the first has no earlier point to compare with. One more call at
  // the same place would reach 3 and skip a node.
  EXPECT_EQ(mover->m_pathStuckCount, 2);
  // Node 3 at x 2000 is now the nearest, far more than 5 units from the noted point at x 0, so the
  // count starts over from the new point.
  PlaceAt(1900.0f);
  mover->SetObjectPath(&path, true, 0.0f, false);
  EXPECT_EQ(mover->m_pathStuckCount, 0);
  EXPECT_FLOAT_EQ(mover->m_lastPathPoint.x, 2000.0f);
}

TEST_F(ObjectPathTest, AStuckObjectAtTheLastNodeOfALoopGoesOnToTheFirst) {
  SetType(PATH_LOOP);
  PlaceAt(3100.0f);
  for (int call = 0; call < 4; ++call) {
    Queue().Clear();
    // Pushing a loop's lap leaves this null, so it is put back before each call to keep the object
    // at the last node.
    mover->m_currentPathNode = PointAt(path.GetForwardLane(), 3);
    mover->SetObjectPath(&path, true, 0.0f, false);
  }
  // Skipped from node 4 round to node 1; at x 3100 the object lies past it
  // towards node 2, so it goes to node 2 and on to the end of the lap.
  EXPECT_EQ(mover->m_pathStuckCount, 3);
  EXPECT_EQ(QueuedMoveX(), (std::vector<float>{1000.0f, 2000.0f, 3000.0f}));
}

// Routing is switched on throughout. Vehicles still go straight, persons are routed only with the
// civil switch on, and the plain object is routed even with it off.
TEST_F(ObjectPathTest, MovesGoStraightForVehiclesAndForPersonsWithoutCivilRouting) {
  struct Case {
    ActorType type;
    bool civilRouting;
    const char* move;
  };
  const Case cases[] = {
      {ACTOR_VEHICLE, true, "EActionMove"},
      {ACTOR_PERSON, false, "EActionMove"},
      {ACTOR_PERSON, true, "EActionFindPath"},
      {ACTOR_OBJECT, false, "EActionFindPath"},
  };
  tx_rf_use.SetBool(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " civil routing " << c.civilRouting);
    tx_rf_useforcivil.SetBool(c.civilRouting);
    // A new object for each case, so neither a stuck count nor queued moves carry over.
    TestMover object(c.type);
    object.m_position = OstVector_cl(-400.0f, 0.0f, 0.0f);
    object.SetObjectPath(&path, true, 0.0f, false);
    const EActionList& queue = static_cast<EActionList&>(object.GetActionQueue());
    // From x -400 all four nodes are ahead, hence four moves. The class is checked on the first
    // one only.
    ASSERT_EQ(queue.GetCount(), 4);
    EXPECT_STREQ(queue.GetFirstClassName(), c.move);
  }
}

// --- Laps and the speed ramp ---

TEST_F(ObjectPathTest, AForwardPathPushedToItsEndAnswersFalse) {
  PlaceAt(-400.0f);
  mover->SetObjectPath(&path, true, 0.0f, false);
  // SetObjectPath has already pushed the path up to its last point, so with the queue empty there
  // is no further lap and the answer is false.
  Queue().Clear();
  EXPECT_FALSE(mover->UpdateObjectPath(false));
  EXPECT_TRUE(Queue().IsEmpty());
}

TEST_F(ObjectPathTest, ALoopPushesAWholeLapEachTimeTheQueueRunsEmpty) {
  SetType(PATH_LOOP);
  PlaceAt(-400.0f);
  mover->SetObjectPath(&path, true, 0.0f, false);
  // Null between laps is what makes the next update push all four nodes again, starting from the
  // first.
  EXPECT_EQ(mover->m_currentPathNode, nullptr);
  for (int lap = 0; lap < 2; ++lap) {
    Queue().Clear();
    EXPECT_TRUE(mover->UpdateObjectPath(false));
    EXPECT_EQ(Queue().GetCount(), 4);
    EXPECT_EQ(mover->m_currentPathNode, nullptr);
    EXPECT_TRUE(mover->m_pathForward);
  }
  // While moves are queued nothing more is pushed.
  EXPECT_TRUE(mover->UpdateObjectPath(false));
  EXPECT_EQ(Queue().GetCount(), 4);
}

// The direction flag is read after each update: the opening lap runs forward, then the flag goes
// false, true, false as the laps alternate.
TEST_F(ObjectPathTest, APingPongPathTurnsRoundAfterEveryLap) {
  SetType(PATH_PINGPONG);
  PlaceAt(-400.0f);
  mover->SetObjectPath(&path, true, 0.0f, false);
  std::vector<bool> directions;
  for (int lap = 0; lap < 3; ++lap) {
    Queue().Clear();
    EXPECT_TRUE(mover->UpdateObjectPath(false));
    directions.push_back(mover->m_pathForward);
  }
  EXPECT_EQ(directions, (std::vector<bool>{false, true, false}));
}

// The ramp works without a path. It adds the step on each call, stops exactly at the target and
// then sets the step to zero, which marks the ramp as done: 5, 6, 7 and then 7 again.
TEST_F(ObjectPathTest, ThePathSpeedRampsToItsTargetWithoutPassingIt) {
  mover->m_pathSpeed = 5.0f;
  mover->m_targetPathSpeed = 7.0f;
  mover->m_pathSpeedStep = 1.0f;
  std::vector<float> speeds;
  for (int i = 0; i < 4; ++i) {
    mover->UpdateObjectPath(false);
    speeds.push_back(mover->m_pathSpeed);
  }
  EXPECT_EQ(speeds, (std::vector<float>{6.0f, 7.0f, 7.0f, 7.0f}));
  EXPECT_FLOAT_EQ(mover->m_pathSpeedStep, 0.0f);

  mover->m_targetPathSpeed = 5.5f;
  // The sign of the step gives the direction. From 6 a full step down would reach 5 and pass the
  // target, so the speed is held at 5.5.
  mover->m_pathSpeedStep = -1.0f;
  mover->UpdateObjectPath(false);
  EXPECT_FLOAT_EQ(mover->m_pathSpeed, 6.0f);
  mover->UpdateObjectPath(false);
  EXPECT_FLOAT_EQ(mover->m_pathSpeed, 5.5f);
  EXPECT_FLOAT_EQ(mover->m_pathSpeedStep, 0.0f);
}

// --- The end of the path ---

TEST_F(ObjectPathTest, AForwardPathsEndAsksTheMissionOnceAndTheDefaultRemovesTheObject) {
  AtLaneEnd(true, PATH_FORWARD);
  // 400 units before the end point counts as arrived, while 600 units in the next test does not,
  // so the limit lies between the two.
  PlaceAt(2600.0f);
  EXPECT_TRUE(mover->Update());
  EXPECT_EQ(game.Count("pathFinished", mover.get()), 1);
}

TEST_F(ObjectPathTest, FarFromTheEndThePathIsNotFinished) {
  AtLaneEnd(true, PATH_FORWARD);
  PlaceAt(2400.0f);
  // False means the object stays. It also keeps its path, so the end can be tested again on a
  // later update.
  EXPECT_FALSE(mover->Update());
  EXPECT_EQ(game.Count("pathFinished"), 0);
  EXPECT_EQ(mover->m_objectPath, &path);
}

TEST_F(ObjectPathTest, LeavingTheMapBoundaryFinishesAtOnce) {
  // The boundary is a rectangle from x -500 to 1500. The other tests leave it without points, and
  // there an object at x 2400 does not count as outside.
  EPolygon& boundary = scene.GetBoundary();
  boundary.AddPoint(-500.0f, -500.0f, 0.0f);
  boundary.AddPoint(1500.0f, -500.0f, 0.0f);
  boundary.AddPoint(1500.0f, 500.0f, 0.0f);
  boundary.AddPoint(-500.0f, 500.0f, 0.0f);
  AtLaneEnd(true, PATH_FORWARD);
  PlaceAt(1400.0f);
  EXPECT_FALSE(mover->Update());
  EXPECT_EQ(game.Count("pathFinished"), 0);
  // Still 1400 units from the end point, too far to count as arrived, so only the crossed boundary
  // can finish the path.
  PlaceAt(1600.0f);
  EXPECT_TRUE(mover->Update());
  EXPECT_EQ(game.Count("pathFinished"), 1);
}

TEST_F(ObjectPathTest, WhileMovesAreQueuedTheEndIsNotTested) {
  AtLaneEnd(true, PATH_FORWARD);
  // Close enough to finish, so the queued action alone is what holds the end test back.
  PlaceAt(2900.0f);
  Queue().PushAction(ACTION_APPEND, new actions_test::TestActionA());
  mover->UpdatePathStep();
  EXPECT_EQ(game.Count("pathFinished"), 0);
}

// An explicit delete or stop overrides both the path's type and its delete flag. The default
// removes the object only on a one-way path whose flag is set. Removal leaves the path pointer in
// place; only stop clears it.
struct AnswerCase {
  const char* name;
  int32_t type;
  int answer;
  bool deleteOnFinish;
  bool removed;
  bool keepsPath;
};
constexpr AnswerCase kAnswerCases[] = {
    {"delete", PATH_LOOP, PATH_DELETE, false, true, true},
    {"stop", PATH_FORWARD, PATH_STOP, true, false, false},
    {"default, delete on finish", PATH_FORWARD, PATH_DEFAULT, true, true, true},
    {"default, backward path", PATH_BACKWARD, PATH_DEFAULT, true, true, true},
    {"default, kept on finish", PATH_FORWARD, PATH_DEFAULT, false, false, true},
    {"default, a loop is never removed", PATH_LOOP, PATH_DEFAULT, true, false, true},
    {"default, nor a ping-pong path", PATH_PINGPONG, PATH_DEFAULT, true, false, true},
    {"an unknown answer counts as the default", PATH_FORWARD, 7, true, true, true},
};

TEST_F(ObjectPathTest, TheMissionsAnswerDecidesAtTheEnd) {
  for (const AnswerCase& c : kAnswerCases) {
    SCOPED_TRACE(c.name);
    game.pathFinishedAnswer = c.answer;
    path.SetOnFinishDeleteObject(c.deleteOnFinish);
    // Needed in each round: a stop has cleared the path pointer, and the type decides the lane and
    // the node.
    AtLaneEnd(true, c.type);
    // Near the lane's end: a backward path runs from x 3000 to x 0.
    PlaceAt(c.type == PATH_BACKWARD ? 100.0f : 2900.0f);
    EXPECT_EQ(mover->UpdatePathStep(), c.removed);
    EXPECT_EQ(mover->m_objectPath != nullptr, c.keepsPath);
  }
}

TEST_F(ObjectPathTest, ARestartPutsTheObjectAtTheFirstPointAndStartsAgain) {
  game.pathFinishedAnswer = PATH_RESTART;
  // The y of 40 differs from the first point's 0, so the checks show that the object lands on the
  // free place found and not on the point itself. The fake keeps a pointer to this local, which
  // must live until the step has run.
  const OstVector_cl freePlace(20.0f, 40.0f, 0.0f);
  route.moveFreePositionTo = &freePlace;
  AtLaneEnd(true, PATH_FORWARD);
  PlaceAt(2900.0f);
  // A restart is not a removal, so the step answers false. The new lap is already queued when it
  // returns.
  EXPECT_FALSE(mover->UpdatePathStep());
  EXPECT_FLOAT_EQ(mover->GetObjectPosition().x, 20.0f);
  EXPECT_FLOAT_EQ(mover->GetObjectPosition().y, 40.0f);
  EXPECT_EQ(mover->m_objectPath, &path);
  // Past node 1 towards node 2: moves to nodes 2, 3 and 4.
  EXPECT_EQ(QueuedMoveX(), (std::vector<float>{1000.0f, 2000.0f, 3000.0f}));
}

TEST_F(ObjectPathTest, ARetryMarkerAwayFromTheEndTriesTheEndPointAgain) {
  AtLaneEnd(true, PATH_FORWARD);
  PlaceAt(1000.0f);
  // A NOP tagged try_path marks a failed approach to the end point. Unlike other queued actions it
  // does not block the end test.
  auto* marker = new actions_test::ScriptedAction("EActionNOP");
  marker->SetTag("try_path");
  ASSERT_TRUE(Queue().PushAction(ACTION_APPEND, marker));
  mover->UpdatePathStep();
  EXPECT_EQ(game.Count("pathFinished"), 0);
  // The wait replaces the marker and the move to the end point follows it.
  ASSERT_EQ(Queue().GetCount(), 2);
  EXPECT_STREQ(Queue().GetNextClassName(), "EActionMove");
  // Index 0 is the wait, which gives NaN; index 1 is the new move to the lane's last point at x
  // 3000.
  EXPECT_FLOAT_EQ(QueuedMoveX()[1], 3000.0f);
}

TEST_F(ObjectPathTest, ARetryMarkerNearTheEndFinishesThePath) {
  AtLaneEnd(true, PATH_FORWARD);
  PlaceAt(2900.0f);
  auto* marker = new actions_test::ScriptedAction("EActionNOP");
  marker->SetTag("try_path");
  ASSERT_TRUE(Queue().PushAction(ACTION_APPEND, marker));
  // Within reach of the end the marker leads straight to the finish, although the queue is not
  // empty.
  EXPECT_TRUE(mover->UpdatePathStep());
  EXPECT_EQ(game.Count("pathFinished"), 1);
}

TEST_F(ObjectPathTest, ANopWithAnotherTagIsNoRetryMarker) {
  AtLaneEnd(true, PATH_FORWARD);
  PlaceAt(2900.0f);
  auto* nop = new actions_test::ScriptedAction("EActionNOP");
  // The tag makes the marker, not the class. This NOP counts as an ordinary queued action, so it
  // stays in the queue and the end is not tested.
  nop->SetTag("wait_here");
  ASSERT_TRUE(Queue().PushAction(ACTION_APPEND, nop));
  EXPECT_FALSE(mover->UpdatePathStep());
  EXPECT_EQ(game.Count("pathFinished"), 0);
  EXPECT_EQ(Queue().GetCount(), 1);
}

TEST_F(ObjectPathTest, ASkippingPersonDoesNotFollowItsPath) {
  AtLaneEnd(true, PATH_FORWARD);
  PlaceAt(2900.0f);
  // The object is near its end with an empty queue and would finish otherwise, so the hook must be
  // asked before the end test. It decides here without regard to the actor type, as the fixture's
  // mover is a vehicle.
  mover->skipsPathStep = true;
  EXPECT_FALSE(mover->UpdatePathStep());
  EXPECT_EQ(game.Count("pathFinished"), 0);
}

TEST_F(ObjectPathTest, APendingNodeIdResolvesWhenTheLaneHoldsIt) {
  AtLaneEnd(true, PATH_FORWARD);
  mover->m_currentPathNode = nullptr;
  // Something queued, so that the path step pushes nothing more.
  Queue().PushAction(ACTION_APPEND, new actions_test::TestActionA());
  const EPolygonPoint* second = PointAt(path.GetForwardLane(), 1);
  // The id is the point's own index field, not its place in the list. Once the point is found it
  // becomes the current node, and the id goes back to -1, meaning none pending.
  mover->m_pendingPathNodeId = second->index;
  mover->UpdatePathStep();
  EXPECT_EQ(mover->m_currentPathNode, second);
  EXPECT_EQ(mover->m_pendingPathNodeId, -1);

  // An id the lane does not hold stays pending for a later step, and the current node is left as
  // it was.
  mover->m_pendingPathNodeId = 999;
  mover->UpdatePathStep();
  EXPECT_EQ(mover->m_currentPathNode, second);
  EXPECT_EQ(mover->m_pendingPathNodeId, 999);
}

}  // namespace
}  // namespace movement_test
