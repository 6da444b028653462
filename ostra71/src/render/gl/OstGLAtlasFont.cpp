// The engine's bitmap font for the overlay: its atlas as a white texture
// whose alpha is the coverage.
#include <vector>

#include "render/gl/OstGLFont.h"
#include "render/gl/OstGLOverlay.h"

namespace {

// Init must run with the context current before Texture gives a usable name; Layout only does
// arithmetic on the font's data and makes no GL call itself.
class AtlasFont_cl final : public OstGLTextFont_i {
 public:
  bool Init(std::string& error) override {
    (void)error;
    const OstGLFont& font = OstGLEngineFont();
    const size_t texels = static_cast<size_t>(font.atlasWidth) * font.atlasHeight;
    // Every byte starts at 255, so the loop writes only alpha: a coverage of 128 gives the texel
    // 255, 255, 255, 128, which a text colour can tint by multiplication.
    std::vector<uint8_t> rgba(texels * 4, 255);
    for (size_t i = 0; i < texels; ++i) rgba[i * 4 + 3] = font.atlas[i];
    // The caller's texture binding and unpack alignment are read first and put back after the
    // upload, so Init leaves both as it found them.
    GLint bound = 0, unpack = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGenTextures(1, &m_iTexture);
    glBindTexture(GL_TEXTURE_2D, m_iTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, font.atlasWidth, font.atlasHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return true;
  }
  void DeInit() override {
    if (m_iTexture) glDeleteTextures(1, &m_iTexture);
    // With the name back at 0, a second DeInit deletes nothing.
    m_iTexture = 0;
  }
  GLuint Texture() const override { return m_iTexture; }
  // The text is the engine's narrow text, in Windows-1252.
  void Layout(const std::string& text, float x, float y,
              std::vector<OstGLGlyphQuad_t>& out) const override {
    const OstGLFont& font = OstGLEngineFont();
    m_Quads.clear();
    // The position is cut toward zero to whole pixels, 10.7 to 10.
    OstGLLayoutText(text, static_cast<int>(x), static_cast<int>(y), m_Quads);
    const float w = static_cast<float>(font.atlasWidth), h = static_cast<float>(font.atlasHeight);
    for (const OstGLFontQuad& q : m_Quads) {
      OstGLGlyphQuad_t g;
      g.x = static_cast<float>(q.x0), g.y = static_cast<float>(q.y0);
      g.w = static_cast<float>(q.x1 - q.x0), g.h = static_cast<float>(q.y1 - q.y0);
      // Texel positions become fractions of the atlas: texel 32 in an atlas 128 wide gives 0.25.
      // Quads are appended, so what out already holds stays.
      g.u0 = static_cast<float>(q.u0) / w, g.v0 = static_cast<float>(q.v0) / h;
      g.u1 = static_cast<float>(q.u1) / w, g.v1 = static_cast<float>(q.v1) / h;
      out.push_back(g);
    }
  }

 private:
  GLuint m_iTexture = 0;
  // Scratch space for Layout, kept between calls to reuse its storage. Because a const method
  // changes it, two Layout calls on one object must not overlap.
  mutable std::vector<OstGLFontQuad> m_Quads;
};

}  // namespace

std::unique_ptr<OstGLTextFont_i> OstCreateGLEngineFont() {
  return std::make_unique<AtlasFont_cl>();
}
