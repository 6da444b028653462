/*
 * Checks how the text manager sizes and places text: glyph widths, spacing, line breaks in blocks
 * and measured heights. The fixture supplies the manager tm_ and a font with a native height of
 * 32, drawn at 16 pixels by default, so the expected numbers are at half scale. Tests set spacing,
 * height or rounding first, then measure or draw, and read back the font's frames or the manager's
 * last extent.
 */
#include "TextFixture.h"

namespace {

using text_test::TestFontTest;

class TextLayout : public TestFontTest {
 protected:
  // The (x, y) of every collected frame.
  std::vector<std::pair<float, float>> Corners() const {
    // Keeps the order in which the frames were collected; whole lists are compared, so an extra,
    // missing or reordered glyph fails.
    std::vector<std::pair<float, float>> out;
    for (const OstMaskFrame_t& f : Collected(font_)) out.emplace_back(f.screenX, f.screenY);
    return out;
  }
};

TEST_F(TextLayout, HeightAndSpacingFormulas) {
  EXPECT_FLOAT_EQ(tm_->GetFontHeight(), 32.0f);
  EXPECT_FLOAT_EQ(tm_->GetTextHeight(), 16.0f);  // the default pixel height
  tm_->SetCharSpacing(50);
  EXPECT_FLOAT_EQ(tm_->GetCharSpacingPixels(), 2.5f);  // 50 % of 10 at 16 / 32
  tm_->SetLineSpacing(25);
  EXPECT_FLOAT_EQ(tm_->GetLineSpacingPixels(), 4.0f);
  // Character spacing follows the text height: 50 % of 10 is 5, and 5 x 48 / 32 gives 7.5.
  tm_->SetTextHeight(1.5f);  // times the native height
  EXPECT_FLOAT_EQ(tm_->GetTextHeight(), 48.0f);
  EXPECT_FLOAT_EQ(tm_->GetCharSpacingPixels(), 7.5f);
  tm_->SetTextPixelHeight(0);  // neither is above 0
  EXPECT_FLOAT_EQ(tm_->GetTextHeight(), 1.0f);
}

TEST_F(TextLayout, WithoutAFontNothingIsMeasuredOrDrawn) {
  // font_ is not used after this, since its font is deleted; both heights fall back to 1, not 0.
  tm_->DeleteAllFonts();
  EXPECT_EQ(tm_->GetFont(), nullptr);
  EXPECT_FLOAT_EQ(tm_->GetTextHeight(), 1.0f);
  EXPECT_FLOAT_EQ(tm_->GetFontHeight(), 1.0f);
  EXPECT_FLOAT_EQ(tm_->GetCharSpacingPixels(), 0.0f);
  EXPECT_FLOAT_EQ(tm_->GetTextWidth("AAA"), 0.0f);
  // Starting at -1 tells a call that writes 0 from one that leaves the results unwritten.
  int lines = -1;
  float height = -1;
  tm_->MeasureTextBlock("AAA", 100, &lines, &height);
  EXPECT_EQ(lines, 0);
  EXPECT_FLOAT_EQ(height, 0.0f);
  tm_->DrawText(0, 0, 0, "AAA");
  EXPECT_TRUE(tm_->GetFonts().empty());
}

TEST_F(TextLayout, TextWidthAddsTheSpacingBetweenGlyphsOnly) {
  tm_->SetCharSpacing(50);
  EXPECT_FLOAT_EQ(tm_->GetTextWidth("AAA"), 3 * 8 + 2 * 2.5f);
  EXPECT_FLOAT_EQ(tm_->GetTextWidth(u"A"), 8.0f);
  EXPECT_FLOAT_EQ(tm_->GetTextWidth("A B"), 8 + 5 + 8 + 2 * 2.5f);
  EXPECT_FLOAT_EQ(tm_->GetTextWidth(""), 0.0f);
  EXPECT_FLOAT_EQ(tm_->GetTextWidth("\xA7(3)A"), 8.0f);  // markup draws nothing
}

TEST_F(TextLayout, NarrowTextIsWidenedFromWindows1252) {
  // Each entry is a code, then left, top, right and bottom in the texture. The euro is 32 wide and
  // the A 16, so at half scale the widths 16 and 8 tell which glyph was measured.
  PutFont("euro", {{65, 0, 0, 16, 32}, {0x20AC, 20, 0, 52, 32}});
  tm_->SetFont("base:Fonts/euro");
  // 0x80 is the euro sign: its own 32 x 32 glyph, not the fallback "A".
  EXPECT_FLOAT_EQ(tm_->GetTextWidth("\x80"), 16.0f);
  EXPECT_FLOAT_EQ(tm_->GetTextWidth(u"\u20AC"), 16.0f);
  EXPECT_FLOAT_EQ(tm_->GetTextWidth("A"), 8.0f);
}

TEST_F(TextLayout, FormattedTextFollowsTheWindowsRulesAndStopsAt1023Characters) {
  EXPECT_FLOAT_EQ(tm_->GetTextWidthF("%S%d", u"AB", 7), 3 * 8.0f);  // %S: wide in a narrow format
  EXPECT_FLOAT_EQ(tm_->GetTextWidthF(u"%S!", "AB"), 3 * 8.0f);      // %S: narrow in a wide format
  const std::string longText(2000, 'A');
  EXPECT_FLOAT_EQ(tm_->GetTextWidthF("%s", longText.c_str()), 1023 * 8.0f);
  tm_->DrawTextF(0, 0, 0, "%d%s", 42, "A");
  EXPECT_EQ(Collected(font_).size(), 3u);
}

TEST_F(TextLayout, ASingleLineDrawsEveryCharacterAndAdvancesThePen) {
  tm_->SetCharSpacing(50);
  tm_->DrawTextEx(TextPoint{10, 20}, 0, 0, TextPoint{0, 0}, TextPoint{1000, 1000}, "A\nB");
  // The line feed is a glyph too: the font has none, so the lowest code (the
  // space, 5 pixels) stands in.
  EXPECT_EQ(Corners(), (std::vector<std::pair<float, float>>{{10, 20}, {20.5f, 20}, {28, 20}}));
  // The last glyph starts 18 pixels after the first and is 8 wide: 26, with no spacing behind it.
  EXPECT_FLOAT_EQ(tm_->GetLastExtent().x, 8 + 5 + 8 + 2 * 2.5f);
  EXPECT_FLOAT_EQ(tm_->GetLastExtent().y, 16.0f);
}

TEST_F(TextLayout, PositionsAreRoundedToWholePixelsWhenAsked) {
  tm_->SetRounding(true);
  tm_->DrawText(10.4f, 20.5f, 0, "A");
  EXPECT_EQ(Corners(), (std::vector<std::pair<float, float>>{{10, 21}}));
}

TEST_F(TextLayout, MeasuringEmptyAndShortText) {
  tm_->SetLineSpacing(25);
  int lines = -1;
  float height = -1;
  tm_->MeasureTextBlock("", 100, &lines, &height);
  EXPECT_EQ(lines, 0);
  EXPECT_FLOAT_EQ(height, 0.0f);
  tm_->MeasureTextBlock("AB", 100, &lines, &height);
  EXPECT_EQ(lines, 1);
  EXPECT_FLOAT_EQ(height, 16.0f + 4.0f);
}

TEST_F(TextLayout, AWordWiderThanTheBlockIsCutAndTheNextWordStartsANewLine) {
  // Twelve glyphs of 8 pixels in a block of 50: six fit (48 < 50).
  tm_->DrawTextBlock("AAAAAAAAAAAA BB", 0, TextPoint{0, 0}, 50, TextPoint{0, 0},
                     TextPoint{1000, 1000}, 0);
  // A seventh glyph would end at 56, so the other six A are dropped, not wrapped. BB starts one
  // text height down, at 16.
  EXPECT_EQ(Corners(), (std::vector<std::pair<float, float>>{
                           {0, 0}, {8, 0}, {16, 0}, {24, 0}, {32, 0}, {40, 0}, {0, 16}, {8, 16}}));
  EXPECT_FLOAT_EQ(tm_->GetLastExtent().x, 50.0f);
  EXPECT_FLOAT_EQ(tm_->GetLastExtent().y, 32.0f);
}

TEST_F(TextLayout, AWordThatDoesNotFitMovesToTheNextLineWithTheSpaceBeforeIt) {
  // "AA " takes 21 pixels; "BB" would end at 37 in a block of 30.
  tm_->DrawTextBlock("AA BB", 0, TextPoint{5, 7}, 30, TextPoint{0, 0}, TextPoint{1000, 1000}, 0);
  // The space is still drawn on the first line, at 5 + 16 = 21, so BB starts at the left edge, at
  // y 7 + 16 = 23.
  EXPECT_EQ(Corners(),
            (std::vector<std::pair<float, float>>{{5, 7}, {13, 7}, {21, 7}, {5, 23}, {13, 23}}));
}

TEST_F(TextLayout, BlocksBreakAtLineFeedsAndIgnoreOtherControlCharacters) {
  int lines = 0;
  float height = 0;
  tm_->MeasureTextBlock("a\\nb", 100, &lines, &height);
  EXPECT_EQ(lines, 2);
  tm_->MeasureTextBlock(u"a\nb", 100, &lines, &height);
  EXPECT_EQ(lines, 2);
  tm_->DrawTextBlock(u"A\tB", 0, TextPoint{0, 0}, 100, TextPoint{0, 0}, TextPoint{1000, 1000}, 0);
  EXPECT_EQ(Corners(), (std::vector<std::pair<float, float>>{{0, 0}, {8, 0}}));
}

TEST_F(TextLayout, AWordKeepsAtMost1024Glyphs) {
  // The width and the right-hand limit are huge, so that neither cuts the word before the glyph
  // limit does.
  tm_->DrawTextBlock(std::string(1500, 'A').c_str(), 0, TextPoint{0, 0}, 1.0e9f, TextPoint{0, 0},
                     TextPoint{1.0e9f, 1000}, 0);
  EXPECT_EQ(Collected(font_).size(), 1024u);
}

TEST_F(TextLayout, DrawingAndMeasuringAgreeOnLinesAndHeight) {
  struct Case {
    const char* text;
    float width;
    int lines;
  };
  // With letters of 8 and spaces of 5, "a b c " takes 39 of 40 and d would end at 47, so sixteen
  // letters need six lines. The thirty A stay on one line because a word that is too wide is cut.
  const Case cases[] = {
      {"The quick brown fox jumps over the lazy dog", 100, 4},
      {"one\\ntwo\\nthree", 200, 3},
      {"a b c d e f g h i j k l m n o p", 40, 6},  // three a line
      {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 30, 1},
      {"x \xA7(4)colour \xA7{l}link\xA7{} \xA7[Fire] end", 60, 5},
      {"   ", 10, 2},  // the second space overflows the line
      {"", 100, 0},
  };
  tm_->SetLineSpacing(50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int lines = -1;
    float height = -1;
    tm_->MeasureTextBlock(c.text, c.width, &lines, &height);
    EXPECT_EQ(lines, c.lines);
    EXPECT_FLOAT_EQ(height, static_cast<float>(c.lines) * 24.0f);
    tm_->DrawTextBlock(c.text, 0, TextPoint{3, 4}, c.width, TextPoint{0, 0}, TextPoint{1000, 1000},
                       0);
    EXPECT_FLOAT_EQ(tm_->GetLastExtent().y, height);
    // Every line drawn lies within the block's lines.
    for (const OstMaskFrame_t& f : Collected(font_)) {
      EXPECT_GE(f.screenX, 3.0f);
      // Strictly less, because a glyph that would end exactly at the block's width no longer fits.
      EXPECT_LT(f.screenX + f.screenW, 3.0f + c.width);
      EXPECT_LE(f.screenY + f.screenH, 4.0f + height);
    }
    // Without this, frames from a block 200 wide would be checked against the next one, which is
    // 40 wide.
    tm_->ClearAll();
  }
}

}  // namespace
