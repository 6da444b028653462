// The overlay part of the OpenGL back end: mesh objects, the debug queue,
// the screen masks, the 2D lines and the texts. It takes its GL textures
// from a lookup and its glyphs from a font, both behind small interfaces,
// so the texture cache and the bitmap font plug in without the overlay
// knowing how they are made.
#pragma once

#include "render/gl/OstGL.h"

#include <memory>
#include <string>
#include <vector>

#include "render/gl/OstGLCommon.h"

class OstGLTextures_cl;
class OstTextureObject_cl;

// Where the overlay's draws take their GL textures from. Every GL texture
// holds the engine texture's rows top first: texel row y is GL row y, so a
// texel y maps to v = y / height.
class OstGLTextureLookup_i {
 public:
  virtual ~OstGLTextureLookup_i() = default;
  // The cache the back end hands to the overlay's Init (null without one);
  // a lookup of its own may ignore it.
  virtual void UseCache(OstGLTextures_cl* cache) { (void)cache; }
  // The GL texture of the engine texture; a white one for null.
  virtual GLuint Get(const OstTextureObject_cl* texture) = 0;
  // A 1 x 1 white texture for untextured drawing.
  virtual GLuint White() = 0;
};

// One glyph of a laid-out text: its rectangle in pixels (top-left corner,
// y down) and its part of the font's texture (0..1, v down from the top).
struct OstGLGlyphQuad_t {
  float x = 0, y = 0, w = 0, h = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// The font the texts are drawn with.
class OstGLTextFont_i {
 public:
  virtual ~OstGLTextFont_i() = default;
  // Called with the context current, before the first Layout; false with a
  // reason when the font cannot be used.
  virtual bool Init(std::string& error) {
    (void)error;
    return true;
  }
  virtual void DeInit() {}
  // The GL texture of the glyphs, drawn as its RGBA times the text's colour
  // with alpha blending.
  virtual GLuint Texture() const = 0;
  // Appends the glyphs of the narrow (Windows-1252) text with its top-left corner at (x, y)
  // pixels; a line feed starts a new line below. Spaces take room and give
  // no glyph.
  virtual void Layout(const std::string& text, float x, float y,
                      std::vector<OstGLGlyphQuad_t>& out) const = 0;
};

// The engine's bitmap font (OstGLFont.h), its atlas uploaded at Init.
std::unique_ptr<OstGLTextFont_i> OstCreateGLEngineFont();

// An overlay with the given texture lookup and font (null: the engine's).
// OstCreateGLOverlay() is this with a lookup through the back end's
// texture cache.
std::unique_ptr<OstGLOverlay_i> OstCreateGLOverlayWith(
    std::unique_ptr<OstGLTextureLookup_i> textures, std::unique_ptr<OstGLTextFont_i> font);
