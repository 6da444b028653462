// The save state of a particle object: its emitter entity's particle
// effect travels as one blob between the terrain class and the parent
// house, and a loaded object's effect takes it back.
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "gfx/engine/GameModule.h"
#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx_test/BaseDataFolder.h"
#include "objects/core/EGenericObject.h"
#include "objects_test/FakeActionQueue.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBase.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/EngineFixture.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Makes m_entity public, so the fixture can attach an emitter entity by hand and clear the pointer
// again before the object is destroyed.
class ParticleObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_entity;
};

// Runs the save and load against a real engine, with a temporary data folder that holds both the
// effect description and the save file. Writing and reading back go through the same URL, so a
// test must call Save before Restore.
class ParticleSaveTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(data.Make("objects_particle_save"));
    std::filesystem::create_directories(data.Root() + "/base/Emitters");
    // The effect has to be on disk before MakeObject runs, because the entity created there names
    // smoke as its EmitterFile.
    std::ofstream(data.Root() + "/base/Emitters/smoke.xml")
        << "<?xml version=\"1.0\" ?>\n<effect version=\"0.1\">"
           "<layer><birthrate value=\"10\" /><speed start=\"20\" end=\"30\" />"
           "<size start=\"40\" end=\"50\" /><maxparticles count=\"4\" /></layer></effect>\n";
    mod = std::make_unique<BLFSDeviceMod>();
    local = std::make_unique<FSDeviceLocal>();
    previousXml = XmlSetFileAccess(&XmlFileSystemAccess());
    // Remembers whether this call did the registering, so that TearDown unregisters the module
    // only in that case.
    registered = Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule) == 1;
    prototype = new EPrototype(0, "Effects", "smoke", "mod:Prototypes/Effects/smoke.txp");
    prototype->particle = true;
    prototype->modelName = "smoke";
    // The prototype is filed under its own file name, and from here on the manager holds it. That
    // is why TearDown destroys the manager and has no delete for the prototype.
    EPrototypeManager::GetInstance()->GetFolder(0, "Effects")[BLString(prototype->file)] =
        prototype;
  }
  void TearDown() override {
    // The entities go first, through the game, and each pointer is cleared so the object's
    // destructor does not meet a removed entity. The objects then go before the manager, since
    // they were built with a pointer to its prototype.
    for (auto& object : objects) {
      Ostra::Game.RemoveEntityAndFreeModel(object->m_entity);
      object->m_entity = nullptr;
    }
    objects.clear();
    EPrototypeManager::DestroyInstance();
    ParticleManager::DestroyInstance();
    if (registered) Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
    XmlSetFileAccess(previousXml);
    local.reset();
    mod.reset();
    BLFileSystem::DestroyInstance();
    data.Remove();
    EngineTest::TearDown();
  }

  // An object of the particle prototype with its emitter entity, as adding
  // it to the scene leaves it.
  ParticleObject& MakeObject() {
    objects.push_back(std::make_unique<ParticleObject>(ACTOR_OBJECT, prototype));
    ParticleObject& object = *objects.back();
    object.m_entity = Ostra::Game.CreateEntity("Emitter_cl", OstVector_cl(), nullptr, nullptr,
                                               "EmitterFile=\"smoke\"");
    EXPECT_NE(EffectOf(object), nullptr);
    return object;
  }
  static ParticleEffect* EffectOf(ParticleObject& object) {
    // Gives null both for an object without an entity and for an entity of another class, so
    // callers check the result before using it.
    auto* emitter = dynamic_cast<Emitter_cl*>(object.m_entity);
    return emitter != nullptr ? emitter->GetEffect() : nullptr;
  }
  static std::vector<uint8_t> Packed(ParticleEffect* effect) {
    // PackedSize sizes the buffer and the count returned by Pack trims it, so comparing two
    // results compares only bytes that were written.
    std::vector<uint8_t> bytes(effect->PackedSize());
    bytes.resize(effect->Pack(bytes.data(), bytes.size()));
    return bytes;
  }
  std::string Url() const { return "local:" + data.Root() + "/s.sav"; }
  bool Save(EGenericObject& object) {
    ESerializer out;
    if (!out.OpenWrite(Url().c_str(), nullptr, 0)) return false;
    // Save and Restore set the same version after opening, so both directions work on the same
    // stream layout.
    out.SetVersion(static_cast<int>(kSceneStreamVersion));
    return object.SerializeTo(out);
  }
  bool Restore(EGenericObject& object) {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url().c_str(), &header, &headerSize)) return false;
    // OpenRead hands the header buffer over to the caller. Save wrote none, so it is released
    // unread.
    delete[] header;
    in.SetVersion(static_cast<int>(kSceneStreamVersion));
    return object.SerializeFrom(in);
  }

  gfx_test::BaseDataFolder data;
  std::unique_ptr<BLFSDeviceMod> mod;
  std::unique_ptr<FSDeviceLocal> local;
  XmlFileAccess* previousXml = nullptr;
  bool registered = false;
  objects_test::ScopedFakeActionQueues queues;
  EPrototype* prototype = nullptr;  // the manager's
  std::vector<std::unique_ptr<ParticleObject>> objects;
};

TEST_F(ParticleSaveTest, TheEffectComesBackIntoTheLoadedObjectsEmitter) {
  ParticleObject& object = MakeObject();
  ParticleEffect* effect = EffectOf(object);
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> fresh = Packed(effect);
  // Stopping the emission and moving the effect make its state differ from a new one. The check
  // against fresh matters: if both blobs were equal, a Restore that did nothing would pass too,
  // because the copy also starts with a new effect.
  effect->StopEmitting();
  effect->SetPosition(OstVector_cl(5.0f, 6.0f, 7.0f));
  object.SetParentHouseId(12);
  const std::vector<uint8_t> saved = Packed(effect);
  ASSERT_NE(saved, fresh);
  ASSERT_TRUE(Save(object));

  ParticleObject& copy = MakeObject();
  ASSERT_TRUE(Restore(copy));
  EXPECT_EQ(Packed(EffectOf(copy)), saved);
  // The values after the blob are read in step.
  EXPECT_EQ(copy.GetParentHouseId(), 12);
}

}  // namespace
