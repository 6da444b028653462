// Unloading objects and persons, getaway cars and trains.
#include "classes/VehicleActionsTest.h"

#include "actions/classes/EActionStartFlightWithCar.h"
#include "actions/classes/EActionTrainMove.h"
#include "actions/classes/EActionUnload.h"
#include "world/mapactors/EPath.h"

namespace vehicle_actions_test {
namespace {

using objects_test::FakeObjectVehicleServices;

// --- Unloading a carried object ---

class UnloadTest : public VehicleActionsTest {
 protected:
  // A container truck carrying a hidden container.
  void SetUp() override {
    // Truck and container are linked from both sides: the container names its truck, and the truck
    // lists what it carries. The container is hidden because a loaded truck shows it through its
    // own model.
    VehicleActionsTest::SetUp();
    truck = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f), 100.0f);
    vehicles.AddVehicle(truck, VT_FIREFIGHTERS_ASF).doors = {DAT_SPECIAL};
    container = Add(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 0.0f), 60.0f);
    container->SetContainer(truck);
    truck->AddCarriedObject(container);
    container->Hide();
  }
  // The model changes since the console was last emptied: each reports the
  // model file the test does not have.
  int ModelChanges() const {
    int n = 0;
    // A search backwards from position 0 can only match at the start of the line, so this tests
    // for a prefix. Each hit counts as 1.
    for (const std::string& line : console.lines) n += line.rfind("!Model not found", 0) == 0;
    return n;
  }
  TestObject* truck = nullptr;
  TestObject* container = nullptr;
};

TEST_F(UnloadTest, AContainerThatCollidesAtTheDropPointStaysLoaded) {
  route.collides = true;
  ASSERT_NE(truck->PushActionUnload(ACTION_APPEND), nullptr);
  // Emptied after the push, so that only messages from the steps are counted as model changes.
  console.lines.clear();
  // A blocked drop point is no failure for the queue: the action finishes normally and leaves the
  // load as it was.
  EXPECT_EQ(RunToEnd(truck), EAction::kFinished);
  EXPECT_TRUE(container->IsHidden());
  EXPECT_EQ(truck->GetCarriedObjects().GetCount(), 1);
  // The truck keeps the model with the container (a model change would
  // report the test's missing model file).
  EXPECT_EQ(ModelChanges(), 0);
  // Open, then close the rear door, 2 seconds each.
  ASSERT_EQ(vehicles.calls.size(), 2u);
  // The order matters as well as the count: even when nothing is put down, the opened door has to
  // be closed again.
  EXPECT_EQ(vehicles.calls[0].name, "open");
  EXPECT_EQ(vehicles.calls[1].name, "close");
  for (const auto& call : vehicles.calls) {
    EXPECT_EQ(call.value, DAT_SPECIAL);
    EXPECT_FLOAT_EQ(call.seconds, 2.0f);
    EXPECT_EQ(call.other, nullptr);
  }
}

TEST_F(UnloadTest, AFreeDropPointPutsTheContainerDownBehindTheTruck) {
  ASSERT_NE(truck->PushActionUnload(ACTION_APPEND), nullptr);
  console.lines.clear();
  // Two seconds with the door open (40 steps), then two while it closes.
  int steps = 0;
  while (Step(truck) == EAction::kRunning && steps < 200) ++steps;
  // Forty steps for two seconds mean 0.05 seconds a step, so the four seconds for both door
  // movements take at least 80 steps. The limit of 200 above stops a truck that never finishes.
  EXPECT_GE(steps, 80);
  EXPECT_FALSE(container->IsHidden());
  // The link back to the truck has to go too; a container that still named it would count as
  // loaded while standing on the ground.
  EXPECT_EQ(container->GetContainer(), nullptr);
  // The truck shows its model without the container.
  EXPECT_EQ(ModelChanges(), 1);
}

TEST_F(UnloadTest, SetOwnerRefusesAnEmptyCarrierUnlessItIsABoatTransporter) {
  TestObject* empty = Add(ACTOR_VEHICLE, OstVector_cl(500.0f, 0.0f, 0.0f), 100.0f);
  vehicles.AddVehicle(empty, VT_FIREFIGHTERS_RW);
  // Nothing is carried, so the push already returns null and no step is needed.
  EXPECT_EQ(empty->PushActionUnload(ACTION_APPEND), nullptr);

  TestObject* transporter = Add(ACTOR_VEHICLE, OstVector_cl(900.0f, 0.0f, 0.0f), 100.0f);
  FakeObjectVehicleServices::Vehicle& record =
      vehicles.AddVehicle(transporter, VT_FIREFIGHTERS_TFMB);
  // The transporter has no carried object either. The loaded boat in its record is enough for the
  // push to be accepted.
  record.boatLoaded = true;
  ASSERT_NE(transporter->PushActionUnload(ACTION_APPEND), nullptr);
  // Not at a landing stage: the role refuses and the queue is abandoned.
  EXPECT_EQ(Step(transporter), EAction::kAbandonQueue);
  // A refused release must leave the boat on the transporter, so that unloading can be tried
  // again.
  EXPECT_TRUE(record.boatLoaded);

  // The first action went with its abandoned queue, so a new one has to be pushed. With the
  // release allowed, one step is enough.
  record.canReleaseBoat = true;
  ASSERT_NE(transporter->PushActionUnload(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(transporter), EAction::kFinished);
  EXPECT_FALSE(record.boatLoaded);
}

// --- Unloading a person ---

TEST(UnloadPersonName, TheInjuredSuffixGoesOnlyFromANameThatEndsInIt) {
  struct Case {
    const char* file;
    const char* expected;
  };
  // The comparison ignores case and looks at the end of the file name, without folder and
  // extension. PARAMEDICINJURED loses its last seven letters and becomes PARAMEDIC, while the
  // underscore in paramedics_ stays. A name shorter than seven letters must not be cut, or the cut
  // would reach into the folder.
  const Case kCases[] = {
      {"mod:Prototypes/Persons/Ambulance/PARAMEDICINJURED.txp",
       "mod:Prototypes/Persons/Ambulance/PARAMEDIC.txp"},
      {"mod:Prototypes/Persons/Ambulance/paramedics_Injured.txp",
       "mod:Prototypes/Persons/Ambulance/paramedics_.txp"},
      // Exactly seven letters: the whole name is the suffix.
      {"mod:Prototypes/injured.txp", "mod:Prototypes/.txp"},
      // Shorter names and names not ending in it are kept.
      {"mod:Prototypes/Persons/jured.txp", "mod:Prototypes/Persons/jured.txp"},
      {"mod:Prototypes/Persons/a.txp", "mod:Prototypes/Persons/a.txp"},
      {"mod:Prototypes/Persons/.txp", "mod:Prototypes/Persons/.txp"},
      {"mod:Prototypes/Persons/injuredteam.txp", "mod:Prototypes/Persons/injuredteam.txp"},
      {"mod:Prototypes/Persons/Paramedics.txp", "mod:Prototypes/Persons/Paramedics.txp"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    // Compared as text, because the pointers would differ even for equal names.
    EXPECT_STREQ(EActionUnloadPerson::StripInjuredSuffix(c.file).GetText(), c.expected);
  }
}

TEST_F(VehicleActionsTest, UnloadPersonNeedsACarriedPersonAndEndsWhenItIsGone) {
  TestObject* unit = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  // The unit carries nobody yet, so the push is refused.
  EXPECT_EQ(unit->PushActionUnloadPerson(ACTION_APPEND), nullptr);

  TestObject* injured = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  // The link is an id and not a pointer, so the action can notice later that the person has left
  // the scene.
  unit->m_carriedPersonId = injured->GetID();
  ASSERT_NE(unit->PushActionUnloadPerson(ACTION_APPEND), nullptr);
  // A unit that can neither dive nor put an injured down waits.
  EXPECT_EQ(Step(unit), EAction::kRunning);
  // While it waits, the action can't be interrupted by others in the queue.
  EXPECT_FALSE(unit->GetActionQueue().IsFirstInterruptible());
  scene.RemoveActor(injured);
  // The id no longer leads to a person, and the wait ends by abandoning the queue instead of
  // running on for ever.
  EXPECT_EQ(Step(unit), EAction::kAbandonQueue);
}

TEST_F(VehicleActionsTest, ADiverOnLandPutsTheRescuedPersonDownBesideIt) {
  TestObject* diver = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  TestObject* rescued = Add(ACTOR_PERSON, OstVector_cl(10.0f, 0.0f, 0.0f), 20.0f);
  // The ability to dive is what lets this unit put the person down; the unit in the test before
  // had none and kept waiting.
  diver->Give("Dive");
  diver->m_carriedPersonId = rescued->GetID();
  // Both sides of the carrying are set, so that the release can be seen on the rescued person.
  rescued->m_carrierId = diver->GetID();
  ASSERT_NE(diver->PushActionUnloadPerson(ACTION_APPEND), nullptr);
  // The queue is abandoned after a successful unloading too. The result alone does not tell
  // success from failure, so the cleared carrier id is checked next.
  EXPECT_EQ(Step(diver), EAction::kAbandonQueue);
  EXPECT_EQ(rescued->GetCarrierId(), -1);
  // Beside it: the diver's forward axis, 50 from the rescued person.
  EXPECT_FLOAT_EQ(rescued->GetObjectPosition().x, 60.0f);
  // Both persons change their state: the diver returns to idle, and the rescued one lies injured.
  EXPECT_EQ(services.Notes("idle", diver), 1);
  EXPECT_EQ(services.Notes("injured", rescued), 1);

  // Without room the message comes, and the person is put down all the same.
  TestObject* other = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  // The same diver is given a second person, as the first unloading has ended.
  diver->m_carriedPersonId = other->GetID();
  route.positionsFree = false;
  ASSERT_NE(diver->PushActionUnloadPerson(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(diver), EAction::kAbandonQueue);
  // The console is not emptied in between, so a count of one also shows that the first unloading,
  // which had room, gave no message.
  EXPECT_EQ(console.Count("?UnloadPerson: Diver: Not enough space."), 1);
}

TEST_F(VehicleActionsTest, ADiverInTheWaterDoesNotPutThePersonDown) {
  TestObject* diver = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  TestObject* rescued = Add(ACTOR_PERSON, OstVector_cl(10.0f, 0.0f, 0.0f), 20.0f);
  diver->Give("Dive");
  // The one difference from the diver on land. The action keeps running, and the person stays with
  // the diver.
  diver->m_insideWater = true;
  diver->m_carriedPersonId = rescued->GetID();
  rescued->m_carrierId = diver->GetID();
  ASSERT_NE(diver->PushActionUnloadPerson(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(diver), EAction::kRunning);
  EXPECT_EQ(rescued->GetCarrierId(), diver->GetID());
}

// --- Getaway cars ---

TEST_F(VehicleActionsTest, StartFlightWithCarRefusesANullVehicleOrPath) {
  TestObject* gangster = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  TestObject* car = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f), 60.0f);
  EPath path;
  EActionStartFlightWithCar action;
  // The same two refusals are tested directly on the action and then through the push. The other
  // arguments are valid each time, so the null one is the cause.
  EXPECT_FALSE(action.Init(gangster, nullptr, &path, nullptr));
  EXPECT_FALSE(action.Init(gangster, car, nullptr, nullptr));
  EXPECT_EQ(gangster->PushActionStartFlightWithCar(ACTION_APPEND, nullptr, &path, nullptr),
            nullptr);
  EXPECT_EQ(gangster->PushActionStartFlightWithCar(ACTION_APPEND, car, nullptr, nullptr), nullptr);
  // A refused push must leave nothing behind in the queue.
  EXPECT_TRUE(gangster->GetActionQueue().IsEmpty());
}

TEST_F(VehicleActionsTest, StartFlightWithCarMakesTheCarAGetawayWhenTheGangsterDrivesIt) {
  TestObject* gangster = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  TestObject* car = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f), 60.0f);
  vehicles.AddVehicle(car, VT_DRIVERCAR).seats = 2;
  auto* path = static_cast<EPath*>(scene.AddActor(new EPath(), false));
  ASSERT_NE(path, nullptr);

  // Not seated in the car: nothing happens.
  ASSERT_NE(gangster->PushActionStartFlightWithCar(ACTION_APPEND, car, path, nullptr), nullptr);
  // The action finishes whether or not the gangster is seated, so the missing role change is what
  // shows that nothing was done.
  EXPECT_EQ(Step(gangster), EAction::kFinished);
  EXPECT_EQ(vehicles.Count("setRole"), 0);

  // The seat in the car and the gangster's container are separate records, and both are set to
  // make the gangster the driver.
  vehicles.AddPassenger(car, gangster);
  gangster->SetContainer(car);
  ASSERT_NE(gangster->PushActionStartFlightWithCar(ACTION_APPEND, car, path, nullptr), nullptr);
  EXPECT_EQ(Step(gangster), EAction::kFinished);
  // The car started as an ordinary driver's car. Both its type and its escaping mark have to
  // change.
  EXPECT_EQ(vehicles.Find(car)->type, VT_GANGSTER_GETAWAY);
  EXPECT_TRUE(vehicles.Find(car)->escaping);
  // Outside free play, no new car is asked for; the next test has the opposite.
  EXPECT_EQ(services.restores, 0);
}

TEST_F(VehicleActionsTest, InFreePlayTheEscapeIsReportedWithItsEvent) {
  game.freeplay = true;
  TestObject* gangster = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f), 20.0f);
  TestObject* car = Add(ACTOR_VEHICLE, OstVector_cl(30.0f, 40.0f, 0.0f), 60.0f);
  vehicles.AddVehicle(car, VT_DRIVERCAR).seats = 2;
  auto* path = static_cast<EPath*>(scene.AddActor(new EPath(), false));
  vehicles.AddPassenger(car, gangster);
  gangster->SetContainer(car);
  // Only the address of this number matters: it is handed through the action and compared as a
  // pointer below.
  int event = 0;
  ASSERT_NE(gangster->PushActionStartFlightWithCar(ACTION_APPEND, car, path, &event), nullptr);
  EXPECT_EQ(Step(gangster), EAction::kFinished);
  // The car's spot gets a new car later; no wreck task.
  EXPECT_EQ(services.restores, 1);
  EXPECT_EQ(services.cleanups, 0);
  // An assertion, because the next line reads the first entry.
  ASSERT_EQ(services.escapes.size(), 1u);
  EXPECT_EQ(services.escapes[0], &event);
}

// --- Trains ---

class TrainTest : public VehicleActionsTest {
 protected:
  void SetUp() override {
    VehicleActionsTest::SetUp();
    leader = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f), 100.0f);
    first = Add(ACTOR_VEHICLE, OstVector_cl(-250.0f, 0.0f, 0.0f), 100.0f);
    second = Add(ACTOR_VEHICLE, OstVector_cl(-500.0f, 0.0f, 0.0f), 100.0f);
    // The leader is given itself as its leader. The last argument is true for this car alone,
    // which makes its action the one that plays the sounds for the whole train.
    ASSERT_NE(leader->PushActionTrainMove(ACTION_APPEND, leader, true), nullptr);
    ASSERT_NE(first->PushActionTrainMove(ACTION_APPEND, leader, false), nullptr);
    ASSERT_NE(second->PushActionTrainMove(ACTION_APPEND, leader, false), nullptr);
  }
  void StepAll() {
    for (TestObject* car : {leader, first, second}) EXPECT_EQ(Step(car), EAction::kRunning);
  }
  TestObject* leader = nullptr;
  TestObject* first = nullptr;
  TestObject* second = nullptr;
};

TEST_F(TrainTest, WagonsKeepTheirOffsetToTheLeader) {
  // This round runs before the leader is moved, so the wagons' distances of 250 and 500 are
  // settled from the starting places.
  StepAll();
  // Three cars have stepped, but only the action with sound plays the driving noise.
  EXPECT_EQ(Played("mod:Audio/FX/Vehicles/Train06.wav"), 1);
  leader->Place(OstVector_cl(100.0f, 20.0f, 0.0f), 100.0f);
  StepAll();
  // The leader went 100 along x and 20 along y, and each wagon takes over the same shift: -250
  // becomes -150 and -500 becomes -400.
  EXPECT_FLOAT_EQ(first->GetObjectPosition().x, -150.0f);
  EXPECT_FLOAT_EQ(second->GetObjectPosition().x, -400.0f);
  EXPECT_FLOAT_EQ(second->GetObjectPosition().y, 20.0f);
  EXPECT_TRUE(services.alwaysMove[first]);
}

TEST_F(TrainTest, ADeletedLeaderEndsEveryWagonWithThreeInTheNextStep) {
  StepAll();
  scene.RemoveActor(leader);
  // The leader takes no step any more. Each wagon finds out for itself that it is gone and ends
  // with the result that hides it, so no wagon is left standing on the line.
  EXPECT_EQ(Step(first), EAction::kFinishedHide);
  EXPECT_EQ(Step(second), EAction::kFinishedHide);
}

TEST_F(TrainTest, ABurningLeaderStopsTheTrainAndPlaysTheBrakeSoundOnce) {
  StepAll();
  StepAll();
  BLArray<EFireObject*>& fires = leader->GetFireObjects();
  // The array is grown by one, and the burning fire goes into the new last place, at the size
  // minus one.
  fires.SetSize(fires.GetSize() + 1);
  fires[fires.GetSize() - 1] = fire.Add(1.0f, true);
  // The action with sound stops the train.
  EXPECT_EQ(Step(leader), EAction::kFinished);
  // The leader is not halted at once: its target speed becomes 0, with 0.5 as the step by which
  // the speed changes.
  EXPECT_FLOAT_EQ(leader->m_targetPathSpeed, 0.0f);
  EXPECT_FLOAT_EQ(leader->m_pathSpeedStep, 0.5f);
  EXPECT_EQ(Played("mod:Audio/FX/Vehicles/Train05.wav"), 1);
  // The brake sound is left to play out.
  EXPECT_TRUE(sounds.samples.rbegin()->second.playing);
  // The other wagons go on while they are intact.
  EXPECT_EQ(Step(first), EAction::kRunning);
  EXPECT_EQ(Step(second), EAction::kRunning);
  // Still one after the wagons have stepped: they were pushed without sound, so they can't start
  // the brake noise a second time.
  EXPECT_EQ(Played("mod:Audio/FX/Vehicles/Train05.wav"), 1);
}

TEST_F(VehicleActionsTest, TrainMoveRefusesANullLeader) {
  TestObject* wagon = Add(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 0.0f), 100.0f);
  // Without a leader there is nothing to keep a distance to, so the push is refused even for the
  // action with sound.
  EXPECT_EQ(wagon->PushActionTrainMove(ACTION_APPEND, nullptr, true), nullptr);
  EXPECT_TRUE(wagon->GetActionQueue().IsEmpty());
}

}  // namespace
}  // namespace vehicle_actions_test
