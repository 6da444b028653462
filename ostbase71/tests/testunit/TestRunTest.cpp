// Running tests: the order of the steps, the frame loop, the skip flags, the
// catch-all exception handling and the assertions.
#include "ostbase71/graphics/image/VImageComparison.h"
#include "ostbase71/testunit/VTestUnit.h"
#include "testunit/TestUnitSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testunit_test::OpenUnit;
using testunit_test::ScriptedTest;
using testunit_test::Step;
using testunit_test::UnitFolder;

using Calls = std::vector<std::string>;

// Runs the unit with the plain channel on and returns what it printed.
std::string RunPrinted(OpenUnit& unit, int* failed = nullptr) {
  unit.SetOutput(VTESTOUTPUT_STDOUT, nullptr);
  testing::internal::CaptureStdout();
  // The capture ends only after RunAll returns, so a run that is expected to throw must call
  // RunAll directly and not go through this helper.
  const int result = unit.RunAll();
  if (failed) *failed = result;
  return testing::internal::GetCapturedStdout();
}

TEST(TestRun, StepsRunInOrderAndDisabledSubTestsAreSkipped) {
  OpenUnit unit("dir");
  ScriptedTest* test = unit.Add({"T"}, {"first", "second", "third"})[0];
  // Two frames make SubTestRun appear twice between each init and deinit, which shows that a
  // sub-test finishes all its frames before the next one starts.
  test->framesPerSubTest = 2;
  // A disabled test leaves no trace in the printed text, not even its heading.
  unit.Add({"off"})[0]->SetDisabled(1);
  test->AddSubTest("late");  // added after registration: runs too
  const std::string printed = RunPrinted(unit);
  EXPECT_EQ(test->calls, (Calls{"TestInit", "SubTestInit 0", "SubTestRun 0", "SubTestRun 0",
                                "SubTestDeInit 0", "SubTestInit 1", "SubTestRun 1", "SubTestRun 1",
                                "SubTestDeInit 1", "SubTestInit 2", "SubTestRun 2", "SubTestRun 2",
                                "SubTestDeInit 2", "SubTestInit 3", "SubTestRun 3", "SubTestRun 3",
                                "SubTestDeInit 3", "TestDeInit"}));
  EXPECT_EQ(printed,
            "  Running super test: 0: T\n"
            "    Running sub test: 0: first\n"
            "    Running sub test: 1: second\n"
            "    Running sub test: 2: third\n"
            "    Running sub test: 3: late\n"
            "    Test did pass. Good code.\n");
}

TEST(TestRun, ADisabledSubTestIsReportedAndNotRun) {
  OpenUnit unit("dir");
  ScriptedTest* test = unit.Add({"T"}, {"a", "b"})[0];
  test->DisableAllSubtests();
  // The flags stay stored but have no effect while toggling is not allowed, so both sub-tests run
  // one frame each and the sum is 2.
  test->SetAllowSubTestToggle(0);  // without toggling every sub-test runs
  RunPrinted(unit);
  EXPECT_EQ(test->frames[0] + test->frames[1], 2);

  // Allowing toggling brings the stored flags back into effect without disabling the sub-tests
  // again.
  test->SetAllowSubTestToggle(1);
  // The script's records add up over runs, so they are cleared to see the second run alone.
  test->calls.clear();
  test->frames.clear();
  const std::string printed = RunPrinted(unit);
  // The test's own init and deinit still run when every sub-test is skipped.
  EXPECT_EQ(test->calls, (Calls{"TestInit", "TestDeInit"}));
  EXPECT_NE(printed.find("      Skipping subtest: Disabled\n"), std::string::npos);
}

// One run of a single sub-test planned for four frames: whether a failed frame ends it, which
// frame fails, and how many frames are then expected.
struct FrameCase {
  const char* what;
  int skipOnFrameFail;
  int failAtFrame;  // 0: no failing assertion
  int expectedFrames;
};

TEST(TestRun, FramesRunUntilTheSubTestFinishesOrAFrameFails) {
  const FrameCase cases[] = {
      {"finishes after four frames", 0, 0, 4},
      {"a failed frame without skip goes on", 0, 1, 4},
      {"skip on frame fail stops after the failing frame", 1, 1, 1},
      {"skip on frame fail, failing in frame three", 1, 3, 3},
      {"skip on frame fail, nothing fails", 1, 0, 4},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    OpenUnit unit("dir");
    unit.SetSkipOnFrameFail(c.skipOnFrameFail);
    ScriptedTest* test = unit.Add({"T"}, {"s"})[0];
    test->framesPerSubTest = 4;
    // Frames count from 1, so a failAtFrame of 0 never matches and every assertion passes. With 3
    // and the skip flag on, frames 1 and 2 pass, frame 3 fails and frame 4 does not run. Each
    // frame asserts once, which is why the assertion count equals the frame count.
    test->onFrame = [test, &c](int, int frame) {
      test->AssertTest(frame != c.failAtFrame, "frames.cpp", frame, "frame failed");
    };
    int failed = -1;
    RunPrinted(unit, &failed);
    EXPECT_EQ(test->frames[0], c.expectedFrames);
    EXPECT_EQ(test->GetAssertions(), c.expectedFrames);
    // RunAll counts failed tests, not assertions or frames.
    EXPECT_EQ(failed, c.failAtFrame ? 1 : 0);
  }
}

TEST(TestRun, AFailedInitSkipsTheTestWithoutTearDownAndWithoutCountingIt) {
  test_support::ScratchDir tmp;
  OpenUnit unit(tmp.Host().c_str());
  unit.SetXMLOutput(1, "r.xml");
  auto tests = unit.Add({"bad", "good"}, {"s"});
  // The two tests fail at opposite ends: the first in its init, the second only in its deinit.
  tests[0]->initResult = 0;
  tests[1]->deInitResult = 0;
  int failed = -1;
  const std::string printed = RunPrinted(unit, &failed);
  // Ends the XML report so that it can be read below.
  unit.SetXMLOutput(0, nullptr);
  // Neither a failed init nor a failed deinit that is returned as a result makes the test count as
  // failed; both are only reported.
  EXPECT_EQ(failed, 0);
  // After a failed init no sub-test runs, and TestDeInit is not called either.
  EXPECT_EQ(tests[0]->calls, (Calls{"TestInit"}));
  EXPECT_NE(printed.find("    Global test init failed! Skipping entire test.\n"),
            std::string::npos);
  EXPECT_NE(printed.find("    Global test deinit failed: Testing framework might get unstable.\n"),
            std::string::npos);
  const std::string xml = tmp.Read("r.xml");
  EXPECT_NE(xml.find("<testcase name=\"bad - Init\">\n<failure message=\"Global test init "
                     "failed!\" type=\"Error\">\n</failure>\n</testcase>\n"),
            std::string::npos);
  EXPECT_NE(xml.find("<testcase name=\"good - DeInit\">"), std::string::npos);
  EXPECT_NE(xml.find("  <testcase name=\"good - Subtest: s\">\n  </testcase>\n"),
            std::string::npos);
}

// The step that throws, with the message, the counts and the sequence of calls expected from it.
struct ThrowCase {
  Step step;
  const char* message;
  int errors, exceptions;
  Calls calls;
};

TEST(TestRun, HandledExceptionsAreCountedPerStep) {
  // A throw in one of the sub-test steps counts as an error and as an exception, while one in the
  // test's own init or deinit counts only as an exception. Clean-up still follows: a sub-test
  // whose init threw is not run but gets its deinit, and TestDeInit comes after that. Only a throw
  // in TestInit ends the test at once.
  const ThrowCase cases[] = {
      {Step::TestInit, "    Unknow exception in test init.\n", 0, 1, {"TestInit"}},
      {Step::SubTestInit,
       "      Unknown exception in init subtest. Not running it.\n",
       1,
       1,
       {"TestInit", "SubTestInit 0", "SubTestDeInit 0", "TestDeInit"}},
      {Step::SubTestRun,
       "      Unknown exception in run subtest.\n",
       1,
       1,
       {"TestInit", "SubTestInit 0", "SubTestRun 0", "SubTestDeInit 0", "TestDeInit"}},
      {Step::SubTestDeInit,
       "      Unknown exception in deinit subtest. Tests might be broken.\n",
       1,
       1,
       {"TestInit", "SubTestInit 0", "SubTestRun 0", "SubTestRun 0", "SubTestDeInit 0",
        "TestDeInit"}},
      {Step::TestDeInit,
       "    Unknow exception in test deinit.\n",
       0,
       1,
       {"TestInit", "SubTestInit 0", "SubTestRun 0", "SubTestRun 0", "SubTestDeInit 0",
        "TestDeInit"}},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.message);
    OpenUnit unit("dir");
    // The second flag switches the catch-all handling on; with it off the exception leaves RunAll,
    // as the next case shows.
    unit.SetDebugFlags(0, 1);
    ScriptedTest* test = unit.Add({"T"}, {"s"})[0];
    // With two frames planned, the single SubTestRun in the third case shows that a throw ends the
    // frame loop.
    test->framesPerSubTest = 2;
    test->throwAt = c.step;
    int failed = -1;
    const std::string printed = RunPrinted(unit, &failed);
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_EQ(test->GetErrors(), c.errors);
    EXPECT_EQ(test->GetExceptions(), c.exceptions);
    EXPECT_EQ(test->calls, c.calls);
    // A test whose init threw is skipped, not failed.
    EXPECT_EQ(failed, c.step == Step::TestInit ? 0 : 1);
  }
}

TEST(TestRun, UnhandledExceptionsLeaveRunAll) {
  OpenUnit unit("dir");
  unit.Add({"T"}, {"s"})[0]->throwAt = Step::SubTestRun;
  // Handling is off by default, so the int thrown by the script reaches the caller.
  EXPECT_THROW(unit.RunAll(), int);
}

TEST(TestRun, SkipOnSubTestFailAndOnTestFail) {
  OpenUnit unit("dir");
  // The first flag drops the remaining sub-tests of a failed test, the second drops the tests
  // after it. Sub-test a fails here, so neither b nor the second test should run.
  unit.SetSkipOnSubTestFail(1);
  unit.SetSkipOnTestFail(1);
  auto tests = unit.Add({"first", "second"}, {"a", "b"});
  tests[0]->onFrame = [t = tests[0]](int index, int) {
    t->AssertTest(index != 0, "f", 1, nullptr);
  };
  int failed = -1;
  const std::string printed = RunPrinted(unit, &failed);
  EXPECT_EQ(failed, 1);
  // Uses count because operator[] would insert an entry for a sub-test that never ran.
  EXPECT_EQ(tests[0]->frames.count(1), 0u);
  EXPECT_TRUE(tests[1]->calls.empty());
  EXPECT_NE(printed.find("    Skip on subtest fail: Skipping remainder of test.\n"),
            std::string::npos);
  EXPECT_NE(printed.find("    Test did not pass. (1 errors, 0 exceptions, 0 warnings)\n"),
            std::string::npos);
  EXPECT_NE(printed.find("    Skip on test fail: Done.\n"), std::string::npos);
}

TEST(TestRun, RunAllWithEveryTestDisabledPrintsNothing) {
  OpenUnit unit("dir");
  unit.Add({"a", "b"});
  // With nothing enabled the run prints no heading or summary, and the result is 0.
  unit.DisableAll(0);
  int failed = -1;
  EXPECT_EQ(RunPrinted(unit, &failed), "");
  EXPECT_EQ(failed, 0);
}

TEST(TestRun, StatisticsStartAfreshOnEveryRun) {
  OpenUnit unit("dir");
  ScriptedTest* test = unit.Add({"T"}, {"s"})[0];
  // Each run adds one error, one assertion and one warning, so after two runs a count of 2 would
  // mean that the first run's numbers were carried over.
  test->onFrame = [test](int, int) {
    test->AssertTest(0, "f", 1, nullptr);
    test->CountWarning();
  };
  RunPrinted(unit);
  RunPrinted(unit);
  EXPECT_EQ(test->GetErrors(), 1);
  EXPECT_EQ(test->GetAssertions(), 1);
  EXPECT_EQ(test->GetWarnings(), 1);
  EXPECT_EQ(unit.GetFailedTests(), 1);
}

TEST(TestAssert, AFailedAssertionWritesTheXmlFailureAndReturnsTheBreakFlag) {
  test_support::ScratchDir tmp;
  OpenUnit unit(tmp.Host().c_str());
  ScriptedTest* test = unit.Add({"T"})[0];
  unit.SetXMLOutput(1, "a.xml");
  unit.SetOutput(VTESTOUTPUT_STDOUT, nullptr);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // A passing assertion is counted but prints nothing.
  EXPECT_EQ(test->AssertTest(1, "code.cpp", 11, "fine"), 0);
  // Without a message the text channel prints only the location, and the XML report puts
  // "Unknown!" in its place.
  EXPECT_EQ(test->AssertTest(0, "code.cpp", 12, nullptr), 0);
  // The first flag is the break on assert. Once it is set, a failed assertion returns 1 instead of
  // 0, and the caller can act on that.
  unit.SetDebugFlags(1, 0);
  EXPECT_EQ(test->AssertTest(0, "code.cpp", 13, "100%s sure"), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  unit.SetXMLOutput(0, nullptr);

  EXPECT_EQ(test->GetAssertions(), 3);
  EXPECT_EQ(test->GetErrors(), 2);
  // The message is text, never a format.
  EXPECT_EQ(out,
            "        code.cpp(12): Test assertion failed\n"
            "        code.cpp(13): Test assertion failed\n"
            "        100%s sure\n");
  // The error stream gets one line per failure with file and line, without the message.
  EXPECT_EQ(err, "code.cpp(12) : Test assertion failed\ncode.cpp(13) : Test assertion failed\n");
  const std::string xml = tmp.Read("a.xml");
  EXPECT_NE(xml.find("    <failure message=\"Unknown!\" type=\"Error\">\n      code.cpp (12) : "
                     "Assertion failed\n    </failure>\n"),
            std::string::npos);

  // This test belongs to no unit: its failed assertion returns 0 and is not counted.
  ScriptedTest loose("loose");
  EXPECT_EQ(loose.AssertTest(0, "x", 1, nullptr), 0);
  EXPECT_EQ(loose.GetAssertions(), 0);
}

class TestAssertImage : public UnitFolder {};

TEST_F(TestAssertImage, AFailedComparisonSavesThePicturesAndLinksThem) {
  OpenUnit unit(Dir().c_str());
  ScriptedTest* test = unit.Add({"T"})[0];
  unit.SetOutput(VTESTOUTPUT_HTML, "r.htm");
  unit.ShowHTMLFile(0);
  // 4 by 4 pixels with three bytes each, matching the 24 bits passed to the loaders.
  std::vector<unsigned char> a(4 * 4 * 3, 100);
  std::vector<unsigned char> b = a;
  // One colour value of one pixel differs by 100. That is the maximum error, and spread over 16
  // pixels it gives 6.25, which the report shows as 6.
  b[0] = 200;
  VImageComparison comparison;
  ASSERT_EQ(comparison.LoadSourceBitmapFromMemory(a.data(), 4, 4, 24), 1);
  ASSERT_EQ(comparison.LoadTargetBitmapFromMemory(a.data(), 4, 4, 24), 1);
  EXPECT_EQ(test->AssertImage(comparison, "same", 0, 0, "img.cpp", 5), 0);
  // A comparison that passes writes no pictures; this has to be checked before the failing one
  // below creates its own.
  EXPECT_FALSE(tmp_.Exists("same.REF.bmp"));
  EXPECT_FALSE(tmp_.Exists("same.DIFF.bmp"));

  // Only the target is replaced; the source loaded above stays in use.
  ASSERT_EQ(comparison.LoadTargetBitmapFromMemory(b.data(), 4, 4, 24), 1);
  testing::internal::CaptureStderr();
  // The result is 0 although the comparison fails, because the break flag is off; the failure
  // shows in the error count instead.
  EXPECT_EQ(test->AssertImage(comparison, "shot", 0, 0, "img.cpp", 6), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "img.cpp (6) : Image Comparison failed\n");
  EXPECT_EQ(test->GetAssertions(), 2);
  EXPECT_EQ(test->GetErrors(), 1);
  EXPECT_TRUE(tmp_.Exists("shot.REF.bmp"));
  EXPECT_TRUE(tmp_.Exists("shot.BAD.bmp"));
  EXPECT_TRUE(tmp_.Exists("shot.DIFF.bmp"));
  unit.SetOutput(0, nullptr);

  const std::string html = tmp_.Read("r.htm");
  const std::string ref = tmp_.Host("shot.REF.bmp");
  const std::string diff = tmp_.Host("shot.DIFF.bmp");
  EXPECT_NE(
      html.find("<FONT FACE=\"Courier\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</FONT>"
                "<I>Result of image "
                "comp: 6 average, 100 max error</I><BR>\n"),
      std::string::npos)
      << html;
  // The links hold the full host path of each picture and sit one level deeper than the result
  // line, with ten fixed blanks instead of eight.
  EXPECT_NE(html.find("<FONT FACE=\"Courier\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                      "&nbsp;&nbsp;</FONT><a href=\"" +
                      ref + "\" target=_blank><img src=\"" + ref + "\" alt=\"Good Image\""),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<a href=\"" + diff + "\" target=_blank><img src=\"" + diff +
                      "\" alt=\"Difference Image\" height=120 width=160></a><BR>\n"),
            std::string::npos);
}

}  // namespace
