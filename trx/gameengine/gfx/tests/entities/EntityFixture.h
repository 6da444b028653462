// The entity tests run on the headless engine with the test models under
// "mod:Models/", the program's type module registered (as the engine wrapper
// does at start-up), recording physics and audio fakes installed and a
// console that keeps every line printed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "entities/RecordingServices.h"
#include "gfx/engine/GameModule.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/ModelFixture.h"

namespace entities_test {

class RecordingConsole : public BLConsole {
 public:
  void AddLine(const BLString& text) override { lines.emplace_back(text.GetText()); }
  void Refresh() override {}
  void SetInputText(const BLString&) override {}
  BLString GetInputText() override { return BLString(); }
  void ScrollUp(int) override {}
  void ScrollDown(int) override {}
  void Enable(bool) override {}
  void Activate() override {}

  // Lines that begin with "?".
  int CountErrors() const {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [](const std::string& l) { return l.rfind('?', 0) == 0; }));
  }
  std::vector<std::string> lines;
};

class EntityTest : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    SetGamePhysics(&physics);
    SetGameAudio(&audio);
    ModelTest::SetUp();
    ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule), 1);
  }
  void TearDown() override {
    ModelTest::TearDown();
    Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
    SetGameAudio(nullptr);
    SetGamePhysics(nullptr);
    BLSetConsole(nullptr);
  }

  template <class T>
  T* Create(const char* className, const char* parameters = nullptr,
            const char* model = "mod:Models/box.o3o", OstVector_cl at = OstVector_cl()) {
    OstBaseEntity_cl* e = Ostra::Game.CreateEntity(className, at, nullptr, model, parameters);
    return static_cast<T*>(e);
  }

  RecordingConsole console;
  RecordingPhysics physics;
  RecordingAudio audio;
};

}  // namespace entities_test
