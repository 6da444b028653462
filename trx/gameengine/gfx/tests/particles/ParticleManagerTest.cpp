// The particle manager's template cache and live effects, the effects'
// operations over their layers, and the base data's effect file and
// particle texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "EffectFixture.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBufferObject.h"

namespace {

using effect_test::EffectTest;
using effect_test::ExpectSameDesc;

// The first layer has no Type element and the second sets type 0. Two layers set this file apart
// from the one-layer texts of OneLayer, so in the cache tests a count of 2 or 1 tells which text
// an effect was made from.
constexpr const char* kTwoLayers =
    "<effect version=\"0.1\"><layer><maxparticles count=\"5\" /></layer>"
    "<layer><maxparticles count=\"6\" /><Type Type=\"0\" /></layer></effect>";

// pm() asks for the instance at each call rather than keeping a pointer, so a test works on
// whatever manager exists at that moment.
class Manager : public EffectTest {
 protected:
  ParticleManager* pm() { return ParticleManager::GetInstance(); }
};

TEST_F(Manager, AValidFileIsReadOnceAndCachedWhateverTheCase) {
  PutFile("Emitters/fire.xml", kTwoLayers);
  ParticleEffect* first = pm()->CreateEffect("fire");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetLayerCount(), 2);
  // A changed file is not read again: the cached template makes the effect.
  PutFile("Emitters/fire.xml", OneLayer(""));
  // The file on disk now holds one layer, so the count of 2 below can only come from the cached
  // template. The upper-case name shows that the cache key ignores case.
  ParticleEffect* second = pm()->CreateEffect("FIRE");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetLayerCount(), 2);
  // Both requests must give the same template object, not just equal ones. Loading a template
  // makes no live effect, so the count on the next line is still the two from CreateEffect.
  EXPECT_EQ(pm()->LoadParticleEffect("fire"), pm()->LoadParticleEffect("Fire"));
  EXPECT_EQ(pm()->GetEffectCount(), 2);
}

TEST_F(Manager, AFileWithoutEffectIsReadAtEveryRequest) {
  PutFile("Emitters/odd.xml", "<emitter />");
  // The complaint is printed only while s_debug is set, which is why the count stays 0 for the
  // first request and becomes 1 for the second.
  const std::string line = "?ParticleManager::LoadParticleEffect(\"odd\"): invalid effect name";
  ParticleEffect* quiet = pm()->CreateEffect("odd");
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(quiet->GetLayerCount(), 0);
  EXPECT_EQ(CountLines(line), 0);
  s_debug.SetBool(true);
  // A second complaint line can only appear if the file is read again, so this request also proves
  // that the failed read left nothing in the cache.
  ParticleEffect* loud = pm()->CreateEffect("odd");
  ASSERT_NE(loud, nullptr);
  EXPECT_EQ(loud->GetLayerCount(), 0);
  EXPECT_EQ(CountLines(line), 1);
  // Not cached: once the file is mended the next request reads it.
  PutFile("Emitters/odd.xml", kTwoLayers);
  EXPECT_EQ(pm()->CreateEffect("odd")->GetLayerCount(), 2);
  EXPECT_EQ(CountLines(line), 1);
}

TEST_F(Manager, AMissingFileGivesAnEffectWithoutLayersFinishedAtItsFirstUpdate) {
  ParticleEffect* e = pm()->CreateEffect("nothing");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetLayerCount(), 0);
  EXPECT_EQ(e->GetLayer(0), nullptr);
  // With no layers the effect counts as finished even before its first Update, and asking for
  // layer 0 gives null.
  EXPECT_TRUE(e->IsFinished());
  Frame();
  EXPECT_TRUE(e->Update());
  // An empty template that read is cached like any other.
  PutFile("Emitters/nothing.xml", kTwoLayers);
  EXPECT_EQ(pm()->CreateEffect("nothing")->GetLayerCount(), 0);
}

TEST_F(Manager, EffectsGetOneLayerPerTemplateLayerWithTheEffectsPositionAndCulling) {
  ParticleEffectTemplate t;
  t.AddLayer();
  t.AddLayer();
  // Only layer 1 gets values of its own, so a swapped or repeated layer shows in the comparison
  // below. Its 9 particles must also come back as 9 slots.
  t.GetLayerDescription(1)->birthrate = 7.0f;
  t.GetLayerDescription(1)->maxParticles = 9;
  // This template lives on the test's stack and was never loaded by name, so the effect is made
  // without the cache. A null template gives a null effect, unlike a missing file, which gives an
  // empty effect.
  ParticleEffect* e = pm()->CreateEffectFromTemplate(&t);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->GetLayerCount(), 2);
  ExpectSameDesc(e->GetLayer(1)->GetDescription(), *t.GetLayerDescription(1));
  EXPECT_EQ(e->GetLayer(1)->GetNumSlots(), 9);
  EXPECT_EQ(e->GetLayer(0)->GetPosition().x, 0.0f);  // the effect's, not the unset value
  EXPECT_TRUE(e->GetLayer(0)->GetVisibilityCulling());
  EXPECT_EQ(pm()->CreateEffectFromTemplate(nullptr), nullptr);
}

TEST_F(Manager, DestroyEffectLeavesUnknownEffectsAlone) {
  ParticleEffect* a = pm()->CreateEffect("a");
  ParticleEffect* b = pm()->CreateEffect("b");
  // This effect lives on the stack. If DestroyEffect deleted whatever it is handed instead of
  // looking it up first, the call below would free stack memory.
  ParticleEffect outsider;
  pm()->DestroyEffect(&outsider);
  pm()->DestroyEffect(nullptr);
  EXPECT_EQ(pm()->GetEffectCount(), 2);
  pm()->DestroyEffect(a);
  EXPECT_EQ(pm()->GetEffectCount(), 1);
  // From here on a is only a pointer value. IsLive and the second DestroyEffect have to compare it
  // with the manager's own effects and must not look through it.
  EXPECT_FALSE(pm()->IsLive(a));
  EXPECT_TRUE(pm()->IsLive(b));
  pm()->DestroyEffect(a);  // a second time: no longer the manager's
  EXPECT_EQ(pm()->GetEffectCount(), 1);
}

TEST_F(Manager, UpdateAllRunsEveryEffectAndKeepsTheFinishedOnes) {
  // Type 0 lets each of the 4 slots live once. The high birth rate and the short fixed lifetime
  // end the effect after few frames.
  PutFile("Emitters/burst.xml",
          OneLayer("<Type Type=\"0\" /><maxparticles count=\"4\" /><birthrate value=\"1000\" />"
                   "<lifetime time=\"0.1\" variation=\"0\" />"));
  ParticleEffect* burst = pm()->CreateEffect("burst");
  ParticleEffect* empty = pm()->CreateEffect("none");
  int frames = 0;
  // The limit turns an effect that never finishes into a failed check below instead of a test that
  // hangs.
  while (!burst->IsFinished() && frames < 100) {
    Frame();
    pm()->UpdateAll();
    ++frames;
  }
  EXPECT_LT(frames, 100);
  // UpdateAll drops nothing: a finished effect stays with the manager, and its pointer stays
  // usable, until DestroyEffect or DestroyAll is called.
  EXPECT_TRUE(burst->Update());
  EXPECT_TRUE(empty->Update());
  EXPECT_EQ(pm()->GetEffectCount(), 2);
}

TEST_F(Manager, HideAllAndShowAllReachEveryLayer) {
  PutFile("Emitters/fire.xml", kTwoLayers);
  ParticleEffect* a = pm()->CreateEffect("fire");
  ParticleEffect* b = pm()->CreateEffect("fire");
  Frame();
  pm()->UpdateAll();
  pm()->HideAll();
  for (ParticleEffect* e : {a, b}) {
    for (int i = 0; i < e->GetLayerCount(); ++i)
      EXPECT_FALSE(e->GetLayer(i)->GetMeshObject()->IsVisible());
    // No Update runs between HideAll and this read, so the drawn count has to be 0 already in the
    // same frame.
    EXPECT_EQ(e->GetDrawnCount(), 0);
  }
  pm()->ShowAll();
  for (ParticleEffect* e : {a, b}) {
    for (int i = 0; i < e->GetLayerCount(); ++i)
      EXPECT_TRUE(e->GetLayer(i)->GetMeshObject()->IsVisible());
  }
}

TEST_F(Manager, DestroyAllDeletesTheEffectsAndTheTemplates) {
  PutFile("Emitters/fire.xml", kTwoLayers);
  pm()->CreateEffect("fire");
  pm()->CreateEffect("fire");
  // The templates must go along with the effects. If the cache survived, the request after the
  // file is replaced would still give two layers instead of one.
  pm()->DestroyAll();
  EXPECT_EQ(pm()->GetEffectCount(), 0);
  PutFile("Emitters/fire.xml", OneLayer(""));
  EXPECT_EQ(pm()->CreateEffect("fire")->GetLayerCount(), 1);  // read anew
}

TEST_F(Manager, PoseGoesToEveryLayer) {
  PutFile("Emitters/fire.xml", kTwoLayers);
  ParticleEffect* e = pm()->CreateEffect("fire");
  e->SetPosition(OstVector_cl(10.0f, 20.0f, 30.0f));
  e->SetOrientation(OstVector_cl(90.0f, 0.0f, 0.0f));
  OstMatrix3x3_cl expected;
  // The expected matrix comes from the same conversion with the same angles, so the nine elements
  // can be compared exactly.
  Ostra::Math.EulerToMatrix(90.0f, 0.0f, 0.0f, expected);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(e->GetRotationMatrix().m[k], expected.m[k]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(e->GetLayer(i)->GetPosition().y, 20.0f);
    EXPECT_EQ(e->GetLayer(i)->GetOrientation().x, 90.0f);
  }
  // A matrix gives the angles back through the engine's conversion.
  OstMatrix3x3_cl turned;
  Ostra::Math.EulerToMatrix(45.0f, 20.0f, 0.0f, turned);
  // Here the matrix is the input: it must reach the layers unchanged, hence the exact comparison,
  // while the angles are calculated back from it and only agree within 1e-3.
  e->SetRotationMatrix(turned);
  EXPECT_NEAR(e->GetOrientation().x, 45.0f, 1e-3);
  EXPECT_NEAR(e->GetOrientation().y, 20.0f, 1e-3);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(e->GetLayer(1)->GetRotationMatrix().m[k], turned.m[k]);
  e->SetVisibilityCulling(false);
  EXPECT_FALSE(e->GetLayer(0)->GetVisibilityCulling());
  EXPECT_FALSE(e->GetLayer(1)->GetVisibilityCulling());
}

TEST_F(Manager, UpdateBoxesTheEffectsPositionAndItsParticles) {
  // Start and end speed are equal and nothing varies, so the particles fly straight along z.
  // Growth of the box in that direction can then only come from them.
  PutFile("Emitters/jet.xml",
          OneLayer("<birthrate value=\"200\" /><maxparticles count=\"10\" />"
                   "<speed start=\"500\" end=\"500\" variation=\"0\" />"
                   "<direction x=\"0\" y=\"0\" z=\"1\" vx=\"0\" vy=\"0\" vz=\"0\" />"));
  ParticleEffect* e = pm()->CreateEffect("jet");
  e->SetPosition(OstVector_cl(-100.0f, 0.0f, 0.0f));
  for (int i = 0; i < 5; ++i) {
    Frame();
    e->Update();
  }
  // The box has to contain the effect's own x of -100, so it is bounded from both sides.
  EXPECT_LE(e->GetBoundingBoxMin().x, -100.0f);
  EXPECT_GE(e->GetBoundingBoxMax().x, -100.0f);
  EXPECT_GT(e->GetBoundingBoxMax().z, 50.0f);  // the particles rose
  EXPECT_GT(e->GetDrawnCount(), 0);
}

TEST_F(Manager, StoppedEffectsRunOutUnlessResumed) {
  PutFile("Emitters/fire.xml",
          OneLayer("<maxparticles count=\"5\" /><lifetime time=\"0.1\" variation=\"0\" />"));
  ParticleEffect* e = pm()->CreateEffect("fire");
  Frame();
  e->Update();
  e->StopEmitting();
  EXPECT_TRUE(e->IsStopped());
  e->ResumeEmitting();
  EXPECT_FALSE(e->IsStopped());
  // A running layer of type 1 never finishes by itself.
  for (int i = 0; i < 20; ++i) {
    // The stop above was taken back before another Update ran, so it must leave no trace: the
    // layer goes on past the 0.1 lifetime of its first particles.
    Frame();
    ASSERT_FALSE(e->Update()) << i;
  }
  e->StopEmitting();
  int frames = 0;
  // Once stopped, no particle replaces a dead one, and Update answers true when the last has gone.
  // The limit of 100 frames keeps a fault from hanging the test.
  while (!e->Update() && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_LT(frames, 100);
  EXPECT_EQ(e->GetDrawnCount(), 0);
  // A finished effect answers at once until it is reset or restarted.
  EXPECT_TRUE(e->Update());
  // ResumeEmitting takes back the stop and Restart the finished state.
  e->ResumeEmitting();
  e->Restart();
  Frame();
  EXPECT_FALSE(e->Update());
  // Terminate does not wait for living particles as StopEmitting does: the very next Update
  // answers true. Reset makes the effect run again.
  e->Terminate();
  Frame();
  EXPECT_TRUE(e->Update());
  e->Reset();
  Frame();
  EXPECT_FALSE(e->Update());
}

// The effect files the base data brings, as the build puts them there: the
// one the emitter entities default to, and a vehicle's explosion where its
// prototype names none. Each draws with the texture every layer without one
// draws with.
TEST_F(Manager, TheBaseDataEffectsLoadAndDraw) {
  struct Case {
    const char* name;
    int type;  // 1 loops, 0 lets each particle slot live once
  };
  for (const Case& c : {Case{"default", 1}, Case{"carexplosion01", 0}}) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string("Emitters/") + c.name + ".xml";
    // The shipped file is copied under the same name into the test's own files, so the effect
    // loads through the ordinary CreateEffect path.
    std::ifstream in(std::string(TARVEX_BASE_DATA_DIR) + "/" + file, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ostringstream text;
    text << in.rdbuf();
    PutFile(file, text.str());
    ParticleEffect* e = pm()->CreateEffect(c.name);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->GetLayerCount(), 1);
    const ParticleLayerDesc& d = e->GetLayer(0)->GetDescription();
    EXPECT_STREQ(d.textureName.GetText(), ParticleLayerDesc::kDefaultTexture);
    EXPECT_EQ(d.type, c.type);
    EXPECT_GE(d.maxParticles, 1);
    EXPECT_LE(d.maxParticles, 50);
    // Neither effect may finish within ten frames. For the type 0 explosion this means that its
    // particles have to outlast them.
    for (int i = 0; i < 10; ++i) {
      Frame();
      EXPECT_FALSE(e->Update());
    }
    EXPECT_GT(e->GetDrawnCount(), 0);
  }
}

TEST_F(Manager, TheDefaultParticleTextureIsASoftDotWithAlpha) {
  std::ifstream in(std::string(TARVEX_BASE_DATA_DIR) + "/Textures/particles/default.dds",
                   std::ios::binary);
  ASSERT_TRUE(in.good());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string b = bytes.str();
  // Reads four bytes in the machine's byte order; a DDS file is little-endian. The copy through
  // memcpy avoids an unaligned read.
  auto u32 = [&b](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  // The 4-byte magic and the 124-byte header make 128 bytes, followed by 32 x 32 pixels of 4
  // bytes, 4224 in all. The exact size leaves no room for mip levels.
  ASSERT_EQ(b.size(), 128u + 32 * 32 * 4);
  EXPECT_EQ(b.substr(0, 4), "DDS ");
  // Offsets count from the start of the file, magic included.
  EXPECT_EQ(u32(12), 32u);    // height
  EXPECT_EQ(u32(16), 32u);    // width
  EXPECT_EQ(u32(80), 0x41u);  // RGB with alpha
  EXPECT_EQ(u32(88), 32u);
  // Alpha is the last of a pixel's four bytes. For (16, 16) that is 128 + 4 * 528 + 3 = 2243.
  auto alpha = [&b](int x, int y) { return static_cast<uint8_t>(b[128 + 4 * (32 * y + x) + 3]); };
  EXPECT_GT(alpha(16, 16), 240);
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(31, 31), 0);
  // Eight pixels off the centre the dot must already be fainter, which rules out a hard-edged
  // disc.
  EXPECT_GT(alpha(16, 16), alpha(16, 24));
}

}  // namespace
