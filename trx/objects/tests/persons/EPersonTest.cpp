/*
 * Drives persons through their tick, arrest, commands, fleeing, houses, water, status bars and
 * speed, and checks the results on the person and on recording fakes. The fixture installs the
 * fakes and creators before any person is made, and persons come from the scene's factory through
 * prototypes. Tests then set a state directly, call Update or DrawStatus by hand and read the
 * counters, voices, quads and queue calls that the fakes have collected. Amounts per second are
 * checked per tick, at 20 ticks per second.
 */
#include "objects/persons/EPerson.h"

#include "baselib/console/BLConsoleVar.h"
#include "objects/core/EObjectVars.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeActionQueue.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakePersonServices.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>

// The application defines it; the persons look it up by name.
BLConsoleVar cheat_alwaysclassified("cheat_alwaysclassified", false, 0, nullptr);

namespace {

// A role that counts its updates.
class TestRole : public RoleInfo {
 public:
  // The role is passed on unchanged, so GetRole still reports what the person was made with.
  TestRole(EPerson* person, PersonRole role) : RoleInfo(person, role) {}
  void Update() override { ++updates; }
  int updates = 0;
};

// Installed as the role creator in SetUp, so the role info of a fixture person can be cast to
// TestRole.
std::unique_ptr<RoleInfo> MakeTestRole(EPerson* person, PersonRole role) {
  return std::make_unique<TestRole>(person, role);
}

// A scene with the persons' creators, the recording game and person
// services, fake action queues and test roles.
class PersonTest : public testing::Test {
 protected:
  // Registering a null creator returns the one in use, which is kept for TearDown. This must come
  // before RegisterPersonCreators, or the persons' own creators would be saved as the previous
  // ones.
  void SetUp() override {
    m_previousActor = EScene::RegisterActorCreator(ACTOR_PERSON, nullptr);
    m_previousObject = EScene::RegisterObjectCreator(1, nullptr);
    EPerson::RegisterPersonCreators();
    EScene::SetInstance(&scene);
    game.Install();
    services.Install();
    RoleInfo::SetCreator(MakeTestRole);
    cheat_alwaysclassified.SetBool(false);
    // The expected amounts are worked out for 20 ticks per second: 1 point per second is 0.05 a
    // tick and 2 per second are 0.1.
    ASSERT_EQ(tx_tickspersecond.GetInt(), 20);
  }
  // The scene is cleared first, while it is still the current instance and the fakes are in place.
  // The creators are process-wide, so the saved ones go back for the tests that follow.
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    RoleInfo::SetCreator(nullptr);
    cheat_alwaysclassified.SetBool(false);
    EScene::RegisterActorCreator(ACTOR_PERSON, m_previousActor);
    EScene::RegisterObjectCreator(1, m_previousObject);
  }

  // A person of the role made by the scene's factory.
  EPerson* MakePerson(PersonRole role, int gender = 0) {
    auto prototype = std::make_unique<EPersonPrototype>("Persons", "person", "person.xml");
    prototype->role = role;
    prototype->gender = gender;
    // The scene gets only a raw pointer to the prototype. The fixture keeps the prototype
    // afterwards, and moving the unique_ptr into the list does not change the address.
    ESceneObject* object = scene.CreateObject(prototype.get());
    m_prototypes.push_back(std::move(prototype));
    EXPECT_NE(object, nullptr);
    // Checks the type before the cast below, which is unchecked. The null test keeps a failed
    // creation from being dereferenced here.
    EXPECT_EQ(object != nullptr ? object->GetType() : 0u, ACTOR_PERSON);
    return static_cast<EPerson*>(object);
  }
  // Gives access to the fake behind the person's queue, both to set what the person sees as its
  // current action and to read the recorded calls.
  static objects_test::FakeActionQueue& Queue(EPerson* person) {
    return objects_test::FakeActionQueue::Of(person->GetActionQueue());
  }
  // The person holds only an index into the quads of the fake. An index out of range makes at()
  // throw, so the test fails instead of reading a wrong quad.
  const objects_test::FakePersonServices::Quad& QuadOf(EPerson* person, EPerson::StatusQuad quad) {
    return services.quads.at(person->GetStatusQuad(quad));
  }

  // Members are destroyed in reverse order. The queues and fakes stand before the scene so that
  // they outlive it.
  objects_test::ScopedFakeActionQueues queues;
  objects_test::FakeObjectGameServices game;
  objects_test::FakePersonServices services;
  EScene scene;

 private:
  EActorCreator m_previousActor;
  EObjectCreator m_previousObject;
  // Destroyed before the scene, being declared after it. TearDown therefore clears the scene while
  // the prototypes still exist.
  std::vector<std::unique_ptr<EPersonPrototype>> m_prototypes;
};

// --- Construction ---

TEST_F(PersonTest, ANewPersonHasTheDefaults) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->GetState(), PERSONSTATE_NORMAL);
  EXPECT_EQ(person->GetHealth(), 1000.0f);
  EXPECT_EQ(person->GetLife(), 1000.0f);
  EXPECT_EQ(person->GetInjuredLifeDrain(), 2.0f);
  EXPECT_EQ(person->GetContaminationLifeDrain(), 2.0f);
  EXPECT_EQ(person->GetMedicalLifeGain(), 10.0f);
  EXPECT_EQ(person->GetEquipment(), EQUIP_NONE);
  EXPECT_EQ(person->GetArrestedBy(), -1);
  EXPECT_EQ(person->GetAimTarget(), -1);
  EXPECT_EQ(person->GetTerrainClass(), 9);
  EXPECT_NE(person->GetObjectFlags() & OF_SHOOTABLE, 0u);
  EXPECT_FALSE(person->IsClassified());
  // The voice interval and the idle timer differ from person to person, so only their half-open
  // ranges are checked: 5 to 35 and -10 to 5.
  EXPECT_GE(person->GetVoiceInterval(), 5.0f);
  EXPECT_LT(person->GetVoiceInterval(), 35.0f);
  EXPECT_GE(person->GetIdleTimer(), -10.0f);
  EXPECT_LT(person->GetIdleTimer(), 5.0f);
  ASSERT_NE(person->GetRoleInfo(), nullptr);
  EXPECT_EQ(person->GetRole(), ROLE_CIVILIAN);
  // Backgrounds framed, bars plain, in the order health bg, health, life bg, life.
  ASSERT_EQ(services.quads.size(), 4u);
  EXPECT_TRUE(QuadOf(person, EPerson::kHealthBackground).framed);
  EXPECT_FALSE(QuadOf(person, EPerson::kHealthBar).framed);
  EXPECT_TRUE(QuadOf(person, EPerson::kLifeBackground).framed);
  EXPECT_FALSE(QuadOf(person, EPerson::kLifeBar).framed);
  EXPECT_EQ(QuadOf(person, EPerson::kLifeBar).order, 2097152);
}

TEST_F(PersonTest, TheFactoryMakesAnEmptyPersonForThePersonType) {
  // Here the test owns the actor and deletes it itself. It is made from a type and an id alone, so
  // it has no prototype, which explains the missing gender name and the civilian role.
  std::unique_ptr<EActor> actor(scene.CreateActor(ACTOR_PERSON, 77));
  ASSERT_NE(actor, nullptr);
  auto* person = static_cast<EPerson*>(actor.get());
  EXPECT_EQ(person->GetID(), 77);
  EXPECT_EQ(person->GetGenderName(), "noGender");
  EXPECT_EQ(person->GetRole(), ROLE_CIVILIAN);
}

TEST_F(PersonTest, GenderNamesComeFromTheGamesStringTable) {
  const char* expected[] = {"Man", "Woman", "Kid", "Animal"};
  for (int gender = 0; gender < 4; ++gender) {
    SCOPED_TRACE(gender);
    EXPECT_EQ(MakePerson(ROLE_CIVILIAN, gender)->GetGenderName(), expected[gender]);
  }
  // The game controller's table is asked, not a copy of it.
  game.indexedStrings = {{1, "Lady"}};
  EXPECT_EQ(MakePerson(ROLE_CIVILIAN, 1)->GetGenderName(), "Lady");
  // A person without prototype.
  EPerson bare;
  EXPECT_EQ(bare.GetGenderName(), "noGender");
}

TEST_F(PersonTest, APrototypeRoleIsTakenAndASquadPersonIsCommandable) {
  EPerson* squad = MakePerson(ROLE_SQUAD);
  EXPECT_EQ(squad->GetRole(), ROLE_SQUAD);
  EXPECT_TRUE(squad->IsCommandable());
  // At creation an unknown role falls back to civilian. SetRole, in contrast, keeps the role the
  // person already has.
  EPerson* unknown = MakePerson(ROLE_UNKNOWN);
  EXPECT_EQ(unknown->GetRole(), ROLE_CIVILIAN);
}

TEST_F(PersonTest, SetRoleIgnoresUnknownAndOutOfRangeRoles) {
  EPerson* person = MakePerson(ROLE_GANGSTER);
  person->SetRole(ROLE_UNKNOWN, false);
  EXPECT_EQ(person->GetRole(), ROLE_GANGSTER);
  // The cast makes a value outside the valid roles. It must be ignored just like ROLE_UNKNOWN and
  // leave the gangster as he is.
  person->SetRole(static_cast<PersonRole>(6), false);
  EXPECT_EQ(person->GetRole(), ROLE_GANGSTER);
  person->SetRole(ROLE_ANIMAL, false);
  EXPECT_EQ(person->GetRole(), ROLE_ANIMAL);
}

// --- The tick table ---

TEST_F(PersonTest, AComatosePersonJustAboveMinus30DiesAfterOneTickAtExactlyMinus30) {
  game.hasMission = true;
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetState(PERSONSTATE_COMATOSE);
  // One tick takes 1/20 = 0.05, which would lead to -30.04. The life is expected at exactly -30,
  // so it is limited there at death.
  person->SetLife(-29.99f);
  EXPECT_FALSE(person->Update());
  EXPECT_EQ(person->GetState(), PERSONSTATE_DEAD);
  EXPECT_EQ(person->GetLife(), -30.0f);
  EXPECT_EQ(game.counters["Civil deaths"], 1);
  EXPECT_EQ(game.counters["Person deaths"], 1);
  // A dead person never changes again.
  EXPECT_FALSE(person->Update());
  EXPECT_EQ(person->GetLife(), -30.0f);
  EXPECT_EQ(game.counters["Civil deaths"], 1);
}

TEST_F(PersonTest, AComatosePersonLosesOnePointPerSecond) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetState(PERSONSTATE_COMATOSE);
  person->SetLife(-10.0f);
  // 20 ticks of 0.05 make one second and one point, from -10 to -11. The tolerance covers the
  // rounding of 20 float subtractions.
  for (int tick = 0; tick < 20; ++tick) person->Update();
  EXPECT_NEAR(person->GetLife(), -11.0f, 1e-4f);
  EXPECT_EQ(person->GetState(), PERSONSTATE_COMATOSE);
}

TEST_F(PersonTest, ADeadAnimalCountsOnlyAsAnimalAndFreePlayQueuesACleanUp) {
  game.hasMission = true;
  game.freeplay = true;
  EPerson* animal = MakePerson(ROLE_ANIMAL);
  animal->SetState(PERSONSTATE_COMATOSE);
  animal->SetLife(-29.99f);
  animal->Update();
  EXPECT_EQ(animal->GetState(), PERSONSTATE_DEAD);
  EXPECT_EQ(game.counters["Animal deaths"], 1);
  // Uses count() because reading with [] would insert the key. The entry must not exist at all,
  // not just be zero.
  EXPECT_EQ(game.counters.count("Person deaths"), 0u);
  EXPECT_EQ(game.Count("cleanupPerson", animal), 1);
}

// The order of precedence is atomic, chemical, biological. Each case drops the leading type of the
// one before, and the injury reason shows which type did the damage.
TEST_F(PersonTest, OnlyTheFirstContaminationTypeDamagesEachTick) {
  struct Case {
    bool atomic, chemical, biological;
    InjuryReason reason;
  };
  const Case cases[] = {
      {true, true, true, INJUREREASON_CONTAM_ATOM},
      {false, true, true, INJUREREASON_CONTAM_CHEM},
      {false, false, true, INJUREREASON_CONTAM_BIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EPerson* person = MakePerson(ROLE_CIVILIAN);
    person->SetContaminated(CONTAMINATION_ATOMIC, c.atomic);
    person->SetContaminated(CONTAMINATION_CHEMICAL, c.chemical);
    person->SetContaminated(CONTAMINATION_BIOLOGICAL, c.biological);
    person->Update();
    // 2 per second at 20 ticks per second, for one type only.
    EXPECT_NEAR(person->GetHealth(), 1000.0f - 0.1f, 1e-3f);
    EXPECT_EQ(person->GetInjuryReason(), c.reason);
  }
}

TEST_F(PersonTest, AContaminationBelowItsResistanceDoesNoDamage) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  // The resistance of 1 is above the 0.1 of one tick, so the atomic damage is stopped. The
  // chemical contamination does not step in, because the type is chosen before the resistance is
  // applied.
  person->SetResistance(INJUREREASON_CONTAM_ATOM, 1.0f);
  person->SetContaminated(CONTAMINATION_ATOMIC, true);
  person->SetContaminated(CONTAMINATION_CHEMICAL, true);
  person->Update();
  EXPECT_EQ(person->GetHealth(), 1000.0f);
}

TEST_F(PersonTest, TheRoleUpdatesOnlyForShownPersonsInStateNormal) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  auto* role = static_cast<TestRole*>(person->GetRoleInfo());
  person->Update();
  EXPECT_EQ(role->updates, 1);
  person->SetState(PERSONSTATE_INJURED);
  person->Update();
  EXPECT_EQ(role->updates, 1);
  // Back to normal first, so that the hidden flag alone is the reason for the missing update.
  person->SetState(PERSONSTATE_NORMAL);
  person->SetFlag(OF_HIDDEN);
  person->Update();
  EXPECT_EQ(role->updates, 1);
}

TEST_F(PersonTest, AnInjuredPersonDrainsLifeAndFallsComatoseAtZero) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  // 2000 is more than the full health of 1000. The health stops at 0 and the rest is not taken
  // from the person's state any further: he is injured, not comatose.
  person->Hurt(INJUREREASON_UNKNOWN, 2000.0f);
  ASSERT_EQ(person->GetState(), PERSONSTATE_INJURED);
  EXPECT_EQ(person->GetHealth(), 0.0f);
  // The injured drain is 2 / 20 = 0.1 per tick, more than the 0.05 left, so a single update passes
  // zero.
  person->SetLife(0.05f);
  person->Update();
  EXPECT_EQ(person->GetState(), PERSONSTATE_COMATOSE);
  ASSERT_FALSE(services.voices.empty());
  // The "death" line is already spoken on falling comatose, before the person is dead.
  EXPECT_EQ(services.voices.back().line, "death");
}

TEST_F(PersonTest, TheAreaRuleSparesPersonsOutsideTheMapInFreePlay) {
  game.freeplay = true;
  // A square from 1000 to 2000 with the person at the origin, clearly outside. The free play test
  // with the animal adds no boundary, and there the animal does die.
  EPolygon& boundary = scene.GetBoundary();
  boundary.AddPoint(OstVector_cl(1000.0f, 1000.0f, 0.0f));
  boundary.AddPoint(OstVector_cl(2000.0f, 1000.0f, 0.0f));
  boundary.AddPoint(OstVector_cl(2000.0f, 2000.0f, 0.0f));
  boundary.AddPoint(OstVector_cl(1000.0f, 2000.0f, 0.0f));
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
  person->SetState(PERSONSTATE_COMATOSE);
  person->SetLife(-29.99f);
  person->Update();
  EXPECT_EQ(person->GetState(), PERSONSTATE_COMATOSE);
  // Compared exactly: not even the 0.05 of one tick may be taken, so the person stays at -29.99
  // and does not reach -30.
  EXPECT_EQ(person->GetLife(), -29.99f);
}

// --- Arrest and commands ---

TEST_F(PersonTest, ASecondArrestKeepsTheFirstUnit) {
  EPerson* gangster = MakePerson(ROLE_GANGSTER);
  EPerson* first = MakePerson(ROLE_SQUAD);
  EPerson* second = MakePerson(ROLE_SQUAD);
  gangster->SetArrested(true, first);
  EXPECT_TRUE(gangster->IsArrested());
  EXPECT_EQ(gangster->GetArrestedBy(), first->GetID());
  EXPECT_EQ(Queue(gangster).abortCalls, 1);
  // Arresting someone already arrested changes nothing: the first unit's id stays and the actions
  // are not aborted a second time.
  gangster->SetArrested(true, second);
  EXPECT_EQ(gangster->GetArrestedBy(), first->GetID());
  EXPECT_EQ(Queue(gangster).abortCalls, 1);
  gangster->SetArrested(false, nullptr);
  EXPECT_FALSE(gangster->IsArrested());
  EXPECT_EQ(gangster->GetArrestedBy(), -1);
}

// An arrest takes the command away, and the release gives it back only if the person is neither
// injured, nor in a vehicle, nor carried at that moment.
TEST_F(PersonTest, AnArrestedSquadPersonIsCommandableAgainOnlyWhenFreeToAct) {
  struct Case {
    bool injured, inVehicle, carried, commandable;
  };
  const Case cases[] = {
      {false, false, false, true},
      {true, false, false, false},
      {false, true, false, false},
      {false, false, true, false},
  };
  EPerson* unit = MakePerson(ROLE_SQUAD);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.injured << c.inVehicle << c.carried);
    EPerson* person = MakePerson(ROLE_SQUAD);
    ASSERT_TRUE(person->IsCommandable());
    person->SetArrested(true, unit);
    EXPECT_FALSE(person->IsCommandable());
    EXPECT_FALSE(person->CanBeCommanded());
    // The obstacles are set during the arrest, so the release has to look at the current state and
    // cannot just restore what held before.
    if (c.injured) person->SetState(PERSONSTATE_INJURED);
    // The squad unit serves as vehicle and as carrier, since the check needs only some object
    // there.
    if (c.inVehicle) person->SetVehicle(unit);
    if (c.carried) person->SetCarrier(unit, false);
    person->SetArrested(false, nullptr);
    EXPECT_EQ(person->IsCommandable(), c.commandable);
  }
}

TEST_F(PersonTest, OnlySquadPersonsCanBeCommanded) {
  for (PersonRole role : {ROLE_CIVILIAN, ROLE_GANGSTER, ROLE_DROWNING, ROLE_ANIMAL}) {
    SCOPED_TRACE(role);
    EXPECT_FALSE(MakePerson(role)->CanBeCommanded());
  }
  EXPECT_TRUE(MakePerson(ROLE_SQUAD)->CanBeCommanded());
}

// Role and condition both count: the first four cases vary the role of a free person, the last two
// spoil a civilian by injury and by arrest.
TEST_F(PersonTest, CiviliansAndAnimalsInStateNormalGiveWay) {
  struct Case {
    PersonRole role;
    bool injured, arrested, givesWay;
  };
  const Case cases[] = {
      {ROLE_CIVILIAN, false, false, true}, {ROLE_ANIMAL, false, false, true},
      {ROLE_SQUAD, false, false, false},   {ROLE_GANGSTER, false, false, false},
      {ROLE_CIVILIAN, true, false, false}, {ROLE_CIVILIAN, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.role << c.injured << c.arrested);
    EPerson* person = MakePerson(c.role);
    if (c.injured) person->SetState(PERSONSTATE_INJURED);
    if (c.arrested) person->SetArrested(true, nullptr);
    EXPECT_EQ(person->CanGiveWay(), c.givesWay);
  }
}

TEST_F(PersonTest, BeingTreatedAbortsTheActionsOnlyWhenItChangesToTrue) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetBeingTreated(true);
  EXPECT_EQ(Queue(person).abortCalls, 1);
  // Setting true again is no change, and going back to false does not abort either, so the count
  // stays at 1 after both calls.
  person->SetBeingTreated(true);
  person->SetBeingTreated(false);
  EXPECT_EQ(Queue(person).abortCalls, 1);
}

TEST_F(PersonTest, ArrestedHiddenOrSeatedPersonsSkipTheirPathStep) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  EXPECT_FALSE(person->SkipsObjectPathStep());
  person->SetArrested(true, nullptr);
  EXPECT_TRUE(person->SkipsObjectPathStep());
  person->SetArrested(false, nullptr);
  // The person is its own vehicle here. What matters is that a vehicle is set, not which one.
  person->SetVehicle(person);
  EXPECT_TRUE(person->SkipsObjectPathStep());
}

// --- Fleeing, houses, water ---

TEST_F(PersonTest, FleeingStartsOnceAndAbortsTheActions) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  EXPECT_TRUE(person->StartFleeing());
  EXPECT_TRUE(person->IsFleeing());
  EXPECT_EQ(Queue(person).abortCalls, 1);
  // The return value tells whether fleeing began with this call. A second start returns false and
  // leaves the queue alone.
  EXPECT_FALSE(person->StartFleeing());
  person->SetFleeing(false);
  EXPECT_FALSE(person->IsFleeing());
  // Ending keeps the actions.
  EXPECT_EQ(Queue(person).abortCalls, 1);
}

TEST_F(PersonTest, EnteringAHouseLeavesTheOldOneAndSetsTheParentHouse) {
  EPerson* house = MakePerson(ROLE_CIVILIAN);  // any game object will do
  EPerson* other = MakePerson(ROLE_CIVILIAN);
  EPerson* squad = MakePerson(ROLE_SQUAD);
  squad->SetEnteredHouse(house);
  EXPECT_EQ(squad->GetEnteredHouse(), house);
  EXPECT_EQ(squad->GetParentHouseId(), house->GetID());
  // Entering the house he is already in must not be reported, which is why the expected list has
  // no second "add" for it.
  squad->SetEnteredHouse(house);
  // Changing houses reports the removal from the old one before the entry into the new one, so he
  // is never listed in both.
  squad->SetEnteredHouse(other);
  squad->LeaveEnteredHouse();
  EXPECT_EQ(squad->GetParentHouseId(), -1);
  const std::vector<std::string> expected = {"add squad " + std::to_string(house->GetID()),
                                             "remove squad " + std::to_string(house->GetID()),
                                             "add squad " + std::to_string(other->GetID()),
                                             "remove squad " + std::to_string(other->GetID())};
  // Compares the complete list in order, so an extra, missing or swapped call fails too.
  EXPECT_EQ(services.houseCalls, expected);
}

TEST_F(PersonTest, EnteringWaterDuringABridgeCrossingKeepsTheFlag) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  Queue(person).count = 1;
  Queue(person).firstClassName = "EActionCrossBridge";
  // The flag was false before and stays so while the crossing is the current action. The same call
  // under EActionMove sets it.
  person->SetInsideWater(true);
  EXPECT_FALSE(person->IsInsideWater());
  Queue(person).firstClassName = "EActionMove";
  person->SetInsideWater(true);
  EXPECT_TRUE(person->IsInsideWater());
}

// --- Status bars ---

TEST_F(PersonTest, AlwaysClassifiedShowsTheBarsOfEverySelectedPerson) {
  EPerson* first = MakePerson(ROLE_CIVILIAN);
  EPerson* second = MakePerson(ROLE_GANGSTER);
  EPerson* unselected = MakePerson(ROLE_CIVILIAN);
  first->Select();
  second->Select();
  for (EPerson* person : {first, second, unselected}) person->DrawStatus();
  for (EPerson* person : {first, second, unselected})
    EXPECT_FALSE(QuadOf(person, EPerson::kHealthBar).visible);

  cheat_alwaysclassified.SetBool(true);
  for (EPerson* person : {first, second, unselected}) {
    // The cheat takes effect in Update, which classifies the person. DrawStatus alone would still
    // find the old state.
    person->Update();
    person->DrawStatus();
  }
  for (EPerson* person : {first, second}) {
    EXPECT_TRUE(person->IsClassified());
    EXPECT_TRUE(QuadOf(person, EPerson::kHealthBackground).visible);
    EXPECT_TRUE(QuadOf(person, EPerson::kHealthBar).visible);
    // Only one pair of quads is shown at a time: with health left, the life bar stays hidden.
    EXPECT_FALSE(QuadOf(person, EPerson::kLifeBar).visible);
  }
  EXPECT_FALSE(QuadOf(unselected, EPerson::kHealthBar).visible);

  // Deselected, or not drawn in the last frame: hidden again.
  first->Deselect();
  first->DrawStatus();
  EXPECT_FALSE(QuadOf(first, EPerson::kHealthBar).visible);
  // The fake now reports the person as not drawn. The second person is still selected and
  // classified, so this alone hides the bar.
  services.visible = false;
  second->DrawStatus();
  EXPECT_FALSE(QuadOf(second, EPerson::kHealthBar).visible);
}

TEST_F(PersonTest, BarsFollowHealthThenLifeAndShrinkBelowZeroLife) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  person->SetClassified(true);
  person->Select();
  person->SetHealth(500.0f);
  person->DrawStatus();
  const auto& health = QuadOf(person, EPerson::kHealthBar);
  ASSERT_TRUE(health.visible);
  // 500 of 1000 health gives half of the full width of 20.
  EXPECT_FLOAT_EQ(health.right - health.left, 10.0f);
  EXPECT_EQ(health.argb, 0xAA50FA50u);

  // With no health left the display changes to the life bar, which for a negative life shows what
  // remains down to -30.
  person->SetHealth(0.0f);
  person->SetLife(-15.0f);
  person->DrawStatus();
  EXPECT_FALSE(QuadOf(person, EPerson::kHealthBar).visible);
  const auto& life = QuadOf(person, EPerson::kLifeBar);
  ASSERT_TRUE(life.visible);
  // Half width (1 - 15/30) x 10 about the anchor.
  EXPECT_FLOAT_EQ(life.right - life.left, 10.0f);
  EXPECT_EQ(life.argb, 0xAAFA5050u);

  // Nothing projects: every quad hidden.
  services.projects = false;
  person->DrawStatus();
  EXPECT_FALSE(QuadOf(person, EPerson::kLifeBar).visible);
  EXPECT_FALSE(QuadOf(person, EPerson::kLifeBackground).visible);
}

TEST_F(PersonTest, TheStatusQuadsAreReleasedWithThePerson) {
  {
    // Lives only in this inner block, so the destructor runs before the check below. The fake
    // keeps the released quads and marks them.
    EPerson person;
    EXPECT_EQ(services.quads.size(), 4u);
  }
  for (const auto& quad : services.quads) EXPECT_TRUE(quad.released);
}

// --- Speed ---

TEST_F(PersonTest, WalkersRunWhileFleeing) {
  EPerson* person = MakePerson(ROLE_CIVILIAN);
  EXPECT_EQ(person->GetSpeed(), 2.0f);
  person->StartFleeing();
  // Fleeing alone doubles the speed from 2 to 4; no other state is touched.
  EXPECT_EQ(person->GetSpeed(), 4.0f);
}

}  // namespace
