/*
 * Holds the enum tables offered to the scripts to fixed numbers and to the C++ enums behind them.
 * FindTable picks a table out of kObjectScriptEnums by name and ValueOf looks up a member in it;
 * the tests use these two, or walk the tables directly, to check values, order, unique names and
 * single bits. The last test leaves the tables and checks the light kinds through their conversion
 * function and label array.
 */
#include "objects/core/ObjectEnums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

const ObjectEnumTable* FindTable(const char* name) {
  for (const ObjectEnumTable& table : kObjectScriptEnums) {
    if (std::strcmp(table.name, name) == 0) return &table;
  }
  return nullptr;
}

// Real values can be negative (-9, or INT32_MIN for bit 31), so a miss answers -12345, a number
// that none of the expected values uses.
int ValueOf(const char* tableName, const char* member) {
  const ObjectEnumTable* table = FindTable(tableName);
  if (table == nullptr) return -12345;
  for (int i = 0; i < table->count; ++i) {
    if (std::strcmp(table->entries[i].name, member) == 0) return table->entries[i].value;
  }
  return -12345;
}

// The values the scripts rely on where a mistake would not show elsewhere.
TEST(ObjectEnums, ScriptTableCarriesTheBindingValues) {
  struct Case {
    const char* table;
    const char* member;
    int value;
  };
  const Case kCases[] = {
      {"ObjectFlag", "OF_HIDDEN", 8192},
      {"ObjectFlag", "OF_BLOCKED", INT32_MIN},  // bit 31 as the scripts write it
      {"ObjectFlag", "OF_HAS_FIREAXE", 8388608},
      {"ObjectBurnStatus", "OBS_FULLBURNED", 4},
      {"FloorPlacement", "PLACEMENT_CUSTOM_PLACEMENT", 6},
      {"EnergyType", "ENERGYTYPE_WATER_FROM_OUSIDE", 7},
      {"EnergyType", "ENERGYTYPE_FLIGHTSHOT", 10},
      {"TargetPoint", "TARGET_TOUCHPERSON", 32},
      {"TargetPoint", "TARGET_USE", 33},
      {"TargetPoint", "TARGET_OBJECTSURFACE", 34},
      {"TargetPoint", "TARGET_MAX", 35},
      {"TrafficLightType", "TLT_RED", 3},
      {"PathType", "PATH_PINGPONG", 3},
      {"PathFinishedAction", "PATH_STOP", 3},
      {"GameObjectType", "TYPE_OPEN_HOUSE", 5},
      {"PhysicCollisionMode", "PHYSIC_COLLISION_NORESPONSE", 32},
      {"PhysicCollisionMode", "PHYSIC_COLLISION_NONE", -9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.table) + "::" + c.member);
    EXPECT_EQ(ValueOf(c.table, c.member), c.value);
  }
}

TEST(ObjectEnums, TargetPointsRunFromZeroToTheCountWithoutGaps) {
  const ObjectEnumTable* table = FindTable("TargetPoint");
  ASSERT_NE(table, nullptr);
  // TARGET_MAX is itself an entry, so with a value of 35 the table holds 36 entries, 0 to 35.
  ASSERT_EQ(table->count, TARGET_MAX + 1);
  for (int i = 0; i < table->count; ++i) EXPECT_EQ(table->entries[i].value, i);
}

TEST(ObjectEnums, NamesAreUniqueAcrossTheScriptHeader) {
  std::set<std::string> names;
  for (const ObjectEnumTable& table : kObjectScriptEnums) {
    for (int i = 0; i < table.count; ++i) {
      EXPECT_TRUE(names.insert(table.entries[i].name).second) << table.entries[i].name;
    }
  }
  // The light kinds are not script-visible.
  EXPECT_EQ(FindTable("LightKind"), nullptr);
}

TEST(ObjectEnums, FlagBitsAreSingleBitsAndTheEnumAgreesWithTheTable) {
  const ObjectEnumTable* table = FindTable("ObjectFlag");
  ASSERT_NE(table, nullptr);
  for (int i = 1; i < table->count; ++i) {
    // Unsigned, because taking 1 from INT32_MIN would overflow. A single bit leaves nothing: 8192
    // & 8191 is 0, while a mixed 12 & 11 leaves 8.
    const uint32_t bits = static_cast<uint32_t>(table->entries[i].value);
    EXPECT_EQ(bits & (bits - 1), 0u) << table->entries[i].name;
  }
  EXPECT_EQ(static_cast<uint32_t>(ValueOf("ObjectFlag", "OF_BLOCKED")), OF_BLOCKED);
  EXPECT_EQ(ValueOf("ObjectFlag", "OF_COOLABLE"), static_cast<int>(OF_COOLABLE));
}

TEST(ObjectEnums, LightKindsNameTheirTrafficLightStateAndLabel) {
  EXPECT_EQ(TrafficLightTypeOfLightKind(LIGHT_TRAFFIC_GREEN), TLT_GREEN);
  EXPECT_EQ(TrafficLightTypeOfLightKind(LIGHT_TRAFFIC_RED), TLT_RED);
  EXPECT_EQ(TrafficLightTypeOfLightKind(LIGHT_HEAD), TLT_NONE);
  // A number that is no traffic light kind falls back to TLT_NONE.
  EXPECT_EQ(TrafficLightTypeOfLightKind(9), TLT_NONE);
  // The labels are indexed by the kind itself, so their order must follow the enum.
  EXPECT_STREQ(kLightKindLabels[LIGHT_BLUE], "Blue Light");
  EXPECT_STREQ(kLightKindLabels[LIGHT_TRAFFIC_YELLOW], "Traffic L. Yellow");
}

}  // namespace
