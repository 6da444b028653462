// Collision boxes and prisms built for their owners: type, factors and
// label, the prism of an area, the overlap tests, the speed factor a mover
// gets, ids, placement and the merge rules.
#include "router/collision/ECollisionBox.h"
#include "router/collision/ECollisionVObject.h"

#include "ostra71/game/OstGame.h"
#include "router/geometry/EPlacement.h"
#include "router_test/CollisionMath.h"
#include "router_test/RouterTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using router_test::ExpectNear;
using router_test::kIdentity;
using router_test::RouterObjectsTest;
using router_test::TestObject;
using router_test::TurnZ;

// A box of half extents (50, 20, 10) at the centre, the owner's pose the
// identity.
ECollisionBox BoxAt(EActor* owner, const OstVector_cl& centre, bool isStatic = false,
                    const OstVector_cl& half = OstVector_cl(50, 20, 10)) {
  // The fourth and fifth arguments are the offset and rotation in the owner's frame. Both are
  // neutral here, so a later SetTransform puts the box's centre exactly on the position it is
  // given.
  return ECollisionBox(half, centre, kIdentity, OstVector_cl(0, 0, 0), kIdentity, owner, isStatic);
}

// The base fixture supplies Add, AddArea and the prototype, terrain, tick and fire data that the
// tests change before they build a box. The id test expects 1 for its first box, so it needs the
// id count to start afresh.
class CollisionObjectTest : public RouterObjectsTest {};

// --- Building for an owner ---

TEST_F(CollisionObjectTest, AStaticBoxOfAVehicleBlocksEveryMoverAndStaysStatic) {
  TestObject* vehicle = Add(ACTOR_VEHICLE, "rtw");
  // Set before the box is built, because the constructor already picks the type. With the flag on,
  // the static type below can come only from the isStatic argument.
  vehicle->m_moving = true;
  ECollisionBox fixed = BoxAt(vehicle, OstVector_cl(0, 0, 0), true);
  EXPECT_EQ(fixed.GetType(), ECollisionObject::kTypeStatic);
  // Zero in each class is what makes the box block: no mover class finds a usable speed on it,
  // whatever terrain the prototype names.
  for (int c = 0; c < ECollisionObject::kNumSpeedFactors; ++c) {
    EXPECT_EQ(fixed.GetSpeedFactors()[c], 0.0f) << "class " << c;
  }
  EXPECT_STREQ(fixed.GetLabel().GetText(), "");
  // UpdateType reads the owner's moving flag again, which is still true here. A box built as
  // static must not turn into a moving one through it.
  fixed.UpdateType();
  EXPECT_EQ(fixed.GetType(), ECollisionObject::kTypeStatic);

  // The same vehicle's box that is not static carries its surface.
  const ECollisionBox moving = BoxAt(vehicle, OstVector_cl(0, 0, 0));
  EXPECT_EQ(moving.GetType(), ECollisionObject::kTypeMoving);
  EXPECT_STREQ(moving.GetLabel().GetText(), "Meadow");
}

// The type depends on the owner's actor type first and on its moving flag second. The flag is set
// on objects and houses too, to show that it has no effect there.
TEST_F(CollisionObjectTest, UnitsStandOrMoveAndEveryOtherOwnerIsStatic) {
  struct Case {
    ActorType type;
    bool moving;
    int expected;
  };
  const Case cases[] = {
      {ACTOR_VEHICLE, false, ECollisionObject::kTypeStanding},
      {ACTOR_VEHICLE, true, ECollisionObject::kTypeMoving},
      {ACTOR_PERSON, false, ECollisionObject::kTypeStanding},
      {ACTOR_PERSON, true, ECollisionObject::kTypeMoving},
      // Only vehicles and persons count as units.
      {ACTOR_OBJECT, true, ECollisionObject::kTypeStatic},
      {ACTOR_HOUSE, true, ECollisionObject::kTypeStatic},
      {ACTOR_OPEN_HOUSE, true, ECollisionObject::kTypeStatic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " moving " << c.moving);
    TestObject* owner = Add(c.type);
    owner->m_moving = c.moving;
    EXPECT_EQ(BoxAt(owner, OstVector_cl(0, 0, 0)).GetType(), c.expected);
  }
  // A box may be built without an owner. It then counts as static, and the geometry tests below
  // rely on this.
  EXPECT_EQ(BoxAt(nullptr, OstVector_cl(0, 0, 0)).GetType(), ECollisionObject::kTypeStatic);

  // The type follows the moving flag at the next UpdateType.
  TestObject* vehicle = Add(ACTOR_VEHICLE);
  ECollisionBox box = BoxAt(vehicle, OstVector_cl(0, 0, 0));
  vehicle->m_moving = true;
  // The type is stored in the box, so changing the owner's flag alone leaves it as it was built.
  // Whoever changes the flag has to call UpdateType to make it count.
  EXPECT_EQ(box.GetType(), ECollisionObject::kTypeStanding);
  box.UpdateType();
  EXPECT_EQ(box.GetType(), ECollisionObject::kTypeMoving);
}

TEST_F(CollisionObjectTest, TheFactorsAndLabelComeFromTheTerrainOfTheBurnState) {
  // The slots are indexed by burn state: 0 intact, 1 half burnt, 2 burnt. Three different terrains
  // make the label tell which slot was read.
  prototype.terrain[0] = terrain.FindSpec("Meadow");
  prototype.terrain[1] = terrain.FindSpec("Water");
  prototype.terrain[2] = terrain.FindSpec("Wall");
  struct Case {
    ObjectBurnStatus state;
    const char* label;
  };
  // Any state but intact and half burnt takes the burnt terrain.
  const Case cases[] = {{OBS_NORMAL, "Meadow"},
                        {OBS_HALFBURNED, "Water"},
                        {OBS_FULLBURNED, "Wall"},
                        {static_cast<ObjectBurnStatus>(0), "Wall"},
                        {static_cast<ObjectBurnStatus>(3), "Wall"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TestObject* owner = Add(ACTOR_OBJECT);
    owner->m_burnStatus = c.state;
    EXPECT_STREQ(BoxAt(owner, OstVector_cl(0, 0, 0)).GetLabel().GetText(), c.label);
  }

  // All sixteen columns, the ones the grid's values lack (track, airplane,
  // helicopter landing, animal, traffic) among them.
  const ECollisionBox meadow = BoxAt(Add(ACTOR_OBJECT), OstVector_cl(0, 0, 0));
  // The fixture's Meadow row holds 100 plus the column number, so each column has its own value
  // and a shifted or swapped column shows up. Column 5, for example, must give 105.
  for (int c = 0; c < ECollisionObject::kNumSpeedFactors; ++c) {
    EXPECT_FLOAT_EQ(meadow.GetSpeedFactors()[c], 100.0f + static_cast<float>(c)) << "class " << c;
  }

  // A prototype without a terrain for the state gives none.
  prototype.terrain[0] = nullptr;
  // Slots 1 and 2 still hold Water and Wall, so the empty label also shows that another state's
  // terrain does not stand in for the missing one.
  const ECollisionBox bare = BoxAt(Add(ACTOR_HOUSE), OstVector_cl(0, 0, 0));
  EXPECT_STREQ(bare.GetLabel().GetText(), "");
  EXPECT_EQ(bare.GetSpeedFactors()[13], 0.0f);
}

// --- The prism of an area ---

TEST_F(CollisionObjectTest, AWaterPrismReaches300HigherThanTheSameAreaOnLand) {
  // The points differ in height so that the base of the prism is not flat: the bounds must then
  // take the lowest and the highest point separately.
  const std::initializer_list<router_test::PlanPoint> points = {
      {0, 0, 10}, {100, 0, 20}, {100, 100, 30}, {0, 100, 10}};
  const ECollisionVObject land(AddArea(points, 100, "Meadow"));
  const ECollisionVObject water(AddArea(points, 100, "Water"));

  ExpectNear(land.GetBoundsMin(), OstVector_cl(0, 0, 10));
  // The top is the highest point plus the area's height, 30 + 100 = 130, while the bottom stays at
  // the lowest point, 10.
  ExpectNear(land.GetBoundsMax(), OstVector_cl(100, 100, 130));
  ExpectNear(water.GetBoundsMin(), land.GetBoundsMin());
  // Water adds 300 on top of the same sum: 30 + 100 + 300 = 430. The bottom does not move.
  ExpectNear(water.GetBoundsMax(), OstVector_cl(100, 100, 430));
  // The outline lies at half the height above each polygon point.
  EXPECT_FLOAT_EQ(land.GetOutline().GetPoint(2).z, 30.0f + 50.0f);
  // The extra 300 counts as part of the height, so half of 400 goes on top of the point's own 30.
  EXPECT_FLOAT_EQ(water.GetOutline().GetPoint(2).z, 30.0f + 200.0f);

  EXPECT_EQ(water.GetType(), ECollisionObject::kTypeVirtual);
  EXPECT_STREQ(water.GetLabel().GetText(), "Water");
  EXPECT_FLOAT_EQ(water.GetSpeedFactors()[5], 1.0f);
  EXPECT_FLOAT_EQ(land.GetSpeedFactors()[13], 113.0f);
}

TEST_F(CollisionObjectTest, AClockwiseAreaGivesACounterClockwiseOutlineOverTheSameCorners) {
  const ECollisionVObject clockwise(
      AddArea({{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}}, 50, "Meadow"));
  const ECollisionVObject counter(
      AddArea({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, 50, "Meadow"));

  // Both areas cover the same square, 100 * 100, and both must come out positive although their
  // points run in opposite directions.
  EXPECT_FLOAT_EQ(clockwise.GetOutline().GetArea(), 10000.0f);
  EXPECT_FLOAT_EQ(counter.GetOutline().GetArea(), 10000.0f);
  // The clockwise points in reverse order.
  const float expected[4][2] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
  // The counts are asserted because the loop below reads points 0 to 3 by index. The expected
  // order begins at the last input point, (100, 0), and runs back to the first, (0, 0).
  ASSERT_EQ(clockwise.GetOutline().GetNumPoints(), 4);
  ASSERT_EQ(clockwise.GetOutline().GetNumEdges(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(clockwise.GetOutline().GetPoint(i).x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(clockwise.GetOutline().GetPoint(i).y, expected[i][1]) << i;
  }
  ExpectNear(clockwise.GetBoundsMin(), counter.GetBoundsMin());
  ExpectNear(clockwise.GetBoundsMax(), counter.GetBoundsMax());
}

// --- Overlap ---

TEST_F(CollisionObjectTest, ABoxTouchesAnAreaByItsFootprintAtMidHeight) {
  // The prism spans x and y 0 to 100 and z 0 to 100.
  const ECollisionVObject area(
      AddArea({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, 100, "Meadow"));
  // Pitched by 60 degrees, the box's top corners lie 8.66 further along x
  // than its bottom ones.
  const float c = 0.5f;
  const float s = 0.8660254f;
  // The pitched box reaches 10 * 0.5 + 10 * 0.866 = 13.66 along x from its centre. Centred at -8
  // it ends at 5.66, inside the area; centred at -15 it ends at -1.34, short of it.
  const OstMatrix3x3_cl pitched(c, 0, s, 0, 1, 0, -s, 0, c);
  struct Case {
    const char* name;
    OstVector_cl centre;
    OstMatrix3x3_cl rotation;
    bool touches;
  };
  // Each box has half extents of 10. At x 105 the near corners lie at 95, inside the outline, and
  // the far ones at 115. At z -5 the top reaches up to 5, yet the centre lies below the prism, so
  // there is no contact.
  const Case cases[] = {
      {"one side of corners inside, mid height inside", OstVector_cl(105, 50, 50), kIdentity, true},
      // The lower corners would reach into the prism; the footprint is
      // taken at the centre's height.
      {"centre above max z", OstVector_cl(105, 50, 105), kIdentity, false},
      {"centre below min z", OstVector_cl(50, 50, -5), kIdentity, false},
      {"beside the outline", OstVector_cl(160, 50, 50), kIdentity, false},
      {"only a top corner inside", OstVector_cl(-8, 50, 50), pitched, true},
      {"no corner inside", OstVector_cl(-15, 50, 50), pitched, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const ECollisionBox box(OstVector_cl(10, 10, 10), k.centre, k.rotation, OstVector_cl(0, 0, 0),
                            kIdentity, nullptr, false);
    EXPECT_EQ(box.Intersects(area), k.touches);
  }
}

TEST_F(CollisionObjectTest, BoxesOverlapAsTheirOrientedBoxesDo) {
  const ECollisionBox a = BoxAt(nullptr, OstVector_cl(0, 0, 0));
  // 50 + 50 apart along x: the faces touch.
  EXPECT_TRUE(a.Intersects(BoxAt(nullptr, OstVector_cl(100, 0, 0))));
  // Half a unit beyond the touching distance is already a miss, so the test has no tolerance of
  // that size.
  EXPECT_FALSE(a.Intersects(BoxAt(nullptr, OstVector_cl(100.5f, 0, 0))));
  // Turned a quarter, the other box reaches only 20 along x.
  const ECollisionBox turned(OstVector_cl(50, 20, 10), OstVector_cl(69, 0, 0), TurnZ(90),
                             OstVector_cl(0, 0, 0), kIdentity, nullptr, false);
  // The limit is now 50 + 20 = 70, so at 69 the boxes overlap by 1.
  EXPECT_TRUE(a.Intersects(turned));
  const ECollisionBox turnedAway(OstVector_cl(50, 20, 10), OstVector_cl(71, 0, 0), TurnZ(90),
                                 OstVector_cl(0, 0, 0), kIdentity, nullptr, false);
  // At 71 a gap of 1 is left. Without its rotation the other box would still reach to x 21 and
  // overlap, so this result depends on the turn.
  EXPECT_FALSE(a.Intersects(turnedAway));
}

TEST_F(CollisionObjectTest, AnObjectContainsABoxOnlyWithAllEightCorners) {
  const ECollisionVObject area(
      AddArea({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, 100, "Meadow"));
  const OstVector_cl small(10, 10, 10);
  // The corners run from 40 to 60 on each axis, well inside. In the next case z runs from 85 to
  // 105 and passes the top at 100.
  EXPECT_TRUE(area.ContainsBox(BoxAt(nullptr, OstVector_cl(50, 50, 50), false, small)));
  // Sticking out at the top, the footprint inside.
  EXPECT_FALSE(area.ContainsBox(BoxAt(nullptr, OstVector_cl(50, 50, 95), false, small)));
  const ECollisionBox big = BoxAt(nullptr, OstVector_cl(0, 0, 0));
  // The small box spans x 30 to 50 and y 0 to 20, so its corners lie exactly on the big box's
  // faces. Corners on the surface count as inside.
  EXPECT_TRUE(big.ContainsBox(BoxAt(nullptr, OstVector_cl(40, 10, 0), false, small)));
  // One unit further the far corners are at x 51, beyond the face at 50.
  EXPECT_FALSE(big.ContainsBox(BoxAt(nullptr, OstVector_cl(41, 10, 0), false, small)));
}

// --- Speed factors ---

TEST_F(CollisionObjectTest, AMoverGetsTheFactorOfItsClassAndOtherKindsNone) {
  const ECollisionBox meadow = BoxAt(Add(ACTOR_OBJECT), OstVector_cl(0, 0, 0));
  const std::unique_ptr<EPerson> deer = MakeAnimal();
  // The class is checked first, so that a wrong factor below points to the lookup and not to the
  // animal's class.
  ASSERT_EQ(deer->GetTerrainClass(), 13);
  EXPECT_FLOAT_EQ(meadow.GetSpeedFactor(deer.get()), 113.0f);

  struct Case {
    ActorType type;
    int moverClass;
    float factor;
  };
  // The actor type decides before the class does: class 3 gives a vehicle 103, but an enterable
  // building 0. The columns run from 0 to 15, so 16 and -1 are the first indices beyond either
  // end, and the lookup must answer 0 without reading there.
  const Case cases[] = {
      {ACTOR_VEHICLE, 3, 103.0f},  {ACTOR_PERSON, 10, 110.0f},
      {ACTOR_OBJECT, 0, 100.0f},   {ACTOR_HOUSE, 15, 115.0f},
      {ACTOR_OPEN_HOUSE, 3, 0.0f}, {ACTOR_VEHICLE, 16, 0.0f},  // no such class
      {ACTOR_VEHICLE, -1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " class " << c.moverClass);
    TestObject* mover = Add(c.type);
    mover->SetTerrainClass(c.moverClass);
    EXPECT_FLOAT_EQ(meadow.GetSpeedFactor(mover), c.factor);
  }
  // An area is no mover, and neither is a null pointer. Both give 0, so callers may pass either.
  EXPECT_FLOAT_EQ(meadow.GetSpeedFactor(AddArea({{0, 0, 0}}, 10, "Meadow")), 0.0f);
  EXPECT_FLOAT_EQ(meadow.GetSpeedFactor(nullptr), 0.0f);
}

TEST_F(CollisionObjectTest, SameSpeedFactorsMeansAllSixteenEqual) {
  const ECollisionBox a = BoxAt(Add(ACTOR_OBJECT), OstVector_cl(0, 0, 0));
  const ECollisionBox b = BoxAt(Add(ACTOR_OBJECT), OstVector_cl(500, 0, 0));
  // The two boxes differ in owner and position, which the comparison leaves out.
  EXPECT_TRUE(a.HasSameSpeedFactors(b));
  // Only the last column differs between these two.
  float almost[ETerrainSpec::kNumColumns];
  for (int c = 0; c < ETerrainSpec::kNumColumns; ++c) almost[c] = 100.0f + static_cast<float>(c);
  // Column 15 would be 115. A comparison that stopped one column early would call the two rows
  // equal.
  almost[15] = 0.0f;
  prototype.terrain[0] = terrain.Add("Almost meadow", almost);
  // Box a keeps the factors it took when it was built. If it read them through the prototype now,
  // both sides would have the new row and compare equal.
  EXPECT_FALSE(a.HasSameSpeedFactors(BoxAt(Add(ACTOR_OBJECT), OstVector_cl(0, 0, 0))));
}

// --- Ids ---

TEST_F(CollisionObjectTest, ACopyKeepsItsIdAndANewObjectTakesTheNext) {
  TestObject* owner = Add(ACTOR_OBJECT);
  const ECollisionBox first = BoxAt(owner, OstVector_cl(0, 0, 0));
  EXPECT_EQ(first.GetId(), 1);
  const ECollisionBox copy(first);
  EXPECT_EQ(copy.GetId(), 1);
  ECollisionBox assigned;
  EXPECT_EQ(assigned.GetId(), 0);
  // Assignment takes over the id along with the rest, so two live boxes can share one. An id names
  // the object that was built, not the instance in memory.
  assigned = first;
  EXPECT_EQ(assigned.GetId(), 1);
  // Default objects take no id; the next one built for an owner does.
  EXPECT_EQ(BoxAt(owner, OstVector_cl(0, 0, 0)).GetId(), 2);
  // Boxes and prisms draw from one counter, so an id is not repeated between the two kinds.
  EXPECT_EQ(ECollisionVObject(AddArea({{0, 0, 0}}, 10, "Meadow")).GetId(), 3);
  // The copy and the default box used up no number: three objects were built for an owner, and the
  // last id is 3.
  EXPECT_EQ(ECollisionObject::GetLastId(), 3);
}

// --- Placement ---

TEST_F(CollisionObjectTest, APersonsBoxKeepsItsRotationWhileAVehiclesTurnsWithIt) {
  const OstVector_cl position(100, 200, 0);
  const OstVector_cl offset(30, 0, 5);
  TestObject* person = Add(ACTOR_PERSON);
  ECollisionBox personBox(OstVector_cl(10, 10, 20), OstVector_cl(0, 0, 0), kIdentity, offset,
                          kIdentity, person, false);
  personBox.SetTransform(position, TurnZ(90), true);
  ExpectNear(personBox.GetBox().GetRotation(), kIdentity);
  // The offset is not turned either: the result is (130, 200, 5), where a turned offset would give
  // (100, 230, 5).
  ExpectNear(personBox.GetBox().GetPosition(), position + offset);

  TestObject* vehicle = Add(ACTOR_VEHICLE);
  ECollisionBox vehicleBox(OstVector_cl(50, 20, 20), OstVector_cl(0, 0, 0), kIdentity, offset,
                           TurnZ(10), vehicle, false);
  vehicleBox.SetTransform(position, TurnZ(90), true);
  // The owner's 90 degrees and the box's own 10 add up, as both turn about z.
  ExpectNear(vehicleBox.GetBox().GetRotation(), TurnZ(100));
  // The offset stays the same in the vehicle's frame.
  const OstVector_cl local =
      TurnZ(90).GetTransposed() * (vehicleBox.GetBox().GetPosition() - position);
  // The transpose of a rotation is its inverse, so this brings the world difference back into the
  // vehicle's frame.
  ExpectNear(local, offset);
  // Turned by 90 degrees the offset (30, 0, 5) becomes (0, 30, 5), which is added to (100, 200,
  // 0).
  ExpectNear(vehicleBox.GetBox().GetPosition(), OstVector_cl(100, 230, 5));

  // A placement is the same pose.
  EPlacement placement;
  placement.position = OstVector_cl(-50, 0, 0);
  placement.rotation = TurnZ(180);
  vehicleBox.PlaceAt(placement, false);
  // A half turn makes the offset (-30, 0, 5), and -50 - 30 = -80.
  ExpectNear(vehicleBox.GetBox().GetPosition(), OstVector_cl(-80, 0, 5));
}

TEST_F(CollisionObjectTest, PlacementStampsTheTickAndRebuildsTheOutlineOnlyOnRequest) {
  TestObject* vehicle = Add(ACTOR_VEHICLE);
  // The tick is set before the box is built because the constructor stamps it too.
  ticks.ticks = 3;
  ECollisionBox box = BoxAt(vehicle, OstVector_cl(0, 0, 0));
  EXPECT_EQ(box.GetTimeStamp(), 3);
  // The footprint's four corners.
  ASSERT_EQ(box.GetOutline().GetNumPoints(), 4);
  // The sides are twice the half extents 50 and 20. The sign is dropped because the winding of the
  // footprint does not matter here.
  EXPECT_FLOAT_EQ(std::fabs(box.GetOutline().GetArea()), 100.0f * 40.0f);

  ticks.ticks = 7;
  box.SetTransform(OstVector_cl(1000, 0, 0), kIdentity, false);
  EXPECT_EQ(box.GetTimeStamp(), 7);
  // With the last argument false the outline stays where it was, around the origin, although the
  // box has moved to x 1000. Distance queries use the old place until a call rebuilds it.
  EXPECT_FLOAT_EQ(box.GetOutline().GetDistance(OstVector_cl(0, 0, 0)), 0.0f);
  box.SetTransform(OstVector_cl(1000, 0, 0), kIdentity, true);
  EXPECT_FLOAT_EQ(box.GetOutline().GetDistance(OstVector_cl(1000, 0, 0)), 0.0f);
  // The rebuilt outline begins at x 950, so the origin is 950 away from it.
  EXPECT_GT(box.GetOutline().GetDistance(OstVector_cl(0, 0, 0)), 900.0f);

  // The searches' fast move: centre and rotation, no stamp, no outline, no
  // new bounds.
  ticks.ticks = 9;
  const OstVector_cl boundsMax = box.GetBoundsMax();
  box.SetTransformFast(OstVector_cl(0, 500, 0), TurnZ(90));
  ExpectNear(box.GetBoundsMax(), boundsMax);
  EXPECT_EQ(box.GetTimeStamp(), 7);
  ExpectNear(box.GetBox().GetPosition(), OstVector_cl(0, 500, 0));
  ExpectNear(box.GetBox().GetRotation(), TurnZ(90));
  EXPECT_FLOAT_EQ(box.GetOutline().GetDistance(OstVector_cl(1000, 0, 0)), 0.0f);

  // Setting the centre or the rotation of the box itself rebuilds it.
  box.SetPosition(OstVector_cl(-300, 0, 0));
  // The tick has been 9 since before the fast move, but the stamp takes it over only now.
  EXPECT_EQ(box.GetTimeStamp(), 9);
  // The quarter turn from the fast move is still in force, so the box reaches 50 along y. The
  // point 45 away would lie outside an unturned box, which reaches only 20.
  EXPECT_FLOAT_EQ(box.GetOutline().GetDistance(OstVector_cl(-300, 45, 0)), 0.0f);
  box.SetRotation(kIdentity);
  // Turned back, the box reaches x -250 again and covers -255. With the quarter turn it would end
  // at -280.
  EXPECT_FLOAT_EQ(box.GetOutline().GetDistance(OstVector_cl(-255, 0, 0)), 0.0f);
}

TEST_F(CollisionObjectTest, TheLocalSettersKeepTheOwnersFrame) {
  TestObject* vehicle = Add(ACTOR_VEHICLE);
  // The owner stands at the origin turned by 90 degrees; the box 30 ahead.
  ECollisionBox box(OstVector_cl(10, 10, 10), OstVector_cl(0, 30, 0), TurnZ(90),
                    OstVector_cl(30, 0, 0), kIdentity, vehicle, false);
  // The owner's frame follows from the box's pose and its offset: (0, 30, 0) less (30, 0, 0)
  // turned by 90 degrees is the origin. The setters work from this frame, and the vehicle itself
  // is given no pose in this test.
  box.SetLocalOffset(OstVector_cl(30, 10, 0), true);
  // 10 to the owner's left, which is -x in the world.
  ExpectNear(box.GetBox().GetPosition(), OstVector_cl(-10, 30, 0));
  box.SetOwnerPosition(OstVector_cl(0, 100, 0), true);
  // The turned offset (-10, 30, 0) is kept and added to the new owner position.
  ExpectNear(box.GetBox().GetPosition(), OstVector_cl(-10, 130, 0));

  box.SetLocalRotation(TurnZ(45), true);
  ExpectNear(box.GetBox().GetRotation(), TurnZ(135));
  // The box turns about its own centre: the offset is measured in the owner's frame, so a new
  // local rotation does not move it.
  ExpectNear(box.GetBox().GetPosition(), OstVector_cl(-10, 130, 0));
  ExpectNear(box.GetLocalRotation(), TurnZ(45));

  box.SetExtents(OstVector_cl(10, 20, 3), true);
  ExpectNear(box.GetBox().GetExtents(), OstVector_cl(10, 20, 3));
  // The new half extents 10 and 20 give a footprint of 20 by 40, where the old one was 20 by 20.
  // The true above has the outline rebuilt.
  EXPECT_NEAR(std::fabs(box.GetOutline().GetArea()), 20.0f * 40.0f, 0.1f);
}

// --- Merging rules ---

TEST_F(CollisionObjectTest, OnlyPlainStaticObstaclesMayBeMerged) {
  struct Case {
    const char* name;
    std::function<void(TestObject&)> change;
    ActorType type;
    bool mergeable;
  };
  const auto none = [](TestObject&) {};
  // Each refused case changes one thing about an owner that could otherwise be merged, or uses
  // another actor type, so a failure names its rule. The shootable case shows that a flag as such
  // does not rule merging out, and the two names show that the mark counts at the front.
  const Case cases[] = {
      {"plain object", none, ACTOR_OBJECT, true},
      {"house", none, ACTOR_HOUSE, true},
      {"vehicle", none, ACTOR_VEHICLE, false},
      {"enterable building", none, ACTOR_OPEN_HOUSE, false},
      {"enclosing", [](TestObject& o) { o.SetFlags(OF_PERSON_ENCLOSED); }, ACTOR_OBJECT, false},
      {"usable", [](TestObject& o) { o.SetFlags(OF_USABLE); }, ACTOR_OBJECT, false},
      {"portable", [](TestObject& o) { o.SetFlags(OF_PORTABLE); }, ACTOR_OBJECT, false},
      {"transportable", [](TestObject& o) { o.SetFlags(OF_TRANSPORTABLE); }, ACTOR_OBJECT, false},
      {"pullable", [](TestObject& o) { o.SetFlags(OF_PULLABLE); }, ACTOR_OBJECT, false},
      {"cutable", [](TestObject& o) { o.SetFlags(OF_CUTABLE); }, ACTOR_OBJECT, false},
      {"recoverable", [](TestObject& o) { o.SetFlags(OF_RECOVERABLE); }, ACTOR_OBJECT, false},
      {"flotsam", [](TestObject& o) { o.SetFlags(OF_FLOTSAM); }, ACTOR_OBJECT, false},
      {"shootable", [](TestObject& o) { o.SetFlags(OF_SHOOTABLE); }, ACTOR_OBJECT, true},
      {"physics", [](TestObject& o) { o.m_physicsOnLoad = true; }, ACTOR_OBJECT, false},
      {"in a building", [](TestObject& o) { o.m_parentHouseId = 12; }, ACTOR_OBJECT, false},
      {"s1 name", [](TestObject& o) { o.SetName("S1_fence"); }, ACTOR_OBJECT, false},
      {"s1 later in the name", [](TestObject& o) { o.SetName("fence_s1"); }, ACTOR_HOUSE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestObject* owner = Add(c.type);
    // The change comes before the box is built, so it holds whether a rule is read at construction
    // or in IsMergeable.
    c.change(*owner);
    EXPECT_EQ(BoxAt(owner, OstVector_cl(0, 0, 0)).IsMergeable(), c.mergeable);
  }
  // Without an owner there is nothing to judge by, and the answer is no.
  EXPECT_FALSE(BoxAt(nullptr, OstVector_cl(0, 0, 0)).IsMergeable());
}

TEST_F(CollisionObjectTest, AnObjectThatBurnsMergesOnlyWhenItsTerrainNeverChanges) {
  TestObject* owner = Add(ACTOR_OBJECT);
  // Asserted because the next line writes to element 0, which exists only if the resize worked.
  ASSERT_TRUE(owner->m_fireObjects.SetSize(1));
  owner->m_fireObjects[0] = fire.Add(1.0f);
  // The fixture's prototype names one terrain for all three states.
  EXPECT_TRUE(BoxAt(owner, OstVector_cl(0, 0, 0)).IsMergeable());
  prototype.terrain[2] = terrain.FindSpec("Wall");
  // A merged box carries one set of factors for all its parts, so an object whose terrain changes
  // in a fire has to keep a box of its own.
  EXPECT_FALSE(BoxAt(owner, OstVector_cl(0, 0, 0)).IsMergeable());
  // Without fire objects the burnt terrain never shows.
  owner->m_fireObjects.Clear();
  EXPECT_TRUE(BoxAt(owner, OstVector_cl(0, 0, 0)).IsMergeable());
}

// --- Distances ---

TEST_F(CollisionObjectTest, DistancesAreZeroInsideTheOutlineAndToTheEdgesOutside) {
  // Footprint x -50 to 50, y -20 to 20.
  const ECollisionBox box = BoxAt(nullptr, OstVector_cl(0, 0, 0));
  EXPECT_FLOAT_EQ(box.GetDistance(OstVector_cl(10, 10, 0)), 0.0f);
  // The nearest edge is at y 20, and 50 - 20 = 30.
  EXPECT_NEAR(box.GetDistance(OstVector_cl(0, 50, 0)), 30.0f, 1e-3f);
  // A default box has no outline. The large value keeps it from looking like the nearest object,
  // which a 0 would do.
  EXPECT_FLOAT_EQ(ECollisionBox().GetDistance(OstVector_cl(0, 0, 0)), 1e30f);

  EXPECT_FLOAT_EQ(box.GetSegmentDistance(OstVector_cl(0, 0, 0), OstVector_cl(0, 500, 0)), 0.0f);
  // The segment runs parallel to the edge at y 20, 10 away from it. Its ends are about 51 from the
  // nearest corners, so measuring from the ends alone would give too much.
  EXPECT_NEAR(box.GetSegmentDistance(OstVector_cl(-100, 30, 0), OstVector_cl(100, 30, 0)), 10.0f,
              1e-3f);
  // Crossing the outline without an end inside it.
  EXPECT_NEAR(box.GetSegmentDistance(OstVector_cl(0, -100, 0), OstVector_cl(0, 100, 0)), 0.0f,
              1e-3f);
  EXPECT_FLOAT_EQ(ECollisionBox().GetSegmentDistance(OstVector_cl(0, 0, 0), OstVector_cl(1, 0, 0)),
                  1e30f);
}

// --- Debug drawing ---

TEST_F(CollisionObjectTest, TheBoxIsDrawnGreyByTypeAndBlueInsideAContainer) {
  TestObject* vehicle = Add(ACTOR_VEHICLE);
  ECollisionBox unit = BoxAt(vehicle, OstVector_cl(0, 0, 0));
  ECollisionBox wall = BoxAt(vehicle, OstVector_cl(0, 0, 0), true);
  struct Case {
    ECollisionBox* box;
    bool contained;
    uint8_t rgb[3];
  };
  const Case cases[] = {
      {&wall, false, {255, 255, 255}}, {&unit, false, {128, 128, 128}}, {&unit, true, {0, 0, 128}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.box->GetType() << " in " << c.contained);
    // The plus turns the lambda into a plain function pointer, so that it and nullptr have a
    // common type in the conditional. The query is static and applies to each box drawn until it
    // is replaced.
    ECollisionBox::SetContainerQuery(c.contained ? +[](const OstVector_cl&) { return true; }
                                                 : nullptr);
    // The queue keeps the lines of earlier cases, so counts and indices are taken from its length
    // before the drawing.
    const int first = Ostra::Game.GetNumQueuedLines();
    c.box->DebugDraw();
    // Twelve edges, then the four outline edges in yellow.
    ASSERT_EQ(Ostra::Game.GetNumQueuedLines() - first, 12 + 4);
    OstVector_cl a, b;
    uint8_t rgb[3];
    float width = 0;
    ASSERT_TRUE(Ostra::Game.GetQueuedLine(first, a, b, rgb, width));
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), std::vector<uint8_t>(c.rgb, c.rgb + 3));
    ASSERT_TRUE(Ostra::Game.GetQueuedLine(first + 12, a, b, rgb, width));
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{255, 255, 0}));
  }
  // The static query would otherwise outlast this test and colour boxes drawn in later ones.
  ECollisionBox::SetContainerQuery(nullptr);
}

TEST_F(CollisionObjectTest, APrismIsDrawnWithItsWallsOnlyFromThreePoints) {
  const ECollisionVObject prism(
      AddArea({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, 100, "Meadow"));
  int first = Ostra::Game.GetNumQueuedLines();
  ECollisionVObject(prism).DebugDraw();
  // Three white lines per point, then the four outline edges.
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines() - first, 3 * 4 + 4);
  OstVector_cl a, b;
  uint8_t rgb[3];
  float width = 0;
  // The third of the three lines drawn for the first point, hence the offset of 2.
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(first + 2, a, b, rgb, width));
  // The vertical edge at the first point spans the prism.
  ExpectNear(a, OstVector_cl(0, 0, 0));
  ExpectNear(b, OstVector_cl(0, 0, 100));

  const ECollisionVObject line(AddArea({{0, 0, 0}, {100, 0, 0}}, 100, "Meadow"));
  first = Ostra::Game.GetNumQueuedLines();
  ECollisionVObject(line).DebugDraw();
  // Two points enclose no area, so nothing at all is queued, not even the outline edges.
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), first);
}

}  // namespace
