/*
 * Keeps font pictures as OpenGL textures behind the interface that XFont draws through: one
 * texture per Create, bound by Begin before a run of glyph quads and switched off again by End.
 */
#include <epoxy/gl.h>

#include "baselib/console/BLConsole.h"
#include "xgui/draw/XFont.h"

namespace {

class XGLFontTextures : public XFontTextures {
 public:
  uint32_t Create(int w, int h, const uint8_t* rgba) override {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLenum error = glGetError();
    // Reported, not fatal: the font's measures stay usable without its pictures.
    if (error != GL_NO_ERROR) BLGetConsole()->Print("?GL error %i\n", static_cast<int>(error));
    return name;
  }
  void Destroy(uint32_t name) override {
    const GLuint n = name;
    glDeleteTextures(1, &n);
  }
  void Begin(uint32_t name) override {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The texture has only its base level, and OpenGL's default minifying filter reads mipmaps, so
    // without this line it would not be usable for drawing.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  }
  void End() override { glDisable(GL_TEXTURE_2D); }
};

}  // namespace

XFontTextures* XGetGLFontTextures() {
  static XGLFontTextures textures;
  return &textures;
}
