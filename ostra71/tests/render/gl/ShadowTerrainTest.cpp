// The sun's shadow on the terrain through the OpenGL back end, frame by
// frame as the game draws it: the shadow render into "DepthBuffer" before
// the scene, then the scene, whose terrain effect gets the shadow pass from
// its per-frame callback (the map, the planes of the sun camera and its
// depth terms). The shadow falls where a hand computation from the sun
// camera puts it. The engine runs on a 320 x 240 window; every GL error
// fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/GLEngineFixture.h"
#include "ostra71_test/GoldenImage.h"

namespace shadow_terrain_test {

constexpr int kW = ostra_test::GLEngineTest::kW, kH = ostra_test::GLEngineTest::kH;
constexpr int kMap = 512;  // r_ds_size
constexpr float kNear = 10000.0f, kFar = 14000.0f;
constexpr float kGround = -782.0f;
constexpr float kMainLens = 400.0f;
constexpr float kDarkness = 128.0f;  // tx_shadow_terrain
// The crate of the test world (the box model at (100, 200) on the ground).
constexpr float kCrateLo[3] = {50, 170, kGround}, kCrateHi[3] = {150, 230, kGround + 40};

// The sun camera, and the shadow pass its callback writes from it.
struct Sun {
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  float perspective = 10000.0f;
  OstTextureObject_cl* map = nullptr;
};

Sun& TheSun() {
  static Sun sun;
  return sun;
}

// "TerrainLightUpdate": the terrain shader's shadow pass gets the map and
// the planes that reproduce the sun camera's projection, with P its
// position, X, Y, Z its rotation's columns, F its perspective value and A
// the screen's aspect: S = (F/160)(Y, -Y.P), T = (F A/160)(Z, -Z.P),
// R = (0, 0, 0, 1), Q = (X, -X.P); the depth terms -near far / (far - near)
// and far / (far - near); the shadow darkness as the pass colour.
void TerrainLightUpdate(OstShaderInstance_t* s, float) {
  const Sun& sun = TheSun();
  const OstVector_cl& p = sun.position;
  const float f = sun.perspective;
  const float aspect = static_cast<float>(Ostra::Renderer.GetScreenWidth()) /
                       static_cast<float>(Ostra::Renderer.GetScreenHeight());
  const auto plane = [&](float* out, const OstVector_cl& axis, float scale) {
    out[0] = scale * axis.x, out[1] = scale * axis.y, out[2] = scale * axis.z;
    out[3] = -scale * axis.Dot(p);
  };
  ShaderStage_t& st = s->shader->stages[0];
  st.texgen_s = st.texgen_t = st.texgen_r = st.texgen_q = 2;
  plane(st.plane_s, sun.rotation.GetColumn(1), f / 160.0f);
  plane(st.plane_t, sun.rotation.GetColumn(2), f * aspect / 160.0f);
  const float r[4] = {0, 0, 0, 1};
  std::copy(r, r + 4, st.plane_r);
  plane(st.plane_q, sun.rotation.GetColumn(0), 1.0f);
  s->passes[0].type = OST_SHADER_PASS_SHADOW;
  s->passes[0].texture = sun.map;
  s->passes[0].depthTerms[0] = -kNear * kFar / (kFar - kNear);
  s->passes[0].depthTerms[1] = kFar / (kFar - kNear);
  for (int k = 0; k < 3; ++k) s->colorB[k] = static_cast<uint8_t>(kDarkness);
  s->colorB[3] = 255;
  s->changed = true;
}

void Ignore(OstShaderInstance_t*, float) {}

class ShadowTerrain : public ostra_test::GLEngineTest {
 protected:
  void SetUp() override {
    ostra_test::GLEngineTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    LoadBoxScene();
    Ostra::Renderer.SetPerspective(kMainLens);
    crate_ = Find("crate");
    ASSERT_NE(crate_, nullptr);
    ASSERT_NE(Ostra::Shaders.CreateEffect("Terrain", ""), 0);
    OstRenderTargetConfig_t config;
    config.width = config.height = kMap;
    config.depthBits = 24;
    config.color = config.depthTexture = 1;
    config.depthCompare = 1;
    Sun& sun = TheSun();
    sun.map = Ostra::TextureManager.CreateRenderTarget("DepthBuffer", config);
    ASSERT_NE(sun.map, nullptr);
    ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("DepthBuffer", record_));
    // A low sun in the north-east, so the crate's shadow falls towards the
    // main camera in the south-west.
    const OstVector_cl at(100, 200, kGround);
    OstVector_cl toSun(1.0f, 0.5f, 0.5f);
    toSun = toSun * (1.0f / toSun.GetLength());
    sun.position = at + toSun * 12000.0f;
    sun.rotation = Looking(sun.position, at);
  }
  void TearDown() override {
    Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &Ignore);
    Ostra::Renderer.SetPerspective(160.0f);
    TheSun().map = nullptr;  // the manager's until DeInit
    ostra_test::GLEngineTest::TearDown();
  }

  // One frame as the game draws it: the shadow render with the polygon
  // offset (2, 4) and alpha threshold 0.3, both reset, then the scene.
  std::vector<unsigned char> Frame() {
    const Sun& sun = TheSun();
    Ostra::Video.UpdateScreen();
    Ostra::Renderer.SetPolygonOffset(2.0f, 4.0f);
    Ostra::Renderer.SetGlobalAlphaTestThreshold(0.3f);
    Ostra::Renderer.RenderToTexture(record_, sun.position, sun.rotation, sun.perspective, kNear,
                                    kFar, 4 | 4096);
    Ostra::Renderer.SetPolygonOffset(0.0f, 0.0f);
    Ostra::Renderer.SetGlobalAlphaTestThreshold(0.25f);
    Ostra::RenderScene();
    return ReadScreen();
  }

  // The hand computation for screen pixel (x, y), top-left origin: the
  // ground point its ray meets, unless the crate stands in front, lies in
  // the shadow when the segment from it to the sun camera passes through
  // the crate.
  static bool ShadowedByHand(int x, int y) {
    const OstVector_cl eye = Eye();
    const OstMatrix3x3_cl r = Looking(eye, LookedAt());
    const float focal = kW * kMainLens / 320.0f;
    const OstVector_cl ray =
        r.GetColumn(0) + r.GetColumn(1) * ((kW * 0.5f - (static_cast<float>(x) + 0.5f)) / focal) +
        r.GetColumn(2) * ((kH * 0.5f - (static_cast<float>(y) + 0.5f)) / focal);
    if (!(ray.z < 0.0f)) return false;
    if (Hits(eye, ray, 1e6f)) return false;  // the crate itself
    const OstVector_cl ground = eye + ray * ((kGround - eye.z) / ray.z);
    return Hits(ground + (TheSun().position - ground) * 1e-4f, TheSun().position - ground, 1.0f);
  }
  // Whether from + t * d for t in 0..most passes through the crate.
  static bool Hits(const OstVector_cl& from, const OstVector_cl& d, float most) {
    const float o[3] = {from.x, from.y, from.z}, v[3] = {d.x, d.y, d.z};
    float lo = 0.0f, hi = most;
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(v[k]) < 1e-12f) {
        if (o[k] < kCrateLo[k] || o[k] > kCrateHi[k]) return false;
        continue;
      }
      float a = (kCrateLo[k] - o[k]) / v[k], b = (kCrateHi[k] - o[k]) / v[k];
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a), hi = std::min(hi, b);
    }
    return lo <= hi;
  }

  // The pixels the shadow darkened: each channel at about 1 - darkness /
  // 255 of the lit frame's.
  static std::vector<char> Darkened(const std::vector<unsigned char>& lit,
                                    const std::vector<unsigned char>& shadowed) {
    std::vector<char> out(static_cast<size_t>(kW) * kH, 0);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const unsigned char *a = At(lit, x, y), *b = At(shadowed, x, y);
        out[static_cast<size_t>(y) * kW + x] = a[0] + a[1] + a[2] > b[0] + b[1] + b[2] + 30;
      }
    return out;
  }

  // Pixels of one mask with no pixel of the same state in the other within
  // two pixels.
  static int Unmatched(const std::vector<char>& got, const std::vector<char>& want) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const char g = got[static_cast<size_t>(y) * kW + x];
        if (g == want[static_cast<size_t>(y) * kW + x]) continue;
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
          for (int dx = -2; dx <= 2 && !near; ++dx) {
            const int u = x + dx, v = y + dy;
            near =
                u >= 0 && v >= 0 && u < kW && v < kH && want[static_cast<size_t>(v) * kW + u] == g;
          }
        n += !near;
      }
    return n;
  }

  OstBaseEntity_cl* crate_ = nullptr;
  OstTextureManipulationData_t record_;
};

TEST_F(ShadowTerrain, TheCratesShadowFallsWhereTheSunCameraPutsIt) {
  const std::vector<unsigned char> lit = Frame();
  ASSERT_TRUE(
      Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &TerrainLightUpdate));
  const std::vector<unsigned char> shadowed = Frame();
  EXPECT_TRUE(ostra_test::MatchesGolden("shadow_terrain", shadowed.data(), kW, kH));

  std::vector<char> byHand(static_cast<size_t>(kW) * kH, 0);
  int expected = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      expected += byHand[static_cast<size_t>(y) * kW + x] = ShadowedByHand(x, y);
  ASSERT_GT(expected, 300) << "the test's cameras show too little shadow";
  const std::vector<char> got = Darkened(lit, shadowed);
  EXPECT_EQ(Unmatched(got, byHand), 0) << "darkened pixels no shadow lies within 2 pixels of";
  EXPECT_EQ(Unmatched(byHand, got), 0) << "shadowed pixels with no darkened one within 2 pixels";
  // Inside the shadow, away from its edges, the darkening is the pass
  // colour's: each channel times 1 - darkness / 255.
  int inside = 0, off = 0;
  for (int y = 2; y < kH - 2; ++y)
    for (int x = 2; x < kW - 2; ++x) {
      bool all = true;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          all = all && byHand[static_cast<size_t>(y + dy) * kW + x + dx];
      if (!all) continue;
      ++inside;
      const unsigned char *a = At(lit, x, y), *b = At(shadowed, x, y);
      for (int k = 0; k < 3; ++k) off += std::abs(b[k] - a[k] * (1.0f - kDarkness / 255.0f)) > 3.0f;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(off, 0) << "channels not darkened by the pass colour";
}

// A crate whose effect is a "_NoCast" one, or which is invisible in
// mirrors, casts no shadow: the frame is the lit one.
TEST_F(ShadowTerrain, ACrateThatCastsNoShadowLeavesTheTerrainLit) {
  const std::vector<unsigned char> lit = Frame();
  ASSERT_TRUE(
      Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &TerrainLightUpdate));
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate_, "Light_NoCast", ""));
  const std::vector<unsigned char> noCast = Frame();
  Ostra::Shaders.RemoveFXFromEntity(crate_);
  crate_->SetInvisibleInMirror(true);
  const std::vector<unsigned char> mirrorless = Frame();
  crate_->SetInvisibleInMirror(false);
  EXPECT_EQ(Darkened(lit, mirrorless), std::vector<char>(static_cast<size_t>(kW) * kH, 0));
  // The crate's own look changes with its effect; the terrain stays lit.
  int darkened = 0;
  const std::vector<char> d = Darkened(lit, noCast);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      darkened += d[static_cast<size_t>(y) * kW + x] && ShadowedByHand(x, y);
  EXPECT_EQ(darkened, 0);
}

}  // namespace shadow_terrain_test
