// The cutscene controller on a real scene camera (ECamera) with the Game's
// fakes: the test moves the clock and the physics step counter and runs the
// controller's frame itself.
#include "game/GameFakes.h"

#include "Game/game/GameVars.h"
#include "Game/mission/ECutScene.h"
#include "Game/mission/EMission.h"
#include "environment/draw/EScreenQuad.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EObject.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"
#include "ostra71/render/OstScreenMask.h"
#include "world/scene/ESceneGameServices.h"
#include "world/view/ECamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game_test::GameFixture;
using game_test::TestMilliseconds;

// Physics steps of 50 ms the test counts; the frame limit it was given.
class StepPhysics : public GamePhysicsServices {
 public:
  uint32_t GetStepCounter() const override { return steps; }
  double GetStepSizeSec() const override { return 0.05; }
  // Keeps the limit for the tests to read; -1 stands for no limit in force, both at the start and
  // after a restore.
  void SetMaxStepsPerFrame(int value) override { maxSteps = value; }
  void RestoreMaxStepsPerFrame() override { maxSteps = -1; }
  uint32_t steps = 0;
  int maxSteps = -1;
};

// Its own camera member hides the fake of the same name in GameFixture. The view is read from
// camera, while the lock count has to be read from GameFixture::camera.
class CutSceneTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Set before the controller is synchronized below, so that it starts from this step counter.
    GamePhysicsServices::Set(&stepPhysics);
    // The bars are measured against this size: full bars are 768 / 6 = 128 high, and closed ones
    // meet at 768 / 2 = 384.
    r_xres = 1024;
    r_yres = 768;
    camera.SetHeightLimits(500.0f, 6000.0f);
    camera.SetPositionDirect(0.0f, 0.0f, 1000.0f);
    camera.SetOrientation(0.0f, 45.0f, 0.0f);
    scene.SetSceneCamera(&camera);
    mission = new EMission();
    cut = &mission->GetCutScene();
    cut->SynchronizeWithPhysics();
  }
  void TearDown() override {
    // The camera is a member of the fixture, so the scene has to let go of it before it is
    // destroyed. The mission is deleted while the Game that holds it still exists.
    scene.SetSceneCamera(nullptr);
    delete game->GetMission();
    GameFixture::TearDown();
  }
  // ms of clock time; a physics step every 50 ms; one controller frame.
  void Run(int ms) {
    // Frames of 10 ms: the clock and the step counter move first, then the controller sees both.
    // Steps follow the clock alone, so Run(200) gives four whatever the game speed is.
    for (int done = 0; done < ms; done += 10) {
      TestMilliseconds() += 10;
      if ((TestMilliseconds() % 50) == 0) ++stepPhysics.steps;
      cut->Update();
    }
  }

  StepPhysics stepPhysics;
  ECamera camera{"CutSceneCamera"};
  EMission* mission = nullptr;
  ECutScene* cut = nullptr;
};

TEST_F(CutSceneTest, TheSceneFrameAsksForTheCallbackOnlyWhileACutsceneRuns) {
  ESceneGameServices* frame = ESceneGameServices::Get();
  EXPECT_FALSE(frame->AdvanceCutSceneTimer());
  cut->StartCutScene(true);
  EXPECT_TRUE(frame->AdvanceCutSceneTimer());
  // Asking does not use the answer up; it stays true until the end.
  EXPECT_TRUE(frame->AdvanceCutSceneTimer());
  EXPECT_TRUE(cut->EndCutScene(false, 0.0f));
  EXPECT_FALSE(frame->AdvanceCutSceneTimer());
  // There is no cutscene left to end, so the call reports false.
  EXPECT_FALSE(cut->EndCutScene(false, 0.0f));
}

TEST_F(CutSceneTest, StartTakesTheCameraAndTheEndGivesItBack) {
  tx_gamespeed = 3.0f;
  cut->StartCutScene(false);
  EXPECT_TRUE(game->IsInteractionLocked());
  EXPECT_EQ(camera.GetMinHeight(), 100.0f);
  EXPECT_EQ(camera.GetMaxHeight(), 100000.0f);
  EXPECT_EQ(tx_gamespeed.m_floatValue, 1.0f);
  EXPECT_EQ(stepPhysics.maxSteps, 30);
  EXPECT_EQ(this->camera.GetStoredPosition().z, 1000.0f);
  // A second start changes nothing.
  cut->StartCutScene(true);
  // The refused start asked for the limits, which would have made this 2000.
  EXPECT_EQ(camera.GetMinHeight(), 100.0f);
  // Turns the camera away, so that the restored orientation can be told from one that was never
  // changed.
  cut->SetCameraRotationTo(OstVector_cl(90.0f, 30.0f, 0.0f));
  // True asks for the old view back, and a duration of 0 sets it within the call.
  cut->EndCutScene(true, 0.0f);
  EXPECT_FALSE(game->IsInteractionLocked());
  EXPECT_EQ(camera.GetMinHeight(), 500.0f);
  EXPECT_EQ(camera.GetMaxHeight(), 6000.0f);
  EXPECT_EQ(tx_gamespeed.m_floatValue, 3.0f);
  EXPECT_EQ(stepPhysics.maxSteps, -1);
  EXPECT_NEAR(camera.GetOrientation().x, 0.0f, 1e-4f);
  EXPECT_NEAR(camera.GetOrientation().y, 45.0f, 1e-4f);
  EXPECT_NEAR(camera.GetStoredPosition().z, 1000.0f, 1e-3f);
}

TEST_F(CutSceneTest, ARestoreWithADurationIsASceneTransition) {
  cut->StartCutScene(true);
  cut->SetCameraRotationTo(OstVector_cl(90.0f, 30.0f, 0.0f));
  cut->EndCutScene(true, 2.0f);
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 1u);
  // The end only queues the transition, so the camera still looks where the cutscene left it.
  EXPECT_NEAR(camera.GetOrientation().x, 90.0f, 1e-4f);
}

TEST_F(CutSceneTest, WithLimitsTheBandStaysAfterTheEnd) {
  cut->StartCutScene(true);
  // Starting with true narrows the band to 2000 to 4000, where a start with false widens it to 100
  // to 100000. The end without a restore leaves it so.
  EXPECT_EQ(camera.GetMinHeight(), 2000.0f);
  EXPECT_EQ(camera.GetMaxHeight(), 4000.0f);
  cut->EndCutScene(false, 0.0f);
  EXPECT_EQ(camera.GetMinHeight(), 2000.0f);
  EXPECT_EQ(camera.GetMaxHeight(), 4000.0f);
}

TEST_F(CutSceneTest, TheCameraLockIsRaisedAndLoweredOnce) {
  cut->StartCutScene(true);
  EXPECT_EQ(GameFixture::camera.locks, 1);
  cut->EndCutScene(false, 0.0f);
  EXPECT_EQ(GameFixture::camera.locks, 0);
}

TEST_F(CutSceneTest, TimersStandStillAndAPausedOneRunsAgainAfterTheEnd) {
  EMissionTimerManager& timers = mission->GetTimers();
  timers.CreateTimer("run", EMissionTimer::kSingle, 10.0f, false);
  timers.CreateTimer("held", EMissionTimer::kSingle, 10.0f, false);
  // Never started, so the cutscene has nothing to pause in it.
  timers.CreateTimer("idle", EMissionTimer::kSingle, 10.0f, false);
  timers.StartTimer("run", 0);
  timers.StartTimer("held", 0);
  timers.PauseTimer("held");
  cut->StartCutScene(true);
  EXPECT_TRUE(timers.Find("run")->paused);
  EXPECT_TRUE(timers.Find("held")->paused);
  EXPECT_FALSE(timers.Find("idle")->paused);
  timers.Update(*mission, 1000, 0);
  EXPECT_EQ(timers.Find("run")->elapsedMs, 0);
  cut->EndCutScene(false, 0.0f);
  EXPECT_FALSE(timers.Find("run")->paused);
  // The controller does not remember who paused a timer: the one the test held before the start
  // runs on as well.
  EXPECT_FALSE(timers.Find("held")->paused);
  timers.Update(*mission, 1000, 0);
  EXPECT_EQ(timers.Find("held")->elapsedMs, 1000);
}

TEST_F(CutSceneTest, BarsGrowOverTheDurationAndASecondShowRestartsNothing) {
  cut->ShowBlackBars(1.0f);
  Run(500);
  // Half of the second gives half of 128. The tolerance covers one 10 ms frame, in which the bars
  // grow by 1.28.
  EXPECT_NEAR(cut->GetBarHeight(), 64.0f, 1.5f);
  cut->ShowBlackBars(1.0f);
  Run(100);
  // 600 of 1000 ms: 0.6 * 128 = 76.8. Had the second call started over, the bars would be far
  // lower after 100 ms.
  EXPECT_NEAR(cut->GetBarHeight(), 76.8f, 1.5f);
  Run(600);
  EXPECT_FLOAT_EQ(cut->GetBarHeight(), 128.0f);
  // Growing is over after 1200 ms; the bars stop at full height and stay on screen.
  EXPECT_FALSE(cut->IsShowingBars());
  EXPECT_TRUE(cut->GetTopBar()->IsShown());
  const EScreenQuad::Vertex* bottom = cut->GetBottomBar()->GetVertices();
  EXPECT_EQ(bottom[0].alpha, 255);
}

TEST_F(CutSceneTest, AnEndWhileTheBarsHideWaitsUntilTheyAreGone) {
  cut->StartCutScene(true);
  cut->ShowBlackBars(0.5f);
  Run(600);
  cut->HideBlackBars(1.0f);
  // Accepted, but only noted: the cutscene runs on until the hiding is done, 1000 ms after it
  // began.
  EXPECT_TRUE(cut->EndCutScene(false, 0.0f));
  EXPECT_TRUE(cut->IsRunning());
  Run(500);
  EXPECT_TRUE(cut->IsRunning());
  EXPECT_NEAR(cut->GetBarHeight(), 64.0f, 1.5f);
  Run(600);
  EXPECT_FALSE(cut->IsRunning());
  EXPECT_FALSE(cut->GetTopBar()->IsShown());
  EXPECT_FALSE(cut->GetBottomBar()->IsShown());
}

TEST_F(CutSceneTest, ClosedBarsMeetThenTheBlackFadesOutOverOneAndAHalfSeconds) {
  cut->ShowBlackBars(0.1f);
  Run(200);
  cut->CloseBlackBars(1.0f, 0.0f);
  Run(1000);
  // After the full second each bar covers half the screen.
  EXPECT_NEAR(cut->GetBarHeight(), 384.0f, 0.5f);
  // Once the bars have met, the black mask takes their place.
  Run(20);
  EXPECT_TRUE(cut->GetBlackMask()->IsVisible());
  EXPECT_FALSE(cut->GetTopBar()->IsShown());
  // About 750 of the 1500 ms, so half of the black is left.
  Run(730);
  EXPECT_NEAR(cut->GetBlackMask()->GetAlpha(), 0.5f, 0.02f);
  Run(800);
  EXPECT_FALSE(cut->GetBlackMask()->IsVisible());
  EXPECT_FALSE(cut->IsHidingBars());
}

TEST_F(CutSceneTest, AGameSpeedChangeKeepsTheTimeContinuous) {
  cut->StartCutScene(true);
  // Not a multiple of 50 ms, so the change of speed falls between two physics steps, where a jump
  // would show.
  Run(520);
  const double before = cut->GetTime();
  tx_gamespeed = 4.0f;
  // The clock has not moved since, so the time may differ only by rounding of about one frame.
  cut->Update();
  EXPECT_NEAR(cut->GetTime(), before, 0.011);
  Run(200);
  EXPECT_GT(cut->GetTime(), before);
  // 200 ms may add about 0.2 s. Time multiplied by the speed of 4 would add 0.8 s and break the
  // bound.
  EXPECT_LT(cut->GetTime(), before + 0.25 + 0.05);
}

TEST_F(CutSceneTest, APathMoveCountsStepsAndEndsAtTheLastNode) {
  camera.SetHeightLimits(0.0f, 100000.0f);
  cut->StartCutScene(false);
  const float height = camera.GetPosition().z;
  ASSERT_TRUE(
      cut->MoveBetween(OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(1000.0f, 0.0f, 0.0f), 100.0f));
  // Refused, because a move is already under way; the first one goes on unchanged.
  EXPECT_FALSE(cut->MoveBetween(OstVector_cl(), OstVector_cl(1.0f, 0.0f, 0.0f), 1.0f));
  Run(200);
  // Four physics steps of 100 units each.
  EXPECT_NEAR(camera.GetPosition().x, 400.0f, 1e-3f);
  // The nodes lie at height 0, but the camera keeps its own.
  EXPECT_NEAR(camera.GetPosition().z, height, 1e-2f);
  tx_gamespeed = 2.0f;
  Run(100);
  // Two more steps add 200 at speed 2 as well, since the distance goes by steps and not by speed.
  EXPECT_NEAR(camera.GetPosition().x, 600.0f, 1e-3f);
  Run(1000);
  EXPECT_FALSE(cut->IsPathMoveActive());
  EXPECT_NEAR(camera.GetPosition().x, 1000.0f, 1e-3f);
}

TEST_F(CutSceneTest, RotationStopsEachAxisAtItsStep) {
  cut->StartCutScene(true);
  // The angles are relative: from 0 and 45 degrees the camera ends at -10 and 50. It is still
  // turning after 500 ms and done by 1500 ms.
  cut->Rotate(OstVector_cl(-10.0f, 5.0f, 0.0f), 10.0f);
  Run(500);
  EXPECT_TRUE(cut->IsRotating());
  Run(1000);
  EXPECT_FALSE(cut->IsRotating());
  EXPECT_NEAR(camera.GetOrientation().x, -10.0f, 1e-3f);
  EXPECT_NEAR(camera.GetOrientation().y, 50.0f, 1e-3f);
}

TEST_F(CutSceneTest, DirectionAndLookAtAgree) {
  cut->LookAt(OstVector_cl(0.0f, 0.0f, 100.0f), OstVector_cl(100.0f, 100.0f, 0.0f));
  // The difference is (100, 100, -100), so each part of the unit vector has the size 1 / sqrt(3).
  const OstVector_cl d = cut->GetDirection();
  const float n = std::sqrt(3.0f);
  EXPECT_NEAR(d.x, 1.0f / n, 1e-4f);
  EXPECT_NEAR(d.y, 1.0f / n, 1e-4f);
  EXPECT_NEAR(d.z, -1.0f / n, 1e-4f);
}

TEST_F(CutSceneTest, ASmoothLookReachesTheTargetViewAfterTwoSeconds) {
  camera.SetHeightLimits(0.0f, 100000.0f);
  cut->StartCutScene(false);
  cut->SetCameraRotationTo(OstVector_cl(180.0f, 10.0f, 0.0f));
  const OstVector_cl eye = camera.GetPosition();
  // As far ahead along x as it is below the eye, so the target view is a yaw of 0 and a pitch of
  // 45 degrees.
  const OstVector_cl point(eye.x + 1000.0f, eye.y, eye.z - 1000.0f);
  cut->LookAtPoint(point, true, 0.0f, 0.0f);
  Run(1000);
  const float halfway = camera.GetOrientation().x;
  // The remainder folds full turns away, so a yaw read as 360 counts as 0.
  EXPECT_GT(std::fabs(std::remainder(halfway, 360.0f)), 1.0f);
  // 50 ms past the two seconds, so that the last step of the turn is surely in.
  Run(1050);
  EXPECT_NEAR(std::remainder(camera.GetOrientation().x, 360.0f), 0.0f, 1e-2f);
  EXPECT_NEAR(camera.GetOrientation().y, 45.0f, 1e-2f);
}

TEST_F(CutSceneTest, RotationsSurviveTheAngleRoundTrip) {
  const OstVector_cl angles(33.0f, -20.0f, 10.0f);
  const OstVector_cl back = ECutSceneRotation::FromAngles(angles).ToAngles();
  EXPECT_NEAR(back.x, angles.x, 1e-3f);
  EXPECT_NEAR(back.y, angles.y, 1e-3f);
  EXPECT_NEAR(back.z, angles.z, 1e-3f);
  const ECutSceneRotation a = ECutSceneRotation::FromAngles(OstVector_cl(0.0f, 0.0f, 0.0f));
  const ECutSceneRotation b = ECutSceneRotation::FromAngles(OstVector_cl(90.0f, 0.0f, 0.0f));
  // Halfway between 0 and 90 degrees about one axis is 45.
  EXPECT_NEAR(ECutSceneRotation::Slerp(a, b, 0.5f).ToAngles().x, 45.0f, 1e-3f);
}

TEST_F(CutSceneTest, ClosingWhileTheBarsHideChangesNothing) {
  cut->ShowBlackBars(0.1f);
  Run(200);
  cut->HideBlackBars(1.0f);
  Run(500);
  // Comes halfway through the hiding. If it took effect, the bars would grow again and the black
  // mask would show.
  cut->CloseBlackBars(1.0f, 0.0f);
  Run(600);
  EXPECT_FALSE(cut->IsHidingBars());
  EXPECT_FALSE(cut->GetBlackMask()->IsVisible());
}

TEST_F(CutSceneTest, AWaitingEndRunsWhenTheMissionsEndHidesTheBars) {
  cut->StartCutScene(true);
  cut->ShowBlackBars(0.1f);
  Run(200);
  cut->HideBlackBars(1.0f);
  cut->EndCutScene(false, 0.0f);
  // No frame runs between this call and the checks, so the waiting end has to be carried out
  // within it, together with the lowering of the lock.
  mission->HideBlackBars();
  EXPECT_FALSE(cut->IsRunning());
  EXPECT_EQ(GameFixture::camera.locks, 0);
}

TEST_F(CutSceneTest, LookAtTargetTurnsSmoothlyToTheObjectAndFollowKeepsTheOffset) {
  camera.SetHeightLimits(0.0f, 100000.0f);
  cut->StartCutScene(false);
  auto* object = new EObject();
  scene.AddActor(object, false);
  const OstVector_cl eye = camera.GetPosition();
  // Ahead along y and equally far below, which gives a yaw of 90 and a pitch of 45 degrees.
  object->SetPosition(OstVector_cl(eye.x, eye.y + 1000.0f, eye.z - 1000.0f));
  cut->LookAtTarget(object->GetID(), true, 0.0f, 0.0f);
  Run(1000);
  EXPECT_GT(std::fabs(camera.GetOrientation().x - 90.0f), 1.0f);
  Run(1050);
  EXPECT_NEAR(camera.GetOrientation().x, 90.0f, 1e-2f);
  EXPECT_NEAR(camera.GetOrientation().y, 45.0f, 1e-2f);

  cut->FollowTarget(object->GetID(), OstVector_cl(0.0f, 0.0f, 0.0f), true);
  // Moves the object by 500 along x only; the camera has to move by the same amount and keep its
  // y.
  object->SetPosition(OstVector_cl(eye.x + 500.0f, eye.y + 1000.0f, eye.z - 1000.0f));
  Run(20);
  EXPECT_NEAR(camera.GetPosition().x, eye.x + 500.0f, 1e-2f);
  EXPECT_NEAR(camera.GetPosition().y, eye.y, 1e-2f);
  // An object that leaves the scene ends the following.
  scene.DeleteActor(object);
  // The object is gone by its id, which the controller notices in its next frame.
  Run(20);
  EXPECT_FALSE(cut->IsFollowing());
}

TEST_F(CutSceneTest, AZoomWhileFollowingShortensTheOffsetForItsDuration) {
  camera.SetHeightLimits(0.0f, 100000.0f);
  cut->StartCutScene(false);
  const OstVector_cl eye = camera.GetPosition();
  const OstVector_cl point(eye.x + 1000.0f, eye.y, eye.z);
  cut->LookAtPoint(point, false, 100.0f, 1.0f);
  Run(2000);
  // The camera has come 100 nearer to the point. The zoom lasts one second, so the other second of
  // the run adds nothing.
  EXPECT_NEAR(camera.GetPosition().x, eye.x + 100.0f, 1.0f);
}

TEST_F(CutSceneTest, AScenePathIsFollowedFromItsFirstNode) {
  camera.SetHeightLimits(0.0f, 100000.0f);
  cut->StartCutScene(false);
  auto* path = new EPath();
  path->SetName("route");
  scene.AddActor(path, false);
  EPolygon polygon;
  polygon.AddPoint(OstVector_cl(100.0f, 0.0f, 0.0f));
  polygon.AddPoint(OstVector_cl(100.0f, 300.0f, 0.0f));
  polygon.AddPoint(OstVector_cl(400.0f, 300.0f, 0.0f));
  path->SetPolygon(polygon);
  // An unknown name is refused, and the path found next can still start.
  EXPECT_FALSE(cut->MovePath("nowhere", 10.0f));
  ASSERT_TRUE(cut->MovePath("route", 100.0f));
  // The camera is put on the first node by the call itself, before any frame.
  EXPECT_NEAR(camera.GetPosition().x, 100.0f, 1e-3f);
  // Four steps of 100 go 400 along the path: 300 up the first leg and 100 into the second, which
  // is (200, 300).
  Run(200);
  EXPECT_NEAR(camera.GetPosition().y, 300.0f, 1e-3f);
  EXPECT_NEAR(camera.GetPosition().x, 200.0f, 1e-3f);
  Run(1000);
  EXPECT_FALSE(cut->IsPathMoveActive());
  EXPECT_NEAR(camera.GetPosition().x, 400.0f, 1e-3f);
}

TEST_F(CutSceneTest, AMoveStartedOutsideACutscenePlacesTheCameraOnly) {
  ASSERT_TRUE(cut->MoveBetween(OstVector_cl(100.0f, 0.0f, 0.0f), OstVector_cl(1000.0f, 0.0f, 0.0f),
                               100.0f));
  EXPECT_NEAR(camera.GetPosition().x, 100.0f, 1e-3f);
  // Without a running cutscene the move does not advance, although it still counts as active.
  Run(500);
  EXPECT_NEAR(camera.GetPosition().x, 100.0f, 1e-3f);
  EXPECT_TRUE(cut->IsPathMoveActive());
  // The start clears it.
  cut->StartCutScene(false);
  EXPECT_FALSE(cut->IsPathMoveActive());
}

TEST_F(CutSceneTest, TheMissionsEndHidesTheBarsAtOnceAndTheResetDeletesTheController) {
  cut->ShowBlackBars(0.1f);
  Run(200);
  mission->HideBlackBars();
  EXPECT_FALSE(cut->GetTopBar()->IsShown());
  // The pointer cut is dead from here on, so the check asks the mission instead.
  mission->Reset();
  EXPECT_EQ(mission->PeekCutScene(), nullptr);
}

}  // namespace
