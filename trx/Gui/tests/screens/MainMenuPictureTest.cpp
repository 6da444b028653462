// The main menu as the UI manager draws it from the game's data, at 800 x 600
// and at 1024 x 768, compared with the reference pictures in tests/golden
// (TARVEX_UPDATE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include "Gui/screens/CTrxMainMenu.h"
#include "baselib/console/BLBaseVars.h"
#include "gui_test/GuiPictureFixture.h"

namespace {

template <int W, int H>
class MainMenuPicture : public gui_test::GuiScreenPictureTest {
 protected:
  MainMenuPicture()
      : GuiScreenPictureTest(W, H, {"UI/Game/MainMenu/mainmenu.xml", "UI/Game/styles/common.xml"}) {
  }
  void CloseScreens() override {
    if (menu.GetParent() != nullptr) menu.Close();
  }
  void Check(const char* golden) {
    menu.Open();
    ASSERT_NE(menu.GetParent(), nullptr);
    // The mouse over the first button.
    ExpectGolden(golden, W / 2, 190 * H / 768);
  }
  // The English edition: the first opening checks no Specs files.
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
