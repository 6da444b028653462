// The fire hose between a test person and a hydrant on flat ground, made
// through the scene: the short arc and the lying section, the bends, the
// legs and crossing points the actions ask for, the strips facing the
// camera, the ids across a load, and the save record.
#include "decals/DecalSceneFixture.h"

#include "environment/hose/EFireHose.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "gfx/world/VCamera.h"
#include "world/scene/ESceneNeighbours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using decal_test::kGroundHeight;

// The hose sits this high above the ground.
constexpr float kHoseZ = kGroundHeight + EFireHose::kRadius;

// The scene's AddFireHose gets its hoses from the registered neighbour, so with this one set each
// hose it makes is an EFireHose. The cast in FireHoses::Connect rests on that.
class HoseNeighbours : public ESceneNeighbours {
 public:
  ESceneFireHose* CreateFireHose(ESceneObject* person, ESceneObject* target) override {
    return EFireHose::Connect(person, target);
  }
};

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance between the
// points. A tolerance of 0 asks for equal values.
void ExpectPoint(const OstVector_cl& actual, const OstVector_cl& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each test starts with a hydrant at the origin, a person at x = 200 and no hose. Tests call
// Update by hand, so they decide how many updates a position gets.
class FireHoses : public decal_test::DecalSceneTest {
 protected:
  // The neighbour has to be registered before the first Connect. The last id goes back to 0
  // because it is static and would otherwise carry over from the test before.
  void SetUp() override {
    decal_test::DecalSceneTest::SetUp();
    ESceneNeighbours::Set(&neighbours);
    EFireHose::SetLastId(0);
    hydrant = AddObject(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, kGroundHeight));
    person = AddObject(ACTOR_PERSON, OstVector_cl(200.0f, 0.0f, kGroundHeight));
  }
  // The base is torn down while the neighbour is still registered. The static pointer is then
  // cleared, because the neighbour is a member of this fixture and dies with it.
  void TearDown() override {
    decal_test::DecalSceneTest::TearDown();
    ESceneNeighbours::Set(nullptr);
  }

  // The person stands so that its nozzle (10 behind it) is at (x, y).
  void NozzleAt(float x, float y, EGenericObject* who = nullptr) {
    (who != nullptr ? who : person)->SetPosition(OstVector_cl(x + 10.0f, y, kGroundHeight));
  }
  EFireHose* Connect(EGenericObject* holder = nullptr, EGenericObject* to = nullptr) {
    return static_cast<EFireHose*>(
        scene->AddFireHose(holder != nullptr ? holder : person, to != nullptr ? to : hydrant));
  }
  // Outlet at the hydrant (0, 0): a bend at the end of a 501 long section,
  // then out along y until the nozzle is 700 from bend 1.
  EFireHose* TwoBendHose() {
    // The order of the four updates matters, as a bend is laid where the section ended in the
    // update before. The first lays section 1 out to x = 70 + 29 * 11.7 = 409.3, the second makes
    // that end bend 1, the third lays section 2 at y = 400 and the fourth, at y = 700, makes its
    // end bend 2.
    NozzleAt(501.0f, 0.0f);
    EFireHose* hose = Connect();
    hose->Update();
    hose->Update();
    const OstVector_cl bend1 = hose->GetJoint(EFireHose::kBend1);
    NozzleAt(bend1.x, 400.0f);
    hose->Update();
    NozzleAt(bend1.x, 700.0f);
    hose->Update();
    return hose;
  }

  HoseNeighbours neighbours;
  EGenericObject* hydrant = nullptr;
  EGenericObject* person = nullptr;
};

// Takes both sides of the limit, where the two shapes meet: the arc's step of C / 15 is 10 at 150,
// which puts its points 6, 7 and 8 at 60, 70 and 80. The lying shape has its last drop point, its
// ground contact and its first rise point at the same places.
TEST_F(FireHoses, BelowC150TheHoseIsOneArcAndFrom150ItsLyingSectionShows) {
  struct Case {
    float length;
    bool sectionShown;
  } const cases[] = {{149.0f, false}, {150.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    NozzleAt(c.length, 0.0f);
    EFireHose* hose = Connect();
    ASSERT_NE(hose, nullptr);
    EXPECT_EQ(person->GetFireHose(), hose);
    EXPECT_EQ(hydrant->GetFireHose(), hose);
    hose->Update();
    EXPECT_EQ(hose->GetState(), 0);
    EXPECT_FALSE(hose->IsReset());
    ExpectPoint(hose->GetOutlet(), OstVector_cl(0.0f, 0.0f, kGroundHeight), 1e-4f);
    ExpectPoint(hose->GetNozzle(), OstVector_cl(c.length, 0.0f, kGroundHeight), 1e-4f);
    EXPECT_EQ(hose->IsStripVisible(EFireHose::kSection1), c.sectionShown);
    EXPECT_TRUE(hose->IsStripVisible(EFireHose::kSourceDrop));
    EXPECT_TRUE(hose->IsStripVisible(EFireHose::kNozzleRise));
    EXPECT_FALSE(hose->IsStripVisible(EFireHose::kSection2));
    EXPECT_FALSE(hose->IsStripVisible(EFireHose::kSection3));
    // Couplings 1 and 2 belong to the bends and stay hidden while the state is 0.
    for (int i = 1; i < 3; ++i) EXPECT_TRUE(hose->GetCoupling(i)->IsInvisibleInWorld());
    EXPECT_FALSE(hose->GetCoupling(0)->IsInvisibleInWorld());
    if (c.sectionShown) {
      // The lying section starts 70 out, on the ground; of no length at 150.
      ExpectPoint(hose->GetJoint(EFireHose::kGroundContact), OstVector_cl(70.0f, 0.0f, kHoseZ),
                  1e-3f);
      ExpectPoint(hose->GetSectionPoint(0, 29), OstVector_cl(70.0f, 0.0f, kHoseZ), 1e-3f);
      ExpectPoint(hose->GetDropPoint(6), OstVector_cl(60.0f, 0.0f, kHoseZ), 1e-3f);
      ExpectPoint(hose->GetRisePoint(0), OstVector_cl(80.0f, 0.0f, kHoseZ), 1e-3f);
    } else {
      // The arc: step 6 of 15 sagged by C / 150 of the way to the ground,
      // and every joint at the middle of the arc's low points.
      const float step = c.length / 15.0f;
      // For 149 the step is 9.933 and the sag 0.993, so drop point 6 is at x = 59.6, the joints
      // are at 69.5 and the first rise point is at 79.5, all slightly below kHoseZ.
      const float sag = c.length / 150.0f;
      ExpectPoint(hose->GetDropPoint(6),
                  OstVector_cl(6.0f * step, 0.0f, kGroundHeight + EFireHose::kRadius * sag), 1e-3f);
      ExpectPoint(hose->GetRisePoint(0),
                  OstVector_cl(8.0f * step, 0.0f, kGroundHeight + EFireHose::kRadius * sag), 1e-3f);
      for (EFireHose::Joint joint : {EFireHose::kGroundContact, EFireHose::kBend1,
                                     EFireHose::kBend2, EFireHose::kRiseStart}) {
        ExpectPoint(hose->GetJoint(joint),
                    OstVector_cl(7.0f * step, 0.0f, kGroundHeight + EFireHose::kRadius * sag),
                    1e-3f);
      }
    }
    // The couplings: the lit objects' effect with bits 31 and 28, one key.
    const int effect = Effect(1, (1u << 31) | (1u << 28));
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(hose->GetCoupling(i), nullptr);
      EXPECT_EQ(hose->GetCoupling(i)->GetEffect(), effect);
      EXPECT_EQ(hose->GetCoupling(i)->GetPrimarySortingKey(),
                hose->GetCoupling(0)->GetPrimarySortingKey());
    }
    // The id is copied first, as the hose pointer is not to be used after the removal. Removing
    // the hose also frees both ends, which the next case connects again.
    const int id = hose->GetID();
    scene->RemoveFireHose(id);
    EXPECT_EQ(scene->GetFireHose(id), nullptr);
    EXPECT_EQ(person->GetFireHose(), nullptr);
    EXPECT_EQ(hydrant->GetFireHose(), nullptr);
  }
}

// The state counts the bends, from 0 to 2. A section's end seen in one update becomes the bend in
// the next, and a bend once laid stays put however the nozzle moves.
TEST_F(FireHoses, Past500TheHoseBendsWhereItsSectionEndedAndNeverMoreThanTwice) {
  NozzleAt(501.0f, 0.0f);
  EFireHose* hose = Connect();
  hose->Update();
  ASSERT_EQ(hose->GetState(), 0);
  const OstVector_cl sectionEnd = hose->GetSectionPoint(0, 29);
  // 70 out, then 29 steps of (501 - 150) / 30.
  ExpectPoint(sectionEnd, OstVector_cl(70.0f + 29.0f * 351.0f / 30.0f, 0.0f, kHoseZ), 1e-3f);
  hose->Update();
  EXPECT_EQ(hose->GetState(), 1);
  ExpectPoint(hose->GetJoint(EFireHose::kBend1), sectionEnd, 1e-4f);
  EXPECT_TRUE(hose->IsStripVisible(EFireHose::kSection2));
  EXPECT_FALSE(hose->GetCoupling(1)->IsInvisibleInWorld());
  EXPECT_TRUE(hose->GetCoupling(2)->IsInvisibleInWorld());

  // The length now counts from bend 1, and 400 is under 500, so the state stays 1. The joint for
  // bend 2 already follows the end of section 2.
  NozzleAt(sectionEnd.x, 400.0f);
  hose->Update();
  EXPECT_EQ(hose->GetState(), 1);
  ExpectPoint(hose->GetJoint(EFireHose::kBend1), sectionEnd, 1e-4f);
  const OstVector_cl secondEnd = hose->GetSectionPoint(1, 29);
  ExpectPoint(hose->GetJoint(EFireHose::kBend2), secondEnd, 1e-4f);

  NozzleAt(sectionEnd.x, 700.0f);
  hose->Update();
  EXPECT_EQ(hose->GetState(), 2);
  EXPECT_TRUE(hose->IsStripVisible(EFireHose::kSection3));
  EXPECT_FALSE(hose->GetCoupling(2)->IsInvisibleInWorld());
  // Each of these places is far more than 500 from bend 2, where another bend would be due if a
  // third were allowed.
  for (float y : {1500.0f, 3000.0f, 5000.0f}) {
    NozzleAt(sectionEnd.x + 50.0f, y);
    hose->Update();
    EXPECT_EQ(hose->GetState(), 2) << y;
    ExpectPoint(hose->GetJoint(EFireHose::kBend1), sectionEnd, 1e-4f);
    ExpectPoint(hose->GetJoint(EFireHose::kBend2), secondEnd, 1e-4f);
  }
  // The bend couplings stand 5 past their bends.
  ExpectPoint(hose->GetCoupling(1)->GetPosition(), sectionEnd + hose->GetBendDirection(0) * 5.0f,
              1e-3f);
}

// The static queries take an actor and find the hose through it. They are asked first about a hose
// with two bends, then about one with none.
TEST_F(FireHoses, TheLegsToCrossTheReachAndTheCrossingPointsFollowTheBends) {
  EFireHose* hose = TwoBendHose();
  ASSERT_EQ(hose->GetState(), 2);
  const OstVector_cl bend1 = hose->GetJoint(EFireHose::kBend1);
  const OstVector_cl bend2 = hose->GetJoint(EFireHose::kBend2);
  OstVector_cl leg1 = bend1 - hose->GetOutlet();
  OstVector_cl leg2 = bend2 - bend1;
  // The height is dropped before normalising, because the outlet lies at ground height and the
  // bends a hose radius above it, while the legs are wanted as directions on the ground.
  leg1.z = leg2.z = 0.0f;
  leg1.Normalize();
  leg2.Normalize();
  // This is leg 2 turned a quarter to the left: a leg along (0, 1) gives (-1, 0). Taking away side
  // * 10 therefore puts a point on the outer side of the first bend.
  const OstVector_cl side(-leg2.y, leg2.x, 0.0f);
  const struct {
    const char* where;
    OstVector_cl point;
    int leg;
  } cases[] = {
      {"before bend 1", bend1 - leg1 * 20.0f + OstVector_cl(0.0f, -15.0f, 0.0f), 1},
      {"after bend 1", bend1 + leg2 * 20.0f - side * 10.0f, 2},
      {"before bend 2", bend2 - leg2 * 20.0f - side * 10.0f, 2},
      {"after bend 2", bend2 + leg2 * 20.0f, 0},
  };
  for (const auto& c : cases) {
    // The answer is the number of the leg to cross, with 0 for none, which is what a point beyond
    // bend 2 gets.
    EXPECT_EQ(EFireHose::GetHoseSegmentOfPoint(person, c.point), c.leg) << c.where;
  }
  OstVector_cl reach;
  ASSERT_TRUE(EFireHose::GetReachPoint(person, reach));
  ExpectPoint(reach, bend2, 1e-5f);

  // Crossing pair 1: 100 back and 150 ahead along the first leg.
  OstVector_cl first;
  OstVector_cl second;
  ASSERT_TRUE(EFireHose::GetHoseCornerPoints(person, 1, first, second));
  // With bend 1 at x = 409.3 the pair stands at x = 309.3 and 559.3, both at y = 0: the second
  // point carries on in the first leg's direction and does not turn with the hose.
  ExpectPoint(first, OstVector_cl(bend1.x - 100.0f, 0.0f, kHoseZ), 1e-3f);
  ExpectPoint(second, OstVector_cl(bend1.x + 150.0f, 0.0f, kHoseZ), 1e-3f);
  ASSERT_TRUE(EFireHose::GetHoseCornerPoints(person, 2, first, second));
  float x1, y1, z1, x2, y2, z2;
  ASSERT_TRUE(hose->GetCrossingPair(2, x1, y1, z1, x2, y2, z2));
  ExpectPoint(first, OstVector_cl(x1, y1, z1), 0.0f);
  ExpectPoint(second, OstVector_cl(x2, y2, z2), 0.0f);
  EXPECT_NEAR((second - first).GetLength(), 250.0f, 0.5f);
  EXPECT_FALSE(EFireHose::GetHoseCornerPoints(person, 3, first, second));

  // The walk ends past 500 from bend 2.
  EXPECT_FALSE(hose->IsTooFar(bend2 + OstVector_cl(0.0f, 499.0f, 0.0f)));
  EXPECT_TRUE(hose->IsTooFar(bend2 + OstVector_cl(0.0f, 501.0f, 0.0f)));

  // A straight hose has nothing to cross and no reach yet.
  EGenericObject* other = AddObject(ACTOR_PERSON, OstVector_cl(0.0f, 300.0f, kGroundHeight));
  EGenericObject* tap = AddObject(ACTOR_OBJECT, OstVector_cl(0.0f, 200.0f, kGroundHeight));
  EFireHose* straight = Connect(other, tap);
  straight->Update();
  EXPECT_EQ(EFireHose::GetHoseSegmentOfPoint(other, OstVector_cl(0.0f, 250.0f, 0.0f)), 0);
  EXPECT_FALSE(EFireHose::GetReachPoint(other, reach));
  EXPECT_FALSE(EFireHose::GetHoseCornerPoints(other, 1, first, second));
  // A hose without bends sets no limit here, so even a point 9000 away is not too far.
  EXPECT_FALSE(straight->IsTooFar(OstVector_cl(9000.0f, 0.0f, 0.0f)));
  // The query works from either end: the hydrant still holds the first hose, and a point 10 out
  // from the outlet lies along leg 1.
  EXPECT_EQ(EFireHose::GetHoseSegmentOfPoint(hydrant, OstVector_cl(10.0f, 0.0f, 0.0f)), 1);
}

// Vertices come in pairs, one on each side of a hose point, so a pair's middle gives the point and
// its difference the width. The hose needs both bends, as otherwise some strips are hidden.
TEST_F(FireHoses, EveryStripVertexPairStraddlesItsPointBy3Point5AcrossTheViewRay) {
  EFireHose* hose = TwoBendHose();
  ASSERT_NE(scene->GetViewCamera(), nullptr);
  const OstVector_cl camera(137.0f, -420.0f, 900.0f);
  scene->GetViewCamera()->SetPosition(camera);
  // The strips are turned to the camera in Update, so a moved camera needs another one before the
  // vertices are read.
  hose->Update();
  ASSERT_EQ(hose->GetState(), 2);
  for (int s = 0; s < EFireHose::kStripCount; ++s) {
    const auto strip = static_cast<EFireHose::Strip>(s);
    ASSERT_TRUE(hose->IsStripVisible(strip)) << s;
    const OstMeshBuffer_cl* buffer = hose->GetStrip(strip).GetBuffer();
    const auto* vertices = reinterpret_cast<const EFireHose::Vertex*>(buffer->GetVertexMemory());
    EXPECT_EQ(buffer->GetVertexDescriptor().stride, 24);
    EXPECT_EQ(buffer->GetPrimitiveType(), OST_MB_PRIMTYPE_TRISTRIP);
    for (int i = 0; i + 1 < buffer->GetVertexCount(); i += 2) {
      SCOPED_TRACE(testing::Message() << "strip " << s << " pair " << i / 2);
      const OstVector_cl a(vertices[i].x, vertices[i].y, vertices[i].z);
      const OstVector_cl b(vertices[i + 1].x, vertices[i + 1].y, vertices[i + 1].z);
      const OstVector_cl point = (a + b) * 0.5f;
      OstVector_cl ray = point - camera;
      ray.Normalize();
      EXPECT_NEAR((b - a).GetLength(), 2.0f * EFireHose::kRadius, 1e-3f);
      EXPECT_NEAR((b - a).Dot(ray), 0.0f, 1e-3f);
      EXPECT_FLOAT_EQ(vertices[i].u, 0.0f);
      EXPECT_FLOAT_EQ(vertices[i + 1].u, 1.0f);
      EXPECT_EQ(vertices[i].a, 255);
    }
    if (strip == EFireHose::kNozzleRise) {
      // The last pair is the nozzle end, so the strip must reach the nozzle itself.
      const int last = buffer->GetVertexCount() - 2;
      ExpectPoint((OstVector_cl(vertices[last].x, vertices[last].y, vertices[last].z) +
                   OstVector_cl(vertices[last + 1].x, vertices[last + 1].y, vertices[last + 1].z)) *
                      0.5f,
                  hose->GetNozzle(), 1e-3f);
      EXPECT_FLOAT_EQ(vertices[last].v, 0.05f);
    }
  }
}

// Each pass makes its own pair, as an actor removed in one pass cannot serve the next. The hose
// outlives the actor and hides its parts at its next update.
TEST_F(FireHoses, AHoseWithoutItsPersonOrItsCoupledObjectShowsNothing) {
  for (bool personGoes : {true, false}) {
    SCOPED_TRACE(personGoes ? "person gone" : "hydrant gone");
    EGenericObject* holder = AddObject(ACTOR_PERSON, OstVector_cl(0.0f, 600.0f, kGroundHeight));
    EGenericObject* tap = AddObject(ACTOR_OBJECT, OstVector_cl(0.0f, 300.0f, kGroundHeight));
    EFireHose* hose = Connect(holder, tap);
    hose->Update();
    ASSERT_TRUE(hose->IsStripVisible(EFireHose::kSourceDrop));
    scene->RemoveActor(personGoes ? holder : tap);
    hose->Update();
    for (int s = 0; s < EFireHose::kStripCount; ++s) {
      EXPECT_FALSE(hose->IsStripVisible(static_cast<EFireHose::Strip>(s))) << s;
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(hose->GetCoupling(i)->IsInvisibleInWorld());
    // Losing the hydrant hides the hose but leaves it its person.
    EXPECT_EQ(hose->GetPerson(), personGoes ? nullptr : holder);
  }
}

// The ids are forced apart to 3 and 7, so that a counter which merely counted the loaded hoses
// would reach 2 and hand out 3 again.
TEST_F(FireHoses, AfterLoadingHoses3And7ANewHoseTakesAnIdAbove7AndBothStay) {
  EGenericObject* second = AddObject(ACTOR_PERSON, OstVector_cl(0.0f, 900.0f, kGroundHeight));
  EGenericObject* otherTap = AddObject(ACTOR_OBJECT, OstVector_cl(0.0f, 800.0f, kGroundHeight));
  EFireHose::SetLastId(2);
  EFireHose* three = Connect();
  EFireHose::SetLastId(6);
  EFireHose* seven = Connect(second, otherTap);
  ASSERT_EQ(three->GetID(), 3);
  ASSERT_EQ(seven->GetID(), 7);
  ASSERT_TRUE(Save("h3", [&](ESerializer& s) { return three->SerializeTo(s); }));
  ASSERT_TRUE(Save("h7", [&](ESerializer& s) { return seven->SerializeTo(s); }));
  scene->RemoveFireHose(3);
  scene->RemoveFireHose(7);

  // A program started afresh reads the save.
  EFireHose::SetLastId(0);
  for (const char* name : {"h3", "h7"}) {
    auto hose = std::make_unique<EFireHose>();
    ASSERT_TRUE(Load(name, [&](ESerializer& s) { return hose->SerializeFrom(s); }));
    scene->RegisterFireHose(hose.release());
  }
  // Reading a record has to raise the last id to at least the id read, or new hoses would start
  // again from 1.
  EXPECT_GE(EFireHose::GetLastId(), 7);
  EGenericObject* third = AddObject(ACTOR_PERSON, OstVector_cl(500.0f, 900.0f, kGroundHeight));
  EFireHose* fresh = Connect(third, hydrant);
  EXPECT_GT(fresh->GetID(), 7);
  EXPECT_EQ(scene->GetFireHoses().GetCount(), 3);
  ASSERT_NE(scene->GetFireHose(3), nullptr);
  ASSERT_NE(scene->GetFireHose(7), nullptr);
  EXPECT_EQ(scene->GetFireHose(3)->GetPerson(), person);
  EXPECT_EQ(scene->GetFireHose(7)->GetPerson(), second);
  EXPECT_EQ(person->GetFireHose(), scene->GetFireHose(3));
  EXPECT_EQ(second->GetFireHose(), scene->GetFireHose(7));
}

// From 263 on the stream keeps the turn flag; from an older one the hose reads as turning. The
// flag is set to false first, so that true at 262 can only come from the reader.
TEST_F(FireHoses, TheRecordRoundTripsAndAStreamBefore263TurnsTheOutletWithTheHose) {
  EFireHose* hose = TwoBendHose();
  hose->SetTurnToHose(false);
  struct Case {
    int version;
    bool turns;
  } const cases[] = {{265, false}, {263, false}, {262, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ASSERT_TRUE(Save(
        "hose", [&](ESerializer& s) { return hose->SerializeTo(s); }, c.version));
    EFireHose copy;
    int left = -1;
    ASSERT_TRUE(Load(
        "hose", [&](ESerializer& s) { return copy.SerializeFrom(s); }, c.version, &left));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(copy.TurnsToHose(), c.turns);
    EXPECT_EQ(copy.GetID(), hose->GetID());
    EXPECT_EQ(copy.GetState(), 2);
    EXPECT_EQ(copy.GetPerson(), person);
    ExpectPoint(copy.GetJoint(EFireHose::kBend2), hose->GetJoint(EFireHose::kBend2), 0.0f);
    ExpectPoint(copy.GetCoupling(1)->GetPosition(), hose->GetCoupling(1)->GetPosition(), 0.0f);
    ASSERT_TRUE(Save(
        "again", [&](ESerializer& s) { return copy.SerializeTo(s); }, c.version));
    // At 262 the copy differs from the hose in its turn flag, so the bytes are compared only where
    // the flag came through.
    if (!c.turns) {
      EXPECT_EQ(Bytes("hose"), Bytes("again"));
    }
  }
  // The copies pointed the ends at themselves and gave them back as they
  // went; the scene's hose is the one they point to again.
  hose->SetPerson(person);
  EXPECT_EQ(person->GetFireHose(), hose);
}

// Tries a state out of range and a record that stops 30 bytes early.
TEST_F(FireHoses, ADamagedRecordIsRefused) {
  EFireHose* hose = TwoBendHose();
  ASSERT_TRUE(Save("whole", [&](ESerializer& s) { return hose->SerializeTo(s); }));
  const std::vector<uint8_t> whole = Bytes("whole");
  // After the 5 bytes of the file's header: id, reset, 4 joints, 2 ids,
  // outlet, 7 drop points, 90 section points, 7 rise points, nozzle, 3 bend
  // directions and 4 crossing points come before the state.
  const size_t stateAt = 5 + 4 + 1 + 48 + 8 + 12 + 84 + 1080 + 84 + 12 + 36 + 48;
  // The sum is 1422, with 12 bytes to a point, so the 90 section points alone take 1080. Finding
  // the 2 of a two-bend hose here proves the offset before the byte is damaged.
  ASSERT_EQ(whole[stateAt], 2);
  std::vector<uint8_t> badState = whole;
  badState[stateAt] = 3;
  std::vector<uint8_t> cut = whole;
  cut.resize(cut.size() - 30);
  for (const auto& bytes : {badState, cut}) {
    Put("damaged", bytes);
    EFireHose copy;
    EXPECT_FALSE(Load("damaged", [&](ESerializer& s) { return copy.SerializeFrom(s); }));
  }
  // A good read takes over its person's link to the hose; a refused one must leave it with the
  // scene's hose.
  EXPECT_EQ(person->GetFireHose(), hose);
}

}  // namespace
