// The load/save menu read from the game's layout with a game fake and a
// temporary save folder: load mode without a savable game (free play, a
// tutorial, a mission won or lost), "power" only with a running game, the
// overwrite question (Cancel keeps the menu and its selection), OK on the new
// entry writing the typed name into the mod's save folder, loading a save,
// and the loading-save-game box's two texts, also as the loader drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/screens/CTrxLoadSaveMenu.h"
#include "Gui/screens/CTrxLoadingScreen.h"
#include "Gui/screens/CTrxNotice.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/widgets/UITrxSaveGameList.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "gui_test/GuiFixture.h"
#include "world/scene/ESaveGame.h"

namespace {

// Stands in for the scene during saving and loading: it stores nothing and counts the calls, so a
// test can tell whether a save was really written or read. The fixed local time makes the date
// text of a save predictable.
class SceneFake : public ESaveGameServices {
 public:
  ESaveGameTime GetLocalTime() override { return ESaveGameTime{2005, 3, 3, 14, 5, 0, 0}; }
  bool SerializeScene(ESerializer& /*serializer*/) override {
    ++written;
    return true;
  }
  bool DeserializeScene(ESerializer& /*serializer*/) override {
    ++read;
    return true;
  }
  int written = 0, read = 0;
};

// The menu and the boxes are shared objects that outlive a test, so the fixture closes them and
// takes back its fakes afterwards. Saves made by the tests go through the real SaveGame with the
// fake scene behind it.
class LoadSaveMenus : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/MainMenu/loadsavemenu.xml", "UI/Game/MainMenu/loadingsavegame.xml",
                 "UI/Game/MainMenu/notice.xml", "UI/Game/styles/common.xml"});
    save = std::make_unique<BLFSDeviceSave>();
    // Supplies the pictures savegame00 to savegame07 from memory, so that the list's rows find an
    // image for their slots.
    for (int n = 0; n < 8; ++n)
      pictures->files[BLString("base:Textures/Buffer/savegame%02d.dds", n).GetText()] =
          gfx_test::Dds24(64, 48, 10);
    UIGameServices::Set(&game);
    ESaveGameServices::Set(&scene);
  }
  void TearDown() override {
    // The question box is closed before the menu it was opened from. The casts give the three
    // dialogs one pointer type, which the braced list needs, and a dialog without a parent is not
    // open.
    for (UIDialog* d :
         {static_cast<UIDialog*>(&TheQuestionBox()), static_cast<UIDialog*>(&TheLoadSaveMenu()),
          static_cast<UIDialog*>(&TheLoadingSavegame())})
      if (d->GetParent() != nullptr) d->Close();
    ESaveGameServices::Set(nullptr);
    mod.reset();
    save.reset();
    // The mod name is a global setting; left in place it would lead the next test's files into the
    // mod's folder.
    BLGetFileSettings().mod = "";
    GuiManagerTest::TearDown();
  }
  // State 0 is a mission still going on; the test cases use 1 for won and 2 for lost.
  void Running() {
    game.exists = true;
    game.missionState = 0;
  }
  // Each call raises scene.written by one, which the counts in the tests include.
  void Save(int slot, const char16_t* comment) {
    ASSERT_TRUE(SaveGame(UITrxSaveGameList::SlotFile(slot), comment));
  }
  UIGeneralButton* Button(const char* id) {
    return dynamic_cast<UIGeneralButton*>(menu.FindById(id));
  }
  bool Enabled(const char* id) {
    UIGeneralButton* b = Button(id);
    return b != nullptr && b->GetState() != UISelectable::kDisabled;
  }
  bool Toggled(const char* id) {
    auto* t = dynamic_cast<UIToggleButton*>(menu.FindById(id));
    return t != nullptr && t->GetValue();
  }
  void Click(const char* id) { ClickOn(Button(id)); }

  gui_test::RecordingGame game;
  SceneFake scene;
  std::unique_ptr<BLFSDeviceSave> save;
  std::unique_ptr<BLFSDeviceMod> mod;
  CTrxLoadSaveMenu& menu = TheLoadSaveMenu();
};

TEST_F(LoadSaveMenus, WithoutASavableGameSaveIsDisabledAndTheMenuLoads) {
  struct Case {
    const char* name;
    bool exists;
    int state;
    bool tutorial, freeplay;
  };
  // Each row has one reason why saving is impossible. Free play and the tutorial have a running
  // mission in state 0, so their flags alone must rule it out.
  const Case kCases[] = {{"no game", false, -1, false, false},
                         {"free play", true, 0, false, true},
                         {"tutorial", true, 0, true, false},
                         {"won", true, 1, false, false},
                         {"lost", true, 2, false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    game.exists = c.exists;
    game.missionState = c.state;
    game.tutorial = c.tutorial;
    game.freeplay = c.freeplay;
    menu.Open();
    ASSERT_NE(menu.GetParent(), nullptr);
    EXPECT_FALSE(Enabled("btnSave"));
    EXPECT_TRUE(Toggled("btnLoad"));
    EXPECT_FALSE(menu.GetList()->IsSaving());
    // "power" depends on a game existing, not on whether it can be saved: it is enabled even after
    // a lost mission.
    EXPECT_EQ(Enabled("power"), c.exists);
    // Closing makes the next Open judge the fake's new state afresh.
    menu.Close();
  }
  game.tutorial = game.freeplay = false;
  Running();
  menu.Open();
  EXPECT_TRUE(Enabled("btnSave"));
  EXPECT_TRUE(Toggled("btnSave"));
  EXPECT_TRUE(menu.GetList()->IsSaving());
  EXPECT_TRUE(Enabled("power"));
}

TEST_F(LoadSaveMenus, OverwritingAsksAndCancelKeepsTheMenuAndItsSelection) {
  Save(0, u"first");
  Running();
  menu.Open();
  UITrxSaveGameList* list = menu.GetList();
  ASSERT_EQ(list->GetItemCount(), 2);  // the new entry and slot 0
  // With a savable game the new entry takes row 0, so the save in slot 0 is row 1.
  list->Select(1);
  // The OK button follows the selection in the manager's frame, so without this update it would
  // not be enabled yet.
  manager->Update();
  ASSERT_TRUE(Enabled("btnOk"));
  Click("btnOk");
  ASSERT_NE(TheQuestionBox().GetParent(), nullptr);
  // The menu sleeps but stays open under the question, which is how Cancel can bring it back with
  // its selection.
  EXPECT_TRUE(menu.IsSleeping());
  ClickOn(TheQuestionBox().FindById("btnCancel")->AsElement());
  EXPECT_FALSE(menu.IsSleeping());
  EXPECT_NE(menu.GetParent(), nullptr);
  EXPECT_EQ(list->GetSelected(), 1);
  EXPECT_EQ(scene.written, 1);  // the first save only

  // The selection survived, so OK asks again without a new choice. Confirming writes once more, 2
  // in all, and closes the menu.
  Click("btnOk");
  ClickOn(TheQuestionBox().FindById("btnOk")->AsElement());
  EXPECT_EQ(scene.written, 2);
  EXPECT_EQ(menu.GetParent(), nullptr);
}

TEST_F(LoadSaveMenus, OkOnTheNewEntryWritesTheTypedNameIntoTheModsSaveFolder) {
  // The mod's name is set before the device is made and the save written, so that the file lands
  // below mods/m.
  BLGetFileSettings().mod = "m";
  mod = std::make_unique<BLFSDeviceMod>();
  Running();
  menu.Open();
  UITrxSaveGameList* list = menu.GetList();
  ASSERT_EQ(list->GetItemCount(), 1);
  auto* edit = dynamic_cast<UITextEdit*>(list->GetRow(0)->FindById("editName"));
  ASSERT_NE(edit, nullptr);
  // The typing is simulated by changing a copy of the edit's state and setting it back; the cursor
  // stands at 7, behind the last letter of "harbour".
  UITextEdit::EditState typed = edit->GetEditState();
  typed.text = u"harbour";
  typed.cursor = 7;
  edit->SetEditState(typed);
  manager->Update();
  ASSERT_TRUE(Enabled("btnOk"));
  Click("btnOk");
  // The new entry replaces no file, so no question appears and the menu closes directly.
  EXPECT_EQ(TheQuestionBox().GetParent(), nullptr);
  EXPECT_EQ(menu.GetParent(), nullptr);
  const std::string file = folder.Root() + "/mods/m/Save/savegame00.txs";
  ASSERT_TRUE(std::filesystem::exists(file));
  UITrxSaveEntry entry;
  // Reading back through the device "mod:" shows that the typed name and the fake's time reached
  // the file.
  ASSERT_TRUE(UITrxSaveGameList::ReadEntry("mod:Save/savegame00.txs", &entry));
  EXPECT_EQ(BLWString(entry.header.comment), BLWString(u"harbour"));
  EXPECT_EQ(entry.date, BLWString(u"3.3.2005 - 14:05 h"));
}

TEST_F(LoadSaveMenus, OkInLoadModeLoadsTheSelectedSaveAndCloses) {
  Save(0, u"first");
  menu.Open();
  // One row means load mode: the save itself is row 0, with no new entry before it.
  ASSERT_EQ(menu.GetList()->GetItemCount(), 1);
  manager->Update();
  // Nothing is selected after opening, so OK stays disabled until a row is chosen and a frame has
  // run.
  EXPECT_FALSE(Enabled("btnOk"));
  menu.GetList()->Select(0);
  manager->Update();
  Click("btnOk");
  EXPECT_EQ(scene.read, 1);
  EXPECT_EQ(menu.GetParent(), nullptr);
}

TEST_F(LoadSaveMenus, TheLoadingBoxShowsTheNameAndTheDate) {
  CTrxLoadingSavegame& box = TheLoadingSavegame();
  box.SetName(u"before");  // before the layout: nothing
  box.Open();
  ASSERT_NE(box.GetParent(), nullptr);
  box.SetName(u"harbour");
  box.SetCreationTime(u"3.3.2005 - 14:05 h");
  auto* name = dynamic_cast<UIStaticText*>(box.FindById("name"));
  auto* time = dynamic_cast<UIStaticText*>(box.FindById("creationTime"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(name->GetText(), BLWString(u"harbour"));
  EXPECT_EQ(time->GetText(), BLWString(u"3.3.2005 - 14:05 h"));
  box.Close();

  // As the save-game loader drives it: opened, its texts and one frame
  // each, closed.
  static int frames = 0;
  // The counter is static so that the lambda can use it without a capture, and it is reset because
  // it keeps its value if the test runs again.
  frames = 0;
  CTrxLoadingScreen::SetFramePresenter([] { ++frames; });
  box.OpenForLoading();
  // A second opening must be harmless and leave the box open.
  box.OpenForLoading();
  ASSERT_NE(box.GetParent(), nullptr);
  box.ShowLoading(u"bridge", "4.3.2005 - 09:30 h");
  // ShowLoading sets both texts and presents exactly one frame itself.
  EXPECT_EQ(frames, 1);
  // The elements are looked up again because the box was closed and reopened since the first
  // lookup.
  name = dynamic_cast<UIStaticText*>(box.FindById("name"));
  time = dynamic_cast<UIStaticText*>(box.FindById("creationTime"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(name->GetText(), BLWString(u"bridge"));
  EXPECT_EQ(time->GetText(), BLWString(u"4.3.2005 - 09:30 h"));
  box.CloseForLoading();
  EXPECT_EQ(box.GetParent(), nullptr);
  // Closing an already closed box must be harmless too.
  box.CloseForLoading();
  // The presenter is set on the class, not on the box, so it would outlast this test.
  CTrxLoadingScreen::SetFramePresenter(nullptr);
}

}  // namespace
