// Writes the editor toolkit's data into the base data: its three bitmap
// fonts (Fonts/"ui 11.xff", "ui 11 bold.xff", "mono 11.xff"), rendered by
// FreeType at 11 pixels from DejaVu Sans, Sans Bold and Sans Mono, and its
// small pictures under UI/ (the skin's check boxes, radio dots, arrows and
// tree signs, the 1 x 1 white "empty.tga" and the cursor "mouse0.tga").
//
// ".xff": a 7-byte header of ours ("TRXXFF1"), the texture width W, height H
// and glyph count N (int32, little-endian), N Windows-1252 codes, N cells
// x, y, w, h (int32 each), then W x H pixel words R << 24 | A << 16 |
// B << 8 | G, white with the coverage in alpha (the reader rotates each
// word left by 8 into R, G, B, A). Glyph 0 is "?", which the reader draws
// for codes the font lacks; then the codes 32..255 the face draws. Each cell
// is its advance wide and a line high, the glyph on the baseline.
//
// The pictures are uncompressed 32-bit TGAs, rows top first, drawn white
// and grey so that the skin's tint colours them.
//
// Usage: make_xgui_data <Sans> <Sans Bold> <Sans Mono> <base data folder>;
// the folder must exist. Each file goes through a temporary name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
using tools::Put32;

constexpr int kFontPixels = 11;
constexpr int kTextureWidth = 256;
constexpr int kCellPadding = 1;

struct XffCell {
  uint8_t code = 0;
  int x = 0, y = 0, width = 0;
  tools::RenderedGlyph glyph;
};

bool WriteOrSay(const std::filesystem::path& path, const Bytes& bytes) {
  if (tools::WriteReplacing(path, bytes.data(), bytes.size())) return true;
  std::fprintf(stderr, "make_xgui_data: cannot write %s\n", path.string().c_str());
  return false;
}

bool RenderXffCell(FT_Face face, int code, XffCell& cell) {
  const char16_t unicode = tools::UnicodeOfWindows1252(code);
  if (unicode == 0) return false;
  const FT_UInt index = FT_Get_Char_Index(face, unicode);
  if (index == 0 && unicode != u' ') return false;
  if (!tools::RenderGlyph(face, index, cell.glyph) || cell.glyph.advance <= 0) return false;
  cell.code = static_cast<uint8_t>(code);
  cell.width = cell.glyph.advance;
  return true;
}

// The font file, or empty after printing why.
Bytes MakeXff(const std::string& fontPath, FT_Library library) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "make_xgui_data: cannot read the font %s\n", fontPath.c_str());
    return {};
  }
  Bytes out;
  if (FT_Set_Pixel_Sizes(face, 0, kFontPixels) != 0) {
    std::fprintf(stderr, "make_xgui_data: %s does not render at %d pixels\n", fontPath.c_str(),
                 kFontPixels);
    FT_Done_Face(face);
    return out;
  }
  const int ascent = Pixels(face->size->metrics.ascender);
  const int lineHeight = ascent - Pixels(face->size->metrics.descender);
  std::vector<XffCell> cells;
  XffCell question;
  if (!RenderXffCell(face, '?', question)) {
    std::fprintf(stderr, "make_xgui_data: %s has no \"?\"\n", fontPath.c_str());
    FT_Done_Face(face);
    return out;
  }
  cells.push_back(std::move(question));
  for (int code = 32; code <= 255; ++code) {
    XffCell cell;
    if (code != '?' && RenderXffCell(face, code, cell)) cells.push_back(std::move(cell));
  }
  FT_Done_Face(face);

  int x = 0, y = 0;
  for (XffCell& c : cells) {
    if (x + c.width + kCellPadding > kTextureWidth) {
      x = 0;
      y += lineHeight + kCellPadding;
    }
    c.x = x;
    c.y = y;
    x += c.width + kCellPadding;
  }
  const int height = y + lineHeight + kCellPadding;
  const size_t n = cells.size();
  const size_t pixelsAt = 19 + 17 * n;
  out.assign(pixelsAt + static_cast<size_t>(kTextureWidth) * static_cast<size_t>(height) * 4, 0);
  const char header[7] = {'T', 'R', 'X', 'X', 'F', 'F', '1'};
  for (int i = 0; i < 7; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(header[i]);
  Put32(out, 7, kTextureWidth);
  Put32(out, 11, static_cast<uint32_t>(height));
  Put32(out, 15, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    const XffCell& c = cells[i];
    out[19 + i] = c.code;
    const size_t at = 19 + n + i * 16;
    Put32(out, at, static_cast<uint32_t>(c.x));
    Put32(out, at + 4, static_cast<uint32_t>(c.y));
    Put32(out, at + 8, static_cast<uint32_t>(c.width));
    Put32(out, at + 12, static_cast<uint32_t>(lineHeight));
  }
  // White everywhere, the coverage in the alpha byte (byte 2 of the word).
  for (size_t i = pixelsAt; i < out.size(); i += 4) out[i] = out[i + 1] = out[i + 3] = 255;
  for (const XffCell& c : cells) {
    const tools::RenderedGlyph& g = c.glyph;
    for (int gy = 0; gy < g.rows; ++gy) {
      const int ty = c.y + ascent - g.top + gy;
      if (ty < c.y || ty >= c.y + lineHeight) continue;  // ink beyond the line is cut
      for (int gx = 0; gx < g.width; ++gx) {
        const int tx = c.x + g.left + gx;
        if (tx < c.x || tx >= c.x + c.width) continue;
        const size_t word =
            pixelsAt + (static_cast<size_t>(ty) * kTextureWidth + static_cast<size_t>(tx)) * 4;
        out[word + 2] = g.coverage[static_cast<size_t>(gy) * static_cast<size_t>(g.width) +
                                   static_cast<size_t>(gx)];
      }
    }
  }
  return out;
}

// A picture of w x h pixels, R, G, B, A each, rows top first.
struct Picture {
  Picture(int width, int height)
      : w(width), h(height), rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {}
  void Set(int x, int y, uint8_t grey, uint8_t alpha = 255) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    p[0] = p[1] = p[2] = grey;
    p[3] = alpha;
  }
  int w, h;
  Bytes rgba;
};

Bytes Tga(const Picture& pic) {
  Bytes b(18, 0);
  b[2] = 2;  // uncompressed true colour
  Put16(b, 12, static_cast<unsigned>(pic.w));
  Put16(b, 14, static_cast<unsigned>(pic.h));
  b[16] = 32;
  b[17] = 0x28;  // 8 alpha bits, rows top first
  for (size_t i = 0; i < pic.rgba.size(); i += 4) {
    b.insert(b.end(), {pic.rgba[i + 2], pic.rgba[i + 1], pic.rgba[i], pic.rgba[i + 3]});
  }
  return b;
}

// A box: a grey frame around a white inside.
Picture Box(int size) {
  Picture p(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool frame = x == 0 || y == 0 || x == size - 1 || y == size - 1;
      p.Set(x, y, frame ? 96 : 255);
    }
  }
  return p;
}

Picture Check(uint8_t grey) {
  Picture p = Box(13);
  // A tick from (3, 6) down to (5, 8), then up to (9, 4), two pixels thick.
  for (int i = 0; i <= 2; ++i) {
    p.Set(3 + i, 6 + i, grey);
    p.Set(3 + i, 7 + i, grey);
  }
  for (int i = 0; i <= 4; ++i) {
    p.Set(5 + i, 8 - i, grey);
    p.Set(5 + i, 9 - i, grey);
  }
  return p;
}

Picture Radio(bool on) {
  Picture p(13, 13);
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) {
      const int dx = x - 6, dy = y - 6;
      const int d2 = dx * dx + dy * dy;
      if (d2 <= 25) p.Set(x, y, 255);
      if (d2 > 25 && d2 <= 40) p.Set(x, y, 96);
      if (on && d2 <= 5) p.Set(x, y, 0);
    }
  }
  return p;
}

// A 5 x 5 triangle pointing in the direction (dx, dy): its base two
// pixels behind the tip, five pixels wide.
Picture Arrow(int dx, int dy) {
  Picture p(5, 5);
  for (int along = 1; along <= 3; ++along) {  // 3 is the tip
    for (int across = 0; across < 5; ++across) {
      const int off = across > 2 ? across - 2 : 2 - across;
      if (off > 3 - along) continue;
      const int forward = (dx < 0 || dy < 0) ? 4 - along : along;
      if (dx != 0) {
        p.Set(forward, across, 255);
      } else {
        p.Set(across, forward, 255);
      }
    }
  }
  return p;
}

Picture Tree(bool open) {
  Picture p = Box(9);
  for (int i = 2; i <= 6; ++i) p.Set(i, 4, 0);
  if (!open) {
    for (int i = 2; i <= 6; ++i) p.Set(4, i, 0);
  }
  return p;
}

Picture Cursor() {
  Picture p(16, 16);
  for (int y = 0; y < 16; ++y) {
    const int width = y < 11 ? y + 1 : 0;
    for (int x = 0; x < width; ++x) {
      const bool edge = x == 0 || x == width - 1 || y == 10;
      p.Set(x, y, edge ? 0 : 255);
    }
  }
  for (int y = 11; y < 16; ++y) {  // the tail
    p.Set(4 + (y - 11) / 2, y, 0);
    p.Set(5 + (y - 11) / 2, y, 255);
    p.Set(6 + (y - 11) / 2, y, 0);
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: make_xgui_data <Sans> <Sans Bold> <Sans Mono> <base data folder>\n");
    return 2;
  }
  const std::filesystem::path base = argv[4];
  const std::filesystem::path fonts = base / "Fonts";
  const std::filesystem::path ui = base / "UI";
  std::error_code ec;
  if (!std::filesystem::is_directory(base, ec) ||
      (!std::filesystem::create_directories(fonts, ec) && ec) ||
      (!std::filesystem::create_directories(ui, ec) && ec)) {
    std::fprintf(stderr, "make_xgui_data: cannot write %s\n", base.string().c_str());
    return 1;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "make_xgui_data: FreeType does not start\n");
    return 1;
  }
  bool ok = true;
  const char* fontNames[3] = {"ui 11.xff", "ui 11 bold.xff", "mono 11.xff"};
  for (int i = 0; i < 3 && ok; ++i) {
    const Bytes xff = MakeXff(argv[1 + i], library);
    ok = !xff.empty() && WriteOrSay(fonts / fontNames[i], xff);
  }
  FT_Done_FreeType(library);

  Picture empty(1, 1);
  empty.Set(0, 0, 255);
  const std::pair<const char*, Picture> pictures[] = {
      {"check_off.tga", Box(13)},       {"check_on.tga", Check(0)},
      {"check_on2.tga", Check(128)},    {"radio_off.tga", Radio(false)},
      {"radio_on.tga", Radio(true)},    {"arrow_le.tga", Arrow(-1, 0)},
      {"arrow_ri.tga", Arrow(1, 0)},    {"arrow_up.tga", Arrow(0, -1)},
      {"arrow_dn.tga", Arrow(0, 1)},    {"tree_open.tga", Tree(true)},
      {"tree_closed.tga", Tree(false)}, {"empty.tga", empty},
      {"mouse0.tga", Cursor()},
  };
  for (const auto& [name, picture] : pictures) ok = ok && WriteOrSay(ui / name, Tga(picture));
  return ok ? 0 : 1;
}
