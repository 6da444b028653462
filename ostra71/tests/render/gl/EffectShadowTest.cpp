// The shadow receive program: a shadow pass (type 10, texture generation 2)
// with the planes and depth terms of a sun camera and a depth texture with
// compare mode darkens what lies behind the depth the texture holds. The
// test makes the depth texture itself: its left half (as the sun camera
// sees it) at depth 0, in front of everything, its right half at 1.
#include <gtest/gtest.h>

#include <vector>

#include "game/OstraState.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/EffectFixture.h"
#include "ostra71_test/GoldenImage.h"
#include "render/gl/OstGL.h"

namespace effect_shadow_test {

using ostra_test::GLEffectTest;
constexpr int kW = GLEffectTest::kW, kH = GLEffectTest::kH;

// The sun camera 1000 units straight above the point, with a lens of 160
// and near and far planes of 500 and 1500.
const OstVector_cl kCentre(-150, 100, -782);
constexpr float kNear = 500, kFar = 1500, kLens = 160;

struct Sun {
  OstTextureObject_cl* map = nullptr;
  float planes[4][4];
  float depth[2];
};

Sun& TheSun() {
  static Sun sun;
  return sun;
}

// What the sun's callbacks write into a shader with a shadow pass: the map,
// the planes of the sun camera and its depth terms, a darkness of 128.
void WriteShadowPass(OstShaderInstance_t* s, float) {
  const Sun& sun = TheSun();
  ShaderStage_t& st = s->shader->stages[0];
  st.texgen_s = st.texgen_t = st.texgen_r = st.texgen_q = 2;
  for (int k = 0; k < 4; ++k) {
    st.plane_s[k] = sun.planes[0][k], st.plane_t[k] = sun.planes[1][k];
    st.plane_r[k] = sun.planes[2][k], st.plane_q[k] = sun.planes[3][k];
  }
  s->passes[0].type = OST_SHADER_PASS_SHADOW;
  s->passes[0].texture = sun.map;
  s->passes[0].depthTerms[0] = sun.depth[0], s->passes[0].depthTerms[1] = sun.depth[1];
  for (int k = 0; k < 3; ++k) s->colorB[k] = 128;
  s->colorB[3] = 255;
  s->changed = true;
}

class GLShadowReceive : public GLEffectTest {
 protected:
  void SetUp() override {
    GLEffectTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Sun& sun = TheSun();
    // The planes as the sun's callbacks compute them from the camera.
    const OstVector_cl p = kCentre + OstVector_cl(0, 0, 1000);
    OstMatrix3x3_cl r;
    Ostra::Math.MatrixLookAt(p, kCentre, r);
    const OstVector_cl x(r.m[0], r.m[3], r.m[6]), y(r.m[1], r.m[4], r.m[7]),
        z(r.m[2], r.m[5], r.m[8]);
    const auto plane = [&](float* out, const OstVector_cl& axis, float scale) {
      out[0] = scale * axis.x, out[1] = scale * axis.y, out[2] = scale * axis.z;
      out[3] = -scale * (axis.x * p.x + axis.y * p.y + axis.z * p.z);
    };
    plane(sun.planes[0], y, kLens / 160.0f);
    plane(sun.planes[1], z, kLens / 160.0f);
    const float r4[4] = {0, 0, 0, 1};
    for (int k = 0; k < 4; ++k) sun.planes[2][k] = r4[k];
    plane(sun.planes[3], x, 1.0f);
    sun.depth[0] = -kNear * kFar / (kFar - kNear);
    sun.depth[1] = kFar / (kFar - kNear);
    m_Left = y;

    // The depth texture: a render target's GL texture given depth storage
    // with compare mode.
    OstRenderTargetConfig_t config;
    config.width = config.height = 64;
    sun.map = Ostra::TextureManager.CreateRenderTarget("shadowtest", config);
    ASSERT_NE(sun.map, nullptr);
    OstraGetState().backend->BindTexture(sun.map, 0);
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    ASSERT_NE(name, 0);
    std::vector<float> depth(64 * 64);
    for (int j = 0; j < 64; ++j)
      for (int i = 0; i < 64; ++i) depth[static_cast<size_t>(j) * 64 + i] = i < 32 ? 0.0f : 1.0f;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 64, 64, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 depth.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  void TearDown() override {
    Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &Ignore);
    Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &Ignore);
    TheSun().map = nullptr;  // the manager's until DeInit
    GLEffectTest::TearDown();
  }
  static void Ignore(OstShaderInstance_t*, float) {}

  // The pixel of a world point.
  static const unsigned char* PixelOf(const std::vector<unsigned char>& rgb,
                                      const OstVector_cl& p) {
    float x = 0, y = 0;
    EXPECT_EQ(Ostra::World.Project2D(p, x, y), 1);
    EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << x << ", " << y;
    return At(rgb, static_cast<int>(x), static_cast<int>(y));
  }

  // Points 80 units to the sun camera's left (shadowed) and right (lit).
  void ExpectShadowOnTheLeft(const std::vector<unsigned char>& lit,
                             const std::vector<unsigned char>& shadowed, float z) {
    const OstVector_cl left = kCentre + m_Left * 80.0f + OstVector_cl(0, 0, z);
    const OstVector_cl right = kCentre - m_Left * 80.0f + OstVector_cl(0, 0, z);
    const unsigned char *l0 = PixelOf(lit, left), *l1 = PixelOf(shadowed, left);
    const unsigned char *r0 = PixelOf(lit, right), *r1 = PixelOf(shadowed, right);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(l1[k], l0[k] * (1.0f - 128.0f / 255.0f), 3) << "left, channel " << k;
      EXPECT_NEAR(r1[k], r0[k], 2) << "right, channel " << k;
    }
  }

  OstVector_cl m_Left;
};

TEST_F(GLShadowReceive, ALitEffectWithAShadowPassIsDarkenedWhereTheMapLiesInFront) {
  LoadBoxScene();
  Quad(-300, -50, 0, 250, -781, "grey.tga", Ostra::Shaders.CreateEffect("Light_Default", ""));
  const std::vector<unsigned char> lit = Render();
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &WriteShadowPass));
  const std::vector<unsigned char> shadowed = Render();
  EXPECT_TRUE(ostra_test::MatchesGolden("effect_shadow_receive", shadowed.data(), kW, kH));
  ExpectShadowOnTheLeft(lit, shadowed, 1.0f);
}

TEST_F(GLShadowReceive, ANoRecvEffectGetsNoShadow) {
  LoadBoxScene();
  Quad(-300, -50, 0, 250, -781, "grey.tga", Ostra::Shaders.CreateEffect("Light_NoRecv", ""));
  const std::vector<unsigned char> lit = Render();
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &WriteShadowPass));
  EXPECT_EQ(Render(), lit);
}

TEST_F(GLShadowReceive, TheTerrainReceivesThroughItsEffect) {
  LoadBoxScene();
  ASSERT_NE(Ostra::Shaders.CreateEffect("Terrain", ""), 0);
  const std::vector<unsigned char> lit = Render();
  ASSERT_TRUE(
      Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &WriteShadowPass));
  const std::vector<unsigned char> shadowed = Render();
  ExpectShadowOnTheLeft(lit, shadowed, 0.0f);
}

// A pass texture without depth compare is no shadow map: nothing changes.
TEST_F(GLShadowReceive, APassTextureThatIsNoDepthTextureCastsNothing) {
  LoadBoxScene();
  Quad(-300, -50, 0, 250, -781, "grey.tga", Ostra::Shaders.CreateEffect("Light_Default", ""));
  const std::vector<unsigned char> lit = Render();
  TheSun().map = Ostra::TextureManager.LoadTexture("grey.tga");
  ASSERT_NE(TheSun().map, nullptr);
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &WriteShadowPass));
  EXPECT_EQ(Render(), lit);
  TheSun().map->Release();
}

}  // namespace effect_shadow_test
