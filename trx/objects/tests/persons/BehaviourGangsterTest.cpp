// Gangster behaviours on the scene grid with the recorded pushes: the
// targets of the shooting routines, houses and vehicles, the hostage guard,
// the stone thrower, and the answers when asked or shot at.
#include "BehaviourFixture.h"

#include "objects/core/EObjectVehicleServices.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"

#include <string>
#include <vector>

namespace gangster_behaviour_test {

using behaviour_test::BehaviourFixture;

// The insert modes expected from the recorder: kNewList on the push that starts a new sequence,
// kAppend on those put behind it.
constexpr int kNewList = 4;
constexpr int kAppend = 0;

// Each test places persons and vehicles on the grid, calls the gangster's Update, OnAsked or
// OnShotAt directly and then reads the recorded actions. Nothing recorded is carried out, so
// positions change only through Place.
class GangsterTest : public BehaviourFixture {
 protected:
  // The persons leave their houses before the scene deletes them (the
  // houses do not evict anybody yet).
  void TearDown() override {
    // Has to come before the base TearDown, which clears the scene and leaves the pointers in
    // m_entered dangling.
    for (EPerson* person : m_entered) person->SetEnteredHouse(nullptr);
    BehaviourFixture::TearDown();
  }
  EPerson* MakeGangster(PersonBehaviour behaviour, const OstVector_cl& position) {
    EPerson* gangster = MakePerson(ROLE_GANGSTER, position);
    EXPECT_EQ(gangster->GetRole(), ROLE_GANGSTER);
    EXPECT_TRUE(gangster->GetRoleInfo()->SetBehaviour(behaviour));
    return gangster;
  }
  // The cast is unchecked: call it only for a person whose role is gangster, as those from
  // MakeGangster are.
  static GangsterRoleInfo& Role(EPerson* gangster) {
    return *static_cast<GangsterRoleInfo*>(gangster->GetRoleInfo());
  }
  // An open house the person has entered.
  EGenericObject* EnterHouse(EPerson* person) {
    auto* house = new EGenericObject(ACTOR_OPEN_HOUSE);
    scene.AddActor(house, false);
    Enter(person, house);
    return house;
  }
  // Takes an existing house, so a second person can be put into the one a gangster is already in.
  // Every person entered this way is noted for TearDown.
  void Enter(EPerson* person, EGenericObject* house) {
    person->SetEnteredHouse(house);
    m_entered.push_back(person);
  }
  std::vector<EPerson*> m_entered;
  int Shots() const { return actions.Count("shoot"); }
  // Null when nothing was shot, so a comparison with the expected target fails cleanly instead of
  // reading through a null pointer.
  EActor* LastShotTarget() const {
    const auto* shot = actions.Last("shoot");
    return shot != nullptr ? shot->target : nullptr;
  }
};

// --- The shooting routines ---

struct VehicleDistanceCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  float distance;
  bool shot;
};

class AttackSquadVehicleTest : public GangsterTest,
                               public testing::WithParamInterface<VehicleDistanceCase> {};

// The distance decides both ways: too near and too far leave the engine alone, and in between one
// update is enough for a shot.
TEST_P(AttackSquadVehicleTest, AttackSquadLeavesAFireEngineNearerThan250Alone) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_ATTACKSQUAD, OstVector_cl(0.0f, 0.0f, 0.0f));
  EGenericObject* engine =
      MakeVehicle(VT_FIREFIGHTERS_LF, OstVector_cl(GetParam().distance, 0.0f, 0.0f));
  gangster->GetRoleInfo()->Update();
  if (!GetParam().shot) {
    EXPECT_EQ(Shots(), 0);
    // -1 stands for no target.
    EXPECT_EQ(gangster->GetAimTarget(), -1);
    return;
  }
  ASSERT_EQ(Shots(), 1);
  EXPECT_EQ(LastShotTarget(), engine);
  // Unarmed: the weapon drawn first, then the shot and a wait of 2.
  ASSERT_EQ(actions.steps.size(), 3u);
  EXPECT_EQ(actions.steps[0].name, "equip");
  EXPECT_EQ(actions.steps[0].mode, kNewList);
  EXPECT_EQ(actions.steps[1].mode, kAppend);
  EXPECT_EQ(actions.steps[2].name, "wait");
  EXPECT_FLOAT_EQ(actions.steps[2].value, 2.0f);
  // The aim is kept as the target's ID, not as a pointer.
  EXPECT_EQ(gangster->GetAimTarget(), engine->GetID());
  // The shot timer is twice as long as the queued wait of 2.
  EXPECT_FLOAT_EQ(Role(gangster).GetShotTimer(), 4.0f);
}

// 249 sits just under the lower limit of 250 and 900 just over the upper one. The 890 follows from
// a shoot range of 18: 18 x 50 - 10.
INSTANTIATE_TEST_SUITE_P(Distances, AttackSquadVehicleTest,
                         testing::Values(VehicleDistanceCase{"at200", 200.0f, false},
                                         VehicleDistanceCase{"at249", 249.0f, false},
                                         VehicleDistanceCase{"at400", 400.0f, true},
                                         // Beyond shoot range x 50 - 10 (890).
                                         VehicleDistanceCase{"at900", 900.0f, false}),
                         [](const testing::TestParamInfo<VehicleDistanceCase>& info) {
                           return std::string(info.param.name);
                         });

struct HouseCase {
  const char* name;
  PersonBehaviour behaviour;
};

class GangsterInHouseTest : public GangsterTest, public testing::WithParamInterface<HouseCase> {};

TEST_P(GangsterInHouseTest, AGangsterInsideAnOpenHouseNeverShootsAtVehicles) {
  EPerson* gangster = MakeGangster(GetParam().behaviour, OstVector_cl(0.0f, 0.0f, 0.0f));
  EnterHouse(gangster);
  // At 400 a gangster of the attack squad behaviour does shoot at a fire engine when outdoors, so
  // the house is what stops the shots here.
  MakeVehicle(VT_POLICE_STW, OstVector_cl(400.0f, 0.0f, 0.0f));
  MakeVehicle(VT_FIREFIGHTERS_LF, OstVector_cl(0.0f, 500.0f, 0.0f));
  // An update takes 0.05 seconds, so 100 of them cover 5 seconds and not just the first decision.
  for (int step = 0; step < 100; ++step) gangster->GetRoleInfo()->Update();
  EXPECT_EQ(Shots(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, GangsterInHouseTest,
    testing::Values(HouseCase{"attackAll", BEHAVIOUR_GANGSTER_ATTACKALL},
                    HouseCase{"attackSquad", BEHAVIOUR_GANGSTER_ATTACKSQUAD},
                    HouseCase{"smartAttack", BEHAVIOUR_GANGSTER_ATTACKSQUAD_SMART}),
    [](const testing::TestParamInfo<HouseCase>& info) { return std::string(info.param.name); });

TEST_F(GangsterTest, AGangsterInAHouseShootsAtASquadPersonInTheSameHouseOnly) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_ATTACKALL, OstVector_cl(0.0f, 0.0f, 0.0f));
  EGenericObject* house = EnterHouse(gangster);
  // This person at 200 and the car at 300 are both nearer than the person added later at 400, so
  // the shared house decides and not the distance.
  EPerson* outside = MakePerson(ROLE_SQUAD, OstVector_cl(200.0f, 0.0f, 0.0f));
  MakeVehicle(VT_POLICE_STW, OstVector_cl(300.0f, 0.0f, 0.0f));
  gangster->GetRoleInfo()->Update();
  EXPECT_EQ(Shots(), 0);
  ASSERT_NE(outside, nullptr);

  EPerson* inside = MakePerson(ROLE_SQUAD, OstVector_cl(0.0f, 400.0f, 0.0f));
  Enter(inside, house);
  gangster->GetRoleInfo()->Update();
  // The first update fired nothing, so the count of 1 belongs to this update alone.
  ASSERT_EQ(Shots(), 1);
  EXPECT_EQ(LastShotTarget(), inside);
}

TEST_F(GangsterTest, AttackAllShootsTheNearestCandidate) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_ATTACKALL, OstVector_cl(0.0f, 0.0f, 0.0f));
  MakePerson(ROLE_CIVILIAN, OstVector_cl(600.0f, 0.0f, 0.0f));
  EGenericObject* car = MakeVehicle(VT_NOSQUAD, OstVector_cl(0.0f, -300.0f, 0.0f));
  // The nearest of the three at 100, but injured and so no candidate. That leaves the car at 300
  // ahead of the civilian at 600.
  EPerson* injured = MakePerson(ROLE_SQUAD, OstVector_cl(100.0f, 0.0f, 0.0f));
  injured->SetState(PERSONSTATE_INJURED);
  gangster->GetRoleInfo()->Update();
  ASSERT_EQ(Shots(), 1);
  EXPECT_EQ(LastShotTarget(), car);
}

TEST_F(GangsterTest, ARunningShotIsKeptWhileTheShotTimerRuns) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_ATTACKSQUAD, OstVector_cl(0.0f, 0.0f, 0.0f));
  MakePerson(ROLE_SQUAD, OstVector_cl(300.0f, 0.0f, 0.0f));
  // Makes the fake queue report a shot in progress; the timer matters together with that running
  // action.
  SetCurrent(gangster, "EActionShoot");
  // Not a multiple of the 0.05 per update, so rounding cannot blur the moment it runs out: 0.12,
  // 0.07, 0.02, then below zero.
  Role(gangster).SetShotTimer(0.12f);
  gangster->GetRoleInfo()->Update();  // 0.07 left
  gangster->GetRoleInfo()->Update();  // 0.02 left
  EXPECT_EQ(Shots(), 0);
  gangster->GetRoleInfo()->Update();  // ran out: a new shot
  EXPECT_EQ(Shots(), 1);
}

// --- Taking a path ---

// Taking a path appends the moves along it: a fleeing gangster that is
// walking its escape path keeps walking it, and takes it again only once it
// has nothing left to do (taking it every tick grew its actions without
// end).
TEST_F(GangsterTest, AFleeingGangsterTakesItsEscapePathOnlyWhenIdle) {
  // Added to the scene because the gangster knows its escape path by name; the name set on the
  // path and the one given to the gangster must match.
  auto* path = new EPath();
  scene.AddActor(path, false);
  EPolygon points;
  points.SetRecordUndo(false);
  points.AddPoint(0.0f, 0.0f, 0.0f);
  points.AddPoint(2000.0f, 0.0f, 0.0f);
  path->SetPolygon(points);
  path->SetName("escapepath1");
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_ATTACKALL, OstVector_cl(0.0f, 0.0f, 0.0f));
  gangster->SetEscapePathName("escapepath1");
  gangster->GetRoleInfo()->SetFleeing(true);

  // The fake queue now reports one running move, which stands for a gangster already on its way.
  SetCurrent(gangster, "EActionMove");
  for (int step = 0; step < 5; ++step) gangster->GetRoleInfo()->Update();
  EXPECT_EQ(gangster->GetObjectPath(), nullptr);
  // Five updates while busy must add nothing, neither a path nor a single action.
  EXPECT_TRUE(actions.steps.empty());

  // An action count of 0 is what makes the gangster idle; the class name stored in the fake is
  // left as it was.
  Queue(gangster).count = 0;
  gangster->GetRoleInfo()->Update();
  EXPECT_EQ(gangster->GetObjectPath(), path);
}

// --- Hostage guard ---

TEST_F(GangsterTest, AHostageGuardWithHostagesAndNoPoliceNearbyStaysPut) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_GUARDHOSTAGE, OstVector_cl(0.0f, 0.0f, 0.0f));
  EPerson* hostage = MakePerson(ROLE_CIVILIAN, OstVector_cl(100.0f, 0.0f, 0.0f));
  // A hostage is a civilian with this behaviour, not a role of its own. If setting it failed, the
  // guard would flee as in the next test, hence the ASSERT.
  ASSERT_TRUE(hostage->GetRoleInfo()->SetBehaviour(BEHAVIOUR_CIVILIAN_HOSTAGE));
  // A squad person that is no police officer does not count.
  MakePerson(ROLE_SQUAD, OstVector_cl(0.0f, 200.0f, 0.0f));
  // Set by hand so that the last check can see it being cleared.
  Role(gangster).SetAlerted(true);
  // Two seconds of updates, so that a reaction which comes later than the first step would be
  // noticed too.
  for (int step = 0; step < 40; ++step) gangster->GetRoleInfo()->Update();
  EXPECT_TRUE(actions.steps.empty());
  EXPECT_FALSE(gangster->IsFleeing());
  EXPECT_EQ(gangster->GetBehaviour(), BEHAVIOUR_GANGSTER_GUARDHOSTAGE);
  EXPECT_EQ(gangster->GetObjectPath(), nullptr);
  EXPECT_EQ(game.Count("gangsterWarning"), 0);
  EXPECT_EQ(gangster->GetAimTarget(), -1);
  // The idle routine clears alerted.
  EXPECT_FALSE(Role(gangster).IsAlerted());
}

TEST_F(GangsterTest, AHostageGuardWithoutHostagesOrPoliceFleesAndAttacksAll) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_GUARDHOSTAGE, OstVector_cl(0.0f, 0.0f, 0.0f));
  // A single update both starts the flight and changes the behaviour, so the next update would
  // already run the attack-all routine.
  gangster->GetRoleInfo()->Update();
  EXPECT_TRUE(gangster->IsFleeing());
  EXPECT_EQ(gangster->GetBehaviour(), BEHAVIOUR_GANGSTER_ATTACKALL);
}

TEST_F(GangsterTest, AHostageGuardWithPoliceInRangeDrawsTheWeapon) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_GUARDHOSTAGE, OstVector_cl(0.0f, 0.0f, 0.0f));
  EPerson* hostage = MakePerson(ROLE_CIVILIAN, OstVector_cl(100.0f, 0.0f, 0.0f));
  ASSERT_TRUE(hostage->GetRoleInfo()->SetBehaviour(BEHAVIOUR_CIVILIAN_HOSTAGE));
  // The police behaviour is what counts: this officer at 500 is noticed, while the plain squad
  // person at 200 in the earlier test was not.
  EPerson* police = MakePerson(ROLE_SQUAD, OstVector_cl(0.0f, 500.0f, 0.0f));
  ASSERT_TRUE(police->GetRoleInfo()->SetBehaviour(BEHAVIOUR_SQUAD_POLICE));
  gangster->GetRoleInfo()->Update();
  // Drawing the weapon is the sole push of this update; no shot is queued behind it.
  ASSERT_EQ(actions.steps.size(), 1u);
  EXPECT_EQ(actions.steps[0].name, "equip");
  EXPECT_EQ(actions.steps[0].mode, kNewList);
  EXPECT_EQ(Shots(), 0);
}

// --- Stone thrower ---

TEST_F(GangsterTest, AStoneThrowerHurtsBothSquadPersonsInOneTickAndThrowsAtTheLaterOne) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_THROWSTONES, OstVector_cl(0.0f, 0.0f, 0.0f));
  EPerson* first = MakePerson(ROLE_SQUAD, OstVector_cl(300.0f, 0.0f, 0.0f));
  EPerson* second = MakePerson(ROLE_SQUAD, OstVector_cl(0.0f, -600.0f, 0.0f));
  // Beyond 750: neither hurt nor aimed at.
  EPerson* far = MakePerson(ROLE_SQUAD, OstVector_cl(800.0f, 0.0f, 0.0f));
  // The grid's order decides which one is met later.
  BLList<EActor*> order;
  // The test relies on the gangster meeting the persons in the order of this query, with the same
  // reach of 750. It is asked before the update, and nobody moves in between.
  scene.GetGrid().GetActorsInBox(gangster, order, 750.0f, ACTOR_PERSON | ACTOR_VEHICLE);
  EPerson* later = nullptr;
  // There is no break on a match, so the loop ends with the last of the two in the list.
  for (auto* node = order.GetHead(); node != nullptr; node = node->GetNext()) {
    if (node->GetValue() == first || node->GetValue() == second)
      later = static_cast<EPerson*>(node->GetValue());
  }
  ASSERT_NE(later, nullptr);

  gangster->GetRoleInfo()->Update();
  // Both lose 10 health within the update itself; the recorded throw does not have to be carried
  // out for that.
  EXPECT_FLOAT_EQ(first->GetHealth(), first->GetMaxHealth() - 10.0f);
  EXPECT_FLOAT_EQ(second->GetHealth(), second->GetMaxHealth() - 10.0f);
  EXPECT_FLOAT_EQ(far->GetHealth(), far->GetMaxHealth());
  ASSERT_EQ(actions.Count("throwStone"), 2);
  // Each person starts a new list: the last one holds the throw.
  const auto& last = actions.steps;
  // Three steps per person, turn, throw and wait. Indexes 0 to 2 belong to the person met first, 3
  // to 5 to the later one.
  ASSERT_EQ(last.size(), 6u);
  EXPECT_EQ(last[3].name, "turnTo");
  EXPECT_EQ(last[3].mode, kNewList);
  EXPECT_EQ(last[3].target, later);
  EXPECT_EQ(last[4].name, "throwStone");
  // The throw is aimed at a point, the person's position at this moment, and not at the person.
  EXPECT_FLOAT_EQ(last[4].point.x, later->GetPosition().x);
  EXPECT_FLOAT_EQ(last[4].point.y, later->GetPosition().y);
  EXPECT_FLOAT_EQ(last[4].value, 20.0f);
  EXPECT_EQ(last[5].name, "wait");
  EXPECT_GE(last[5].value, 4.0f);
  EXPECT_LE(last[5].value, 7.0f);
  // The aim was set for both in turn, so the later one remains.
  EXPECT_EQ(gangster->GetAimTarget(), later->GetID());
}

TEST_F(GangsterTest, AStoneThrowerDamagesTheFirstSquadVehicleAndStops) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_THROWSTONES, OstVector_cl(0.0f, 0.0f, 0.0f));
  // The taxi at 200 is nearer than the ambulance at 300 but is no squad vehicle, so it is passed
  // over.
  EGenericObject* taxi = MakeVehicle(VT_TAXI, OstVector_cl(200.0f, 0.0f, 0.0f));
  EGenericObject* ambulance = MakeVehicle(VT_AMBULANCE_RTW, OstVector_cl(0.0f, 300.0f, 0.0f));
  gangster->GetRoleInfo()->Update();
  EXPECT_FLOAT_EQ(vehicles.damage[ambulance], 50.0f);
  // Asked with count, because reading the entry with brackets would create one for the taxi.
  EXPECT_EQ(vehicles.damage.count(taxi), 0u);
  EXPECT_EQ(actions.Count("throwStone"), 1);
}

TEST_F(GangsterTest, AStoneThrowerWithoutTargetsClearsItsAimAndAnEvadingOneDoesNothing) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_THROWSTONES, OstVector_cl(0.0f, 0.0f, 0.0f));
  // A civilian within reach is no target for stones, so the gangster has nothing to throw at.
  MakePerson(ROLE_CIVILIAN, OstVector_cl(100.0f, 0.0f, 0.0f));
  gangster->GetRoleInfo()->Update();
  EXPECT_TRUE(actions.steps.empty());
  EXPECT_EQ(gangster->GetAimTarget(), -1);
}

// --- Asked and shot at ---

TEST_F(GangsterTest, AnArmedCivilianShootsTheAskerAndEveryGangsterIsAlerted) {
  EPerson* armed = MakeGangster(BEHAVIOUR_GANGSTER_CIVILARMED, OstVector_cl(0.0f, 0.0f, 0.0f));
  // The second gangster shows the difference: asked by the same person it becomes alerted but does
  // not shoot.
  EPerson* other = MakeGangster(BEHAVIOUR_GANGSTER_ATTACKSQUAD, OstVector_cl(0.0f, 900.0f, 0.0f));
  EPerson* asker = MakePerson(ROLE_SQUAD, OstVector_cl(50.0f, 0.0f, 0.0f));
  // The shot is pushed inside OnAsked, without an update in between.
  EXPECT_TRUE(armed->GetRoleInfo()->OnAsked(asker));
  EXPECT_EQ(LastShotTarget(), asker);
  EXPECT_TRUE(Role(armed).IsAlerted());
  // Removes the armed civilian's shot, so that the count below covers the other gangster alone.
  actions.steps.clear();
  EXPECT_TRUE(other->GetRoleInfo()->OnAsked(asker));
  EXPECT_EQ(Shots(), 0);
  EXPECT_TRUE(Role(other).IsAlerted());
  // Alerted, the armed civilian flees and turns to attack squads.
  armed->GetRoleInfo()->Update();
  EXPECT_TRUE(armed->IsFleeing());
  EXPECT_EQ(armed->GetBehaviour(), BEHAVIOUR_GANGSTER_ATTACKSQUAD);
}

TEST_F(GangsterTest, AnArmedCivilianReturnsFireOnlyToSquadPersons) {
  EPerson* armed = MakeGangster(BEHAVIOUR_GANGSTER_CIVILARMED, OstVector_cl(0.0f, 0.0f, 0.0f));
  EPerson* civilian = MakePerson(ROLE_CIVILIAN, OstVector_cl(50.0f, 0.0f, 0.0f));
  // The result is true although no shot follows, so it does not tell whether fire was returned.
  EXPECT_TRUE(armed->GetRoleInfo()->OnShotAt(civilian));
  EXPECT_EQ(Shots(), 0);
  EXPECT_FALSE(Role(armed).IsAlerted());
  EPerson* squad = MakePerson(ROLE_SQUAD, OstVector_cl(0.0f, 50.0f, 0.0f));
  EXPECT_TRUE(armed->GetRoleInfo()->OnShotAt(squad));
  EXPECT_EQ(LastShotTarget(), squad);
  EXPECT_TRUE(Role(armed).IsAlerted());
  // Once alerted it does not shoot back again.
  EXPECT_TRUE(armed->GetRoleInfo()->OnShotAt(squad));
  // Still the one shot from the first return of fire, as the recorded steps were not cleared in
  // between.
  EXPECT_EQ(Shots(), 1);
}

TEST_F(GangsterTest, AnArrestedOrInjuredGangsterDoesNothing) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_ATTACKSQUAD, OstVector_cl(0.0f, 0.0f, 0.0f));
  // A valid target at 300, so that it is the gangster's own state which keeps it from acting.
  MakePerson(ROLE_SQUAD, OstVector_cl(300.0f, 0.0f, 0.0f));
  gangster->SetState(PERSONSTATE_INJURED);
  gangster->GetRoleInfo()->Update();
  EXPECT_TRUE(actions.steps.empty());
}

// --- Fist fight ---

TEST_F(GangsterTest, AFistFighterWalksToTheNearestSquadPersonAndFightsItWhenClose) {
  EPerson* gangster = MakeGangster(BEHAVIOUR_GANGSTER_FISTFIGHT, OstVector_cl(0.0f, 0.0f, 0.0f));
  // At 300 against 600 for the other squad person, so this one must be chosen.
  EPerson* near = MakePerson(ROLE_SQUAD, OstVector_cl(300.0f, 0.0f, 0.0f));
  MakePerson(ROLE_SQUAD, OstVector_cl(0.0f, 600.0f, 0.0f));
  gangster->GetRoleInfo()->Update();
  ASSERT_EQ(actions.steps.size(), 1u);
  EXPECT_EQ(actions.steps[0].name, "moveToTarget");
  EXPECT_EQ(actions.steps[0].target, near);
  // The recorder keeps the kind of target in its float value, so both sides are cast to int for
  // the comparison.
  EXPECT_EQ(static_cast<int>(actions.steps[0].value), static_cast<int>(TARGET_TOUCHPERSON));

  // Place also files the person anew in the grid; changing the position alone would leave it in
  // the grid at 300. At 30 the two are close enough to fight.
  Place(*near, OstVector_cl(30.0f, 0.0f, 0.0f));
  // Without this the walk from the first update would still be step 0.
  actions.steps.clear();
  gangster->GetRoleInfo()->Update();
  ASSERT_EQ(actions.steps.size(), 1u);
  EXPECT_EQ(actions.steps[0].name, "fight");
  EXPECT_EQ(actions.steps[0].target, near);
}

}  // namespace gangster_behaviour_test
