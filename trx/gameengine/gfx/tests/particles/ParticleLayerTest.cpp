/*
 * Drives a ParticleLayer through its public calls and checks what becomes visible in its slots,
 * mesh buffer, mesh object and bounding box. A typical test fills a description, calls Init,
 * places the layer, then steps Update with fixed times and reads the slots in between. Update is
 * the centre of it: it gives birth to particles, ages and moves them, builds the quads for the
 * current camera and returns whether the layer is done. Tests about visibility also need a
 * rendered scene between updates, because the layer goes by what the last render saw. The random
 * generator and the camera are shared by the whole engine, so a test sets the camera before the
 * update whose quads it measures.
 */
#include "gfx/particles/ParticleLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "baselib/math/BLRand.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71_test/EngineFixture.h"

namespace {

// Every test runs on the headless engine with the runtime generator seeded,
// so the draws of the layer repeat.
class Particles : public ostra_test::EngineTest {
 protected:
  // The seed comes after the engine's own set-up, so whatever that draws cannot shift the sequence
  // a test sees.
  void SetUp() override {
    EngineTest::SetUp();
    BLSrand(4711);
  }
  // Leaves a fixed seed behind, so that what runs next does not depend on how many numbers this
  // test drew.
  void TearDown() override {
    BLSrand(1);
    EngineTest::TearDown();
  }

  // Alive and finished are separate flags: a one-shot layer keeps its dead particles flagged alive
  // with finished set. With unfinishedOnly the count is of the particles still drawn, without it
  // of the slots still occupied.
  static int CountAlive(const ParticleLayer& layer, bool unfinishedOnly = false) {
    int n = 0;
    for (int i = 0; i < layer.GetNumSlots(); ++i) {
      const ParticleSlot& s = layer.GetSlots()[i];
      if (s.alive && (!unfinishedOnly || !s.finished)) ++n;
    }
    return n;
  }
  // A snapshot to take before Update and hand to Births afterwards; the slots themselves are
  // overwritten in place.
  static std::vector<bool> AliveFlags(const ParticleLayer& layer) {
    std::vector<bool> out;
    for (int i = 0; i < layer.GetNumSlots(); ++i) out.push_back(layer.GetSlots()[i].alive != 0);
    return out;
  }
  // Slots that went from dead to alive.
  static int Births(const std::vector<bool>& before, const ParticleLayer& layer) {
    // Compares slot by slot, so the snapshot must come from the same layer. A particle that dies
    // and is replaced within one update is alive on both sides and is not counted.
    int n = 0;
    for (int i = 0; i < layer.GetNumSlots(); ++i) {
      if (!before[static_cast<size_t>(i)] && layer.GetSlots()[i].alive) ++n;
    }
    return n;
  }
  // Looks from `from` towards `to` with the engine camera.
  static void LookAt(const OstVector_cl& from, const OstVector_cl& to) {
    OstMatrix3x3_cl view;
    Ostra::Math.MatrixLookAt(from, to, view);
    Ostra::Camera.Set(view, from);
  }
  // False for an infinity as well as for a NaN, which a plain range comparison could let through.
  static bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i) {
      if (!std::isfinite(v[i])) return false;
    }
    return true;
  }
};

// A birthrate of 100 a second makes the sums in the tests easy: an update of 0.05 s owes 5 births,
// one of 0.5 s owes 50, and the slot count caps what is really born.
ParticleLayerDesc OneShot(int numSlots) {
  ParticleLayerDesc d;
  d.type = 0;
  d.birthrate = 100.0f;
  d.maxParticles = numSlots;
  return d;
}

// The 112 bytes of a slot as a saved game carries them: fresh slots are all
// zero, and a birth leaves the bytes the layout does not use zero.
TEST_F(Particles, SlotsStartZeroedAndBirthsLeaveTheUnusedBytesZero) {
  ParticleLayer layer;
  layer.Init(OneShot(4));
  ASSERT_EQ(layer.GetNumSlots(), 4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(layer.GetSlots());
  for (size_t i = 0; i < 4 * sizeof(ParticleSlot); ++i) ASSERT_EQ(bytes[i], 0) << i;

  // The byte pointer taken above is read again after the update, which works because births write
  // into the array that Init made. 0.05 s at 100 a second owes 5 births, enough for all 4 slots.
  layer.SetPosition(OstVector_cl(1, 2, 3));
  ASSERT_FALSE(layer.Update(0.05f));
  for (int s = 0; s < 4; ++s) {
    const uint8_t* b = bytes + s * sizeof(ParticleSlot);
    // The offsets inside a slot that belong to no field. A birth that wrote a whole uncleared slot
    // would show up here as stray bytes.
    for (int offset : {2, 3, 16, 17, 18, 19, 36, 37, 38, 39, 64, 65, 66, 67, 108, 109, 110, 111}) {
      EXPECT_EQ(b[offset], 0) << "slot " << s << " byte " << offset;
    }
  }
}

TEST_F(Particles, InitSizesTheMeshForEverySlotAndKeepsItHiddenUntilTheFirstUpdate) {
  struct Case {
    int maxParticles;
    int blendingMode;
    int numSlots;
    int transparency;
  };
  // Counts of 0 and -7 are raised to one slot, and 20000 is cut to kMaxSlots. With four vertices a
  // slot, 16-bit indices reach at most 65536 / 4 = 16384 slots. Blending mode 0 gives transparency
  // 3, while modes 1 and 5 both give 2.
  for (const Case& c : {Case{50, 0, 50, 3}, Case{0, 1, 1, 2}, Case{-7, 5, 1, 2},
                        // every vertex keeps a 16-bit number
                        Case{20000, 0, ParticleLayer::kMaxSlots, 3}}) {
    SCOPED_TRACE(c.maxParticles);
    ParticleLayerDesc d(3);
    d.maxParticles = c.maxParticles;
    d.blendingMode = c.blendingMode;
    ParticleLayer layer;
    layer.Init(d);
    ASSERT_EQ(layer.GetNumSlots(), c.numSlots);
    OstMeshBuffer_cl* b = layer.GetMeshBuffer();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetVertexCount(), 4 * c.numSlots);
    EXPECT_EQ(b->GetIndexCount(), 6 * c.numSlots);
    // 24 bytes a vertex: three floats of position (0 to 11), two of uv (12 to 19) and four colour
    // bytes (20 to 23). The quad test below reads the buffer with these same offsets.
    EXPECT_EQ(b->GetVertexDescriptor().stride, 24);
    EXPECT_EQ(b->GetVertexDescriptor().texCoordOffset, 12);
    EXPECT_EQ(b->GetVertexDescriptor().colorOffset, 20);
    // The buffer has its full size from Init on; only the primitive count says how much of it is
    // drawn, and that starts at 0.
    EXPECT_EQ(b->GetPrimitiveCount(), 0);
    EXPECT_EQ(b->GetDefaultTransparency(), c.transparency);
    EXPECT_FALSE(b->IsDefaultZBufferWritingEnabled());
    EXPECT_EQ(layer.GetMeshObject()->GetOrder(), 0x8000);
    EXPECT_EQ(layer.GetMeshObject()->GetSubOrder(), 3);  // minus the priority -3
    EXPECT_FALSE(layer.GetMeshObject()->IsVisible());
    EXPECT_TRUE(layer.NeedsInit());
    EXPECT_EQ(CountAlive(layer), 0);
    layer.Update(0.01f);
    EXPECT_TRUE(layer.GetMeshObject()->IsVisible());
  }
}

TEST_F(Particles, AOneShotLayerEmitsEachSlotOnceAndFinishesTheUpdateAfterTheLastDied) {
  ParticleLayer layer;
  layer.Init(OneShot(50));
  layer.SetVisibilityCulling(false);
  layer.SetPosition(OstVector_cl(0, 0, 0));
  int births = 0;
  bool terminatedSeen = false;
  // 200 frames are 10 s, ample for the run: 50 births at 5 a frame take about 0.5 s, and the
  // longest life is 3 s.
  for (int frame = 0; frame < 200; ++frame) {
    const std::vector<bool> before = AliveFlags(layer);
    const bool finished = layer.Update(0.05f);
    births += Births(before, layer);
    if (terminatedSeen) {
      // The update after the one that terminated reports it.
      EXPECT_TRUE(finished);
      EXPECT_TRUE(layer.IsFinished());
      EXPECT_FALSE(layer.GetMeshObject()->IsVisible());
      break;
    }
    // The update in which the last particle dies still returns false; only the one after it
    // returns true. A caller that goes by the return value therefore drops the layer one update
    // late.
    ASSERT_FALSE(finished) << frame;
    // For a one-shot layer the two states switch in the same update, one update ahead of the
    // return value.
    ASSERT_EQ(layer.IsFinished(), layer.IsTerminated()) << frame;
    // Every particle is drawn until it dies.
    EXPECT_EQ(layer.GetMeshBuffer()->GetPrimitiveCount(), 2 * CountAlive(layer, true)) << frame;
    if (layer.IsTerminated()) {
      EXPECT_EQ(CountAlive(layer, true), 0);
      EXPECT_EQ(CountAlive(layer), 50);  // all died, none freed
      terminatedSeen = true;
    }
  }
  EXPECT_TRUE(terminatedSeen);
  EXPECT_EQ(births, 50);
}

TEST_F(Particles, AOneShotLayerWithRestartNeverFinishesAndEmitsAfterEachRestartDelay) {
  // With a life of 0.5 s and a delay of 1.5 s, 10 s have room for the first run and restarts at
  // 1.5, 3, 4.5, 6, 7.5 and 9 s at best. Asking for six rounds leaves one round of slack for frame
  // rounding.
  ParticleLayerDesc d = OneShot(50);
  d.lifetime = 0.5f;
  d.lifetimeVariation = 0.0f;
  d.restart = 1;
  d.restartDelay = 1.5f;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetVisibilityCulling(false);
  std::vector<int> birthsPerSecond(10, 0);
  for (int frame = 0; frame < 200; ++frame) {  // 10 s
    const std::vector<bool> before = AliveFlags(layer);
    ASSERT_FALSE(layer.Update(0.05f)) << frame;
    ASSERT_FALSE(layer.IsFinished());
    birthsPerSecond[static_cast<size_t>(frame / 20)] += Births(before, layer);
  }
  int total = 0;
  for (int b : birthsPerSecond) total += b;
  EXPECT_GE(total, 6 * 50);  // the first run and one per restart delay after it
  // The total could be reached by the early rounds alone; births in the last two seconds show that
  // the layer is still restarting.
  EXPECT_GT(birthsPerSecond[9] + birthsPerSecond[8], 0);
}

TEST_F(Particles, AContinuousLayerFinishesOnlyAfterStopEmittingWhenTheLiveParticlesDied) {
  ParticleLayerDesc d;
  d.maxParticles = 20;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetVisibilityCulling(false);
  // 15 s are several times the longest life, so slots have died and been reused by the time
  // emission stops.
  for (int frame = 0; frame < 300; ++frame) ASSERT_FALSE(layer.Update(0.05f)) << frame;
  EXPECT_GT(CountAlive(layer), 0);

  layer.StopEmitting();
  bool finished = false;
  int frames = 0;
  int births = 0;
  for (; frames < 200 && !finished; ++frames) {
    // The snapshot is renewed each frame, so births adds up over the whole time the layer runs
    // dry.
    const std::vector<bool> before = AliveFlags(layer);
    finished = layer.Update(0.05f);
    births += Births(before, layer);
  }
  EXPECT_LE(births, 1);  // at most the one particle the account carried over
  EXPECT_TRUE(finished);
  EXPECT_LE(frames, 3.0f / 0.05f + 2);  // the longest life is 2 + 1 s
  // Here the slots are really freed, unlike in the one-shot test, where dead particles stay
  // flagged alive.
  EXPECT_EQ(CountAlive(layer), 0);
  EXPECT_FALSE(layer.GetMeshObject()->IsVisible());
  EXPECT_TRUE(layer.Update(0.05f));

  // Emission resumes after a reset.
  layer.ResumeEmitting();
  // Lifting the stop is paired with Reset, which clears the terminated state the layer has reached
  // by now.
  layer.Reset();
  EXPECT_FALSE(layer.Update(0.05f));
  EXPECT_GT(CountAlive(layer), 0);
}

TEST_F(Particles, StopEmittingBeforeTheFirstUpdateInitialisesTheSlots) {
  ParticleLayer layer;
  layer.Init(OneShot(5));
  layer.StopEmitting();
  // Normally the first Update initialises the slots. StopEmitting does it here, so the update that
  // follows finds an initialised, empty layer and reports the end at once.
  EXPECT_FALSE(layer.NeedsInit());
  EXPECT_TRUE(layer.IsStopped());
  EXPECT_TRUE(layer.Update(0.05f));  // nothing alive, nothing born
}

TEST_F(Particles, TheEmissionAccountCarriesAtMostOneParticleIntoTheNextFrame) {
  ParticleLayer layer;
  layer.Init(OneShot(50));
  layer.SetVisibilityCulling(false);
  // One second at 100 a second owes 100 births, 50 find a slot, and the remaining 50 are cut to 1.
  // Without that cap a full layer would pile up a debt and burst as soon as slots come free.
  layer.Update(1.0f);  // 100 owed, 50 free slots
  EXPECT_EQ(CountAlive(layer), 50);
  EXPECT_FLOAT_EQ(layer.GetEmission(), 1.0f);

  layer.KillAll();
  // Taken after KillAll, so all flags are dead and a birth in any slot counts.
  const std::vector<bool> before = AliveFlags(layer);
  // No time passes, so nothing is added to the account; the single birth can only be the one
  // carried over.
  layer.Update(0.0f);
  EXPECT_EQ(Births(before, layer), 1);
}

TEST_F(Particles, ADisabledLayerIsHiddenAndNeverFinishes) {
  ParticleLayerDesc d = OneShot(10);
  d.enabled = 0;
  ParticleLayer layer;
  layer.Init(d);
  // 10 s, well past the longest life of 3 s, so a layer that emitted unseen would have finished
  // within the loop.
  for (int frame = 0; frame < 100; ++frame) {
    ASSERT_FALSE(layer.Update(0.1f));
    ASSERT_FALSE(layer.GetMeshObject()->IsVisible());
  }
  EXPECT_FALSE(layer.IsFinished());
  EXPECT_EQ(CountAlive(layer), 0);
}

TEST_F(Particles, TheStartDelayHoldsTheLayerBack) {
  ParticleLayerDesc d = OneShot(10);
  d.delay = 1.0f;
  ParticleLayer layer;
  layer.Init(d);
  // Three steps of 0.25 s reach 0.75 s, short of the delay. The fourth brings the sum to exactly
  // 1.0, which binary floats hold without rounding, and that already starts the layer: the delay
  // ends on reaching it, not on passing it.
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(layer.Update(0.25f));
  EXPECT_TRUE(layer.NeedsInit());
  layer.Update(0.25f);
  EXPECT_FALSE(layer.NeedsInit());
  EXPECT_GT(CountAlive(layer), 0);
}

TEST_F(Particles, OutOfViewALayerStopsSimulatingStayAliveSecondsAfterItLeftTheView) {
  ParticleLayerDesc d;
  d.computeAlways = 0;
  d.stayAlive = 2.0f;
  d.maxParticles = 10;
  // Long enough that slot 0 lives through the whole test, since its height is what shows whether
  // the layer was simulated.
  d.lifetime = 100.0f;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetPosition(OstVector_cl(0, 0, 0));
  // Looks along +x at the layer from 2000 units away. Further down the target is moved to x =
  // -4000, which turns the camera round and leaves the layer behind it.
  LookAt(OstVector_cl(-2000, 0, 200), OstVector_cl(0, 0, 200));
  for (int frame = 0; frame < 4; ++frame) {
    layer.Update(0.25f);
    // Visibility is known only from the last render, so each update needs one after it to have
    // something current to go by.
    Ostra::RenderScene();
  }
  ASSERT_TRUE(layer.GetMeshObject()->WasVisibleLastFrame());
  ASSERT_EQ(CountAlive(layer), 10);

  // The camera turns away; the next render finds the layer out of view.
  LookAt(OstVector_cl(-2000, 0, 200), OstVector_cl(-4000, 0, 200));
  Ostra::RenderScene();
  ASSERT_FALSE(layer.GetMeshObject()->WasVisibleLastFrame());
  int simulatedFrames = 0;
  for (int frame = 0; frame < 16; ++frame) {
    const float z = layer.GetSlots()[0].position[2];
    layer.Update(0.25f);
    // A simulated step moves the live particle, so an unchanged height means the update left the
    // slots alone.
    if (layer.GetSlots()[0].position[2] != z) ++simulatedFrames;
    Ostra::RenderScene();
  }
  EXPECT_EQ(simulatedFrames, 7);  // 0.25 .. 1.75 s; at 2 s it froze
  EXPECT_GE(layer.GetTimeOutOfView(), 2.0f);

  // Back in view it runs again.
  LookAt(OstVector_cl(-2000, 0, 200), OstVector_cl(0, 0, 200));
  // Without this render the update below would still go by the last frame, in which the layer was
  // out of view.
  Ostra::RenderScene();
  ASSERT_TRUE(layer.GetMeshObject()->WasVisibleLastFrame());
  const float z = layer.GetSlots()[0].position[2];
  layer.Update(0.25f);
  EXPECT_NE(layer.GetSlots()[0].position[2], z);
  EXPECT_EQ(layer.GetTimeOutOfView(), 0.0f);
}

TEST_F(Particles, OutOfViewALayerThatComputesAlwaysKeepsRunning) {
  ParticleLayerDesc d;
  d.maxParticles = 10;
  d.lifetime = 100.0f;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetPosition(OstVector_cl(0, 0, 0));
  LookAt(OstVector_cl(-2000, 0, 200), OstVector_cl(-4000, 0, 200));
  // One update before the loop gives birth to the particles (25 owed, 10 slots), so that slot 0
  // has a height to compare.
  layer.Update(0.25f);
  for (int frame = 0; frame < 20; ++frame) {
    Ostra::RenderScene();
    const float z = layer.GetSlots()[0].position[2];
    layer.Update(0.25f);
    ASSERT_NE(layer.GetSlots()[0].position[2], z) << frame;
  }
  // Only the box follows the particles: centre +- half the size.
  const ParticleSlot& s = layer.GetSlots()[0];
  EXPECT_GE(layer.GetBoundingBox().maxZ, s.position[2] + s.size * 0.5f - 1e-3f);
}

TEST_F(Particles, AFullInitFillsTheLayerAsIfItHadBeenRunning) {
  ParticleLayerDesc d;
  d.fullInit = 1;
  d.lifetime = 1.0f;  // so that a slot's age is its point of life
  d.lifetimeVariation = 0.0f;
  d.startColor[0] = 255, d.startColor[1] = 0, d.startColor[2] = 0, d.startColor[3] = 255;
  d.endColor[0] = 0, d.endColor[1] = 0, d.endColor[2] = 255, d.endColor[3] = 0;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetVisibilityCulling(false);
  layer.SetPosition(OstVector_cl(0, 0, 0));
  // With no time passing, normal emission owes nothing, so the live slots can only come from the
  // pre-fill.
  layer.Update(0.0f);
  ASSERT_EQ(CountAlive(layer), 50);  // (1 * 0.5 + 1) * 100 owed, 50 slots
  // Started at the wrong ends on purpose, so the first slot sets both. The checks after the loop
  // want the ages spread over the life, not bunched at one point.
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 50; ++i) {
    const ParticleSlot& s = layer.GetSlots()[i];
    SCOPED_TRACE(i);
    ASSERT_GE(s.age, 0.0f);
    ASSERT_LE(s.age, 1.0f);
    lo = std::fmin(lo, s.age);
    hi = std::fmax(hi, s.age);
    // The colour is the blend at t = age, shifted by 8.
    const int k = static_cast<int>(std::floor(s.age * 256.0f));
    // The right shift rounds down for negative products too, so a falling channel runs slightly
    // ahead of a rising one. At age 0.25, k is 64: red is 255 + (-16320 >> 8) = 255 - 64 = 191,
    // and blue is 16320 >> 8 = 63.
    EXPECT_EQ(s.color[0], 255 + ((-255 * k) >> 8));
    EXPECT_EQ(s.color[2], (255 * k) >> 8);
    EXPECT_EQ(s.color[3], 255 + ((-255 * k) >> 8));
    // Moved up from the birth point by the distance of its age (speed 100).
    EXPECT_NEAR(s.position[2], 100.0f * s.age, 0.2f * 100.0f * s.age + 1e-3f);
  }
  EXPECT_LT(lo, 0.2f);
  EXPECT_GT(hi, 0.8f);
}

TEST_F(Particles, ABirthTakesItsPlaceAndDirectionFromTheLayerPoseAndShape) {
  struct Case {
    int shape;
    float minDistance;
    float maxDistance;
  };
  // Shape 0 fills the ball, so distances from 0 to 10 are fine. Shape 2 puts births on its
  // surface, so the distance must be 10 within rounding.
  for (const Case& c : {Case{0, 0.0f, 10.0f}, Case{2, 10.0f - 1e-3f, 10.0f + 1e-3f}}) {
    SCOPED_TRACE(c.shape);
    ParticleLayerDesc d;
    d.shape = c.shape;
    d.radius[0] = d.radius[1] = d.radius[2] = 10.0f;
    d.centre[2] = 5.0f;  // turned with the layer: along x below
    d.direction[0] = 0, d.direction[1] = 0, d.direction[2] = 1;
    d.directionVariation[0] = d.directionVariation[1] = d.directionVariation[2] = 0.0f;
    ParticleLayer layer;
    layer.Init(d);
    layer.SetPosition(OstVector_cl(100, 0, 0));
    layer.SetOrientation(OstVector_cl(0, 90, 0));  // up turns into +x
    for (int i = 0; i < 20; ++i) {
      // Spawns into a slot outside the layer, which shows the birth on its own, without the ageing
      // and moving of an update.
      ParticleSlot s{};
      layer.SpawnParticle(s);
      const OstVector_cl p(s.position[0], s.position[1], s.position[2]);
      // The centre offset (0, 0, 5) is turned by the 90 degrees to (5, 0, 0) and added to the
      // position at x = 100, hence 105.
      const float r = (p - OstVector_cl(105, 0, 0)).GetLength();
      EXPECT_GE(r, c.minDistance);
      EXPECT_LE(r, c.maxDistance);
      EXPECT_NEAR(s.direction[0], 1.0f, 1e-5f);
      // SpawnParticle fills in the particle but leaves the alive flag to its caller.
      EXPECT_EQ(s.alive, 0);
    }
  }
  // A box birth: each axis within the radius.
  ParticleLayerDesc d;
  d.shape = 1;
  d.radius[0] = 1.0f, d.radius[1] = 2.0f, d.radius[2] = 3.0f;
  // World space applies only to the direction. The box is still turned with the layer, so its z
  // radius of 3 bounds x and its x radius of 1 bounds z.
  d.worldSpace = 1;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetPosition(OstVector_cl(0, 0, 0));
  layer.SetOrientation(OstVector_cl(0, 90, 0));
  for (int i = 0; i < 20; ++i) {
    ParticleSlot s{};
    layer.SpawnParticle(s);
    EXPECT_LE(std::fabs(s.position[0]), 3.0f);  // z turned into x
    EXPECT_LE(std::fabs(s.position[1]), 2.0f);
    EXPECT_LE(std::fabs(s.position[2]), 1.0f);
    EXPECT_GT(s.direction[2], 0.9f);  // world space: not turned
  }
}

TEST_F(Particles, TheColourBlendShiftsBy8) {
  ParticleLayerDesc d = OneShot(1);
  d.lifetime = 2.0f;
  d.lifetimeVariation = 0.0f;
  d.startColor[0] = 255, d.startColor[1] = 0, d.startColor[2] = 0, d.startColor[3] = 255;
  d.endColor[0] = 0, d.endColor[1] = 0, d.endColor[2] = 255, d.endColor[3] = 0;
  ParticleLayer layer;
  layer.Init(d);
  // The particle is not aged by the update that gives birth to it, so it still shows the start
  // colour although 0.5 s went by.
  layer.Update(0.5f);  // born, age 0
  const ParticleSlot& s = layer.GetSlots()[0];
  ASSERT_TRUE(s.alive);
  EXPECT_EQ(s.color[0], 255);
  layer.Update(1.0f);  // t = 0.5: (0 - 255) * 128 >> 8 = -128
  EXPECT_EQ(s.color[0], 127);
  EXPECT_EQ(s.color[1], 0);
  EXPECT_EQ(s.color[2], 127);
  EXPECT_EQ(s.color[3], 127);
  // The age is now 2.5 s of a 2 s life, and the blend is held at 1. Unclamped, t = 1.25 would take
  // red to 255 - 319 = -64, outside a colour byte.
  layer.Update(1.5f);  // past the end of life: t = 1
  EXPECT_EQ(s.color[0], 0);
  EXPECT_EQ(s.color[2], 255);
  EXPECT_EQ(s.color[3], 0);
  EXPECT_TRUE(s.finished);
}

// The quads' corners against the camera: all in the plane across the view
// direction, in the layer's corner order, with the uv of each corner.
TEST_F(Particles, QuadsFaceTheCameraForTwoCameraMatrices) {
  const OstVector_cl eyes[] = {OstVector_cl(-1000, 0, 100), OstVector_cl(-600, 700, 500)};
  for (const OstVector_cl& eye : eyes) {
    ParticleLayerDesc d;
    d.maxParticles = 3;
    d.lifetime = 100.0f;
    ParticleLayer layer;
    layer.Init(d);
    layer.SetVisibilityCulling(false);
    layer.SetPosition(OstVector_cl(0, 0, 0));
    // The camera is set before Update because the corners are computed there, from the camera
    // matrix of that moment.
    LookAt(eye, OstVector_cl(0, 0, 100));
    layer.Update(0.05f);
    ASSERT_EQ(CountAlive(layer), 3);
    OstMeshBuffer_cl* b = layer.GetMeshBuffer();
    ASSERT_EQ(b->GetPrimitiveCount(), 6);
    const OstMatrix3x3_cl cam = Ostra::Camera.GetRotationMatrix();
    const OstVector_cl forward = cam.GetColumn(0), left = cam.GetColumn(1), up = cam.GetColumn(2);
    const auto* v = static_cast<const uint8_t*>(b->LockVertices());
    const uint16_t* idx = b->LockIndices();
    const float uvs[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (int q = 0; q < 3; ++q) {
      const ParticleSlot& s = layer.GetSlots()[q];
      const OstVector_cl c(s.position[0], s.position[1], s.position[2]);
      const float half = s.size * 0.5f;
      // Minus left is right, so the order is top right, top left, bottom left, bottom right, which
      // matches the uv table above.
      const OstVector_cl expected[4] = {c + up * half - left * half, c + up * half + left * half,
                                        c - up * half + left * half, c - up * half - left * half};
      for (int k = 0; k < 4; ++k) {
        float f[5];
        // Copied out instead of cast, as the buffer is plain bytes. The five floats are position
        // and uv, and the colour follows at byte 20.
        std::memcpy(f, v + (4 * q + k) * 24, sizeof f);
        const OstVector_cl p(f[0], f[1], f[2]);
        EXPECT_NEAR((p - c).Dot(forward), 0.0f, 1e-3f);
        EXPECT_NEAR((p - expected[k]).GetLength(), 0.0f, 1e-3f);
        EXPECT_EQ(f[3], uvs[k][0]);
        EXPECT_EQ(f[4], uvs[k][1]);
        EXPECT_EQ(std::memcmp(v + (4 * q + k) * 24 + 20, s.color, 4), 0);
      }
      const int base = 4 * q;
      // Two triangles that share the diagonal from corner 1 to corner 3. For the second quad the
      // base is 4, giving 5, 6, 7 and 4, 5, 7.
      const int want[6] = {base + 1, base + 2, base + 3, base, base + 1, base + 3};
      for (int k = 0; k < 6; ++k) EXPECT_EQ(idx[6 * q + k], want[k]);
      // The box holds each centre +- half.
      const OstBoundingBox_cl& box = layer.GetBoundingBox();
      EXPECT_LE(box.minZ, c.z - half);
      EXPECT_GE(box.maxZ, c.z + half);
    }
    b->UnLockIndices();
    b->UnLockVertices();
  }
}

TEST_F(Particles, SpinAndDistortionKeepTheQuadAcrossTheView) {
  ParticleLayerDesc d;
  d.maxParticles = 2;
  d.lifetime = 100.0f;
  d.rotation = 1;
  d.rotationStartSpeed = d.rotationEndSpeed = 1.0f;
  d.distort = 1;
  // Start and end are equal, so the vector is 30 long at whatever age the quad is measured.
  d.distortionStart[1] = 30.0f;  // along left
  d.distortionEnd[1] = 30.0f;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetVisibilityCulling(false);
  layer.SetPosition(OstVector_cl(0, 0, 0));
  LookAt(OstVector_cl(-1000, 0, 0), OstVector_cl(0, 0, 0));
  layer.Update(0.05f);
  // The first update only gives birth; this one lets the particles age and spin for 0.5 s before
  // the corners are read.
  layer.Update(0.5f);
  const OstVector_cl forward = Ostra::Camera.GetRotationMatrix().GetColumn(0);
  const auto* v = static_cast<const uint8_t*>(layer.GetMeshBuffer()->LockVertices());
  for (int q = 0; q < 2; ++q) {
    const ParticleSlot& s = layer.GetSlots()[q];
    const OstVector_cl c(s.position[0], s.position[1], s.position[2]);
    float f0[3], f1[3];
    std::memcpy(f0, v + (4 * q) * 24, sizeof f0);
    std::memcpy(f1, v + (4 * q + 1) * 24, sizeof f1);
    const OstVector_cl p0(f0[0], f0[1], f0[2]), p1(f1[0], f1[1], f1[2]);
    EXPECT_NEAR((p0 - c).Dot(forward), 0.0f, 1e-2f);
    // u is the distortion vector (30 long), v the size across it.
    EXPECT_NEAR(((p0 + p1) * 0.5f - c).GetLength(), 30.0f, 1e-2f);
    // Corners 0 and 1 lie one size to either side of the tip of the distortion vector, so their
    // edge is twice the size. An undistorted quad has an edge of one size.
    EXPECT_NEAR((p1 - p0).GetLength(), 2.0f * s.size, 1e-2f);
  }
  layer.GetMeshBuffer()->UnLockVertices();
}

// Collision 1 traces the entities (the toolkit's second mode word), 2 the
// world and its terrain (the first), 3 both.
TEST_F(Particles, ACollidingParticleBouncesOffTheFloorWithSevenTenthsOfItsDirection) {
  struct Case {
    int collision;
    bool floorEntity;  // else the terrain at -782
    bool bounces;
  };
  // The first four cases must bounce and the last four must not: the collision modes 1 and 2 each
  // ignore the other's kind of floor, and 0 ignores both.
  constexpr Case kCases[] = {
      {1, true, true},  {2, false, true},  {3, true, true},   {3, false, true},
      {0, true, false}, {0, false, false}, {1, false, false}, {2, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.collision << (c.floorEntity ? " entity" : " terrain"));
    const float floorZ = c.floorEntity ? 0.0f : -782.0f;
    OstBaseEntity_cl* slab = nullptr;
    if (c.floorEntity) {
      slab = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0, 0, 0));
      ASSERT_NE(slab, nullptr);
      slab->SetTraceAccuracy(2);
      // The top of the slab lies at z = 0, which is the floor height used for the entity cases.
      slab->SetCustomTraceBBox(OstBoundingBox_cl(-1000, -1000, -10, 1000, 1000, 0));
    }
    ParticleLayerDesc d = OneShot(1);
    d.collision = c.collision;
    d.direction[2] = -1.0f;
    d.directionVariation[0] = d.directionVariation[1] = d.directionVariation[2] = 0.0f;
    d.lifetime = 10.0f;
    d.lifetimeVariation = 0.0f;
    ParticleLayer layer;
    layer.Init(d);
    layer.SetPosition(OstVector_cl(10, 20, floorZ + 50.0f));
    layer.Update(0.5f);  // born 50 above the floor, heading down at 100
    const ParticleSlot& s = layer.GetSlots()[0];
    ASSERT_TRUE(s.alive);
    layer.Update(1.0f);  // crosses the floor
    // The bounce does not hold the particle at the floor. At speed 100 it travels the full 100
    // units, from 50 above to 50 below, and only its direction is changed, from -1 to +0.7, for
    // the steps after.
    EXPECT_NEAR(s.position[2], floorZ - 50.0f, 1e-3f);
    EXPECT_NEAR(s.direction[0], 0.0f, 1e-6f);
    EXPECT_NEAR(s.direction[2], c.bounces ? 0.7f : -1.0f, 1e-5f);
    // The slab must go before the next case, or a particle meant for an empty scene could hit it.
    if (slab != nullptr) Ostra::Game.RemoveEntity(slab);
  }
}

// A resting layer (speeds 0) and a layer whose particles live 0 seconds
// would divide by 0; updated and pre-filled, they stay finite.
TEST_F(Particles, ZeroSpeedsAndZeroLifetimesKeepEverythingFinite) {
  struct Case {
    const char* name;
    float speed;
    float lifetime;
  };
  for (const Case& c : {Case{"resting", 0.0f, 2.0f}, Case{"instant", 100.0f, 0.0f}}) {
    for (uint8_t fullInit : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << " full init " << int{fullInit});
      ParticleLayerDesc d;
      d.maxParticles = 10;
      d.speedStart = d.speedEnd = c.speed;
      d.gravity[2] = -10.0f;
      d.lifetime = c.lifetime;
      d.lifetimeVariation = 0.0f;
      d.fullInit = fullInit;
      d.startColor[0] = 200;
      d.endColor[0] = 100;
      ParticleLayer layer;
      layer.Init(d);
      layer.SetVisibilityCulling(false);
      layer.SetPosition(OstVector_cl(0, 0, 0));
      for (int frame = 0; frame < 30; ++frame) {
        // The first update passes no time, which puts zero elapsed time on top of the zero speed
        // or lifetime. With full init the slots are filled in that same update.
        layer.Update(frame == 0 ? 0.0f : 0.1f);
        for (int i = 0; i < layer.GetNumSlots(); ++i) {
          const ParticleSlot& s = layer.GetSlots()[i];
          if (!s.alive) continue;
          ASSERT_TRUE(Finite(s.position, 3)) << frame << " slot " << i;
          ASSERT_TRUE(Finite(s.direction, 3)) << frame << " slot " << i;
          ASSERT_TRUE(std::isfinite(s.size) && std::isfinite(s.age));
          // Red runs from 200 to 100, so a value outside that range means the blend factor left 0
          // to 1.
          ASSERT_GE(s.color[0], 100);
          ASSERT_LE(s.color[0], 200);
          // Frame 0 is left out because no time has passed in it; from then on a finished particle
          // must show the end colour.
          if (c.lifetime == 0.0f && frame > 0 && s.finished) {
            EXPECT_EQ(s.color[0], 100);
          }
        }
        if (c.speed == 0.0f && frame == 5) {
          // Resting: gravity alone moves it down.
          EXPECT_LT(layer.GetSlots()[0].position[2], 0.0f);
        }
      }
      const OstBoundingBox_cl& box = layer.GetBoundingBox();
      const float corners[6] = {box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ};
      EXPECT_TRUE(Finite(corners, 6));
    }
  }
}

TEST_F(Particles, ANewPositionMovesTheBoxAndLeavesBornParticlesWhereTheyAre) {
  ParticleLayerDesc d;
  d.maxParticles = 5;
  d.lifetime = 100.0f;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetVisibilityCulling(false);
  layer.SetPosition(OstVector_cl(0, 0, 0));
  layer.Update(0.05f);
  // Kept by value, so that the shift below cannot change what it is compared with.
  const OstBoundingBox_cl before = layer.GetBoundingBox();
  const float x = layer.GetSlots()[0].position[0];
  layer.SetPosition(OstVector_cl(100, 0, 0));
  // SetPosition shifts the existing box by the difference between new and old position, here 100
  // along x, without waiting for an update. The visibility object's box has to follow, since the
  // view test would otherwise use the old place.
  EXPECT_FLOAT_EQ(layer.GetBoundingBox().minX, before.minX + 100.0f);
  EXPECT_FLOAT_EQ(layer.GetBoundingBox().maxX, before.maxX + 100.0f);
  EXPECT_EQ(layer.GetSlots()[0].position[0], x);
  const OstBoundingBox_cl& vis = layer.GetMeshObject()->GetVisibilityObject()->GetBoundingBox();
  EXPECT_FLOAT_EQ(vis.minX, before.minX + 100.0f);

  // This is the call that carries born particles along; SetPosition affects only later births.
  layer.MoveParticles(OstVector_cl(7, 0, 0));
  EXPECT_EQ(layer.GetSlots()[0].position[0], x + 7.0f);
}

TEST_F(Particles, TheFirstPositionDoesNotMoveTheBox) {
  ParticleLayer layer;
  layer.Init(ParticleLayerDesc());
  EXPECT_EQ(layer.GetPosition().x, ParticleLayer::kUnsetPosition);
  layer.SetPosition(OstVector_cl(100, 0, 0));
  // The position is still the unset marker, so there is no old place to take a difference from.
  // Shifting by 100 minus the marker would throw the box far away.
  EXPECT_EQ(layer.GetBoundingBox().minX, 0.0f);
  EXPECT_EQ(layer.GetMeshObject()->GetVisibilityObject(), nullptr);
}

TEST_F(Particles, TerminateHidesTheLayerAndTheNextUpdateReportsIt) {
  ParticleLayer layer;
  layer.Init(ParticleLayerDesc());
  layer.Update(0.05f);
  layer.Terminate();
  EXPECT_FALSE(layer.GetMeshObject()->IsVisible());
  EXPECT_EQ(layer.GetDrawnCount(), 0);
  EXPECT_TRUE(layer.Update(0.05f));
  // A terminated continuous layer is reported only by the return value of Update; IsFinished stays
  // false for it.
  EXPECT_FALSE(layer.IsFinished());  // type 1 is never finished by itself
  // Reset makes the layer visible again by itself, without an update in between.
  layer.Reset();
  EXPECT_FALSE(layer.IsTerminated());
  EXPECT_TRUE(layer.GetMeshObject()->IsVisible());
}

TEST_F(Particles, ParametersApplyToARunningLayer) {
  ParticleLayer layer;
  layer.Init(ParticleLayerDesc(1));
  ParticleLayerDesc d;
  layer.GetParameters(d);
  EXPECT_EQ(d.priority, -1);
  d.priority = 4;
  d.blendingMode = 1;
  d.maxParticles = 500;
  layer.SetParameters(d);
  EXPECT_EQ(layer.GetMeshObject()->GetSubOrder(), -4);
  EXPECT_EQ(layer.GetMeshBuffer()->GetDefaultTransparency(), 2);
  // The slots and the mesh are sized once by Init, so a new maximum of 500 cannot take effect, and
  // the stored description is set back to the 50 that really exist.
  EXPECT_EQ(layer.GetNumSlots(), 50);
  EXPECT_EQ(layer.GetDescription().maxParticles, 50);

  layer.SetTexture("");
  EXPECT_STREQ(layer.GetDescription().textureName.GetBuffer(), ParticleLayerDesc::kDefaultTexture);
}

TEST_F(Particles, TheShaderEffectIsSetByTheDescriptionAndRemovedWhenItHasNoneAgain) {
  ParticleLayerDesc d;
  d.hasShader = 1;
  d.shaderName = "Light_Default_Fade";
  ParticleLayer layer;
  layer.Init(d);
  const int effect = layer.GetMeshBuffer()->GetDefaultEffect();
  EXPECT_NE(effect, 0);
  // Changing only the blending must leave the effect in place, while clearing hasShader below must
  // take it off the buffer.
  d.blendingMode = 2;
  layer.SetParameters(d);
  EXPECT_EQ(layer.GetMeshBuffer()->GetDefaultEffect(), effect);
  d.hasShader = 0;
  layer.SetParameters(d);
  EXPECT_EQ(layer.GetMeshBuffer()->GetDefaultEffect(), 0);
}

TEST_F(Particles, AResetWithoutFullInitFreesTheFinishedSlots) {
  ParticleLayerDesc d = OneShot(10);
  d.lifetime = 0.2f;
  d.lifetimeVariation = 0.0f;
  ParticleLayer layer;
  layer.Init(d);
  layer.SetVisibilityCulling(false);
  // 0.1 s at 100 a second owes exactly the 10 births the layer has slots for. The five updates
  // after it add 0.5 s, past the life of 0.2 s, so all ten are finished but still occupy their
  // slots.
  layer.Update(0.1f);
  for (int frame = 0; frame < 5; ++frame) layer.Update(0.1f);
  ASSERT_EQ(CountAlive(layer), 10);
  ASSERT_EQ(CountAlive(layer, true), 0);
  // Reset has to free the occupied slots, or the next update would find no room for new births.
  layer.Reset();
  EXPECT_EQ(CountAlive(layer), 0);
  EXPECT_FALSE(layer.IsTerminated());
  layer.Update(0.1f);
  EXPECT_EQ(CountAlive(layer, true), 10);  // born again
}

TEST_F(Particles, TheStateRoundTrips) {
  ParticleLayer a;
  a.Init(ParticleLayerDesc());
  a.SetPosition(OstVector_cl(1, 2, 3));
  a.SetOrientation(OstVector_cl(30, 0, 0));
  a.Update(0.5f);
  ParticleLayerState state;
  a.GetState(state);

  ParticleLayer b;
  b.Init(ParticleLayerDesc());
  // The state does not carry the slots, so they are copied separately. Both layers were made from
  // the same description and have 50 slots each, which is what makes a plain copy of that length
  // fit.
  std::memcpy(b.GetSlots(), a.GetSlots(), sizeof(ParticleSlot) * 50);
  b.SetState(state);
  ParticleLayerState again;
  b.GetState(again);
  EXPECT_EQ(std::memcmp(&state, &again, sizeof state), 0);
  EXPECT_EQ(b.GetPosition().y, 2.0f);
  // The state also carries that the slots are already initialised; without it the next update
  // would treat the restored layer as a new one.
  EXPECT_FALSE(b.NeedsInit());
}

}  // namespace
