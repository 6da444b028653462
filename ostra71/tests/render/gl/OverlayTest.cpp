// The OpenGL overlay part: mesh objects, debug lines and texts, screen masks
// and the 2D lines, drawn into a 320 x 240 window and read back by pixel.
#include "render/gl/OstGL.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71_test/GLWindow.h"
#include "render/OstScreenMaskAccess.h"
#include "render/gl/OstGLFont.h"
#include "render/gl/OstGLOverlay.h"
#include "render/gl/OstGLTextures.h"
#include "system/OstDebugQueue.h"
#include "texture/OstTextureAccess.h"

namespace {

constexpr int kW = ostra_test::GLWindow::kWidth, kH = ostra_test::GLWindow::kHeight;
using Rgb = std::array<int, 3>;
constexpr Rgb kBackground = {40, 80, 120};

// GL textures the tests make, handed out for stand-in texture handles (the
// overlay only passes the handles back to its lookup).
class TestTextures : public OstGLTextureLookup_i {
 public:
  ~TestTextures() override {
    for (GLuint t : m_Made) glDeleteTextures(1, &t);
  }
  // A texture of w x h RGBA pixels, rows top first.
  const OstTextureObject_cl* Make(int w, int h, const std::vector<uint8_t>& rgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_Made.push_back(name);
    return reinterpret_cast<const OstTextureObject_cl*>(&m_Handles[m_Made.size() - 1]);
  }
  GLuint Get(const OstTextureObject_cl* texture) override {
    for (size_t i = 0; i < m_Made.size(); ++i)
      if (texture == reinterpret_cast<const OstTextureObject_cl*>(&m_Handles[i])) return m_Made[i];
    return White();
  }
  GLuint White() override {
    if (!m_White) m_White = Make(1, 1, {255, 255, 255, 255});
    return Get(m_White);
  }

 private:
  std::vector<GLuint> m_Made;
  char m_Handles[64] = {};
  const OstTextureObject_cl* m_White = nullptr;
};

// The shared GL window, with the overlay's view of it and the overlay's
// start and draws, each checked for the state it leaves.
class OverlayWindow : public ostra_test::GLWindowTest {
 protected:
  void SetUp() override {
    GLWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_View.viewport[2] = m_View.surfaceWidth = kW;
    m_View.viewport[3] = m_View.surfaceHeight = kH;
    OstGLMakeView(m_View, m_GL);
    Clear();
  }
  void TearDown() override {
    if (m_pOverlay) m_pOverlay->DeInit();
    m_pOverlay.reset();
    GLWindowTest::TearDown();
  }

  void Start(std::unique_ptr<OstGLOverlay_i> overlay, OstGLTextures_cl* cache) {
    m_pOverlay = std::move(overlay);
    ASSERT_NE(m_pOverlay, nullptr);
    std::string error;
    ASSERT_TRUE(m_pOverlay->Init(cache, error)) << error;
    ExpectNoGLError("Init");
  }

  void Clear() {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glClearColor(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // The pixel at (x, y), origin top left.
  Rgb Pixel(int x, int y) {
    uint8_t rgb[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kH - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
  }

  void ExpectNoGLError(const char* after) { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << after; }

  // What every part leaves: program 0, vertex array 0, buffers 0, unit 0.
  void ExpectHandOver(const char* after) {
    GLint program = -1, array = -1, buffer = -1, unit = -1, sampler = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    EXPECT_EQ(program, 0) << after;
    EXPECT_EQ(array, 0) << after;
    EXPECT_EQ(buffer, 0) << after;
    EXPECT_EQ(unit, GL_TEXTURE0) << after;
    EXPECT_EQ(sampler, 0) << after;
    ExpectNoGLError(after);
  }

  void Masks(const OstRenderContent_t& c) {
    m_pOverlay->DrawMasks(m_GL, c);
    ExpectHandOver("DrawMasks");
  }
  void Meshes(const OstRenderContent_t& c, int pass) {
    m_pOverlay->DrawMeshes(m_GL, c, pass);
    ExpectHandOver("DrawMeshes");
  }
  void Debug(const OstRenderContent_t& c) {
    m_pOverlay->DrawDebug(m_GL, c);
    ExpectHandOver("DrawDebug");
  }
  void Draw2D(const OstRenderContent_t& c) {
    m_pOverlay->Draw2D(m_GL, c);
    ExpectHandOver("Draw2D");
  }

  OstRenderView_t m_View;
  OstGLView_t m_GL;
  std::unique_ptr<OstGLOverlay_i> m_pOverlay;
};

void ExpectNear(const Rgb& got, const Rgb& want, int tolerance, const char* what) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(got[i], want[i], tolerance) << what << ": channel " << i << " of (" << got[0]
                                            << ", " << got[1] << ", " << got[2] << ")";
}

// The overlay over textures the test makes itself.
class GLOverlay : public OverlayWindow {
 protected:
  void SetUp() override {
    OverlayWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto textures = std::make_unique<TestTextures>();
    m_pTextures = textures.get();
    Start(OstCreateGLOverlayWith(std::move(textures), nullptr), nullptr);
  }

  // A mask of the texture over w x h pixels at (x, y), the whole texture.
  static OstDrawnMask_t MaskOf(const OstTextureObject_cl* texture, int tw, int th, float x, float y,
                               float w, float h) {
    OstDrawnMask_t m;
    m.object = texture;
    m.textureWidth = tw, m.textureHeight = th;
    m.range[2] = static_cast<float>(tw), m.range[3] = static_cast<float>(th);
    m.x = x, m.y = y;
    m.targetWidth = w, m.targetHeight = h;
    return m;
  }
  const OstTextureObject_cl* White() { return m_pTextures->Make(1, 1, {255, 255, 255, 255}); }

  TestTextures* m_pTextures = nullptr;
};

// ---- screen masks ----

struct BlendCase {
  int transparency;
  float alpha;
  Rgb expected;  // over kBackground, with the modulation (200, 100, 50)
};
constexpr BlendCase kBlendCases[] = {
    {2, 0.5f, {120, 90, 85}},    // a·C + (1 − a)·B
    {3, 0.5f, {120, 90, 85}},    // the trail blends as 2
    {2, 0.25f, {80, 85, 103}},   //
    {2, 1.0f, {200, 100, 50}},   // opaque
    {5, 1.0f, {240, 180, 170}},  // additive: B + C
    {5, 0.5f, {140, 130, 145}},  // additive: B + a·C
    {0, 0.5f, {120, 90, 85}},    // kinds no mask defines blend as 2
    {7, 0.5f, {120, 90, 85}},    //
};

TEST_F(GLOverlay, MaskTransparencyKindsBlendOverWhatIsDrawn) {
  const OstTextureObject_cl* white = White();
  for (const BlendCase& c : kBlendCases) {
    SCOPED_TRACE(testing::Message() << "transparency " << c.transparency << " alpha " << c.alpha);
    Clear();
    OstRenderContent_t content;
    OstDrawnMask_t m = MaskOf(white, 1, 1, 50, 40, 100, 60);
    m.transparency = c.transparency;
    m.alpha = c.alpha;
    m.modulation[0] = 200, m.modulation[1] = 100, m.modulation[2] = 50;
    content.masks.push_back(m);
    Masks(content);
    ExpectNear(Pixel(100, 70), c.expected, 2, "inside");
    ExpectNear(Pixel(160, 70), kBackground, 0, "right of it");
    ExpectNear(Pixel(100, 105), kBackground, 0, "below it");
  }
}

struct RotationCase {
  float degrees;
  std::vector<std::array<int, 2>> covered, uncovered;
};

// 80 x 40 at (100, 60), turned about the top-left corner; a positive angle
// turns x towards y (clockwise on the screen).
TEST_F(GLOverlay, RotatedMaskCoversTheTurnedCorners) {
  const OstTextureObject_cl* white = White();
  const RotationCase cases[] = {
      {0.0f, {{102, 62}, {178, 98}}, {{62, 138}, {98, 62}}},
      {90.0f, {{98, 62}, {62, 138}}, {{140, 80}, {102, 100}}},  // far corner at (60, 140)
      {180.0f, {{98, 58}, {22, 22}}, {{140, 80}, {102, 62}}},   // far corner at (20, 20)
      {-90.0f, {{102, 58}, {138, 22}}, {{140, 80}, {98, 58}}},  // far corner at (140, -20)
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
    Clear();
    OstRenderContent_t content;
    OstDrawnMask_t m = MaskOf(white, 1, 1, 100, 60, 80, 40);
    m.rotation = c.degrees;
    content.masks.push_back(m);
    Masks(content);
    for (const auto& p : c.covered) ExpectNear(Pixel(p[0], p[1]), {255, 255, 255}, 0, "covered");
    for (const auto& p : c.uncovered) ExpectNear(Pixel(p[0], p[1]), kBackground, 0, "uncovered");
  }
}

TEST_F(GLOverlay, MasksDrawInContentOrderTheLastOnTop) {
  const OstTextureObject_cl* red = m_pTextures->Make(1, 1, {255, 0, 0, 255});
  const OstTextureObject_cl* green = m_pTextures->Make(1, 1, {0, 255, 0, 255});
  OstRenderContent_t content;
  content.masks.push_back(MaskOf(red, 1, 1, 10, 10, 100, 100));
  content.masks.push_back(MaskOf(green, 1, 1, 60, 60, 100, 100));
  Masks(content);
  ExpectNear(Pixel(80, 80), {0, 255, 0}, 0, "overlap");
  ExpectNear(Pixel(20, 20), {255, 0, 0}, 0, "the first alone");
}

struct RangeCase {
  const char* name;
  float range[4];
  bool filtering, wrapU;
  int x;  // probed at (x, 110) of a mask over x 100..180, y 100..120
  Rgb expected;
  int tolerance;
};

// A 2 x 1 texture, red then blue.
TEST_F(GLOverlay, TexelRangeFilteringAndWrappingPickTheTexels) {
  const OstTextureObject_cl* tex = m_pTextures->Make(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  const RangeCase cases[] = {
      {"whole, first quarter", {0, 0, 2, 1}, false, false, 110, {255, 0, 0}, 0},
      {"whole, last quarter", {0, 0, 2, 1}, false, false, 170, {0, 0, 255}, 0},
      {"the right texel alone", {1, 0, 2, 1}, false, false, 110, {0, 0, 255}, 0},
      {"nearest at the middle", {0, 0, 2, 1}, false, false, 139, {255, 0, 0}, 0},
      {"filtered at the middle", {0, 0, 2, 1}, true, false, 139, {130, 0, 125}, 8},
      {"twice across, repeated", {0, 0, 4, 1}, false, true, 150, {255, 0, 0}, 0},
      {"twice across, clamped", {0, 0, 4, 1}, false, false, 150, {0, 0, 255}, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    OstRenderContent_t content;
    OstDrawnMask_t m = MaskOf(tex, 2, 1, 100, 100, 80, 20);
    std::memcpy(m.range, c.range, sizeof m.range);
    m.filtering = c.filtering;
    m.wrapU = c.wrapU;
    content.masks.push_back(m);
    Masks(content);
    ExpectNear(Pixel(c.x, 110), c.expected, c.tolerance, c.name);
  }
}

OstMaskFrame_t Frame(int tx, int ty, int tw, int th, float x, float y, float w, float h,
                     uint32_t argb) {
  OstMaskFrame_t f{};
  f.texX = tx, f.texY = ty, f.texW1 = tw + 1, f.texH1 = th + 1;
  f.screenX = x, f.screenY = y, f.screenW = w, f.screenH = h;
  f.argb = argb;
  f.flag0 = f.flag1 = 1;
  return f;
}

// A 4 x 4 texture: the top-left 2 x 2 texels white, the rest black.
TEST_F(GLOverlay, GlyphFramesDrawTheirOwnTexelsPixelsAndColours) {
  std::vector<uint8_t> pixels(4 * 4 * 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = &pixels[(y * 4 + x) * 4];
      const uint8_t v = x < 2 && y < 2 ? 255 : 0;
      p[0] = p[1] = p[2] = v, p[3] = 255;
    }
  const OstTextureObject_cl* tex = m_pTextures->Make(4, 4, pixels);
  OstRenderContent_t content;
  OstDrawnMask_t m = MaskOf(tex, 4, 4, 200, 200, 30, 30);
  m.filtering = false;
  m.frames.push_back(Frame(0, 0, 2, 2, 20, 20, 40, 40, 0xFF00FF00u));   // white texels, green
  m.frames.push_back(Frame(2, 2, 2, 2, 100, 20, 40, 40, 0xFFFFFFFFu));  // black texels
  m.frames.push_back(Frame(0, 0, 2, 2, 180, 20, 40, 40, 0x80FF0000u));  // half red
  content.masks.push_back(m);
  Masks(content);
  ExpectNear(Pixel(40, 40), {0, 255, 0}, 0, "green frame");
  ExpectNear(Pixel(58, 58), {0, 255, 0}, 0, "green frame's far corner");
  ExpectNear(Pixel(62, 40), kBackground, 0, "right of the green frame");
  ExpectNear(Pixel(120, 40), {0, 0, 0}, 0, "black frame");
  ExpectNear(Pixel(200, 40), {148, 40, 60}, 2, "half red frame");
  // The frames take the mask's place; its own rectangle is not drawn.
  ExpectNear(Pixel(210, 210), kBackground, 0, "the mask's rectangle");
}

// ---- mesh objects ----

// Vertices of 16 bytes: position, colour bytes R, G, B, A.
struct MeshVertex {
  float x, y, z;
  uint8_t rgba[4];
};

OstMBVertexDescriptor_t ColourLayout() {
  OstMBVertexDescriptor_t d;
  d.stride = sizeof(MeshVertex);
  d.posOffset = 0;
  d.colorOffset = 12;
  return d;
}

// Deleted through the base library's heap, as the engine's objects are.
struct BufferDeleter {
  void operator()(OstMeshBuffer_cl* b) const { delete b; }
};
using Buffer = std::unique_ptr<OstMeshBuffer_cl, BufferDeleter>;

Buffer MakeBuffer(int type, const std::vector<MeshVertex>& vertices, int primitives,
                  const std::vector<uint16_t>& indices = {},
                  const OstMBVertexDescriptor_t& layout = ColourLayout()) {
  Buffer b(new OstMeshBuffer_cl(layout, static_cast<int>(vertices.size()), type,
                                static_cast<int>(indices.size())));
  std::memcpy(b->LockVertices(), vertices.data(), vertices.size() * sizeof(MeshVertex));
  b->UnLockVertices();
  if (!indices.empty()) {
    std::memcpy(b->LockIndices(), indices.data(), indices.size() * 2);
    b->UnLockIndices();
  }
  b->SetPrimitiveCount(primitives);
  return b;
}

// The rectangle x0..x1, y0..y1 at depth z as two triangles.
std::vector<MeshVertex> Quad(float x0, float y0, float x1, float y1, float z, Rgb c,
                             uint8_t a = 255) {
  const auto v = [&](float x, float y) {
    return MeshVertex{x, y, z, {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), a}};
  };
  return {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1)};
}

OstViewMesh_t ViewMesh(const OstMeshBuffer_cl* b, int pass = 0) {
  OstViewMesh_t m;
  m.buffer = b;
  m.pass = pass;
  m.primitives = b->GetDrawablePrimitiveCount();
  return m;
}

struct PrimitiveCase {
  const char* name;
  int type;
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
  int primitives;
};

// Without the projection the positions are clip space, -1..1 with y up:
// x -0.5..0, y 0..0.5 covers pixels 80..160 across, 60..120 down.
TEST_F(GLOverlay, ScreenSpaceMeshLandsAtItsPixelsInEveryPrimitiveType) {
  const Rgb c = {250, 20, 90};
  const std::vector<MeshVertex> q = Quad(-0.5f, 0.0f, 0.0f, 0.5f, 0.0f, c);
  const PrimitiveCase cases[] = {
      {"triangle list", OST_MB_PRIMTYPE_TRILIST, q, {}, 2},
      {"strip", OST_MB_PRIMTYPE_TRISTRIP, {q[0], q[1], q[5], q[2]}, {}, 2},
      {"indexed list",
       OST_MB_PRIMTYPE_INDEXED_TRILIST,
       {q[0], q[1], q[2], q[5]},
       {0, 1, 2, 0, 2, 3},
       2},
  };
  for (const PrimitiveCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    Clear();
    Buffer b = MakeBuffer(pc.type, pc.vertices, pc.primitives, pc.indices);
    b->SetUseProjectionMatrix(false);
    OstRenderContent_t content;
    content.meshes.push_back(ViewMesh(b.get()));
    Meshes(content, 0);
    ExpectNear(Pixel(82, 62), c, 0, "near the top-left corner");
    ExpectNear(Pixel(158, 118), c, 0, "near the bottom-right corner");
    ExpectNear(Pixel(162, 90), kBackground, 0, "right of it");
    ExpectNear(Pixel(120, 122), kBackground, 0, "below it");
    ExpectNear(Pixel(120, 58), kBackground, 0, "above it");
    m_pOverlay->ForgetMeshBuffer(b.get());
  }
}

// The camera at the origin looks along +x with +y left and +z up; the lens
// 160 gives a focal length of 160 pixels. A quad at local y 10..30, z -10..10
// on an object 100 units ahead lands at x 112..144, y 104..136; turned by
// yaw 180 its y is mirrored to x 176..208.
TEST_F(GLOverlay, WorldMeshDrawsAtItsPoseThroughTheView) {
  const Rgb c = {30, 220, 60};
  std::vector<MeshVertex> v = {
      {0, 10, -10, {30, 220, 60, 255}}, {0, 30, -10, {30, 220, 60, 255}},
      {0, 30, 10, {30, 220, 60, 255}},  {0, 10, -10, {30, 220, 60, 255}},
      {0, 30, 10, {30, 220, 60, 255}},  {0, 10, 10, {30, 220, 60, 255}},
  };
  Buffer b = MakeBuffer(OST_MB_PRIMTYPE_TRILIST, v, 2);
  struct PoseCase {
    const char* name;
    OstMatrix3x3_cl rotation;
    std::vector<std::array<int, 2>> covered, uncovered;
  };
  const PoseCase cases[] = {
      {"unturned",
       OstMatrix3x3_cl(1, 0, 0, 0, 1, 0, 0, 0, 1),
       {{128, 120}, {113, 105}, {143, 135}},
       {{192, 120}, {146, 120}, {128, 138}, {128, 102}}},
      {"yaw 180",
       OstMatrix3x3_cl(-1, 0, 0, 0, -1, 0, 0, 0, 1),
       {{192, 120}, {177, 105}, {207, 135}},
       {{128, 120}, {174, 120}, {192, 138}}},
  };
  for (const PoseCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    Clear();
    OstRenderContent_t content;
    OstViewMesh_t m = ViewMesh(b.get());
    m.position = OstVector_cl(100, 0, 0);
    m.rotation = pc.rotation;
    content.meshes.push_back(m);
    Meshes(content, 0);
    for (const auto& p : pc.covered) ExpectNear(Pixel(p[0], p[1]), c, 0, "covered");
    for (const auto& p : pc.uncovered) ExpectNear(Pixel(p[0], p[1]), kBackground, 0, "uncovered");
  }
}

TEST_F(GLOverlay, OnlyTheMeshesOfThePassDraw) {
  Buffer b = MakeBuffer(OST_MB_PRIMTYPE_TRILIST, Quad(-1, -1, 1, 1, 0, {255, 255, 0}), 2);
  b->SetUseProjectionMatrix(false);
  OstRenderContent_t content;
  content.meshes.push_back(ViewMesh(b.get(), 1));
  Meshes(content, 0);
  Meshes(content, 2);
  ExpectNear(Pixel(160, 120), kBackground, 0, "other passes");
  Meshes(content, 1);
  ExpectNear(Pixel(160, 120), {255, 255, 0}, 0, "its pass");
}

// With the depth test on, as the pass sets it: a near red quad, then a far
// green one over the same pixels.
TEST_F(GLOverlay, MeshWithoutDepthWritesDoesNotHideWhatFollows) {
  for (const bool zWrite : {false, true}) {
    SCOPED_TRACE(zWrite ? "near quad writes depth" : "near quad writes no depth");
    Clear();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    Buffer nearQuad =
        MakeBuffer(OST_MB_PRIMTYPE_TRILIST, Quad(-1, -1, 1, 1, -0.5f, {255, 0, 0}), 2);
    Buffer farQuad = MakeBuffer(OST_MB_PRIMTYPE_TRILIST, Quad(-1, -1, 1, 1, 0.5f, {0, 255, 0}), 2);
    for (OstMeshBuffer_cl* b : {nearQuad.get(), farQuad.get()}) b->SetUseProjectionMatrix(false);
    nearQuad->EnableDefaultZBufferWriting(zWrite);
    OstRenderContent_t content;
    content.meshes.push_back(ViewMesh(nearQuad.get()));
    content.meshes.push_back(ViewMesh(farQuad.get()));
    Meshes(content, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    ExpectNear(Pixel(160, 120), zWrite ? Rgb{255, 0, 0} : Rgb{0, 255, 0}, 0, "the centre");
    m_pOverlay->ForgetMeshBuffer(nearQuad.get());
    m_pOverlay->ForgetMeshBuffer(farQuad.get());
    glDisable(GL_DEPTH_TEST);
  }
}

// Vertex colour (200, 100, 50) with alpha 128 over the background.
TEST_F(GLOverlay, MeshTransparencyKinds) {
  const struct {
    int transparency;
    Rgb expected;
  } cases[] = {
      {0, {200, 100, 50}},   // opaque: the alpha is not used
      {2, {120, 90, 85}},    // alpha blend
      {3, {120, 90, 85}},    // as 2
      {5, {140, 130, 145}},  // additive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "transparency " << c.transparency);
    Clear();
    Buffer b = MakeBuffer(OST_MB_PRIMTYPE_TRILIST, Quad(-1, -1, 1, 1, 0, {200, 100, 50}, 128), 2);
    b->SetUseProjectionMatrix(false);
    b->SetDefaultTransparency(c.transparency);
    OstRenderContent_t content;
    content.meshes.push_back(ViewMesh(b.get()));
    Meshes(content, 0);
    ExpectNear(Pixel(160, 120), c.expected, 2, "the centre");
    m_pOverlay->ForgetMeshBuffer(b.get());
  }
}

// Memory written through a lock reaches the GL copy with the unlock, which
// counts as the buffer's change, and not before.
TEST_F(GLOverlay, BufferIsStreamedAgainOnlyAfterAChange) {
  Buffer b = MakeBuffer(OST_MB_PRIMTYPE_TRILIST, Quad(-1, -1, 1, 1, 0, {255, 0, 0}), 2);
  b->SetUseProjectionMatrix(false);
  OstRenderContent_t content;
  content.meshes.push_back(ViewMesh(b.get()));
  const uint64_t before = m_pOverlay->GeometryBytes();
  Meshes(content, 0);
  ExpectNear(Pixel(160, 120), {255, 0, 0}, 0, "first draw");
  const uint64_t bytes = 6 * sizeof(MeshVertex);
  EXPECT_EQ(m_pOverlay->GeometryBytes(), before + bytes);

  const std::vector<MeshVertex> green = Quad(-1, -1, 1, 1, 0, {0, 255, 0});
  std::memcpy(b->LockVertices(), green.data(), bytes);
  Clear();
  Meshes(content, 0);
  ExpectNear(Pixel(160, 120), {255, 0, 0}, 0, "written but not unlocked");

  b->UnLockVertices();
  Clear();
  Meshes(content, 0);
  ExpectNear(Pixel(160, 120), {0, 255, 0}, 0, "after the unlock");
  EXPECT_EQ(m_pOverlay->GeometryBytes(), before + bytes);

  m_pOverlay->ForgetMeshBuffer(b.get());
  ExpectNoGLError("ForgetMeshBuffer");
  EXPECT_EQ(m_pOverlay->GeometryBytes(), before);
}

// A layout whose fields lie past the stride would read beyond the last
// vertex: the position makes the draw go, a colour is left out (white).
TEST_F(GLOverlay, FieldsPastTheStrideAreNotRead) {
  OstMBVertexDescriptor_t noPosition = ColourLayout();
  noPosition.posOffset = 8;  // 8 + 12 > 16
  OstMBVertexDescriptor_t noColour = ColourLayout();
  noColour.colorOffset = 14;
  const struct {
    const char* name;
    OstMBVertexDescriptor_t layout;
    Rgb expected;
  } cases[] = {{"position past the stride", noPosition, kBackground},
               {"colour past the stride", noColour, {255, 255, 255}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Buffer b =
        MakeBuffer(OST_MB_PRIMTYPE_TRILIST, Quad(-1, -1, 1, 1, 0, {9, 9, 9}), 2, {}, c.layout);
    b->SetUseProjectionMatrix(false);
    OstRenderContent_t content;
    content.meshes.push_back(ViewMesh(b.get()));
    Meshes(content, 0);
    ExpectNear(Pixel(160, 120), c.expected, 0, c.name);
    m_pOverlay->ForgetMeshBuffer(b.get());
  }
}

// ---- the debug queue, the 2D lines and the texts ----

OstDebugLine_t Line(OstVector_cl a, OstVector_cl b, Rgb c, float width) {
  OstDebugLine_t l;
  l.start = a, l.end = b;
  l.rgb[0] = uint8_t(c[0]), l.rgb[1] = uint8_t(c[1]), l.rgb[2] = uint8_t(c[2]);
  l.width = width;
  return l;
}

// A vertical line 100 units ahead through the view's centre line.
TEST_F(GLOverlay, DebugLinesHaveTheirColourAndWidth) {
  const Rgb c = {10, 200, 30};
  for (const float width : {1.0f, 3.0f}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    Clear();
    OstDebugQueue_t queue;
    queue.lines.push_back(Line({100, 0, -50}, {100, 0, 50}, c, width));
    OstRenderContent_t content;
    content.debug = &queue;
    Debug(content);
    int count = 0;
    for (int x = 150; x < 170; ++x) count += Pixel(x, 120) == c ? 1 : 0;
    EXPECT_EQ(count, static_cast<int>(width));
  }
}

// An opaque quad 50 units ahead covers the left half of the view; the line
// at 100 units shows only where the quad is not.
TEST_F(GLOverlay, DebugLinesAreHiddenByTheSceneInFront) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  std::vector<MeshVertex> wall;
  for (const MeshVertex& v : Quad(0, -100, 100, 100, 0, {200, 200, 200})) {
    wall.push_back({50.0f, v.x, v.y, {v.rgba[0], v.rgba[1], v.rgba[2], 255}});
  }
  Buffer b = MakeBuffer(OST_MB_PRIMTYPE_TRILIST, wall, 2);
  OstDebugQueue_t queue;
  const Rgb c = {250, 0, 250};
  queue.lines.push_back(Line({100, 50, 0}, {100, -50, 0}, c, 1.0f));  // across the view
  OstRenderContent_t content;
  content.meshes.push_back(ViewMesh(b.get()));
  content.debug = &queue;
  Meshes(content, 0);
  Debug(content);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glDisable(GL_DEPTH_TEST);
  // The line at y 0, z 0 runs along row 120, left (+y) to right.
  bool behind = false, shown = false;
  for (int y = 118; y <= 122; ++y) {
    behind = behind || Pixel(100, y) == c;
    shown = shown || Pixel(220, y) == c;
  }
  EXPECT_FALSE(behind) << "behind the quad";
  EXPECT_TRUE(shown) << "beside the quad";
  ExpectNear(Pixel(100, 100), {200, 200, 200}, 0, "the quad");
  m_pOverlay->ForgetMeshBuffer(b.get());
}

TEST_F(GLOverlay, TwoDimensionalLinesCoverTheirPixelsInTheirColour) {
  OstDebugQueue_t queue;
  const Rgb c = {10, 200, 30};
  queue.lines2D.push_back(Line({20, 30, 0}, {200, 30, 0}, c, 1.0f));
  queue.lines2D.push_back(Line({250, 10, 0}, {250, 200, 0}, {255, 128, 0}, 1.0f));
  OstRenderContent_t content;
  content.debug = &queue;
  Debug(content);  // the 3D pass leaves the 2D lines alone
  ExpectNear(Pixel(100, 30), kBackground, 0, "after DrawDebug");
  Draw2D(content);
  ExpectNear(Pixel(21, 30), c, 0, "the start");
  ExpectNear(Pixel(100, 30), c, 0, "the middle");
  ExpectNear(Pixel(100, 29), kBackground, 0, "above");
  ExpectNear(Pixel(100, 31), kBackground, 0, "below");
  ExpectNear(Pixel(250, 100), {255, 128, 0}, 0, "the vertical line");
  ExpectNear(Pixel(251, 100), kBackground, 0, "right of the vertical line");
}

OstDrawnText_t Text(bool is3D, float x, float y, const char* s) {
  OstDrawnText_t t;
  t.is3D = is3D, t.x = x, t.y = y, t.text = s;
  return t;
}

// The texts in the engine font: white glyph pixels where each text stands,
// the 3D ones in the debug pass, the 2D ones in the 2D pass.
TEST_F(GLOverlay, TextsOfEachKindDrawInTheirPassAtTheirPixel) {
  OstRenderContent_t content;
  content.texts.push_back(Text(false, 40, 50, "AB"));
  content.texts.push_back(Text(true, 200, 150, "C"));
  // The brightest pixel of a rectangle of the screen, top-left origin.
  auto brightest = [this](int x0, int y0, int w, int h) {
    int best = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const Rgb p = Pixel(x, y);
        best = std::max(best, std::min({p[0], p[1], p[2]}));
      }
    return best;
  };
  const int lineHeight = OstGLEngineFont().lineHeight;
  Debug(content);
  EXPECT_GT(brightest(200, 150, 12, lineHeight), 200) << "3D text after DrawDebug";
  EXPECT_LT(brightest(40, 50, 20, lineHeight), 80) << "2D text after DrawDebug";
  Clear();
  Draw2D(content);
  EXPECT_GT(brightest(40, 50, 10, lineHeight), 200) << "the first glyph";
  EXPECT_GT(brightest(47, 50, 10, lineHeight), 200) << "the second glyph";
  EXPECT_LT(brightest(40, 50 + lineHeight + 2, 20, 6), 80) << "below the line";
  EXPECT_LT(brightest(200, 150, 12, lineHeight), 80) << "3D text after Draw2D";
}

// ---- the state each call leaves ----

TEST_F(GLOverlay, EveryCallLeavesBlendingDepthAndCullingAsItFoundThem) {
  const OstTextureObject_cl* white = White();
  Buffer b = MakeBuffer(OST_MB_PRIMTYPE_TRILIST, Quad(-1, -1, 1, 1, 0, {1, 2, 3}, 100), 2);
  b->SetDefaultTransparency(5);
  b->EnableDefaultZBufferWriting(false);
  OstDebugQueue_t queue;
  queue.lines.push_back(Line({100, 0, -50}, {100, 0, 50}, {1, 2, 3}, 4.0f));
  queue.lines2D.push_back(Line({0, 0, 0}, {10, 10, 0}, {1, 2, 3}, 2.0f));
  OstRenderContent_t content;
  content.meshes.push_back(ViewMesh(b.get()));
  content.masks.push_back(MaskOf(white, 1, 1, 0, 0, 10, 10));
  content.masks.back().transparency = 5;
  content.texts.push_back(Text(false, 0, 0, "x"));
  content.texts.push_back(Text(true, 0, 0, "y"));
  content.debug = &queue;
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "all on" : "all off");
    const auto set = [on](GLenum cap) { on ? glEnable(cap) : glDisable(cap); };
    set(GL_BLEND);
    set(GL_DEPTH_TEST);
    set(GL_CULL_FACE);
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(1.0f);
    const auto check = [&](const char* after) {
      EXPECT_EQ(glIsEnabled(GL_BLEND), on ? GL_TRUE : GL_FALSE) << after;
      EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), on ? GL_TRUE : GL_FALSE) << after;
      EXPECT_EQ(glIsEnabled(GL_CULL_FACE), on ? GL_TRUE : GL_FALSE) << after;
      GLboolean mask = GL_FALSE;
      glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
      EXPECT_EQ(mask, on ? GL_TRUE : GL_FALSE) << after;
      GLint src = 0, dst = 0;
      glGetIntegerv(GL_BLEND_SRC_RGB, &src);
      glGetIntegerv(GL_BLEND_DST_RGB, &dst);
      EXPECT_EQ(src, GL_ONE) << after;
      EXPECT_EQ(dst, GL_ZERO) << after;
      GLfloat width = 0;
      glGetFloatv(GL_LINE_WIDTH, &width);
      EXPECT_EQ(width, 1.0f) << after;
    };
    for (int pass = 0; pass < 3; ++pass) {
      Meshes(content, pass);
      check("DrawMeshes");
    }
    Debug(content);
    check("DrawDebug");
    Masks(content);
    check("DrawMasks");
    Draw2D(content);
    check("Draw2D");
  }
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  m_pOverlay->ForgetMeshBuffer(b.get());
}

TEST_F(GLOverlay, DeInitFreesTheCopiesAndInitWorksAgain) {
  Buffer b = MakeBuffer(OST_MB_PRIMTYPE_TRILIST, Quad(-1, -1, 1, 1, 0, {255, 0, 0}), 2);
  b->SetUseProjectionMatrix(false);
  OstRenderContent_t content;
  content.meshes.push_back(ViewMesh(b.get()));
  Meshes(content, 0);
  EXPECT_GT(m_pOverlay->GeometryBytes(), 0u);
  m_pOverlay->DeInit();
  ExpectNoGLError("DeInit");
  EXPECT_EQ(m_pOverlay->GeometryBytes(), 0u);
  Clear();
  Meshes(content, 0);  // not started: draws nothing
  ExpectNear(Pixel(160, 120), kBackground, 0, "after DeInit");
  std::string error;
  ASSERT_TRUE(m_pOverlay->Init(nullptr, error)) << error;
  Meshes(content, 0);
  ExpectNear(Pixel(160, 120), {255, 0, 0}, 0, "after Init again");
}

// ---- through the back end's texture cache ----

// The overlay as the back end makes it, over the cache and engine textures
// with their contents.
class GLOverlayOverCache : public OverlayWindow {
 protected:
  void SetUp() override {
    OverlayWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Start(OstCreateGLOverlay(), &m_Cache);
  }
  void TearDown() override {
    if (m_context) {
      if (m_pOverlay) m_pOverlay->DeInit();
      m_pOverlay.reset();
      m_Cache.DeInit();
    }
    for (OstTextureObject_cl* t : m_Textures) t->Release();
    OverlayWindow::TearDown();
  }
  // An engine texture of w x h RGBA pixels, rows top first.
  OstTextureObject_cl* Texture(int w, int h, std::vector<uint8_t> rgba) {
    OstTextureObject_cl* t = OstTextureAccess::New("", "", w, h);
    OstDecodedPicture_t picture;
    picture.width = w, picture.height = h, picture.hasAlpha = true;
    picture.pixels = std::move(rgba);
    OstTextureAccess::SetContents(t, std::move(picture));
    t->AddRef();
    m_Textures.push_back(t);
    return t;
  }

  OstGLTextures_cl m_Cache;
  std::vector<OstTextureObject_cl*> m_Textures;
};

// Texel row 0 is the top of the picture and lands at the top of the mask.
TEST_F(GLOverlayOverCache, TheTopTexelRowIsTheMasksTop) {
  OstTextureObject_cl* t = Texture(1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
  OstScreenMask_cl mask;
  mask.SetTexture(t);
  mask.SetPos(10, 10);
  mask.SetTargetSize(40, 40);
  mask.SetFiltering(false);
  OstRenderContent_t content;
  content.masks = OstScreenMaskAccess::DrawList();
  ASSERT_EQ(content.masks.size(), 1u);
  Masks(content);
  ExpectNear(Pixel(30, 15), {255, 0, 0}, 0, "top half");
  ExpectNear(Pixel(30, 45), {0, 0, 255}, 0, "bottom half");
}

// The common code sorts the masks in descending order (creation order on
// ties); drawn in that order the lowest order ends on top.
TEST_F(GLOverlayOverCache, TheLowestOrderEndsOnTop) {
  OstTextureObject_cl* red = Texture(1, 1, {255, 0, 0, 255});
  OstTextureObject_cl* green = Texture(1, 1, {0, 255, 0, 255});
  OstTextureObject_cl* blue = Texture(1, 1, {0, 0, 255, 255});
  OstScreenMask_cl low, high, tie;
  low.SetTexture(green);
  low.SetOrder(-5);
  high.SetTexture(red);
  high.SetOrder(10);
  tie.SetTexture(blue);
  tie.SetOrder(-5);  // created after low: drawn after it
  low.SetPos(40, 40), low.SetTargetSize(100, 100);
  high.SetPos(10, 10), high.SetTargetSize(100, 100);
  tie.SetPos(120, 120), tie.SetTargetSize(50, 50);
  OstRenderContent_t content;
  content.masks = OstScreenMaskAccess::DrawList();
  Masks(content);
  ExpectNear(Pixel(60, 60), {0, 255, 0}, 0, "the low order over the high one");
  ExpectNear(Pixel(20, 20), {255, 0, 0}, 0, "the high order alone");
  ExpectNear(Pixel(130, 130), {0, 0, 255}, 0, "the later of a tie on top");
}

}  // namespace
