// Dialog files: the kinds, the attributes, groups, the window's size and
// centring, the name map and the kind-checked lookup.
#include <gtest/gtest.h>

#include <string>

#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XScrollbar.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui_test/DialogFixture.h"

namespace {

using xgui_test::DialogTest;

// Each test writes a small XML dialog, has XDialog::Create turn it into a window with controls,
// and compares the result with the markup. Most go through Make, which returns a dialog the test
// owns and must delete. The tests of the root's size and of a missing file call Create themselves
// on a dialog on the stack. Positions are compared relative to the client area, so the expected
// numbers are those of the markup, whatever the window's place and frame. The desktop and the
// scratch files come from the base fixture, while the listener records the events of the window
// under test.
class XDialogTest : public DialogTest {
 protected:
  // A dialog of the given body inside <dialog w=200 h=150>, made at (x, y).
  XDialog* Make(const std::string& body, int x = 20, int y = 30,
                const std::string& root = "<dialog w=\"200\" h=\"150\">") {
    // The closing tag is fixed, so a root passed by a test must be an opening dialog tag.
    const std::string url = WriteDialog("case.xml", root + body + "</dialog>");
    auto* d = new XDialog;
    d->Create(url.c_str(), "Case", &listener, SDT_DEFAULT, x, y);
    return d;
  }
  // The control's place inside the window's client area.
  static XRect InClient(const XDialog& d, const XControl& c) {
    // Both rectangles are in the same coordinates, so taking off the client's corner removes the
    // window's position and its frame. A button with x=3, y=4 gives (3, 4) although Make puts the
    // window at (20, 30).
    const XRect client = d.GetWindow()->GetClientRect();
    const XRect r = c.GetRect();
    return XRect(r.x - client.x, r.y - client.y, r.w, r.h);
  }
  xgui_test::Listener listener;
};

TEST_F(XDialogTest, ControlAttributes) {
  struct Case {
    const char* what;
    const char* element;
    bool active;
    XRect rect;  // in the client area
  };
  // Every row names its button "c", so one lookup serves them all. A side below 10 is raised to 10
  // on its own: w=4, h=30 gives 10 x 30. Group offsets add up along the nesting: 10 + 1 + 5 = 16
  // across and 20 + 2 + 5 = 27 down.
  const Case cases[] = {
      {"no active is inactive", "<button name=\"c\" x=\"3\" y=\"4\" w=\"50\" h=\"20\"/>", false,
       XRect(3, 4, 50, 20)},
      {"active 1", "<button name=\"c\" active=\"1\" x=\"3\" y=\"4\" w=\"50\" h=\"20\"/>", true,
       XRect(3, 4, 50, 20)},
      {"no size is 10 x 10", "<button name=\"c\" active=\"2\"/>", true, XRect(0, 0, 10, 10)},
      {"w 4 becomes 10", "<button name=\"c\" w=\"4\" h=\"30\"/>", false, XRect(0, 0, 10, 30)},
      {"fractions are cut", "<button name=\"c\" x=\"7.9\" y=\"2.5\" w=\"40.7\" h=\"12.2\"/>", false,
       XRect(7, 2, 40, 12)},
      {"any case of the kind",
       "<Button name=\"c\" active=\"1\" x=\"1\" y=\"1\" w=\"20\" h=\"20\"/>", true,
       XRect(1, 1, 20, 20)},
      {"a group shifts what it holds",
       "<group x=\"10\" y=\"20\" w=\"100\" h=\"100\"><button name=\"c\" x=\"5\" y=\"5\" w=\"20\" "
       "h=\"20\"/></group>",
       false, XRect(15, 25, 20, 20)},
      {"nested groups add up",
       "<group x=\"10\" y=\"20\"><group x=\"1\" y=\"2\"><button name=\"c\" x=\"5\" y=\"5\" "
       "w=\"20\" h=\"20\"/></group></group>",
       false, XRect(16, 27, 20, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XDialog* d = Make(c.element);
    XButton* b = d->GetControlOf<XButton>("c");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->IsActive(), c.active);
    EXPECT_EQ(InClient(*d, *b), c.rect);
    // The parent is the window even for a button written inside a group, since groups only shift
    // coordinates.
    EXPECT_EQ(b->GetParent(), d->GetWindow());
    delete d;
  }
}

TEST_F(XDialogTest, EveryKindMakesItsControl) {
  std::string body;
  // Kinds count from 1. Each element is named "k" and its number, so the lookups below can go by
  // kind number.
  for (int kind = 1; kind <= XDialog::kKindCount; ++kind) {
    body += std::string("<") + XDialog::KindName(kind) + " name=\"k" + std::to_string(kind) +
            "\" caption=\"C\" active=\"1\" w=\"60\" h=\"40\"/>";
  }
  XDialog* d = Make(body);
  for (int kind = 1; kind <= XDialog::kKindCount; ++kind) {
    SCOPED_TRACE(XDialog::KindName(kind));
    // These two kinds are known to the loader but yield no control to look up.
    const bool none = kind == XDialog::kMenubar || kind == XDialog::kGroup;
    EXPECT_EQ(d->HasControl(("k" + std::to_string(kind)).c_str()), !none);
  }
  EXPECT_NE(d->GetControlOf<XToggleButton>("k2"), nullptr);
  EXPECT_NE(d->GetControlOf<XStatebox>("k4"), nullptr);
  EXPECT_NE(d->GetControlOf<XRadioGroup>("k9"), nullptr);
  XScrollbar* bar = d->GetControlOf<XScrollbar>("k10");
  ASSERT_NE(bar, nullptr);
  // The bar is 60 wide and 40 high, so its direction does not follow from its longer side.
  EXPECT_TRUE(bar->IsVertical());
  EXPECT_EQ(bar->GetMax(), 0);
  // Only the window's children: no group control, nothing for the menu bar.
  int children = 0;
  // A child slot can be null, so the loop counts the filled ones instead of trusting
  // GetChildCount.
  for (int i = 0; i < d->GetWindow()->GetChildCount(); ++i)
    children += d->GetWindow()->GetChild(i) != nullptr ? 1 : 0;
  EXPECT_EQ(children, XDialog::kKindCount - 2);
  delete d;
}

TEST_F(XDialogTest, ListboxScrollbarStyles) {
  // The index is the value of the scrollbar attribute: 1 is vertical, 2 horizontal, 3 both. The
  // last entry is for 4, which is past the known values and must give no flags.
  const int expected[] = {XListbox::kNoBars, XListbox::kVerticalBar, XListbox::kHorizontalBar,
                          XListbox::kVerticalBar | XListbox::kHorizontalBar, 0};
  for (int value = 0; value <= 4; ++value) {
    SCOPED_TRACE(value);
    XDialog* d = Make("<listbox name=\"l\" scrollbar=\"" + std::to_string(value) + "\"/>");
    ASSERT_NE(d->GetControlOf<XListbox>("l"), nullptr);
    EXPECT_EQ(d->GetControlOf<XListbox>("l")->GetScrollbarFlags(), expected[value]);
    delete d;
  }
}

TEST_F(XDialogTest, WindowSizeFromTheRoot) {
  struct Case {
    const char* file;
    float w, h;
    bool loaded;
  };
  // A missing or zero size falls back to 320 x 240. The third row takes its size but has no button
  // to find, hence false. A wrong root or damaged XML gives neither size nor controls, even where
  // the root's attributes could be read.
  const Case cases[] = {
      {"<dialog><button name=\"b\"/></dialog>", 320, 240, true},
      {"<dialog w=\"0\" h=\"0\"><button name=\"b\"/></dialog>", 320, 240, true},
      {"<dialog version=\"0.1\" w=\"200\" h=\"150\"/>", 200, 150, false},
      {"<other w=\"200\" h=\"150\"><button name=\"b\"/></other>", 320, 240, false},
      {"<dialog w=\"200\" h=\"150\"><button name=\"b\">", 320, 240, false},  // damaged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string url = WriteDialog("size.xml", c.file);
    XDialog d;
    d.Create(url.c_str(), "", nullptr, SDT_DEFAULT, 0, 0);
    EXPECT_EQ(d.GetWindow()->GetRect().w, c.w);
    EXPECT_EQ(d.GetWindow()->GetRect().h, c.h);
    EXPECT_EQ(d.HasControl("b"), c.loaded);
  }
}

// The window hears of each resize: w alone asks for (400, 0).
TEST_F(XDialogTest, WidthAloneResizesToZeroHeight) {
  const std::string url = WriteDialog("w.xml", "<dialog w=\"400\"/>");
  XDialog d;
  d.Create(url.c_str(), "", &listener, SDT_DEFAULT, 0, 0);
  ASSERT_EQ(listener.Count(XN_RESIZED), 1);
  for (const XEvent& e : listener.events) {
    // The listener hears other events of the window too, so they are passed over here.
    if (e.type != XN_RESIZED) continue;
    EXPECT_EQ(e.a.Float(), 400.0f);
    EXPECT_EQ(e.b.Float(), 0.0f);
  }
}

TEST_F(XDialogTest, CentresOnlyAtMinusOneMinusOne) {
  struct Case {
    int x, y;
    float wantX, wantY;
  };
  // 640 x 480 screen, a 201 x 151 window: halves in integers.
  const Case cases[] = {{-1, -1, 320 - 100, 240 - 75}, {-1, 100, -1, 100}, {30, -1, 30, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    XDialog* d = Make("", c.x, c.y, "<dialog w=\"201\" h=\"151\">");
    EXPECT_EQ(d->GetWindow()->GetRect().x, c.wantX);
    EXPECT_EQ(d->GetWindow()->GetRect().y, c.wantY);
    EXPECT_FALSE(d->GetWindow()->GetVisibleFlag());
    EXPECT_EQ(d->GetWindow()->GetParent(), desktop);
    delete d;
  }
}

TEST_F(XDialogTest, DuplicateNamesKeepTheFirst) {
  XDialog* d = Make(
      "<button name=\"OK\" caption=\"first\"/><button name=\"ok\" caption=\"second\"/>"
      "<label name=\"Message\" caption=\"text\"/>");
  ASSERT_NE(d->GetControl("ok"), nullptr);
  // Names are matched without regard to case, so "OK" and "ok" collide and both spellings find the
  // first button.
  EXPECT_STREQ(d->GetControl("ok")->GetCaption().GetText(), "first");
  EXPECT_STREQ(d->GetControl("OK")->GetCaption().GetText(), "first");
  // The second button is still made and counted; only the lookup by name passes it over.
  EXPECT_EQ(d->GetControls().GetCount(), 3);
  // A control of another kind counts as missing.
  EXPECT_EQ(d->GetControlOf<XButton>("Message"), nullptr);
  EXPECT_NE(d->GetControlOf<XLabel>("Message"), nullptr);
  EXPECT_FALSE(d->HasControl("missing"));
  delete d;
}

TEST_F(XDialogTest, UnknownElementsAreSkippedWithTheirChildren) {
  // The button after the unknown panel shows that loading goes on behind a skipped element. XML
  // turns the caption into "&Save[Ctrl+S]", from which the hotkey is taken.
  XDialog* d = Make(
      "<panel><button name=\"inner\"/></panel><menubar name=\"m\"/><button name=\"outer\" "
      "caption=\"&amp;Save[Ctrl+S]\"/>");
  EXPECT_FALSE(d->HasControl("inner"));
  EXPECT_FALSE(d->HasControl("m"));
  ASSERT_TRUE(d->HasControl("outer"));
  EXPECT_NE(d->GetControl("outer")->GetHotkey(), 0);
  delete d;
}

TEST_F(XDialogTest, MissingFileLeavesAnEmptyWindow) {
  XDialog d;
  // Create reports success even without a file, so its result does not tell whether a layout was
  // loaded. The window keeps the given position and the default size.
  EXPECT_TRUE(d.Create("base:UI/Dialogs/none.xml", "", nullptr, SDT_DEFAULT, 5, 5));
  EXPECT_EQ(d.GetWindow()->GetRect(), XRect(5, 5, 320, 240));
  EXPECT_EQ(d.GetControls().GetCount(), 0);
}

TEST_F(XDialogTest, DestructionLeavesTheDesktopAsItWas) {
  XDialog* d = Make("<button name=\"b\"/><group><label name=\"l\"/></group>");
  XWindow* window = d->GetWindow();
  XControl* button = d->GetControl("b");
  // The focus is put on a control that is about to die, so the desktop must let go of it when the
  // dialog is deleted.
  desktop->SetFocusControl(button);
  delete d;
  // The old pointers are only compared from here on, never followed, as their objects are gone.
  for (int i = 0; i < desktop->GetChildCount(); ++i) EXPECT_NE(desktop->GetChild(i), window);
  EXPECT_NE(desktop->GetFocusControl(), button);
  EXPECT_NE(desktop->GetFocusControl(), window);
}

}  // namespace
