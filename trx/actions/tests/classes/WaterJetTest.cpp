// The water jet: its bit-pattern square root, the curve as it grows, its
// traces, the push on a body, and the band mesh.
#include "actions/classes/EWaterJet.h"
#include "classes/BookkeepingFixture.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using actions_test::BookkeepingTest;
using actions_test::RecordingObject;

// Copies the bytes, because reading a float through an integer pointer is undefined behaviour in
// C++. With the bits in hand, the square root can be compared exactly, without float tolerance.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
float FromBits(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Both values are IEEE single-precision bit patterns, not numbers to be converted.
struct SqrtCase {
  uint32_t input;
  uint32_t expected;
};
// Each row fits expected = (input >> 1) + 0x1fc00000. For 2.0, 0x40000000 >> 1 is 0x20000000, and
// adding 0x1fc00000 gives 0x3fc00000, which is 1.5. Even powers of two such as 1 and 0.25 come out
// exact.
constexpr SqrtCase kSqrtCases[] = {
    {0x00000000u, 0x1fc00000u},  // 0 gives a tiny value, not 0
    {0x3f800000u, 0x3f800000u},  // 1
    {0x40000000u, 0x3fc00000u},  // 2 gives 1.5
    {0x3e800000u, 0x3f000000u},  // 0.25 gives 0.5
    {0x7149f2cau, 0x5864f965u},  // 1e30
    {0x7f800000u, 0x5f800000u},  // infinity (a rise of 0) gives 2^64
};

TEST(WaterJetSqrt, HalvesTheExponentOnTheBitPattern) {
  for (const auto& c : kSqrtCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.input);
    EXPECT_EQ(Bits(EWaterJet::BitPatternSqrt(FromBits(c.input))), c.expected);
  }
  // Not the library's root.
  EXPECT_NE(EWaterJet::BitPatternSqrt(2.0f), std::sqrt(2.0f));
}

// Physics that reports a hit on the segment that first reaches a set
// horizontal distance from the jet's origin, and records the forces.
class JetPhysics : public EObjectPhysicsServices {
 public:
  struct Force {
    PHObject* object;
    int body;
    OstVector_cl point;
    OstVector_cl force;
  };
  // Constructing the object installs it as the physics service and destroying it removes it again,
  // so one must exist for as long as a jet may trace.
  JetPhysics() { Set(this); }
  ~JetPhysics() override { Set(nullptr); }

  // A segment covers the distances after its start up to and including its end, so an entry at 150
  // answers the segment from 100 to 150 but not the one from 150 to 200. An entry at 0 would never
  // be hit. Height plays no part, and if several entries fit, the first in the list wins.
  bool TraceJetSegment(const OstVector_cl& start, const OstVector_cl& end,
                       JetTraceHit& hit) override {
    ++traces;
    const float reached = std::hypot(end.x - origin.x, end.y - origin.y);
    const float before = std::hypot(start.x - origin.x, start.y - origin.y);
    for (const auto& entry : hits) {
      if (entry.first <= reached && entry.first > before) {
        hit = entry.second;
        return true;
      }
    }
    return false;
  }
  void ApplyForce(PHObject* object, int body, const OstVector_cl& point,
                  const OstVector_cl& force) override {
    forces.push_back({object, body, point, force});
  }

  // Must equal the jet's own origin, or the distances in hits fall on other segments; MakeJet
  // keeps the two in step.
  OstVector_cl origin;
  std::vector<std::pair<float, JetTraceHit>> hits;
  std::vector<Force> forces;
  int traces = 0;
};

// Makes a handle that is only good for comparing; it points at no object and must not be
// dereferenced.
PHObject* FakeHandle(uintptr_t n) {
  return reinterpret_cast<PHObject*>(n);
}

class WaterJetTest : public BookkeepingTest {
 protected:
  // The jet goes first, while the particle manager and the base fixture's services still exist,
  // and the manager goes before the base fixture is torn down.
  void TearDown() override {
    jet.reset();
    ParticleManager::DestroyInstance();
    BookkeepingTest::TearDown();
  }
  // A jet of the owner from (0, 0, 100) towards (distance, 0, 0).
  EWaterJet& MakeJet(float distance, float elevation = 25.0f) {
    owner = Add(ACTOR_VEHICLE);
    jet = std::make_unique<EWaterJet>(owner);
    jet->origin = OstVector_cl(0.0f, 0.0f, 100.0f);
    jet->target = OstVector_cl(distance, 0.0f, 0.0f);
    jet->elevation = elevation;
    physics.origin = jet->origin;
    return *jet;
  }
  // Switched on at game time 10, then updated once the reach has grown.
  void Grow() {
    game.gameTime = 10.0f;
    jet->SetActive(true);
    game.gameTime = 11.0f;
    jet->Update();
  }
  std::vector<float> Distances() const {
    std::vector<float> out;
    for (int i = 0; i < jet->GetPointCount(); ++i) out.push_back(jet->GetPoint(i).x);
    return out;
  }

  JetPhysics physics;
  RecordingObject* owner = nullptr;
  std::unique_ptr<EWaterJet> jet;
};

TEST_F(WaterJetTest, AFullyGrownJetEndsAtTheLastStepNotBeyondTheTarget) {
  MakeJet(120.0f);
  Grow();
  // Points lie every 50 units of horizontal distance. The next would be at 150, past the target at
  // 120, so the jet ends at 100, with one trace for each of its two segments.
  EXPECT_EQ(Distances(), (std::vector<float>{50.0f, 100.0f}));
  EXPECT_EQ(physics.traces, 2);
  EXPECT_FALSE(jet->IsSplashHeld());
  ASSERT_NE(jet->GetMeshObject(), nullptr);
  EXPECT_TRUE(jet->GetMeshObject()->IsVisible());
  ASSERT_NE(jet->GetSplash(), nullptr);
  EXPECT_EQ(jet->GetSplash()->GetPosition().x, 100.0f);
}

TEST_F(WaterJetTest, InTheStepItIsSwitchedOnTheJetIsOnePointAboveTheNozzleOrNone) {
  struct Case {
    float distance;
    int points;
  };
  for (const Case c : {Case{120.0f, 1}, Case{50.0f, 1}, Case{49.0f, 0}}) {
    SCOPED_TRACE(c.distance);
    MakeJet(c.distance);
    // The time stays the same between switching on and updating, so the reach is still zero. The
    // target's distance alone decides the count: a step of 50 fits into 120 and 50 but not into
    // 49.
    game.gameTime = 3.0f;
    jet->SetActive(true);
    jet->Update();
    ASSERT_EQ(jet->GetPointCount(), c.points);
    if (c.points == 0) {
      EXPECT_TRUE(jet->IsSplashHeld());
      continue;
    }
    const EWaterJet::Point& p = jet->GetPoint(0);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    // The height of s = 50 on a curve of no reach (a straight line).
    EXPECT_FLOAT_EQ(p.z, 100.0f + 50.0f * std::tan(25.0f * 0.017453292f));
  }
}

TEST_F(WaterJetTest, AJetWithoutHorizontalDistanceHoldsTheSplashAndHidesTheMesh) {
  MakeJet(300.0f);
  // The jet is grown first so that a visible mesh and a splash exist for the second update to hide
  // and stop.
  Grow();
  ASSERT_NE(jet->GetMeshObject(), nullptr);
  jet->target = OstVector_cl(0.0f, 0.0f, 500.0f);
  jet->Update();
  EXPECT_EQ(jet->GetPointCount(), 0);
  EXPECT_TRUE(jet->IsSplashHeld());
  EXPECT_TRUE(jet->GetSplash()->IsStopped());
  EXPECT_FALSE(jet->GetMeshObject()->IsVisible());
}

TEST_F(WaterJetTest, AnElevationOfZeroActsAsATenthOfADegree) {
  MakeJet(400.0f, 0.1f);
  Grow();
  std::vector<float> tenth;
  for (int i = 0; i < jet->GetPointCount(); ++i) tenth.push_back(jet->GetPoint(i).z);
  // Negative elevations are raised to the same minimum as zero. The heights must match the 0.1
  // degree jet exactly, since the same angle goes through the same arithmetic.
  for (float elevation : {0.0f, -5.0f}) {
    MakeJet(400.0f, elevation);
    Grow();
    std::vector<float> heights;
    for (int i = 0; i < jet->GetPointCount(); ++i) heights.push_back(jet->GetPoint(i).z);
    EXPECT_EQ(heights, tenth) << elevation;
  }
}

TEST_F(WaterJetTest, ABodyHitIsPushedWithThreeHundredAlongTheLastSegment) {
  MakeJet(400.0f);
  EObjectPhysicsServices::JetTraceHit hit;
  hit.collisionObject = FakeHandle(0x10);
  hit.bodyObject = FakeHandle(0x20);
  hit.body = 1;
  hit.contactPoint = OstVector_cl(140.0f, 0.0f, 120.0f);
  // The entry at 150 is met by the third segment, from 100 to 150. The jet then ends at the
  // contact point, x = 140, in place of the regular step.
  physics.hits.push_back({150.0f, hit});
  Grow();
  ASSERT_EQ(physics.forces.size(), 1u);
  const JetPhysics::Force& force = physics.forces[0];
  // The force goes to the body's object, not to the collision object that was hit, which is why
  // the two handles differ.
  EXPECT_EQ(force.object, FakeHandle(0x20));
  EXPECT_EQ(force.body, 1);
  EXPECT_FLOAT_EQ(force.point.x, 140.0f);
  EXPECT_NEAR(force.force.GetLength(), 300.0f, 1e-3f);
  // Along the segment from s = 100 to s = 150, which runs along +x.
  EXPECT_GT(force.force.x, 0.0f);
  EXPECT_EQ(jet->GetPointCount(), 3);
  EXPECT_FLOAT_EQ(jet->GetPoint(2).x, 140.0f);
  EXPECT_FLOAT_EQ(jet->GetPoint(2).z, 120.0f);
}

TEST_F(WaterJetTest, HitsOnTheOwnerAndWhatItHostsAreIgnoredOthersEndTheJet) {
  MakeJet(400.0f);
  RecordingObject* hosted = Add(ACTOR_OBJECT);
  hosted->SetParentHouseId(owner->GetID());
  RecordingObject* other = Add(ACTOR_OBJECT);
  EObjectPhysicsServices::JetTraceHit onOwner;
  onOwner.collisionObject = FakeHandle(0x30);
  onOwner.owner = owner;
  // The copies keep the collision object, so the hits differ only in whom they name: the owner, an
  // object whose parent house is the owner, the owner through the entity field, and a stranger.
  EObjectPhysicsServices::JetTraceHit onHosted = onOwner;
  onHosted.owner = hosted;
  EObjectPhysicsServices::JetTraceHit onEntity = onOwner;
  onEntity.owner = nullptr;
  onEntity.entityOwner = owner;
  EObjectPhysicsServices::JetTraceHit onOther = onOwner;
  onOther.owner = other;
  onOther.point = OstVector_cl(240.0f, 0.0f, 50.0f);
  physics.hits = {{50.0f, onOwner}, {100.0f, onHosted}, {150.0f, onEntity}, {250.0f, onOther}};
  Grow();
  // The first three hits leave the regular steps at 50, 100 and 150 untouched. The stranger's hit
  // at 250 ends the jet at its own point, x = 240. None of the hits is given a body, so nothing is
  // pushed.
  EXPECT_EQ(Distances(), (std::vector<float>{50.0f, 100.0f, 150.0f, 200.0f, 240.0f}));
  EXPECT_TRUE(physics.forces.empty());
}

TEST_F(WaterJetTest, NeverMoreThanAHundredPointsOrTraces) {
  // At 50 units a step, 20000 would take 400 points, four times the limit.
  MakeJet(20000.0f, 60.0f);
  Grow();
  EXPECT_EQ(jet->GetPointCount(), EWaterJet::kMaxPoints);
  // Without a hit the walk goes on, but the points stop at 100.
  physics.traces = 0;
  jet->trace = false;
  jet->Update();
  EXPECT_EQ(jet->GetPointCount(), EWaterJet::kMaxPoints);
  EXPECT_EQ(physics.traces, 0);
}

TEST_F(WaterJetTest, TheMeshBufferAndObjectAreMadeOnceAndTheVerticesFollowThePoints) {
  MakeJet(120.0f);
  Grow();
  OstMeshBuffer_cl* buffer = jet->GetMeshBuffer();
  OstMeshBufferObject_cl* object = jet->GetMeshObject();
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(object, nullptr);
  // Each point closes one segment that starts at the point before it, or at the nozzle for the
  // first. Two points therefore make two segments, and 16 primitives mean eight for each.
  EXPECT_EQ(buffer->GetVertexCount(), 2 * EWaterJet::kVerticesPerSegment);
  EXPECT_EQ(buffer->GetPrimitiveCount(), 16);
  EXPECT_EQ(buffer->GetVertexDescriptor().stride, 36);
  EXPECT_EQ(object->GetOrder(), 0x8000);
  jet->target = OstVector_cl(320.0f, 0.0f, 0.0f);
  jet->Update();
  EXPECT_EQ(jet->GetMeshBuffer(), buffer);
  EXPECT_EQ(jet->GetMeshObject(), object);
  // A distance of 320 holds six steps of 50. The buffer is resized in place, so pointers to it and
  // to the mesh object stay valid while the jet changes length.
  EXPECT_EQ(buffer->GetVertexCount(), 6 * EWaterJet::kVerticesPerSegment);
  // The first vertex is the nozzle's centre, opaque; the second an edge,
  // transparent, 7.5 above it.
  const auto* vertices = reinterpret_cast<const EWaterJet::Vertex*>(buffer->GetVertexMemory());
  EXPECT_FLOAT_EQ(vertices[0].z, 100.0f);
  EXPECT_EQ(vertices[0].a, 255);
  EXPECT_FLOAT_EQ(vertices[0].v, 0.5f);
  EXPECT_FLOAT_EQ(vertices[1].z, 107.5f);
  EXPECT_EQ(vertices[1].a, 0);
  // Switching off hides the mesh and terminates the splash.
  jet->SetActive(false);
  EXPECT_FALSE(object->IsVisible());
}

}  // namespace
