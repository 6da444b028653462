// Pages and dialogs read from their files (root, version, id), their Open
// and Close with the events they send, and modal dialogs keeping clicks and
// hover from what lies behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIWindow.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A screen whose layout is the file it was given.
template <class Base>
class FileScreen : public Base {
 public:
  // The path is kept as the screen's own copy because it is needed again at every Open, long after
  // the caller's string may be gone.
  explicit FileScreen(std::string file) : m_file(std::move(file)) {}
  // LoadFile is called through Base since the base class depends on the template parameter, and an
  // unqualified name would not be looked up there. Its result goes back unchanged, so a file that
  // fails its checks keeps the screen from being shown.
  bool LoadLayout() override { return Base::LoadFile(m_file.c_str()); }

 private:
  std::string m_file;
};
using FileDialog = FileScreen<UIDialog>;
using FilePage = FileScreen<UIPage>;
using FileModal = FileScreen<UIModalDialog>;

class Windows : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
  }
};

// Each case writes one file, opens it as a page or a dialog, and then compares two things: whether
// the screen reached the services' list of shown elements, and the last line logged.
TEST_F(Windows, FilesAreCheckedForRootVersionAndElement) {
  struct Case {
    const char* name;
    bool page;
    const char* text;
    bool opens;
    const char* line;  // the last line logged, or null for none
  };
  // A wrong version is reported with the id of the file, a missing one with an empty id although
  // the file gives one. Version 1.5 opens like 1, and tag and attribute names are read without
  // regard to case. The texts are compared exactly, including the "UIPage" that dialogs log as
  // well.
  const Case kCases[] = {
      {"v2", false, "<dialog version='2' id='d'/>", false, "?UIDialog 'd': Invalid version 2"},
      {"none", false, "<dialog id='d'/>", false, "?UIDialog '': Version undefined"},
      {"pageAsDialog", true, "<dialog version='1' id='d'/>", false,
       "?UIPage(base:UI/pageAsDialog.xml): First XML element is not 'page'"},
      {"dialogAsPage", false, "<page version='1' id='p'/>", false,
       "?UIPage(base:UI/dialogAsPage.xml): First XML element is not 'dialog'"},
      {"half", false, "<dialog version='1.5' id='d'/>", true, nullptr},
      {"upper", true, "<PAGE VERSION='1' ID='p'/>", true, nullptr},
      {"emptyDialog", false, "<?xml version='1.0'?>", false,
       "?UIPage(base:UI/emptyDialog.xml): missing child element"},
      {"emptyPage", true, "<?xml version='1.0'?><!-- nothing -->", false,
       "?UIPage(base:UI/emptyPage.xml): missing child element"},
      {"missing", false, nullptr, false, "?UIPage: Could not load 'base:UI/missing.xml'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string file = std::string("base:UI/") + c.name + ".xml";
    // The screen asks for "base:UI/v2.xml" while WriteBase takes the same file as "UI/v2.xml". A
    // null text writes nothing, which is what makes the "missing" case a load failure.
    if (c.text != nullptr) WriteBase(std::string("UI/") + c.name + ".xml", c.text);
    services.shown.clear();
    if (c.page) {
      FilePage page(file);
      page.Open();
    } else {
      FileDialog dialog(file);
      dialog.Open();
    }
    // The screen has gone out of scope by now, so the pointers in the list must not be followed;
    // only their number is compared.
    EXPECT_EQ(services.shown.size(), c.opens ? 1u : 0u);
    Lines lines = TakeLines();
    // Other lines may come before the expected one, but a screen that opens must log nothing at
    // all. The front line is read only when the check fails, and then the list is not empty.
    if (c.line != nullptr)
      EXPECT_EQ(lines.empty() ? "" : lines.back(), c.line);
    else
      EXPECT_TRUE(lines.empty()) << lines.front();
  }
}

TEST_F(Windows, ADialogSendsShownAndHiddenAndReadsItsFileAgainAPageSendsNothing) {
  WriteBase("UI/d.xml", "<dialog version='1' id='d'><Box id='inner'/></dialog>");
  WriteBase("UI/p.xml", "<page version='1' id='p'><Box id='inner'/></page>");
  FileDialog dialog("base:UI/d.xml");
  dialog.Open();
  // Event 4 is sent by Open and event 5 by Close, so one full round leaves 4, 5.
  EXPECT_EQ(services.events, (std::vector<int>{4}));
  EXPECT_EQ(services.senders, (std::vector<UIElement*>{&dialog}));
  EXPECT_EQ(services.focusCleared, 1);
  ASSERT_NE(dialog.FindById("inner"), nullptr);
  dialog.Close();
  EXPECT_EQ(services.events, (std::vector<int>{4, 5}));
  EXPECT_EQ(services.removed, (std::vector<UIElement*>{&dialog}));
  // Close takes down the loaded tree and the id with it. Pointers got from FindById before a Close
  // are therefore not to be used after it.
  EXPECT_EQ(dialog.FindById("inner"), nullptr);
  EXPECT_STREQ(dialog.GetId().GetText(), "");
  dialog.Open();
  EXPECT_NE(dialog.FindById("inner"), nullptr);
  // One child and not two: the second Open builds the tree anew instead of adding to an old one.
  EXPECT_EQ(dialog.GetChildren().size(), 1u);

  // The dialog stays open from here on; with the list emptied, any event found below would have to
  // come from the page.
  services.events.clear();
  FilePage page("base:UI/p.xml");
  EXPECT_TRUE(page.IsPage());
  page.Open();
  // Three opens so far, two of the dialog and one of the page, with one clearing of the focus
  // each. The Close in between adds none.
  EXPECT_EQ(services.focusCleared, 3);
  page.Close();
  EXPECT_TRUE(services.events.empty());
  EXPECT_EQ(page.FindById("inner"), nullptr);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Windows, WindowsSetTheirClientSizeAndBoxesAreContainers) {
  auto box = LoadLayout("<Box id='b' width='10' height='10'><Box id='c'/></Box>");
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->GetClassName(), "UIBox");
  EXPECT_NE(box->FindById("c"), nullptr);
  // This dialog is never opened, so no file is read: the client size can be set on a window
  // without a layout.
  FileDialog dialog("");
  dialog.SetClientSize(300, 120);
  EXPECT_EQ(dialog.GetWidth(), 300);
  EXPECT_EQ(dialog.GetHeight(), 120);
}

// Over a page with a button and a hover area, a modal dialog with one button.
class Modal : public gui_test::GuiManagerTest {
 protected:
  // The hover area is registered with "UI" in front of the name its tag has in the layout, and
  // this must happen before OpenBoth reads the page. The button covers x 0 to 400 and the area x
  // 500 to 900, so a point can be aimed at either one alone.
  void SetUp() override {
    GuiManagerTest::SetUp();
    BLRegisterClass<gui_test::HoverArea>("UIHoverArea");
    pictures->files["UI/bg.dds"] = gfx_test::Dds24(4, 4, 40);
    pictures->files["UI/ok.dds"] = gfx_test::Dds24(4, 4, 90);
    WriteBase("UI/page.xml",
              "<page version='1' id='page'>"
              "<Button id='behind' x='0' y='0' width='400' height='400'/>"
              "<HoverArea id='area' x='500' y='0' width='400' height='400'/></page>");
  }
  // The modal dialog goes first, then the page under it, and both before the base fixture takes
  // down what they use. The pointer is null in tests that made no modal dialog or have already
  // reset it.
  void TearDown() override {
    if (modal) modal->Close();
    page.Close();
    GuiManagerTest::TearDown();
  }
  // Opens the page first so that the modal dialog comes to lie over it. The text in bg is put into
  // the dialog's tag as further attributes. A failed ASSERT in here leaves only this helper, not
  // the test that called it.
  void OpenBoth(const char* bg) {
    page.Open();
    ASSERT_NE(page.FindById("behind"), nullptr);
    WriteBase("UI/modal.xml", std::string("<dialog version='1' id='m' ") + bg +
                                  "><Button id='ok' x='200' y='500' width='100' height='50'>"
                                  "<normal image='UI/ok.dds'/></Button>"
                                  "</dialog>");
    modal = std::make_unique<FileModal>("base:UI/modal.xml");
    modal->Open();
    ASSERT_NE(modal->FindById("ok"), nullptr);
  }

  FilePage page{"base:UI/page.xml"};
  std::unique_ptr<FileModal> modal;
};

TEST_F(Modal, NothingBehindAModalDialogGetsClicksOrHoverWithOrWithoutBackground) {
  for (const char* bg : {"bgimage='UI/bg.dds' bgcolor='ff0000:80'", ""}) {
    SCOPED_TRACE(bg);
    OpenBoth(bg);
    // Both are looked up again in each round, as closing the page at the end of the last one
    // destroyed its elements.
    auto* behind = page.FindById("behind")->AsSelectable();
    auto* area = static_cast<gui_test::HoverArea*>(page.FindById("area"));
    // The point lies in the page's button, which covers 0 to 400 both ways and would take the
    // click if no modal dialog were open.
    ClickAt(100, 100);
    EXPECT_EQ(behind->GetState(), UISelectable::kNormal);
    EXPECT_EQ(manager->GetFocused(), nullptr);
    // The empty spot is consumed: nothing was hit.
    EXPECT_EQ(manager->GetLastClicked(), nullptr);
    MoveTo(600, 100);
    EXPECT_EQ(area->enters, 0);
    // While the modal dialog covers the area, the hovered element is the shared blocker and not
    // null.
    EXPECT_EQ(manager->GetHovered(), UISensitiveArea::GetBlocker());
    // The dialog's own button still takes the click.
    ClickAt(250, 520);
    // The click at 250, 520 lies in the button's 200 to 300 by 500 to 550.
    EXPECT_EQ(manager->GetLastClicked(), modal->FindById("ok"));
    modal->Close();
    modal.reset();
    page.Close();
  }
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Modal, TheBackgroundIsDrawnBehindTheDialogOverTheWholeScreenAndReleasedOnClose) {
  OpenBoth("bgimage='UI/bg.dds' bgcolor='ff0000:80'");
  Bitmap* bg = modal->GetBackground();
  ASSERT_NE(bg, nullptr);
  // The order, place and size checked below are those given by drawing a frame, so one has to run
  // first.
  manager->Update();
  EXPECT_TRUE(bg->IsVisible());
  // The dialog's button is drawn first (a lower order is drawn over).
  EXPECT_GT(bg->GetOrder(), UIManager::kFirstOrder);
  float x = 0, y = 0, w = 0, h = 0;
  bg->GetPos(x, y);
  bg->GetTargetSize(w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // The dialog sets no size of its own, and the background takes the whole UI space of 1024 by
  // 768.
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  int inUse = BitmapManager::GetInstance()->GetNumInUse();
  modal->Close();
  EXPECT_EQ(modal->GetBackground(), nullptr);
  // The background and the button's picture.
  EXPECT_EQ(BitmapManager::GetInstance()->GetNumInUse(), inUse - 2);
  EXPECT_FALSE(bg->IsVisible());
}

TEST_F(Modal, AMissingBackgroundFailsTheDialog) {
  page.Open();
  WriteBase("UI/bad.xml", "<dialog version='1' id='m' bgimage='UI/none.dds'/>");
  FileModal bad("base:UI/bad.xml");
  bad.Open();
  EXPECT_EQ(TakeLines(), Lines{"?UIDialog: Could not create background image 'UI/none.dds'"});
  // Without a parent the dialog was never attached to the manager's tree: the failed picture stops
  // Open before anything is shown.
  EXPECT_EQ(bad.GetParent(), nullptr);
}

TEST_F(Modal, KeyboardNavigationStaysInsideTheDialog) {
  OpenBoth("");
  auto* behind = page.FindById("behind")->AsSelectable();
  // The page's button gets a priority too, so that it is passed over because of the modal dialog
  // and not for want of one.
  behind->SetSelectionPriority(1);
  modal->FindById("ok")->AsSelectable()->SetSelectionPriority(2);
  // With a single button to go to, each step forward or back must end on that button again.
  for (int i = 0; i < 3; ++i) {
    manager->FocusNext();
    EXPECT_EQ(manager->GetFocused(), modal->FindById("ok"));
    manager->FocusPrevious();
    EXPECT_EQ(manager->GetFocused(), modal->FindById("ok"));
  }
}

}  // namespace
