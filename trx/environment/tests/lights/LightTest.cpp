// A light on its own: the switch rules over time and kind, flashing, the
// corona's fade by trace and by the scene's depth queue, the pause of a light
// that was not drawn, the lightmap quad, the lit polygon's triangles, and
// lights switched off by tx_lightsenabled.
#include "environment/lights/ELightSource.h"

#include "baselib_test/ConsoleVarScope.h"
#include "environment/lights/ELightEditorView.h"
#include "environment/lights/LightVars.h"
#include "lights/LightFixture.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/geometry/EditorServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;
using lights_test::Desc;
using lights_test::LightTest;
using Vertex = ELightSource::Vertex;

EObjectLightSwitches Switches(bool brake, bool blue, bool special, bool head, int traffic) {
  EObjectLightSwitches s;
  s.brakeOn = brake, s.blueOn = blue, s.specialOn = special, s.headOn = head;
  s.trafficColour = traffic;
  return s;
}

const Vertex* Vertices(const EMeshBuffer& mesh) {
  return reinterpret_cast<const Vertex*>(mesh.GetBuffer()->GetVertexMemory());
}

OstVector_cl PositionOf(const Vertex& v) {
  return OstVector_cl(v.x, v.y, v.z);
}

struct SwitchCase {
  const char* what;
  int kind;
  int visibility;
  EObjectLightSwitches switches;
  int hours, minutes, seconds;
  bool on;
};

const SwitchCase kSwitchCases[] = {
    {"lamp at noon", 0, 1, EObjectLightSwitches(), 12, 0, 0, false},
    {"lamp at its evening time", 0, 1, EObjectLightSwitches(), 20, 0, 0, true},
    {"lamp at its morning time", 0, 1, EObjectLightSwitches(), 8, 0, 0, true},
    {"lamp a second after morning", 0, 1, EObjectLightSwitches(), 8, 0, 1, false},
    {"lamp a second before evening", 0, 1, EObjectLightSwitches(), 19, 59, 59, false},
    {"lamp at midnight", 0, 1, EObjectLightSwitches(), 0, 0, 0, true},
    {"always-on lamp at noon", 0, 0, EObjectLightSwitches(), 12, 0, 0, true},
    {"lamp of an unknown visibility", 0, 3, EObjectLightSwitches(), 22, 0, 0, false},
    {"head light, switch on, noon", 3, 0, Switches(false, false, false, true, 0), 12, 0, 0, false},
    {"head light, switch on, 22:00", 3, 0, Switches(false, false, false, true, 0), 22, 0, 0, true},
    {"head light as made, 22:00", 3, 0, EObjectLightSwitches(), 22, 0, 0, true},
    {"head light, switch off, 22:00", 3, 0, Switches(true, true, true, false, 3), 22, 0, 0, false},
    {"head light, switch off, noon", 3, 0, Switches(false, false, false, false, 0), 12, 0, 0,
     false},
    {"brake light on", 1, 0, Switches(true, false, false, false, 0), 12, 0, 0, true},
    {"brake light off", 1, 0, Switches(false, true, true, true, 1), 22, 0, 0, false},
    {"blue light on", 2, 0, Switches(false, true, false, false, 0), 12, 0, 0, true},
    {"blue light off", 2, 0, Switches(true, false, true, true, 2), 22, 0, 0, false},
    {"special light on", 4, 0, Switches(false, false, true, false, 0), 12, 0, 0, true},
    {"special light off", 4, 0, Switches(true, true, false, true, 3), 22, 0, 0, false},
    {"green at green", 5, 0, Switches(false, false, false, false, 1), 12, 0, 0, true},
    {"green at yellow", 5, 0, Switches(false, false, false, false, 2), 12, 0, 0, false},
    {"yellow at yellow", 6, 0, Switches(false, false, false, false, 2), 12, 0, 0, true},
    {"yellow at red", 6, 0, Switches(false, false, false, false, 3), 12, 0, 0, false},
    {"red at red", 7, 0, Switches(false, false, false, false, 3), 12, 0, 0, true},
    {"red at none", 7, 0, Switches(false, false, false, false, 0), 22, 0, 0, false},
    {"an unknown kind", 8, 0, Switches(true, true, true, true, 1), 22, 0, 0, false},
};

TEST_F(LightTest, SwitchRulesByKindSwitchAndTimeOfDay) {
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.what);
    const ELightInfo desc = Desc(c.kind, c.visibility);
    ELightSource light(desc);
    light.SetSwitches(c.switches);
    At(c.hours, c.minutes, c.seconds);
    light.ApplySwitchRules(true);
    EXPECT_EQ(light.IsOn(), c.on);
    EXPECT_EQ(light.GetLightmapMesh().GetObject(0)->IsVisible(), c.on);
    EXPECT_EQ(light.GetCoronaMesh().GetObject(0)->IsVisible(), c.on);
  }
}

// Kinds and visibilities without a rule leave a light as it is, on too.
TEST_F(LightTest, AnUnknownKindKeepsAnOnLightOn) {
  const ELightInfo desc = Desc(12);
  ELightSource light(desc);
  light.SetOn(true);
  At(12, 0, 0);
  light.ApplySwitchRules(true);
  EXPECT_TRUE(light.IsOn());
}

// At night a randomly switched lamp toggles when its countdown (60 + the
// engine's random number mod 100 seconds, drawn when it was made) falls
// below 0, lowered by the game step, and draws its next countdown; by day it
// is off and its countdown rests.
TEST_F(LightTest, RandomLampTogglesWhenItsCountdownRunsOut) {
  Ostra::Game.SetRandSeed(5);
  const int start = Ostra::Game.GetRandIndex();
  const int countdownDraw = Ostra::Game.GetRand();
  Ostra::Game.GetRand();  // the corona test counter's
  const int nextDraw = Ostra::Game.GetRand();
  Ostra::Game.SetRandIndex(start);
  const ELightInfo desc = Desc(0, 2);
  ELightSource light(desc);
  const int countdown = 60 + countdownDraw % 100;
  ASSERT_FLOAT_EQ(light.GetCountdown(), static_cast<float>(countdown));

  At(12, 0, 0);
  game.stepSeconds = 1.0f;
  light.SetOn(true);
  light.ApplySwitchRules(false);
  EXPECT_FALSE(light.IsOn());
  EXPECT_FLOAT_EQ(light.GetCountdown(), static_cast<float>(countdown));

  At(23, 0, 0);
  for (int step = 0; step < countdown; ++step) light.ApplySwitchRules(false);
  EXPECT_FALSE(light.IsOn());
  EXPECT_FLOAT_EQ(light.GetCountdown(), 0.0f);
  light.ApplySwitchRules(false);
  EXPECT_TRUE(light.IsOn());
  EXPECT_FLOAT_EQ(light.GetCountdown(), static_cast<float>(60 + nextDraw % 100));

  // Without a running game a step lasts 1 / tx_tickspersecond seconds.
  game.gameRunning = false;
  ConsoleVarScope ticks(tx_tickspersecond, 20.0f);
  const float before = light.GetCountdown();
  light.ApplySwitchRules(false);
  EXPECT_FLOAT_EQ(light.GetCountdown(), before - 0.05f);
}

// f = (sin(((t + phase) * flashfreq + flashoffs) * pi) + 1) / 2 of the game
// time t: full at 0.5 s, dark at 1.5 s; with capintensity a flash below
// ilimit is dark, here the whole second half of each 2 s period.
TEST_F(LightTest, FlashingFollowsTheGameTimeAndTheCap) {
  ELightInfo desc = Desc(0, 0);
  desc.flashFrequency = 1.0f;
  ELightSource light(desc);
  Step(light);  // switched on
  Step(light);  // drawn
  game.gameTime = 0.5f;
  Step(light);
  EXPECT_EQ(light.GetIntensity(), 255);
  game.gameTime = 1.5f;
  Step(light);
  EXPECT_EQ(light.GetIntensity(), 0);
  EXPECT_EQ(Vertices(light.GetLightmapMesh())[0].red, 0);

  desc.capIntensity = true;
  desc.intensityLimit = 0.5f;
  int dark = 0;
  for (int i = 0; i < 200; ++i) {
    game.gameTime = 10.005f + static_cast<float>(i) * 0.01f;
    Step(light);
    if (light.GetIntensity() == 0) {
      ++dark;
      EXPECT_GE(i, 100) << "dark in the first half at " << game.gameTime;
    }
  }
  EXPECT_EQ(dark, 100);

  // The flash phase shifts the game time.
  desc.capIntensity = false;
  light.SetFlashPhase(1.0f);
  game.gameTime = 0.5f;
  Step(light);
  EXPECT_EQ(light.GetIntensity(), 0);
}

// A corona starts at fade 0; each test (every sixth update) moves the fade
// by a quarter: four clear sights give full size, four blocked ones size 0,
// and the fifth hides the corona.
TEST_F(LightTest, CoronaFadesInFourTestsAndHidesAfterTheFifthBlockedOne) {
  const ELightInfo desc = Desc(0, 0);
  ELightSource light(desc);
  EXPECT_EQ(light.GetCoronaFade(), 0.0f);
  std::vector<int> changes;
  float last = 0.0f;
  for (int update = 0; update < 40 && changes.size() < 4; ++update) {
    Step(light);
    if (light.GetCoronaFade() != last) changes.push_back(update);
    last = light.GetCoronaFade();
    EXPECT_EQ(last, 0.25f * static_cast<float>(changes.size()));
  }
  ASSERT_EQ(changes.size(), 4u);
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], 6);
  EXPECT_EQ(light.GetCoronaFade(), 1.0f);
  // Full size: coronasize x camera distance x 0.0004 from the centre to each
  // edge, white with the intensity as alpha.
  const Vertex* v = Vertices(light.GetCoronaMesh());
  const float size = 128.0f * 1000.0f * 0.0004f;
  EXPECT_NEAR((PositionOf(v[0]) - PositionOf(v[3])).GetLength(), 2.0f * size * std::sqrt(2.0f),
              0.01f);
  EXPECT_EQ(v[0].alpha, 255);

  // A box between the camera and the light blocks the trace.
  OstBaseEntity_cl* box = Ostra::Game.CreateEntity(
      "OstBaseEntity_cl", OstVector_cl(-500.0f, 0.0f, -20.0f), nullptr, "mod:Models/box.o3o");
  ASSERT_NE(box, nullptr);
  box->SetTraceAccuracy(2);
  std::vector<float> fades;
  std::vector<bool> shown;
  for (int test = 0; test < 5; ++test) {
    for (int update = 0; update < 6; ++update) Step(light);
    fades.push_back(light.GetCoronaFade());
    shown.push_back(light.GetCoronaMesh().GetObject()->IsVisible());
  }
  EXPECT_EQ(fades, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, false}));
  EXPECT_TRUE(light.GetLightmapMesh().GetObject()->IsVisible());
  Ostra::Game.RemoveEntity(box);
}

// With tx_use_zbr every test is a request in the scene's queue, answered
// by its depth test; a light that goes takes its requests with it.
TEST_F(LightTest, DepthTestsGoThroughTheScenesQueue) {
  ConsoleVarScope zbr(tx_use_zbr, 1.0f);
  const ELightInfo desc = Desc(0, 0);
  auto light = std::make_unique<ELightSource>(desc);
  for (int update = 0; update < 12; ++update) Step(*light);
  EXPECT_EQ(scene->GetQueuedLightTests(), 2u);
  EXPECT_EQ(light->GetCoronaFade(), 0.0f);
  scene->TestLightVisibility();
  EXPECT_EQ(scene->GetQueuedLightTests(), 0u);
  EXPECT_EQ(light->GetCoronaFade(), 0.5f);

  for (int update = 0; update < 6; ++update) Step(*light);
  ASSERT_EQ(scene->GetQueuedLightTests(), 1u);
  light.reset();
  EXPECT_EQ(scene->GetQueuedLightTests(), 0u);
  scene->TestLightVisibility();  // nothing left to call
}

// A light that is shown but was not drawn in the last frame does nothing:
// its countdown, flash intensity and corona test counter rest.
TEST_F(LightTest, ALightNotDrawnLastFramePauses) {
  ELightInfo desc = Desc(0, 2);
  desc.flashFrequency = 1.0f;
  ELightSource light(desc);
  At(23, 0, 0);
  light.SetOn(true);
  Frame();
  game.gameTime = 0.5f;
  Step(light);
  const float countdown = light.GetCountdown();
  const int counter = light.GetCoronaTestCounter();
  ASSERT_EQ(light.GetIntensity(), 255);

  Look(OstVector_cl(-1000.0f, 0.0f, 0.0f), OstVector_cl(-2000.0f, 0.0f, 0.0f));
  Frame();
  for (int update = 0; update < 12; ++update) {
    game.gameTime = 1.5f;
    Step(light);
  }
  EXPECT_EQ(light.GetCountdown(), countdown);
  EXPECT_EQ(light.GetCoronaTestCounter(), counter);
  EXPECT_EQ(light.GetIntensity(), 255);

  Look(OstVector_cl(-1000.0f, 0.0f, 0.0f), OstVector_cl(0.0f, 0.0f, 0.0f));
  Frame();
  Step(light);
  EXPECT_LT(light.GetCountdown(), countdown);
  EXPECT_EQ(light.GetIntensity(), 0);
}

// The lightmap quad: the description's corners 1, 0, 2, 3 plus the
// lightmap offset, in its colour times the lamp level and intensity, twice
// over; a billboard quad turns to face the camera.
TEST_F(LightTest, LightmapQuadTakesTheCornersInStripOrder) {
  ELightInfo desc = Desc(0, 0);
  lights_test::SetFlatQuad(desc, 10.0f, 20.0f, 0.0f, 0xFF336699u);
  At(22, 0, 0);  // lamp level 255
  ELightSource light(desc);
  light.SetLightmapOffset(OstVector_cl(5.0f, 6.0f, 7.0f));
  const Vertex* v = Vertices(light.GetLightmapMesh());
  const int order[4] = {1, 0, 2, 3};
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const OstVector_cl expected = desc.points[order[i % 4]] + OstVector_cl(5.0f, 6.0f, 7.0f);
    EXPECT_FLOAT_EQ(v[i].x, expected.x);
    EXPECT_FLOAT_EQ(v[i].y, expected.y);
    EXPECT_FLOAT_EQ(v[i].z, expected.z);
    EXPECT_EQ(v[i].u, uv[i % 4][0]);
    EXPECT_EQ(v[i].v, uv[i % 4][1]);
    EXPECT_EQ(v[i].red, 0x33);
    EXPECT_EQ(v[i].green, 0x66);
    EXPECT_EQ(v[i].blue, 0x99);
    EXPECT_EQ(v[i].alpha, 255);
  }
  const EMeshBuffer& mesh = light.GetLightmapMesh();
  EXPECT_EQ(mesh.GetBuffer()->GetPrimitiveType(), OST_MB_PRIMTYPE_TRISTRIP);
  EXPECT_EQ(mesh.GetBuffer()->GetDrawablePrimitiveCount(), 2);
  EXPECT_EQ(mesh.GetObject(0)->GetOrder(), 8);
  EXPECT_EQ(mesh.GetObject(0)->GetSubOrder(), -22000);
  EXPECT_EQ(mesh.GetObject(1)->GetSubOrder(), -21999);
  EXPECT_EQ(mesh.GetObject(1)->GetEffect(), EShaderCache::GetInstance()->GetEffect(19, 0));
  EXPECT_EQ(mesh.GetBuffer()->GetDefaultEffect(), EShaderCache::GetInstance()->GetEffect(18, 0));

  // Turned by 90 degrees, the objects turn and the quad stays local.
  light.SetOrientation(OstVector_cl(90.0f, 0.0f, 0.0f));
  EXPECT_NEAR(light.GetLightmapMesh().GetObject(0)->GetRotationMatrix().GetColumn(0).y, 1.0f,
              1e-6f);

  desc.billboard = true;
  ELightSource billboard(desc);
  billboard.SetPosition(OstVector_cl(0.0f, 300.0f, 0.0f));
  Step(billboard);
  Step(billboard);
  const Vertex* b = Vertices(billboard.GetLightmapMesh());
  OstVector_cl normal =
      (PositionOf(b[1]) - PositionOf(b[0])).Cross(PositionOf(b[2]) - PositionOf(b[0]));
  normal.Normalize();
  OstVector_cl view = OstVector_cl(0.0f, 300.0f, 0.0f) - OstVector_cl(-1000.0f, 0.0f, 0.0f);
  view.Normalize();
  EXPECT_NEAR(std::fabs(normal.Dot(view)), 1.0f, 1e-4f);
}

// The colour follows the sun's lamp level (51 at noon, 255 at night), and
// a brightlight description's its bright-lamp level; a new level rebuilds.
TEST_F(LightTest, BrightnessFollowsTheSunsLampLevels) {
  ELightInfo desc = Desc(0, 0);
  desc.billboard = false;
  ELightSource light(desc);
  At(12, 0, 0);
  Step(light);
  Step(light);
  ASSERT_EQ(sun->GetLampLevel(), 51);
  EXPECT_EQ(Vertices(light.GetLightmapMesh())[0].red, 51);
  At(22, 0, 0);
  Step(light);
  EXPECT_EQ(Vertices(light.GetLightmapMesh())[0].red, 255);

  desc.brightLight = true;
  ELightSource bright(desc);
  At(12, 0, 0);
  Step(bright);
  Step(bright);
  EXPECT_EQ(Vertices(bright.GetLightmapMesh())[0].red, sun->GetBrightLampLevel());
  EXPECT_EQ(sun->GetBrightLampLevel(), 255);
}

struct PolygonCase {
  const char* what;
  std::vector<OstVector_cl> corners;
};

// An L of 6 corners (area 30000), either way round.
const PolygonCase kLShapes[] = {
    {"counter-clockwise L",
     {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {100, 100, 0}, {100, 200, 0}, {0, 200, 0}}},
    {"clockwise L",
     {{0, 200, 0}, {100, 200, 0}, {100, 100, 0}, {200, 100, 0}, {200, 0, 0}, {0, 0, 0}}},
    {"L starting at its reflex corner",
     {{100, 100, 0}, {100, 200, 0}, {0, 200, 0}, {0, 0, 0}, {200, 0, 0}, {200, 100, 0}}},
};

bool InsideL(float x, float y) {
  return x > 0 && x < 200 && y > 0 && y < 200 && !(x > 100 && y > 100);
}

TEST_F(LightTest, ConcaveLitPolygonGivesFourTrianglesInsideIt) {
  for (const PolygonCase& c : kLShapes) {
    SCOPED_TRACE(c.what);
    ELightInfo desc = Desc(0, 0);
    desc.litPolygon = true;
    desc.polygonPoints = c.corners;
    desc.polygonColour = 0xFF804020u;
    At(22, 0, 0);
    ELightSource light(desc);
    const EMeshBuffer& mesh = light.GetPolygonMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 36);
    EXPECT_EQ(mesh.GetBuffer()->GetPrimitiveType(), OST_MB_PRIMTYPE_TRILIST);
    EXPECT_EQ(mesh.GetBuffer()->GetDrawablePrimitiveCount(), 12);
    const Vertex* v = Vertices(mesh);
    float area = 0.0f;
    for (int t = 0; t < 4; ++t) {
      const OstVector_cl a = PositionOf(v[3 * t]), b = PositionOf(v[3 * t + 1]),
                         c3 = PositionOf(v[3 * t + 2]);
      const float twice = (b - a).Cross(c3 - a).z;
      EXPECT_GT(twice, 0.0f) << "triangle " << t;
      area += twice * 0.5f;
      const OstVector_cl centroid = (a + b + c3) * (1.0f / 3.0f);
      EXPECT_TRUE(InsideL(centroid.x, centroid.y)) << "triangle " << t;
    }
    EXPECT_FLOAT_EQ(area, 30000.0f);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(PositionOf(v[12 + i]).x, PositionOf(v[11 - i]).x);  // the back faces
      EXPECT_EQ(PositionOf(v[12 + i]).y, PositionOf(v[11 - i]).y);
      EXPECT_EQ(PositionOf(v[24 + i]).x, PositionOf(v[i]).x);
      EXPECT_EQ(PositionOf(v[24 + i]).y, PositionOf(v[i]).y);
    }
    EXPECT_EQ(v[0].red, 0x80);
    EXPECT_EQ(v[0].green, 0x40);
    EXPECT_EQ(v[0].blue, 0x20);
    for (int i = 0; i < 36; ++i) {
      EXPECT_GE(v[i].u, 0.0f);
      EXPECT_LE(v[i].u, 1.0f);
    }
  }
}

TEST_F(LightTest, LitPolygonOfTwoPointsIsHiddenAndATexturedOneGrows) {
  ELightInfo desc = Desc(0, 0);
  desc.litPolygon = true;
  desc.polygonPoints = {{0, 0, 0}, {100, 0, 0}};
  ELightSource line(desc);
  line.SetOn(true);
  EXPECT_FALSE(line.GetPolygonMesh().GetObject()->IsVisible());
  EXPECT_EQ(line.GetPolygonMesh().GetVertexCount(), 0);
  EXPECT_TRUE(line.GetLightmapMesh().GetObject()->IsVisible());

  desc.polygonPoints = {{-30, -30, 5}, {30, -30, 5}, {30, 30, 5}, {-30, 30, 5}};
  desc.textured = true;
  ELightSource glow(desc);
  glow.SetOn(true);
  const EMeshBuffer& mesh = glow.GetPolygonMesh();
  EXPECT_TRUE(mesh.GetObject()->IsVisible());
  EXPECT_EQ(mesh.GetObject()->GetEffect(), EShaderCache::GetInstance()->GetEffect(31, 0));
  float lo = 0.0f, hi = 0.0f;
  const Vertex* v = Vertices(mesh);
  for (int i = 0; i < mesh.GetVertexCount(); ++i) {
    lo = std::min(lo, v[i].x), hi = std::max(hi, v[i].x);
    EXPECT_FLOAT_EQ(v[i].z, 5.0f);
  }
  EXPECT_FLOAT_EQ(lo, -40.0f);
  EXPECT_FLOAT_EQ(hi, 40.0f);
}

// A flash changes only the colour bytes of the lit polygon.
TEST_F(LightTest, FlashingRecoloursTheLitPolygonInPlace) {
  ELightInfo desc = Desc(0, 0);
  desc.radiate = false;
  desc.corona = false;
  desc.litPolygon = true;
  desc.flashFrequency = 1.0f;
  desc.polygonPoints = {{0, -50, -50}, {0, 50, -50}, {0, 50, 50}, {0, -50, 50}};
  At(22, 0, 0);
  ELightSource light(desc);
  Step(light);
  game.gameTime = 0.5f;
  Step(light);
  const EMeshBuffer& mesh = light.GetPolygonMesh();
  ASSERT_EQ(mesh.GetVertexCount(), 18);
  const std::vector<Vertex> before(Vertices(mesh), Vertices(mesh) + 18);
  EXPECT_EQ(before[0].red, 255);
  game.gameTime = 1.0f / 6.0f;  // sin(pi / 6) = 1/2: f = 3/4
  Step(light);
  const Vertex* after = Vertices(mesh);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(after[i].u, before[i].u);
    EXPECT_EQ(after[i].red, 191);
    EXPECT_EQ(after[i].alpha, 255);
  }
}

TEST_F(LightTest, WithLightsOffNothingIsMadeOrShownAndNothingComplains) {
  ConsoleVarScope off(tx_lightsenabled, 0.0f);
  ELightInfo desc = Desc(3, 0);
  desc.litPolygon = true;
  desc.polygonPoints = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  ELightSource light(desc);
  At(22, 0, 0);
  light.ApplySwitchRules(true);
  EXPECT_TRUE(light.IsOn());
  light.SetEnabled(false);
  light.SetEnabled(true);
  light.SetLightmapOffset(OstVector_cl(1.0f, 0.0f, 0.0f));
  for (int update = 0; update < 12; ++update) Step(light);
  light.SetOn(false);
  EXPECT_FALSE(light.GetLightmapMesh().IsCreated());
  EXPECT_FALSE(light.GetCoronaMesh().IsCreated());
  EXPECT_FALSE(light.GetPolygonMesh().IsCreated());
  EXPECT_EQ(scene->GetQueuedLightTests(), 0u);
  EXPECT_EQ(Errors(), 0);
}

// A disabled light has no meshes; enabled again it switches by its rules.
TEST_F(LightTest, EnablingMakesTheMeshesAndAppliesTheRules) {
  const ELightInfo desc = Desc(0, 1);
  ELightSource light(desc);
  light.SetPosition(OstVector_cl(1.0f, 2.0f, 3.0f));
  light.SetEnabled(false);
  EXPECT_FALSE(light.GetLightmapMesh().IsCreated());
  At(23, 0, 0);
  light.SetEnabled(true);
  EXPECT_TRUE(light.IsOn());
  ASSERT_TRUE(light.GetLightmapMesh().IsCreated());
  EXPECT_TRUE(light.GetLightmapMesh().GetObject()->IsVisible());
  EXPECT_EQ(light.GetCoronaMesh().GetObject()->GetPosition().y, 2.0f);
  light.SetEnabled(false);
  EXPECT_FALSE(light.IsOn());

  // An empty light (before its save record) shows nothing.
  ELightSource empty;
  EXPECT_EQ(empty.GetDescription(), nullptr);
  EXPECT_STREQ(empty.GetLightmapName().GetText(), "lightmap0_nos3tc.tga");
  EXPECT_STREQ(empty.GetCoronaName().GetText(), "corona0.tga");
  empty.Update();
  EXPECT_FALSE(empty.GetLightmapMesh().IsCreated());
}

class EditorOn : public EEditorServices {
 public:
  bool IsEditorPresent() const override { return true; }
};

class PolygonEdits : public ELightEditorView {
 public:
  int GetPolygonEditCount(const ELightInfo&) const override { return edits; }
  int edits = 0;
};

// In the editor a light takes over what the lights dialog changed: its
// flags, its corona offset, its corners, a lit polygon whose edit count
// moved, and the random start of a randomly switched lamp.
TEST_F(LightTest, InTheEditorALightFollowsItsDescription) {
  EditorOn editor;
  EEditorServices::Set(&editor);
  PolygonEdits edits;
  ELightEditorView::Set(&edits);
  ELightInfo desc = Desc(0, 2);
  desc.billboard = false;
  desc.litPolygon = true;
  desc.polygonPoints = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  ELightSource light(desc);
  light.SetOn(true);
  At(23, 0, 0);
  Frame();
  Ostra::Game.SetRandSeed(9);
  const int start = Ostra::Game.GetRandIndex();
  Ostra::Game.GetRand();
  const bool startsOn = Ostra::Game.GetRand() > 0x4000;
  Ostra::Game.SetRandIndex(start);
  light.Update();
  EXPECT_EQ(light.IsOn(), startsOn);

  desc.offset = OstVector_cl(0.0f, 0.0f, 30.0f);
  desc.points[1] = OstVector_cl(150.0f, -100.0f, 0.0f);
  desc.polygonPoints[1] = OstVector_cl(200.0f, 0.0f, 0.0f);
  light.SyncWithDescription();
  EXPECT_EQ(light.GetCoronaPosition().z, 30.0f);
  EXPECT_EQ(Vertices(light.GetLightmapMesh())[0].x, 150.0f);
  EXPECT_EQ(Vertices(light.GetPolygonMesh())[0].x, 0.0f);  // not rebuilt yet
  float far = 0.0f;
  edits.edits = 1;
  light.SyncWithDescription();
  light.SetOn(true);
  Frame();
  light.Update();
  for (int i = 0; i < light.GetPolygonMesh().GetVertexCount(); ++i) {
    far = std::max(far, Vertices(light.GetPolygonMesh())[i].x);
  }
  EXPECT_EQ(far, 200.0f);

  desc.corona = false;
  light.SyncWithDescription();
  EXPECT_FALSE(light.GetCoronaMesh().IsCreated());
  EXPECT_TRUE(light.GetLightmapMesh().GetObject()->IsVisible());
  ELightEditorView::Set(nullptr);
  // Without a view of its own the editor's count is the description's.
  desc.editCount = 3;
  EXPECT_EQ(ELightEditorView::Get()->GetPolygonEditCount(desc), 3);
  EEditorServices::Set(nullptr);
}

}  // namespace
