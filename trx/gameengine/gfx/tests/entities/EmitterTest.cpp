/*
 * Follows the link between an Emitter_cl and the ParticleEffect it owns in the ParticleManager. An
 * effect is made when an active emitter is created, by Activate, or when an archive with the
 * effect flag set is read; OnThink then moves it with the entity and takes over its box. The
 * manager can also destroy an effect by itself, after which the emitter must return null. The
 * archive tests write an emitter to bytes and read them into a second one, to see when the effect
 * comes back and in what state.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "baselib/files/BLFSDevices.h"
#include "baselib/xml/XmlFileAccess.h"
#include "entities/EntityFixture.h"
#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx_test/BaseDataFolder.h"

namespace entities_test {
namespace {

// Emitters on a base data folder that holds the effect file
// "Emitters/spark.xml" (two layers), read through "mod:" as the game does.
class EmitterTest : public EntityTest {
 protected:
  // The effect file, the "mod:" device and the XML access are ready before the base fixture
  // starts, so emitters created afterwards can load "spark".
  void SetUp() override {
    data.Make("emitter_test");
    std::filesystem::create_directories(data.Root() + "/base/Emitters");
    // The layer count of 2 is what the first test recognises this file by.
    std::ofstream(data.Root() + "/base/Emitters/spark.xml")
        << "<?xml version=\"1.0\" ?>\n<effect version=\"0.1\">"
           "<layer><maxparticles count=\"4\" /></layer>"
           "<layer><maxparticles count=\"2\" /></layer></effect>\n";
    mod = std::make_unique<BLFSDeviceMod>();
    previousXml = XmlSetFileAccess(&XmlFileSystemAccess());  // as the program sets it
    EntityTest::SetUp();
  }
  // Entities go first, because an emitter destroys its effect through the particle manager; then
  // the manager, and last the XML access, the device and the folder that the effects were read
  // from.
  void TearDown() override {
    EntityTest::TearDown();
    ParticleManager::DestroyInstance();
    XmlSetFileAccess(previousXml);
    mod.reset();
    data.Remove();
  }

  ParticleManager* Particles() { return ParticleManager::GetInstance(); }

  gfx_test::BaseDataFolder data;
  std::unique_ptr<BLFSDeviceMod> mod;
  // What XmlSetFileAccess returned in SetUp, put back so that later tests find the access
  // unchanged.
  XmlFileAccess* previousXml = nullptr;
};

TEST_F(EmitterTest, AnActiveEmitterShowsItsEffectAtItsPlace) {
  auto* e = Create<Emitter_cl>("Emitter_cl", "EmitterFile=\"spark\"", "mod:Models/box.o3o",
                               OstVector_cl(10, 20, 30));
  // The same file but not active: no effect is made, which is why the manager counts one and not
  // two.
  auto* off = Create<Emitter_cl>("Emitter_cl", "EmitterFile=\"spark\" Active=\"FALSE\"");
  ASSERT_TRUE(e && off);
  ParticleEffect* effect = e->GetEffect();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetLayerCount(), 2);
  EXPECT_FLOAT_EQ(effect->GetPosition().y, 20.0f);
  EXPECT_EQ(off->GetEffect(), nullptr);
  EXPECT_EQ(Particles()->GetEffectCount(), 1);
}

TEST_F(EmitterTest, OnThinkMovesTheEffectAndTakesItsBoxInEntityAxes) {
  auto* e =
      Create<Emitter_cl>("Emitter_cl", "EmitterFile=\"spark\"", nullptr, OstVector_cl(100, 0, 0));
  ASSERT_NE(e, nullptr);
  ParticleEffect* effect = e->GetEffect();
  ASSERT_NE(effect, nullptr);
  effect->StopEmitting();  // no particles: the box is the effect's position
  // Brings the box up to date; with no particles it shrinks to the point (100, 0, 0).
  Particles()->UpdateAll();
  ASSERT_FLOAT_EQ(effect->GetBoundingBoxMax().x, 100.0f);
  // Turned a quarter left and moved 50 along y: the box lies 50 behind.
  e->SetPosition(OstVector_cl(100, 50, 0));
  e->SetOrientation(90.0f, 0.0f, 0.0f);
  e->OnThink();
  EXPECT_FLOAT_EQ(effect->GetPosition().y, 50.0f);
  EXPECT_NEAR(effect->GetOrientation().x, 90.0f, 1e-3f);
  // No UpdateAll has run since the move, so the box is still at (100, 0, 0) in the world. Seen
  // from the entity at (100, 50, 0) that is (0, -50, 0), and as its forward axis now points along
  // world y, this becomes x = -50, y = 0.
  const OstBoundingBox_cl box = e->GetCurrentVisBoundingBox();
  EXPECT_NEAR(box.minX, -50.0f, 1e-3f);
  EXPECT_NEAR(box.maxX, -50.0f, 1e-3f);
  EXPECT_NEAR(box.minY, 0.0f, 1e-3f);
  EXPECT_NEAR(box.maxZ, 0.0f, 1e-3f);
}

TEST_F(EmitterTest, ActivateRecreatesTheEffect) {
  auto* e = Create<Emitter_cl>("Emitter_cl", "EmitterFile=\"spark\" Active=\"FALSE\"");
  ASSERT_NE(e, nullptr);
  e->Activate();
  ParticleEffect* first = e->GetEffect();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(e->IsEmitterActive());
  e->Activate();
  ASSERT_NE(e->GetEffect(), nullptr);
  // The new effect may get the address of the old one, so the pointers alone prove nothing. The
  // check fails only if the old effect is still live while the emitter holds another.
  EXPECT_FALSE(Particles()->IsLive(first) && e->GetEffect() != first);
  EXPECT_EQ(Particles()->GetEffectCount(), 1);  // the old one was destroyed
}

TEST_F(EmitterTest, AnEmitterWhoseEffectWasDestroyedWritesNoEffectAndLoadsWithout) {
  auto* e = Create<Emitter_cl>("Emitter_cl", "EmitterFile=\"spark\"");
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->GetEffect(), nullptr);
  const Bytes withEffect = Write(e);
  // Destroyed behind the emitter's back: its own GetEffect must notice and return null.
  Particles()->DestroyEffect(e->GetEffect());
  EXPECT_EQ(e->GetEffect(), nullptr);
  const Bytes without = Write(e);
  // The effect flag is the last int.
  ASSERT_EQ(without.size(), withEffect.size());
  // Integers are stored low byte first, so a set flag reads 1, 0, 0, 0. The flag is written in
  // both cases, which keeps the two archives the same size.
  EXPECT_EQ(Bytes(without.end() - 4, without.end()), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Bytes(withEffect.end() - 4, withEffect.end()), (Bytes{1, 0, 0, 0}));

  std::unique_ptr<Emitter_cl> back = Read<Emitter_cl>(without);
  ASSERT_NE(back, nullptr);
  // The file name "spark" is still in the archive, but the cleared flag alone keeps the effect
  // from being made.
  EXPECT_EQ(back->GetEffect(), nullptr);
  EXPECT_EQ(Particles()->GetEffectCount(), 0);
  EXPECT_EQ(Write(back.get()), without);

  // With the flag set the effect is made again, active and running.
  std::unique_ptr<Emitter_cl> again = Read<Emitter_cl>(withEffect);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->GetEffect(), nullptr);
  EXPECT_FALSE(again->GetEffect()->GetLayer(0)->IsTerminated());
  // The emitter owns its effect.
  again.reset();
  EXPECT_EQ(Particles()->GetEffectCount(), 0);
  // Effects destroyed all at once leave no emitter with a stale one.
  Particles()->DestroyAll();
  EXPECT_EQ(e->GetEffect(), nullptr);
}

TEST_F(EmitterTest, AnInactiveEmitterLoadsWithItsEffectTerminated) {
  auto* e = Create<Emitter_cl>("Emitter_cl", "EmitterFile=\"spark\"");
  ASSERT_NE(e, nullptr);
  // Changing the variable leaves the existing effect in place, so the archive holds Active = 0
  // together with a set effect flag.
  ASSERT_TRUE(e->SetVariablesByString("Active=FALSE"));
  ASSERT_NE(e->GetEffect(), nullptr);
  std::unique_ptr<Emitter_cl> back = Read<Emitter_cl>(Write(e));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->IsEmitterActive());
  ParticleEffect* effect = back->GetEffect();
  ASSERT_NE(effect, nullptr);
  // The effect is made because of the flag and then stopped layer by layer because the emitter is
  // inactive.
  for (int i = 0; i < effect->GetLayerCount(); ++i)
    EXPECT_TRUE(effect->GetLayer(i)->IsTerminated());
}

TEST_F(EmitterTest, AStoredEffectWithoutAnEmitterFileMakesNone) {
  auto* e = Create<Emitter_cl>("Emitter_cl", "EmitterFile=\"spark\"");
  ASSERT_NE(e, nullptr);
  // The archive now carries an empty file name. The read still succeeds, only without an effect,
  // as there is no file to make it from.
  ASSERT_TRUE(e->SetVariablesByString("EmitterFile="));
  std::unique_ptr<Emitter_cl> back = Read<Emitter_cl>(Write(e));
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->GetEmitterFile(), "");
  EXPECT_EQ(back->GetEffect(), nullptr);
}

}  // namespace
}  // namespace entities_test
