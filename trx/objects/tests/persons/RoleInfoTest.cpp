// The role objects: the role classes SetRole makes, behaviour ranges,
// waiting points, panic civilians and the rescue dog's search.
#include "persons/RoleTestSupport.h"

#include <vector>

using role_test::RoleFixture;

namespace {

class RoleTest : public RoleFixture {};

// --- SetRole ---

TEST_F(RoleTest, SetRoleMakesTheRoleClassAndTheRoleTerrainClass) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  // The cast gives null for any other class, so this checks the class of the object and not just
  // the stored role.
  EXPECT_NE(dynamic_cast<CivilianRoleInfo*>(person->GetRoleInfo()), nullptr);

  person->SetRole(ROLE_SQUAD, false);
  EXPECT_NE(dynamic_cast<SquadRoleInfo*>(person->GetRoleInfo()), nullptr);
  EXPECT_EQ(person->GetTerrainClass(), 10);
  EXPECT_TRUE(person->GetNeverEvade());
  EXPECT_TRUE(person->IsClassified());

  person->SetRole(ROLE_GANGSTER, false);
  EXPECT_NE(dynamic_cast<GangsterRoleInfo*>(person->GetRoleInfo()), nullptr);
  EXPECT_EQ(person->GetTerrainClass(), 9);
  EXPECT_TRUE(person->GetNeverEvade());

  // Going back to civilian must also undo what the earlier roles set: the gangster's never-evade
  // flag is cleared again.
  person->SetRole(ROLE_CIVILIAN, false);
  EXPECT_EQ(person->GetTerrainClass(), 9);
  EXPECT_FALSE(person->GetNeverEvade());
}

TEST_F(RoleTest, ANewAnimalGetsTheAnimalTerrainClassEvenWhenItBecomesABird) {
  EPerson* animal = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(animal, nullptr);
  animal->SetRole(ROLE_ANIMAL, false);
  ASSERT_NE(dynamic_cast<AnimalRoleInfo*>(animal->GetRoleInfo()), nullptr);
  EXPECT_EQ(animal->GetTerrainClass(), 13);
  // The terrain class is settled when the role is set. Becoming a bird afterwards changes what
  // IsBird answers but leaves the 13 alone.
  ASSERT_TRUE(animal->SetBehaviour(BEHAVIOUR_ANIMAL_SEAGULL));
  EXPECT_TRUE(animal->GetRoleInfo()->IsBird());
  EXPECT_EQ(animal->GetTerrainClass(), 13);
}

TEST_F(RoleTest, SetRoleWithAnUnknownOrTheSameRoleChangesNothing) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  ASSERT_TRUE(person->SetBehaviour(BEHAVIOUR_CIVILIAN_BUSUSER));
  RoleInfo* before = person->GetRoleInfo();
  // 0 is ROLE_UNKNOWN, 1 the civilian role the person already has, and 6 and -1 lie outside the
  // enumeration, whose last value is 5.
  for (int role : {0, 1, 6, -1}) {
    person->SetRole(static_cast<PersonRole>(role), false);
    // The same pointer means that the role object wasn't rebuilt, which is also why the bus user
    // behaviour survives.
    EXPECT_EQ(person->GetRoleInfo(), before) << role;
  }
  EXPECT_EQ(person->GetBehaviour(), BEHAVIOUR_CIVILIAN_BUSUSER);
}

TEST_F(RoleTest, TheDrowningRoleRestoredFromASaveIsInjuredByWater) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  // The role alone brings the person down: health goes to 0 and the state to injured, with no
  // damage dealt.
  person->SetRole(ROLE_DROWNING, true);
  EXPECT_EQ(person->GetRole(), ROLE_DROWNING);
  EXPECT_EQ(person->GetHealth(), 0.0f);
  EXPECT_EQ(person->GetState(), PERSONSTATE_INJURED);
  EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_DROWN);
}

TEST_F(RoleTest, WhileASaveGameLoadsSetRoleLeavesThePersonAlone) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  scene.SetLoading(true);
  person->SetRole(ROLE_SQUAD, true);
  scene.SetLoading(false);
  EXPECT_EQ(person->GetRole(), ROLE_SQUAD);
  // Only the role changes. Outside loading the squad role would have brought terrain class 10 and
  // the classified flag, as in the first test.
  EXPECT_EQ(person->GetTerrainClass(), 9);
  EXPECT_FALSE(person->IsClassified());
}

// --- Behaviours ---

struct BehaviourCase {
  PersonRole role;
  // An int rather than the enumeration, so that cases such as -1 and one past the end can be
  // written.
  int behaviour;
  bool accepted;
};

TEST_F(RoleTest, SetBehaviourAcceptsOnlyTheRolesRange) {
  // The cases sit on the edges of each range: civilians end at 6, squad at 4, gangsters at 8 and
  // animals at 10. The drowning role accepts none, not even 0.
  const BehaviourCase cases[] = {
      {ROLE_CIVILIAN, -1, false}, {ROLE_CIVILIAN, 0, true},  {ROLE_CIVILIAN, 6, true},
      {ROLE_CIVILIAN, 7, false},  {ROLE_SQUAD, 4, true},     {ROLE_SQUAD, 5, false},
      {ROLE_GANGSTER, 8, true},   {ROLE_GANGSTER, 9, false}, {ROLE_ANIMAL, 10, true},
      {ROLE_ANIMAL, 11, false},   {ROLE_ANIMAL, -1, false},  {ROLE_DROWNING, 0, false},
  };
  for (const BehaviourCase& c : cases) {
    EPerson* person = MakePerson(ROLE_CIVILIAN);
    ASSERT_NE(person, nullptr);
    person->SetRole(c.role, true);
    ASSERT_EQ(person->GetRole(), c.role);
    // A refused behaviour must leave this value in place.
    const int before = person->GetBehaviour();
    EXPECT_EQ(person->SetBehaviour(c.behaviour), c.accepted) << c.role << " " << c.behaviour;
    EXPECT_EQ(person->GetBehaviour(), c.accepted ? c.behaviour : before)
        << c.role << " " << c.behaviour;
  }
}

TEST_F(RoleTest, AGazerChangingItsBehaviourLeavesItsWaitingPoint) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  EWaitingPoint* point = MakeWaitingPoint(WPK_GAZER_LOCATION, OstVector_cl(0, 0, 0), 100, 1);
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(person->SetBehaviour(BEHAVIOUR_CIVILIAN_GAZER));
  auto* role = static_cast<CivilianRoleInfo*>(person->GetRoleInfo());
  // The link has two sides, the role's pointer and the point's list of waiting persons, and the
  // test sets both by hand. Changing the behaviour must clear both.
  role->SetWaitingPoint(point);
  point->AddWaiting(person);
  ASSERT_TRUE(person->SetBehaviour(BEHAVIOUR_CIVILIAN_NORMAL));
  EXPECT_EQ(role->GetWaitingPoint(), nullptr);
  EXPECT_TRUE(point->GetWaiting().empty());
}

TEST_F(RoleTest, DestroyingAGazersRoleTakesItOffItsWaitingPoint) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  EWaitingPoint* point = MakeWaitingPoint(WPK_GAZER_LOCATION, OstVector_cl(0, 0, 0), 100, 1);
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(person->SetBehaviour(BEHAVIOUR_CIVILIAN_GAZER));
  static_cast<CivilianRoleInfo*>(person->GetRoleInfo())->SetWaitingPoint(point);
  point->AddWaiting(person);
  // SetRole replaces the role object, so the old one has to take its person off the point's list
  // as it goes. Only the point can be asked afterwards.
  person->SetRole(ROLE_SQUAD, false);
  EXPECT_TRUE(point->GetWaiting().empty());
}

TEST_F(RoleTest, AGazerWhoseWaitingPointWentForgetsIt) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  EWaitingPoint* point = MakeWaitingPoint(WPK_GAZER_LOCATION, OstVector_cl(0, 0, 0), 100, 1);
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(person->SetBehaviour(BEHAVIOUR_CIVILIAN_GAZER));
  auto* role = static_cast<CivilianRoleInfo*>(person->GetRoleInfo());
  role->SetWaitingPoint(point);
  point->AddWaiting(person);
  scene.DestroyWaitingPoint(point);
  // The role still refers to the destroyed point until this update notices that it has gone.
  role->Update();
  EXPECT_EQ(role->GetWaitingPoint(), nullptr);

  // A role destroyed while its point is gone leaves the freed point alone.
  EWaitingPoint* second = MakeWaitingPoint(WPK_GAZER_LOCATION, OstVector_cl(0, 0, 0), 100, 1);
  ASSERT_NE(second, nullptr);
  role->SetWaitingPoint(second);
  second->AddWaiting(person);
  scene.DestroyWaitingPoint(second);
  // No update runs between the loss of the point and the end of the role, so the role's
  // destruction must itself find out that the point is gone before touching it.
  person->SetRole(ROLE_SQUAD, false);
  EXPECT_EQ(person->GetRole(), ROLE_SQUAD);
}

// --- Waiting points ---

TEST_F(RoleTest, AWaitingPointOfProbabilityZeroIsNeverChosenButRemembered) {
  // Twenty seeds are tried because a single draw could leave the point unchosen by chance.
  for (uint32_t seed = 0; seed < 20; ++seed) {
    Ostra::Game.SetRandSeed(seed);
    EPerson* person = MakePerson(ROLE_CIVILIAN);
    ASSERT_NE(person, nullptr);
    EWaitingPoint* point = MakeWaitingPoint(WPK_NO_FUNCTION, OstVector_cl(10, 0, 0), 100, 0);
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
    EXPECT_EQ(person->GetRoleInfo()->GetLastWaitingPoint(), point->GetID());
    EXPECT_TRUE(person->GetActionQueue().IsEmpty()) << seed;
    // Without this the point of the last round would still cover the next person, and a different
    // id could be remembered.
    scene.Clear();
  }
}

TEST_F(RoleTest, AChosenWaitingPointMakesThePersonTurnAndWait) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  EWaitingPoint* point = MakeWaitingPoint(WPK_NO_FUNCTION, OstVector_cl(10, 0, 0), 100, 1);
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
  EXPECT_EQ(person->GetRoleInfo()->GetLastWaitingPoint(), point->GetID());
  // The turn and the wait.
  EXPECT_EQ(person->GetActionQueue().GetCount(), 2);
  EXPECT_STREQ(person->GetActionQueue().GetFirstClassName(), "EActionTurnTo");
  // Once considered, the same point is not chosen again while the person
  // stays within it.
  person->ClearActions();
  // The return value doesn't tell whether a point was chosen: it is true here although nothing is
  // queued.
  EXPECT_TRUE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
  EXPECT_TRUE(person->GetActionQueue().IsEmpty());
}

TEST_F(RoleTest, WithinTwoWaitingPointsTheLastConsideredIsRemembered) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  EWaitingPoint* first = MakeWaitingPoint(WPK_NO_FUNCTION, OstVector_cl(10, 0, 0), 100, 0);
  EWaitingPoint* second = MakeWaitingPoint(WPK_NO_FUNCTION, OstVector_cl(-10, 0, 0), 100, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The expectation below rests on this order. With probability 0 neither point is chosen, so the
  // search goes on past the first and the second is the last one considered.
  ASSERT_LT(first->GetID(), second->GetID());
  EXPECT_TRUE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
  EXPECT_EQ(person->GetRoleInfo()->GetLastWaitingPoint(), second->GetID());
}

TEST_F(RoleTest, LeavingTheRememberedWaitingPointForgetsIt) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  EWaitingPoint* point = MakeWaitingPoint(WPK_NO_FUNCTION, OstVector_cl(10, 0, 0), 100, 0);
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
  ASSERT_EQ(person->GetRoleInfo()->GetLastWaitingPoint(), point->GetID());
  // That is 490 from the point at x = 10, well outside its 100. The next call then finds no point
  // and resets the remembered id to -1.
  person->SetPosition(OstVector_cl(500, 0, 0));
  EXPECT_TRUE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
  EXPECT_EQ(person->GetRoleInfo()->GetLastWaitingPoint(), -1);
}

TEST_F(RoleTest, InactiveWaitingPointsAndOtherKindsAreSkipped) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  EWaitingPoint* inactive = MakeWaitingPoint(WPK_NO_FUNCTION, OstVector_cl(0, 0, 0), 100, 1);
  // Both points cover the person and have probability 1, so only the active flag and the kind keep
  // them from being used.
  MakeWaitingPoint(WPK_BUS_STOP, OstVector_cl(0, 0, 0), 100, 1);
  ASSERT_NE(inactive, nullptr);
  inactive->SetActive(false);
  EXPECT_TRUE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
  EXPECT_EQ(person->GetRoleInfo()->GetLastWaitingPoint(), -1);
  EXPECT_TRUE(person->GetActionQueue().IsEmpty());
}

TEST_F(RoleTest, AnArrestedOrFleeingPersonUsesNoWaitingPoint) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  MakeWaitingPoint(WPK_NO_FUNCTION, OstVector_cl(0, 0, 0), 100, 1);
  person->GetRoleInfo()->SetFleeing(true);
  EXPECT_FALSE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
  // Fleeing is switched off again so that the second refusal can only come from the arrest.
  person->GetRoleInfo()->SetFleeing(false);
  person->SetArrested(true, nullptr);
  EXPECT_FALSE(person->GetRoleInfo()->UseWaitingPoint(WPK_NO_FUNCTION));
  // The refusal comes before any point is considered, so none is remembered.
  EXPECT_EQ(person->GetRoleInfo()->GetLastWaitingPoint(), -1);
}

// --- Panic ---

std::vector<int> g_draws;
// Keeps counting past the end of the list, so a draw too many shows up in the checks for 3.
size_t g_drawn = 0;

// The draws live in globals because the role takes a plain function, which can't carry state of
// its own. Once the list is used up it returns 0.
int ScriptedRand() {
  const int value = g_drawn < g_draws.size() ? g_draws[g_drawn] : 0;
  ++g_drawn;
  return value;
}

TEST_F(RoleTest, PanicCiviliansDrawFromTheInjectedRandNotTheEngineTable) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  ASSERT_TRUE(person->SetBehaviour(BEHAVIOUR_CIVILIAN_PANIC));
  CivilianRoleInfo::SetRandFunction(&ScriptedRand);
  // x: 700 % 500 - 250 = -50, y: 1 % 500 - 250 = -249; 21 % 20 = 1 waves.
  g_draws = {700, 1, 21};
  g_drawn = 0;
  // The engine's own random index must not move, which shows that none of the three draws came
  // from there.
  const int ringBefore = Ostra::Game.GetRandIndex();
  person->GetRoleInfo()->Update();
  EXPECT_EQ(g_drawn, 3u);
  EXPECT_EQ(Ostra::Game.GetRandIndex(), ringBefore);
  // The move and two more actions for the wave.
  EXPECT_EQ(person->GetActionQueue().GetCount(), 3);
  EXPECT_STREQ(person->GetActionQueue().GetFirstClassName(), "EActionMove");

  // 22 % 20 = 2 does not wave.
  person->ClearActions();
  g_draws = {0, 0, 22};
  g_drawn = 0;
  // Here both offsets are 0 % 500 - 250 = -250, and only the move is queued.
  person->GetRoleInfo()->Update();
  EXPECT_EQ(g_drawn, 3u);
  EXPECT_EQ(person->GetActionQueue().GetCount(), 1);
}

// --- The rescue dog ---

TEST_F(RoleTest, ARescueDogIsNeverCommandable) {
  // The "bark" entry is what sets this person apart from the plain squad person at the end, who
  // can be commanded.
  EPerson* dog = MakePerson(ROLE_SQUAD, {"bark"});
  ASSERT_NE(dog, nullptr);
  ASSERT_TRUE(dog->GetRoleInfo()->IsRescueDog());
  EXPECT_FALSE(dog->IsCommandable());
  EXPECT_FALSE(dog->CanBeCommanded());
  dog->SetArrested(true, nullptr);
  // Ending the arrest and running the update must not make the dog commandable as a side effect.
  dog->SetArrested(false, nullptr);
  EXPECT_FALSE(dog->IsCommandable());
  dog->GetRoleInfo()->Update();
  EXPECT_FALSE(dog->IsCommandable());
  EXPECT_TRUE(dog->IsTemporary());

  EPerson* unit = MakePerson(ROLE_SQUAD);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->IsCommandable());
}

// Puts the dog into a numbered state and runs Update to see the next one. In these tests 3
// searches, 4 goes to the find, 5 has arrived, 6 indicates and 2 is held.
class DogTest : public RoleFixture {
 protected:
  void SetUp() override {
    RoleFixture::SetUp();
    dog = MakePerson(ROLE_SQUAD, {"bark"});
    ASSERT_NE(dog, nullptr);
    // The cast holds because the squad role makes a SquadRoleInfo. The pointer is good only as
    // long as the dog keeps this role.
    role = static_cast<SquadRoleInfo*>(dog->GetRoleInfo());
  }
  EPerson* dog = nullptr;
  SquadRoleInfo* role = nullptr;
};

TEST_F(DogTest, ALeashedDogIsHeld) {
  role->SetDogState(3);
  // The arrest plays the part of the leash and ends a search at the next update.
  dog->SetArrested(true, nullptr);
  role->Update();
  EXPECT_EQ(role->GetDogState(), 2);
}

TEST_F(DogTest, ASearchingDogWithNothingToFindWanders) {
  role->SetDogState(3);
  role->Update();
  EXPECT_EQ(role->GetDogState(), 3);
  // The dog waits first and has one more action after that; its state stays 3, so the search goes
  // on.
  EXPECT_EQ(dog->GetActionQueue().GetCount(), 2);
  EXPECT_STREQ(dog->GetActionQueue().GetFirstClassName(), "EActionWait");
}

TEST_F(DogTest, ADogGoingToTheFindArrivesOnceIdle) {
  role->SetDogState(4);
  // The wait keeps the queue busy. The dog counts as arrived only when its queue is empty,
  // whatever its position.
  dog->PushActionWait(static_cast<ActionInsertMode>(0), 1.0f);
  role->Update();
  EXPECT_EQ(role->GetDogState(), 4);
  dog->ClearActions();
  role->Update();
  EXPECT_EQ(role->GetDogState(), 5);
}

TEST_F(DogTest, AnArrivedDogIndicatesANearFindAndMarksIt) {
  EPerson* injured = MakePerson(ROLE_CIVILIAN, {}, OstVector_cl(100, 0, 0));
  ASSERT_NE(injured, nullptr);
  injured->SetState(PERSONSTATE_INJURED);
  injured->SetFlag(OF_HIDDEN);
  // The find is remembered by id and looked up again, so it can vanish without leaving a bad
  // pointer.
  role->SetFoundObject(injured->GetID());
  role->SetDogState(5);
  role->Update();
  EXPECT_EQ(role->GetDogState(), 6);
  EXPECT_TRUE(injured->IsFoundByDog());
  EXPECT_EQ(injured->GetObjectFlags() & OF_HIDDEN, 0u);
  // A timer at zero makes the next update bark without delay.
  EXPECT_EQ(role->GetBarkTimer(), 0.0f);

  // Indicating: the bark plays at once, then every five seconds.
  role->Update();
  ASSERT_EQ(sounds.Paths().size(), 1u);
  EXPECT_EQ(sounds.Paths()[0], "mod:Audio/FX/animals/doggy01.wav");
  EXPECT_FLOAT_EQ(role->GetBarkTimer(), 5.0f);
  EXPECT_EQ(role->GetBarkSound(), 1);
  // The five seconds haven't passed, so no second sound is started.
  role->Update();
  EXPECT_EQ(sounds.Paths().size(), 1u);
  EXPECT_EQ(role->GetDogState(), 6);
}

TEST_F(DogTest, AFindThatIsGoneOrFarSendsTheDogSearchingAgain) {
  // No object in this scene has this id, so the lookup fails as it would for a find that was
  // removed.
  role->SetFoundObject(12345);
  role->SetDogState(5);
  role->Update();
  EXPECT_EQ(role->GetDogState(), 3);

  EPerson* injured = MakePerson(ROLE_CIVILIAN, {}, OstVector_cl(100, 0, 0));
  ASSERT_NE(injured, nullptr);
  role->SetFoundObject(injured->GetID());
  role->SetDogState(6);
  // The find still exists but has moved from 100 to 2000, too far to indicate. This round starts
  // from state 6 and the one above from 5, and both fall back to searching.
  injured->SetPosition(OstVector_cl(2000, 0, 0));
  role->Update();
  EXPECT_EQ(role->GetDogState(), 3);
}

TEST_F(DogTest, TheBarkStopsWhenTheDogNoLongerIndicates) {
  EPerson* injured = MakePerson(ROLE_CIVILIAN, {}, OstVector_cl(100, 0, 0));
  ASSERT_NE(injured, nullptr);
  role->SetFoundObject(injured->GetID());
  role->SetDogState(6);
  role->Update();
  ASSERT_EQ(role->GetBarkSound(), 1);
  // Setting the state alone doesn't stop the sound; the next update sees that the dog no longer
  // indicates, stops the sample and resets the handle to -1.
  role->SetDogState(0);
  role->Update();
  EXPECT_EQ(role->GetBarkSound(), -1);
  ASSERT_EQ(sounds.samples.size(), 1u);
  EXPECT_FALSE(sounds.samples.begin()->second.playing);
}

// --- Speed and shots ---

TEST_F(RoleTest, TheRoleSpeedHalvesForWalkersAndSlowsDivers) {
  EPerson* civilian = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(civilian, nullptr);
  // Walking is half of the 4.0 that the same person reaches when fleeing; the drowning role's 0.5
  // is an eighth of it.
  EXPECT_FLOAT_EQ(civilian->GetSpeed(), 2.0f);
  civilian->GetRoleInfo()->SetFleeing(true);
  EXPECT_FLOAT_EQ(civilian->GetSpeed(), 4.0f);
  civilian->SetRole(ROLE_DROWNING, true);
  EXPECT_FLOAT_EQ(civilian->GetSpeed(), 0.5f);
}

TEST_F(RoleTest, ASquadPersonShotAtBySquadDoesNotAnswer) {
  EPerson* unit = MakePerson(ROLE_SQUAD);
  EPerson* other = MakePerson(ROLE_SQUAD);
  EPerson* gangster = MakePerson(ROLE_GANGSTER);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(gangster, nullptr);
  // The role of the shooter decides: false for one of the squad's own, true for a gangster.
  EXPECT_FALSE(unit->GetRoleInfo()->OnShotAt(other));
  EXPECT_TRUE(unit->GetRoleInfo()->OnShotAt(gangster));
}

}  // namespace
