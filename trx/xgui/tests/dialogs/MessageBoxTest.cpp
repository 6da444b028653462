// The message box over the shipped layout: the button layouts of the types,
// the answers by click and key, modality, and a second request.
#include <gtest/gtest.h>

#include "xgui/controls/XButton.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XMessageBox.h"
#include "xgui_test/DialogFixture.h"

namespace {

// These tests show one XMessageBox with different types and answer it by click or key, then check
// its layout, its visibility and what the caller heard. Some input goes through the desktop, which
// also covers the delivery to the box; the rest calls OnEvent directly. An answer sends the caller
// XN_MSGBUTTON1 or XN_MSGBUTTON2, hides the window, takes it off the desktop and ends the modal
// state. The same box can then be shown again, and the fixture deletes it before the desktop goes.
class XMessageBoxTest : public xgui_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    box = new XMessageBox;
    // The tests use the buttons and the message without further checks, so a layout lacking one of
    // them has to fail here.
    ASSERT_NE(box->GetButton1(), nullptr);
    ASSERT_NE(box->GetButton2(), nullptr);
    ASSERT_NE(box->GetMessage(), nullptr);
  }
  void TearDown() override {
    delete box;
    DialogTest::TearDown();
  }
  XRect InClient(const XControl* c) const {
    const XRect client = box->GetWindow()->GetClientRect();
    const XRect r = c->GetRect();
    return XRect(r.x - client.x, r.y - client.y, r.w, r.h);
  }
  // The one answer the caller heard, 0 for none.
  int Answer() const {
    int answer = 0;
    // All events are gone through instead of stopping at the first answer, so that a second one is
    // noticed. The sender must be the button that belongs to the answer, also when a key gave it.
    for (const XEvent& e : caller.events) {
      if (e.type == XN_MSGBUTTON1 || e.type == XN_MSGBUTTON2) {
        EXPECT_EQ(answer, 0) << "two answers";
        answer = e.type;
        EXPECT_EQ(e.sender, e.type == XN_MSGBUTTON1 ? box->GetButton1() : box->GetButton2());
      }
    }
    return answer;
  }
  // Both halves are needed: a window can be visible without being modal, and another modal window
  // could be open.
  bool Open() const { return box->GetWindow()->IsVisible() && desktop->IsModalOpen(); }

  XMessageBox* box = nullptr;
  xgui_test::Listener caller;
};

TEST_F(XMessageBoxTest, StartsHiddenAndCentred) {
  EXPECT_FALSE(box->GetWindow()->GetVisibleFlag());
  const XRect r = box->GetWindow()->GetRect();
  // The half width is cut to an integer before it is taken from 320, the middle of the 640 wide
  // screen, as in the centring of dialogs.
  EXPECT_EQ(r.x, static_cast<float>(320 - static_cast<int>(r.w) / 2));
  EXPECT_EQ(box->GetWindow()->GetFlags(), 3);
}

TEST_F(XMessageBoxTest, TypeZeroCentresOneOk) {
  box->Show(&caller, "Saved.", "Note", 0);
  EXPECT_TRUE(Open());
  EXPECT_STREQ(box->GetWindow()->GetCaption().GetText(), "Note");
  EXPECT_STREQ(box->GetMessage()->GetCaption().GetText(), "Saved.");
  EXPECT_FALSE(box->GetButton2()->GetVisibleFlag());
  EXPECT_STREQ(box->GetButton1()->GetCaption().GetText(), "Ok");
  const XRect b = InClient(box->GetButton1());
  EXPECT_EQ(b.y, 86.0f);
  // The single button is centred with a float half, unlike the window itself, so its position may
  // end in .5.
  EXPECT_EQ(b.x, (box->GetWindow()->GetRect().w - b.w) * 0.5f);
}

TEST_F(XMessageBoxTest, FirstAnswerByEnterYOrClick) {
  enum How { kEnter, kY, kClick };
  // One box serves all three rounds, so each round also shows that it can be opened again after
  // being closed and detached.
  for (How how : {kEnter, kY, kClick}) {
    SCOPED_TRACE(how);
    caller.events.clear();
    box->Show(&caller, "Saved.", "Note", 0);
    if (how == kEnter) box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 13));
    if (how == kY) box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 89));
    if (how == kClick) Click(box->GetButton1());
    EXPECT_EQ(Answer(), XN_MSGBUTTON1);
    EXPECT_FALSE(box->GetWindow()->GetVisibleFlag());
    EXPECT_EQ(box->GetWindow()->GetParent(), nullptr);
    EXPECT_FALSE(desktop->IsModalOpen());
  }
}

TEST_F(XMessageBoxTest, EnterThroughTheDesktopAnswers) {
  box->Show(&caller, "Saved.", "Note", 0);
  // The key goes in at the desktop, so this also covers its way to the open box.
  Key(13);
  EXPECT_EQ(Answer(), XN_MSGBUTTON1);
}

TEST_F(XMessageBoxTest, TypeOneEscAnswersNo) {
  box->Show(&caller, "Really?", "Question", 1);
  EXPECT_TRUE(box->GetButton2()->GetVisibleFlag());
  EXPECT_STREQ(box->GetButton1()->GetCaption().GetText(), "Yes");
  EXPECT_STREQ(box->GetButton2()->GetCaption().GetText(), "No");
  EXPECT_EQ(InClient(box->GetButton1()).x, 5.0f);
  EXPECT_EQ(InClient(box->GetButton1()).y, 86.0f);
  // 27 is Esc, which answers with the second button.
  EXPECT_TRUE(box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 27)));
  EXPECT_EQ(Answer(), XN_MSGBUTTON2);
  EXPECT_STREQ(box->GetButton2()->GetCaption().GetText(), "No");
}

TEST_F(XMessageBoxTest, TypeTwoAndOtherKeys) {
  box->Show(&caller, "Go on?", "Question", 2);
  EXPECT_STREQ(box->GetButton1()->GetCaption().GetText(), "Ok");
  EXPECT_STREQ(box->GetButton2()->GetCaption().GetText(), "Cancel");
  // 65 is the letter A, which is no answer, and the click below comes from the window and not from
  // a button. Both are returned as unhandled and leave the box open.
  EXPECT_FALSE(box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 65)));
  EXPECT_FALSE(box->OnEvent(XEvent(XN_CLICKED, box->GetWindow())));
  EXPECT_TRUE(Open());
  // N stands for the second button even where that button reads "Cancel".
  EXPECT_TRUE(box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 78)));
  EXPECT_EQ(Answer(), XN_MSGBUTTON2);
}

TEST_F(XMessageBoxTest, OtherTypesKeepTheButtons) {
  box->Show(&caller, "Really?", "Question", 1);
  box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 13));
  // Type 5 has no layout of its own, so the captions and places set by type 1 must still be there
  // afterwards.
  const XRect before = box->GetButton1()->GetRect();
  box->Show(&caller, "Other", "Five", 5);
  EXPECT_STREQ(box->GetButton1()->GetCaption().GetText(), "Yes");
  EXPECT_STREQ(box->GetButton2()->GetCaption().GetText(), "No");
  EXPECT_TRUE(box->GetButton2()->GetVisibleFlag());
  EXPECT_EQ(box->GetButton1()->GetRect(), before);
}

TEST_F(XMessageBoxTest, AClickOnAnotherWindowReachesTheBox) {
  XWindow* other = new XWindow(XRect(0, 300, 200, 150), "Other");
  xgui_test::Listener otherListener;
  other->SetEventHandler(&otherListener);
  desktop->AddChild(other);
  XButton* behind = new XButton(XRect(10, 10, 80, 20), "Behind");
  other->AddChild(behind);
  box->Show(&caller, "Saved.", "Note", 0);
  // The button behind belongs to a window with its own listener. That listener must hear nothing
  // while the box is modal, and the click must not count as an answer either.
  Click(behind);
  EXPECT_EQ(otherListener.Count(XN_CLICKED), 0);
  EXPECT_TRUE(Open());
  EXPECT_EQ(desktop->GetTopWindow(), box->GetWindow());
  delete other;
}

TEST_F(XMessageBoxTest, ASecondShowReplacesTheFirstAndStaysOneModal) {
  xgui_test::Listener first;
  box->Show(&first, "One", "First", 1);
  // The first request is still unanswered here. Its caller is dropped without an event, and the
  // box must not become modal twice, or the single click below would leave the desktop modal.
  box->Show(&caller, "Two", "Second", 0);
  EXPECT_STREQ(box->GetMessage()->GetCaption().GetText(), "Two");
  Click(box->GetButton1());
  EXPECT_EQ(Answer(), XN_MSGBUTTON1);
  EXPECT_TRUE(first.events.empty());
  EXPECT_FALSE(desktop->IsModalOpen());
}

TEST_F(XMessageBoxTest, WithoutHandlerTheAnswerOnlyCloses) {
  box->Show(nullptr, "Saved.", "Note", 0);
  // A null handler is allowed: the key is still handled and the box closes, with nobody told.
  EXPECT_TRUE(box->OnEvent(XEvent(XN_KEYDOWN, box->GetWindow(), 13)));
  EXPECT_FALSE(box->GetWindow()->GetVisibleFlag());
}

}  // namespace
