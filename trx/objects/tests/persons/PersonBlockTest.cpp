// The person's map-file block on hand-written bytes of the layouts that
// matter, entry lists with indices outside their arrays, refused counts and
// role blocks, a block written and read back, and blocks cut short.
#include "PersonBlockFixture.h"

#include <cstring>

namespace person_block_test {
namespace {

// A version 258 block ends with the role record, because the fixture writes the message group from
// 261 and the jump counters from 264. The byte count left after the read therefore measures the
// skip: too short a skip leaves bytes over, too long a one runs out of file.
TEST_F(PersonBlockTest, Version258SkipsTheLegacyRoleRecordByRoleAndKeepsTheCivilian) {
  struct Case {
    int32_t role;
    int skipped;
  };
  for (const Case& c : {Case{ROLE_CIVILIAN, 16}, Case{ROLE_SQUAD, 16}, Case{ROLE_GANGSTER, 40},
                        Case{ROLE_DROWNING, 12}, Case{ROLE_ANIMAL, 12}, Case{ROLE_UNKNOWN, 12}}) {
    SCOPED_TRACE(c.role);
    PersonValues values;
    values.role = c.role;
    // The filler is no valid role block; its length alone matters, since the reader has to know
    // the record's size from the role number in front of it.
    values.roleBlock.assign(static_cast<size_t>(c.skipped), 0xEE);
    EPerson& person = NewPerson();
    int left = -1;
    ASSERT_TRUE(ReadBytes(person, Fixture(258, values), &left));
    // Exactly the record was skipped: nothing is left, nothing was missing.
    EXPECT_EQ(left, 0);
    EXPECT_EQ(person.GetRole(), ROLE_CIVILIAN);
    // SetUp stores -100 and TestRole::Read overwrites it, so the value still standing shows that
    // no TestRole was asked to read the record.
    EXPECT_EQ(TestRole::s_lastVersion, -100);
    EXPECT_EQ(person.GetState(), PERSONSTATE_INJURED);
    EXPECT_FLOAT_EQ(person.GetHealth(), 250.0f);
    // In 258 the lists hold bare values without count or index, so position decides: the second
    // flag byte is 1, and the eighth resistance is 77.
    EXPECT_TRUE(person.IsContaminated(CONTAMINATION_CHEMICAL));
    EXPECT_FLOAT_EQ(person.GetResistance(INJUREREASON_CONTAM_BIO), 77.0f);
    EXPECT_STREQ(person.GetEscapePathName().GetText(), "run");
    // Before 260 a block holds no equipment.
    EXPECT_EQ(person.GetEquipment(), EQUIP_NONE);
  }
}

TEST_F(PersonBlockTest, AnAnimalBefore262HasOnlyItsFleeingByteAndKindZero) {
  // The role classes themselves: the animal's own block would be longer.
  RoleInfo::SetCreator(nullptr);
  PersonValues values;
  values.role = ROLE_ANIMAL;
  // The message group follows directly. Reading a four-byte kind here as well would swallow the
  // default-group byte and three bytes of the string's length, and "zoo" would not come out.
  values.roleBlock = {1};
  values.messageGroup = "zoo";
  EPerson& person = NewPerson();
  int left = -1;
  ASSERT_TRUE(ReadBytes(person, Fixture(261, values), &left));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(person.GetRole(), ROLE_ANIMAL);
  EXPECT_TRUE(person.GetRoleInfo()->IsFleeing());
  EXPECT_EQ(person.GetRoleInfo()->GetBehaviour(), 0);
  EXPECT_STREQ(person.GetMessageGroup().GetText(), "zoo");
}

TEST_F(PersonBlockTest, TheRoleBlockGetsVersionZeroUpTo262AndTheStoredOneLater) {
  PersonValues values;
  values.roleVersion = 200;
  // 258 is left out because its role record is skipped instead of read. The fixture writes the
  // stored role version from 263, so up to 262 the reader has no number to pass on and hands the
  // role 0.
  for (uint32_t v : {259u, 260u, 261u, 262u, 263u, 264u, 265u}) {
    SCOPED_TRACE(v);
    EPerson& person = NewPerson();
    int left = -1;
    ASSERT_TRUE(ReadBytes(person, Fixture(v, values), &left));
    EXPECT_EQ(left, 0);
    // The static keeps its value between passes, but each successful role read replaces it: the
    // pass for 262 leaves 0 and the one for 263 has to turn it into 200.
    EXPECT_EQ(TestRole::s_lastVersion, v >= 263 ? 200 : 0);
    EXPECT_EQ(person.GetRole(), ROLE_GANGSTER);
    EXPECT_EQ(RoleOf(person).value, 42);
    EXPECT_TRUE(person.GetRoleInfo()->IsFleeing());
    // A counter the block does not hold yet stays at 0: a 264 block gives 7 route jumps and 0
    // energy jumps, a 265 block gives 7 and 9.
    EXPECT_EQ(person.GetRouteJumpCounter(), v >= 264 ? 7 : 0);
    EXPECT_EQ(person.GetEnergyJumpCounter(), v >= 265 ? 9 : 0);
  }
}

TEST_F(PersonBlockTest, Version266IsRefusedAndChangesNothing) {
  EPerson& person = NewPerson();
  // The fixture lays out 266 exactly like 265, so the version number is the one thing the read can
  // object to.
  EXPECT_FALSE(ReadBytes(person, Fixture(266, {})));
  EXPECT_EQ(console.Count("?Invalid person version."), 1);
  EXPECT_FLOAT_EQ(person.GetHealth(), 1000.0f);
  EXPECT_EQ(person.GetRole(), ROLE_CIVILIAN);
}

TEST_F(PersonBlockTest, RoleBlockVersion257IsRefusedAndChangesNothing) {
  // TestRole accepts whatever version it is given, so the refusal is tested with the creator
  // cleared.
  RoleInfo::SetCreator(nullptr);
  PersonValues values;
  values.role = ROLE_CIVILIAN;
  values.roleVersion = 257;
  values.roleBlock = Bytes().U8(1).I32(2).data;
  EPerson& person = NewPerson();
  // The block names the role a new person already has, so GetRole could not reveal a replacement.
  // The unchanged pointer and the fleeing flag, which the block sets to 1, can.
  const RoleInfo* before = person.GetRoleInfo();
  EXPECT_FALSE(ReadBytes(person, Fixture(265, values)));
  EXPECT_EQ(console.Count("?Invalid person RoleInfo version."), 1);
  EXPECT_EQ(person.GetRoleInfo(), before);
  EXPECT_FALSE(person.GetRoleInfo()->IsFleeing());
  EXPECT_FLOAT_EQ(person.GetHealth(), 1000.0f);
}

TEST_F(PersonBlockTest, AGangstersCombatValuesGoRoundTheBlock) {
  RoleInfo::SetCreator(nullptr);
  PersonValues values;
  values.role = ROLE_GANGSTER;
  values.roleVersion = 256;
  values.roleBlock =
      Bytes().U8(1).F32(25.0f).F32(15.0f).F32(10.0f).F32(150.0f).I32(800).F32(90.0f).I32(3).data;
  const std::vector<uint8_t> fixture = Fixture(265, values);
  EPerson& person = NewPerson();
  int left = -1;
  ASSERT_TRUE(ReadBytes(person, fixture, &left));
  EXPECT_EQ(left, 0);
  const auto* role = dynamic_cast<const GangsterRoleInfo*>(person.GetRoleInfo());
  ASSERT_NE(role, nullptr);
  EXPECT_TRUE(role->IsFleeing());
  EXPECT_FLOAT_EQ(role->GetReactionRange(), 25.0f);
  EXPECT_FLOAT_EQ(role->GetShootPower(), 150.0f);
  EXPECT_EQ(role->GetShootFrequency(), 800);
  EXPECT_FLOAT_EQ(role->GetSightAngle(), 90.0f);
  EXPECT_EQ(role->GetBehaviour(), 3);
  const std::vector<uint8_t> written = WriteBytes(person);
  // The size check comes before the comparison because both iterators are moved forward by the
  // object part's length; a shorter result could put them past its end. The byte comparison also
  // covers the second and third floats, 15 and 10, which no getter above checks.
  const size_t objectBytes = ObjectPart().data.size();
  ASSERT_EQ(written.size(), fixture.size());
  EXPECT_EQ(FirstDifference(std::vector<uint8_t>(written.begin() + objectBytes, written.end()),
                            std::vector<uint8_t>(fixture.begin() + objectBytes, fixture.end())),
            -1);
}

TEST_F(PersonBlockTest, ABirdReadFromItsBlockFliesAndABlockCutAfterItLeavesItsPlaceAlone) {
  RoleInfo::SetCreator(nullptr);
  PersonValues values;
  values.role = ROLE_ANIMAL;
  values.roleBlock = Bytes().U8(0).I32(7).data;
  const std::vector<uint8_t> fixture = Fixture(265, values);
  EPerson& bird = NewPerson();
  ASSERT_TRUE(ReadBytes(bird, fixture));
  // The role change gives an animal 13; the role's read after it gives a
  // bird 8.
  EXPECT_EQ(bird.GetTerrainClass(), 8);
  EXPECT_TRUE(bird.GetNeverEvade());
  EXPECT_EQ(bird.GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
  EXPECT_EQ(bird.GetObjectFlags() & OF_SHOOTABLE, 0u);

  // Cut inside the message group that follows the role block: the terrain
  // class and placement stay as the object's block left them.
  EPerson& cut = NewPerson();
  // The two jump counters take the last 8 bytes, so dropping 10 also removes the final letter and
  // the terminating zero of "chatter". The role block before it is complete, so the failure comes
  // after the role has been read.
  EXPECT_FALSE(ReadBytes(cut, std::vector<uint8_t>(fixture.begin(), fixture.end() - 10)));
  EXPECT_EQ(cut.GetTerrainClass(), 0);
  EXPECT_FALSE(cut.GetNeverEvade());
  EXPECT_EQ(cut.GetPlacement(), PLACEMENT_NONE);
  EXPECT_EQ(cut.GetRole(), ROLE_CIVILIAN);
}

TEST_F(PersonBlockTest, ARefusedRoleBlockFailsTheReadAndKeepsThePersonsRole) {
  PersonValues values;
  // TestRole::Read returns false for a value of -1, although the bytes themselves are complete.
  values.roleBlock = TestRoleBlock(true, -1);
  EPerson& person = NewPerson();
  const RoleInfo* before = person.GetRoleInfo();
  EXPECT_FALSE(ReadBytes(person, Fixture(265, values)));
  EXPECT_EQ(person.GetRoleInfo(), before);
  EXPECT_EQ(person.GetRole(), ROLE_CIVILIAN);
  EXPECT_FALSE(person.GetRoleInfo()->IsFleeing());
  // State, health and path names stand before the role block, so they have been read when the role
  // refuses. They must not reach the person until the rest of the block is accepted.
  EXPECT_FLOAT_EQ(person.GetHealth(), 1000.0f);
  EXPECT_TRUE(person.GetStandardPathName().IsEmpty());
}

TEST_F(PersonBlockTest, EntriesOutsideTheirArrayAreDroppedAndTheReadGoesOn) {
  PersonValues values;
  // The reserved list follows the contamination list in the person: index
  // -1 would land on the last contamination flag, index 3 behind it.
  values.contamination = {{-1, 1}, {1, 1}, {3, 1}};
  // This list needs as many entries as the contamination list, because the block stores one count
  // for both.
  values.reserved = {{-1, 1}, {0, 1}, {3, 1}};
  // Index 8 lies just behind the last entry of the default fixture, 7. With 0x7fffffff a byte
  // offset of four times the index would overflow 32 bits.
  values.resistances = {{-1, 5.0f}, {2, 42.0f}, {8, 9.0f}, {0x7fffffff, 1.0f}};
  EPerson& person = NewPerson();
  int left = -1;
  ASSERT_TRUE(ReadBytes(person, Fixture(265, values), &left));
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(person.IsContaminated(CONTAMINATION_ATOMIC));
  EXPECT_TRUE(person.IsContaminated(CONTAMINATION_CHEMICAL));
  EXPECT_FALSE(person.IsContaminated(CONTAMINATION_BIOLOGICAL));
  for (int reason = 0; reason < kInjuryReasonCount; ++reason) {
    EXPECT_FLOAT_EQ(person.GetResistance(static_cast<InjuryReason>(reason)),
                    reason == 2 ? 42.0f : 0.0f)
        << reason;
  }
  // The fields after the lists were read in their place.
  EXPECT_FLOAT_EQ(person.GetMedicalLifeGain(), 12.0f);
  EXPECT_STREQ(person.GetMessageGroup().GetText(), "chatter");
  EXPECT_EQ(person.GetEnergyJumpCounter(), 9);
}

TEST_F(PersonBlockTest, ACountLargerThanTheBytesLeftIsRefusedAndNothingChanges) {
  for (int list = 0; list < 2; ++list) {
    SCOPED_TRACE(list);
    PersonValues values;
    // One contamination and one reserved entry take 5 bytes each, so this count asks for
    // 2,684,354,560 bytes, which is negative as a signed 32-bit number.
    if (list == 0) values.contaminationCount = 0x10000000;
    // At 8 bytes an entry the size wraps to -8 in 32 bits, so a limit check done in that width
    // would let the count through.
    if (list == 1) values.resistanceCount = 0x7fffffff;
    EPerson& person = NewPerson();
    EXPECT_FALSE(ReadBytes(person, Fixture(265, values)));
    EXPECT_EQ(person.GetState(), PERSONSTATE_NORMAL);
    EXPECT_FLOAT_EQ(person.GetHealth(), 1000.0f);
    EXPECT_FALSE(person.IsContaminated(CONTAMINATION_CHEMICAL));
    EXPECT_FLOAT_EQ(person.GetResistance(INJUREREASON_SHOT), 0.0f);
  }
}

TEST_F(PersonBlockTest, ABlockWrittenTodayReadsBackWithTheSameValuesAndBytes) {
  PersonValues values;
  values.equipment = EQUIP_SHEARS;
  // This reverses the default pattern for the first two kinds and sets the third, so the flags
  // differ from a new person's and from the other fixtures'.
  values.contamination = {{0, 1}, {1, 0}, {2, 1}};
  // The version a block is written with today.
  values.roleVersion = 256;
  const std::vector<uint8_t> fixture = Fixture(265, values);
  EPerson& person = NewPerson();
  ASSERT_TRUE(ReadBytes(person, fixture));
  // The object's part holds the bounds the placement gave; the person's
  // part is the fixture's byte for byte.
  const std::vector<uint8_t> written = WriteBytes(person);
  const size_t objectBytes = ObjectPart().data.size();
  ASSERT_EQ(written.size(), fixture.size());
  EXPECT_EQ(FirstDifference(std::vector<uint8_t>(written.begin() + objectBytes, written.end()),
                            std::vector<uint8_t>(fixture.begin() + objectBytes, fixture.end())),
            -1);

  // The second person reads what the first one wrote, so the checks below cover the writer and the
  // reader together.
  EPerson& copy = NewPerson();
  ASSERT_TRUE(ReadBytes(copy, written));
  EXPECT_EQ(copy.GetEquipment(), EQUIP_SHEARS);
  EXPECT_TRUE(copy.IsContaminated(CONTAMINATION_ATOMIC));
  EXPECT_FALSE(copy.IsContaminated(CONTAMINATION_CHEMICAL));
  EXPECT_TRUE(copy.IsContaminated(CONTAMINATION_BIOLOGICAL));
  for (int reason = 0; reason < kInjuryReasonCount; ++reason) {
    EXPECT_FLOAT_EQ(copy.GetResistance(static_cast<InjuryReason>(reason)), 11.0f * reason)
        << reason;
  }
  EXPECT_FLOAT_EQ(copy.GetInjuredLifeDrain(), 3.0f);
  EXPECT_FLOAT_EQ(copy.GetContaminationLifeDrain(), 4.0f);
  EXPECT_STREQ(copy.GetStandardPathName().GetText(), "walk");
  EXPECT_FALSE(copy.UsesDefaultMessageGroup());
  EXPECT_STREQ(copy.GetMessageGroup().GetText(), "chatter");
  EXPECT_EQ(copy.GetRole(), ROLE_GANGSTER);
  EXPECT_EQ(RoleOf(copy).value, 42);
  EXPECT_TRUE(copy.GetRoleInfo()->IsFleeing());
  // Here the whole blocks are compared, object part included, since the copy started from bytes
  // that already held the placed bounds.
  EXPECT_EQ(FirstDifference(WriteBytes(copy), written), -1);
}

TEST_F(PersonBlockTest, ABlockCutShortAnywhereInThePersonsPartChangesNoPersonField) {
  const std::vector<uint8_t> full = Fixture(265, {});
  const size_t objectBytes = ObjectPart().data.size();
  // The first pass stops right before the person's version number and the last one lacks a single
  // byte of the energy jump counter. The object part is complete throughout, so the promise covers
  // the person's fields and not the object's.
  for (size_t size = objectBytes; size < full.size(); ++size) {
    SCOPED_TRACE(size);
    EPerson& person = NewPerson();
    const RoleInfo* before = person.GetRoleInfo();
    EXPECT_FALSE(ReadBytes(person, std::vector<uint8_t>(full.begin(), full.begin() + size)));
    EXPECT_EQ(person.GetState(), PERSONSTATE_NORMAL);
    EXPECT_FLOAT_EQ(person.GetHealth(), 1000.0f);
    EXPECT_FALSE(person.IsContaminated(CONTAMINATION_CHEMICAL));
    EXPECT_FLOAT_EQ(person.GetResistance(INJUREREASON_SHOT), 0.0f);
    EXPECT_TRUE(person.GetStandardPathName().IsEmpty());
    EXPECT_EQ(person.GetRoleInfo(), before);
    EXPECT_FALSE(person.GetRoleInfo()->IsFleeing());
    // The fixture stores 0 for this flag near the block's end, so the later cuts come after it was
    // read and still must not apply it.
    EXPECT_TRUE(person.UsesDefaultMessageGroup());
    EXPECT_EQ(person.GetRouteJumpCounter(), 0);
  }
}

TEST_F(PersonBlockTest, OldestLayoutsHoldNoPersonFields) {
  // Up to 256 the fixture puts a string behind the version: "legacy" takes 4 + 6 + 1 = 11 bytes,
  // which the read has to consume to leave 0. At 257 nothing follows the version.
  for (uint32_t v : {255u, 256u, 257u}) {
    SCOPED_TRACE(v);
    EPerson& person = NewPerson();
    int left = -1;
    ASSERT_TRUE(ReadBytes(person, Fixture(v, {}), &left));
    EXPECT_EQ(left, 0);
    EXPECT_FLOAT_EQ(person.GetHealth(), 1000.0f);
    EXPECT_EQ(person.GetRole(), ROLE_CIVILIAN);
  }
}

}  // namespace
}  // namespace person_block_test
