// Runs each test between Ostra::Init and Ostra::DeInit with an in-memory
// stream manager holding the models and worlds tools/make_models and
// tools/make_worlds wrote ("mod:Models/<file>", "mod:Maps/<file>"), the
// game's three world entity classes registered, and the engine's reports
// collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostra71_test/ModelFixture.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/entity/OstBaseEntity.h"

namespace ostra_test {

// What the world entities did, in order ("init crate", "deinit gate", ...).
inline std::vector<std::string> g_worldEvents;

// Stand-ins for the game's world entity classes, with a variable each.
class GameEntity_cl : public OstBaseEntity_cl {
  V_DECLARE_DYNCREATE(GameEntity_cl)
 public:
  const OstVariableList_t& GetVariableList() override;
  void InitFunction() override {
    OstBaseEntity_cl::InitFunction();
    healthAtInit = health;
    g_worldEvents.push_back(std::string("init ") + GetObjectKey());
  }
  void OnDeInit() override { g_worldEvents.push_back(std::string("deinit ") + GetObjectKey()); }
  int health = 0;
  int healthAtInit = -1;
};

class TargetEntity_cl : public GameEntity_cl {
  V_DECLARE_DYNCREATE(TargetEntity_cl)
 public:
  const OstVariableList_t& GetVariableList() override;
  std::string target;
};

class Emitter_cl : public GameEntity_cl {
  V_DECLARE_DYNCREATE(Emitter_cl)
 public:
  const OstVariableList_t& GetVariableList() override;
  std::string emitterFile;
};

extern VModule g_worldTestModule;

class WorldTest : public ModelTest {
 protected:
  void SetUp() override {
    for (const char* file : {"flat.o3d", "house.o3d", "second.o3d"}) {
      std::vector<unsigned char> bytes = ReadBuiltModel(file);
      ASSERT_FALSE(bytes.empty()) << file;
      files_->files[std::string("mod:Maps/") + file] = bytes;
    }
    g_worldEvents.clear();
    ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_worldTestModule), 1);
    ModelTest::SetUp();
  }
  void TearDown() override {
    ModelTest::TearDown();
    Ostra::GetTypeManager()->UnregisterModule(&g_worldTestModule);
  }

  // The entity of the table with the key, or null.
  static OstBaseEntity_cl* Find(const char* key) {
    for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) {
      OstBaseEntity_cl* e = Ostra::Game.GetEntity(i);
      if (e && std::string(e->GetObjectKey()) == key) return e;
    }
    return nullptr;
  }
  int CountReports(const char* prefix) const {
    int n = 0;
    for (const std::string& r : reports) n += r.rfind(prefix, 0) == 0;
    return n;
  }
};

}  // namespace ostra_test
