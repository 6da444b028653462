#include "baselib/core/BLError.h"
#include "baselib/text/BLAllocFailure.h"
#include "baselib/text/BLString.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RecordCase {
  const char* message;
  int code;
  const char* file;
  int line;
  const char* logged;
};

constexpr RecordCase kRecords[] = {
    {"Out of memory", 1, "gameengine\\baselib\\array", 102,
     "*** EXCEPTION 1 at gameengine\\baselib\\array (102): Out of memory\n"},
    {nullptr, 2, nullptr, -1, "*** EXCEPTION 2 at UNKNOWN (-1): UNKNOWN\n"},
    {"Can't connect a body to itself.", 2, nullptr, -1,
     "*** EXCEPTION 2 at UNKNOWN (-1): Can't connect a body to itself.\n"},
    {"odd", 0x1f, "f.cpp", 7, "*** EXCEPTION 1f at f.cpp (7): odd\n"},    // the code is hex
    {"100% sure", 3, "%s", 1, "*** EXCEPTION 3 at %s (1): 100% sure\n"},  // texts are not formats
};

TEST(BLError, EachRecordLogsOneLine) {
  for (const RecordCase& c : kRecords) {
    SCOPED_TRACE(c.logged);
    test_support::LogCapture log;
    BLError record(c.message, c.code, c.file, c.line);
    EXPECT_EQ(log.Text(), c.logged);
    EXPECT_STREQ(record.GetMessage(), c.message ? c.message : "UNKNOWN");
    EXPECT_STREQ(record.GetFile(), c.file ? c.file : "UNKNOWN");
    EXPECT_EQ(record.GetCode(), c.code);
    EXPECT_EQ(record.GetLine(), c.line);
  }
}

TEST(BLError, AThrownRecordKeepsItsTextsAndLogsOnce) {
  test_support::LogCapture log;
  std::string caught;
  try {
    throw BLError("The joint can't be removed", 2, nullptr, -1);
  } catch (const BLError& e) {
    caught = e.GetMessage();
  }
  EXPECT_EQ(caught, "The joint can't be removed");
  EXPECT_EQ(log.Text(), "*** EXCEPTION 2 at UNKNOWN (-1): The joint can't be removed\n");
}

bool FailEverything(size_t) {
  return true;
}

class AllocFailure : public testing::Test {
 protected:
  void TearDown() override { BLSetAllocFailureHook(nullptr); }
};

// The strings lie below the error record and report through the hook it
// installs at start-up.
TEST_F(AllocFailure, AFailedStringBufferIsReportedAndLeavesAnEmptyString) {
  test_support::LogCapture log;
  BLString text("kept");
  {
    test_support::ScopedAllocFailure failure(5000);
    text.Reserve(4999);
  }
  EXPECT_EQ(log.Text(), "*** EXCEPTION 1 at gameengine\\baselib\\array (102): Out of memory\n");
  EXPECT_STREQ(text.GetText(), "");
  text = "usable again";
  EXPECT_STREQ(text.GetText(), "usable again");
}

// Writing the line needs strings for the log path; when those fail as well,
// the nested report must not wait for the log writer's lock it already
// holds.
TEST_F(AllocFailure, AReportWhoseLogPathCannotBeMadeReturns) {
  test_support::LogCapture log;
  BLSetAllocFailureHook(FailEverything);
  { BLError record("Out of memory", 1, "x", 1); }
  BLSetAllocFailureHook(nullptr);
  BLError later("after", 2, "y", 2);
  EXPECT_NE(log.Text().find("*** EXCEPTION 2 at y (2): after\n"), std::string::npos);
}

}  // namespace
