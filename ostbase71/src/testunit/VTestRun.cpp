// Running the tests: the order of the steps, the frame loop of a sub-test and
// the catch-all handling of the step operations.
#include "ostbase71/testunit/VTestUnit.h"

#include "platform/Files.h"
#include "platform/Timer.h"
#include "testunit/TestMarkup.h"

using testunit::XmlText;

// Runs the enabled tests in list order and returns the number counted as failed. Counters are
// reset first, so the verdicts cover this run only.
int VTestUnit::RunAll() {
  ResetStatistics();
  m_iFailedTests = 0;
  const unsigned int start = platform::TickCountMilliseconds();
  for (int position = 0; position < m_iTestCount; ++position) {
    // m_iTestOrder turns a position into an index of m_pTests: with the order 2, 0, 1 the first
    // test run is m_pTests[2].
    m_iCurrentTestIndex = m_iTestOrder[position];
    m_pCurrentTest = m_pTests[m_iCurrentTestIndex];
    VTestClass* test = m_pCurrentTest;
    if (test->m_bDisabled) continue;

    Printf(1, PRINTF_BOLD, "Running super test: %i: %s", m_iCurrentTestIndex, test->m_szTestName);
    // A test whose init gives 0 gets neither its sub-tests nor its deinit.
    if (!DoTestInit(test)) {
      Printf(2, PRINTF_ERROR, "Global test init failed! Skipping entire test.");
      XMLPrintf(
          "<testcase name=\"%s - Init\">\n<failure message=\"Global test init failed!\" "
          "type=\"Error\">\n</failure>\n</testcase>\n",
          XmlText(test->m_szTestName).c_str());
      continue;
    }
    DoTestRun(test);
    // Deinit comes before the verdict, so an exception caught in it still makes the test fail. A
    // plain 0 result is reported but raises no counter here.
    if (!DoTestDeInit(test)) {
      Printf(2, PRINTF_ERROR, "Global test deinit failed: Testing framework might get unstable.");
      XMLPrintf(
          "<testcase name=\"%s - DeInit\">\n<failure message=\"Global test deinit failed!\" "
          "type=\"Error\">\n</failure>\n</testcase>\n",
          XmlText(test->m_szTestName).c_str());
    }
    if (test->m_iErrors != 0 || test->m_iExceptions != 0) {
      Printf(2, PRINTF_ERROR, "Test did not pass. (%i errors, %i exceptions, %i warnings)",
             test->m_iErrors, test->m_iExceptions, test->m_iWarnings);
      ++m_iFailedTests;
    } else {
      Printf(2, PRINTF_SUCCESS, "Test did pass. Good code.");
    }
    // Tested only after deinit, so stopping early does not cut a test off before its cleanup.
    if (m_bSkipOnTestFail && m_iFailedTests > 0) {
      Printf(2, PRINTF_NORMAL, "Skip on test fail: Done.");
      break;
    }
  }
  // The unsigned difference stays right when the tick counter wraps once: from 0xFFFFFFF0 to 0x10
  // is 32 ms. FinishOutputDocuments expects milliseconds here.
  m_uiElapsedTime = platform::TickCountMilliseconds() - start;
  if (m_pHTMLFile) platform::FileFlush(m_pHTMLFile);
  return m_iFailedTests;
}

// The result is always 1; failures show only in the test's counters.
int VTestUnit::DoTestRun(VTestClass* test) {
  for (int index = 0; index < test->m_iSubTestCount; ++index) {
    Printf(2, PRINTF_NORMAL, "Running sub test: %i: %s", index, test->m_pszSubTestNames[index]);
    RunSubTests(test, index);
    // These are totals for the whole test, so an error raised in its init also stops the run after
    // the first sub-test.
    if (m_bSkipOnSubTestFail && (test->m_iErrors > 0 || test->m_iExceptions > 0)) {
      Printf(2, PRINTF_NORMAL, "Skip on subtest fail: Skipping remainder of test.");
      break;
    }
  }
  return 1;
}

void VTestUnit::RunSubTests(VTestClass* test, int index) {
  test->m_iCurrentSubTest = index;
  m_iCurrentSubTest = index;
  // When the test does not allow toggling, its flags are ignored and the sub-test runs.
  if (test->m_bAllowSubTestToggle && !test->m_bSubTestEnabled[index]) {
    Printf(3, PRINTF_NORMAL, "Skipping subtest: Disabled");
    return;
  }
  // Opened before init and closed after deinit, so failures from all three steps are written
  // inside this element.
  XMLPrintf("  <testcase name=\"%s - Subtest: %s\">\n", XmlText(test->m_szTestName).c_str(),
            XmlText(test->m_pszSubTestNames[index]).c_str());
  if (DoSubTestInit(test, index)) {
    // Taken after init, so errors raised there don't count as a frame failure.
    const int errorsBefore = test->m_iErrors;
    // Each call is one frame, and a nonzero result asks for another. With m_bSkipOnFrameFail set,
    // a frame that raises the errors from 2 to 3 is the last.
    while (DoSubTestRun(test, index)) {
      if (m_bSkipOnFrameFail && test->m_iErrors != errorsBefore) break;
    }
  }
  // Runs even when init threw, so a test's SubTestDeInit must cope with a setup that is only
  // partly done.
  DoSubTestDeInit(test, index);
  XMLPrintf("  </testcase>\n");
}

// Without handle exceptions an exception from test code goes on to the
// caller of RunAll; with it, every exception is caught, counted and reported.
int VTestUnit::DoTestInit(VTestClass* test) {
  if (!m_bHandleExceptions) return test->TestInit();
  try {
    return test->TestInit();
  } catch (...) {
    Printf(2, PRINTF_ERROR, "Unknow exception in test init.");
    ++test->m_iExceptions;
    // The 0 makes RunAll skip the test, just as if TestInit itself had reported failure.
    return 0;
  }
}

int VTestUnit::DoTestDeInit(VTestClass* test) {
  if (!m_bHandleExceptions) return test->TestDeInit();
  try {
    return test->TestDeInit();
  } catch (...) {
    Printf(2, PRINTF_ERROR, "Unknow exception in test deinit.");
    ++test->m_iExceptions;
    return 0;
  }
}

// Gives 0 only for a caught exception, which keeps the frame loop from starting.
int VTestUnit::DoSubTestInit(VTestClass* test, int index) {
  if (!m_bHandleExceptions) {
    test->SubTestInit(index);
    return 1;
  }
  try {
    test->SubTestInit(index);
    return 1;
  } catch (...) {
    Printf(3, PRINTF_ERROR, "Unknown exception in init subtest. Not running it.");
    ++test->m_iExceptions;
    ++test->m_iErrors;
    return 0;
  }
}

int VTestUnit::DoSubTestRun(VTestClass* test, int index) {
  if (!m_bHandleExceptions) return test->SubTestRun(index);
  try {
    return test->SubTestRun(index);
  } catch (...) {
    Printf(3, PRINTF_ERROR, "Unknown exception in run subtest.");
    ++test->m_iExceptions;
    ++test->m_iErrors;
    // Ends the frame loop in RunSubTests; otherwise a test that throws in each frame could run
    // forever.
    return 0;
  }
}

// RunSubTests does not use the result; a caught exception takes effect through the two counters,
// which fail the test.
int VTestUnit::DoSubTestDeInit(VTestClass* test, int index) {
  if (!m_bHandleExceptions) {
    test->SubTestDeInit(index);
    return 1;
  }
  try {
    test->SubTestDeInit(index);
    return 1;
  } catch (...) {
    Printf(3, PRINTF_ERROR, "Unknown exception in deinit subtest. Tests might be broken.");
    ++test->m_iExceptions;
    ++test->m_iErrors;
    return 0;
  }
}
