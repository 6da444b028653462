// The in-game page and the pause page as the GUI manager builds them from the
// game's data: the in-game interface builds, the pause page waits asleep,
// pausing wakes it in front, the black picture follows the difficulty, the
// click detector resumes also while input is restricted, and TogglePause
// reads the speed's integer value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/screens/CTrxAwardGranting.h"
#include "Gui/screens/CTrxPausePage.h"
#include "Gui/screens/GuiManager.h"
#include "baselib/console/BLConsoleVar.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The Game control's variables, as it registers them.
BLConsoleVar& ControlVar(const char* name, float value) {
  BLConsoleVar* found = BLConsoleVarRegistry::GetInstance()->Find(name);
  if (found == nullptr) found = new BLConsoleVar(name, value, 0, nullptr);
  *found = value;
  return *found;
}

class PausePages : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/IngamePage.xml", "UI/Game/PausePage.xml", "UI/Game/Awards/granting.xml",
                 "UI/Game/styles/common.xml"});
    UIGameServices::Set(&game);
    ASSERT_TRUE(InitIngameGui());
    page = dynamic_cast<CTrxPausePage*>(GuiGetScreen(GuiSlot::kPausePage));
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    DestroyIngameGui();
    GuiManagerTest::TearDown();
  }
  bool BlackAwake() {
    auto* black = dynamic_cast<UIElement*>(page->FindById("bmpPitchBlack"));
    return black != nullptr && !black->IsSleeping();
  }
  gui_test::RecordingGame game;
  CTrxPausePage* page = nullptr;
};

TEST_F(PausePages, TheInGameInterfaceBuildsWithThePausePageAsleep) {
  EXPECT_NE(GuiGetScreenAs<UITrxPage>(GuiSlot::kIngamePage), nullptr);
  EXPECT_NE(page->GetParent(), nullptr);
  EXPECT_TRUE(page->IsSleeping());
  // The fixture holds only these two pages' layouts (the other in-game
  // screens log their missing files); neither page logs, nor does the
  // interface give up.
  Lines ours;
  for (const std::string& line : TakeLines())
    if (line.find("IngamePage") != std::string::npos ||
        line.find("PausePage") != std::string::npos || line.find("IngameGui") != std::string::npos)
      ours.push_back(line);
  EXPECT_EQ(ours, Lines{});
}

TEST_F(PausePages, PausingWakesThePageAndTheDifficultyDecidesTheBlack) {
  for (int difficulty : {0, 1, 2}) {
    SCOPED_TRACE(difficulty);
    ControlVar("tx_difficulty", static_cast<float>(difficulty));
    game.calls.clear();
    PauseGame();
    EXPECT_EQ(game.calls, Lines{"Pause(player)"});
    EXPECT_FALSE(page->IsSleeping());
    EXPECT_EQ(page->GetParent()->GetChildren().front(), page);  // in front
    manager->Update();
    UIPlacement top;
    top.SetRect(0, 0, 1024, 768);
    page->Draw(top, -30000);
    EXPECT_EQ(BlackAwake(), difficulty >= 2);
    PauseGame();  // the pause key again: it stays awake
    EXPECT_FALSE(page->IsSleeping());
    ResumeGame();
    EXPECT_TRUE(page->IsSleeping());
  }
}

TEST_F(PausePages, TheClickDetectorResumesAlsoWhileInputIsRestricted) {
  ControlVar("tx_difficulty", 0.0f);
  PauseGame();
  manager->SetRestricted(true);
  game.calls.clear();
  ClickAt(300, 200);
  EXPECT_EQ(game.calls, Lines{"Resume()"});
  EXPECT_TRUE(page->IsSleeping());
  manager->SetRestricted(false);
}

TEST_F(PausePages, TogglePauseReadsTheSpeedsIntegerValue) {
  struct Case {
    float speed;
    const char* call;
    bool asleep;
  };
  for (const Case& c : {Case{0.001f, "Resume()", true}, Case{1.0f, "Pause(player)", false},
                        Case{2.5f, "Pause(player)", false}, Case{0.0f, "Resume()", true}}) {
    SCOPED_TRACE(c.speed);
    ControlVar("tx_gamespeed", c.speed);
    game.calls.clear();
    TogglePause();
    EXPECT_EQ(game.calls, Lines{c.call});
    EXPECT_EQ(page->IsSleeping(), c.asleep);
  }
  ControlVar("tx_gamespeed", 1.0f);
}

}  // namespace
