/*
 * Checks the type manager, which maps class names to type records, one module at a time. Two
 * global modules that share one class name serve as input, and their type lists are linked once
 * before use. The tests register and unregister these modules on managers of their own, then
 * compare lookups, counts, enumeration and copies. The last test does the same lookup with the
 * library's own module.
 */
#include "ostbase71/messaging/VTypeManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

VModule g_moduleA = {1,       1,       "ModuleA", "Tests", "type manager", nullptr,
                     nullptr, nullptr, nullptr,   nullptr, nullptr,        nullptr};
VModule g_moduleB = {1,       1,       "ModuleB", "Tests", "type manager", nullptr,
                     nullptr, nullptr, nullptr,   nullptr, nullptr,        nullptr};

VType MakeType(const char* name, VModule* module) {
  return {name, nullptr, 8, 1, nullptr, module, nullptr, nullptr, 0, nullptr};
}

// Two different records carry the name "Clash", one in each module, so a lookup reveals which
// registration won.
VType g_clashA = MakeType("Clash", &g_moduleA);
VType g_onlyA1 = MakeType("OnlyA1", &g_moduleA);
VType g_onlyA2 = MakeType("OnlyA2", &g_moduleA);
VType g_clashB = MakeType("Clash", &g_moduleB);
VType g_onlyB = MakeType("OnlyB", &g_moduleB);

// The modules are global and shared by the tests, which may run alone or in any order. Each test
// that needs the lists calls this, and the flag keeps a later call from adding the same records
// again.
void LinkTypeLists() {
  static bool linked = false;
  if (linked) return;
  linked = true;
  for (VType* t : {&g_clashA, &g_onlyA1, &g_onlyA2}) g_moduleA.RegisterKlass(t);
  for (VType* t : {&g_clashB, &g_onlyB}) g_moduleB.RegisterKlass(t);
}

enum class Op { Register, Unregister };

TEST(TypeManager, FirstRegistrationOfANameWinsAndUnregisterRemovesOnlyOwnRecords) {
  LinkTypeLists();
  struct Step {
    const char* what;
    Op op;
    VModule* module;
    int result;
    int typeCount;
    VType* clash;  // what "Clash" maps to afterwards
    int numModules;
  };
  // A brings three names and B one new one, making 4, as "Clash" is taken. When A leaves, only
  // OnlyB remains: B's own "Clash" was passed over at registration and does not move up.
  const Step kSteps[] = {
      {"null module refused", Op::Register, nullptr, 0, 0, nullptr, 0},
      {"A maps its three names", Op::Register, &g_moduleA, 1, 3, &g_clashA, 1},
      {"A again refused", Op::Register, &g_moduleA, 0, 3, &g_clashA, 1},
      {"B adds only its new name", Op::Register, &g_moduleB, 1, 4, &g_clashA, 2},
      {"B out: A's Clash stays", Op::Unregister, &g_moduleB, 1, 3, &g_clashA, 1},
      {"B again: not registered", Op::Unregister, &g_moduleB, 0, 3, &g_clashA, 1},
      {"B back in", Op::Register, &g_moduleB, 1, 4, &g_clashA, 2},
      {"A out: Clash goes, B's stays unmapped", Op::Unregister, &g_moduleA, 1, 1, nullptr, 1},
      {"null module refused", Op::Unregister, nullptr, 0, 1, nullptr, 1},
      {"A again: not registered", Op::Unregister, &g_moduleA, 0, 1, nullptr, 1},
      {"B out: empty", Op::Unregister, &g_moduleB, 1, 0, nullptr, 0},
  };
  // One manager goes through all the steps, so each row depends on those before it and their order
  // matters.
  VTypeManager types;
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.what);
    const int result =
        s.op == Op::Register ? types.RegisterModule(s.module) : types.UnregisterModule(s.module);
    EXPECT_EQ(result, s.result);
    EXPECT_EQ(types.GetTypeCount(), s.typeCount);
    EXPECT_EQ(types.GetType("Clash"), s.clash);
    EXPECT_EQ(types.GetModuleList()->GetLength(), s.numModules);
  }
}

TEST(TypeManager, NamesAreFoundExactly) {
  LinkTypeLists();
  VTypeManager types;
  ASSERT_EQ(types.RegisterModule(&g_moduleA), 1);
  struct Case {
    const char* name;
    VType* type;
  };
  // Case counts, a prefix is not enough, and an empty or null name finds nothing.
  const Case kCases[] = {{"OnlyA1", &g_onlyA1},
                         {"onlya1", nullptr},
                         {"OnlyA", nullptr},
                         {"", nullptr},
                         {nullptr, nullptr}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name ? c.name : "null");
    EXPECT_EQ(types.GetType(c.name), c.type);
  }
}

TEST(TypeManager, EnumerationVisitsEveryMappedRecordOnce) {
  LinkTypeLists();
  VTypeManager types;
  types.RegisterModule(&g_moduleA);
  types.RegisterModule(&g_moduleB);
  std::set<VType*> seen;
  int visits = 0;
  // GetNextType moves the position on by itself, and a null position ends the loop.
  for (VPOSITION pos = types.GetStartType(); pos;) {
    seen.insert(types.GetNextType(pos));
    ++visits;
  }
  // Three records of A and two of B, less B's unmapped "Clash", give 4. The separate counter
  // catches a repeated visit, which the set would hide.
  EXPECT_EQ(visits, 4);
  EXPECT_EQ(seen, (std::set<VType*>{&g_clashA, &g_onlyA1, &g_onlyA2, &g_onlyB}));
}

TEST(TypeManager, CopiesAreIndependent) {
  LinkTypeLists();
  VTypeManager types;
  types.RegisterModule(&g_moduleA);
  VTypeManager copy(types);
  types.UnregisterModule(&g_moduleA);
  EXPECT_EQ(copy.GetType("OnlyA2"), &g_onlyA2);
  EXPECT_EQ(copy.GetTypeCount(), 3);
  EXPECT_EQ(types.GetTypeCount(), 0);
  // Assignment also carries over the module list, or unregistering A here would return 0. The copy
  // keeps its 3 types.
  types = copy;
  EXPECT_EQ(types.UnregisterModule(&g_moduleA), 1);
  EXPECT_EQ(copy.GetTypeCount(), 3);
}

TEST(TypeManager, TheLibraryModuleHoldsItsOwnClasses) {
  VTypeManager types;
  ASSERT_EQ(types.RegisterModule(&g_OstbaseModule), 1);
  for (const char* name : {"VTypedObject", "VPList", "VSenderReceiver", "VRefTarget"}) {
    SCOPED_TRACE(name);
    VType* t = types.GetType(name);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->m_lpszClassName, name);
  }
}

}  // namespace
