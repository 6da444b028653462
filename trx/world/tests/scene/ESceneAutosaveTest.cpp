#include "world/scene/EScene.h"
#include "world/scene/ESceneVars.h"

#include "baselib_test/RecordingConsole.h"
#include "scene/ESceneAutosave.h"
#include "scene/SceneUpdateFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scene_update_test::SceneFakes;

struct PathCase {
  const char* url;
  bool writable;
};

constexpr PathCase kPaths[] = {
    {"mod:/Maps/autosave.txm", true},
    {"mod:Maps/autosave.txm", true},
    {"MOD:maps\\a.txm", true},
    {"save:/autosave.txm", true},
    {"base:Maps/x.txm", true},
    {"mod:/Maps/..hidden.txm", true},  // a name that begins with dots is no climb
    {"mod:/../escape.txm", false},     // climbs above the mod folder
    {"mod:/Maps/../../escape.txm", false},
    {"mod:Maps\\..\\..\\x.txm", false},
    {"mod://etc/passwd", false},  // absolute after the device's separator
    {"mod:/c:/x.txm", false},     // a drive inside the path
    {"mod:", false},
    {"/tmp/autosave.txm", false},  // the host's own device
    {"c:/autosave.txm", false},    // a drive letter
    {"autosave.txm", false},
    {"local:/tmp/a.txm", false},
    {"lang:a.txm", false},  // read-only device
    {"nosuchdevice:a.txm", false},
};

TEST(AutosavePath, OnlyInsideTheWritableRoots) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsWritableVirtualPath(c.url), c.writable);
  }
  EXPECT_FALSE(IsWritableVirtualPath(nullptr));
}

class Autosave : public testing::Test {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    tx_autosave_filepath.SetString("mod:/Maps/autosave.txm");
  }
  void TearDown() override {
    tx_autosave_filepath.SetString("mod:/Maps/autosave.txm");
    BLSetConsole(nullptr);
  }
  // One frame at the timer value.
  void Frame(double now) {
    fakes.engine.now = now;
    scene.Update();
  }

  test_support::RecordingConsole console;
  SceneFakes fakes;
  EScene scene;
};

TEST_F(Autosave, WaitsForTheInputToBeReleased) {
  Frame(0.0);    // the reference time
  Frame(600.0);  // exactly 600 s: not yet
  EXPECT_TRUE(fakes.editor.saved.empty());
  fakes.audio.inputActive = true;  // a mouse button held
  Frame(601.0);
  Frame(900.0);
  EXPECT_TRUE(fakes.editor.saved.empty());
  fakes.audio.inputActive = false;
  Frame(901.0);
  EXPECT_EQ(fakes.editor.saved, (std::vector<std::string>{"mod:/Maps/autosave.txm"}));
  EXPECT_EQ(console.Count("Autosave map to mod:/Maps/autosave.txm done! (901)"), 1);
  // The reference time is now 901.
  Frame(1500.0);
  EXPECT_EQ(fakes.editor.saved.size(), 1u);
  Frame(1501.5);
  EXPECT_EQ(fakes.editor.saved.size(), 2u);
}

TEST_F(Autosave, NeverRunsWithTheSwitchOff) {
  fakes.editor.autosave = false;
  for (double t = 0.0; t < 5000.0; t += 300.0) Frame(t);
  EXPECT_TRUE(fakes.editor.saved.empty());
  // The reference follows the timer while off: switching on waits anew.
  fakes.editor.autosave = true;
  Frame(5100.0);
  EXPECT_TRUE(fakes.editor.saved.empty());
  Frame(5701.0);
  EXPECT_EQ(fakes.editor.saved.size(), 1u);
}

TEST_F(Autosave, NotWithoutTheEditor) {
  fakes.editor.present = false;
  Frame(0.0);
  Frame(10000.0);
  EXPECT_TRUE(fakes.editor.saved.empty());
}

TEST_F(Autosave, PathOutsideTheWritableRootsIsRefused) {
  tx_autosave_filepath.SetString("mod:/../../outside.txm");
  Frame(0.0);
  Frame(601.0);
  EXPECT_TRUE(fakes.editor.saved.empty());
  EXPECT_EQ(
      console.Count("?Autosave refused: mod:/../../outside.txm is outside the writable folders"),
      1);
  // Reported once per interval, not every frame.
  Frame(602.0);
  EXPECT_EQ(
      console.Count("?Autosave refused: mod:/../../outside.txm is outside the writable folders"),
      1);
}

TEST_F(Autosave, FailedWriteIsReported) {
  fakes.editor.saveResult = false;
  Frame(0.0);
  Frame(601.0);
  EXPECT_EQ(fakes.editor.saved.size(), 1u);
  EXPECT_EQ(console.Count("?Autosave map to mod:/Maps/autosave.txm failed"), 1);
  EXPECT_EQ(console.Count("Autosave map to mod:/Maps/autosave.txm done! (601)"), 0);
}

}  // namespace
