// The OpenGL texture cache, in a GL context of a small window: what the
// textures read back and draw as, when they are uploaded, what they hold.
#include <gtest/gtest.h>

#include "render/gl/OstGL.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ostra71_test/ErrorLines.h"
#include "ostra71_test/GLWindow.h"
#include "ostra71_test/NullBackend.h"
#include "game/OstraCoreAccess.h"
#include "ostra71/system/OstError.h"
#include "platform_test/RequireEnvironment.h"
#include "render/backend/OstBackend.h"
#include "render/gl/OstGLTextures.h"
#include "texture/OstTextureAccess.h"

namespace {

using Pixels = std::vector<uint8_t>;

// The back end's part in the cache's life: it passes the resource events on.
class ForwardingBackend final : public ostra_test::NullBackend {
 public:
  explicit ForwardingBackend(OstGLTextures_cl& textures) : m_Textures(textures) {}
  void OnResourceEvent(OstResourceEvent_e event, const void* resource) override {
    m_Textures.OnResourceEvent(event, resource);
  }

 private:
  OstGLTextures_cl& m_Textures;
};

// w x h texels of one colour in a format of 3 or 4 bytes a texel.
Pixels Solid(int w, int h, std::vector<uint8_t> texel) {
  Pixels p;
  for (int i = 0; i < w * h; ++i) p.insert(p.end(), texel.begin(), texel.end());
  return p;
}

// Blocks of one 5:6:5 colour in the three-colour mode (both end colours
// equal, every index 0).
Pixels SolidDxt1(int w, int h, uint16_t colour) {
  Pixels p;
  for (int i = 0; i < ((w + 3) / 4) * ((h + 3) / 4); ++i)
    p.insert(p.end(),
             {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
              static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), 0, 0, 0, 0});
  return p;
}

// A texture decoded from a picture file (so it gets mipmaps); the caller
// releases it.
OstTextureObject_cl* FromFile(int w, int h, bool alpha, Pixels pixels) {
  OstDecodedPicture_t picture;
  picture.width = w, picture.height = h, picture.hasAlpha = alpha;
  picture.pixels = std::move(pixels);
  OstTextureObject_cl* t = OstTextureAccess::New("file", "", w, h);
  OstTextureAccess::SetContents(t, std::move(picture));
  t->AddRef();
  return t;
}

OstTextureObject_cl* FromDdsFile(int w, int h, Pixels blocks) {
  OstDecodedPicture_t picture;
  picture.width = w, picture.height = h, picture.dxt1 = true;
  picture.pixels = Pixels(static_cast<size_t>(w * h * 3));
  picture.blocks = std::move(blocks);
  OstTextureObject_cl* t = OstTextureAccess::New("file.dds", "", w, h);
  OstTextureAccess::SetContents(t, std::move(picture));
  t->AddRef();
  return t;
}

// A texture made empty and given its contents by a whole-map update, as
// terrain tiles and video textures are; the caller releases it.
OstTextureObject_cl* Updated(int w, int h, int format, int bpp, const void* data) {
  OstTextureObject_cl* t = OstTextureAccess::New("updated", "", w, h);
  t->AddRef();
  OstTextureManipulationData_t record;
  record.width = static_cast<uint16_t>(w), record.height = static_cast<uint16_t>(h);
  record.format = format, record.bpp = bpp;
  record.data = const_cast<void*>(data);
  EXPECT_TRUE(OstTextureAccess::Update(t, record));
  return t;
}

// Texel (x, y) of R, G, B, A rows width texels wide.
Pixels TexelAt(const Pixels& rgba, int width, int x, int y) {
  const auto at = rgba.begin() + (y * width + x) * 4;
  return Pixels(at, at + 4);
}

void Update(OstTextureObject_cl* t, const Pixels& pixels) {
  OstTextureManipulationData_t record;
  record.width = static_cast<uint16_t>(t->GetWidth());
  record.height = static_cast<uint16_t>(t->GetHeight());
  record.format = t->GetFormat();
  record.data = const_cast<uint8_t*>(pixels.data());
  ASSERT_TRUE(OstTextureAccess::Update(t, record));
}

// The shared GL window, unshown (the tests draw into a framebuffer of their
// own), with a GL error failing the test in the call that made it.
class GLTextures : public testing::Test, protected ostra_test::GLWindow {
 protected:
  static constexpr int kTargetSide = 16;

  void SetUp() override {
    OpenGLWindow(/*visible=*/false);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(m_info.caps.khrDebug) << "the context has no KHR_debug";
    caps = OstGLQueryTextureCaps();
    textures.Init(caps);
    OstSetCurrentBackend(&m_Backend);
  }

  void TearDown() override {
    OstSetCurrentBackend(nullptr);
    OstraCoreAccess::ResetError(Ostra::Error);
    if (m_context) {
      textures.DeInit();
      if (m_iFramebuffer) glDeleteFramebuffers(1, &m_iFramebuffer);
      if (m_iColour) glDeleteTextures(1, &m_iColour);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    CloseGLWindow();
  }

  // The texture's level as R, G, B, A bytes, rows in GL's order (t = 0 first).
  static Pixels ReadTexture(GLuint name, int level = 0) {
    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    Pixels out(static_cast<size_t>(w * h * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
    return out;
  }

  static GLint Parameter(GLuint name, GLenum which) {
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
  }

  // Draws the texture with GL 1.x over w x h pixels at the top left of a
  // kTargetSide square target, v = 0 at the top, and reads the target back:
  // R, G, B, A, row 0 the top row.
  Pixels Draw(GLuint name, int w, int h) {
    if (!m_iFramebuffer) {
      glGenTextures(1, &m_iColour);
      glBindTexture(GL_TEXTURE_2D, m_iColour);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTargetSide, kTargetSide, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glGenFramebuffers(1, &m_iFramebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, m_iFramebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_iColour, 0);
      EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_iFramebuffer);
    glViewport(0, 0, kTargetSide, kTargetSide);
    glClearColor(0.2f, 0.2f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kTargetSide, kTargetSide, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(0, 0);
    glTexCoord2f(1, 0), glVertex2f(fw, 0);
    glTexCoord2f(1, 1), glVertex2f(fw, fh);
    glTexCoord2f(0, 1), glVertex2f(0, fh);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    Pixels rows(kTargetSide * kTargetSide * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kTargetSide, kTargetSide, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Pixels topFirst;
    for (int y = kTargetSide - 1; y >= 0; --y)
      topFirst.insert(topFirst.end(), rows.begin() + y * kTargetSide * 4,
                      rows.begin() + (y + 1) * kTargetSide * 4);
    return topFirst;
  }

  static Pixels At(const Pixels& rgba, int width, int x, int y) {
    return TexelAt(rgba, width, x, y);
  }

  OstGLTextureCaps_t caps;
  OstGLTextures_cl textures;

 private:
  ForwardingBackend m_Backend{textures};
  GLuint m_iFramebuffer = 0, m_iColour = 0;
};

const Pixels kRed = {255, 0, 0, 255}, kBlue = {0, 0, 255, 255};

TEST_F(GLTextures, RowsTopFirstLandAtVZeroEvenWithOddRowLengths) {
  // 3 x 2 RGB: rows of 9 bytes, which GL's default unpack alignment of 4
  // would misread.
  const Pixels pixels = {255, 0, 0,   254, 1, 0,   253, 0, 2,  // the top row, reddish
                         0,   0, 255, 1,   0, 254, 0,   3, 253};
  OstTextureObject_cl* t = Updated(3, 2, OST_TEXFORMAT_RGB, 24, pixels.data());
  t->SetClamping(true, true);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  GLuint other = 0;
  glGenTextures(1, &other);
  glBindTexture(GL_TEXTURE_2D, other);
  const GLuint name = textures.Get(t);
  ASSERT_NE(name, 0u);
  ASSERT_NE(name, textures.White());
  // The caller's binding and unpack state are as they were.
  GLint binding = 0, alignment = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(static_cast<GLuint>(binding), other);
  EXPECT_EQ(alignment, 4);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &other);

  const Pixels back = ReadTexture(name);
  ASSERT_EQ(back.size(), 3u * 2u * 4u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Pixels(back.begin() + i * 4, back.begin() + i * 4 + 3),
              Pixels(pixels.begin() + i * 3, pixels.begin() + i * 3 + 3));
  }
  // Drawn with v = 0 at the top, the top of the picture is the top row.
  const Pixels drawn = Draw(name, kTargetSide, kTargetSide);
  EXPECT_EQ(At(drawn, kTargetSide, 0, 0), kRed);
  EXPECT_EQ(At(drawn, kTargetSide, 0, kTargetSide - 1), kBlue);
  EXPECT_EQ(Parameter(name, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  t->SetClamping(false, true);
  EXPECT_EQ(Parameter(textures.Get(t), GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(Parameter(textures.Get(t), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  t->Release();
}

TEST_F(GLTextures, AChangedTextureIsUploadedOnTheNextGetAndAnUnchangedOneIsNot) {
  OstTextureObject_cl* t = OstTextureAccess::CreateOwn(2, 2, 32);
  const GLuint name = textures.Get(t);
  EXPECT_EQ(ReadTexture(name), Solid(2, 2, {0, 0, 0, 0}));
  // A mark only GL has: an upload would wipe it.
  const Pixels green = Solid(2, 2, {0, 255, 0, 255});
  glBindTexture(GL_TEXTURE_2D, name);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, green.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(textures.Get(t), name);
  EXPECT_EQ(ReadTexture(name), green);

  const Pixels red = Solid(2, 2, {255, 0, 0, 255});
  Update(t, red);
  EXPECT_EQ(textures.Get(t), name);
  EXPECT_EQ(ReadTexture(name), red);
  // A change of size or format makes new storage.
  const Pixels rgb = Solid(2, 2, {1, 2, 3});
  OstTextureManipulationData_t record;
  record.width = record.height = 2;
  record.format = OST_TEXFORMAT_RGB;
  record.data = const_cast<uint8_t*>(rgb.data());
  ASSERT_TRUE(OstTextureAccess::Update(t, record));
  EXPECT_EQ(ReadTexture(textures.Get(t)), Solid(2, 2, {1, 2, 3, 255}));
  t->Release();
}

struct Dxt1Case {
  const char* name;
  uint8_t block[8];
  // Texels 0 (index 0), 1 (index 1), 2 (index 2), 3 (index 3) of the top row.
  uint8_t texels[4][4];
};

// End colours chosen so that every mix is exact: red 31 is 255, green 63
// is 255, and thirds and halves of 255 and 0 need no rounding.
constexpr Dxt1Case kDxt1Cases[] = {
    {"four colours",
     {0x00, 0xF8, 0xE0, 0x07, 0xE4, 0xE4, 0xE4, 0xE4},  // red > green; indices 0 1 2 3 per row
     {{255, 0, 0, 255}, {0, 255, 0, 255}, {170, 85, 0, 255}, {85, 170, 0, 255}}},
    {"three colours and transparent",
     {0xE0, 0x07, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4},  // green < red
     {{0, 255, 0, 255}, {255, 0, 0, 255}, {127, 127, 0, 255}, {0, 0, 0, 0}}},
};

// The decoder alone needs no context.
TEST(GLDxt1Decoder, DecodesBothBlockModes) {
  for (const Dxt1Case& c : kDxt1Cases) {
    SCOPED_TRACE(c.name);
    Pixels rgba(16 * 4);
    OstGLDecodeDXT1(c.block, 4, 4, rgba.data());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(TexelAt(rgba, 4, x, y), Pixels(c.texels[x], c.texels[x] + 4)) << x << "," << y;
  }
  // A size off the block grid decodes the texels it has and no more
  // (AddressSanitizer sees a write past the end).
  const Dxt1Case& c = kDxt1Cases[0];
  Pixels blocks;
  for (int i = 0; i < 4; ++i) blocks.insert(blocks.end(), c.block, c.block + 8);
  Pixels odd(6 * 5 * 4);
  OstGLDecodeDXT1(blocks.data(), 6, 5, odd.data());
  EXPECT_EQ(TexelAt(odd, 6, 5, 4), Pixels(c.texels[1], c.texels[1] + 4));
}

TEST_F(GLTextures, Dxt1TexturesReadBackAsDecodedWithAndWithoutCompression) {
  Pixels blocks;
  for (const Dxt1Case& c : kDxt1Cases) blocks.insert(blocks.end(), c.block, c.block + 8);
  Pixels expected(8 * 4 * 4);
  OstGLDecodeDXT1(blocks.data(), 8, 4, expected.data());
  for (bool s3tc : {false, true}) {
    SCOPED_TRACE(s3tc ? "compressed" : "decoded");
    if (s3tc) REQUIRE_ENVIRONMENT(caps.s3tc, "the context has no S3TC compression");
    OstGLTextureCaps_t asked = caps;
    asked.s3tc = s3tc;
    OstGLTextures_cl cache;
    cache.Init(asked);
    OstTextureObject_cl* t = Updated(8, 4, OST_TEXFORMAT_DXT1, 4, blocks.data());
    const GLuint name = cache.Get(t);
    glBindTexture(GL_TEXTURE_2D, name);
    GLint compressed = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(compressed, s3tc ? GL_TRUE : GL_FALSE);
    // GL's own decoder may round the mixed colours the other way; the
    // transparency is exact.
    const Pixels back = ReadTexture(name);
    ASSERT_EQ(back.size(), expected.size());
    for (size_t i = 0; i < back.size(); ++i)
      EXPECT_NEAR(back[i], expected[i], i % 4 == 3 || !s3tc ? 0 : 1) << "byte " << i;
    EXPECT_EQ(cache.Bytes(), s3tc ? 2u * 8u : 8u * 4u * 4u);
    t->Release();
    cache.DeInit();
  }
}

struct KindCase {
  const char* name;
  OstTextureObject_cl* (*make)();
  Pixels colour;  // what every drawn texel shows
  bool mipmaps;
};

const KindCase kKinds[] = {
    {"updated RGB",
     [] {
       const Pixels p = Solid(16, 16, {10, 200, 30});
       return Updated(16, 16, OST_TEXFORMAT_RGB, 24, p.data());
     },
     {10, 200, 30, 255},
     false},
    {"file RGBA",
     [] {
       return FromFile(16, 16, true, Solid(16, 16, {40, 50, 220, 255}));
     },
     {40, 50, 220, 255},
     true},
    {"file RGB",
     [] {
       return FromFile(16, 16, false, Solid(16, 16, {200, 100, 0}));
     },
     {200, 100, 0, 255},
     true},
    {"file DXT1",
     [] { return FromDdsFile(16, 16, SolidDxt1(16, 16, 0xF800)); },
     {255, 0, 0, 255},
     true},
    {"samples",
     [] {
       const std::vector<uint16_t> samples(16 * 16, 0x8080);
       return Updated(16, 16, OST_TEXFORMAT_LUMINANCE16, 16, samples.data());
     },
     {128, 128, 128, 255},
     false},
};

TEST_F(GLTextures, EveryKindDrawsItsColourMinifiedUnderEveryFilter) {
  // A texture that GL finds incomplete (a mipmap filter without the levels)
  // would draw black.
  for (bool s3tc : {false, caps.s3tc}) {
    OstGLTextureCaps_t asked = caps;
    asked.s3tc = s3tc;
    OstGLTextures_cl cache;
    cache.Init(asked);
    for (const KindCase& c : kKinds) {
      OstTextureObject_cl* t = c.make();
      for (int filter = 0; filter <= 2; ++filter) {
        SCOPED_TRACE(testing::Message() << c.name << ", filter " << filter << ", s3tc " << s3tc);
        cache.ApplySettings(filter, 0.0f, 4.0f);
        const GLuint name = cache.Get(t);
        EXPECT_EQ(Parameter(name, GL_TEXTURE_MAX_LEVEL) > 0, c.mipmaps);
        const Pixels drawn = Draw(name, 4, 4);
        EXPECT_EQ(At(drawn, kTargetSide, 1, 1), c.colour);
        EXPECT_EQ(At(drawn, kTargetSide, 8, 8), Pixels({51, 51, 51, 255}));  // not drawn over
      }
      t->Release();
    }
    cache.DeInit();
  }
}

// A GL texture made without levels and given a file's contents later (the
// same texture object, or a new one where the cache still held the address)
// gets its mipmaps and draws its colour minified.
TEST_F(GLTextures, ATextureGivenFileContentsLaterGetsItsMipmaps) {
  const Pixels first = Solid(16, 16, {10, 200, 30});
  OstTextureObject_cl* t = Updated(16, 16, OST_TEXFORMAT_RGB, 24, first.data());
  const GLuint before = textures.Get(t);
  ASSERT_EQ(Parameter(before, GL_TEXTURE_MAX_LEVEL), 0);
  OstDecodedPicture_t picture;
  picture.width = 16, picture.height = 16, picture.hasAlpha = true;
  picture.pixels = Solid(16, 16, {40, 50, 220, 255});
  OstTextureAccess::SetContents(t, std::move(picture));
  for (int filter = 0; filter <= 2; ++filter) {
    SCOPED_TRACE(filter);
    textures.ApplySettings(filter, 0.0f, 4.0f);
    const GLuint name = textures.Get(t);
    EXPECT_EQ(name, before);
    EXPECT_GT(Parameter(name, GL_TEXTURE_MAX_LEVEL), 0);
    EXPECT_EQ(At(Draw(name, 4, 4), kTargetSide, 1, 1), Pixels({40, 50, 220, 255}));
  }
  t->Release();
}

TEST_F(GLTextures, RenderTargetsGetStorageOfTheirSizeKeptAcrossChangesOfClamping) {
  OstTextureObject_cl* t = OstTextureAccess::New("target", "", 32, 16);
  t->AddRef();
  OstRenderTargetConfig_t config;
  config.width = 32, config.height = 16;
  OstTextureAccess::MakeRenderTarget(t, config);
  ASSERT_FALSE(t->HasContents());
  const GLuint name = textures.Get(t);
  ASSERT_NE(name, textures.White());
  EXPECT_EQ(ReadTexture(name).size(), 32u * 16u * 4u);
  EXPECT_EQ(textures.Bytes(), 4u + 32u * 16u * 4u);  // with the white texture
  // Something drawn into it stays when only the clamping changes.
  const Pixels drawn = Solid(32, 16, {9, 8, 7, 6});
  glBindTexture(GL_TEXTURE_2D, name);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 32, 16, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  t->SetClamping(true, true);
  EXPECT_EQ(textures.Get(t), name);
  EXPECT_EQ(ReadTexture(name), drawn);
  EXPECT_EQ(Parameter(name, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  t->Release();
}

TEST_F(GLTextures, ADestroyedOrDiscardedTextureLosesItsGLTextureThroughTheEvents) {
  const uint64_t before = textures.Bytes();
  OstTextureObject_cl* t = OstTextureAccess::CreateOwn(4, 4, 24);
  const GLuint name = textures.Get(t);
  ASSERT_TRUE(glIsTexture(name));
  EXPECT_GT(textures.Bytes(), before);
  t->Release();  // the back end hears TEXTURE_DESTROYED and tells the cache
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(textures.Bytes(), before);

  OstTextureObject_cl* kept = FromFile(4, 4, false, Solid(4, 4, {1, 1, 1}));
  const GLuint keptName = textures.Get(kept);
  OstTextureAccess::Discard(kept);
  EXPECT_FALSE(glIsTexture(keptName));
  EXPECT_EQ(textures.Get(kept), textures.White());
  kept->Release();
}

TEST_F(GLTextures, BytesRiseWithEachTextureAndFallAsTheyGo) {
  struct Held {
    const char* name;
    OstTextureObject_cl* texture;
    uint64_t bytes;
  };
  const Held held[] = {
      {"updated RGB 8 x 8", OstTextureAccess::CreateOwn(8, 8, 24), 8 * 8 * 3},
      {"file RGBA 8 x 8 with mipmaps", FromFile(8, 8, true, Solid(8, 8, {1, 2, 3, 4})),
       8 * 8 * 4 * 4 / 3},
      {"samples 8 x 4",
       [] {
         const std::vector<uint16_t> s(8 * 4, 1);
         return Updated(8, 4, OST_TEXFORMAT_LUMINANCE16, 16, s.data());
       }(),
       8 * 4 * 2},
      {"file DXT1 8 x 8 decoded, with mipmaps", FromDdsFile(8, 8, SolidDxt1(8, 8, 0x001F)),
       caps.s3tc ? 4u * 8u * 4u / 3u : 8u * 8u * 4u * 4u / 3u},
  };
  textures.White();
  uint64_t expected = 4;
  EXPECT_EQ(textures.Bytes(), expected);
  for (const Held& h : held) {
    SCOPED_TRACE(h.name);
    textures.Get(h.texture);
    expected += h.bytes;
    EXPECT_EQ(textures.Bytes(), expected);
  }
  for (const Held& h : held) {
    SCOPED_TRACE(h.name);
    textures.Forget(h.texture);
    expected -= h.bytes;
    EXPECT_EQ(textures.Bytes(), expected);
  }
  // DeInit deletes every name.
  std::vector<GLuint> names;
  for (const Held& h : held) names.push_back(textures.Get(h.texture));
  names.push_back(textures.White());
  textures.DeInit();
  EXPECT_EQ(textures.Bytes(), 0u);
  for (GLuint n : names) EXPECT_FALSE(glIsTexture(n)) << n;
  for (const Held& h : held) h.texture->Release();
}

TEST_F(GLTextures, SettingsReachTexturesMadeBeforeAndAfter) {
  OstTextureObject_cl* file = FromFile(8, 8, false, Solid(8, 8, {5, 5, 5}));
  OstTextureObject_cl* own = OstTextureAccess::CreateOwn(8, 8, 24);
  const GLuint early = textures.Get(file);
  EXPECT_EQ(Parameter(early, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);  // the default

  textures.ApplySettings(2, -1.5f, 256.0f);
  OstTextureObject_cl* late = FromFile(8, 8, false, Solid(8, 8, {6, 6, 6}));
  for (OstTextureObject_cl* t : {file, late}) {
    const GLuint name = textures.Get(t);
    EXPECT_EQ(Parameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    glBindTexture(GL_TEXTURE_2D, name);
    GLfloat bias = 0, anisotropy = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, &bias);
    EXPECT_EQ(bias, -1.5f);
    if (caps.maxAnisotropy > 0) {
      glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
      // The setting is at or above what GL offers.
      EXPECT_EQ(anisotropy, std::min(256.0f, caps.maxAnisotropy));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  // Without mipmaps a texture filters linearly under every setting.
  EXPECT_EQ(Parameter(textures.Get(own), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  textures.ApplySettings(0, 9.0f, 2.0f);
  glBindTexture(GL_TEXTURE_2D, early);
  GLfloat bias = 0;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, &bias);
  EXPECT_EQ(bias, 8.0f);  // taken to the end of -8..8
  if (caps.maxAnisotropy > 0) {
    GLfloat anisotropy = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, 1.0f);  // only filter 2 samples more
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(Parameter(early, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  for (OstTextureObject_cl* t : {file, own, late}) t->Release();
}

TEST_F(GLTextures, NullEmptyAndOversizedTexturesDrawWhite) {
  const GLuint white = textures.White();
  EXPECT_EQ(ReadTexture(white), Pixels({255, 255, 255, 255}));
  EXPECT_EQ(textures.Get(nullptr), white);
  OstTextureObject_cl* empty = OstTextureAccess::New("empty", "", 4, 4);
  empty->AddRef();
  EXPECT_EQ(textures.Get(empty), white);
  empty->Release();

  std::vector<std::string> lines;
  ostra_test::CollectErrorLines(lines);
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  OstTextureObject_cl* wide = OstTextureAccess::CreateOwn(most + 1, 1, 24);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(textures.Get(wide), white);
  EXPECT_EQ(textures.Get(wide), white);  // reported once, not on every draw
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("?Texture ", 0), 0u) << lines[0];
  wide->Release();
}

}  // namespace
