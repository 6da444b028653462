// Bitmap fonts from small files of the test writer: the glyph table, the
// measures, drawing on the recording renderer, refused files, and the fonts
// the build generates.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "baselib_test/RecordingConsole.h"
#include "xgui/draw/XFont.h"
#include "xgui_test/FontFile.h"
#include "xgui_test/RecordingRenderer.h"
#include "platform_test/ReadFile.h"

namespace {

using xgui_test::DrawOp;
using xgui_test::FontFile;
using xgui_test::FontGlyph;

// A 64 x 32 texture. Glyph 0 is "?" (advance 5); W 7, a 6, b 4, & 8, _ 5,
// F 6, i 2, l 2, e 5, c 5, d 6, tab 3, new line 2, the space 3 (taller than
// the others, which its collapse keeps out of the line height).
std::vector<FontGlyph> TestGlyphs() {
  return {{'?', 0, 0, 5, 12},   {'W', 5, 0, 7, 12},   {'a', 12, 0, 6, 12}, {'b', 18, 0, 4, 12},
          {'&', 22, 0, 8, 12},  {'_', 30, 0, 5, 12},  {'F', 35, 0, 6, 12}, {'i', 41, 0, 2, 12},
          {'l', 43, 0, 2, 12},  {'e', 45, 0, 5, 12},  {'c', 50, 0, 5, 12}, {'d', 55, 0, 6, 12},
          {'\t', 0, 12, 3, 12}, {'\n', 3, 12, 2, 12}, {' ', 5, 12, 3, 20}, {'a', 8, 12, 9, 9}};
}

class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    XSetRenderer(&renderer);
  }
  void TearDown() override {
    XSetRenderer(nullptr);
    BLSetConsole(nullptr);
  }
  bool LoadTestFont(uint32_t word = 0) {
    const std::vector<uint8_t> file = FontFile(64, 32, TestGlyphs(), word);
    return font.LoadFromMemory(file.data(), file.size(), "test.xff");
  }
  float W(const char* text, int flags = 0) const { return font.GetTextWidth(text, flags); }

  test_support::RecordingConsole console;
  xgui_test::RecordingRenderer renderer;
  xgui_test::RecordingFontTextures textures;
  XFont font{&textures};
};

TEST_F(FontTest, TheGlyphTableAndTheTexture) {
  EXPECT_EQ(font.GetLineHeight(), 13.0f);
  ASSERT_TRUE(LoadTestFont(0x11223344u));
  EXPECT_EQ(console.Count("Font loaded: test.xff"), 1);
  // The word rotated left by 8: R from byte 3, G byte 0, B byte 1, A byte 2.
  ASSERT_EQ(textures.width, 64);
  ASSERT_EQ(textures.height, 32);
  EXPECT_EQ(textures.pixels[0], 0x11);
  EXPECT_EQ(textures.pixels[1], 0x44);
  EXPECT_EQ(textures.pixels[2], 0x33);
  EXPECT_EQ(textures.pixels[3], 0x22);
  // The first glyph of a code counts; a missing code takes glyph 0.
  const XFont::Glyph& a = font.GetGlyph('a');
  EXPECT_FLOAT_EQ(a.u0, 12.0f / 64);
  EXPECT_FLOAT_EQ(a.u1, 18.0f / 64);
  EXPECT_FLOAT_EQ(a.v1, 12.0f / 32);
  EXPECT_EQ(a.advance, 6.0f);
  EXPECT_EQ(font.GetCharWidth(233), 5.0f);
  EXPECT_FLOAT_EQ(font.GetGlyph(233).u1, 5.0f / 64);
  // The space collapses to a point but keeps its advance.
  const XFont::Glyph& space = font.GetGlyph(' ');
  EXPECT_FLOAT_EQ(space.u0, 5.0f / 64);
  EXPECT_FLOAT_EQ(space.u1, 5.0f / 64);
  EXPECT_FLOAT_EQ(space.v0, 32.0f / 32);
  EXPECT_FLOAT_EQ(space.v1, 32.0f / 32);
  EXPECT_EQ(space.advance, 3.0f);
  EXPECT_EQ(font.GetLineHeight(), 12.0f);
  EXPECT_EQ(font.GetTabWidth(), 57.0f);
}

TEST_F(FontTest, Measures) {
  ASSERT_TRUE(LoadTestFont());
  const float file = W("File");
  EXPECT_EQ(file, 6 + 2 + 2 + 5);
  EXPECT_EQ(W("&File"), file);
  EXPECT_EQ(W("&&File"), 8 + file);
  EXPECT_EQ(W("&File", XTF_LITERALAMP), 8 + file);
  EXPECT_EQ(W("a\tb"), 57 + 4);
  EXPECT_EQ(W("a\tb", XTF_IGNORETABS), 6 + 3 + 4);
  EXPECT_EQ(W("WWWWWaaee\tb"), 57 + 57 + 4);  // on a multiple: a whole tab on
  EXPECT_EQ(W("abc\nd", XTF_MULTILINE), 6 + 4 + 5);
  EXPECT_EQ(W("abc\nd"), 6 + 4 + 5 + 2 + 6);
  EXPECT_EQ(W("d\nabc", XTF_MULTILINE), 6 + 4 + 5);
  EXPECT_EQ(font.GetTextWidthN("abc", 2, 0), 10.0f);
  EXPECT_EQ(font.GetTextHeight("a\nb\nc", XTF_MULTILINE), 36.0f);
  EXPECT_EQ(font.GetTextHeight("a\nb\nc", 0), 12.0f);
}

TEST_F(FontTest, DrawingUnderlinesTheMnemonicAndCountsTheGlyphs) {
  ASSERT_TRUE(LoadTestFont());
  font.SetColor(0xFF00FF00u);
  EXPECT_EQ(font.DrawText(10.4f, 20.6f, "&File", 0), 4);
  std::vector<DrawOp> quads = renderer.Of("quad");
  ASSERT_EQ(quads.size(), 5u);
  // The underscore at the pen, its advance wide, a line high; F at the same pen.
  EXPECT_EQ(quads[0].x0, 10.0f);
  EXPECT_EQ(quads[0].y0, 21.0f);
  EXPECT_EQ(quads[0].x1, 15.0f);
  EXPECT_EQ(quads[0].y1, 33.0f);
  EXPECT_FLOAT_EQ(quads[0].u0, 30.0f / 64);
  EXPECT_EQ(quads[1].x0, 10.0f);
  EXPECT_EQ(quads[1].x1, 16.0f);
  EXPECT_EQ(quads[4].x1, 10.0f + 15);
  EXPECT_EQ(quads[0].c[0], 0xFF00FF00u);
  EXPECT_EQ(textures.begun.size(), 1u);
  EXPECT_EQ(textures.ended, 1);

  renderer.ops.clear();
  EXPECT_EQ(font.DrawText(0, 0, "&&F", 0), 2);
  quads = renderer.Of("quad");
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[0].u0, 22.0f / 64);  // one plain ampersand
  EXPECT_EQ(quads[1].x0, 8.0f);

  renderer.ops.clear();
  EXPECT_EQ(font.DrawText(0, 0, "\x01\x02\x1f", 0), 0);
  EXPECT_EQ(font.DrawText(0, 0, "", 0), 0);
  EXPECT_TRUE(renderer.ops.empty());
  EXPECT_EQ(font.DrawText(0, 0, "a\tb\nd", XTF_MULTILINE), 3);
  quads = renderer.Of("quad");
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[1].x0, 57.0f);
  EXPECT_EQ(quads[2].x0, 0.0f);
  EXPECT_EQ(quads[2].y0, 12.0f);
  // A missing code draws glyph 0 with its advance.
  renderer.ops.clear();
  EXPECT_EQ(font.DrawText(0, 0, "\xe9", 0), 1);
  EXPECT_FLOAT_EQ(renderer.Of("quad").at(0).u0, 0.0f);
  EXPECT_EQ(renderer.Of("quad").at(0).x1, 5.0f);
}

TEST_F(FontTest, DamagedFilesAreRefusedAndLeaveTheFontEmpty) {
  const std::vector<uint8_t> good = FontFile(2, 2, {{'?', 0, 0, 1, 1}});
  std::vector<uint8_t> shortOne(good.begin(), good.end() - 1);
  std::vector<uint8_t> eighteen(good.begin(), good.begin() + 18);
  auto withCounts = [&](int32_t w, int32_t h, int32_t n) {
    std::vector<uint8_t> b(good);
    for (int i = 0; i < 4; ++i) {
      b[7 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i));
      b[11 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (8 * i));
      b[15 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i));
    }
    return b;
  };
  const std::vector<std::vector<uint8_t>> cases = {eighteen,
                                                   withCounts(2, 2, -1),
                                                   withCounts(0, 2, 1),
                                                   withCounts(2, -3, 1),
                                                   withCounts(65536, 65536, 1),
                                                   withCounts(2, 2, 0x7fffffff),
                                                   shortOne};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(LoadTestFont());
    console.lines.clear();
    EXPECT_FALSE(font.LoadFromMemory(cases[i].data(), cases[i].size(), "bad.xff"));
    EXPECT_EQ(console.lines, std::vector<std::string>{"?Font load failed: bad.xff"});
    EXPECT_EQ(font.GetLineHeight(), 13.0f);
    EXPECT_EQ(font.GetCharWidth('a'), 0.0f);
    EXPECT_EQ(font.GetTexture(), 0u);
  }
  EXPECT_TRUE(font.LoadFromMemory(good.data(), good.size(), "good.xff"));
  EXPECT_FALSE(font.Load("no/such/font.xff"));
  EXPECT_EQ(console.Count("?Font load failed: no/such/font.xff"), 1);
}

// The fonts the build renders: glyph 0 the "?", every code the face draws
// present, and the space with an advance.
TEST_F(FontTest, TheGeneratedFontsLoad) {
  for (const char* name : {"ui 11.xff", "ui 11 bold.xff", "mono 11.xff"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(TARVEX_XGUI_FONT_DIR) + "/" + name;
    bool read = false;
    const std::vector<uint8_t> bytes = test_support::ReadFile<std::vector<uint8_t>>(path, &read);
    ASSERT_TRUE(read) << path;
    ASSERT_TRUE(font.LoadFromMemory(bytes.data(), bytes.size(), name));
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[19], '?');
    // An undefined Windows-1252 code falls back to glyph 0, which is the "?".
    EXPECT_EQ(font.GetCharWidth(0x81), font.GetCharWidth('?'));
    EXPECT_GE(font.GetCharWidth('W'), font.GetCharWidth('i'));
    EXPECT_GT(font.GetCharWidth('i'), 0.0f);
    EXPECT_GT(font.GetCharWidth(' '), 0.0f);
    EXPECT_GT(font.GetCharWidth(0xE4), 0.0f);  // ä
    EXPECT_GE(font.GetLineHeight(), 11.0f);
    EXPECT_LE(font.GetLineHeight(), 16.0f);
  }
}

}  // namespace
