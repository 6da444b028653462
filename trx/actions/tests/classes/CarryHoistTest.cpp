// The rope and crane actions: the rescue helicopter's command given back
// however a rope action ends, the crane lifting a signal buoy's sunken
// object.
#include "actions/classes/EActionHoist.h"
#include "classes/CarryTest.h"

#include <gtest/gtest.h>

namespace actions_test {
namespace {

// Places a commandable ambulance helicopter at the origin and a person 10 away, within reach of
// the rope. While a rope action runs, the helicopter must not take orders, and the tests end such
// an action in different ways to see that the flag comes back as it was.
class CarryHoistTest : public CarryTest {
 protected:
  void SetUp() override {
    CarryTest::SetUp();
    heli = AddVehicle(VT_AMBULANCE_RHC, OstVector_cl(0.0f, 0.0f, 0.0f));
    heli->SetCommandable(true);
    person = AddPerson(OstVector_cl(10.0f, 0.0f, 0.0f));
  }

  RecordingObject* heli = nullptr;
  RecordingPerson* person = nullptr;
};

TEST_F(CarryHoistTest, AnAbortedRopeLiftLeavesTheHelicopterCommandable) {
  // Keeps the stretcher from arriving, so the lift stays in its lowering phase and can be
  // interrupted there.
  carry.stretcherArrives = false;
  ASSERT_NE(heli->PushActionLiftWithRope(ACTION_APPEND, person), nullptr);
  Step(heli);
  Step(heli);
  // Shows that the command really was taken away. Without this assertion the check after the abort
  // would also hold for an action that had not touched the flag.
  ASSERT_FALSE(heli->IsCommandable());  // the stretcher is on its way down

  heli->GetActionQueue().AbortAll(true);
  EXPECT_TRUE(heli->IsCommandable());
}

TEST_F(CarryHoistTest, AClearedRopeLiftLeavesTheHelicopterCommandable) {
  carry.stretcherArrives = false;
  ASSERT_NE(heli->PushActionLiftWithRope(ACTION_APPEND, person), nullptr);
  Step(heli);
  ASSERT_FALSE(heli->IsCommandable());
  // A new order replaces the list: the lift is aborted first.
  carry.stretcherArrives = true;
  // ACTION_NEWLIST drops what is queued, where ACTION_APPEND would leave the lift running in front
  // of the wait.
  heli->PushActionWait(ACTION_NEWLIST, 1.0f);
  EXPECT_TRUE(heli->IsCommandable());
}

TEST_F(CarryHoistTest, AnAbortedLetDownLeavesTheHelicopterCommandable) {
  carry.stretcherArrives = false;
  // The target here is a point and not a person. One step is enough for the command to be taken,
  // and the stretcher held back above keeps the action from ending.
  ASSERT_NE(heli->PushActionLetDownOnRope(ACTION_APPEND, 20.0f, 0.0f, 0.0f), nullptr);
  Step(heli);
  ASSERT_FALSE(heli->IsCommandable());
  heli->GetActionQueue().AbortAll(true);
  EXPECT_TRUE(heli->IsCommandable());
}

// An action that fails early has not taken the command yet, so it must not give it back either.
// Setting the flag to true on every ending would pass the other tests but make this helicopter
// commandable by mistake.
TEST_F(CarryHoistTest, ALiftThatFailsBeforeLoweringLeavesANonCommandableHelicopterSo) {
  heli->SetCommandable(false);
  // At 200 the person is out of reach, compared with 10 in SetUp. The push still succeeds; the
  // lift gives up in its first step.
  person->SetPosition(OstVector_cl(200.0f, 0.0f, 0.0f));
  ASSERT_NE(heli->PushActionLiftWithRope(ACTION_APPEND, person), nullptr);
  EXPECT_EQ(Step(heli), EAction::kAbandonQueue);
  EXPECT_FALSE(heli->IsCommandable());
}

TEST_F(CarryHoistTest, ARopeLiftTakesTheDrowningPersonUpAndEndsCommandable) {
  // The role is changed by the lift: a person who was drowning ends as a civilian, hidden, with
  // his id held as the one on the stretcher.
  person->SetRole(ROLE_DROWNING, false);
  ASSERT_NE(heli->PushActionLiftWithRope(ACTION_APPEND, person), nullptr);
  StepsUntilEmpty(heli);
  EXPECT_TRUE(heli->IsCommandable());
  EXPECT_EQ(carry.stretcherPersonId, person->GetID());
  EXPECT_TRUE(person->IsHidden());
  EXPECT_EQ(person->GetRole(), ROLE_CIVILIAN);
}

// The kind of vehicle is checked when the action runs and not when it is pushed, so the push
// returns an action and the first step abandons the queue.
TEST_F(CarryHoistTest, AnyOtherVehicleCannotLiftWithTheRope) {
  RecordingObject* truck = AddVehicle(VT_FIREFIGHTERS_LF, OstVector_cl(0.0f, 10.0f, 0.0f));
  ASSERT_NE(truck->PushActionLiftWithRope(ACTION_APPEND, person), nullptr);
  EXPECT_EQ(Step(truck), EAction::kAbandonQueue);
}

// Puts a crane vehicle at height 15, a signal buoy at the surface and a wreck 80 below it. The
// buoy is known by its name and is not lifted itself: the action asks for a sunken object near it
// and goes on with that one as its target.
class CarryCraneTest : public CarryTest {
 protected:
  void SetUp() override {
    CarryTest::SetUp();
    crane = AddVehicle(VT_THW_FGRR_BKF, OstVector_cl(0.0f, 0.0f, 15.0f));
    buoy = Add(ACTOR_OBJECT, OstVector_cl(100.0f, 0.0f, 0.0f));
    buoy->SetName("FGRR_Signal");
    wreck = Add(ACTOR_OBJECT, OstVector_cl(110.0f, 5.0f, -80.0f));
    // The search for a sunken object answers with this id, so a test can make it find nothing by
    // setting -1.
    carry.sunkenObjectId = wreck->GetID();
    carry.waterSurface = 0.0f;
  }

  RecordingObject* crane = nullptr;
  RecordingObject* buoy = nullptr;
  RecordingObject* wreck = nullptr;
};

TEST_F(CarryCraneTest, ABuoyLiftsTheNearestSunkenObjectAndIsDeleted) {
  // The cast leaves a null pointer null, so the assertion below still catches a refused push.
  auto* action =
      static_cast<EActionLiftWithCrane*>(crane->PushActionLiftWithCrane(ACTION_APPEND, buoy));
  ASSERT_NE(action, nullptr);
  Step(crane);  // the signal resolved
  EXPECT_EQ(action->GetTargetId(), wreck->GetID());
  EXPECT_EQ(action->GetSignalId(), buoy->GetID());
  EXPECT_TRUE(action->IsUnderWater());
  ASSERT_EQ(carry.sunkenQueries.size(), 1u);
  // The search starts at the buoy's x of 100, not at the crane's 0 or the wreck's 110.
  EXPECT_EQ(carry.sunkenQueries[0].x, 100.0f);
  ASSERT_FALSE(carry.log.empty());
  EXPECT_EQ(carry.log.back(),
            "LIFTWIHCRANE: Underwater Object ID: " + std::to_string(wreck->GetID()));

  // Holds the hook down after it has taken the object, so that the state between hooking and
  // lifting can be examined before the action finishes.
  carry.hookRises = false;
  Step(crane);  // the arm above the object
  Step(crane);  // the hook down: the object hooked
  EXPECT_EQ(carry.hooked, wreck);
  EXPECT_EQ(action->GetSignalId(), -1);
  // The object is lifted to 220 above the crane's own height of 15, which gives 235. The wreck's
  // depth plays no part in this sum.
  EXPECT_EQ(action->GetLiftPoint().z, 15.0f + 220.0f);
  // Once the object hangs on the hook, the buoy's id is dropped and the buoy gets a delete action
  // of its own, which runs when the buoy is stepped.
  EXPECT_STREQ(buoy->GetActionQueue().GetFirstClassName(), "EActionDeleteOwner");
  EXPECT_EQ(Step(buoy), EAction::kFinishedHide);

  carry.hookRises = true;
  EXPECT_EQ(Step(crane), EAction::kFinished);
  EXPECT_EQ(carry.log.back(), "LiftWithCrane: Action Done.");
}

TEST_F(CarryCraneTest, ABuoyWithoutASunkenObjectAbortsOnTheNextStep) {
  carry.sunkenObjectId = -1;
  ASSERT_NE(crane->PushActionLiftWithCrane(ACTION_APPEND, buoy), nullptr);
  // The step that resolves the signal does not yet fail on the missing object; it logs the -1 and
  // keeps running. The next step abandons the queue, and the buoy is left without a delete action.
  EXPECT_EQ(Step(crane), EAction::kRunning);
  EXPECT_EQ(carry.log.back(), "LIFTWIHCRANE: Underwater Object ID: -1");
  EXPECT_EQ(Step(crane), EAction::kAbandonQueue);
  EXPECT_TRUE(buoy->GetActionQueue().IsEmpty());
}

TEST_F(CarryCraneTest, AnyOtherObjectIsLiftedItselfAndNoBuoyIsSearched) {
  auto* action =
      static_cast<EActionLiftWithCrane*>(crane->PushActionLiftWithCrane(ACTION_APPEND, wreck));
  ASSERT_NE(action, nullptr);
  Step(crane);
  EXPECT_TRUE(carry.sunkenQueries.empty());
  EXPECT_EQ(action->GetTargetId(), wreck->GetID());
  // The wreck lies at -80 with the surface at 0, and still the flag is false. It goes with
  // resolving a buoy and not with the target's depth.
  EXPECT_FALSE(action->IsUnderWater());
}

}  // namespace
}  // namespace actions_test
