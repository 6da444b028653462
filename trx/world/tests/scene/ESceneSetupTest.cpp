/*
 * Checks what a scene does while it is built and destroyed, and which console variables it relies
 * on. The fakes write each call they receive into one shared log, so a test can compare the whole
 * sequence, arguments included. The scene reads its switches and default variables during
 * construction, so a test sets them first and builds the scene afterwards.
 */
#include "world/scene/EScene.h"
#include "world/scene/ESceneVars.h"

#include "baselib_test/RecordingConsole.h"
#include "scene/SceneUpdateFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using scene_update_test::CallLog;
using scene_update_test::SceneFakes;

// Holds no scene of its own, because each test decides when one is built. tx_shadow outlives a
// single test, so it is set back both before and after.
class SceneSetup : public testing::Test {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    tx_shadow.SetBool(true);
  }
  void TearDown() override {
    tx_shadow.SetBool(true);
    BLSetConsole(nullptr);
  }
  test_support::RecordingConsole console;
  SceneFakes fakes;
};

TEST_F(SceneSetup, ConstructionRunsInOrder) {
  {
    EScene scene;
    const CallLog expected = {
        "renderer settings",
        "physics world 512 (-16384 -16384 -8192) (16384 16384 8192) 1000 0.2 0.1",
        "physics step callback",
        "physics terrain",
        "create sun",
        "create lens",
        "load world mod:/Maps/empty",
        "profiling group Tarvex",
        "profiling element Weather effects",
        "profiling element Lightsource updates",
        "profiling element ZBuffer readbacks",
        "profiling element Grid visibility update",
        "profiling element Ambient sound update",
        "profiling element Update scene effects",
        "create camera SceneCamera",
        "camera position 0 0 1800",
        "camera orientation 0 50 0",
        "create floor texture",
        "shadow map",
        "create weather",
        "create shader texture Textures/Timegradients/timegradient.tga",
        "create ambient sounds",
    };
    // The whole log is compared, so an added, dropped or reordered call fails the test.
    EXPECT_EQ(fakes.log, expected);
    ASSERT_NE(scene.GetViewCamera(), nullptr);
    EXPECT_EQ(std::string(scene.GetViewCamera()->GetName().GetText()), "SceneCamera");
    // The physics step reaches the scene's objects.
    EXPECT_EQ(fakes.physics.stepCallback, &EScene::UpdatePhysicsObjects);
    // Emptied while the scene still lives, so that what follows is the destructor's work alone.
    fakes.log.clear();
  }
  // Not simply the reverse of construction: the weather goes first and the physics terrain last,
  // and the ambient sounds are stopped before they are deleted.
  const CallLog teardown = {
      "delete weather",         "delete shader texture", "delete sun",
      "stop ambient sounds",    "delete ambient sounds", "delete floor texture",
      "delete physics terrain",
  };
  EXPECT_EQ(fakes.log, teardown);
}

TEST_F(SceneSetup, NoShadowMapWithTheSwitchOff) {
  tx_shadow.SetBool(false);
  EScene scene;
  EXPECT_EQ(std::count(fakes.log.begin(), fakes.log.end(), "shadow map"), 0);
}

TEST_F(SceneSetup, BasePositionFromTheDefaultVariables) {
  {
    // Built before the two variables below exist, which makes it the case without them.
    EScene scene;  // without the variables the base position stays (0, 0)
    EXPECT_EQ(scene.GetMapScreenData().basePosition.x, 0.0f);
  }
  BLConsoleVar baseX("tx_defaultbasepos_x", 219.0f, 0, nullptr);
  BLConsoleVar baseY("tx_defaultbasepos_y", 70.0f, 0, nullptr);
  // A second scene is needed because the base position is taken over at construction.
  EScene scene;
  EXPECT_EQ(scene.GetMapScreenData().basePosition.x, 219.0f);
  EXPECT_EQ(scene.GetMapScreenData().basePosition.y, 70.0f);
  EXPECT_STREQ(scene.GetDefaultMessageGroup().GetText(), "Default");
  EXPECT_EQ(scene.GetMapScreenData().mapImageName.Length(), 0);
}

TEST_F(SceneSetup, ConsoleVariablesAndTheirDefaults) {
  struct VarCase {
    const char* name;
    const char* value;
    int flags;
  };
  const VarCase kVars[] = {
      {"tx_showobjnames", "0", BLConsoleVar::kPersistent},
      {"tx_autosave_filepath", "mod:/Maps/autosave.txm", BLConsoleVar::kPersistent},
      {"tx_ambientsound", "1", BLConsoleVar::kPersistent},
      {"tx_showcampos", "0", BLConsoleVar::kPersistent},
      {"tx_showpathes", "0", 0},
      {"tx_showoccluder", "0", 0},
      {"tx_doocclusion", "1", BLConsoleVar::kPersistent},
      {"tx_shadow", "1", BLConsoleVar::kPersistent},
      {"tx_ineditor", "0", BLConsoleVar::kReadOnly},
      {"r_debug", "0", BLConsoleVar::kPersistent},
  };
  for (const VarCase& c : kVars) {
    SCOPED_TRACE(c.name);
    BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(c.name);
    // Stops the test here, since the checks below go through the pointer.
    ASSERT_NE(var, nullptr);
    EXPECT_STREQ(var->GetString(), c.value);
    EXPECT_EQ(var->GetFlags(), c.flags);
  }
  // The console cannot switch the editor flag.
  BLConsoleVarRegistry::GetInstance()->Set("tx_ineditor 1");
  // Read from the variable itself, to show that the refused line left its value alone.
  EXPECT_FALSE(tx_ineditor.m_boolValue);
}

}  // namespace
