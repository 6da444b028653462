// The cursors over a scripted input: the hardware cursor's shared and
// exclusive mouse, the software cursor's mask, movement, clamping, images
// and freezing. The software cursor's mask needs a video mode: the engine's
// OpenGL back end on a window (Xvfb in the test command).
#include <gtest/gtest.h>

#include <string>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/services/UIInputServices.h"
#include "gui_test/GuiFixture.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"

namespace {

// Drives both cursor classes with fake mouse readings and checks where the cursor lands, whether
// it shows and what the UI manager makes of it. The fixture installs a scripted input object as
// the global input services, so a test writes deltas into its fields and the next cursor update or
// stepped frame reads them back. The screen is fixed at 320 x 240, which gives the expected centre
// and limits. Tests that need the software cursor's mask open the window first. The last test runs
// a whole manager and has to take it down itself.
class ScriptedInput : public UIInputServices {
 public:
  bool HasSystemMouse() override { return mouse; }
  float GetScaledDeltaX() override { return dx; }
  float GetScaledDeltaY() override { return dy; }
  void SetMouseExclusive(bool on) override { exclusive = on; }
  // Returns the count after the change, so a caller can repeat the call until it reaches the value
  // it wants.
  int ShowCursor(bool show) override { return show ? ++count : --count; }
  void GetCursorPosition(int& x, int& y) override { x = 17, y = 23; }

  bool mouse = true;
  float dx = 0, dy = 0;
  // Starts as true so that the release to shared use in Init() is seen as a change.
  bool exclusive = true;
  // Starts below zero: one call to show would give -2, still hidden, so reaching 0 takes a net
  // three.
  int count = -3;
};

class Cursors : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIInputServices::Set(&input);
    pictures->files["base:UI/Game/cursor/cursor_default01.dds"] = gfx_test::Dds24(4, 4, 255);
    pictures->files["UI/other.dds"] = gfx_test::Dds24(4, 4, 255);
  }
  // The cursor shuts down first, while the input and the fixture it works with still exist. The
  // services pointer is then cleared, because `input` is a member and dies with the fixture.
  void TearDown() override {
    software.Shutdown();
    UIInputServices::Set(nullptr);
    GuiTest::TearDown();
    m_window.Close();
  }
  // A failure here leaves only this helper, not the test that called it, so callers check
  // HasFailure() before they go on.
  void OpenVideo() {
    REQUIRE_ENVIRONMENT(m_window.Open("UI cursor test"), "no display for an OpenGL window");
  }

  ScriptedInput input;
  UISoftwareCursor software;
  // The tests' numbers rest on this size: the centre is (160, 120) and the last row is 239.
  baselib_test::ConsoleVarScope screenW{r_xres, 320};
  baselib_test::ConsoleVarScope screenH{r_yres, 240};
  ostra_test::PictureWindow m_window{320, 240};
};

TEST_F(Cursors, TheHardwareCursorSharesTheMouseWhileShown) {
  UIHardwareCursor hardware;
  ASSERT_TRUE(hardware.Init());
  EXPECT_TRUE(hardware.IsVisible());
  EXPECT_FALSE(input.exclusive);
  // From -3 up to exactly 0: shown, with no surplus count that a single hide could not undo.
  EXPECT_EQ(input.count, 0);
  hardware.Hide();
  EXPECT_FALSE(hardware.IsVisible());
  EXPECT_TRUE(input.exclusive);
  EXPECT_EQ(input.count, -1);
  int x = 0, y = 0;
  hardware.GetPosition(x, y);
  EXPECT_EQ(x, 17);
  // The hardware cursor refuses an image, even one whose file exists.
  EXPECT_FALSE(hardware.SetImage("UI/other.dds", 0, 0));
  // With no system mouse, a newly initialised cursor stays hidden.
  input.mouse = false;
  UIHardwareCursor without;
  without.Init();
  EXPECT_FALSE(without.IsVisible());
}

TEST_F(Cursors, TheSoftwareCursorWaitsForAVideoModeThenMovesOnTheScreen) {
  ASSERT_TRUE(software.Init());
  EXPECT_EQ(software.GetMask(), nullptr);  // no video mode yet
  EXPECT_FALSE(software.IsVisible());
  int x = 0, y = 0;
  // The position is already valid without a mask: half of 320 and half of 240.
  software.GetPosition(x, y);
  EXPECT_EQ(x, 160);
  EXPECT_EQ(y, 120);
  OpenVideo();
  if (HasFailure()) return;
  // The mask that Init() could not provide is there once a video mode exists and the cursor is
  // shown.
  software.Show();
  ASSERT_NE(software.GetMask(), nullptr);
  EXPECT_TRUE(software.IsVisible());
  EXPECT_EQ(software.GetMask()->GetOrder(), UISoftwareCursor::kOrder);

  software.SetPosition(3, 100);
  // 3 - 50 = -47 is clamped to 0, and 100 + 500 = 600 to 239, the last pixel row and not the
  // height.
  input.dx = -50, input.dy = 500;
  software.Update();
  software.GetPosition(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 239);
  software.Freeze();
  input.dx = 20;
  software.Update();
  software.GetPosition(x, y);
  EXPECT_EQ(x, 0);
  // Movement during the freeze is dropped, not saved up: one update after it gives 0 + 20 = 20,
  // not 40.
  software.Unfreeze();
  software.Update();
  software.GetPosition(x, y);
  EXPECT_EQ(x, 20);
  float mx = 0, my = 0;
  software.GetMask()->GetPos(mx, my);
  EXPECT_EQ(mx, 20);

  Bitmap* mask = software.GetMask();
  // Image names are compared without regard to case, so this is the image already in use: the call
  // returns false and the mask object is kept.
  EXPECT_FALSE(software.SetImage("BASE:ui/game/cursor/CURSOR_DEFAULT01.dds", 1, 1));
  EXPECT_EQ(software.GetMask(), mask);
  EXPECT_TRUE(software.SetImage("UI/other.dds", 2, 3));
  ASSERT_NE(software.GetMask(), nullptr);
  software.Update();
  software.GetMask()->GetPos(mx, my);
  // The cursor is at 20 + 20 = 40, and the mask is drawn at 40 - 2 = 38.
  EXPECT_EQ(mx, 38);  // moved by 20 again, less the hot spot
  // The cursor is still clamped to row 239, and the hot spot takes off 3.
  EXPECT_EQ(my, 236);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Cursors, AMissingSoftwareImageIsReportedOnceAndStaysHidden) {
  OpenVideo();
  if (HasFailure()) return;
  // Removed after SetUp() has added it and before Init(), so neither Init() nor Show() can find
  // the picture.
  pictures->files.erase("base:UI/Game/cursor/cursor_default01.dds");
  software.Init();
  software.Show();
  EXPECT_FALSE(software.IsVisible());
  std::vector<std::string> lines = TakeLines();
  // Both calls run without the image, yet the message may appear just once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "?Could not find software mouse cursor image "
                       "'base:UI/Game/cursor/cursor_default01.dds'"),
            1);
}

// The manager's own software cursor, frozen over a sensitive area and a
// button: the mouse moves, the cursor does not, the area stays hovered and
// the button focused, with its tooltip fading in beside the cursor.
TEST_F(Cursors, WhileFrozenTheHoverAndTooltipStayAtTheCursor) {
  OpenVideo();
  if (HasFailure()) return;
  gui_test::SteppedTimers timers;
  UIRegisterControlTypes();
  UIManager* manager = UIManager::GetInstance();
  ASSERT_TRUE(UIManager::InitSystem());
  manager->Init();
  auto* cursor = dynamic_cast<UISoftwareCursor*>(manager->GetCursor());
  auto loaded = LoadLayout("<Button id='b' x='100' y='100' width='300' height='300'/>");
  auto* button = dynamic_cast<UISelectable*>(loaded.get());
  // A plain branch instead of a fatal assertion, so that the manager is still shut down below when
  // either pointer is null.
  if (cursor != nullptr && button != nullptr) {
    auto* dialog = new gui_test::TestContainer;
    dialog->SetRect(0, 0, 1024, 768);
    auto* area = new gui_test::HoverArea;
    // The same rectangle as the button, so one cursor position both hovers the area and focuses
    // the button.
    area->SetRect(100, 100, 300, 300);
    dialog->AddChild(area);
    dialog->AddChild(static_cast<UIElement*>(loaded.release()));
    manager->ShowElement(dialog);
    button->SetTooltip(u"a tip");
    manager->SetTooltipStyle("", BLColor{255, 255, 255, 255}, 20, 0, 10, 10, "UI/other.dds",
                             BLColor{0, 0, 0, 128}, 5);
    // 320 x 240 pixels: (50, 50) is (160, 213.3) in UI units, on both.
    cursor->SetPosition(50, 50);
    timers.Frame(0.1);
    EXPECT_EQ(manager->GetHovered(), area);
    EXPECT_EQ(manager->GetFocused(), button);
    // Kept from the first frame, to show that the tooltip does not move while the cursor is
    // frozen.
    float tipX = 0, tipY = 0;
    manager->GetTooltipBackground()->GetPos(tipX, tipY);

    cursor->Freeze();
    // Unfrozen, x would become 250 pixels, or 250 * 1024 / 320 = 800 units, well past the right
    // edge at 400.
    input.dx = 200, input.dy = 150;  // would leave both
    for (int i = 2; i <= 4; ++i) {
      timers.Frame(0.1);
      int x = 0, y = 0;
      cursor->GetPosition(x, y);
      EXPECT_EQ(x, 50);
      EXPECT_EQ(y, 50);
      EXPECT_EQ(manager->GetHovered(), area);
      EXPECT_EQ(manager->GetFocused(), button);
      // The first frame already brought the fade to 0.1, so the loop runs from 0.2 to 0.4: a
      // frozen cursor does not stop the tooltip's clock.
      EXPECT_NEAR(manager->GetTooltipFade(), 0.1f * i, 1e-4f) << i;
      float bx = 0, by = 0;
      manager->GetTooltipBackground()->GetPos(bx, by);
      EXPECT_EQ(bx, tipX);
      EXPECT_EQ(by, tipY);
    }
    EXPECT_EQ(area->enters, 1);
    EXPECT_EQ(area->leaves, 0);
    // Let go: the cursor moves off at the next frame, the hover after it.
    cursor->Unfreeze();
    timers.Frame(0.1);
    timers.Frame(0.1);
    EXPECT_EQ(manager->GetHovered(), nullptr);
    EXPECT_EQ(area->leaves, 1);
  }
  EXPECT_NE(cursor, nullptr);
  EXPECT_NE(button, nullptr);
  // The elements go first, then the manager, the system and the instance, all before TearDown()
  // removes the input services.
  manager->GetRoot().Clear();
  manager->Shutdown(nullptr);
  UIManager::ShutdownSystem();
  UIManager::DestroyInstance();
}

}  // namespace
