/*
 * Checks the lists a scene keeps: camera locations and transitions, entry and exit points, message
 * groups, traffic light groups and map screen data. The transition tests drive a real camera with
 * a hand-set millisecond clock: a transition is queued, one update starts it, and later frames
 * move the camera until it arrives and the mission is told. Where names may repeat, the tests tell
 * apart the calls that take a name, which act on the first entry of that name, from those that
 * take a pointer, which act on exactly that entry.
 */
#include "baselib/console/BLConsoleVar.h"
#include "baselib_test/RecordingConsole.h"
#include "view/ViewFakes.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneGameServices.h"
#include "world/view/ECamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using view_test::FakeGround;

// The injected millisecond clock.
uint32_t g_nowMs = 0;
// The scene takes its clock as a plain function, which can hold no state, so the time lives in a
// variable at file level.
uint32_t FakeClock() {
  return g_nowMs;
}

// A running game with a current mission that counts the finished
// transitions.
class RecordingMission : public ESceneGameServices {
 public:
  // Registers itself as the game's services for as long as it lives, so the scene reaches it
  // without being handed it; the destructor takes it out again.
  RecordingMission() { ESceneGameServices::Set(this); }
  ~RecordingMission() override { ESceneGameServices::Set(nullptr); }
  bool IsGameRunning() const override { return running; }
  bool HasMission() const override { return mission; }
  void OnCameraTransitionFinished() override { ++finished; }
  bool running = true;
  bool mission = true;
  int finished = 0;
};

// A scene with its game camera over flat ground, a fake clock and the game
// speed 1.
class Transitions : public testing::Test {
 protected:
  // The clock starts at 50000 and not 0, so only time differences can give the expected results.
  // The height limits of 2000 and 4000 are the base for the expected camera heights: over ground
  // at 0, a stored height of 1500 means 3500 absolute.
  void SetUp() override {
    g_nowMs = 50000;
    tx_mincamz.SetFloat(2000.0f);
    tx_maxcamz.SetFloat(4000.0f);
    camera = std::make_unique<ECamera>();
    scene.SetSceneCamera(camera.get());
    scene.SetMillisecondClock(&FakeClock);
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(nullptr);
    tx_gamespeed.SetFloat(1.0f);
  }
  // One frame after ms milliseconds.
  void Frame(uint32_t ms) {
    g_nowMs += ms;
    scene.UpdateCameraTransition();
  }
  // Frames of 10 ms until no transition runs or the count is used up;
  // answers the frames run.
  int RunAt100Fps(int maxFrames) {
    // The frame that ends the transition is counted too. With several queued, the loop stops after
    // the first, because the next one starts only with the following update and none is current in
    // between.
    int frames = 0;
    while (frames < maxFrames) {
      Frame(10);
      ++frames;
      if (scene.GetCurrentTransition() == nullptr) break;
    }
    return frames;
  }

  // The scene's game speed comes from the game's variable when it exists.
  BLConsoleVar tx_gamespeed{"tx_gamespeed", 1.0f, 0, nullptr};
  FakeGround ground{0.0f};
  EScene scene;
  std::unique_ptr<ECamera> camera;
  RecordingMission mission;
  test_support::RecordingConsole console;
};

// From 350 to 10 the plain difference is -340 degrees. Adding 360 to the target makes it 370, a
// turn of only 20, so half way stands at 360. The final yaw stays 370 and is not brought back to
// 10.
TEST_F(Transitions, AYawFrom350To10TurnsThroughZero) {
  camera->SetOrientation(350.0f, 50.0f, 0.0f);
  scene.AddCameraTransition(OstVector_cl(0.0f, 0.0f, 500.0f), OstVector_cl(10.0f, 50.0f, 0.0f),
                            2.0f);
  scene.UpdateCameraTransition();  // starts: the target yaw becomes 370
  ASSERT_NE(scene.GetCurrentTransition(), nullptr);
  EXPECT_EQ(scene.GetCurrentTransition()->angleOffsets[0], 360.0f);
  Frame(1000);  // half way
  EXPECT_NEAR(camera->GetOrientation().x, 360.0f, 1e-3f);
  Frame(1000);
  EXPECT_EQ(camera->GetOrientation().x, 370.0f);
  EXPECT_EQ(scene.GetCurrentTransition(), nullptr);
}

// The mirrored case: from 10 to 350 the difference is +340, so the target becomes -10 and the
// camera turns 20 degrees backwards.
TEST_F(Transitions, TheOtherWayTheOffsetIsMinus360) {
  camera->SetOrientation(10.0f, 0.0f, 0.0f);
  scene.AddCameraTransition(OstVector_cl(), OstVector_cl(350.0f, 0.0f, 0.0f), 1.0f);
  scene.UpdateCameraTransition();
  ASSERT_NE(scene.GetCurrentTransition(), nullptr);
  EXPECT_EQ(scene.GetCurrentTransition()->angleOffsets[0], -360.0f);
}

TEST_F(Transitions, ThreeSecondsAt100FpsEndAfter300FramesExactlyAtTheTarget) {
  camera->SetPosition(100.0f, 200.0f, 300.0f);
  camera->SetOrientation(20.0f, 45.0f, 0.0f);
  const OstVector_cl target(1234.5f, -987.25f, 1500.0f);
  const OstVector_cl angles(80.0f, 60.0f, 0.0f);
  scene.AddCameraTransition(target, angles, 3.0f);
  // This update only starts the transition, as the clock has not moved. The frames counted next
  // cover the full 3000 ms in steps of 10.
  scene.UpdateCameraTransition();
  EXPECT_EQ(RunAt100Fps(1000), 300);
  EXPECT_EQ(mission.finished, 1);
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 0u);
  const OstVector_cl p = camera->GetStoredPosition();
  // Compared exactly and not nearly: the last frame has to put the camera on the target itself,
  // without rounding left over from the interpolation.
  EXPECT_EQ(p.x, target.x);
  EXPECT_EQ(p.y, target.y);
  EXPECT_EQ(p.z, target.z);
  EXPECT_EQ(camera->GetOrientation().x, 80.0f);
  EXPECT_EQ(camera->GetOrientation().y, 60.0f);
  // The absolute height follows the transition's height without limits.
  EXPECT_FLOAT_EQ(camera->GetPosition().z, 2000.0f + 1500.0f);
}

TEST_F(Transitions, TheGameSpeedScalesTheClock) {
  tx_gamespeed.SetFloat(2.0f);
  scene.AddCameraTransition(OstVector_cl(), OstVector_cl(), 3.0f);
  scene.UpdateCameraTransition();
  // At speed 2 each frame of 10 ms counts as 20, so 3000 ms are used up after 150 frames.
  EXPECT_EQ(RunAt100Fps(1000), 150);
}

TEST_F(Transitions, ADurationOfZeroOrLessEndsAtOnceAtTheTarget) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    // Moves the camera off the target again, or the second duration would find it already there
    // and pass without moving it.
    camera->SetPositionDirect(0.0f, 0.0f, 100.0f);
    const int before = mission.finished;
    scene.AddCameraTransition(OstVector_cl(500.0f, 600.0f, 700.0f),
                              OstVector_cl(30.0f, 40.0f, 0.0f), duration);
    scene.UpdateCameraTransition();
    EXPECT_EQ(scene.GetCurrentTransition(), nullptr);
    EXPECT_EQ(mission.finished, before + 1);
    const OstVector_cl p = camera->GetStoredPosition();
    EXPECT_EQ(p.x, 500.0f);
    EXPECT_EQ(p.y, 600.0f);
    EXPECT_EQ(p.z, 700.0f);
    EXPECT_EQ(camera->GetOrientation().x, 30.0f);
    // Dividing the elapsed time by a duration of zero could give a value that is not a number; it
    // would show up in the height.
    EXPECT_FALSE(std::isnan(camera->GetPosition().z));
    // Later frames find nothing to do.
    Frame(10);
    // p is a copy taken before the extra frame, so this compares the positions before and after
    // it.
    EXPECT_EQ(p.x, camera->GetStoredPosition().x);
  }
}

// The four combinations of a running game and a current mission. Only both together let the end be
// reported, yet the camera has to arrive in all four.
TEST_F(Transitions, OnlyTheMissionOfARunningGameIsToldOfTheEnd) {
  struct Case {
    bool running;
    bool mission;
    int told;
  };
  for (const Case& c :
       {Case{false, false, 0}, Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
    SCOPED_TRACE(testing::Message() << "running " << c.running << ", mission " << c.mission);
    mission.running = c.running;
    mission.mission = c.mission;
    mission.finished = 0;
    scene.AddCameraTransition(OstVector_cl(1.0f, 2.0f, 3.0f), OstVector_cl(), 0.1f);
    scene.UpdateCameraTransition();
    RunAt100Fps(1000);
    EXPECT_EQ(scene.GetCurrentTransition(), nullptr);
    EXPECT_EQ(camera->GetStoredPosition().x, 1.0f);
    EXPECT_EQ(mission.finished, c.told);
  }
}

// Both queue entries refer to the one location the scene holds, which is marked as not owned by
// the transition. If finishing the first run deleted it, the second run and the later lookup would
// use freed memory.
TEST_F(Transitions, ALocationQueuedTwiceRunsTwiceAndIsNeverDeleted) {
  ECameraLocation* location =
      scene.AddCameraLocation("tower", OstVector_cl(10.0f, 20.0f, 30.0f), OstVector_cl());
  scene.QueueTransitionToLocation("tower", 0.5f);
  scene.QueueTransitionToLocation("tower", 0.5f);
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 2u);
  scene.UpdateCameraTransition();
  RunAt100Fps(1000);
  EXPECT_EQ(mission.finished, 1);
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 1u);
  // Back to the origin, so that reaching x = 10 again can only come from the second run, which
  // takes 500 ms or 50 frames.
  camera->SetPositionDirect(0.0f, 0.0f, 0.0f);
  scene.UpdateCameraTransition();
  EXPECT_EQ(RunAt100Fps(1000), 50);
  EXPECT_EQ(mission.finished, 2);
  EXPECT_EQ(camera->GetStoredPosition().x, 10.0f);
  // Still the scene's location (a deleted one would fail under the
  // sanitizer here).
  EXPECT_EQ(scene.FindCameraLocation("tower"), location);
  EXPECT_EQ(location->position.y, 20.0f);
  EXPECT_FALSE(location->owned);
}

TEST_F(Transitions, AnUnknownLocationIsReportedAndChangesNothing) {
  camera->SetPosition(1.0f, 2.0f, 3.0f);
  scene.QueueTransitionToLocation("nowhere", 3.0f);
  scene.SetCameraToLocation("nowhere");
  // Two, because queueing and setting each report the unknown name once.
  EXPECT_EQ(console.Count("nowhere not found!"), 2);
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 0u);
  scene.UpdateCameraTransition();
  EXPECT_EQ(scene.GetCurrentTransition(), nullptr);
  EXPECT_EQ(camera->GetStoredPosition().x, 1.0f);
}

TEST_F(Transitions, ClearingDropsTheRunningTransitionAndLeavesTheCamera) {
  scene.AddCameraTransition(OstVector_cl(1000.0f, 0.0f, 0.0f), OstVector_cl(), 1.0f);
  scene.AddCameraTransition(OstVector_cl(2000.0f, 0.0f, 0.0f), OstVector_cl(), 1.0f);
  scene.UpdateCameraTransition();
  Frame(500);
  const float x = camera->GetStoredPosition().x;
  // After 500 of 1000 ms the camera is half way from 0 to 1000.
  EXPECT_NEAR(x, 500.0f, 1e-2f);
  scene.ClearCameraTransitions();
  EXPECT_EQ(scene.GetCurrentTransition(), nullptr);
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 0u);
  Frame(500);
  EXPECT_EQ(camera->GetStoredPosition().x, x);
  // A cleared transition does not count as finished, so the mission hears nothing.
  EXPECT_EQ(mission.finished, 0);
}

// The removed location is the one being run. It must leave the queue with its removal, or the next
// frame would work with a location the scene no longer has. The frame of 2000 ms is longer than
// the transition, so a surviving one would have finished and been counted.
TEST_F(Transitions, RemovingAQueuedLocationTakesItOutOfTheQueue) {
  scene.AddCameraLocation("a", OstVector_cl(1.0f, 0.0f, 0.0f), OstVector_cl());
  scene.QueueTransitionToLocation("a", 1.0f);
  scene.UpdateCameraTransition();
  scene.RemoveCameraLocation("a");
  EXPECT_EQ(scene.GetCurrentTransition(), nullptr);
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 0u);
  Frame(2000);
  EXPECT_EQ(mission.finished, 0);
}

// The stored height is measured from the lower limit: 9000 would be 11000 absolute, above the 4000
// allowed, so it is cut to 4000 - 2000 = 2000. A transition, in contrast, applies its height
// without limits.
TEST_F(Transitions, SetCameraToLocationKeepsTheCameraInItsBand) {
  scene.AddCameraLocation("high", OstVector_cl(5.0f, 6.0f, 9000.0f),
                          OstVector_cl(90.0f, 50.0f, 0.0f));
  scene.SetCameraToLocation("high");
  EXPECT_EQ(camera->GetStoredPosition().x, 5.0f);
  EXPECT_EQ(camera->GetStoredPosition().z, 2000.0f);
  EXPECT_EQ(camera->GetOrientation().x, 90.0f);
}

// Locations of one name are kept in the order they were added. Removing by name takes the first,
// after which the lookup gives the second; "a" comes first in the list although it was added last.
TEST(CameraLocations, NamesAreOrderedAndTheFirstOfANameIsFound) {
  EScene scene;
  ECameraLocation* first = scene.AddCameraLocation("b", OstVector_cl(1, 0, 0), OstVector_cl());
  ECameraLocation* second = scene.AddCameraLocation("b", OstVector_cl(2, 0, 0), OstVector_cl());
  scene.AddCameraLocation("a", OstVector_cl(3, 0, 0), OstVector_cl());
  EXPECT_EQ(scene.FindCameraLocation("b"), first);
  EXPECT_EQ(scene.GetCameraLocations().begin()->second->name, BLString("a"));
  scene.RemoveCameraLocation("b");
  EXPECT_EQ(scene.FindCameraLocation("b"), second);
  EXPECT_EQ(scene.FindCameraLocation("c"), nullptr);
  EXPECT_EQ(second->duration, 0.0f);
  EXPECT_FALSE(second->owned);
}

TEST(CameraLocations, ALocationIsRemovedItselfWhateverItsNameAndARenameRefilesIt) {
  EScene scene;
  ECameraLocation* tower = scene.AddCameraLocation("tower", OstVector_cl(1, 0, 0), OstVector_cl());
  ECameraLocation* bridge =
      scene.AddCameraLocation("bridge", OstVector_cl(2, 0, 0), OstVector_cl());
  // Renamed to the other's name, the location is found under it after the
  // one that had it first, and no longer under its old name.
  scene.RenameCameraLocation(tower, "bridge");
  EXPECT_EQ(tower->name, BLString("bridge"));
  EXPECT_EQ(scene.FindCameraLocation("tower"), nullptr);
  EXPECT_EQ(scene.FindCameraLocation("bridge"), bridge);
  EXPECT_EQ(scene.GetCameraLocations().count(BLString("bridge")), 2u);
  // Removing it takes that one, not the first of its name.
  scene.RemoveCameraLocation(tower);
  ASSERT_EQ(scene.GetCameraLocations().size(), 1u);
  EXPECT_EQ(scene.GetCameraLocations().begin()->second, bridge);
  EXPECT_EQ(bridge->position.x, 2.0f);
  // A location the scene does not hold changes nothing.
  ECameraLocation stranger;
  scene.RemoveCameraLocation(&stranger);
  scene.RenameCameraLocation(&stranger, "x");
  EXPECT_EQ(scene.GetCameraLocations().size(), 1u);
  // The name is still empty, so the rename checks that the scene holds the location before it
  // writes to it.
  EXPECT_EQ(stranger.name, BLString(""));
}

// The same as removing by name, but through the pointer form, which has to clear the queue as
// well.
TEST_F(Transitions, RemovingAQueuedLocationItselfTakesItOutOfTheQueue) {
  ECameraLocation* a = scene.AddCameraLocation("a", OstVector_cl(1.0f, 0.0f, 0.0f), OstVector_cl());
  scene.QueueTransitionToLocation("a", 1.0f);
  scene.UpdateCameraTransition();
  scene.RemoveCameraLocation(a);
  EXPECT_EQ(scene.GetCurrentTransition(), nullptr);
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 0u);
  Frame(2000);
  EXPECT_EQ(mission.finished, 0);
}

// The scene stores a copy of each point, so p can be changed and added again while the returned
// pointers stay distinct.
TEST(EntryExitPoints, TheNearestExitWithinRangeIsTaken) {
  EScene scene;
  EEntryExitPoint p;
  p.kind = EEntryExitPoint::kExit;
  p.vehicleClass = 7;
  p.position = OstVector_cl(100000.0f, 0.0f, 0.0f);  // exactly at the range: never taken
  scene.AddEntryExitPoint(p);
  EXPECT_EQ(scene.FindNearestExitPoint(7, OstVector_cl()), nullptr);
  p.position = OstVector_cl(0.0f, 5000.0f, 0.0f);
  EEntryExitPoint* far = scene.AddEntryExitPoint(p);
  p.position = OstVector_cl(0.0f, -300.0f, 0.0f);
  EEntryExitPoint* near = scene.AddEntryExitPoint(p);
  p.vehicleClass = 8;
  // Closer to the origin than the other points, but of class 8. The entry added after it has class
  // 7 at the same place, so a search that ignored class or kind would return one of these two.
  p.position = OstVector_cl(1.0f, 0.0f, 0.0f);
  scene.AddEntryExitPoint(p);  // another id
  p.kind = EEntryExitPoint::kEntry;
  p.vehicleClass = 7;
  EEntryExitPoint* entry = scene.AddEntryExitPoint(p);
  EXPECT_EQ(scene.FindNearestExitPoint(7, OstVector_cl()), near);
  // Seen from y = 4000, the point at 5000 is 1000 away and the one at -300 is 4300 away, so the
  // answer changes with the position.
  EXPECT_EQ(scene.FindNearestExitPoint(7, OstVector_cl(0.0f, 4000.0f, 0.0f)), far);
  EXPECT_EQ(scene.FindEntryPoint(7), entry);
  EXPECT_EQ(scene.FindEntryPoint(9), nullptr);
}

TEST(MessageGroups, TheOperationsWorkOnTheFirstGroupOfAName) {
  EScene scene;
  EXPECT_EQ(scene.GetDefaultMessageGroup(), BLString("Default"));
  EMessageGroup* first = scene.AddMessageGroup("news");
  EMessageGroup* second = scene.AddMessageGroup("news");
  scene.AddMessage("news", BLWString(u"one"));
  scene.AddMessage("news", BLWString(u"two"));
  scene.AddMessage("news", BLWString(u"three"));
  scene.AddMessage("missing", BLWString(u"lost"));
  // Three and not four: the message for a name without a group lands in neither of these.
  EXPECT_EQ(first->messages.size(), 3u);
  EXPECT_TRUE(second->messages.empty());

  // The replacement goes to the end of the list.
  scene.ReplaceMessage("news", BLWString(u"one"), BLWString(u"uno"));
  // The list is now two, three, uno. When the old text is not found, as in the next call, the new
  // one is not added either.
  ASSERT_EQ(first->messages.size(), 3u);
  EXPECT_EQ(first->messages[0], BLWString(u"two"));
  EXPECT_EQ(first->messages[2], BLWString(u"uno"));
  scene.ReplaceMessage("news", BLWString(u"absent"), BLWString(u"x"));
  EXPECT_EQ(first->messages.size(), 3u);
  scene.RemoveMessage("news", BLWString(u"two"));
  EXPECT_EQ(first->messages[0], BLWString(u"three"));

  scene.RenameMessageGroup("news", "zzz");
  // The rename moved only the first group, so the second is now the first one called news, and the
  // removal below takes it.
  EXPECT_EQ(scene.FindMessageGroup("news"), second);
  EXPECT_EQ(scene.FindMessageGroup("zzz"), first);
  EXPECT_EQ(first->name, BLString("zzz"));
  scene.RemoveMessageGroup("news");
  EXPECT_EQ(scene.FindMessageGroup("news"), nullptr);

  scene.SetDefaultMessageGroup("zzz");
  scene.Clear();
  EXPECT_TRUE(scene.GetMessageGroups().empty());
  // Clearing resets the chosen default name as well as emptying the groups.
  EXPECT_EQ(scene.GetDefaultMessageGroup(), BLString("Default"));
}

TEST(MessageGroups, TheGroupFormsReachTheGivenGroupAmongEqualNames) {
  EScene scene;
  EMessageGroup* first = scene.AddMessageGroup("news");
  EMessageGroup* second = scene.AddMessageGroup("news");
  scene.AddMessage(second, BLWString(u"one"));
  scene.AddMessage(second, BLWString(u"two"));
  EXPECT_TRUE(first->messages.empty());
  ASSERT_EQ(second->messages.size(), 2u);
  scene.ReplaceMessage(second, BLWString(u"one"), BLWString(u"uno"));
  // The replacement went to the end here too, giving two, uno; removing two leaves one message.
  EXPECT_EQ(second->messages.back(), BLWString(u"uno"));
  scene.RemoveMessage(second, BLWString(u"two"));
  EXPECT_EQ(second->messages.size(), 1u);

  // Renamed and removed: the given group, not the first of its name.
  scene.RenameMessageGroup(second, "later");
  EXPECT_EQ(scene.FindMessageGroup("later"), second);
  EXPECT_EQ(scene.FindMessageGroup("news"), first);
  scene.RemoveMessageGroup(first);
  EXPECT_EQ(scene.FindMessageGroup("news"), nullptr);
  EXPECT_FALSE(scene.HoldsMessageGroup(first));
  EXPECT_TRUE(scene.HoldsMessageGroup(second));

  // A group the scene does not hold is left alone.
  EMessageGroup stranger;
  // Given the name of a group the scene does hold, so that only a comparison by pointer, not by
  // name, can tell them apart.
  stranger.name = "later";
  scene.AddMessage(&stranger, BLWString(u"x"));
  scene.RemoveMessageGroup(&stranger);
  EXPECT_TRUE(stranger.messages.empty());
  EXPECT_EQ(scene.GetMessageGroups().size(), 1u);
  // The cast selects the form that takes a group over the one that takes a name.
  scene.RemoveMessageGroup(static_cast<EMessageGroup*>(nullptr));
}

TEST(TrafficLights, AGroupIsFiledOncePerKey) {
  EScene scene;
  ETrafficLightGroup a, b;
  EXPECT_TRUE(scene.RegisterTrafficLightGroup(3, &a));
  // A taken key is refused and the group filed first stays, as the lookup shows.
  EXPECT_FALSE(scene.RegisterTrafficLightGroup(3, &b));
  EXPECT_EQ(scene.FindTrafficLightGroup(3), &a);
  EXPECT_EQ(scene.FindTrafficLightGroup(4), nullptr);
}

TEST(MapScreen, TheDataIsKeptAsSet) {
  EScene scene;
  scene.GetMapScreenData().basePosition = {10.0f, 20.0f};
  scene.GetMapScreenData().waypoints[2].push_back({1.0f, 2.0f});
  scene.GetMapScreenData().mapImageName = "map.tga";
  // Read back through a const reference, so both forms of the getter are shown to reach the same
  // data.
  const EScene& view = scene;
  EXPECT_EQ(view.GetMapScreenData().basePosition.y, 20.0f);
  EXPECT_EQ(view.GetMapScreenData().waypoints[2].size(), 1u);
  EXPECT_EQ(view.GetMapScreenData().mapImageName, BLString("map.tga"));
}

}  // namespace
