// The fonts tools/make_text_fonts renders into the build tree's base data:
// each glyph table holds the Windows-1252 texts the game draws, its cells lie
// inside its texture, and the engine loads the texture.
#include <fstream>
#include <iterator>

#include "TextFixture.h"
#include "ostra71/texture/OstTextureObject.h"

namespace {

std::string ReadBuilt(const std::string& file) {
  std::ifstream in(std::string(TARVEX_TEXT_FONTS_DIR) + "/" + file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using BuiltFonts = text_test::TextTest;

TEST_F(BuiltFonts, HoldTheCodePageAndSectionSignInsideALoadableTexture) {
  for (const char* name : {"default", "small", "mainfont"}) {
    SCOPED_TRACE(name);
    const std::string def = ReadBuilt(std::string(name) + ".def");
    const std::string dds = ReadBuilt(std::string(name) + ".dds");
    ASSERT_FALSE(def.empty());
    ASSERT_FALSE(dds.empty());
    PutBytes(std::string("Fonts/") + name + ".def", def);
    const std::string fontName = std::string("base:Fonts/") + name;
    files_->files[fontName + ".dds"] = image_test::Bytes(dds.begin(), dds.end());

    TextFont* font = tm_->SetFont(fontName.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GetNativeHeight(), 8.0f);
    EXPECT_GT(font->GetSpaceWidth(), 0.0f);
    // 224 codes less the five undefined ones and 0x7F.
    EXPECT_EQ(font->GetNumGlyphs(), 218);
    tm_->DrawText(0, 0, 0, u"Az\u00A7\u20AC\u00FF");  // "€" is 0x80 in the code page
    tm_->ClearAll();
    OstScreenMask_cl* mask = EngineMask(font);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(mask->GetTexture(), nullptr);
    const int width = mask->GetTexture()->GetWidth(), height = mask->GetTexture()->GetHeight();
    ASSERT_EQ(mask->GetFrames().size(), 5u);
    for (const OstMaskFrame_t& f : mask->GetFrames()) {
      EXPECT_GT(f.texW1, 2);
      EXPECT_EQ(static_cast<float>(f.texH1), font->GetNativeHeight() + 1);
      EXPECT_LE(f.texX + f.texW1, width);  // the texel beyond the cell is inside too
      EXPECT_LE(f.texY + f.texH1, height);
    }
    // A code without a glyph falls back to the space, the lowest code.
    const TextGlyphRect& fallback = font->GetGlyph(0x4E00);
    for (char16_t c : {u'A', u'\u00A7', u'\u20AC'}) {
      const TextGlyphRect& g = font->GetGlyph(c);
      EXPECT_TRUE(g.x != fallback.x || g.y != fallback.y) << "no glyph of its own for " << int(c);
    }
  }
}

}  // namespace
