/*
 * Checks how a prototype name from a script becomes a device path. Names on the mod or base device
 * come back unchanged and names without a device get "mod:" in front, while other devices,
 * climbing paths and empty names are refused. One table pairs each name with its expected result.
 */
#include "objects/services/EScriptPrototypeName.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  const char* resolved;  // null: refused
};

constexpr NameCase kCases[] = {
    {"mod:Prototypes/Persons/Fire/firefighter.txp", "mod:Prototypes/Persons/Fire/firefighter.txp"},
    {"base:Prototypes/Objects/Misc/cone.txp", "base:Prototypes/Objects/Misc/cone.txp"},
    {"MOD:/Prototypes/x.txp", "MOD:/Prototypes/x.txp"},  // device names compare without case
    {"Prototypes/Objects/Misc/cone.txp", "mod:Prototypes/Objects/Misc/cone.txp"},
    {"/Prototypes/x.txp", "mod:/Prototypes/x.txp"},          // the root of the mod device
    {"Prototypes/a..b/x.txp", "mod:Prototypes/a..b/x.txp"},  // only a whole ".." segment climbs
    {"mod:Prototypes/../../save/x.txp", nullptr},
    {"mod:..\\x.txp", nullptr},  // backslashes separate too
    {"Prototypes/..", nullptr},
    {"..", nullptr},
    {"save:Game/x.txp", nullptr},
    {"local:x.txp", nullptr},
    {"lang:x.txp", nullptr},
    {"C:\\Windows\\x.txp", nullptr},
    {"mod:", nullptr},
    {"", nullptr},
};

TEST(ResolveScriptPrototypeName, StaysInsideTheModOrBaseDevice) {
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The marker text shows that a refused name leaves the output as it was, which an empty string
    // could not tell apart from clearing it.
    BLString path("untouched");
    const bool resolved = ResolveScriptPrototypeName(c.name, path);
    EXPECT_EQ(resolved, c.resolved != nullptr);
    EXPECT_STREQ(path.GetText(), c.resolved != nullptr ? c.resolved : "untouched");
  }
}

TEST(ResolveScriptPrototypeName, RefusesNull) {
  BLString path("untouched");
  EXPECT_FALSE(ResolveScriptPrototypeName(nullptr, path));
  EXPECT_STREQ(path.GetText(), "untouched");
}

}  // namespace
