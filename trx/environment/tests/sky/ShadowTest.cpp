// The sun's shadow map on the headless engine: the map and the tx_shadow
// switch, the shadow camera's fit to the floor picks, the render call, the
// debug drawing, and what the shader callbacks write into a shader record.
#include "sky/SkyFixture.h"

#include "baselib_test/ConsoleVarScope.h"
#include "environment/sky/SkyVars.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/scene/ESceneVars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;

// What each shadow render was asked, with the renderer's settings then.
struct ShadowRenderCall {
  void* handle = nullptr;
  int update = 0;
  OstVector_cl position;
  float lens = 0.0f;
  float nearPlane = 0.0f;
  float farPlane = 0.0f;
  int flags = 0;
  OstPolygonOffset_t offset;
  float alphaTest = 0.0f;
};
std::vector<ShadowRenderCall>& ShadowRenders() {
  static std::vector<ShadowRenderCall> calls;
  return calls;
}
void RecordShadowRender(OstTextureManipulationData_t& record, const OstVector_cl& position,
                        const OstMatrix3x3_cl&, float lens, float nearPlane, float farPlane,
                        int flags) {
  ShadowRenders().push_back({record.handle, record.update, position, lens, nearPlane, farPlane,
                             flags, Ostra::Renderer.GetPolygonOffset(),
                             Ostra::Renderer.GetGlobalAlphaTestThreshold()});
}

class SunShadow : public sky_test::SkyTest {
 protected:
  void SetUp() override {
    sky_test::SkyTest::SetUp();
    ShadowRenders().clear();
    previousRender_ = ESun::SetShadowRender(&RecordShadowRender);
    ESun::SetFloorPick([this](float x, float y, OstVector_cl& point) {
      picks.emplace_back(x, y);
      const bool centre = x == 400.0f && y == 300.0f;
      if (!centre && !cornersHit) return false;
      point = centre ? centreFloor : OstVector_cl(x * 2.0f, y * 2.0f, 0.0f);
      return true;
    });
  }
  void TearDown() override {
    ESun::SetFloorPick(nullptr);
    ESun::SetShadowRender(previousRender_);
    tx_shadow.SetBool(true);
    sky_test::SkyTest::TearDown();
  }

  ConsoleVarScope width_{r_xres, 800.0f};
  ConsoleVarScope height_{r_yres, 600.0f};
  ESun::ShadowRender previousRender_ = nullptr;
  std::vector<std::pair<float, float>> picks;
  bool cornersHit = true;
  OstVector_cl centreFloor{100.0f, 200.0f, -782.0f};
};

TEST_F(SunShadow, TheMapIsADepthTextureOfTheConfiguredSize) {
  ESun sun;
  sun.CreateShadowPBuffer();
  OstTextureObject_cl* map = sun.GetShadowMap();
  ASSERT_NE(map, nullptr);
  EXPECT_STREQ(map->GetName(), "DepthBuffer");
  const OstRenderTargetConfig_t& config = map->GetRenderTargetConfig();
  EXPECT_EQ(config.width, 512);
  EXPECT_EQ(config.height, 512);
  EXPECT_EQ(config.depthBits, 24);
  EXPECT_EQ(config.color, 1);
  EXPECT_EQ(config.depthTexture, 1);
  EXPECT_EQ(config.depthCompare, 1);
  sun.CreateShadowPBuffer();
  EXPECT_EQ(sun.GetShadowMap(), map);
}

TEST_F(SunShadow, SwitchingShadowsOnMakesTheMapOnceAndOffStopsRenderingButKeepsIt) {
  tx_shadow.SetBool(false);
  MakeScene();
  ESun* sun = ESun::GetCurrent();
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->GetShadowMap(), nullptr);
  sun->RenderShadowPBuffer();
  EXPECT_TRUE(ShadowRenders().empty());

  tx_shadow.SetBool(true);
  OstTextureObject_cl* map = sun->GetShadowMap();
  ASSERT_NE(map, nullptr);
  sun->RenderShadowPBuffer();
  ASSERT_EQ(ShadowRenders().size(), 1u);
  EXPECT_EQ(ShadowRenders()[0].handle, map);
  EXPECT_EQ(ShadowRenders()[0].update, 2);

  tx_shadow.SetBool(false);
  sun->RenderShadowPBuffer();
  EXPECT_EQ(ShadowRenders().size(), 1u);
  EXPECT_EQ(sun->GetShadowMap(), map);
  tx_shadow.SetBool(true);
  EXPECT_EQ(sun->GetShadowMap(), map);
}

// A frame that is not drawn needs no map; its camera is still fitted, as
// every frame's is, so the next drawn frame's map is the same as ever.
TEST_F(SunShadow, AFrameNotDrawnFitsTheCameraButRendersNoMap) {
  ESun sun;
  sun.CreateShadowPBuffer();
  Ostra::Video.SetDrawing(false);
  sun.RenderShadowPBuffer();
  Ostra::Video.SetDrawing(true);
  EXPECT_TRUE(ShadowRenders().empty());
  EXPECT_FALSE(picks.empty());
  sun.RenderShadowPBuffer();
  EXPECT_EQ(ShadowRenders().size(), 1u);
}

TEST_F(SunShadow, TheRenderTakesTheShadowCameraWithItsOffsetAndAlphaTestAndResetsThem) {
  ESun sun;
  sun.CreateShadowPBuffer();
  sun.SetDayTime(12, 0, 0);
  struct Case {
    int debugMap;
    bool depthFill;
    int flags;
  };
  for (const Case& c : {Case{0, true, 4 | 4096}, Case{1, true, 4 | 2 | 4096}, Case{0, false, 4}}) {
    ConsoleVarScope debugMap(tx_dbgpbuffer, static_cast<float>(c.debugMap));
    ConsoleVarScope depthFill(tx_depthfill, c.depthFill ? 1.0f : 0.0f);
    ShadowRenders().clear();
    sun.RenderShadowPBuffer();
    ASSERT_EQ(ShadowRenders().size(), 1u);
    const ShadowRenderCall& call = ShadowRenders()[0];
    EXPECT_EQ(call.flags, c.flags);
    EXPECT_EQ(call.offset, (OstPolygonOffset_t{2.0f, 4.0f}));
    EXPECT_FLOAT_EQ(call.alphaTest, 0.3f);
    EXPECT_FLOAT_EQ(call.nearPlane, 10000.0f);
    EXPECT_FLOAT_EQ(call.farPlane, 14000.0f);
    EXPECT_FLOAT_EQ(call.lens, sun.GetShadowPerspective());
    EXPECT_EQ(call.position.x, sun.GetShadowPosition().x);
  }
  EXPECT_EQ(Ostra::Renderer.GetPolygonOffset(), (OstPolygonOffset_t{0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(Ostra::Renderer.GetGlobalAlphaTestThreshold(), 0.25f);
}

TEST_F(SunShadow, TheCameraStandsTowardsTheSunAndItsLensTakesInThePickedFloor) {
  ESun sun;
  sun.SetDayTime(13, 0, 0);
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 3000.0f));
  sun.RenderShadowPBuffer();
  // Four corners and the centre (r_ds_centerx, r_ds_centery of 800 x 600).
  ASSERT_EQ(picks.size(), 5u);
  EXPECT_EQ(picks[2], std::make_pair(800.0f, 600.0f));
  EXPECT_EQ(picks[4], std::make_pair(400.0f, 300.0f));
  // At 13:00 the sun stands at (0, 16000, 36000): towards it with the
  // height replaced by 10000, 8000 units from the target.
  const float along = 8000.0f / std::sqrt(16000.0f * 16000.0f + 10000.0f * 10000.0f);
  const OstVector_cl p = sun.GetShadowPosition();
  EXPECT_NEAR(p.x, 100.0f, 0.01f);
  EXPECT_NEAR(p.y, 200.0f + 16000.0f * along, 0.05f);
  EXPECT_NEAR(p.z, -782.0f + 10000.0f * along, 0.05f);
  EXPECT_EQ(sun.GetShadowTarget().x, 100.0f);
  // The widest angle from the view axis to a floor or raised point, times
  // two times r_ds_fovscale, is the lens's field of view.
  float hfov = 0.0f;
  float vfov = 0.0f;
  Ostra::Math.PerspectiveToAngles(sun.GetShadowPerspective(), hfov, vfov);
  const OstVector_cl axis = sun.GetShadowRotation().GetColumn(0);
  float widest = 0.0f;
  const OstVector_cl camera(0.0f, 0.0f, 3000.0f);
  for (const OstVector_cl floor : {OstVector_cl(0, 0, 0), OstVector_cl(1600, 0, 0),
                                   OstVector_cl(1600, 1200, 0), OstVector_cl(0, 1200, 0)}) {
    // The point 1400 above the floor point on the ray from the camera.
    const OstVector_cl raised = camera + (floor - camera) * (1600.0f / 3000.0f);
    for (const OstVector_cl& q : {floor, raised}) {
      OstVector_cl to = q - p;
      to = to * (1.0f / to.GetLength());
      widest = std::max(widest, std::acos(axis.Dot(to)) * 57.2957795f);
    }
  }
  EXPECT_NEAR(hfov, 2.0f * widest * 1.3f, 0.01f);
}

TEST_F(SunShadow, WithoutTwoCornersOverTheFloorTheLensStays) {
  ESun sun;
  sun.SetDayTime(13, 0, 0);
  cornersHit = false;
  sun.RenderShadowPBuffer();
  EXPECT_FLOAT_EQ(sun.GetShadowPerspective(), 1000.0f);
  EXPECT_EQ(sun.GetShadowTarget().y, 200.0f);
  EXPECT_GT(sun.GetShadowPosition().y, 200.0f);
  // A centre that sees no floor either leaves the target where it was.
  centreFloor = OstVector_cl(5.0f, 5.0f, 5.0f);
  ESun::SetFloorPick([](float, float, OstVector_cl&) { return false; });
  sun.RenderShadowPBuffer();
  EXPECT_EQ(sun.GetShadowTarget().y, 200.0f);
  EXPECT_FLOAT_EQ(sun.GetShadowPerspective(), 1000.0f);
}

TEST_F(SunShadow, TheDebugViewWithoutUpdatesDrawsTheLastFit) {
  ESun sun;
  sun.SetDayTime(13, 0, 0);
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 3000.0f));
  sun.RenderShadowPBuffer();
  const OstVector_cl fittedPosition = sun.GetShadowPosition();
  const float fittedLens = sun.GetShadowPerspective();

  ConsoleVarScope noUpdates(tx_shadowupdate, 0.0f);
  ConsoleVarScope debug(r_ds_debug, 1.0f);
  centreFloor = OstVector_cl(-3000.0f, -3000.0f, -782.0f);
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(900.0f, 900.0f, 900.0f));
  picks.clear();
  sun.RenderShadowPBuffer();
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(sun.GetShadowPosition().x, fittedPosition.x);
  EXPECT_EQ(sun.GetShadowPerspective(), fittedLens);

  // Per corner: camera to floor point, floor loop, raised loop; then the
  // shadow camera to its target; then the four frustum edges.
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), 17);
  OstVector_cl a;
  OstVector_cl b;
  uint8_t rgb[3] = {};
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(0, a, b, rgb, width));
  EXPECT_EQ(a.z, 3000.0f);
  EXPECT_EQ(b.x, 0.0f);
  EXPECT_EQ(rgb[2], 255);
  EXPECT_EQ(width, 2.0f);
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(5, a, b, rgb, width));
  // Raised points of (1600, 0, 0) and (1600, 1200, 0), 1400 up on their
  // rays from (0, 0, 3000).
  EXPECT_NEAR(a.x, 1600.0f * 1600.0f / 3000.0f, 0.1f);
  EXPECT_NEAR(a.z, 1400.0f, 0.01f);
  EXPECT_NEAR(b.y, 1200.0f * 1600.0f / 3000.0f, 0.1f);
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(12, a, b, rgb, width));
  EXPECT_EQ(a.y, fittedPosition.y);
  EXPECT_EQ(b.y, 200.0f);
  EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{255, 255, 0}));
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(13, a, b, rgb, width));
  EXPECT_EQ(width, 1.0f);
  EXPECT_EQ(rgb[1], 0);

  std::vector<std::string> texts;
  for (int i = 0; i < Ostra::Message.GetNumTexts(); ++i) {
    texts.push_back(Ostra::Message.GetText(i)->text);
  }
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[1], "shadowTarget: 100.00 200.00 -782.00");
  EXPECT_EQ(texts[3].rfind("sunPos: ", 0), 0u);
  EXPECT_EQ(texts[4].rfind("focal distance: ", 0), 0u);
  EXPECT_EQ(Ostra::Message.GetText(1)->point.z, -882.0f);
}

// A shader record as an effect library would define a receiver: pass 0 a
// shadow pass (type 10, texture generation 2), pass 1 a time-gradient pass
// (type 5, generation 4).
struct ReceiverShader {
  ReceiverShader() {
    shader.InitialiseDefault();
    instance.shader = &shader;
    instance.passes[0].type = OST_SHADER_PASS_SHADOW;
    shader.stages[0].texgen_s = 2;
    instance.passes[1].type = OST_SHADER_PASS_GRADIENT;
    shader.stages[1].texgen_s = 4;
  }
  Shader_t shader{};
  OstShaderInstance_t instance;
};

class ShadowCallbacks : public SunShadow {};

TEST_F(ShadowCallbacks, TheDarknessFadesOutTowardsSunriseAndSunsetAndBackInAfter) {
  struct Case {
    int hours, minutes;
    int darkness;
  };
  // tx_shadow_terrain 128; sunrise 5 over 3 hours, sunset 21 over 2.
  const Case cases[] = {{2, 0, 128},  {3, 30, 64}, {5, 0, 0},  {6, 0, 33}, {8, 0, 128},
                        {12, 0, 128}, {20, 0, 64}, {21, 0, 0}, {22, 0, 64}};
  ESun sun;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hours << ":" << c.minutes);
    sun.SetDayTime(c.hours, c.minutes, 0);
    ReceiverShader receiver;
    ESun::TerrainLightUpdate(&receiver.instance, 0.0f);
    EXPECT_EQ(receiver.instance.colorB[0], c.darkness);
    EXPECT_EQ(receiver.instance.colorB[3], 255);
    EXPECT_TRUE(receiver.instance.changed);
  }
  ConsoleVarScope noFading(tx_shadow_fading, 0.0f);
  sun.SetDayTime(5, 0, 0);
  ReceiverShader receiver;
  ESun::ModelLightUpdate(&receiver.instance, 0.0f);
  EXPECT_EQ(receiver.instance.colorB[0], 64);  // tx_shadow_object
}

TEST_F(ShadowCallbacks, TheMultiPassPathScalesByTheShadowStrengthAndTheCombinerTakesTheDarkness) {
  ESun sun;
  sun.SetDayTime(14, 30, 0);  // strength 0.88
  ReceiverShader multi;
  multi.shader.numstages = 3;
  multi.instance.kind = 8;
  ESun::TerrainLightUpdate(&multi.instance, 0.0f);
  const int scaled = static_cast<int>(128 * 0.88f * 0.4f);
  EXPECT_EQ(multi.instance.colorB[0], scaled);
  EXPECT_EQ(multi.instance.colorB[3], 0);

  ReceiverShader combiner;
  combiner.instance.useCombiner = true;
  ESun::TerrainLightUpdate(&combiner.instance, 0.0f);
  EXPECT_EQ(combiner.instance.combinerColor[0], 128);
  EXPECT_EQ(combiner.instance.combinerColor[3], 0);
  // With combiners the shadow pass gives no pass colour.
  EXPECT_EQ(combiner.instance.colorB[0], 255);
}

TEST_F(ShadowCallbacks, AShadowPassGetsTheMapAndThePlanesOfTheShadowCamera) {
  ESun sun;
  sun.CreateShadowPBuffer();
  sun.SetDayTime(13, 0, 0);
  cornersHit = false;
  sun.RenderShadowPBuffer();
  ReceiverShader receiver;
  ESun::ModelLightUpdate(&receiver.instance, 0.0f);

  // By hand: the camera 8000 from (100, 200, -782) along (0, c, s), with
  // c, s = (16000, 10000) / |(16000, 10000)|; looking back along -(0, c, s)
  // its left axis is +x and its up axis (0, -s, c). Lens 1000, aspect 4/3.
  const double n = std::sqrt(16000.0 * 16000.0 + 10000.0 * 10000.0);
  const double c = 16000.0 / n;
  const double s = 10000.0 / n;
  const double py = 200.0 + 8000.0 * c;
  const double pz = -782.0 + 8000.0 * s;
  const double fs = 1000.0 / 160.0;
  const double ft = 1000.0 * (4.0 / 3.0) / 160.0;
  const ShaderStage_t& stage = receiver.shader.stages[0];
  const double expected[4][4] = {
      {fs, 0.0, 0.0, -fs * 100.0},
      {0.0, -ft * s, ft * c, -ft * (-s * py + c * pz)},
      {0.0, 0.0, 0.0, 1.0},
      {0.0, -c, -s, c * py + s * pz},
  };
  const float* planes[4] = {stage.plane_s, stage.plane_t, stage.plane_r, stage.plane_q};
  for (int p = 0; p < 4; ++p) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(planes[p][k], expected[p][k], 1e-3 * (1.0 + std::fabs(expected[p][k])))
          << "plane " << p << " element " << k;
    }
  }
  EXPECT_EQ(receiver.instance.passes[0].texture, sun.GetShadowMap());
  EXPECT_FLOAT_EQ(receiver.instance.passes[0].depthTerms[0], -10000.0f * 14000.0f / 4000.0f);
  EXPECT_FLOAT_EQ(receiver.instance.passes[0].depthTerms[1], 14000.0f / 4000.0f);
  // The texel shift, the first time the shader is handled.
  EXPECT_FLOAT_EQ(receiver.instance.passes[0].shift[0], 0.4995f);
  receiver.instance.passes[0].shift[0] = 0.0f;
  ESun::ModelLightUpdate(&receiver.instance, 0.0f);
  EXPECT_EQ(receiver.instance.passes[0].shift[0], 0.0f);
}

TEST_F(ShadowCallbacks, AGradientPassLooksUpTheSceneTextureBySunAndDayTime) {
  files_->files["Textures/Timegradients/timegradient.tga"] = image_test::TgaHeader(1, 1);
  files_->files["Textures/Timegradients/timegradient.tga"].resize(18 + 3, 200);
  ESceneSky::CreateShaderTexture("Textures/Timegradients/", "timegradient.tga");
  ESun sun;
  sun.SetDayTime(13, 0, 0);  // the sun along (0, -c, -s)
  // The render camera at (7, 8, 9), unturned: the inverse eye matrix is the
  // identity with the position in its fourth row.
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(7.0f, 8.0f, 9.0f));
  ReceiverShader faded;
  faded.instance.fading = true;
  faded.instance.fadeValue = 0.25f;
  ESun::ModelLightUpdate(&faded.instance, 0.0f);
  // The gradient pass comes after the shadow pass but is searched first
  // only when it is the first: here the shadow pass gives the colour.
  EXPECT_EQ(faded.instance.colorB[0], 64);
  const ShaderStage_t& stage = faded.shader.stages[1];
  const OstVector_cl d = sun.GetDirection();
  float m[16];
  OstRenderer_cl::GetInverseEyeMatrix(m);
  // Row r's first element: the row dotted with (d.x, -d.z, -d.y).
  for (int row = 0; row < 3; ++row) {
    const float* e = m + row * 4;
    EXPECT_NEAR(stage.texturematrix[row * 4], e[0] * d.x - e[1] * d.z - e[2] * d.y, 1e-6f);
    EXPECT_EQ(stage.texturematrix[row * 4 + 1], 0.0f);
  }
  EXPECT_FLOAT_EQ(stage.texturematrix[13], sun.GetDayTime());
  EXPECT_EQ(stage.texturematrix[12], m[12]);
  EXPECT_NE(faded.instance.passes[1].texture, nullptr);

  // A shader whose first pass is the gradient takes (1 - fade) x 255, or
  // in the fading callback the alpha of the fade's progress.
  ReceiverShader gradientFirst;
  std::swap(gradientFirst.instance.passes[0].type, gradientFirst.instance.passes[1].type);
  std::swap(gradientFirst.shader.stages[0].texgen_s, gradientFirst.shader.stages[1].texgen_s);
  gradientFirst.instance.fading = true;
  gradientFirst.instance.fadeValue = 0.25f;
  gradientFirst.instance.gradientVariant = true;
  ESun::ModelLightUpdate(&gradientFirst.instance, 0.0f);
  EXPECT_EQ(gradientFirst.instance.colorB[0], static_cast<int>(0.75f * 255.0f));
  EXPECT_EQ(gradientFirst.shader.stages[0].texturematrix[0], 0.0f);
  EXPECT_EQ(gradientFirst.shader.stages[0].texturematrix[8], 1.0f);
  gradientFirst.instance.fadeStart = -5.0f;  // the game time is 0 without a game
  gradientFirst.instance.fadeDuration = 20.0f;
  ESun::ModelFadeLightUpdate(&gradientFirst.instance, 0.0f);
  EXPECT_EQ(gradientFirst.instance.colorB[0], 255);
  EXPECT_EQ(gradientFirst.instance.colorB[3], static_cast<int>(0.75f * 255.0f));
  ESceneSky::DeleteShaderTexture();
}

}  // namespace
