// What the handle tests share: one scene for the binary (making one is
// costly), current while a test runs and emptied after it, and the console
// recorded meanwhile.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <string>

namespace handles_test {

class SceneTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_scene = new EScene(); }
  static void TearDownTestSuite() {
    delete s_scene;
    s_scene = nullptr;
  }

  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EScene::SetInstance(&scene);
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
  }
  // The actor added to the scene under the name.
  template <class T>
  T* Add(T* actor, const char* name) {
    scene.AddActor(actor, false);
    actor->SetName(name);
    return actor;
  }
  // Whether a recorded line begins with the prefix.
  bool Logged(const std::string& prefix) const {
    for (const std::string& line : console.lines)
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  static inline EScene* s_scene = nullptr;
  EScene& scene = *s_scene;
};

}  // namespace handles_test
