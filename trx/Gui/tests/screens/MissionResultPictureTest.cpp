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

class MissionResultPicture : public gui_test::GuiPictureTest {
 protected:
  MissionResultPicture() : GuiPictureTest(kPictureW, kPictureH) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/MissionResult/MissionSucceeded.xml", "UI/Game/styles/common.xml"});
    UIGameServices::Set(&game);
    // The UI timer on stepped time, the UI system's frame run by it.
    timers = std::make_unique<gui_test::SteppedTimers>();
    ASSERT_TRUE(UIManager::InitSystem());
    manager = gui_test::StartManager(input, cursor);
  }
  void TearDown() override {
    if (manager != nullptr) {
      if (TheMissionSucceeded().GetParent() != nullptr) TheMissionSucceeded().Close();
      gui_test::StopManager(manager);
      UIManager::ShutdownSystem();
    }
    timers.reset();
    UIGameServices::Set(nullptr);
    GuiPictureTest::TearDown();
  }
  RatedGame game;
  gui_test::ScriptedMouse input;
  gui_test::PointCursor* cursor = nullptr;
  UIManager* manager = nullptr;
  std::unique_ptr<gui_test::SteppedTimers> timers;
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
