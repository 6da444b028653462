// Entering vehicles and boats, crossing pontoon bridges and the gas cloud
// that follows its vehicle.
#include "classes/VehicleActionsTest.h"

#include "actions/classes/EActionContaminationByVehicle.h"
#include "actions/classes/EActionCrossBridge.h"
#include "actions/classes/EActionEnterCar.h"
#include "baselib/console/BLConsole.h"
#include "world/mapactors/EPath.h"
#include "world/serializer/ESerializer.h"
#include "world/mapactors/EWaitingPoint.h"

namespace vehicle_actions_test {

namespace {

using objects_test::FakeObjectVehicleServices;

// --- Entering vehicles ---

class EnterCarTest : public VehicleActionsTest {
 protected:
  // An ambulance (rescue van) beside the unit, with seats and transport
  // places.
  TestObject* Ambulance(VehicleType type = VT_AMBULANCE_RTW) {
    // With radius 80 at x = 200, a person of radius 20 at x = 60 is 140 - 80 - 20 = 40 away edge
    // to edge, well inside the limit of 150 for getting in.
    TestObject* vehicle = Add(ACTOR_VEHICLE, OstVector_cl(200.0f, 0.0f, 0.0f), 80.0f);
    FakeObjectVehicleServices::Vehicle& record = vehicles.AddVehicle(vehicle, type);
    // Seats and transport places are counted apart: a passenger takes a seat, a carried person a
    // transport place.
    record.seats = 2;
    record.transportPlaces = 1;
    // Both kinds of door are there, so the recorded door value shows which one the action chose.
    record.doors = {DAT_PERSON, DAT_SPECIAL};
    return vehicle;
  }
};

TEST_F(EnterCarTest, ACarrierLoadsTheInjuredThroughTheRearDoorAndStaysOutsideWithoutLift) {
  TestObject* vehicle = Ambulance();
  TestObject* carrier = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  TestObject* injured = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  injured->personState = 1;
  // The carrier names its load by id, not by pointer. This link is what makes the action load a
  // second person.
  carrier->m_carriedPersonId = injured->GetID();

  ASSERT_NE(carrier->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  // The first step only opens the door. Nobody is moved yet, so the single recorded call can be
  // checked on its own.
  EXPECT_EQ(Step(carrier), EAction::kRunning);
  ASSERT_EQ(vehicles.calls.size(), 1u);
  EXPECT_EQ(vehicles.calls[0].name, "open");
  EXPECT_EQ(vehicles.calls[0].value, DAT_SPECIAL);
  EXPECT_FLOAT_EQ(vehicles.calls[0].seconds, 0.6f);
  EXPECT_EQ(vehicles.calls[0].other, carrier);

  EXPECT_EQ(RunToEnd(carrier), EAction::kFinished);
  const FakeObjectVehicleServices::Vehicle& record = *vehicles.Find(vehicle);
  // The injured is entered as a transport, not as a passenger, and so leaves the seats alone.
  EXPECT_EQ(record.transports, std::vector<int>{injured->GetID()});
  EXPECT_TRUE(injured->IsHidden());
  // The carrier has no "Lift": it hands the injured over and stays outside.
  EXPECT_TRUE(record.passengers.empty());
  EXPECT_FALSE(carrier->IsHidden());
  EXPECT_EQ(carrier->GetContainer(), nullptr);
  // One opening and one closing in the whole action, both at the rear door, even though the
  // carrier itself never got in.
  ASSERT_EQ(vehicles.calls.size(), 2u);
  EXPECT_EQ(vehicles.calls[1].name, "close");
  EXPECT_EQ(vehicles.calls[1].value, DAT_SPECIAL);
  EXPECT_EQ(Played("mod:Audio/FX/CarDoorClose.wav"), 1);
}

TEST_F(EnterCarTest, ACarrierWithLiftGetsInAfterTheInjured) {
  TestObject* vehicle = Ambulance();
  TestObject* carrier = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  TestObject* injured = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  // This ability is the difference from the test before. With it the carrier takes a seat after
  // handing over the injured, so the vehicle ends with one transport and one passenger.
  carrier->Give("Lift");
  carrier->m_carriedPersonId = injured->GetID();
  ASSERT_NE(carrier->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  EXPECT_EQ(RunToEnd(carrier), EAction::kFinished);
  EXPECT_EQ(vehicles.Find(vehicle)->transports, std::vector<int>{injured->GetID()});
  EXPECT_EQ(vehicles.Find(vehicle)->passengers, std::vector<int>{carrier->GetID()});
  EXPECT_TRUE(carrier->IsHidden());
  EXPECT_EQ(carrier->GetContainer(), vehicle);
}

// The door depends on the vehicle type and on whether someone is being transported. The rear door
// is chosen for the rescue van with a patient; the same van when empty, and the other type even
// with a patient, give the passenger door.
TEST_F(EnterCarTest, AHealerUsesTheRearDoorOfAnAmbulanceThatTransportsSomeone) {
  struct Case {
    VehicleType type;
    bool transporting;
    int door;
  };
  const Case kCases[] = {{VT_AMBULANCE_RTW, true, DAT_SPECIAL},
                         {VT_AMBULANCE_RTW, false, DAT_PERSON},
                         {VT_AMBULANCE_RHC, true, DAT_PERSON}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    // All cases share one record of calls. Without clearing it, the check for exactly one call
    // would fail from the second case on.
    vehicles.calls.clear();
    TestObject* vehicle = Ambulance(c.type);
    // Two places leave one free when a patient is aboard, so a full vehicle cannot influence the
    // choice of door.
    vehicles.Find(vehicle)->transportPlaces = 2;
    if (c.transporting) {
      TestObject* patient = Add(ACTOR_PERSON, OstVector_cl(200.0f, 0.0f, 0.0f), 20.0f);
      vehicles.AddTransport(vehicle, patient);
    }
    TestObject* doctor = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
    doctor->Give("Heal");
    ASSERT_NE(doctor->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
    EXPECT_EQ(Step(doctor), EAction::kRunning);
    ASSERT_EQ(vehicles.calls.size(), 1u);
    EXPECT_EQ(vehicles.calls[0].value, c.door);
  }
}

// The ability to dive replaces the landing stage but not the distance limit. The far diver is 500
// - 80 - 20 = 400 away and is turned back, the near one 140 - 80 - 20 = 40 away and gets in.
TEST_F(EnterCarTest, ADiverMustBeNearTheBoatButNeedsNoLandingStage) {
  TestObject* boat = Add(ACTOR_VEHICLE, OstVector_cl(200.0f, 0.0f, 0.0f), 80.0f);
  // No landing stage is set in this record, so the divers have nothing but their ability to board
  // with.
  vehicles.AddVehicle(boat, VT_FIREFIGHTERS_FMB).seats = 4;
  TestObject* far = Add(ACTOR_PERSON, OstVector_cl(-300.0f, 0.0f, 0.0f), 20.0f);
  TestObject* near = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  far->Give("Dive");
  near->Give("Dive");
  // The near diver is in the water, while the far one fails on the distance.
  near->m_insideWater = true;
  ASSERT_NE(far->PushActionEnterCar(ACTION_APPEND, boat), nullptr);
  EXPECT_EQ(Step(far), EAction::kAbandonQueue);
  EXPECT_EQ(LastConsoleLine(), "Too far: 400 (max 150)");
  ASSERT_NE(near->PushActionEnterCar(ACTION_APPEND, boat), nullptr);
  EXPECT_EQ(RunToEnd(near), EAction::kFinished);
  EXPECT_EQ(vehicles.Find(boat)->passengers, std::vector<int>{near->GetID()});
}

TEST_F(EnterCarTest, AUnitWithoutLoadTakesASeatThroughThePassengerDoor) {
  TestObject* vehicle = Ambulance(VT_AMBULANCE_ITW);
  TestObject* person = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);

  ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  EXPECT_EQ(RunToEnd(person), EAction::kFinished);
  EXPECT_EQ(vehicles.Find(vehicle)->passengers, std::vector<int>{person->GetID()});
  EXPECT_TRUE(person->IsHidden());
  EXPECT_EQ(person->GetContainer(), vehicle);
  // The first call is the opening of the door. The duration belongs to the vehicle type: this one
  // is slower than the 0.6 seconds of the rescue van.
  ASSERT_FALSE(vehicles.calls.empty());
  EXPECT_EQ(vehicles.calls[0].value, DAT_PERSON);
  // The intensive-care ambulance's door takes 1.1 seconds.
  EXPECT_FLOAT_EQ(vehicles.calls[0].seconds, 1.1f);
}

TEST_F(EnterCarTest, ASwimmerBoardsABoatWithoutDoorsAndTheActionEndsAtOnce) {
  TestObject* boat = Add(ACTOR_VEHICLE, OstVector_cl(200.0f, 0.0f, 0.0f), 80.0f);
  FakeObjectVehicleServices::Vehicle& record = vehicles.AddVehicle(boat, VT_FIREFIGHTERS_FMB);
  record.seats = 4;
  // The record keeps only a pointer to the stage, so the stage must outlive the steps below.
  EWaitingPoint stage(OstVector_cl(200.0f, 0.0f, 0.0f), 300.0f);
  record.landingStage = &stage;
  TestObject* swimmer = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  // The swimmer has no ability to dive, so it is the landing stage that lets it board.
  swimmer->m_insideWater = true;

  ASSERT_NE(swimmer->PushActionEnterCar(ACTION_APPEND, boat), nullptr);
  EXPECT_EQ(Step(swimmer), EAction::kRunning);
  // Getting in is the next step, and the action ends with it.
  EXPECT_EQ(Step(swimmer), EAction::kFinished);
  EXPECT_EQ(record.passengers, std::vector<int>{swimmer->GetID()});
  // A vehicle without doors gets neither an opening nor a closing call, and no door sound. There
  // is nothing to wait for, which is why the action can end with the boarding.
  EXPECT_TRUE(vehicles.calls.empty());
  EXPECT_EQ(Played("mod:Audio/FX/CarDoorClose.wav"), 0);
}

// The person is only 40 away and seats are free, so the missing landing stage is the one reason
// left for the refusal. It comes in the first step, not at the push.
TEST_F(EnterCarTest, ABoatAwayFromALandingStageRefusesANonDiver) {
  TestObject* boat = Add(ACTOR_VEHICLE, OstVector_cl(200.0f, 0.0f, 0.0f), 80.0f);
  vehicles.AddVehicle(boat, VT_FIREFIGHTERS_FMB).seats = 4;
  TestObject* person = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, boat), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  EXPECT_TRUE(vehicles.Find(boat)->passengers.empty());
}

TEST_F(EnterCarTest, TooFarPrintsTheLimitThatApplies) {
  TestObject* vehicle = Ambulance();
  // Edge to edge: 500 - 80 - 20 = 400.
  TestObject* person = Add(ACTOR_PERSON, OstVector_cl(-300.0f, 0.0f, 0.0f), 20.0f);
  ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  // Distance is judged when the action starts, not when it is queued, so a unit may still come
  // closer in between. The message gives the measured gap and the limit.
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  EXPECT_EQ(LastConsoleLine(), "Too far: 400 (max 150)");
  EXPECT_TRUE(vehicles.Find(vehicle)->passengers.empty());
}

TEST_F(EnterCarTest, JustInsideTheLimitTheUnitGetsIn) {
  TestObject* vehicle = Ambulance();
  // Edge to edge: 250 - 80 - 20 = 150, not more than the limit.
  TestObject* person = Add(ACTOR_PERSON, OstVector_cl(-50.0f, 0.0f, 0.0f), 20.0f);
  ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  // A gap equal to the limit is accepted. Together with the test before, this fixes the comparison
  // as greater than, not greater or equal.
  EXPECT_EQ(RunToEnd(person), EAction::kFinished);
  EXPECT_EQ(vehicles.Find(vehicle)->passengers.size(), 1u);
}

// The two kinds of room do not stand in for each other. A free transport place does not help a
// person without a load, and two free seats do not help one who carries somebody.
TEST_F(EnterCarTest, NoRoomAbandonsTheQueue) {
  struct Case {
    const char* name;
    int seats;
    int places;
    bool carries;
  };
  const Case kCases[] = {
      {"no free seat", 0, 1, false},
      {"a carried person and no free transport place", 2, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestObject* vehicle = Ambulance();
    vehicles.Find(vehicle)->seats = c.seats;
    vehicles.Find(vehicle)->transportPlaces = c.places;
    TestObject* person = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
    TestObject* injured = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
    if (c.carries) person->m_carriedPersonId = injured->GetID();
    ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
    EXPECT_EQ(Step(person), EAction::kAbandonQueue);
    // Refusal comes before anything is changed: neither the person nor its load is entered in the
    // vehicle.
    EXPECT_TRUE(vehicles.Find(vehicle)->passengers.empty());
    EXPECT_TRUE(vehicles.Find(vehicle)->transports.empty());
  }
}

// Some errors are caught at the push, which returns null and leaves the queue empty. They are a
// missing target and an owner that is no person.
TEST_F(EnterCarTest, InitRefusesANullTargetAndAnOwnerThatIsNoPerson) {
  TestObject* vehicle = Ambulance();
  TestObject* person = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  TestObject* crate = Add(ACTOR_OBJECT, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  EXPECT_EQ(person->PushActionEnterCar(ACTION_APPEND, nullptr), nullptr);
  EXPECT_EQ(crate->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  EXPECT_TRUE(person->GetActionQueue().IsEmpty());
  EXPECT_TRUE(crate->GetActionQueue().IsEmpty());
  // Not interruptible: a new list cannot replace it.
  ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  // The vehicle is valid here. The push fails because it would have to throw out the running
  // entry, which does not let itself be interrupted.
  EXPECT_EQ(person->PushActionEnterCar(ACTION_NEWLIST, vehicle), nullptr);
}

TEST_F(EnterCarTest, AWreckedOrMissingVehicleAbandonsTheQueue) {
  TestObject* vehicle = Ambulance();
  // The wreck is accepted by the push and turned down in the first step, since the state of the
  // vehicle may change while the action waits in the queue.
  vehicles.Find(vehicle)->wrecked = true;
  TestObject* person = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);

  TestObject* other = Ambulance();
  ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, other), nullptr);
  // The vehicle leaves the scene after the push. The action must notice that by itself and must
  // not work with the object it was given.
  scene.RemoveActor(other);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
}

// --- Crossing a pontoon bridge ---

class CrossBridgeTest : public VehicleActionsTest {
 protected:
  // A bridge from (0, 0) to (1000, 0) along +x.
  void SetUp() override {
    VehicleActionsTest::SetUp();
    // The record is stored under the bridge's address, so the tests reach the same entry through
    // vehicles.bridges[&bridge].
    FakeObjectVehicleServices::Bridge& record = vehicles.AddBridge(&bridge);
    record.pontoonEnd = OstVector_cl(0.0f, 0.0f, 0.0f);
    record.oppositeEnd = OstVector_cl(1000.0f, 0.0f, 0.0f);
    record.axis = OstVector_cl(1.0f, 0.0f, 0.0f);
  }
  // Not added to the scene, because the crossing is given the pointer directly. The save test
  // needs a bridge the scene can find by id and makes its own.
  TestBridge bridge;
};

// Distance is measured to the nearer end: x = 1041 is 41 from the far end and refused, x = 1030 is
// 30 from it and accepted.
TEST_F(CrossBridgeTest, OnlyAUnitWithinItsRadiusOfTheNearerEndStarts) {
  struct Case {
    float x;
    int first;
  };
  // A vehicle of 2D radius 40: 39 and 40 away may start, 41 may not; the
  // far end counts as well.
  const Case kCases[] = {{-39.0f, EAction::kRunning},
                         {-40.0f, EAction::kRunning},
                         {-41.0f, EAction::kAbandonQueue},
                         {1041.0f, EAction::kAbandonQueue},
                         {1030.0f, EAction::kRunning}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    TestObject* unit = Add(ACTOR_VEHICLE, OstVector_cl(c.x, 0.0f, 0.0f), 40.0f);
    vehicles.AddVehicle(unit, VT_FIREFIGHTERS_TLF);
    ASSERT_NE(unit->PushActionCrossBridge(ACTION_APPEND, &bridge), nullptr);
    EXPECT_EQ(Step(unit), c.first);
    // Only a unit that really starts takes the bridge. One that is turned away must not leave it
    // marked as in use.
    EXPECT_EQ(vehicles.bridges[&bridge].inUse, c.first == EAction::kRunning);
    // Aborting gives the bridge back. Without this the next case would be refused because of the
    // occupied bridge and not because of its distance.
    unit->GetActionQueue().AbortAll(true);
    unit->GetActionQueue().Clear();
    EXPECT_FALSE(vehicles.bridges[&bridge].inUse);
  }
}

TEST_F(CrossBridgeTest, ABlockedExitHoldsTheUnitUntilItIsFree) {
  TestObject* unit = Add(ACTOR_VEHICLE, OstVector_cl(-10.0f, 0.0f, 0.0f), 40.0f);
  vehicles.AddVehicle(unit, VT_FIREFIGHTERS_TLF).speed = 10.0f;
  ASSERT_NE(unit->PushActionCrossBridge(ACTION_APPEND, &bridge), nullptr);
  EXPECT_EQ(Step(unit), EAction::kRunning);  // the start

  // The way is blocked after the start, so the unit already holds the bridge and the check of the
  // exit is what stops it.
  route.blocked = true;
  const OstVector_cl held = unit->GetObjectPosition();
  // A blocked exit is no failure: the action keeps running, the unit stands still, and the exit is
  // probed anew so that it can go on later.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Step(unit), EAction::kRunning);
  // The probe is just before the far end; the box is the unit's, longer
  // than its radius.
  EXPECT_GT(route.askedPosition.x, 900.0f);
  EXPECT_LT(route.askedPosition.x, 1000.0f);
  EXPECT_GT(route.askedHalfExtents.x, 40.0f);
  EXPECT_LT(route.askedHalfExtents.x, 100.0f);
  EXPECT_FLOAT_EQ(unit->GetObjectPosition().x, held.x);
  EXPECT_FALSE(unit->IsMoving());

  route.blocked = false;
  // The crossing resumes in the very step that finds the exit free, without starting again.
  EXPECT_EQ(Step(unit), EAction::kRunning);
  // 10 units of speed at 20 steps per second of 0.05 s: 25 per step.
  EXPECT_FLOAT_EQ(unit->GetObjectPosition().x, held.x + 25.0f);
  EXPECT_TRUE(unit->IsMoving());
  // The unit has radius 40, so half of it is 20 and the crossing ends at 1000 - 20 = 980.
  EXPECT_EQ(RunToEnd(unit), EAction::kFinished);
  // The exit: the far end moved back by half the radius.
  EXPECT_GT(unit->GetObjectPosition().x, 980.0f);
  // Finishing releases the bridge just as aborting does, so the next unit can cross.
  EXPECT_FALSE(vehicles.bridges[&bridge].inUse);
}

TEST_F(CrossBridgeTest, ABridgeInUseOrNotLaidCannotBeCrossed) {
  // Each pass has a single reason to refuse: first a laid bridge that is in use, then a free
  // bridge that is not laid.
  for (bool laid : {true, false}) {
    SCOPED_TRACE(laid);
    vehicles.bridges[&bridge].laid = laid;
    vehicles.bridges[&bridge].inUse = laid;
    // At 10 from the end with a radius of 20 the unit is close enough, so distance plays no part.
    TestObject* unit = Add(ACTOR_PERSON, OstVector_cl(-10.0f, 0.0f, 0.0f), 20.0f);
    ASSERT_NE(unit->PushActionCrossBridge(ACTION_APPEND, &bridge), nullptr);
    EXPECT_EQ(Step(unit), EAction::kAbandonQueue);
    // The unit that crosses keeps the bridge.
    EXPECT_EQ(vehicles.bridges[&bridge].inUse, laid);
  }
}

TEST_F(CrossBridgeTest, InitSetsTheSpeedByOwnerAndRefusesWhatIsNoBridge) {
  TestObject* walker = Add(ACTOR_PERSON, OstVector_cl(-10.0f, 0.0f, 0.0f), 20.0f);
  TestObject* runner = Add(ACTOR_PERSON, OstVector_cl(-10.0f, 0.0f, 0.0f), 20.0f);
  TestObject* other = Add(ACTOR_OBJECT, OstVector_cl(-10.0f, 0.0f, 0.0f), 20.0f);
  // Running is a state the services report, so it has to be set before Init, which picks the
  // speed.
  services.running.insert(runner);
  EActionCrossBridge walk, run, thing;
  // Init is called directly on local actions, without a queue, as only its result and the stored
  // values matter here.
  ASSERT_TRUE(walk.Init(walker, &bridge));
  ASSERT_TRUE(run.Init(runner, &bridge));
  ASSERT_TRUE(thing.Init(other, &bridge));
  ActionCallback callback{};
  thing.GetCallbackData(callback);
  // Callback word 2 holds the speed as a float. An owner that is neither a person nor a vehicle
  // gets 20.
  EXPECT_FLOAT_EQ(callback.Parameters[2].fValue, 20.0f);

  EXPECT_EQ(walker->PushActionCrossBridge(ACTION_APPEND, nullptr), nullptr);
  // The target is a real object but no bridge. It is refused like a null one, and nothing is
  // queued.
  EXPECT_EQ(walker->PushActionCrossBridge(ACTION_APPEND, other), nullptr);
  EXPECT_TRUE(walker->GetActionQueue().IsEmpty());
}

TEST_F(CrossBridgeTest, ABlueLitVehicleStartsItsSiren) {
  TestObject* unit = Add(ACTOR_VEHICLE, OstVector_cl(-10.0f, 0.0f, 0.0f), 40.0f);
  vehicles.AddVehicle(unit, VT_POLICE_SW).blueLights = true;
  ASSERT_NE(unit->PushActionCrossBridge(ACTION_APPEND, &bridge), nullptr);
  // The siren belongs to the start of the crossing, so one step is enough to hear it.
  EXPECT_EQ(Step(unit), EAction::kRunning);
  EXPECT_EQ(Played("mod:Audio/FX/Sqsiren02.wav"), 1);
  EXPECT_EQ(vehicles.Find(unit)->sirenSound, 1);
}

// --- The gas cloud ---

TEST_F(VehicleActionsTest, AGasCloudFollowsItsVehicleAndHoldsItsParticlesWhileLoaded) {
  TestObject* vehicle = Add(ACTOR_VEHICLE, OstVector_cl(100.0f, 100.0f, 10.0f), 40.0f);
  // The cloud hangs 50 above its vehicle, 60 against 10. That difference is kept: when the vehicle
  // moves to height 20, the offset becomes 20 + 50 = 70.
  TestObject* cloud = Add(ACTOR_OBJECT, OstVector_cl(100.0f, 100.0f, 60.0f), 10.0f);
  TestObject* near = Add(ACTOR_PERSON, OstVector_cl(150.0f, 100.0f, 0.0f), 20.0f);
  TestObject* far = Add(ACTOR_PERSON, OstVector_cl(600.0f, 100.0f, 0.0f), 20.0f);
  // The services offer both persons, whatever their distance, so it is the action that compares
  // them with the radius of 300. One is 50 away, the other 500.
  services.nearby = {near, far};
  auto* action = static_cast<EActionContaminationByVehicle*>(
      cloud->PushActionContaminationByVehicle(ACTION_APPEND, vehicle, 1, 300.0f));
  ASSERT_NE(action, nullptr);

  EXPECT_EQ(Step(cloud), EAction::kRunning);
  EXPECT_EQ(services.exposed, std::vector<EGenericObject*>{near});

  // The move goes in all three axes, and a single step brings the cloud to the new place without
  // any lag.
  vehicle->Place(OstVector_cl(400.0f, 250.0f, 20.0f), 40.0f);
  EXPECT_EQ(Step(cloud), EAction::kRunning);
  EXPECT_FLOAT_EQ(cloud->GetObjectPosition().x, 400.0f);
  EXPECT_FLOAT_EQ(cloud->GetObjectPosition().y, 250.0f);
  EXPECT_FLOAT_EQ(cloud->GetPositionOffset(), 70.0f);
  EXPECT_TRUE(action->IsEffectOn());

  // Loaded onto a transporter: the particles stop and nobody is exposed.
  vehicle->m_carrierId = 99;
  // Emptied so that only this step counts. After the move both persons are within 300 in the
  // plane, about 292 and 250 away, so an empty list comes from the loading and not from the
  // distance.
  services.exposed.clear();
  EXPECT_EQ(Step(cloud), EAction::kRunning);
  EXPECT_FALSE(action->IsEffectOn());
  EXPECT_TRUE(services.exposed.empty());

  // A carrier id of -1 means the vehicle is on its own again. The next step turns the effect back
  // on, so loading only pauses it.
  vehicle->m_carrierId = -1;
  EXPECT_EQ(Step(cloud), EAction::kRunning);
  EXPECT_TRUE(action->IsEffectOn());

  scene.RemoveActor(vehicle);
  // Without its vehicle the cloud has no purpose left: the action ends with the result that also
  // hides its owner.
  EXPECT_EQ(Step(cloud), EAction::kFinishedHide);
}

}  // namespace
}  // namespace vehicle_actions_test

namespace vehicle_actions_test {
namespace {

// --- Emptying a boat ---

class EmptyBoatTest : public VehicleActionsTest {
 protected:
  void SetUp() override {
    VehicleActionsTest::SetUp();
    boat = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f), 80.0f);
    // The pointer is kept so that the tests can change the record before the action runs and read
    // it afterwards.
    record = &vehicles.AddVehicle(boat, VT_FIREFIGHTERS_FMB);
    record->seats = 3;
    record->transportPlaces = 2;
    record->landingStage = &stage;
    // The direction matters for the unload point, which lies behind the centre as seen along it.
    // Here that is towards smaller x.
    stage.SetDirection(OstVector_cl(1.0f, 0.0f, 0.0f));
  }
  // Puts a person straight into the boat, without an action. A passenger also gets the boat as its
  // container, the state that getting in leaves behind. State 0 stands for a healthy person and 1
  // for an injured one.
  TestObject* Aboard(bool transported, int state = 0) {
    TestObject* person = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
    person->personState = state;
    if (transported) {
      vehicles.AddTransport(boat, person);
    } else {
      vehicles.AddPassenger(boat, person);
      person->SetContainer(boat);
    }
    return person;
  }
  // Centre 100 and radius 200 give an unload point at 100 - 160 = -60 in x.
  EWaitingPoint stage{OstVector_cl(100.0f, 0.0f, 0.0f), 200.0f};
  TestObject* boat = nullptr;
  FakeObjectVehicleServices::Vehicle* record = nullptr;
};

TEST_F(EmptyBoatTest, PassengersAndTransportedPersonsGoAshoreNearTheStage) {
  TestObject* crew = Aboard(false);
  // An injured person in a seat, not in a transport place. It shows that the pose ashore follows
  // the person's state and not the list it was in.
  TestObject* hurt = Aboard(false, 1);
  TestObject* rescued = Aboard(true, 1);
  ASSERT_NE(boat->PushActionEmptyBoat(ACTION_APPEND), nullptr);
  // Everybody leaves in a single step, so the action has no running phase.
  EXPECT_EQ(Step(boat), EAction::kFinished);
  EXPECT_TRUE(record->passengers.empty());
  EXPECT_TRUE(record->transports.empty());
  for (TestObject* person : {crew, hurt, rescued}) {
    EXPECT_FALSE(person->IsHidden());
    EXPECT_EQ(person->GetContainer(), nullptr);
    // The unload point: the stage's centre moved back by 0.8 radii.
    EXPECT_FLOAT_EQ(person->GetObjectPosition().x, 100.0f - 0.8f * 200.0f);
  }
  EXPECT_EQ(services.Notes("idle", crew), 1);
  EXPECT_EQ(services.Notes("injured", hurt), 1);
  EXPECT_EQ(services.Notes("injured", rescued), 1);
  // The messages are counted by list: two came from the seats, one from the transport places.
  EXPECT_EQ(console.Count("EmptyBoat: Removed Passenger."), 2);
  EXPECT_EQ(console.Count("EmptyBoat: Removed Transport."), 1);
}

TEST_F(EmptyBoatTest, WithoutAFreePlaceTheRestStayAboard) {
  Aboard(false);
  Aboard(true, 1);
  route.positionsFree = false;
  ASSERT_NE(boat->PushActionEmptyBoat(ACTION_APPEND), nullptr);
  // Failing to find a place still counts as finished, so actions queued after this one are not
  // lost.
  EXPECT_EQ(Step(boat), EAction::kFinished);
  EXPECT_EQ(record->passengers.size(), 1u);
  EXPECT_EQ(record->transports.size(), 1u);
  // Two persons are aboard but the message comes once: the first failed search ends the unloading,
  // and nobody after it is tried.
  EXPECT_EQ(console.Count("?no free position found to leave boat"), 1);
}

TEST_F(EmptyBoatTest, AwayFromALandingStageNothingHappens) {
  Aboard(false);
  // The passenger stays in its seat and only a message tells of the failure. The result is
  // kFinished here as well.
  record->landingStage = nullptr;
  ASSERT_NE(boat->PushActionEmptyBoat(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(boat), EAction::kFinished);
  EXPECT_EQ(record->passengers.size(), 1u);
  EXPECT_EQ(LastConsoleLine(), "!EmptyBoat: Failed. Not in landing stage");
}

// --- Saved state ---

// Saves the queue of the owner and reads it into a new queue: the read
// action's class and callback words equal the saved one's.
class SaveTest : public VehicleActionsTest {
 protected:
  // The owner's queue must hold exactly one action, since the count read back is compared with 1.
  // The cast is needed because saving is done by the list class and not through the queue's
  // interface.
  void ExpectRoundTrip(EGenericObject* owner) {
    auto& list = static_cast<EActionList&>(owner->GetActionQueue());
    ASSERT_FALSE(list.IsEmpty());
    {
      // The writer lives in its own block, so the file is closed before the reader opens it.
      ESerializer out;
      ASSERT_TRUE(out.OpenWrite(Url("q.bin").c_str(), nullptr, 0));
      ASSERT_TRUE(list.SerializeTo(out));
    }
    // Stays outside the reader's block, because the comparison below needs the list after the file
    // is closed.
    EActionList read;
    {
      ESerializer in;
      ASSERT_TRUE(in.OpenRead(Url("q.bin").c_str(), nullptr, nullptr));
      ASSERT_TRUE(read.SerializeFrom(in));
    }
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_STREQ(read.GetFirstClassName(), list.GetFirstClassName());
    ActionCallback saved{}, loaded{};
    list.GetFirstAction()->GetCallbackData(saved);
    read.GetFirstAction()->GetCallbackData(loaded);
    // The owner must come back as the very same object and not as a copy of it.
    EXPECT_EQ(loaded.Owner, owner);
    // The words are compared as integers, also where one holds a float such as a speed. The saved
    // value must therefore return exactly, not just nearly.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded.Parameters[i].iValue, saved.Parameters[i].iValue);
    EXPECT_EQ(read.IsFirstInterruptible(), list.IsFirstInterruptible());
  }
};

// Each action gets an owner of its own, so that every queue holds one action. Some are stepped
// once to save a state after the start, others are saved as they were queued.
TEST_F(SaveTest, EveryClassReadsBackWhatItSaved) {
  TestObject* vehicle = Add(ACTOR_VEHICLE, OstVector_cl(200.0f, 0.0f, 0.0f), 80.0f);
  vehicles.AddVehicle(vehicle, VT_AMBULANCE_RTW).seats = 2;

  TestObject* person = Add(ACTOR_PERSON, OstVector_cl(60.0f, 0.0f, 0.0f), 20.0f);
  ASSERT_NE(person->PushActionEnterCar(ACTION_APPEND, vehicle), nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  ExpectRoundTrip(person);

  TestObject* cloud = Add(ACTOR_OBJECT, OstVector_cl(200.0f, 0.0f, 50.0f), 10.0f);
  // Saved without a step, so this covers the state before the start.
  ASSERT_NE(cloud->PushActionContaminationByVehicle(ACTION_APPEND, vehicle, 1, 250.0f), nullptr);
  ExpectRoundTrip(cloud);

  TestObject* wagon = Add(ACTOR_VEHICLE, OstVector_cl(-100.0f, 0.0f, 0.0f), 80.0f);
  ASSERT_NE(wagon->PushActionTrainMove(ACTION_APPEND, vehicle, false), nullptr);
  EXPECT_EQ(Step(wagon), EAction::kRunning);
  ExpectRoundTrip(wagon);

  TestObject* gangster = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  EPath path;
  // Gives the path a definite id instead of a default one, so a mix-up would be noticed.
  path.SetID(77);
  ASSERT_NE(gangster->PushActionStartFlightWithCar(ACTION_APPEND, vehicle, &path, nullptr),
            nullptr);
  ExpectRoundTrip(gangster);
}

TEST_F(SaveTest, ABridgeCrossingReadsItsBridgeBackById) {
  TestBridge* bridge = new TestBridge();
  // The scene knows bridge install points by id; a test actor of that kind
  // stands for one.
  scene.AddActor(bridge, false);
  FakeObjectVehicleServices::Bridge& record = vehicles.AddBridge(bridge);
  record.oppositeEnd = OstVector_cl(1000.0f, 0.0f, 0.0f);
  TestObject* unit = Add(ACTOR_PERSON, OstVector_cl(-10.0f, 0.0f, 0.0f), 20.0f);
  ASSERT_NE(unit->PushActionCrossBridge(ACTION_APPEND, bridge), nullptr);
  // One step takes the bridge, so the crossing is saved while it is under way.
  EXPECT_EQ(Step(unit), EAction::kRunning);
  ExpectRoundTrip(unit);
}

}  // namespace
}  // namespace vehicle_actions_test
