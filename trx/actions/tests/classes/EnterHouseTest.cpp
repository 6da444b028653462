// EActionEnterHouse and EActionLeaveHouse: the distance to the door, the
// locked building's hint, the door, the walk through it, the free positions
// on both sides, the basket of the turntable ladder, and the save state.
#include "BuildingFixture.h"
#include "actions/classes/EActionEnterHouse.h"
#include "actions/classes/EActionUpdateEnteredHouse.h"
#include "objects/persons/PersonEnums.h"

namespace actions_test {
namespace {

// Steps a person's enter and leave actions against a test building and checks the person, the
// door, the queue and the messages and sounds. An entry passes from the distance check to the door
// opening to the walk towards a free place inside; an EActionUpdateEnteredHouse queued behind it
// then records the building. The result steers the queue: kFinished lets the next action run,
// kAbandonQueue empties it. Tests script the free position search through freePositions.answers,
// used up in order, and the length of a step through game.stepSeconds.
constexpr const char* kEnterTooFar =
    "?ActionEnterHouse: Entrance door is too far away to enter house";
constexpr const char* kLeaveTooFar =
    "?ActionLeaveHouse: Entrance door is too far away to leave house";
constexpr const char* kNotBehind =
    "?ActionEnterHouse: No free position found behind entrance door.";
constexpr const char* kNotBefore = "?ActionEnterHouse: No free position found before house.";
constexpr const char* kDoorClosedSample = "mod:Audio/FX/Voices/Hints/ALLM_DOOR_CLOSED.wav";

using EnterHouseTest = BuildingTest;

// The flag picks the side: true gives the point outside, false the one inside. Only x is compared,
// the axis along which the person crosses the door.
TEST_F(EnterHouseTest, TheEntrancePointsLieSixtyInFrontOfAndBehindTheDoor) {
  EOpenHouse* house = AddHouse();
  const OstVector_cl outside = house->GetEntrancePosition(true);
  const OstVector_cl inside = house->GetEntrancePosition(false);
  EXPECT_NEAR(outside.x, Outside().x, 1e-3f);
  EXPECT_NEAR(inside.x, Inside().x, 1e-3f);
}

// The limit is inclusive: exactly 50 still enters, 50.01 abandons the queue with one message.
TEST_F(EnterHouseTest, FiftyFromTheOutsidePointEntersAndFiftyPointZeroOneDoesNot) {
  struct Case {
    float distance;
    bool tooFar;
  };
  const Case kCases[] = {{0.0f, false}, {50.0f, false}, {50.01f, true}, {300.0f, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.distance);
    console.lines.clear();
    EOpenHouse* house = AddHouse();
    RecordingPerson* person = AddPersonAt(Outside());
    // The distance counts from the person's edge, not the centre, so the radius is added on top.
    // For the 50.01 case the centre stands 50.01 plus the radius from the outside point. The
    // assert after it allows 0.001, a tenth of the 0.01 between the two limit cases, so they
    // cannot blur into each other.
    person->SetPosition(OstVector_cl(Outside().x + c.distance + person->GetRadius2D(), 0.0f, 0.0f));
    ASSERT_NEAR(person->GetDistanceToPoint(Outside()), c.distance, 1e-3f);
    auto* enter =
        static_cast<EActionEnterHouse*>(person->PushActionEnterHouse(ACTION_APPEND, house));
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE(enter->IsCheckingDistance());
    EXPECT_EQ(StepBoth(person, house), c.tooFar ? EAction::kAbandonQueue : EAction::kRunning);
    EXPECT_EQ(console.Count(kEnterTooFar), c.tooFar ? 1 : 0);
    // Within reach, the same step both passes the distance check and starts the opening, so one
    // step is enough to see both flags change.
    if (!c.tooFar) {
      EXPECT_FALSE(enter->IsCheckingDistance());
      EXPECT_TRUE(enter->IsOpening());
    }
  }
}

// A locked building finishes the action instead of abandoning the queue. The ticker text and the
// voice sample are expected together or not at all.
TEST_F(EnterHouseTest, ALockedBuildingEndsWithOneAndHintsOnlyTheUnitsWithoutAnAxe) {
  struct Case {
    const char* name;
    bool ticker;
    bool commandable;
    uint32_t equipment;
    bool gameRunning;
    bool hint;
  };
  // The first row is the one that hints; each further row changes a single field of it, so a
  // failing row names the condition that was missed.
  const Case kCases[] = {
      {"unit", true, true, EQUIP_NONE, true, true},
      {"fire axe", true, true, EQUIP_FIREAXE, true, false},
      {"not commandable", true, false, EQUIP_NONE, true, false},
      {"no ticker", false, true, EQUIP_NONE, true, false},
      {"no game", true, true, EQUIP_NONE, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    personActions.shown.clear();
    sounds.samples.clear();
    personActions.ticker = c.ticker;
    game.gameRunning = c.gameRunning;
    EOpenHouse* house = AddHouse(true);
    ASSERT_TRUE(house->IsLocked());
    RecordingPerson* person = AddPersonAt(Outside(), c.commandable);
    person->SetEquipment(c.equipment);
    ASSERT_NE(person->PushActionEnterHouse(ACTION_APPEND, house), nullptr);
    // The wait marks what happens to the rest of the queue: it would be gone after kAbandonQueue
    // but must be first after kFinished.
    ASSERT_NE(person->PushActionWait(ACTION_APPEND, 1.0f), nullptr);
    EXPECT_EQ(StepBoth(person, house), EAction::kFinished);
    // The queue goes on.
    EXPECT_STREQ(ListOf(person).GetFirstClassName(), "EActionWait");
    EXPECT_EQ(personActions.shown,
              c.hint ? std::vector<std::string>{"ALLM_DOOR_CLOSED"} : std::vector<std::string>{});
    EXPECT_EQ(sounds.Paths(),
              c.hint ? std::vector<std::string>{kDoorClosedSample} : std::vector<std::string>{});
    // The attempt must leave door 1 shut, whether or not the hint was given.
    EXPECT_FALSE(house->IsDoorPassable(1));
  }
}

// Follows one entry from the first step to the record: open the door, wait for it, walk, arrive,
// and one step later have the building set on the person.
TEST_F(EnterHouseTest, APersonOpensTheDoorWalksInAndTheBuildingIsRecordedAfterwards) {
  EOpenHouse* house = AddHouse();
  RecordingPerson* person = AddPersonAt(Outside());
  auto* enter = static_cast<EActionEnterHouse*>(person->PushActionEnterHouse(ACTION_APPEND, house));
  ASSERT_NE(enter, nullptr);
  ActionCallback callback{};
  enter->GetCallbackData(callback);
  // The first callback parameter carries the building's id, not a pointer to it.
  EXPECT_EQ(callback.Parameters[0].iValue, house->GetID());
  // It cannot be interrupted by a new command.
  EXPECT_EQ(person->PushActionWait(ACTION_NEWLIST, 1.0f), nullptr);

  EXPECT_EQ(StepBoth(person, house), EAction::kRunning);
  ASSERT_FALSE(person->played.empty());
  EXPECT_EQ(person->played.front().name, "opendoor");
  EXPECT_TRUE(person->played.front().oneShot);
  EXPECT_FALSE(person->played.front().forceUpdate);
  EXPECT_TRUE(house->IsDoorPassable(1));
  // The person waits while the door swings open (1 second).
  EXPECT_FALSE(enter->IsWalking());
  // Starts at 1 because the step that began the opening has already run. One second of door
  // movement at 0.05 per step makes 20 steps, which is the lower bound checked below; the cap of
  // 100 keeps a door that never finishes from hanging the test.
  int steps = 1;
  while (!enter->IsWalking() && steps < 100) {
    EXPECT_EQ(StepBoth(person, house), EAction::kRunning);
    ++steps;
  }
  EXPECT_TRUE(house->IsDoorAnimationFinished(1));
  EXPECT_GE(steps, 20);
  // Walking: the record of the building waits behind the action.
  ASSERT_EQ(ListOf(person).GetCount(), 2);
  EXPECT_STREQ(ListOf(person).GetAction(1)->GetClassName(), "EActionUpdateEnteredHouse");
  EXPECT_NEAR(enter->GetWalkTarget().x, Inside().x, 1e-3f);
  // The first step through the door is taken at once: 2 x 1000 / 20 x 0.05.
  EXPECT_NEAR(person->GetObjectPosition().x, Outside().x - 5.0f, 1e-3f);

  // The second action, the record, is still queued when this returns. That is why the person
  // stands inside while GetEnteredHouse is still null, and one more step is needed to set it.
  const int result = RunWhileFirst(person, house, "EActionEnterHouse");
  EXPECT_EQ(result, EAction::kFinished);
  ExpectAt(*person, Inside());
  EXPECT_EQ(person->GetEnteredHouse(), nullptr);
  StepBoth(person, house);
  EXPECT_EQ(person->GetEnteredHouse(), house);
  EXPECT_TRUE(ListOf(person).IsEmpty());
}

// The walk must be cut off at the target: an uncut step of 500 would carry the person 380 past it.
// Having the door open beforehand lets distance check, turn, walk and arrival all fall into one
// step.
TEST_F(EnterHouseTest, ALongStepEndsExactlyOnTheWalkTargetAndArrivesInTheSameStep) {
  EOpenHouse* house = AddHouse();
  house->OpenDoor(1);
  game.stepSeconds = 5.0f;  // the door is open after one step
  // The house has to be updated after OpenDoor so that the door movement is over before the person
  // starts; otherwise the action would wait for the door.
  house->Update();
  RecordingPerson* person = AddPersonAt(Outside());
  ASSERT_NE(person->PushActionEnterHouse(ACTION_APPEND, house), nullptr);
  // 2 x 1000 / 20 x 5 = 500 per step, far more than the 120 to go.
  EXPECT_EQ(StepBoth(person, house), EAction::kFinished);
  ExpectAt(*person, Inside());
}

TEST_F(EnterHouseTest, NoFreePlaceBehindTheDoorWhenTheWalkStartsAbandonsTheQueue) {
  EOpenHouse* house = AddHouse();
  house->OpenDoor(1);
  game.stepSeconds = 5.0f;
  house->Update();
  // Back to the short step: the long one was needed just to finish the door.
  game.stepSeconds = 0.05f;
  RecordingPerson* person = AddPersonAt(Outside());
  ASSERT_NE(person->PushActionEnterHouse(ACTION_APPEND, house), nullptr);
  // The turn finds a place, the walk target none.
  freePositions.answers = {true, false};
  // With no walk target the person never sets off, so the position stays at the outside point and
  // nothing is left in the queue.
  EXPECT_EQ(StepBoth(person, house), EAction::kAbandonQueue);
  EXPECT_TRUE(ListOf(person).IsEmpty());
  ExpectAt(*person, Outside());
}

// Here the place is lost on arrival, after the walk has begun. The action then looks for a place
// at the outside point and abandons the queue whichever way that search ends; the result decides
// only whether the second message appears.
TEST_F(EnterHouseTest, BothFreePositionSearchesFailingEndWithTwoAtTheOutsidePoint) {
  struct Case {
    bool retryFree;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.retryFree);
    console.lines.clear();
    EOpenHouse* house = AddHouse();
    house->OpenDoor(1);
    // The long step also stays in force for the person, so all four searches happen within the
    // single Update below and use up the answers in the order given.
    game.stepSeconds = 5.0f;
    house->Update();
    RecordingPerson* person = AddPersonAt(Outside());
    ASSERT_NE(person->PushActionEnterHouse(ACTION_APPEND, house), nullptr);
    // Turning, the walk target, the arrival, the retry at the outside point.
    freePositions.answers = {true, true, false, c.retryFree};
    EActionList::ResetListCleared();
    EXPECT_EQ(ListOf(person).Update(), EAction::kAbandonQueue);
    EXPECT_EQ(console.Count(kNotBehind), 1);
    EXPECT_EQ(console.Count(kNotBefore), c.retryFree ? 0 : 1);
    ExpectAt(*person, Outside());
    // The record of the building never runs.
    EXPECT_TRUE(ListOf(person).IsEmpty());
    EXPECT_EQ(person->GetEnteredHouse(), nullptr);
    // Leaves no scripted answer behind that the next pass could pick up.
    freePositions.answers.clear();
  }
}

// A person standing in a vehicle takes another road: no door and no walk, but a direct move inside
// once the ladder has stopped moving.
TEST_F(EnterHouseTest, FromTheLaddersBasketThePersonAndTheOneItLeadsStepInside) {
  EOpenHouse* house = AddHouse();
  RecordingObject* ladder = Add(ACTOR_VEHICLE, Outside());
  RecordingPerson* led = AddPersonAt(Outside());
  RecordingPerson* person = AddPersonAt(Outside());
  person->SetVehicle(ladder);
  // The arguments are the ids of the led person, the carried person and the pulled object; -1
  // means none.
  person->SetLinks(led->GetID(), -1, -1);
  ASSERT_NE(person->PushActionEnterHouse(ACTION_APPEND, house), nullptr);

  // While the ladder moves the action keeps running and leaves the person in the basket.
  vehicles.moving = true;
  EXPECT_EQ(StepBoth(person, house), EAction::kRunning);
  EXPECT_EQ(person->GetVehicle(), ladder);
  vehicles.moving = false;
  EActionList::ResetListCleared();
  EXPECT_EQ(ListOf(person).Update(), EAction::kFinished);
  ExpectAt(*person, Inside());
  EXPECT_EQ(person->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
  // The building is set here although the record is still queued, as the count below shows. On
  // this road the action enters the building itself, for the led person as well, and does not wait
  // for the record.
  EXPECT_EQ(person->GetEnteredHouse(), house);
  EXPECT_EQ(person->GetVehicle(), nullptr);
  EXPECT_EQ(led->GetEnteredHouse(), house);
  EXPECT_EQ(led->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
  EXPECT_EQ(vehicles.cleared, std::vector<EGenericObject*>{ladder});
  // No door was opened on that road.
  EXPECT_FALSE(house->IsDoorPassable(1));
  ASSERT_EQ(ListOf(person).GetCount(), 1);
  EXPECT_STREQ(ListOf(person).GetFirstClassName(), "EActionUpdateEnteredHouse");
}

// Without a place inside the action still ends with kFinished, not kAbandonQueue, and neither
// position nor vehicle changes.
TEST_F(EnterHouseTest, FromTheBasketWithoutAFreePlaceThePersonStaysInTheBasket) {
  EOpenHouse* house = AddHouse();
  RecordingObject* ladder = Add(ACTOR_VEHICLE, Outside());
  RecordingPerson* person = AddPersonAt(Outside());
  person->SetVehicle(ladder);
  ASSERT_NE(person->PushActionEnterHouse(ACTION_APPEND, house), nullptr);
  freePositions.answers = {false};
  EActionList::ResetListCleared();
  EXPECT_EQ(ListOf(person).Update(), EAction::kFinished);
  ExpectAt(*person, Outside());
  EXPECT_EQ(person->GetVehicle(), ladder);
  EXPECT_TRUE(vehicles.cleared.empty());
  // Two records queued: the one at the remembered position runs first.
  ASSERT_EQ(ListOf(person).GetCount(), 2);
  // Its target is the outside point, where the person still stands.
  auto* first = dynamic_cast<EActionUpdateEnteredHouse*>(ListOf(person).GetAction(0));
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->GetTargetPosition().x, Outside().x);
}

// Mirrors the entry: the walk ends outside with the action finished, and the record in the
// following step clears the building.
TEST_F(EnterHouseTest, ThePersonLeavesThroughTheDoorAndTheLeavingIsRecorded) {
  EOpenHouse* house = AddHouse();
  RecordingPerson* person = AddPersonAt(Inside());
  person->SetEnteredHouse(house);
  ASSERT_EQ(person->GetEnteredHouse(), house);
  auto* leave = static_cast<EActionLeaveHouse*>(person->PushActionLeaveHouse(ACTION_APPEND, house));
  ASSERT_NE(leave, nullptr);
  EXPECT_FALSE(leave->IsInterruptible());
  EXPECT_EQ(RunWhileFirst(person, house, "EActionLeaveHouse"), EAction::kFinished);
  ExpectAt(*person, Outside());
  StepBoth(person, house);
  EXPECT_EQ(person->GetEnteredHouse(), nullptr);
}

// The two directions treat a door in motion differently: leaving needs it merely opened, entering
// needs its movement finished.
TEST_F(EnterHouseTest, LeavingWalksOnThroughAnOpenDoorWithoutWaitingForIt) {
  EOpenHouse* house = AddHouse();
  house->OpenDoor(1);
  ASSERT_FALSE(house->IsDoorAnimationFinished(1));
  RecordingPerson* person = AddPersonAt(Inside());
  auto* leave = static_cast<EActionLeaveHouse*>(person->PushActionLeaveHouse(ACTION_APPEND, house));
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(StepBoth(person, house), EAction::kRunning);
  EXPECT_TRUE(leave->IsWalking());
  // Entering waits instead.
  RecordingPerson* other = AddPersonAt(Outside());
  auto* enter = static_cast<EActionEnterHouse*>(other->PushActionEnterHouse(ACTION_APPEND, house));
  ASSERT_NE(enter, nullptr);
  EActionList::ResetListCleared();
  // Updates the second person's queue alone, so the house is not stepped between the two checks.
  EXPECT_EQ(ListOf(other).Update(), EAction::kRunning);
  EXPECT_FALSE(enter->IsWalking());
}

// Without a ground entrance there is no walk. The building is cleared in the first step, the
// person stays where it was, and no record is queued behind.
TEST_F(EnterHouseTest, LeavingAnUpperFloorEntranceJustLeavesTheBuilding) {
  EOpenHouse* house = AddHouse(false, 400.0f);
  ASSERT_FALSE(house->HasGroundEntrance());
  const OstVector_cl inside = house->GetEntrancePosition(false);
  RecordingPerson* person = AddPersonAt(inside);
  person->SetEnteredHouse(house);
  ASSERT_NE(person->PushActionLeaveHouse(ACTION_APPEND, house), nullptr);
  EXPECT_EQ(StepBoth(person, house), EAction::kFinished);
  EXPECT_EQ(person->GetEnteredHouse(), nullptr);
  ExpectAt(*person, inside);
  EXPECT_TRUE(ListOf(person).IsEmpty());
}

// Leaving measures its distance too, and being too far away costs the whole queue.
TEST_F(EnterHouseTest, LeavingFromFarInsideTheBuildingIsRefused) {
  EOpenHouse* house = AddHouse();
  RecordingPerson* person = AddPersonAt(OstVector_cl(-200.0f, 0.0f, 0.0f));
  ASSERT_NE(person->PushActionLeaveHouse(ACTION_APPEND, house), nullptr);
  EXPECT_EQ(StepBoth(person, house), EAction::kAbandonQueue);
  EXPECT_EQ(console.Count(kLeaveTooFar), 1);
}

// A refused push returns null and queues nothing. The refusals cover a vehicle as the owner, an
// ACTOR_HOUSE as the building, and null.
TEST_F(EnterHouseTest, OnlyPersonsEnterOnlyEnterableBuildings) {
  EOpenHouse* house = AddHouse();
  RecordingObject* shed = Add(ACTOR_HOUSE);
  RecordingObject* car = Add(ACTOR_VEHICLE);
  RecordingPerson* person = AddPersonAt(Outside());
  EXPECT_EQ(car->PushActionEnterHouse(ACTION_APPEND, house), nullptr);
  EXPECT_EQ(person->PushActionEnterHouse(ACTION_APPEND, shed), nullptr);
  EXPECT_EQ(person->PushActionEnterHouse(ACTION_APPEND, nullptr), nullptr);
  EXPECT_EQ(person->PushActionLeaveHouse(ACTION_APPEND, shed), nullptr);
  EXPECT_TRUE(ListOf(person).IsEmpty());
  // A building that has gone ends the walk.
  ASSERT_NE(person->PushActionEnterHouse(ACTION_APPEND, house), nullptr);
  // The action was accepted while the house existed, so it has to notice the loss at its next step
  // and end there.
  scene.RemoveActor(house);
  EXPECT_EQ(StepsUntilEmpty(person), 1);
}

// The queue holds one action in the middle of its walk and one not yet started, so both kinds of
// state go through the save.
TEST_F(EnterHouseTest, ASaveDuringTheWalkResumesFromTheSavedTarget) {
  EOpenHouse* house = AddHouse();
  RecordingPerson* person = AddPersonAt(Outside());
  auto* enter = static_cast<EActionEnterHouse*>(person->PushActionEnterHouse(ACTION_APPEND, house));
  ASSERT_NE(enter, nullptr);
  auto* leaving =
      static_cast<EActionLeaveHouse*>(person->PushActionLeaveHouse(ACTION_APPEND, house));
  ASSERT_NE(leaving, nullptr);
  // Bounded so that a walk that never starts fails at the assert below instead of looping on.
  for (int i = 0; i < 200 && !enter->IsWalking(); ++i) StepBoth(person, house);
  ASSERT_TRUE(enter->IsWalking());
  StepBoth(person, house);

  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  // Two actions were pushed, but the start of the walk put the record between them. The order is
  // enter, record, leave, so the leave action sits at index 2.
  ASSERT_EQ(loaded.GetCount(), 3);
  auto* enter2 = dynamic_cast<EActionEnterHouse*>(loaded.GetAction(0));
  auto* leave2 = dynamic_cast<EActionLeaveHouse*>(loaded.GetAction(2));
  ASSERT_NE(enter2, nullptr);
  ASSERT_NE(leave2, nullptr);
  EXPECT_TRUE(enter2->IsWalking());
  EXPECT_FALSE(enter2->IsOpening());
  EXPECT_FALSE(enter2->IsCheckingDistance());
  EXPECT_EQ(enter2->GetHouseId(), house->GetID());
  // The target is taken from the save, not searched for again, so the loaded walk heads for the
  // same place.
  EXPECT_FLOAT_EQ(enter2->GetWalkTarget().x, enter->GetWalkTarget().x);
  EXPECT_FALSE(enter2->IsInterruptible());
  EXPECT_TRUE(leave2->IsCheckingDistance());
  EXPECT_EQ(leave2->GetHouseId(), house->GetID());
  EXPECT_EQ(enter2->GetOwner(), person);
  // The loaded walk goes on to the target.
  int result = EAction::kRunning;
  // Updates the loaded action directly, outside a list. The walk has covered 10 of its 120 by now,
  // one step of 5 at its start and one before the save, so about 22 more steps reach the target,
  // well below the cap of 100.
  for (int i = 0; i < 100 && result == EAction::kRunning; ++i) result = enter2->Update();
  EXPECT_EQ(result, EAction::kFinished);
  ExpectAt(*person, Inside());
}

}  // namespace
}  // namespace actions_test
