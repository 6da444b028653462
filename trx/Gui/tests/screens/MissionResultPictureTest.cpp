// The mission succeeded screen as the UI manager draws it on an 800 x 600
// window after its fade: five bars at fixed ratings (the specific tasks'
// from a seeded draw) with their verdicts, the texts and next mission with
// main menu. Compared with the reference picture in tests/golden
// (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/screens/CTrxMissionResult.h"
#include "baselib/math/BLRand.h"
#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"

namespace {

constexpr int kPictureW = 800, kPictureH = 600;

class RatedGame : public gui_test::RecordingGame {
 public:
  MissionRating EMissionComputeRating() override { return {0.85f, 0.5f, 0.2f, 0.65f, 0.62f}; }
  int ECampaignGetCurrentIndex() override { return 2; }
  int ECampaignGetNextMissionIndex() override { return 3; }
  int ECampaignGetMissionBudget(int) override { return 25000; }
  int EMissionGetMoney() override { return 6500; }
  int GameGetTicks() override { return 20 * (25 * 60 + 7); }
};

class MissionResultPicture : public gui_test::GuiScreenPictureTest {
 protected:
  MissionResultPicture()
      : GuiScreenPictureTest(
            kPictureW, kPictureH,
            {"UI/Game/MissionResult/MissionSucceeded.xml", "UI/Game/styles/common.xml"},
            Time::kStepped) {}
  void PrepareScreens() override { UIGameServices::Set(&game); }
  void CloseScreens() override {
    if (TheMissionSucceeded().GetParent() != nullptr) TheMissionSucceeded().Close();
  }
  RatedGame game;
};

TEST_F(MissionResultPicture, FiveBarsWithTheirVerdictsAfterTheFade) {
  CTrxMissionSucceeded& screen = TheMissionSucceeded();
  BLSrand(7);
  screen.UIDialog::Open();
  screen.Sleep();
  screen.WakeUp();
  for (int i = 0; i < 16; ++i) timers->Frame(0.1);
  ASSERT_TRUE(screen.CanBePicked());
  TakeLines();

  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  manager->Update();
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_mission_succeeded", rgb.data(), kPictureW, kPictureH,
                                        TARVEX_GUI_GOLDEN_DIR));
}

}  // namespace
