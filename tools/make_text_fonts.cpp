// Renders the text manager's bitmap fonts from DejaVu Sans with FreeType into
// the base data: Fonts/default (the game's text) and Fonts/small (the build
// stamp), each a ".def" glyph table and a ".dds" texture of the same name.
//
// Each font holds the codes 32..255 of Windows-1252 ("§" is 0xA7 among them)
// that the font can draw; the five codes the code page leaves undefined and
// the control character 0x7F have no glyph. A glyph's cell is its advance
// wide and the font's line height high, with the rendered glyph on the
// baseline inside it, because the text manager draws the whole cell at the
// text height and advances by its width. Cells sit in rows of the texture
// with one empty texel right of and below each, since the manager samples
// one texel beyond the cell.
//
// ".def": one 10-byte record per glyph, five signed 16-bit little-endian
// values: the UTF-16 code, x1, y1, x2, y2 of the cell. ".dds": an
// uncompressed 32-bit surface (B, G, R, A; rows top first, no mip levels),
// white with the coverage in alpha, a power of two high.
//
// Usage: make_text_fonts <font file> <base data folder>; the folder must
// exist, Fonts/ below it is made. Each file is written to a temporary name
// and renamed, so a failed run leaves no half file.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "GlyphRender.h"
#include "ToolFiles.h"

namespace {

using tools::Bytes;
using tools::Pixels;
using tools::Put16;

struct FontSpec {
  const char* name;
  int pixelSize;
  int textureWidth;
};

// The default font is drawn at most sizes by scaling down, so it is rendered
// large; the small one at the size the build stamp is drawn; "mainfont", the
// game UI's font, large like the default.
constexpr FontSpec kFonts[] = {{"default", 32, 512}, {"small", 14, 256}, {"mainfont", 32, 512}};
constexpr int kPadding = 1;

struct Cell {
  char16_t code = 0;
  int width = 0;  // the advance
  int x = 0, y = 0;
  int bitmapLeft = 0, bitmapTop = 0, bitmapWidth = 0, bitmapRows = 0;
  Bytes coverage;
};

bool RenderCell(FT_Face face, char16_t code, Cell& cell) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 && code != u' ') return false;
  tools::RenderedGlyph glyph;
  if (!tools::RenderGlyph(face, index, glyph)) return false;
  cell.code = code;
  cell.width = glyph.advance;
  if (cell.width <= 0) return false;
  cell.bitmapLeft = glyph.left;
  cell.bitmapTop = glyph.top;
  cell.bitmapWidth = glyph.width;
  cell.bitmapRows = glyph.rows;
  cell.coverage = std::move(glyph.coverage);
  return true;
}

// Places the cells in rows; gives the texture height, or 0 when a cell does
// not fit the width.
int Pack(std::vector<Cell>& cells, int width, int lineHeight) {
  int x = 0, y = 0;
  for (Cell& c : cells) {
    if (c.width + kPadding > width) return 0;
    if (x + c.width + kPadding > width) {
      x = 0;
      y += lineHeight + kPadding;
    }
    c.x = x;
    c.y = y;
    x += c.width + kPadding;
  }
  const int used = y + lineHeight + kPadding;
  int height = 1;
  while (height < used) height *= 2;
  return height;
}

Bytes Texture(const std::vector<Cell>& cells, int width, int height, int lineHeight, int ascent) {
  const size_t pitch = static_cast<size_t>(width) * 4;
  Bytes b = tools::DdsSurface(width, height, true);
  for (size_t i = 128; i < b.size(); i += 4) b[i] = b[i + 1] = b[i + 2] = 255;
  for (const Cell& c : cells) {
    for (int gy = 0; gy < c.bitmapRows; ++gy) {
      const int ty = c.y + ascent - c.bitmapTop + gy;
      if (ty < c.y || ty >= c.y + lineHeight) continue;  // ink beyond the line is cut
      for (int gx = 0; gx < c.bitmapWidth; ++gx) {
        const int tx = c.x + c.bitmapLeft + gx;
        if (tx < c.x || tx >= c.x + c.width) continue;
        const uint8_t a = c.coverage[static_cast<size_t>(gy) * static_cast<size_t>(c.bitmapWidth) +
                                     static_cast<size_t>(gx)];
        b[128 + static_cast<size_t>(ty) * pitch + static_cast<size_t>(tx) * 4 + 3] = a;
      }
    }
  }
  return b;
}

Bytes Records(const std::vector<Cell>& cells, int lineHeight) {
  Bytes b(cells.size() * 10);
  size_t at = 0;
  for (const Cell& c : cells) {
    Put16(b, at, c.code);
    Put16(b, at + 2, static_cast<unsigned>(c.x));
    Put16(b, at + 4, static_cast<unsigned>(c.y));
    Put16(b, at + 6, static_cast<unsigned>(c.x + c.width));
    Put16(b, at + 8, static_cast<unsigned>(c.y + lineHeight));
    at += 10;
  }
  return b;
}

bool Write(const std::filesystem::path& path, const Bytes& bytes) {
  return tools::WriteReplacing(path, bytes.data(), bytes.size());
}

// Renders one font; false after printing why.
bool MakeFont(FT_Face face, const FontSpec& spec, const std::filesystem::path& folder) {
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.pixelSize)) != 0) {
    std::fprintf(stderr, "make_text_fonts: the font does not render at %d pixels\n",
                 spec.pixelSize);
    return false;
  }
  const int ascent = Pixels(face->size->metrics.ascender);
  const int lineHeight = ascent - Pixels(face->size->metrics.descender);
  std::vector<Cell> cells;
  for (int code = 32; code <= 255; ++code) {
    const char16_t c = tools::UnicodeOfWindows1252(code);
    if (c == 0) continue;
    Cell cell;
    if (RenderCell(face, c, cell)) cells.push_back(std::move(cell));
  }
  if (cells.empty() || cells.front().code != u' ') {
    std::fprintf(stderr, "make_text_fonts: the font has no space\n");
    return false;
  }
  const int height = Pack(cells, spec.textureWidth, lineHeight);
  if (height == 0 || height > 32767) {
    std::fprintf(stderr, "make_text_fonts: the glyphs of %s do not fit its texture\n", spec.name);
    return false;
  }
  const std::filesystem::path def = folder / (std::string(spec.name) + ".def");
  const std::filesystem::path dds = folder / (std::string(spec.name) + ".dds");
  if (!Write(dds, Texture(cells, spec.textureWidth, height, lineHeight, ascent))) {
    std::fprintf(stderr, "make_text_fonts: cannot write %s\n", dds.string().c_str());
    return false;
  }
  if (!Write(def, Records(cells, lineHeight))) {
    std::fprintf(stderr, "make_text_fonts: cannot write %s\n", def.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_text_fonts <font file> <base data folder>\n");
    return 2;
  }
  const std::string fontPath = argv[1];
  const std::filesystem::path folder = std::filesystem::path(argv[2]) / "Fonts";
  std::error_code ec;
  if (!std::filesystem::is_directory(argv[2], ec) ||
      (!std::filesystem::create_directories(folder, ec) && ec)) {
    std::fprintf(stderr, "make_text_fonts: cannot write %s\n", folder.string().c_str());
    return 1;
  }

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "make_text_fonts: FreeType does not start\n");
    return 1;
  }
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Face(library, fontPath.c_str(), 0, &face);
  if (error != 0) {
    std::fprintf(stderr, "make_text_fonts: cannot read the font %s (FreeType error %d)\n",
                 fontPath.c_str(), error);
    FT_Done_FreeType(library);
    return 1;
  }
  bool ok = true;
  for (const FontSpec& spec : kFonts) ok = ok && MakeFont(face, spec, folder);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok ? 0 : 1;
}
