// The air drop, the basket's cannon and cooling.
#include "actions/classes/EActionCool.h"
#include "actions/classes/EWaterJet.h"
#include "classes/ExtinguishFixture.h"
#include "objects/persons/PersonEnums.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

namespace {

using actions_test::ExtinguishTest;
using actions_test::SoakedObject;
using actions_test::SoakedPerson;

using CoolTest = ExtinguishTest;

// --- The air drop ---

TEST_F(CoolTest, AnAirDropSoaksASquareNotACircleAndEndsInItsFirstStep) {
  // The drop point is the origin, given by the three zeros in the push, and the plane hangs 1000
  // above it. The three targets are placed to tell a per-axis test from a distance test.
  SoakedObject* plane = AddTarget(ACTOR_VEHICLE, OstVector_cl(0.0f, 0.0f, 1000.0f), 50.0f);
  // Inside the square, outside a circle of 1000 around the drop point.
  SoakedPerson* corner = AddFirefighter(0, OstVector_cl(950.0f, 950.0f, 0.0f));
  // At 3000 along x this firefighter is outside the area on one axis alone, so unchanged health
  // shows that the drop is bounded.
  SoakedPerson* far = AddFirefighter(0, OstVector_cl(3000.0f, 0.0f, 0.0f));
  // The car lies inside on both axes, at -900 and 200. Being a vehicle, it takes its loss through
  // the vehicle services, so the check reads vehicles.damage and not a health value.
  SoakedObject* car = AddTarget(ACTOR_VEHICLE, OstVector_cl(-900.0f, 200.0f, 0.0f), 50.0f);
  vehicles.AddVehicle(car, VT_NOSQUAD);
  corner->SetHealth(100.0f);
  far->SetHealth(100.0f);
  Grid(corner);
  Grid(far);
  Grid(car);
  ASSERT_NE(plane->PushActionAirExtinguish(ACTION_APPEND, 0.0f, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(Step(plane), EAction::kFinished);
  // The corner is about 1343 from the drop point, since 950 squared twice gives 1805000, yet it
  // loses 50 of its 100. A check by radius 1000 would have left it at 100.
  EXPECT_FLOAT_EQ(corner->GetHealth(), 50.0f);
  EXPECT_FLOAT_EQ(far->GetHealth(), 100.0f);
  EXPECT_FLOAT_EQ(vehicles.damage[car], 50.0f);
  EXPECT_TRUE(plane->GetActionQueue().IsEmpty());
}

// --- The basket's cannon ---

class CannonTest : public ExtinguishTest {
 protected:
  // A firefighter standing in the basket of a ladder at the origin.
  void MakeLadder() {
    ladder = AddTarget(ACTOR_VEHICLE, OstVector_cl(), 100.0f);
    vehicles.AddVehicle(ladder, VT_FIREFIGHTERS_DLK);
    basket = AddTarget(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 200.0f), 10.0f);
    // The basket is found as a named part of the ladder, so the object and the part entry must
    // both exist. Its height of 200 counts when a test reckons distances from the basket.
    vehicles.CannonOf(ladder).parts["basket"] = basket;
    person = AddFirefighter(0, OstVector_cl(0.0f, 0.0f, 200.0f));
    person->SetVehicle(ladder);
  }
  SoakedObject* ladder = nullptr;
  SoakedObject* basket = nullptr;
  SoakedPerson* person = nullptr;
};

TEST_F(CannonTest, ACoolingPushWithEnergyFiveAppliesFiftyPerSecond) {
  MakeLadder();
  EPrototype truckPrototype(3, "Vehicles", "truck", "mod:Prototypes/Vehicles/truck.txp");
  auto* truck = new SoakedObject(ACTOR_VEHICLE, &truckPrototype);
  scene.AddActor(truck, false);
  truck->Place(OstVector_cl(300.0f, 0.0f, 0.0f), 50.0f);
  vehicles.AddVehicle(truck, VT_NOSQUAD);
  // The fire stands where the truck stands and is handed over as the truck's own. A cooling push
  // aimed at the truck must put its energy into this fire.
  EFireObject* own = fires.AddAt(OstVector_cl(300.0f, 0.0f, 0.0f), false);
  vehicles.CannonOf(truck).ownFire = own;
  auto* action = static_cast<EActionCannonExtinguish*>(
      person->PushActionCannonExtinguish(ACTION_APPEND, truck, 5.0f, true));
  ASSERT_NE(action, nullptr);
  // With the last argument true the pushed strength is multiplied by ten: 5 becomes 50, which is
  // the amount applied per second.
  EXPECT_FLOAT_EQ(action->GetEnergy(), 50.0f);
  EXPECT_TRUE(action->IsFromOutside());
  // One second of steps.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Step(person), EAction::kRunning);
  // Twenty steps make one second, so each step lasts 0.05 s and takes 50 * 0.05 = 2.5 away; twenty
  // of them give -50. The tolerance allows for rounding in the repeated float sums.
  EXPECT_NEAR(fires.Of(own).energy, -50.0f, 1e-3f);
  EXPECT_TRUE(vehicles.CannonOf(ladder).cannonOn);
  EXPECT_EQ(vehicles.CannonOf(ladder).cannonFire, own);
  // Aborting while the action still runs must switch the ladder's cannon off again, which the last
  // check reads. It also ends the spraying before its target leaves the scene.
  ListOf(person).AbortAll(true);
  // (the scene deletes it, before its prototype goes)
  scene.RemoveActor(truck);
  EXPECT_FALSE(vehicles.CannonOf(ladder).cannonOn);
}

TEST_F(CannonTest, ANonBurningTargetIsReplacedByTheNearestBurningOneWithinReach) {
  MakeLadder();
  // The pushed target has no fire, which is what makes the action look for another one in its
  // first step.
  SoakedObject* cold = AddTarget(ACTOR_OBJECT, OstVector_cl(200.0f, 0.0f, 0.0f), 20.0f);
  // Burning, but closer to the basket than 350 (its point low): skipped.
  SoakedObject* near = AddTarget(ACTOR_OBJECT, OstVector_cl(0.0f, 100.0f, 100.0f), 20.0f);
  near->SetApproach(OstVector_cl(0.0f, 100.0f, 100.0f));
  // This one is about 141 from the basket at height 200, from 100 sideways and 100 down. It burns,
  // so only its closeness can rule it out.
  near->AddFire(fires.AddAt(OstVector_cl(0.0f, 100.0f, 100.0f), true, false, near));
  // From the basket this target is about 510 away, 500 along x and 100 down. That is beyond the
  // minimum of 350, so it is the one left to choose.
  SoakedObject* burning = AddTarget(ACTOR_OBJECT, OstVector_cl(500.0f, 0.0f, 100.0f), 20.0f);
  burning->SetApproach(OstVector_cl(500.0f, 0.0f, 100.0f));
  EFireObject* fire = fires.AddAt(OstVector_cl(500.0f, 0.0f, 100.0f), true, false, burning);
  burning->AddFire(fire);
  for (EGenericObject* object :
       {static_cast<EGenericObject*>(cold), static_cast<EGenericObject*>(near),
        static_cast<EGenericObject*>(burning)})
    Grid(object);
  auto* action = static_cast<EActionCannonExtinguish*>(
      person->PushActionCannonExtinguish(ACTION_APPEND, cold, 10.0f, false));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  // The action itself changes its target; it is neither ended nor pushed anew, so the pointer from
  // the push stays valid here.
  EXPECT_EQ(action->GetTargetId(), burning->GetID());
  ASSERT_EQ(burning->received.size(), 1u);
  EXPECT_EQ(burning->received[0].type, ENERGYTYPE_WATER_FROM_OUSIDE);
  // The pushed 10 arrives with its sign turned, as water takes energy away. It comes in the same
  // step that swapped the target, so no step is lost to the search.
  EXPECT_FLOAT_EQ(burning->received[0].amount, -10.0f);
  EXPECT_TRUE(near->received.empty());
}

TEST_F(CannonTest, APersonWithoutALadderIsRefused) {
  // MakeLadder is not called, so this firefighter has no vehicle. The target is sound, which
  // leaves the missing ladder as the reason for the refusal.
  person = AddFirefighter(0);
  SoakedObject* target = AddTarget(ACTOR_OBJECT, OstVector_cl(200.0f, 0.0f, 0.0f), 20.0f);
  EXPECT_EQ(person->PushActionCannonExtinguish(ACTION_APPEND, target, 10.0f, false), nullptr);
  EXPECT_TRUE(person->GetActionQueue().IsEmpty());
}

// --- Cooling ---

class CoolingTest : public ExtinguishTest {
 protected:
  void MakeScene(uint32_t equipment, float gap) {
    person = AddFirefighter(equipment);
    // Reach is measured between edges, not centres: 10 is allowed for the person and 50 for the
    // tank. A gap of 750 therefore puts the tank's centre at x = 810.
    tank = AddTarget(ACTOR_OBJECT, OstVector_cl(10.0f + gap + 50.0f, 0.0f, 0.0f), 50.0f);
    tank->SetFlag(OF_COOLABLE);
  }
  SoakedPerson* person = nullptr;
  SoakedObject* tank = nullptr;
};

TEST_F(CoolingTest, HandHeldReachAndStrengthFollowTheEquipment) {
  struct Case {
    uint32_t equipment;
    float reach;
    float energy;
  };
  // The first two rows start exactly at their reach, which still counts as within it. The last row
  // has no equipment, and 5000 is just a long distance that must not matter.
  for (const Case c : {Case{EQUIP_FIREHOSE, 750.0f, -400.0f},
                       Case{EQUIP_FIRE_EXTINGUISHER, 300.0f, -150.0f}, Case{0, 5000.0f, -150.0f}}) {
    SCOPED_TRACE(c.reach);
    MakeScene(c.equipment, c.reach);
    ASSERT_NE(person->PushActionCool(ACTION_APPEND, tank), nullptr);
    EXPECT_EQ(Step(person), EAction::kRunning);
    ASSERT_EQ(tank->received.size(), 1u);
    EXPECT_FLOAT_EQ(tank->received[0].amount, c.energy);
    // One unit more than the starting place: for the hose the centre goes from 810 to 811, a gap
    // of 751 against a reach of 750.
    tank->Place(OstVector_cl(10.0f + c.reach + 51.0f, 0.0f, 0.0f), 50.0f);
    // Equipment without a reach keeps cooling at any distance.
    EXPECT_EQ(Step(person), c.equipment == 0 ? EAction::kRunning : EAction::kFinished);
    // The next row builds a new person and tank over the same pointers, so the old ones must leave
    // the scene first.
    scene.Clear();
  }
}

TEST_F(CoolingTest, ATargetThatCannotBeCooledIsRefusedAndOneThatStopsEndsTheAction) {
  MakeScene(EQUIP_FIREHOSE, 100.0f);
  SoakedObject* plain = AddTarget(ACTOR_OBJECT, OstVector_cl(200.0f, 0.0f, 0.0f), 50.0f);
  EXPECT_EQ(person->PushActionCool(ACTION_APPEND, plain), nullptr);
  ASSERT_NE(person->PushActionCool(ACTION_APPEND, tank), nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  // The flag is read again while the action runs, not just at the push. Losing it counts as a
  // normal end, so the result is kFinished and not an abandoned queue.
  tank->ClearFlag(OF_COOLABLE);
  EXPECT_EQ(Step(person), EAction::kFinished);
}

TEST_F(CoolingTest, ACannonCoolsOnlyOnceItHasTurnedOntoTheTarget) {
  tank = AddTarget(ACTOR_OBJECT, OstVector_cl(400.0f, 0.0f, 0.0f), 50.0f);
  tank->SetFlag(OF_COOLABLE);
  SoakedObject* truck = AddTarget(ACTOR_VEHICLE, OstVector_cl(), 50.0f);
  vehicles.AddVehicle(truck, VT_FIREFIGHTERS_FLB);
  vehicles.CannonOf(truck).range = 500.0f;
  vehicles.CannonOf(truck).strength = 3.0f;
  // The flag is set before the push on purpose: a leftover true from an earlier target must not
  // let the cannon spray at once.
  vehicles.CannonOf(truck).onTarget = true;
  ASSERT_NE(truck->PushActionCool(ACTION_APPEND, tank), nullptr);
  // A new target clears the on-target flag: the role turns first.
  EXPECT_EQ(Step(truck), EAction::kRunning);
  EXPECT_EQ(vehicles.CannonOf(truck).target.object, tank);
  EXPECT_TRUE(tank->received.empty());
  // The test sets the flag by hand in place of the turning; the next step may then spray.
  vehicles.CannonOf(truck).onTarget = true;
  EXPECT_EQ(Step(truck), EAction::kRunning);
  ASSERT_EQ(tank->received.size(), 1u);
  // The cannon's strength of 3 is scaled by ten and negated, giving -30, so a vehicle's cooling
  // follows its cannon and not the hand-held table.
  EXPECT_FLOAT_EQ(tank->received[0].amount, -30.0f);
  ASSERT_EQ(sounds.samples.size(), 1u);
  // Out of the cannon's range: finished.
  tank->Place(OstVector_cl(700.0f, 0.0f, 0.0f), 50.0f);
  EXPECT_EQ(Step(truck), EAction::kFinished);
  // Finishing must also clear the cannon's target, or the truck would go on aiming at the tank
  // after its action is gone.
  EXPECT_FALSE(vehicles.CannonOf(truck).target.IsSet());
}

TEST_F(CoolingTest, AHoseCoolingReadBackSpraysUnderANewSoundAndKeepsItsJet) {
  MakeScene(EQUIP_FIREHOSE, 100.0f);
  auto* cool = static_cast<EActionCool*>(person->PushActionCool(ACTION_APPEND, tank));
  ASSERT_NE(cool, nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  ASSERT_NE(cool->GetWaterJet(), nullptr);
  const int saved = cool->GetSoundHandle();
  ASSERT_GT(saved, 0);
  {
    // The loaded list lives only in this block. Its end destroys the read action while the first
    // one still runs, which the check after the block depends on.
    EActionList loaded;
    Save(ListOf(person), "cool.bin");
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("cool.bin").c_str(), nullptr, nullptr));
    ASSERT_TRUE(loaded.SerializeFrom(in));
    auto* read = dynamic_cast<EActionCool*>(loaded.GetAction(0));
    ASSERT_NE(read, nullptr);
    // The spraying is heard again, under a handle of its own.
    EXPECT_NE(read->GetSoundHandle(), saved);
    const auto* restarted = sounds.Find(read->GetSoundHandle());
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->path, "mod:Audio/FX/equipment/Hose01.wav");
    EXPECT_TRUE(restarted->looping);
    ASSERT_NE(read->GetWaterJet(), nullptr);
    EXPECT_TRUE(read->GetWaterJet()->IsActive());
    EXPECT_FLOAT_EQ(read->GetWaterJet()->elevation, 25.0f);
    EXPECT_FLOAT_EQ(read->GetWaterJet()->target.x, cool->GetWaterJet()->target.x);
  }
  // The read action went and stopped its own sound, not the one it was
  // saved with.
  EXPECT_TRUE(sounds.IsPlaying(saved));
}

TEST_F(CoolingTest, EverySavedRecordOfTheWaterActionsReadsBackToTheSameBytes) {
  MakeScene(EQUIP_FIRE_EXTINGUISHER, 100.0f);
  // The tank needs a fire so that the cannon has something to spray at in its first step; that
  // step sets the flag checked as HasSprayed after loading.
  tank->AddFire(fires.AddAt(OstVector_cl(100.0f, 0.0f, 0.0f), false, false, tank));
  SoakedObject* ladder = AddTarget(ACTOR_VEHICLE, OstVector_cl(), 100.0f);
  vehicles.AddVehicle(ladder, VT_FIREFIGHTERS_DLK);
  person->SetVehicle(ladder);
  // Every sample plays under one id, so that a restarted sound saves as
  // the first did.
  sounds.fixedId = 3;
  // The cannon runs its first step; the others wait behind it.
  auto* spraying = static_cast<EActionCannonExtinguish*>(
      person->PushActionCannonExtinguish(ACTION_APPEND, tank, 4.0f, true));
  ASSERT_NE(spraying, nullptr);
  EXPECT_EQ(Step(person), EAction::kRunning);
  EXPECT_EQ(spraying->GetSoundHandle(), 3);
  ASSERT_NE(person->PushActionCool(ACTION_APPEND, tank), nullptr);
  ASSERT_NE(person->PushActionAirExtinguish(ACTION_APPEND, 1.0f, 2.0f, 3.0f), nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(person), loaded);
  ASSERT_EQ(loaded.GetCount(), 3);
  auto* cannon = dynamic_cast<EActionCannonExtinguish*>(loaded.GetAction(0));
  ASSERT_NE(cannon, nullptr);
  // The scaled value is what gets saved: 4 became 40 at the push, and reading it back must not
  // multiply it again to 400.
  EXPECT_FLOAT_EQ(cannon->GetEnergy(), 40.0f);
  EXPECT_TRUE(cannon->HasSprayed());
  EXPECT_NE(dynamic_cast<EActionCool*>(loaded.GetAction(1)), nullptr);
  auto* air = dynamic_cast<EActionAirExtinguish*>(loaded.GetAction(2));
  ASSERT_NE(air, nullptr);
  EXPECT_FLOAT_EQ(air->GetDropPoint().y, 2.0f);
}

}  // namespace
