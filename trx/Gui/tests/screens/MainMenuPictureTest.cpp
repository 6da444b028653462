// The main menu as the UI manager draws it from the game's data, at 800 x 600
// and at 1024 x 768, compared with the reference pictures in tests/golden
// (TARVEX_UPDATE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/screens/CTrxMainMenu.h"
#include "baselib/console/BLBaseVars.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

template <int W, int H>
class MainMenuPicture : public gui_test::GuiPictureTest {
 protected:
  MainMenuPicture() : GuiPictureTest(W, H) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/MainMenu/mainmenu.xml", "UI/Game/styles/common.xml"});
    manager = gui_test::StartManager(input, cursor);
  }
  void TearDown() override {
    if (manager != nullptr) {
      if (menu.GetParent() != nullptr) menu.Close();
      gui_test::StopManager(manager);
    }
    GuiPictureTest::TearDown();
  }
  void Check(const char* golden) {
    menu.Open();
    ASSERT_NE(menu.GetParent(), nullptr);
    // The mouse over the first button.
    cursor->x = W / 2, cursor->y = 190 * H / 768;
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    manager->Update();
    manager->Update();
    std::vector<unsigned char> rgb = RenderMasks();
    EXPECT_TRUE(ostra_test::MatchesGolden(golden, rgb.data(), W, H, TARVEX_GUI_GOLDEN_DIR));
    EXPECT_EQ(TakeLines(), std::vector<std::string>{});
  }
  gui_test::ScriptedMouse input;
  gui_test::PointCursor* cursor = nullptr;
  UIManager* manager = nullptr;
  // The English edition: the first opening checks no spec files.
  gui_test::TextVarScope language{s_language, "en"};
  CTrxMainMenu menu;
};

using SmallMainMenu = MainMenuPicture<800, 600>;
using LargeMainMenu = MainMenuPicture<1024, 768>;

TEST_F(SmallMainMenu, AtEightHundredBySixHundred) {
  Check("ui_mainmenu_800");
}

TEST_F(LargeMainMenu, AtTenTwentyFourBySevenSixtyEight) {
  Check("ui_mainmenu_1024");
}

}  // namespace
