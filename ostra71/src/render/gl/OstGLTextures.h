// The OpenGL textures of the engine's textures, made on first use and
// uploaded again when a texture's contents change.
#pragma once

#include "render/gl/OstGL.h"

#include <cstdint>
#include <memory>

#include "render/backend/OstBackend.h"

class OstTextureObject_cl;

struct OstGLTextureCaps_t {
  bool s3tc = false;        // GL_EXT_texture_compression_s3tc
  float maxAnisotropy = 0;  // 0 without GL_EXT_texture_filter_anisotropic
};

// What the current context offers.
OstGLTextureCaps_t OstGLQueryTextureCaps();

// Decodes width x height texels of DXT1 blocks (8 bytes per 4 x 4 block,
// blocks row by row from the top, ((width + 3) / 4) * ((height + 3) / 4) of
// them) into R, G, B, A bytes, rows top first. A block whose first colour is
// not above its second has three colours and transparent black (alpha 0);
// every other texel has alpha 255.
void OstGLDecodeDXT1(const uint8_t* blocks, int width, int height, uint8_t* rgba);

// Every call is for the main thread with the engine's context current, from
// Init to DeInit. The cache keys its GL textures by the engine texture and
// compares change counts (OstTextureObject_cl::GetChangeCount), so a texture
// is uploaded on the first Get after it changed and never in between.
//
// GL takes the first row in memory as v = 0, and the engine keeps rows top
// first, so the rows go up as they are and v = 0 is the top row, as loaded
// textures have (0, 0) at the top left.
// Formats: RGB and RGBA as they are; DXT1 compressed (as the one-bit-alpha
// variant, so the compressed and the decoded picture agree) when the caps
// have s3tc, decoded to RGBA otherwise; 16-bit samples as one 16-bit red
// channel shown grey. Textures decoded from a picture file get mipmaps;
// textures filled by updates or screen copies do not, because a copy writes
// only the top level.
class OstGLTextures_cl {
 public:
  OstGLTextures_cl();
  // Deletes no GL texture: call DeInit while the context is current.
  ~OstGLTextures_cl();
  OstGLTextures_cl(const OstGLTextures_cl&) = delete;
  OstGLTextures_cl& operator=(const OstGLTextures_cl&) = delete;

  void Init(const OstGLTextureCaps_t& caps);
  // Deletes every GL texture; the context is current. The settings stay.
  void DeInit();
  // The GL texture of the engine texture, uploaded when it is new or its
  // change count moved since; a render target gets storage of its size
  // without contents, kept (with whatever was drawn into it) across changes
  // that leave its size alone. The white texture for null, for a texture
  // without contents, and for one the context cannot hold (larger than
  // GL_MAX_TEXTURE_SIZE: one "?" report line per change). The binding of
  // the active texture unit and the unpack state are as before the call;
  // the caller binds the name. A copy of the screen into a texture goes
  // into the name Get gives and lasts until the texture next changes; a
  // texture without contents needs contents first (headless fills it black),
  // or the copy would land in the white texture.
  //
  // An animated texture (GetNumFrames() > 1) keeps only its first frame's
  // pixels in the engine (the picture decoder takes the first colour map),
  // so every phase draws that frame.
  GLuint Get(const OstTextureObject_cl* texture);
  // The depth texture of a render target made with one (its
  // configuration's depthTexture): the target's size, 16 or 24 bits as its
  // depthBits, clamped to a border at the far plane, comparing (less or
  // equal, filtered linearly) when its depthCompare is set, else read raw
  // (nearest). Made on the first call and kept with the texture's GL
  // texture; 0 for any other texture and for one Get refuses. The binding
  // of the active unit is as before the call.
  GLuint GetDepth(const OstTextureObject_cl* texture);
  // A 1 x 1 white texture for untextured drawing.
  GLuint White();
  // Deletes the engine texture's GL texture, if any; the next Get makes it
  // again.
  void Forget(const OstTextureObject_cl* texture);
  // The back end's OnResourceEvent passes every event on: a destroyed or
  // discarded texture loses its GL texture at once (so a new texture at the
  // freed address starts afresh and the memory is given back); the other
  // events need nothing, as Get compares change counts.
  void OnResourceEvent(OstResourceEvent_e event, const void* resource);
  // The renderer's texture settings: filter 0 bilinear, 1 trilinear, 2
  // anisotropic (trilinear with up to min(maxAnisotropy, caps) samples);
  // the LOD bias in -8..8; the anisotropy limit 1..256. Values outside are
  // taken to the nearest end. Applies to every texture, made or to come;
  // textures without mipmaps filter linearly. With no texture made yet it
  // makes no GL call, so the settings may come before Init.
  void ApplySettings(int filter, float lodBias, float maxAnisotropy);
  // The bytes of GL texture storage held: width x height x bytes per texel
  // of the upload (RGB 3, RGBA and decoded DXT1 4, samples 2; compressed
  // DXT1 its block bytes), four thirds of that with mipmaps; depth textures
  // 2 or 4 bytes a texel.
  uint64_t Bytes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};
