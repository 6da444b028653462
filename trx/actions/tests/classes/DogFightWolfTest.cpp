// The wolves' actions: the attack's cycle and its ends, waiting for the
// pack in an area, and their save records.
#include "DogFightFixture.h"
#include "actions/classes/EActionWolf.h"
#include "ostra71/game/OstGame.h"

namespace actions_test {
namespace {

// Steps the wolf's attack and the pack's wait through a person's action queue and checks when
// bites land, what ends each action and what a save keeps. Each test starts with a wolf at the
// origin and a victim 40 units along x, both with bounds and a place in the grid. The recorded
// services answer the ground speed, so a test closes the ground through areaSpeed. Refusals show
// up as a null result of the push, later ends as an emptied or changed queue.
class WolfTest : public DogFightTest {
 protected:
  void SetUp() override {
    DogFightTest::SetUp();
    wolf = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    victim = AddGridPerson(OstVector_cl(40.0f, 0.0f, 0.0f));
  }
  PathPerson* wolf = nullptr;
  RecordingPerson* victim = nullptr;
};

TEST_F(WolfTest, AnAlreadyInjuredVictimEndsTheAttackInItsFirstStep) {
  // The push below still succeeds, so the injury is noticed by the step and not when the action is
  // queued.
  victim->SetState(PERSONSTATE_INJURED);
  const float health = victim->GetHealth();
  ASSERT_NE(wolf->PushActionWolfAttack(ACTION_APPEND, victim), nullptr);
  EXPECT_EQ(StepsUntilEmpty(wolf), 1);
  EXPECT_FLOAT_EQ(victim->GetHealth(), health);
  EXPECT_FALSE(Played(*wolf, "attack"));
}

TEST_F(WolfTest, TheFirstBiteComesAfterOneSecondAndTheNextFiveSecondsLater) {
  auto* attack =
      dynamic_cast<EActionWolfAttack*>(wolf->PushActionWolfAttack(ACTION_APPEND, victim));
  ASSERT_NE(attack, nullptr);
  // Both bites are compared with this one amount: a bite takes a quarter of the full health, not
  // of what is left.
  const float quarter = victim->GetMaxHealth() * 0.25f;
  std::vector<int> biteSteps;
  float health = victim->GetHealth();
  // 130 steps of 0.05 s are 6.5 s, enough for the bites near steps 21 and 121 and too short for a
  // third near 221.
  for (int step = 1; step <= 130 && !wolf->GetActionQueue().IsEmpty(); ++step) {
    wolf->GetActionQueue().Update();
    if (victim->GetHealth() < health) {
      EXPECT_NEAR(health - victim->GetHealth(), quarter, 1e-3f);
      health = victim->GetHealth();
      biteSteps.push_back(step);
    }
  }
  // 20 steps of 0.05 s, then 100 steps; the counted-down timer may reach
  // 0 one step either side.
  ASSERT_EQ(biteSteps.size(), 2u);
  EXPECT_NEAR(biteSteps[0], 21, 1);
  EXPECT_NEAR(biteSteps[1] - biteSteps[0], 100, 1);
  // The victim was held in place before the first bite.
  EXPECT_TRUE(Played(*victim, "fistfight01"));
  EXPECT_EQ(services.columns.front(), EActionWolfAttack::kWolfColumn);
}

TEST_F(WolfTest, TheAttackEndsWhenTheVictimGetsAwayOrStandsOnClosedGround) {
  ASSERT_NE(wolf->PushActionWolfAttack(ACTION_APPEND, victim), nullptr);
  victim->SetPosition(OstVector_cl(200.0f, 0.0f, 0.0f));
  // SetPosition is followed by EnterGrid so that bounds and grid entry move along; here they then
  // span x from 190 to 210.
  EnterGrid(victim);
  EXPECT_EQ(StepsUntilEmpty(wolf), 1);

  victim->SetPosition(OstVector_cl(40.0f, 0.0f, 0.0f));
  EnterGrid(victim);
  // The victim is back at 40, so only the zero speed can end this second attack.
  services.areaSpeed = 0.0f;
  ASSERT_NE(wolf->PushActionWolfAttack(ACTION_APPEND, victim), nullptr);
  EXPECT_EQ(StepsUntilEmpty(wolf), 1);

  // A victim that is gone abandons the queue.
  services.areaSpeed = 1.0f;
  ASSERT_NE(wolf->PushActionWolfAttack(ACTION_APPEND, victim), nullptr);
  // The wait behind the attack tells abandoning from finishing: a merely finished attack would
  // leave it in the queue.
  ASSERT_NE(wolf->PushActionWait(ACTION_APPEND, 10.0f), nullptr);
  scene.RemoveActor(victim);
  EActionList::ResetListCleared();
  wolf->GetActionQueue().Update();
  EXPECT_TRUE(wolf->GetActionQueue().IsEmpty());
}

TEST_F(WolfTest, ASaveBetweenTwoBitesKeepsTheTimer) {
  ASSERT_NE(wolf->PushActionWolfAttack(ACTION_APPEND, victim), nullptr);
  // 40 steps are 2 s, after the first bite near step 21 and well before the second near step 121.
  for (int i = 0; i < 40; ++i) wolf->GetActionQueue().Update();
  auto* running = dynamic_cast<EActionWolfAttack*>(ListOf(wolf).GetFirstAction());
  ASSERT_NE(running, nullptr);
  EActionList loaded;
  SaveAndLoad(ListOf(wolf), loaded);
  auto* attack = dynamic_cast<EActionWolfAttack*>(loaded.GetFirstAction());
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->GetVictimId(), victim->GetID());
  EXPECT_FLOAT_EQ(attack->GetTimer(), running->GetTimer());
  EXPECT_EQ(attack->IsFaced(), running->IsFaced());
  EXPECT_EQ(attack->IsReleased(), running->IsReleased());
}

TEST_F(WolfTest, APackOfOneSetsOffOnceTheWolfIsInsideTheArea) {
  // The area surrounds the wolf at the origin, and a pack size of 1 is filled by the wolf alone.
  EVirtualObject* area = AddArea(-100.0f, -100.0f, 100.0f, 100.0f, false);
  EPath* path = AddPath("wolfpath");
  path->GetPolygon().AddPoint(500.0f, 0.0f, 0.0f);
  path->GetPolygon().AddPoint(900.0f, 0.0f, 0.0f);
  wolf->TakePath(path, true);
  auto* wait = wolf->PushActionWolfpackWait(ACTION_APPEND, area, 1);
  ASSERT_NE(wait, nullptr);

  EActionList::ResetListCleared();
  wolf->GetActionQueue().Update();
  // Walk to the first node, wait a random time, follow the path.
  ASSERT_EQ(ListOf(wolf).GetCount(), 4);
  EXPECT_EQ(ListOf(wolf).GetFirstAction(), wait);
  EXPECT_STREQ(ListOf(wolf).GetAction(2)->GetClassName(), "EActionWait");
  EXPECT_STREQ(ListOf(wolf).GetAction(3)->GetClassName(), "EActionUsePath");
  EActionList::ResetListCleared();
  wolf->GetActionQueue().Update();
  // The second update ends the wait. Its pointer is only compared here, since the action may no
  // longer exist.
  EXPECT_NE(ListOf(wolf).GetFirstAction(), wait);
}

TEST_F(WolfTest, AWolfOutsideTheAreaWalksInFirstAndAPackThatNeverFillsKeepsWaiting) {
  EVirtualObject* area = AddArea(1000.0f, 1000.0f, 1200.0f, 1200.0f, false);
  auto* wait = wolf->PushActionWolfpackWait(ACTION_APPEND, area, 3);
  ASSERT_NE(wait, nullptr);
  EActionList::ResetListCleared();
  wolf->GetActionQueue().Update();
  // The walk into the area stands before the wait.
  ASSERT_EQ(ListOf(wolf).GetCount(), 2);
  // The wait has moved from index 0 to 1, so exactly one action was put in front of it.
  EXPECT_EQ(ListOf(wolf).GetAction(1), wait);

  // Inside, with one other waiting wolf: two of three never complete.
  ListOf(wolf).Clear();
  wolf->SetPosition(OstVector_cl(1100.0f, 1100.0f, 0.0f));
  EnterGrid(wolf);
  RecordingPerson* other = AddGridPerson(OstVector_cl(1050.0f, 1050.0f, 0.0f));
  ASSERT_NE(other->PushActionWolfpackWait(ACTION_APPEND, area, 3), nullptr);
  auto* waiting =
      dynamic_cast<EActionWolfpackWait*>(wolf->PushActionWolfpackWait(ACTION_APPEND, area, 3));
  ASSERT_NE(waiting, nullptr);
  for (int i = 0; i < 200; ++i) {
    EActionList::ResetListCleared();
    wolf->GetActionQueue().Update();
    other->GetActionQueue().Update();
  }
  EXPECT_EQ(ListOf(wolf).GetCount(), 1);
  EXPECT_EQ(ListOf(wolf).GetFirstAction(), waiting);
  // With the first step behind it and the wait not done, the 200 updates really were spent waiting
  // for the third wolf.
  EXPECT_FALSE(waiting->IsFirstStep());
  EXPECT_FALSE(waiting->IsDone());

  EActionList loaded;
  SaveAndLoad(ListOf(wolf), loaded);
  auto* copy = dynamic_cast<EActionWolfpackWait*>(loaded.GetFirstAction());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetAreaId(), area->GetID());
  EXPECT_EQ(copy->GetPackSize(), 3);
  EXPECT_FALSE(copy->IsFirstStep());
}

TEST_F(WolfTest, InitRefusesWhatIsNoPersonOrNoArea) {
  EVirtualObject* area = AddArea(0.0f, 0.0f, 10.0f, 10.0f, false);
  RecordingObject* thing = Add(ACTOR_OBJECT);
  // Each of the five pushes has a single fault: no victim, an owner that is no person, no area, a
  // person given as the area, and again an owner that is no person.
  EXPECT_EQ(wolf->PushActionWolfAttack(ACTION_APPEND, nullptr), nullptr);
  EXPECT_EQ(thing->PushActionWolfAttack(ACTION_APPEND, victim), nullptr);
  EXPECT_EQ(wolf->PushActionWolfpackWait(ACTION_APPEND, nullptr, 1), nullptr);
  EXPECT_EQ(wolf->PushActionWolfpackWait(ACTION_APPEND, victim, 1), nullptr);
  EXPECT_EQ(thing->PushActionWolfpackWait(ACTION_APPEND, area, 1), nullptr);
  EXPECT_TRUE(wolf->GetActionQueue().IsEmpty());
}

}  // namespace
}  // namespace actions_test
