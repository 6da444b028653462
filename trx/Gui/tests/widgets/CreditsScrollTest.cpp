// The credits box (its file's lines, the template, damaged and oversized
// files) and the scroll text (its parts, the knob and the scroll position).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UISlider.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UIWindow.h"
#include "Gui/widgets/UITrxCreditsBox.h"
#include "Gui/widgets/UITrxScrollText.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// UTF-16LE bytes of the text (ASCII), with a byte-order mark when asked.
std::string Utf16(const std::string& text, bool bom = false) {
  // The mark U+FEFF is FF FE in little-endian order.
  std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
  for (char c : text) {
    bytes += c;
    // The high byte of an ASCII character is zero, so 'a' becomes 61 00. Other characters would
    // need a real conversion.
    bytes += '\0';
  }
  return bytes;
}

// Each 16-bit unit is cut down to one char, which keeps the text intact only for the ASCII the
// tests use.
std::vector<std::string> Narrow(const std::vector<std::u16string>& lines) {
  std::vector<std::string> out;
  for (const std::u16string& line : lines) out.emplace_back(line.begin(), line.end());
  return out;
}

// Calls the static splitter directly, so the splitting rules are tested without a layout, a font
// or a file.
std::vector<std::string> Split(const std::string& bytes) {
  return Narrow(UITrxCreditsBox::SplitLines(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            bytes.size()));
}

class WidgetTexts : public gui_test::WidgetTest {
 protected:
  // The file has to be written before the layout is loaded, because the box opens it during the
  // load. The result is null when the load fails, so callers check it before use.
  UITrxCreditsBox* LoadCredits(const std::string& bytes) {
    WriteBase("credits.txt", bytes);
    return LoadKept<UITrxCreditsBox>(
        "<TrxCreditsBox id='c' creditsfile='base:credits.txt'>"
        "<texttemplate id='line' height='30' font='base:Fonts/t' textheight='20' width='600'/>"
        "</TrxCreditsBox>");
  }
  // The texts of a credits box with their y.
  static std::vector<std::pair<std::string, float>> Texts(UITrxCreditsBox& box) {
    std::vector<std::pair<std::string, float>> texts;
    for (UIElement* child : box.GetChildren()) {
      auto* text = dynamic_cast<UIStaticText*>(child);
      // Children that are not static texts are passed over. An empty line leaves no entry either,
      // so the indexes count shown texts and not file lines.
      if (text == nullptr) continue;
      float x = 0, y = 0;
      text->GetPos(x, y);
      texts.emplace_back(BLWString(text->GetText()).ToNarrow().GetText(), y);
    }
    return texts;
  }
};

using Credits = WidgetTexts;

// Three lines at height 30 start at 0, 30 and 60. The empty middle one gets no text but still
// takes its 30, hence "Writer" at 60 and a total of 90.
TEST_F(Credits, LinesStackAtTheTemplateHeightAndEmptyOnesOnlyAdvance) {
  UITrxCreditsBox* box = LoadCredits(Utf16("Director\n\nWriter"));
  ASSERT_NE(box, nullptr);
  using Texts_ = std::vector<std::pair<std::string, float>>;
  EXPECT_EQ(Texts(*box), (Texts_{{"Director", 0.0f}, {"Writer", 60.0f}}));
  EXPECT_EQ(box->GetTotalHeight(), 90);
  EXPECT_EQ(box->GetLineHeight(), 30);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Credits, TheFileIsSplitIntoLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string plain = Utf16("Director\n\nWriter");
  // A newline ends a line and does not open another: a final CRLF adds nothing, a lone newline
  // gives one empty line, and an empty file gives none. A line is cut at 255 characters, so 300
  // become 255 and 45, while exactly 255 followed by a newline leaves no empty line in between.
  // Carriage returns and byte-order marks vanish wherever they stand.
  const Case kCases[] = {
      {"plain", plain, {"Director", "", "Writer"}},
      {"bom and CRLF", Utf16("Director\r\n\r\nWriter\r\n", true), {"Director", "", "Writer"}},
      {"marks anywhere",
       Utf16("Dir\rector\n\nWri") + std::string("\xFF\xFE", 2) + Utf16("ter"),
       {"Director", "", "Writer"}},
      {"zero ends a line", Utf16("a") + std::string(2, '\0') + Utf16("b"), {"a", "b"}},
      {"odd byte dropped", plain + "W", {"Director", "", "Writer"}},
      {"empty", "", {}},
      {"one byte", "x", {}},
      {"only a newline", Utf16("\n"), {""}},
      {"300 characters",
       Utf16(std::string(300, 'x')),
       {std::string(255, 'x'), std::string(45, 'x')}},
      {"exactly 255", Utf16(std::string(255, 'y') + "\nz"), {std::string(255, 'y'), "z"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Split(c.bytes), c.lines);
  }
}

// The 45 characters left after the first 255 take a full line of their own, at y 30, so one line
// of the file counts as two in the total height of 60.
TEST_F(Credits, ALongLineGoesOnAsTheNextText) {
  UITrxCreditsBox* box = LoadCredits(Utf16(std::string(300, 'x')));
  ASSERT_NE(box, nullptr);
  auto texts = Texts(*box);
  // Stops the test here if the count is wrong, since the lines below index both texts.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].first.size(), 255u);
  EXPECT_EQ(texts[1].first.size(), 45u);
  EXPECT_EQ(texts[1].second, 30);
  EXPECT_EQ(box->GetTotalHeight(), 60);
}

TEST_F(Credits, AMissingOrBadPartFailsWithItsLine) {
  // The file exists, so a layout naming it can fail only through its template. The last case names
  // another file to reach the open error.
  WriteBase("credits.txt", Utf16("a"));
  struct Case {
    const char* xml;
    const char* line;
  };
  // Besides absent parts, the table covers heights that are present but unusable. NaN has its own
  // case because every ordered comparison with it is false, so a plain lower-bound check would let
  // it pass.
  const Case kCases[] = {
      {"<TrxCreditsBox id='c' creditsfile='base:credits.txt'/>",
       "?UITrxCreditsBox::SetDefaults(): element 'texttemplate' missing"},
      {"<TrxCreditsBox id='c'><texttemplate id='line' height='30'/></TrxCreditsBox>",
       "?UITrxCreditsBox::SetDefaults(): attribute 'creditsfile' missing"},
      {"<TrxCreditsBox id='c' creditsfile='base:credits.txt'><texttemplate/></TrxCreditsBox>",
       "?UITrxCreditsBox::ProcessSubElement(): missing attribute 'height' for tag 'texttemplate'"},
      {"<TrxCreditsBox id='c' creditsfile='base:credits.txt'>"
       "<texttemplate height='0.5'/></TrxCreditsBox>",
       "?UITrxCreditsBox::ProcessSubElement(): invalid text height '0.5'"},
      {"<TrxCreditsBox id='c' creditsfile='base:credits.txt'>"
       "<texttemplate height='nan'/></TrxCreditsBox>",
       "?UITrxCreditsBox::ProcessSubElement(): invalid text height 'nan'"},
      {"<TrxCreditsBox id='c' creditsfile='base:none.txt'><texttemplate id='line' height='30'/>"
       "</TrxCreditsBox>",
       "?UITrxCreditsBox: could not open 'base:none.txt'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(LoadLayout(c.xml), nullptr);
    Lines lines = TakeLines();
    // Only the last line is compared, as others may come before it. The empty check keeps back()
    // off an empty vector and turns silence into an ordinary mismatch.
    EXPECT_EQ(lines.empty() ? "" : lines.back(), c.line);
  }
}

TEST_F(Credits, AFileAboveOneMebibyteIsRefusedWithTheOpenLine) {
  // "a", then zeros: each 16-bit zero ends an empty line.
  const size_t limit = static_cast<size_t>(UITrxCreditsBox::kMaxFileBytes);
  std::string bytes = Utf16("a\n");
  // Two bytes over the limit is the smallest excess that still holds whole 16-bit characters, so
  // the refusal is due to size alone.
  bytes.resize(limit + 2, '\0');
  EXPECT_EQ(LoadCredits(bytes), nullptr);
  EXPECT_EQ(TakeLines(), (Lines{"?UITrxCreditsBox: could not open 'base:credits.txt'"}));
  // At the limit it is read.
  bytes.resize(limit);
  UITrxCreditsBox* box = LoadCredits(bytes);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Texts(*box).size(), 1u);
  // The file holds limit / 2 characters. Two of them, 'a' and its newline, make the first line,
  // and each remaining zero makes an empty one: 1 + (limit / 2 - 2) lines. For one mebibyte that
  // is 524287 lines and a height of 15728610, which a float still holds exactly.
  EXPECT_EQ(box->GetTotalHeight(), 30.0f * static_cast<float>(limit / 2 - 1));
}

using ScrollTexts = WidgetTexts;

// The text window stands before the text because the widget rejects the opposite order. At a text
// height of 20, the window of 100 has room for five lines.
const char* const kScrollLayout =
    "<TrxScrollText id='s' width='220' height='100'>"
    "<textwindow id='w' width='200' height='100'/>"
    "<text id='t' font='base:Fonts/t' textheight='20' width='200'/>"
    "<slider id='b' x='200' width='20' height='100' orientation='Vert' knobHeight='20'/>"
    "</TrxScrollText>";

float TextY(const UITrxScrollText& s) {
  float x = 0, y = 0;
  s.GetText()->GetPos(x, y);
  return y;
}

TEST_F(ScrollTexts, ATextThatFitsHasAFullKnobAndNeverMoves) {
  auto* s = LoadKept<UITrxScrollText>(kScrollLayout);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetSlider(), nullptr);
  // The layout declares the two side by side, but the widget makes the text a child of the window.
  EXPECT_EQ(s->GetText()->GetParent(), s->GetTextWindow());
  s->SetText(u"one\ntwo");
  // Two lines need 40 of the window's 100, so there is nothing to scroll and the knob fills the
  // whole slider.
  EXPECT_EQ(s->GetSlider()->GetKnobHeight(), s->GetSlider()->GetExtent());
  UIPlacement top;
  for (float value : {0.0f, 0.5f, 1.0f}) {
    s->GetSlider()->SetValue(value);
    // The position is read after a Draw, so that the new slider value has been taken up.
    s->Draw(top, 0);
    EXPECT_EQ(TextY(*s), 0);
  }
}

TEST_F(ScrollTexts, ATextTwiceTheWindowMovesByTheWindowHeight) {
  auto* s = LoadKept<UITrxScrollText>(kScrollLayout);
  ASSERT_NE(s, nullptr);
  // Moves the slider off zero first, otherwise the return to the top checked below would prove
  // nothing.
  s->GetSlider()->SetValue(0.7f);
  s->SetText(u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
  // Ten lines of 20 make 200. The expected range and knob size rest on this height, so the test
  // stops if it differs.
  ASSERT_FLOAT_EQ(s->GetText()->GetWrappedHeight(), 200);
  EXPECT_EQ(s->GetSlider()->GetValue(), 0);         // back to the top
  EXPECT_FLOAT_EQ(s->GetText()->GetHeight(), 200);  // no line clipped away
  EXPECT_FLOAT_EQ(s->GetScrollRange(), 100);
  // The knob takes the visible share of the slider: 100 * 100 / 200 = 50.
  EXPECT_FLOAT_EQ(s->GetSlider()->GetKnobHeight(), 50);
  UIPlacement top;
  struct Case {
    float value, y;
  };
  // The text moves up by the slider value times the range of 100, so 0.5 gives -50 and 1 gives
  // -100, where the last line meets the window's lower edge.
  for (const Case& c : {Case{0, 0}, Case{0.5f, -50}, Case{1, -100}}) {
    s->GetSlider()->SetValue(c.value);
    s->Draw(top, 0);
    EXPECT_FLOAT_EQ(TextY(*s), c.y);
  }
}

TEST_F(ScrollTexts, MissingOrMisplacedPartsFailWithTheirLines) {
  struct Case {
    const char* xml;
    const char* line;
  };
  // The first two cases share one line because the load already fails at the text, whether a
  // window follows or not. The others leave out one part each and are reported as missing.
  const Case kCases[] = {
      {"<TrxScrollText id='s'><text id='t'/><textwindow id='w'/><slider id='b' "
       "knobWidth='8'/></TrxScrollText>",
       "?UITrxScrollText('s'): 'textwindow' must be defined before 'text'"},
      {"<TrxScrollText id='s'><text id='t'/><slider id='b' knobWidth='8'/></TrxScrollText>",
       "?UITrxScrollText('s'): 'textwindow' must be defined before 'text'"},
      {"<TrxScrollText id='s'><slider id='b' knobWidth='8'/></TrxScrollText>",
       "UITrxScrollText('s'): 'textwindow' missing"},
      {"<TrxScrollText id='s'><textwindow id='w'/><slider id='b' knobWidth='8'/></TrxScrollText>",
       "UITrxScrollText('s'): 'text' missing"},
      {"<TrxScrollText id='s'><textwindow id='w'/><text id='t' "
       "font='base:Fonts/t'/></TrxScrollText>",
       "UITrxScrollText('s'): 'slider' missing"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(LoadLayout(c.xml), nullptr);
    Lines lines = TakeLines();
    // The first line is the one compared here, so anything printed after it does not matter.
    EXPECT_EQ(lines.empty() ? "" : lines.front(), c.line);
  }
  // Without its parts SetText does nothing.
  UITrxScrollText bare;
  // A widget built without a layout has no window, text or slider, so this call must get by
  // without them.
  bare.SetText(u"x");
  EXPECT_EQ(bare.GetScrollRange(), 0);
}

}  // namespace
