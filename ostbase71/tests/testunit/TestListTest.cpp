// The test list file: run order and enable flags, its exact lines, the
// round trip and the messages about damaged lines.
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/testunit/VTestUnit.h"
#include "testunit/TestUnitSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testunit_test::FaultyDrive;
using testunit_test::OpenUnit;
using testunit_test::ScriptedTest;
using testunit_test::UnitFolder;
using testunit_test::WriteFault;

using Names = std::vector<std::string>;

// Pins down the text of a saved test list and how such a list is read back, including damaged
// ones. The cases register scripted tests, change their order or flags, then save a list, load one
// or do both, and compare the file, the run order, the flags and the captured messages. Loading
// goes by test name, so the units that load register their tests in a different order from the
// list. The last case swaps the fixture for a drive that fails on writing.
class TestList : public UnitFolder {};

TEST_F(TestList, SaveWritesOneLinePerTestInRunOrder) {
  OpenUnit unit(Dir().c_str());
  auto tests = unit.Add({"a", "b", "c"}, {"x", "y"});
  tests[1]->SetDisabled(1);
  tests[0]->DisableAllSubtests();
  // Moves c from index 2 to the front, which gives c, a, b. The pointers in tests keep the order
  // of registration, so tests[1] is still b.
  unit.MoveTest(2, 0);
  unit.Add({"none"});  // no sub-tests: every one is enabled
  ASSERT_EQ(unit.SaveTests("list.txt"), 1);
  EXPECT_EQ(tmp_.Read("list.txt"),
            "TEST, 1, \"c\" , ALL\r\n"
            "TEST, 1, \"a\" , 0, 0\r\n"
            "TEST, 0, \"b\" , ALL\r\n"
            "TEST, 1, \"none\" , ALL\r\n");
}

// A unit with the same tests registered in another order, to load into.
std::vector<ScriptedTest*> Fresh(OpenUnit& unit) {
  // Callers index the result in this order: tests[1] is c, tests[2] is b and tests[3] is a.
  return unit.Add({"d", "c", "b", "a"}, {"s0", "s1", "s2"});
}

TEST_F(TestList, SaveThenLoadRestoresOrderAndFlags) {
  OpenUnit saved(Dir().c_str());
  auto tests = saved.Add({"a", "b", "c", "d"}, {"s0", "s1", "s2"});
  saved.OrderReverse();
  // The move matters for the order check: the reversal alone gives d, c, b, a, which is the order
  // Fresh registers anyway, so a load that ignored the order would go unnoticed.
  saved.MoveTest(0, 2);  // c, b, d, a
  tests[1]->SetDisabled(1);
  tests[2]->ReverseSubtestState();
  ASSERT_EQ(saved.LoadTests("missing.txt"), 0);
  ASSERT_EQ(saved.SaveTests("list.txt"), 1);

  OpenUnit loaded(Dir().c_str());
  auto fresh = Fresh(loaded);
  testing::internal::CaptureStderr();
  ASSERT_EQ(loaded.LoadTests("list.txt"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(loaded.Order(), saved.Order());
  for (const char* name : {"a", "b", "c", "d"}) {
    SCOPED_TRACE(name);
    const VTestClass* from = saved.GetTest(saved.FindTestByName(name));
    const VTestClass* to = loaded.GetTest(loaded.FindTestByName(name));
    EXPECT_EQ(to->IsDisabled(), from->IsDisabled());
    for (int j = 0; j < 3; ++j) EXPECT_EQ(to->IsSubTestEnabled(j), from->IsSubTestEnabled(j));
  }
  // Saving the loaded unit over the same file must give the same bytes, which also covers how the
  // flags are written out.
  const std::string first = tmp_.Read("list.txt");
  ASSERT_EQ(loaded.SaveTests("list.txt"), 1);
  EXPECT_EQ(tmp_.Read("list.txt"), first);
}

TEST_F(TestList, AShortLineDisablesTheTestAndEnablesItsSubTests) {
  // The first line stops after the name, and the second names b again with the opposite state.
  tmp_.Write("list.txt", "TEST, 0, \"b\"\nTEST, 1, \"b\", ALL\r\n");
  OpenUnit unit(Dir().c_str());
  auto tests = Fresh(unit);
  tests[2]->DisableAllSubtests();
  tests[2]->SetAllowSubTestToggle(0);  // the list sets the flags directly
  testing::internal::CaptureStderr();
  ASSERT_EQ(unit.LoadTests("list.txt"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: file 'list.txt' (line# 2) : test named 'b' already registered!\n");
  // The second line asked for enabled, so the value 1 shows that the first line for a name wins
  // and a repeated one only gives the warning.
  EXPECT_EQ(tests[2]->IsDisabled(), 1);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(tests[2]->IsSubTestEnabled(j), 1);
  // The named test comes first; the others keep their order behind it.
  EXPECT_EQ(unit.Order(), (Names{"b", "d", "c", "a"}));
}

TEST_F(TestList, DamagedLinesAreReportedAndSkipped) {
  tmp_.Write("list.txt",
             "// a comment\n"
             "\n"
             "test, 1, \"a\"\n"
             "TEST, 1, a\n"
             "TEST, 1, \"nobody\"\n"
             "TEST, yes, \"a\", 0, x\n"
             "TEST, 1, \"c\", 0\n");
  OpenUnit unit(Dir().c_str());
  auto tests = Fresh(unit);
  tests[3]->SetDisabled(1);
  testing::internal::CaptureStderr();
  ASSERT_EQ(unit.LoadTests("list.txt"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Invalid syntax in file 'list.txt' (line# 3) : no valid test description!\n"
            "Invalid syntax in file 'list.txt' (line# 4) : no test name found as third "
            "parameter!\n"
            "Warning: file 'list.txt' (line# 5) : test named '\"nobody\"' not found!\n"
            "Warning: invalid syntax in file 'list.txt' (line# 6) : no infomation about the "
            "enabled state of the test 'a'!\n"
            "Warning: invalid syntax in file 'list.txt' (line# 6) : no information about the "
            "enabled state of the #2 subtest!\n");
  // Only a and c have a usable line, so they lead in file order; d and b follow as registered.
  EXPECT_EQ(unit.Order(), (Names{"a", "c", "d", "b"}));
  EXPECT_EQ(tests[3]->IsDisabled(), 0);  // an unreadable state counts as enabled
  EXPECT_EQ(tests[3]->IsSubTestEnabled(0), 0);
  // The field x is unreadable and counts as enabled. Messages number sub-tests from 1, so this
  // index 1 is the #2 in the warning.
  EXPECT_EQ(tests[3]->IsSubTestEnabled(1), 1);
  EXPECT_EQ(tests[3]->IsSubTestEnabled(2), 1);  // missing field
  EXPECT_EQ(tests[1]->IsSubTestEnabled(0), 0);
}

TEST_F(TestList, ALongLineAndManyFieldsAreReadWhole) {
  std::string line = "TEST, 1, \"" + std::string(200, 'n') + "\"";
  // Each field takes three characters, so the fields alone make 15000, and the blanks added below
  // bring the line to over 28000. Only field 4000 is 0, so a cut or shifted line shows in the two
  // checks at the end.
  for (int j = 0; j < 5000; ++j) line += j == 4000 ? ", 0" : ", 1";
  line += std::string(13000, ' ') + "\n";
  tmp_.Write("list.txt", line);
  OpenUnit unit(Dir().c_str());
  ScriptedTest* test = unit.Add({std::string(200, 'n')})[0];
  for (int j = 0; j < V_MAX_SUBTESTS; ++j) test->AddSubTest("s");
  ASSERT_EQ(unit.LoadTests("list.txt"), 1);
  EXPECT_EQ(test->IsSubTestEnabled(3999), 1);
  EXPECT_EQ(test->IsSubTestEnabled(4000), 0);
}

TEST(TestListOnAFullDrive, AFailedWriteGivesFailureAndAMessage) {
  for (WriteFault fault : {WriteFault::Refuse, WriteFault::Lose}) {
    SCOPED_TRACE(fault == WriteFault::Refuse ? "write refused" : "bytes lost on close");
    test_support::ScratchDir tmp;
    FaultyDrive::Register(fault);
    ASSERT_EQ(VFileSystemManager::Init(tmp.Win().c_str()), 1);
    FaultyDrive::Files()["\\list.txt"] = "old";
    OpenUnit unit("Q:\\");
    unit.Add({"a"});
    testing::internal::CaptureStderr();
    // With the second fault the bytes go missing only on close, so the result of the save has to
    // take closing into account.
    EXPECT_EQ(unit.SaveTests("list.txt"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error writing to 'list.txt' file!\n");
    // A failed save must leave the previous list in place, whichever way the write failed.
    EXPECT_EQ(FaultyDrive::Files()["\\list.txt"], "old");
    VFileSystemManager::DeInit();
  }
}

}  // namespace
