/*
 * Checks the enumeration tables offered to scripts against fixed names, sizes and numbers, and
 * against the C++ enumerators. The two helpers search kPersonScriptEnums by text, first for the
 * table and then for the member, and turn a miss into a value the comparisons can't mistake for a
 * real one. A renamed entry therefore fails a test just as a changed number does. The
 * contamination mapping and the gender names are checked directly, without the helpers.
 */
#include "objects/persons/PersonEnums.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const ObjectEnumTable* FindTable(const char* name) {
  for (const ObjectEnumTable& table : kPersonScriptEnums) {
    if (std::string(table.name) == name) return &table;
  }
  return nullptr;
}

// INT32_MIN stands for a missing table as well as a missing member. No value expected in these
// tests equals it, so either miss fails the comparison.
int32_t ValueOf(const char* enumName, const char* member) {
  const ObjectEnumTable* table = FindTable(enumName);
  if (table == nullptr) return INT32_MIN;
  for (int i = 0; i < table->count; ++i) {
    if (std::string(table->entries[i].name) == member) return table->entries[i].value;
  }
  return INT32_MIN;
}

TEST(PersonEnumsTest, TheScriptTableHoldsTheSevenEnumerationsWithTheirSizes) {
  struct Size {
    const char* name;
    int count;
  };
  const Size sizes[] = {{"PersonState", 4},  {"PersonRole", 6},        {"PersonBehaviour", 33},
                        {"InjuryReason", 8}, {"ContaminationType", 3}, {"EquipmentType", 18},
                        {"PersonGender", 4}};
  ASSERT_EQ(kPersonScriptEnumCount, 7);
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.name);
    const ObjectEnumTable* table = FindTable(size.name);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count, size.count);
    // The set keeps one copy of a repeated name: four entries with one name listed twice would
    // give a size of 3 against a count of 4.
    std::set<std::string> names;
    for (int i = 0; i < table->count; ++i) names.insert(table->entries[i].name);
    EXPECT_EQ(static_cast<int>(names.size()), table->count) << "a name is listed twice";
  }
}

TEST(PersonEnumsTest, ScriptValuesAreTheFixedOnes) {
  struct Case {
    const char* enumName;
    const char* member;
    int32_t value;
  };
  // The numbers are written out rather than taken from the enumerators, so renumbering an
  // enumerator shows up here. The behaviour numbers 6, 4, 8 and 10 are also the highest that
  // RoleInfoTest.cpp sees accepted for civilian, squad, gangster and animal.
  const Case cases[] = {
      {"PersonState", "PERSONSTATE_NORMAL", 0},
      {"PersonState", "PERSONSTATE_DEAD", 3},
      {"PersonRole", "ROLE_UNKNOWN", 0},
      {"PersonRole", "ROLE_SQUAD", 2},
      {"PersonRole", "ROLE_DROWNING", 4},
      {"PersonRole", "ROLE_ANIMAL", 5},
      {"PersonBehaviour", "BEHAVIOUR_UNKNOWN", 0},
      {"PersonBehaviour", "BEHAVIOUR_CIVILIAN_PANIC", 6},
      {"PersonBehaviour", "BEHAVIOUR_SQUAD_THW", 4},
      {"PersonBehaviour", "BEHAVIOUR_GANGSTER_ATTACKSQUAD_SMART", 8},
      {"PersonBehaviour", "BEHAVIOUR_ANIMAL_ATTACKINGWOLF", 10},
      {"PersonBehaviour", "BEHAVIOUR_ANIMAL_CROW", 7},
      {"InjuryReason", "INJUREREASON_DROWN", 4},
      {"InjuryReason", "INJUREREASON_CONTAM_BIO", 7},
      {"ContaminationType", "CONTAMINATION_BIOLOGICAL", 2},
      {"EquipmentType", "EQUIP_NONE", 0},
      {"EquipmentType", "EQUIP_PISTOL", 64},
      {"EquipmentType", "EQUIP_FIREHOSE", 256},
      {"EquipmentType", "EQUIP_MEGAPHONE", 16384},
      {"EquipmentType", "EQUIP_BOTTLE", 65536},
      {"PersonGender", "GENDER_CHILD", 2},
      {"PersonGender", "GENDER_ANIMAL", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(ValueOf(c.enumName, c.member), c.value);
  }
}

TEST(PersonEnumsTest, TheCppEnumerationsMatchTheTable) {
  EXPECT_EQ(ValueOf("PersonState", "PERSONSTATE_COMATOSE"), PERSONSTATE_COMATOSE);
  EXPECT_EQ(ValueOf("EquipmentType", "EQUIP_JACKHAMMER"), EQUIP_JACKHAMMER);
  EXPECT_EQ(ValueOf("EquipmentType", "EQUIP_FIREHOSE"), static_cast<int32_t>(EQUIP_FIREHOSE));
  EXPECT_EQ(ValueOf("PersonBehaviour", "BEHAVIOUR_GANGSTER_CIVILARMED"),
            BEHAVIOUR_GANGSTER_CIVILARMED);
  // Every equipment but none is a single bit.
  const ObjectEnumTable* equipment = FindTable("EquipmentType");
  ASSERT_NE(equipment, nullptr);
  for (int i = 1; i < equipment->count; ++i) {
    const int32_t value = equipment->entries[i].value;
    EXPECT_EQ(value & (value - 1), 0) << equipment->entries[i].name;
    // This ties the order of the table to the bits: EQUIP_PISTOL, 64, must be entry 7, and the
    // last entry, 17, must hold 65536. It also rules out zero, which the check above lets through.
    EXPECT_EQ(value, 1 << (i - 1)) << equipment->entries[i].name;
  }
}

TEST(PersonEnumsTest, ContaminationReasonIsTypePlusFive) {
  EXPECT_EQ(InjuryReasonOfContamination(CONTAMINATION_ATOMIC), INJUREREASON_CONTAM_ATOM);
  EXPECT_EQ(InjuryReasonOfContamination(CONTAMINATION_CHEMICAL), INJUREREASON_CONTAM_CHEM);
  // With the fixed values above this is 2 + 5 = 7.
  EXPECT_EQ(InjuryReasonOfContamination(CONTAMINATION_BIOLOGICAL), INJUREREASON_CONTAM_BIO);
}

TEST(PersonEnumsTest, GenderNamesAreTheGameTablesFirstFive) {
  const char* expected[] = {"Man", "Woman", "Kid", "Animal", "noGender"};
  ASSERT_EQ(kGenderNameCount, 5);
  for (int i = 0; i < kGenderNameCount; ++i) EXPECT_STREQ(kGenderNames[i], expected[i]);
  EXPECT_STREQ(kGenderNames[kNoGenderIndex], "noGender");
}

}  // namespace
