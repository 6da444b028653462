// The mission result screens from the game's layouts over a game fake: the
// succeeded screen's texts, bars, verdicts, buttons and fade on stepped UI
// time, and the failed screen's reason and buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxMissionResult.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "baselib/math/BLRand.h"
#include "gui_test/GuiFixture.h"

namespace {

// Answers the screens' questions from plain fields a test can set, and writes the calls that
// change something into calls as short strings. The questions themselves leave no entry, so a test
// can compare the whole list and see just the actions and their order.
class CampaignGame : public gui_test::RecordingGame {
 public:
  MissionRating EMissionComputeRating() override { return rating; }
  // The answer is a key, not the text to show. SetUp loads a string table that turns it into the
  // sentence the failed screen's test expects.
  BLWString EMissionGetFailReason() override { return BLWString(u"REASON_FIRE"); }
  int ECampaignGetCurrentIndex() override { return 3; }
  // The flag goes through std::to_string as an integer, so a start without highlight reads
  // "Start(4,0)".
  void ECampaignStartMissionByIndex(int index, bool highlight) override {
    calls.push_back("Start(" + std::to_string(index) + "," + std::to_string(highlight) + ")");
  }
  int ECampaignGetNextMissionIndex() override { return next; }
  // The budget belongs to mission 3, the index ECampaignGetCurrentIndex answers. A question about
  // another mission gets 0, which would show up as a wrong budget text.
  int ECampaignGetMissionBudget(int index) override { return index == 3 ? budget : 0; }
  void ECampaignKeepBestScore(int index, int score) override {
    calls.push_back("KeepBest(" + std::to_string(index) + "," + std::to_string(score) + ")");
  }
  void ECampaignSaveProgress() override { calls.emplace_back("Save()"); }
  // The type is written even when there is no award, so -1 reaches the record too; the return
  // value tells the two cases apart.
  bool EAwardManagerFindAward(int, float, UIAwardRecord& found) override {
    found.type = award;
    return award != -1;
  }
  bool ECampaignHasMedal(int) override { return medalHeld; }
  void ECampaignPlayOutro() override { calls.emplace_back("Outro()"); }
  int GameGetTicks() override { return ticks; }
  int EMissionGetMoney() override { return money; }

  MissionRating rating;
  // The defaults are chosen for the texts: 20000 - 7655 = 12345 is shown as "12.345", and 3725
  // seconds at 20 ticks each give 01:02:05. A next or award of -1 means there is none.
  int next = 4, budget = 20000, money = 7655, award = -1, ticks = 3725 * 20;
  bool medalHeld = false;
};

// The award granting screen's role, recording the award it is shown.
class AwardGranting : public UIModalDialog, public GuiAwardGrantingRole {
 public:
  bool LoadLayout() override { return true; }
  void ShowAward(const UIAwardRecord& award) override { shown.push_back(award.type); }
  std::vector<int> shown;
};

// The load/save menu's stand-in: a modal dialog without a layout.
class LoadSaveMenu : public UIModalDialog {
 public:
  bool LoadLayout() override { return true; }
};

// Shows the two result screens on stepped time. The screens come from accessor functions and
// outlive a test, so what SetUp lends them, such as the game, the timers and the award screen, has
// to be withdrawn in TearDown.
class MissionResults : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    UseGameData({"UI/Game/MissionResult/MissionFailed.xml",
                 "UI/Game/MissionResult/MissionSucceeded.xml", "UI/Game/styles/common.xml"});
    WriteBase("Specs/result.xml",
              "<strings><string name='REASON_FIRE'>The house burnt down.</string></strings>");
    StringTableManager::GetInstance().LoadFile("base:Specs/result.xml");
    UIGameServices::Set(&game);
    timers = std::make_unique<gui_test::SteppedTimers>();
    // The manager goes down and comes up again after the stepped timers are in place, so its Init
    // already runs with them.
    manager->Shutdown(nullptr);
    ASSERT_TRUE(UIManager::InitSystem());
    manager->Init();
    auto pointer = std::make_unique<gui_test::PointCursor>();
    // Ownership moves to the manager below; this raw pointer stays behind for the clicks and is
    // valid while the manager keeps the cursor.
    cursor = pointer.get();
    manager->SetCursor(std::move(pointer));
    // The slot's earlier screen is kept for TearDown, because granting is a member and dies with
    // the fixture.
    saved = GuiGetStaticScreen(GuiStatic::kAwardGranting);
    GuiSetStaticScreen(GuiStatic::kAwardGranting, &granting);
    // The values spread over the verdict bands: 0.2 is bad, 0.5 medium, 0.8 and 0.9 good. The last
    // one, 0.305, gives the 31% text and the kept score of 31.
    game.rating = {0.8f, 0.5f, 0.2f, 0.9f, 0.305f};
  }
  void TearDown() override {
    GuiSetStaticScreen(GuiStatic::kAwardGranting, saved);
    // A sleeping screen is still attached to its parent, so the parent decides whether it has to
    // be closed, not whether it is awake.
    for (UIDialog* screen :
         {static_cast<UIDialog*>(&Succeeded()), static_cast<UIDialog*>(&TheMissionFailed())})
      if (screen->GetParent() != nullptr) screen->Close();
    manager->GetRoot().Clear();
    manager->Shutdown(nullptr);
    UIManager::ShutdownSystem();
    timers.reset();
    // The game is a member of the fixture, so the services must let go of it before the fixture is
    // destroyed.
    UIGameServices::Set(nullptr);
    GuiManagerTest::TearDown();
  }
  CTrxMissionSucceeded& Succeeded() { return TheMissionSucceeded(); }
  // As the GUI manager does: opened as a dialog, asleep; then woken.
  void Show(UIDialog& screen) {
    // Sleeping does not detach a screen, so a later call skips the opening and just wakes it. The
    // qualified Open runs UIDialog's own version even if the screen overrides it.
    if (screen.GetParent() == nullptr) {
      screen.UIDialog::Open();
      screen.Sleep();
    }
    screen.WakeUp();
  }
  std::u16string Text(UIDialog& screen, const char* id) {
    const auto* text = FindElement<UIStaticText>(screen, id);
    return text != nullptr ? std::u16string(text->GetText().GetText()) : u"<none>";
  }
  // An element that is not in the layout counts as not awake.
  bool Awake(UIDialog& screen, const char* id) {
    const UIElement* element = FindElement<UIElement>(screen, id);
    return element != nullptr && !element->IsSleeping();
  }
  void Frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) timers->Frame(seconds);
  }

  CampaignGame game;
  AwardGranting granting;
  UIDialog* saved = nullptr;
  std::unique_ptr<gui_test::SteppedTimers> timers;
};

TEST(MissionResultFormat, TheTextsOfTimeBudgetAndEfficiency) {
  EXPECT_EQ(std::string(CTrxMissionSucceeded::FormatTime(3725 * 20).GetText()), "01:02:05");
  EXPECT_EQ(std::string(CTrxMissionSucceeded::FormatTime(0).GetText()), "00:00:00");
  EXPECT_EQ(std::string(CTrxMissionSucceeded::FormatBudget(12345).GetText()), "12.345");
  // The group after the point is padded to three digits; without the padding 1005 would read
  // "1.5".
  EXPECT_EQ(std::string(CTrxMissionSucceeded::FormatBudget(1005).GetText()), "1.005");
  EXPECT_EQ(std::string(CTrxMissionSucceeded::FormatBudget(999).GetText()), "999");
  // 30.5 percent is rounded up to 31, not cut to 30.
  EXPECT_EQ(std::string(CTrxMissionSucceeded::FormatEfficiency(0.305f).GetText()), "31%");
  EXPECT_EQ(CTrxMissionSucceeded::Score(1.0f), 100);
}

// For a width of 200 the expected fill is 4 + 196 * value, with the value first held between 0 and
// 1: 0.3 gives 4 + 58.8 = 62.8, and 1.2 counts as 1 and gives 200. Even an empty bar keeps 4. The
// verdict limits belong to the lower band, so 0.3 is still bad and 0.7 still medium.
TEST(MissionResultFormat, BarsAreClampedAndJudged) {
  using S = CTrxMissionSucceeded;
  const struct {
    float value;
    float filled;
    S::Verdict verdict;
  } cases[] = {{-0.2f, 4.0f, S::kBad},      {0.0f, 4.0f, S::kBad},      {0.3f, 62.8f, S::kBad},
               {0.31f, 64.76f, S::kMedium}, {0.7f, 141.2f, S::kMedium}, {0.71f, 143.16f, S::kGood},
               {1.2f, 200.0f, S::kGood}};
  for (const auto& c : cases) {
    EXPECT_NEAR(S::FilledWidth(200.0f, c.value), c.filled, 1e-3) << c.value;
    EXPECT_EQ(S::VerdictOf(c.value), c.verdict) << c.value;
  }
}

TEST_F(MissionResults, ShowingTheSuccessFillsTheTextsBarsAndVerdictsAndKeepsTheScore) {
  Show(Succeeded());
  EXPECT_EQ(Text(Succeeded(), "textTime"), u"01:02:05");
  EXPECT_EQ(Text(Succeeded(), "textBudget"), u"12.345");
  EXPECT_EQ(Text(Succeeded(), "textEfficiency"), u"31%");
  // The score is handed over before the save, so the saved progress can include it. Index 3 is the
  // current mission.
  EXPECT_EQ(game.calls, (std::vector<std::string>{"KeepBest(3,31)", "Save()"}));
  // The time bar at 0.9: the empty scale starts where the full part ends.
  const CTrxMissionSucceeded::BarGroup& time = Succeeded().GetBar(CTrxMissionSucceeded::kTime);
  const float filled = CTrxMissionSucceeded::FilledWidth(time.width, 0.9f);
  // The empty part's left edge moves right by the filled width and its width shrinks by the same
  // amount, so its right end stays at left + width.
  EXPECT_FLOAT_EQ(time.empty->GetPlacement().GetPivotX(), time.left + filled);
  EXPECT_FLOAT_EQ(time.empty->GetWidth(), time.width - filled);
  EXPECT_TRUE(Awake(Succeeded(), "bmpTimeEvalGood"));
  EXPECT_FALSE(Awake(Succeeded(), "bmpTimeEvalBad"));
  EXPECT_TRUE(Awake(Succeeded(), "bmpBudgetEvalBad"));
  EXPECT_TRUE(Awake(Succeeded(), "bmpPropertyDmgEvalMedium"));
  // Not the last mission, no award: next and main menu.
  EXPECT_TRUE(Awake(Succeeded(), "btnNextMission"));
  EXPECT_TRUE(Awake(Succeeded(), "btnMainMenu"));
  EXPECT_FALSE(Awake(Succeeded(), "btnContinue"));
  // A second showing keeps the loaded geometry of the bars.
  Succeeded().Sleep();
  Show(Succeeded());
  // The filled width is still the one from the first showing. Had the second showing measured the
  // already shortened element, the empty part would have shrunk once more.
  EXPECT_FLOAT_EQ(time.empty->GetWidth(), time.width - filled);
}

// Continue stands alone when there is something to show before going on: an award whose medal is
// not yet held, or the end of the campaign. In the fourth case the held medal cancels award 7, but
// the missing next mission still leaves just Continue.
TEST_F(MissionResults, TheButtonsFollowTheAwardTheMedalAndTheLastMission) {
  const struct {
    int award;
    bool medalHeld;
    int next;
    bool onlyContinue;
  } cases[] = {{-1, false, 4, false},
               {7, false, 4, true},
               {7, true, 4, false},
               {7, true, -1, true},
               {-1, false, -1, true}};
  for (const auto& c : cases) {
    game.award = c.award, game.medalHeld = c.medalHeld, game.next = c.next;
    Show(Succeeded());
    EXPECT_EQ(Awake(Succeeded(), "btnContinue"), c.onlyContinue) << c.award << c.medalHeld;
    EXPECT_EQ(Awake(Succeeded(), "btnNextMission"), !c.onlyContinue) << c.award << c.medalHeld;
    EXPECT_EQ(Awake(Succeeded(), "btnMainMenu"), !c.onlyContinue) << c.award << c.medalHeld;
    // An award whose medal is already held is dropped, so the screen reports -1 for it.
    EXPECT_EQ(Succeeded().GetAward(), c.medalHeld ? -1 : c.award);
    Succeeded().Sleep();
  }
}

TEST_F(MissionResults, TheScreenFadesInAndIgnoresClicksUntilThen) {
  Show(Succeeded());
  // Showing the screen has already logged KeepBest and Save; clearing them leaves the list to the
  // clicks.
  game.calls.clear();
  // 1.4 s: the background is in, the contents not yet; a click does nothing.
  Frames(14, 0.1);
  EXPECT_FLOAT_EQ(Succeeded().GetBackgroundFade(), 1.0f);
  EXPECT_LT(Succeeded().GetContentsFade(), 1.0f);
  EXPECT_FALSE(Succeeded().CanBePicked());
  ClickOn(Succeeded(), "btnNextMission");
  EXPECT_TRUE(game.calls.empty());
  EXPECT_FALSE(Succeeded().IsSleeping());
  // Two more frames make 1.6 s in all, by which time the contents are in as well.
  Frames(2, 0.1);
  EXPECT_FLOAT_EQ(Succeeded().GetContentsFade(), 1.0f);
  EXPECT_TRUE(Succeeded().CanBePicked());
  EXPECT_EQ(Succeeded().GetPlacement().GetColor().a, 255);
  ClickOn(Succeeded(), "btnNextMission");
  EXPECT_EQ(game.calls, (std::vector<std::string>{"Start(4,0)"}));
  EXPECT_TRUE(Succeeded().IsSleeping());
}

TEST_F(MissionResults, ContinueGrantsTheAwardOrRunsTheOutro) {
  // With medalHeld left false, award 9 counts as new and Continue passes it to the granting
  // screen.
  game.award = 9;
  Show(Succeeded());
  Frames(16, 0.1);
  ClickOn(Succeeded(), "btnContinue");
  EXPECT_EQ(granting.shown, std::vector<int>{9});
  game.award = -1, game.next = -1;
  Show(Succeeded());
  Frames(16, 0.1);
  // The list is cleared after the showing, not before, because each showing logs its own KeepBest
  // and Save.
  game.calls.clear();
  ClickOn(Succeeded(), "btnContinue");
  EXPECT_EQ(game.calls, std::vector<std::string>{"Outro()"});
}

TEST_F(MissionResults, TheSpecificTasksBarIsDrawnAnewOnEveryShowing) {
  // This bar's value comes from the random generator and not from the rating, so two different
  // seeds make the two showings differ in a repeatable way.
  BLSrand(1);
  Show(Succeeded());
  const float first = Succeeded().GetBarValue(CTrxMissionSucceeded::kSpecificTasks);
  // The screen has to go to sleep first, so that the next Show wakes it and draws a new value.
  Succeeded().Sleep();
  BLSrand(12345);
  Show(Succeeded());
  const float second = Succeeded().GetBarValue(CTrxMissionSucceeded::kSpecificTasks);
  EXPECT_NE(first, second);
  EXPECT_GE(first, 0.0f);
  EXPECT_LE(second, 1.0f);
}

TEST_F(MissionResults, TheFailedScreenShowsTheReasonAndRepeatsTheCurrentMission) {
  CTrxMissionFailed& failed = TheMissionFailed();
  Show(failed);
  EXPECT_EQ(Text(failed, "textReason"), u"The house burnt down.");
  // No frames are stepped before this click; unlike the succeeded screen, this one takes it at
  // once. It starts the current mission 3, not the next one, 4.
  ClickOn(failed, "btnRepeat");
  EXPECT_EQ(game.calls, std::vector<std::string>{"Start(3,0)"});
  EXPECT_TRUE(failed.IsSleeping());
}

TEST_F(MissionResults, LoadLeavesTheMainMenuAsleepUnderTheLoadSaveMenu) {
  UseGameData({"UI/Game/MainMenu/mainmenu.xml"});
  ASSERT_TRUE(InitMainMenu());
  // This dialog is local, so the test must detach it and restore the slot before it returns.
  LoadSaveMenu loadSave;
  UIDialog* savedLoadSave = GuiGetStaticScreen(GuiStatic::kLoadSaveMenu);
  GuiSetStaticScreen(GuiStatic::kLoadSaveMenu, &loadSave);
  CTrxMissionFailed& failed = TheMissionFailed();
  Show(failed);
  ClickOn(failed, "btnLoad");
  EXPECT_TRUE(failed.IsSleeping());
  const auto* menu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu);
  // The main menu has been opened, since it has a parent, but it sleeps so that the load/save menu
  // is the one in use.
  EXPECT_TRUE(menu != nullptr && menu->GetParent() != nullptr && menu->IsSleeping());
  EXPECT_NE(loadSave.GetParent(), nullptr);
  EXPECT_FALSE(loadSave.IsSleeping());
  EXPECT_EQ(audio.calls.front(), "SoundtrackStop");
  EXPECT_TRUE(game.calls.empty());
  DestroyMainMenu();
  // Destroying the main menu also takes the load/save menu off the screen, before the local object
  // goes away.
  EXPECT_EQ(loadSave.GetParent(), nullptr);
  GuiSetStaticScreen(GuiStatic::kLoadSaveMenu, savedLoadSave);
}

}  // namespace
