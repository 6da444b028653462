/*
 * Keeps a GL texture for each engine texture that is drawn, made when Get first asks for it and
 * uploaded again when the texture's change count moves. Null, empty and refused textures share one
 * white texel instead. GetDepth adds a depth texture to a render target's entry, and destroyed or
 * discarded textures lose their entry through OnResourceEvent. ApplySettings changes the filtering
 * of existing textures and is remembered for later uploads. Init comes first, because the size
 * limit and the compression support are taken from there.
 */
#include "render/gl/OstGLTextures.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ostra71/system/OstError.h"
#include "ostra71/texture/OstTextureObject.h"
#include "texture/OstTextureAccess.h"

namespace {

// Puts the unpack state the uploads assume (tightly packed rows, no unpack
// buffer) in place and gives back the caller's, with its binding of the
// active unit, afterwards.
class UploadState {
 public:
  // Reads the caller's values before changing them. With an unpack buffer left bound, GL would
  // take the upload's data pointer as an offset into that buffer.
  UploadState() {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_iBinding);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &m_iBuffer);
    for (int i = 0; i < kNumStores; ++i) glGetIntegerv(kStores[i], &m_iStores[i]);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // An RGB row 5 texels wide has 15 bytes; with GL's default alignment of 4, the upload would
    // step 16 bytes per row and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  }
  ~UploadState() {
    for (int i = 0; i < kNumStores; ++i) glPixelStorei(kStores[i], m_iStores[i]);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(m_iBuffer));
    // Goes to the unit that is active now, so the active unit must not change during the object's
    // life.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_iBinding));
  }
  UploadState(const UploadState&) = delete;
  UploadState& operator=(const UploadState&) = delete;

 private:
  static constexpr int kNumStores = 4;
  static constexpr GLenum kStores[kNumStores] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH,
                                                 GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS};
  GLint m_iBinding = 0, m_iBuffer = 0;
  GLint m_iStores[kNumStores] = {};
};

// The colour of a 5:6:5 value as 8-bit channels, the low bits repeating the
// high ones as the S3TC rule has it.
void Expand565(unsigned c, unsigned out[3]) {
  // Repeating the high bits makes full intensity reach 255: a red of 31 becomes 248 | 7 = 255, and
  // 16 becomes 128 | 4 = 132.
  const unsigned r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
  out[0] = (r << 3) | (r >> 2);
  out[1] = (g << 2) | (g >> 4);
  out[2] = (b << 3) | (b >> 2);
}

// Sizes are rounded up to whole blocks of 4 x 4 texels and 8 bytes: 5 x 5 texels take 2 x 2
// blocks, or 32 bytes.
size_t Dxt1Bytes(int width, int height) {
  return static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4) * 8;
}

// Bytes per texel of the engine's uncompressed formats as uploaded.
size_t TexelBytes(int format) {
  switch (format) {
    case OST_TEXFORMAT_RGB:
      return 3;
    case OST_TEXFORMAT_RGBA:
      return 4;
    case OST_TEXFORMAT_LUMINANCE16:
      return 2;
    default:
      return 0;
  }
}

// The bytes of contents the texture's size and format need; SIZE_MAX for an
// unknown format, which nothing fits.
size_t ContentBytes(const OstTextureObject_cl* t) {
  if (t->GetFormat() == OST_TEXFORMAT_DXT1) return Dxt1Bytes(t->GetWidth(), t->GetHeight());
  const size_t texel = TexelBytes(t->GetFormat());
  if (!texel) return SIZE_MAX;
  // Widened before multiplying, so that large sizes do not overflow an int.
  return static_cast<size_t>(t->GetWidth()) * static_cast<size_t>(t->GetHeight()) * texel;
}

}  // namespace

OstGLTextureCaps_t OstGLQueryTextureCaps() {
  OstGLTextureCaps_t caps;
  // Extension and limit queries need the GL context to be current.
  caps.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
    GLfloat most = 0;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    caps.maxAnisotropy = most;
  }
  return caps;
}

// Expects Dxt1Bytes(width, height) bytes of blocks and writes width * height * 4 bytes of tightly
// packed RGBA, in the row order of the blocks.
void OstGLDecodeDXT1(const uint8_t* blocks, int width, int height, uint8_t* rgba) {
  const int blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
  for (int by = 0; by < blocksHigh; ++by)
    for (int bx = 0; bx < blocksWide; ++bx) {
      const uint8_t* b = blocks + (static_cast<size_t>(by) * blocksWide + bx) * 8;
      // The values are stored low byte first and assembled byte by byte, so the result does not
      // depend on the machine's byte order.
      const unsigned c0 = b[0] | (b[1] << 8), c1 = b[2] | (b[3] << 8);
      const uint32_t indices = static_cast<uint32_t>(b[4]) | (static_cast<uint32_t>(b[5]) << 8) |
                               (static_cast<uint32_t>(b[6]) << 16) |
                               (static_cast<uint32_t>(b[7]) << 24);
      unsigned colours[4][4];
      Expand565(c0, colours[0]);
      Expand565(c1, colours[1]);
      colours[0][3] = colours[1][3] = colours[2][3] = 255;
      for (int k = 0; k < 3; ++k) {
        const unsigned x = colours[0][k], y = colours[1][k];
        // The order of the two stored colours picks the block's mode. For channel values 255 and
        // 0, the first mode adds 170 and 85; the second adds their mean 127 and makes index 3
        // transparent black.
        if (c0 > c1) {
          colours[2][k] = (2 * x + y) / 3;
          colours[3][k] = (x + 2 * y) / 3;
        } else {
          colours[2][k] = (x + y) / 2;
          colours[3][k] = 0;
        }
      }
      colours[3][3] = c0 > c1 ? 255 : 0;
      for (int row = 0; row < 4; ++row) {
        const int y = by * 4 + row;
        // Blocks at the edge may reach past the image: at a width of 5, the second block supplies
        // only its first column.
        if (y >= height) break;
        for (int col = 0; col < 4; ++col) {
          const int x = bx * 4 + col;
          if (x >= width) break;
          // Each texel has 2 bits, the first texel in the lowest: row 1, column 2 is texel 6, read
          // at bit 12.
          const unsigned* c = colours[(indices >> (2 * (row * 4 + col))) & 3];
          uint8_t* out = rgba + (static_cast<size_t>(y) * width + x) * 4;
          for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(c[k]);
        }
      }
    }
}

struct OstGLTextures_cl::Impl {
  // One texture's GL side. A refused texture (too large) keeps no name; its
  // change count stops the report from repeating until it changes.
  struct Entry {
    GLuint name = 0;
    // The texture's change count at the last upload or refusal; Get compares it with the current
    // one.
    uint32_t changeCount = 0;
    int width = 0, height = 0;
    GLenum internalFormat = 0;
    bool mipmaps = false;
    uint64_t bytes = 0;
    // A render target's depth texture (OstGLTextures_cl::GetDepth).
    GLuint depth = 0;
    int depthWidth = 0, depthHeight = 0;
    GLenum depthFormat = 0;
    bool depthCompare = false;
  };

  OstGLTextureCaps_t caps;
  GLint maxSize = 0;
  // Keyed by address, so an entry must go when its texture does: a new texture at the same address
  // could otherwise be taken for the old one.
  std::unordered_map<const OstTextureObject_cl*, Entry> entries;
  GLuint white = 0;
  // 0 takes the nearest mipmap level, 1 blends two levels, and 2 adds anisotropy to that.
  int filter = 0;
  float lodBias = 0;
  float maxAnisotropy = 1;

  // Wrapping, filters, LOD bias and anisotropy of the texture bound to
  // GL_TEXTURE_2D.
  void SetParameters(const Entry& e, bool clampU, bool clampV) const {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampU ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampV ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    SetFiltering(e);
  }
  void SetFiltering(const Entry& e) const {
    // Without mipmaps the highest level is 0, so the texture is complete with its single level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, e.mipmaps ? 1000 : 0);
    const GLint min = !e.mipmaps    ? GL_LINEAR
                      : filter == 0 ? GL_LINEAR_MIPMAP_NEAREST
                                    : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, lodBias);
    if (caps.maxAnisotropy > 0) {
      // Anisotropy applies only to filter 2 and is held to the driver's limit: a setting of 16
      // with a limit of 8 gives 8. The other filters set it back to 1, which is also the lowest
      // value GL accepts.
      const float samples = filter == 2 ? std::min(maxAnisotropy, caps.maxAnisotropy) : 1.0f;
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::max(1.0f, samples));
    }
  }

  void Upload(const OstTextureObject_cl* t, Entry& e);
};

// Runs inside an UploadState and leaves the texture bound. It relies on Get having checked that
// the pixels are long enough for the size and format.
void OstGLTextures_cl::Impl::Upload(const OstTextureObject_cl* t, Entry& e) {
  const int w = t->GetWidth(), h = t->GetHeight();
  const std::vector<uint8_t>& pixels = t->GetPixels();
  const int format = t->GetFormat();
  const bool compressed = format == OST_TEXFORMAT_DXT1 && caps.s3tc;
  GLenum internal = 0, layout = 0, type = GL_UNSIGNED_BYTE;
  const void* data = pixels.data();
  size_t texel = TexelBytes(format);
  std::vector<uint8_t> decoded;
  if (!t->HasContents()) {  // a render target
    internal = GL_RGBA8, layout = GL_RGBA, texel = 4;
    data = nullptr;
  } else if (format == OST_TEXFORMAT_RGB) {
    internal = GL_RGB8, layout = GL_RGB;
  } else if (format == OST_TEXFORMAT_RGBA) {
    internal = GL_RGBA8, layout = GL_RGBA;
  } else if (format == OST_TEXFORMAT_LUMINANCE16) {
    internal = GL_R16, layout = GL_RED, type = GL_UNSIGNED_SHORT;
  } else if (compressed) {
    internal = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
  } else {
    // Only DXT1 without driver support gets here, since Get refuses contents of an unknown format.
    // The blocks are unpacked to RGBA in memory first.
    decoded.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    OstGLDecodeDXT1(pixels.data(), w, h, decoded.data());
    internal = GL_RGBA8, layout = GL_RGBA, texel = 4;
    data = decoded.data();
  }
  // A render target keeps what was drawn into it while its storage fits.
  const bool same = e.name && e.width == w && e.height == h && e.internalFormat == internal;
  // Only textures with contents from a file get mipmaps; the others keep a single level.
  const bool mipmaps = t->HasContents() && OstTextureAccess::IsFromFile(t);
  if (!e.name) glGenTextures(1, &e.name);
  glBindTexture(GL_TEXTURE_2D, e.name);
  const GLsizei blockBytes = static_cast<GLsizei>(Dxt1Bytes(w, h));
  if (!data && same) {
    // Storage only, and it is there.
  } else if (compressed && same) {
    // With size and format unchanged, the contents are replaced in the existing storage.
    glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, internal, blockBytes, data);
  } else if (compressed) {
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, blockBytes, data);
  } else if (same) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, layout, type, data);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, layout, type, data);
  }
  // A 16-bit luminance texture has only a red channel, so red is repeated into green and blue and
  // alpha reads as 1. The plain order is set for the others too, because a kept name may still
  // carry the grey one.
  const bool samples = format == OST_TEXFORMAT_LUMINANCE16 && t->HasContents();
  const GLint grey[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
  const GLint own[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, samples ? grey : own);
  // Recorded before SetParameters, which chooses the filter and highest level from e.mipmaps.
  e.width = w, e.height = h, e.internalFormat = internal, e.mipmaps = mipmaps;
  e.bytes = compressed ? static_cast<uint64_t>(blockBytes)
                       : static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * texel;
  // Each level has a quarter of the texels of the one before, and the sum approaches 4/3: 262144
  // bytes count as 349525.
  if (mipmaps) e.bytes = e.bytes * 4 / 3;
  // The levels are generated only up to the texture's highest level, so it
  // is raised first: a GL texture that had no mipmaps before (its name kept
  // for new contents) would otherwise get none and, with a mipmap filter, be
  // incomplete and draw as if untextured.
  SetParameters(e, t->GetClampU(), t->GetClampV());
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

OstGLTextures_cl::OstGLTextures_cl() : m_pImpl(std::make_unique<Impl>()) {}

// Deletes no GL names; DeInit does that and needs the context current.
OstGLTextures_cl::~OstGLTextures_cl() = default;

void OstGLTextures_cl::Init(const OstGLTextureCaps_t& caps) {
  m_pImpl->caps = caps;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_pImpl->maxSize);
}

// Also forgets the white texture, so a later Get or White makes everything anew.
void OstGLTextures_cl::DeInit() {
  for (auto& [texture, e] : m_pImpl->entries) {
    if (e.name) glDeleteTextures(1, &e.name);
    if (e.depth) glDeleteTextures(1, &e.depth);
  }
  m_pImpl->entries.clear();
  if (m_pImpl->white) glDeleteTextures(1, &m_pImpl->white);
  m_pImpl->white = 0;
}

// Returns a name that can be bound in every case, falling back to White(). It may upload, but it
// gives back the caller's texture binding and unpack state.
GLuint OstGLTextures_cl::Get(const OstTextureObject_cl* texture) {
  if (!texture) return White();
  if (!texture->HasContents() && !texture->IsRenderTarget()) {
    // A texture that lost its contents gives up its GL storage here.
    Forget(texture);
    return White();
  }
  auto found = m_pImpl->entries.find(texture);
  // The usual path: nothing changed since the last look. An entry without a name is a refused
  // texture, which stays white without another report.
  if (found != m_pImpl->entries.end() && found->second.changeCount == texture->GetChangeCount())
    return found->second.name ? found->second.name : White();
  const int w = texture->GetWidth(), h = texture->GetHeight();
  const GLint most = m_pImpl->maxSize;
  const char* refused = nullptr;
  // A maxSize of 0, as before Init, switches the upper limit off.
  if (w < 1 || h < 1 || (most > 0 && (w > most || h > most)))
    refused = "its size is more than OpenGL allows";
  else if (texture->HasContents() && texture->GetPixels().size() < ContentBytes(texture))
    refused = "its format is unknown or its pixels are short";
  if (refused) {
    Forget(texture);
    // Forget has removed the old storage, and this fresh entry holds only the change count, so the
    // report comes once per change.
    m_pImpl->entries[texture].changeCount = texture->GetChangeCount();
    const std::string line = "?Texture " + std::string(texture->GetName()) + " (" +
                             std::to_string(w) + " x " + std::to_string(h) +
                             ") is drawn white: " + refused;
    Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
    return White();
  }
  Impl::Entry& e = m_pImpl->entries[texture];
  {
    // The inner scope puts the caller's state back as soon as the upload is done.
    UploadState state;
    m_pImpl->Upload(texture, e);
  }
  e.changeCount = texture->GetChangeCount();
  return e.name;
}

// Returns 0 when the texture is no render target, its configuration asks for no depth texture, or
// its colour side was refused.
GLuint OstGLTextures_cl::GetDepth(const OstTextureObject_cl* texture) {
  if (!texture || !texture->IsRenderTarget() || !texture->GetRenderTargetConfig().depthTexture)
    return 0;
  // Called first so that the entry exists and the colour storage matches the current size before
  // the depth is made to fit it.
  const GLuint colour = Get(texture);
  if (!colour || colour == White()) return 0;
  Impl::Entry& e = m_pImpl->entries[texture];
  const OstRenderTargetConfig_t& config = texture->GetRenderTargetConfig();
  const int w = texture->GetWidth(), h = texture->GetHeight();
  const GLenum format = config.depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
  const bool compare = config.depthCompare != 0;
  if (e.depth && e.depthWidth == w && e.depthHeight == h && e.depthFormat == format &&
      e.depthCompare == compare)
    return e.depth;
  UploadState state;
  // Only a new size or format needs new storage. When just the comparison setting changed, the
  // texture is kept and its parameters are set again below.
  if (!e.depth || e.depthWidth != w || e.depthHeight != h || e.depthFormat != format) {
    if (e.depth) glDeleteTextures(1, &e.depth);
    glGenTextures(1, &e.depth);
    glBindTexture(GL_TEXTURE_2D, e.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Beyond the map lies the far plane: nothing there shadows.
    const GLfloat far[4] = {1, 1, 1, 1};
    // Lookups outside the map return the border's depth of 1 instead of repeating the edge texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
  } else {
    glBindTexture(GL_TEXTURE_2D, e.depth);
  }
  // Compared depths filter linearly (four comparisons blended at the
  // edges); raw depths are read as they are.
  const GLint filter = compare ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE,
                  compare ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
  // Used only while comparing is on: a lookup passes when its reference depth is no greater than
  // the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  e.depthWidth = w, e.depthHeight = h, e.depthFormat = format, e.depthCompare = compare;
  return e.depth;
}

// Made at the first need and kept until DeInit. UploadState restores the caller's binding, so it
// can be called while other textures are in use.
GLuint OstGLTextures_cl::White() {
  if (!m_pImpl->white) {
    UploadState state;
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_pImpl->white);
    glBindTexture(GL_TEXTURE_2D, m_pImpl->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return m_pImpl->white;
}

// Deletes the colour and the depth texture together; an unknown texture changes nothing.
void OstGLTextures_cl::Forget(const OstTextureObject_cl* texture) {
  auto found = m_pImpl->entries.find(texture);
  if (found == m_pImpl->entries.end()) return;
  if (found->second.name) glDeleteTextures(1, &found->second.name);
  if (found->second.depth) glDeleteTextures(1, &found->second.depth);
  m_pImpl->entries.erase(found);
}

void OstGLTextures_cl::OnResourceEvent(OstResourceEvent_e event, const void* resource) {
  // The resource's address is used only to find the entry, and other events are ignored.
  if (event == OstResourceEvent_e::TEXTURE_DESTROYED ||
      event == OstResourceEvent_e::TEXTURE_DISCARDED)
    Forget(static_cast<const OstTextureObject_cl*>(resource));
}

void OstGLTextures_cl::ApplySettings(int filter, float lodBias, float maxAnisotropy) {
  Impl& impl = *m_pImpl;
  // Clamped before the comparison below, so out-of-range values that end up the same do not start
  // a walk: a filter of 5 equals 2.
  filter = std::clamp(filter, 0, 2);
  lodBias = std::clamp(lodBias, -8.0f, 8.0f);
  maxAnisotropy = std::clamp(maxAnisotropy, 1.0f, 256.0f);
  // Every renderer setting comes through here; the textures are walked only
  // when one of theirs changed.
  if (filter == impl.filter && lodBias == impl.lodBias && maxAnisotropy == impl.maxAnisotropy)
    return;
  // Stored even when there are no textures yet, because later uploads read the settings from here.
  impl.filter = filter;
  impl.lodBias = lodBias;
  impl.maxAnisotropy = maxAnisotropy;
  if (impl.entries.empty()) return;
  GLint binding = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
  for (const auto& [texture, e] : impl.entries) {
    // Refused textures have no GL name to change. The depth textures and the white one are left
    // alone, since they have filters of their own.
    if (!e.name) continue;
    glBindTexture(GL_TEXTURE_2D, e.name);
    impl.SetFiltering(e);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
}

uint64_t OstGLTextures_cl::Bytes() const {
  // The white texture is a single RGBA texel, hence 4 bytes.
  uint64_t sum = m_pImpl->white ? 4 : 0;
  for (const auto& [texture, e] : m_pImpl->entries) {
    sum += e.name ? e.bytes : 0;
    // Depth storage is counted apart from e.bytes, at 2 bytes per texel for the 16-bit format and
    // 4 for the 24-bit one.
    if (e.depth)
      sum += static_cast<uint64_t>(e.depthWidth) * static_cast<uint64_t>(e.depthHeight) *
             (e.depthFormat == GL_DEPTH_COMPONENT16 ? 2 : 4);
  }
  return sum;
}
