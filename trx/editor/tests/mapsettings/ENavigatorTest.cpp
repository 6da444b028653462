// The navigator in a running editor with a scene camera of the test's: the
// steps along the heading, "Fast", the held buttons' repeat on the input
// source's clock, the menu item's caption and hotkey, and the hide button.
#include "editor/mapsettings/ENavigator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "editor/core/EEditor.h"
#include "editor_test/RunningEditor.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/core/XKeyNames.h"

namespace {

class NavigatorTest : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // here before main is used.
    if (HasFatalFailure()) return;
    camera = std::make_unique<ECamera>("SceneCamera");
    camera->SetAbsoluteHeightFlag(true);
    camera->SetPositionDirect(100.0f, 200.0f, 300.0f);
    // The editor gets a raw pointer to the test's camera. TearDown therefore destroys the editor
    // before the camera.
    main->SetGameCamera(camera.get());
    navigator = main->GetNavigator();
    ASSERT_NE(navigator, nullptr);
  }
  void TearDown() override {
    main.reset();
    camera.reset();
    RunningEditorTest::TearDown();
  }
  XControl* Control(const char* name) const { return navigator->GetDialog().GetControl(name); }
  bool Click(XControl* sender) { return navigator->OnEvent(XEvent(XN_CLICKED, sender, 0, 0)); }
  // Clicks the named button and returns the camera's displacement, position after minus position
  // before, so the tests need no absolute coordinates.
  OstVector_cl Moved(const char* button) {
    const OstVector_cl before = camera->GetStoredPosition();
    EXPECT_TRUE(Click(Control(button)));
    return camera->GetStoredPosition() - before;
  }

  std::unique_ptr<ECamera> camera;
  ENavigator* navigator = nullptr;
};

TEST_F(NavigatorTest, FastStepsFourfoldAlongTheHeadingAndUpIsAlwaysStraightUp) {
  // Heading along +y, looking down.
  camera->SetOrientation(90.0f, 50.0f, 0.0f);
  // The step keeps its full length of 10 despite the downward pitch. Following the view direction
  // itself would give about 6.4 along y, which is 10 times the cosine of 50 degrees.
  OstVector_cl d = Moved("Fwd");
  EXPECT_NEAR(d.x, 0.0f, 1e-3f);
  EXPECT_NEAR(d.y, 10.0f, 1e-3f);

  auto* fast = navigator->GetDialog().GetControlOf<XToggleButton>("Fast");
  ASSERT_NE(fast, nullptr);
  // Setting the state alone does not tell the navigator. The click sent next makes it take up the
  // new factor.
  fast->SetState(1);
  EXPECT_TRUE(Click(fast));
  EXPECT_FLOAT_EQ(navigator->GetFactor(), 4.0f);
  d = Moved("Fwd");
  EXPECT_NEAR(d.x, 0.0f, 1e-3f);
  EXPECT_NEAR(d.y, 40.0f, 1e-3f);
  // With the heading along +y, left is -x, so the fourfold step shows up as -40 in x.
  d = Moved("Left");
  EXPECT_NEAR(d.x, -40.0f, 1e-3f);
  EXPECT_NEAR(d.y, 0.0f, 1e-3f);
  d = Moved("Up");
  EXPECT_NEAR(d.x, 0.0f, 1e-3f);
  EXPECT_NEAR(d.y, 0.0f, 1e-3f);
  EXPECT_NEAR(d.z, 40.0f, 1e-3f);
  fast->SetState(0);
  EXPECT_TRUE(Click(fast));
  // The factor is back to 1 after the second click, so down is a plain step of 10.
  EXPECT_NEAR(Moved("Dn").z, -10.0f, 1e-3f);

  const float yaw = camera->GetOrientation().x;
  EXPECT_TRUE(Click(Control("TurnRight")));
  // Yaw grows counter-clockwise, so a right turn lowers it, here by 2 degrees.
  EXPECT_NEAR(camera->GetOrientation().x, yaw - 2.0f, 1e-3f);
}

TEST_F(NavigatorTest, AHeldButtonRepeatsEveryTwentyMilliseconds) {
  auto* fwd = navigator->GetDialog().GetControlOf<XButton>("Fwd");
  ASSERT_NE(fwd, nullptr);
  EXPECT_EQ(fwd->GetRepeatDelay(), 20);
  EXPECT_EQ(fwd->GetRepeatInterval(), 20);
  camera->SetOrientation(0.0f, 50.0f, 0.0f);
  const float x = camera->GetStoredPosition().x;
  // The repeat timing runs on this settable clock, which makes the test independent of real time.
  input.now = 1000;
  fwd->HandleEvent(XEvent(XE_LBUTTONDOWN, fwd, 0, 0));
  // Repeats are produced while drawing. No time has passed since the press, so this first draw
  // must not step.
  fwd->Draw();
  EXPECT_FLOAT_EQ(camera->GetStoredPosition().x, x);
  for (int i = 1; i <= 3; ++i) {
    // 21 is just past the 20 millisecond delay and interval, so each draw yields one step. Three
    // rounds move the camera 10, 20 and then 30 units.
    input.now += 21;
    fwd->Draw();
    EXPECT_NEAR(camera->GetStoredPosition().x, x + 10.0f * static_cast<float>(i), 1e-3f);
  }
  // A repeat from another sender steps nothing and is still consumed.
  EXPECT_TRUE(navigator->OnEvent(XEvent(XN_REPEAT, navigator->GetWindow(), 40)));
  EXPECT_NEAR(camera->GetStoredPosition().x, x + 30.0f, 1e-3f);
}

TEST_F(NavigatorTest, TheItemKeepsItsOwnHotkeyAndTheHideButtonHides) {
  XMenuItem* item = navigator->GetMenuItem();
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->GetCaption().GetText(), "Show &Navigator");
  EXPECT_FALSE(navigator->IsShown());
  EXPECT_TRUE(Click(item));
  EXPECT_TRUE(navigator->IsShown());
  // The caption names what the next click will do, so it changes with the visibility.
  EXPECT_STREQ(item->GetCaption().GetText(), "Hide &Navigator");
  EXPECT_TRUE(Click(item));
  EXPECT_FALSE(navigator->IsShown());
  // Ctrl+N still belongs to the new map, Ctrl+Shift+N to the navigator.
  const XEvent ctrlN(XE_HOTKEY, desktop, kXHotkeyCtrl | 'N');
  const XEvent ctrlShiftN(XE_HOTKEY, desktop, kXHotkeyCtrl | kXHotkeyShift | 'N');
  EXPECT_STREQ(item->GetHotkeyText().GetText(), "Ctrl+Shift+N");
  // Modifiers must match exactly. If the item ignored the extra Shift, Ctrl+N would trigger both
  // menu items.
  EXPECT_FALSE(item->MatchesHotkey(ctrlN));
  EXPECT_TRUE(item->MatchesHotkey(ctrlShiftN));
  ASSERT_NE(main->GetNewMapItem(), nullptr);
  EXPECT_TRUE(main->GetNewMapItem()->MatchesHotkey(ctrlN));

  // The window's hide button hides it; the item shows it again.
  EXPECT_TRUE(Click(item));
  // Hiding through the window has to update the item's caption as well, or the next click would be
  // labelled wrongly.
  EXPECT_TRUE(navigator->OnEvent(XEvent(XN_HIDE, navigator->GetWindow(), 0, 0)));
  EXPECT_FALSE(navigator->IsShown());
  EXPECT_STREQ(item->GetCaption().GetText(), "Show &Navigator");
  EXPECT_TRUE(Click(item));
  EXPECT_TRUE(navigator->IsShown());
}

}  // namespace
