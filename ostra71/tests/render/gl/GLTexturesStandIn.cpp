// A texture cache just large enough for the overlay's tests: each engine
// texture with RGB or RGBA contents is uploaded once, rows top first, with
// nearest filtering; everything else gets the white texture.
#include <unordered_map>

#include "ostra71/texture/OstTextureObject.h"
#include "render/gl/OstGLTextures.h"

struct OstGLTextures_cl::Impl {
  std::unordered_map<const OstTextureObject_cl*, GLuint> made;
  GLuint white = 0;
};

OstGLTextures_cl::OstGLTextures_cl() : m_pImpl(std::make_unique<Impl>()) {}
OstGLTextures_cl::~OstGLTextures_cl() = default;

void OstGLTextures_cl::Init(const OstGLTextureCaps_t&) {}

void OstGLTextures_cl::DeInit() {
  for (auto& entry : m_pImpl->made) glDeleteTextures(1, &entry.second);
  m_pImpl->made.clear();
  if (m_pImpl->white) glDeleteTextures(1, &m_pImpl->white);
  m_pImpl->white = 0;
}

namespace {

GLuint Upload(int width, int height, GLenum format, const void* pixels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

}  // namespace

GLuint OstGLTextures_cl::Get(const OstTextureObject_cl* texture) {
  if (!texture || !texture->HasContents()) return White();
  const GLenum format = texture->GetFormat() == OST_TEXFORMAT_RGBA  ? GL_RGBA
                        : texture->GetFormat() == OST_TEXFORMAT_RGB ? GL_RGB
                                                                    : 0;
  if (!format) return White();
  GLuint& name = m_pImpl->made[texture];
  if (!name)
    name = Upload(texture->GetWidth(), texture->GetHeight(), format, texture->GetPixels().data());
  return name;
}

GLuint OstGLTextures_cl::White() {
  static const uint8_t white[4] = {255, 255, 255, 255};
  if (!m_pImpl->white) m_pImpl->white = Upload(1, 1, GL_RGBA, white);
  return m_pImpl->white;
}

void OstGLTextures_cl::Forget(const OstTextureObject_cl* texture) {
  auto it = m_pImpl->made.find(texture);
  if (it == m_pImpl->made.end()) return;
  glDeleteTextures(1, &it->second);
  m_pImpl->made.erase(it);
}

void OstGLTextures_cl::ApplySettings(int, float, float) {}

uint64_t OstGLTextures_cl::Bytes() const {
  return 0;
}
