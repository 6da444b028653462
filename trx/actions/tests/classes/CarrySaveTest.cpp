// Save round trips of the carrying, hoisting, hose, pulling, leading and
// incident actions: each is read back as its own class with the same state,
// and saves the same bytes again.
#include "actions/classes/EActionCarry.h"
#include "actions/classes/EActionHoist.h"
#include "actions/classes/EActionHoseAndPull.h"
#include "actions/classes/EActionIncidents.h"
#include "classes/CarryTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace actions_test {
namespace {

// Describes one action for the round trip: the class name expected after loading, how to push it,
// what kind of owner it needs and how far to run it before saving. With 0 steps the action is
// saved as it was pushed; more steps save it in the middle of its work.
struct SaveCase {
  const char* className;
  // Pushes the action on the owner (a person or, with vehicle, a vehicle)
  // with the other object as its target; steps it when steps is above 0.
  std::function<EAction*(EGenericObject* owner, EGenericObject* other)> push;
  bool vehicleOwner;
  int steps;
};

class CarrySaveTest : public CarryTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(CarrySaveTest, AnActionReadsBackAsItsClassAndSavesTheSameBytes) {
  const SaveCase& c = GetParam();
  // The cast gives both branches a common pointer type, since a vehicle and a person are made as
  // different classes.
  EGenericObject* owner = c.vehicleOwner ? static_cast<EGenericObject*>(AddVehicle(
                                               VT_AMBULANCE_RHC, OstVector_cl(0.0f, 0.0f, 0.0f)))
                                         : AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  EGenericObject* other = AddPerson(OstVector_cl(20.0f, 0.0f, 0.0f));
  // Keeps the two rope actions waiting for the stretcher, so they are still in the queue after
  // their 2 steps. An action that had finished would leave nothing to save.
  carry.stretcherArrives = false;
  ASSERT_NE(c.push(owner, other), nullptr);
  for (int i = 0; i < c.steps; ++i) Step(owner);
  ASSERT_FALSE(owner->GetActionQueue().IsEmpty());

  EActionList loaded;
  SaveAndLoadCurrent(ListOf(owner), loaded);
  ASSERT_EQ(loaded.GetCount(), owner->GetActionQueue().GetCount());
  // The last action is the one the case pushed. Steps may put others in front of it, as a load
  // does with its tag, so the first one need not be of the expected class.
  EXPECT_STREQ(loaded.GetAction(loaded.GetCount() - 1)->GetClassName(), c.className);
  // The loaded list finds the owner through the saved id, so the owner has to be alive while the
  // list is read.
  EXPECT_EQ(loaded.GetAction(0)->GetOwner(), owner);
}

using Owner = EGenericObject*;

// The class name also serves as the name of each test, so a class can appear here once, and its
// name may hold just letters, digits and underscores. A new action class needs its own row to be
// covered.
INSTANTIATE_TEST_SUITE_P(
    Classes, CarrySaveTest,
    testing::Values(
        SaveCase{"EActionPickUp",
                 [](Owner o, Owner t) { return o->PushActionPickUp(ACTION_APPEND, t); }, false, 0},
        SaveCase{"EActionLiftPerson",
                 [](Owner o, Owner t) { return o->PushActionLift(ACTION_APPEND, t); }, false, 0},
        SaveCase{"EActionPutInBase",
                 [](Owner o, Owner) { return o->PushActionPutInBase(ACTION_APPEND); }, false, 0},
        SaveCase{"EActionLoadUp",
                 [](Owner o, Owner t) { return o->PushActionLoadUp(ACTION_APPEND, t); }, false, 0},
        SaveCase{"EActionLiftWithRope",
                 [](Owner o, Owner t) { return o->PushActionLiftWithRope(ACTION_APPEND, t); }, true,
                 2},
        SaveCase{"EActionLetDownOnRope",
                 [](Owner o, Owner) {
                   // Two steps bring the let-down to the point where it waits for the stretcher,
                   // so it is saved with the work begun.
                   return o->PushActionLetDownOnRope(ACTION_APPEND, 10.0f, 20.0f, 0.0f);
                 },
                 true, 2},
        SaveCase{"EActionLiftWithCrane",
                 [](Owner o, Owner t) { return o->PushActionLiftWithCrane(ACTION_APPEND, t); },
                 false, 0},
        SaveCase{"EActionMoveWithHose",
                 [](Owner o, Owner) {
                   return o->PushActionMoveWithHose(ACTION_APPEND, 1.0f, 2.0f, 3.0f);
                 },
                 false, 0},
        SaveCase{"EActionPull",
                 [](Owner o, Owner t) { return o->PushActionPull(ACTION_APPEND, t); }, false, 0},
        SaveCase{"EActionPush",
                 [](Owner o, Owner t) { return o->PushActionPush(ACTION_APPEND, t, 321.0f); },
                 false, 0},
        SaveCase{"EActionLinkPerson",
                 [](Owner o, Owner t) { return o->PushActionLinkPerson(ACTION_APPEND, t); }, false,
                 0},
        SaveCase{"EActionMoveWithDog",
                 [](Owner o, Owner) {
                   return o->PushActionMoveWithDog(ACTION_APPEND, 5.0f, 6.0f, 7.0f);
                 },
                 false, 0},
        SaveCase{"EActionNegotiate",
                 [](Owner o, Owner t) { return o->PushActionNegotiate(ACTION_APPEND, t); }, false,
                 1},
        SaveCase{"EActionPickpocketing",
                 [](Owner o, Owner t) {
                   // The prefix and the armed flag are not part of the record. The values passed
                   // here are those a loaded action starts with, so the loaded action agrees with
                   // the pushed one.
                   return o->PushActionPickpocketing(ACTION_APPEND, t, "escapepath", false);
                 },
                 false, 0},
        SaveCase{"EActionSetStunned",
                 [](Owner o, Owner) { return o->PushActionSetStunned(ACTION_APPEND); }, false, 3},
        SaveCase{"EActionDeleteOwner",
                 [](Owner o, Owner) { return o->PushActionDeleteOwner(ACTION_APPEND); }, false, 0}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.className); });

TEST_F(CarryTest, APutInCarResumesWithItsStateTimerAndDoor) {
  RecordingPerson* medic = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingPerson* injured = AddPerson(OstVector_cl(10.0f, 0.0f, 0.0f));
  // Linked directly, so the medic has someone to put in without running a lift first.
  medic->AddCarriedObject(injured);
  RecordingObject* ambulance = AddVehicle(VT_AMBULANCE_RTW, OstVector_cl(20.0f, 0.0f, 0.0f));
  auto* action = static_cast<EActionPutInCar*>(medic->PushActionPutInCar(ACTION_APPEND, ambulance));
  ASSERT_NE(action, nullptr);
  Step(medic);
  Step(medic);
  // Two steps reach state 2, after the door has been opened. Saving here shows that a loaded
  // action goes on from the same point and does not open the door a second time.
  ASSERT_EQ(action->GetState(), 2);

  EActionList loaded;
  SaveAndLoadCurrent(ListOf(medic), loaded);
  auto* back = dynamic_cast<EActionPutInCar*>(loaded.GetFirstAction());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetVehicleId(), ambulance->GetID());
  EXPECT_EQ(back->GetState(), 2);
  // Compared with the live action and not with a fixed number, because the timer depends on the
  // steps run before. The live action has not been stepped since the save.
  EXPECT_EQ(back->GetTimer(), action->GetTimer());
  EXPECT_EQ(back->GetDoorType(), DAT_SPECIAL);
}

TEST_F(CarryTest, ALoadedPullStartsOverFromTakingHold) {
  RecordingPerson* puller = AddPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingObject* crate = Add(ACTOR_OBJECT, OstVector_cl(20.0f, 0.0f, 0.0f));
  // Without a collision box the pull would finish in its first step and not reach state 1, which
  // the test needs before saving.
  route.hasCollisionBox = true;
  auto* action = static_cast<EActionPull*>(puller->PushActionPull(ACTION_APPEND, crate));
  ASSERT_NE(action, nullptr);
  Step(puller);
  ASSERT_EQ(action->GetState(), 1);
  // The state is not carried over: it is 1 when the pull is saved and 0 when it is read back,
  // while the target id is kept. The loaded pull therefore takes hold of the crate again in its
  // next step.
  Save(ListOf(puller), "pull.bin");
  EActionList loaded;
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("pull.bin").c_str(), nullptr, nullptr));
  ASSERT_TRUE(loaded.SerializeFrom(in));
  auto* back = dynamic_cast<EActionPull*>(loaded.GetFirstAction());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTargetId(), crate->GetID());
  EXPECT_EQ(back->GetState(), 0);
}

}  // namespace
}  // namespace actions_test
