// The vehicle crews' actions: the door a person gets out by, the door
// timers, no room to get out, the dog handler fetching the rescue dog (and
// its first step not repeated after loading), equipment from the vehicle
// and the examination distance.
#include "actions/classes/EActionCrew.h"
#include "classes/CrewTest.h"

#include <gtest/gtest.h>

namespace actions_test {
namespace {

class CrewActionsTest : public CrewTest {
 protected:
  // The person sits in the vehicle.
  void SeatIn(EGenericObject* vehicle, EGenericObject* person) {
    // Both sides of the seating are needed: the vehicle services keep the passenger list and the
    // person keeps its container. Setting just one would leave the two disagreeing.
    vehicles.AddPassenger(vehicle, person);
    person->SetContainer(vehicle);
  }
  // Gives the earliest recorded call of that name, or null if there was none. The pointer leads
  // into the record itself, so it must not be used after calls.clear() or after further calls are
  // recorded.
  const CrewVehicles::Call* FirstCall(const char* name) const {
    for (const auto& call : vehicles.calls) {
      if (call.name == name) return &call;
    }
    return nullptr;
  }
};

TEST_F(CrewActionsTest, LeavingChoosesTheDoorByPersonAndVehicle) {
  // Each row gives the person, the vehicle and its load, then the door that must open and the exit
  // that must be asked for. The two answers are checked apart, as they come from different enums.
  struct Case {
    const char* name;
    VehicleType type;
    bool medic;
    bool dog;
    bool patient;
    bool seated;
    int door;
    int exitKind;
  };
  // The rows pair a special case with its exception: a patient sends a paramedic to the rear door,
  // but not in the ITW or the RHC; decontamination uses the rear door only without a seat. The
  // last row has a patient too, but no paramedic, so the patient alone does not decide.
  const Case kCases[] = {
      {"paramedic with a patient", VT_AMBULANCE_RTW, true, false, true, true, DAT_SPECIAL,
       TARGET_REARDOOR},
      {"paramedic in the ITW", VT_AMBULANCE_ITW, true, false, true, true, DAT_PERSON,
       TARGET_PASSENGERDOOR},
      {"paramedic in the rescue helicopter", VT_AMBULANCE_RHC, true, false, true, true, DAT_PERSON,
       TARGET_PASSENGERDOOR},
      {"a dog", VT_POLICE_STW, false, true, false, true, DAT_SPECIAL, TARGET_REARDOOR},
      {"decontamination without a seat", VT_FIREFIGHTERS_DEKONP, false, false, false, false,
       DAT_SPECIAL, TARGET_REARDOOR},
      {"decontamination with a seat", VT_FIREFIGHTERS_DEKONP, false, false, false, true, DAT_PERSON,
       TARGET_PASSENGERDOOR},
      {"anyone else", VT_AMBULANCE_RTW, false, false, true, true, DAT_PERSON, TARGET_PASSENGERDOOR},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Vehicles of earlier rows stay in the scene, but their recorded calls must go, or FirstCall
    // would find the first row's door each time.
    vehicles.calls.clear();
    TestVehicle* vehicle = AddVehicle(c.type);
    EPersonPrototype& of = c.medic ? medicPrototype : c.dog ? dogPrototype : prototype;
    RecordingPerson* person = AddPersonOf(of);
    if (c.seated) SeatIn(vehicle, person);
    if (c.patient) vehicles.AddTransport(vehicle, AddPerson());
    ASSERT_NE(person->PushActionLeaveCar(ACTION_NEWLIST, vehicle), nullptr);
    StepsUntilEmpty(person);
    const CrewVehicles::Call* open = FirstCall("open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->value, c.door);
    // The opening time depends on the vehicle and not on the door: the ITW takes 1.1 s, while the
    // other types in the table take 0.6 s for either door.
    EXPECT_FLOAT_EQ(open->seconds, c.type == VT_AMBULANCE_ITW ? 1.1f : 0.6f);
    ASSERT_EQ(vehicle->kinds.size(), 1u);
    EXPECT_EQ(vehicle->kinds[0], c.exitKind);
    // The test vehicle answers with an x of 1000 plus the kind of exit asked for, so the person's
    // final place proves that this answer was used.
    EXPECT_FLOAT_EQ(person->GetObjectPosition().x, 1000.0f + static_cast<float>(c.exitKind));
    EXPECT_FALSE(person->IsHidden());
    // A seat of -1 means that the person is no longer among the passengers, so leaving has also
    // undone the vehicle's side of the seating.
    EXPECT_EQ(vehicles.GetPassengerSeat(vehicle, person), -1);
  }
}

TEST_F(CrewActionsTest, ATimerOfExactlyTheCloseTimeWaitsOneMoreStep) {
  // 0.3 s steps: open, wait, out (timer 0), then exactly 0.3 in phase 2.
  game.stepSeconds = 0.3f;
  TestVehicle* vehicle = AddVehicle(VT_POLICE_STW);
  RecordingPerson* person = AddPerson();
  SeatIn(vehicle, person);
  auto* action = static_cast<EActionLeaveCar*>(person->PushActionLeaveCar(ACTION_NEWLIST, vehicle));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  EXPECT_EQ(action->GetPhase(), 1);
  EXPECT_EQ(Step(person), EAction::kRunning);  // 0.3 of 0.6
  EXPECT_EQ(Step(person), EAction::kRunning);  // 0.6: out
  ASSERT_EQ(action->GetPhase(), 2);
  EXPECT_EQ(Step(person), EAction::kRunning);
  // At 0.3 the action still runs and no sound has played, so the timer must go past the close
  // time, not just reach it. The following step brings it to 0.6 and closes the door.
  EXPECT_FLOAT_EQ(action->GetTimer(), 0.3f);
  EXPECT_EQ(Played("mod:Audio/FX/CarDoorClose.wav"), 0);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_EQ(Played("mod:Audio/FX/CarDoorClose.wav"), 1);
}

TEST_F(CrewActionsTest, NoFreePlaceKeepsThePersonInsideAndAbandons) {
  TestVehicle* vehicle = AddVehicle(VT_POLICE_STW);
  RecordingPerson* person = AddPerson();
  SeatIn(vehicle, person);
  // With this off, the route services report no free place, so the action can never put the person
  // down beside the vehicle.
  route.positionsFree = false;
  ASSERT_NE(person->PushActionLeaveCar(ACTION_NEWLIST, vehicle), nullptr);
  int result = EAction::kRunning;
  // The cap of 40 steps keeps a fault from hanging the test; a run that hits it leaves kRunning,
  // which fails the check below.
  for (int i = 0; i < 40 && result == EAction::kRunning; ++i) result = Step(person);
  EXPECT_EQ(result, EAction::kAbandonQueue);
  EXPECT_TRUE(HasLine("?no free position found to leave car"));
  // The person must keep the seat when there is no room. Taking it out first and searching
  // afterwards would leave it neither inside nor placed.
  EXPECT_NE(vehicles.GetPassengerSeat(vehicle, person), -1);
  ASSERT_FALSE(route.freePositionQueries.empty());
  // The search reaches 150 around the wanted place and keeps a margin of 10; the first query is
  // enough to pin both values.
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].searchRadiusUnits, 150.0f);
  EXPECT_FLOAT_EQ(route.freePositionQueries[0].marginUnits, 10.0f);
}

TEST_F(CrewActionsTest, AMovingOrWreckedVehicleEndsTheQueueAndAbortClosesTheDoor) {
  TestVehicle* vehicle = AddVehicle(VT_POLICE_STW);
  RecordingPerson* person = AddPerson();
  SeatIn(vehicle, person);
  ASSERT_NE(person->PushActionLeaveCar(ACTION_NEWLIST, vehicle), nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  // The door has been opening since the first step, so the vehicle starts to move while the person
  // is still inside, in phase 1.
  vehicle->SetMovingObstacle(true);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  // Abandoned in phase 1: the open door closes at once.
  ASSERT_EQ(vehicles.Count("close"), 1);
  EXPECT_FLOAT_EQ(vehicles.calls.back().seconds, 0.0f);
  vehicle->SetMovingObstacle(false);

  // The moving flag was taken back first, so the wreck alone must end the queue. The push still
  // succeeds; the state of the vehicle is judged in the step.
  vehicles.Find(vehicle)->wrecked = true;
  ASSERT_NE(person->PushActionLeaveCar(ACTION_NEWLIST, vehicle), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
}

TEST_F(CrewActionsTest, ThePushRefusesNonPersonsAndAnyMissingVehicle) {
  TestVehicle* vehicle = AddVehicle(VT_POLICE_STW);
  RecordingObject* crate = Add(ACTOR_OBJECT);
  RecordingPerson* person = AddPerson();
  EXPECT_EQ(crate->PushActionLeaveCar(ACTION_APPEND, vehicle), nullptr);
  EXPECT_EQ(person->PushActionLeaveCar(ACTION_APPEND, nullptr), nullptr);
  EXPECT_EQ(person->PushActionGetDog(ACTION_APPEND, nullptr), nullptr);
  // Here the vehicle is valid and the equipment is what is missing, which refuses the push just as
  // a null vehicle does.
  EXPECT_EQ(person->PushActionGetEquipment(ACTION_APPEND, vehicle, EQUIP_NONE), nullptr);
  EXPECT_EQ(person->PushActionExamineVehicle(ACTION_APPEND, nullptr), nullptr);
  EXPECT_TRUE(person->GetActionQueue().IsEmpty());
  // Crew actions that cannot be interrupted hold off a new list.
  ASSERT_NE(person->PushActionGetEquipment(ACTION_APPEND, vehicle, EQUIP_FIRE_EXTINGUISHER),
            nullptr);
  // The waiting equipment action has not run a step yet, but it already blocks the new list: the
  // push gives null and does not replace the queue.
  EXPECT_EQ(person->PushActionLeaveCar(ACTION_NEWLIST, vehicle), nullptr);
}

TEST_F(CrewActionsTest, AHandlerLeavingARescueDogVehicleFetchesTheDog) {
  TestVehicle* vehicle = AddVehicle(VT_AMBULANCE_RHF);
  CrewPerson* handler = AddPersonOf(prototype);
  // The command marks this person as a dog handler. Together with the vehicle type and the dog
  // inside, it makes leaving the car go on to fetching the dog.
  handler->Give("SendDog");
  SeatIn(vehicle, handler);
  RecordingPerson* dog = AddDogIn(vehicle);
  ASSERT_NE(handler->PushActionLeaveCar(ACTION_NEWLIST, vehicle), nullptr);
  int steps = 0;
  // Stepping goes on until another action heads the queue, with a cap of 100. The name is wrapped
  // in a string so that the text is compared and not the pointers.
  while (steps < 100 &&
         std::string(handler->GetActionQueue().GetFirstClassName()) == "EActionLeaveCar") {
    Step(handler);
    ++steps;
  }
  // Handler and vehicle are both locked while the dog is fetched, so that no order can part them;
  // EActionGetDog gives them back at its end.
  EXPECT_FALSE(handler->IsCommandable());
  EXPECT_FALSE(vehicle->IsCommandable());
  // The route to the rear door, the turn and the dog follow.
  const auto& queue = ListOf(handler);
  // Leaving adds its follow-up actions to the same queue before it ends, so all three are already
  // there when it is gone.
  ASSERT_EQ(queue.GetCount(), 3);
  EXPECT_STREQ(queue.GetAction(1)->GetClassName(), "EActionTurnTo");
  EXPECT_STREQ(queue.GetAction(2)->GetClassName(), "EActionGetDog");
  (void)dog;
}

TEST_F(CrewActionsTest, TheDogComesOutBesideItsHandlerWhoLeadsIt) {
  TestVehicle* vehicle = AddVehicle(VT_AMBULANCE_RHF);
  RecordingPerson* handler = AddPerson(OstVector_cl(10.0f, 20.0f, 0.0f));
  CrewPerson* dog = AddDogIn(vehicle);
  // Both start locked, as leaving the car would have left them. Without this the later checks for
  // commandable would pass even if the action never unlocked anything.
  handler->SetCommandable(false);
  vehicle->SetCommandable(false);
  ASSERT_NE(handler->PushActionGetDog(ACTION_NEWLIST, vehicle), nullptr);
  int result = EAction::kRunning;
  for (int i = 0; i < 60 && result == EAction::kRunning; ++i) result = Step(handler);
  EXPECT_EQ(result, EAction::kFinished);
  // The dog travels as a transported person and not as a passenger, so it is this count that must
  // fall to zero.
  EXPECT_EQ(vehicles.GetNumTransported(vehicle), 0);
  EXPECT_FALSE(dog->IsHidden());
  // The leading is recorded on both sides: the handler knows the dog's id, and the dog is marked
  // arrested by the handler. Both must match, or one would follow without being led.
  EXPECT_EQ(handler->GetLedPersonId(), dog->GetID());
  EXPECT_TRUE(dog->IsArrested());
  EXPECT_EQ(dog->GetArrestedBy(), handler->GetID());
  EXPECT_TRUE(handler->IsCommandable());
  EXPECT_TRUE(vehicle->IsCommandable());
  EXPECT_EQ(vehicles.Count("open"), 1);
  EXPECT_EQ(vehicles.Count("close"), 1);
  EXPECT_EQ(Played("mod:Audio/FX/CarDoorClose.wav"), 1);
}

TEST_F(CrewActionsTest, ADogWithoutRoomStaysInsideAndTheDoorStillCloses) {
  TestVehicle* vehicle = AddVehicle(VT_AMBULANCE_RHF);
  RecordingPerson* handler = AddPerson();
  AddDogIn(vehicle);
  route.positionsFree = false;
  ASSERT_NE(handler->PushActionGetDog(ACTION_NEWLIST, vehicle), nullptr);
  int result = EAction::kRunning;
  for (int i = 0; i < 60 && result == EAction::kRunning; ++i) result = Step(handler);
  // Unlike a person who cannot leave the car, a handler whose dog has no room finishes normally,
  // so actions queued behind would still run.
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_TRUE(HasLine("?no free position found to leave car"));
  // The dog is still counted as transported, so the search for a place comes before it is taken
  // out of the vehicle.
  EXPECT_EQ(vehicles.GetNumTransported(vehicle), 1);
  EXPECT_EQ(vehicles.Count("close"), 1);
}

TEST_F(CrewActionsTest, TheRescueDogCheckRunsOnceAndNotAgainAfterLoading) {
  TestVehicle* vehicle = AddVehicle(VT_AMBULANCE_RHF);
  RecordingPerson* handler = AddPerson();
  // Without a dog the first step gives up.
  auto* first = static_cast<EActionGetDog*>(handler->PushActionGetDog(ACTION_NEWLIST, vehicle));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsFirstStep());
  // Having no dog is found in the step and not at the push, which succeeded, and it gives up the
  // whole queue.
  EXPECT_EQ(Step(handler), EAction::kAbandonQueue);

  // With a dog the check passes once; the first step's flag is spent.
  CrewPerson* dog = AddDogIn(vehicle);
  auto* action = static_cast<EActionGetDog*>(handler->PushActionGetDog(ACTION_NEWLIST, vehicle));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(handler), EAction::kRunning);
  // The flag falls in the first step that passes the check. It is saved with the action, so that
  // loading in the middle does not start the check again.
  EXPECT_FALSE(action->IsFirstStep());
  EXPECT_EQ(action->GetPhase(), 1);

  // Loaded, the check is not repeated: the dog gone, it carries on.
  EActionList loaded;
  SaveAndLoad(ListOf(handler), loaded);
  auto* back = dynamic_cast<EActionGetDog*>(loaded.GetFirstAction());
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->IsFirstStep());
  EXPECT_EQ(back->GetPhase(), 1);
  // The dog is taken away after loading, so a repeated check would now abandon the queue just as
  // the first action did.
  vehicles.RemoveTransport(vehicle, dog);
  // The read action is updated directly, so the result is its own and not that of a queue.
  EXPECT_EQ(back->Update(), EAction::kRunning);
  EXPECT_NE(back->GetPhase(), -1);
}

TEST_F(CrewActionsTest, EquipmentIsTakenFromTheDoorAndHeldEquipmentPutAway) {
  struct Case {
    VehicleType type;
    int door;
  };
  // The fire engine has an equipment door, while the police vehicle hands things out by the
  // person's door.
  for (const Case& c : {Case{VT_FIREFIGHTERS_LF, DAT_EQUIPMENT}, Case{VT_POLICE_SW, DAT_PERSON}}) {
    SCOPED_TRACE(c.type);
    vehicles.calls.clear();
    TestVehicle* vehicle = AddVehicle(c.type, OstVector_cl(60.0f, 0.0f, 0.0f));
    RecordingPerson* person = AddPerson();
    person->SetEquipment(EQUIP_FIREAXE);
    auto* action = static_cast<EActionGetEquipment*>(
        person->PushActionGetEquipment(ACTION_NEWLIST, vehicle, EQUIP_FIRE_EXTINGUISHER));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->IsInterruptible());
    EXPECT_EQ(Step(person), EAction::kRunning);
    // The axe is gone after the first step, long before the new equipment arrives, so for a while
    // the person holds nothing.
    EXPECT_EQ(person->GetEquipment(), EQUIP_NONE);
    int result = EAction::kRunning;
    for (int i = 0; i < 60 && result == EAction::kRunning; ++i) result = Step(person);
    EXPECT_EQ(result, EAction::kFinished);
    EXPECT_EQ(person->GetEquipment(), EQUIP_FIRE_EXTINGUISHER);
    ASSERT_EQ(vehicles.Count("open"), 1);
    EXPECT_EQ(FirstCall("open")->value, c.door);
    EXPECT_FLOAT_EQ(FirstCall("open")->seconds, 0.9f);
    EXPECT_FLOAT_EQ(FirstCall("close")->seconds, 0.5f);
    // The door call names the person as well as the vehicle, which tells the vehicle services who
    // is at the door.
    EXPECT_EQ(FirstCall("open")->other, person);
  }
}

TEST_F(CrewActionsTest, EquipmentNeedsTheVehicleWithinReach) {
  // The limit is 80 and includes it: 80.01 gives up, while exactly 80 goes on. The distance is
  // judged in the first step, so both pushes succeed.
  TestVehicle* vehicle = AddVehicle(VT_FIREFIGHTERS_LF, OstVector_cl(80.01f, 0.0f, 0.0f));
  RecordingPerson* person = AddPerson();
  ASSERT_NE(person->PushActionGetEquipment(ACTION_NEWLIST, vehicle, EQUIP_FIREAXE), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  vehicle->SetPosition(OstVector_cl(80.0f, 0.0f, 0.0f));
  ASSERT_NE(person->PushActionGetEquipment(ACTION_NEWLIST, vehicle, EQUIP_FIREAXE), nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
}

TEST_F(CrewActionsTest, ExaminingEndsAtFiftyAndGivesUpBeyond) {
  struct Case {
    float x;
    bool wrecked;
    int result;
  };
  // The limit of 50 counts as reached, and a hundredth more does not. The wreck stands at 10, well
  // within reach, so its state alone makes it give up.
  const Case kCases[] = {{50.0f, false, EAction::kFinished},
                         {50.01f, false, EAction::kAbandonQueue},
                         {10.0f, true, EAction::kAbandonQueue}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    TestVehicle* vehicle = AddVehicle(VT_POLICE_STW, OstVector_cl(c.x, 0.0f, 0.0f));
    vehicles.Find(vehicle)->wrecked = c.wrecked;
    RecordingPerson* person = AddPerson();
    // Guards the table itself: the measured distance must equal x exactly, or the rows at 50 and
    // 50.01 would no longer test the limit.
    ASSERT_EQ(person->GetDistanceTo(*vehicle), c.x);
    ASSERT_NE(person->PushActionExamineVehicle(ACTION_NEWLIST, vehicle), nullptr);
    ActionCallback callback{};
    person->GetActionQueue().GetFirstAction()->GetCallbackData(callback);
    // The first callback parameter carries the vehicle's id; it is read before the step, as the
    // action may be gone afterwards.
    EXPECT_EQ(callback.Parameters[0].iValue, vehicle->GetID());
    EXPECT_EQ(Step(person), c.result);
  }
}

TEST_F(CrewActionsTest, EveryCrewActionSavesAndLoadsItsFields) {
  TestVehicle* vehicle = AddVehicle(VT_AMBULANCE_RHF, OstVector_cl(30.0f, 0.0f, 0.0f));
  RecordingPerson* person = AddPerson();
  SeatIn(vehicle, person);
  AddDogIn(vehicle);
  ASSERT_NE(person->PushActionLeaveCar(ACTION_APPEND, vehicle), nullptr);
  ASSERT_NE(person->PushActionGetDog(ACTION_APPEND, vehicle), nullptr);
  ASSERT_NE(person->PushActionGetEquipment(ACTION_APPEND, vehicle, EQUIP_FIREAXE), nullptr);
  ASSERT_NE(person->PushActionExamineVehicle(ACTION_APPEND, vehicle), nullptr);
  // One step brings the first action to phase 1 while the other three still wait, so the save
  // holds a started action and untouched ones together.
  Step(person);
  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  ASSERT_EQ(loaded.GetCount(), 4);
  auto* leave = dynamic_cast<EActionLeaveCar*>(loaded.GetAction(0));
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave->GetVehicleId(), vehicle->GetID());
  EXPECT_EQ(leave->GetPhase(), 1);
  auto* equipment = dynamic_cast<EActionGetEquipment*>(loaded.GetAction(2));
  ASSERT_NE(equipment, nullptr);
  EXPECT_EQ(equipment->GetEquipment(), EQUIP_FIREAXE);
  // This action never ran before the save, yet it reads back with its first step marked as done.
  EXPECT_FALSE(equipment->IsFirstStep());
  EXPECT_STREQ(loaded.GetAction(3)->GetClassName(), "EActionExamineVehicle");
}
}  // namespace
}  // namespace actions_test
