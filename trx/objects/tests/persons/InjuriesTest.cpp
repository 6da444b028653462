/*
 * Checks how a person loses and regains health and life: damage against resistances, injury, coma,
 * death, healing, contamination, force fields, received energy and the splitting of a paramedic
 * team. Tests drive persons through their public calls and read back their state and what the
 * fakes recorded, such as counters, voice lines and free play events. Health goes first; once it
 * is used up the person is injured, and life then drains by Update calls through coma to death.
 * The fixtures install scene, fakes and random seed, and clear the scene while the prototypes its
 * persons point to still exist.
 */
#include "objects/persons/EPerson.h"

#include "baselib/console/BLConsoleVar.h"
#include "objects/core/EObjectVars.h"
#include "objects/persons/RoleInfo.h"
#include "objects/core/EObject.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "objects_test/FakePersonServices.h"
#include "ostra71/game/OstGame.h"
#include "world/mapactors/EForceField.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The application defines it; the persons look it up by name.
BLConsoleVar cheat_alwaysclassified("cheat_alwaysclassified", false, 0, nullptr);

namespace {

// A scene with the persons' creators, the recording game and person
// services and fake action queues; a game with a mission runs.
class InjuriesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Registering a null creator hands back the one in place, which TearDown puts back so that
    // other tests in the same program find the registry as it was. It has to come before
    // RegisterPersonCreators, or the saved creators would be the new ones.
    m_previousActor = EScene::RegisterActorCreator(ACTOR_PERSON, nullptr);
    m_previousObject = EScene::RegisterObjectCreator(1, nullptr);
    EPerson::RegisterPersonCreators();
    EScene::SetInstance(&scene);
    game.Install();
    game.hasMission = true;
    services.Install();
    // The amounts and tick counts below rest on this rate: a drain of 2 a second is 2 / 20 = 0.1
    // in one Update. If the assertion fails, gtest skips the test's body instead of reporting many
    // wrong numbers.
    ASSERT_EQ(tx_tickspersecond.GetInt(), 20);
    // A fixed seed makes the random choices repeat from run to run.
    Ostra::Game.SetRandSeed(7);
  }
  void TearDown() override {
    // The scene is emptied while it is still the current instance. Waiting for the destructor
    // would be too late: m_prototypes is declared after scene and is therefore destroyed before
    // it, while the persons still point to their prototypes.
    scene.Clear();
    EScene::SetInstance(nullptr);
    EScene::RegisterActorCreator(ACTOR_PERSON, m_previousActor);
    EScene::RegisterObjectCreator(1, m_previousObject);
  }

  // A person of the role whose prototype offers the animations.
  EPerson* MakePerson(PersonRole role, std::initializer_list<const char*> animations = {}) {
    auto prototype = std::make_unique<EPersonPrototype>("Persons", "person", "person.xml");
    prototype->role = role;
    // The infos stay empty, because the injury rules tested here depend on whether a name is
    // present and not on what it plays.
    for (const char* name : animations)
      prototype->animations[BLString(name)] = std::make_unique<EAnimationInfo>();
    ESceneObject* object = scene.CreateObject(prototype.get());
    // The move hands over ownership and leaves the prototype at its address, so the pointer given
    // to CreateObject stays valid. The fixture keeps it until after TearDown has cleared the
    // scene.
    m_prototypes.push_back(std::move(prototype));
    // EXPECT and not ASSERT, since gtest's fatal assertions need a function that returns void.
    EXPECT_NE(object, nullptr);
    return static_cast<EPerson*>(object);
  }
  // Places the person with a box of 40 around it and files it in the
  // scene's grid (persons without a model have no bounds of their own).
  static void PlaceInGrid(EPerson* person, float x, float y) {
    // Position and bounds come before AddActor, which files the person by them. At x = 100 the box
    // runs from 80 to 120, and it is 180 high.
    person->SetPosition(OstVector_cl(x, y, 0.0f));
    person->ResetBounds();
    person->AddPointToBounds(x - 20.0f, y - 20.0f, 0.0f);
    person->AddPointToBounds(x + 20.0f, y + 20.0f, 180.0f);
    EScene::GetInstance()->GetGrid().AddActor(person);
  }
  int Counter(const char* name) const {
    // Looks the name up without inserting it, so that asking for a missing counter gives 0 and the
    // tests on the map's size and emptiness stay true.
    const auto found = game.counters.find(name);
    return found != game.counters.end() ? found->second : 0;
  }

  // The queues and services are declared ahead of the scene. Members are destroyed in reverse
  // order, so they outlive the scene and whatever is left in it.
  objects_test::ScopedFakeActionQueues queues;
  objects_test::FakeObjectGameServices game;
  objects_test::FakePersonServices services;
  EScene scene;

 private:
  EActorCreator m_previousActor;
  EObjectCreator m_previousObject;
  // Owns the prototypes of MakePerson; the persons hold plain pointers to them.
  std::vector<std::unique_ptr<EPersonPrototype>> m_prototypes;
};

// --- Hurt and Injure ---

TEST_F(InjuriesTest, InjureBeatsAnyResistance) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetResistance(INJUREREASON_SHOT, 5000.0f);
  // 4999 stays below the resistance of 5000 and is absorbed whole, while Injure below does not ask
  // for the resistance at all.
  person->Hurt(INJUREREASON_SHOT, 4999.0f);
  EXPECT_EQ(person->GetState(), PERSONSTATE_NORMAL);
  person->Injure(INJUREREASON_SHOT, false);
  EXPECT_EQ(person->GetState(), PERSONSTATE_INJURED);
  EXPECT_EQ(person->GetHealth(), 0.0f);
  EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_SHOT);
  // An injury empties health but leaves life full. Life is the second reserve, which the drain
  // uses up afterwards.
  EXPECT_EQ(person->GetLife(), 1000.0f);
}

TEST_F(InjuriesTest, DamageAtOrBelowTheResistanceAndDamageToTheInjuredAreIgnored) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetResistance(INJUREREASON_FIRE, 50.0f);
  // The boundary case: 50 - 50 leaves nothing, so neither health nor the reason changes. The 60
  // below passes 60 - 50 = 10, which gives 1000 - 10 = 990.
  person->Hurt(INJUREREASON_FIRE, 50.0f);
  EXPECT_EQ(person->GetHealth(), 1000.0f);
  EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_UNKNOWN);
  person->Hurt(INJUREREASON_FIRE, 60.0f);
  EXPECT_FLOAT_EQ(person->GetHealth(), 990.0f);
  EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_FIRE);

  person->Injure(INJUREREASON_UNKNOWN, false);
  // The person already lies injured, so the shot must not replace the stored reason and must not
  // count a second injury.
  person->Hurt(INJUREREASON_SHOT, 5000.0f);
  EXPECT_EQ(person->GetHealth(), 0.0f);
  EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_UNKNOWN);
  EXPECT_EQ(Counter("Civil injuries"), 1);
}

TEST_F(InjuriesTest, AShotThatLeavesHealthClassifiesAndPlaysTheShotLine) {
  EPerson* person = MakePerson(ROLE_GANGSTER);
  // 100 of 1000 health is lost, so the person stays on its feet. The classification and the voice
  // line therefore come from the hit itself and not from a collapse.
  person->Hurt(INJUREREASON_SHOT, 100.0f);
  EXPECT_EQ(person->GetState(), PERSONSTATE_NORMAL);
  EXPECT_TRUE(person->IsClassified());
  ASSERT_EQ(services.voices.size(), 1u);
  EXPECT_EQ(services.voices[0].line, "shot");
}

TEST_F(InjuriesTest, AnInjuryEndsActionsCommandsAndEvasionAndPlaysTheCollapseLine) {
  EPerson* person = MakePerson(ROLE_SQUAD);
  auto& queue = objects_test::FakeActionQueue::Of(person->GetActionQueue());
  // Pretends that two actions are pending, so that the abort has something to clear.
  queue.count = 2;
  person->SetCommandable(true);
  // 2000 exceeds the full health of 1000, so this one hit injures by way of Hurt, without a direct
  // call of Injure.
  person->Hurt(INJUREREASON_ENERGY, 2000.0f);
  EXPECT_EQ(queue.count, 0);
  EXPECT_GE(queue.abortCalls, 1);
  EXPECT_FALSE(person->IsCommandable());
  EXPECT_EQ(person->GetEvasionLevel(), 0);
  ASSERT_FALSE(services.voices.empty());
  // The last line is compared, since the hit may have made the person speak before it collapsed.
  EXPECT_EQ(services.voices.back().line, "collapse");
}

TEST_F(InjuriesTest, AnArrestingSquadUnitShieldsFromFireByTheDifferenceOfResistances) {
  struct Case {
    float own;
    float unit;
    float health;
  };
  // 100 - 20 = 80 resists; a difference of 0 or less resists nothing.
  const Case cases[] = {{20.0f, 100.0f, 990.0f}, {150.0f, 100.0f, 910.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    EPerson* unit = MakePerson(ROLE_SQUAD);
    EPerson* person = MakePerson(ROLE_GANGSTER);
    unit->SetResistance(INJUREREASON_FIRE, c.unit);
    person->SetResistance(INJUREREASON_FIRE, c.own);
    // Ties the gangster to the squad unit that arrests it; from then on the unit's fire resistance
    // enters the gangster's damage.
    person->SetArrested(true, unit);
    // Case one: 90 - 80 = 10 gets through, health 990. Case two: 100 - 150 is negative and counts
    // as 0, and the gangster's own 150 does not help either, so the full 90 is lost and 910
    // remain.
    person->Hurt(INJUREREASON_FIRE, 90.0f);
    EXPECT_FLOAT_EQ(person->GetHealth(), c.health);
  }
}

TEST_F(InjuriesTest, AnInjuredCarrierPutsItsPersonDown) {
  EPerson* carrier = MakePerson(ROLE_SQUAD);
  EPerson* carried = MakePerson(ROLE_CIVILIAN);
  carried->Injure(INJUREREASON_UNKNOWN, false);
  // The link has two sides, the carrier's id of the carried person and the carried person's id of
  // its carrier. Both are set here, and both must be back at -1, meaning none, after the injury.
  carrier->AddCarriedObject(carried);
  carried->SetCarrier(carrier, false);
  ASSERT_EQ(carrier->GetCarriedPersonId(), carried->GetID());
  carrier->Injure(INJUREREASON_SHOT, false);
  EXPECT_EQ(carrier->GetCarriedPersonId(), -1);
  EXPECT_EQ(carried->GetCarrierId(), -1);
}

// With true as its second argument Injure lets the person fall by animation. The animation is
// locked so that nothing replaces it before it ends, and blood is left for a shot, fire or energy
// but not for an unknown or chemical cause.
TEST_F(InjuriesTest, FallingUnconsciousLocksTheAnimationAndWoundsBleed) {
  struct Case {
    InjuryReason reason;
    int bloodSpots;
  };
  const Case cases[] = {{INJUREREASON_SHOT, 1},
                        {INJUREREASON_FIRE, 1},
                        {INJUREREASON_ENERGY, 1},
                        {INJUREREASON_UNKNOWN, 0},
                        {INJUREREASON_CONTAM_CHEM, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The services live as long as the test, so the count starts afresh for each case.
    services.bloodSpots = 0;
    // Both fall animations are offered, so the result does not depend on which of the two is asked
    // for.
    EPerson* person = MakePerson(ROLE_CIVILIAN, {"becomeunconsc", "becomeunconsc2"});
    person->Injure(c.reason, true);
    EXPECT_TRUE(person->IsAnimationLocked());
    EXPECT_EQ(services.bloodSpots, c.bloodSpots);
  }
  // Without the animation the person lies down at once and does not bleed.
  services.bloodSpots = 0;
  EPerson* plain = MakePerson(ROLE_CIVILIAN);
  plain->Injure(INJUREREASON_SHOT, true);
  EXPECT_FALSE(plain->IsAnimationLocked());
  EXPECT_EQ(services.bloodSpots, 0);
}

TEST_F(InjuriesTest, NothingIsCountedWithoutAMission) {
  game.hasMission = false;
  MakePerson(ROLE_SQUAD)->Injure(INJUREREASON_UNKNOWN, false);
  // Not even an entry with the value 0 may appear, hence the check for an empty map and not for
  // single counters.
  EXPECT_TRUE(game.counters.empty());
}

// --- Kill and the counters ---

TEST_F(InjuriesTest, KillingCountsInjuriesAtOnceAndDeathsTwoTicksLater) {
  EPerson* person = MakePerson(ROLE_SQUAD);
  // Kill counts as an injury straight away and drops life to kDeathLife, but the state moves on by
  // one step in each following Update: first comatose, then dead. The death is counted on reaching
  // the dead state.
  person->Kill(INJUREREASON_SHOT, nullptr);
  EXPECT_EQ(Counter("Squad injuries"), 1);
  EXPECT_EQ(Counter("Person injuries"), 1);
  EXPECT_EQ(Counter("Squad deaths"), 0);
  EXPECT_EQ(person->GetLife(), EPerson::kDeathLife);

  person->Update();
  EXPECT_EQ(person->GetState(), PERSONSTATE_COMATOSE);
  EXPECT_EQ(Counter("Squad deaths"), 0);

  person->Update();
  EXPECT_EQ(person->GetState(), PERSONSTATE_DEAD);
  EXPECT_EQ(Counter("Squad deaths"), 1);
  EXPECT_EQ(Counter("Person deaths"), 1);
  // Passing through coma and death must not count the injury again.
  EXPECT_EQ(Counter("Squad injuries"), 1);

  // A dead person is not killed again.
  person->Kill(INJUREREASON_SHOT, nullptr);
  person->Update();
  EXPECT_EQ(Counter("Squad deaths"), 1);
}

TEST_F(InjuriesTest, EachRoleCountsInItsGroup) {
  struct Case {
    PersonRole role;
    const char* group;
    // Tells whether the role also counts in the common "Person" total. Animals have a group of
    // their own and stay out of it.
    bool person;
  };
  const Case cases[] = {
      {ROLE_CIVILIAN, "Civil", true}, {ROLE_DROWNING, "Civil", true},
      {ROLE_SQUAD, "Squad", true},    {ROLE_GANGSTER, "Gangster", true},
      {ROLE_ANIMAL, "Animal", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // The fake game is shared by the cases, so the counters of the role before are dropped.
    game.counters.clear();
    MakePerson(c.role)->Injure(INJUREREASON_UNKNOWN, false);
    EXPECT_EQ(Counter((std::string(c.group) + " injuries").c_str()), 1);
    EXPECT_EQ(Counter("Person injuries"), c.person ? 1 : 0);
    // The size shows that no other group was touched: two entries are the group and the total, one
    // entry is the group of the animals alone.
    EXPECT_EQ(game.counters.size(), c.person ? 2u : 1u);
  }
}

TEST_F(InjuriesTest, FreePlayIsToldOfTheKillAndItsKiller) {
  game.freeplay = true;
  EPerson* killer = MakePerson(ROLE_SQUAD);
  EPerson* victim = MakePerson(ROLE_CIVILIAN);
  // The killer is passed on to the free play event. The tests without free play give null here,
  // which Kill accepts.
  victim->Kill(INJUREREASON_SHOT, killer);
  EXPECT_EQ(game.Count("personKilled", victim), 1);
  EXPECT_EQ(game.lastActor, killer);
  EXPECT_EQ(game.lastKind, INJUREREASON_SHOT);
}

// --- Heal and Revive ---

TEST_F(InjuriesTest, HealingAComatosePersonMakesItInjuredAgainOnceLifeExceedsTheDrain) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->Injure(INJUREREASON_UNKNOWN, false);
  // The state and the life of -5 are set directly, which avoids running the drain down to that
  // point.
  person->SetState(PERSONSTATE_COMATOSE);
  person->SetLife(-5.0f);
  // Life 1 is above 0 but not above the drain of 2.
  EXPECT_TRUE(person->Heal(6.0f));
  // -5 + 6 = 1. Heal still returns true, because the life is not full and healing can go on.
  EXPECT_EQ(person->GetState(), PERSONSTATE_COMATOSE);
  // 1 + 2 = 3 is above the drain of 2, so the person goes back from comatose to injured. At a
  // lower life it would soon drop to zero again.
  EXPECT_TRUE(person->Heal(2.0f));
  EXPECT_EQ(person->GetState(), PERSONSTATE_INJURED);
  EXPECT_FLOAT_EQ(person->GetLife(), 3.0f);
  // Full life ends the healing and is not exceeded.
  EXPECT_FALSE(person->Heal(5000.0f));
  // 3 + 5000 is cut to the maximum, and reaching it is what makes Heal return false.
  EXPECT_EQ(person->GetLife(), person->GetMaxLife());
}

// For a person in state normal Heal works on health and not on life, and only the squad gains from
// it. The return value again tells whether healing can go on: true at 600, false once 600 + 1000
// is cut to the maximum.
TEST_F(InjuriesTest, HealingRestoresHealthOnlyForSquadPersonsInStateNormal) {
  EPerson* squad = MakePerson(ROLE_SQUAD);
  squad->SetHealth(500.0f);
  EXPECT_TRUE(squad->Heal(100.0f));
  EXPECT_FLOAT_EQ(squad->GetHealth(), 600.0f);
  EXPECT_FALSE(squad->Heal(1000.0f));
  EXPECT_EQ(squad->GetHealth(), squad->GetMaxHealth());

  EPerson* civilian = MakePerson(ROLE_CIVILIAN);
  civilian->SetHealth(500.0f);
  // False here means that there is nothing to heal, and the health of 500 stays as it was.
  EXPECT_FALSE(civilian->Heal(100.0f));
  EXPECT_EQ(civilian->GetHealth(), 500.0f);

  EPerson* dead = MakePerson(ROLE_CIVILIAN);
  dead->SetState(PERSONSTATE_DEAD);
  // Life at kDeathLife in the dead state is what Kill and two updates lead to. Healing must leave
  // it alone; bringing the dead back is left to Revive.
  dead->SetLife(EPerson::kDeathLife);
  EXPECT_FALSE(dead->Heal(100.0f));
  EXPECT_EQ(dead->GetLife(), EPerson::kDeathLife);
}

TEST_F(InjuriesTest, APersonBeingTreatedWithActionsIsNotHealed) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->Injure(INJUREREASON_UNKNOWN, false);
  // Life is far from full, so the false below comes from the running treatment and not from a full
  // reserve.
  person->SetLife(100.0f);
  person->SetBeingTreated(true);
  // The refusal needs both: the mark of being treated and an action in the person's queue.
  objects_test::FakeActionQueue::Of(person->GetActionQueue()).count = 1;
  EXPECT_FALSE(person->Heal(50.0f));
  EXPECT_EQ(person->GetLife(), 100.0f);
}

TEST_F(InjuriesTest, ReviveBringsEvenTheDeadBack) {
  EPerson* person = MakePerson(ROLE_SQUAD);
  person->Kill(INJUREREASON_FIRE, nullptr);
  // Two updates are needed, the first for coma and the second for death.
  person->Update();
  person->Update();
  ASSERT_EQ(person->GetState(), PERSONSTATE_DEAD);
  person->Revive();
  EXPECT_EQ(person->GetState(), PERSONSTATE_NORMAL);
  EXPECT_EQ(person->GetLife(), person->GetMaxLife());
  // Life comes back in full but health is just 1, so the next hit that gets through injures the
  // person again. The hit of 10 below shows it.
  EXPECT_EQ(person->GetHealth(), 1.0f);
  EXPECT_TRUE(person->IsCommandable());
  // Damage counts again.
  person->Hurt(INJUREREASON_UNKNOWN, 10.0f);
  EXPECT_EQ(person->GetState(), PERSONSTATE_INJURED);
}

// --- Life drain ---

TEST_F(InjuriesTest, AnInjuredPersonInAnIntensiveCareAmbulanceKeepsItsLife) {
  objects_test::FakeObjectVehicleServices vehicles;
  // The vehicles are locals and the patient lives on in the scene until TearDown. That is why the
  // test takes the patient out of its vehicle at the end.
  EGenericObject ambulance(ACTOR_VEHICLE);
  EGenericObject van(ACTOR_VEHICLE);
  vehicles.AddVehicle(&ambulance, VT_AMBULANCE_ITW);
  vehicles.AddVehicle(&van, VT_NOSQUAD);

  EPerson* patient = MakePerson(ROLE_CIVILIAN);
  patient->Injure(INJUREREASON_UNKNOWN, false);
  patient->SetVehicle(&ambulance);
  // 20 ticks are one second, in which a drain would take 2 of life. The exact comparison shows
  // that none took place.
  for (int tick = 0; tick < 20; ++tick) patient->Update();
  EXPECT_EQ(patient->GetLife(), 1000.0f);

  patient->SetVehicle(&van);
  for (int tick = 0; tick < 20; ++tick) patient->Update();
  // 1000 - 2 = 998. The tolerance allows for the rounding of twenty small float subtractions.
  EXPECT_NEAR(patient->GetLife(), 998.0f, 1e-3f);
  patient->SetVehicle(nullptr);
}

TEST_F(InjuriesTest, AHealerAboardKeepsThePatientsAlive) {
  objects_test::FakeObjectVehicleServices vehicles;
  EGenericObject van(ACTOR_VEHICLE);
  EPerson* medic = MakePerson(ROLE_SQUAD);
  // The passenger list holds ids and not pointers, so the medic has to be in the scene to be
  // found.
  vehicles.AddVehicle(&van, VT_NOSQUAD).passengers.push_back(medic->GetID());
  EPerson* patient = MakePerson(ROLE_CIVILIAN);
  patient->Injure(INJUREREASON_UNKNOWN, false);
  patient->SetVehicle(&van);
  // One tick takes about 0.1 of life, enough for the comparison with 1000 below.
  patient->Update();
  // The medic has no "Heal" command: the drain goes on.
  EXPECT_LT(patient->GetLife(), 1000.0f);
  patient->SetVehicle(nullptr);
}

TEST_F(InjuriesTest, LifeAtZeroInAVehicleIsDeathAtOnce) {
  objects_test::FakeObjectVehicleServices vehicles;
  EGenericObject van(ACTOR_VEHICLE);
  vehicles.AddVehicle(&van, VT_NOSQUAD);
  EPerson* patient = MakePerson(ROLE_CIVILIAN);
  patient->Injure(INJUREREASON_UNKNOWN, false);
  patient->SetVehicle(&van);
  // 0.05 is less than the 0.1 of one tick, so this single Update crosses zero. Life then jumps to
  // kDeathLife at once instead of sinking further.
  patient->SetLife(0.05f);
  patient->Update();
  EXPECT_EQ(patient->GetState(), PERSONSTATE_COMATOSE);
  EXPECT_EQ(patient->GetLife(), EPerson::kDeathLife);
  // No "death" line inside a vehicle.
  for (const auto& voice : services.voices) EXPECT_NE(voice.line, "death");
  patient->SetVehicle(nullptr);
}

// --- Contamination ---

TEST_F(InjuriesTest, ExposureResistsWithTheProbabilityOfTheResistance) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  // For contamination the resistance is a probability from 0 to 1 and not an amount to subtract.
  // At 0.25 an exposure should succeed in 0.75 of the draws.
  person->SetResistance(INJUREREASON_CONTAM_ATOM, 0.25f);
  Ostra::Game.SetRandSeed(12345);
  const int draws = 4000;
  int contaminated = 0;
  for (int i = 0; i < draws; ++i) {
    person->ExposeContamination(CONTAMINATION_ATOMIC);
    if (person->IsContaminated(CONTAMINATION_ATOMIC)) {
      ++contaminated;
      // A contaminated person draws nothing on exposure, so without this step the loop would make
      // no draws after its first success.
      person->Decontaminate(CONTAMINATION_ATOMIC);
    }
  }
  const float share = static_cast<float>(contaminated) / draws;
  // With 4000 draws the standard deviation of the share is sqrt(0.75 * 0.25 / 4000), about 0.007.
  // The limits lie 0.05 from 0.75, some seven deviations away.
  EXPECT_GT(share, 0.70f);
  EXPECT_LT(share, 0.80f);

  // The same seed gives the same outcome of each exposure.
  Ostra::Game.SetRandSeed(12345);
  int again = 0;
  for (int i = 0; i < draws; ++i) {
    person->ExposeContamination(CONTAMINATION_ATOMIC);
    if (person->IsContaminated(CONTAMINATION_ATOMIC)) {
      ++again;
      person->Decontaminate(CONTAMINATION_ATOMIC);
    }
  }
  EXPECT_EQ(again, contaminated);
}

TEST_F(InjuriesTest, AResistanceOfOneIsImmuneToExposureButNotToContaminate) {
  EPerson* person = MakePerson(ROLE_SQUAD);
  person->SetResistance(INJUREREASON_CONTAM_BIO, 1.0f);
  // One exposure could fail by luck; 500 of them would reveal even a small chance of getting
  // through.
  for (int i = 0; i < 500; ++i) person->ExposeContamination(CONTAMINATION_BIOLOGICAL);
  EXPECT_FALSE(person->IsContaminated());
  // Contaminate sets the type directly and passes over the resistance, unlike ExposeContamination.
  person->Contaminate(CONTAMINATION_BIOLOGICAL);
  EXPECT_TRUE(person->IsContaminated(CONTAMINATION_BIOLOGICAL));
  EXPECT_TRUE(person->IsContaminated());
}

// The index moves on with each number drawn, so an unchanged index proves that no draw took place.
// An idle draw would shift the later random results of the whole game.
TEST_F(InjuriesTest, ExposureDrawsNothingForAnAlreadyContaminatedPerson) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->Contaminate(CONTAMINATION_CHEMICAL);
  const int index = Ostra::Game.GetRandIndex();
  person->ExposeContamination(CONTAMINATION_CHEMICAL);
  EXPECT_EQ(Ostra::Game.GetRandIndex(), index);
}

// Each type is kept on its own. IsContaminated without an argument asks for any of them, so it
// turns false when the last one is gone.
TEST_F(InjuriesTest, DecontaminatingOneTypeKeepsTheOthers) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->Contaminate(CONTAMINATION_ATOMIC);
  person->Contaminate(CONTAMINATION_CHEMICAL);
  person->Decontaminate(CONTAMINATION_ATOMIC);
  EXPECT_FALSE(person->IsContaminated(CONTAMINATION_ATOMIC));
  EXPECT_TRUE(person->IsContaminated(CONTAMINATION_CHEMICAL));
  EXPECT_TRUE(person->IsContaminated());
  person->Decontaminate(CONTAMINATION_CHEMICAL);
  EXPECT_FALSE(person->IsContaminated());
}

TEST_F(InjuriesTest, ContaminationDrainsHealthUntilThePersonIsInjured) {
  EPerson* person = MakePerson(ROLE_ANIMAL);
  person->Contaminate(CONTAMINATION_CHEMICAL);
  // The first tick takes 0.1 and leaves 0.05. The second uses that up, and the injury gets the
  // reason that belongs to the contamination type.
  person->SetHealth(0.15f);
  person->Update();
  EXPECT_NEAR(person->GetHealth(), 0.05f, 1e-4f);
  person->Update();
  EXPECT_EQ(person->GetState(), PERSONSTATE_INJURED);
  EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_CONTAM_CHEM);
}

// Three persons near the source test one condition each: near stands 100 away, inside the range of
// 125; far is filed in reach but fails on the distance; suited is also 100 away but resists with
// 1. A single Update of the source is enough to spread.
TEST_F(InjuriesTest, AtomicContaminationSpreadsToUnprotectedPersonsWithin125) {
  EPerson* source = MakePerson(ROLE_CIVILIAN);
  EPerson* near = MakePerson(ROLE_CIVILIAN);
  EPerson* far = MakePerson(ROLE_CIVILIAN);
  EPerson* suited = MakePerson(ROLE_SQUAD);
  PlaceInGrid(source, 0.0f, 0.0f);
  PlaceInGrid(near, 100.0f, 0.0f);
  // Its cells meet the box, but it stands 141 away.
  PlaceInGrid(far, 100.0f, 100.0f);
  PlaceInGrid(suited, 0.0f, 100.0f);
  suited->SetResistance(INJUREREASON_CONTAM_ATOM, 1.0f);
  source->Contaminate(CONTAMINATION_ATOMIC);
  source->Update();
  EXPECT_TRUE(near->IsContaminated(CONTAMINATION_ATOMIC));
  EXPECT_FALSE(far->IsContaminated());
  EXPECT_FALSE(suited->IsContaminated());
}

TEST_F(InjuriesTest, ChemicalContaminationDoesNotSpread) {
  EPerson* source = MakePerson(ROLE_CIVILIAN);
  EPerson* near = MakePerson(ROLE_CIVILIAN);
  PlaceInGrid(source, 0.0f, 0.0f);
  // 50 is well inside the 125 of the atomic case, so the type and not the distance keeps this
  // person clean.
  PlaceInGrid(near, 50.0f, 0.0f);
  source->Contaminate(CONTAMINATION_CHEMICAL);
  for (int tick = 0; tick < 5; ++tick) source->Update();
  EXPECT_FALSE(near->IsContaminated());
}

TEST_F(InjuriesTest, AWeakenedContaminatedCivilianComplainsNowAndThen) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->Contaminate(CONTAMINATION_BIOLOGICAL);
  // The health is lowered because a person at full health keeps silent, as the next test shows.
  person->SetHealth(800.0f);
  // The voice interval is at most 35 seconds: 40 seconds of ticks.
  for (int tick = 0; tick < 800; ++tick) person->Update();
  int lines = 0;
  // Other lines may be spoken in the same time, so just the contamination lines are counted.
  for (const auto& voice : services.voices) lines += voice.line == "contamination" ? 1 : 0;
  EXPECT_GE(lines, 1);
}

TEST_F(InjuriesTest, AHealthyContaminatedPersonStaysSilent) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->Contaminate(CONTAMINATION_BIOLOGICAL);
  // The same 800 ticks in which a weakened person speaks at least once.
  for (int tick = 0; tick < 800; ++tick) person->Update();
  for (const auto& voice : services.voices) EXPECT_NE(voice.line, "contamination");
}

// --- Force fields ---

TEST_F(InjuriesTest, AForceFieldHurtsWithSevenTenthsOfItsPush) {
  struct Case {
    float force;
    float health;
  };
  // Above 500 the person would become a ragdoll; without a physics
  // description it is hurt all the same.
  const Case cases[] = {{100.0f, 930.0f}, {1000.0f, 300.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.force);
    EPerson* person = MakePerson(ROLE_CIVILIAN);
    person->SetPosition(OstVector_cl(50.0f, 0.0f, 0.0f));
    // The person stands 50 from the centre, where the full force counts: 0.7 * 100 = 70 leaves
    // 930, and 0.7 * 1000 = 700 leaves 300.
    EForceField field(OstVector_cl(0.0f, 0.0f, 0.0f), 200.0f, c.force);
    person->ApplyForceField(&field);
    EXPECT_NEAR(person->GetHealth(), c.health, 1e-3f);
  }
}

// --- Received energy ---

TEST_F(InjuriesTest, FireEnergyHurtsNothingHereAndRecordsItsStrength) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  EPerson* source = MakePerson(ROLE_CIVILIAN);
  source->SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f));
  // The resistance of 100 is above the energy of 80. The record still holds the full 80, so for
  // fire a danger is noted even when the body would resist it.
  person->SetResistance(INJUREREASON_FIRE, 100.0f);
  person->ReceiveEnergy(ENERGYTYPE_FIRE, 80.0f, source);
  EXPECT_EQ(person->GetHealth(), 1000.0f);
  ASSERT_EQ(person->GetDangerRecords().size(), 1u);
  const EPersonDanger& danger = person->GetDangerRecords()[0];
  EXPECT_EQ(danger.strength, 80.0f);
  EXPECT_EQ(danger.kind, ENERGYTYPE_FIRE);
  // From the source towards the person.
  EXPECT_NEAR(danger.direction.x, -1.0f, 1e-5f);
  EXPECT_NEAR(danger.direction.y, 0.0f, 1e-5f);

  // Without a source a fire record has no direction.
  person->ReceiveEnergy(ENERGYTYPE_FIRE, 5.0f, nullptr);
  ASSERT_EQ(person->GetDangerRecords().size(), 2u);
  // The product of a vector with itself is 0 just when its components are all 0.
  EXPECT_EQ(person->GetDangerRecords()[1].direction.Dot(person->GetDangerRecords()[1].direction),
            0.0f);
}

// Water is handled otherwise than fire: it is recorded when something gets through. 30 against 0
// costs 30 and leaves a record; against 40, and also against an equal 30, neither happens.
TEST_F(InjuriesTest, WaterEnergyHurtsAndRecordsWhatPassesTheResistance) {
  struct Case {
    float resistance;
    float health;
    size_t records;
  };
  const Case cases[] = {{0.0f, 970.0f, 1u}, {40.0f, 1000.0f, 0u}, {30.0f, 1000.0f, 0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resistance);
    EPerson* person = MakePerson(ROLE_CIVILIAN);
    EPerson* source = MakePerson(ROLE_SQUAD);
    source->SetPosition(OstVector_cl(0.0f, 50.0f, 0.0f));
    person->SetResistance(INJUREREASON_ENERGY, c.resistance);
    person->ReceiveEnergy(ENERGYTYPE_WATER, 30.0f, source);
    EXPECT_FLOAT_EQ(person->GetHealth(), c.health);
    ASSERT_EQ(person->GetDangerRecords().size(), c.records);
    if (c.records > 0) {
      EXPECT_EQ(person->GetDangerRecords()[0].strength, 30.0f);
      EXPECT_EQ(person->GetDangerRecords()[0].kind, ENERGYTYPE_WATER);
    }
  }
}

TEST_F(InjuriesTest, EnergyWithoutSourceOrForTheInjuredLeavesNoRecord) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  // The shot takes its 30 without a source, but there is nowhere for the danger to come from, so
  // no record is made.
  person->ReceiveEnergy(ENERGYTYPE_SHOT, 30.0f, nullptr);
  EXPECT_FLOAT_EQ(person->GetHealth(), 970.0f);
  EXPECT_TRUE(person->GetDangerRecords().empty());

  EPerson* source = MakePerson(ROLE_GANGSTER);
  source->SetPosition(OstVector_cl(10.0f, 0.0f, 0.0f));
  // A negative amount and physical energy leave no record, although this time a source is given.
  person->ReceiveEnergy(ENERGYTYPE_SHOT, -5.0f, source);
  person->ReceiveEnergy(ENERGYTYPE_PHYSIC, 30.0f, source);
  EXPECT_TRUE(person->GetDangerRecords().empty());

  person->Injure(INJUREREASON_UNKNOWN, false);
  // A police block is recorded for a person in state normal, as the next test shows. Here the
  // injury prevents it.
  person->ReceiveEnergy(ENERGYTYPE_POLICEBLOCK, 30.0f, source);
  EXPECT_TRUE(person->GetDangerRecords().empty());
}

TEST_F(InjuriesTest, DangersWithoutDamageRecordTheAmount) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  EPerson* source = MakePerson(ROLE_SQUAD);
  source->SetPosition(OstVector_cl(0.0f, -20.0f, 0.0f));
  for (EnergyType type : {ENERGYTYPE_POLICEBLOCK, ENERGYTYPE_SHOTSOUND}) {
    person->ReceiveEnergy(type, 12.0f, source);
  }
  // An amount of 0 is no danger, so two records remain from three calls.
  person->ReceiveEnergy(ENERGYTYPE_POLICEBLOCK, 0.0f, source);
  EXPECT_EQ(person->GetHealth(), 1000.0f);
  ASSERT_EQ(person->GetDangerRecords().size(), 2u);
  EXPECT_EQ(person->GetDangerRecords()[0].kind, ENERGYTYPE_POLICEBLOCK);
  EXPECT_EQ(person->GetDangerRecords()[1].kind, ENERGYTYPE_SHOTSOUND);
  // The source stands at y = -20, so away from it means along the positive second axis.
  EXPECT_NEAR(person->GetDangerRecords()[1].direction.y, 1.0f, 1e-5f);
}

TEST_F(InjuriesTest, APersonAheadOfAPushingCarIsSentAside) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f));
  // An ordinary person serves as the car; the position and the velocity set here are what the test
  // needs of it.
  EPerson* car = MakePerson(ROLE_CIVILIAN);
  car->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  car->SetVelocity(OstVector_cl(5.0f, 0.0f, 0.0f));
  person->ReceiveEnergy(ENERGYTYPE_CARPUSH, 10.0f, car);
  ASSERT_EQ(person->GetDangerRecords().size(), 1u);
  // Straight away from the car would be (1, 0), along its own path. The turn gives 0.7071 on both
  // axes; the side is left open, hence the absolute values.
  const OstVector_cl& d = person->GetDangerRecords()[0].direction;
  // Turned by 45 degrees off the car's heading, still of length 1.
  EXPECT_NEAR(std::abs(d.x), 0.7071f, 1e-3f);
  EXPECT_NEAR(std::abs(d.y), 0.7071f, 1e-3f);
  EXPECT_NEAR(d.Dot(d), 1.0f, 1e-4f);
}

TEST_F(InjuriesTest, FreePlayIsToldOfEveryHitAndPersonsOutsideTheMapTakeNothing) {
  game.freeplay = true;
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  // The scene has no boundary yet, so the person counts as inside the map and the hit is reported.
  person->ReceiveEnergy(ENERGYTYPE_SHOT, 10.0f, nullptr);
  EXPECT_EQ(game.Count("personHit", person), 1);
  EXPECT_EQ(game.lastKind, ENERGYTYPE_SHOT);

  // From here on the map is the square from 1000 to 2000, and the person at the origin is outside.
  // The second shot must change neither health nor the number of reported hits.
  EPolygon& boundary = scene.GetBoundary();
  boundary.AddPoint(OstVector_cl(1000.0f, 1000.0f, 0.0f));
  boundary.AddPoint(OstVector_cl(2000.0f, 1000.0f, 0.0f));
  boundary.AddPoint(OstVector_cl(2000.0f, 2000.0f, 0.0f));
  boundary.AddPoint(OstVector_cl(1000.0f, 2000.0f, 0.0f));
  const float health = person->GetHealth();
  person->ReceiveEnergy(ENERGYTYPE_SHOT, 10.0f, nullptr);
  EXPECT_EQ(person->GetHealth(), health);
  EXPECT_EQ(game.Count("personHit", person), 1);
}

// --- The paramedic team ---

// A paramedic team, the single paramedic and the stretcher, found by the
// prototype manager.
class ParamedicTest : public InjuriesTest {
 protected:
  // The base comes first, as it sets up the scene and the person creators. The object creators are
  // added for the stretcher, which is not a person.
  void SetUp() override {
    InjuriesTest::SetUp();
    EObject::RegisterObjectCreators();
    team = RegisterPerson("mod:Prototypes/Persons/Squad/paramedicsinjured.txp");
    // The team offers "paramedicput" and the single paramedic does not, which tells the two apart
    // when a split is asked for.
    team->animations[BLString("paramedicput")] = std::make_unique<EAnimationInfo>();
    single = RegisterPerson("mod:Prototypes/Persons/Squad/paramedics_single.txp");
    stretcher =
        new EPrototype(0, "Objects", "stretcher", "mod:Prototypes/Objects/Equipment/stretcher.txp");
    // The folder and the key repeat the type, folder name and path of the prototype, because the
    // split finds the stretcher by its path.
    EPrototypeManager::GetInstance()->GetFolder(0, "Objects")[BLString(stretcher->file)] =
        stretcher;
  }
  void TearDown() override {
    // The scene must be emptied first: its persons and the stretcher still point to prototypes
    // that the manager holds.
    InjuriesTest::TearDown();
    EPrototypeManager::DestroyInstance();
  }
  static EPersonPrototype* RegisterPerson(const char* path) {
    auto* prototype = new EPersonPrototype("Persons", "paramedics", path);
    prototype->role = ROLE_SQUAD;
    // Filed under its path, since the split builds the path of the single paramedic from that of
    // the team: "paramedicsinjured" becomes "paramedics" and then "paramedics_single".
    EPrototypeManager::GetInstance()->GetFolder(1, "Persons")[BLString(path)] = prototype;
    return prototype;
  }
  EPerson* MakeTeam() {
    auto* person = static_cast<EPerson*>(scene.CreateObject(team));
    // Away from the origin and with different coordinates, so that the offsets of the split parts
    // can be told apart.
    person->SetPosition(OstVector_cl(1000.0f, 2000.0f, 0.0f));
    return person;
  }
  // The scene's game objects other than the person.
  std::vector<EGenericObject*> Others(const EPerson* person) const {
    std::vector<EGenericObject*> out;
    const auto& objects = scene.GetGameObjects();
    for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
      // The casts are unchecked. They hold because the tests put nothing but generic objects and
      // persons into the scene.
      auto* object = static_cast<EGenericObject*>(static_cast<ESceneObject*>(node->GetValue()));
      if (object != person) out.push_back(object);
    }
    return out;
  }

  EPersonPrototype* team = nullptr;
  EPersonPrototype* single = nullptr;
  EPrototype* stretcher = nullptr;
};

TEST_F(ParamedicTest, OnlyAParamedicTeamSplits) {
  EPerson* person = MakePerson(ROLE_SQUAD);
  EXPECT_FALSE(person->SplitParamedicTeam(nullptr));
  // A refused split must not leave a stretcher or a second person behind.
  EXPECT_TRUE(Others(person).empty());
}

TEST_F(ParamedicTest, ATeamBecomesTwoParamedicsAndAStretcher) {
  game.freeplay = true;
  EPerson* person = MakeTeam();
  ASSERT_TRUE(person->SplitParamedicTeam(nullptr));
  // The name's "injured" is cut off before "_single" is added.
  EXPECT_EQ(person->GetPrototype(), single);
  EXPECT_EQ(person->GetState(), PERSONSTATE_NORMAL);

  const std::vector<EGenericObject*> others = Others(person);
  ASSERT_EQ(others.size(), 2u);
  EGenericObject* board = nullptr;
  EPerson* second = nullptr;
  for (EGenericObject* object : others) {
    // The parts are recognised by their prototypes, so the order in which the split creates them
    // does not matter.
    if (object->GetPrototype() == stretcher) board = object;
    if (object->GetPrototype() == single) second = static_cast<EPerson*>(object);
  }
  ASSERT_NE(board, nullptr);
  ASSERT_NE(second, nullptr);
  // 70 along the negative second axis, 50 behind.
  EXPECT_NEAR(board->GetObjectPosition().x, 1000.0f, 1e-3f);
  // The team stands at (1000, 2000): the stretcher lies at 2000 - 70 = 1930 on the second axis,
  // the second paramedic at 1000 - 50 = 950 on the first.
  EXPECT_NEAR(board->GetObjectPosition().y, 1930.0f, 1e-3f);
  EXPECT_EQ(board->GetPlacement(), PLACEMENT_ALIGNED_CORNERS);
  EXPECT_EQ(game.Count("cleanupObject", board), 1);
  EXPECT_NEAR(second->GetObjectPosition().x, 950.0f, 1e-3f);
  EXPECT_NEAR(second->GetObjectPosition().y, 2000.0f, 1e-3f);
  // One half of the team stays fit and the other lies injured, ready to be put on the stretcher.
  EXPECT_EQ(second->GetState(), PERSONSTATE_INJURED);
  // The single paramedic is no team: it does not split again.
  EXPECT_FALSE(second->SplitParamedicTeam(nullptr));
}

TEST_F(ParamedicTest, AnInjuredTeamSplitsAndLeavesTheInjuredHalfBehind) {
  EPerson* person = MakeTeam();
  // Injure itself triggers the split. The person asked keeps its injury and becomes a single
  // paramedic, so here both halves are injured, unlike after a direct split.
  person->Injure(INJUREREASON_ENERGY, false);
  EXPECT_EQ(person->GetState(), PERSONSTATE_INJURED);
  EXPECT_EQ(person->GetPrototype(), single);
  EXPECT_EQ(Others(person).size(), 2u);
  // Both halves are counted.
  EXPECT_EQ(Counter("Squad injuries"), 2);
}

}  // namespace
