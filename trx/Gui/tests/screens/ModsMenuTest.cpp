// The mods menu from the game's layout over a mod list fake: nothing picked
// on opening, the info following the pick at once, OK only with a pick, and
// OK's order of music, selection, rescan and refill; the info text of an
// overlong description cut safely with the mod's markup left as it is. Then
// over the game's own mod list: the mod manager's mods in its rows, a row's
// pick showing its mod, and OK's switch refilling the list from the rescan.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxModsMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/widgets/GuiModListRole.h"
#include "Gui/widgets/UITrxModList.h"
#include "Gui/widgets/UITrxScrollText.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/system/ClassRegistry.h"
#include "gui_test/GuiFixture.h"

namespace {

// The three texts of one mod as the fake list hands them to the menu. The fixture holds the
// installed ones, and the fake list takes its own copies each time it is filled.
struct Mod {
  std::u16string name, author, description;
};

// What the mod manager holds, and one log of what the menu asks in order.
std::vector<Mod>* g_installed = nullptr;
// Global because the fake list is created by its class name from the layout and cannot be given a
// log of its own. The list, the game and the music all write here, which makes their order
// relative to each other visible.
std::vector<std::string>* g_log = nullptr;

// Outside a test the pointer is null and the line is dropped, so late calls during the tear-down
// do no harm.
void Log(const std::string& line) {
  if (g_log != nullptr) g_log->push_back(line);
}

// The mod list: copies of the installed mods, the pick set by the test (a
// click beside every row picks nothing); its rows and slider are not read.
class FakeModList : public UIElement, public GuiModListRole {
 public:
  // The name matches the one the layout asks for, so the fake is built where the program's list
  // would be.
  const char* GetClassName() const override { return "UITrxModList"; }
  int Draw(const UIPlacement&, int order) override { return order; }
  // The list's own attribute is accepted here without being used; the others go on to UIElement.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override {
    if (path.GetDepth() == 0 && BLWcsICmp(name, u"canselect") == 0) return true;
    return UIElement::ProcessAttribute(path, name, value);
  }
  // Child elements such as rows and slider are reported as handled, but nothing is built from
  // them.
  bool ProcessSubElement(NodePath&, const XmlElement*) override { return true; }
  void FillMods() override {
    Log("FillMods");
    // The mods are copied, so a change to the installed ones shows up only after the next fill.
    // The pick is dropped as well, since its index may no longer mean the same mod.
    items = g_installed != nullptr ? *g_installed : std::vector<Mod>{};
    selected = -1;
  }
  void ClearMods() override {
    Log("ClearMods");
    items.clear();
    selected = -1;
  }
  int GetSelectedMod() const override { return selected; }
  bool GetModTexts(int item, BLWString& name, BLWString& author,
                   BLWString& description) const override {
    // No pick, -1, and an index past the end both return false and leave the three strings
    // untouched.
    if (item < 0 || item >= static_cast<int>(items.size())) return false;
    name = items[item].name.c_str();
    author = items[item].author.c_str();
    description = items[item].description.c_str();
    return true;
  }
  std::vector<Mod> items;
  int selected = -1;
};

class ModsGame : public gui_test::RecordingGame {
 public:
  // Goes to the shared log instead of the game's own list of calls, so that it can be ordered
  // against the music and the list.
  void EModManagerSelectMod(const char16_t* name) override {
    Log(std::string("SelectMod ") + BLWString(name).ToNarrow().GetText());
  }
  void EModManagerRescan() override { Log("Rescan"); }
};

class MusicLog : public gui_test::RecordingAudio {
 public:
  // The call is logged and then passed on, so the recording base still returns the stream and
  // keeps its own record.
  int AManagerCreateStream(const char* file, int flags) override {
    Log("StartMusic");
    return RecordingAudio::AManagerCreateStream(file, flags);
  }
  void AManagerReleaseStream(int stream) override {
    Log("StopMusic");
    RecordingAudio::AManagerReleaseStream(stream);
  }
};

// Runs the mods menu over a main menu, with either the fake list or the program's own. The choice
// is made by useFakeList, which SetUp reads once.
class ModsMenus : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    if (useFakeList) {
      // The fake in place of the program's list for this test only.
      ClassRegistry* classes = ClassRegistry::GetInstance();
      // The program's class has to leave the name before the fake can take it. Its descriptor is
      // kept so that TearDown can register it again.
      programList = classes->FindClass("UITrxModList");
      if (programList != nullptr) classes->UnregisterClass(programList);
      fakeList = BLRegisterClass<FakeModList>("UITrxModList");
    }
    UseGameData({"UI/Game/MainMenu/modsmenu.xml", "UI/Game/MainMenu/mainmenu.xml",
                 "UI/Game/styles/common.xml"});
    UIAudioServices::Set(&music);
    UIGameServices::Set(&game);
    installed = {{u"Winter", u"Ann", u"Snow on every street."},
                 {u"Harbour", u"Ben", u"Ships and \u00a7{cranes}."}};
    g_installed = &installed;
    g_log = &log;
    // Comes last because the main menu needs the layouts, the services and the registered list
    // class to be in place.
    ASSERT_TRUE(InitMainMenu());
  }
  void TearDown() override {
    // The mods menu is closed before the main menu it works with is destroyed.
    if (menu.GetParent() != nullptr) menu.Close();
    DestroyMainMenu();
    g_installed = nullptr;
    g_log = nullptr;
    if (fakeList != nullptr) {
      // The same exchange backwards: the fake gives up the name first, then the program's class
      // returns to it. Without the fake there is nothing to undo.
      ClassRegistry::GetInstance()->UnregisterClass(fakeList);
      if (programList != nullptr) ClassRegistry::GetInstance()->RegisterClass(programList);
    }
    UIAudioServices::Set(nullptr);
    GuiManagerTest::TearDown();
  }
  FakeModList* List() { return FindElement<FakeModList>(menu, "listMods"); }
  UITrxScrollText* Info() { return FindElement<UITrxScrollText>(menu, "scrollTextInfo"); }
  bool InfoShown() { return Info() != nullptr && !Info()->IsSleeping(); }
  // Covers both a missing element and one that has no text object yet, so a test can compare
  // without checking first.
  std::u16string InfoText() {
    return Info() != nullptr && Info()->GetText() != nullptr
               ? std::u16string(Info()->GetText()->GetText().GetText())
               : u"<none>";
  }
  bool OkEnabled() {
    auto* ok = FindElement<UIGeneralButton>(menu, "btnOk");
    return ok != nullptr && ok->GetState() != UISelectable::kDisabled;
  }

  // A reference to the program's one mods menu, so its state carries over between tests unless it
  // is closed.
  CTrxModsMenu& menu = TheModsMenu();
  bool useFakeList = true;
  ClassDescriptor* programList = nullptr;
  ClassDescriptor* fakeList = nullptr;
  MusicLog music;
  ModsGame game;
  std::vector<Mod> installed;
  std::vector<std::string> log;
  // Fixes the language for the length of a test, because the expected info texts contain English
  // labels.
  gui_test::TextVarScope language{s_language, "en"};
};

TEST_F(ModsMenus, OnOpeningNothingIsPickedOkIsDisabledAndNoInfoShows) {
  EXPECT_EQ(GuiGetStaticScreen(GuiStatic::kModsMenu), &menu);
  menu.Open();
  ASSERT_NE(menu.GetParent(), nullptr);
  // The state of OK and of the info is brought up to date in the manager's update, so it is
  // checked after one.
  manager->Update();
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->items.size(), 2u);
  EXPECT_FALSE(OkEnabled());
  EXPECT_FALSE(InfoShown());
  ClickOn(menu, "btnOk");
  EXPECT_NE(menu.GetParent(), nullptr);
  ClickOn(menu, "btnCancel");
  EXPECT_EQ(menu.GetParent(), nullptr);
  // A single fill and nothing else: neither the click on the disabled OK nor Cancel selected a
  // mod, rescanned or touched the music.
  EXPECT_EQ(log, std::vector<std::string>{"FillMods"});
}

TEST_F(ModsMenus, ThePickChangesTheInfoAtOnceAndNoPickDisablesOkAgain) {
  menu.Open();
  ASSERT_NE(List(), nullptr);
  // The pick is set directly on the fake without telling the menu, which has to notice it during
  // the next update.
  List()->selected = 1;
  manager->Update();
  EXPECT_TRUE(OkEnabled());
  EXPECT_TRUE(InfoShown());
  // The line break is a backslash followed by an n, two characters, and not a newline. The braces
  // in the mod's own description come through unchanged.
  EXPECT_EQ(InfoText(),
            u"\u00a7(0)Name: \u00a7(1)Harbour\\n\u00a7(0)Author: \u00a7(1)Ben\\n"
            u"\u00a7(0)Description: \u00a7(1)Ships and \u00a7{cranes}.");
  List()->selected = 0;
  manager->Update();
  EXPECT_NE(InfoText().find(u"Winter"), std::u16string::npos);
  List()->selected = -1;
  manager->Update();
  EXPECT_FALSE(OkEnabled());
  EXPECT_FALSE(InfoShown());
}

TEST_F(ModsMenus, OkStopsTheMusicSelectsRescansRefillsAndStartsTheMusicAgain) {
  auto* mainMenu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu);
  ASSERT_NE(mainMenu, nullptr);
  // The main menu is opened first so that there is music for OK to stop.
  mainMenu->Open();
  ASSERT_TRUE(mainMenu->HasBackgroundMusic());
  ClickOn(*mainMenu, "mods");
  ASSERT_NE(menu.GetParent(), nullptr);
  EXPECT_TRUE(mainMenu->IsSleeping());
  ASSERT_NE(List(), nullptr);
  List()->selected = 0;
  manager->Update();
  // Drops what the two openings logged, so that the list below starts with the click on OK.
  log.clear();
  ClickOn(menu, "btnOk");
  // The list is emptied before the rescan because the rescan may free the records the list was
  // filled from, and it is filled again only afterwards. The music stops before the switch and
  // starts once the new list is in place.
  EXPECT_EQ(log, (std::vector<std::string>{"StopMusic", "SelectMod Winter", "ClearMods", "Rescan",
                                           "FillMods", "StartMusic"}));
  EXPECT_EQ(menu.GetParent(), nullptr);
  EXPECT_TRUE(mainMenu->HasBackgroundMusic());
  EXPECT_FALSE(mainMenu->IsSleeping());
  mainMenu->Close();
}

// The mod manager's records as the game fake answers them; a rescan finds
// a third mod and frees the records the list was filled from.
class GameModsGame : public ModsGame {
 public:
  void EModManagerRescan() override {
    ModsGame::EModManagerRescan();
    std::vector<UIModRecord> found = mods;
    found.push_back(Record(u"Desert", u"Cem", u"Sand."));
    // The old records are destroyed before the new ones are stored. A list that still pointed at
    // them instead of being cleared would read freed memory.
    mods.clear();
    mods.shrink_to_fit();
    mods = found;
  }
  static UIModRecord Record(const char16_t* name, const char16_t* author,
                            const char16_t* description) {
    UIModRecord mod;
    // Folder and name get the same text, so the log reads the same whichever of them is passed on.
    mod.folder = BLWString(name).ToNarrow();
    mod.name = BLWString(name);
    mod.author = BLWString(author);
    mod.description = BLWString(description);
    return mod;
  }
};

class ModsMenusOverTheGameList : public ModsMenus {
 protected:
  // Set in the constructor because the base SetUp already acts on it.
  ModsMenusOverTheGameList() { useFakeList = false; }
  void SetUp() override {
    modsGame.mods = {GameModsGame::Record(u"Winter", u"Ann", u"Snow on every street."),
                     GameModsGame::Record(u"Harbour", u"Ben", u"Ships.")};
    ModsMenus::SetUp();
    // The base SetUp has just installed its own game, so this one has to replace it afterwards.
    // Its mods are filled in before that, ready for the first opening.
    UIGameServices::Set(&modsGame);
  }
  UITrxModList* GameList() { return FindElement<UITrxModList>(menu, "listMods"); }
  std::string RowName(int row, const char* id) {
    auto* text = dynamic_cast<UIStaticText*>(GameList()->GetRow(row)->FindById(id));
    if (text == nullptr || text->IsSleeping()) return "<none>";
    return text->GetText().ToNarrow().GetText();
  }
  GameModsGame modsGame;
};

TEST_F(ModsMenusOverTheGameList, TheRowsPickAModAndOkSwitchesAndRefillsFromTheRescan) {
  // Empties the collected lines, so the check after the opening sees just what the opening itself
  // produced.
  TakeLines();
  menu.Open();
  ASSERT_NE(menu.GetParent(), nullptr);
  UITrxModList* list = GameList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{});
  manager->Update();
  EXPECT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetSelectedMod(), -1);
  EXPECT_EQ(RowName(0, "textNameNormal"), "Winter");
  EXPECT_EQ(RowName(1, "textNameNormal"), "Harbour");
  // The list has more rows than mods; a row without a mod sleeps.
  EXPECT_TRUE(list->GetRow(2)->IsSleeping());
  EXPECT_FALSE(OkEnabled());
  EXPECT_FALSE(InfoShown());

  ClickOn(*list->GetRow(1), "btnSelect");
  manager->Update();
  EXPECT_EQ(list->GetSelectedMod(), 1);
  EXPECT_EQ(RowName(1, "textNameSelected"), "Harbour");
  EXPECT_TRUE(OkEnabled());
  EXPECT_EQ(InfoText(),
            u"\u00a7(0)Name: \u00a7(1)Harbour\\n\u00a7(0)Author: \u00a7(1)Ben\\n"
            u"\u00a7(0)Description: \u00a7(1)Ships.");

  log.clear();
  ClickOn(menu, "btnOk");
  // The main menu was not opened in this test, and no StopMusic appears. The clearing and filling
  // are missing too, because the program's list does not write to this log.
  EXPECT_EQ(log, (std::vector<std::string>{"SelectMod Harbour", "Rescan", "StartMusic"}));
  EXPECT_EQ(menu.GetParent(), nullptr);
  // Opened again, the list holds the rescan's three mods, none picked.
  menu.Open();
  ASSERT_NE(menu.GetParent(), nullptr);
  list = GameList();
  ASSERT_NE(list, nullptr);
  manager->Update();
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetSelectedMod(), -1);
  EXPECT_EQ(RowName(2, "textNameNormal"), "Desert");
  BLWString name, author, description;
  ASSERT_TRUE(list->GetModTexts(2, name, author, description));
  EXPECT_EQ(std::u16string(author.GetText()), u"Cem");
  // Three mods have the indexes 0 to 2, so 3 is the first one refused.
  EXPECT_FALSE(list->GetModTexts(3, name, author, description));
}

TEST(ModsMenuInfo, AnOverlongDescriptionIsCutSafelyAndMarkupStaysAsItIs) {
  const std::u16string description(20000, u'x');
  const BLWString text = CTrxModsMenu::InfoText(u"\u00a7(2)Red", u"A", description.c_str());
  const std::u16string info(text.GetText());
  // The 20000 characters are cut to fit under 8192, but not much shorter: more than 8000 must
  // remain, so the description is shortened and not dropped.
  EXPECT_LT(info.size(), 8192u);
  EXPECT_GT(info.size(), 8000u);
  // Without a fixture no string table is loaded, so the label appears as its key. The mod's own
  // colour markup follows the label's and is neither removed nor changed.
  EXPECT_EQ(info.find(u"\u00a7(0)ID_MOD_INFO_NAME: \u00a7(1)\u00a7(2)Red\\n"), 0u);
  EXPECT_EQ(info.back(), u'x');
}

}  // namespace
