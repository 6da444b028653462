/*
 * Looks up the shared object variables by name in the console registry and checks the type,
 * default and flags of each, then reads two of them directly through their C++ objects.
 */
#include "objects/core/EObjectVars.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The shared variables, as the console and other layers find them by name.
TEST(ObjectVars, RegisteredByNameWithTheirTypesDefaultsAndFlags) {
  constexpr int kReadOnly = BLConsoleVar::kReadOnly;
  constexpr int kPersistent = BLConsoleVar::kPersistent;
  struct Case {
    const char* name;
    const char* type;
    float value;
    int flags;
  };
  const Case kCases[] = {
      {"tx_tickspersecond", "i", 20.0f, kReadOnly | kPersistent},
      {"tx_updactions", "b", 1.0f, 0},
      {"tx_smoothmovement", "b", 1.0f, kPersistent},
      {"tx_rf_use", "b", 0.0f, kPersistent},
      {"tx_rf_useforcivil", "b", 0.0f, 0},
      {"tx_footprints", "b", 0.0f, kPersistent},
      {"tx_footprinttime", "f", 10.0f, kPersistent},
  };
  // The test registers nothing itself, so the registry and its variables must exist before the
  // body runs.
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  ASSERT_NE(registry, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const BLConsoleVar* var = registry->Find(c.name);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(std::string(var->GetType().GetText()), c.type);
    EXPECT_FLOAT_EQ(var->m_floatValue, c.value);
    // Flags are compared as a whole, so an extra flag fails just as a lacking one does.
    EXPECT_EQ(var->GetFlags(), c.flags);
  }
  // The int variable also keeps its value as an int.
  EXPECT_EQ(tx_tickspersecond.m_intValue, 20);
  EXPECT_TRUE(tx_updactions.m_boolValue);
}

}  // namespace
