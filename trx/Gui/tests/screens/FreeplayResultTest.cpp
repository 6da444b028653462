// The free play's result and the challenge's highscores over a table fake:
// the table's rows and highlight, the way from the result to the name entry
// or the table, the forbidden quote, the publish question only while
// publishing may run, and the published score parameter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxFreeplayResult.h"
#include "Gui/screens/ScorePublishing.h"
#include "baselib/console/BLConsoleVar.h"
#include "gui_test/GuiFixture.h"

namespace {

// A highscore table in memory: entries sorted by score, ten at most; its
// file is empty. The saves count from the last load (the result screen
// keeps its list for the whole run).
class FakeList : public UIHighscoreList {
 public:
  // Empties the rows, so a test must fill the list after ShowResult(), which loads it. Rows added
  // earlier would be lost.
  void Load() override {
    rows.clear();
    ++loads;
    saves = 0;
  }
  bool Save() override { return ++saves, true; }
  int GetCount() const override { return static_cast<int>(rows.size()); }
  // An index outside the list returns false and leaves the row as it was.
  bool GetRow(int index, Row& row) const override {
    if (index < 0 || index >= GetCount()) return false;
    row = rows[index];
    return true;
  }
  bool IsHighscore(int score) const override {
    // A list with fewer than ten rows takes any score, and testing that first keeps back() from
    // being called on an empty list. A full list needs a score above the last one, so an equal
    // score is refused.
    return GetCount() < 10 || rows.back().score < score;
  }
  // Inserts before the first lower score, so an equal score ranks behind those already there. For
  // 500 against 620, 610 and 600 no lower one is found and the rank is 4. An eleventh row is
  // dropped again, and a rank beyond ten is returned as 0.
  int Add(const char16_t* name, int score, int playTimeSec) override {
    Row row;
    row.name = name;
    row.score = score;
    row.playTime = BLString("%d:%02d", playTimeSec / 60, playTimeSec % 60);
    row.date = "1.2.2026";
    auto at = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.score < score; });
    // Worked out before the insert, which invalidates the iterator.
    const int rank = static_cast<int>(at - rows.begin()) + 1;
    rows.insert(at, row);
    if (rows.size() > 10) rows.pop_back();
    return rank <= 10 ? rank : 0;
  }
  void Fill(int count, int lowest) {
    // Adds from the highest score down: Fill(3, 100) gives 120, 110 and 100, each with a play time
    // of 100 seconds, shown as 1:40.
    for (int i = count - 1; i >= 0; --i) Add(u"P", lowest + i * 10, 100);
  }
  std::vector<Row> rows;
  int loads = 0, saves = 0;
};

class FreeplayGame : public gui_test::RecordingGame {
 public:
  std::unique_ptr<UIHighscoreList> CreateHighscoreList() override {
    return std::make_unique<FakeList>();
  }
  int EFreeplayGetScore() override { return score; }
  bool EFreeplayIsChallenge() override { return challenge; }
  BLString EFreeplayMakeHighscoreCode(const char* name, int value) override {
    return BLString("%s %d", name, value);
  }
  // Guarded numbers that record what they are given.
  class Guarded : public UIGuardedInt {
   public:
    // Takes the game's vector by reference, so the numbers made by one game record into one list,
    // in the order they are set.
    explicit Guarded(std::vector<int>& sets) : m_sets(sets) {}
    void Set(int value) override {
      m_sets.push_back(value);
      // Applying the same mask twice restores the value, so Get() returns what was last set.
      m_masked = value ^ 0x5A5A5A5A;
    }
    int Get() const override { return m_masked ^ 0x5A5A5A5A; }

   private:
    std::vector<int>& m_sets;
    int m_masked = 0;
  };
  std::unique_ptr<UIGuardedInt> MakeGuardedInt() override {
    return std::make_unique<Guarded>(guardedSets);
  }
  std::vector<int> guardedSets;
  void GameStartFreeplay(bool c) override { calls.push_back(c ? "Start(1)" : "Start(0)"); }
  void GameReset() override { calls.emplace_back("Reset()"); }
  // The screen turns these 7180 ticks into 359 seconds, which makes 20 ticks a second.
  int GameGetTicks() override { return 20 * 359; }
  int score = 500;
  bool challenge = true;
};

// The opener's start is a plain function pointer and can't carry the fixture along, so it finds
// the fixture's list through this pointer. SetUp() sets it before installing the function.
std::vector<std::vector<std::string>>* g_opened = nullptr;
int RecordOpen(const std::string& program, const std::vector<std::string>& arguments) {
  // The program comes first and its arguments follow, so the last entry of a call is its last
  // argument.
  std::vector<std::string> call{program};
  call.insert(call.end(), arguments.begin(), arguments.end());
  g_opened->push_back(call);
  return 77;
}

class FreeplayResults : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    UseGameData({"UI/Game/MissionResult/FreeplayFinished.xml",
                 "UI/Game/MissionResult/PublishScore.xml", "UI/Game/MissionResult/NewHighscore.xml",
                 "UI/Game/MissionResult/ChallengeHighscore.xml", "UI/Game/styles/common.xml"});
    StringTableManager::GetInstance().LoadFile("base:Specs/strings.xml");
    UIGameServices::Set(&game);
    g_opened = &opened;
    SetScoreOpenerStart(&RecordOpen);
    for (UIDialog* screen : Screens()) {
      // The qualified name calls the base class's Open() even where a screen has its own. Each
      // screen then has a parent but sleeps, so a test can tell by IsSleeping() which one was
      // shown.
      screen->UIDialog::Open();
      screen->Sleep();
    }
  }
  void TearDown() override {
    for (UIDialog* screen : Screens())
      if (screen->GetParent() != nullptr) screen->Close();
    // The start is uninstalled before the list's pointer is cleared, so RecordOpen() can't be
    // reached with a null pointer. The address is a console variable that outlives the test, and
    // emptying it turns publishing off for the next one.
    SetScoreOpenerStart(nullptr);
    tx_highscore_url.SetString("");
    g_opened = nullptr;
    UIGameServices::Set(nullptr);
    GuiManagerTest::TearDown();
  }
  static std::vector<UIDialog*> Screens() {
    return {&TheFreeplayFinished(), &ThePublishScore(), &TheNewHighscore(),
            &TheChallengeHighscore()};
  }
  // The cast holds because the game's CreateHighscoreList() makes nothing but a FakeList.
  FakeList* List() { return static_cast<FakeList*>(TheFreeplayFinished().GetList()); }
  // Sends the event straight to the screen, without the mouse or the button's position. The
  // assertion leaves only this helper, so the calling test goes on after a missing button.
  void Press(UIDialog& screen, const char* id) {
    UIElement* button = FindElement<UIElement>(screen, id);
    ASSERT_NE(button, nullptr) << id;
    screen.HandleEvent(UIEvent(0, button));
  }
  bool Awake(const UIElement* element) { return element != nullptr && !element->IsSleeping(); }

  FreeplayGame game;
  std::vector<std::vector<std::string>> opened;
};

TEST_F(FreeplayResults, TheResultShowsScoreAndPlayTimeWithTheVariantsButtons) {
  // Negative until the first pass has a count to compare with.
  int loads = -1;
  for (bool challenge : {true, false}) {
    game.challenge = challenge;
    TheFreeplayFinished().ShowResult(u"ID_T", u"ID_R");
    EXPECT_FALSE(TheFreeplayFinished().IsSleeping());
    EXPECT_EQ(TheFreeplayFinished().GetPlayTime(), 359);
    EXPECT_EQ(Awake(FindElement<UIElement>(TheFreeplayFinished(), "btnContinue")), challenge);
    EXPECT_EQ(Awake(FindElement<UIElement>(TheFreeplayFinished(), "btnRepeat")), !challenge);
    const auto* info = FindElement<UIStaticText>(TheFreeplayFinished(), "textInfo");
    ASSERT_NE(info, nullptr);
    // 359 seconds are 5 * 60 + 59.
    EXPECT_EQ(std::u16string(info->GetText().GetText()), u"Score: 500, play time: 5:59");
    // The screen keeps its list and reads it anew each time.
    ASSERT_NE(List(), nullptr);
    if (loads >= 0) {
      EXPECT_EQ(List()->loads, loads + 1);
    }
    loads = List()->loads;
  }
}

TEST_F(FreeplayResults, TheTableHidesRowsBeyondTheCountAndHighlightsTheRank) {
  FakeList list;
  list.Fill(3, 100);
  CTrxChallengeHighscore& table = TheChallengeHighscore();
  // A highlight of 0 lights no row, and 2 lights the second.
  for (int highlight : {0, 2}) {
    table.ShowTable(&list, highlight);
    for (int row = 0; row < CTrxChallengeHighscore::kRows; ++row) {
      for (int column = 0; column < CTrxChallengeHighscore::kColumns; ++column) {
        // Rows count from 0 and ranks from 1, hence row + 1. Each cell has a plain and a lit
        // element, and within the list exactly one of the two is awake.
        const bool inList = row < 3, lit = inList && row + 1 == highlight;
        EXPECT_EQ(Awake(table.GetCell(row, column, false)), inList && !lit) << row << column;
        EXPECT_EQ(Awake(table.GetCell(row, column, true)), lit) << row << column;
      }
    }
  }
  // The rows hold 120, 110 and 100, so the second shows 110 in its lit element.
  EXPECT_EQ(
      std::u16string(table.GetCell(1, CTrxChallengeHighscore::kScore, true)->GetText().GetText()),
      u"110");
  EXPECT_EQ(
      std::u16string(table.GetCell(0, CTrxChallengeHighscore::kTime, false)->GetText().GetText()),
      u"1:40");
  // The rank keeps its layout text.
  EXPECT_EQ(
      std::u16string(table.GetCell(0, CTrxChallengeHighscore::kRank, false)->GetText().GetText()),
      u"1.");
}

TEST_F(FreeplayResults, AScoreEqualToTheTenthSkipsTheNameEntry) {
  TheFreeplayFinished().ShowResult(u"ID_T", u"ID_R");
  // The rows run from 590 down to 500. The score of 500 doesn't beat the last one, so the result
  // leads straight to the table.
  List()->Fill(10, 500);  // the tenth has 500, as the score
  Press(TheFreeplayFinished(), "btnContinue");
  EXPECT_TRUE(TheNewHighscore().IsSleeping());
  EXPECT_FALSE(TheChallengeHighscore().IsSleeping());
}

TEST_F(FreeplayResults, ANewHighscoreIsNamedWithoutQuotesAddedSavedAndHighlighted) {
  TheFreeplayFinished().ShowResult(u"ID_T", u"ID_R");
  // The screens keep the score and the play time in the game's guarded
  // numbers.
  EXPECT_EQ(game.guardedSets, (std::vector<int>{500, 359}));
  // The rows are 620, 610 and 600, which leaves the fourth place for 500.
  List()->Fill(3, 600);
  Press(TheFreeplayFinished(), "btnContinue");  // publishing is off
  // The name entry stores the pair once more, score first and play time second, in guarded numbers
  // of its own.
  EXPECT_EQ(game.guardedSets, (std::vector<int>{500, 359, 500, 359}));
  ASSERT_FALSE(TheNewHighscore().IsSleeping());
  UITextEdit* edit = TheNewHighscore().GetNameEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->IsEditing());
  Type(u"Al\"ex");
  // The quote is typed like any other character and is gone from the text once the manager has
  // updated.
  manager->Update();
  EXPECT_EQ(std::u16string(edit->GetText().GetText()), u"Alex");
  Press(TheNewHighscore(), "btnOk");
  EXPECT_EQ(List()->saves, 1);
  ASSERT_EQ(List()->GetCount(), 4);
  EXPECT_EQ(std::u16string(List()->rows[3].name.GetText()), u"Alex");
  EXPECT_EQ(List()->rows[3].score, 500);
  // Row 3 is rank 4, lit because Add() returned that rank.
  EXPECT_TRUE(Awake(TheChallengeHighscore().GetCell(3, CTrxChallengeHighscore::kName, true)));
  EXPECT_TRUE(opened.empty());
}

TEST_F(FreeplayResults, ThePublishQuestionComesOnlyWhilePublishingMayRun) {
  BLConsoleVarRegistry* vars = BLConsoleVarRegistry::Existing();
  ASSERT_NE(vars, nullptr);
  BLConsoleVar* checked = vars->Find("tx_xmlcheckpassed");
  BLConsoleVar* mod = vars->Find("tx_mod");
  // Made only where the registry has no such variable. They live to the end of the test, so the
  // plain pointers stay valid throughout.
  std::unique_ptr<BLConsoleVar> ownChecked, ownMod;
  if (checked == nullptr)
    ownChecked = std::make_unique<BLConsoleVar>("tx_xmlcheckpassed", false, 0, nullptr),
    checked = ownChecked.get();
  if (mod == nullptr)
    ownMod = std::make_unique<BLConsoleVar>("tx_mod", "", 0, nullptr), mod = ownMod.get();
  // Both variables may belong to the whole program, so their values are kept here and put back at
  // the end.
  const std::string savedMod = mod->GetString();
  const bool savedChecked = checked->m_boolValue;
  ASSERT_TRUE(tx_highscore_url.SetString("https://scores.example.org"));
  const struct {
    const char* mod;
    bool checked;
    bool asks;
  } cases[] = {{"", true, true}, {"somemod", true, false}, {"", false, false}};
  // The address is set for all three cases. The question comes only with no mod and a passed
  // check, and either condition failing suppresses it.
  for (const auto& c : cases) {
    mod->SetString(c.mod);
    checked->SetString(c.checked ? "1" : "0");
    TheFreeplayFinished().ShowResult(u"ID_T", u"ID_R");
    Press(TheFreeplayFinished(), "btnContinue");
    EXPECT_EQ(!ThePublishScore().IsSleeping(), c.asks) << c.mod << c.checked;
    // Which of the two screens opened depends on the case, so both are put to sleep before the
    // next.
    ThePublishScore().Sleep();
    TheNewHighscore().Sleep();
  }
  // Yes: the name, then the score parameter published.
  mod->SetString("");
  checked->SetString("1");
  TheFreeplayFinished().ShowResult(u"ID_T", u"ID_R");
  Press(TheFreeplayFinished(), "btnContinue");
  Press(ThePublishScore(), "btnYes");
  ASSERT_FALSE(TheNewHighscore().IsSleeping());
  Type(u"A&B");
  manager->Update();
  // An opener on a scratch PATH; the recording start runs nothing.
  const std::filesystem::path bin =
      std::filesystem::path(testing::TempDir()) / ("tarvex_opener_" + std::to_string(getpid()));
  std::filesystem::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\n";
  // A search of PATH looks for an executable file, which a freshly written one is not.
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  // Copied, because the pointer from getenv() may not survive the setenv() that follows.
  const std::string savedPath = path != nullptr ? path : "";
  // PATH is replaced, not extended, so a desktop's own xdg-open isn't found. It is restored
  // straight after the press.
  setenv("PATH", bin.string().c_str(), 1);
  Press(TheNewHighscore(), "btnOk");
  setenv("PATH", savedPath.c_str(), 1);
  std::error_code ec;
  // With the error code given, a failed removal is not thrown as an exception and doesn't end the
  // test.
  std::filesystem::remove_all(bin, ec);
  ASSERT_EQ(opened.size(), 1u);
  // The parameter is the name and score "A&B 500". Encoded, the ampersand becomes %26 and the
  // space %20, as a bare ampersand would end the score parameter after the A.
  EXPECT_EQ(opened[0].back(),
            "https://scores.example.org/highscore/highscore.php?score=A%26B%20500");
  mod->SetString(savedMod.c_str());
  checked->SetString(savedChecked ? "1" : "0");
}

TEST_F(FreeplayResults, RepeatAndMainMenuFollowTheVariant) {
  game.challenge = false;
  TheFreeplayFinished().ShowResult(u"ID_T", u"ID_R");
  Press(TheFreeplayFinished(), "btnRepeat");
  EXPECT_EQ(game.calls, std::vector<std::string>{"Start(0)"});
  // Shown again so that the main menu button is pressed on an open result, whatever the repeat did
  // to the screen.
  TheFreeplayFinished().ShowResult(u"ID_T", u"ID_R");
  Press(TheFreeplayFinished(), "btnMainMenu");
  EXPECT_EQ(game.calls.back(), "Reset()");
  EXPECT_TRUE(TheFreeplayFinished().IsSleeping());
}

}  // namespace
