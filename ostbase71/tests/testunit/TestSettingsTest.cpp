// The settings file of a unit: its exact lines, the round trip, damaged
// files and saves that fail.
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/testunit/VTestUnit.h"
#include "platform/Files.h"
#include "testunit/TestUnitSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testunit_test::FaultyDrive;
using testunit_test::OpenUnit;
using testunit_test::UnitFolder;
using testunit_test::WriteFault;

// Checks how a test unit stores its settings and reads them back. The fixture tests work on files
// in a scratch folder: they save from one unit, load into another or write a damaged file by hand,
// then compare the getters, the text on stderr and the bytes on disk. A return of 1 means the call
// went through, even for a file reported as broken, and 0 means it failed. The last test does
// without the fixture, because its drive must be registered before the file system starts.
class TestSettings : public UnitFolder {};

TEST_F(TestSettings, AFreshUnitWritesTheLinesOfItsDefaults) {
  OpenUnit unit(Dir().c_str());
  unit.ShowHTMLFile(1);
  // Output flags are saved as three separate keys: STDOUT and HTML set with CONSOLE clear gives 1,
  // 0 and 1 in the text below.
  unit.SetOutput(VTESTOUTPUT_STDOUT | VTESTOUTPUT_HTML, "Log.htm");
  ASSERT_EQ(unit.SaveSettings("unit.cfg"), 1);
  unit.SetOutput(0, nullptr);
  EXPECT_EQ(tmp_.Read("unit.cfg"),
            "SkipOnFrameFail   = 0\r\n"
            "SkipOnSubTestFail = 0\r\n"
            "SkipOnTestFail    = 0\r\n"
            "\r\n"
            "BreakOnAssert     = 0\r\n"
            "HandleExceptions  = 0\r\n"
            "\r\n"
            "OutputStdOut      = 1\r\n"
            "OutputConsole     = 0\r\n"
            "OutputHTML        = 1\r\n"
            "HTMLFile          = \"Log.htm\"\r\n"
            "ShowHTML          = 1\r\n");
  // A successful save must leave no ".tmp" neighbour behind.
  EXPECT_FALSE(tmp_.Exists("unit.cfg.tmp"));
}

TEST_F(TestSettings, SaveThenLoadRestoresEveryValue) {
  OpenUnit saved(Dir().c_str());
  saved.SetSkipOnFrameFail(1);
  saved.SetSkipOnSubTestFail(1);
  saved.SetSkipOnTestFail(1);
  // Break-on-assert stays 0 here because setting both to 1 would force HandleExceptions to 0. This
  // way a value of 1 gets into the file.
  saved.SetDebugFlags(0, 1);
  saved.ShowHTMLFile(0);
  saved.SetOutput(VTESTOUTPUT_CONSOLE | VTESTOUTPUT_HTML, "other.htm");
  ASSERT_EQ(saved.SaveSettings("a.cfg"), 1);
  saved.SetOutput(0, nullptr);

  // A second unit starts from the defaults, so the values checked below can come only from the
  // file.
  OpenUnit loaded(Dir().c_str());
  testing::internal::CaptureStderr();
  ASSERT_EQ(loaded.LoadSettings("a.cfg"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(loaded.GetSkipOnFrameFail(), 1);
  EXPECT_EQ(loaded.GetSkipOnSubTestFail(), 1);
  EXPECT_EQ(loaded.GetSkipOnTestFail(), 1);
  EXPECT_EQ(loaded.GetBreakOnAssert(), 0);
  EXPECT_EQ(loaded.GetHandleExceptions(), 1);
  EXPECT_EQ(loaded.GetShowHTML(), 0);
  EXPECT_EQ(loaded.GetOutputFlags(), VTESTOUTPUT_CONSOLE | VTESTOUTPUT_HTML);
  EXPECT_STREQ(loaded.GetHTMLFileName(), "other.htm");
  // Saved again, the file is the same byte for byte.
  const std::string first = tmp_.Read("a.cfg");
  ASSERT_EQ(loaded.SaveSettings("a.cfg"), 1);
  EXPECT_EQ(tmp_.Read("a.cfg"), first);
  loaded.SetOutput(0, nullptr);
}

TEST_F(TestSettings, AFileWithOnlyOutputHtmlReportsTheMissingKeys) {
  tmp_.Write("only.cfg", "OutputHTML = 1\r\n");
  OpenUnit unit(Dir().c_str());
  // Differs from the default 0, so a loader that reset missing keys would be caught below.
  unit.SetSkipOnFrameFail(1);
  testing::internal::CaptureStderr();
  // Nine of the ten keys are missing, yet the load counts as done: damage is reported on stderr
  // and what could be read is applied.
  ASSERT_EQ(unit.LoadSettings("only.cfg"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Can't find variable named 'SkipOnFrameFail'!\n"
            "Can't find variable named 'SkipOnSubTestFail'!\n"
            "Can't find variable named 'SkipOnTestFail'!\n"
            "Can't find variable named 'BreakOnAssert'!\n"
            "Can't find variable named 'HandleExceptions'!\n"
            "Can't find variable named 'OutputStdOut'!\n"
            "Can't find variable named 'OutputConsole'!\n"
            "Can't find variable named 'HTMLFile'!\n"
            "Can't find variable named 'ShowHTML'!\n"
            "File 'only.cfg' is broken!\n");
  EXPECT_EQ(unit.GetOutputFlags(), VTESTOUTPUT_HTML);
  EXPECT_EQ(unit.GetSkipOnFrameFail(), 1);  // a missing key keeps its value
  unit.SetOutput(0, nullptr);
  // Loading OutputHTML = 1 without a file name opens the report under the default name, and
  // switching output off leaves it on disk.
  EXPECT_TRUE(tmp_.Exists("Log.htm"));
}

TEST_F(TestSettings, BadValuesAreReportedAndKeepTheirFields) {
  tmp_.Write("bad.cfg",
             "SkipOnFrameFail = x\r\nSkipOnSubTestFail = 7\r\nSkipOnTestFail=1\r\n"
             "BreakOnAssert = 1\r\nHandleExceptions = 1\r\nOutputStdOut = 0\r\n"
             "OutputConsole = 0\r\nOutputHTML = 0\r\nHTMLFile = \"unclosed\r\nShowHTML = 0\r\n");
  OpenUnit unit(Dir().c_str());
  testing::internal::CaptureStderr();
  ASSERT_EQ(unit.LoadSettings("bad.cfg"), 1);
  // Just two of the odd values are reported. The 7 is a valid number, so it passes although the
  // key is a switch.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Value for 'SkipOnFrameFail' has an invalid format!\n"
            "Value for 'HTMLFile' has an invalid format!\n"
            "File 'bad.cfg' is broken!\n");
  EXPECT_EQ(unit.GetSkipOnFrameFail(), 0);
  // Kept as 7, not reduced to 1.
  EXPECT_EQ(unit.GetSkipOnSubTestFail(), 7);
  // "SkipOnTestFail=1" has no "= " after the key itself; the next one found
  // is BreakOnAssert's.
  EXPECT_EQ(unit.GetSkipOnTestFail(), 1);
  // Stored as read, without the rule of SetDebugFlags.
  EXPECT_EQ(unit.GetBreakOnAssert(), 1);
  // Both flags are now 1, whereas SetDebugFlags(1, 1) would have left this one 0.
  EXPECT_EQ(unit.GetHandleExceptions(), 1);
  EXPECT_STREQ(unit.GetHTMLFileName(), "Log.htm");
}

TEST_F(TestSettings, AMissingFileOrNameChangesNothing) {
  OpenUnit unit(Dir().c_str());
  // A flag other than 0 makes it visible if a failed load resets the output.
  unit.SetOutput(VTESTOUTPUT_STDOUT, nullptr);
  EXPECT_EQ(unit.LoadSettings("none.cfg"), 0);
  EXPECT_EQ(unit.LoadSettings(""), 0);
  EXPECT_EQ(unit.LoadSettings(nullptr), 0);
  EXPECT_EQ(unit.SaveSettings(""), 0);
  EXPECT_EQ(unit.SaveSettings(nullptr), 0);
  EXPECT_EQ(unit.GetOutputFlags(), VTESTOUTPUT_STDOUT);
}

TEST_F(TestSettings, AFileThatCannotBeReplacedGivesFailureAndStays) {
  tmp_.Write("locked.cfg", "old");
  // The old file is write-protected, so the save has to fail without touching its content or
  // leaving its temporary file.
  ASSERT_EQ(platform::SetReadOnly(tmp_.Host("locked.cfg").c_str(), true), 0);
  OpenUnit unit(Dir().c_str());
  EXPECT_EQ(unit.SaveSettings("locked.cfg"), 0);
  EXPECT_EQ(tmp_.Read("locked.cfg"), "old");
  EXPECT_FALSE(tmp_.Exists("locked.cfg.tmp"));
}

TEST(TestSettingsOnAFullDrive, AFailedWriteGivesFailureAndKeepsTheOldFile) {
  // With Refuse the write itself returns 0. With Lose it returns 1 and stores nothing, so the save
  // has to notice the loss some other way.
  for (WriteFault fault : {WriteFault::Refuse, WriteFault::Lose}) {
    SCOPED_TRACE(fault == WriteFault::Refuse ? "write refused" : "bytes lost on close");
    test_support::ScratchDir tmp;
    FaultyDrive::Register(fault);
    ASSERT_EQ(VFileSystemManager::Init(tmp.Win().c_str()), 1);
    // Must follow Register, which empties the map. Keys are paths within the drive, without "Q:".
    FaultyDrive::Files()["\\unit.cfg"] = "old";
    OpenUnit unit("Q:\\");
    EXPECT_EQ(unit.SaveSettings("unit.cfg"), 0);
    EXPECT_EQ(FaultyDrive::Files()["\\unit.cfg"], "old");
    // Uses count because operator[] would insert the very entry being looked for.
    EXPECT_EQ(FaultyDrive::Files().count("\\unit.cfg.tmp"), 0u);
    VFileSystemManager::DeInit();
  }
}

}  // namespace
