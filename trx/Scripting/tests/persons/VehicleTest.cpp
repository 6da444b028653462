// Vehicle's passengers, enclosed persons and landing answers on a small
// scene. Host code only: no script is compiled here.
#include "Scripting/handles/GameObject.h"
#include "Scripting/handles/HandleLists.h"
#include "handles/SceneFixture.h"
#include "persons/VehicleRoles.h"
#include "router_test/RecordFile.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "objects/persons/EPerson.h"
#include "vehicles/vehicle/EVehicle.h"

#include <gtest/gtest.h>

namespace {

class VehicleTest : public handles_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    bus = Add(new EVehicle(3, 0), "bus");
    for (EPerson*& person : riders) person = Add(new EPerson(), "rider");
    hostage = Add(new EPerson(), "hostage");
    twin = Add(new EPerson(), "hostage");
  }

  EVehicle* bus = nullptr;
  EPerson* riders[3] = {nullptr, nullptr, nullptr};
  EPerson* hostage = nullptr;
  EPerson* twin = nullptr;
};

TEST_F(VehicleTest, PassengersComeInSeatOrderWithoutTheEmptySeats) {
  Vehicle vehicle(bus);
  for (EPerson* rider : riders) {
    Person person(rider);
    ASSERT_TRUE(vehicle.AddPassenger(person));
  }
  Person middle(riders[1]);
  ASSERT_TRUE(vehicle.RemovePassenger(middle));
  const PersonList passengers = vehicle.GetPassengers();
  ASSERT_EQ(passengers.GetNumPersons(), 2);
  EXPECT_EQ(passengers.GetPerson(0)->GetID(), riders[0]->GetID());
  EXPECT_EQ(passengers.GetPerson(1)->GetID(), riders[2]->GetID());
  EXPECT_EQ(vehicle.GetNumPassengers(), 2);
  EXPECT_EQ(vehicle.GetFreePassengers(), 1);
  Person none;
  EXPECT_FALSE(vehicle.AddPassenger(none));
  EXPECT_EQ(Vehicle().GetPassengers().GetNumPersons(), 0);
}

TEST_F(VehicleTest, AnEnclosedPersonIsSetOnceForEveryoneOfItsName) {
  Vehicle vehicle(bus);
  EXPECT_FALSE(vehicle.SetEnclosedPerson("nobody"));
  EXPECT_TRUE(Logged("!SetEnclosedPerson failed: Person nobody not found."));
  EXPECT_FALSE(vehicle.HasEnclosedPerson());

  EXPECT_TRUE(vehicle.SetEnclosedPerson("hostage"));
  EXPECT_TRUE(vehicle.HasEnclosedPerson());
  for (EPerson* person : {hostage, twin}) {
    EXPECT_TRUE(person->IsInjured());
    EXPECT_TRUE(person->IsHidden());
  }
  // A second call is refused and injures nobody.
  riders[0]->SetName("second");
  EXPECT_FALSE(vehicle.SetEnclosedPerson("second"));
  EXPECT_FALSE(riders[0]->IsInjured());
}

TEST_F(VehicleTest, OnlyHelicoptersLandAndNoStageLeavesThePoint) {
  Vehicle vehicle(bus);
  EXPECT_EQ(vehicle.IsValidLandingPosition(nullptr, 0, 0, 0), 0.0f);
  float x = 10.0f, y = 20.0f, z = 30.0f;
  EXPECT_EQ(vehicle.FindLandingStage(true, x, y, z, 1.0f), -1);
  EXPECT_EQ(vehicle.FindLandingStage(false, x, y, z, 1.0f), -1);
  EXPECT_FALSE(vehicle.FindLandingStageFMB(x, y, z, 1.0f));
  EXPECT_EQ(x + y + z, 60.0f);
  // A fire brigade pump has no cannon.
  vehicle.SetVehicleRole(VT_FIREFIGHTERS_LF);
  EXPECT_FALSE(vehicle.CheckExtinguishDistance(GameObject(bus)));
}

// The role-specific answers read the role of the vehicle's type: a pump
// answers none of the ladder's, and the boat's installed flag is its own.
TEST_F(VehicleTest, TheRoleAnswersReadTheRoleOfTheVehiclesType) {
  handles_test::VehicleRolesInstalled roles;
  EObjectVehicleServices& seam = roles.Seam();
  Vehicle vehicle(bus);
  vehicle.SetVehicleRole(VT_FIREFIGHTERS_LF);
  seam.SetLadderInstalled(bus, true);
  EXPECT_FALSE(vehicle.IsInstalled());
  EXPECT_FALSE(vehicle.IsBasketEmpty());
  EXPECT_EQ(vehicle.GetInstallTargetID(), -1);

  vehicle.SetVehicleRole(VT_FIREFIGHTERS_DLK);
  ASSERT_EQ(vehicle.GetVehicleType(), VT_FIREFIGHTERS_DLK);
  EXPECT_FALSE(vehicle.IsInstalled() || vehicle.IsUplifted() || vehicle.IsUplifting() ||
               vehicle.IsCannonInUse());
  EXPECT_TRUE(vehicle.IsBasketEmpty());
  seam.SetLadderInstalled(bus, true);
  seam.SetBasketUp(bus, true);
  seam.SetLadderMoving(bus, true);
  seam.SetLadderCannonOn(bus, true);
  seam.SetLadderTargetBuilding(bus, hostage);
  seam.SetBasketPerson(bus, riders[0]);
  EXPECT_TRUE(vehicle.IsInstalled());
  EXPECT_TRUE(vehicle.IsUplifted());
  EXPECT_TRUE(vehicle.IsUplifting());
  EXPECT_TRUE(vehicle.IsCannonInUse());
  EXPECT_EQ(vehicle.GetInstallTargetID(), hostage->GetID());
  EXPECT_FALSE(vehicle.IsBasketEmpty());
  seam.SetBasketPerson(bus, nullptr);
  // A person in the ladder truck names the object the ladder serves.
  const Person inside(riders[1]);
  EXPECT_EQ(inside.GetEnteredCarTargetID(), -1);
  riders[1]->SetVehicle(bus);
  EXPECT_EQ(inside.GetEnteredCarTargetID(), hostage->GetID());
  riders[1]->SetVehicle(nullptr);

  // A new role starts from rest: the boat was never installed.
  vehicle.SetVehicleRole(VT_FIREFIGHTERS_FMB);
  ASSERT_EQ(vehicle.GetVehicleType(), VT_FIREFIGHTERS_FMB);
  EXPECT_FALSE(vehicle.IsInstalled());
  EXPECT_FALSE(vehicle.IsUplifted());

  vehicle.SetVehicleRole(VT_THW_FGRR_BKF);
  EXPECT_FALSE(vehicle.IsInstalled());
  seam.SetCraneSupportsOut(bus, true);
  EXPECT_TRUE(vehicle.IsInstalled());
  seam.SetCraneSupportsOut(bus, false);
}

// A switch turned on through the vehicles' seam shows in the answer of its
// own role only.
TEST_F(VehicleTest, TheWaterCannonAndTheLightMastAnswerForTheirOwnRole) {
  handles_test::VehicleRolesInstalled roles;
  EObjectVehicleServices& seam = roles.Seam();
  Vehicle vehicle(bus);
  GameObject object(bus);
  struct Case {
    VehicleType type;
    bool cannon;
    bool light;
  };
  const Case cases[] = {
      {VT_POLICE_WAW, true, false},
      {VT_FIREFIGHTERS_RW, false, true},
      {VT_FIREFIGHTERS_LF, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    vehicle.SetVehicleRole(c.type);
    EXPECT_FALSE(object.IsWaterCannonActive());
    EXPECT_FALSE(vehicle.IsLightOn());
    seam.SetWaterOn(bus, true);
    seam.SetLightMastOn(bus, true);
    EXPECT_EQ(object.IsWaterCannonActive(), c.cannon);
    EXPECT_EQ(vehicle.IsLightOn(), c.light);
    seam.SetWaterOn(bus, false);
    seam.SetLightMastOn(bus, false);
  }
}

// Nothing in the game installs a boat; a saved game can. Its installed flag
// is the role record's last value.
TEST_F(VehicleTest, ABoatIsInstalledByItsOwnFlag) {
  handles_test::VehicleRolesInstalled roles;
  Vehicle vehicle(bus);
  vehicle.SetVehicleRole(VT_FIREFIGHTERS_FMB);
  EVehicleRole* role = bus->GetRole();
  ASSERT_NE(role, nullptr);
  router_test::RecordFile records;
  router_test::Bytes saved = records.Write([role](ESerializer& s) { return role->SerializeTo(s); });
  ASSERT_GT(saved.size(), router_test::RecordFile::kFileStart);
  EXPECT_FALSE(vehicle.IsInstalled());
  saved.back() = 1;
  ASSERT_TRUE(records.Read(saved, [role](ESerializer& s) { return role->SerializeFrom(s); }));
  EXPECT_TRUE(vehicle.IsInstalled());
  // The ladder's answers stay with the ladder.
  EXPECT_FALSE(vehicle.IsUplifted());
  EXPECT_FALSE(vehicle.IsBasketEmpty());
}

}  // namespace
