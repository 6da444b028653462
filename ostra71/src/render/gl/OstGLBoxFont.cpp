// The font the overlay falls back on when it has no glyph atlas: each
// printable character is the outline of a box inside its cell, so texts
// show where they stand and how long they are.
#include "render/gl/OstGLOverlay.h"

namespace {

class BoxFont_cl final : public OstGLTextFont_i {
 public:
  GLuint Texture() const override { return 0; }

  void Layout(const std::string& text, float x, float y,
              std::vector<OstGLGlyphQuad_t>& out) const override {
    float penX = x, penY = y;
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '\n') {
        penX = x;
        penY += OST_GL_BOX_FONT_LINE;
        continue;
      }
      // One cell per character: the bytes that continue a UTF-8 sequence
      // take none, other control characters neither.
      if ((c & 0xC0) == 0x80 || c < 32 || c == 127) continue;
      if (c != ' ') {
        OstGLGlyphQuad_t q;
        q.x = penX + 1.0f;
        q.y = penY + 1.0f;
        q.w = OST_GL_BOX_FONT_ADVANCE - 2.0f;
        q.h = OST_GL_BOX_FONT_LINE - 2.0f;
        out.push_back(q);
      }
      penX += OST_GL_BOX_FONT_ADVANCE;
    }
  }
};

}  // namespace

std::unique_ptr<OstGLTextFont_i> OstCreateGLBoxFont() {
  return std::make_unique<BoxFont_cl>();
}
