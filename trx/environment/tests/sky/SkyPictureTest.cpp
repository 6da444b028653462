// The sun's shadow and the weather's screen layers drawn by the engine's
// OpenGL back end on a 320 x 240 window, compared with the reference
// pictures in tests/sky/golden (TARVEX_UPDATE_GOLDEN=1 writes them): the
// test world's flat ground with its crate, shadowed through the real
// RenderShadowPBuffer, floor picks and terrain callback at noon and, more
// lightly, at 03:30; fog at full intensity under a running flash.
#include "baselib_test/ConsoleVarScope.h"
#include "environment/sky/ESun.h"
#include "environment/sky/SkyVars.h"
#include "environment/weather/EWeather.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/particles/ParticleManager.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/GoldenImage.h"
#include "ostra71_test/WorldFixture.h"
#include "environment_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"
#include "world/scene/ESceneMapFile.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;

constexpr int kPictureW = 320;
constexpr int kPictureH = 240;

uint32_t g_pictureTicks = 0;
uint32_t PictureTicks() {
  return g_pictureTicks;
}

// The terrain's effect as a receiving effect library defines it: its first
// pass a shadow pass (type 10, texture generation 2), then the sun's
// callback.
void TerrainReceiver(OstShaderInstance_t* instance, float frameTime) {
  instance->passes[0].type = OST_SHADER_PASS_SHADOW;
  instance->shader->stages[0].texgen_s = 2;
  ESun::TerrainLightUpdate(instance, frameTime);
}

OstTextureObject_cl*& PictureTile() {
  static OstTextureObject_cl* tile = nullptr;
  return tile;
}
OstTextureObject_cl* PictureTileOfSector(int) {
  return PictureTile();
}

class SkyPicture : public ostra_test::WorldTest {
 protected:
  void SetUp() override {
    image_test::Bytes tile = image_test::TgaHeader(8, 8);
    tile.resize(18 + 8 * 8 * 3, 170);
    files_->files["skytile.tga"] = tile;
    ostra_test::WorldTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(picture_.Open("sky picture test"), "no display for an OpenGL window");
    if (HasFailure()) return;
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
    PictureTile() = Ostra::TextureManager.LoadTexture("skytile.tga");
    ASSERT_NE(PictureTile(), nullptr);
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(&PictureTileOfSector);
    previousTicks_ = EWeather::SetTickSource(&PictureTicks);
    EWeather::Values() = EMapSceneValues();
    // The game's view of the crate: from the south-west, above it.
    const OstVector_cl eye(-300.0f, -250.0f, -300.0f);
    OstMatrix3x3_cl look;
    Ostra::Math.MatrixLookAt(eye, OstVector_cl(120.0f, 220.0f, -782.0f), look);
    Ostra::Camera.Set(look, eye);
  }
  void TearDown() override {
    EWeather::SetTickSource(previousTicks_);
    ParticleManager::DestroyInstance();
    EShaderCache::DestroyInstance();
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(nullptr);
    if (PictureTile() != nullptr) PictureTile()->Release();
    PictureTile() = nullptr;
    ostra_test::WorldTest::TearDown();
    picture_.Close();
  }

  // A frame of its own: the present first, so that the render runs the
  // frame's shader callbacks.
  static void Frame() {
    Ostra::Video.UpdateScreen();
    Ostra::RenderScene();
  }
  std::vector<unsigned char> ReadScreen() const { return picture_.ReadScreen(); }
  // How much darker the darkest pixel of the shadowed picture is than the
  // same pixel without shadow, and how many pixels are darker by more than
  // a rasteriser's rounding.
  struct Darkening {
    int most = 0;
    int pixels = 0;
  };
  static Darkening DarkeningOf(const std::vector<unsigned char>& unshadowed,
                               const std::vector<unsigned char>& shadowed) {
    Darkening d;
    for (size_t i = 0; i + 2 < shadowed.size(); i += 3) {
      int by = 0;
      for (size_t k = 0; k < 3; ++k) by += unshadowed[i + k] - shadowed[i + k];
      d.most = std::max(d.most, by / 3);
      if (by > 12) ++d.pixels;
    }
    return d;
  }

  // The scene as the main loop draws it: the shadow map first, then the
  // world.
  std::vector<unsigned char> RenderShadowed(int hours, int minutes) {
    ESun sun;
    sun.CreateShadowPBuffer();
    EXPECT_NE(sun.GetShadowMap(), nullptr);
    sun.SetDayTime(hours, minutes, 0);
    EXPECT_TRUE(
        Ostra::Shaders.RegisterShaderCallbackPerFrame("TerrainLightUpdate", &TerrainReceiver));
    EXPECT_NE(Ostra::Shaders.CreateEffect("Terrain", ""), 0);
    Ostra::Video.UpdateScreen();
    sun.RenderShadowPBuffer();
    Ostra::RenderScene();
    return ReadScreen();
  }

  ConsoleVarScope width_{r_xres, static_cast<float>(kPictureW)};
  ConsoleVarScope height_{r_yres, static_cast<float>(kPictureH)};
  // The target in the middle of the shadow camera's depth range.
  ConsoleVarScope reach_{tx_shadowdist, 12000.0f};
  environment_test::PictureWindow picture_{kPictureW, kPictureH};
  EWeather::TickSource previousTicks_ = nullptr;
};

TEST_F(SkyPicture, TheCrateCastsItsShadowAtNoonAndALighterOneBeforeSunrise) {
  Frame();
  const std::vector<unsigned char> unshadowed = ReadScreen();
  const std::vector<unsigned char> noon = RenderShadowed(12, 0);
  EXPECT_TRUE(ostra_test::MatchesGolden("sky_shadow_noon", noon.data(), kPictureW, kPictureH,
                                        TARVEX_SKY_GOLDEN_DIR));
  const std::vector<unsigned char> early = RenderShadowed(3, 30);
  EXPECT_TRUE(ostra_test::MatchesGolden("sky_shadow_0330", early.data(), kPictureW, kPictureH,
                                        TARVEX_SKY_GOLDEN_DIR));
  // The terrain's darkness 128 darkens by half at noon, and by a quarter
  // at 03:30, half-way through the fading before sunrise.
  const Darkening atNoon = DarkeningOf(unshadowed, noon);
  const Darkening atHalfPastThree = DarkeningOf(unshadowed, early);
  EXPECT_GT(atNoon.pixels, 100);
  EXPECT_GT(atHalfPastThree.pixels, 100);
  EXPECT_NEAR(atNoon.most, 170 / 2, 6);
  EXPECT_NEAR(atHalfPastThree.most, 170 / 4, 6);
}

TEST_F(SkyPicture, FogUnderARunningFlash) {
  EWeather weather;
  weather.fog.SetIntensity(1.0f);
  weather.fog.SetColor(0, 40);
  weather.fog.SetColor(1, 50);
  weather.fog.SetColor(2, 90);
  g_pictureTicks = 5000;
  weather.flash.FlashNow();
  g_pictureTicks = 5200;
  weather.fog.Update();
  weather.flash.Update();
  ASSERT_TRUE(weather.flash.IsFlashing());
  Frame();
  const std::vector<unsigned char> rgb = ReadScreen();
  EXPECT_TRUE(ostra_test::MatchesGolden("sky_fog_flash", rgb.data(), kPictureW, kPictureH,
                                        TARVEX_SKY_GOLDEN_DIR));
}

}  // namespace
