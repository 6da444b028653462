// Registration, run order and enable flags of a test unit.
#include "ostbase71/messaging/VTypeManager.h"
#include "ostbase71/testunit/VTestUnit.h"
#include "testunit/TestUnitSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using testunit_test::OpenUnit;
using testunit_test::ScriptedTest;

// Pins down how a unit takes in tests, orders them, switches them on and off and builds paths in
// its directory. Most cases register ScriptedTests through OpenUnit::Add and then read the unit
// back. Ownership runs through the registration cases: a unit deletes the tests it accepted, while
// a refused test stays with whoever offered it. A test has two numbers, its index from
// registration and its position in the run order, and the ordering calls change the position
// alone.
TEST(TestUnitRegister, The257thTestIsIgnoredAndStaysWithItsCaller) {
  OpenUnit unit("dir");
  for (int i = 0; i < V_MAX_TESTS; ++i)
    unit.RegisterTest(new ScriptedTest("t" + std::to_string(i)));
  // Held by a unique_ptr because the unit must refuse it; had the unit taken it, the test would be
  // deleted twice.
  auto extra = std::make_unique<ScriptedTest>("extra");
  unit.RegisterTest(extra.get());
  // Written as a number to fix the value of V_MAX_TESTS, which makes 255 the last valid index.
  EXPECT_EQ(unit.GetTestCount(), 256);
  EXPECT_EQ(extra->GetUnit(), nullptr);
  EXPECT_STREQ(extra->GetTestName(), "");  // OnRegister did not run
  EXPECT_EQ(unit.GetTestArrayIndex(extra.get()), -1);
  EXPECT_STREQ(unit.GetTestAt(255)->GetTestName(), "t255");
}

TEST(TestUnitRegister, ATestOfAUnitIsNotTakenAgain) {
  OpenUnit a("dir");
  OpenUnit b("dir");
  ScriptedTest* test = a.Add({"one"})[0];
  a.RegisterTest(test);  // a second entry would delete it twice
  // Refused because the test already belongs to a. Otherwise both units would delete it.
  b.RegisterTest(test);
  EXPECT_EQ(a.GetTestCount(), 1);
  EXPECT_EQ(b.GetTestCount(), 0);
  EXPECT_EQ(test->GetUnit(), &a);
}

TEST(TestUnitRegister, NamesAreCleanedAfterOnRegister) {
  OpenUnit unit("dir");
  ScriptedTest* test = unit.Add({"A/B:C"}, {"x<y>", "p&q=r!", "ok name"})[0];
  // OnRegister still sees the raw name; the unit replaces the characters afterwards.
  EXPECT_EQ(test->nameSeenByOnRegister, "A/B:C");
  EXPECT_STREQ(test->GetTestName(), "A_B_C");
  EXPECT_STREQ(test->GetSubTestName(0), "x_y_");
  EXPECT_STREQ(test->GetSubTestName(1), "p_q_r_");
  EXPECT_STREQ(test->GetSubTestName(2), "ok name");

  // A writable array, since FixString changes the text in place. Each of the twelve special
  // characters becomes one underscore, so the length stays the same.
  char all[] = "/\\:*?\"<>|&=!a";
  OpenUnit::FixString(all);
  EXPECT_STREQ(all, "____________a");
  OpenUnit::FixString(nullptr);
}

TEST(TestUnitRegister, NamesAndSubTestsAreBounded) {
  ScriptedTest test("t");
  const std::string longName(400, 'n');
  test.SetTestName(longName.c_str());
  // One character of the limit is kept for the closing zero.
  EXPECT_EQ(std::string(test.GetTestName()), longName.substr(0, V_MAX_TESTNAME - 1));
  // The three calls beyond the limit are ignored, so the count stops at V_MAX_SUBTESTS and that
  // index is already out of range.
  for (int i = 0; i < V_MAX_SUBTESTS + 3; ++i) test.AddSubTest("s");
  EXPECT_EQ(test.GetSubTestCount(), V_MAX_SUBTESTS);
  EXPECT_EQ(test.GetSubTestName(V_MAX_SUBTESTS), nullptr);
  test.AddSubTest(nullptr);
  test.SetTestName(nullptr);
  EXPECT_EQ(test.GetSubTestCount(), V_MAX_SUBTESTS);
}

TEST(TestUnitRegister, FindTestByNameIsExact) {
  OpenUnit unit("dir");
  unit.Add({"Alpha", "alpha", "Alpha"});
  EXPECT_EQ(unit.FindTestByName("alpha"), 1);
  // The name occurs at 0 and at 2, and the first match wins.
  EXPECT_EQ(unit.FindTestByName("Alpha"), 0);
  EXPECT_EQ(unit.FindTestByName("ALPHA"), -1);
  EXPECT_EQ(unit.FindTestByName(""), -1);
  EXPECT_EQ(unit.FindTestByName(nullptr), -1);
}

// Test classes reached through a module, as a test program registers them.
VModule g_testModule = {1,       0,       "UnitTestModule", "Tests", "test classes", nullptr,
                        nullptr, nullptr, nullptr,          nullptr, nullptr,        nullptr};

// Needs a constructor without arguments, because the type system creates the object from its class
// alone.
class ModuleTestA : public ScriptedTest {
  V_DECLARE_DYNCREATE(ModuleTestA)
 public:
  ModuleTestA() : ScriptedTest("ModuleTestA") {}
};
class ModuleTestB : public ScriptedTest {
  V_DECLARE_DYNCREATE(ModuleTestB)
 public:
  ModuleTestB() : ScriptedTest("ModuleTestB") {}
};
// Creatable and below VTypedObject, but no test.
class NotATest : public VTypedObject {
  V_DECLARE_DYNCREATE(NotATest)
};

}  // namespace

// VTestClass is named as the base because ScriptedTest, which lies between, declares no type
// information of its own.
V_IMPLEMENT_DYNCREATE(ModuleTestA, VTestClass, &g_testModule)
V_IMPLEMENT_DYNCREATE(ModuleTestB, VTestClass, &g_testModule)
V_IMPLEMENT_DYNCREATE(NotATest, VTypedObject, &g_testModule)

namespace {

// Sorting makes the compare independent of the order in which tests were registered or shuffled.
// Order returns a copy, so the unit keeps its own order.
std::vector<std::string> SortedNames(const OpenUnit& unit) {
  std::vector<std::string> names = unit.Order();
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TestUnitRegister, FromModuleCreatesOnlyTestClassesBelowTheBase) {
  VTypeManager types;
  ASSERT_EQ(types.RegisterModule(&g_testModule), 1);

  OpenUnit unit("dir");
  // NotATest sits in the same module but not below VTestClass, so it is left out of the count.
  EXPECT_EQ(unit.RegisterTestsFromModule(types, &VTestClass::classVTestClass), 2);
  EXPECT_EQ(SortedNames(unit), (std::vector<std::string>{"ModuleTestA", "ModuleTestB"}));

  // A base above the test classes admits NotATest too; it must not be run.
  OpenUnit wide("dir");
  // All three classes lie below this base, yet the result is 2, so the return value leaves out the
  // class that is no test.
  EXPECT_EQ(wide.RegisterTestsFromModule(types, &VTypedObject::classVTypedObject), 2);
  EXPECT_EQ(wide.GetTestCount(), 2);

  OpenUnit none("dir");
  // Without a base class, or with a type manager that knows no modules, nothing is created and the
  // result is 0.
  EXPECT_EQ(none.RegisterTestsFromModule(types, nullptr), 0);
  VTypeManager empty;
  EXPECT_EQ(none.RegisterTestsFromModule(empty, &VTestClass::classVTestClass), 0);
}

TEST(TestUnitRegister, FromModuleIntoAFullUnitCountsAndFreesTheRefused) {
  VTypeManager types;
  ASSERT_EQ(types.RegisterModule(&g_testModule), 1);
  OpenUnit unit("dir");
  for (int i = 0; i < V_MAX_TESTS - 1; ++i) unit.Add({"t" + std::to_string(i)});
  // One place left: both are created and counted, one is registered; the
  // other is deleted (the leak check of the test run would see it).
  EXPECT_EQ(unit.RegisterTestsFromModule(types, &VTestClass::classVTestClass), 2);
  EXPECT_EQ(unit.GetTestCount(), V_MAX_TESTS);
}

// One call of MoveTest: its arguments, its return value and the registration indexes expected
// afterwards, listed by position.
struct MoveCase {
  int from, to, result;
  std::vector<int> order;
};

// Moving 0 to 2 takes a out, lets b and c slide one place forward and puts a behind them: 1, 2, 0,
// 3. Moving 3 to 1 pushes b and c back instead. Positions outside 0 to 3 return 0 and change
// nothing, while a move onto the same place counts as done.
TEST(TestUnitOrder, MoveTestShiftsTheEntriesBetween) {
  const MoveCase cases[] = {
      {0, 2, 1, {1, 2, 0, 3}},  {3, 1, 1, {0, 3, 1, 2}}, {0, 4, 0, {0, 1, 2, 3}},
      {-1, 0, 0, {0, 1, 2, 3}}, {2, 2, 1, {0, 1, 2, 3}}, {3, 0, 1, {3, 0, 1, 2}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "MoveTest(" << c.from << ", " << c.to << ")");
    // A new unit for each case, so that moves do not add up.
    OpenUnit unit("dir");
    unit.Add({"a", "b", "c", "d"});
    EXPECT_EQ(unit.MoveTest(c.from, c.to), c.result);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) order.push_back(unit.GetTestIndexAt(i));
    EXPECT_EQ(order, c.order);
  }
}

TEST(TestUnitOrder, AlphabeticalFoldsCaseToLower) {
  OpenUnit unit("dir");
  unit.Add({"beta", "Alpha", "gamma"});
  unit.OrderAlphabetical(1);
  EXPECT_EQ(unit.Order(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  // The argument 0 asks for descending order.
  unit.OrderAlphabetical(0);
  EXPECT_EQ(unit.Order(), (std::vector<std::string>{"gamma", "beta", "Alpha"}));

  // Folded to lower case '_' sorts before the letters, as the Windows
  // runtime's compare does; folding to upper case would put "aZ" first.
  OpenUnit mixed("dir");
  // The second characters decide: '_' is 95, 'z' is 122 and 'Z' is 90.
  mixed.Add({"aZ", "a_b"});
  mixed.OrderAlphabetical(1);
  EXPECT_EQ(mixed.Order(), (std::vector<std::string>{"a_b", "aZ"}));
}

TEST(TestUnitOrder, ReverseRandomAndResetKeepEveryTestOnce) {
  OpenUnit unit("dir");
  unit.Add({"a", "b", "c", "d", "e"});
  unit.OrderReverse();
  EXPECT_EQ(unit.Order(), (std::vector<std::string>{"e", "d", "c", "b", "a"}));
  std::srand(7);
  unit.OrderRandom();
  // Whatever order the shuffle gives, the sorted names show whether an entry was lost or doubled.
  EXPECT_EQ(SortedNames(unit), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  unit.OrderReset();
  EXPECT_EQ(unit.Order(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // With five tests, 5 is one past the end. Lookups out of range give -1 for an index and null for
  // a test.
  EXPECT_EQ(unit.GetTestIndexAt(5), -1);
  EXPECT_EQ(unit.GetTestAt(-1), nullptr);
  EXPECT_EQ(unit.GetTest(5), nullptr);
}

TEST(TestUnitFlags, EnableDisableReverseWithAndWithoutSubTests) {
  OpenUnit unit("dir");
  auto tests = unit.Add({"a", "b"}, {"s0", "s1"});
  // With 0 the sub-tests keep their flags, so they are still enabled when the next step reverses
  // them.
  unit.DisableAll(0);
  EXPECT_TRUE(tests[0]->IsDisabled() && tests[1]->IsDisabled());
  EXPECT_EQ(tests[0]->IsSubTestEnabled(0), 1);
  // Flips both levels from where they stood: the tests go from disabled to enabled, their
  // sub-tests from enabled to disabled.
  unit.ReverseState(1);
  EXPECT_FALSE(tests[0]->IsDisabled());
  EXPECT_EQ(tests[0]->IsSubTestEnabled(1), 0);
  unit.EnableAll(1);
  EXPECT_EQ(tests[1]->IsSubTestEnabled(1), 1);
  unit.DisableAll(1);
  EXPECT_EQ(tests[1]->IsSubTestEnabled(0), 0);
}

TEST(TestUnitFlags, WithoutSubTestToggleTheSubTestsStayAsTheyAre) {
  ScriptedTest test("t", {});
  test.AddSubTest("s");
  // While toggling is not allowed, the three calls below must leave the sub-test enabled.
  test.SetAllowSubTestToggle(0);
  test.DisableAllSubtests();
  test.ReverseSubtestState();
  test.RandomSubtestState(0);
  EXPECT_EQ(test.IsSubTestEnabled(0), 1);
  test.SetAllowSubTestToggle(1);
  test.RandomSubtestState(0);  // enabled only when rand() % 100 < 0
  EXPECT_EQ(test.IsSubTestEnabled(0), 0);
  // rand() % 100 is at most 99, so a chance of 100 enables it whatever the draw.
  test.RandomSubtestState(100);
  EXPECT_EQ(test.IsSubTestEnabled(0), 1);
}

TEST(TestUnitFlags, RandomStateGivesTheChanceOfBeingDisabled) {
  OpenUnit unit("dir");
  auto tests = unit.Add({"a", "b"});
  // Here the percentage is the chance of being disabled, the opposite sense of RandomSubtestState.
  // The limits 100 and 0 make the result certain without a seed.
  unit.RandomState(0, 100);
  EXPECT_TRUE(tests[0]->IsDisabled() && tests[1]->IsDisabled());
  unit.RandomState(0, 0);
  EXPECT_FALSE(tests[0]->IsDisabled() || tests[1]->IsDisabled());
}

TEST(TestUnitFlags, BreakOnAssertSwitchesExceptionHandlingOff) {
  OpenUnit unit("dir");
  // When both are requested, break-on-assert wins and the second argument is dropped.
  unit.SetDebugFlags(1, 1);
  EXPECT_EQ(unit.GetBreakOnAssert(), 1);
  EXPECT_EQ(unit.GetHandleExceptions(), 0);
  unit.SetDebugFlags(0, 1);
  EXPECT_EQ(unit.GetHandleExceptions(), 1);
}

// The directory may end in a backslash or the name may start with one, and the result still has a
// single one between them. An empty directory adds none.
TEST(TestUnitPaths, BuildTestFilePathJoinsWithOneBackslash) {
  struct Case {
    const char* dir;
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"C:\\run", "Log.htm", "C:\\run\\Log.htm"},
      {"C:\\run\\", "Log.htm", "C:\\run\\Log.htm"},
      {"C:\\run", "\\Log.htm", "C:\\run\\Log.htm"},
      {"", "Log.htm", "Log.htm"},
      {"C:\\run", "C:\\abs.htm", "C:\\run\\C:\\abs.htm"},  // stays below the directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OpenUnit unit(c.dir);
    EXPECT_STREQ(unit.BuildTestFilePath(c.name), c.path);
  }
  OpenUnit unit("C:\\run");
  // A name taken from the shared text itself.
  const char* first = unit.BuildTestFilePath("a");
  // Here the name lies in the buffer that receives the result, so it has to be read before that
  // buffer is overwritten. The text behind first is the new path afterwards.
  EXPECT_STREQ(unit.BuildTestFilePath(first), "C:\\run\\C:\\run\\a");
  // A test that no unit has taken has no directory, so both calls return null.
  ScriptedTest loose("loose");
  EXPECT_EQ(loose.BuildTestFilePath("a"), nullptr);
  EXPECT_EQ(loose.GetTestDirectory(), nullptr);
}

}  // namespace
