// A small texture cache for building and testing the drawing parts while
// the back end's own cache (OstGLTextures.cpp) is not in the tree: RGB and
// RGBA contents are uploaded once per texture, without mipmaps; everything
// else draws white. The build takes it only while that file is missing.
#include <map>

#include "ostra71/texture/OstTextureObject.h"
#include "render/gl/OstGLTextures.h"

// Turns texture objects into GL names on demand. Get looks the object up by address and uploads
// its pixels on a miss, while whatever it can't upload shares the single white texel from White.
// Calls that create or delete textures need a current GL context, and DeInit has to run before
// destruction because the destructor frees no GL names.
struct OstGLTextures_cl::Impl {
  GLuint white = 0;
  // Keyed by address without owning the object, so Forget must run before an object dies, or a new
  // one at that address would get the old name.
  std::map<const OstTextureObject_cl*, GLuint> made;
  uint64_t bytes = 0;
};

OstGLTextures_cl::OstGLTextures_cl() : m_pImpl(std::make_unique<Impl>()) {}

OstGLTextures_cl::~OstGLTextures_cl() = default;

void OstGLTextures_cl::Init(const OstGLTextureCaps_t&) {}

void OstGLTextures_cl::DeInit() {
  for (auto& [texture, name] : m_pImpl->made) glDeleteTextures(1, &name);
  m_pImpl->made.clear();
  if (m_pImpl->white) glDeleteTextures(1, &m_pImpl->white);
  m_pImpl->white = 0;
  m_pImpl->bytes = 0;
}

GLuint OstGLTextures_cl::White() {
  // Zero means not made yet, as glGenTextures never returns 0, so White works again after DeInit.
  if (!m_pImpl->white) {
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_pImpl->white);
    glBindTexture(GL_TEXTURE_2D, m_pImpl->white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    m_pImpl->bytes += 4;
  }
  return m_pImpl->white;
}

GLuint OstGLTextures_cl::Get(const OstTextureObject_cl* texture) {
  if (!texture || !texture->HasContents()) return White();
  auto it = m_pImpl->made.find(texture);
  if (it != m_pImpl->made.end()) return it->second;
  const int format = texture->GetFormat();
  // Leaves before a name is generated, so nothing is cached and the format is checked again next
  // time.
  if (format != OST_TEXFORMAT_RGB && format != OST_TEXFORMAT_RGBA) return White();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // GL's default minifying filter needs mipmaps; with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                  texture->GetClampU() ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                  texture->GetClampV() ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  // Rows are tightly packed: 3 RGB texels take 9 bytes, which an alignment of 4 would read as 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool rgb = format == OST_TEXFORMAT_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, texture->GetWidth(),
               texture->GetHeight(), 0, rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
               texture->GetPixels().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  m_pImpl->bytes += static_cast<uint64_t>(texture->GetWidth()) * texture->GetHeight() * 4;
  m_pImpl->made[texture] = name;
  return name;
}

void OstGLTextures_cl::Forget(const OstTextureObject_cl* texture) {
  auto it = m_pImpl->made.find(texture);
  if (it == m_pImpl->made.end()) return;
  glDeleteTextures(1, &it->second);
  m_pImpl->made.erase(it);
}

void OstGLTextures_cl::ApplySettings(int, float, float) {}

uint64_t OstGLTextures_cl::Bytes() const {
  return m_pImpl->bytes;
}
