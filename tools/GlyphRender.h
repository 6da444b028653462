// Rendering one glyph with FreeType into an 8-bit coverage bitmap, as the
// font tools do before they place the glyphs in their textures.
#pragma once

#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace tools {

// 26.6 fixed point to whole pixels, rounded.
int Pixels(FT_Pos v);

struct RenderedGlyph {
  int left = 0, top = 0;          // the bitmap's offset from the pen, y up
  int width = 0, rows = 0;        // the bitmap's size
  int advance = 0;                // in whole pixels
  std::vector<uint8_t> coverage;  // width x rows, rows top first
};

// The UTF-16 code of a Windows-1252 code; 0 for the five codes the code
// page leaves undefined and the controls 0x7F..0x9F it keeps as such.
char16_t UnicodeOfWindows1252(int code);

// Renders the glyph of that index at the face's current size with
// anti-aliasing; false when FreeType cannot, or gives no grey bitmap.
bool RenderGlyph(FT_Face face, FT_UInt index, RenderedGlyph& glyph);

}  // namespace tools
