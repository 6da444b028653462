// The sun's shadow map through the OpenGL back end: the box scene's depth
// rendered from a sun camera into a "DepthBuffer" render target, read back
// from its depth texture and checked against a hand computation of the
// shadow planes the receivers address it with. The engine runs on a
// 320 x 240 window through Ostra::Video; every GL error fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/GLEngineFixture.h"
#include "ostra71_test/GlbBytes.h"
#include "render/gl/OstGL.h"
#include "render/gl/OstGLBackend.h"

namespace {

constexpr int kMap = 256;  // the shadow map's side
constexpr float kNear = 10000.0f, kFar = 14000.0f;
constexpr float kGround = -782.0f;
// The crate of the test world: the box model (100 x 60 x 40, standing on
// its origin) at (100, 200) on the ground.
constexpr float kCrateLo[3] = {50, 170, kGround}, kCrateHi[3] = {150, 230, kGround + 40};
// Depths of one texel that differ by less than this are the same surface
// (a 24-bit depth resolves 6e-8; one world unit along the view is about
// 2.4e-4 here).
constexpr float kSameDepth = 1e-5f;

// A quad of 200 x 200 in the local y-z plane about the origin, facing -x,
// double-sided, in one colour of the alpha given, drawn opaque.
std::vector<unsigned char> FlatModel(float alpha) {
  std::vector<unsigned char> bin;
  ostra_test::AppendFloats(bin, {0, -100, -100, 0, 100, -100, 0, 100, 100, 0, -100, 100});
  ostra_test::AppendU16s(bin, {0, 1, 2, 0, 2, 3});
  char material[160];
  std::snprintf(material, sizeof material,
                R"({"name":"leaf","doubleSided":true,)"
                R"("pbrMetallicRoughness":{"baseColorFactor":[0.2,0.6,0.2,%g]}})",
                alpha);
  return ostra_test::MakeGlb(
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],)"
      R"("materials":[)" +
          std::string(material) +
          R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3",)"
          R"("min":[0,-100,-100],"max":[0,100,100]},)"
          R"({"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}],)"
          R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},)"
          R"({"buffer":0,"byteOffset":48,"byteLength":12}],"buffers":[{"byteLength":60}]})",
      bin);
}

// The sun camera and the planes a shadow receiver gets from it: with P the
// position, X, Y, Z the rotation's columns, F the perspective value and A
// the screen's aspect, S = (F / 160)(Y, -Y.P), T = (F A / 160)(Z, -Z.P),
// Q = (X, -X.P); S / Q and T / Q run over -1..1 across the map, S towards
// the camera's left, which is the picture's low u, T upwards.
struct SunCamera {
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  float perspective = 15000.0f;
  float aspect = static_cast<float>(ostra_test::GLEngineTest::kW) /
                 static_cast<float>(ostra_test::GLEngineTest::kH);

  // The map texel coordinates (0..kMap, v from the first row) of a point.
  void Project(const OstVector_cl& p, float& u, float& v) const {
    const OstVector_cl d = p - position;
    const float s = perspective / 160.0f * rotation.GetColumn(1).Dot(d);
    const float t = perspective * aspect / 160.0f * rotation.GetColumn(2).Dot(d);
    const float q = rotation.GetColumn(0).Dot(d);
    u = (1.0f - s / q) * 0.5f * kMap;
    v = (t / q + 1.0f) * 0.5f * kMap;
  }
  // The depth the map holds at texel (i, j) for a horizontal plane at
  // height z: the distance q along the view to where the texel's ray meets
  // it, as depth far / (far - near) * (1 - near / q).
  float PlaneDepth(int i, int j, float z) const {
    const float su = (1.0f - (static_cast<float>(i) + 0.5f) / kMap * 2.0f) * 160.0f / perspective;
    const float tv =
        ((static_cast<float>(j) + 0.5f) / kMap * 2.0f - 1.0f) * 160.0f / (perspective * aspect);
    const OstVector_cl ray =
        rotation.GetColumn(0) + rotation.GetColumn(1) * su + rotation.GetColumn(2) * tv;
    const float q = (z - position.z) / ray.z;
    return kFar / (kFar - kNear) * (1.0f - kNear / q);
  }
  // Whether the ray of texel (i, j) meets the top of the crate at least a
  // texel inside its border.
  bool OnCrateTop(int i, int j) const {
    const float su = (1.0f - (static_cast<float>(i) + 0.5f) / kMap * 2.0f) * 160.0f / perspective;
    const float tv =
        ((static_cast<float>(j) + 0.5f) / kMap * 2.0f - 1.0f) * 160.0f / (perspective * aspect);
    const OstVector_cl ray =
        rotation.GetColumn(0) + rotation.GetColumn(1) * su + rotation.GetColumn(2) * tv;
    const float q = (kCrateHi[2] - position.z) / ray.z;
    const OstVector_cl at = position + ray * q;
    return at.x > kCrateLo[0] + 2 && at.x < kCrateHi[0] - 2 && at.y > kCrateLo[1] + 2 &&
           at.y < kCrateHi[1] - 2;
  }
};

// Texel bounds: columns lo[0]..hi[0] and rows lo[1]..hi[1], hi exclusive.
struct Bounds {
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  bool Empty() const { return hi[0] < lo[0]; }
  void Add(float u, float v) {
    lo[0] = std::min(lo[0], u), lo[1] = std::min(lo[1], v);
    hi[0] = std::max(hi[0], u), hi[1] = std::max(hi[1], v);
  }
};

class ShadowMap : public ostra_test::GLEngineTest {
 protected:
  void SetUp() override {
    files_->files["mod:Models/leaf02.o3o"] = FlatModel(0.2f);
    files_->files["mod:Models/leaf05.o3o"] = FlatModel(0.5f);
    ostra_test::GLEngineTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    LoadBoxScene();
    crate_ = Find("crate");
    ASSERT_NE(crate_, nullptr);
    // The shadow map as the game makes it: the defaults, sized, with a
    // 24-bit comparing depth texture.
    OstRenderTargetConfig_t config;
    config.width = config.height = kMap;
    config.depthBits = 24;
    config.color = 1;
    config.depthTexture = 1;
    config.depthCompare = 1;
    map_ = Ostra::TextureManager.CreateRenderTarget("DepthBuffer", config);
    ASSERT_NE(map_, nullptr);
    ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("DepthBuffer", record_));
    // From above the crate, towards the sun.
    const OstVector_cl at(100, 200, kGround + 20);
    OstVector_cl toSun(0.6f, 0.3f, 1.0f);
    toSun = toSun * (1.0f / toSun.GetLength());
    sun_.position = at + toSun * 12000.0f;
    sun_.rotation = Looking(sun_.position, at);
  }
  void TearDown() override {
    Ostra::Renderer.SetPolygonOffset(0.0f, 0.0f);
    Ostra::Renderer.SetGlobalAlphaTestThreshold(0.25f);
    ostra_test::GLEngineTest::TearDown();
  }

  // The shadow render as the game makes it: flags 4 and the depth fill,
  // with the polygon offset and alpha threshold given, reset afterwards.
  void RenderShadow(float factor = 0.0f, float units = 0.0f, float alpha = 0.3f) {
    Ostra::Renderer.SetPolygonOffset(factor, units);
    Ostra::Renderer.SetGlobalAlphaTestThreshold(alpha);
    Ostra::Renderer.RenderToTexture(record_, sun_.position, sun_.rotation, sun_.perspective, kNear,
                                    kFar, 4 | 4096);
    Ostra::Renderer.SetPolygonOffset(0.0f, 0.0f);
    Ostra::Renderer.SetGlobalAlphaTestThreshold(0.25f);
  }

  // The map's depth texture, rows bottom first (the first row is T / Q =
  // -1), 0 at the near plane and 1 at the far one.
  std::vector<float> Depths() const {
    const GLuint depth = OstGLDepthTexture(OstraGetState().backend.get(), map_);
    EXPECT_NE(depth, 0u);
    std::vector<float> d(static_cast<size_t>(kMap) * kMap, -1.0f);
    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glBindTexture(GL_TEXTURE_2D, depth);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
    return d;
  }
  static float At(const std::vector<float>& d, int i, int j) {
    return d[static_cast<size_t>(j) * kMap + static_cast<size_t>(i)];
  }

  // Where the planes put the crate: the bounds of its eight corners.
  Bounds CrateByPlanes() const {
    Bounds b;
    for (int c = 0; c < 8; ++c) {
      float u = 0, v = 0;
      sun_.Project(
          OstVector_cl(c & 1 ? kCrateHi[0] : kCrateLo[0], c & 2 ? kCrateHi[1] : kCrateLo[1],
                       c & 4 ? kCrateHi[2] : kCrateLo[2]),
          u, v);
      b.Add(u, v);
    }
    return b;
  }

  // The texels nearer than the ground (what casts), as bounds in texel
  // units (a texel i covers i..i + 1); also counts the ground texels whose
  // depth is not the ground's.
  Bounds Casters(const std::vector<float>& d, int* wrongGround = nullptr) const {
    Bounds b;
    int wrong = 0;
    for (int j = 0; j < kMap; ++j)
      for (int i = 0; i < kMap; ++i) {
        const float ground = sun_.PlaneDepth(i, j, kGround);
        const float got = At(d, i, j);
        if (got < ground - kSameDepth) {
          b.Add(static_cast<float>(i), static_cast<float>(j));
          b.Add(static_cast<float>(i + 1), static_cast<float>(j + 1));
        } else if (std::fabs(got - ground) > kSameDepth) {
          ++wrong;
        }
      }
    if (wrongGround) *wrongGround = wrong;
    return b;
  }

  static void ExpectNear(const Bounds& got, const Bounds& want, float pixels) {
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(got.lo[k], want.lo[k], pixels) << "axis " << k;
      EXPECT_NEAR(got.hi[k], want.hi[k], pixels) << "axis " << k;
    }
  }

  OstBaseEntity_cl* crate_ = nullptr;
  OstTextureObject_cl* map_ = nullptr;
  OstTextureManipulationData_t record_;
  SunCamera sun_;
};

// The map holds the ground at the depth the planes give for every texel,
// and the crate nearer, where the planes put its corners, within 2 texels;
// the crate's top at its own depth.
TEST_F(ShadowMap, TheCrateLiesWhereTheShadowPlanesPutIt) {
  RenderShadow();
  const std::vector<float> d = Depths();
  int wrongGround = 0;
  const Bounds casters = Casters(d, &wrongGround);
  EXPECT_EQ(wrongGround, 0) << "ground texels off the ground's depth";
  ASSERT_FALSE(casters.Empty()) << "the crate casts nothing";
  const Bounds want = CrateByPlanes();
  ASSERT_GT(want.hi[0] - want.lo[0], 40.0f) << "the test's camera shows the crate too small";
  ExpectNear(casters, want, 2.0f);
  int top = 0, topWrong = 0;
  for (int j = 0; j < kMap; ++j)
    for (int i = 0; i < kMap; ++i) {
      if (!sun_.OnCrateTop(i, j)) continue;
      ++top;
      topWrong += std::fabs(At(d, i, j) - sun_.PlaneDepth(i, j, kCrateHi[2])) > kSameDepth;
    }
  EXPECT_GT(top, 100);
  EXPECT_EQ(topWrong, 0) << "texels of the crate's top off its depth";
}

// What casts no shadow leaves the map: an entity invisible in mirrors, and
// one whose effect (on the whole entity or on its surface) is a "_NoCast"
// one; other effects cast.
TEST_F(ShadowMap, NoCastEffectsAndEntitiesInvisibleInMirrorsCastNothing) {
  struct Case {
    const char* what;
    const char* effect;
    const char* surface;
    bool invisibleInMirror;
    bool casts;
  } const cases[] = {
      {"plain", nullptr, nullptr, false, true},
      {"Light_Default", "Light_Default", nullptr, false, true},
      {"Light_NoCast", "Light_NoCast", nullptr, false, false},
      {"ShinyLight_NoCast on the surface", "ShinyLight_NoCast", "box_paint", false, false},
      {"LightBurn_NoRecv", "LightBurn_NoRecv", nullptr, false, true},
      {"invisible in mirrors", nullptr, nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ostra::Shaders.RemoveFXFromEntity(crate_);
    crate_->SetInvisibleInMirror(c.invisibleInMirror);
    if (c.effect) {
      const int id = Ostra::Shaders.CreateEffect(c.effect, "");
      ASSERT_NE(id, 0);
      ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate_, id, c.surface));
    }
    RenderShadow();
    int wrongGround = 0;
    const Bounds casters = Casters(Depths(), &wrongGround);
    EXPECT_EQ(wrongGround, 0);
    EXPECT_EQ(!casters.Empty(), c.casts);
  }
  crate_->SetInvisibleInMirror(false);
  Ostra::Shaders.RemoveFXFromEntity(crate_);
}

// The renderer's polygon offset pushes every depth of the map back; the
// render leaves the caller's GL polygon state and the renderer's settings
// as they were.
TEST_F(ShadowMap, ThePolygonOffsetAppliesToTheShadowRenderAlone) {
  RenderShadow(0.0f, 0.0f);
  const std::vector<float> plain = Depths();
  glPolygonOffset(0.5f, 0.25f);
  glDisable(GL_POLYGON_OFFSET_FILL);
  Ostra::Renderer.SetPolygonOffset(2.0f, 4.0f);
  Ostra::Renderer.SetGlobalAlphaTestThreshold(0.3f);
  Ostra::Renderer.RenderToTexture(record_, sun_.position, sun_.rotation, sun_.perspective, kNear,
                                  kFar, 4 | 4096);
  EXPECT_EQ(Ostra::Renderer.GetPolygonOffset(), (OstPolygonOffset_t{2.0f, 4.0f}));
  EXPECT_FLOAT_EQ(Ostra::Renderer.GetGlobalAlphaTestThreshold(), 0.3f);
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  GLfloat factor = 0, units = 0;
  glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
  EXPECT_FLOAT_EQ(factor, 0.5f);
  EXPECT_FLOAT_EQ(units, 0.25f);
  glPolygonOffset(0.0f, 0.0f);
  Ostra::Renderer.SetPolygonOffset(0.0f, 0.0f);
  Ostra::Renderer.SetGlobalAlphaTestThreshold(0.25f);

  // Pushed back by the few steps of depth that glPolygonOffset gives: twice
  // the depth's slope across a texel plus four of its smallest steps.
  const std::vector<float> offset = Depths();
  int notBehind = 0, tooFar = 0;
  for (size_t k = 0; k < plain.size(); ++k) {
    notBehind += !(offset[k] > plain[k]);
    tooFar += offset[k] - plain[k] > 5e-3f;
  }
  EXPECT_EQ(notBehind, 0) << "texels the offset did not push back";
  EXPECT_EQ(tooFar, 0) << "texels pushed back further than the offset goes";
}

// The alpha test of the shadow render: a surface whose alpha lies below the
// threshold casts nothing, one at or above it casts.
TEST_F(ShadowMap, SurfacesBelowTheAlphaThresholdCastNothing) {
  crate_->SetInvisibleInWorld(true);
  struct Case {
    const char* model;
    float threshold;
    bool casts;
  } const cases[] = {
      {"mod:Models/leaf02.o3o", 0.3f, false},
      {"mod:Models/leaf05.o3o", 0.3f, true},
      {"mod:Models/leaf02.o3o", 0.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " at " + std::to_string(c.threshold));
    OstBaseEntity_cl* leaf = Ostra::Game.CreateEntity(
        "OstBaseEntity_cl", OstVector_cl(100, 200, kGround + 100), nullptr, c.model);
    ASSERT_NE(leaf, nullptr);
    RenderShadow(0.0f, 0.0f, c.threshold);
    EXPECT_EQ(!Casters(Depths()).Empty(), c.casts);
    Ostra::Game.RemoveEntity(leaf);
  }
}

}  // namespace
