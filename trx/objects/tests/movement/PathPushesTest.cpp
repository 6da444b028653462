// What an object following its path hands to the push methods, recorded
// at the seam: the routes with their arrival headings, the final route
// request, the force-direct flag and the retry marker's wait. The path
// bends: (0,0) -> (1000,0) -> (1000,1000) -> (2000,1000), lanes on the
// centre line.
#include "movement/MovementFixture.h"

#include "actions/base/EActionList.h"
#include "actions_test/TestActions.h"
#include "objects/core/EObjectVars.h"
#include "objects/movement/EObjectPathPushes.h"
#include "objects/movement/ObjectRoute.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectGameServices.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace movement_test {
namespace {

using objects_test::ScopedFakeActionQueues;

// Radians. A segment along +x has heading 0 and one along +y has this value, so the bend from
// (1000,0) to (1000,1000) shows up as kHalfPi.
constexpr float kHalfPi = 1.5707964f;

// Takes the place of the global push object for as long as it lives: the constructor remembers the
// installed one and the destructor puts it back. The overrides note their arguments and pass
// nothing on, so a test sees what was asked for without an action being made. Two recorders must
// be destroyed in reverse order of creation, or a stale pointer would be installed.
class RecordingPathPushes : public EObjectPathPushes {
 public:
  // One record serves all four kinds of push. A field that a kind has no use for gets a neutral
  // value: 0, a default point or an empty route.
  struct Push {
    std::string kind;
    int mode;
    OstVector_cl point;
    float value;  // force direct (0 or 1), heading or seconds
    std::vector<ObjectRoutePoint> route;
  };

  RecordingPathPushes() : m_previous(EObjectPathPushes::Get()) { EObjectPathPushes::Set(this); }
  ~RecordingPathPushes() override { EObjectPathPushes::Set(m_previous); }
  // A copy would restore m_previous a second time when destroyed, while the original still expects
  // to be installed.
  RecordingPathPushes(const RecordingPathPushes&) = delete;
  RecordingPathPushes& operator=(const RecordingPathPushes&) = delete;

  void PushMoveToPosition(EGenericObject&, ActionInsertMode mode, const OstVector_cl& point,
                          bool forceDirect) override {
    pushes.push_back({"move", mode, point, forceDirect ? 1.0f : 0.0f, {}});
  }
  void PushFollowRoute(EGenericObject&, ActionInsertMode mode, const ObjectRoute& route) override {
    // The points are copied, so the record stays valid after the caller's route is gone.
    pushes.push_back({"route", mode, OstVector_cl(), 0.0f, route.points});
  }
  void PushFindPath(EGenericObject&, ActionInsertMode mode, const OstVector_cl& point,
                    float heading) override {
    pushes.push_back({"findpath", mode, point, heading, {}});
  }
  void PushWait(EGenericObject&, ActionInsertMode mode, float timeSec) override {
    pushes.push_back({"wait", mode, OstVector_cl(), timeSec, {}});
  }

  // Lets a test compare the whole sequence in one assertion, which also proves the number of
  // pushes before they are indexed.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const Push& push : pushes) kinds.push_back(push.kind);
    return kinds;
  }

  std::vector<Push> pushes;

 private:
  // Not owned; kept just to be put back by the destructor.
  EObjectPathPushes* m_previous;
};

// Headings get a tighter tolerance than positions, because a float near 2000 has steps of about
// 0.0001. hasHeading is checked as well, since an expected heading of 0 could otherwise match a
// point that carries none.
void ExpectRoutePoint(const ObjectRoutePoint& p, float x, float y, float heading) {
  EXPECT_NEAR(p.point.x, x, 1e-3f);
  EXPECT_NEAR(p.point.y, y, 1e-3f);
  EXPECT_NEAR(p.heading, heading, 1e-5f);
  EXPECT_TRUE(p.hasHeading);
}

class PathPushesTest : public testing::Test {
 protected:
  void SetUp() override {
    EScene::SetInstance(&scene);
    game.Install();
    EPolygon line;
    line.AddPoint(0.0f, 0.0f, 0.0f);
    line.AddPoint(1000.0f, 0.0f, 0.0f);
    line.AddPoint(1000.0f, 1000.0f, 0.0f);
    line.AddPoint(2000.0f, 1000.0f, 0.0f);
    path.SetPolygon(line);
    mover = std::make_unique<TestMover>(ACTOR_VEHICLE);
  }
  void TearDown() override {
    // The mover goes while the scene instance is still set and while the path it may point to
    // still exists.
    mover.reset();
    EScene::SetInstance(nullptr);
  }

  EScene scene;
  objects_test::FakeObjectGameServices game;
  ScopedFakeActionQueues queues;
  RecordingPathPushes recorder;
  EPath path;
  // Held by pointer so that SetUp can build it after the scene, the services and the path are
  // ready.
  std::unique_ptr<TestMover> mover;
};

TEST_F(PathPushesTest, BeforeTheFirstNodeTheRouteRunsFromItToTheSecond) {
  mover->m_position = OstVector_cl(-400.0f, 0.0f, 0.0f);
  mover->SetObjectPath(&path, true, 0.0f, true);
  // One route covers nodes 1 and 2, then one move each leads to nodes 2, 3 and 4. This is an
  // ASSERT because the lines below index the pushes.
  ASSERT_EQ(recorder.Kinds(), (std::vector<std::string>{"route", "move", "move", "move"}));
  const auto& route = recorder.pushes[0].route;
  ASSERT_EQ(route.size(), 2u);
  // Each point arrives heading along the segment that leaves it.
  ExpectRoutePoint(route[0], 0.0f, 0.0f, 0.0f);
  ExpectRoutePoint(route[1], 1000.0f, 0.0f, kHalfPi);
  EXPECT_EQ(recorder.pushes[0].mode, 0);
  // The moves to the rest of the lane follow behind (nodes 2 to 4).
  EXPECT_FLOAT_EQ(recorder.pushes[1].point.x, 1000.0f);
  EXPECT_FLOAT_EQ(recorder.pushes[3].point.x, 2000.0f);
}

TEST_F(PathPushesTest, PastTheFirstNodeTheRouteRunsFromTheSecondToTheThird) {
  // At x = 400 node 1 at x = 0 already lies behind, so the route starts at node 2, (1000,0).
  mover->m_position = OstVector_cl(400.0f, 0.0f, 0.0f);
  mover->SetObjectPath(&path, true, 0.0f, true);
  ASSERT_FALSE(recorder.pushes.empty());
  const auto& route = recorder.pushes[0].route;
  ASSERT_EQ(route.size(), 2u);
  ExpectRoutePoint(route[0], 1000.0f, 0.0f, kHalfPi);
  ExpectRoutePoint(route[1], 1000.0f, 1000.0f, 0.0f);
}

TEST_F(PathPushesTest, PastTheLastButOneNodeARouteIsAskedToTheLastNode) {
  // x = 1100 is past node 3 at x = 1000 on the last segment, which leaves node 4 as the sole goal.
  mover->m_position = OstVector_cl(1100.0f, 900.0f, 0.0f);
  mover->SetObjectPath(&path, true, 0.0f, true);
  ASSERT_EQ(recorder.Kinds(), (std::vector<std::string>{"findpath"}));
  EXPECT_FLOAT_EQ(recorder.pushes[0].point.x, 2000.0f);
  EXPECT_FLOAT_EQ(recorder.pushes[0].point.y, 1000.0f);
  // For this kind the value is the arrival heading: the last segment runs along +x, hence 0.
  EXPECT_NEAR(recorder.pushes[0].value, 0.0f, 1e-5f);
}

TEST_F(PathPushesTest, TheLastNodeOfALaneGetsAPlainMove) {
  // Backward: the lane runs from (2000,1000) to (0,0); (0,0) is its last.
  mover->m_position = OstVector_cl(-50.0f, 0.0f, 0.0f);
  mover->SetObjectPath(&path, false, 0.0f, true);
  ASSERT_EQ(recorder.Kinds(), (std::vector<std::string>{"move"}));
  EXPECT_FLOAT_EQ(recorder.pushes[0].point.x, 0.0f);
}

TEST_F(PathPushesTest, ForceDirectByKind) {
  struct Case {
    ActorType type;
    bool civilRouting;
    bool direct;
  };
  // Vehicles go direct with either setting, a person does so until civil routing is switched on,
  // and a plain object does not.
  const Case cases[] = {
      {ACTOR_VEHICLE, false, true}, {ACTOR_VEHICLE, true, true},  {ACTOR_PERSON, false, true},
      {ACTOR_PERSON, true, false},  {ACTOR_OBJECT, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " civil routing " << c.civilRouting);
    tx_rf_useforcivil.SetBool(c.civilRouting);
    recorder.pushes.clear();
    TestMover object(c.type);
    object.m_position = OstVector_cl(-400.0f, 0.0f, 0.0f);
    object.SetObjectPath(&path, true, 0.0f, false);
    ASSERT_EQ(recorder.pushes.size(), 4u);
    // A recorded route has the value 0, so the direct cases also prove that none of the four
    // pushes is a route when the last argument of SetObjectPath is false.
    for (const auto& push : recorder.pushes) EXPECT_EQ(push.value, c.direct ? 1.0f : 0.0f);
  }
  tx_rf_useforcivil.SetBool(false);
}

TEST_F(PathPushesTest, ARetryMarkerBecomesATenSecondWaitAndAMoveToTheEnd) {
  // The marker is a tagged action of the real list.
  EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
  // A fresh object made after the creator was replaced, so its queue is a real action list and not
  // the fake one.
  TestMover object(ACTOR_VEHICLE);
  auto* marker = new actions_test::ScriptedAction("EActionNOP");
  marker->SetTag("try_path");
  ASSERT_TRUE(object.GetActionQueue().PushAction(0, marker));
  // Path and node are set by hand, because SetObjectPath would record pushes of its own and spoil
  // the sequence checked below.
  object.m_objectPath = &path;
  object.m_currentPathNode = path.GetForwardLane().GetPoints().GetTail()->GetValue();
  // Far from the lane's last node at (2000,1000), so the path is not yet finished although that
  // node is the current one.
  object.m_position = OstVector_cl(0.0f, 0.0f, 0.0f);

  EXPECT_FALSE(object.UpdatePathStep());
  ASSERT_EQ(recorder.Kinds(), (std::vector<std::string>{"wait", "move"}));
  EXPECT_EQ(recorder.pushes[0].mode, 5);  // replaces the marker
  EXPECT_FLOAT_EQ(recorder.pushes[0].value, 10.0f);
  EXPECT_EQ(recorder.pushes[1].mode, 2);  // after the wait
  EXPECT_FLOAT_EQ(recorder.pushes[1].point.x, 2000.0f);
  EXPECT_FLOAT_EQ(recorder.pushes[1].point.y, 1000.0f);
  EXPECT_EQ(recorder.pushes[1].value, 1.0f);
  EXPECT_EQ(game.Count("pathFinished"), 0);
}

}  // namespace
}  // namespace movement_test
