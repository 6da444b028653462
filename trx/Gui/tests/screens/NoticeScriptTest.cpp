// The notice box read from the game's layout (modal swallowing, the answers
// of its buttons, its size following the message), the script dialog's
// reports to the running mission, and screens finding their elements by
// kind. All through the real UI manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/controls/UIWindow.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxNoticeBox.h"
#include "Gui/screens/UIScriptDialog.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A page of one button at (20, 20) sized 200 x 100 that records the presses
// it sees and the notice's answer when the notice closes.
class BehindPage : public UIPage {
 public:
  bool LoadLayout() override { return LoadFile("base:UI/behind.xml"); }
  // Event type 0 is a press and type 5 is a closing. The notice's answer is read while the closing
  // event is being handled, and the event then goes on to the base page, so recording takes
  // nothing away from normal handling. A press without a sender is not recorded.
  bool HandleEvent(const UIEvent& event) override {
    if (event.GetType() == 0 && event.GetSender() != nullptr)
      presses.emplace_back(event.GetSender()->GetId().GetText());
    if (event.GetType() == 5 && event.GetSender() == &TheNoticeBox()) {
      answers.push_back(TheNoticeBox().GetResult());
      answered.push_back(TheNoticeBox().IsAnswered());
    }
    return UIPage::HandleEvent(event);
  }
  std::vector<std::string> presses;
  // Both grow by one entry for each closing of the notice, so equal indices describe the same
  // closing.
  std::vector<bool> answers, answered;
};

class Screens : public gui_test::GuiManagerTest {
 protected:
  // The widget types and game data are in place before the page opens, since its layout is built
  // from them. The strings are loaded here too, so tests can show SHORT and LONG by key.
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/Notice/Notice.xml", "UI/Game/styles/common.xml"});
    WriteBase("Specs/test.xml",
              "<strings><string name='SHORT'>One line.</string>"
              "<string name='LONG'>A message long enough to need many lines in the notice box, "
              "so that the box grows down to hold it and its buttons stay below the text, "
              "however many lines it takes to say what it has to say.</string></strings>");
    StringTableManager::GetInstance().LoadFile("base:Specs/test.xml");
    WriteBase("UI/behind.xml",
              "<page version='1' id='behind'><Button id='pageButton' x='20' y='20' width='200' "
              "height='100'/></page>");
    UIGameServices::Set(&game);
    page.Open();
    // Drops whatever was logged during the set-up, so that a test's check for no lines covers its
    // own actions.
    console.lines.clear();
  }
  // The notice box outlives a single test, so one left open by a failed assertion is closed here.
  // Both screens close before the base fixture is torn down.
  void TearDown() override {
    if (!TheNoticeBox().GetChildren().empty()) TheNoticeBox().Close();
    page.Close();
    GuiManagerTest::TearDown();
  }
  // A click at the centre of the element.
  template <class T = UIElement>
  T* Notice(const char* id) {
    // Null stands for a missing id as well as for an element that is not a T.
    return dynamic_cast<T*>(TheNoticeBox().FindById(id));
  }
  // Carries the element's own origin through its screen placement, so the tops of elements with
  // different parents can be compared directly.
  static float ScreenTop(const UIElement* e) {
    float x = 0, y = 0;
    e->GetScreenPlacement().TransformPoint(x, y);
    return y;
  }

  BehindPage page;
  gui_test::RecordingGame game;
};

TEST_F(Screens, AModalNoticeSwallowsClicksOnThePageBehindIt) {
  // The page button spans 20 to 220 across and 20 to 120 down, so (30, 30) hits it. This first
  // click, with no notice open, proves that the page does receive presses; without it the empty
  // list of the modal case would prove little.
  ClickAt(30, 30);
  EXPECT_EQ(page.presses, (std::vector<std::string>{"pageButton"}));
  page.presses.clear();

  struct Case {
    bool modal;
    std::vector<std::string> presses;
  };
  // The same click is made in both cases: the modal box must leave the page's list empty, the
  // other must let the press through to pageButton.
  for (const Case& c : {Case{true, {}}, Case{false, {"pageButton"}}}) {
    SCOPED_TRACE(c.modal);
    TheNoticeBox().ShowMessage(u"SHORT", c.modal);
    ASSERT_NE(Notice("btnOk"), nullptr);
    // The full background element is awake just for a modal box and sleeps otherwise.
    EXPECT_EQ(Notice("bmpModalDialogBG")->IsSleeping(), !c.modal);
    EXPECT_EQ(TheNoticeBox().IsModal(), c.modal);
    ClickAt(30, 30);
    EXPECT_EQ(page.presses, c.presses);
    page.presses.clear();
    TheNoticeBox().Close();
  }
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Screens, TheNoticeButtonsAnswerAndCloseTheBox) {
  struct Case {
    const char* name;
    bool question;
    const char* button;
    bool result;
  };
  // The close button's answer depends on the kind of notice: closing a message counts as true,
  // closing a question as false, the same as cancelling it. The OK button answers true for both
  // kinds.
  const Case kCases[] = {
      {"message closed", false, "btnClose", true},
      {"question closed", true, "btnClose", false},
      {"message OK", false, "btnOk", true},
      {"question OK", true, "btnOk", true},
      {"question cancelled", true, "btnCancel", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    page.answers.clear();
    page.answered.clear();
    if (c.question)
      TheNoticeBox().ShowQuestion(u"SHORT", true);
    else
      TheNoticeBox().ShowMessage(u"SHORT", true);
    ASSERT_NE(Notice("boxCancelButton"), nullptr);
    // A message has nothing to cancel, so the cancel button's box sleeps unless a question is
    // shown.
    EXPECT_EQ(Notice("boxCancelButton")->IsSleeping(), !c.question);
    EXPECT_FALSE(TheNoticeBox().IsAnswered());
    ClickOn(Notice(c.button));
    // Comparing the whole list also checks the count: a second closing event for one click would
    // add an entry and fail here.
    EXPECT_EQ(page.answers, std::vector<bool>{c.result});
    EXPECT_EQ(page.answered, std::vector<bool>{true});
    EXPECT_TRUE(TheNoticeBox().GetChildren().empty());  // closed
    // The press on the notice's own button must not be seen by the page behind.
    EXPECT_TRUE(page.presses.empty());
  }
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Screens, ALongMessageGrowsTheBoxWithTheButtonsBelow) {
  TheNoticeBox().ShowMessage(u"SHORT", false);
  auto* text = Notice<UIStaticText>("textMessage");
  ASSERT_NE(text, nullptr);
  // The heights are kept as plain numbers because the box is closed and filled again below, and
  // its elements are looked up afresh then.
  const float shortText = text->GetHeight();
  const float shortBox = Notice("background")->GetHeight();
  const float buttons = Notice("boxButtons")->GetHeight();
  // The background has no spare height: it is exactly the text plus the strip of buttons.
  EXPECT_FLOAT_EQ(shortBox, shortText + buttons);
  TheNoticeBox().Close();

  TheNoticeBox().ShowMessage(u"LONG", false);
  text = Notice<UIStaticText>("textMessage");
  // Makes sure that the long text really wrapped to at least three times the short one's height,
  // so the checks that follow are made on a box that has grown.
  EXPECT_GE(text->GetHeight(), 3 * shortText);
  UIElement* background = Notice("background");
  EXPECT_FLOAT_EQ(background->GetHeight(), text->GetHeight() + buttons);
  const float textBottom = ScreenTop(text) + text->GetHeight();
  EXPECT_GT(ScreenTop(Notice("btnOk")), textBottom);
  // The strip of buttons must end exactly where the background ends, so it moved down with the
  // growth.
  EXPECT_FLOAT_EQ(ScreenTop(Notice("boxButtons")) + buttons,
                  ScreenTop(background) + background->GetHeight());
  // The frame follows the box.
  auto* frame = Notice<UITrxWindowBG>("frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_FLOAT_EQ(frame->GetHeight(), background->GetHeight());
  EXPECT_TRUE(TakeLines().empty());
}

// The script dialog's file: a toggle, a text edit and a plain button.
const char* const kScriptLayout =
    "<dialog version='1' id='script'>"
    "<ToggleButton id='toggle' x='20' y='20' width='40' height='40'/>"
    "<TextEdit id='edit' x='100' y='20' width='300' height='40' font='base:/Fonts/mainfont' "
    "textHeight='20' cursorimage='UI/Game/white4x4.dds'/>"
    "<Button id='go' x='20' y='100' width='40' height='40'/>"
    "</dialog>";

TEST_F(Screens, AScriptDialogReportsPressesAndFinishedEditsToTheMission) {
  WriteBase("UI/script.xml", kScriptLayout);
  UIScriptDialog dialog("base:UI/script.xml");
  EXPECT_STREQ(dialog.GetClassName(), "UIScriptDialog");
  EXPECT_EQ(dialog.GetFile(), "base:UI/script.xml");
  dialog.Open();
  EXPECT_EQ(TakeLines(), Lines{});
  auto* toggle = dynamic_cast<UIToggleButton*>(dialog.FindById("toggle"));
  ASSERT_NE(toggle, nullptr);
  // The starting value is remembered instead of assumed, so the test asks just for a change.
  const bool before = toggle->GetValue();
  ClickOn(toggle);
  EXPECT_EQ(game.calls, (Lines{"OnClickedElement(script,toggle)"}));
  EXPECT_NE(toggle->GetValue(), before);  // handled as any dialog does
  game.calls.clear();

  ClickOn(dialog.FindById("edit")->AsElement());
  // Typing goes to the edit being edited, so the click must have started one before the keys are
  // sent.
  ASSERT_TRUE(static_cast<UITextEdit*>(dialog.FindById("edit"))->IsEditing());
  game.calls.clear();  // the press that began the edit
  Type(u"abc");
  PressKey(UITextEdit::kKeyEnter);
  manager->Update();
  // The whole list is compared: typing three letters and pressing Enter gives one report, at the
  // end, and none per letter.
  EXPECT_EQ(game.calls, (Lines{"OnTextEditFinished(script,edit)"}));
  game.calls.clear();

  // A press elsewhere (the page behind) is not the dialog's, though the
  // event passes the dialog too.
  page.presses.clear();
  // (200, 110) lies inside the page button, which reaches to 220 and 120, but outside the dialog's
  // elements: the toggle and the edit end at 60 down, and the go button ends at 60 across.
  ClickAt(200, 110);
  EXPECT_EQ(page.presses, (Lines{"pageButton"}));
  EXPECT_TRUE(game.calls.empty());
  ClickOn(dialog.FindById("go")->AsElement());
  EXPECT_EQ(game.calls, (Lines{"OnClickedElement(script,go)"}));
  dialog.Close();
}

TEST_F(Screens, AScriptDialogOutsideAMissionReportsToNobody) {
  // Replaces the game that the set-up registered. The dialog must then handle the press without a
  // mission to report to, and the recording game must stay untouched.
  UIGameServices::Set(nullptr);
  WriteBase("UI/script.xml", kScriptLayout);
  UIScriptDialog dialog("base:UI/script.xml");
  dialog.Open();
  ClickOn(dialog.FindById("go")->AsElement());
  EXPECT_TRUE(game.calls.empty());
  dialog.Close();
}

// A screen that finds its elements by kind and uses only what it found.
class KindScreen : public UIDialog {
 public:
  // The lookups run again whenever the layout is loaded, so reopening the screen replaces both
  // pointers. A missing element or one of another kind gives null and a console line but does not
  // fail the load; a file that cannot be loaded does.
  bool LoadLayout() override {
    if (!LoadFile("base:UI/kinds.xml")) return false;
    text = FindElement<UIStaticText>(*this, "label");
    button = FindElement<UIButton>(*this, "ok");
    return true;
  }
  // Each element is checked separately, so a layout lacking one still gets the other's change.
  void Greet() {
    if (text != nullptr) text->SetText(u"hello");
    if (button != nullptr) button->Disable();
  }
  UIStaticText* text = nullptr;
  UIButton* button = nullptr;
};

TEST_F(Screens, AnElementOfAnotherKindCountsAsMissing) {
  // "label" is a button here and "ok" is absent.
  WriteBase("UI/kinds.xml",
            "<dialog version='1' id='kinds'>"
            "<Button id='label' x='0' y='0' width='10' height='10'/></dialog>");
  KindScreen screen;
  screen.Open();
  // The two failures are told apart in the log: one names the expected kind, the other says the id
  // is absent. Both name UIDialog, the base class, and not KindScreen.
  EXPECT_EQ(TakeLines(), (Lines{"?UIDialog: element 'label' is not a UIStaticText",
                                "?UIDialog: element 'ok' missing"}));
  EXPECT_EQ(screen.text, nullptr);
  EXPECT_EQ(screen.button, nullptr);
  // With both pointers null this must do nothing. The click after it falls inside the 10 x 10
  // button, which still works as a plain button of the dialog.
  screen.Greet();
  ClickAt(5, 5);
  screen.Close();

  // A derived kind is found.
  WriteBase("UI/kinds.xml",
            "<dialog version='1' id='kinds'><StaticText id='label' text='x' "
            "font='base:/Fonts/mainfont'/><TrxSimpleButton id='ok' width='10' height='10'/>"
            "</dialog>");
  // The same screen object is opened again, now on the rewritten file.
  screen.Open();
  EXPECT_TRUE(TakeLines().empty());
  // The layout holds a TrxSimpleButton, which is accepted where a UIButton is asked for.
  ASSERT_NE(screen.button, nullptr);
  screen.Greet();
  EXPECT_EQ(screen.button->GetState(), UISelectable::kDisabled);
  screen.Close();
}

}  // namespace
