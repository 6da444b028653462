// The three-point ground fit, rocking after a stop on injected frame time,
// the approach points and the object paths of a wreck.
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/mapactors/EPath.h"

#include <cmath>

namespace {

using vehicles_test::TestVehicle;
using vehicles_test::VehicleTest;

// Gives the tests a ground of known slope and a frame time of their choosing, so heights and the
// end of rocking can be worked out by hand.
class VehiclePlacement : public VehicleTest {
 protected:
  // The frame time source is static in EVehicle and would outlast the test, so it is reset before
  // the base fixture takes the scene down.
  void TearDown() override {
    EVehicle::SetFrameTimeSource(nullptr);
    VehicleTest::TearDown();
  }
  // Every grid node at the height of the plane z = a x + b y.
  void SetPlane(float a, float b) {
    EGrid& grid = scene->GetGrid();
    // The plane z = a x + b y has the normal (-a, -b, 1) before scaling; slopes of 0.5 and 0.25
    // give (-0.5, -0.25, 1).
    OstVector_cl normal(-a, -b, 1.0f);
    normal.Normalize();
    for (int row = 0; row < EGrid::kNodesPerSide; ++row) {
      for (int col = 0; col < EGrid::kNodesPerSide; ++col) {
        EGridNode& node = grid.GetNode(col, row);
        // Node 0 lies at -kHalfMap, so the map's centre is the origin and the plane passes through
        // height 0 there.
        const float x = col * EGrid::kCellSize - EGrid::kHalfMap;
        const float y = row * EGrid::kCellSize - EGrid::kHalfMap;
        node.terrainHeight = node.topHeight = a * x + b * y;
        node.topActor = nullptr;
        node.normal = normal;
        // The flag is cleared so that the nodes count as sampled and keep the heights written
        // here.
        node.flags = static_cast<uint8_t>(node.flags & ~kNodeNeedsSample);
      }
    }
  }
  static float s_frameTime;
  // Static, so that its address can be handed over as a plain function; the value it returns has
  // to be static for the same reason.
  static float FrameTime() { return s_frameTime; }
};

float VehiclePlacement::s_frameTime = 0.0f;

TEST_F(VehiclePlacement, OnASlopeTheHeightIsHalfwayBetweenTheFrontAndTheRearMean) {
  // Rising 1 in 2 along x and 1 in 4 along y: the two rear samples differ,
  // so only their mean gives the height.
  SetPlane(0.5f, 0.25f);
  TestVehicle* car = AddVehicle(&VehiclePrototype());
  ASSERT_NE(car->m_entity, nullptr);
  OstBoundingBox_cl box;
  Ostra::Physics.GetEntityBoundingBox(car->m_entity, box);
  // The fit samples one point 0.3 of the length ahead of the centre and two points as far behind
  // it, each 0.2 of the width to the side.
  const float h = 0.3f * (box.maxX - box.minX);
  const float w = 0.2f * (box.maxY - box.minY);
  // With no length the front and rear samples would share one x, and the check would prove little.
  ASSERT_GT(h, 0.0f);

  // The plane's height at (1000, 200) is 500 + 50 = 550. Starting at 900 shows that the result
  // comes from the ground and not from the height passed in.
  OstVector_cl position(1000.0f, 200.0f, 900.0f);
  OstMatrix3x3_cl rotation;
  car->ComputePlacement(position, rotation);

  const float front = 0.5f * (1000.0f + h) + 0.25f * 200.0f;
  const float rearLeft = 0.5f * (1000.0f - h) + 0.25f * (200.0f + w);
  const float rearRight = 0.5f * (1000.0f - h) + 0.25f * (200.0f - w);
  // The front lies at 550 + 0.5h and the rear mean at 550 - 0.5h, so the result is 550. Taking the
  // left rear sample alone would give 550 + 0.125w.
  EXPECT_NEAR(position.z, (front + (rearLeft + rearRight) * 0.5f) * 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(position.x, 1000.0f);
  EXPECT_FLOAT_EQ(position.y, 200.0f);
  // The nose follows the slope, the side axis the cross slope.
  const OstVector_cl forward = rotation.GetColumn(0);
  EXPECT_NEAR(forward.z / forward.x, 0.5f, 1e-4f);
  // Pitching up the slope must not turn the vehicle: its heading stays along x.
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
  const OstVector_cl up = rotation.GetColumn(2);
  EXPECT_NEAR(up.Dot(forward), 0.0f, 1e-5f);
  EXPECT_NEAR(rotation.GetColumn(1).Dot(up), 0.0f, 1e-5f);
  // The normal of this plane has z = 1 / sqrt(1.3125), about 0.873. The bound leaves some room and
  // still rejects an up axis that points down.
  EXPECT_GT(up.z, 0.8f);
}

TEST_F(VehiclePlacement, RockingEndsAfterThreeSecondsAtTheSavedOrientation) {
  TestVehicle* car = AddVehicle(&VehiclePrototype());
  ASSERT_NE(car->m_entity, nullptr);
  OstMatrix3x3_cl turned;
  // All three angles differ from zero, so putting back the saved orientation cannot be mistaken
  // for levelling the vehicle.
  Ostra::Math.EulerToMatrix(30.0f, 2.0f, 1.0f, turned);
  car->SetRotation(turned);
  s_frameTime = 0.5f;
  EVehicle::SetFrameTimeSource(&FrameTime);

  car->StartMoving();
  car->StopMoving();
  ASSERT_TRUE(car->IsRocking());
  // The stop stores the orientation the rocking swings around and returns to.
  const OstVector_cl saved = car->GetSavedOrientation();
  EXPECT_NEAR(saved.x, 30.0f, 1e-3f);
  bool swung = false;
  // 0.5 s of frame time a step: at t = 3.0 it still rocks, above it stops.
  for (int step = 1; step <= 6; ++step) {
    // Rocking runs on the injected 0.5 s and not on this argument: at 0.05 a call, seven calls
    // would reach just 0.35 s.
    car->UpdateMovement(0.05f);
    ASSERT_TRUE(car->IsRocking()) << step;
    // A single step may happen to pass through the saved angle, so one differing step out of six
    // is enough.
    swung = swung || car->m_entity->GetOrientation().y != saved.y;
  }
  EXPECT_TRUE(swung);
  // The seventh step brings the time to 3.5 s, past the limit of 3.
  car->UpdateMovement(0.05f);
  EXPECT_FALSE(car->IsRocking());
  const OstVector_cl after = car->m_entity->GetOrientation();
  // Compared exactly, because the saved angles are set back as they were instead of being
  // approached by a fading swing.
  EXPECT_EQ(after.x, saved.x);
  EXPECT_EQ(after.y, saved.y);
  EXPECT_EQ(after.z, saved.z);
}

TEST_F(VehiclePlacement, StartingToMoveEndsRockingAtOnce) {
  TestVehicle* car = AddVehicle(&VehiclePrototype());
  const OstVector_cl saved = car->m_entity->GetOrientation();
  s_frameTime = 0.3f;
  EVehicle::SetFrameTimeSource(&FrameTime);
  car->StopMoving();
  // One step of 0.3 s puts the vehicle into its swing, so the start has a pose to restore and not
  // just a flag to clear.
  car->UpdateMovement(0.05f);
  car->StartMoving();
  EXPECT_FALSE(car->IsRocking());
  EXPECT_EQ(car->m_entity->GetOrientation().y, saved.y);
}

TEST_F(VehiclePlacement, HelicoptersBoatsAndWaterMoversNeverRock) {
  struct Case {
    int type;
    int terrainClass;
    bool rocks;
  };
  // VT_FIREFIGHTERS_TFMB rocks while the FMB and FLB types do not. The last two rows take a type
  // that rocks on class 0 and stop it by terrain class alone.
  const Case kCases[] = {
      {VT_NOSQUAD, 0, true},           {VT_POLICE_PHC, 0, false},
      {VT_AMBULANCE_RHC, 0, false},    {VT_FIREFIGHTERS_FMB, 0, false},
      {VT_FIREFIGHTERS_FLB, 0, false}, {VT_FIREFIGHTERS_TFMB, 0, true},
      {VT_NOSQUAD, 5, false},          {VT_NOSQUAD, 6, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " class " << c.terrainClass);
    TestVehicle* car = AddVehicle(&VehiclePrototype(c.type));
    // Written straight into the member, so the test needs no water in the scene.
    car->m_terrainClass = c.terrainClass;
    car->StopMoving();
    EXPECT_EQ(car->IsRocking(), c.rocks);
  }
  // Outside a running game nothing rocks.
  game.gameRunning = false;
  // The same type rocks in the first row above, so the game flag alone makes the difference here.
  TestVehicle* car = AddVehicle(&VehiclePrototype());
  car->StopMoving();
  EXPECT_FALSE(car->IsRocking());
}

// --- Approach points ---

TEST_F(VehiclePlacement, TheDoorPointIsBesideTheNearestDoorOfItsKind) {
  EVehiclePrototype& prototype = VehiclePrototype();
  // The two doors mirror each other in y, and both persons stand level with them at x = 1050, so
  // the side alone decides which door is nearer.
  AddDoor(prototype, 11, DAT_PERSON, 0, 0, OstVector_cl(50.0f, 40.0f, 0.0f));
  AddDoor(prototype, 12, DAT_PERSON, 0, 0, OstVector_cl(50.0f, -40.0f, 0.0f));
  TestVehicle* car = AddVehicle(&prototype, 3, 1, OstVector_cl(1000.0f, 0.0f, 0.0f));
  EPerson* right = AddPerson(ROLE_SQUAD, "right", OstVector_cl(1050.0f, -300.0f, 0.0f));
  EPerson* left = AddPerson(ROLE_SQUAD, "left", OstVector_cl(1050.0f, 300.0f, 0.0f));
  // Queries made while the scene was set up must not count among the two checked below.
  route.freePositionQueries.clear();

  const OstVector_cl toLeft = car->GetApproachPoint(left, TARGET_PASSENGERDOOR, 0, 0);
  const OstVector_cl toRight = car->GetApproachPoint(right, TARGET_PASSENGERDOOR, 0, 0);
  EXPECT_GT(toLeft.y, 0.0f);
  EXPECT_LT(toRight.y, 0.0f);
  // 1.1 x the person's radius + 20 out along the door's x, for persons
  // moved to a free place by the route finder.
  const float out = 1.1f * left->GetRadius2D() + 20.0f;
  // The doors are at x = 1000 + 50. A radius of 30, for example, would give 33 + 20 = 53 and a
  // point at x = 1103.
  EXPECT_NEAR(toLeft.x, 1050.0f + out, 0.01f);
  ASSERT_EQ(route.freePositionQueries.size(), 2u);
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].searchRadiusUnits, 150.0f);
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].marginUnits, 10.0f);

  // No equipment door: the passenger door serves.
  const OstVector_cl equipment = car->GetApproachPoint(left, TARGET_EQUIPMENTDOOR, 0, 0);
  // The same person asks again, so the fallback must find the same passenger door and give the
  // same point.
  EXPECT_FLOAT_EQ(equipment.x, toLeft.x);
  EXPECT_FLOAT_EQ(equipment.y, toLeft.y);
}

TEST_F(VehiclePlacement, TheLoadAndUnloadPointsAreTheCentreAndBehindTheRear) {
  TestVehicle* car = AddVehicle(&VehiclePrototype(), 3, 1, OstVector_cl(500.0f, 100.0f, 0.0f));
  EPerson* unit = AddPerson(ROLE_SQUAD, "unit", OstVector_cl(0.0f, 0.0f, 0.0f));
  const OstVector_cl load = car->GetApproachPoint(unit, TARGET_LOADUP, 0, 0);
  EXPECT_FLOAT_EQ(load.x, car->GetPosition().x);
  EXPECT_FLOAT_EQ(load.y, car->GetPosition().y);
  OstBoundingBox_cl box;
  Ostra::Physics.GetEntityBoundingBox(car->m_entity, box);
  const OstVector_cl unload = car->GetApproachPoint(unit, TARGET_UNLOAD, 0, 0);
  // The vehicle faces +x, so minX of its box is negative and marks the rear. With minX = -200 and
  // a radius of 30 the point would lie at 500 - 200 - 30 - 100 = 170.
  EXPECT_NEAR(unload.x, 500.0f + box.minX - unit->GetRadius2D() - 100.0f, 0.01f);
  EXPECT_NEAR(unload.y, 100.0f, 0.01f);
}

// --- Paths ---

TEST_F(VehiclePlacement, AWreckTakesNoPathButItsRemoval) {
  auto* path = new EPath();
  // The path is handed to the scene, and the test does not delete it.
  scene->AddActor(path, false);
  TestVehicle* car = AddVehicle(&VehiclePrototype());
  car->SetWreck(true);
  car->SetObjectPath(path, true, 0.0f, false);
  // The refused path leaves no trace: nothing is stored and the vehicle stays parked.
  EXPECT_EQ(car->GetObjectPath(), nullptr);
  EXPECT_TRUE(car->IsParking());
  // An intact vehicle follows it and leaves parking.
  car->SetWreck(false);
  car->SetObjectPath(path, true, 0.0f, false);
  EXPECT_EQ(car->GetObjectPath(), path);
  EXPECT_FALSE(car->IsParking());
  car->SetWreck(true);
  // The vehicle still holds the path from its intact state, so the null read back next shows a
  // real removal and not a call that was ignored.
  car->SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
  EXPECT_EQ(car->GetObjectPath(), nullptr);
}

}  // namespace
