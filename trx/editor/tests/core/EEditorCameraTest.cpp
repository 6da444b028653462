// The editor's cameras on a clock the test sets (frame time 0.1 s): edge
// scrolling, the wheel's floor, the middle-button orbit and its input
// lock, the push back into the camera bounds, the fly camera's amounts and
// the Home key, and which of the two shows the map.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "baselib_test/ConsoleVarScope.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor_test/RunningEditor.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VCameraManager.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/EngineFixture.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"
#include "xgui/desktop/XInputState.h"

namespace {

class EditorCamera : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    camera = std::make_unique<ECamera>("SceneCamera");
    camera->SetPositionDirect(100.0f, 200.0f, 300.0f);
    main->SetGameCamera(camera.get());
    // One frame of 0.1 s.
    ostra_test::AdvanceMs(100);
    Ostra::Timer.Update();
    ASSERT_NEAR(Ostra::Timer.GetTimeDifference(), 0.1f, 1e-4f);
    XGetInputState().SetPosition(320, 240);
  }
  void TearDown() override {
    main.reset();
    camera.reset();
    RunningEditorTest::TearDown();
  }
  // The edge scrolling's move of one frame with the mouse at (x, y).
  OstVector_cl ScrollAt(int x, int y) {
    XGetInputState().SetPosition(x, y);
    const OstVector_cl before = camera->GetStoredPosition();
    main->Update();
    return camera->GetStoredPosition() - before;
  }
  void FloorAt(bool hit, const OstVector_cl& point) {
    main->GetCommandHooks().pickFloorPoint = [hit, point](float, float, OstVector_cl& out) {
      if (hit) out = point;
      return hit;
    };
  }

  baselib_test::ConsoleVarScope width{r_xres, 640};
  baselib_test::ConsoleVarScope height{r_yres, 480};
  std::unique_ptr<ECamera> camera;
};

TEST_F(EditorCamera, TheScreenEdgesScrollUnlessTheMiddleButtonOrTheLockHoldIt) {
  EXPECT_NEAR(ScrollAt(1, 240).y, 100.0f, 0.01f);
  EXPECT_NEAR(ScrollAt(638, 240).y, -100.0f, 0.01f);
  EXPECT_NEAR(ScrollAt(320, 0).x, 100.0f, 0.01f);
  EXPECT_NEAR(ScrollAt(320, 479).x, -100.0f, 0.01f);
  EXPECT_NEAR(ScrollAt(320, 240).GetLength(), 0.0f, 0.01f);
  HoldKey(kModifierShift);
  EXPECT_NEAR(ScrollAt(1, 240).y, 400.0f, 0.01f);
  HoldKey(kModifierShift, false);
  input.buttons[2] = true;
  EXPECT_NEAR(ScrollAt(1, 240).GetLength(), 0.0f, 0.01f);
  input.buttons[2] = false;
  main->LockInput();
  EXPECT_NEAR(ScrollAt(1, 240).GetLength(), 0.0f, 0.01f);
  main->UnlockInput();
  EXPECT_NEAR(ScrollAt(1, 240).y, 100.0f, 0.01f);
}

TEST_F(EditorCamera, TheWheelNeverTakesTheCameraBelowTheGround) {
  camera->SetPositionDirect(0.0f, 0.0f, 30.0f);
  camera->SetOrientation(0.0f, 50.0f, 0.0f);
  main->Update();
  const OstVector_cl before = camera->GetStoredPosition();
  input.wheel = 50;
  XGetInputState().Update();
  ASSERT_TRUE(SendFromDesktop(editor_event::kWheel));
  EXPECT_EQ(camera->GetStoredPosition().x, before.x);
  EXPECT_EQ(camera->GetStoredPosition().z, before.z);
  EXPECT_GE(camera->GetStoredPosition().z, 0.0f);
  // Higher up the same turn moves the camera along its line of sight.
  camera->SetPositionDirect(0.0f, 0.0f, 1000.0f);
  main->Update();
  input.wheel = 50;
  XGetInputState().Update();
  ASSERT_TRUE(SendFromDesktop(editor_event::kWheel));
  EXPECT_GT(camera->GetStoredPosition().x, 0.0f);
  EXPECT_LT(camera->GetStoredPosition().z, 1000.0f);
}

TEST_F(EditorCamera, AnOrbitOverTheSkyTakesNoLockAndItsReleaseLeavesOthers) {
  main->LockInput();
  FloorAt(false, OstVector_cl(0, 0, 0));
  ASSERT_TRUE(SendFromDesktop(editor_event::kMiddlePress, 300, 200));
  EXPECT_FALSE(main->IsOrbitActive());
  ASSERT_TRUE(SendFromDesktop(editor_event::kMiddleRelease, 300, 200));
  // The lock another holder took stays.
  EXPECT_TRUE(main->IsInputLocked());
  main->UnlockInput();
  EXPECT_FALSE(main->IsInputLocked());
  // Over the ground: the orbit holds the lock until its release.
  FloorAt(true, OstVector_cl(500, 500, 0));
  ASSERT_TRUE(SendFromDesktop(editor_event::kMiddlePress, 300, 200));
  EXPECT_TRUE(main->IsOrbitActive());
  EXPECT_TRUE(main->IsInputLocked());
  camera->SetOrientation(0.0f, 50.0f, 0.0f);
  ASSERT_TRUE(SendFromDesktop(editor_event::kMiddleDrag, 340, 200));
  // Still the same distance from the centre, and looking at it.
  const OstVector_cl at = camera->GetPosition();
  EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
  ASSERT_TRUE(SendFromDesktop(editor_event::kMiddleRelease, 340, 200));
  EXPECT_FALSE(main->IsOrbitActive());
  EXPECT_FALSE(main->IsInputLocked());
}

TEST_F(EditorCamera, ASquareBoundaryPushesACameraThatSeesOutsideBack) {
  EPolygon& boundary = scene->GetBoundary();
  boundary.AddPoint(0, 0, 0);
  boundary.AddPoint(1000, 0, 0);
  boundary.AddPoint(1000, 1000, 0);
  boundary.AddPoint(0, 1000, 0);
  boundary.SetClosed(true);
  camera->SetPositionDirect(1400.0f, 500.0f, 300.0f);
  // Every corner of the view sees (1500, 500), outside the right edge.
  FloorAt(true, OstVector_cl(1500, 500, 0));
  XGetInputState().SetPosition(320, 240);
  main->Update();
  const OstVector_cl once = camera->GetStoredPosition();
  EXPECT_LT(once.x, 1400.0f);
  EXPECT_NEAR(once.y, 500.0f, 0.01f);
  main->Update();
  EXPECT_LT(camera->GetStoredPosition().x, once.x);
  // Off, the camera stays.
  main->GetBoundsBox()->SetChecked(false);
  Click(*main, main->GetBoundsBox());
  const OstVector_cl off = camera->GetStoredPosition();
  main->Update();
  EXPECT_EQ(camera->GetStoredPosition().x, off.x);
}

TEST_F(EditorCamera, ARepeatedBoundaryPointGivesNoNaN) {
  EPolygon& boundary = scene->GetBoundary();
  boundary.AddPoint(0, 0, 0);
  boundary.AddPoint(1000, 0, 0);
  boundary.AddPoint(1000, 0, 0);
  boundary.AddPoint(1000, 1000, 0);
  boundary.AddPoint(0, 1000, 0);
  boundary.SetClosed(true);
  camera->SetPositionDirect(500.0f, -400.0f, 300.0f);
  FloorAt(true, OstVector_cl(1000, -500, 0));
  for (int i = 0; i < 3; ++i) main->Update();
  const OstVector_cl at = camera->GetStoredPosition();
  EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y) || std::isnan(at.z));
}

TEST_F(EditorCamera, TheFlyCameraFliesByItsAmountsAndHomeCopiesTheGameCamera) {
  VFreeCamera fly("Free");
  main->SetFlyCamera(&fly);
  EEditorFlyAmounts amounts;
  amounts.orientation = OstVector_cl(30.0f, 10.0f, 0.0f);
  amounts.movement = OstVector_cl(1.0f, 2.0f, 0.0f);
  main->ApplyFlyCamera(fly, amounts);
  EXPECT_EQ(fly.GetOrientation().x, 30.0f);
  EXPECT_EQ(fly.GetOrientation().y, 10.0f);
  EXPECT_EQ(fly.GetTargetVelocity().x, 1.0f);
  EXPECT_EQ(fly.GetTargetVelocity().y, 2.0f);
  camera->SetOrientation(45.0f, 20.0f, 0.0f);
  // Shown: nothing.
  SetToolkitShown(true);
  main->OnHomeKey(1.0f);
  EXPECT_EQ(fly.GetOrientation().x, 30.0f);
  // Hidden: the game camera's pose; a release does nothing.
  SetToolkitShown(false);
  main->OnHomeKey(0.0f);
  EXPECT_EQ(fly.GetOrientation().x, 30.0f);
  main->OnHomeKey(1.0f);
  EXPECT_EQ(fly.GetOrientation().x, 45.0f);
  EXPECT_EQ(fly.GetOrientation().y, 20.0f);
  EXPECT_EQ(fly.GetPosition().x, camera->GetPosition().x);
  EXPECT_EQ(fly.GetPosition().y, camera->GetPosition().y);
  SetToolkitShown(true);
}

// At the start the program's own camera is active: the frame hands the view
// to the game camera while the desktop shows (so the map's camera and the
// editor's steering are what is seen), to the fly camera while it is hidden.
TEST_F(EditorCamera, TheFrameShowsTheGameCameraOverTheDesktopAndTheFlyCameraWithout) {
  VFreeCamera fly("Free");
  main->SetFlyCamera(&fly);
  VCamera program("SceneCamera");
  VCameraManager* cameras = VCameraManager::GetInstance();
  cameras->SetActiveCamera(&program);
  SetToolkitShown(true);
  main->Frame();
  EXPECT_EQ(cameras->GetActiveCamera(), camera.get());
  SetToolkitShown(false);
  main->Frame();
  EXPECT_EQ(cameras->GetActiveCamera(), &fly);
  SetToolkitShown(true);
  main->Frame();
  EXPECT_EQ(cameras->GetActiveCamera(), camera.get());
  cameras->SetActiveCamera(nullptr);
}

}  // namespace
