/*
 * Turns narrow text into rectangles over the font atlas: a pen walks the bytes, each byte is
 * looked up in the glyph table, and glyphs with a bitmap become quads in the caller's list.
 */
#include "render/gl/OstGLFont.h"

OstGLFontGlyph OstGLFont::Glyph(unsigned char code) const {
  if (code >= kOstGLFontFirstCode) return glyphs[code - kOstGLFontFirstCode];
  OstGLFontGlyph none = {};
  none.advance = glyphs[' ' - kOstGLFontFirstCode].advance;
  return none;
}

void OstGLLayoutText(std::string_view text, int x, int y, std::vector<OstGLFontQuad>& quads) {
  const OstGLFont& font = OstGLEngineFont();
  int penX = x;
  int baseline = y + font.ascent;
  for (const char c : text) {
    if (c == '\n') {
      penX = x;
      baseline += font.lineHeight;
      continue;
    }
    // Without the cast a signed char of 0xE9 would be negative; as 233 it reads entry 233 - 32 =
    // 201.
    const OstGLFontGlyph g = font.Glyph(static_cast<unsigned char>(c));
    if (g.width > 0 && g.height > 0) {
      OstGLFontQuad q;
      q.x0 = penX + g.bearingX;
      q.y0 = baseline - g.bearingY;
      q.x1 = q.x0 + g.width;
      q.y1 = q.y0 + g.height;
      q.u0 = g.atlasX;
      q.v0 = g.atlasY;
      q.u1 = g.atlasX + g.width;
      q.v1 = g.atlasY + g.height;
      quads.push_back(q);
    }
    penX += g.advance;
  }
}
