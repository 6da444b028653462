// The OpenGL textures of the engine's textures, made on first use and
// uploaded again when a texture's contents change.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>

class OstTextureObject_cl;

struct OstGLTextureCaps_t {
  bool s3tc = false;        // GL_EXT_texture_compression_s3tc
  float maxAnisotropy = 0;  // 0 without GL_EXT_texture_filter_anisotropic
};

class OstGLTextures_cl {
 public:
  OstGLTextures_cl();
  ~OstGLTextures_cl();
  OstGLTextures_cl(const OstGLTextures_cl&) = delete;
  OstGLTextures_cl& operator=(const OstGLTextures_cl&) = delete;

  void Init(const OstGLTextureCaps_t& caps);
  // Deletes every GL texture; the context is current.
  void DeInit();
  // The GL texture of the engine texture, uploaded when it is new or its
  // contents changed since; a render target gets storage of its size. The
  // white texture for null or a texture without contents.
  GLuint Get(const OstTextureObject_cl* texture);
  // A 1 x 1 white texture for untextured drawing.
  GLuint White();
  // The engine texture is destroyed (or lost its contents).
  void Forget(const OstTextureObject_cl* texture);
  // The renderer's texture settings: filter 0 bilinear, 1 trilinear, 2
  // anisotropic (as far as the caps allow); the LOD bias in -8..8; the
  // anisotropy limit 1..256. Applies to every texture, made or to come.
  void ApplySettings(int filter, float lodBias, float maxAnisotropy);
  // The bytes of GL texture storage held.
  uint64_t Bytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};
