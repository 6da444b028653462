// The prototype browser in a running editor over a fixture mod in a
// temporary program folder (its base data the build's): the categories and
// their groups with the open houses among the houses', the galleries'
// loading five children a frame under the loading dialog, the new group's
// name rules, the prototypes made in a group and the prototype shown for a
// selected object.
#include "editor/browser/EPrototypeBrowser.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/prototypes/EPrototypeTile.h"
#include "editor_test/FakeToolkitDialogs.h"
#include "editor_test/RunningEditor.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// Runs the editor against a mod written afresh for each test. BeforeStart writes the files and
// points the global file settings at them, SetUp fetches the browser from the running editor, and
// TearDown takes it down again. The tests hand events straight to the browser and then read its
// lists, galleries and windows, with Frame standing for passing time where loading is spread over
// several frames.
class PrototypeBrowser : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    std::string pattern = testing::TempDir() + "browser_XXXXXX";
    // mkdtemp replaces the six X's inside the string's own buffer, so pattern holds the real path
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    program = pattern;
    // Read before execDir is pointed at the new folder further down, or the copy would look for
    // its source inside its own target.
    const std::string data = BLGetFileSettings().execDir.GetText();
    // The build's base data without its prototypes, which the mod would
    // read through to.
    std::filesystem::create_directory(program / "base");
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(data) / "base")) {
      if (entry.path().filename() == "Prototypes") continue;
      std::filesystem::copy(entry.path(), program / "base" / entry.path().filename(),
                            std::filesystem::copy_options::recursive);
    }
    // Seven trees are too many for one frame of loading, which the loading test counts on.
    for (int i = 1; i <= 7; ++i) WriteMod("Objects/Trees/tree" + std::to_string(i) + ".txp");
    WriteMod("Objects/Bridges/bridge.txp");
    WriteMod("Houses/Small/hut.txp");
    WriteMod("Vehicles/Cars/car.txp");
    WriteMod("Persons/Civil/man.txp");
    // The two open houses lie in different folders, so a gallery holding both must have gathered
    // them across folders.
    WriteMod("OpenHouses/Villa/villa_floor.txp");
    WriteMod("OpenHouses/Shop/shop_floor.txp");
    // The settings are global and outlive the test, so both are kept before they are overwritten.
    oldExecDir = BLGetFileSettings().execDir;
    oldMod = BLGetFileSettings().mod;
    BLGetFileSettings().execDir = (program.string() + "/").c_str();
    BLGetFileSettings().mod = "testmod";
    mod = std::make_unique<BLFSDeviceMod>();
    // Dropping the instance first keeps prototypes found by an earlier test out of this one. The
    // scan comes last because it needs the files, the settings and the device in place.
    EPrototypeManager::DestroyInstance();
    EPrototypeManager::GetInstance()->Rescan();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    // A failed ASSERT in the base returns from the base's function alone, so without this check
    // main would be used after a start that failed.
    if (HasFatalFailure()) return;
    browser = main->GetBrowser();
    ASSERT_NE(browser, nullptr);
  }
  void TearDown() override {
    // The editor goes first, while the device, the settings and the files it ran on still exist.
    // The folder goes last, when nothing points there any more.
    RunningEditorTest::TearDown();
    mod.reset();
    BLGetFileSettings().execDir = oldExecDir;
    BLGetFileSettings().mod = oldMod;
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that can't be removed leaves the
    // test's result as it is.
    std::filesystem::remove_all(program, ignored);
  }
  // A prototype file of the mod, named by its file's title.
  void WriteMod(const std::string& name) const {
    // The name is relative to the mod's prototypes: "Objects/Trees/tree1.txp" makes the folders
    // Objects and Trees if needed and a prototype named "tree1".
    const std::filesystem::path path = program / "mods/testmod/Prototypes" / name;
    std::filesystem::create_directories(path.parent_path());
    const std::string title = path.stem().string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the manager scans it.
    std::ofstream(path, std::ios::binary)
        << "<Prototype Name=\"" << title << "\"><Children></Children></Prototype>";
  }
  bool Click(XControl* control) {
    // The event goes to the browser without passing through the control, so a toggle or check box
    // is not switched by the control's own click handling.
    return browser->OnEvent(XEvent(editor_event::kClicked, control, 0, 0));
  }
  // The group list's entry of the text chosen.
  void ChooseGroup(const char* name) {
    XListbox* list = browser->GetGroupList();
    const int key = list->FindItem(BLString(name));
    // A failed ASSERT leaves just this helper; the calling test runs on with the former group.
    ASSERT_GE(key, 0) << name;
    list->SetSelected(key);
    // The test sends the change itself, with the list as sender and the chosen key as first
    // argument, as the browser would receive it from a user's choice.
    browser->OnEvent(XEvent(editor_event::kChanged, list, key, 0));
  }
  std::vector<std::string> Groups() const {
    std::vector<std::string> names;
    XListbox* list = browser->GetGroupList();
    // Read in row order, so a comparison with the result checks the sorting as well as the names.
    for (int row = 0; row < list->GetItemCount(); ++row)
      names.push_back(list->GetItemAt(row)->text.GetText());
    return names;
  }
  // One frame of the desktop.
  void Frame() { SendFromDesktop(editor_event::kPreDraw); }

  std::filesystem::path program;
  BLString oldExecDir;
  BLString oldMod;
  std::unique_ptr<BLFSDeviceMod> mod;
  // Borrowed from main and never deleted here; not to be used once the base's TearDown has run.
  EPrototypeBrowser* browser = nullptr;
};

TEST_F(PrototypeBrowser, TheWindowStandsAtTheTopRightWithTheObjectsChosen) {
  XWindow* window = browser->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Prototypes");
  // The window keeps two pixels from the right edge: with a screen 1024 wide and a window 200
  // wide, x is 1024 - 202 = 822.
  EXPECT_FLOAT_EQ(window->GetRect().x,
                  static_cast<float>(r_xres.GetInt()) - (window->GetRect().w + 2));
  EXPECT_FLOAT_EQ(window->GetRect().y, 22.0f);
  EXPECT_EQ(browser->GetCurrentCategory(), 0);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Bridges", "Trees"}));
  auto* objects = dynamic_cast<XToggleButton*>(browser->GetControl("Objects"));
  auto* houses = dynamic_cast<XToggleButton*>(browser->GetControl("Houses"));
  ASSERT_TRUE(objects != nullptr && houses != nullptr);
  EXPECT_EQ(objects->GetState(), 1);
  EXPECT_EQ(houses->GetState(), 0);
  // The manager's numbers of the four.
  EXPECT_EQ(EPrototypeBrowser::GetManagerCategory(0), 0);
  // The browser's order differs from the manager's: 1, 2 and 3 become 2, 3 and 1, so an index must
  // be converted before it is given to the manager.
  EXPECT_EQ(EPrototypeBrowser::GetManagerCategory(1), 2);
  EXPECT_EQ(EPrototypeBrowser::GetManagerCategory(2), 3);
  EXPECT_EQ(EPrototypeBrowser::GetManagerCategory(3), 1);
}

TEST_F(PrototypeBrowser, TheHousesListTheOpenHousesAmongTheirFoldersAndShowBoth) {
  Click(browser->GetControl("Houses"));
  EXPECT_EQ(browser->GetCurrentCategory(), 1);
  // The open houses get one entry at the head of the list; their folders Villa and Shop don't
  // appear as groups.
  EXPECT_EQ(Groups(), (std::vector<std::string>{"_OpenHouses", "Small"}));
  ChooseGroup("_OpenHouses");
  EPrototypeGallery* gallery = browser->GetShownGallery();
  ASSERT_NE(gallery, nullptr);
  EXPECT_TRUE(gallery->IsVisible());
  // This folder ends in a slash, unlike that of an ordinary group such as Trees.
  EXPECT_STREQ(gallery->GetFolder().GetText(), "mod:Prototypes/OpenHouses/");
  ASSERT_EQ(gallery->GetTileCount(), 2);
  // Choosing another category leaves the gallery shown.
  Click(browser->GetControl("Persons"));
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Civil"}));
  // The same pointer is expected: a category change refills the group list, and the gallery
  // changes when a group is chosen.
  EXPECT_EQ(browser->GetShownGallery(), gallery);
}

TEST_F(PrototypeBrowser, TheTreesLoadFiveChildrenAFrameUnderTheModalDialog) {
  EXPECT_FALSE(main->IsInputLocked());
  ChooseGroup("Trees");
  EPrototypeGallery* trees = browser->GetShownGallery();
  ASSERT_NE(trees, nullptr);
  ASSERT_EQ(trees->GetTileCount(), 7);
  // Its five own controls and the seven tiles.
  int children = 0;
  // A child slot can be null, so the filled ones are counted rather than taking GetChildCount as
  // the answer.
  for (int c = 0; c < trees->GetChildCount(); ++c) children += trees->GetChild(c) != nullptr;
  ASSERT_EQ(children, 12);
  EXPECT_STREQ(trees->GetFolder().GetText(), "mod:Prototypes/Objects/Trees");
  // Before the loading the tiles show their files' titles and carry no
  // prototype.
  EXPECT_STREQ(trees->GetTile(0)->GetCaption().GetText(), "tree1");
  EXPECT_EQ(trees->GetTile(0)->GetPrototype(), nullptr);
  EPrototypeLoadDialog& loading = browser->GetLoadDialog();
  ASSERT_TRUE(loading.IsRunning());
  EXPECT_TRUE(loading.GetWindow()->GetVisibleFlag());
  // While it loads, the dialog is the editor's active handler and input is locked; both must be
  // undone when the last child is done, as checked after the loop.
  EXPECT_EQ(main->GetActiveHandler(), &loading);
  EXPECT_TRUE(main->IsInputLocked());
  EXPECT_TRUE(desktop->IsModalOpen());
  // Twelve children at five a frame take three frames. The bar divides by eleven, one less than
  // the count: 5/11, then 10/11, and the last two children bring it to 1.
  const float expected[] = {5.0f / 11.0f, 10.0f / 11.0f, 1.0f};
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    EXPECT_FLOAT_EQ(loading.GetProgressBar()->GetProgress(), expected[frame]) << frame;
    EXPECT_EQ(loading.IsRunning(), frame < 2) << frame;
  }
  EXPECT_FALSE(loading.GetWindow()->GetVisibleFlag());
  EXPECT_EQ(main->GetActiveHandler(), nullptr);
  EXPECT_FALSE(main->IsInputLocked());
  EXPECT_FALSE(desktop->IsModalOpen());
  for (int i = 0; i < trees->GetTileCount(); ++i) {
    ASSERT_NE(trees->GetTile(i)->GetPrototype(), nullptr) << i;
    // The caption now comes from the prototype's name instead of the file's title; in this mod the
    // two have the same text.
    EXPECT_EQ(trees->GetTile(i)->GetCaption(), trees->GetTile(i)->GetPrototype()->name);
  }
  // Shown again, the gallery needs no loading.
  ChooseGroup("Bridges");
  // One frame must be enough for the single tile of Bridges, because the check below expects no
  // loading to be running at all.
  Frame();
  ChooseGroup("Trees");
  EXPECT_FALSE(loading.IsRunning());
  EXPECT_EQ(main->GetActiveHandler(), nullptr);
}

TEST_F(PrototypeBrowser, AGroupNameIsOnePlainComponent) {
  editor_test::FakeToolkitDialogs dialogs;
  auto* name = dynamic_cast<XEditbox*>(browser->GetNewGroupControl("Name"));
  ASSERT_NE(name, nullptr);
  const std::filesystem::path objects = program / "mods/testmod/Prototypes/Objects";
  // No name, ways out of the folder, separators of both kinds, a colon, the two dot folders and a
  // name of 260 characters.
  const std::string refused[] = {"", "../x", "a/b", "c:", ".", "..", "d\\e", std::string(260, 'n')};
  for (const std::string& text : refused) {
    // Ok closes the window even when it refuses the name, so each round opens it again.
    Click(browser->GetControl("NewGrp"));
    EXPECT_TRUE(browser->GetNewGroupWindow()->GetVisibleFlag());
    name->SetCaption(text.c_str());
    // Emptied before Ok, so the count below is of this round's boxes alone.
    dialogs.box.shown.clear();
    Click(browser->GetNewGroupControl("Ok"));
    EXPECT_FALSE(browser->GetNewGroupWindow()->GetVisibleFlag());
    ASSERT_EQ(dialogs.box.shown.size(), 1u) << text;
    EXPECT_EQ(dialogs.box.shown[0].title, "Trx: Error");
    EXPECT_EQ(dialogs.box.shown[0].text, "Could not create group!");
  }
  // Where "../x" and "a/b" would have ended up if they had been joined to the Objects folder
  // unchecked.
  EXPECT_FALSE(std::filesystem::exists(program / "mods/testmod/Prototypes/x"));
  EXPECT_FALSE(std::filesystem::exists(objects / "a"));
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Bridges", "Trees"}));
  // A folder that exists is refused too.
  Click(browser->GetControl("NewGrp"));
  // The folder is called "Trees", so the comparison with existing groups ignores case.
  name->SetCaption("trees");
  dialogs.box.shown.clear();
  Click(browser->GetNewGroupControl("Ok"));
  EXPECT_EQ(dialogs.box.shown.size(), 1u);

  Click(browser->GetControl("NewGrp"));
  name->SetCaption("Trees2");
  dialogs.box.shown.clear();
  Click(browser->GetNewGroupControl("Ok"));
  EXPECT_TRUE(dialogs.box.shown.empty());
  EXPECT_TRUE(std::filesystem::is_directory(objects / "Trees2"));
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Bridges", "Trees", "Trees2"}));
  // The new group has a gallery at once, though its folder is still empty.
  ASSERT_NE(browser->GetGallery(0, "Trees2"), nullptr);
}

TEST_F(PrototypeBrowser, ANewPrototypeTakesTheTitleOfThePathInTheShownGroup) {
  ChooseGroup("Trees");
  // Three frames finish the loading of the seven trees, as counted in the loading test.
  for (int i = 0; i < 3; ++i) Frame();
  EPrototypeGallery* trees = browser->GetShownGallery();
  // Of the given path just the title "oak" is used; the folder comes from the shown gallery, so
  // the file lands in Trees and not in Somewhere/else.
  EPrototype* made = browser->CreatePrototypeInGroup("mod:Somewhere/else/oak.txp");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->file.GetText(), "mod:Prototypes/Objects/Trees/oak.txp");
  EXPECT_TRUE(std::filesystem::exists(program / "mods/testmod/Prototypes/Objects/Trees/oak.txp"));
  EXPECT_EQ(trees->GetTileCount(), 8);
  EXPECT_EQ(browser->GetObjectEditor().GetPrototype(), made);
  EXPECT_TRUE(browser->GetObjectEditor().IsVisible());
  // The same name again, or a title that is no plain name, makes nothing.
  EXPECT_EQ(browser->CreatePrototypeInGroup("mod:x/oak.txp"), nullptr);
  // Without the extension ".txp" the file name "...txp" leaves the title "..", which is no plain
  // name.
  EXPECT_EQ(browser->CreatePrototypeInGroup("mod:x/...txp"), nullptr);
  EXPECT_EQ(trees->GetTileCount(), 8);
}

TEST_F(PrototypeBrowser, ASelectedObjectsPrototypeIsShownInItsGroup) {
  EPrototype* tree =
      EPrototypeManager::GetInstance()->FindPrototype("mod:Prototypes/Objects/Trees/tree3.txp");
  ASSERT_NE(tree, nullptr);
  // Moves to another category first, so that ShowPrototype has to switch back to the objects by
  // itself.
  Click(browser->GetControl("Vehicles"));
  browser->ShowPrototype(tree);
  EXPECT_EQ(browser->GetCurrentCategory(), 0);
  EPrototypeGallery* trees = browser->GetShownGallery();
  ASSERT_EQ(trees, browser->GetGallery(0, "Trees"));
  // Tiles carry no prototype until they are loaded, so the selection is asked for again, and
  // checked, after these frames.
  for (int i = 0; i < 3; ++i) Frame();
  browser->ShowPrototype(tree);
  EXPECT_EQ(trees->GetSelected(), tree);
  // The rename notice sorts the group again.
  tree->name = "aaa";
  // The notice has no sender; it carries the prototype and then whoever reports it. With the name
  // "aaa" the tile moves from third place to the first.
  browser->OnEvent(XEvent(editor_event::kChanged, nullptr, tree, browser));
  EXPECT_EQ(trees->GetTile(0)->GetPrototype(), tree);
}

TEST_F(PrototypeBrowser, TheSceneModeAgainTogglesTheBrowserAndTheCloseBoxHidesIt) {
  ASSERT_EQ(main->GetEditorMode(), EDITOR_MODE_SCENE);
  // The scene mode is already on, so setting it again changes no mode and instead hides the
  // browser, and the next time shows it.
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(browser->IsShown());
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_TRUE(browser->IsShown());
  browser->OnEvent(XEvent(editor_event::kHideClicked, browser->GetWindow(), 0, 0));
  EXPECT_FALSE(browser->IsShown());
  // Without a mode, showing it goes back to the scene mode.
  main->SetMode(EDITOR_MODE_NONE);
  browser->Show();
  EXPECT_TRUE(browser->IsShown());
  EXPECT_EQ(main->GetEditorMode(), EDITOR_MODE_SCENE);
}

}  // namespace
