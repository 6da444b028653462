// The vehicle's doors, wheels and status bar: the door chosen by action
// type, nearness and group, the animated door's sequences, the wheels'
// spin on their two sides, the parts a wreck or a release leaves, the
// energy bar over a selected vehicle and the debug axes.
#include "baselib/console/BLBaseVars.h"
#include "objects/houses/EOpenHouse.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/math/OstMath.h"
#include "vehicles_test/VehicleFixture.h"

#include <cmath>
#include <string>

namespace {

using vehicles_test::TestVehicle;
using vehicles_test::VehicleTest;

// Adds part lookups to the shared vehicle fixture. A missing part comes back as null and a door
// without an animation as -1, so a test can check a part that was left alone in one comparison.
class VehicleParts : public VehicleTest {
 protected:
  // Null when the id has no record. The tests below use the result directly in several places, so
  // the id must be one the prototype was given.
  OstBaseEntity_cl* PartEntity(const BLMapTree<int, ChildRecord>& parts, int id) {
    const auto* node = parts.Find(id);
    return node != nullptr ? node->GetValue().entity : nullptr;
  }
  // The second angle turns about the y axis, which is the axle of a wheel on a vehicle facing +x.
  static OstMatrix3x3_cl Pitch(float degrees) {
    OstMatrix3x3_cl m;
    Ostra::Math.EulerToMatrix(0.0f, degrees, 0.0f, m);
    return m;
  }
  // Rotations go through sines and cosines, so the nine elements are compared with a tolerance
  // instead of exactly.
  static void ExpectNear(const OstMatrix3x3_cl& a, const OstMatrix3x3_cl& b) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
  }
  static int DoorState(const EVehicle* car, int id) {
    const EDoorAnimation* animation = car->GetDoorAnimation(id);
    return animation != nullptr ? animation->GetState() : -1;
  }
};

// Covers two ways to have no fitting door: one vehicle has a door of another type, the other has
// no prototype and so no door at all.
TEST_F(VehicleParts, ADoorTypeTheVehicleLacksLogsItsNumber) {
  EVehiclePrototype& withDoor = VehiclePrototype();
  AddDoor(withDoor, 11, DAT_EQUIPMENT);
  TestVehicle* car = AddVehicle(&withDoor);
  TestVehicle* doorless = AddVehicle(nullptr);
  EXPECT_FALSE(car->PlayAnimOpenDoor(DAT_PERSON, 1.0f, nullptr));
  EXPECT_FALSE(doorless->PlayAnimCloseDoor(DAT_PERSON, 1.0f, nullptr));
  // One message comes from the failed open and one from the failed close, on two different
  // vehicles.
  EXPECT_EQ(console.Count("?no door found for animation with door-type 2"), 2);
  // The refused call must not fall back on the equipment door and start its animation.
  EXPECT_EQ(car->GetDoorAnimation(11), nullptr);
}

// The choice takes two steps: action type and distance to the caller pick one door, then the doors
// sharing its group open with it.
TEST_F(VehicleParts, TheNearestDoorOpensWithEveryDoorOfItsGroup) {
  EVehiclePrototype& prototype = VehiclePrototype();
  AddDoor(prototype, 11, DAT_PERSON, 0, 5, OstVector_cl(100.0f, 50.0f, 0.0f));
  // Door 12 shares group 5 with door 11 but has another action type and lies on the far side, so
  // it can open here through the group alone.
  AddDoor(prototype, 12, DAT_EQUIPMENT, 0, 5, OstVector_cl(-100.0f, 50.0f, 0.0f));
  AddDoor(prototype, 13, DAT_PERSON, 0, 0, OstVector_cl(0.0f, -50.0f, 0.0f));
  struct Case {
    // With the vehicle at the origin, the first caller is 30 units from door 13 and about 164 from
    // door 11. The second is about 22 from door 11 and 163 from door 13.
    OstVector_cl caller;
    int opened[3];  // doors 11, 12, 13
  };
  const Case kCases[] = {
      // Near door 13, which has no group: it opens alone.
      {OstVector_cl(0.0f, -80.0f, 0.0f), {0, 0, 1}},
      // Near door 11: the other door of group 5 opens with it, whatever
      // its action type.
      {OstVector_cl(120.0f, 60.0f, 0.0f), {1, 1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.caller.x << ", " << c.caller.y);
    // Each case gets its own vehicle, as door animations started by one case would show up in the
    // next.
    TestVehicle* car = AddVehicle(&prototype);
    ASSERT_EQ(car->GetDoorParts().GetCount(), 3);
    EPerson* caller = AddPerson(ROLE_SQUAD, "caller", c.caller);
    ASSERT_TRUE(car->PlayAnimOpenDoor(DAT_PERSON, 0.5f, caller));
    const int ids[3] = {11, 12, 13};
    for (int i = 0; i < 3; ++i) {
      // A door outside the choice has no animation object, hence -1 and not some closed state.
      EXPECT_EQ(DoorState(car, ids[i]), c.opened[i] ? EDoorAnimation::kOpening : -1) << ids[i];
    }
    // The step equals the 0.5 given when opening, so a single update carries the doors to the end
    // of their turn.
    car->UpdateDoorAnimations(0.5f);
    for (int i = 0; i < 3; ++i) {
      if (c.opened[i] == 0) continue;
      EXPECT_EQ(DoorState(car, ids[i]), EDoorAnimation::kOpen) << ids[i];
      // Turned away from the closed pose.
      EXPECT_GT(std::fabs(PartEntity(car->GetDoorParts(), ids[i])->GetRotationMatrix().m[1]), 0.5f);
    }
  }
  // Without a caller the first door of the type.
  TestVehicle* car = AddVehicle(&prototype);
  ASSERT_TRUE(car->PlayAnimOpenDoor(DAT_PERSON, 0.5f, nullptr));
  // Doors 11 and 13 both have the wanted type. Door 11 comes first both by order of adding and by
  // id, so this does not tell which of the two orders decides.
  EXPECT_EQ(DoorState(car, 11), EDoorAnimation::kOpening);
  EXPECT_EQ(DoorState(car, 13), -1);
  // Closing without a caller must pick the same door as opening did. No update lies between the
  // calls, so a door still on its way open can be turned back.
  ASSERT_TRUE(car->PlayAnimCloseDoor(DAT_PERSON, 0.5f, nullptr));
  EXPECT_EQ(DoorState(car, 11), EDoorAnimation::kClosing);
}

// An animated door is moved by the sequences of its own model, where the other doors are turned by
// an EDoorAnimation.
TEST_F(VehicleParts, AnAnimatedDoorPlaysItsOwnSequences) {
  EVehiclePrototype& prototype = VehiclePrototype();
  // The 1 makes the door an animated one; the doors that turn pass 0 there or leave it out.
  AddDoor(prototype, 11, DAT_SPECIAL, 1);
  TestVehicle* car = AddVehicle(&prototype);
  OstBaseEntity_cl* door = PartEntity(car->GetDoorParts(), 11);
  ASSERT_NE(door, nullptr);
  // Slots 0, 1 and 2 hold the opening, closing and closed sequences. An id of 0 means there is
  // none, so the ids are checked before they are compared with what is playing.
  const int open = car->GetDoorSequence(11, 0);
  const int close = car->GetDoorSequence(11, 1);
  const int closed = car->GetDoorSequence(11, 2);
  ASSERT_NE(open, 0);
  ASSERT_NE(close, 0);
  ASSERT_NE(closed, 0);
  // If both ids were equal, the checks after opening and closing could not tell the two apart.
  EXPECT_NE(open, close);
  // The pointer is used across the calls below, so it relies on the door keeping this component
  // while its sequence changes.
  OstAnimation_cl* animation = door->GetAnimComponent(OST_ANIM_SKELETAL);
  ASSERT_NE(animation, nullptr);
  // Shown closed from the start.
  EXPECT_EQ(animation->GetSequenceId(), closed);
  ASSERT_TRUE(car->PlayAnimOpenDoor(DAT_SPECIAL, 1.0f, nullptr));
  EXPECT_EQ(animation->GetSequenceId(), open);
  ASSERT_TRUE(car->PlayAnimCloseDoor(DAT_SPECIAL, 1.0f, nullptr));
  EXPECT_EQ(animation->GetSequenceId(), close);
  // No rotating-door animation for an animated door.
  EXPECT_EQ(car->GetDoorAnimation(11), nullptr);

  // Released with the parts; a door animation loses its entity.
  car->ReleaseParts();
  // After the release the lookup answers 0, the same as for a door without sequences.
  EXPECT_EQ(car->GetDoorSequence(11, 0), 0);
  EXPECT_EQ(car->GetDoorParts().GetCount(), 0);
}

// One movement gives two mirrored spins, one for each side, and a movement against the facing
// direction reverses both.
TEST_F(VehicleParts, TheWheelSidesSpinOppositeWaysAndSwapInReverse) {
  struct Case {
    float movement;
    float spinA;  // degrees about the axle
  };
  // The spin is 1.9 degrees per unit moved, so 10 units give 19 degrees and -10 units give -19.
  const Case kCases[] = {{10.0f, 19.0f}, {-10.0f, -19.0f}};
  EVehiclePrototype& prototype = VehiclePrototype();
  EPrototypeVehicleWheel* left = prototype.AddWheel(PartPrototype(vehicles_test::kWheelModel));
  left->id = 21;
  // The sign of y sets the side: +80 is left and -80 right for a vehicle facing +x. Both wheels
  // share x and z, so nothing else tells them apart.
  left->position = OstVector_cl(60.0f, 80.0f, 20.0f);
  EPrototypeVehicleWheel* right = prototype.AddWheel(PartPrototype(vehicles_test::kWheelModel));
  right->id = 22;
  right->position = OstVector_cl(60.0f, -80.0f, 20.0f);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.movement);
    TestVehicle* car = AddVehicle(&prototype);
    ASSERT_EQ(car->GetWheelParts().GetCount(), 2);
    // A default matrix is the identity. Starting from no spin, the matrices after one step show
    // that step's angle alone, which is also why each case makes a new vehicle.
    ExpectNear(car->GetSpinA(), OstMatrix3x3_cl());
    // The game's wheel update files each wheel under its side.
    car->UpdateChildren();
    // The vehicle faces +x: a movement along +x is forward.
    car->UpdateChildTransforms(OstVector_cl(c.movement, 0.0f, 0.0f));
    ExpectNear(car->GetSpinA(), Pitch(c.spinA));
    ExpectNear(car->GetSpinB(), Pitch(-c.spinA));
    // The left wheel carries spin A and the right wheel spin B; if the sides were mixed up, both
    // lines would fail.
    ExpectNear(PartEntity(car->GetWheelParts(), 21)->GetRotationMatrix(), Pitch(c.spinA));
    ExpectNear(PartEntity(car->GetWheelParts(), 22)->GetRotationMatrix(), Pitch(-c.spinA));
    // Spinning must not disturb the place: the wheel still sits 80 units to the right of the
    // vehicle.
    const OstVector_cl at = PartEntity(car->GetWheelParts(), 22)->GetPosition();
    EXPECT_FLOAT_EQ(at.y, car->GetObjectPosition().y - 80.0f);
  }
}

TEST_F(VehicleParts, ChildPositionsAndIdsOfTheParts) {
  EVehiclePrototype& prototype = VehiclePrototype();
  AddDoor(prototype, 11, DAT_PERSON, 0, 0, OstVector_cl(10.0f, 20.0f, 30.0f));
  // The vehicle stands away from the origin, so a door position left in vehicle coordinates would
  // be off by the vehicle's own x.
  TestVehicle* car = AddVehicle(&prototype, 3, 2, OstVector_cl(100.0f, 0.0f, 0.0f));
  OstVector_cl at;
  car->GetChildPosition(at, 11);
  EXPECT_FLOAT_EQ(at.x, car->GetObjectPosition().x + 10.0f);
  EXPECT_FLOAT_EQ(at.y, car->GetObjectPosition().y + 20.0f);
  EXPECT_EQ(car->GetChildIdByPhysicsObject(PartEntity(car->GetDoorParts(), 11)), 11);
  // The vehicle's own entity is no child. The answer for that is 0, so a part with the id 0 could
  // not be told from it.
  EXPECT_EQ(car->GetChildIdByPhysicsObject(car->GetEntity()), 0);
}

// The bar's width follows the share of energy left, inside a frame of fixed size. Visibility
// depends on the last rendered frame, so a scene is rendered before the status is drawn.
TEST_F(VehicleParts, TheEnergyBarIsTwentyWideAtHalfEnergy) {
  TestVehicle* car = AddVehicle(&VehiclePrototype(), 3, 2, OstVector_cl(1000.0f, 0.0f, 0.0f));
  // The unturned camera looks along +x, towards the vehicle 1000 units ahead.
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 100.0f));
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  ASSERT_TRUE(car->GetEntity()->WasVisibleLastFrame());
  car->SetEnergy(2500.0f);
  // Not selected: nothing shows.
  car->DrawStatus();
  // Both quads exist before the selection and are just invisible, so the later draws change these
  // two and the indices stay valid.
  ASSERT_EQ(quads.quads.size(), 2u);
  for (const auto& quad : quads.quads) EXPECT_FALSE(quad.visible);

  scene->Select(car);
  ASSERT_TRUE(car->IsSelected());
  car->DrawStatus();
  const auto& bar = quads.quads[0];
  const auto& frame = quads.quads[1];
  // The asserts pin the order, bar first and frame second, on which the indices above rest.
  ASSERT_FALSE(bar.framed);
  ASSERT_TRUE(frame.framed);
  EXPECT_TRUE(bar.visible);
  EXPECT_TRUE(frame.visible);
  // The full bar is 40 wide: 2500 of 5000 energy gives 40 x 0.5 = 20.
  EXPECT_FLOAT_EQ(bar.right - bar.left, 20.0f);
  EXPECT_FLOAT_EQ(bar.bottom - bar.top, 3.0f);
  EXPECT_FLOAT_EQ(frame.right - frame.left, 42.0f);
  // The frame is 42 wide and starts one unit left of the bar, which leaves one unit beyond a full
  // bar on either side.
  EXPECT_FLOAT_EQ(frame.left, bar.left - 1.0f);
  EXPECT_EQ(bar.argb, 0xaa50fa50u);
  EXPECT_EQ(frame.argb, 0x96288c28u);

  // Hidden: both go.
  car->Hide();
  car->DrawStatus();
  EXPECT_FALSE(quads.quads[0].visible);
  EXPECT_FALSE(quads.quads[1].visible);
}

TEST_F(VehicleParts, DebugDrawingShowsThreeAxesPerDoorAndWheel) {
  EVehiclePrototype& prototype = VehiclePrototype();
  AddDoor(prototype, 11, DAT_PERSON);
  EPrototypeVehicleWheel* wheel = prototype.AddWheel(PartPrototype(vehicles_test::kWheelModel));
  wheel->id = 21;
  TestVehicle* car = AddVehicle(&prototype, 3, 2, OstVector_cl(1000.0f, 0.0f, 0.0f));
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 100.0f));
  Ostra::Video.UpdateScreen();
  Ostra::RenderScene();
  // The debug switch is global, so its value is kept and put back. That happens before the first
  // assert, which would otherwise leave the test with the switch still on.
  const bool debug = s_debug.m_boolValue;
  s_debug.SetRawBool(true);
  car->DrawStatus();
  s_debug.SetRawBool(debug);
  // Three axes for the one door and three for the one wheel make six lines.
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), 6);
  OstVector_cl start;
  OstVector_cl end;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(0, start, end, rgb, width));
  // The first line is a red x axis, 50 units long. The other five are checked by count alone.
  EXPECT_FLOAT_EQ(end.x - start.x, 50.0f);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
}

}  // namespace
