// Seats and transport places, the role switch by type, parking and the
// lights, the role's lifecycle and the landing-stage lookup.
#include "objects/core/EObjectVehicleServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/mapactors/EWaitingPoint.h"

#include <set>

namespace {

using vehicles_test::TestVehicle;
using vehicles_test::VehicleTest;

// Adds nothing to the shared fixture; it groups the tests on places under one name.
class VehicleSeats : public VehicleTest {};

TEST_F(VehicleSeats, NoSeatsRefusesEveryPassenger) {
  TestVehicle* car = AddVehicle(&VehiclePrototype(), 0, 0);
  EPerson* person = AddPerson();
  EXPECT_FALSE(car->AddPassenger(person));
  EXPECT_FALSE(car->AddTransport(person));
  EXPECT_EQ(car->GetFreePassengers(), 0);
  EXPECT_EQ(car->GetFreeTransports(), 0);
  // A refusal must leave the person as before, visible and linked to no vehicle.
  EXPECT_FALSE(person->IsHidden());
  EXPECT_EQ(person->GetVehicle(), nullptr);
}

TEST_F(VehicleSeats, APassengerTakesTheFirstFreeSeatHiddenAndLinked) {
  TestVehicle* car = AddVehicle(&VehiclePrototype(), 3, 1);
  EPerson* first = AddPerson();
  EPerson* second = AddPerson();
  ASSERT_TRUE(car->AddPassenger(first));
  ASSERT_TRUE(car->AddPassenger(second));
  // This leaves seat 0 empty between two boardings. The others do not move up, so the third person
  // gets index 0 while the second keeps index 1.
  ASSERT_TRUE(car->RemovePassenger(first));
  EPerson* third = AddPerson();
  ASSERT_TRUE(car->AddPassenger(third));
  EXPECT_EQ(car->GetPassengerIndex(third), 0);
  EXPECT_EQ(car->GetPassengerIndex(second), 1);
  EXPECT_EQ(car->GetNumPassengers(), 2);
  EXPECT_EQ(car->GetFreePassengers(), 1);
  EXPECT_TRUE(third->IsHidden());
  EXPECT_EQ(third->GetVehicle(), car);
  EXPECT_FALSE(first->IsHidden());
  EXPECT_EQ(first->GetVehicle(), nullptr);
  // Not aboard: nothing to remove.
  EXPECT_FALSE(car->RemovePassenger(first));
  // The second person is aboard, but on a seat; the transport places are searched separately.
  EXPECT_FALSE(car->RemoveTransport(second));
}

// The change needs all three together: a gangster, the police getaway type and a seat. Each later
// row alters one of them and expects the type to stay.
TEST_F(VehicleSeats, OnlyAGangsterBoardingAPoliceGetawayCarTurnsItCivil) {
  struct Case {
    PersonRole role;
    int type;
    bool seat;
    int typeAfter;
  };
  const Case kCases[] = {
      {ROLE_GANGSTER, VT_POLICE_GETAWAY, true, VT_NOSQUAD},
      {ROLE_CIVILIAN, VT_POLICE_GETAWAY, true, VT_POLICE_GETAWAY},
      {ROLE_GANGSTER, VT_GANGSTER_GETAWAY, true, VT_GANGSTER_GETAWAY},
      // A transport place never changes the type.
      {ROLE_GANGSTER, VT_POLICE_GETAWAY, false, VT_POLICE_GETAWAY},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.role << " into " << c.type << (c.seat ? " seat" : ""));
    TestVehicle* car = AddVehicle(&VehiclePrototype(c.type));
    EPerson* person = AddPerson(c.role);
    ASSERT_TRUE(c.seat ? car->AddPassenger(person) : car->AddTransport(person));
    EXPECT_EQ(car->GetVehicleType(), c.typeAfter);
  }
}

TEST_F(VehicleSeats, ShrinkingTheSeatsPutsTheDroppedPersonOutBesideTheCar) {
  // The fake keeps the pointer beyond this test's scope.
  static const OstVector_cl free(400.0f, 30.0f, 0.0f);
  route.moveFreePositionTo = &free;
  // Without discard, persons below the new count keep their seats; with it the seats are emptied
  // altogether.
  for (bool discard : {false, true}) {
    SCOPED_TRACE(discard);
    TestVehicle* car = AddVehicle(&VehiclePrototype(), 3, 1);
    EPerson* front = AddPerson();
    EPerson* spare = AddPerson();
    EPerson* back = AddPerson();
    ASSERT_TRUE(car->AddPassenger(front));
    ASSERT_TRUE(car->AddPassenger(spare));
    ASSERT_TRUE(car->AddPassenger(back));
    // The seats are now front, empty, back. Shrinking to two drops the third seat and puts its
    // person out, although seat 1 is free, because nobody is moved up.
    ASSERT_TRUE(car->RemovePassenger(spare));
    // Boarding and leaving may have asked for free places too, and the count below must cover the
    // shrinking alone.
    route.freePositionQueries.clear();

    car->SetMaxPassengers(2, discard);
    EXPECT_EQ(car->GetMaxPassengers(), 2);
    EXPECT_EQ(car->GetPassengerId(0), discard ? 0 : front->GetID());
    EXPECT_EQ(car->GetPassengerId(1), 0);
    // The one beyond the new count (and with discard every one) stands
    // beside the car, shown and unlinked, instead of being lost.
    std::vector<EPerson*> out = {back};
    if (discard) out.push_back(front);
    for (EPerson* person : out) {
      EXPECT_FALSE(person->IsHidden());
      EXPECT_EQ(person->GetVehicle(), nullptr);
      EXPECT_FLOAT_EQ(person->GetObjectPosition().x, free.x);
      EXPECT_FLOAT_EQ(person->GetObjectPosition().y, free.y);
    }
    // One query for each person put out: one without discard, two with it.
    ASSERT_EQ(route.freePositionQueries.size(), out.size());
    for (const auto& query : route.freePositionQueries) {
      EXPECT_TRUE(query.actor == back || query.actor == front);
      EXPECT_FLOAT_EQ(query.searchRadiusUnits, 150.0f);
      EXPECT_FLOAT_EQ(query.marginUnits, 10.0f);
    }
    if (!discard) {
      EXPECT_TRUE(front->IsHidden());
      EXPECT_EQ(front->GetVehicle(), car);
    }
  }
}

TEST_F(VehicleSeats, GrowingTheTransportPlacesKeepsEveryone) {
  TestVehicle* car = AddVehicle(&VehiclePrototype(), 1, 1);
  EPerson* patient = AddPerson();
  ASSERT_TRUE(car->AddTransport(patient));
  car->SetMaxTransports(3, false);
  EXPECT_EQ(car->GetMaxTransports(), 3);
  EXPECT_EQ(car->GetTransportId(0), patient->GetID());
  EXPECT_EQ(car->GetFreeTransports(), 2);
  EXPECT_TRUE(patient->IsHidden());
  // No free place was asked for, so the patient was not put out and taken in again while the
  // places grew.
  EXPECT_TRUE(route.freePositionQueries.empty());
}

// --- The role switch ---

class VehicleRoles : public VehicleTest {
 protected:
  // Every registered creator wrapped so that the roles it makes are
  // counted by type.
  void CountCreations() {
    // The range goes beyond the types in use at both ends; numbers without a creator are skipped
    // and stay unregistered.
    for (int type = -1; type <= 30; ++type) {
      if (!EVehicleRoleRegistry::HasCreator(type)) continue;
      // Registering null hands back the creator in place, which the wrapper then calls. The
      // wrapper also keeps the fixture's address, so it must not be called after the fixture is
      // gone.
      EVehicleRoleRegistry::Creator inner = EVehicleRoleRegistry::Register(type, nullptr);
      EVehicleRoleRegistry::Register(type, [this, inner](EVehicle& vehicle, int32_t roleType) {
        ++created[roleType];
        return inner(vehicle, roleType);
      });
    }
  }
  // Reading a type by index adds an entry of 0, so a test that checks for an empty map must not
  // index it first.
  std::map<int, int> created;
};

TEST_F(VehicleRoles, EachTypeGetsItsClassOrKeepsTheRoleObject) {
  // The types whose role has a class of its own; the others keep the
  // vehicle's role object and change its type only.
  const std::set<int> kOwnClass = {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 18, 22, 25, 26, 27, 28};
  // Must come before the vehicles are added, or the roles made for them would still come from the
  // unwrapped creators.
  CountCreations();
  for (int type = -1; type <= 29; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(EVehicleRoleRegistry::HasCreator(type), kOwnClass.count(type) != 0);
    TestVehicle* car = AddVehicle(nullptr);
    ASSERT_EQ(car->GetVehicleType(), VT_NOSQUAD);
    // Drops what adding the vehicle may have counted, so the numbers below belong to the role
    // switch.
    created.clear();
    car->SetVehicleRole(type);
    // The vehicle already has the type VT_NOSQUAD, so setting it again makes nothing. Other types
    // make one role if they have a class and none otherwise.
    EXPECT_EQ(created[type], type == VT_NOSQUAD ? 0 : static_cast<int>(kOwnClass.count(type)));
    EXPECT_EQ(car->GetVehicleType(), type);
    EXPECT_EQ(car->GetRole()->GetType(), type);
    // Types 1 to 24 are squad types: they become commandable and leave parking, while those
    // outside the range stay parked.
    const bool squad = type >= 1 && type <= 24;
    EXPECT_EQ(car->IsCommandable(), squad);
    // A squad type leaves parking.
    EXPECT_EQ(car->IsParking(), !squad);
  }
}

TEST_F(VehicleRoles, TheSameTypeChangesNothingNotEvenTheLights) {
  EVehiclePrototype& prototype = VehiclePrototype(VT_POLICE_STW);
  ELightInfo blue;
  blue.lightType = LIGHT_BLUE;
  ELightInfo head;
  head.lightType = LIGHT_HEAD;
  prototype.AddLight(&blue);
  prototype.AddLight(&head);
  CountCreations();
  TestVehicle* car = AddVehicle(&prototype);
  ASSERT_EQ(car->m_lights.GetSize(), 2);
  // Adding the vehicle may have switched its lights already, so the tests compare with this count
  // and not with zero.
  const int switches = lights.switchCalls;
  car->SetVehicleRole(VT_POLICE_STW);
  EXPECT_EQ(lights.switchCalls, switches);
  // The counting began before the vehicle was added, so an empty map also shows that VT_POLICE_STW
  // had no role made by a creator.
  EXPECT_TRUE(created.empty());
  // Another type without a class of its own switches the lights.
  car->SetVehicleRole(VT_POLICE_SW);
  EXPECT_GT(lights.switchCalls, switches);
  EXPECT_TRUE(created.empty());
}

TEST_F(VehicleRoles, ParkingTwiceTouchesNoLight) {
  EVehiclePrototype& prototype = VehiclePrototype();
  ELightInfo head;
  head.lightType = LIGHT_HEAD;
  prototype.AddLight(&head);
  TestVehicle* car = AddVehicle(&prototype);
  ASSERT_TRUE(car->IsParking());
  const int switches = lights.switchCalls;
  // The answer is the state before the call, here true, and not whether something changed.
  EXPECT_TRUE(car->SetParking(true));
  EXPECT_EQ(lights.switchCalls, switches);
  // Leaving parking answers the state before and switches the lights on.
  EXPECT_TRUE(car->SetParking(false));
  EXPECT_GT(lights.switchCalls, switches);
  EXPECT_TRUE(lights.lights.begin()->second.enabled);
  EXPECT_TRUE(lights.lights.begin()->second.switches.headOn);
  const int after = lights.switchCalls;
  // The vehicle has already left parking, so the state before is false and the lights are not
  // switched a second time.
  EXPECT_FALSE(car->SetParking(false));
  EXPECT_EQ(lights.switchCalls, after);
}

TEST_F(VehicleRoles, AnEditedWreckOfZeroEnergyRevivesCommandable) {
  TestVehicle* car = AddVehicle(&VehiclePrototype(VT_POLICE_MTW));
  car->SetEnergy(0.0f);
  car->SetCommandable(false);
  car->ReviveAfterEdit();
  // Zero energy is raised to 1, the least that makes the vehicle count as alive again here.
  EXPECT_FLOAT_EQ(car->GetEnergy(), 1.0f);
  EXPECT_TRUE(car->IsCommandable());
  car->SetEnergy(0.5f);
  car->ReviveAfterEdit();
  // Any energy above zero is kept: 0.5 must not be rounded up to 1.
  EXPECT_FLOAT_EQ(car->GetEnergy(), 0.5f);
}

TEST_F(VehicleRoles, TheObjectServicesAnswerAFreePlayEventsAccidentMark) {
  TestVehicle* car = AddVehicle(&VehiclePrototype(VT_POLICE_STW));
  const EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EXPECT_FALSE(vehicles->IsRadarAccident(car));
  car->SetRadarAccident(true);
  EXPECT_TRUE(vehicles->IsRadarAccident(car));
  EXPECT_FALSE(vehicles->IsWrecked(car));
  // A null vehicle is a valid question and is answered with no.
  EXPECT_FALSE(vehicles->IsRadarAccident(nullptr));
}

TEST_F(VehicleRoles, TheBaseRoleDrivesAtTheVehiclesOwnSpeed) {
  TestVehicle* car = AddVehicle(&VehiclePrototype(VT_POLICE_SW));
  // 15 is the speed a vehicle has before one is set; the role passes the vehicle's value through
  // unchanged.
  EXPECT_FLOAT_EQ(car->GetSpeed(), 15.0f);
  car->SetSpeed(22.0f);
  EXPECT_FLOAT_EQ(car->GetSpeed(), 22.0f);
}

// A role of the tests that counts its lifecycle calls.
struct RoleCalls {
  // The counts live outside the role, so the test can read them without reaching into the
  // vehicle's role object.
  int starts = 0;
  int updates = 0;
  int destroyed = 0;
};

// Replaces a real role in the registry and counts the calls the vehicle makes to it. It keeps a
// reference, so the counts must outlive the role.
class CountingRole : public EVehicleRole {
 public:
  CountingRole(EVehicle& vehicle, int32_t type, RoleCalls& calls)
      : EVehicleRole(vehicle, type), m_calls(calls) {}
  bool Start() override {
    ++m_calls.starts;
    return true;
  }
  bool Update() override {
    ++m_calls.updates;
    return true;
  }
  void OnDestroyed() override { ++m_calls.destroyed; }

 private:
  RoleCalls& m_calls;
};

TEST_F(VehicleRoles, ARoleStartsOnlyWhileAGameRuns) {
  RoleCalls calls;
  EVehicleRoleRegistry::Register(VT_TAXI, [&calls](EVehicle& vehicle, int32_t type) {
    return new CountingRole(vehicle, type, calls);
  });
  game.gameRunning = false;
  AddVehicle(&VehiclePrototype(VT_TAXI));
  // The first vehicle is added while no game runs, so its role gets no start.
  EXPECT_EQ(calls.starts, 0);
  game.gameRunning = true;
  AddVehicle(&VehiclePrototype(VT_TAXI));
  // Only the second vehicle adds to the count; setting the flag does not start the first one's
  // role later.
  EXPECT_EQ(calls.starts, 1);
}

TEST_F(VehicleRoles, TheRoleIsToldOnceOfTheWreckAndNoLongerUpdated) {
  RoleCalls calls;
  EVehicleRoleRegistry::Register(VT_BUS, [&calls](EVehicle& vehicle, int32_t type) {
    return new CountingRole(vehicle, type, calls);
  });
  TestVehicle* bus = AddVehicle(&VehiclePrototype(VT_BUS));
  bus->Update();
  // The update of an intact vehicle reaches the role, which gives the count that must then stay at
  // 1.
  EXPECT_EQ(calls.updates, 1);
  bus->Destroy();
  bus->Destroy();
  bus->Explode();
  // Destroying twice and then exploding still reports a single wreck: only the first change from
  // intact to wreck reaches the role.
  EXPECT_EQ(calls.destroyed, 1);
  bus->Update();
  EXPECT_EQ(calls.updates, 1);
}

TEST_F(VehicleRoles, AnAttachmentPicksTheVehicleAndFollowsIt) {
  EVehiclePrototype& prototype = VehiclePrototype();
  EPrototypeChild* child = prototype.AddChild(PartPrototype(vehicles_test::kWheelModel));
  child->position = OstVector_cl(50.0f, 0.0f, 100.0f);
  TestVehicle* car = AddVehicle(&prototype, 3, 1, OstVector_cl(1000.0f, 0.0f, 0.0f));
  // A quarter turn: the vehicle's x axis points along +y.
  car->SetRotation(OstMatrix3x3_cl(0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f));
  // Counted before the attachment is made, to show that it does not join the scene's actors.
  const int actors = scene->GetAllActors().GetCount();

  EVehicleRole::Attachment attachment;
  ASSERT_TRUE(car->GetRole()->MakeAttachment(*child, true, attachment));
  ASSERT_NE(attachment.object, nullptr);
  EXPECT_EQ(scene->GetAllActors().GetCount(), actors);
  ASSERT_NE(attachment.object->GetEntity(), nullptr);
  // The attachment's entity points to the vehicle, so picking it selects the vehicle and not the
  // part.
  EXPECT_EQ(attachment.object->GetEntity()->GetUserData(), static_cast<ESceneObject*>(car));
  EXPECT_EQ(attachment.object->GetEntity()->GetGameMarker(), 0);

  car->GetRole()->PlaceAttachment(attachment, false);
  // The turn maps the offset (50, 0, 100) to (0, 50, 100), so the attachment belongs beside the
  // vehicle in y and not ahead of it in x.
  const OstVector_cl expected =
      car->GetObjectRotation() * child->position + car->GetObjectPosition();
  const OstVector_cl at = attachment.object->GetObjectPosition();
  EXPECT_NEAR(at.x, expected.x, 1e-3f);
  EXPECT_NEAR(at.y, expected.y, 1e-3f);
  EXPECT_NEAR(at.z, expected.z, 1e-3f);
  // The attachment turns along with the vehicle: its own x axis points to +y too.
  EXPECT_NEAR(attachment.object->GetObjectRotation().GetColumn(0).y, 1.0f, 1e-5f);
  // Releasing also clears the pointer, so the attachment cannot be used again by mistake.
  EVehicleRole::ReleaseAttachment(attachment);
  EXPECT_EQ(attachment.object, nullptr);
}

// --- Landing stages ---

TEST_F(VehicleRoles, TheLandingStageIsTheFirstBoatStageThatHoldsTheVehicle) {
  TestVehicle* boat =
      AddVehicle(&VehiclePrototype(VT_FIREFIGHTERS_FMB), 2, 0, OstVector_cl(100.0f, 0.0f, 0.0f));
  const OstVector_cl at = boat->GetPosition();
  // Places a waiting point dx units from the boat along x and hands it to the scene. The order of
  // the calls sets the order of the ids, on which the choice depends.
  auto add = [this, &at](int kind, float dx, float radius) {
    auto* point = new EWaitingPoint(OstVector_cl(at.x + dx, at.y, at.z), radius);
    point->SetKind(kind);
    scene->AddActor(point, false);
    return point;
  };
  // These points all hold the boat with plenty of room, so finding nothing shows that the kind is
  // checked and not just the reach.
  for (int kind = 0; kind <= 5; ++kind) add(kind, 0.0f, 500.0f);
  EXPECT_EQ(boat->GetRole()->FindLandingStage(), nullptr);
  // Just out of reach, then exactly at its radius.
  add(WPK_FMB_LANDING_STAGE, 50.0f, 49.5f);
  // The stage is 50 units away with a radius of 49.5, so the boat lies half a unit outside.
  EXPECT_EQ(boat->GetRole()->FindLandingStage(), nullptr);
  // Distance and radius are both 40: a boat exactly on the edge still counts as inside.
  EWaitingPoint* exact = add(WPK_TFMB_LANDING_STAGE, 40.0f, 40.0f);
  // This stage is centred on the boat and would fit better, yet the earlier one with the lower id
  // wins.
  EWaitingPoint* later = add(WPK_FMB_LANDING_STAGE, 0.0f, 100.0f);
  ASSERT_LT(exact->GetID(), later->GetID());
  EXPECT_EQ(boat->GetRole()->FindLandingStage(), exact);
  // The object services must give the same answer as the role itself.
  EXPECT_EQ(EObjectVehicleServices::Get()->FindLandingStage(boat), exact);
}

}  // namespace
