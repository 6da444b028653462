/*
 * Checks the engine's start-up and shut-down cycle, and the state that lives outside it. The
 * fixture's tests call Init and DeInit in varying orders and read the results back through
 * OstraGetState and the engine's global objects. The module, the entity class and the plugin
 * descriptor at the top are static, so they exist before any Init and are shared between tests.
 * Because that state is process-wide, the tests put back what they change: the module
 * registration, the random seed, the current back end and the application pointer.
 */
#include "ostra71/game/Ostra.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/OstPluginManager.h"
#include "game/OstraState.h"
#include "render/backend/OstBackend.h"
#include "render/headless/OstHeadlessBackend.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/messaging/VTypeManager.h"

namespace {

// The class macro below and RegisterModule must name this same object: TestGameEntity can be found
// by name while the module is registered, and no longer once it is unregistered.
VModule g_gameModule = {1,       0,       "TestGame", "Tests", "engine start-up", nullptr,
                        nullptr, nullptr, nullptr,    nullptr, nullptr,           nullptr};

class TestGameEntity : public VTypedObject {
  V_DECLARE_DYNCREATE(TestGameEntity)
 public:
  // Set by the constructor, so reading 42 from an object created by name shows that the derived
  // class was really constructed.
  int marker = 42;
};
V_IMPLEMENT_DYNCREATE(TestGameEntity, VTypedObject, &g_gameModule)

// Added while static objects are constructed, as programs do.
PluginDescriptor g_targetPlugin = {"TestTarget", nullptr, nullptr, nullptr, "TestTarget", 1024, ""};
// The descriptor is defined above this line because statics in one source file are initialized in
// order of definition. The result is kept so that a test can check it later.
const int g_targetAdded = PluginManager_AddPlugin(&g_targetPlugin);

class OstraInit : public testing::Test {
 protected:
  // Also runs after a failed ASSERT, so a started engine does not leak into the next test. A test
  // that has already called DeInit is fine, since a further call does nothing.
  void TearDown() override { Ostra::DeInit(); }
};

TEST_F(OstraInit, InitDeInitInitAndTheTypeManagerCreatesRegisteredClassesByName) {
  VTypeManager* types = Ostra::GetTypeManager();
  ASSERT_NE(types, nullptr);
  // The second round shows that DeInit and UnregisterModule leave nothing behind: RegisterModule
  // must return 1 again, and the type manager must still be the pointer fetched before the first
  // Init.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_FALSE(Ostra::IsRunning());
    ASSERT_TRUE(Ostra::Init(nullptr));
    EXPECT_TRUE(Ostra::IsRunning());
    EXPECT_EQ(Ostra::GetTypeManager(), types);
    ASSERT_EQ(types->RegisterModule(&g_gameModule), 1);
    VType* type = types->GetType("TestGameEntity");
    ASSERT_NE(type, nullptr);
    VTypedObject* object = type->CreateInstance();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsOfType(TestGameEntity::GetClassTypeId()));
    EXPECT_EQ(static_cast<TestGameEntity*>(object)->marker, 42);
    delete object;
    Ostra::DeInit();
    // Programs unregister their module after DeInit.
    EXPECT_EQ(types->UnregisterModule(&g_gameModule), 1);
    EXPECT_EQ(types->GetType("TestGameEntity"), nullptr);
  }
}

TEST_F(OstraInit, SecondInitFailsAndChangesNothing) {
  OstraConfig_t config = OstraConfig_Default();
  config.fFov = 600.0f;
  ASSERT_TRUE(Ostra::Init(&config));
  // Moves the random index from 0 to 1. Init rewinds the sequence, so a refused Init that still
  // did part of its work would show as index 0.
  Ostra::Game.GetRand();
  EXPECT_FALSE(Ostra::Init(nullptr));
  EXPECT_TRUE(Ostra::IsRunning());
  EXPECT_EQ(OstraGetState().config.fFov, 600.0f);
  EXPECT_EQ(Ostra::Game.GetRandIndex(), 1);
  Ostra::DeInit();
  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_EQ(OstraGetState().config.fFov, OstraConfig_Default().fFov);
}

TEST_F(OstraInit, CallsBeforeInitStoreTheirValueForInit) {
  Ostra::DeInit();  // DeInit without Init does nothing
  EXPECT_EQ(Ostra::LoadWorld("mod:/Maps/empty"), false);
  Ostra::RenderScene();
  Ostra::Message.Print(0, 0, "early");
  Ostra::Profiling.AddElement(3000, "Render", 1);
  Ostra::Profiling.StartElement(3000);
  Ostra::Profiling.StopElement(3000);
  Ostra::AddPluginDirectory("/opt/tarvex/");
  // The seed survives Init but the position does not: two numbers are drawn here, and the first
  // one after Init is again the first of seed 5, not the third.
  Ostra::Game.SetRandSeed(5);
  const int firstOfSeed5 = Ostra::Game.GetRand();
  Ostra::Game.GetRand();

  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_EQ(OstraGetState().pluginDirectories, std::vector<std::string>{"/opt/tarvex/"});
  EXPECT_EQ(Ostra::Game.GetRand(), firstOfSeed5);
  EXPECT_EQ(Ostra::Message.GetNumTexts(), 1);
  EXPECT_EQ(Ostra::LoadWorld("mod:/Maps/empty"), false);  // no world loader yet

  Ostra::DeInit();
  EXPECT_TRUE(OstraGetState().pluginDirectories.empty());
  EXPECT_EQ(Ostra::Message.GetNumTexts(), 0);
  // A seed set with no engine running is kept for the next Init, so 5 must not stay behind for
  // later tests.
  Ostra::Game.SetRandSeed(1);
}

// The engine state lives until the program's exit, where objects made before
// it (a singleton's bitmaps) may still release textures: the back end it
// frees must not stay the current one, or they report to freed memory.
TEST(OstraState, FreeingTheStateLeavesNoCurrentBackEnd) {
  OstBackend_i* before = OstGetCurrentBackend();
  {
    OstraState_t state;
    state.backend = OstCreateHeadlessBackend();
    OstSetCurrentBackend(state.backend.get());
    ASSERT_EQ(OstGetCurrentBackend(), state.backend.get());
  }
  EXPECT_EQ(OstGetCurrentBackend(), nullptr);
  // Puts back what was current before the test, which is also the value the second half compares
  // against.
  OstSetCurrentBackend(before);
  // A state whose back end is not the current one leaves the current one.
  {
    OstraState_t state;
    state.backend = OstCreateHeadlessBackend();
  }
  EXPECT_EQ(OstGetCurrentBackend(), before);
}

TEST(PluginManager, StaticDescriptorsStayAndTheFirstOfANameWins) {
  EXPECT_EQ(g_targetAdded, 1);
  // Same name but flags 0 instead of 1024, so the flags read at the end tell which descriptor was
  // kept.
  PluginDescriptor clash = {"TestTarget", nullptr, nullptr, nullptr, "TestTarget", 0, ""};
  PluginDescriptor unnamed = {nullptr, nullptr, nullptr, nullptr, nullptr, 0, ""};
  EXPECT_EQ(PluginManager_AddPlugin(&clash), 0);
  EXPECT_EQ(PluginManager_AddPlugin(&unnamed), 0);
  EXPECT_EQ(PluginManager_AddPlugin(nullptr), 0);
  EXPECT_EQ(PluginManager_AddPlugin(&g_targetPlugin), 0);
  ASSERT_TRUE(Ostra::Init(nullptr));
  Ostra::DeInit();
  EXPECT_EQ(PluginManager_FindPlugin("TestTarget"), &g_targetPlugin);
  EXPECT_EQ(PluginManager_FindPlugin("TestTarget")->m_iFlags, 1024);
  EXPECT_EQ(PluginManager_FindPlugin("Unknown"), nullptr);
}

class CountingApp : public OstraApp {
 public:
  void OnRunGameLoop() override {
    OstraApp::OnRunGameLoop();
    ++loops;
  }
  int loops = 0;
};

TEST(OstraAppBase, AllocatesFromTheBaseHeapAndAnswersUnknownClassesWithNull) {
  OstraApp* app = new CountingApp;  // OstbaseObject: OstbaseAlloc / OstbaseDealloc
  EXPECT_EQ(app->OnCreateEntity("Unknown"), nullptr);
  app->OnLoadWorldStatus(1, 0.5f, "loading");
  app->SetUseNewGameLoop(true);
  app->OnRunGameLoop();
  EXPECT_EQ(static_cast<CountingApp*>(app)->loops, 1);
  Ostra::SetApplication(app);
  EXPECT_EQ(OstraGetState().application, app);
  // The state holds the bare pointer, so it is cleared before the object is deleted.
  Ostra::SetApplication(nullptr);
  delete app;
}

}  // namespace
