// The time-gradient pass: a per-frame callback that writes the pass as the
// sun's callbacks do (the scene's gradient texture, texture generation 4, a
// texture matrix made from the inverse eye matrix and the sun direction,
// the day time in its fourth row, the pass colour (1 - fade) * 255) makes
// the lit programs multiply their colour by the gradient's texel at u = the
// world normal against the sun and v = the day time.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/texture/OstTextureObject.h"
#include "ostra71_test/EffectFixture.h"

namespace effect_gradient_test {

using ostra_test::GLEffectTest;
constexpr int kW = GLEffectTest::kW, kH = GLEffectTest::kH;

// The gradient: 2 x 2 texels, columns by u, rows by v (row 0 at v = 0).
constexpr uint8_t kTexel[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 0}}};

// What the test's sun and shader hold.
struct Gradient {
  OstTextureObject_cl* texture = nullptr;
  OstVector_cl sunDirection{-1, 0, 0};  // the sun lies towards +x
  float dayTime = 0.25f;
  float fade = 0.0f;
  bool fading = true;  // the shader's fade flag
  int type = OST_SHADER_PASS_GRADIENT;
  int texGen = 4;
};

Gradient& TheGradient() {
  static Gradient g;
  return g;
}

// The pass as the sun's callbacks write it into stage 0.
void WriteGradientPass(OstShaderInstance_t* s, float) {
  const Gradient& g = TheGradient();
  s->fading = g.fading;
  s->fadeValue = g.fade;
  float m[16];
  OstRenderer_cl::GetInverseEyeMatrix(m);
  const OstVector_cl& d = g.sunDirection;
  const float sun[3] = {d.x, -d.z, -d.y};
  for (int r = 0; r < 3; ++r) {
    m[r * 4 + 0] = m[r * 4 + 0] * sun[0] + m[r * 4 + 1] * sun[1] + m[r * 4 + 2] * sun[2];
    m[r * 4 + 1] = 0.0f;
  }
  m[13] = g.dayTime;
  ShaderStage_t& st = s->shader->stages[0];
  st.texgen_s = st.texgen_t = st.texgen_r = static_cast<uint8_t>(g.texGen);
  std::memcpy(st.texturematrix, m, sizeof(m));
  s->passes[0].type = g.type;
  s->passes[0].texture = g.texture;
  const int c = static_cast<int>((1.0f - s->fadeValue) * 255.0f);
  for (int k = 0; k < 3; ++k) s->colorB[k] = static_cast<uint8_t>(c);
  s->colorB[3] = 255;
  s->changed = true;
}

class GLGradient : public GLEffectTest {
 protected:
  void SetUp() override {
    image_test::Bytes t = image_test::TgaHeader(2, 2);
    for (const auto& row : kTexel)
      for (const auto& texel : row)
        t.push_back(texel[2]), t.push_back(texel[1]), t.push_back(texel[0]);
    files_->files["gradient.tga"] = t;
    GLEffectTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    TheGradient() = Gradient();
    TheGradient().texture = Ostra::TextureManager.LoadTexture("gradient.tga");
    ASSERT_NE(TheGradient().texture, nullptr);
    TheGradient().texture->SetClamping(true, true);
  }

  void TearDown() override {
    Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &Ignore);
    Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &Ignore);
    if (TheGradient().texture) TheGradient().texture->Release();
    TheGradient().texture = nullptr;
    GLEffectTest::TearDown();
  }
  static void Ignore(OstShaderInstance_t*, float) {}

  // The box scene seen from a camera at x = 0 (the inverse eye matrix's
  // fourth row adds the camera's x to u) between two walls drawn with a lit
  // effect that writes opaquely: the west wall faces east (+x), the east
  // wall west.
  void WallScene() {
    LoadBoxScene();
    Look(OstVector_cl(0, -1400, -600), OstVector_cl(0, -300, -650));
    const int effect = Ostra::Shaders.CreateEffect("Light_Default", "blendmode=1,0;");
    Wall(-200, effect);
    Wall(200, effect);
  }

  // A wall at x over y -500..-100 and z -782..-500 whose normal points
  // along x towards the camera.
  void Wall(float x, int effect) {
    struct V {
      float p[3];
      uint8_t c[4];
      float uv[2];
      float n[3];
    };
    OstMBVertexDescriptor_t d;
    d.stride = sizeof(V), d.posOffset = 0, d.colorOffset = 12, d.texCoordOffset = 16;
    d.normalOffset = 24;
    auto b = std::make_unique<OstMeshBuffer_cl>(d, 6, OST_MB_PRIMTYPE_TRILIST);
    V* v = static_cast<V*>(b->LockVertices());
    const float corner[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
      v[i].p[0] = x;
      // Wound the same way as the camera sees it, so both are front faces.
      v[i].p[1] = x < 0 ? -500.0f + 400.0f * corner[i][0] : -100.0f - 400.0f * corner[i][0];
      v[i].p[2] = -782.0f + 282.0f * corner[i][1];
      for (int k = 0; k < 4; ++k) v[i].c[k] = 255;
      v[i].uv[0] = corner[i][0], v[i].uv[1] = corner[i][1];
      v[i].n[0] = x < 0 ? 1.0f : -1.0f, v[i].n[1] = v[i].n[2] = 0.0f;
    }
    b->UnLockVertices();
    b->SetPrimitiveCount(2);
    b->SetBaseTexture("grey.tga");
    auto o = std::make_unique<OstMeshBufferObject_cl>(b.get(), OstVector_cl());
    o->SetOrder(8, 0);
    o->SetEffect(effect);
    m_Buffers.push_back(std::move(b));
    m_Objects.push_back(std::move(o));
  }

  static const unsigned char* PixelOf(const std::vector<unsigned char>& rgb,
                                      const OstVector_cl& p) {
    float x = 0, y = 0;
    EXPECT_EQ(Ostra::World.Project2D(p, x, y), 1);
    EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << x << ", " << y;
    return At(rgb, static_cast<int>(x), static_cast<int>(y));
  }

  // The point's colour with the gradient is its plain colour times the
  // texel times the pass colour c.
  static void ExpectTexel(const std::vector<unsigned char>& plain,
                          const std::vector<unsigned char>& gradient, const OstVector_cl& p,
                          const uint8_t* texel, int c, const char* what) {
    const unsigned char *before = PixelOf(plain, p), *after = PixelOf(gradient, p);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(after[k], before[k] * (texel[k] / 255.0f) * (c / 255.0f), 3)
          << what << ", channel " << k;
  }

  const OstVector_cl kWest{-200, -300, -640}, kEast{200, -300, -640};
};

TEST_F(GLGradient, FacesTurnedToAndFromTheSunTakeTheGradientsTwoEnds) {
  WallScene();
  const std::vector<unsigned char> plain = Render();
  ASSERT_TRUE(
      Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &WriteGradientPass));
  const std::vector<unsigned char> gradient = Render();
  // West wall: normal +x, u = (1, 0, 0) . (-1, 0, 0) = -1; east wall u = +1.
  ExpectTexel(plain, gradient, kWest, kTexel[0][0], 255, "turned to the sun");
  ExpectTexel(plain, gradient, kEast, kTexel[0][1], 255, "turned away");
}

TEST_F(GLGradient, TheDayTimeMovesAlongTheGradient) {
  WallScene();
  const std::vector<unsigned char> plain = Render();
  ASSERT_TRUE(
      Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &WriteGradientPass));
  TheGradient().dayTime = 0.75f;
  const std::vector<unsigned char> evening = Render();
  ExpectTexel(plain, evening, kWest, kTexel[1][0], 255, "turned to the sun");
  ExpectTexel(plain, evening, kEast, kTexel[1][1], 255, "turned away");
}

// The pass colour (1 - fade) * 255 modulates the texel.
TEST_F(GLGradient, ThePassColourModulatesTheTexel) {
  WallScene();
  const std::vector<unsigned char> plain = Render();
  ASSERT_TRUE(
      Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &WriteGradientPass));
  TheGradient().fade = 0.5f;
  const std::vector<unsigned char> half = Render();
  ExpectTexel(plain, half, kEast, kTexel[0][1], 127, "turned away");
}

// The pass counts only as type 5 with texture generation 4 on a fading
// shader; else the picture stays.
TEST_F(GLGradient, WithoutTheWholePassThePictureStays) {
  struct Case {
    const char* what;
    bool fading;
    int type, texGen;
  };
  const Case cases[] = {
      {"no fade flag", false, OST_SHADER_PASS_GRADIENT, 4},
      {"another pass type", true, 0, 4},
      {"another texture generation", true, OST_SHADER_PASS_GRADIENT, 0},
  };
  WallScene();
  const std::vector<unsigned char> plain = Render();
  ASSERT_TRUE(
      Ostra::Shaders.RegisterShaderCallbackPerFrame("ModelLightUpdate", &WriteGradientPass));
  for (const Case& c : cases) {
    TheGradient().fading = c.fading;
    TheGradient().type = c.type;
    TheGradient().texGen = c.texGen;
    EXPECT_EQ(Differing(Render(), plain, 0), 0) << c.what;
  }
}

// The terrain faces up: with the sun direction (0, -1, 0) its u is
// (0, 0, 1) . (dx, -dz, -dy) = 1.
TEST_F(GLGradient, TheTerrainTakesTheGradientThroughItsEffect) {
  LoadBoxScene();
  ASSERT_NE(Ostra::Shaders.CreateEffect("Terrain", ""), 0);
  Look(OstVector_cl(0, -1400, -400), OstVector_cl(0, -300, -782));
  const std::vector<unsigned char> plain = Render();
  TheGradient().sunDirection = OstVector_cl(0, -1, 0);
  ASSERT_TRUE(
      Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &WriteGradientPass));
  const std::vector<unsigned char> gradient = Render();
  ExpectTexel(plain, gradient, OstVector_cl(0, -500, -782), kTexel[0][1], 255, "terrain");
}

}  // namespace effect_gradient_test
