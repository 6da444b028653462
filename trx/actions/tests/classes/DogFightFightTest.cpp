// The conflict actions: the flash grenade's timing and whom it stuns, the
// weapon, the two fights, the police stop, and their save records.
#include "DogFightFixture.h"
#include "actions/base/ActionPush.h"
#include "actions/base/ActionVars.h"
#include "actions/classes/EActionFight.h"
#include "baselib/math/BLRand.h"
#include "baselib_test/ConsoleVarScope.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"

namespace actions_test {
namespace {

using FightTest = DogFightTest;

// Forgets the current animation, so that the person plays none.
void StopPlaying(RecordingPerson* person) {
  person->SetAnimation(BLString("nothing"), false, false);
  person->played.clear();
}

// At 0.25 s a step, the delay of 2 s is reached in step 8 and the end, 10 s later, in step 48. The
// object is hidden from the explosion on, but the action keeps running until 12 s have passed.
TEST_F(FightTest, AFlashGrenadeExplodesAtItsDelayAndLeavesPlayTenSecondsLater) {
  // Quarter seconds add up exactly.
  game.stepSeconds = 0.25f;
  RecordingObject* grenade = Add(ACTOR_OBJECT);
  auto* flash =
      dynamic_cast<EActionFlashExplosion*>(grenade->PushActionFlashExplosion(ACTION_APPEND, 2.0f));
  ASSERT_NE(flash, nullptr);
  // Seven steps make 1.75 s, just short of the delay.
  for (int step = 1; step <= 7; ++step) EXPECT_EQ(flash->Update(), EAction::kRunning);
  EXPECT_FALSE(flash->HasExploded());
  EXPECT_FALSE(grenade->IsHidden());
  // Elapsed reaches 2.0 in the eighth step.
  EXPECT_EQ(flash->Update(), EAction::kRunning);
  EXPECT_FLOAT_EQ(flash->GetElapsed(), 2.0f);
  EXPECT_TRUE(flash->HasExploded());
  EXPECT_TRUE(grenade->IsHidden());
  for (int step = 9; step <= 47; ++step) EXPECT_EQ(flash->Update(), EAction::kRunning);
  // The result differs from a plain finish: it also tells the caller to take the object out of
  // play.
  EXPECT_EQ(flash->Update(), EAction::kFinishedHide);
  EXPECT_FLOAT_EQ(flash->GetElapsed(), 12.0f);
}

// Places one person for each reason to be stunned or spared, with four of them 100 from the
// grenade and one 2000 away. A step of 1 s is longer than the delay of 0.5 s, so each grenade
// explodes in its first update.
TEST_F(FightTest, AFlashStunsOnlyUninjuredNonSquadPersonsAndWrecksVehiclesOnlyWithTheCheat) {
  game.stepSeconds = 1.0f;
  RecordingPerson* civilian = AddGridPerson(OstVector_cl(100.0f, 0.0f, 0.0f));
  RecordingPerson* squad = AddGridPerson(OstVector_cl(0.0f, 100.0f, 0.0f));
  squad->SetRole(ROLE_SQUAD, false);
  RecordingPerson* injured = AddGridPerson(OstVector_cl(-100.0f, 0.0f, 0.0f));
  injured->SetState(PERSONSTATE_INJURED);
  RecordingPerson* dead = AddGridPerson(OstVector_cl(0.0f, -100.0f, 0.0f));
  dead->SetState(PERSONSTATE_DEAD);
  RecordingPerson* distant = AddGridPerson(OstVector_cl(2000.0f, 0.0f, 0.0f));
  RecordingObject* car = AddGridVehicle(OstVector_cl(150.0f, 150.0f, 0.0f));
  // The idle animation, which marks a person about to be stunned, is started for someone who plays
  // nothing. Without this the civilian would show no sign of it, and old recordings would spoil
  // the check on the others.
  for (RecordingPerson* person : {civilian, squad, injured, dead, distant}) StopPlaying(person);

  RecordingObject* grenade = Add(ACTOR_OBJECT);
  ASSERT_NE(grenade->PushActionFlashExplosion(ACTION_APPEND, 0.5f), nullptr);
  EActionList::ResetListCleared();
  grenade->GetActionQueue().Update();
  // A person about to be stunned that plays nothing first takes its idle
  // animation; the others are left alone.
  EXPECT_TRUE(Played(*civilian, "idle"));
  for (RecordingPerson* person : {squad, injured, dead, distant}) {
    EXPECT_TRUE(person->played.empty());
  }
  // The car stands within reach, about 212 away, yet takes no damage while the cheat is off.
  EXPECT_TRUE(services.damaged.empty());

  baselib_test::ConsoleVarScope cheat(cheat_dorvan, 1.0f);
  // The first grenade has already exploded, so a second is needed to see the effect of the cheat.
  RecordingObject* second = Add(ACTOR_OBJECT);
  ASSERT_NE(second->PushActionFlashExplosion(ACTION_APPEND, 0.5f), nullptr);
  EActionList::ResetListCleared();
  second->GetActionQueue().Update();
  ASSERT_EQ(services.damaged.size(), 1u);
  EXPECT_EQ(services.damaged[0].vehicle, car);
  EXPECT_FLOAT_EQ(services.damaged[0].amount, 100000.0f);
}

// The argument 1 draws the weapon and 0 puts it away. Both are done within one step, so an action
// queued behind them is not held up.
TEST_F(FightTest, EquippingAWeaponFinishesInItsFirstStep) {
  RecordingPerson* officer = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  ASSERT_NE(officer->PushActionEquipWeapon(ACTION_APPEND, 1), nullptr);
  EXPECT_EQ(StepsUntilEmpty(officer), 1);
  EXPECT_EQ(officer->GetEquipment(), EQUIP_PISTOL);
  ASSERT_NE(officer->PushActionEquipWeapon(ACTION_APPEND, 0), nullptr);
  EXPECT_EQ(StepsUntilEmpty(officer), 1);
  EXPECT_EQ(officer->GetEquipment(), EQUIP_NONE);
}

// Sets a squad officer and an opponent 30 apart, near enough for a fight to start. The opponent
// has no squad role, so whether the squad rules apply depends on who is made the owner of the
// fight.
class FistFightTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    officer = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    officer->SetRole(ROLE_SQUAD, false);
    opponent = AddGridPerson(OstVector_cl(30.0f, 0.0f, 0.0f));
  }
  // Takes the owner as a parameter so that a test can let someone other than the officer fight.
  // The action is only queued; the caller steps it by hand.
  EActionFistFight* Start(RecordingPerson* owner) {
    return PushActionInit<EActionFistFight>(owner, ACTION_APPEND, static_cast<EPerson*>(opponent));
  }
  RecordingPerson* officer = nullptr;
  RecordingPerson* opponent = nullptr;
};

// The fight ends by time and not by a fixed number of steps, so it is run at two tick rates. Blows
// are dealt per step: at 20 ticks, 60 steps take the opponent from 600 to 300 and the officer from
// 1000 to 850; at 10 ticks, 30 steps leave 450 and 925.
TEST_F(FistFightTest, ASquadOwnerEndsTheFightWithAWeakerOpponentAfterExactlyThreeSeconds) {
  for (int ticks : {20, 10}) {
    SCOPED_TRACE(ticks);
    baselib_test::ConsoleVarScope rate(tx_tickspersecond, static_cast<float>(ticks));
    ListOf(officer).Clear();
    ListOf(opponent).Clear();
    // Both lose health in each pass, so it is set again here; otherwise the second pass would
    // start from the results of the first.
    officer->SetHealth(1000.0f);
    opponent->SetHealth(600.0f);
    EActionFistFight* fight = Start(officer);
    ASSERT_NE(fight, nullptr);
    // The first step starts the fight; then 3 x ticks fighting steps.
    ASSERT_EQ(fight->Update(), EAction::kRunning);
    // Covers all fighting steps but the last. The update after the loop is number 3 x ticks, the
    // one that must switch to the ending.
    for (int step = 1; step < 3 * ticks; ++step) {
      ASSERT_EQ(fight->Update(), EAction::kRunning);
      ASSERT_FALSE(fight->IsEnding());
    }
    EXPECT_EQ(fight->Update(), EAction::kRunning);
    EXPECT_TRUE(fight->IsEnding());
    // The counter starts over when the ending begins.
    EXPECT_EQ(fight->GetStepCount(), 0);
    EXPECT_TRUE(Played(*officer, "fistfightend01"));
    EXPECT_TRUE(Played(*opponent, "fistfightend02"));
    // The squad owner deals 0.5 % and takes 0.25 % of MaxHealth per step.
    EXPECT_NEAR(opponent->GetHealth(), 600.0f - 3 * ticks * 5.0f, 1e-2f);
    EXPECT_NEAR(officer->GetHealth(), 1000.0f - 3 * ticks * 2.5f, 1e-2f);
    // With the end animations done the fight is over.
    EXPECT_EQ(fight->Update(), EAction::kFinished);
  }
}

// When the opponent is still the stronger at the three-second mark, a random value decides. After
// 60 steps the officer has 500 - 150 = 350 and the opponent 1000 - 300 = 700, so the draw is
// needed for each seed.
TEST_F(FistFightTest, AStrongerOpponentLosesAtTheMarkOnlyOnAnEvenRandomValue) {
  for (unsigned int seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    BLSrand(seed);
    const bool expectEnd = BLRand() % 2 == 0;
    ListOf(officer).Clear();
    ListOf(opponent).Clear();
    officer->SetHealth(500.0f);
    opponent->SetHealth(1000.0f);
    EActionFistFight* fight = Start(officer);
    ASSERT_NE(fight, nullptr);
    // Seeding again makes the fight draw the value already looked at above. This holds as long as
    // the fight takes no other value from BLRand before the mark; a new draw added earlier would
    // break the prediction.
    BLSrand(seed);
    // 61 updates: one to start the fight and 60 to reach the mark.
    for (int step = 0; step <= 3 * 20; ++step) ASSERT_EQ(fight->Update(), EAction::kRunning);
    EXPECT_EQ(fight->IsEnding(), expectEnd);
  }
}

// Runs past two three-second marks, 1 + 120 updates, to show that the mark ends nothing when the
// owner is not in the squad.
TEST_F(FistFightTest, AFightWhoseOwnerIsNoSquadMemberNeverEndsAtTheMark) {
  // Starts the random sequence at a fixed place, so that the blows are the same in each run.
  Ostra::Game.SetRandIndex(0);
  RecordingPerson* brawler = AddGridPerson(OstVector_cl(-20.0f, 0.0f, 0.0f));
  // Random blows of at most 0.5 % a step cannot hurt either in 121 steps.
  EActionFistFight* fight = Start(brawler);
  ASSERT_NE(fight, nullptr);
  for (int step = 0; step <= 2 * 3 * 20; ++step) {
    ASSERT_EQ(fight->Update(), EAction::kRunning);
    ASSERT_FALSE(fight->IsEnding());
  }
}

// Distinguishes the two ways to stop. A fight already under way finishes normally when the persons
// part, so the queue goes on; one that cannot start abandons the queue. The person fight differs:
// distance merely finishes it, and a victim who is gone abandons the queue.
TEST_F(FistFightTest, FightsEndWhenThePersonsPartOrTheOtherIsGone) {
  EActionFistFight* fight = Start(officer);
  ASSERT_NE(fight, nullptr);
  ASSERT_EQ(fight->Update(), EAction::kRunning);
  opponent->SetPosition(OstVector_cl(200.0f, 0.0f, 0.0f));
  // The grid is told of the new place as well, since the position was changed by hand.
  EnterGrid(opponent);
  EXPECT_EQ(fight->Update(), EAction::kFinished);

  // Too far at the start, or arrested: the queue is abandoned at once.
  EActionFistFight* far = Start(officer);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->Update(), EAction::kAbandonQueue);

  auto* beating =
      dynamic_cast<EActionFightPerson*>(officer->PushActionFightPerson(ACTION_APPEND, opponent));
  ASSERT_NE(beating, nullptr);
  EXPECT_EQ(beating->Update(), EAction::kFinished);
  scene.RemoveActor(opponent);
  // The person has left the scene, so the fixture's pointer must not be used again.
  opponent = nullptr;
  EXPECT_EQ(beating->Update(), EAction::kAbandonQueue);
}

// With only 3 health left, a few blows are enough to injure the victim. The fight has to notice
// the changed state and finish by itself.
TEST_F(FistFightTest, APersonFightEndsWhenTheVictimIsHurt) {
  opponent->SetHealth(3.0f);
  auto* beating =
      dynamic_cast<EActionFightPerson*>(officer->PushActionFightPerson(ACTION_APPEND, opponent));
  ASSERT_NE(beating, nullptr);
  BLSrand(7);
  int result = beating->Update();
  EXPECT_EQ(result, EAction::kRunning);
  // The bound keeps a fight that never hurts the victim from running forever; the result check
  // below would then fail.
  for (int step = 0; step < 200 && result == EAction::kRunning; ++step) {
    result = beating->Update();
  }
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_GE(opponent->GetState(), PERSONSTATE_INJURED);
}

// Both persons are 60 from the officer and within the radius of 100, so direction alone decides
// who is stopped. The mission records each request before it answers.
TEST_F(FightTest, APoliceStopBlocksWhatIsInFrontUnlessTheMissionRefuses) {
  game.hasMission = true;
  RecordingPerson* officer = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  // The officer looks along +x.
  RecordingPerson* ahead = AddGridPerson(OstVector_cl(60.0f, 0.0f, 0.0f));
  RecordingPerson* behind = AddGridPerson(OstVector_cl(-60.0f, 0.0f, 0.0f));
  auto* halt = PushActionInit<EActionHalt>(officer, ACTION_APPEND, 100.0f, EActionHalt::kPersons);
  ASSERT_NE(halt, nullptr);
  EXPECT_EQ(halt->Update(), EAction::kRunning);
  EXPECT_TRUE(Played(*officer, "stopperson"));
  ASSERT_EQ(mission_.halts.size(), 1u);
  EXPECT_EQ(mission_.halts[0].actor, ahead);
  (void)behind;

  // A refusal does not end the action: the person ahead is asked about again, which brings the
  // count to 2, and the halt keeps running.
  mission_.haltAnswer = false;
  EXPECT_EQ(halt->Update(), EAction::kRunning);
  EXPECT_EQ(mission_.halts.size(), 2u);
}

// Both vehicles are in front and within 150, the second at about 85, so their heading makes the
// difference.
TEST_F(FightTest, StoppingVehiclesIgnoresThoseThatDriveAwayEvenInFront) {
  game.hasMission = true;
  RecordingPerson* officer = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  OstMatrix3x3_cl towardsOfficer;
  // Looking from (1, 0, 0) to the origin gives a rotation that faces -x, towards the officer. The
  // other vehicle keeps its starting rotation along +x.
  Ostra::Math.MatrixLookAt(OstVector_cl(1.0f, 0.0f, 0.0f), OstVector_cl(0.0f, 0.0f, 0.0f),
                           towardsOfficer);
  RecordingObject* oncoming = AddGridVehicle(OstVector_cl(80.0f, 0.0f, 0.0f));
  oncoming->SetRotation(towardsOfficer);
  // In front as well, but heading the officer's way.
  RecordingObject* leaving = AddGridVehicle(OstVector_cl(80.0f, 30.0f, 0.0f));
  auto* halt = PushActionInit<EActionHalt>(officer, ACTION_APPEND, 150.0f, EActionHalt::kVehicles);
  ASSERT_NE(halt, nullptr);
  EXPECT_EQ(halt->Update(), EAction::kRunning);
  EXPECT_TRUE(Played(*officer, "stopvehicle"));
  EXPECT_EQ(officer->GetEquipment(), EQUIP_REDIRECTSIGN);
  ASSERT_EQ(mission_.halts.size(), 1u);
  EXPECT_EQ(mission_.halts[0].actor, oncoming);
  (void)leaving;

  // Aborted, the officer puts the sign away.
  halt->Finish(true);
  EXPECT_EQ(officer->GetEquipment(), EQUIP_NONE);
}

// Queues the five actions on one person without running them, so the loaded ones must show the
// values they were pushed with. Persons are compared by id, and the order in the list must survive
// as well.
TEST_F(FightTest, TheConflictRecordsRoundTrip) {
  game.stepSeconds = 0.25f;
  RecordingPerson* officer = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
  RecordingPerson* other = AddGridPerson(OstVector_cl(30.0f, 0.0f, 0.0f));
  ASSERT_NE(officer->PushActionFightPerson(ACTION_APPEND, other), nullptr);
  ASSERT_NE(PushActionInit<EActionFistFight>(officer, ACTION_APPEND, static_cast<EPerson*>(other)),
            nullptr);
  auto* flash =
      dynamic_cast<EActionFlashExplosion*>(officer->PushActionFlashExplosion(ACTION_APPEND, 4.0f));
  ASSERT_NE(flash, nullptr);
  ASSERT_NE(officer->PushActionEquipWeapon(ACTION_APPEND, 1), nullptr);
  ASSERT_NE(PushActionInit<EActionHalt>(officer, ACTION_APPEND, 250.0f, EActionHalt::kVehicles),
            nullptr);

  EActionList loaded;
  SaveAndLoad(ListOf(officer), loaded);
  ASSERT_EQ(loaded.GetCount(), 5);
  auto* fight = dynamic_cast<EActionFightPerson*>(loaded.GetAction(0));
  ASSERT_NE(fight, nullptr);
  EXPECT_EQ(fight->GetVictimId(), other->GetID());
  auto* fist = dynamic_cast<EActionFistFight*>(loaded.GetAction(1));
  ASSERT_NE(fist, nullptr);
  EXPECT_EQ(fist->GetOpponentId(), other->GetID());
  auto* grenade = dynamic_cast<EActionFlashExplosion*>(loaded.GetAction(2));
  ASSERT_NE(grenade, nullptr);
  EXPECT_FLOAT_EQ(grenade->GetDelay(), 4.0f);
  // Compares whether an effect exists, not which one, so the check holds with or without a smoke
  // effect.
  EXPECT_EQ(grenade->GetSmokeEffect() != nullptr, flash->GetSmokeEffect() != nullptr);
  EXPECT_FALSE(grenade->HasExploded());
  auto* weapon = dynamic_cast<EActionEquipWeapon*>(loaded.GetAction(3));
  ASSERT_NE(weapon, nullptr);
  EXPECT_TRUE(weapon->IsDraw());
  auto* halt = dynamic_cast<EActionHalt*>(loaded.GetAction(4));
  ASSERT_NE(halt, nullptr);
  EXPECT_FLOAT_EQ(halt->GetRadius(), 250.0f);
  EXPECT_EQ(halt->GetMode(), EActionHalt::kVehicles);
}

}  // namespace
}  // namespace actions_test
