// Static texts (measured defaults, the one-line and wrapped paths, glyphs
// recorded while hovered) and text edits (typing, keys, limits, scrolling,
// the held edit mode, the caret's blink), the keys coming through the
// scripted keyboard of the real manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "gui_test/GuiFixture.h"
#include "ostra71/game/Ostra.h"

namespace {

using Lines = std::vector<std::string>;

std::string Narrow(const BLWString& text) {
  // The returned string copies the characters before the temporaries they come from go away at the
  // end of the statement.
  return BLWString(text).ToNarrow().GetText();
}

// Records the events that come down the tree.
class RecordingBox : public UIContainer {
 public:
  const char* GetClassName() const override { return "UIRecordingBox"; }
  bool HandleEvent(const UIEvent& event) override {
    // Recorded before the base class sees the event, so it is kept whatever the base does with it.
    events.push_back(event.GetType());
    return UIContainer::HandleEvent(event);
  }
  std::vector<int> events;
};

class Texts : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    // 16 x 32 glyphs: at a text height of 20 each is 10 units wide.
    UseTestFont();
    top.SetRect(-1000, -1000, 3024, 2768);
  }
  void TearDown() override {
    // The text is destroyed while the font and services of the base are still up.
    loaded.reset();
    GuiTest::TearDown();
  }
  // The fixture owns the text. Each Load replaces the last one, so a pointer from an earlier call
  // must not be used again.
  UIStaticText* Load(const std::string& attributes) {
    loaded = LoadLayout("<StaticText id='t' font='base:Fonts/t' " + attributes + "/>");
    return loaded != nullptr ? dynamic_cast<UIStaticText*>(loaded.get()) : nullptr;
  }
  // The corners of the recorded link glyphs after a draw.
  std::vector<TextPoint> LinkCorners(UIStaticText* text) {
    TextManager::GetInstance()->HitTestLink(TextPoint{-1, -1});  // empties the list
    // The list has to be emptied before this draw, or corners from an earlier one would be counted
    // with the new ones.
    text->Draw(top, -30000);
    std::vector<TextPoint> corners;
    for (const TextLinkRect& r : TextManager::GetInstance()->GetLinkRects())
      corners.push_back(r.corner);
    return corners;
  }

  std::unique_ptr<UIBase> loaded;
  UIPlacement top;
};

TEST_F(Texts, AnUnsizedTextTakesItsMeasuredWidthAndItsTextHeight) {
  UIStaticText* text = Load("text='Hello' textheight='20'");
  ASSERT_NE(text, nullptr);
  // Five glyphs of 10 units each. The height is the text height, and both are only defaults: the
  // second load keeps its given 7 and 9.
  EXPECT_FLOAT_EQ(text->GetWidth(), 50);
  EXPECT_FLOAT_EQ(text->GetHeight(), 20);
  EXPECT_FLOAT_EQ(text->GetTextWidth(), 50);
  text = Load("text='Hello' textheight='20' width='7' height='9'");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetWidth(), 7);
  EXPECT_EQ(text->GetHeight(), 9);
}

TEST_F(Texts, AttributesAndTheirAliasesAndAMissingFont) {
  UIStaticText* text = Load(
      "text='k' singleLine='yes' charSpace='3' lineSpace='4' textHAlign='right' "
      "textVAlign='top' textcolor='ff0000:80' width='10' height='10'");
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsSingleLine());
  EXPECT_EQ(text->GetCharSpacing(), 3);
  EXPECT_EQ(text->GetLineSpacing(), 4);
  // Right is 2 across and top is 0 down, and the two digits after the colon in the colour are a
  // hexadecimal alpha.
  EXPECT_EQ(text->GetHAlign(), 2);
  EXPECT_EQ(text->GetVAlign(), 0);
  EXPECT_EQ(text->GetColor().a, 0x80);
  EXPECT_EQ(Narrow(text->GetTextKey()), "k");
  // Clears the log, so that the missing font's line stands alone in the check below.
  TakeLines();
  // A text without a font is refused outright, and no element comes back.
  EXPECT_EQ(LoadLayout("<StaticText id='nofont' text='x'/>"), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"UIStaticText: No font defined for 'nofont'"});
}

TEST_F(Texts, AOneLineTextFollowsItsAlignmentsEvenWhenNotSingleLineAWrappedOneDoesNot) {
  struct Case {
    const char* attributes;
    float firstX, firstY;
  };
  // "§{a}" makes the glyphs a link, whose corners the text manager records.
  const Case kCases[] = {
      {"textHAlign='right' textVAlign='bottom'", 180, 20},
      {"textHAlign='center' textVAlign='center'", 90, 10},
      {"textHAlign='left' textVAlign='top' singleLine='true'", 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attributes);
    UIStaticText* text =
        Load(std::string("textheight='20' width='200' height='40' ") + c.attributes);
    ASSERT_NE(text, nullptr);
    text->SetText(u"\u00a7{a}Hi");
    // Has to be set before the draw, since link glyphs are recorded only for the text under the
    // mouse.
    services.hovered = text;
    std::vector<TextPoint> corners = LinkCorners(text);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_FLOAT_EQ(corners[0].x, c.firstX);
    EXPECT_FLOAT_EQ(corners[0].y, c.firstY);
    // Only the two letters count: the link mark in front of them takes no width.
    EXPECT_FLOAT_EQ(text->GetDrawnWidth(), 20);
  }
  // Three lines in a width of 60: wrapped from the top left, whatever the
  // alignments.
  UIStaticText* text =
      Load("textheight='20' width='60' height='100' textHAlign='right' textVAlign='bottom'");
  ASSERT_NE(text, nullptr);
  text->SetText(u"\u00a7{a}aaaa bbbb cccc");
  services.hovered = text;
  std::vector<TextPoint> corners = LinkCorners(text);
  ASSERT_FALSE(corners.empty());
  EXPECT_FLOAT_EQ(corners[0].x, 0);
  EXPECT_FLOAT_EQ(corners[0].y, 0);
  // Two words with their space need 90 units and only 60 are there, so each word takes a line of
  // its own: 3 * 20 = 60.
  EXPECT_FLOAT_EQ(text->GetWrappedHeight(), 60);
  EXPECT_GT(text->GetDrawnHeight(), 40);
}

TEST_F(Texts, GlyphsAreRecordedExactlyWhileTheTextIsHoveredAndRoundingComesBack) {
  UIStaticText* text = Load("textheight='20' width='200' height='40' roundcoordinates='false'");
  ASSERT_NE(text, nullptr);
  text->SetText(u"\u00a7{a}Hi");
  services.hovered = nullptr;
  EXPECT_TRUE(LinkCorners(text).empty());
  services.hovered = text;
  EXPECT_EQ(LinkCorners(text).size(), 2u);
  text->Sleep();
  // A sleeping text draws nothing and returns the order it was given. Awake it uses one, so 5
  // becomes 6.
  EXPECT_EQ(text->Draw(top, 5), 5);
  text->WakeUp();
  EXPECT_EQ(text->Draw(top, 5), 6);
  // Another text drawn after it records nothing.
  auto other = LoadLayout("<StaticText id='o' font='base:Fonts/t' width='100' height='20'/>");
  ASSERT_NE(other, nullptr);
  auto* second = static_cast<UIStaticText*>(other.get());
  second->SetText(u"\u00a7{b}Yo");
  // The mouse is still over the first text, so drawing the second leaves the emptied list empty.
  EXPECT_TRUE(LinkCorners(second).empty());
}

// A text edit 200 x 40 at (100, 100) in a recording box, shown by the real
// manager; a click on it begins editing.
class Edits : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    BLRegisterClass<RecordingBox>("UIRecordingBox");
    UseTestFont();
    pictures->files["UI/caret.dds"] = gfx_test::Dds24(2, 4, 255);
    pictures->files["UI/field.dds"] = gfx_test::Dds24(4, 4, 90);
  }
  UITextEdit* Show(const std::string& attributes) {
    auto loaded = LoadLayout(
        "<RecordingBox id='r'><TextEdit id='e' x='100' y='100' width='200' height='40' "
        "font='base:Fonts/t' textHeight='20' cursorimage='UI/caret.dds' " +
        attributes + "><normal image='UI/field.dds'/></TextEdit></RecordingBox>");
    box = dynamic_cast<RecordingBox*>(loaded.get());
    if (box == nullptr) return nullptr;
    // The box must outlive this function, so the pointer gives it up. This comes after the null
    // check, so a tree of the wrong type is still freed on the early return.
    loaded.release();
    box->Show();
    return static_cast<UITextEdit*>(box->FindById("e"));
  }
  // Typed characters and keys reach the edit in one frame.
  void Frame() { manager->Update(); }
  // Keeps the edit's own events, 2 for a changed text and 9 for Enter, and drops what else came
  // down the tree. It also empties the record, so each check sees only the events since the last
  // one.
  std::vector<int> TakeEvents() {
    std::vector<int> events;
    for (int e : box->events)
      if (e == 2 || e == 9) events.push_back(e);
    box->events.clear();
    return events;
  }

  RecordingBox* box = nullptr;
};

TEST_F(Edits, AFullTextRefusesCharactersButTakesBackspaceAndDelete) {
  UITextEdit* edit = Show("maxtextlength='5'");
  ASSERT_NE(edit, nullptr);
  // Inside the edit, which covers 100 to 300 across and 100 to 140 down.
  ClickAt(150, 120);
  ASSERT_TRUE(edit->IsEditing());
  EXPECT_EQ(input.mode, 1);
  Type(u"abcdef");
  Frame();
  EXPECT_EQ(Narrow(edit->GetText()), "abcde");
  // Five events of type 2, one for each accepted letter. The refused f sends none.
  EXPECT_EQ(TakeEvents(), (std::vector<int>(5, 2)));
  PressKey(UITextEdit::kKeyBackspace);
  Type(u"x");
  Frame();
  // Keys and characters of one frame are handled in the order they came. Were the x taken first,
  // the full text would refuse it and the result would be "abcd".
  EXPECT_EQ(Narrow(edit->GetText()), "abcdx");
  PressKey(UITextEdit::kKeyDelete);  // at the end: nothing
  PressKey(UITextEdit::kKeyHome);
  PressKey(UITextEdit::kKeyDelete);
  PressKey(UITextEdit::kKeyRight);
  Type(u"y");
  Frame();
  // Home and Delete leave "bcdx", Right puts the caret after the b, and the y goes in there. The
  // Delete has also made the room that the y needs.
  EXPECT_EQ(Narrow(edit->GetText()), "bycdx");
  // One event each for Backspace, x, the second Delete and y. The Delete at the end and the caret
  // keys change nothing and send nothing.
  EXPECT_EQ(TakeEvents(), (std::vector<int>{2, 2, 2, 2}));
}

TEST_F(Edits, TheFirstKeyOfAFreshEditReplacesItsTextAndBackspaceAtZeroEmptiesSilently) {
  UITextEdit* edit = Show("prompt='&gt; '");
  ASSERT_NE(edit, nullptr);
  edit->SetText(u"old");
  EXPECT_EQ(Narrow(edit->GetDisplayText()), "> old");
  ClickAt(150, 120);
  Type(u"ne");
  Frame();
  // Only the n replaces "old"; the e is then added as usual. The prompt is shown in front but is
  // never part of the text.
  EXPECT_EQ(Narrow(edit->GetText()), "ne");
  EXPECT_EQ(Narrow(edit->GetDisplayText()), "> ne");
  TakeEvents();

  edit->SetReplaceOnType(true);
  PressKey(UITextEdit::kKeyHome);  // clears the flag
  Type(u"x");
  Frame();
  // Home has also put the caret at 0, so the x is inserted in front and the text survives.
  EXPECT_EQ(Narrow(edit->GetText()), "xne");
  TakeEvents();

  edit->SetEditState({u"kept", 0, true, true});
  PressKey(UITextEdit::kKeyBackspace);
  Frame();
  EXPECT_EQ(Narrow(edit->GetText()), "");
  // The text is emptied without event 2, so whoever follows the text through events is not told of
  // it.
  EXPECT_TRUE(TakeEvents().empty());
  EXPECT_FALSE(edit->GetReplaceOnType());
}

TEST_F(Edits, ControlAndForbiddenCharactersAreIgnored) {
  UITextEdit* edit = Show("");
  ASSERT_NE(edit, nullptr);
  // Two characters, a slash and one backslash.
  edit->SetForbiddenCharacters(u"/\\");
  ClickAt(150, 120);
  Type(u"a/\tb\\c");
  Frame();
  // The tab is dropped as a control character, without being on the forbidden list.
  EXPECT_EQ(Narrow(edit->GetText()), "abc");
  PressKey(UITextEdit::kKeyLeft);
  PressKey(UITextEdit::kKeyLeft);
  PressKey(UITextEdit::kKeyBackspace);
  Frame();
  EXPECT_EQ(Narrow(edit->GetText()), "bc");
  // Two steps left from 3 put the caret at 1, and Backspace removes the a before it and moves the
  // caret along to 0.
  EXPECT_EQ(edit->GetCursorPosition(), 0);
}

TEST_F(Edits, EndScrollsALongLeftAlignedTextToKeepALineHeightBeforeTheMarginHomeScrollsBack) {
  UITextEdit* edit = Show("textMarginX='4'");
  ASSERT_NE(edit, nullptr);
  edit->SetText(u"abcdefghijklmnopqrstuvwxyz");  // 260 units
  ClickAt(150, 120);
  PressKey(UITextEdit::kKeyEnd);
  Frame();
  EXPECT_EQ(edit->GetCursorPosition(), 26);
  // The caret keeps the room of one line height (20) before 200 - 4.
  EXPECT_FLOAT_EQ(edit->GetCursorX(), 176);
  // Unscrolled, the caret would be at 4 + 260 = 264. Bringing it to 176 takes a scroll of -88, so
  // a scroll to the left is negative.
  EXPECT_FLOAT_EQ(edit->GetScroll(), 176 - (260 + 4));
  PressKey(UITextEdit::kKeyHome);
  Frame();
  EXPECT_EQ(edit->GetScroll(), 0);
  // At the start the caret stands at the margin of 4, and one glyph further on at 14.
  EXPECT_FLOAT_EQ(edit->GetCursorX(), 4);
  // One step right of the start stays unscrolled.
  PressKey(UITextEdit::kKeyRight);
  Frame();
  EXPECT_EQ(edit->GetScroll(), 0);
  EXPECT_FLOAT_EQ(edit->GetCursorX(), 14);
}

TEST_F(Edits, AHeldEditModeIgnoresPressesEnterSendsNineAndEndsEditing) {
  UITextEdit* edit = Show("");
  ASSERT_NE(edit, nullptr);
  // Held before editing began, the mode keeps the edit out of it: the click neither presses nor
  // starts it.
  edit->HoldEditMode(true);
  ClickAt(150, 120);
  EXPECT_NE(edit->GetState(), UISelectable::kPressed);
  EXPECT_FALSE(edit->IsEditing());
  edit->HoldEditMode(false);
  ClickAt(150, 120);
  EXPECT_EQ(edit->GetState(), UISelectable::kPressed);
  ASSERT_TRUE(edit->IsEditing());
  Type(u"ok");
  PressKey(UITextEdit::kKeyEnter);
  Frame();
  EXPECT_EQ(TakeEvents(), (std::vector<int>{2, 2, 9}));
  EXPECT_FALSE(edit->IsEditing());
  // The mouse is still over the edit after Enter, so it falls back to highlighted and not to
  // normal.
  EXPECT_EQ(edit->GetState(), UISelectable::kHighlighted);
  EXPECT_FALSE(manager->IsKeyboardCaptured());
  // Held while editing: Enter keeps it pressed.
  ClickAt(150, 120);
  // The hold freezes whichever mode is on, so set during editing it keeps the edit in it. Enter
  // still sends its 9.
  edit->HoldEditMode(true);
  PressKey(UITextEdit::kKeyEnter);
  Frame();
  EXPECT_EQ(TakeEvents(), (std::vector<int>{9}));
  EXPECT_TRUE(edit->IsEditing());
  // Going to sleep ends editing.
  edit->Sleep();
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_FALSE(manager->IsKeyboardCaptured());
}

TEST_F(Edits, TheCaretBlinksOnTheGraphicsTimer) {
  UITextEdit* edit = Show("");
  ASSERT_NE(edit, nullptr);
  // The engine's timer runs on the fixture's fake clock.
  Ostra::Timer.Update();
  ClickAt(150, 120);
  Bitmap* caret = edit->GetCursorImage();
  struct Step {
    double seconds;  // after the edit began
    bool shown;
  };
  double elapsed = 0;
  for (const Step& s :
       {Step{0.0, true}, Step{0.39, true}, Step{0.5, false}, Step{0.74, false}, Step{0.76, true}}) {
    SCOPED_TRACE(s.seconds);
    // The steps hold times since the start while the clock wants the difference: from 0.39 to 0.5
    // it moves on by 110 ms.
    ostra_test::AdvanceMs((s.seconds - elapsed) * 1000);
    elapsed = s.seconds;
    // The timer has to be updated before the frame, or the edit would still see the previous
    // step's time.
    Ostra::Timer.Update();
    Frame();
    EXPECT_EQ(caret->IsVisible(), s.shown);
  }
}

TEST_F(Edits, BadAttributesFailWithTheirLines) {
  pictures->files["UI/tiny.dds"] = gfx_test::Dds24(1, 1, 9);
  struct Case {
    const char* xml;
    const char* line;
  };
  // Each case breaks one thing and must log exactly one line, so a second complaint about the same
  // fault would fail the test. Lines name the attribute in its mixed spelling even when the layout
  // writes it in lower case.
  const Case kCases[] = {
      {"<TextEdit id='e' font='f' cursorimage='UI/caret.dds' textHeight='-1'/>",
       "?UITextEdit 'e': Invalid textHeight -1.000000"},
      {"<TextEdit id='e' font='f' cursorimage='UI/none.dds'/>",
       "?UITextEdit 'e': Could not create bitmap 'UI/none.dds'"},
      {"<TextEdit id='e' font='f' cursorimage='UI/caret.dds' cursorwidth='0.5'/>",
       "?UITextEdit 'e': Invalid cursorWidth 0.500000"},
      {"<TextEdit id='e' font='f' cursorimage='UI/caret.dds' cursorheight='0'/>",
       "?UITextEdit 'e': Invalid cursorHeight 0.000000"},
      {"<TextEdit id='e' font='f' cursorimage='UI/caret.dds'><normal><left width='0'/></normal>"
       "</TextEdit>",
       "?UITextEdit 'e': Invalid image width '0'"},
      {"<TextEdit id='e' font='f' cursorimage='UI/caret.dds'><pressed><right height='x'/>"
       "</pressed></TextEdit>",
       "?UITextEdit 'e': Invalid image height 'x'"},
      {"<TextEdit id='e' cursorimage='UI/caret.dds'/>", "?UITextEdit 'e': No font defined"},
      {"<TextEdit id='e' font='f'/>", "?UITextEdit 'e': No cursor image specified"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.xml);
    TakeLines();
    EXPECT_EQ(LoadLayout(c.xml), nullptr);
    EXPECT_EQ(TakeLines(), Lines{c.line});
  }
  TakeLines();
  auto unused = LoadLayout(
      "<TextEdit id='e' font='base:Fonts/t' cursorimage='UI/caret.dds' width='50' height='10'>"
      "<normal><middle activationMask='UI/tiny.dds'/></normal></TextEdit>");
  // A mask on the middle piece is not used, but that is only worth a line: the edit still loads.
  EXPECT_NE(unused, nullptr);
  EXPECT_EQ(TakeLines(), Lines{"!UITextEdit 'e': Unused activation mask 'UI/tiny.dds'"});
}

TEST_F(Edits, TheBackgroundPiecesFallBackToTheNormalStateAndTakeItsColour) {
  pictures->files["UI/l.dds"] = gfx_test::Dds24(8, 8, 10);
  pictures->files["UI/r.dds"] = gfx_test::Dds24(8, 8, 20);
  pictures->files["UI/m.dds"] = gfx_test::Dds24(4, 4, 30);
  auto loaded = LoadLayout(
      "<TextEdit id='e' font='base:Fonts/t' cursorimage='UI/caret.dds'>"
      "<normal image='UI/field.dds' imagecolor='102030'><left image='UI/l.dds'/>"
      "<center image='UI/m.dds'/><right image='UI/r.dds' width='16'/></normal>"
      "<highlighted imagecolor='405060'/></TextEdit>");
  ASSERT_NE(loaded, nullptr);
  auto* edit = static_cast<UITextEdit*>(loaded.get());
  // The normal state's whole picture gives the size.
  EXPECT_EQ(edit->GetWidth(), 4);
  EXPECT_EQ(edit->GetHeight(), 4);
  // The layout says nothing of a pressed state, so it takes the normal colour, while the
  // highlighted state keeps its own.
  EXPECT_EQ(edit->GetStateLook(UISelectable::kPressed).color.r, 0x10);
  EXPECT_EQ(edit->GetStateLook(UISelectable::kHighlighted).color.r, 0x40);
  // The given width wins over the picture's 8.
  EXPECT_EQ(edit->GetStateLook(UISelectable::kNormal).pieces[UIPieceLook::kEnd].width, 16);
  edit->SetSize(100, 20);
  edit->Highlight();
  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  int end = edit->Draw(top, 0);
  // Text, left, right, middle, whole: five orders (the caret is off).
  EXPECT_EQ(end, 5);
  Bitmap* left = edit->GetStateLook(UISelectable::kNormal).pieces[UIPieceLook::kStart].image;
  EXPECT_EQ(left->GetOrder(), 1);
  uint8_t r = 0, g = 0, b = 0;
  left->GetModulationColor(r, g, b);
  // The left picture belongs to the normal state, but it is drawn in the colour of the highlighted
  // state, which has no pictures of its own.
  EXPECT_EQ(r, 0x40);
}

}  // namespace
