// Route targets: arrival by plan distance, height and heading, distances,
// the object target's boxes, approach point and clone after its object is
// gone, and the records with their refusals.
#include "core/RouteRecordFixture.h"
#include "objects/core/ERouteRequests.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using route_records::Facing;
using route_records::Mover;
using route_records::Radians;

// Facings are given here in degrees, while targets take their headings in radians; hence the
// Radians() calls where a target is built.
ERoutePlacement StandingAt(const OstVector_cl& position, float facingDegrees = 0.0f) {
  return {position, Facing(facingDegrees), 0.0f};
}

// --- Point targets ---

TEST(PointTarget, ArrivalByPlanDistanceHeightAndHeading) {
  struct Case {
    const char* name;
    float tolerance;  // 0: the default
    OstVector_cl target;
    bool hasHeading;
    float headingDegrees;
    OstVector_cl stand;
    float facingDegrees;
    bool reached;
  };
  // The tolerance is a squared plan distance and the limit itself counts as reached: 30 and 40
  // give 900 + 1600 = 2500, which passes, while 51 gives 2601, which fails. Headings are compared
  // around the circle, so 359 and 1 are 2 degrees apart, not 358.
  const Case kCases[] = {
      {"plan distance 5", 0.0f, {0, 0, 0}, false, 0, {5, 0, 0}, 0, true},
      {"plan distance 5.01", 0.0f, {0, 0, 0}, false, 0, {5.01f, 0, 0}, 0, false},
      {"tolerance 2500 at 50", 2500.0f, {0, 0, 0}, false, 0, {30, 40, 0}, 0, true},
      {"tolerance 2500 at 51", 2500.0f, {0, 0, 0}, false, 0, {51, 0, 0}, 0, false},
      {"facing 9.9 degrees off", 0.0f, {0, 0, 0}, true, 90, {0, 0, 0}, 99.9f, true},
      {"facing 10.1 degrees off", 0.0f, {0, 0, 0}, true, 90, {0, 0, 0}, 100.1f, false},
      {"359 agrees with 1", 0.0f, {0, 0, 0}, true, 359, {0, 0, 0}, 1, true},
      {"1 agrees with 359", 0.0f, {0, 0, 0}, true, 1, {0, 0, 0}, 359, true},
      {"the heading is ignored without one", 0.0f, {0, 0, 0}, false, 0, {0, 0, 0}, 180, true},
      // A unit 180 tall: a point 200 above is out of reach however close.
      {"200 above a unit 180 tall", 0.0f, {0, 0, 200}, false, 0, {0, 0, 0}, 0, false},
      {"180 above a unit 180 tall", 0.0f, {0, 0, 180}, false, 0, {0, 0, 0}, 0, true},
      {"200 below a unit 180 tall", 0.0f, {0, 0, -200}, false, 0, {0, 0, 0}, 0, false},
      // Height counts only for the height test, not the distance.
      {"plan distance 5 at 100 above", 0.0f, {5, 0, 100}, false, 0, {0, 0, 0}, 0, true},
  };
  // The second argument is the unit's radius and the third its height; the 180 is what the height
  // cases above are measured against.
  Mover person(ACTOR_PERSON, 20.0f, 180.0f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EPointTarget target =
        c.hasHeading ? EPointTarget(c.target, Radians(c.headingDegrees)) : EPointTarget(c.target);
    if (c.tolerance > 0.0f) target.SetRadius(c.tolerance);
    EXPECT_EQ(target.IsReached(&person, StandingAt(c.stand, c.facingDegrees)), c.reached);
  }
}

TEST(PointTarget, DistanceIsThreeDimensional) {
  const EPointTarget target(OstVector_cl(0.0f, 0.0f, 0.0f));
  // The point differs in y and z, so a plan distance would give 30 instead of 50.
  EXPECT_FLOAT_EQ(target.GetDistance(OstVector_cl(0.0f, 30.0f, 40.0f)), 50.0f);
}

TEST(PointTarget, CloneKeepsHeadingAndTolerance) {
  EPointTarget target(OstVector_cl(1.0f, 2.0f, 3.0f), 1.5f);
  // A value other than the default, so a clone that fell back to the default tolerance would be
  // caught.
  target.SetRadius(400.0f);
  const std::unique_ptr<ETarget> copy = target.Clone();
  EXPECT_EQ(copy->GetKind(), ETarget::kPoint);
  EXPECT_EQ(copy->GetPoint(0).y, 2.0f);
  EXPECT_TRUE(copy->HasHeading(0));
  EXPECT_EQ(copy->GetHeading(0), 1.5f);
  EXPECT_EQ(copy->GetRadius(), 400.0f);
  EXPECT_EQ(copy->GetHeadingMode(0), 0);
}

// --- Multi-point targets ---

TEST(MultiPointTarget, AFirstPointOutOfHeightEndsTheTest) {
  // The unit stands on the second point, but the first lies higher above
  // it than it is tall.
  const EMultiPointTarget target(
      {OstVector_cl(0.0f, 0.0f, 300.0f), OstVector_cl(100.0f, 0.0f, 0.0f)});
  Mover person(ACTOR_PERSON, 20.0f, 180.0f);
  // 300 is more than the unit's height of 180. That failure answers for the whole target, and
  // point 1, at distance 0, doesn't get its turn.
  EXPECT_FALSE(target.IsReached(&person, StandingAt(OstVector_cl(100.0f, 0.0f, 0.0f))));
  // In the other order the second point counts.
  const EMultiPointTarget swapped(
      {OstVector_cl(100.0f, 0.0f, 0.0f), OstVector_cl(0.0f, 0.0f, 300.0f)});
  // Points are tried in order: point 0 matches at once, before the point 300 up can end the test.
  EXPECT_TRUE(swapped.IsReached(&person, StandingAt(OstVector_cl(100.0f, 0.0f, 0.0f))));
}

TEST(MultiPointTarget, FewerHeadingsThanPointsStillApplyTheFlaggedOnes) {
  // Two points, both flagged, one heading (east).
  const EMultiPointTarget target({OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(100.0f, 0.0f, 0.0f)},
                                 {true, true}, {0.0f});
  // With fewer headings than points, HasHeading denies a heading even for point 0, yet IsReached
  // below still holds point 0 to it. The two answers must not be taken as the same thing.
  EXPECT_FALSE(target.HasHeading(0));
  EXPECT_FALSE(target.HasHeading(1));
  struct Case {
    float x;
    float facingDegrees;
    bool reached;
  };
  const Case kCases[] = {
      {0.0f, 0.0f, true},     // point 0 facing its heading
      {0.0f, 90.0f, false},   // point 0 facing away from it
      {100.0f, 90.0f, true},  // point 1 has no heading to apply
  };
  Mover person(ACTOR_PERSON, 20.0f, 180.0f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << " facing " << c.facingDegrees);
    EXPECT_EQ(target.IsReached(&person, StandingAt(OstVector_cl(c.x, 0.0f, 0.0f), c.facingDegrees)),
              c.reached);
  }
}

// Headings are indexed by point, not by flag: the 90 degrees for point 1 sit at index 1, and the
// entry for the unflagged point 0 only fills its place. So point 0 accepts a facing of 180, while
// point 1 refuses 180 and accepts 95, which is 5 degrees off.
TEST(MultiPointTarget, HeadingsApplyOnlyWhereFlagged) {
  const EMultiPointTarget target({OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(100.0f, 0.0f, 0.0f)},
                                 {false, true}, {0.0f, Radians(90.0f)});
  EXPECT_FALSE(target.HasHeading(0));
  EXPECT_TRUE(target.HasHeading(1));
  Mover person(ACTOR_PERSON, 20.0f, 180.0f);
  EXPECT_TRUE(target.IsReached(&person, StandingAt(OstVector_cl(0.0f, 0.0f, 0.0f), 180.0f)));
  EXPECT_FALSE(target.IsReached(&person, StandingAt(OstVector_cl(100.0f, 0.0f, 0.0f), 180.0f)));
  EXPECT_TRUE(target.IsReached(&person, StandingAt(OstVector_cl(100.0f, 0.0f, 0.0f), 95.0f)));
}

TEST(MultiPointTarget, DistanceToTheNearestPointAndFarAwayWithoutPoints) {
  const EMultiPointTarget empty;
  // Without points there is no nearest one, and the huge distance makes an empty target lose
  // against a real one.
  EXPECT_EQ(empty.GetDistance(OstVector_cl(0.0f, 0.0f, 0.0f)), 1e30f);
  EXPECT_FALSE(empty.IsReached(nullptr, StandingAt(OstVector_cl(0.0f, 0.0f, 0.0f))));
  const EMultiPointTarget two({OstVector_cl(100.0f, 0.0f, 0.0f), OstVector_cl(0.0f, 30.0f, 40.0f)});
  // The second point is nearer: 30 and 40 give 50, against 100 for the first.
  EXPECT_FLOAT_EQ(two.GetDistance(OstVector_cl(0.0f, 0.0f, 0.0f)), 50.0f);
}

// --- Object targets ---

// Route services that answer the box queries from boxes a test sets per
// actor.
class BoxRouteServices : public objects_test::FakeObjectRouteServices {
 public:
  // Returning false leaves the box untouched and tells the target that the actor has none; a house
  // added without a box takes this path.
  bool GetFirstCollisionBox(EActor* actor, EOrientedBox& box) override {
    auto found = boxes.find(actor);
    if (found == boxes.end()) return false;
    box = found->second;
    return true;
  }
  bool GetDistanceToObject(EActor* actor, const OstVector_cl& position, OstVector_cl& excess,
                           float& distanceUnits, int flags) override {
    (void)flags;
    auto found = boxes.find(actor);
    if (found == boxes.end()) return false;
    // Offset and distance come from the same box, so they agree with each other for a given
    // position.
    excess = found->second.GetOutsideOffset(position);
    distanceUnits = found->second.GetDistance(position);
    return true;
  }
  // Keyed by raw actor pointer, so an entry must be erased no later than its actor is deleted;
  // otherwise a new actor at the same address would inherit the box.
  std::map<EActor*, EOrientedBox> boxes;
};

// Adds a current scene and settable boxes to the record fixture, so an object target can find its
// actor, or find it gone. Setup runs the base first and teardown runs it last.
class ObjectTargetTest : public route_records::RouteRecordTest {
 protected:
  void SetUp() override {
    RouteRecordTest::SetUp();
    EScene::SetInstance(&scene_);
  }
  void TearDown() override {
    route_.boxes.clear();
    scene_.Clear();
    EScene::SetInstance(nullptr);
    RouteRecordTest::TearDown();
  }
  // A house at the origin (owned by the scene), with a box of half extents
  // 100 x 100 x 150 when boxed.
  EGenericObject* AddHouse(bool boxed) {
    auto* house = new EGenericObject(ACTOR_HOUSE);
    scene_.AddActor(house, false);
    house->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
    if (boxed) {
      // The box is in world coordinates: centred at z 150, it spans -100 to 100 in x and y and 0
      // to 300 in z. Moving the house later does not move it.
      route_.boxes[house] = EOrientedBox(OstVector_cl(100.0f, 100.0f, 150.0f),
                                         OstVector_cl(0.0f, 0.0f, 150.0f), OstMatrix3x3_cl());
    }
    return house;
  }
  // Deletes the house as well as taking it out of the scene, so a test that needs its id must read
  // it beforehand.
  void DeleteHouse(EGenericObject* house) {
    route_.boxes.erase(house);
    scene_.RemoveActor(house);
  }

  BoxRouteServices route_;
  EScene scene_;
};

TEST_F(ObjectTargetTest, ReachedWithinRadiusAndStandOffOfTheNearestBox) {
  EGenericObject* house = AddHouse(true);
  const EObjectTarget target(house, 100.0f);
  Mover unit(ACTOR_VEHICLE, 30.0f, 200.0f);
  // The box's face lies at x = 100: the unit arrives closer than 130.
  struct Case {
    float x;
    bool reached;
  };
  // The limit is the target distance of 100 plus the unit's radius of 30, and it is strict: 229 -
  // 100 = 129 arrives, 230 - 100 = 130 does not. At z 50 the unit is level with the box, so just
  // the x offset counts.
  const Case kCases[] = {{229.0f, true}, {230.0f, false}, {100.0f, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(target.IsReached(&unit, StandingAt(OstVector_cl(c.x, 0.0f, 50.0f))), c.reached);
  }
  // The house's position lies on the bottom face of its box, which counts as distance 0. From x =
  // 300 the distance runs to the face at 100, not to the centre.
  EXPECT_EQ(target.GetDistance(house->GetObjectPosition()), 0.0f);
  EXPECT_FLOAT_EQ(target.GetDistance(OstVector_cl(300.0f, 0.0f, 0.0f)), 200.0f);
}

TEST_F(ObjectTargetTest, WithoutBoxesTheStoredPositionDecides) {
  EGenericObject* house = AddHouse(false);
  const EObjectTarget target(house, 100.0f);
  EXPECT_FALSE(target.HasBox());
  Mover unit(ACTOR_PERSON, 30.0f, 180.0f);
  struct Case {
    float plan;
    float height;
    bool reached;
  };
  // Two rules can grant arrival. Either plan distance and height are both within 100 + 30 = 130,
  // here with the limit included, or the plan distance is within the unit's radius of 30 and the
  // height within its 180. The third case fails both: 131 is too high for the first, and a plan
  // distance of 100 too far for the second.
  const Case kCases[] = {
      {130.0f, 0.0f, true},     // within radius + stand-off
      {131.0f, 0.0f, false},    //
      {100.0f, 131.0f, false},  // too high for the stand-off
      {30.0f, 180.0f, true},    // under the unit: within its radius and height
      {30.0f, 181.0f, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.plan << " " << c.height);
    EXPECT_EQ(target.IsReached(&unit, StandingAt(OstVector_cl(c.plan, 0.0f, c.height))), c.reached);
  }
}

TEST_F(ObjectTargetTest, ApproachPointStopsShortOfTheBox) {
  EGenericObject* house = AddHouse(true);
  const EObjectTarget target(house, 100.0f);
  const OstVector_cl stored = target.GetPoint(0);
  struct Case {
    const char* name;
    OstVector_cl from;
    float extra;
    OstVector_cl expected;
  };
  // The point lies on the line from the box to the caller, 0.95 of the target distance plus the
  // extra away from the face: 100 + 95 = 195, and with 50 extra 245. A caller in the box, or only
  // 50 from it when 95 is wanted, gets the stored position back.
  const Case kCases[] = {
      {"inside the box", {50, 20, 100}, 0.0f, stored},
      {"far off along x", {1000, 0, 150}, 0.0f, {195, 0, 150}},  // 0.95 x 100 beyond the face
      {"with extra", {1000, 0, 150}, 50.0f, {245, 0, 150}},
      {"close enough already", {150, 0, 150}, 0.0f, stored},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const OstVector_cl at = target.GetApproachPoint(c.from, c.extra);
    EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(at.z, c.expected.z, 1e-3f);
  }
  const EObjectTarget touching(house, 0.0f);
  // With a target distance and extra of 0 there is nothing to stop short of, so even a far caller
  // is sent to the stored position.
  EXPECT_EQ(touching.GetApproachPoint(OstVector_cl(1000.0f, 0.0f, 0.0f), 0.0f).x, stored.x);
}

TEST_F(ObjectTargetTest, ApproachPointWithoutABoxMeasuresFromTheStoredPosition) {
  EGenericObject* house = AddHouse(false);
  // The house is moved before the target is built, because the target takes the position when it
  // is constructed.
  house->SetPosition(OstVector_cl(5000.0f, 0.0f, 0.0f));
  const EObjectTarget target(house, 100.0f);
  const OstVector_cl at = target.GetApproachPoint(OstVector_cl(6000.0f, 0.0f, 0.0f), 0.0f);
  // Without a box face the 95 is counted from the position itself: 5000 + 95, on the caller's
  // side.
  EXPECT_NEAR(at.x, 5095.0f, 1e-2f);
}

TEST_F(ObjectTargetTest, CloneOfALiveObjectTakesItsCurrentPlace) {
  EGenericObject* house = AddHouse(true);
  const EObjectTarget target(house, 150.0f, 2);
  // The target was built with the house at the origin, so a clone that merely copied the stored
  // position would report 0 instead of 700.
  house->SetPosition(OstVector_cl(700.0f, 0.0f, 0.0f));
  const std::unique_ptr<ETarget> copy = target.Clone();
  const auto& cloned = static_cast<const EObjectTarget&>(*copy);
  EXPECT_EQ(cloned.GetObjectId(), house->GetID());
  EXPECT_EQ(cloned.GetPoint(0).x, 700.0f);
  EXPECT_EQ(cloned.GetTargetDistance(), 150.0f);
  EXPECT_EQ(cloned.GetHeadingMode(0), 2);
  EXPECT_EQ(cloned.GetActor(), house);
}

TEST_F(ObjectTargetTest, ATargetWhoseObjectWasDeletedClonesAndTestsTheStoredBox) {
  EGenericObject* house = AddHouse(true);
  const int id = house->GetID();
  const EObjectTarget target(house, 100.0f, 1);
  DeleteHouse(house);
  // The target notices the deletion and answers null rather than a stale pointer, which is what
  // sends Clone to the stored values.
  ASSERT_EQ(target.GetActor(), nullptr);
  const std::unique_ptr<ETarget> copy = target.Clone();
  const auto& cloned = static_cast<const EObjectTarget&>(*copy);
  EXPECT_EQ(cloned.GetObjectId(), id);
  EXPECT_EQ(cloned.GetTargetDistance(), 100.0f);
  EXPECT_EQ(cloned.GetHeadingMode(0), 1);
  ASSERT_TRUE(cloned.HasBox());
  Mover unit(ACTOR_VEHICLE, 30.0f, 200.0f);
  // The services no longer know a box for this house, so the limit of 130 from the face at 100 can
  // come only from the box copied into the target.
  EXPECT_TRUE(cloned.IsReached(&unit, StandingAt(OstVector_cl(229.0f, 0.0f, 50.0f))));
  EXPECT_FALSE(cloned.IsReached(&unit, StandingAt(OstVector_cl(230.0f, 0.0f, 50.0f))));
}

// An object target measures arrival by its own target distance, so the inherited radius stays at
// its default. Built from a null actor, it has id -1.
TEST(ObjectTarget, SetRadiusDoesNotChangeAnObjectTarget) {
  EObjectTarget target(nullptr, 100.0f);
  target.SetRadius(9.0f);
  EXPECT_EQ(target.GetRadius(), ETarget::kDefaultRadius);
  EXPECT_EQ(target.GetObjectId(), -1);
  EXPECT_EQ(target.GetActor(), nullptr);
}

// --- Records ---

using TargetRecordTest = route_records::RouteRecordTest;

// Every class saved, read back and saved again gives the same bytes.
TEST_F(TargetRecordTest, SavedTargetsReadBackToTheSameBytes) {
  EPointTarget point(OstVector_cl(1.0f, 2.0f, 3.0f), 0.75f);
  point.SetRadius(400.0f);
  EMultiPointTarget multi({OstVector_cl(1.0f, 0.0f, 0.0f), OstVector_cl(2.0f, 0.0f, 0.0f)},
                          {true, false}, {0.5f, 1.5f});
  multi.SetRadius(2500.0f);
  EObjectTarget object;
  // A null target is a valid record too, and has to read back as null.
  std::vector<const ETarget*> targets = {&point, &multi, &object, nullptr};
  for (const ETarget* target : targets) {
    SCOPED_TRACE(target != nullptr ? target->GetKind() : 0);
    const std::vector<uint8_t> first =
        Save([&](ESerializer& out) { return ETarget::Write(out, target); });
    ASSERT_FALSE(first.empty());
    // Starts out non-null, so the null record passes only if Read really clears the pointer.
    std::unique_ptr<ETarget> read = std::make_unique<EPointTarget>();
    ASSERT_TRUE(Load(first, [&](ESerializer& in) { return ETarget::Read(in, read); }));
    ASSERT_EQ(read == nullptr, target == nullptr);
    const std::vector<uint8_t> second =
        Save([&](ESerializer& out) { return ETarget::Write(out, read.get()); });
    EXPECT_EQ(second, first);
  }
}

TEST_F(TargetRecordTest, APointTargetWritesItsKindTwiceThenItsFieldsInOrder) {
  EPointTarget point(OstVector_cl(1.0f, 2.0f, 3.0f), 0.75f);
  point.SetRadius(400.0f);
  const std::vector<uint8_t> bytes =
      Save([&](ESerializer& out) { return ETarget::Write(out, &point); });
  // Fields follow each other without padding: outer kind at 0, inner kind at 4, position at 8 to
  // 19, heading flag at 20, heading at 21, tolerance at 25, 29 bytes in all. Adding or reordering
  // a field breaks the format of saved records.
  ASSERT_EQ(bytes.size(), 4u + 4u + 12u + 1u + 4u + 4u);
  EXPECT_EQ(IntAt(bytes, 0), 1);
  EXPECT_EQ(IntAt(bytes, 4), 1);
  EXPECT_EQ(FloatAt(bytes, 8), 1.0f);
  EXPECT_EQ(FloatAt(bytes, 16), 3.0f);
  EXPECT_EQ(bytes[20], 1);
  EXPECT_EQ(FloatAt(bytes, 21), 0.75f);
  EXPECT_EQ(FloatAt(bytes, 25), 400.0f);
}

TEST_F(ObjectTargetTest, AReadObjectTargetKeepsIdBoxPositionDistanceAndMode) {
  EGenericObject* house = AddHouse(true);
  house->SetPosition(OstVector_cl(10.0f, 20.0f, 30.0f));
  const int id = house->GetID();
  const EObjectTarget target(house, 250.0f, 2);
  const std::vector<uint8_t> bytes =
      Save([&](ESerializer& out) { return ETarget::Write(out, &target); });
  // Read where the object is gone: what was stored answers.
  DeleteHouse(house);
  std::unique_ptr<ETarget> read;
  ASSERT_TRUE(Load(bytes, [&](ESerializer& in) { return ETarget::Read(in, read); }));
  const auto* object = dynamic_cast<const EObjectTarget*>(read.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetObjectId(), id);
  EXPECT_EQ(object->GetActor(), nullptr);
  EXPECT_EQ(object->GetBox().GetExtents().z, 150.0f);
  EXPECT_EQ(object->GetPoint(0).z, 30.0f);
  EXPECT_EQ(object->GetTargetDistance(), 250.0f);
  EXPECT_EQ(object->GetHeadingMode(0), 2);
}

// A damaged record is refused with its class's line, and the target that
// was there stays.
TEST_F(TargetRecordTest, DamagedRecordsAreRefusedAndChangeNothing) {
  // Writes the counts as given but at most four elements per list, so a count of 1000 claims far
  // more than the record holds and a negative one writes no elements. The order is kind twice,
  // points, headings, flags, tolerance.
  auto multi = [](int32_t points, int32_t headings, int32_t flags) {
    std::vector<uint8_t> bytes;
    PutInt(bytes, ETarget::kMultiPoint);
    PutInt(bytes, ETarget::kMultiPoint);
    PutInt(bytes, points);
    for (int i = 0; i < points && i < 4; ++i) {
      for (int k = 0; k < 3; ++k) PutFloat(bytes, 1.0f);
    }
    PutInt(bytes, headings);
    for (int i = 0; i < headings && i < 4; ++i) PutFloat(bytes, 0.5f);
    PutInt(bytes, flags);
    for (int i = 0; i < flags && i < 4; ++i) bytes.push_back(1);
    PutFloat(bytes, 25.0f);
    return bytes;
  };
  // The outer kind picks the class that reads on; that class then finds an inner kind that isn't
  // its own.
  std::vector<uint8_t> wrongKind;
  PutInt(wrongKind, ETarget::kPoint);
  PutInt(wrongKind, ETarget::kObject);
  std::vector<uint8_t> shortPoint;
  PutInt(shortPoint, ETarget::kPoint);
  PutInt(shortPoint, ETarget::kPoint);
  // One coordinate of three, so the record ends in the middle of the position.
  PutFloat(shortPoint, 1.0f);
  std::vector<uint8_t> unknownKind;
  // No class goes with this kind, so the refusal comes before a target could print a line; the
  // case therefore expects none.
  PutInt(unknownKind, 4);
  std::vector<uint8_t> shortBox;
  PutInt(shortBox, ETarget::kObject);
  PutInt(shortBox, ETarget::kObject);
  PutInt(shortBox, 3);
  PutFloat(shortBox, 1.0f);
  std::vector<uint8_t> badMode = Save([](ESerializer& out) {
    EObjectTarget target;
    return ETarget::Write(out, &target);
  });
  ASSERT_GE(badMode.size(), 4u);
  // The heading mode is the last field of an object record, so swapping the final four bytes
  // damages the mode alone.
  badMode.resize(badMode.size() - 4);
  PutInt(badMode, 3);

  // Written as the writer does, the hand-made record reads.
  {
    std::unique_ptr<ETarget> target;
    // Shows that the builder's layout is right, so the refusals below are due to the damaged
    // counts and not to a badly built record.
    ASSERT_TRUE(Load(multi(2, 2, 2), [&](ESerializer& in) { return ETarget::Read(in, target); }));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetPointCount(), 2);
    EXPECT_TRUE(target->HasHeading(1));
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
    const char* line;  // null: refused without a line of the target's own
  };
  const Case kCases[] = {
      {"negative point count", multi(-1, 0, 0), "EMultiPointTarget::SerializeFrom failed "},
      {"points above the limit", multi(EMultiPointTarget::kMaxPoints + 1, 0, 0),
       "EMultiPointTarget::SerializeFrom failed "},
      {"points beyond the bytes left", multi(1000, 0, 0),
       "EMultiPointTarget::SerializeFrom failed "},
      {"headings beyond the bytes left", multi(2, 1000, 0),
       "EMultiPointTarget::SerializeFrom failed "},
      {"flags beyond the bytes left", multi(2, 2, 1000),
       "EMultiPointTarget::SerializeFrom failed "},
      {"inner kind of another class", wrongKind, "EPointTarget::SerializeFrom failed "},
      {"point cut short", shortPoint, "EPointTarget::SerializeFrom failed "},
      {"unknown kind", unknownKind, nullptr},
      {"object box cut short", shortBox, "EObjectTarget::SerializeFrom failed (2)"},
      {"heading mode 3", badMode, "EObjectTarget::SerializeFrom failed "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Lines from the case before would otherwise add to the count, which must be exactly 1.
    console.lines.clear();
    auto before = std::make_unique<EPointTarget>(OstVector_cl(9.0f, 9.0f, 9.0f));
    const ETarget* kept = before.get();
    std::unique_ptr<ETarget> target = std::move(before);
    EXPECT_FALSE(Load(c.record, [&](ESerializer& in) { return ETarget::Read(in, target); }));
    // The same pointer must survive, not just an equal target: Read may replace the caller's
    // target only once the new one has been read completely.
    EXPECT_EQ(target.get(), kept);
    EXPECT_EQ(target->GetPoint(0).x, 9.0f);
    if (c.line != nullptr) {
      EXPECT_EQ(console.Count(c.line), 1) << testing::PrintToString(console.lines);
    }
  }
}

}  // namespace
