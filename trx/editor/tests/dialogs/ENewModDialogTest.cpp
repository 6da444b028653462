// The new-mod dialog over a mods folder of the test's own: the names it
// refuses, the folder it makes with its parts and info file, an existing
// name, and the mods menu after two creations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/mods/EModManager.h"
#include "baselib/files/BLFileHost.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/ENewModDialog.h"
#include "editor_test/FakeToolkitDialogs.h"
#include "editor_test/RunningEditor.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "platform_test/ReadFile.h"

namespace {

namespace fs = std::filesystem;

// A dialog of its own whose one part fails: a subfolder by its name, or
// "txmod.info".
class FailingDialog : public ENewModDialog {
 public:
  explicit FailingDialog(std::string part) : m_part(std::move(part)) {}

 protected:
  // Compares the last part of the path alone, so with "Maps" the mod's own folder is still made
  // and the failure comes halfway. Nothing is made on disk for the failing part.
  bool MakeFolder(const std::string& path) override {
    if (fs::path(path).filename() == m_part) return false;
    return ENewModDialog::MakeFolder(path);
  }
  bool WriteInfo(const char* url, const char* name) override {
    // For "txmod.info" the real writer is not called at all, so no file is begun.
    return m_part != "txmod.info" && ENewModDialog::WriteInfo(url, name);
  }

 private:
  std::string m_part;
};

class NewModDialog : public editor_test::RunningEditorTest {
 protected:
  // The base set-up comes first because it provides folder. The mods path has to be set before the
  // scan, so that the manager already knows "existing" when the tests start.
  void SetUp() override {
    RunningEditorTest::SetUp();
    // A mods folder of the test's own beside an outside folder that no
    // name may reach; the program folder stays the build tree's (the
    // dialogs' layouts), the mods path leads from there to the test's.
    program = folder + "/program";
    fs::create_directories(program + "/mods/existing");
    fs::create_directories(program + "/outside");
    WriteFile(program + "/mods/existing/keep.txt", "kept");
    const fs::path exec = BLGetFileSettings().execDir.GetText();
    // The path is relative to the program folder and needs the slash at its end, which relative()
    // does not give.
    BLGetFileSettings().modPath =
        (fs::relative(program + "/mods", exec).generic_string() + "/").c_str();
    mods = std::make_unique<EModManager>();
    mods->Scan();
  }
  void TearDown() override {
    // The editor goes while the manager still exists, the reverse of the order they were made in.
    main.reset();
    mods.reset();
    RunningEditorTest::TearDown();
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string ReadFile(const std::string& path) { return test_support::ReadFile(path); }
  ENewModDialog& Dialog() { return *main->GetNewModDialog(); }
  // Types the name and clicks the button. The result says that the dialog took the click, not that
  // a mod was made: a refused name gives true as well, so the tests look at the message box.
  bool Create(const std::string& name) {
    Dialog().GetNameBox()->SetCaption(name.c_str());
    return Dialog().OnEvent(XEvent(XN_CLICKED, Dialog().GetCreateButton()));
  }
  // Title and text of the latest message box, or an empty string if none was shown.
  std::string LastBox() const {
    if (dialogs.box.shown.empty()) return "";
    return dialogs.box.shown.back().title + " / " + dialogs.box.shown.back().text;
  }
  // Every entry below the program folder, relative to it.
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(program))
      entries.push_back(fs::relative(entry.path(), program).generic_string());
    // The walk through the folders has no fixed order, and the lists are compared element by
    // element.
    std::sort(entries.begin(), entries.end());
    return entries;
  }
  // Counts the items with exactly this caption, so a doubled entry shows as 2 and a missing one as
  // 0.
  int MenuCount(const std::string& caption) const {
    const XMenu* menu = main->GetModsMenu();
    int count = 0;
    for (int i = 0; menu->GetItem(i) != nullptr; ++i)
      count += caption == menu->GetItem(i)->GetCaption().GetText() ? 1 : 0;
    return count;
  }

  std::string program;
  std::unique_ptr<EModManager> mods;
  editor_test::FakeToolkitDialogs dialogs;
};

TEST_F(NewModDialog, TheItemShowsTheDialogWithAnEmptyNameAndHidesItAgain) {
  ASSERT_NE(main->GetNewModDialog(), nullptr);
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_STREQ(Dialog().GetWindow()->GetCaption().GetText(), "Create a modification");
  ASSERT_NE(Dialog().GetNameBox(), nullptr);
  ASSERT_NE(Dialog().GetCancelButton(), nullptr);
  // Showing the dialog has to clear what an earlier use left in the box.
  Dialog().GetNameBox()->SetCaption("left over");
  // The click is left to the menu as well.
  EXPECT_FALSE(Click(*main, main->GetNewModItem()));
  EXPECT_TRUE(Dialog().IsShown());
  EXPECT_STREQ(Dialog().GetNameBox()->GetCaption().GetText(), "");
  EXPECT_FALSE(Click(*main, main->GetNewModItem()));
  EXPECT_FALSE(Dialog().IsShown());
  // Cancel hides; every click is the dialog's.
  Dialog().Show();
  EXPECT_TRUE(Dialog().OnEvent(XEvent(XN_CLICKED, Dialog().GetCancelButton())));
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_TRUE(Dialog().OnEvent(XEvent(XN_CLICKED, nullptr)));
  EXPECT_FALSE(Dialog().OnEvent(XEvent(XN_CHANGED, Dialog().GetNameBox())));
}

TEST_F(NewModDialog, NamesThatAreNoPlainFolderNameAreRefused) {
  // Taken before the attempts and compared at the end: it covers the outside folder too, so a name
  // that climbed out of the mods folder would show up.
  const std::vector<std::string> before = Entries();
  ASSERT_TRUE(Create(""));
  EXPECT_EQ(LastBox(), "No name entered / Please enter a name for the new modification");
  // Path separators of both kinds, a colon, the two dot names, a control character, and 64
  // letters, one more than the 63 accepted below.
  for (const std::string& name :
       std::vector<std::string>{"../evil", "a/b", "c:", ".", "..", "..\\outside\\x", "tab\there",
                                std::string(64, 'n')}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Create(name));
    EXPECT_EQ(LastBox(), "Error / The name " + name +
                             " is not a valid modification name.\nA modification with the same "
                             "name probably already exists");
    EXPECT_EQ(dialogs.box.shown.back().type, 0);
  }
  EXPECT_EQ(Entries(), before);
  EXPECT_TRUE(ENewModDialog::IsPlainModName(std::string(63, 'n')));
}

TEST_F(NewModDialog, AModGetsItsFoldersAndAnInfoFileTheModListReads) {
  Dialog().Show();
  ASSERT_TRUE(Create("Foo"));
  EXPECT_EQ(LastBox(), "Success / Modification successfully initialized");
  // A success hides the dialog without a further click.
  EXPECT_FALSE(Dialog().IsShown());
  for (const char* part : {"Save", "Maps", "Audio"})
    EXPECT_TRUE(fs::is_directory(program + "/mods/Foo/" + part)) << part;
  const std::string info = ReadFile(program + "/mods/Foo/txmod.info");
  // UTF-16LE with its mark; no comment written.
  ASSERT_GE(info.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(info[0]), 0xff);
  EXPECT_EQ(static_cast<unsigned char>(info[1]), 0xfe);
  // The text is two bytes a letter, so the word is 7 letters with 6 zero bytes between them. The
  // length 13 is given because a plain C string would end at the first zero.
  EXPECT_EQ(info.find(std::string("c\0o\0m\0m\0e\0n\0t", 13)), std::string::npos);
  // The test does not scan again itself, so the dialog has to bring the manager's list up to date.
  const EModInfo* mod = mods->FindFolder("Foo");
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(mod->name.ToNarrow(), BLString("Foo"));
  EXPECT_EQ(mod->author.ToNarrow(), BLString("Unknown"));
  // Not the active mod.
  EXPECT_STREQ(BLGetFileSettings().mod.GetText(), "");
  EXPECT_EQ(MenuCount("Foo"), 1);
}

TEST_F(NewModDialog, AnExistingNameGivesTheErrorAndLeavesTheFolder) {
  ASSERT_TRUE(Create("existing"));
  EXPECT_EQ(LastBox(),
            "Error / The name existing is not a valid modification name.\nA "
            "modification with the same name probably already exists");
  // The whole tree is compared, so a Save, Maps or Audio folder added to the existing mod would be
  // noticed.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"mods", "mods/existing", "mods/existing/keep.txt",
                                                 "outside"}));
  EXPECT_EQ(ReadFile(program + "/mods/existing/keep.txt"), "kept");
}

TEST_F(NewModDialog, APartThatCannotBeMadeIsReportedAndTheNewFolderGoes) {
  for (const std::string& failing : std::vector<std::string>{"Maps", "txmod.info"}) {
    SCOPED_TRACE(failing);
    // A second dialog beside the editor's own, made anew for each failing part.
    FailingDialog dialog(failing);
    dialog.GetNameBox()->SetCaption("Half");
    // Called directly, because a click would tell that it was handled and not whether the mod was
    // made.
    EXPECT_FALSE(dialog.CreateMod());
    EXPECT_EQ(LastBox(), "Error / The modification Half could not be made: " + failing + " failed");
    // What was made before the failing part goes as well, not just the part itself.
    EXPECT_FALSE(fs::exists(program + "/mods/Half"));
    EXPECT_EQ(mods->FindFolder("Half"), nullptr);
  }
  // The same name works again.
  ASSERT_TRUE(Create("Half"));
  EXPECT_EQ(LastBox(), "Success / Modification successfully initialized");
  EXPECT_TRUE(fs::exists(program + "/mods/Half/txmod.info"));
}

// The menu is brought up to date after each creation, so "First" and "existing" would appear twice
// if the second update appended the whole list again.
TEST_F(NewModDialog, TwoCreationsListEachNameOnce) {
  ASSERT_TRUE(Create("First"));
  ASSERT_TRUE(Create("Second"));
  EXPECT_EQ(MenuCount("First"), 1);
  EXPECT_EQ(MenuCount("Second"), 1);
  EXPECT_EQ(MenuCount("existing"), 1);
}

}  // namespace
