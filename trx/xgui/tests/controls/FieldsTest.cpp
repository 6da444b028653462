// Labels, progress bars, groups, the line view, the edit box and the choice
// controls, headless on the recording renderer with fonts of fixed
// advances and a scripted clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XGroup.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XLineView.h"
#include "xgui_test/ToolkitFixture.h"

namespace {

using xgui_test::Listener;

// The sizes in these tests rest on the base fixture's font, 8 wide and 12 high, except where
// EditboxTest replaces it.
class FieldsTest : public xgui_test::ToolkitTest {
 protected:
  // The glyph quads drawn since the last clear.
  std::vector<xgui_test::DrawOp> Quads() const { return renderer.Of("quad"); }
};

TEST_F(FieldsTest, LabelsWrapAtSpacesOnlyWhenTheCaptionIsTooWide) {
  struct WrapCase {
    const char* caption;
    float width;
    int alignment;
    const char* drawn;  // the lines drawn, joined by "\n"
  };
  const WrapCase cases[] = {
      {"abcd efgh", 100, 0, "abcd efgh"},  // fits: unwrapped even without bit 0
      {"abcd efgh", 40, 0, "abcd\nefgh"},
      {"abcdefghijk", 40, 0, "abcdefghijk"},  // one word stays whole
      {"abcd efgh", 40, XLabel::kNoWrap, "abcd efgh"},
      {"ab\ncd efgh", 40, 0, "ab\ncd\nefgh"},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.caption);
    XLabel label(XRect(10, 20, c.width, 60), c.caption, c.alignment);
    renderer.ops.clear();
    label.Draw();
    // Rebuild the lines from the glyph positions: one per row.
    std::string lines;
    // Starting below zero keeps the first glyph from adding a line break.
    float row = -1;
    for (const xgui_test::DrawOp& q : Quads()) {
      if (row >= 0 && q.y0 != row) lines += "\n";
      row = q.y0;
      // Every glyph becomes a star, so the test compares the line lengths and breaks, not the
      // letters.
      lines += "*";
    }
    std::string expected;
    for (const char* p = c.drawn; *p != '\0'; ++p) {
      if (*p == '\n') {
        expected += "\n";
      } else {
        expected += "*";  // the space has its glyph too
      }
    }
    // The space at which a line is broken is not drawn: "abcd efgh" in 40 pixels gives two rows of
    // four glyphs, while unwrapped it gives one row of nine.
    EXPECT_EQ(lines, expected);
  }
  XLabel label(XRect(0, 0, 40, 60), "abcd efgh", 0);
  label.Wrap();
  EXPECT_STREQ(label.GetWrappedText().GetText(), "abcd\nefgh");
  // The widest line counts, 4 * 8 = 32, and the height is two lines of 12.
  EXPECT_EQ(label.GetWrappedWidth(), 32.0f);
  EXPECT_EQ(label.GetWrappedHeight(), 24.0f);
  // A new caption is wrapped at the next drawing only.
  label.SetCaption("ab cd ef gh ij");
  EXPECT_STREQ(label.GetWrappedText().GetText(), "abcd\nefgh");
  label.Draw();
  // "ab cd" is 5 * 8 = 40 wide, so a line that fills the width exactly still fits.
  EXPECT_STREQ(label.GetWrappedText().GetText(), "ab cd\nef gh\nij");
}

TEST_F(FieldsTest, CentredLabelsNeverStartLeftOrAboveTheClient) {
  struct CentreCase {
    const char* caption;
    float w, h;
    int alignment;
    float x, y;  // of the first glyph
  };
  // "ab" is 16 by 12, so centring in 40 by 40 adds (40 - 16) / 2 = 12 across or (40 - 12) / 2 = 14
  // down. The last caption is 64 wide and 12 high in 40 by 4; its offsets would be -12 and -4 and
  // are held at 0.
  const CentreCase cases[] = {
      {"ab", 40, 40, XLabel::kCentreX, 10 + 12, 20},
      {"ab", 40, 40, XLabel::kCentreY, 10, 20 + 14},
      {"abcdefgh", 40, 4, XLabel::kCentreX | XLabel::kCentreY, 10, 20},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.alignment);
    XLabel label(XRect(10, 20, c.w, c.h), c.caption, c.alignment);
    renderer.ops.clear();
    label.Draw();
    ASSERT_FALSE(Quads().empty());
    EXPECT_EQ(Quads()[0].x0, c.x);
    EXPECT_EQ(Quads()[0].y0, c.y);
  }
  // Transparent: a press goes to the parent, a hotkey nowhere.
  Listener parentSeen;
  // Hands whatever its children pass up to the listener, so the test can see which events reached
  // the parent.
  struct Parent : XContainer {
    explicit Parent(Listener* l) : XContainer(XRect(0, 0, 100, 100), "p"), seen(l) {}
    void Draw() override {}
    bool HandleEvent(const XEvent& e) override { return seen->OnEvent(e); }
    Listener* seen;
  } parent(&parentSeen);
  auto* label = static_cast<XLabel*>(parent.AddChild(new XLabel(XRect(0, 0, 50, 20), "x")));
  auto* bar =
      static_cast<XProgressBar*>(parent.AddChild(new XProgressBar(XRect(0, 0, 50, 20), "")));
  EXPECT_TRUE(label->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 1.0f, 1.0f)));
  EXPECT_TRUE(bar->HandleEvent(XEvent(XE_MOUSEMOVE, desktop, 1.0f, 1.0f)));
  EXPECT_FALSE(label->HandleEvent(XEvent(XE_HOTKEY, desktop, 'X')));
  // The press and the move arrived; the count would be 3 had the hotkey been passed up too.
  EXPECT_EQ(parentSeen.events.size(), 2u);
}

TEST_F(FieldsTest, ProgressBarsRoundTheirPercentageAndClamp) {
  struct ProgressCase {
    float set, held;
    int glyphs;  // "0%" 2, "50%" 3, "100%" 4
    float fill;
  };
  // The caption is rounded but the fill is not: 0.996 reads "100%" with four glyphs, yet fills 96
  // * 0.996 = 95.616 of the 96 pixels inside the bar. Values outside 0 to 1 are clamped when set.
  const ProgressCase cases[] = {{0.004f, 0.004f, 2, 0.38416f},
                                {0.5f, 0.5f, 3, 48.0f},
                                {0.996f, 0.996f, 4, 95.616f},
                                {-1.0f, 0.0f, 2, 0.0f},
                                {2.0f, 1.0f, 4, 96.0f}};
  XProgressBar bar(XRect(0, 0, 100, 20), "");
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.set);
    bar.SetProgress(c.set);
    EXPECT_EQ(bar.GetProgress(), c.held);
    renderer.ops.clear();
    bar.Draw();
    EXPECT_EQ(static_cast<int>(Quads().size()), c.glyphs);
    bool filled = false;
    for (const xgui_test::DrawOp& f : renderer.Of("fill")) {
      // Other parts are filled as well, so the bar's own fill is picked out by its colour.
      if (f.c[0] != 0xff4060a0u) continue;
      filled = true;
      EXPECT_NEAR(f.x1 - f.x0, c.fill, 1e-3);
    }
    // With nothing to show, the bar may leave out the fill altogether.
    EXPECT_TRUE(filled || c.fill == 0.0f);
  }
}

TEST_F(FieldsTest, GroupsFillTheirRectAndPassHotkeysToChildren) {
  XGroup group(XRect(10, 10, 100, 80), "hidden title");
  EXPECT_EQ(group.GetClientRect(), XRect(10, 10, 100, 80));
  auto* box = static_cast<XStatebox*>(group.AddChild(new XStatebox(XRect(5, 5, 1, 1), "&s")));
  // A child's position is given relative to the group and stored absolute: 10 + 5 = 15.
  EXPECT_EQ(box->GetRect().x, 15.0f);
  renderer.ops.clear();
  group.Draw();
  ASSERT_FALSE(renderer.Of("fill").empty());
  EXPECT_EQ(renderer.Of("fill")[0].c[0], 0x20ffffffu);
  // The caption marks a small "s" and the hotkey is a capital one, so case does not matter.
  EXPECT_TRUE(group.HandleEvent(XEvent(XE_HOTKEY, desktop, 'S')));
  // Unlike the hotkey, this mouse press is left unused by the group.
  EXPECT_FALSE(group.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 20.0f, 20.0f)));
}

class HoledLineView : public XLineView {
 public:
  using XLineView::XLineView;
  // Empties one entry but leaves the later ones where they are, which makes a hole. The index must
  // hold a line, or the count no longer matches the table.
  void Punch(int index) {
    m_lines[index].reset();
    --m_lineCount;
  }
};

TEST_F(FieldsTest, LineViewsColourByMarkSkipHolesAndKeepToTheirRows) {
  // 6 pixels of the height go to the border, which leaves 39 for the rows.
  HoledLineView view(XRect(0, 0, 200, 6 + 3 * 13));  // 3 rows of 12 + 1
  EXPECT_EQ(view.GetClientRect(), XRect(4, 2, 192, 39));
  EXPECT_EQ(view.GetVisibleRows(), 3);
  const char* lines[] = {"?x", "??x", "plain", "!warn", "&ok", ">in", "|info"};
  for (const char* l : lines) view.AddLine(l);
  // Takes out "plain", so the later lines have an empty entry before them.
  view.Punch(2);
  renderer.ops.clear();
  view.Draw();
  // Rows + 1 lines: "?x" (1 glyph), "??x" (2), the hole takes no row, "!warn" (4), "&ok" (2).
  const std::vector<xgui_test::DrawOp> q = Quads();
  ASSERT_EQ(q.size(), 9u);
  EXPECT_EQ(q[0].c[0], 0xffff0000u);
  EXPECT_EQ(q[1].c[0], 0xffff0000u);
  EXPECT_EQ(q[2].c[0], 0xffff0000u);
  EXPECT_EQ(q[3].c[0], 0xffffff00u);
  // "!warn" is entry 3 but stands in the third row, because the hole before it takes no space.
  EXPECT_EQ(q[3].y0, 2 + 2 * 13.0f);
  EXPECT_EQ(q[7].c[0], 0xff00ff00u);
  EXPECT_EQ(q[7].y0, 2 + 3 * 13.0f);
  // A zero-height client: the frame only.
  XLineView flat(XRect(0, 0, 100, 6));
  flat.AddLine("text");
  renderer.ops.clear();
  flat.Draw();
  // Without height even the one extra line that is drawn below full rows is left out.
  EXPECT_TRUE(Quads().empty());
  EXPECT_FALSE(renderer.Of("line").empty());
  // Clear empties the table; lines come back from entry 0.
  view.Clear();
  EXPECT_EQ(view.GetLineCount(), 0);
  EXPECT_EQ(view.AddLine("again"), 0);
  // Each line gets the next index, up to 299, so the table holds at least 300 lines at once.
  for (int i = 1; i < 300; ++i) EXPECT_EQ(view.AddLine("more"), i);
}

class EditboxTest : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    // The widths below count on 6 pixels for each character.
    UseFonts(6, 12);
  }
  bool Key(XEditbox& box, int key) { return box.HandleEvent(XEvent(XE_KEYDOWN, desktop, key)); }
  bool Char(XEditbox& box, int c) { return box.HandleEvent(XEvent(XE_CHAR, desktop, c)); }
  bool CaretDrawn(XEditbox& box) {
    renderer.ops.clear();
    box.Draw();
    for (const xgui_test::DrawOp& l : renderer.Of("line")) {
      // A vertical line in this colour is taken for the caret; lines of another direction or
      // colour are passed over.
      if (l.x0 == l.x1 && l.c[0] == 0xff000000u) return true;
    }
    return false;
  }
};

TEST_F(EditboxTest, TheFilterAndTheEditingKeys) {
  XEditbox box(XRect(0, 0, 200, 16), "");
  Listener l;
  box.SetEventHandler(&l);
  EXPECT_EQ(box.GetClientRect(), XRect(1, 1, 198, 14));
  EXPECT_TRUE(box.CanTakeFocus());
  for (char c : std::string(".-,")) EXPECT_FALSE(Char(box, c)) << c;
  for (char c : std::string("aZ09 _\\/:`")) EXPECT_TRUE(Char(box, c)) << c;
  EXPECT_STREQ(box.GetCaption().GetText(), "aZ09 _\\/:`");
  // Ten characters were accepted and ten changes told, so the refused ones sent nothing.
  EXPECT_EQ(l.Count(XN_CHANGED), 10);
  box.SetAnyCharacter(true);
  EXPECT_TRUE(Char(box, '.'));
  box.SetCaption("abc");  // shorter than the caret
  // A caret that lies beyond the new text goes to the start, not to the new end.
  EXPECT_EQ(box.GetCaretPos(), 0);
  l.events.clear();
  struct KeyCase {
    int key;
    bool used;
    int caret;
    const char* text;
    int changed;
  };
  // The rows run in order on the same box, each starting from the text and caret the last one
  // left. The changed column is a running total: deleting at the end adds one, while Backspace at
  // the start adds none.
  const KeyCase keys[] = {
      {0x08, true, 0, "abc", 0},  // Backspace at 0
      {0x23, true, 3, "abc", 0},  // End
      {0x2e, true, 3, "abc", 1},  // Delete at the end: told, nothing changed
      {0x08, true, 2, "ab", 2},  {0x25, true, 1, "ab", 2}, {0x27, true, 2, "ab", 2},
      {0x27, true, 2, "ab", 2},  {0x24, true, 0, "ab", 2}, {0x2e, true, 0, "b", 3},
      {0x0d, false, 0, "b", 3},  // Return: not the box's
  };
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(Key(box, k.key), k.used);
    EXPECT_EQ(box.GetCaretPos(), k.caret);
    EXPECT_STREQ(box.GetCaption().GetText(), k.text);
    EXPECT_EQ(l.Count(XN_CHANGED), k.changed);
  }
  // The handler hears of each of the ten keys, including Return, which the box does not use.
  EXPECT_EQ(l.Count(XN_KEYDOWN), 10);
  // A handler that takes Return keeps it from the box; key releases are told.
  l.keyDownAnswer = true;
  EXPECT_TRUE(Key(box, 0x0d));
  // Delete would remove the "b" at the caret, but the handler has already taken the key.
  EXPECT_TRUE(Key(box, 0x2e));
  EXPECT_STREQ(box.GetCaption().GetText(), "b");
  EXPECT_TRUE(box.HandleEvent(XEvent(XE_KEYUP, desktop, 0x41)));
  EXPECT_EQ(l.events.back().type, XN_KEYUP);
  EXPECT_EQ(l.events.back().a.Int(), 0x41);
}

TEST_F(EditboxTest, TypingPastTheEdgeScrollsByHalfAndHomeShowsTheStart) {
  // 63 wide: W - 1 = 62, so 10 glyphs of 6 fit (60).
  XEditbox box(XRect(0, 0, 64, 16), "");
  for (int i = 0; i < 10; ++i) Char(box, 'a' + i);
  box.Draw();
  // Ten characters fill 60 pixels, so the view has not moved yet and the caret stands right after
  // them.
  EXPECT_EQ(box.GetFirstVisible(), 0);
  EXPECT_EQ(box.GetVisibleCount(), 10);
  EXPECT_EQ(box.GetCaretX(), 60.0f);
  Char(box, 'k');
  box.Draw();
  EXPECT_EQ(box.GetFirstVisible(), 5);  // half of the 10 shown
  EXPECT_STREQ(box.GetVisibleText().GetText(), "fghijk");
  // The caret is behind character 11 and the view starts at 5, so it is drawn at (11 - 5) * 6 =
  // 36.
  EXPECT_EQ(box.GetCaretX(), 36.0f);
  Key(box, 0x24);
  box.Draw();
  EXPECT_EQ(box.GetFirstVisible(), 0);
  EXPECT_STREQ(box.GetVisibleText().GetText(), "abcdefghij");
  // A click at 20 px puts the caret after the characters reaching it.
  box.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 1.0f + 20.0f, 5.0f));
  // Three characters end at 18 and the fourth at 24, so the fourth is the first to reach 20 and
  // the caret goes behind it.
  EXPECT_EQ(box.GetCaretPos(), 4);
}

TEST_F(EditboxTest, TheCaretBlinksByTheClockWithTheWrapPhase) {
  XEditbox box(XRect(0, 0, 100, 16), "abc");
  desktop->AddChild(&box);
  // The box needs the focus for its caret to be drawn, and it must be on the desktop to get it.
  desktop->SetFocusControl(&box);
  ASSERT_TRUE(box.IsFocused());
  const uint32_t move = input.now = 5000;
  Key(box, 0x23);
  struct BlinkCase {
    uint32_t after;
    bool shown;
  };
  // The times agree with an unsigned "move minus now", taken modulo 500 and shown below 300. 2^32
  // leaves 296, so 296 ms gives 0 and shows, 297 gives 499 and hides, 496 gives 300 and hides, and
  // 497 gives 299 and shows.
  const BlinkCase cases[] = {{0, true}, {296, true}, {297, false}, {496, false}, {497, true}};
  for (const BlinkCase& c : cases) {
    SCOPED_TRACE(c.after);
    input.now = move + c.after;
    EXPECT_EQ(CaretDrawn(box), c.shown);
  }
  box.SetActive(false);
  // The clock is set back to a moment when the caret would show, so only the inactive state can
  // hide it.
  input.now = move;
  EXPECT_FALSE(CaretDrawn(box));
  // The box lives on the stack, so it must leave the desktop before it is destroyed.
  desktop->RemoveChild(&box);
}

TEST_F(EditboxTest, ABoxTooNarrowForOneCharacterStillWorks) {
  XEditbox box(XRect(0, 0, 3, 16), "abcdef");
  Key(box, 0x23);
  box.Draw();
  // With no character shown, half a view is no step at all, so the first visible character stays 0
  // although the caret is at 6.
  EXPECT_EQ(box.GetVisibleCount(), 0);
  EXPECT_EQ(box.GetFirstVisible(), 0);
  EXPECT_EQ(box.GetCaretX(), 0.0f);
  EXPECT_TRUE(Char(box, 'g'));
  EXPECT_TRUE(Key(box, 0x25));
  box.Draw();
  // The typed character moves the caret from 6 to 7, and the Left key takes it back.
  EXPECT_EQ(box.GetCaretPos(), 6);
  EXPECT_TRUE(box.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 2.0f, 2.0f)));
  // No character is visible for the click to reach, so the caret goes to the start.
  EXPECT_EQ(box.GetCaretPos(), 0);
}

TEST_F(FieldsTest, RadioGroupsKeepOneOnAndLayTheirButtonsInColumns) {
  // Line 12: buttons 14 high from y 15, a gap of 2: two fit in 50.
  XRadioGroup group(XRect(10, 0, 200, 50), "Pick");
  Listener l;
  group.SetEventHandler(&l);
  XRadiobutton* a = group.AddRadioButton("aaaa");
  XRadiobutton* b = group.AddRadioButton("b");
  XRadiobutton* c = group.AddRadioButton("cc");
  EXPECT_EQ(a->GetRect(), XRect(10, 15, 4 * 8 + 20, 14));
  EXPECT_EQ(b->GetRect().y, 31.0f);
  // A third button in the first column would start at 31 + 16 = 47 and end at 61, past the height
  // of 50, so it opens a new column. That one starts 10 pixels after the widest button of the
  // first, which is 52 wide.
  EXPECT_EQ(c->GetRect().x, 10 + 52 + 10.0f);
  EXPECT_EQ(c->GetRect().y, 15.0f);
  EXPECT_EQ(c->GetParent(), &group);
  EXPECT_EQ(group.AddChild(nullptr), nullptr);
  // Code turns two on: the later one wins.
  a->SetChecked(true);
  c->SetChecked(true);
  // SetChecked on a button does not turn off the others; SyncSelection restores the rule that only
  // one is on.
  group.SyncSelection();
  EXPECT_EQ(group.GetSelected(), c);
  EXPECT_FALSE(a->IsChecked());
  group.Select(b);
  EXPECT_EQ(group.GetSelected(), b);
  EXPECT_FALSE(c->IsChecked());
  // A press on the one that is on keeps it on and tells the group's handler.
  EXPECT_TRUE(group.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 12.0f, 33.0f)));
  EXPECT_TRUE(b->IsChecked());
  // The handler is told although the selection did not change.
  EXPECT_EQ(l.Count(XN_CLICKED), 1);
  EXPECT_TRUE(group.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 75.0f, 16.0f)));
  EXPECT_EQ(group.GetSelected(), c);
  EXPECT_FALSE(b->IsChecked());
  // No button lies under this point, so the group leaves the press unused.
  EXPECT_FALSE(group.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 190.0f, 45.0f)));
  // Inactive buttons take nothing; moving carries them.
  group.SetActive(false);
  EXPECT_FALSE(a->IsActive());
  // The point lies on the first button, so it is the inactive state that refuses the press.
  EXPECT_FALSE(group.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 12.0f, 17.0f)));
  group.MoveBy(5, 5);
  EXPECT_EQ(a->GetRect().x, 15.0f);
  // On its own a radio button sends nothing and never turns off.
  XRadiobutton alone(XRect(0, 0, 1, 1), "x");
  alone.SetEventHandler(&l);
  alone.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 0.0f, 0.0f));
  alone.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 0.0f, 0.0f));
  EXPECT_TRUE(alone.IsChecked());
  // The two clicks are those the group sent earlier, so the lone button's presses added none.
  EXPECT_EQ(l.Count(XN_CLICKED), 2);
}

TEST_F(FieldsTest, StateBoxesCycleAndTogglesFlip) {
  XStatebox box(XRect(0, 0, 1, 1), "st");
  Listener l;
  box.SetEventHandler(&l);
  // Five states run from 0 to 4; the sixth glyph read below shows the wrap back to state 0.
  box.SetStateCount(5);
  std::string glyphs;
  for (int i = 0; i < 6; ++i) {
    glyphs += XStatebox::GlyphOf(box.GetState());
    box.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 0.0f, 0.0f));
  }
  EXPECT_EQ(glyphs, " .+ab ");
  EXPECT_EQ(l.Count(XN_CLICKED), 6);
  // The letters start at state 3, so state 25 is the 23rd letter, "w".
  EXPECT_EQ(XStatebox::GlyphOf(25), 'w');
  box.SetState(4);
  box.SetStateCount(2);
  // A count of 2 is refused and 5 stays. Below, 40 is cut to 26, and 4 is accepted and pulls the
  // state from 25 down to 3.
  EXPECT_EQ(box.GetStateCount(), 5);
  box.SetStateCount(40);
  EXPECT_EQ(box.GetStateCount(), 26);
  box.SetState(30);
  EXPECT_EQ(box.GetState(), 25);
  box.SetStateCount(4);
  EXPECT_EQ(box.GetState(), 3);
  box.SetState(-1);
  EXPECT_EQ(box.GetState(), 3);

  XToggleButton toggle(XRect(0, 0, 60, 20), "T");
  toggle.SetEventHandler(&l);
  l.events.clear();
  toggle.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 1.0f, 1.0f));
  EXPECT_EQ(toggle.GetState(), 1);
  toggle.Draw();
  // The shadow is read after a drawing: gone while the toggle is on, back when it is off.
  EXPECT_FALSE(toggle.HasDropShadow());
  toggle.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 1.0f, 1.0f));
  EXPECT_EQ(toggle.GetState(), 0);
  EXPECT_EQ(l.Count(XN_CLICKED), 2);
  // Any state but 0 should count as on here, so a press takes 7 to 0 rather than to 8 or 1.
  toggle.SetState(7);
  toggle.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 1.0f, 1.0f));
  EXPECT_EQ(toggle.GetState(), 0);
  toggle.Draw();
  EXPECT_TRUE(toggle.HasDropShadow());
}

}  // namespace
