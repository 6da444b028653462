// The weather on the headless engine with a fixed tick count and BLRand
// seed: the rain's streaks and splash, the snow, the fog and storm layers,
// the flash, the storm's scroll callback, and the weather's values through
// a map and a save game.
#include "sky/SkyFixture.h"

#include "baselib_test/ConsoleVarScope.h"
#include "environment/weather/WeatherVars.h"
#include "gfx/particles/ParticleEffect.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EMissionConditions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using sky_test::Bytes;
using sky_test::g_skyTicks;

// The tests set an effect's intensity, place the camera, call Update and then read the result from
// the mesh's vertex memory, its visible flag or the particle layer. Time comes from the engine's
// frame seconds for the rain and from g_skyTicks for the flash, so a test decides how much of it
// passes. Some tests build an EWeather of their own; those about scenes, maps and saves make a
// scene and use EWeather::GetCurrent. The record tests write one scene's weather and read it into
// a second, fresh scene.
const EWeatherVertex* Vertices(const EMeshBuffer& mesh) {
  return reinterpret_cast<const EWeatherVertex*>(mesh.GetBuffer()->GetVertexMemory());
}

bool MeshShown(const EMeshBuffer& mesh) {
  return mesh.GetObject()->IsVisible();
}

// Asks only the first layer, and gets the parameters as they are at the time of the call, so call
// it again after each Update.
float BirthRate(ParticleEffect* effect) {
  ParticleLayerDesc desc;
  effect->GetLayer(0)->GetParameters(desc);
  return desc.birthrate;
}

// Looks at the terminated flag alone and not at the birth rate, which is why the tests check the
// two separately.
bool Running(ParticleEffect* effect) {
  return !effect->GetLayer(0)->IsTerminated();
}

// MatrixLookAt wants a target point, not a direction, hence the sum. The direction need not have
// length one. Call this before Update, which places the effects by the camera.
void LookAlong(const OstVector_cl& from, const OstVector_cl& direction) {
  OstMatrix3x3_cl look;
  Ostra::Math.MatrixLookAt(from, from + direction, look);
  Ostra::Camera.Set(look, from);
}

class Weather : public sky_test::SkyTest {};

TEST_F(Weather, RainAtHalfLightsDropsZeroToFiveHundred) {
  EWeather weather;
  const EMeshBuffer& mesh = weather.rain.GetMesh();
  // Three vertices, one triangle, for each of the 1000 drops.
  EXPECT_EQ(mesh.GetVertexCount(), 3000);
  EXPECT_EQ(mesh.GetBuffer()->GetPrimitiveCount(), 1000);
  EXPECT_EQ(mesh.GetBuffer()->GetVertexDescriptor().stride, 24);
  EXPECT_EQ(mesh.GetBuffer()->GetVertexDescriptor().colorOffset, 20);
  EXPECT_EQ(mesh.GetObject()->GetOrder(), 2097152);
  EXPECT_EQ(mesh.GetObject()->GetSubOrder(), 3);
  EXPECT_EQ(mesh.GetBuffer()->GetDefaultEffect(), EShaderCache::GetInstance()->GetEffect(25, 0));
  // A new rain stays hidden until an Update finds enough intensity.
  EXPECT_FALSE(MeshShown(mesh));

  LookAlong(OstVector_cl(100.0f, 200.0f, 300.0f), OstVector_cl(1.0f, 0.0f, 0.0f));
  weather.rain.SetIntensity(0.5f);
  weather.rain.Update();
  ASSERT_TRUE(MeshShown(mesh));
  const EWeatherVertex* v = Vertices(mesh);
  int lit = 0;
  for (int i = 0; i < ERain::kDrops; ++i) {
    const EWeatherVertex* streak = v + 3 * i;
    const bool on = streak[0].a == 96;
    lit += on ? 1 : 0;
    // At 0.5 the limit is 0.5 * 1000 = 500, and the drop at the limit is lit too, so drops 0 to
    // 500 make 501.
    EXPECT_EQ(on, i <= 500) << "drop " << i;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(streak[k].r, on ? 255 : 0);
      EXPECT_EQ(streak[k].a, on ? 96 : 0);
    }
    // A slanted streak 180 units long: the drop is the lower end.
    EXPECT_FLOAT_EQ(streak[0].z - streak[2].z, 180.0f);
    EXPECT_FLOAT_EQ(streak[1].z, streak[0].z);
    // The middle of the upper edge lies 18 units to the lower end's side in x. With the lower end
    // at x = 100 the two upper corners add up to 2 * 80 + 4 = 164, a mean of 82.
    EXPECT_FLOAT_EQ(streak[0].x + streak[1].x, 2.0f * (streak[2].x - 20.0f) + 4.0f);
    EXPECT_GE(streak[2].z, -2000.0f);
    EXPECT_LE(streak[2].z, 0.0f);
  }
  EXPECT_EQ(lit, 501);
  // Ahead of the camera, 500 units up.
  const OstVector_cl at = mesh.GetObject()->GetPosition();
  // The camera is at x = 100 and looks along +x, so the mesh sits 2000 ahead; its height is 300 +
  // 500 = 800.
  EXPECT_FLOAT_EQ(at.x, 2100.0f);
  EXPECT_FLOAT_EQ(at.z, 800.0f);

  // Each frame the drops drift and fall; a drop below -2000 is born again
  // near the top.
  const float z = v[2].z;
  // Copied before the next Update, because v points into the live buffer and will show the moved
  // drop.
  const float x = v[2].x;
  // In a tenth of a second a drop falls 200 units and drifts 75, that is 2000 and 750 units a
  // second.
  engine_.frameSec = 0.1f;
  weather.rain.Update();
  // The exact check holds only for a drop that stays in range. One at -1900 would reach -2100 and
  // be born again elsewhere.
  if (z - 200.0f >= -2000.0f) {
    EXPECT_FLOAT_EQ(v[2].z, z - 200.0f);
    EXPECT_FLOAT_EQ(v[2].x, x + 75.0f);
  }
  // Two seconds mean a fall of 4000 units, twice the height of the range, so each drop is born
  // again and must lie in the top 500 units.
  engine_.frameSec = 2.0f;
  weather.rain.Update();
  for (int i = 0; i < ERain::kDrops; ++i) {
    EXPECT_GE(v[3 * i + 2].z, -500.0f);
    EXPECT_LE(v[3 * i + 2].z, 0.0f);
  }
}

TEST_F(Weather, BelowTwoHundredthsTheRainHidesAndItsSplashRunsOn) {
  EWeather weather;
  ParticleEffect* splash = weather.rain.GetSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_FALSE(splash->GetVisibilityCulling());
  EXPECT_FALSE(Running(splash));
  LookAlong(OstVector_cl(0.0f, 0.0f, 1000.0f), OstVector_cl(0.0f, 1.0f, 0.0f));
  weather.rain.SetIntensity(0.5f);
  weather.rain.Update();
  EXPECT_TRUE(Running(splash));
  // The birth rate is 400 times the intensity: 0.5 * 400 = 200.
  EXPECT_FLOAT_EQ(BirthRate(splash), 200.0f);
  // 800 ahead of the camera, 100 up.
  EXPECT_FLOAT_EQ(splash->GetPosition().y, 800.0f);
  EXPECT_FLOAT_EQ(splash->GetPosition().z, 1100.0f);

  weather.rain.SetIntensity(0.019f);
  weather.rain.Update();
  EXPECT_FALSE(MeshShown(weather.rain.GetMesh()));
  // The streaks are hidden below 0.02, but a splash that already runs goes on at this intensity
  // and still takes the new rate, 0.019 * 400 = 7.6.
  EXPECT_TRUE(Running(splash));
  EXPECT_FLOAT_EQ(BirthRate(splash), 0.019f * 400.0f);
}

// Starting and stopping have different thresholds. A stopped splash stays off at 0.03 and starts
// at 0.06; a running one ends by 0.005, though the test before this shows it still running at
// 0.019.
TEST_F(Weather, TheSplashFollowsTheIntensityOnlyBeyondFiveHundredths) {
  EWeather weather;
  ParticleEffect* splash = weather.rain.GetSplash();
  ASSERT_NE(splash, nullptr);
  weather.rain.Update();
  EXPECT_FALSE(Running(splash));
  EXPECT_FLOAT_EQ(BirthRate(splash), 0.0f);
  weather.rain.SetIntensity(0.03f);
  weather.rain.Update();
  EXPECT_FALSE(Running(splash));
  // The rate is left alone while the splash is off: 0.03 would otherwise give 12.
  EXPECT_FLOAT_EQ(BirthRate(splash), 0.0f);
  weather.rain.SetIntensity(0.06f);
  weather.rain.Update();
  EXPECT_TRUE(Running(splash));
  EXPECT_FLOAT_EQ(BirthRate(splash), 24.0f);
  weather.rain.SetIntensity(0.005f);
  weather.rain.Update();
  EXPECT_FALSE(Running(splash));
}

// Every scene makes its splash terminated: a scene that starts at the rain
// of the one before starts its splash all the same.
TEST_F(Weather, ASecondSceneAtTheSameRainStartsItsSplash) {
  MakeScene().GetMapValues().rain = 0.5f;
  // Setting the map value alone starts nothing; this call carries it to the current weather.
  environment_.UpdateWeather(ESceneEnvironmentServices::kRain);
  ASSERT_TRUE(Running(EWeather::GetCurrent()->rain.GetSplash()));

  MakeScene().GetMapValues().rain = 0.5f;
  // The second scene is made while the first still exists. Dropping the old one must leave the new
  // scene's weather as the current one.
  DropOldestScene();
  ParticleEffect* splash = EWeather::GetCurrent()->rain.GetSplash();
  ASSERT_NE(splash, nullptr);
  // The new splash starts out terminated although the rain value equals the last scene's. Skipping
  // the update because the value has not changed would leave it off.
  EXPECT_FALSE(Running(splash));
  environment_.UpdateWeather(ESceneEnvironmentServices::kRain);
  EXPECT_TRUE(Running(splash));
  EXPECT_FLOAT_EQ(BirthRate(splash), 200.0f);

  // The snow likewise.
  EScene::GetInstance()->GetMapValues().snow = 0.5f;
  environment_.UpdateWeather(ESceneEnvironmentServices::kSnow);
  ParticleEffect* snow = EWeather::GetCurrent()->snow.GetEffect();
  ASSERT_NE(snow, nullptr);
  EXPECT_TRUE(Running(snow));
  // Snow is born at 150 times the intensity: 0.5 * 150 = 75.
  EXPECT_FLOAT_EQ(BirthRate(snow), 75.0f);
}

TEST_F(Weather, TheSnowFollowsTheCameraAndCarriesItsFlakesAlong) {
  EWeather weather;
  ParticleEffect* snow = weather.snow.GetEffect();
  ASSERT_NE(snow, nullptr);
  weather.snow.SetIntensity(0.5f);
  LookAlong(OstVector_cl(0.0f, 0.0f, 1000.0f), OstVector_cl(1.0f, 0.0f, 0.0f));
  weather.snow.Update();
  // The effect is kept 400 ahead of the camera and 100 above it: 1000 + 100 = 1100.
  EXPECT_FLOAT_EQ(snow->GetPosition().x, 400.0f);
  EXPECT_FLOAT_EQ(snow->GetPosition().z, 1100.0f);
  // A reference into the layer's own slots, so the later Update's change to the flake can be read
  // through it. The flake is marked alive by hand, without waiting for a birth.
  ParticleSlot& flake = snow->GetLayer(0)->GetSlots()[0];
  flake.alive = 1;
  flake.finished = 0;
  flake.position[0] = 0.0f;
  LookAlong(OstVector_cl(100.0f, 0.0f, 1000.0f), OstVector_cl(1.0f, 0.0f, 0.0f));
  weather.snow.Update();
  EXPECT_FLOAT_EQ(snow->GetPosition().x, 500.0f);
  // The camera moved 100 along x with its view unchanged, and the flake, which started at 0, is
  // carried along by 95 percent of that.
  EXPECT_FLOAT_EQ(flake.position[0], 95.0f);
}

TEST_F(Weather, TheScreenLayersRiseFromTheBottomOfTheScreen) {
  struct Case {
    const char* what;
    bool fog;
    int alphas[4];
    uint8_t rgb[3];
    // The texture coordinates expected at the first vertex. At camera x = 8192 the fog's u is 8192
    // / 8192 = 1, less 2, and its v is 2 less 4096 / 8192 = 0.5. The storm divides by 4096 and
    // gets 2 - 2 and 2 - 1.
    float u, v;
  };
  // The camera at (8192, 4096): the fog's texture drifts by 1/8192 of it,
  // the storm's by 1/4096.
  const Case cases[] = {
      {"fog", true, {60, 140, 200, 255}, {10, 20, 30}, 1.0f - 2.0f, 2.0f - 0.5f},
      {"storm", false, {128, 220, 240, 255}, {255, 255, 255}, 2.0f - 2.0f, 2.0f - 1.0f},
  };
  EWeather weather;
  // These colours belong to the fog alone; the storm is expected to stay white in the same
  // weather.
  weather.fog.SetColor(0, 10);
  weather.fog.SetColor(1, 20);
  weather.fog.SetColor(2, 30);
  LookAlong(OstVector_cl(8192.0f, 4096.0f, 0.0f), OstVector_cl(1.0f, 0.0f, 0.0f));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EMeshBuffer& mesh = c.fog ? weather.fog.GetMesh() : weather.storm.GetMesh();
    // Without the projection matrix the positions are screen coordinates from -1 to 1, whatever
    // the camera does.
    EXPECT_FALSE(mesh.GetBuffer()->GetUseProjectionMatrix());
    EXPECT_EQ(mesh.GetObject()->GetSubOrder(), c.fog ? 0 : 1);
    const auto update = [&] { c.fog ? weather.fog.Update() : weather.storm.Update(); };
    if (c.fog) weather.fog.SetIntensity(0.01f);
    if (!c.fog) weather.storm.SetIntensity(0.01f);
    update();
    // An intensity of 0.01 is too low to draw the layer, though it is not zero.
    EXPECT_FALSE(MeshShown(mesh));
    if (c.fog) weather.fog.SetIntensity(1.0f);
    if (!c.fog) weather.storm.SetIntensity(1.0f);
    update();
    ASSERT_TRUE(MeshShown(mesh));
    const EWeatherVertex* v = Vertices(mesh);
    for (int k = 0; k < 4; ++k) {
      for (int side = 0; side < 2; ++side) {
        // The vertices come in four rows of two, left then right. Row 1 is vertices 2 and 3, at y
        // = 2/3 - 1, about -0.33, and a third of the texture further up in v.
        const EWeatherVertex& p = v[2 * k + side];
        EXPECT_EQ(p.x, side == 0 ? -1.0f : 1.0f);
        EXPECT_NEAR(p.y, 2.0f * k / 3.0f - 1.0f, 1e-6f);
        EXPECT_EQ(p.a, c.alphas[k]) << "row " << k;
        EXPECT_EQ(p.r, c.rgb[0]);
        EXPECT_EQ(p.b, c.rgb[2]);
        EXPECT_NEAR(p.u, c.u + side, 1e-6f);
        EXPECT_NEAR(p.v, c.v + k / 3.0f, 1e-6f);
      }
    }
  }
  // Hidden layers stay hidden.
  weather.fog.SetVisible(false);
  // Hiding acts at once, without an Update, and the Update that follows must not show the mesh
  // again although the intensity is still 1.
  EXPECT_FALSE(MeshShown(weather.fog.GetMesh()));
  weather.fog.Update();
  EXPECT_FALSE(MeshShown(weather.fog.GetMesh()));
}

TEST_F(Weather, AFlashFadesOutOverAQuarterSecond) {
  EWeather weather;
  const EMeshBuffer& mesh = weather.flash.GetMesh();
  // Hidden first, to show that FlashNow makes the effect visible again by itself.
  weather.flash.SetVisible(false);
  g_skyTicks = 10000;
  weather.flash.FlashNow();
  EXPECT_TRUE(weather.flash.IsVisible());
  EXPECT_TRUE(MeshShown(mesh));
  struct Step {
    uint32_t ms;
    bool flashing;
    // The expected brightness, 255 * (1 - ms / 250) cut to a whole number: 100 ms gives 153, and
    // 125 ms gives 127.5 and so 127. A -1 means that the flash is over and its vertices are not
    // looked at.
    int color;
  };
  const Step steps[] = {
      {0, true, 255}, {100, true, 153}, {125, true, 127}, {249, true, 1}, {250, false, -1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.ms);
    g_skyTicks = 10000 + s.ms;
    weather.flash.Update();
    EXPECT_EQ(weather.flash.IsFlashing(), s.flashing);
    EXPECT_EQ(MeshShown(mesh), s.flashing);
    if (s.color < 0) continue;
    const EWeatherVertex* v = Vertices(mesh);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].r, s.color);
      // Alpha fades together with the colour.
      EXPECT_EQ(v[i].a, s.color);
    }
    EXPECT_EQ(v[0].x, -1.0f);
    EXPECT_EQ(v[0].y, 1.0f);
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[3].x, 1.0f);
    EXPECT_EQ(v[3].y, -1.0f);
    EXPECT_EQ(v[3].u, 1.0f);
  }

  // Hiding the flash ends it at once.
  weather.flash.FlashNow();
  // The clock has not moved since this new flash began, so only the hiding can have ended it.
  weather.flash.SetVisible(false);
  EXPECT_FALSE(weather.flash.IsFlashing());
  EXPECT_FALSE(MeshShown(mesh));
}

TEST_F(Weather, AtFullIntensityAFlashComesAboutEvery150Frames) {
  EWeather weather;
  weather.flash.SetIntensity(1.0f);
  int flashes = 0;
  bool was = false;
  constexpr int kFrames = 15000;
  for (int frame = 0; frame < kFrames; ++frame) {
    g_skyTicks += 10;
    weather.flash.Update();
    // Counts the change from dark to flashing, so that a flash lasting many frames counts once.
    if (weather.flash.IsFlashing() && !was) ++flashes;
    was = weather.flash.IsFlashing();
  }
  // A flash lasts 25 frames of 10 ms: about 15000 / (150 + 25) of them.
  EXPECT_GT(flashes, 60);
  EXPECT_LT(flashes, 120);
}

TEST_F(Weather, TheStormsScrollRunsAgainstTheViewAtTwoSpeeds) {
  EWeather weather;
  weather.storm.SetSpeed(2.0f);
  weather.storm.SetVisible(false);
  // Update publishes the speed for the static scroll callback, even while the storm itself is
  // hidden.
  weather.storm.Update();
  EXPECT_FLOAT_EQ(EStorm::GetCurrentScrollSpeed(), 2.0f);
  Shader_t shader{};
  shader.InitialiseDefault();
  OstShaderInstance_t instance;
  // The callback reaches the shader through the instance and writes its stages, so both objects
  // must live until the last check.
  instance.shader = &shader;
  // Looking along +x, pitched down: only the heading counts.
  LookAlong(OstVector_cl(0.0f, 0.0f, 500.0f), OstVector_cl(1.0f, 0.0f, -1.0f));
  EStorm::ChangeScrollSpeed(&instance, 0.0f);
  EXPECT_NEAR(shader.stages[0].texturescroll[0], 0.0f, 1e-6f);
  // The view's heading is brought to length one after its pitch is dropped. If the pitch counted,
  // the direction (1, 0, -1) would scale this to about -1.24 instead of -1.76.
  EXPECT_NEAR(shader.stages[0].texturescroll[1], -1.76f, 1e-5f);
  EXPECT_NEAR(shader.stages[1].texturescroll[0], 0.0f, 1e-6f);
  EXPECT_NEAR(shader.stages[1].texturescroll[1], -1.14f, 1e-5f);
  // The callback has to mark the instance as changed when it writes new scroll values.
  EXPECT_TRUE(instance.changed);
  LookAlong(OstVector_cl(0.0f, 0.0f, 500.0f), OstVector_cl(0.0f, 1.0f, 0.0f));
  EStorm::ChangeScrollSpeed(&instance, 0.0f);
  // Turning the view from +x to +y moves the scroll from the second texture axis to the first. The
  // two stages keep different speeds, here 2.0 and 1.8.
  EXPECT_NEAR(shader.stages[0].texturescroll[0], -2.0f, 1e-5f);
  EXPECT_NEAR(shader.stages[1].texturescroll[0], -1.8f, 1e-5f);
}

TEST_F(Weather, TheEditorsSwitchShowsAndHidesEveryEffectOnce) {
  MakeScene();
  EWeather* weather = EWeather::GetCurrent();
  ASSERT_NE(weather, nullptr);
  weather->rain.SetIntensity(0.5f);
  // Gets the streaks shown and the splash running, so that the switch has something to hide.
  environment_.UpdateWeather(ESceneEnvironmentServices::kRain);
  environment_.SetWeatherVisible(false);
  EXPECT_FALSE(weather->rain.IsVisible());
  EXPECT_FALSE(weather->fog.IsVisible());
  EXPECT_FALSE(weather->snow.IsVisible());
  EXPECT_FALSE(weather->storm.IsVisible());
  EXPECT_FALSE(weather->flash.IsVisible());
  EXPECT_FALSE(MeshShown(weather->rain.GetMesh()));
  EXPECT_FALSE(Running(weather->rain.GetSplash()));
  environment_.SetWeatherVisible(true);
  // The rain comes back from the switch alone, with the intensity it had; no further UpdateWeather
  // call is needed.
  EXPECT_TRUE(MeshShown(weather->rain.GetMesh()));
  EXPECT_TRUE(Running(weather->rain.GetSplash()));
}

class WeatherRecords : public sky_test::SkyTest {
 protected:
  // Puts back the start callback that was registered before the test and destroys the mission
  // conditions before the base fixture takes down the rest.
  void TearDown() override {
    RegisterGameControllerStart(previousStart_);
    EMissionConditions::DestroyInstance();
    sky_test::SkyTest::TearDown();
  }
  // Every weather value away from its default.
  static void SetWeather(EWeather& weather) {
    // These fractions are exact in binary, so ExpectWeather can compare with plain equality. The
    // intensities all differ, which shows up values read back in the wrong order.
    weather.rain.SetIntensity(0.5f);
    weather.fog.SetIntensity(0.25f);
    weather.fog.SetColor(0, 10);
    weather.fog.SetColor(1, 20);
    weather.fog.SetColor(2, 30);
    weather.snow.SetIntensity(0.125f);
    weather.storm.SetIntensity(0.75f);
    weather.storm.SetSpeed(3.0f);
    weather.flash.SetIntensity(0.0625f);
  }
  // Pass false for withFlash after a map load: the flash intensity is then not checked, whereas a
  // save game must restore it.
  static void ExpectWeather(EWeather& weather, bool withFlash) {
    EXPECT_EQ(weather.rain.GetIntensity(), 0.5f);
    EXPECT_EQ(weather.fog.GetIntensity(), 0.25f);
    EXPECT_EQ(weather.fog.GetColor(0), 10);
    EXPECT_EQ(weather.fog.GetColor(2), 30);
    EXPECT_EQ(weather.snow.GetIntensity(), 0.125f);
    EXPECT_EQ(weather.storm.GetIntensity(), 0.75f);
    EXPECT_EQ(weather.storm.GetSpeed(), 3.0f);
    if (withFlash) {
      EXPECT_EQ(weather.flash.GetIntensity(), 0.0625f);
    }
  }

  sky_test::SkyRecordFiles files;
  EGameControllerStart previousStart_ = RegisterGameControllerStart([] { return true; });
};

TEST_F(WeatherRecords, AMapKeepsTheWeatherAndTheShaderTexture) {
  files_->files["Textures/Timegradients/dusk.tga"] = image_test::TgaHeader(1, 1);
  // One pixel of three bytes after the 18-byte header makes the smallest complete image of this
  // kind.
  files_->files["Textures/Timegradients/dusk.tga"].resize(18 + 3, 90);
  EScene& scene = MakeScene();
  SetWeather(*EWeather::GetCurrent());
  ESceneSky::SetShaderTexture("Textures/Timegradients/", "dusk.tga");
  ASSERT_TRUE(SaveMapFile(files.Url("weather.txm").c_str(), scene,
                          *EMissionConditions::GetMissionConditions()));
  EXPECT_TRUE(mapFiles_.boxes.empty());

  EScene& loaded = MakeScene();
  // From here the current weather is that of the fresh scene, so the values checked below can only
  // come from the loaded file.
  DropOldestScene();
  ASSERT_TRUE(LoadMapFile(files.Url("weather.txm").c_str(), loaded,
                          *EMissionConditions::GetMissionConditions()));
  ExpectWeather(*EWeather::GetCurrent(), false);
  EFloorTextureInfo* texture = EFloorTextureInfo::GetSceneTexture();
  ASSERT_NE(texture, nullptr);
  // The path is the folder and file name joined, while the folder is also kept on its own.
  EXPECT_STREQ(texture->GetPath().GetText(), "Textures/Timegradients/dusk.tga");
  EXPECT_STREQ(texture->GetFolder().GetText(), "Textures/Timegradients/");
}

TEST_F(WeatherRecords, ASaveGameKeepsTheWeatherTheFlashAndTheSun) {
  EScene& scene = MakeScene();
  EWeather& weather = *EWeather::GetCurrent();
  SetWeather(weather);
  g_skyTicks = 4321;
  // Starts at tick 4321, and the clock then stands still, so the flash is still burning when the
  // save is written and when it is read.
  weather.flash.FlashNow();
  scene.SetTime(17, 20, 0);
  // Read after SetTime, so the level belongs to 17:20 and the loaded scene must arrive at the same
  // one.
  const int lamp = ESun::GetCurrent()->GetLampLevel();
  const Bytes saved = files.Write([&](ESerializer& s) { return scene.SerializeTo(s); });
  ASSERT_FALSE(saved.empty());

  EScene& loaded = MakeScene();
  DropOldestScene();
  EWeather& fresh = *EWeather::GetCurrent();
  // Shows that the fresh scene has no flash of its own; the one found after reading comes from the
  // save.
  EXPECT_FALSE(fresh.flash.IsFlashing());
  ASSERT_TRUE(files.Read(saved, [&](ESerializer& s) { return loaded.SerializeFrom(s); }));
  ExpectWeather(fresh, true);
  EXPECT_TRUE(fresh.flash.IsFlashing());
  // The start is restored as the saved tick itself, not counted anew from the moment of loading.
  EXPECT_EQ(fresh.flash.GetFlashStart(), 4321u);
  EXPECT_EQ(ESun::GetCurrent()->GetLampLevel(), lamp);
  // Saving the loaded scene again must give the same bytes, which also covers values that have no
  // check of their own here.
  EXPECT_EQ(files.Write([&](ESerializer& s) { return loaded.SerializeTo(s); }), saved);
}

TEST_F(WeatherRecords, DamagedStormAndFlashRecordsAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Bytes storm =
      files.Write([](ESerializer& s) { return EWeather::SerializeStorm(s, 0.5f, 2.0f); });
  const Bytes flash = files.Write([](ESerializer& s) { return EWeather::SerializeFlash(s, 0.5f); });
  // The storm's record is two floats; the flash's begins with a float and has five more bytes. The
  // damage below relies on these sizes.
  ASSERT_EQ(storm.size(), 8u);
  ASSERT_EQ(flash.size(), 9u);
  Bytes badStorm = storm;
  // Overwrites the second float, so the first one is still good when the reader meets the damage.
  std::memcpy(badStorm.data() + 4, &nan, 4);
  Bytes badFlash = flash;
  std::memcpy(badFlash.data(), &nan, 4);
  // Only the last byte is missing, so the intensity at the front can still be read in full.
  const Bytes shortFlash(flash.begin(), flash.end() - 1);
  float intensity = 7.0f;
  float speed = 7.0f;
  EXPECT_FALSE(files.Read(
      badStorm, [&](ESerializer& s) { return EWeather::DeserializeStorm(s, &intensity, &speed); }));
  EXPECT_FALSE(files.Read(
      badFlash, [&](ESerializer& s) { return EWeather::DeserializeFlash(s, &intensity); }));
  EXPECT_FALSE(files.Read(
      shortFlash, [&](ESerializer& s) { return EWeather::DeserializeFlash(s, &intensity); }));
  // The outputs keep their starting 7 after all three refusals: a reader may store its results
  // only once the whole record has proved good.
  EXPECT_EQ(intensity, 7.0f);
  EXPECT_EQ(speed, 7.0f);
  ASSERT_TRUE(files.Read(
      storm, [&](ESerializer& s) { return EWeather::DeserializeStorm(s, &intensity, &speed); }));
  EXPECT_EQ(intensity, 0.5f);
  EXPECT_EQ(speed, 2.0f);
}

// Values out of range from a damaged map or save are taken within 0..1.
TEST_F(Weather, IntensitiesOutOfRangeDrawWithinRange) {
  EWeather weather;
  weather.rain.SetIntensity(std::numeric_limits<float>::infinity());
  weather.rain.Update();
  // Infinity is not cut down to 1 but counts as no rain.
  EXPECT_FALSE(MeshShown(weather.rain.GetMesh()));
  weather.fog.SetIntensity(1e30f);
  weather.fog.Update();
  // Vertex 7 is the right end of the last row, 2 * 3 + 1, whose alpha at full intensity is 255;
  // 1e30 must be held to 1 before it reaches a byte.
  EXPECT_EQ(Vertices(weather.fog.GetMesh())[7].a, 255);
  weather.rain.SetIntensity(-5.0f);
  weather.rain.Update();
  EXPECT_FALSE(MeshShown(weather.rain.GetMesh()));
  weather.rain.SetIntensity(40.0f);
  weather.rain.Update();
  // Held to 1, the limit is 1000, so even the last drop, number 999, is lit with the usual alpha
  // of 96.
  EXPECT_EQ(Vertices(weather.rain.GetMesh())[3 * 999].a, 96);
}

}  // namespace
