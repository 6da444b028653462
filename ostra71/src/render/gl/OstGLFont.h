// The engine's bitmap font, in which the debug texts (Print texts and 3D
// texts) are drawn: DejaVu Sans Mono at 12 pixels, rendered at build time by
// tools/make_engine_font into one 8-bit coverage atlas. Pure data and
// layout; uploading the atlas and drawing the quads is the back end's.
//
// Narrow engine text is Windows-1252: every code from 32 to 255 has an
// entry. A code with no glyph (the five codes the code page leaves undefined,
// a character the font lacks, and the control codes below 32) draws nothing
// and advances like a space.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

constexpr int kOstGLFontFirstCode = 32;
constexpr int kOstGLFontNumCodes = 256 - kOstGLFontFirstCode;

// One code's glyph. Sizes are pixels, which are atlas texels.
struct OstGLFontGlyph {
  uint16_t atlasX, atlasY;  // the bitmap's top-left texel
  uint8_t width, height;    // the bitmap; 0 x 0 for a blank glyph (space)
  int8_t bearingX;          // from the pen to the bitmap's left edge
  int8_t bearingY;          // from the baseline up to the bitmap's top row
  uint8_t advance;          // from this pen position to the next
  bool present;             // false: no glyph, a blank with a space's advance
};

struct OstGLFont {
  int atlasWidth;
  int atlasHeight;
  // atlasWidth x atlasHeight coverage bytes (0 empty, 255 full), rows top
  // first. Uploaded as it is, row 0 is at texture coordinate t = 0 and the
  // texel edges u, v of a quad are at u / atlasWidth, v / atlasHeight.
  const uint8_t* atlas;
  int lineHeight;                // from one line's top to the next line's top
  int ascent;                    // from a line's top to its baseline
  const OstGLFontGlyph* glyphs;  // kOstGLFontNumCodes, from kOstGLFontFirstCode

  // The glyph of a code; codes below kOstGLFontFirstCode have none.
  OstGLFontGlyph Glyph(unsigned char code) const;
};

// The font's data, built into the engine.
const OstGLFont& OstGLEngineFont();

// One glyph to draw: a rectangle on the screen and the atlas texels it shows.
struct OstGLFontQuad {
  int x0, y0, x1, y1;  // pixels, y down; x1, y1 exclusive
  int u0, v0, u1, v1;  // atlas texels, v down from the first row; u1, v1 exclusive
};

// Lays out narrow text with its top-left corner at (x, y), y down, and
// appends a quad for every glyph with a bitmap. '\n' starts a new line
// lineHeight further down at x; every other code advances the pen by its
// glyph's advance (a space's where it has none).
void OstGLLayoutText(std::string_view text, int x, int y, std::vector<OstGLFontQuad>& quads);
