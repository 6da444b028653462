// InitGFX and DestroyGFX on the headless engine (the wrapper's video calls
// answer as the engine tests' fakes do): the order in which the managers
// come and go, seen after each step; the wrapper's reports reaching GFX2D
// and the notifier; the load manager's redraw; and a clean exit after the
// shut-down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "baselib/app/BLApp.h"
#include "baselib/load/LoadManager.h"
#include "baselib/system/BLTimer.h"
#include "engine/ShaderCallbackCalls.h"
#include "engine/WrapperFixture.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/draw/GFXUtil.h"
#include "gfx/draw/LoadProgressNotifier.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/manager/GFX.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx/post/PostProcessorManager.h"
#include "gfx/text/TextManager.h"
#include "gfx/video/VVideoPlayer.h"
#include "manager/GFXSteps.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"

namespace {

class TestApplication : public BLApplication {
 public:
  void Run() override {}
};

// Which of GFX's parts exist, as letters in their start-up order:
// T timer, W wrapper with the engine started, N notifier, U GFXUtil,
// C texture cache, B bitmap manager, X text manager, P post-processing
// manager, R particle manager, V video player, G GFX2D, A application.
std::string Existing() {
  std::string s;
  if (GetGFXTimer()) s += 'T';
  QuenvikWrapper* wrapper = QuenvikWrapper::Existing();
  if (wrapper && wrapper->IsEngineInitialized()) s += 'W';
  if (LoadProgressNotifier::Existing()) s += 'N';
  if (BLSingletonOf<GFXUtil>::Peek()) s += 'U';
  if (BLSingletonOf<ETextureCache>::Peek()) s += 'C';
  if (BitmapManager::Existing()) s += 'B';
  if (BLSingletonOf<TextManager>::Peek()) s += 'X';
  if (PostProcessorManager::Existing()) s += 'P';
  if (BLSingletonOf<ParticleManager>::Peek()) s += 'R';
  if (VVideoPlayer::Existing()) s += 'V';
  if (GFX2D::Existing()) s += 'G';
  if (GetGFXApplication()) s += 'A';
  return s;
}

std::vector<std::string>& Steps() {
  static std::vector<std::string> steps;
  return steps;
}
void RecordStep(const char* step) {
  Steps().push_back(std::string(step) + " " + Existing());
}

struct Event {
  int event;
  float percent;  // -1 without data
};
std::vector<Event>& Events() {
  static std::vector<Event> events;
  return events;
}
void RecordEvent(int event, void* data) {
  Events().push_back({event, data ? *static_cast<float*>(data) : -1.0f});
}

class GFXManager : public engine_test::WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    Steps().clear();
    Events().clear();
    SetGFXStepObserver(RecordStep);
  }
  void TearDown() override {
    SetGFXStepObserver(nullptr);
    GetShaderCallbackCalls() = DefaultShaderCallbackCalls();
    if (GetGFXTimer()) DestroyGFX();
    Ostra::Timer.SetClock(nullptr);
    // What getters made after the shut-down.
    GFX2D::DestroyInstance();
    LoadProgressNotifier::DestroyInstance();
    TextManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    ParticleManager::DestroyInstance();
    WrapperTest::TearDown();
  }

  TestApplication m_application;
};

TEST_F(GFXManager, InitAndDestroyMakeAndRemoveTheManagersInTheirOrder) {
  EXPECT_TRUE(InitGFX(&m_application));
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "timer T",
                         "wrapper TW",
                         "notifier TWN",
                         "GFXUtil TWNU",
                         "texture cache TWNUC",
                         "bitmap manager TWNUCB",
                         "text manager TWNUCBX",
                         "post-processing manager TWNUCBXP",
                         "particle manager TWNUCBXPR",
                         "video player TWNUCBXPRV",
                         "GFX2D TWNUCBXPRVG",
                         "application TWNUCBXPRVGA",
                         "shader callbacks TWNUCBXPRVGA",
                     }));
  EXPECT_TRUE(Printed("Init GFX..."));
  EXPECT_EQ(GetGFXApplication(), &m_application);
  ASSERT_NE(GetGFXTimer(), nullptr);
  EXPECT_EQ(GetGFXTimer()->GetResolution(), 1000);

  ASSERT_NE(ParticleManager::GetInstance()->CreateEffect("default"), nullptr);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 1);

  Steps().clear();
  DestroyGFX();
  // Fonts and bitmaps are emptied, their managers stay; GFX2D goes before
  // the rest, the wrapper (and with it the engine) and the timer last.
  EXPECT_EQ(Steps(), (std::vector<std::string>{
                         "video player TWNUCBXPRGA",
                         "particle effects TWNUCBXPRGA",
                         "GFX2D TWNUCBXPRA",
                         "post-processing manager TWNUCBXRA",
                         "GFXUtil TWNCBXRA",
                         "texture cache TWNBXRA",
                         "fonts TWNBXRA",
                         "bitmaps TWNBXRA",
                         "notifier TWBXRA",
                         "wrapper TBXRA",
                         "timer BXR",
                     }));
  EXPECT_TRUE(Printed("Destroy GFX..."));
  EXPECT_TRUE(Printed("Destroy Ostra..."));
  EXPECT_EQ(GetGFXTimer(), nullptr);
  EXPECT_EQ(GetGFXApplication(), nullptr);
  EXPECT_EQ(TextManager::GetInstance()->GetFonts().size(), 0u);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 0);

  // A getter after the shut-down makes a fresh manager.
  EXPECT_NE(GFX2D::GetInstance(), nullptr);
  EXPECT_NE(LoadProgressNotifier::GetInstance(), nullptr);
}

std::vector<std::string>& Registered() {
  static std::vector<std::string> names;
  return names;
}

TEST_F(GFXManager, InitAnswersWhatTheShaderCallbacksRegistrationAnswers) {
  struct Case {
    bool refusePerFrame;
    bool result;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.refusePerFrame);
    Registered().clear();
    GetShaderCallbackCalls().registerPerPrimitive = [](const char* name,
                                                       OstShaderCallbackPerPrimitive) {
      Registered().push_back(std::string(name) + " " + Existing());
      return true;
    };
    GetShaderCallbackCalls().registerPerFrame =
        c.refusePerFrame ? [](const char* name, OstShaderCallbackPerFrame) {
          Registered().push_back(name);
          return false;
        } : [](const char* name, OstShaderCallbackPerFrame) {
          Registered().push_back(name);
          return true;
        };
    EXPECT_EQ(InitGFX(&m_application), c.result);
    ASSERT_FALSE(Registered().empty());
    // The callbacks come last, with every manager in place.
    EXPECT_EQ(Registered()[0], "CopseCallback TWNUCBXPRVGA");
    GetShaderCallbackCalls() = DefaultShaderCallbackCalls();
    DestroyGFX();
  }
}

TEST_F(GFXManager, ModeChangesReachGFX2DAndTheNotifier) {
  ASSERT_TRUE(InitGFX(&m_application));
  LoadProgressNotifier::GetInstance()->Add(RecordEvent, 64);
  ASSERT_TRUE(Set(r_xres, "1024"));
  ASSERT_TRUE(Set(r_yres, "768"));
  ASSERT_TRUE(Wrapper()->ChangeScreenMode());
  EXPECT_EQ(GFX2D::GetInstance()->GetWidth(), 1024.0f);
  EXPECT_EQ(GFX2D::GetInstance()->GetHeight(), 768.0f);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].event, 64);
  EXPECT_EQ(Events()[0].percent, -1.0f);
}

TEST_F(GFXManager, TheEnginesLoadStatusBecomesTheLoadEvents) {
  ASSERT_TRUE(InitGFX(&m_application));
  LoadProgressNotifier::GetInstance()->Add(RecordEvent, 14);
  QuenvikWrapper::LoadWorldStatusCallback(40.0f, 7, nullptr);
  ASSERT_EQ(Events().size(), 3u);
  EXPECT_EQ(Events()[0].event, 2);
  EXPECT_EQ(Events()[1].event, 8);
  EXPECT_EQ(Events()[2].event, 4);
  EXPECT_EQ(Events()[2].percent, 40.0f);

  // After the shut-down nothing reaches a notifier, and none is made.
  DestroyGFX();
  QuenvikWrapper::LoadWorldStatusCallback(50.0f, 7, nullptr);
  EXPECT_EQ(LoadProgressNotifier::Existing(), nullptr);
}

uint64_t s_nowNs = 0;
uint64_t FakeNow() {
  return s_nowNs;
}

TEST_F(GFXManager, TheLoadRedrawDrawsAndPresentsOneFrame) {
  EXPECT_EQ(LoadManager::GetRedrawHook(), nullptr);
  s_nowNs = 1'000'000'000ull;
  Ostra::Timer.SetClock(&FakeNow);
  ASSERT_TRUE(InitGFX(&m_application));
  LoadRedrawHook redraw = LoadManager::GetRedrawHook();
  ASSERT_NE(redraw, nullptr);
  // The screen masks' render without a world clears the queued lines.
  Ostra::Game.DrawSingleLine(OstVector_cl(0, 0, 0), OstVector_cl(1, 1, 1), 255, 0, 0, 1.0f);
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), 1);
  s_nowNs += 40'000'000ull;
  redraw();
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), 0);
  // The present steps the engine's timer by the time since the last frame.
  EXPECT_NEAR(Ostra::Timer.GetTimeDifference(), 0.04f, 1e-4f);
  s_nowNs += 10'000'000ull;
  redraw();
  EXPECT_NEAR(Ostra::Timer.GetTimeDifference(), 0.01f, 1e-4f);

  DestroyGFX();
  EXPECT_EQ(LoadManager::GetRedrawHook(), nullptr);
}

// The managers DestroyGFX deleted are not deleted again by their guards at
// exit, and those made again afterwards go with the process: the exit is
// clean (a double delete would fail under AddressSanitizer).
TEST_F(GFXManager, AnExitAfterTheShutDownIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InitGFX(&m_application);
        DestroyGFX();
        GFX2D::GetInstance();
        LoadProgressNotifier::GetInstance();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
