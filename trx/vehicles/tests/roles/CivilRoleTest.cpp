// The taxi, the bus and the delivery car: the stop search (the 500 rule,
// the trigger area, the lower id), the taxi passing an empty stand and
// letting its passenger out before a customer comes, the bus's random
// counts, the delivery car's skipped halts and its delivery man kept by id,
// and the persons released when a vehicle is destroyed.
#include "actions/base/EActionList.h"
#include "actions/classes/EActionWait.h"
#include "objects/persons/RoleInfo.h"
#include "roles/EVehicleRoleCivil.h"
#include "router_test/RecordFile.h"
#include "vehicles_test/RandomDraws.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/EWaitingPoint.h"

#include <string>

namespace {

using vehicles_test::TestVehicle;
using vehicles_test::VehicleTest;

constexpr const char* kDeliveryManFile = "mod:Prototypes/Persons/Civil/deliveryman.txp";

class CivilRoles : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    // Real action lists, so that the pushed actions can be seen.
    EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
  }

  // A stopping point of the kind at the position, facing along x: its halt
  // point lies 250 along -y, its trigger area 1000 x 250 about the halt.
  // Bus stops and taxi stands get a waiting point.
  EStoppingPoint* AddStop(int kind, const OstVector_cl& at) {
    auto* stop = new EStoppingPoint();
    stop->SetPosition(at);
    stop->SetRotation(OstMatrix3x3_cl(1, 0, 0, 0, 1, 0, 0, 0, 1));
    stop->SetKind(kind);
    stop->RebuildArea();
    scene->AddActor(stop, false);
    if (kind != SPK_CAR_HALT) {
      auto* point = new EWaitingPoint(at + OstVector_cl(0.0f, 250.0f, 0.0f), 125.0f);
      scene->AddActor(point, false);
      stop->SetWaitingPoint(point);
    }
    return stop;
  }
  // A vehicle of the type standing at the point (its bounds centre there).
  TestVehicle* Vehicle(int type, const OstVector_cl& at, EVehiclePrototype* prototype = nullptr) {
    TestVehicle* vehicle = AddVehicle(prototype != nullptr ? prototype : &VehiclePrototype(type));
    MoveCentreTo(*vehicle, at);
    return vehicle;
  }
  static void MoveCentreTo(EVehicle& vehicle, const OstVector_cl& at) {
    vehicle.SetPosition(at);
    vehicle.SetPosition(at - (vehicle.GetPosition() - vehicle.GetObjectPosition()));
  }
  EPerson* WaitingPerson(EStoppingPoint& stop, const char* name) {
    EPerson* person = AddPerson(ROLE_CIVILIAN, name, stop.GetWaitingPoint()->GetPosition());
    stop.GetWaitingPoint()->AddWaiting(person);
    return person;
  }
  template <class TRole>
  static TRole& RoleOf(const EVehicle& vehicle) {
    auto* role = dynamic_cast<TRole*>(vehicle.GetRole());
    EXPECT_NE(role, nullptr);
    return *role;
  }
  static std::string FirstAction(const EGenericObject& object) {
    return object.GetActionQueue().GetFirstClassName();
  }
  static float FirstWait(const EGenericObject& object) {
    const auto* wait = dynamic_cast<const EActionWait*>(object.GetActionQueue().GetFirstAction());
    return wait != nullptr ? wait->GetDuration() : -1.0f;
  }
};

// --- The stop search ---

TEST_F(CivilRoles, StopSearchTakesTheLowerIdInRangeAndInTheAreaAndForgetsTheLastBeyond500) {
  EStoppingPoint* low = AddStop(SPK_TAXI_STAND, OstVector_cl(0.0f, 0.0f, 0.0f));
  EStoppingPoint* high = AddStop(SPK_TAXI_STAND, OstVector_cl(0.0f, 0.0f, 0.0f));
  EStoppingPoint* bus = AddStop(SPK_BUS_STOP, OstVector_cl(5000.0f, 0.0f, 0.0f));
  ASSERT_LT(low->GetID(), high->GetID());
  const OstVector_cl halt = low->GetHaltPoint();
  struct Case {
    const char* name;
    OstVector_cl at;
    int kind;
    bool lastIsLow;
    EStoppingPoint* found;
    bool lastKept;
  };
  const Case kCases[] = {
      {"at the halt", halt, SPK_TAXI_STAND, false, low, false},
      {"the last stop is skipped while near", halt, SPK_TAXI_STAND, true, high, true},
      // Inside the trigger area but sqrt(450^2 + 250^2) > 500 from both.
      {"in the area, out of range", halt + OstVector_cl(450.0f, 0.0f, 0.0f), SPK_TAXI_STAND, true,
       nullptr, false},
      // 0 from the position, which lies outside the area about the halt.
      {"in range, out of the area", low->GetPosition(), SPK_TAXI_STAND, false, nullptr, false},
      {"another kind", halt, SPK_BUS_STOP, false, nullptr, false},
      {"the bus stop", bus->GetHaltPoint(), SPK_BUS_STOP, false, bus, false},
  };
  TestVehicle* car = Vehicle(VT_NOSQUAD, halt);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MoveCentreTo(*car, c.at);
    int32_t last = c.lastIsLow ? low->GetID() : -1;
    const int32_t found = civil_stops::FindStop(*car, c.kind, last);
    EXPECT_EQ(found, c.found != nullptr ? c.found->GetID() : -1);
    if (c.lastIsLow) {
      EXPECT_EQ(last, c.lastKept ? low->GetID() : -1);
    }
  }
}

// --- Taxi ---

TEST_F(CivilRoles, EmptyTaxiPassesAStandWithoutWaitersAndTriesItAgainOnlyBeyond500) {
  EStoppingPoint* stand = AddStop(SPK_TAXI_STAND, OstVector_cl());
  TestVehicle* taxi = Vehicle(VT_TAXI, stand->GetHaltPoint());
  auto& role = RoleOf<EVehicleRoleTaxi>(*taxi);
  ASSERT_EQ(taxi->GetMaxPassengers(), 1);
  // What the taxi does while it drives on its route.
  taxi->PushActionWait(ACTION_APPEND, 10.0f);

  role.Update();
  EXPECT_EQ(role.GetStandId(), -1);
  EXPECT_EQ(role.GetLastStandId(), stand->GetID());
  // It does not slow down: its queue is untouched.
  EXPECT_EQ(taxi->GetActionQueue().GetCount(), 1);
  EXPECT_EQ(FirstWait(*taxi), 10.0f);

  // Someone comes, but the stand was just refused.
  WaitingPerson(*stand, "late");
  role.Update();
  EXPECT_EQ(role.GetStandId(), -1);
  EXPECT_EQ(taxi->GetActionQueue().GetCount(), 1);

  MoveCentreTo(*taxi, stand->GetPosition() + OstVector_cl(501.0f, 0.0f, 0.0f));
  role.Update();
  EXPECT_EQ(role.GetLastStandId(), -1);

  MoveCentreTo(*taxi, stand->GetHaltPoint());
  role.Update();
  EXPECT_EQ(role.GetStandId(), stand->GetID());
  EXPECT_EQ(FirstAction(*taxi), "EActionFindPath");
}

TEST_F(CivilRoles, TaxiLetsItsPassengerOutBeforeItTakesAWaitingPerson) {
  EStoppingPoint* stand = AddStop(SPK_TAXI_STAND, OstVector_cl());
  TestVehicle* taxi = Vehicle(VT_TAXI, stand->GetHaltPoint());
  auto& role = RoleOf<EVehicleRoleTaxi>(*taxi);
  EPerson* passenger = AddPerson(ROLE_CIVILIAN, "passenger");
  ASSERT_TRUE(taxi->AddPassenger(passenger));
  EPerson* customer = WaitingPerson(*stand, "customer");

  role.Update();
  ASSERT_EQ(role.GetStandId(), stand->GetID());
  EXPECT_EQ(FirstAction(*taxi), "EActionFindPath");
  taxi->ClearActions();  // arrived

  role.Update();
  EXPECT_EQ(FirstAction(*passenger), "EActionLeaveCar");
  EXPECT_FALSE(role.IsWaitingForCustomer());
  EXPECT_EQ(stand->GetWaitingPoint()->GetWaiting().size(), 1u);
  EXPECT_TRUE(customer->IsIdle());

  // Still getting out: nobody is called yet.
  role.Update();
  EXPECT_EQ(stand->GetWaitingPoint()->GetWaiting().size(), 1u);

  ASSERT_TRUE(taxi->RemovePassenger(passenger));
  role.Update();
  EXPECT_TRUE(role.IsWaitingForCustomer());
  EXPECT_EQ(role.GetCustomerId(), customer->GetID());
  EXPECT_TRUE(stand->GetWaitingPoint()->GetWaiting().empty());
  EXPECT_TRUE(customer->IsCurrentAction("EActionMove") ||
              customer->IsCurrentAction("EActionFindPath"))
      << FirstAction(*customer);

  // Aboard and waiting: the taxi leaves after 2 s.
  customer->ClearActions();
  customer->PushActionWait(ACTION_APPEND, 1.0f);
  role.Update();
  EXPECT_FALSE(role.IsWaitingForCustomer());
  EXPECT_EQ(role.GetCustomerId(), -1);
  EXPECT_EQ(role.GetLastStandId(), stand->GetID());
  EXPECT_EQ(FirstWait(*taxi), 2.0f);
}

TEST_F(CivilRoles, DestroyingATaxiStopsItsWalkingCustomerWithAShortWait) {
  EStoppingPoint* stand = AddStop(SPK_TAXI_STAND, OstVector_cl());
  TestVehicle* taxi = Vehicle(VT_TAXI, stand->GetHaltPoint());
  auto& role = RoleOf<EVehicleRoleTaxi>(*taxi);
  EPerson* customer = WaitingPerson(*stand, "customer");
  role.Update();
  taxi->ClearActions();
  role.Update();
  ASSERT_EQ(role.GetCustomerId(), customer->GetID());
  ASSERT_FALSE(customer->IsCurrentAction("EActionWait"));

  taxi->Destroy();
  EXPECT_EQ(role.GetCustomerId(), -1);
  EXPECT_EQ(customer->GetActionQueue().GetCount(), 1);
  EXPECT_EQ(FirstWait(*customer), 1.0f);
  // A wreck does nothing more.
  role.Update();
  EXPECT_TRUE(role.IsWaitingForCustomer());
  EXPECT_EQ(FirstWait(*customer), 1.0f);
}

// --- Bus ---

TEST_F(CivilRoles, EmptyBusDrawsNoLeaversAndAtMostEightBoarders) {
  struct Case {
    int boarding;
    bool leaves;
  };
  // A draw of 0 boarders sends the bus on after its 2 s wait; 8 calls the
  // first waiting person.
  const Case kCases[] = {{0, true}, {8, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.boarding);
    scene->Clear();
    EStoppingPoint* stop = AddStop(SPK_BUS_STOP, OstVector_cl());
    TestVehicle* bus = Vehicle(VT_BUS, stop->GetHaltPoint() + OstVector_cl(200.0f, 0.0f, 0.0f));
    auto& role = RoleOf<EVehicleRoleBus>(*bus);
    ASSERT_EQ(bus->GetMaxPassengers(), EVehicleRoleBus::kSeats);
    EPerson* first = WaitingPerson(*stop, "first");
    WaitingPerson(*stop, "second");

    vehicles_test::ScriptNextDraw([](int value) { return value > 0; });
    role.Update();
    ASSERT_EQ(role.GetState(), 1);
    EXPECT_EQ(role.GetCount(), 0);
    EXPECT_EQ(FirstAction(*bus), "EActionFindPath");
    role.Update();
    EXPECT_EQ(role.GetState(), 1);  // still driving
    bus->ClearActions();
    role.Update();
    ASSERT_EQ(role.GetState(), 2);

    vehicles_test::ScriptNextDraw([&c](int value) { return value % 9 == c.boarding; });
    role.Update();
    ASSERT_EQ(role.GetState(), 3);
    EXPECT_EQ(role.GetCount(), c.boarding);

    role.Update();
    if (c.leaves) {
      EXPECT_EQ(role.GetState(), 0);
      EXPECT_EQ(role.GetLastStopId(), stop->GetID());
      EXPECT_EQ(FirstWait(*bus), 2.0f);
      EXPECT_TRUE(first->IsIdle());
    } else {
      EXPECT_EQ(role.GetState(), 3);
      EXPECT_EQ(role.GetPersonId(), first->GetID());
      EXPECT_EQ(stop->GetWaitingPoint()->GetWaiting().size(), 1u);
    }
  }
}

TEST_F(CivilRoles, BusPassesOverSeatsOfDeletedPersonsAndGivesUpAnInjuredBoarder) {
  EStoppingPoint* stop = AddStop(SPK_BUS_STOP, OstVector_cl());
  TestVehicle* bus = Vehicle(VT_BUS, stop->GetHaltPoint());
  auto& role = RoleOf<EVehicleRoleBus>(*bus);
  EPerson* boarder = WaitingPerson(*stop, "boarder");
  EPerson* gone = AddPerson(ROLE_CIVILIAN, "gone");
  ASSERT_TRUE(bus->AddPassenger(gone));
  role.Update();
  bus->ClearActions();
  role.Update();
  ASSERT_EQ(role.GetState(), 2);

  // The seat still names the deleted person: nobody is left to get out.
  scene->RemoveActor(gone);
  vehicles_test::ScriptNextDraw([](int value) { return value % 9 == 2; });
  role.Update();
  ASSERT_EQ(role.GetState(), 3);
  EXPECT_EQ(role.GetCount(), 2);

  role.Update();
  ASSERT_EQ(role.GetPersonId(), boarder->GetID());
  boarder->SetState(PERSONSTATE_INJURED);
  role.Update();
  EXPECT_EQ(role.GetCount(), 1);
  EXPECT_EQ(role.GetPersonId(), -1);
  // Nobody else waits: the bus drives on.
  EXPECT_EQ(role.GetState(), 0);
  EXPECT_EQ(FirstWait(*bus), 2.0f);
}

// --- Delivery car ---

TEST_F(CivilRoles, DeliveryCarSkipsHaltsAboveHalfTheRandomRangeAndAllWithoutAPath) {
  struct Case {
    const char* name;
    bool high;
    bool withPath;
    int state;
  };
  const Case kCases[] = {
      {"a draw above 16384", true, true, 0},
      {"no path", false, false, 0},
      {"a draw of 16384 or less with a path", false, true, 1},
  };
  EPath path;
  path.SetName("delivery");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    scene->Clear();
    EStoppingPoint* halt = AddStop(SPK_CAR_HALT, OstVector_cl());
    if (c.withPath) halt->SetPath(&path);
    TestVehicle* car = Vehicle(VT_DRIVERCAR, halt->GetHaltPoint());
    auto& role = RoleOf<EVehicleRoleDriverCar>(*car);
    vehicles_test::ScriptNextDraw([&c](int value) { return (value > 16384) == c.high; });
    role.Update();
    EXPECT_EQ(role.GetState(), c.state);
    EXPECT_EQ(role.GetLastHaltId(), c.state == 0 ? halt->GetID() : -1);
    // The delivery man's driver behaviour asks through the vehicle seam.
    EXPECT_EQ(EObjectVehicleServices::Get()->GetRolePath(car), c.state == 0 ? nullptr : &path);
  }
}

TEST_F(CivilRoles, DeliveryManLeavesAtTheHaltAndTheCarWaitsForHimByHisId) {
  // Owned by the prototype manager.
  auto* man = new EPersonPrototype("Civil", "deliveryman", kDeliveryManFile);
  man->modelName = "mod:Models/person.o3o";
  man->role = ROLE_CIVILIAN;
  EPrototypeManager::GetInstance()->GetFolder(1, "Civil")[BLString(kDeliveryManFile)] = man;
  EVehiclePrototype& prototype = VehiclePrototype(VT_DRIVERCAR);
  prototype.driver = kDeliveryManFile;
  EPath path;
  path.SetName("delivery");
  EStoppingPoint* halt = AddStop(SPK_CAR_HALT, OstVector_cl());
  halt->SetPath(&path);
  TestVehicle* car = Vehicle(VT_DRIVERCAR, halt->GetHaltPoint(), &prototype);
  auto& role = RoleOf<EVehicleRoleDriverCar>(*car);

  EPerson* driver = civil_stops::PersonById(role.GetDeliveryManId());
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(car->GetPassengerIndex(driver), 0);
  EXPECT_FALSE(driver->IsCommandable());
  auto* civilian = dynamic_cast<CivilianRoleInfo*>(driver->GetRoleInfo());
  ASSERT_NE(civilian, nullptr);
  EXPECT_EQ(civilian->GetBehaviour(), BEHAVIOUR_CIVILIAN_DRIVER);
  EXPECT_EQ(civilian->GetDriverVehicle(), car);

  vehicles_test::ScriptNextDraw([](int value) { return value <= 16384; });
  role.Update();
  role.Update();
  ASSERT_EQ(role.GetState(), 2);
  EXPECT_EQ(FirstAction(*car), "EActionFindPath");
  car->ClearActions();  // arrived
  role.Update();
  ASSERT_EQ(role.GetState(), 3);
  EXPECT_EQ(FirstAction(*driver), "EActionLeaveCar");
  EXPECT_EQ(driver->GetObjectPath(), nullptr);

  // Out of the car and gone (a script deleted him): the car keeps waiting
  // and never touches him again.
  ASSERT_TRUE(car->RemovePassenger(driver));
  driver->ClearActions();
  role.Update();
  ASSERT_EQ(role.GetState(), 4);
  scene->RemoveActor(driver);
  role.Update();
  EXPECT_EQ(role.GetState(), 4);
  car->Destroy();
}

// --- Records ---

TEST_F(CivilRoles, RecordsKeepTheirIdsAndReadIdsOfNothingAsNone) {
  EStoppingPoint* stand = AddStop(SPK_TAXI_STAND, OstVector_cl());
  EPerson* customer = WaitingPerson(*stand, "customer");
  TestVehicle* taxi = Vehicle(VT_TAXI, stand->GetHaltPoint());
  auto& role = RoleOf<EVehicleRoleTaxi>(*taxi);
  role.Update();
  taxi->ClearActions();
  role.Update();
  ASSERT_EQ(role.GetCustomerId(), customer->GetID());

  router_test::RecordFile records;
  const router_test::Bytes saved =
      records.Write([&role](ESerializer& s) { return role.SerializeTo(s); });
  ASSERT_FALSE(saved.empty());
  TestVehicle* other = Vehicle(VT_TAXI, OstVector_cl(3000.0f, 0.0f, 0.0f));
  auto& copy = RoleOf<EVehicleRoleTaxi>(*other);
  ASSERT_TRUE(records.Read(saved, [&copy](ESerializer& s) { return copy.SerializeFrom(s); }));
  EXPECT_EQ(copy.GetStandId(), stand->GetID());
  EXPECT_TRUE(copy.IsWaitingForCustomer());
  EXPECT_EQ(copy.GetCustomerId(), customer->GetID());
  EXPECT_EQ(records.Write([&copy](ESerializer& s) { return copy.SerializeTo(s); }), saved);

  // The stand is gone before the load: it reads as none.
  scene->RemoveActor(stand);
  ASSERT_TRUE(records.Read(saved, [&copy](ESerializer& s) { return copy.SerializeFrom(s); }));
  EXPECT_EQ(copy.GetStandId(), -1);
  // A record cut short fails.
  const router_test::Bytes cut(saved.begin(), saved.end() - 2);
  EXPECT_FALSE(records.Read(cut, [&copy](ESerializer& s) { return copy.SerializeFrom(s); }));
}

}  // namespace
