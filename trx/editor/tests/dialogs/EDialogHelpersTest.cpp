// The dialog owners' shared helpers: the hidden window and its places, the
// modal windows, the window found by caption, the modifier keys and the
// numeric field's rule.
#include "editor/dialogs/EDialogHelpers.h"
#include "editor_test/EditorTest.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class DialogHelpers : public editor_test::EditorTest {};

TEST_F(DialogHelpers, ADialogStartsHiddenAtItsPlaceOrCentred) {
  // A place of -1, -1 asks for centring; other values are taken as the window's place.
  struct Case {
    int x, y;
    XRect rect;
  };
  // The history layout is 200 x 300 or so: what counts is where it sits.
  for (const Case& c : {Case{-1, -1, XRect()}, Case{0, 30, XRect()}}) {
    SCOPED_TRACE(c.x);
    XDialog dialog;
    CreateEditorDialog(dialog, "base:/UI/Dialogs/undo.xml", "History", nullptr,
                       kEditorDialogHideFlags, c.x, c.y);
    XWindow* window = dialog.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->GetVisibleFlag());
    const XRect r = window->GetRect();
    if (c.x == -1) {
      // The screen is 640 x 480 here. The inner cast drops a half pixel: a width of 201 would give
      // 219.5 and so 219.
      EXPECT_EQ(r.x, static_cast<float>(static_cast<int>((640 - r.w) / 2)));
      EXPECT_EQ(r.y, static_cast<float>(static_cast<int>((480 - r.h) / 2)));
    } else {
      EXPECT_EQ(r.x, 0.0f);
      EXPECT_EQ(r.y, 30.0f);
    }
    // The window was made with the caption "History" and is found by the lower-case spelling.
    EXPECT_EQ(FindEditorWindow("history"), window);
    ShowEditorWindow(window, true);
    EXPECT_TRUE(window->GetVisibleFlag());
    PlaceLowerLeft(window);
    EXPECT_EQ(window->GetRect().x, 2.0f);
    // Two units are kept free at the left and at the bottom: a window 300 high would sit at 480 -
    // 302 = 178.
    EXPECT_EQ(window->GetRect().y, 480.0f - (r.h + 2.0f));
    ShowEditorWindow(window, false);
    EXPECT_FALSE(window->GetVisibleFlag());
  }
  // Both dialogs have gone out of scope, so no window with this caption is left; a null caption
  // finds nothing either.
  EXPECT_EQ(FindEditorWindow("History"), nullptr);
  EXPECT_EQ(FindEditorWindow(nullptr), nullptr);
}

TEST_F(DialogHelpers, AModalWindowComesAndGoesWithTheDesktop) {
  auto* window = new XWindow(XRect(10, 10, 100, 80), "Question", kEditorDialogFlags);
  BeginModal(window);
  EXPECT_EQ(window->GetParent(), desktop);
  EXPECT_TRUE(desktop->IsModalOpen());
  EXPECT_EQ(FindEditorWindow("question"), window);
  EndModal(window);
  EXPECT_FALSE(desktop->IsModalOpen());
  EXPECT_EQ(FindEditorWindow("question"), nullptr);
  // EndModal takes the window off the desktop but does not free it, so the deletion stays with the
  // caller.
  delete window;
}

TEST_F(DialogHelpers, ModifierKeysAreTheInputSourcesOneByOne) {
  // The general Shift and the right one are held separately, because each key is asked for on its
  // own: neither makes the left one read as held.
  HoldKey(kModifierRightShift);
  HoldKey(kModifierShift);
  EXPECT_TRUE(IsModifierHeld(kModifierRightShift));
  EXPECT_TRUE(IsModifierHeld(kModifierShift));
  EXPECT_FALSE(IsModifierHeld(kModifierLeftShift));
  EXPECT_FALSE(IsModifierHeld(kModifierCtrl));
  HoldKey(kModifierRightShift, false);
  EXPECT_FALSE(IsModifierHeld(kModifierRightShift));
}

TEST_F(DialogHelpers, TheNumericFieldStepsClampsAndReadsWhatIsTyped) {
  XEditbox box(XRect(0, 0, 60, 20), "");
  XButton minus(XRect(0, 0, 10, 10), "-");
  XButton plus(XRect(0, 0, 10, 10), "+");
  XButton other(XRect(0, 0, 10, 10), "x");
  // The range is -1 to 2; a click steps by 0.1, a repeat by 0.5, and the value is written with two
  // decimals.
  ENumericField field(&box, &minus, &plus, -1.0f, 2.0f, 0.1f, 0.5f, "%.2f");
  field.SetValue(0.0f);
  EXPECT_STREQ(box.GetCaption().GetText(), "0.00");

  struct Step {
    int type;
    XControl* sender;
    bool used;
    const char* text;
  };
  // Each step goes on from the text the one before left. The fourth repeat would reach 2.10 and
  // stops at 2.00, from where minus gives 1.90. An unknown sender or another event type is
  // declined and leaves the text alone.
  const Step steps[] = {
      {editor_event::kClicked, &plus, true, "0.10"},
      {editor_event::kRepeat, &plus, true, "0.60"},
      {editor_event::kRepeat, &plus, true, "1.10"},
      {editor_event::kRepeat, &plus, true, "1.60"},
      {editor_event::kRepeat, &plus, true, "2.00"},  // clamped
      {editor_event::kClicked, &minus, true, "1.90"},
      {editor_event::kClicked, &other, false, "1.90"},
      {editor_event::kChanged, &plus, false, "1.90"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(field.OnEvent(XEvent(s.type, s.sender, 0, 0)), s.used);
    EXPECT_STREQ(box.GetCaption().GetText(), s.text);
  }

  struct Typed {
    const char* text;
    float value;
  };
  // Leading blanks are skipped and text after the number is ignored. No number, "nan", "inf" and
  // the overflowing "1e999" read as 0, while 7 and -7 are clamped to the ends of the range.
  for (const Typed& t : {Typed{"1.5", 1.5f}, Typed{"  -0.25xyz", -0.25f}, Typed{"abc", 0.0f},
                         Typed{"", 0.0f}, Typed{"nan", 0.0f}, Typed{"inf", 0.0f},
                         Typed{"1e999", 0.0f}, Typed{"7", 2.0f}, Typed{"-7", -1.0f}}) {
    SCOPED_TRACE(t.text);
    // Written past the field, as typing does, so GetValue has to parse the box's text anew.
    box.SetCaption(t.text);
    EXPECT_EQ(field.GetValue(), t.value);
  }
  // A field without its box reads 0 and writes nothing.
  ENumericField bare(nullptr, &minus, &plus, 0.0f, 1.0f, 0.1f, 0.5f, "%.1f");
  EXPECT_EQ(bare.GetValue(), 0.0f);
  // The click is still taken as the field's own, although there is no box to write to.
  EXPECT_TRUE(bare.OnEvent(XEvent(editor_event::kClicked, &plus, 0, 0)));
}

#ifdef TARVEX_EDITOR_DATA_DIR
// Every layout the editor ships keeps its controls inside the client area of
// its titled window: a row placed below it (Ok and Cancel, mostly) showed as
// a sliver under the frame that a click barely found.
TEST_F(DialogHelpers, EveryShippedLayoutFitsItsWindowsClientArea) {
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(TARVEX_EDITOR_DATA_DIR "base/UI/Dialogs")) {
    if (entry.path().extension() == ".xml") names.push_back(entry.path().filename().string());
  }
  // The directory gives its entries in no fixed order; sorting makes the failures come in the same
  // order on each run.
  std::sort(names.begin(), names.end());
  // Guards against a wrong or emptied folder, with which the loop would check nothing and pass.
  ASSERT_GT(names.size(), 50u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    XDialog dialog;
    CreateEditorDialog(dialog, ("base:/UI/Dialogs/" + name).c_str(), "Layout", nullptr,
                       kEditorDialogHideFlags, 0, 0);
    XWindow* window = dialog.GetWindow();
    ASSERT_NE(window, nullptr);
    // The children's rectangles are compared with this one as they are, without an offset, so both
    // have to be in the same coordinates.
    const XRect client = window->GetClientRect();
    for (int i = 0; i < window->GetChildCount(); ++i) {
      const XControl* control = window->GetChild(i);
      // A child slot can be null and is passed over.
      if (control == nullptr) continue;
      const XRect r = control->GetRect();
      SCOPED_TRACE(std::to_string(i) + " " + control->GetCaption().GetBuffer());
      // A control may touch the edge of the client area but not cross it.
      EXPECT_GE(r.x, client.x);
      EXPECT_GE(r.y, client.y);
      EXPECT_LE(r.x + r.w, client.x + client.w);
      EXPECT_LE(r.y + r.h, client.y + client.h);
    }
  }
}
#endif

}  // namespace
