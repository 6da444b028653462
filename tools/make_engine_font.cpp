// Renders the engine's bitmap font, in which the debug texts (Print texts and
// 3D texts) are drawn, and writes it as a C++ source the engine compiles in
// (the data behind ostra71/src/render/gl/OstGLFont.h).
//
// Narrow engine text is Windows-1252, so the font has the codes 32..255, each
// rendered from its Unicode character at 12 pixels with FreeType's
// anti-aliasing into one 8-bit coverage atlas, 256 texels wide, rows top
// first. Codes Windows-1252 leaves undefined, and characters the font lacks,
// get no glyph: they draw nothing and advance like a space.
//
// Usage: make_engine_font <font file> <output .cpp>. The output is written
// to a temporary name and renamed, so a failed run leaves no half file.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "GlyphRender.h"
#include "ToolFiles.h"
#include "platform/Text.h"

namespace {

using tools::Pixels;

constexpr int kFirstCode = 32;
constexpr int kNumCodes = 256 - kFirstCode;
constexpr int kPixelSize = 12;
constexpr int kAtlasWidth = 256;
constexpr int kPadding = 1;  // empty texels between glyphs, so linear filtering never bleeds

struct Glyph {
  int atlasX = 0, atlasY = 0;
  int width = 0, height = 0;
  int bearingX = 0, bearingY = 0;
  int advance = 0;
  bool present = false;
  std::vector<uint8_t> coverage;  // width x height, rows top first
};

// The Unicode character of a Windows-1252 code; 0 for the five codes the
// code page leaves undefined (platform's conversion keeps them as C1
// controls, which no font draws).
unsigned CodePoint(int code) {
  const std::u16string u = platform::Windows1252ToUtf16(std::string(1, static_cast<char>(code)));
  const unsigned c = u.empty() ? 0 : u[0];
  return c >= 0x80 && c < 0xA0 ? 0 : c;
}

bool Render(FT_Face face, unsigned codePoint, Glyph& g) {
  const FT_UInt index = codePoint ? FT_Get_Char_Index(face, codePoint) : 0;
  if (index == 0) return false;
  tools::RenderedGlyph glyph;
  if (!tools::RenderGlyph(face, index, glyph)) return false;
  g.present = true;
  g.width = glyph.width;
  g.height = glyph.rows;
  g.bearingX = glyph.left;
  g.bearingY = glyph.top;
  g.advance = glyph.advance;
  g.coverage = std::move(glyph.coverage);
  return true;
}

// Places the glyphs left to right in rows (shelves) of the atlas and gives
// the atlas height: the next power of two that holds every row.
int Pack(std::vector<Glyph>& glyphs) {
  int x = kPadding, y = kPadding, rowHeight = 0;
  for (Glyph& g : glyphs) {
    if (g.width == 0 || g.height == 0) continue;
    if (x + g.width + kPadding > kAtlasWidth) {
      x = kPadding;
      y += rowHeight + kPadding;
      rowHeight = 0;
    }
    g.atlasX = x;
    g.atlasY = y;
    x += g.width + kPadding;
    if (g.height > rowHeight) rowHeight = g.height;
  }
  const int used = y + rowHeight + kPadding;
  int height = 1;
  while (height < used) height *= 2;
  return height;
}

std::string Source(const std::string& fontName, const std::vector<Glyph>& glyphs, int atlasHeight,
                   int lineHeight, int ascent) {
  std::vector<uint8_t> atlas(static_cast<size_t>(kAtlasWidth) * static_cast<size_t>(atlasHeight));
  for (const Glyph& g : glyphs) {
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        atlas[static_cast<size_t>(g.atlasY + y) * kAtlasWidth + static_cast<size_t>(g.atlasX + x)] =
            g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) +
                       static_cast<size_t>(x)];
      }
    }
  }
  std::string s;
  s += "// Written by tools/make_engine_font from " + fontName + " at " +
       std::to_string(kPixelSize) + " pixels. Do not edit.\n";
  s += "#include \"render/gl/OstGLFont.h\"\n\nnamespace {\n\n";
  s += "const uint8_t kAtlas[" + std::to_string(atlas.size()) + "] = {\n";
  for (size_t i = 0; i < atlas.size(); ++i) {
    s += std::to_string(atlas[i]);
    s += (i + 1) % 32 == 0 ? ",\n" : ",";
  }
  s += "};\n\n";
  s += "// atlasX, atlasY, width, height, bearingX, bearingY, advance, present\n";
  s += "const OstGLFontGlyph kGlyphs[kOstGLFontNumCodes] = {\n";
  char line[160];
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    std::snprintf(line, sizeof(line), "    {%d, %d, %d, %d, %d, %d, %d, %s},  // 0x%02X\n",
                  g.atlasX, g.atlasY, g.width, g.height, g.bearingX, g.bearingY, g.advance,
                  g.present ? "true" : "false", static_cast<unsigned>(i + kFirstCode));
    s += line;
  }
  s += "};\n\n}  // namespace\n\n";
  s += "const OstGLFont& OstGLEngineFont() {\n";
  s += "  static const OstGLFont font = {" + std::to_string(kAtlasWidth) + ", " +
       std::to_string(atlasHeight) + ", kAtlas, " + std::to_string(lineHeight) + ", " +
       std::to_string(ascent) + ", kGlyphs};\n";
  s += "  return font;\n}\n";
  return s;
}

bool Write(const std::filesystem::path& path, const std::string& text) {
  return tools::WriteReplacing(path, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_engine_font <font file> <output .cpp>\n");
    return 2;
  }
  const std::string fontPath = argv[1];
  const std::filesystem::path output = argv[2];

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "make_engine_font: FreeType does not start\n");
    return 1;
  }
  FT_Face face = nullptr;
  FT_Error error = FT_New_Face(library, fontPath.c_str(), 0, &face);
  if (error == 0) error = FT_Set_Pixel_Sizes(face, 0, kPixelSize);
  if (error != 0) {
    std::fprintf(stderr, "make_engine_font: cannot read the font %s (FreeType error %d)\n",
                 fontPath.c_str(), error);
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 1;
  }

  std::vector<Glyph> glyphs(kNumCodes);
  for (int i = 0; i < kNumCodes; ++i) Render(face, CodePoint(kFirstCode + i), glyphs[i]);
  const bool hasSpace = glyphs[0].present;
  const int spaceAdvance = glyphs[0].advance;
  const int lineHeight = Pixels(face->size->metrics.height);
  const int ascent = Pixels(face->size->metrics.ascender);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!hasSpace || spaceAdvance <= 0) {
    std::fprintf(stderr, "make_engine_font: the font %s has no space\n", fontPath.c_str());
    return 1;
  }
  for (int i = 0; i < kNumCodes; ++i) {
    Glyph& g = glyphs[i];
    if (!g.present) g = Glyph{0, 0, 0, 0, 0, 0, spaceAdvance, false, {}};
    // The engine keeps sizes in bytes; a font at this size never needs more.
    if (g.width > 255 || g.height > 255 || g.advance > 255 || g.bearingX < -128 ||
        g.bearingX > 127 || g.bearingY < -128 || g.bearingY > 127) {
      std::fprintf(stderr, "make_engine_font: the glyph of code 0x%02X is too large\n",
                   kFirstCode + i);
      return 1;
    }
  }
  const int atlasHeight = Pack(glyphs);

  const std::string fontName = std::filesystem::path(fontPath).filename().string();
  if (!Write(output, Source(fontName, glyphs, atlasHeight, lineHeight, ascent))) {
    std::fprintf(stderr, "make_engine_font: cannot write %s\n", output.string().c_str());
    return 1;
  }
  return 0;
}
