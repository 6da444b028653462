// The engine font built in at compile time, and the layout of narrow text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/gl/OstGLFont.h"

namespace {

// Checks the glyph table and atlas of the engine font first, then the quads that the text layout
// makes from them. MaxCoverage scans a glyph's atlas rectangle for its strongest texel and gives 0
// for an empty one. PenX and Baseline take a glyph's bearings back out of its quad, so the layout
// tests compare pen positions instead of ink edges. Most expected positions come from the font's
// own metrics, and no test here needs a GL window.
int MaxCoverage(const OstGLFont& font, const OstGLFontGlyph& g) {
  int most = 0;
  for (int y = g.atlasY; y < g.atlasY + g.height; ++y) {
    for (int x = g.atlasX; x < g.atlasX + g.width; ++x) {
      most = std::max<int>(most, font.atlas[y * font.atlasWidth + x]);
    }
  }
  return most;
}

TEST(EngineFont, HasGlyphsForAsciiLatin1AndTheWindows1252Range) {
  const OstGLFont& font = OstGLEngineFont();
  ASSERT_NE(font.atlas, nullptr);
  EXPECT_GT(font.lineHeight, font.ascent / 2);
  EXPECT_GE(font.lineHeight, font.ascent);
  struct Case {
    unsigned char code;
    const char* what;
  };
  for (const Case c : {Case{'A', "A"}, Case{0xE9, "e acute"}, Case{0x80, "euro sign"}}) {
    SCOPED_TRACE(c.what);
    const OstGLFontGlyph g = font.Glyph(c.code);
    EXPECT_TRUE(g.present);
    EXPECT_GT(g.width, 0);
    EXPECT_GT(g.height, 0);
    EXPECT_GT(g.advance, 0);
    // The layout puts the baseline at the line's top plus the ascent, so a larger bearing would
    // push the glyph above its line.
    EXPECT_LE(g.bearingY, font.ascent);
    // The rectangle holds the rendered glyph, not an empty corner.
    EXPECT_GT(MaxCoverage(font, g), 200);
  }
  // 0x81 is undefined in Windows-1252; control codes have no entry.
  for (const int code : {0x81, 0x01, 0x09}) {  // 0x09: tab
    SCOPED_TRACE(code);
    const OstGLFontGlyph g = font.Glyph(static_cast<unsigned char>(code));
    EXPECT_FALSE(g.present);
    // The product is 0 as soon as either side is, so a glyph may keep one nonzero dimension and
    // still cover no texels.
    EXPECT_EQ(g.width * g.height, 0);
    EXPECT_EQ(g.advance, font.Glyph(' ').advance);
  }
}

TEST(EngineFont, GlyphRectanglesLieInTheAtlasApart) {
  const OstGLFont& font = OstGLEngineFont();
  std::vector<OstGLFontGlyph> drawn;
  for (int code = kOstGLFontFirstCode; code < 256; ++code) {
    const OstGLFontGlyph g = font.Glyph(static_cast<unsigned char>(code));
    if (g.width == 0 || g.height == 0) continue;
    SCOPED_TRACE(code);
    EXPECT_LE(g.atlasX + g.width, font.atlasWidth);
    EXPECT_LE(g.atlasY + g.height, font.atlasHeight);
    for (const OstGLFontGlyph& o : drawn) {
      // The right and bottom edges are exclusive, so glyphs may touch: one at x 0 with width 8 is
      // apart from one at x 8.
      const bool apart = g.atlasX + g.width <= o.atlasX || o.atlasX + o.width <= g.atlasX ||
                         g.atlasY + g.height <= o.atlasY || o.atlasY + o.height <= g.atlasY;
      ASSERT_TRUE(apart) << "overlaps the glyph at " << o.atlasX << ", " << o.atlasY;
    }
    drawn.push_back(g);
  }
  // Empty glyphs are skipped above, so without this count a font with nothing drawn would pass.
  EXPECT_GT(drawn.size(), 180u);
}

// Where the quad's glyph had its pen and baseline.
int PenX(const OstGLFontQuad& q, const OstGLFontGlyph& g) {
  return q.x0 - g.bearingX;
}
int Baseline(const OstGLFontQuad& q, const OstGLFontGlyph& g) {
  // y grows downward and the quad's top lies bearingY above the baseline: a top of 12 with a
  // bearing of 9 gives 21.
  return q.y0 + g.bearingY;
}

TEST(EngineFont, NewlineStartsTheNextLineBelowAtTheOrigin) {
  const OstGLFont& font = OstGLEngineFont();
  std::vector<OstGLFontQuad> quads = {OstGLFontQuad{}};  // appended to, not replaced
  OstGLLayoutText("ab\ncd", 10, 20, quads);
  // The quad already there plus four letters; the newline adds none.
  ASSERT_EQ(quads.size(), 5u);
  const OstGLFontQuad* q = &quads[1];
  const OstGLFontGlyph a = font.Glyph('a'), b = font.Glyph('b');
  const OstGLFontGlyph c = font.Glyph('c'), d = font.Glyph('d');
  EXPECT_EQ(PenX(q[0], a), 10);
  EXPECT_EQ(PenX(q[1], b), 10 + a.advance);
  EXPECT_EQ(PenX(q[2], c), 10);
  EXPECT_EQ(PenX(q[3], d), 10 + c.advance);
  // The y given to the layout, 20, is the top of the first line, not its baseline.
  EXPECT_EQ(Baseline(q[0], a), 20 + font.ascent);
  EXPECT_EQ(Baseline(q[1], b), 20 + font.ascent);
  EXPECT_EQ(Baseline(q[2], c), 20 + font.ascent + font.lineHeight);
  EXPECT_EQ(Baseline(q[3], d), 20 + font.ascent + font.lineHeight);
  // Each quad shows its glyph's texels at its own size.
  EXPECT_EQ(q[2].u0, c.atlasX);
  // Texture coordinates count atlas texels and are not scaled to 0..1.
  EXPECT_EQ(q[2].v0, c.atlasY);
  EXPECT_EQ(q[2].u1 - q[2].u0, q[2].x1 - q[2].x0);
  EXPECT_EQ(q[2].v1 - q[2].v0, q[2].y1 - q[2].y0);
  EXPECT_EQ(q[2].x1 - q[2].x0, c.width);
}

TEST(EngineFont, CodesWithoutGlyphDrawNothingAndAdvanceLikeASpace) {
  const OstGLFont& font = OstGLEngineFont();
  const int expectedPen = font.Glyph('a').advance + font.Glyph(' ').advance;
  // The literals are split because a hex escape takes every hex digit after it, and b is one:
  // "\x81b" would be read as a single escape.
  for (const char* text : {"a b",
                           "a\x81"
                           "b",
                           "a\x01"
                           "b",
                           "a\x9d"
                           "b"}) {
    // PrintToString escapes the unprintable bytes, so a failure names the text legibly.
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    std::vector<OstGLFontQuad> quads;
    OstGLLayoutText(text, 0, 0, quads);
    ASSERT_EQ(quads.size(), 2u);
    // Only a and b leave quads, so the second quad's pen shows how far the code between them
    // advanced.
    EXPECT_EQ(PenX(quads[1], font.Glyph('b')), expectedPen);
  }
}

}  // namespace
