// Writes ".xff" font files for tests: glyphs with a code and a rectangle,
// a texture of W x H words.
#pragma once

#include <cstdint>
#include <vector>

namespace xgui_test {

struct FontGlyph {
  uint8_t code;
  int32_t x, y, w, h;
};

inline void PutInt(std::vector<uint8_t>& b, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The file; every pixel word is pixelWord.
inline std::vector<uint8_t> FontFile(int32_t w, int32_t h, const std::vector<FontGlyph>& glyphs,
                                     uint32_t pixelWord = 0) {
  std::vector<uint8_t> b = {'T', 'E', 'S', 'T', 'X', 'F', 'F'};
  PutInt(b, w);
  PutInt(b, h);
  PutInt(b, static_cast<int32_t>(glyphs.size()));
  for (const FontGlyph& g : glyphs) b.push_back(g.code);
  for (const FontGlyph& g : glyphs) {
    PutInt(b, g.x);
    PutInt(b, g.y);
    PutInt(b, g.w);
    PutInt(b, g.h);
  }
  for (int64_t i = 0; i < static_cast<int64_t>(w) * h; ++i)
    PutInt(b, static_cast<int32_t>(pixelWord));
  return b;
}

}  // namespace xgui_test
