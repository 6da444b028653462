// The fire engines' water cannons (TLF, FLB, LPF): the role of each type,
// the bounded aiming steps and the pitch buckets, the jet's angle, the
// automatic extinguishing within each type's range, the extinguish action
// driving the role through the vehicle seam, and the role's record.
#include "actions/base/ActionTypes.h"
#include "actions/classes/EActionExtinguish.h"
#include "actions/classes/EWaterJet.h"
#include "ostra71/math/OstMath.h"
#include "roles/EVehicleRoleCannon.h"
#include "roles/EVehicleRoleWAW.h"
#include "vehicles_test/CannonVehicles.h"

#include <cmath>
#include <cstring>

// A named namespace: the test sources are compiled together.
namespace cannon_role_test {

using vehicles_test::CannonVehicleTest;
using vehicles_test::RecordingActionQueue;
using vehicles_test::TestVehicle;
using CannonTarget = EObjectVehicleServices::CannonTarget;

constexpr float kPi = 3.14159265f;

struct Angles {
  float heading = 0.0f;
  float pitch = 0.0f;
};
Angles AnglesOf(const EGenericObject& object) {
  Angles angles;
  float roll = 0.0f;
  Ostra::Math.MatrixToEuler(object.GetObjectRotation(), angles.heading, angles.pitch, roll);
  if (angles.heading > 180.0f) angles.heading -= 360.0f;
  return angles;
}

OstVector_cl Towards(const OstVector_cl& from, float headingDegrees, float elevationDegrees,
                     float distance) {
  const float h = headingDegrees * kPi / 180.0f, e = elevationDegrees * kPi / 180.0f;
  return from +
         OstVector_cl(std::cos(h) * std::cos(e), std::sin(h) * std::cos(e), std::sin(e)) * distance;
}

class CannonRoles : public CannonVehicleTest {
 protected:
  EVehicleRoleCannon& Role(EVehicle& vehicle) {
    EVehicleRoleCannon* role = EVehicleRoleCannon::Of(&vehicle);
    EXPECT_NE(role, nullptr);
    return *role;
  }
  // A fire object of the fake at the point, not burning: the cannon aims
  // at its position.
  CannonTarget FireAt(const OstVector_cl& point) {
    EFireObject* target = fire.Add(1.0f);
    fire.Of(target).position = point;
    CannonTarget aimed;
    aimed.fire = target;
    return aimed;
  }
  // One step of the extinguish action as it drives a cannon: a new target
  // clears aimed first.
  void SetTarget(EVehicle& vehicle, const CannonTarget& target) {
    EObjectVehicleServices* seam = EObjectVehicleServices::Get();
    if (seam->GetCannonTarget(&vehicle) != target) seam->SetCannonOnTarget(&vehicle, false);
    seam->SetCannonTarget(&vehicle, target);
  }
  // A TLF at the origin with auto-extinguish off, its cannon placed.
  TestVehicle* StandingTLF() {
    TestVehicle* vehicle = AddCannonVehicle(VT_FIREFIGHTERS_TLF);
    Role(*vehicle).EnableAutoExtinguish(false);
    Role(*vehicle).Update();
    return vehicle;
  }
};

TEST_F(CannonRoles, EachTypeStartsItsRoleWithItsRangeAndPowerAndACannon) {
  struct Case {
    int type;
    float range;
    float power;
  };
  constexpr Case kCases[] = {
      {VT_FIREFIGHTERS_TLF, 1250.0f, 25.0f},
      {VT_FIREFIGHTERS_FLB, 3500.0f, 30.0f},
      {VT_FIREFIGHTERS_LPF, 1250.0f, 25.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    TestVehicle* vehicle = AddCannonVehicle(c.type);
    EVehicleRoleCannon& role = Role(*vehicle);
    EXPECT_EQ(role.GetType(), c.type);
    EXPECT_FLOAT_EQ(role.GetRange(), c.range);
    EXPECT_FLOAT_EQ(role.GetPower(), c.power);
    EXPECT_FLOAT_EQ(EObjectVehicleServices::Get()->GetCannonRange(vehicle), c.range);
    ASSERT_NE(role.GetCannon(), nullptr);
    EXPECT_TRUE(role.IsAimed());
    EXPECT_TRUE(role.IsAutoExtinguish());
    // The script's switch reaches the role through the vehicle.
    vehicle->EnableAutoTarget(false);
    EXPECT_FALSE(role.IsAutoExtinguish());
    vehicle->EnableAutoTarget(true);
    EXPECT_TRUE(role.IsAutoExtinguish());
  }
  TestVehicle* police = AddCannonVehicle(VT_POLICE_WAW);
  EXPECT_EQ(EVehicleRoleCannon::Of(police), nullptr);
  EXPECT_NE(EVehicleRoleWAW::Of(police), nullptr);
}

TEST_F(CannonRoles, ATargetAheadTiltsTheCannonUpInStepsOfTwoAndSpraysOnceAimed) {
  TestVehicle* vehicle = StandingTLF();
  EVehicleRoleCannon& role = Role(*vehicle);
  const OstVector_cl cannon = role.GetCannon()->GetObjectPosition();
  SetTarget(*vehicle, FireAt(cannon + OstVector_cl(1000, 0, 0)));
  for (int step = 1; step <= 12; ++step) {
    role.Update();
    SCOPED_TRACE(step);
    EXPECT_NEAR(AnglesOf(*role.GetCannon()).pitch, -2.0f * step, 1e-3f);
    EXPECT_FALSE(EObjectVehicleServices::Get()->IsCannonOnTarget(vehicle));
    EXPECT_FALSE(role.GetWaterJet()->IsActive());
  }
  role.Update();
  EXPECT_NEAR(AnglesOf(*role.GetCannon()).pitch, -25.0f, 1e-3f);
  EXPECT_NEAR(AnglesOf(*role.GetCannon()).heading, 0.0f, 1e-3f);
  EXPECT_TRUE(EObjectVehicleServices::Get()->IsCannonOnTarget(vehicle));
  EXPECT_TRUE(role.GetWaterJet()->IsActive());
  EXPECT_FLOAT_EQ(role.GetWaterJet()->elevation, 25.0f);
  EXPECT_NEAR(role.GetWaterJet()->origin.x, role.GetNozzle().x, 1e-4f);
}

TEST_F(CannonRoles, ATargetBehindTakesThirtySixTurnsAndIsAimedOnlyTheStepAfter) {
  TestVehicle* vehicle = StandingTLF();
  EVehicleRoleCannon& role = Role(*vehicle);
  const OstVector_cl cannon = role.GetCannon()->GetObjectPosition();
  SetTarget(*vehicle, FireAt(cannon + OstVector_cl(-1000, 0, 0)));
  for (int step = 1; step <= 36; ++step) {
    role.Update();
    SCOPED_TRACE(step);
    EXPECT_NEAR(std::fabs(AnglesOf(*role.GetCannon()).heading), 5.0f * step, 1e-2f);
    EXPECT_FALSE(role.IsAimed());
    EXPECT_FALSE(role.GetWaterJet()->IsActive());
  }
  role.Update();
  EXPECT_TRUE(role.IsAimed());
  EXPECT_TRUE(role.GetWaterJet()->IsActive());
}

TEST_F(CannonRoles, TheCannonSettlesInThePitchBucketOfTheTarget) {
  struct Case {
    float elevation;  // degrees above the cannon
    float pitch;      // the settled pitch (negative is up)
  };
  constexpr Case kCases[] = {
      {0.0f, -25.0f},  {-30.0f, -25.0f},  // below the cannon it still points up
      {24.5f, -25.0f},                    // the pitch is truncated to -24
      {30.0f, -50.0f}, {60.0f, -75.0f},  {85.0f, -75.0f},
  };
  TestVehicle* vehicle = StandingTLF();
  EVehicleRoleCannon& role = Role(*vehicle);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.elevation);
    role.SetCannonAngles(0.0f, 0.0f);
    const OstVector_cl cannon = role.GetCannon()->GetObjectPosition();
    SetTarget(*vehicle, FireAt(Towards(cannon, 0.0f, c.elevation, 1000.0f)));
    for (int step = 0; step < 40; ++step) role.Update();
    EXPECT_NEAR(AnglesOf(*role.GetCannon()).pitch, c.pitch, 1e-3f);
    EXPECT_TRUE(role.IsAimed());
  }
}

TEST_F(CannonRoles, TheJetAngleIsTheBucketOfTheElevationFromTheNozzle) {
  struct Case {
    float elevation;
    float jetAngle;
  };
  // 20 degrees up once gave 50: the acos was taken of the squared
  // horizontal length of the direction.
  constexpr Case kCases[] = {
      {0.0f, 25.0f}, {20.0f, 25.0f}, {-20.0f, 25.0f}, {40.0f, 50.0f}, {60.0f, 75.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.elevation);
    TestVehicle* vehicle = StandingTLF();
    EVehicleRoleCannon& role = Role(*vehicle);
    // Without a target the cannon keeps its rotation, so the next update
    // computes the same nozzle.
    const OstVector_cl nozzle = role.GetNozzle();
    SetTarget(*vehicle, FireAt(Towards(nozzle, 0.0f, c.elevation, 1000.0f)));
    role.Update();
    EXPECT_NEAR(role.GetNozzle().z, nozzle.z, 1e-3f);
    EXPECT_FLOAT_EQ(role.GetWaterJet()->elevation, c.jetAngle);
  }
}

TEST_F(CannonRoles, ATargetAtTheNozzleKeepsTheCannonStillAndTheJetOff) {
  TestVehicle* vehicle = StandingTLF();
  EVehicleRoleCannon& role = Role(*vehicle);
  const OstMatrix3x3_cl before = role.GetCannon()->GetObjectRotation();
  SetTarget(*vehicle, FireAt(role.GetNozzle()));
  role.Update();
  for (int i = 0; i < 9; ++i) {
    EXPECT_FLOAT_EQ(role.GetCannon()->GetObjectRotation().m[i], before.m[i]) << i;
  }
  EXPECT_FALSE(role.GetWaterJet()->IsActive());
  EXPECT_FALSE(std::isnan(role.GetWaterJet()->elevation));
}

TEST_F(CannonRoles, AutoExtinguishFindsBurningObjectsWithinEachTypesRange) {
  struct Case {
    int type;
    float distance;  // from the cannon to the object's aim point
    bool found;
  };
  constexpr Case kCases[] = {
      {VT_FIREFIGHTERS_TLF, 1200.0f, true},  {VT_FIREFIGHTERS_TLF, 1300.0f, false},
      {VT_FIREFIGHTERS_LPF, 1300.0f, false}, {VT_FIREFIGHTERS_FLB, 1300.0f, true},
      {VT_FIREFIGHTERS_FLB, 3450.0f, true},  {VT_FIREFIGHTERS_FLB, 3550.0f, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.distance);
    TestVehicle* vehicle = AddCannonVehicle(c.type);
    EVehicleRoleCannon& role = Role(*vehicle);
    role.EnableAutoExtinguish(false);
    role.Update();
    const OstVector_cl cannon = role.GetCannon()->GetObjectPosition();
    EObject* burning = AddBurningObject(cannon + OstVector_cl(c.distance, 0, 0));
    // The aim point lies short of the object: move it until the aim point
    // is at the distance.
    for (int pass = 0; pass < 30; ++pass) {
      const OstVector_cl aim = burning->GetApproachPoint(vehicle, TARGET_ANY, 0, 0);
      const float error = c.distance - (aim - cannon).GetLength();
      burning->SetPosition(burning->GetObjectPosition() + OstVector_cl(error, 0, 0));
    }
    PutInGrid(*burning);
    const OstVector_cl aim = burning->GetApproachPoint(vehicle, TARGET_ANY, 0, 0);
    ASSERT_NEAR((aim - cannon).GetLength(), c.distance, 1.0f);
    // A cold object nearer by is never chosen, nor a burning one inside an
    // enterable building.
    EObject* cold = AddBurningObject(cannon + OstVector_cl(300, 0, 0), false);
    EObject* inside = AddBurningObject(cannon + OstVector_cl(400, 0, 0));
    inside->SetParentHouseId(burning->GetID());

    role.EnableAutoExtinguish(true);
    role.Update();
    RecordingActionQueue& queue = RecordingActionQueue::Of(*vehicle);
    ASSERT_EQ(queue.actions.size(), c.found ? 1u : 0u);
    if (c.found) {
      auto* pushed = dynamic_cast<EActionExtinguish*>(queue.actions[0].get());
      ASSERT_NE(pushed, nullptr);
      EXPECT_EQ(pushed->GetTargetId(), burning->GetID());
      EXPECT_EQ(queue.modes[0], ACTION_NEWLIST);
      // Busy now: no second action.
      role.Update();
      EXPECT_EQ(queue.actions.size(), 1u);
    }
    for (EActor* gone : std::initializer_list<EActor*>{vehicle, burning, cold, inside})
      scene->RemoveActor(gone);
  }
}

TEST_F(CannonRoles, TheExtinguishActionSpraysOnlyOnceAimedAndTheJetStopsAfterIt) {
  TestVehicle* vehicle = AddCannonVehicle(VT_FIREFIGHTERS_TLF);
  EVehicleRoleCannon& role = Role(*vehicle);
  role.Update();
  const OstVector_cl cannon = role.GetCannon()->GetObjectPosition();
  // Behind the vehicle, so that turning takes many steps.
  EObject* burning = AddBurningObject(cannon + OstVector_cl(-700, 200, -150));
  fire.Of(burning->GetFireObjects()[0]).position = burning->GetObjectPosition();
  role.Update();
  RecordingActionQueue& queue = RecordingActionQueue::Of(*vehicle);
  ASSERT_EQ(queue.actions.size(), 1u);
  EAction& action = *queue.actions[0];

  int steps = 0;
  float energy = 0.0f;
  while (!role.GetWaterJet()->IsActive() && steps < 100) {
    ASSERT_EQ(action.Update(), EAction::kRunning);
    energy = fire.Of(burning->GetFireObjects()[0]).energy;
    EXPECT_EQ(energy, 0.0f) << "water before the cannon was aimed, step " << steps;
    role.Update();
    ++steps;
  }
  ASSERT_TRUE(role.GetWaterJet()->IsActive());
  EXPECT_GT(steps, 20);
  EXPECT_FLOAT_EQ(role.GetPower(), 25.0f);
  EXPECT_EQ(action.Update(), EAction::kRunning);
  EXPECT_LT(fire.Of(burning->GetFireObjects()[0]).energy, 0.0f);

  action.Finish(false);
  EXPECT_FALSE(role.GetTarget().IsSet());
  EXPECT_FALSE(role.IsAimed());
  const Angles kept = AnglesOf(*role.GetCannon());
  role.Update();
  EXPECT_FALSE(role.GetWaterJet()->IsActive());
  EXPECT_NEAR(AnglesOf(*role.GetCannon()).heading, kept.heading, 1e-3f);
  // Driving off turns the cannon back to the vehicle's heading.
  vehicle->SetCollisionCheck(true);
  role.Update();
  EXPECT_NEAR(AnglesOf(*role.GetCannon()).heading, 0.0f, 1e-3f);
  EXPECT_NEAR(AnglesOf(*role.GetCannon()).pitch, 0.0f, 1e-3f);
}

TEST_F(CannonRoles, APrototypeWithoutCannonGivesARoleThatIsAimedAtOnce) {
  TestVehicle* vehicle = AddCannonVehicle(VT_FIREFIGHTERS_FLB, OstVector_cl(), "ladder");
  EVehicleRoleCannon& role = Role(*vehicle);
  role.EnableAutoExtinguish(false);
  EXPECT_EQ(role.GetCannon(), nullptr);
  EXPECT_TRUE(role.AimAt(OstVector_cl(-500, 0, 0)));
  SetTarget(*vehicle, FireAt(OstVector_cl(-500, 0, 0)));
  role.Update();
  role.UpdateAttachments(OstVector_cl());
  EXPECT_TRUE(role.IsAimed());
  EXPECT_FALSE(role.GetWaterJet()->IsActive());
}

TEST_F(CannonRoles, TheRecordKeepsTheFieldsAndFindsTheTargetThroughTheScene) {
  TestVehicle* vehicle = StandingTLF();
  EVehicleRoleCannon& role = Role(*vehicle);
  EObject* burning = AddBurningObject(OstVector_cl(600, 0, 0));
  CannonTarget target;
  target.object = burning;
  SetTarget(*vehicle, target);
  role.SetPower(12.5f);
  role.Update();
  const router_test::Bytes record = SaveRole(role);
  ASSERT_FALSE(record.empty());

  TestVehicle* copy = AddCannonVehicle(VT_FIREFIGHTERS_TLF);
  EVehicleRoleCannon& read = Role(*copy);
  EXPECT_TRUE(read.IsAutoExtinguish());
  ASSERT_TRUE(LoadRole(read, record));
  EXPECT_FLOAT_EQ(read.GetRange(), 1250.0f);
  EXPECT_FLOAT_EQ(read.GetPower(), 12.5f);
  EXPECT_FALSE(read.IsAutoExtinguish());
  EXPECT_FALSE(read.IsAimed());
  EXPECT_EQ(read.GetTarget().object, burning);
  EXPECT_NEAR(read.GetNozzle().x, role.GetNozzle().x, 1e-4f);
  EXPECT_EQ(SaveRole(read), record);

  // Once the object has left the scene its id reads back as no target.
  const int id = burning->GetID();
  scene->RemoveActor(burning);
  EXPECT_EQ(scene->GetActor(id), nullptr);
  ASSERT_TRUE(LoadRole(read, record));
  EXPECT_FALSE(read.GetTarget().IsSet());

  // A record cut short, or one holding a NaN, is refused and changes
  // nothing.
  read.SetPower(7.0f);
  router_test::Bytes cut(record.begin(), record.end() - 3);
  EXPECT_FALSE(LoadRole(read, cut));
  router_test::Bytes nan = record;
  const float bad = std::nanf("");
  std::memcpy(&nan[router_test::RecordFile::kFileStart + 4], &bad, sizeof bad);
  EXPECT_FALSE(LoadRole(read, nan));
  EXPECT_FLOAT_EQ(read.GetPower(), 7.0f);
}

// The cannon vehicles of the base data: the models make_role_models writes
// (tools/RoleModelsCannon.cpp) with the children's offsets of
// data/base/Prototypes/Vehicles/Cannon/.
constexpr const char* kTankCannon = "mod:Models/Vehicles/Cannon/tlf_cannon.o3o";
constexpr const char* kPoliceCannon = "mod:Models/Vehicles/Cannon/waw_cannon.o3o";

class GeneratedCannons : public CannonRoles {
 protected:
  void SetUp() override {
    for (const char* model : {kTankCannon, kPoliceCannon})
      ASSERT_TRUE(LoadBuiltDataModel(model)) << model;
    CannonRoles::SetUp();
  }
};

TEST_F(GeneratedCannons, TheNozzlesSitAtTheBarrelsEnds) {
  // Both barrels are 140 long from 20 behind the pivot.
  TestVehicle* tank = AddVehicle(
      &CannonPrototype(VT_FIREFIGHTERS_TLF, "cannon", OstVector_cl(150, 0, 300), kTankCannon));
  EVehicleRoleCannon& role = Role(*tank);
  role.EnableAutoExtinguish(false);
  role.Update();
  // 13 short of the length ahead, 0.8 of the 40 high barrel up.
  EXPECT_NEAR(role.GetNozzle().x, 150.0f + 140.0f - 13.0f, 1e-3f);
  EXPECT_NEAR(role.GetNozzle().z, 300.0f + 32.0f, 1e-3f);

  TestVehicle* police = AddVehicle(
      &CannonPrototype(VT_POLICE_WAW, "cannon", OstVector_cl(200, 0, 280), kPoliceCannon), 3, 2,
      OstVector_cl(0, 3000, 0));
  EVehicleRoleWAW* water = EVehicleRoleWAW::Of(police);
  auto* person = new EPerson(&personPrototype);
  scene->AddActor(person, false);
  person->SetPosition(OstVector_cl(600, 3000, 280));
  PutInGrid(*person);
  EObjectVehicleServices::Get()->SetWaterOn(police, true);
  water->Update();
  ASSERT_TRUE(water->GetWaterJet()->IsActive());
  // Spraying: 27 short of the length ahead, 13 above the pivot.
  EXPECT_NEAR(water->GetNozzle().x, 200.0f + 140.0f - 27.0f, 1e-3f);
  EXPECT_NEAR(water->GetNozzle().z, 280.0f + 13.0f, 1e-3f);
}

}  // namespace cannon_role_test
