// The campaign menu as the UI manager draws it from the game's data at
// 800 x 600: three missions reached, the second selected, two medals won;
// compared with tests/golden/ui_campaignmenu.png (TARVEX_UPDATE_GOLDEN=1
// writes it).
#include <gtest/gtest.h>

#include "Gui/screens/CTrxCampaignMenu.h"
#include "Gui/widgets/UITrxMissionList.h"
#include "gui_test/GuiPictureFixture.h"

namespace {

class CampaignMenuPicture : public gui_test::GuiScreenPictureTest {
 protected:
  CampaignMenuPicture()
      : GuiScreenPictureTest(800, 600,
                             {"UI/Game/MainMenu/campaignmenu.xml", "UI/Game/styles/common.xml"}) {}
  void SetUp() override {
    GuiScreenPictureTest::SetUp();
    UIGameServices::Set(&game);
  }
  void CloseScreens() override {
    if (TheCampaignMenu().GetParent() != nullptr) TheCampaignMenu().Close();
  }
  gui_test::RecordingGame game;
};

TEST_F(CampaignMenuPicture, ThreeMissionsTheSecondSelectedAndTwoMedals) {
  for (int i = 0; i < 4; ++i) {
    UICampaignMission m;
    m.index = i + 1;
    m.nameKey = BLWString(u"CAMPAIGN_DEMO_%d", i % 2 + 1);
    game.missions.push_back(m);
  }
  game.results = {100, 72, 0, -1};
  game.progress = true;
  game.medals[1] = game.medals[3] = true;
  CTrxCampaignMenu& menu = TheCampaignMenu();
  menu.Open();
  ASSERT_NE(menu.GetParent(), nullptr);
  menu.GetMissionList()->Select(1);
  ExpectGolden("ui_campaignmenu", 20, 580);  // the mouse beside the menu
}

}  // namespace
