#include "objects/traffic/ETrafficLightName.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  bool light;
  int group;
  int index;
  int baseTime;
};

constexpr NameCase kNames[] = {
    {"traffic_3_1_20", true, 3, 1, 20},
    {"TRAFFIC_3_1_20", true, 3, 1, 20},        // names compare in lower case
    {"Traffic_0_2_5", true, 0, 2, 5},          // group 0: a lone blinking light
    {"traffic_2_3_15_north", true, 2, 3, 15},  // the rest after the third number is ignored
    {"traffic_0x10_1_010", true, 16, 1, 8},    // numbers read as "%i" reads them
    {"traffic_ 4_ 2_ 7", true, 4, 2, 7},       // as does the blank before a number
    {"traffic_3_1", false, 0, 0, 0},           // fewer than three numbers
    {"traffic_3", false, 0, 0, 0},
    {"traffic_", false, 0, 0, 0},
    {"traffic_3_x_20", false, 0, 0, 0},
    {"traffic_3-1-20", false, 0, 0, 0},
    {"traffic3_1_20", false, 0, 0, 0},
    {"my_traffic_3_1_20", false, 0, 0, 0},
    {"", false, 0, 0, 0},
    {"traffic_-1_1_20", false, 0, 0, 0},           // a group below 0
    {"traffic_3_-2_20", false, 0, 0, 0},           // an index below 0
    {"traffic_3_1_-5", false, 0, 0, 0},            // a base time below 0
    {"traffic_99999999999_1_20", false, 0, 0, 0},  // does not fit an int
};

TEST(TrafficLightName, BindsOnlyNamesWithThreeNumbersNoneBelowZero) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    ETrafficLightName parsed;
    parsed.group = -7;
    ASSERT_EQ(ParseTrafficLightName(c.name, parsed), c.light);
    if (!c.light) {
      EXPECT_EQ(parsed.group, -7);  // untouched
      continue;
    }
    EXPECT_EQ(parsed.group, c.group);
    EXPECT_EQ(parsed.index, c.index);
    EXPECT_EQ(parsed.baseTime, c.baseTime);
  }
  ETrafficLightName parsed;
  EXPECT_FALSE(ParseTrafficLightName(nullptr, parsed));
}

TEST(TrafficLightName, StopAreaIsNamedAfterGroupAndIndex) {
  EXPECT_STREQ(TrafficLightAreaName(3, 1).GetText(), "traffic_3_1");
  EXPECT_STREQ(TrafficLightAreaName(12, 0).GetText(), "traffic_12_0");
}

}  // namespace
