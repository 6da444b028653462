/*
 * Checks how glyph records become a font's glyph table, native height and space width, and what is
 * drawn when a glyph or the whole font file is missing. The first tests write a .def file into the
 * fixture's base folder, load it through the manager's SetFont and read the frames that DrawText
 * collects. The others hand record bytes straight to a bare TextFont, without manager, file or
 * engine.
 */
#include "TextFixture.h"

namespace {

using text_test::DefBytes;
using text_test::DefRecord;
using text_test::TextTest;

using TextFontFile = TextTest;

TEST_F(TextFontFile, TheFirstRecordOfACodeIsDrawn) {
  PutFont("twice", {{65, 0, 0, 16, 32}, {65, 100, 40, 140, 80}});
  TextFont* font = tm_->SetFont("base:Fonts/twice");
  ASSERT_NE(font, nullptr);
  tm_->DrawText(0, 0, 0, "A");
  const std::vector<OstMaskFrame_t> frames = Collected(font);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].texX, 0);
  EXPECT_EQ(frames[0].texY, 0);
  // A frame's texture size is one more than the cell: 16 + 1 here and 32 + 1 below.
  EXPECT_EQ(frames[0].texW1, 17);
  EXPECT_EQ(frames[0].texH1, 33);
  // The later record still counts for the native height.
  EXPECT_FLOAT_EQ(font->GetNativeHeight(), 40.0f);
}

TEST_F(TextFontFile, ATruncatedLastRecordIsDropped) {
  std::string bytes = DefBytes({{66, 0, 0, 8, 16}, {67, 0, 0, 8, 64}});
  // A record is five 16-bit values, 10 bytes, so 19 of 20 bytes remain: one whole record and a
  // stump. Had the stump counted, the native height would be 64.
  bytes.resize(bytes.size() - 1);
  PutBytes("Fonts/cut.def", bytes);
  TextFont* font = tm_->SetFont("base:Fonts/cut");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetNumGlyphs(), 1);
  EXPECT_FLOAT_EQ(font->GetNativeHeight(), 16.0f);
  EXPECT_FLOAT_EQ(font->GetGlyph(u'C').w, 8.0f);  // 'C' falls back to the lowest code
  EXPECT_TRUE(CountLines("?Could not open font 'base:Fonts/cut.def'") == 0);
}

TEST_F(TextFontFile, AMissingFontIsReportedOnceAndDrawsTheFallbackRectangle) {
  TextFont* font = tm_->SetFont("base:Fonts/x");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(tm_->SetFont("BASE:fonts/X"), font);  // found again, without case
  EXPECT_EQ(CountLines("?Could not open font 'base:Fonts/x.def'"), 1);
  tm_->DrawText(10, 20, 0, "A");
  const std::vector<OstMaskFrame_t> frames = Collected(font);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].texX, 0);
  EXPECT_EQ(frames[0].texY, 0);
  EXPECT_EQ(frames[0].texW1, 2);  // 1 x 1, plus one
  EXPECT_EQ(frames[0].texH1, 2);
  EXPECT_FLOAT_EQ(frames[0].screenW, 16.0f);  // square at the text height
  EXPECT_FLOAT_EQ(frames[0].screenH, 16.0f);
  // Without height the spacing has nothing to scale by.
  tm_->SetCharSpacing(50);
  EXPECT_FLOAT_EQ(tm_->GetCharSpacingPixels(), 0.0f);
}

TEST(TextFontGlyphs, LookupFallsBackToCodeZeroThenTheLowestCodeThenOnePixel) {
  struct Case {
    const char* name;
    std::vector<DefRecord> records;
    char16_t code;
    TextGlyphRect expected;
  };
  // Records hold corners, the expected rectangles a position and a size: {90, 5, 6, 9, 16} becomes
  // x 5, y 6, width 9 - 5 = 4 and height 16 - 6 = 10. In the two "lowest code" cases the lowest
  // code comes second, so falling back to the first record would fail.
  const Case cases[] = {
      {"present", {{0, 1, 1, 3, 3}, {90, 5, 6, 9, 16}}, u'Z', {5, 6, 4, 10}},
      {"code zero", {{0, 1, 1, 3, 3}, {90, 5, 6, 9, 16}}, u'Q', {1, 1, 2, 2}},
      {"code zero, wide code", {{0, 1, 1, 3, 3}, {90, 5, 6, 9, 16}}, 0x4E00, {1, 1, 2, 2}},
      {"lowest code", {{90, 5, 6, 9, 16}, {70, 2, 2, 4, 4}}, u'Q', {2, 2, 2, 2}},
      {"lowest code, wide code", {{90, 5, 6, 9, 16}, {70, 2, 2, 4, 4}}, 0x4E00, {2, 2, 2, 2}},
      {"wide code present", {{0x4E00, 7, 7, 8, 9}}, 0x4E00, {7, 7, 1, 2}},
      {"no glyphs", {}, u'A', {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFont font("f");
    const std::string bytes = DefBytes(c.records);
    font.ReadRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const TextGlyphRect& g = font.GetGlyph(c.code);
    EXPECT_FLOAT_EQ(g.x, c.expected.x);
    EXPECT_FLOAT_EQ(g.y, c.expected.y);
    EXPECT_FLOAT_EQ(g.w, c.expected.w);
    EXPECT_FLOAT_EQ(g.h, c.expected.h);
  }
}

TEST(TextFontGlyphs, TheLastSpaceRecordGivesTheSpaceWidth) {
  TextFont font("f");
  // The tallest record, 30 for code 65, sets the native height, though it is neither the first nor
  // the last.
  const std::string bytes = DefBytes({{32, 0, 0, 10, 20}, {65, 0, 0, 5, 30}, {32, 0, 0, 7, 20}});
  font.ReadRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  EXPECT_FLOAT_EQ(font.GetSpaceWidth(), 7.0f);
  EXPECT_FLOAT_EQ(font.GetGlyph(u' ').w, 10.0f);  // the glyph is still the first record's
  EXPECT_FLOAT_EQ(font.GetNativeHeight(), 30.0f);
}

}  // namespace
