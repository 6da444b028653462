// The person's save state: a person of each role saved and loaded, the
// personal fire object by its scene id (none in the editor, a fresh one
// for an id the scene no longer holds), and states cut short.
#include "PersonBlockFixture.h"

#include "baselib_test/ConsoleVarScope.h"
#include "world/actors/EditorMode.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

namespace person_block_test {
namespace {

// Saves and restores persons through one file, s.sav. Each Save replaces the state before it,
// while Restore leaves the file alone, so one state can be loaded into several persons.
class PersonSaveStateTest : public PersonBlockTest {
 protected:
  void SetUp() override {
    PersonBlockTest::SetUp();
    // The role classes themselves.
    RoleInfo::SetCreator(nullptr);
    fire.Install();
    services.personFires = &fire;
  }

  bool Save(EPerson& person) {
    ESerializer out;
    if (!out.OpenWrite(Url("s.sav").c_str(), nullptr, 0)) return false;
    // Save and Restore set the same version by hand, each after opening the file and before the
    // person reads or writes a value.
    out.SetVersion(static_cast<int>(kSceneStreamVersion));
    return person.SerializeTo(out);
  }
  bool Restore(EPerson& person) {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("s.sav").c_str(), &header, &headerSize)) return false;
    // OpenRead hands the header over to the caller. Save writes none, and delete[] accepts a null
    // pointer.
    delete[] header;
    in.SetVersion(static_cast<int>(kSceneStreamVersion));
    return person.SerializeFrom(in);
  }
  // The bytes of the person's own values in its save state (after the
  // object's).
  std::vector<uint8_t> PersonPart(EPerson& person) {
    {
      // The inner block destroys the writer before Load reads the file back.
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url("object.sav").c_str(), nullptr, 0));
      out.SetVersion(static_cast<int>(kSceneStreamVersion));
      // The qualified call bypasses the person's override and writes the object's values only. The
      // length of that file is therefore the offset in the full state at which the person's values
      // begin.
      EXPECT_TRUE(person.EGenericObject::SerializeTo(out));
    }
    const size_t objectBytes = Load("object.sav").size();
    // This overwrites s.sav, so a Restore after PersonPart reads the state of the person passed
    // here.
    EXPECT_TRUE(Save(person));
    const std::vector<uint8_t> full = Load("s.sav");
    return std::vector<uint8_t>(full.begin() + static_cast<long>(objectBytes), full.end());
  }
  // A person of the prototype with values off every default.
  EPerson& Sample(PersonRole role) {
    EPerson& person = NewPerson(true);
    person.SetRole(role, false);
    // The fleeing flag belongs to the role object, and SetRole makes a new one, so the role has to
    // be set first.
    person.GetRoleInfo()->SetFleeing(true);
    person.SetHealth(321.0f);
    person.SetLife(654.0f);
    person.SetResistance(INJUREREASON_ENERGY, 17.0f);
    person.SetContaminated(CONTAMINATION_BIOLOGICAL, true);
    person.SetStandardPathName("walk");
    person.SetMessageGroup("chatter");
    person.SetStunned(true, 12.5f);
    person.SetTemporary(true);
    person.AddDangerRecord(EPersonDanger(80.0f, OstVector_cl(0.0f, 1.0f, 0.0f), ENERGYTYPE_FIRE));
    return person;
  }

  objects_test::FakeObjectFireServices fire;
};

TEST_F(PersonSaveStateTest, APersonOfEachRoleComesBackAsItWasSaved) {
  for (PersonRole role : {ROLE_CIVILIAN, ROLE_SQUAD, ROLE_GANGSTER, ROLE_DROWNING, ROLE_ANIMAL}) {
    SCOPED_TRACE(role);
    EPerson& person = Sample(role);
    ASSERT_TRUE(Save(person));

    // A new person starts as a civilian, so for the other roles the right role can only have come
    // from the saved state.
    EPerson& copy = NewPerson();
    ASSERT_TRUE(Restore(copy));
    EXPECT_EQ(copy.GetRole(), role);
    EXPECT_TRUE(copy.GetRoleInfo()->IsFleeing());
    // The restored role must point to the copy; a pointer to the saved person would tie the two
    // together.
    EXPECT_EQ(copy.GetRoleInfo()->GetPerson(), &copy);
    EXPECT_EQ(copy.GetState(), person.GetState());
    EXPECT_FLOAT_EQ(copy.GetHealth(), person.GetHealth());
    EXPECT_FLOAT_EQ(copy.GetLife(), 654.0f);
    EXPECT_FLOAT_EQ(copy.GetResistance(INJUREREASON_ENERGY), 17.0f);
    EXPECT_TRUE(copy.IsContaminated(CONTAMINATION_BIOLOGICAL));
    EXPECT_STREQ(copy.GetStandardPathName().GetText(), "walk");
    EXPECT_STREQ(copy.GetMessageGroup().GetText(), "chatter");
    EXPECT_TRUE(copy.IsStunned());
    EXPECT_TRUE(copy.IsTemporary());
    ASSERT_EQ(copy.GetDangerRecords().size(), 1u);
    EXPECT_FLOAT_EQ(copy.GetDangerRecords()[0].strength, 80.0f);
    EXPECT_EQ(copy.GetDangerRecords()[0].kind, ENERGYTYPE_FIRE);
    // Saved again, the copy gives the same values.
    EXPECT_EQ(FirstDifference(PersonPart(copy), PersonPart(person)), -1);
  }
}

TEST_F(PersonSaveStateTest, APersonWithoutFireObjectInTheEditorSavesAndLoads) {
  // In the editor and with no game running a person has no fire object, so the state has to record
  // that there is none, and loading must not make one.
  baselib_test::ConsoleVarScope editor(tx_ineditor, 1.0f);
  game.gameRunning = false;
  EPerson& person = Sample(ROLE_CIVILIAN);
  ASSERT_EQ(person.GetFireObject(), nullptr);
  ASSERT_TRUE(Save(person));
  EPerson& copy = NewPerson();
  ASSERT_TRUE(Restore(copy));
  EXPECT_EQ(copy.GetFireObject(), nullptr);
  EXPECT_EQ(fire.fires.size(), 0u);
  EXPECT_EQ(FirstDifference(PersonPart(copy), PersonPart(person)), -1);
}

TEST_F(PersonSaveStateTest, TheFireObjectComesBackByItsIdOrFreshWhenTheSceneLacksIt) {
  game.gameRunning = true;
  game.loadingSaveGame = false;
  EPerson& person = Sample(ROLE_SQUAD);
  EFireObject* own = person.GetFireObject();
  ASSERT_NE(own, nullptr);
  // The fake scene now knows the object under id 77, by which the state can refer to it and
  // Restore can find it.
  fire.sceneIds.emplace_back(77, own);
  ASSERT_TRUE(Save(person));

  // Loading a save game: the new person has none of its own yet.
  game.loadingSaveGame = true;
  EPerson& copy = NewPerson();
  // Since the copy starts with none, the object it has afterwards must come from Restore.
  ASSERT_EQ(copy.GetFireObject(), nullptr);
  ASSERT_TRUE(Restore(copy));
  EXPECT_EQ(copy.GetFireObject(), own);
  ASSERT_EQ(fire.ownersSet.size(), 1u);
  EXPECT_EQ(fire.ownersSet[0].first, own);
  EXPECT_EQ(fire.ownersSet[0].second, &copy);
  // The person's own fire object gives the person its heat.
  EXPECT_EQ(fire.heatReceiversSet, std::vector<bool>({true}));

  // The same state now names an id the scene can't resolve. Loading still succeeds with a new
  // object, and no further owner is set, so the count below stays at 1.
  fire.sceneIds.clear();
  EPerson& fresh = NewPerson();
  ASSERT_TRUE(Restore(fresh));
  ASSERT_NE(fresh.GetFireObject(), nullptr);
  EXPECT_NE(fresh.GetFireObject(), own);
  EXPECT_EQ(fire.ownersSet.size(), 1u);
}

TEST_F(PersonSaveStateTest, AStateCutShortInThePersonsPartChangesNoPersonField) {
  EPerson& person = Sample(ROLE_GANGSTER);
  ASSERT_TRUE(Save(person));
  const std::vector<uint8_t> full = Load("s.sav");
  // Where the person's part starts: the object's state of the same person.
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("object.sav").c_str(), nullptr, 0));
    out.SetVersion(static_cast<int>(kSceneStreamVersion));
    ASSERT_TRUE(person.EGenericObject::SerializeTo(out));
  }
  const size_t objectBytes = Load("object.sav").size();
  ASSERT_LT(objectBytes, full.size());
  // The first cut leaves nothing of the person's part, and each later one three bytes more: a part
  // of 10 bytes would be tried with 0, 3, 6 and 9.
  for (size_t size = objectBytes; size < full.size(); size += 3) {
    SCOPED_TRACE(size);
    // Each cut is taken from the complete state held in memory, not from the file shortened in the
    // round before.
    Store("s.sav", std::vector<uint8_t>(full.begin(), full.begin() + size));
    EPerson& copy = NewPerson();
    // Comparing the pointer shows that the role object wasn't even replaced, which an equal role
    // value wouldn't prove. To pass, loading must read its whole part before it changes the
    // person.
    const RoleInfo* before = copy.GetRoleInfo();
    EXPECT_FALSE(Restore(copy));
    // 1000 is the health of a new person; the saved one has 321.
    EXPECT_FLOAT_EQ(copy.GetHealth(), 1000.0f);
    EXPECT_EQ(copy.GetRoleInfo(), before);
    EXPECT_EQ(copy.GetRole(), ROLE_CIVILIAN);
    EXPECT_FALSE(copy.IsContaminated(CONTAMINATION_BIOLOGICAL));
    EXPECT_TRUE(copy.GetStandardPathName().IsEmpty());
    EXPECT_TRUE(copy.GetDangerRecords().empty());
  }
}

}  // namespace
}  // namespace person_block_test
