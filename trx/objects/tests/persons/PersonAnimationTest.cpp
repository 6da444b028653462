// The person's animation choice on the generated person model: which names
// the walk, idle, injured and unconscious rules ask for, in order, and which
// one plays, by equipment, state, water, partner persons and the prototype's
// animations.
#include "baselib/console/BLConsole.h"
#include "baselib/math/BLRand.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace person_animation_test {

// The path under which SetUp files the model in memory. Prototypes and entities ask for the model
// by the same path.
constexpr const char* kPerson = "mod:Models/person.o3o";

// A person that lists every animation asked of it and lets the test set
// the base's partner and water fields.
class TestPerson : public EPerson {
 public:
  explicit TestPerson(EPrototype* prototype) : EPerson(prototype) {}

  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    // The name is noted before the base decides whether it can play it. So asked also holds names
    // the prototype lacks, while Current tells what really plays.
    asked.emplace_back(name.GetText());
    // Joins both flags into one: true stands for a one-shot without forced update.
    oneShots.push_back(oneShot && !forceUpdate);
    EPerson::SetAnimation(name, oneShot, forceUpdate);
  }
  std::string Current() const {
    EAnimationInfo* info = GetCurrentAnimation();
    return info != nullptr ? info->Resolve()->name.GetText() : "none";
  }
  // The setters from here on write the fields directly, so that none of the game logic that
  // normally changes them runs along.
  void SetWater(bool inside) { m_insideWater = inside; }
  void SetEquipmentField(EquipmentType equipment) { m_equipment = equipment; }
  void SetRightHandField(OstBaseEntity_cl* model) { m_rightHandModel = model; }
  void SetCarried(int id) { m_carriedPersonId = id; }
  void SetLed(int id) { m_ledPersonId = id; }
  void SetTowed(int id) { m_towedObjectId = id; }
  void SetCarrierField(int id) { m_carrierId = id; }
  void SetIdleVariationField(bool on) { m_idleVariation = on; }
  // The command's name is the text the record points to (CommandName).
  void GiveCommand(const char* name) {
    CommandRecord record;
    // The pointer to the text is stored in place of a script and must not be used as one.
    // CommandName turns it back, so this works while the fixture has that function installed, and
    // the text must outlive the person, as a literal does.
    record.command = reinterpret_cast<ECommandScript*>(const_cast<char*>(name));
    m_commands.Add(record);
  }

  // Both lists grow by one entry with each call, so equal positions belong together.
  std::vector<std::string> asked;
  std::vector<bool> oneShots;
};

// A role of the test's choosing, with the rescue dog's search state.
class TestRole : public RoleInfo {
 public:
  TestRole(EPerson* person, PersonRole role, int dogState)
      : RoleInfo(person, role), m_dogState(dogState) {}
  // Lets a test choose the search state directly instead of playing through a search.
  int GetDogState() const override { return m_dogState; }

 private:
  int m_dogState;
};

const char* CommandName(const ECommandScript* command) {
  // The reverse of the cast in GiveCommand.
  return reinterpret_cast<const char*>(command);
}

class PersonAnimations : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(TARVEX_TEST_MODELS_DIR) + "/person.o3o", std::ios::binary);
    // The model is read from disk once and then served from memory. A missing file gives an empty
    // vector, which the assertion below catches before any test runs on it.
    files_->files[kPerson] = std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
    ASSERT_FALSE(files_->files[kPerson].empty());
    BLSetConsole(&console);
    // Drops a cache left over from elsewhere, so that the factory set next serves a new one. The
    // factory returns 1 for each effect, and no real shader is loaded.
    EShaderCache::DestroyInstance();
    EShaderCache::GetInstance()->SetEffectFactory([](const char*, const char*, int) { return 1; });
    game.gameRunning = false;
    game.Install();
    fire.Install();
    EngineTest::SetUp();
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    // The lying animations have random variants, and a test below expects the one that this seed
    // gives.
    BLSrand(1);
    EGenericObject::SetCommandNameSource(&CommandName);
  }
  // Takes things down from the users to the used: first the persons in the scene, while it is
  // still the current one, then the prototypes they point to, and after that the engine that holds
  // their entities.
  void TearDown() override {
    EGenericObject::SetCommandNameSource(nullptr);
    scene->Clear();
    EScene::SetInstance(nullptr);
    scene.reset();
    prototypes.clear();
    EngineTest::TearDown();
    EShaderCache::DestroyInstance();
    BLSetConsole(nullptr);
  }

  // A person prototype of the person model offering the names given (each
  // played on the model's walk sequence) besides the model's own walk,
  // idle and default.
  EPersonPrototype& MakePrototype(std::initializer_list<const char*> offered, int gender = 0) {
    auto prototype =
        std::make_unique<EPersonPrototype>("Persons", "test", "mod:Prototypes/test.txp");
    prototype->modelName = kPerson;
    prototype->gender = gender;
    // The entity and its model must be set up before the loop, since the "walk" entry copied there
    // comes from the model. Without it, at() would throw.
    prototype->CreateEntity();
    prototype->SetupModel(nullptr, false);
    for (const char* name : offered) {
      // A copy of the walk under another name is enough: the tests look at which name plays and
      // not at the movement.
      auto info = std::make_unique<EAnimationInfo>(*prototype->animations.at("walk"));
      info->name = name;
      // emplace does not replace an entry, so a name the model already brings keeps its own
      // animation.
      prototype->animations.emplace(name, std::move(info));
    }
    prototypes.push_back(std::move(prototype));
    // The reference stays valid when more prototypes are added, because the vector moves the
    // owning pointers and not the prototypes.
    return *prototypes.back();
  }
  // A person of the prototype with its entity, filed in the scene (which
  // owns it).
  TestPerson& MakePerson(EPrototype& prototype) {
    auto* person = new TestPerson(&prototype);
    // The person is in the scene before it gets its model, and the scene takes over its deletion.
    // The reference returned is good until TearDown clears the scene.
    scene->InsertActor(person, false);
    EXPECT_TRUE(person->SetModel(nullptr));
    // Making the model stops any animation ("none"); the test counts from here.
    person->asked.clear();
    person->oneShots.clear();
    return *person;
  }

  image_test::ScopedMemoryManager files_;
  test_support::RecordingConsole console;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectFireServices fire;
  std::vector<std::unique_ptr<EPersonPrototype>> prototypes;
  std::unique_ptr<EScene> scene;
};

using Names = std::vector<std::string>;

TEST_F(PersonAnimations, DrowningNonDiverPlaysDrown1UntilLifeIsExactlyZero) {
  TestPerson& person = MakePerson(MakePrototype({"drown1", "drown3"}));
  person.SetWater(true);
  // Any life above 0 still struggles with "drown1"; at exactly 0 it changes to "drown3". The walk
  // and the idle rule give the same answer in water.
  person.SetLife(0.5f);
  person.SetWalkAnimation(false);
  EXPECT_EQ(person.Current(), "drown1");
  person.SetIdleAnimation();
  EXPECT_EQ(person.Current(), "drown1");
  person.SetLife(0.0f);
  person.SetWalkAnimation(false);
  EXPECT_EQ(person.Current(), "drown3");
  person.SetIdleAnimation();
  EXPECT_EQ(person.Current(), "drown3");
  // Four calls, four requests: the drowning rule asks for one name and does not try the normal
  // walk or idle as well.
  EXPECT_EQ(person.asked, (Names{"drown1", "drown1", "drown3", "drown3"}));
  // Every animation is played one-shot without forced update.
  EXPECT_EQ(person.oneShots, std::vector<bool>(4, true));
}

TEST_F(PersonAnimations, BottleWalksEquippedButStandsWithIdle) {
  // "idleequipped" is offered on purpose: the bottle's plain "idle" is then a choice of the rule
  // and not a lack of the animation.
  TestPerson& person = MakePerson(MakePrototype({"walkequipped", "idleequipped"}));
  person.SetEquipmentField(EQUIP_BOTTLE);
  person.SetWalkAnimation(false);
  EXPECT_EQ(person.Current(), "walkequipped");
  person.SetIdleAnimation();
  EXPECT_EQ(person.Current(), "idle");
  EXPECT_EQ(person.asked, (Names{"walkequipped", "idle"}));
}

TEST_F(PersonAnimations, EquipmentChoosesTheWalkAndIdleNames) {
  struct Case {
    EquipmentType equipment;
    const char* walk;
    const char* idle;
  };
  const Case cases[] = {
      {EQUIP_FIRE_EXTINGUISHER, "walkequipped2", "idleequipped2"},
      {EQUIP_SHEARS, "walkequipped2", "idleequipped2"},
      {EQUIP_CHAINSAW, "walkequipped2", "idleequipped2"},
      {EQUIP_FIREAXE, "walkequipped2", "idleequipped2"},
      {EQUIP_STARTERFLAG, "walkequipped2", "idleequipped2"},
      {EQUIP_JUMPPAD, "walkequipped3", "idleequipped3"},
      {EQUIP_JACKHAMMER, "walkequipped3", "idleequipped3"},
      {EQUIP_ROADBLOCK, "walkequipped", "idleequipped"},
      {EQUIP_FLASHGRENADE, "walkequipped", "idleequipped"},
      {static_cast<EquipmentType>(EQUIP_FIREHOSE), "walkequipped", "idleequipped"},
      {EQUIP_EMERGENCY_CASE, "walkequipped", "idleequipped"},
      {EQUIP_REDIRECTSIGN, "walkequipped", "idleequipped"},
      {EQUIP_THW_CASE, "walkequipped", "idleequipped"},
      {EQUIP_BOTTLE, "walkequipped", "idle"},
      {EQUIP_PISTOL, "walkgun", "idlegun"},
      {EQUIP_RIFLE, "walkrifle", "idlerifle"},
      // The megaphone walks by the rules without equipment.
      {EQUIP_MEGAPHONE, "walk", "idle"},
      {EQUIP_NONE, "walk", "idle"},
  };
  // The prototype offers none of the equipped names, so this test compares what is asked for and
  // not what plays.
  TestPerson& person = MakePerson(MakePrototype({}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walk + std::string(" / ") + c.idle);
    person.SetEquipmentField(c.equipment);
    // The same person serves for the whole table, so the list is emptied before each row.
    person.asked.clear();
    person.SetWalkAnimation(false);
    person.SetIdleAnimation();
    EXPECT_EQ(person.asked, (Names{c.walk, c.idle}));
  }
  // A value the tables lack plays nothing.
  person.SetEquipmentField(static_cast<EquipmentType>(3));
  person.asked.clear();
  person.SetWalkAnimation(false);
  person.SetIdleAnimation();
  EXPECT_TRUE(person.asked.empty());
}

TEST_F(PersonAnimations, RightHandObjectWalksEquippedThenWalkEquipped2) {
  OstBaseEntity_cl* object =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0, 0, 0), nullptr, kPerson);
  ASSERT_NE(object, nullptr);
  for (const bool offered : {true, false}) {
    SCOPED_TRACE(offered ? "with walk_equipped2" : "without walk_equipped2");
    // The second name is offered in one round and missing in the other, which shows what the
    // second request does to the first.
    EPersonPrototype& prototype = offered ? MakePrototype({"walkequipped2", "walk_equipped2"})
                                          : MakePrototype({"walkequipped2"});
    TestPerson& person = MakePerson(prototype);
    person.SetRightHandField(object);
    person.SetWalkAnimation(false);
    // Two requests in a row, of which the later one wins. If the prototype lacks "walk_equipped2",
    // the failed request also ends the "walkequipped2" just started, and nothing plays.
    EXPECT_EQ(person.asked, (Names{"walkequipped2", "walk_equipped2"}));
    // A name the prototype lacks is not played.
    EXPECT_EQ(person.Current(), offered ? "walk_equipped2" : "none");
    person.asked.clear();
    person.SetIdleAnimation();
    EXPECT_EQ(person.asked, (Names{"idleequipped2"}));
    // The person stays in the scene until TearDown, but the entity is removed at the end of this
    // test, so the pointer is taken back first.
    person.SetRightHandField(nullptr);
  }
  Ostra::Game.RemoveEntityAndFreeModel(object);
}

TEST_F(PersonAnimations, SearchingRescueDogSniffsInsteadOfWalking) {
  // "bark" is what makes the person a dog for the walk rule; "snif" is the animation that replaces
  // the walk.
  EPersonPrototype& prototype = MakePrototype({"bark", "snif"});
  for (const int dogState : {3, 0, 4}) {
    SCOPED_TRACE(dogState);
    TestPerson& dog = MakePerson(prototype);
    dog.SetRoleInfo(std::make_unique<TestRole>(&dog, ROLE_SQUAD, dogState));
    dog.SetWalkAnimation(false);
    // Just state 3 is the search. The neighbour 4 and the 0 at rest give the normal walk.
    EXPECT_EQ(dog.Current(), dogState == 3 ? "snif" : "walk");
  }
  // Without "bark" a squad person in that state walks.
  TestPerson& person = MakePerson(MakePrototype({"snif"}));
  // The state is 3 and "snif" is offered, so the missing "bark" alone decides.
  person.SetRoleInfo(std::make_unique<TestRole>(&person, ROLE_SQUAD, 3));
  person.SetWalkAnimation(false);
  EXPECT_EQ(person.asked, (Names{"walk"}));
}

TEST_F(PersonAnimations, FemalePullingAndIdleVariation) {
  TestPerson& woman = MakePerson(MakePrototype({"walkfemale", "idlefemale"}, GENDER_FEMALE));
  woman.SetIdleAnimation();
  EXPECT_EQ(woman.Current(), "idlefemale");
  // The idle rule raises the variation flag and the walk rule lowers it again.
  EXPECT_TRUE(woman.IsIdleVariation());
  woman.SetWalkAnimation(false);
  EXPECT_EQ(woman.Current(), "walkfemale");
  EXPECT_FALSE(woman.IsIdleVariation());

  // The id is enough for the pulling names; no such object is made here. Pulling also goes before
  // the female names, which this prototype offers.
  woman.SetTowed(42);
  woman.asked.clear();
  woman.SetWalkAnimation(false);
  woman.SetIdleAnimation();
  EXPECT_EQ(woman.asked, (Names{"dragheavyobj", "idleheavyobj"}));
}

TEST_F(PersonAnimations, CarriedAndLedPartnersPlayTheirParts) {
  EPersonPrototype& prototype =
      MakePrototype({"walkinjured", "walkinjured02", "idleinjured", "idleinjured02", "arrest",
                     "arrestidle", "paramedicget"});
  TestPerson& carrier = MakePerson(prototype);
  TestPerson& carried = MakePerson(prototype);
  // Just the carrier's side of the link is set. Its rules find the partner by id in the scene and
  // choose the animation for both persons.
  carrier.SetCarried(carried.GetID());
  carrier.SetWalkAnimation(false);
  // A paramedic team (it has "paramedicget") walks normally after the bent walk.
  EXPECT_EQ(carrier.asked, (Names{"walkinjured", "walk"}));
  carrier.SetIdleAnimation();
  // The carried person was never called itself: both requests came from the carrier's walk and
  // idle.
  EXPECT_EQ(carried.asked, (Names{"walkinjured02", "idleinjured02"}));

  TestPerson& officer = MakePerson(prototype);
  TestPerson& prisoner = MakePerson(prototype);
  officer.SetLed(prisoner.GetID());
  officer.SetWalkAnimation(false);
  officer.SetIdleAnimation();
  EXPECT_EQ(officer.asked, (Names{"arrest", "arrestidle"}));
  // The prisoner gets the normal names from the officer's rules, while the officer plays the
  // arrest.
  EXPECT_EQ(prisoner.asked, (Names{"walk", "idle"}));

  // A led animal walks with an officer who walks normally.
  TestPerson& dog = MakePerson(prototype);
  dog.SetRoleInfo(std::make_unique<TestRole>(&dog, ROLE_ANIMAL, 0));
  TestPerson& handler = MakePerson(prototype);
  handler.SetLed(dog.GetID());
  handler.SetWalkAnimation(false);
  // "arrest" is offered here too, so it is the animal role of the led one that brings the normal
  // walk.
  EXPECT_EQ(handler.asked, (Names{"walk"}));

  // A led person the scene no longer holds: nothing is played.
  TestPerson& alone = MakePerson(prototype);
  alone.SetLed(99999);
  alone.SetWalkAnimation(false);
  alone.SetIdleAnimation();
  EXPECT_TRUE(alone.asked.empty());
  // The flag is raised even though no animation was asked for.
  EXPECT_TRUE(alone.IsIdleVariation());
}

TEST_F(PersonAnimations, DiversSwimInWaterAndWalkAsDiversOnLand) {
  EPersonPrototype& divers = MakePrototype({"swim", "swimidle", "diverwalk"});
  EPersonPrototype& rescuers = MakePrototype({"swimperson", "swimpersonidle"});
  EPersonPrototype& others = MakePrototype({});
  TestPerson& diver = MakePerson(divers);
  diver.GiveCommand("Dive");
  diver.SetWater(true);
  // In the water a life of 0 would mean "drown3" for others. The "Dive" command goes first, so the
  // diver still swims.
  diver.SetLife(0.0f);
  diver.SetWalkAnimation(false);
  diver.SetIdleAnimation();
  diver.SetWater(false);
  diver.SetWalkAnimation(false);
  diver.SetIdleAnimation();
  // On land just the walk has a diver's form; standing uses the common "idle".
  EXPECT_EQ(diver.asked, (Names{"swim", "swimidle", "diverwalk", "idle"}));

  TestPerson& rescuer = MakePerson(rescuers);
  rescuer.GiveCommand("Dive");
  TestPerson& rescued = MakePerson(others);
  // The injury matters ashore, where the carried person is laid down by the injured rule. In the
  // water it follows the swimmer with the names ending in 02.
  rescued.SetState(PERSONSTATE_INJURED);
  rescuer.SetCarried(rescued.GetID());
  rescuer.SetWater(true);
  rescuer.SetWalkAnimation(false);
  rescuer.SetIdleAnimation();
  // Ashore the diver stands and the rescued person lies.
  rescuer.SetWater(false);
  rescuer.SetIdleAnimation();
  EXPECT_EQ(rescuer.asked, (Names{"swimperson", "swimpersonidle", "idle"}));
  ASSERT_EQ(rescued.asked.size(), 3u);
  EXPECT_EQ(rescued.asked[0], "swimperson02");
  EXPECT_EQ(rescued.asked[1], "swimpersonidle02");
  // rfind with position 0 tests for the beginning of the text. The last digit is a random variant
  // and is left open.
  EXPECT_EQ(rescued.asked[2].rfind("layingwounded0", 0), 0u) << rescued.asked[2];

  // A dog handler walks and stands normally with the person it leads.
  TestPerson& handler = MakePerson(MakePrototype({"arrestidle"}));
  // "arrestidle" is offered, yet the "SendDog" command keeps the handler from the arrest
  // animations.
  handler.GiveCommand("SendDog");
  TestPerson& led = MakePerson(others);
  handler.SetLed(led.GetID());
  handler.SetWalkAnimation(false);
  handler.SetIdleAnimation();
  EXPECT_EQ(handler.asked, (Names{"walk", "idle"}));
}

TEST_F(PersonAnimations, InjuredPersonsLieByRoleWaterContaminationAndCarrier) {
  EPersonPrototype& prototype = MakePrototype({});
  TestPerson& person = MakePerson(prototype);
  person.SetState(PERSONSTATE_INJURED);
  // The idle rule hands an injured person to the injured rule.
  person.SetIdleAnimation();
  ASSERT_EQ(person.asked.size(), 1u);
  EXPECT_TRUE(person.asked[0] == "layingwounded01" || person.asked[0] == "layingwounded02" ||
              person.asked[0] == "layingwounded03")
      << person.asked[0];
  // The C runtime's generator picks the variant: seeded with 1 its first
  // value is 41, so 41 mod 3 + 1.
  EXPECT_EQ(person.asked[0], "layingwounded03");

  person.asked.clear();
  person.SetContaminated(CONTAMINATION_BIOLOGICAL, true);
  person.SetInjuredAnimation();
  person.SetWater(true);
  person.SetLife(0.0f);
  person.SetInjuredAnimation();
  // The person is still contaminated at the second call, so drowning goes before contamination.
  EXPECT_EQ(person.asked, (Names{"layingcont", "drown3"}));

  // Carried by a paramedic team, or by anyone else.
  EPersonPrototype& paramedics = MakePrototype({"paramedicput"});
  TestPerson& team = MakePerson(paramedics);
  TestPerson& helper = MakePerson(prototype);
  TestPerson& patient = MakePerson(prototype);
  patient.SetState(PERSONSTATE_INJURED);
  patient.SetCarrierField(team.GetID());
  patient.SetInjuredAnimation();
  patient.SetCarrierField(helper.GetID());
  patient.SetInjuredAnimation();
  // The carrier decides the pose: 03 for a patient of the paramedic team, which is known by its
  // "paramedicput", and 01 for any other carrier.
  EXPECT_EQ(patient.asked, (Names{"layingwounded03", "layingwounded01"}));

  // The animation lock keeps the collapse playing.
  patient.asked.clear();
  patient.SetAnimationLock(true);
  patient.SetIdleVariationField(true);
  patient.SetInjuredAnimation();
  EXPECT_TRUE(patient.asked.empty());
  // The lock stops the request for an animation but not the reset of the variation flag.
  EXPECT_FALSE(patient.IsIdleVariation());

  TestPerson& animal = MakePerson(prototype);
  animal.SetRoleInfo(std::make_unique<TestRole>(&animal, ROLE_ANIMAL, 0));
  animal.SetState(PERSONSTATE_INJURED);
  animal.SetInjuredAnimation();
  TestPerson& drowning = MakePerson(prototype);
  drowning.SetRoleInfo(std::make_unique<TestRole>(&drowning, ROLE_DROWNING, 0));
  drowning.SetState(PERSONSTATE_INJURED);
  drowning.SetLife(12.0f);
  drowning.SetInjuredAnimation();
  EXPECT_EQ(animal.asked, (Names{"die"}));
  // The role alone leads to "drown1" while there is life left, here 12; the water flag was not set
  // for this person.
  EXPECT_EQ(drowning.asked, (Names{"drown1"}));
}

TEST_F(PersonAnimations, UnconsciousPersonsLieOrDrownAndCarriedOnesKeepTheirAnimation) {
  EPersonPrototype& prototype = MakePrototype({"bark"});
  TestPerson& person = MakePerson(prototype);
  person.SetState(PERSONSTATE_COMATOSE);
  // The injured rule passes a comatose person on to the unconscious rule, just as the idle rule
  // does with an injured one.
  person.SetInjuredAnimation();
  ASSERT_EQ(person.asked.size(), 1u);
  EXPECT_EQ(person.asked[0].rfind("unconscious0", 0), 0u) << person.asked[0];
  person.SetWater(true);
  person.SetUnconsciousAnimation();
  EXPECT_EQ(person.asked.back(), "drown3");

  person.asked.clear();
  // The id need not belong to a person in the scene: being carried is enough to keep the
  // animation. The water flag is still set, so this rule also goes before drowning.
  person.SetCarrierField(7);
  person.SetState(PERSONSTATE_DEAD);
  person.SetUnconsciousAnimation();
  EXPECT_TRUE(person.asked.empty());

  TestPerson& dog = MakePerson(prototype);
  // The dog needs both the squad role and the "bark" of its prototype. The first person had the
  // same prototype but not the role, and lay down like a human.
  dog.SetRoleInfo(std::make_unique<TestRole>(&dog, ROLE_SQUAD, 0));
  dog.SetState(PERSONSTATE_DEAD);
  dog.SetIdleAnimation();
  TestPerson& drowning = MakePerson(prototype);
  drowning.SetRoleInfo(std::make_unique<TestRole>(&drowning, ROLE_DROWNING, 0));
  // Neither the water flag nor an unconscious state was set here; the drowning role is enough for
  // "drown3".
  drowning.SetUnconsciousAnimation();
  EXPECT_EQ(dog.asked, (Names{"dead"}));
  EXPECT_EQ(drowning.asked, (Names{"drown3"}));
}

}  // namespace person_animation_test
