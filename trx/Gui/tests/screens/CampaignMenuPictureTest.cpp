// The campaign menu as the UI manager draws it from the game's data at
// 800 x 600: three missions reached, the second selected, two medals won;
// compared with tests/golden/ui_campaignmenu.png (TARVEX_UPDATE_GOLDEN=1
// writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/screens/CTrxCampaignMenu.h"
#include "Gui/widgets/UITrxMissionList.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

class CampaignMenuPicture : public gui_test::GuiPictureTest {
 protected:
  CampaignMenuPicture() : GuiPictureTest(800, 600) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/MainMenu/campaignmenu.xml", "UI/Game/styles/common.xml"});
    manager = gui_test::StartManager(input, cursor);
    UIGameServices::Set(&game);
  }
  void TearDown() override {
    if (manager != nullptr) {
      if (TheCampaignMenu().GetParent() != nullptr) TheCampaignMenu().Close();
      gui_test::StopManager(manager);
    }
    GuiPictureTest::TearDown();
  }
  gui_test::ScriptedMouse input;
  gui_test::PointCursor* cursor = nullptr;
  UIManager* manager = nullptr;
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
  // The mouse beside the menu.
  cursor->x = 20, cursor->y = 580;
  Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
  manager->Update();
  manager->Update();
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(
      ostra_test::MatchesGolden("ui_campaignmenu", rgb.data(), 800, 600, TARVEX_GUI_GOLDEN_DIR));
  EXPECT_EQ(TakeLines(), std::vector<std::string>{});
}

}  // namespace
