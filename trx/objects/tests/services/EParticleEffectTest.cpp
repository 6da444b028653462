// The particle effect of a particle object: an emitter entity whose effect
// "smoke" (two layers with their own birth rates, speeds and sizes) the
// particle manager reads from the base data folder through "mod:".
#include "baselib/files/BLFSDevices.h"
#include "baselib/xml/XmlFileAccess.h"
#include "gfx/engine/GameModule.h"
#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleLayer.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx_test/BaseDataFolder.h"
#include "objects/core/EGenericObject.h"
#include "objects_test/FakeActionQueue.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBase.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/EngineFixture.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Makes two inherited members public, so that the fixture can hang the emitter on the object by
// hand and the tests can count the stored base values.
class ParticleObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_entity;
  using EGenericObject::m_particleParameters;
};

// The tests call MakeObject themselves instead of finding an object ready after SetUp, so a test
// can still change the prototype before the object is built from it.
class ParticleEffectTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(data.Make("objects_particles"));
    std::filesystem::create_directories(data.Root() + "/base/Emitters");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before an emitter asks for the effect.
    std::ofstream(data.Root() + "/base/Emitters/smoke.xml")
        << "<?xml version=\"1.0\" ?>\n<effect version=\"0.1\">"
           "<layer><birthrate value=\"10\" /><speed start=\"20\" end=\"30\" />"
           "<size start=\"40\" end=\"50\" /><maxparticles count=\"4\" /></layer>"
           "<layer><birthrate value=\"1\" /><speed start=\"2\" end=\"3\" />"
           "<size start=\"4\" end=\"5\" /><maxparticles count=\"2\" /></layer></effect>\n";
    mod = std::make_unique<BLFSDeviceMod>();
    previousXml = XmlSetFileAccess(&XmlFileSystemAccess());
    // Only a result of 1 makes TearDown unregister the module; after any other result the
    // registration is left as it was.
    registered = Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule) == 1;
    prototype.particle = true;
    prototype.modelName = "smoke";
  }
  void TearDown() override {
    // Null when the test ended before it built an object.
    if (object != nullptr) {
      Ostra::Game.RemoveEntityAndFreeModel(object->m_entity);
      // The entity is gone by now, so the object must not still point to it when it is destroyed.
      object->m_entity = nullptr;
      object.reset();
    }
    ParticleManager::DestroyInstance();
    if (registered) Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
    XmlSetFileAccess(previousXml);
    mod.reset();
    data.Remove();
    EngineTest::TearDown();
  }

  // The object with its emitter entity and the layers' base values kept,
  // as adding it to the scene leaves it; its effect.
  ParticleEffect* MakeObject() {
    object = std::make_unique<ParticleObject>(ACTOR_OBJECT, &prototype);
    OstBaseEntity_cl* entity = Ostra::Game.CreateEntity("Emitter_cl", OstVector_cl(), nullptr,
                                                        nullptr, "EmitterFile=\"smoke\"");
    // The cast gives null for a missing entity as well as for one of another class. A fatal
    // assertion cannot be used in a function that returns a value, so the failure is noted here
    // and the caller stops at the null effect.
    auto* emitter = dynamic_cast<Emitter_cl*>(entity);
    EXPECT_NE(emitter, nullptr);
    object->m_entity = entity;
    // Has to follow the assignment of the entity and come before any setter, because the setters
    // multiply the values stored here.
    object->StoreParticleParameters();
    return emitter != nullptr ? emitter->GetEffect() : nullptr;
  }
  static const ParticleLayerDesc& Layer(ParticleEffect* effect, int index) {
    return effect->GetLayer(index)->GetDescription();
  }

  gfx_test::BaseDataFolder data;
  std::unique_ptr<BLFSDeviceMod> mod;
  XmlFileAccess* previousXml = nullptr;
  bool registered = false;
  // An object gets its fake queue when it is built, so this creator has to be in place before
  // MakeObject runs.
  objects_test::ScopedFakeActionQueues queues;
  EPrototype prototype{0, "Effects", "smoke", "mod:Prototypes/Effects/smoke.txp"};
  std::unique_ptr<ParticleObject> object;
};

TEST_F(ParticleEffectTest, TheSettersScaleEachLayersBaseValues) {
  ParticleEffect* effect = MakeObject();
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->GetLayerCount(), 2);
  ASSERT_EQ(object->m_particleParameters.GetSize(), 2);

  object->SetParticleEffectStrength(2.0f);
  object->SetParticleEffectSpeed(0.5f);
  object->SetParticleEffectSize(3.0f);
  struct Expected {
    float birthrate, speedStart, speedEnd, sizeStart, sizeEnd;
  };
  // Layer 0: birth rate 10 * 2 = 20, speed 20 to 30 * 0.5 = 10 to 15, size 40 to 50 * 3 = 120 to
  // 150. Layer 1 takes the same factors on its own values, such as size 4 to 5 * 3 = 12 to 15.
  const Expected kLayers[] = {{20.0f, 10.0f, 15.0f, 120.0f, 150.0f},
                              {2.0f, 1.0f, 1.5f, 12.0f, 15.0f}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ParticleLayerDesc& desc = Layer(effect, i);
    EXPECT_FLOAT_EQ(desc.birthrate, kLayers[i].birthrate);
    EXPECT_FLOAT_EQ(desc.speedStart, kLayers[i].speedStart);
    EXPECT_FLOAT_EQ(desc.speedEnd, kLayers[i].speedEnd);
    EXPECT_FLOAT_EQ(desc.sizeStart, kLayers[i].sizeStart);
    EXPECT_FLOAT_EQ(desc.sizeEnd, kLayers[i].sizeEnd);
  }

  // A factor applies to the base values, not to what the last call left.
  object->SetParticleEffectStrength(2.0f);
  // 10 * 2 gives 20 again; a factor applied to the current rate would have made it 40.
  EXPECT_FLOAT_EQ(Layer(effect, 0).birthrate, 20.0f);
  object->SetParticleEffectStrength(0.0f);
  EXPECT_FLOAT_EQ(Layer(effect, 1).birthrate, 0.0f);
}

TEST_F(ParticleEffectTest, TheDirectionGoesToEveryLayer) {
  ParticleEffect* effect = MakeObject();
  ASSERT_NE(effect, nullptr);
  // The vector is longer than 1 on purpose: a setter that normalised it would leave about 0.894
  // and 0.447 instead of 1 and 0.5.
  object->SetParticleEffectDirection(OstVector_cl(0.0f, 1.0f, 0.5f));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(Layer(effect, i).direction[0], 0.0f);
    EXPECT_FLOAT_EQ(Layer(effect, i).direction[1], 1.0f);
    EXPECT_FLOAT_EQ(Layer(effect, i).direction[2], 0.5f);
  }
}

TEST_F(ParticleEffectTest, StoppingHoldsTheEmissionAndStartingReleasesIt) {
  ParticleEffect* effect = MakeObject();
  ASSERT_NE(effect, nullptr);
  object->StopParticleEffect();
  EXPECT_TRUE(effect->IsStopped());
  // A second stop must not toggle the emission back on, and the single start below must be enough
  // to release both stops.
  object->StopParticleEffect();
  EXPECT_TRUE(effect->IsStopped());
  object->StartParticleEffect();
  EXPECT_FALSE(effect->IsStopped());
}

TEST_F(ParticleEffectTest, AnObjectOfAnotherPrototypeHasNoEffectToChange) {
  // Set before MakeObject, which stores the base values. The emitter still gets its effect, so
  // only the prototype's flag can keep the calls below from changing it: the rate stays 10 instead
  // of becoming 50.
  prototype.particle = false;
  ParticleEffect* effect = MakeObject();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(object->m_particleParameters.GetSize(), 0);
  object->SetParticleEffectStrength(5.0f);
  object->StopParticleEffect();
  EXPECT_FLOAT_EQ(Layer(effect, 0).birthrate, 10.0f);
  EXPECT_FALSE(effect->IsStopped());
}

}  // namespace
