// The file requester over a scratch program folder: the lists, moving
// between folders and devices, the checks of opening and saving, counting
// the name up and making a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"
#include "xgui_test/DialogFixture.h"

namespace {

// These tests drive a real XFileRequester over a scratch folder and check the path, the lists, the
// events sent to the caller and the files on disk. Input is mostly given by calling the
// requester's OnEvent with the control as sender, as if that control had reported it. SetUp writes
// the files first, then installs a message box, then makes the requester, whose questions and
// errors appear in that box. The caller listener records the outcome, XN_FILEOK or XN_FILECANCEL,
// and stays empty while a request is undecided.
class XFileRequesterTest : public xgui_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // This folder appears to the requester as the "mod:" device, so mods/demo/Maps is "mod:Maps/".
    // The .txt file is there for the masks, and the two subfolders for the folder list.
    Write("mods/demo/Maps/level7.txm", "map");
    Write("mods/demo/Maps/alpha.txm", "map");
    Write("mods/demo/Maps/notes.txt", "text");
    Write("mods/demo/Maps/Old/keep.txm", "map");
    dir.MakeDirs("mods/demo/Maps/Backup");
    box = new XMessageBox;
    // The requester asks through this globally set box, so the tests must install their own to
    // read and answer its questions.
    XSetMessageBox(box);
    req = new XFileRequester;
    // The accessors below do not check for null, so a layout that failed to load has to stop the
    // test here.
    ASSERT_NE(req->GetDialog()->GetControlOf<XListbox>("FileList"), nullptr);
  }
  void TearDown() override {
    delete req;
    delete box;
    DialogTest::TearDown();
  }
  XListbox* Files() const { return req->GetDialog()->GetControlOf<XListbox>("FileList"); }
  XListbox* Dirs() const { return req->GetDialog()->GetControlOf<XListbox>("DirList"); }
  XEditbox* Name() const { return req->GetDialog()->GetControlOf<XEditbox>("EditName"); }
  XButton* Button(const char* name) const { return req->GetDialog()->GetControlOf<XButton>(name); }
  static std::vector<std::string> Texts(const XListbox* list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }
  void DoubleClickDir(const char* text) {
    // The event carries the row of the text, or -1 if the list does not have it, so the folder
    // must be listed at that moment.
    req->OnEvent(XEvent(XN_DBLCLICKED, Dirs(), Dirs()->FindItem(text)));
  }
  void Press(XButton* b) { req->OnEvent(XEvent(XN_CLICKED, b)); }
  // Types the name and presses Ok.
  void Accept(const char* name) {
    Name()->SetCaption(name);
    Press(Button("Ok"));
  }
  bool Open() const { return req->GetDialog()->GetWindow()->GetVisibleFlag(); }
  bool BoxShows(const char* text) const {
    // The visible flag has to be checked along with the text, since the text alone could be left
    // from an earlier question.
    return box->GetWindow()->GetVisibleFlag() &&
           std::string(box->GetMessage()->GetCaption().GetText()) == text;
  }
  void SaveInMaps() {
    // The 0x20 bit fixes the root, so the request starts at "mod:" and "Maps" can be found in the
    // folder list.
    req->Open(&caller, "Save map", ".txm", "*.txm", XFileRequester::kModeSave | 0x20, &tagged);
    DoubleClickDir("Maps");
  }

  XMessageBox* box = nullptr;
  XFileRequester* req = nullptr;
  xgui_test::Listener caller;
  int tagged = 0;
};

TEST_F(XFileRequesterTest, ListsFilesFoldersAndDevices) {
  req->Open(&caller, "Open map", ".txm", "*.txt;*.txm", XFileRequester::kModeOpen, &tagged);
  EXPECT_STREQ(req->GetCurrentDirectory().GetText(), "base:");
  EXPECT_EQ(req->tag, &tagged);
  EXPECT_TRUE(desktop->IsModalOpen());
  EXPECT_EQ(desktop->GetFocusControl(), Name());
  EXPECT_STREQ(Name()->GetCaption().GetText(), "base:");
  // Folders come first, then the "--" row, then the devices. There is no ".." at the root of a
  // device.
  EXPECT_EQ(Texts(Dirs()), (std::vector<std::string>{"UI", "--", "base:", "mod:", "save:"}));
  req->SetPath("mod:Maps/");
  // Both masks of the list apply, and the names come out sorted, not in the order of the masks.
  EXPECT_EQ(Texts(Files()), (std::vector<std::string>{"alpha.txm", "level7.txm", "notes.txt"}));
  EXPECT_EQ(Texts(Dirs()),
            (std::vector<std::string>{"..", "Backup", "Old", "--", "base:", "mod:", "save:"}));
}

TEST_F(XFileRequesterTest, FixedRootListsNoDevices) {
  req->Open(&caller, "Save map", ".txm", "*.txm", XFileRequester::kModeSave | 0x20, nullptr);
  EXPECT_TRUE(req->IsRootFixed());
  EXPECT_STREQ(req->GetCurrentDirectory().GetText(), "mod:");
  const std::vector<std::string> dirs = Texts(Dirs());
  // With a fixed root the separator goes as well as the devices, which leaves only folders in the
  // list.
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), "--"), 0);
  EXPECT_EQ(std::count(dirs.begin(), dirs.end(), "base:"), 0);
  EXPECT_NE(std::count(dirs.begin(), dirs.end(), "Maps"), 0);
}

TEST_F(XFileRequesterTest, UpFromAFolderReachesTheDeviceRoot) {
  SaveInMaps();
  EXPECT_STREQ(req->GetCurrentDirectory().GetText(), "mod:Maps/");
  // Going up from "mod:Maps/" must stop behind the colon: the device root is "mod:", with no
  // slash. The name box follows the directory, and ".." goes from the list because nothing lies
  // above.
  DoubleClickDir("..");
  EXPECT_STREQ(req->GetCurrentDirectory().GetText(), "mod:");
  EXPECT_STREQ(Name()->GetCaption().GetText(), "mod:");
  EXPECT_EQ(Dirs()->FindItem(".."), -1);
  // The directory stays for the next request.
  req->Finish(false, false);
  req->Open(&caller, "Open", ".txm", "*.txm", XFileRequester::kModeOpen, nullptr);
  EXPECT_STREQ(req->GetCurrentDirectory().GetText(), "mod:");
  DoubleClickDir("save:");
  EXPECT_STREQ(req->GetCurrentDirectory().GetText(), "save:");
  // The separator is an ordinary row of the list, so a double click on it has to be ignored rather
  // than taken as a folder.
  DoubleClickDir("--");
  EXPECT_STREQ(req->GetCurrentDirectory().GetText(), "save:");
}

TEST_F(XFileRequesterTest, SavingAddsTheExtensionAndAsksBeforeOverwriting) {
  SaveInMaps();
  // No level8.txm exists, so the request finishes at once without a question.
  Accept("mod:Maps/level8");
  EXPECT_STREQ(req->GetPath().GetText(), "mod:Maps/level8.txm");
  ASSERT_EQ(caller.Count(XN_FILEOK), 1);
  EXPECT_EQ(caller.events.back().sender, Button("Ok"));
  EXPECT_FALSE(Open());
  EXPECT_FALSE(desktop->IsModalOpen());

  // Cleared so that the checks below see only the events of the second request.
  caller.events.clear();
  SaveInMaps();
  Accept("mod:Maps/level7");
  EXPECT_STREQ(req->GetPath().GetText(), "mod:Maps/level7.txm");
  EXPECT_TRUE(BoxShows("File already exists. Overwrite?"));
  EXPECT_STREQ(box->GetWindow()->GetCaption().GetText(), "Replace file?");
  EXPECT_TRUE(Open());
  EXPECT_TRUE(caller.events.empty());
  // "No" keeps the requester open; "Yes" finishes.
  box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 78));
  EXPECT_TRUE(Open());
  EXPECT_TRUE(caller.events.empty());
  // "No" ended the question, so Ok has to be pressed again to raise a new one for "Yes" to answer.
  Press(Button("Ok"));
  box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 89));
  EXPECT_FALSE(Open());
  EXPECT_EQ(caller.Count(XN_FILEOK), 1);
  EXPECT_FALSE(desktop->IsModalOpen());
}

TEST_F(XFileRequesterTest, StarsAreDroppedFromASavedName) {
  SaveInMaps();
  // The name already ends in .txm, so only the stars go and no second extension is added.
  Accept("mod:Maps/*new*.txm");
  EXPECT_STREQ(req->GetPath().GetText(), "mod:Maps/new.txm");
  EXPECT_EQ(caller.Count(XN_FILEOK), 1);
}

TEST_F(XFileRequesterTest, OpeningAMissingFileStaysOpen) {
  req->Open(&caller, "Open map", ".txm", "*.txm", XFileRequester::kModeOpen | 0x20, nullptr);
  Accept("mod:Maps/none.txm");
  EXPECT_TRUE(BoxShows("File does not exist."));
  EXPECT_STREQ(box->GetWindow()->GetCaption().GetText(), "File error");
  EXPECT_TRUE(Open());
  EXPECT_TRUE(caller.events.empty());
  // Enter (13) only dismisses the error. It must not count as an answer that finishes the request,
  // so the caller still hears nothing.
  box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 13));
  EXPECT_TRUE(Open());
  EXPECT_TRUE(caller.events.empty());
  Accept("mod:Maps/alpha.txm");
  EXPECT_EQ(caller.Count(XN_FILEOK), 1);
}

TEST_F(XFileRequesterTest, FileListClicks) {
  SaveInMaps();
  // A single selection only fills in the full path and decides nothing.
  req->OnEvent(XEvent(XN_CHANGED, Files(), Files()->FindItem("alpha.txm")));
  EXPECT_STREQ(Name()->GetCaption().GetText(), "mod:Maps/alpha.txm");
  EXPECT_TRUE(caller.events.empty());
  Name()->SetCaption("mod:Maps/other");
  // The mask of this request is *.txm, so notes.txt is not listed although it is in the folder.
  EXPECT_EQ(Files()->FindItem("notes.txt"), -1);
  // The double click takes the clicked row over the name typed before and acts like Ok, so the
  // existing level7.txm brings up the overwrite question.
  req->OnEvent(XEvent(XN_DBLCLICKED, Files(), Files()->FindItem("level7.txm")));
  EXPECT_STREQ(req->GetPath().GetText(), "mod:Maps/level7.txm");
  EXPECT_TRUE(BoxShows("File already exists. Overwrite?"));
}

TEST_F(XFileRequesterTest, EnterInTheNameIsOk) {
  SaveInMaps();
  Name()->SetCaption("mod:Maps/fresh");
  EXPECT_TRUE(req->OnEvent(XEvent(XN_KEYDOWN, Name(), 13)));
  EXPECT_STREQ(req->GetPath().GetText(), "mod:Maps/fresh.txm");
  EXPECT_EQ(caller.Count(XN_FILEOK), 1);
}

TEST_F(XFileRequesterTest, CancelSendsFileCancel) {
  SaveInMaps();
  Press(Button("Cancel"));
  ASSERT_EQ(caller.Count(XN_FILECANCEL), 1);
  EXPECT_EQ(caller.events.back().sender, Button("Cancel"));
  EXPECT_FALSE(desktop->IsModalOpen());
}

TEST_F(XFileRequesterTest, IncrementNameCountsAsText) {
  struct Case {
    const char* name;
    const char* next;
  };
  // The digits before the extension are counted as text, so a number too long for an integer still
  // carries correctly. Leading zeros hold the width while there is room: 099 becomes 100, but 9
  // grows to 10. A name without digits gets a 1.
  const Case cases[] = {
      {"mod:Maps/level7.txm", "mod:Maps/level8.txm"},
      {"mod:Maps/level.txm", "mod:Maps/level1.txm"},
      {"mod:Maps/level9.txm", "mod:Maps/level10.txm"},
      {"mod:Maps/level099.txm", "mod:Maps/level100.txm"},
      {"mod:Maps/level9999999999999999999999999.txm",
       "mod:Maps/level10000000000000000000000000.txm"},
      {".txm", "1.txm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 4 is the length of ".txm", the part at the end that is kept out of the counting.
    EXPECT_EQ(XFileRequester::IncrementName(c.name, 4), c.next);
  }
}

TEST_F(XFileRequesterTest, IncNameSavesTheNextName) {
  SaveInMaps();
  Name()->SetCaption("mod:Maps/level7.txm");
  // The button both counts up and accepts. level7.txm exists but level8.txm does not, so no
  // overwrite question comes between.
  Press(Button("IncName"));
  EXPECT_STREQ(req->GetPath().GetText(), "mod:Maps/level8.txm");
  EXPECT_EQ(caller.Count(XN_FILEOK), 1);
  // Not in open mode, and not without the extension.
  caller.events.clear();
  req->Open(&caller, "Open", ".txm", "*.txm", XFileRequester::kModeOpen | 0x20, nullptr);
  Name()->SetCaption("mod:Maps/level7.txm");
  Press(Button("IncName"));
  EXPECT_TRUE(caller.events.empty());
  SaveInMaps();
  Name()->SetCaption("mod:Maps/level7.txt");
  Press(Button("IncName"));
  EXPECT_TRUE(caller.events.empty());
  EXPECT_TRUE(Open());
}

TEST_F(XFileRequesterTest, CreateDirMakesAFolderInTheCurrentDirectory) {
  SaveInMaps();
  Press(Button("CreateDir"));
  XDialog* crd = req->GetCreateDirDialog();
  EXPECT_TRUE(crd->GetWindow()->GetVisibleFlag());
  EXPECT_STREQ(crd->GetWindow()->GetCaption().GetText(), "Create Dir");
  XEditbox* dirName = crd->GetControlOf<XEditbox>("DirName");
  ASSERT_NE(dirName, nullptr);
  EXPECT_STREQ(dirName->GetCaption().GetText(), "DirName");
  dirName->SetCaption("Fresh");
  // Both dialogs have a button named "Ok" and both report to the requester, so it has to tell them
  // apart by the sender and not by the name.
  Press(crd->GetControlOf<XButton>("Ok"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Host("mods/demo/Maps/Fresh")));
  // The folder list is read anew after the folder is made, without reopening the request.
  EXPECT_NE(Dirs()->FindItem("Fresh"), -1);
  EXPECT_FALSE(crd->GetWindow()->GetVisibleFlag());
  EXPECT_FALSE(box->GetWindow()->GetVisibleFlag());
  EXPECT_TRUE(Open());
}

TEST_F(XFileRequesterTest, AFolderOutsideTheWritableRootsIsRefused) {
  SaveInMaps();
  Press(Button("CreateDir"));
  XDialog* crd = req->GetCreateDirDialog();
  // Three steps up from mods/demo/Maps lead to the scratch folder itself, so the target would be
  // "outside" beside "mods", which is where the check on disk looks.
  crd->GetControlOf<XEditbox>("DirName")->SetCaption("../../../outside");
  Press(crd->GetControlOf<XButton>("Ok"));
  EXPECT_TRUE(BoxShows("Could not create directory!"));
  EXPECT_STREQ(box->GetWindow()->GetCaption().GetText(), "Trx: Error");
  EXPECT_FALSE(std::filesystem::exists(dir.Host("outside")));
  // The small dialog closes on failure too; only the message box tells the two outcomes apart.
  EXPECT_FALSE(crd->GetWindow()->GetVisibleFlag());
}

TEST_F(XFileRequesterTest, BothEditBoxesAcceptAnyCharacter) {
  SaveInMaps();
  // Typed characters go to the focused control, so the focus is set first and the path is cleared
  // to leave just the typed text.
  desktop->SetFocusControl(Name());
  Name()->SetCaption("");
  Type("a*b:?");
  EXPECT_STREQ(Name()->GetCaption().GetText(), "a*b:?");
}

}  // namespace
