// The main menu read from the game's layout with game and audio fakes: the
// buttons a running mission allows, opening and closing (game, soundtrack,
// music), the quit question, the sub-menus, the tutorial; the Specs
// test; the thumbnail; the question box and the credits' scrolling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/screens/CTrxCredits.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxNotice.h"
#include "Gui/screens/CTrxNoticeBox.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/SpecDigest.h"
#include "Gui/widgets/UITrxCreditsBox.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsoleVar.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

using gui_test::TextVarScope;

int g_quits = 0;
void CountQuit() {
  ++g_quits;
}

// The game's check variable, as the game's control registers it.
BLConsoleVar* CheckVariable() {
  static BLConsoleVar* var = [] {
    BLConsoleVar* found = BLConsoleVarRegistry::GetInstance()->Find("tx_xmlcheckpassed");
    return found != nullptr ? found : new BLConsoleVar("tx_xmlcheckpassed", false, 0, nullptr);
  }();
  return var;
}

class MainMenus : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/MainMenu/mainmenu.xml", "UI/Game/MainMenu/notice.xml",
                 "UI/Game/MainMenu/credits.xml", "UI/Game/Notice/Notice.xml",
                 "UI/Game/styles/common.xml"});
    std::ifstream credits(TARVEX_BUILD_BASE_DIR "/UI/Game/MainMenu/credits.txt", std::ios::binary);
    WriteBase("UI/Game/MainMenu/credits.txt",
              std::string((std::istreambuf_iterator<char>(credits)), {}));
    UIGameServices::Set(&game);
    CTrxMainMenu::SetQuitAction(CountQuit);
    g_quits = 0;
    // The Specs check passes quietly unless a test asks for it.
    CTrxMainMenu::ForgetFirstOpening();
    CheckVariable();
  }
  void TearDown() override {
    for (UIDialog* d :
         {static_cast<UIDialog*>(&TheQuestionBox()), static_cast<UIDialog*>(&TheNoticeBox()),
          static_cast<UIDialog*>(&TheCredits())})
      if (d->GetParent() != nullptr) d->Close();
    if (menu.GetParent() != nullptr) menu.Close();
    CTrxMainMenu::SetQuitAction(nullptr);
    GuiManagerTest::TearDown();
  }
  UIButton* Button(const char* id) { return dynamic_cast<UIButton*>(menu.FindById(id)); }
  bool Enabled(const char* id) {
    UIButton* b = Button(id);
    return b != nullptr && b->GetState() != UISelectable::kDisabled;
  }

  gui_test::RecordingGame game;
  TextVarScope language{s_language, "en"};
  CTrxMainMenu menu;
};

TEST_F(MainMenus, Back2GameAndPowerNeedARunningMissionAndModsNone) {
  struct Case {
    const char* name;
    bool exists;
    int state;
    bool inGame;
  };
  const Case kCases[] = {{"no game", false, -1, false},
                         {"no mission", true, -1, false},
                         {"running", true, 0, true},
                         {"finished", true, 1, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    game.exists = c.exists;
    game.missionState = c.state;
    menu.Open();
    ASSERT_NE(menu.GetParent(), nullptr);
    EXPECT_EQ(Enabled("back2game"), c.inGame);
    EXPECT_EQ(Enabled("power"), c.inGame);
    EXPECT_EQ(Enabled("mods"), !c.inGame);
    EXPECT_TRUE(Enabled("quit"));
    // A running mission can be saved: the menu captures the screen for the
    // save game's picture.
    EXPECT_EQ(TakeLines(), c.inGame
                               ? (Lines{"WriteScreenToBuffer() begin", "WriteScreenToBuffer() end"})
                               : Lines{});
    menu.Close();
    EXPECT_FALSE(menu.IsScreenshotValid());
  }
}

TEST_F(MainMenus, OpeningPausesTheGameAndSoundtrackAndPlaysTheMenuMusic) {
  game.exists = true;
  game.missionState = 0;
  menu.Open();
  EXPECT_EQ(audio.calls,
            (Lines{"SoundtrackPause", "CreateStream base:Audio/Soundtracks/50_UI_background.ogg 16",
                   "Play 1 looping", "SetVolume 1 -1000"}));
  EXPECT_EQ(game.calls, (Lines{"Pause()"}));
  EXPECT_TRUE(menu.HasBackgroundMusic());
  EXPECT_FALSE(menu.IsSleeping());
  audio.calls.clear();
  game.calls.clear();
  menu.Close();
  EXPECT_EQ(audio.calls, (Lines{"ReleaseStream 1", "SoundtrackResume"}));
  EXPECT_EQ(game.calls, (Lines{"Resume()"}));
  EXPECT_FALSE(menu.HasBackgroundMusic());

  // Without the music file the menu is silent; without a game nothing is
  // paused.
  audio.streamsOpen = false;
  game.exists = false;
  audio.calls.clear();
  game.calls.clear();
  menu.Open();
  EXPECT_FALSE(menu.HasBackgroundMusic());
  EXPECT_TRUE(game.calls.empty());
  menu.Close();
}

TEST_F(MainMenus, QuitAsksAndOnlyOkEndsTheProgram) {
  menu.Open();
  ClickOn(Button("quit"));
  EXPECT_TRUE(menu.IsSleeping());
  ASSERT_NE(TheQuestionBox().GetParent(), nullptr);
  ClickOn(TheQuestionBox().FindById("btnCancel")->AsElement());
  EXPECT_EQ(TheQuestionBox().GetParent(), nullptr);
  EXPECT_FALSE(menu.IsSleeping());
  EXPECT_EQ(g_quits, 0);

  ClickOn(Button("quit"));
  ClickOn(TheQuestionBox().FindById("btnOk")->AsElement());
  EXPECT_EQ(g_quits, 1);
  EXPECT_EQ(TakeLines(), Lines{});
}

TEST_F(MainMenus, AnotherScreensQuestionLeavesTheMenuAsleep) {
  menu.Open();
  menu.Sleep();  // as under the campaign menu
  TheQuestionBox().Ask(u"ID_STATIC_CAMPAIGN", u"ID_STATIC_REALLY_START_NEW_CAMPAIGN");
  ClickOn(TheQuestionBox().FindById("btnCancel")->AsElement());
  EXPECT_EQ(TheQuestionBox().GetParent(), nullptr);
  EXPECT_TRUE(menu.IsSleeping());
}

TEST_F(MainMenus, SubMenusOpenOverTheSleepingMenuAndAMissingOneIsIgnored) {
  menu.Open();
  ClickOn(Button("credits"));
  EXPECT_TRUE(menu.IsSleeping());
  ASSERT_NE(TheCredits().GetParent(), nullptr);
  ClickOn(TheCredits().FindById("btnCancel")->AsElement());
  EXPECT_EQ(TheCredits().GetParent(), nullptr);
  EXPECT_FALSE(menu.IsSleeping());
  // This program has no options menu yet: the menu stays awake.
  ClickOn(Button("options"));
  EXPECT_FALSE(menu.IsSleeping());

  game.exists = true;
  game.calls.clear();
  ClickOn(Button("tutorial"));
  EXPECT_EQ(menu.GetParent(), nullptr);
  EXPECT_EQ(game.calls, (Lines{"Resume()", "SetPendingCampaignMission(21,0)"}));
}

TEST_F(MainMenus, TheCreditsMoveUpAndWrapAtTheirHeight) {
  TheCredits().Open();
  UITrxCreditsBox* box = TheCredits().GetCreditsBox();
  ASSERT_NE(box, nullptr);
  const float total = box->GetTotalHeight();
  ASSERT_GT(total, 0);
  box->SetPosY(0);
  services.frameSeconds = 0;
  // The manager's element services answer the frame time: run the box by
  // hand with the recording services.
  UIElementServices::Set(&services);
  services.frameSeconds = 0.5f;
  TheCredits().Update();
  float x = 0, y = 0;
  box->GetPos(x, y);
  EXPECT_FLOAT_EQ(y, -10);
  box->SetPosY(-total + 5);
  TheCredits().Update();  // 10 more: past the height
  box->GetPos(x, y);
  EXPECT_EQ(y, 0);
  UIElementServices::Set(manager);
  TheCredits().Close();
}

class SpecChecks : public MainMenus {
 protected:
  void SetUp() override {
    MainMenus::SetUp();
    // The spec folder below the scratch data folder.
    execdir = std::make_unique<TextVarScope>(fs_execdir, folder.Root() + "/");
    basepath = std::make_unique<TextVarScope>(fs_basepath, "base/");
  }
  void TearDown() override {
    execdir.reset();
    basepath.reset();
    MainMenus::TearDown();
  }
  // The shipped Specs files and the build's key.
  void WriteShippedSpecs() {
    for (const char* name : SpecDigest::kFiles) {
      std::ifstream in(std::string(TARVEX_SOURCE_DATA_DIR "/base/Specs/") + name, std::ios::binary);
      WriteBase(std::string("Specs/") + name,
                std::string((std::istreambuf_iterator<char>(in)), {}));
    }
    std::ifstream key(TARVEX_BUILD_BASE_DIR "/Specs/xml.key", std::ios::binary);
    WriteBase("Specs/xml.key", std::string((std::istreambuf_iterator<char>(key)), {}));
  }
  bool NoticeShown() { return TheNoticeBox().GetParent() != nullptr; }

  std::unique_ptr<TextVarScope> execdir, basepath;
};

TEST_F(SpecChecks, TheTestOfTheFirstOpeningDecidesThePublishingFlag) {
  struct Case {
    const char* name;
    const char* language;
    bool shipped, key, changed;
    bool passed, notice;
  };
  const Case kCases[] = {
      {"english reads nothing", "en", false, false, false, true, false},
      {"German without a key", "de", true, false, false, false, true},
      {"German with the shipped files", "de", true, true, false, true, false},
      {"German with one byte changed", "de", true, true, true, false, true},
      {"case matters", "DE", false, false, false, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.Root() + "/base/Specs");
    if (c.shipped) WriteShippedSpecs();
    if (c.shipped && !c.key) std::filesystem::remove(folder.Root() + "/base/Specs/xml.key");
    if (c.changed) WriteBase("Specs/terrain.xml", "<terrain changed='1'/>");
    // Copied anew: the string table is read from the scratch folder.
    UseGameData({});
    TextVarScope lang(s_language, c.language);
    CheckVariable()->SetBool(!c.passed);
    CTrxMainMenu::ForgetFirstOpening();
    menu.Open();
    EXPECT_EQ(CheckVariable()->m_boolValue, c.passed);
    EXPECT_EQ(NoticeShown(), c.notice);
    if (NoticeShown()) TheNoticeBox().Close();
    menu.Close();
    // A second opening checks nothing, whatever the first found.
    CheckVariable()->SetBool(!c.passed);
    menu.Open();
    EXPECT_EQ(CheckVariable()->m_boolValue, !c.passed);
    EXPECT_FALSE(NoticeShown());
    menu.Close();
  }
}

TEST(Thumbnails, ARedTopBandGivesAveragedBlocksTopRowFirstInReverseByteOrder) {
  constexpr int w = 800, h = 600;
  // Bottom-up rows: the screen's top 25 rows are the buffer's last.
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3, 0);
  for (int y = h - 25; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb[(static_cast<size_t>(y) * w + x) * 3] = 255;
  // A blue column at the left edge, 13 wide: the first block is all blue.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 12; ++x) rgb[(static_cast<size_t>(y) * w + x) * 3 + 2] = 200;
  std::vector<unsigned char> thumb(CTrxMainMenu::kThumbBytes);
  CTrxMainMenu::MakeThumbnail(rgb.data(), w, h, thumb.data());
  auto pixel = [&thumb](int row, int col) {
    const unsigned char* p = &thumb[(static_cast<size_t>(row) * 64 + col) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(0, 40), (std::vector<int>{0, 0, 255}));  // red, as B, G, R
  EXPECT_EQ(pixel(1, 40), (std::vector<int>{0, 0, 255}));  // rows 12..24
  EXPECT_EQ(pixel(2, 40), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(pixel(10, 0), (std::vector<int>{200, 0, 0}));  // columns 0..11
  // Blocks are 12 or 13 wide: 800 / 64.
  EXPECT_EQ(pixel(10, 1), (std::vector<int>{0, 0, 0}));
}

TEST(Thumbnails, AScreenSmallerThanTheThumbnailStillFillsEveryBlock) {
  std::vector<unsigned char> rgb(10 * 5 * 3, 90);
  std::vector<unsigned char> thumb(CTrxMainMenu::kThumbBytes, 0);
  CTrxMainMenu::MakeThumbnail(rgb.data(), 10, 5, thumb.data());
  for (unsigned char b : thumb) ASSERT_EQ(b, 90);
}

}  // namespace
