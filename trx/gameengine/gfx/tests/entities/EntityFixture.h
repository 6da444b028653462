// The entity tests run on the headless engine with the test models under
// "mod:Models/", the program's type module registered (as the engine wrapper
// does at start-up), recording physics and audio fakes installed, a console
// that keeps every line printed, and a particle manager of their own.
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
#include "gfx/entities/GameEntity.h"
#include "gfx/entities/GameEntityTemplate.h"
#include "gfx/particles/ParticleManager.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostbase71_test/MemoryStreams.h"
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

using test_support::Bytes;

// The test classes' module (TestEntities.cpp): a receiver that records its
// messages and a game entity that can be given a template sound.
extern VModule g_entityTestModule;

struct RecordedMessage {
  int id;
  intptr_t param1, param2;
};

class MessageRecorder : public OstBaseEntity_cl {
  V_DECLARE_SERIAL(MessageRecorder)
 public:
  void OnMessage(int id, intptr_t param1, intptr_t param2) override {
    messages.push_back({id, param1, param2});
  }
  std::vector<RecordedMessage> messages;
};

class SoundEntity : public GameEntity_cl {
  V_DECLARE_SERIAL(SoundEntity)
 public:
  // Gives the template a sound, as a template file would, and loads it as
  // InitFunction does.
  void GiveTemplateSound(const char* source, float minRolloff, float maxRolloff) {
    GameEntitySoundBlock& block = GetTemplate()->m_Sounds[0];
    block.m_bHasSound = true;
    block.m_sSource = source;
    block.m_fMinRolloff = minRolloff;
    block.m_fMaxRolloff = maxRolloff;
    LoadTemplateSound();
  }
};

class EntityTest : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    SetGamePhysics(&physics);
    SetGameAudio(&audio);
    ModelTest::SetUp();
    ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule), 1);
    ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_entityTestModule), 1);
  }
  void TearDown() override {
    ModelTest::TearDown();
    // The emitters' effects went with their entities; the templates go too.
    ParticleManager::DestroyInstance();
    Ostra::GetTypeManager()->UnregisterModule(&g_entityTestModule);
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

  // The entity as an archive object: class tag, then Serialize.
  static Bytes Write(const OstBaseEntity_cl* e) {
    test_support::MemoryOutStream out;
    VArchive ar("entity.archive", &out, Ostra::GetTypeManager(), 64);
    ar.WriteObject(e);
    EXPECT_EQ(ar.Close(), 1);
    return out.bytes;
  }
  // Only what Serialize writes.
  static Bytes WriteFields(OstBaseEntity_cl* e) {
    test_support::MemoryOutStream out;
    VArchive ar("fields.archive", &out, Ostra::GetTypeManager(), 64);
    e->Serialize(ar);
    EXPECT_EQ(ar.Close(), 1);
    return out.bytes;
  }
  // Reads an object of T through the class's operator>>; null, with the
  // archive's error code in *code, when the archive threw.
  template <class T>
  static std::unique_ptr<T> Read(const Bytes& bytes, int* code = nullptr) {
    test_support::MemoryInStream in(bytes);
    VArchive ar("entity.archive", &in, Ostra::GetTypeManager(), 16);
    T* object = nullptr;
    try {
      ar >> object;
    } catch (const VArchiveException& e) {
      if (code) *code = e.m_iCode;
      ar.Abort();
      return nullptr;
    }
    ar.Close();
    return std::unique_ptr<T>(object);
  }

  RecordingConsole console;
  RecordingPhysics physics;
  RecordingAudio audio;
};

}  // namespace entities_test
