// The extinguishing action: reach, the choice of fire objects, the water
// given, cannons, and its saved record.
#include "actions/classes/EActionExtinguish.h"
#include "actions/classes/EWaterJet.h"
#include "classes/ExtinguishFixture.h"
#include "objects/persons/PersonEnums.h"

#include <gtest/gtest.h>

namespace {

using actions_test::ExtinguishTest;
using actions_test::SoakedObject;
using actions_test::SoakedPerson;

// Runs the extinguishing action for persons with a hose or an extinguisher and for a vehicle's
// cannon, and checks which fire it picks and what water the target receives. MakeScene builds the
// firefighter, the target and its fire; Push queues the action and Step runs it once. The three
// pointers are shared by the helpers and refer to the latest scene, so after scene.Clear they must
// be set again before use. Water shows up as entries in the target's received list, and
// kAbandonQueue or kFinished tells how the action ended.
class ExtinguishActionTest : public ExtinguishTest {
 protected:
  // A firefighter at the origin and a burning object gap away edge to
  // edge, its fire object at its near edge.
  void MakeScene(uint32_t equipment, float gap) {
    person = AddFirefighter(equipment);
    // The centre is the person's radius of 10, the gap and the target's radius of 50 away: a gap
    // of 300 puts it at 360, with the fire object at x 300.
    target = AddTarget(ACTOR_OBJECT, OstVector_cl(10.0f + gap + 50.0f, 0.0f, 0.0f), 50.0f);
    fire = fires.AddAt(OstVector_cl(gap, 0.0f, 0.0f), true, false, target);
    // Creating the fire is not enough: the action finds its candidates in the target's own list.
    target->AddFire(fire);
  }
  // Moves the target but not its fire object, so a change in the result comes from the distance to
  // the target.
  void MoveTarget(float gap) {
    target->Place(OstVector_cl(10.0f + gap + 50.0f, 0.0f, 0.0f), 50.0f);
  }
  // The static_cast passes null through, so callers can test the result for a refused push.
  EActionExtinguish* Push(float strength = 20.0f) {
    return static_cast<EActionExtinguish*>(
        person->PushActionExtinguish(ACTION_APPEND, target, strength));
  }

  SoakedPerson* person = nullptr;
  SoakedObject* target = nullptr;
  EFireObject* fire = nullptr;
};

// The reach depends on the equipment: 750 for the hose, 300 for the extinguisher. Being out of
// reach ends the action in two ways, abandoning the queue if no water was given yet and finishing
// normally if some was.
TEST_F(ExtinguishActionTest, ReachIsInclusiveAndTheEndingDependsOnWhetherItSprayed) {
  struct Case {
    uint32_t equipment;
    float reach;
  };
  for (const Case c : {Case{EQUIP_FIREHOSE, 750.0f}, Case{EQUIP_FIRE_EXTINGUISHER, 300.0f}}) {
    SCOPED_TRACE(c.reach);
    // One farther before any water: aborted.
    MakeScene(c.equipment, c.reach + 1.0f);
    ASSERT_NE(Push(), nullptr);
    EXPECT_EQ(Step(person), EAction::kAbandonQueue);
    EXPECT_TRUE(target->received.empty());
    scene.Clear();

    // Exactly the reach sprays; one farther afterwards finishes.
    MakeScene(c.equipment, c.reach);
    EActionExtinguish* action = Push();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(Step(person), EAction::kRunning);
    EXPECT_TRUE(action->HasSprayed());
    EXPECT_EQ(action->GetCurrentFire(), fire);
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].type, ENERGYTYPE_WATER_FROM_OUSIDE);
    // Water counts as negative energy: the strength of 20 arrives as -20.
    EXPECT_FLOAT_EQ(target->received[0].amount, -20.0f);
    MoveTarget(c.reach + 1.0f);
    EXPECT_EQ(Step(person), EAction::kFinished);
    scene.Clear();
  }
}

TEST_F(ExtinguishActionTest, AHoseTurnsThePersonAndGrowsAJetTowardsTheFlame) {
  MakeScene(EQUIP_FIREHOSE, 300.0f);
  EActionExtinguish* action = Push();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  ASSERT_EQ(person->played.size(), 1u);
  EXPECT_EQ(person->played[0].name, "usehose");
  EWaterJet* jet = action->GetWaterJet();
  ASSERT_NE(jet, nullptr);
  EXPECT_TRUE(jet->IsActive());
  EXPECT_FLOAT_EQ(jet->elevation, 25.0f);
  // The jet aims at the fire object at x 300, not at the target's centre at 360.
  EXPECT_FLOAT_EQ(jet->target.x, 300.0f);
  ASSERT_EQ(sounds.samples.size(), 1u);
  EXPECT_EQ(sounds.samples.begin()->second.path, "mod:Audio/FX/equipment/Hose01.wav");
  EXPECT_TRUE(sounds.samples.begin()->second.looping);
  // The action going stops the sound.
  const int handle = action->GetSoundHandle();
  ListOf(person).AbortAll(true);
  ListOf(person).Clear();
  EXPECT_FALSE(sounds.IsPlaying(handle));
}

// Distance decides among the fires that qualify, and a tie goes to the later one in the list. The
// inside fire at 20 loses to those at 100 because the side is checked, not just the distance.
TEST_F(ExtinguishActionTest, NearBurningFiresOfTheRightSideWinTheLaterOfEqualDistances) {
  MakeScene(EQUIP_FIREHOSE, 100.0f);
  // A second burning fire at the same distance, later in the list: it wins.
  EFireObject* same = fires.AddAt(OstVector_cl(100.0f, 0.0f, 0.0f), true, false, target);
  target->AddFire(same);
  // An inside fire nearer: not the outside person's.
  EFireObject* inside = fires.AddAt(OstVector_cl(20.0f, 0.0f, 0.0f), true, true, target);
  target->AddFire(inside);
  EActionExtinguish* action = Push();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  EXPECT_EQ(action->GetCurrentFire(), same);
}

// An empty fire list has two outcomes, depending on whether the action had already chosen a fire.
TEST_F(ExtinguishActionTest, ATargetWithoutFireObjectsAbortsUnlessAFireWasChosen) {
  person = AddFirefighter(EQUIP_FIREHOSE);
  target = AddTarget(ACTOR_OBJECT, OstVector_cl(100.0f, 0.0f, 0.0f), 20.0f);
  ASSERT_NE(Push(), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  scene.Clear();

  // With a fire chosen the action keeps running, without water.
  MakeScene(EQUIP_FIREHOSE, 100.0f);
  ASSERT_NE(Push(), nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  ASSERT_EQ(target->received.size(), 1u);
  fires.Of(fire).burning = false;
  target->GetFireObjects().Clear();
  EXPECT_EQ(Step(person), EAction::kRunning);
  // Still the one entry from the first step: the action runs on but gives no more water.
  EXPECT_EQ(target->received.size(), 1u);
}

// Both endings come at once with the target well within the hose's reach, so distance is not the
// cause.
TEST_F(ExtinguishActionTest, AWreckedOrLoadedTargetEndsTheAction) {
  person = AddFirefighter(EQUIP_FIREHOSE);
  target = AddTarget(ACTOR_VEHICLE, OstVector_cl(200.0f, 0.0f, 0.0f), 50.0f);
  fire = fires.AddAt(OstVector_cl(150.0f, 0.0f, 0.0f), true, false, target);
  target->AddFire(fire);
  vehicles.AddVehicle(target, VT_NOSQUAD).wrecked = true;
  ASSERT_NE(Push(), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
  // Loaded into a container: gone for the action.
  vehicles.Find(target)->wrecked = false;
  SoakedObject* carrier = AddTarget(ACTOR_VEHICLE, OstVector_cl(900.0f, 0.0f, 0.0f), 50.0f);
  target->SetContainerForTest(carrier->GetID());
  ASSERT_NE(Push(), nullptr);
  EXPECT_EQ(Step(person), EAction::kAbandonQueue);
}

// A cannon gets its target and strength in the first step, but water and sound wait until it
// reports being on target.
TEST_F(ExtinguishActionTest, ACannonWaitsUntilItIsOnTargetAndThenSpraysWithItsSound) {
  target = AddTarget(ACTOR_OBJECT, OstVector_cl(500.0f, 0.0f, 0.0f), 50.0f);
  fire = fires.AddAt(OstVector_cl(450.0f, 0.0f, 0.0f), true, false, target);
  target->AddFire(fire);
  SoakedObject* truck = AddTarget(ACTOR_VEHICLE, OstVector_cl(), 50.0f);
  vehicles.AddVehicle(truck, VT_FIREFIGHTERS_TLF);
  // The reach comes from the cannon here. The edges are 400 apart, 500 less the two radii of 50,
  // so 1000 is ample.
  vehicles.CannonOf(truck).range = 1000.0f;
  auto* action =
      static_cast<EActionExtinguish*>(truck->PushActionExtinguish(ACTION_APPEND, target, 30.0f));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(truck), EAction::kRunning);
  EXPECT_EQ(vehicles.CannonOf(truck).target.fire, fire);
  EXPECT_FLOAT_EQ(vehicles.CannonOf(truck).strength, 30.0f);
  EXPECT_FALSE(action->HasSprayed());
  EXPECT_TRUE(target->received.empty());
  EXPECT_TRUE(sounds.samples.empty());
  vehicles.CannonOf(truck).onTarget = true;
  EXPECT_EQ(Step(truck), EAction::kRunning);
  EXPECT_TRUE(action->HasSprayed());
  ASSERT_EQ(target->received.size(), 1u);
  ASSERT_EQ(sounds.samples.size(), 1u);
  EXPECT_EQ(sounds.samples.begin()->second.path, "mod:Audio/FX/vehicles/extinguish01.wav");
  // Finishing clears the role's target and its on-target flag.
  ListOf(truck).AbortAll(true);
  EXPECT_FALSE(vehicles.CannonOf(truck).target.IsSet());
  EXPECT_FALSE(vehicles.CannonOf(truck).onTarget);
}

TEST_F(ExtinguishActionTest, ASaveWhileAnExtinguisherSpraysRestartsItsLoopOnce) {
  MakeScene(EQUIP_FIRE_EXTINGUISHER, 100.0f);
  // Every sample plays under one id, so the restarted handle saves as the
  // first did.
  sounds.fixedId = 5;
  EActionExtinguish* action = Push(12.5f);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  ASSERT_NE(action->GetSprayEffect(), nullptr);
  // The spray loop is the second sample of this sound, played after a first one.
  EXPECT_EQ(sounds.Find(5)->secondPath, "mod:Audio/FX/equipment/fireextinguisher02.wav");
  // Gives the fire an id in the scene, through which the loaded action finds the same fire object
  // again.
  fires.sceneIds.push_back({77, fire});
  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  auto* read = dynamic_cast<EActionExtinguish*>(loaded.GetAction(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetCurrentFire(), fire);
  EXPECT_NE(read->GetSprayEffect(), nullptr);
  EXPECT_TRUE(read->HasSprayed());
  const auto* restarted = sounds.Find(read->GetSoundHandle());
  ASSERT_NE(restarted, nullptr);
  // After loading, the former second sample is started directly as the first and has no successor,
  // so the opening sound is not heard again.
  EXPECT_EQ(restarted->path, "mod:Audio/FX/equipment/fireextinguisher02.wav");
  EXPECT_FALSE(restarted->looping);
  EXPECT_TRUE(restarted->secondPath.empty());
}

// A missing target is turned away at the push, before anything enters the queue.
TEST_F(ExtinguishActionTest, ANullTargetIsRefused) {
  person = AddFirefighter(EQUIP_FIREHOSE);
  EXPECT_EQ(person->PushActionExtinguish(ACTION_APPEND, nullptr, 10.0f), nullptr);
  EXPECT_TRUE(person->GetActionQueue().IsEmpty());
}

}  // namespace
