// A two-line tooltip moved in from the right edge of an 800 x 600 window,
// under the software cursor, drawn by the engine's OpenGL back end and
// compared with the reference picture in tests/golden
// (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/manager/UIManager.h"
#include "Gui/services/UIInputServices.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

// Draws a single wrapped tooltip through the UI manager and compares the pixels read back with a
// stored image. The fixture registers the control types before any layout is parsed, and the test
// puts the cursor, the font and the tooltip's bitmap into the fixture's table of files before the
// manager is initialised. Movement set on the mouse member reaches the manager through its
// updates, so the cursor must stand over the button before the tooltip is advanced and drawn.
constexpr int kTipW = 800, kTipH = 600;

// A mouse that moves by the given pixels once.
class TipMouse : public UIInputServices {
 public:
  bool HasSystemMouse() override { return true; }
  // The exchange hands out the pending movement and leaves zero, so the test's second Update()
  // doesn't move the cursor by another 330 pixels.
  float GetScaledDeltaX() override { return std::exchange(dx, 0.0f); }
  float GetScaledDeltaY() override { return std::exchange(dy, 0.0f); }
  bool IsForeground() override { return true; }
  float dx = 0, dy = 0;
};

class TooltipPicture : public gui_test::GuiPictureTest {
 protected:
  TooltipPicture() : GuiPictureTest(kTipW, kTipH) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    UIRegisterControlTypes();
  }
  void TearDown() override {
    if (UIManager::Existing() != nullptr) {
      UIManager::GetInstance()->GetRoot().Clear();
      UIManager::GetInstance()->Shutdown(nullptr);
      UIManager::DestroyInstance();
    }
    // The service points at the member mouse, so it is unset before the fixture, and the mouse
    // with it, is destroyed.
    UIInputServices::Set(nullptr);
    GuiPictureTest::TearDown();
  }

  TipMouse mouse;
};

TEST_F(TooltipPicture, ATwoLineTooltipMovedInFromTheRightEdgeUnderTheCursor) {
  const std::string cursorFile = "UI/Game/cursor/cursor_default01.dds";
  std::ifstream in(std::string(TARVEX_BUILD_UI_DIR "/Game/cursor/cursor_default01.dds"),
                   std::ios::binary);
  ASSERT_TRUE(in.good());
  pictures->files["base:" + cursorFile] =
      image_test::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WriteBase("Fonts/t.def", gui_test::TestFontDef());
  pictures->files["base:Fonts/t.dds"] = gfx_test::Dds24(8, 4, 220);
  pictures->files["UI/tip.dds"] = gfx_test::Dds24(4, 4, 255);

  UIInputServices::Set(&mouse);
  UIManager* manager = UIManager::GetInstance();
  manager->Init();  // the software cursor at the screen's centre
  manager->SetTooltipStyle("base:Fonts/t", BLColor{255, 255, 255, 255}, 20, 0, 12, 16, "UI/tip.dds",
                           BLColor{40, 40, 120, 200}, 6);
  auto loaded = LoadLayout(
      "<TestContainer id='r' width='1024' height='768'>"
      "<Button id='b' x='700' y='300' width='324' height='200'/></TestContainer>");
  ASSERT_NE(loaded, nullptr);
  auto* root = static_cast<UIContainer*>(loaded.release()->AsElement());
  root->Show();
  root->FindById("b")->AsSelectable()->SetTooltip(
      u"A tooltip of two lines, moved in from the right edge of the screen");
  // From the centre at (400, 300). The target lies within the button's 700 to 1024 across and 300
  // to 500 down.
  mouse.dx = 330, mouse.dy = 20;  // to (730, 320)
  manager->Update();
  manager->Update();
  // Without the UI system's timer the frames last nothing: a second's fade.
  float x = 0, y = 0;
  manager->GetMousePosition(x, y);
  manager->UpdateTooltip(x, y, 1.0f);
  // Focus and wrapping are checked apart from the picture, so a failure tells whether the
  // tooltip's state or its drawing changed.
  EXPECT_EQ(manager->GetFocused(), root->FindById("b"));
  EXPECT_TRUE(manager->IsTooltipWrapped());

  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  TextManager::GetInstance()->ClearAll();
  Ostra::RenderScreenMasks();
  // Three bytes a pixel, 800 * 600 * 3 = 1440000 in all.
  std::vector<unsigned char> rgb(static_cast<size_t>(kTipW) * kTipH * 3);
  ASSERT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, kTipW, kTipH, rgb.data()), 1);
  EXPECT_TRUE(
      ostra_test::MatchesGolden("ui_tooltip", rgb.data(), kTipW, kTipH, TARVEX_GUI_GOLDEN_DIR));
  // A line logged on the way fails the test even when the picture matches.
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
