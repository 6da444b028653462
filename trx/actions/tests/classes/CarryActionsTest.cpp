// The carrying and loading actions: the paramedics' change to their
// stretcher prototype and back, the tow truck's tag, the distance limit of
// putting a person into a vehicle.
#include "actions/classes/EActionCarry.h"
#include "actions/classes/EActionTag.h"
#include "classes/CarryTest.h"

#include <gtest/gtest.h>

namespace actions_test {
namespace {

// The two paths differ by the "injured" before ".txp" alone. The tests compare the whole text of
// the prototype's file, so these strings must match what was registered, letter for letter.
constexpr const char* kParamedics = "mod:Prototypes/Persons/Ambulance/paramedics.txp";
constexpr const char* kStretcher = "mod:Prototypes/Persons/Ambulance/paramedicsinjured.txp";

// Sets up a paramedic team at the origin and an injured person 40 away, neither linked to the
// other. A test makes the link by running the lift action or, where the lift is not its subject,
// by calling AddCarriedObject directly, which leaves the team's prototype as it was.
class CarryActionsTest : public CarryTest {
 protected:
  void SetUp() override {
    CarryTest::SetUp();
    team = AddPersonOf(AddPersonPrototype(kParamedics, {"paramedicput", "idle"}),
                       OstVector_cl(0.0f, 0.0f, 0.0f));
    // Registered without making a person of it. The lift moves the team over to this prototype, so
    // it has to be known before the first step.
    AddPersonPrototype(kStretcher, {"paramedicget", "idle"});
    injured = AddPerson(OstVector_cl(40.0f, 0.0f, 0.0f));
  }

  // Asks the team for its prototype at each call, because the actions exchange it while a test
  // runs. A text kept from before a step would still show the old prototype.
  const char* TeamPrototype() const { return team->GetPrototype()->file.GetText(); }

  RecordingPerson* team = nullptr;
  RecordingPerson* injured = nullptr;
};

TEST_F(CarryActionsTest, ParamedicsLiftOntoTheStretcherPrototypeAndBackIntoTheAmbulance) {
  ASSERT_NE(team->PushActionLift(ACTION_APPEND, injured), nullptr);
  StepsUntilEmpty(team);
  EXPECT_STREQ(TeamPrototype(), kStretcher);
  // A carried person is linked from both sides, the carrier holding the person's id and the person
  // holding the carrier's. Both are checked, since a change that updates one side alone would
  // leave the two disagreeing.
  EXPECT_EQ(team->GetCarriedPersonId(), injured->GetID());
  EXPECT_EQ(injured->GetCarrierId(), team->GetID());
  EXPECT_TRUE(injured->IsHidden());

  RecordingObject* ambulance = AddVehicle(VT_AMBULANCE_RTW, OstVector_cl(60.0f, 0.0f, 0.0f));
  ASSERT_NE(team->PushActionPutInCar(ACTION_APPEND, ambulance), nullptr);
  StepsUntilEmpty(team);
  EXPECT_STREQ(TeamPrototype(), kParamedics);
  EXPECT_EQ(injured->GetCarrierId(), -1);
  // The whole list is compared, so a person entered twice would fail here as well as one not
  // entered at all. The carrier id of -1 above means that nobody carries him any more.
  EXPECT_EQ(vehicles.Find(ambulance)->transports, std::vector<int>{injured->GetID()});
  // A paramedic uses the rear door.
  ASSERT_GE(vehicles.Count("open"), 1);
  // The assertion above has to stop the test when nothing was recorded, because front() on an
  // empty list is undefined. The first recorded call is expected to carry the special door in its
  // value.
  EXPECT_EQ(vehicles.calls.front().value, DAT_SPECIAL);
}

TEST_F(CarryActionsTest, HandingOverToTheBaseChangesBackAndTakesThePersonOutOfPlay) {
  ASSERT_NE(team->PushActionLift(ACTION_APPEND, injured), nullptr);
  StepsUntilEmpty(team);
  // This has to be an assertion. The team began as kParamedics, so if the lift had not changed it,
  // the comparison after the handover would hold without proving a change back.
  ASSERT_STREQ(TeamPrototype(), kStretcher);

  ASSERT_NE(team->PushActionPutInBase(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(team), EAction::kFinished);
  EXPECT_STREQ(TeamPrototype(), kParamedics);
  EXPECT_EQ(injured->GetCarrierId(), -1);
  // The handover does not remove the person itself. It leaves a delete action at the front of the
  // person's own queue, so the object can still be examined here and goes out of play with its own
  // next step, which returns kFinishedHide.
  EXPECT_STREQ(injured->GetActionQueue().GetFirstClassName(), "EActionDeleteOwner");
  EXPECT_EQ(Step(injured), EAction::kFinishedHide);
}

// The part removed is "injured" in front of the extension, in either case of letters:
// "medicINJURED.txp" becomes "medic.txp". The rest of the name and the path stay as they are.
TEST_F(CarryActionsTest, AStretcherNameLosesExactlyItsSuffixWithoutRegardToCase) {
  constexpr const char* kUpper = "mod:Prototypes/Persons/Ambulance/medicINJURED.txp";
  constexpr const char* kBack = "mod:Prototypes/Persons/Ambulance/medic.txp";
  // The prototype to change back to is registered as well, so that the shortened name leads to a
  // known one.
  AddPersonPrototype(kBack, {"idle"});
  RecordingPerson* medic =
      AddPersonOf(AddPersonPrototype(kUpper, {"paramedicget"}), OstVector_cl(0.0f, 10.0f, 0.0f));
  // Linked directly, without a lift, since the medic already starts on the stretcher prototype.
  medic->AddCarriedObject(injured);
  ASSERT_NE(medic->PushActionPutInBase(ACTION_APPEND), nullptr);
  Step(medic);
  EXPECT_STREQ(medic->GetPrototype()->file.GetText(), kBack);
}

// The refusal comes from the push itself, which returns null and leaves the queue as it was. No
// step is needed to see it.
TEST_F(CarryActionsTest, OnlyPersonsHandOverToTheBase) {
  RecordingObject* ambulance = AddVehicle(VT_AMBULANCE_RTW, OstVector_cl(60.0f, 0.0f, 0.0f));
  EXPECT_EQ(ambulance->PushActionPutInBase(ACTION_APPEND), nullptr);
  EXPECT_TRUE(ambulance->GetActionQueue().IsEmpty());
}

TEST_F(CarryActionsTest, PuttingInACarFromBeyond100PrintsTheDistanceAndAbortsTheQueue) {
  team->AddCarriedObject(injured);
  RecordingObject* ambulance = AddVehicle(VT_AMBULANCE_RTW, OstVector_cl(0.0f, 0.0f, 0.0f));
  // The owner stands far from the vehicle's edge.
  team->SetPosition(OstVector_cl(140.7f, 0.0f, 0.0f));
  // The console line prints a whole number, so the expected text is built from the same cut-off
  // value: a distance of 120.7 would print as 120. The value is measured and not taken from the
  // 140.7 above, because the distance depends on the objects' extents as well.
  const int distance = static_cast<int>(team->GetDistanceTo(*ambulance));
  // Compared after the cut, so the real distance is at least 101 and clearly over the limit.
  ASSERT_GT(distance, 100);
  ASSERT_NE(team->PushActionPutInCar(ACTION_APPEND, ambulance), nullptr);
  // This second action tells the two endings apart. Had the first one merely finished, the wait
  // would still be in the queue; kAbandonQueue has to remove it too.
  team->PushActionWait(ACTION_APPEND, 5.0f);

  EXPECT_EQ(Step(team), EAction::kAbandonQueue);
  EXPECT_EQ(console.Count("Too far: " + std::to_string(distance) + " (max 100)"), 1);
  EXPECT_TRUE(team->GetActionQueue().IsEmpty());
  EXPECT_TRUE(vehicles.Find(ambulance)->transports.empty());
}

TEST_F(CarryActionsTest, PuttingInACarAt100StillOpensTheDoor) {
  team->AddCarriedObject(injured);
  RecordingObject* ambulance = AddVehicle(VT_AMBULANCE_RTW, OstVector_cl(0.0f, 0.0f, 0.0f));
  team->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_NE(team->PushActionPutInCar(ACTION_APPEND, ambulance), nullptr);
  EXPECT_EQ(Step(team), EAction::kRunning);
  EXPECT_EQ(vehicles.Count("open"), 1);
}

TEST_F(CarryActionsTest, ATowTruckLoadsAfterTwoSecondsAndInsertsTheLoadUpTag) {
  RecordingObject* truck = AddVehicle(VT_NOSQUAD, OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingObject* wreck = Add(ACTOR_OBJECT, OstVector_cl(100.0f, 0.0f, 0.0f));
  // The tag's text is built from this name: "loadup_" followed by "wreck7".
  wreck->SetName("wreck7");
  ASSERT_NE(truck->PushActionLoadUp(ACTION_APPEND, wreck), nullptr);

  EXPECT_EQ(Step(truck), EAction::kRunning);  // the door opens
  EXPECT_EQ(vehicles.Count("open"), 1);
  // 2 seconds of 0.05-second steps go by before the load (40, or 41 where
  // the sum of the steps falls just short of 2).
  int steps = 0;
  // The bound of 100 keeps the test from hanging when the load never happens. The count would then
  // be 100 and fail the upper limit of 41, and the assertion on the list would stop the test
  // before its head is read. The step that opened the door is not counted.
  while (truck->GetCarriedObjects().IsEmpty() && steps < 100) {
    Step(truck);
    ++steps;
  }
  EXPECT_GE(steps, 40);
  EXPECT_LE(steps, 41);
  ASSERT_FALSE(truck->GetCarriedObjects().IsEmpty());
  EXPECT_EQ(truck->GetCarriedObjects().GetHead()->GetValue(), wreck->GetID());
  EXPECT_TRUE(wreck->IsHidden());
  // The tag is inserted in front of the load that is still running, so it comes first in the queue
  // and EActionLoadUp second.
  auto* tag = dynamic_cast<EActionTag*>(truck->GetActionQueue().GetFirstAction());
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag->GetTag().GetText(), "loadup_wreck7");
  EXPECT_STREQ(truck->GetActionQueue().GetNextClassName(), "EActionLoadUp");
}

TEST_F(CarryActionsTest, AbortingALoadClosesTheSpecialDoorAtOnce) {
  RecordingObject* truck = AddVehicle(VT_NOSQUAD, OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingObject* wreck = Add(ACTOR_OBJECT, OstVector_cl(100.0f, 0.0f, 0.0f));
  ASSERT_NE(truck->PushActionLoadUp(ACTION_APPEND, wreck), nullptr);
  // One step is enough to open the door, as in the test before. Without it there would be no open
  // door for the abort to close.
  Step(truck);
  truck->GetActionQueue().AbortAll(true);
  ASSERT_EQ(vehicles.Count("close"), 1);
  EXPECT_EQ(vehicles.calls.back().value, DAT_SPECIAL);
  // "At once" means a closing call with 0 seconds. The list is safe to read from the back because
  // the count above was asserted.
  EXPECT_EQ(vehicles.calls.back().seconds, 0.0f);
}

TEST_F(CarryActionsTest, APersonCarryingSomethingCannotPickUpMore) {
  RecordingObject* box = Add(ACTOR_OBJECT, OstVector_cl(10.0f, 0.0f, 0.0f));
  RecordingObject* other = Add(ACTOR_OBJECT, OstVector_cl(20.0f, 0.0f, 0.0f));
  team->AddCarriedObject(box);
  // A person already carrying the box is refused when the action is pushed, so nothing reaches the
  // queue.
  EXPECT_EQ(team->PushActionPickUp(ACTION_APPEND, other), nullptr);
  EXPECT_TRUE(team->GetActionQueue().IsEmpty());
}

// The heights compared are both the objects' carrying heights: on ground
// far below zero, a person picks up an injured one lying beside him.
TEST_F(CarryActionsTest, APersonPicksUpAPersonBesideHimOnLowGround) {
  const OstVector_cl low(0.0f, 0.0f, -782.0f);
  team->SetPosition(low);
  // The offset is added to the low point, so both stand at -782 and differ by 40 along x alone.
  // Their heights have to be taken in the same way for the difference to come out small.
  injured->SetPosition(low + OstVector_cl(40.0f, 0.0f, 0.0f));
  for (RecordingPerson* person : {team, injured}) {
    // A person 180 high (the bounds are the model's, in its own axes).
    person->ResetBounds();
    // After the reset these two points span the whole box, 40 by 40 and from 0 at the feet to 180
    // at the head.
    person->AddPointToBounds(-20.0f, -20.0f, 0.0f);
    person->AddPointToBounds(20.0f, 20.0f, 180.0f);
  }
  ASSERT_NE(team->PushActionPickUp(ACTION_APPEND, injured), nullptr);
  for (int i = 0; i < 4; ++i) Step(team);
  EXPECT_EQ(injured->GetCarrierId(), team->GetID());
}

}  // namespace
}  // namespace actions_test
