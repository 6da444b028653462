/*
 * Copies each glyph out of the face's slot, which the next load overwrites, into a tightly packed
 * bitmap of its own.
 */
#include "GlyphRender.h"

#include <cstddef>
#include <string>

#include "platform/Text.h"

namespace tools {

char16_t UnicodeOfWindows1252(int code) {
  const std::u16string u = platform::Windows1252ToUtf16(std::string(1, static_cast<char>(code)));
  const char16_t c = u.empty() ? 0 : u[0];
  return (c >= 0x7F && c < 0xA0) ? 0 : c;
}

int Pixels(FT_Pos v) {
  // Adding half a pixel, 32, rounds: 96 (1.5 pixels) becomes 128 >> 6 = 2.
  return static_cast<int>((v + 32) >> 6);
}

bool RenderGlyph(FT_Face face, FT_UInt index, RenderedGlyph& glyph) {
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // An empty bitmap, such as a space's, passes in any pixel mode, as its advance still matters.
  if (bitmap.rows * bitmap.width != 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.advance = Pixels(slot->advance.x);
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows));
  for (int y = 0; y < glyph.rows; ++y) {
    // The pitch may exceed the width or be negative, hence the copy row by row.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      glyph.coverage[static_cast<size_t>(y) * static_cast<size_t>(glyph.width) +
                     static_cast<size_t>(x)] = row[x];
    }
  }
  return true;
}

}  // namespace tools
