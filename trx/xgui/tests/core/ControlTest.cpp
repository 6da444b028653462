// The control base: captions with mnemonics and hotkeys, hotkey matching,
// positions relative to the parent, visibility, focus and resizing.
#include <gtest/gtest.h>

#include <string>

#include "baselib_test/RecordingConsole.h"
#include "core/XTestControls.h"
#include "xgui/core/XKeyNames.h"

namespace {

using xgui_core_test::RecordingDesktop;
using xgui_core_test::RecordingHandler;
using xgui_core_test::TestContainer;
using xgui_core_test::TestControl;

// Tests XControl with plain test controls, mostly without a desktop, renderer or input. Captions
// are split into shown text, mnemonic and hotkey when a control is built, and matching then
// compares an event's code with these. Other tests put controls into containers to see how
// position, visibility and focus depend on the parent chain. A recording handler and a recording
// desktop link stand in where a control has to tell somebody. The fixture catches console output,
// since a bad hotkey is reported there.
class ControlTest : public testing::Test {
 protected:
  void SetUp() override { BLSetConsole(&console); }
  void TearDown() override { BLSetConsole(nullptr); }
  test_support::RecordingConsole console;
};

// One row gives the raw text and what must come out of it. The shown caption keeps its & signs and
// loses only a bracketed hotkey at its end.
struct CaptionCase {
  const char* text;
  const char* caption;
  int mnemonic;
  // The key code sits in the low 16 bits with the modifiers above: Shift 0x10000, Ctrl 0x20000,
  // Alt 0x40000. Ctrl+Shift+F5 is therefore 0x30000 + 0x74 = 0x30074.
  int hotkey;
  const char* hotkeyText;
  // An unknown key name gives key code 0 and a warning, while modifiers read before it stay:
  // Ctrl+space leaves 0x20000.
  bool warns;
};

TEST_F(ControlTest, CaptionsGiveTheirMnemonicAndHotkey) {
  const CaptionCase cases[] = {
      {"&Quit[Ctrl+Q]", "&Quit", 81, 0x20051, "Ctrl+Q", false},
      {"[x]", "[x]", 0, 0, "", false},
      {"Save && &Quit", "Save && &Quit", 81, 0, "", false},
      {"Open[Ctrl+O]", "Open", 0, 0x2004F, "Ctrl+O", false},
      {"Go[Ctrl+Shift+F5]", "Go", 0, 0x30074, "Ctrl+Shift+F5", false},
      {"Save[strg+s]", "Save", 0, 0x20053, "strg+s", false},
      {"Save[ctrl+s]", "Save", 0, 0x20053, "ctrl+s", false},
      {"Quit[Alt+esc]", "Quit", 0, 0x4001B, "Alt+esc", false},
      {"Go[enter]", "Go", 0, 13, "enter", false},
      {"Home[home]", "Home", 0, 0, "home", true},
      {"Jump[Ctrl+space]", "Jump", 0, 0x20000, "Ctrl+space", true},
      {"File&", "File&", 0, 0, "", false},
      {"&a&b", "&a&b", 66, 0, "", false},  // the last known one wins
      {"&b& ", "&b& ", 66, 0, "", false},  // a space names no key
      {"&&x", "&&x", 0, 0, "", false},
      {"&F12", "&F12", 'F', 0, "", false},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The console gathers lines over the whole test, so each row starts from an empty list or its
    // count would include earlier warnings.
    console.lines.clear();
    TestControl control(XRect(0, 0, 10, 10), c.text);
    EXPECT_STREQ(control.GetCaption().GetText(), c.caption);
    EXPECT_EQ(control.GetMnemonic(), c.mnemonic);
    EXPECT_EQ(control.GetHotkey(), c.hotkey);
    EXPECT_STREQ(control.GetHotkeyText().GetText(), c.hotkeyText);
    // The warning quotes the full text as passed in, not the caption left after the hotkey was cut
    // off.
    const std::string warning = std::string("!Illegal hotkey \"") + c.hotkeyText +
                                "\" defined for GUI element \"" + c.text + "\".";
    EXPECT_EQ(console.Count(warning), c.warns ? 1 : 0);
  }
}

TEST_F(ControlTest, TheKeyNameTableHoldsExactlyItsNames) {
  const std::pair<const char*, int> known[] = {
      {"esc", 27}, {"f1", 112}, {"f9", 120}, {"f10", 121}, {"f12", 123}, {"0", 48},  {"9", 57},
      {"a", 65},   {"z", 90},   {",", 188},  {".", 190},   {"-", 189},   {"+", 187}, {"enter", 13}};
  for (const auto& k : known) EXPECT_EQ(XLookupKeyName(k.first), k.second) << k.first;
  // Names must match whole and in lower case: f1x is not taken as f1, and a capital A is unknown
  // although captions may write their hotkeys in capitals.
  for (const char* unknown :
       {"f0", "f13", "f1x", "home", "space", "tab", "del", "up", "A", "", "ä"}) {
    EXPECT_EQ(XLookupKeyName(unknown), 0) << unknown;
  }
}

TEST_F(ControlTest, MnemonicsMatchOnlyWhileVisibleAndHotkeysOnlyExactly) {
  TestContainer window(XRect(0, 0, 100, 100), "window");
  auto* item = new TestControl(XRect(0, 0, 10, 10), "&Quit[Ctrl+Q]");
  window.AddChild(item);
  // A bare 81 is the letter Q without modifiers, which is how a mnemonic arrives; 0x20051 is the
  // same key with Ctrl.
  const XEvent q(XE_HOTKEY, nullptr, 81);
  const XEvent ctrlQ(XE_HOTKEY, nullptr, 0x20051);
  const XEvent shiftCtrlQ(XE_HOTKEY, nullptr, 0x30051);
  EXPECT_TRUE(item->MatchesHotkey(q));
  EXPECT_TRUE(item->MatchesHotkey(ctrlQ));
  // An additional modifier is not ignored, so Shift+Ctrl+Q does not fire Ctrl+Q.
  EXPECT_FALSE(item->MatchesHotkey(shiftCtrlQ));
  // The code is right but the event type is not, and only hotkey events can match.
  EXPECT_FALSE(item->MatchesHotkey(XEvent(XE_KEYDOWN, nullptr, 0x20051)));
  // Hidden through its parent: the mnemonic stops, the hotkey still answers.
  window.SetVisible(false);
  EXPECT_FALSE(item->MatchesHotkey(q));
  EXPECT_TRUE(item->MatchesHotkey(ctrlQ));
  // Being inactive stops the hotkey too, which being hidden did not.
  item->SetActive(false);
  EXPECT_FALSE(item->MatchesHotkey(ctrlQ));
  // An unknown hotkey never matches, not even an event of code 0.
  TestControl home(XRect(0, 0, 1, 1), "Home[home]");
  EXPECT_FALSE(home.MatchesHotkey(XEvent(XE_HOTKEY, nullptr, 0)));
}

TEST_F(ControlTest, RectanglesAreRelativeToTheParentsClientOrigin) {
  TestContainer outer(XRect(100, 50, 200, 200), "outer");  // client origin (102, 52)
  TestContainer other(XRect(10, 10, 50, 50), "other");     // client origin (12, 12)
  auto* child = new TestControl(XRect(5, 6, 20, 10), "child");
  outer.AddChild(child);
  // Client origin plus relative position: 102 + 5 = 107 and 52 + 6 = 58. GetRect gives screen
  // coordinates, while the constructor and SetRect take relative ones.
  EXPECT_EQ(child->GetRect(), XRect(107, 58, 20, 10));
  child->SetRect(XRect(1, 1, 20, 10));
  EXPECT_EQ(child->GetRect(), XRect(103, 53, 20, 10));
  EXPECT_EQ(child->GetClientRect(), child->GetRect());
  // Moving to another parent keeps the relative position.
  outer.RemoveChild(child);
  // Without a parent there is no origin to add, so the relative position shows as it is.
  EXPECT_EQ(child->GetRect(), XRect(1, 1, 20, 10));
  other.AddChild(child);
  EXPECT_EQ(child->GetRect(), XRect(13, 13, 20, 10));
  // A moved container takes its children along.
  other.MoveBy(5, -3);
  // The parent moved by (5, -3), so the child goes from (13, 13) to (18, 10) although its relative
  // position is unchanged.
  EXPECT_EQ(child->GetRect(), XRect(18, 10, 20, 10));
  other.SetRect(XRect(0, 0, 50, 50));
  EXPECT_EQ(child->GetRect(), XRect(3, 3, 20, 10));
  // MoveTo takes screen coordinates, unlike SetRect: the child lands on (40, 41), not on (42, 43).
  child->MoveTo(40, 41);
  EXPECT_EQ(child->GetRect(), XRect(40, 41, 20, 10));
}

TEST_F(ControlTest, ResizingNotifiesTheHandlerWithTheNewSize) {
  RecordingHandler handler;
  TestControl control(XRect(0, 0, 30, 20), "c");
  control.SetEventHandler(&handler);
  control.ResizeTo(50, 25);
  // Exactly one notification is expected for the resize, with width and height as floats in the
  // two arguments.
  ASSERT_EQ(handler.events.size(), 1u);
  EXPECT_EQ(handler.events[0].type, XN_RESIZED);
  EXPECT_EQ(handler.events[0].sender, &control);
  EXPECT_FLOAT_EQ(handler.events[0].a.Float(), 50.0f);
  EXPECT_FLOAT_EQ(handler.events[0].b.Float(), 25.0f);
}

TEST_F(ControlTest, VisibilityIsEffectiveAndHidingTellsTheDesktop) {
  // Declared before the window so that it is destroyed after it; controls report to this link as
  // they go.
  RecordingDesktop desktop;
  TestContainer window(XRect(0, 0, 100, 100), "window");
  auto* a = new TestControl(XRect(0, 0, 10, 10), "a");
  auto* b = new TestControl(XRect(0, 0, 10, 10), "b");
  window.AddChild(a);
  window.AddChild(b);
  b->SetVisible(false);
  EXPECT_EQ(desktop.removed, std::vector<XControl*>{b});
  b->SetVisible(false);  // no change, nothing told
  EXPECT_EQ(desktop.removed.size(), 1u);
  desktop.removed.clear();
  window.SetVisible(false);
  EXPECT_FALSE(a->IsVisible());
  // Hiding the parent leaves the child's own flag alone. IsVisible also asks the parents, which is
  // why a comes back by itself later and b does not.
  EXPECT_TRUE(a->GetVisibleFlag());
  // The hidden window reports itself first and then its children in order, including b, which was
  // hidden already.
  EXPECT_EQ(desktop.removed, (std::vector<XControl*>{&window, a, b}));
  window.SetVisible(true);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FALSE(b->IsVisible());
  // A control that goes is forgotten by its parent and the desktop.
  desktop.removed.clear();
  delete a;
  EXPECT_EQ(window.GetChild(0), nullptr);
  EXPECT_EQ(desktop.removed, std::vector<XControl*>{a});
}

TEST_F(ControlTest, FocusRunsUpTheParentChain) {
  TestContainer window(XRect(0, 0, 100, 100), "window");
  auto* panel = new TestContainer(XRect(0, 0, 50, 50), "panel");
  auto* edit = new TestControl(XRect(0, 0, 10, 10), "edit");
  window.AddChild(panel);
  panel->AddChild(edit);
  edit->SetFocus(true);
  // Only edit was given the focus; the containers above it become focused through it, and lose it
  // with it.
  EXPECT_TRUE(panel->IsFocused());
  EXPECT_TRUE(window.IsFocused());
  edit->SetFocus(false);
  EXPECT_FALSE(window.IsFocused());
}

TEST_F(ControlTest, EventArgumentsKeepFloatsIntegersAndWholePointers) {
  int node = 0;
  const XEvent e(XN_CHANGED, nullptr, &node, -7);
  // The whole address has to survive the trip through the argument, and a negative integer must
  // keep its sign.
  EXPECT_EQ(e.a.Pointer(), &node);
  EXPECT_EQ(e.b.Int(), -7);
  const XEvent m(XE_MOUSEMOVE, nullptr, 12.5f, -3.25f);
  EXPECT_FLOAT_EQ(m.a.Float(), 12.5f);
  EXPECT_FLOAT_EQ(m.b.Float(), -3.25f);
  // The base handler takes nothing, so an event it is given counts as not handled.
  EXPECT_FALSE(XEventHandler().OnEvent(m));
  TestControl plain;
  EXPECT_EQ(plain.GetColor(), 0xff808080u);
}

}  // namespace
