// Ladder aiming, the basket's cannon, the water cannon vehicle and the
// turntable ladder's basket.
#include "actions/classes/EActionBasket.h"
#include "actions/classes/EActionTurnBase.h"
#include "classes/ExtinguishFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using actions_test::ExtinguishTest;
using actions_test::SoakedObject;
using actions_test::SoakedPerson;

constexpr const char* kWinch = "mod:Audio/FX/vehicles/Winch02.wav";

class LadderTest : public ExtinguishTest {
 protected:
  // A ladder at the origin facing +x, its base at (0, 0, 200) and its
  // basket 100 behind the base at the same height; a firefighter standing
  // in the basket.
  void MakeLadder() {
    ladder = AddTarget(ACTOR_VEHICLE, OstVector_cl(), 100.0f);
    vehicles.AddVehicle(ladder, VT_FIREFIGHTERS_DLK);
    base = AddTarget(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 200.0f), 10.0f);
    basket = AddTarget(ACTOR_OBJECT, OstVector_cl(-100.0f, 0.0f, 200.0f), 10.0f);
    cannon = AddTarget(ACTOR_OBJECT, OstVector_cl(-100.0f, 0.0f, 200.0f), 10.0f);
    auto& role = vehicles.CannonOf(ladder);
    role.parts["base"] = base;
    role.parts["basket"] = basket;
    role.parts["cannon"] = cannon;
    role.maxExtension = 800.0f;
    person = AddFirefighter(0, OstVector_cl(-100.0f, 0.0f, 200.0f));
    // The aiming action is pushed on the person and reaches the ladder through the person's
    // vehicle. Without this link it abandons the queue.
    person->SetVehicle(ladder);
  }
  // A target whose extinguish point lies at the heading (degrees) and the
  // distance from the base, at the base's height less the aim's raise.
  SoakedObject* AddTargetAt(float headingDeg, float distance) {
    const float rad = headingDeg * 3.14159265f / 180.0f;
    // The height of 110 is the base's 200 less 90, so that the raised aim point is level with the
    // base and the wanted pitch comes out as 0.
    const OstVector_cl at(distance * std::cos(rad), distance * std::sin(rad), 110.0f);
    SoakedObject* target = AddTarget(ACTOR_OBJECT, at, 20.0f);
    target->SetApproach(at);
    return target;
  }
  EActionTurnBase* PushTurn(EActor* target) {
    return static_cast<EActionTurnBase*>(person->PushActionTurnBase(ACTION_APPEND, target));
  }
  // Returns a reference, so a test can both read the ladder's pose and set it before an action
  // starts.
  EObjectVehicleServices::LadderPose& Pose() { return vehicles.CannonOf(ladder).pose; }

  SoakedObject* ladder = nullptr;
  SoakedObject* base = nullptr;
  SoakedObject* basket = nullptr;
  SoakedObject* cannon = nullptr;
  SoakedPerson* person = nullptr;
};

// --- Aiming the ladder ---

TEST_F(LadderTest, ALadderAlreadyAimedDoesNotMoveAndPlaysNoWinch) {
  MakeLadder();
  // Straight ahead and level, 20 beyond the cannon's reach: the deficit
  // is under 50, the pitch and the turn are 0 as the ladder stands.
  SoakedObject* target = AddTargetAt(0.0f, 230.0f + 100.0f + 20.0f);
  ASSERT_NE(PushTurn(target), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_TRUE(sounds.samples.empty());
  EXPECT_FLOAT_EQ(Pose().extension, 0.0f);
}

TEST_F(LadderTest, AFullyExtendedLadderShortOfItsTargetDoesNotMove) {
  MakeLadder();
  Pose().extension = 800.0f;
  // Heading 0 would call for a turn from here, so a ladder that stays silent shows that the
  // missing reach alone ended the action, not an aim that already fitted.
  Pose().turn = 40.0f;
  ASSERT_NE(PushTurn(AddTargetAt(0.0f, 3000.0f)), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_TRUE(sounds.samples.empty());
}

TEST_F(LadderTest, ATurnAcrossTheBackKeepsTurningTheWayTheLadderStands) {
  MakeLadder();
  // The target at -170 is the same heading as 190. From 170 that is 20 degrees across the back,
  // whereas turning to -170 by number would sweep 340 degrees the other way round.
  Pose().turn = 170.0f;
  Pose().extension = 30.0f;
  EActionTurnBase* turn = PushTurn(AddTargetAt(-170.0f, 1000.0f));
  ASSERT_NE(turn, nullptr);
  // The start: the winch; the ladder is at its start extension already.
  EXPECT_EQ(Step(person), EAction::kRunning);
  ASSERT_EQ(sounds.samples.size(), 1u);
  EXPECT_EQ(sounds.samples.begin()->second.path, kWinch);
  EXPECT_EQ(turn->GetState(), EActionTurnBase::kPitch);
  // The targets are computed: 190, not -170.
  Step(person);
  EXPECT_FLOAT_EQ(turn->GetTargetTurn(), 190.0f);
  int steps = 0;
  while (turn->GetState() != EActionTurnBase::kTurn && steps++ < 200) Step(person);
  // One step in the turning state moves the ladder by 2 degrees, from 170 to 172. The loops around
  // it share one step counter, so a state that is never reached ends the wait and fails the checks
  // instead of hanging.
  Step(person);
  EXPECT_FLOAT_EQ(Pose().turn, 172.0f);
  while (turn->GetState() != EActionTurnBase::kExtend && steps++ < 400) Step(person);
  // Turning goes in steps of 2, so the end may miss the target by up to one step.
  EXPECT_NEAR(Pose().turn, 190.0f, 2.0f);
}

TEST_F(LadderTest, AnAimFarBelowTheBasketGetsTheShortReachAndTheStartExtension) {
  MakeLadder();
  Pose().extension = 30.0f;
  // The aim lies 400 below the base and the basket, which have a height of 200. The pitch then
  // stops at -30 and the extension stays at the 30 it started from, although the target is 600
  // away.
  const OstVector_cl low(600.0f, 0.0f, -200.0f);
  SoakedObject* target = AddTarget(ACTOR_OBJECT, low, 20.0f);
  target->SetApproach(low);
  EActionTurnBase* turn = PushTurn(target);
  ASSERT_NE(turn, nullptr);
  Step(person);
  // Two steps are needed: the first only starts the action, the second works out the targets read
  // below.
  Step(person);
  EXPECT_FLOAT_EQ(turn->GetTargetPitch(), -30.0f);
  EXPECT_FLOAT_EQ(turn->GetTargetExtension(), 30.0f);
}

TEST_F(LadderTest, AimingWithoutTheLadderOrTheTargetAborts) {
  MakeLadder();
  SoakedObject* target = AddTargetAt(0.0f, 1000.0f);
  // The push still succeeds without a vehicle, as the ladder is looked up when the action runs. A
  // null target, in contrast, is refused at the push.
  person->SetVehicle(nullptr);
  ASSERT_NE(PushTurn(target), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  EXPECT_EQ(person->PushActionTurnBase(ACTION_APPEND, nullptr), nullptr);
}

// --- The basket's cannon and the water cannon vehicle ---

TEST_F(LadderTest, TakingAndLettingGoOfTheCannonBothEndTheQueue) {
  MakeLadder();
  OstMatrix3x3_cl turned;
  // A quarter turn about the vertical axis. Its element 1 is -1 where an unturned matrix has 0, so
  // the later check can tell that the person has taken over the cannon's rotation.
  turned.m[0] = 0.0f, turned.m[1] = -1.0f, turned.m[3] = 1.0f, turned.m[4] = 0.0f;
  cannon->SetRotation(turned);
  ASSERT_NE(person->PushActionUseCannon(ACTION_APPEND), nullptr);
  // Abandoning the queue is the normal end here and no sign of failure: the cannon is on
  // afterwards. Anything queued behind this action would not run, so the next action is pushed
  // only after the step.
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  EXPECT_TRUE(vehicles.CannonOf(ladder).cannonOn);
  ASSERT_FALSE(person->played.empty());
  EXPECT_EQ(person->played.back().name, "holdobj2");
  ASSERT_NE(person->PushActionStopUseCannon(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  EXPECT_FALSE(vehicles.CannonOf(ladder).cannonOn);
  EXPECT_TRUE(vehicles.CannonOf(ladder).aimReset);
  EXPECT_FLOAT_EQ(person->GetObjectRotation().m[1], -1.0f);
  // Without a ladder: finished, nothing changed.
  person->SetVehicle(nullptr);
  ASSERT_NE(person->PushActionUseCannon(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_FALSE(vehicles.CannonOf(ladder).cannonOn);
}

TEST_F(LadderTest, OnlyTheWaterCannonVehicleSwitchesItsWater) {
  SoakedObject* waw = AddTarget(ACTOR_VEHICLE, OstVector_cl(), 50.0f);
  vehicles.AddVehicle(waw, VT_POLICE_WAW);
  SoakedObject* other = AddTarget(ACTOR_VEHICLE, OstVector_cl(500.0f, 0.0f, 0.0f), 50.0f);
  vehicles.AddVehicle(other, VT_FIREFIGHTERS_TLF);
  ASSERT_NE(waw->PushActionWaterOn(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(waw), EAction::kFinished);
  EXPECT_TRUE(vehicles.CannonOf(waw).waterOn);
  ASSERT_NE(waw->PushActionWaterOff(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(waw), EAction::kFinished);
  EXPECT_FALSE(vehicles.CannonOf(waw).waterOn);
  // Pushing works for any of these vehicles; the type is checked in the step. The second vehicle
  // therefore gets an action, but its queue is abandoned and its water stays off.
  ASSERT_NE(other->PushActionWaterOn(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(other), EAction::kAbandonQueue);
  EXPECT_FALSE(vehicles.CannonOf(other).waterOn);
}

// --- The basket ---

class BasketTest : public LadderTest {
 protected:
  // Returns the first result that is not running. If the limit runs out it returns kRunning, which
  // fails the caller's comparison, so a stuck action cannot hang the test.
  int RunUntilDone(EGenericObject* object, int limit = 2000) {
    int result = EAction::kRunning;
    for (int i = 0; i < limit && result == EAction::kRunning; ++i) result = Step(object);
    return result;
  }
};

TEST_F(BasketTest, WithoutATargetBuildingTheBasketRisesToTheDefaultPose) {
  MakeLadder();
  ASSERT_NE(ladder->PushActionBasketUp(ACTION_APPEND), nullptr);
  EXPECT_EQ(RunUntilDone(ladder), EAction::kFinished);
  EXPECT_FLOAT_EQ(Pose().pitch, -30.0f);
  EXPECT_FLOAT_EQ(Pose().turn, 0.0f);
  EXPECT_FLOAT_EQ(Pose().extension, 50.0f);
  ASSERT_EQ(sounds.samples.size(), 1u);
  EXPECT_EQ(sounds.samples.begin()->second.path, kWinch);
  // The action going stops the winch.
  EXPECT_FALSE(sounds.samples.begin()->second.playing);
}

TEST_F(BasketTest, ATargetTurnOfZeroSkipsTurningAndOfOneTurnsOnceByTwo) {
  struct Case {
    float heading;
    float turned;
  };
  // Turning goes in whole steps of 2, without trimming the last one: a heading of 1.5 ends at 2.0.
  // A heading of 0 must not take even one such step.
  for (const Case c : {Case{0.0f, 0.0f}, Case{1.5f, 2.0f}}) {
    SCOPED_TRACE(c.heading);
    MakeLadder();
    SoakedObject* house = AddTargetAt(c.heading, 400.0f);
    vehicles.CannonOf(ladder).building = house;
    auto* up = static_cast<EActionBasketUp*>(ladder->PushActionBasketUp(ACTION_APPEND));
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(RunUntilDone(ladder), EAction::kFinished);
    EXPECT_FLOAT_EQ(Pose().turn, c.turned);
    // Removes this case's actors before the next round builds its own ladder. Until MakeLadder
    // fills them again, the fixture's pointers must not be used.
    scene.Clear();
  }
}

TEST_F(BasketTest, TheNeededExtensionIsCappedAtTheLaddersLargest) {
  MakeLadder();
  // 0.8 x two segments of 100.
  vehicles.CannonOf(ladder).maxExtension = 160.0f;
  // A house 3000 away calls for far more than the ladder has, so the target extension has to stop
  // at the limit of 160. It is already worked out in the first step.
  vehicles.CannonOf(ladder).building = AddTargetAt(0.0f, 3000.0f);
  auto* up = static_cast<EActionBasketUp*>(ladder->PushActionBasketUp(ACTION_APPEND));
  ASSERT_NE(up, nullptr);
  Step(ladder);
  EXPECT_FLOAT_EQ(up->GetTargetExtension(), 160.0f);
}

TEST_F(BasketTest, APersonTooFarFromTheBasketAbortsAndOneCloseEnoughStepsIn) {
  MakeLadder();
  // The limit is 200 and is measured on the ground: 201 is refused, while 200 is accepted below.
  // With the height of 200 included, the second distance would be about 283 and would be refused
  // too.
  basket->Place(OstVector_cl(201.0f, 0.0f, 200.0f), 10.0f);
  person->SetVehicle(nullptr);
  person->Place(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f);
  ASSERT_NE(person->PushActionEnterBasket(ACTION_APPEND, ladder), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  EXPECT_EQ(vehicles.GetBasketPerson(ladder), nullptr);

  basket->Place(OstVector_cl(200.0f, 0.0f, 200.0f), 10.0f);
  ASSERT_NE(person->PushActionEnterBasket(ACTION_APPEND, ladder), nullptr);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_EQ(vehicles.GetBasketPerson(ladder), person);
  EXPECT_EQ(person->GetVehicle(), ladder);
  // Stepping in also queues the raising of the basket, and it does so on the ladder, not on the
  // person.
  ASSERT_EQ(ladder->GetActionQueue().GetCount(), 1);
  EXPECT_STREQ(ladder->GetActionQueue().GetFirstAction()->GetClassName(), "EActionBasketUp");
}

TEST_F(BasketTest, LoweringWithNoFreePlaceForThePersonLogsAndAborts) {
  MakeLadder();
  vehicles.SetBasketPerson(ladder, person);
  // Only a little extension is left to draw in, so the run soon reaches the point where the person
  // has to be put down.
  Pose().extension = 4.0f;
  route.positionsFree = false;
  ASSERT_NE(person->PushActionBasketDown(ACTION_APPEND, 500.0f, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(RunUntilDone(person), EAction::kAbandonQueue);
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines.back(), "?no position found to remove person from DLK");
  // The person stays in the basket.
  EXPECT_EQ(vehicles.GetBasketPerson(ladder), person);
  EXPECT_EQ(person->GetVehicle(), ladder);
}

TEST_F(BasketTest, LoweringPutsThePersonDownAndSendsItToTheWalkTarget) {
  MakeLadder();
  vehicles.SetBasketPerson(ladder, person);
  // Pitch, turn and extension all start away from 0, so each of the three movements has to run for
  // the checks below to hold.
  Pose().pitch = -3.0f;
  Pose().turn = 4.0f;
  Pose().extension = 40.0f;
  ASSERT_NE(person->PushActionBasketDown(ACTION_APPEND, 500.0f, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(RunUntilDone(person), EAction::kFinished);
  EXPECT_FLOAT_EQ(Pose().extension, 0.0f);
  EXPECT_FLOAT_EQ(Pose().turn, 0.0f);
  EXPECT_FLOAT_EQ(Pose().pitch, 0.0f);
  EXPECT_EQ(vehicles.GetBasketPerson(ladder), nullptr);
  EXPECT_EQ(person->GetVehicle(), nullptr);
  EXPECT_EQ(person->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
}

TEST_F(BasketTest, PackingUpRunsTheCranesSupportsInOrRefusesOtherVehicles) {
  SoakedObject* crane = AddTarget(ACTOR_VEHICLE, OstVector_cl(), 50.0f);
  vehicles.AddVehicle(crane, VT_THW_FGRR_BKF);
  vehicles.CannonOf(crane).supportsOut = true;
  ASSERT_NE(crane->PushActionDeinstall(ACTION_APPEND), nullptr);
  EXPECT_FALSE(crane->GetActionQueue().GetFirstAction()->IsInterruptible());
  // The supports count as out until the animation has ended: the first step starts it, and the
  // second one clears the flag.
  EXPECT_EQ(Step(crane), EAction::kRunning);
  ASSERT_FALSE(crane->played.empty());
  EXPECT_EQ(crane->played.back().name, "supports_in");
  // "supports_in" is no animation of the prototype: it counts as finished.
  EXPECT_EQ(Step(crane), EAction::kFinished);
  EXPECT_FALSE(vehicles.CannonOf(crane).supportsOut);

  SoakedObject* car = AddTarget(ACTOR_VEHICLE, OstVector_cl(500.0f, 0.0f, 0.0f), 50.0f);
  vehicles.AddVehicle(car, VT_POLICE_SW);
  ASSERT_NE(car->PushActionDeinstall(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(car), EAction::kAbandonQueue);
}

TEST_F(BasketTest, PackingUpTheLadderFoldsTheBasketAndReleasesTheBuilding) {
  MakeLadder();
  SoakedObject* house = AddTargetAt(0.0f, 500.0f);
  vehicles.CannonOf(ladder).building = house;
  // Set together with the building, so that the last two checks see a real change and not values
  // that were empty from the start.
  vehicles.CannonOf(ladder).installed = true;
  ASSERT_NE(ladder->PushActionDeinstall(ACTION_APPEND), nullptr);
  EXPECT_EQ(RunUntilDone(ladder), EAction::kFinished);
  ASSERT_FALSE(basket->played.empty());
  EXPECT_EQ(basket->played.back().name, "dlk_basket_up");
  EXPECT_EQ(cannon->played.back().name, "dlk_basket_up");
  EXPECT_EQ(ladder->played.back().name, "dlk_support_in");
  EXPECT_FALSE(vehicles.CannonOf(ladder).installed);
  EXPECT_EQ(vehicles.CannonOf(ladder).building, nullptr);
}

TEST_F(BasketTest, TheLadderRecordsReadBackToTheSameBytesAndRestartTheWinch) {
  MakeLadder();
  // Gives the started sound a known number, which makes the handle of the loaded action
  // predictable.
  sounds.fixedId = 9;
  // With a target 30 degrees round and 1000 away the ladder has work left after one step, so the
  // turn is still first in the queue when it is saved.
  Pose().extension = 60.0f;
  ASSERT_NE(PushTurn(AddTargetAt(30.0f, 1000.0f)), nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  ASSERT_NE(person->PushActionEnterBasket(ACTION_APPEND, ladder), nullptr);
  ASSERT_NE(person->PushActionBasketDown(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  ASSERT_NE(person->PushActionUseCannon(ACTION_APPEND), nullptr);
  ASSERT_NE(person->PushActionStopUseCannon(ACTION_APPEND), nullptr);
  ASSERT_NE(person->PushActionWaterOn(ACTION_APPEND), nullptr);
  ASSERT_NE(person->PushActionWaterOff(ACTION_APPEND), nullptr);
  ASSERT_NE(ladder->PushActionBasketUp(ACTION_APPEND), nullptr);
  ASSERT_NE(ladder->PushActionDeinstall(ACTION_APPEND), nullptr);
  // The basket is still rising after this step, so the packing up behind it has not begun and both
  // records are saved.
  EXPECT_EQ(Step(ladder), EAction::kRunning);
  EActionList persons;
  SaveAndLoad(ListOf(person), persons);
  // Seven entries: the running turn and the six actions pushed behind it. Those six are saved
  // without having taken a step, so their records hold only what the push gave them.
  ASSERT_EQ(persons.GetCount(), 7);
  auto* turn = dynamic_cast<EActionTurnBase*>(persons.GetAction(0));
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->GetSoundHandle(), 9);
  EActionList ladders;
  SaveAndLoad(ListOf(ladder), ladders);
  ASSERT_EQ(ladders.GetCount(), 2);
  EXPECT_NE(dynamic_cast<EActionBasketUp*>(ladders.GetAction(0)), nullptr);
  EXPECT_NE(dynamic_cast<EActionDeinstall*>(ladders.GetAction(1)), nullptr);
}

}  // namespace
