// The loading screen as the UI manager draws it from the game's data at
// 800 x 600 with a briefing and progress 3 (two lamps lit), compared with
// tests/golden/ui_loading.png (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include "Gui/screens/CTrxLoadingScreen.h"
#include "gui_test/GuiPictureFixture.h"

namespace {

void NoPresent() {}

class LoadingPicture : public gui_test::GuiScreenPictureTest {
 protected:
  LoadingPicture()
      : GuiScreenPictureTest(800, 600, {"UI/Game/loading.xml", "UI/Game/styles/common.xml"}) {}
  void SetUp() override {
    GuiScreenPictureTest::SetUp();
    // The picture is read back instead of presented.
    CTrxLoadingScreen::SetFramePresenter(NoPresent);
  }
  void CloseScreens() override {
    if (screen.GetParent() != nullptr) screen.Close();
    CTrxLoadingScreen::SetFramePresenter(nullptr);
  }
  CTrxLoadingScreen screen;
};

TEST_F(LoadingPicture, AtProgressThree) {
  screen.Open();
  ASSERT_TRUE(screen.IsLoaded());
  screen.SetBriefing(u"ID_STATIC_REALLY_START_NEW_CAMPAIGN");
  screen.SetProgress(3);
  ExpectGolden("ui_loading", 20, 580);
}

}  // namespace
