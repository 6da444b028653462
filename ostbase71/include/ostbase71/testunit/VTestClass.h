// VTestClass: one automated test of engine code, run by a VTestUnit. A test
// has a name and up to V_MAX_SUBTESTS named sub-tests, each of which can be
// switched off; it counts its assertions, errors, exceptions and warnings.
//
// A test class implements the six operations below. The unit calls TestInit,
// then for each enabled sub-test SubTestInit, SubTestRun once per frame until
// it returns 0, and SubTestDeInit, and finally TestDeInit. A test is owned by
// the unit it is registered with, which deletes it.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VType.h"

class VTestUnit;
class VImageComparison;

// Capacity of a unit, of a test's sub-test table and of a test's name
// (terminator included).
constexpr int V_MAX_TESTS = 256;
constexpr int V_MAX_SUBTESTS = 4096;
constexpr int V_MAX_TESTNAME = 256;

class OSTBASE_API VTestClass : public VTypedObject {
  V_DECLARE_DYNAMIC(VTestClass)

 public:
  // Empty name, no sub-tests, enabled, sub-test toggling allowed.
  VTestClass();
  // Frees the sub-test names.
  ~VTestClass() override;
  // Names are owned; copies would share them.
  VTestClass(const VTestClass&) = delete;
  VTestClass& operator=(const VTestClass&) = delete;

  // Called once by VTestUnit::RegisterTest, before the names are cleaned. A
  // test defines its name and sub-tests here or in its constructor.
  virtual void OnRegister() = 0;
  // Non-zero: the test may run. 0 skips the whole test (without TestDeInit).
  virtual int TestInit() = 0;
  virtual void SubTestInit(int index) = 0;
  // Non-zero: call again in the next frame; 0: the sub-test is finished.
  virtual int SubTestRun(int index) = 0;
  virtual void SubTestDeInit(int index) = 0;
  // Non-zero: success.
  virtual int TestDeInit() = 0;

  // Copies at most V_MAX_TESTNAME - 1 characters; null is ignored.
  void SetTestName(const char* name);
  // Appends a copy as the next sub-test (enabled). Null is ignored, and so is
  // every name beyond V_MAX_SUBTESTS.
  void AddSubTest(const char* name);
  // While the flag is 0 the four operations below change nothing.
  void SetAllowSubTestToggle(int allow);
  void EnableAllSubtests();
  void DisableAllSubtests();
  void ReverseSubtestState();
  // Each sub-test is enabled when rand() % 100 < percent.
  void RandomSubtestState(int percent);
  // Errors, exceptions, warnings and assertions become 0.
  void ResetStatistics();

  // Counts an assertion; when condition is 0 counts an error and reports the
  // failure (console, HTML and XML report, debugger output) with file, line
  // and message (null: none). Returns 0 when the condition holds, else the
  // unit's break-on-assert flag, which asks the caller to stop in the
  // debugger. A test that is not registered does nothing and returns 0.
  int AssertTest(int condition, const char* file, int line, const char* message);
  // Compares the comparison's source (the reference) and target images
  // within the two limits (see VImageComparison::CompareBitmapsAndSave).
  // Paths are built from path: itself when it carries a drive ("C:...") or
  // begins with two backslashes, else below the unit's test directory; the
  // pictures go to path + ".REF.bmp", ".BAD.bmp" and ".DIFF.bmp". On failure
  // counts an error, reports it, saves both pictures and links the three in
  // the HTML report. Returns 0 on success, else the break-on-assert flag.
  int AssertImage(VImageComparison& comparison, const char* path, int maxAverage, int maxMaximum,
                  const char* file, int line);
  // A line through the unit's output at indent 4 in the italic style.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The unit's test directory; null while not registered.
  const char* GetTestDirectory() const;
  // The unit's BuildTestFilePath (valid until the next call of any unit);
  // null while not registered.
  const char* BuildTestFilePath(const char* name) const;

  const char* GetTestName() const { return m_szTestName; }
  int GetSubTestCount() const { return m_iSubTestCount; }
  // Null out of range.
  const char* GetSubTestName(int index) const;
  // 0 out of range.
  int IsSubTestEnabled(int index) const;
  int IsDisabled() const { return m_bDisabled; }
  int GetAllowSubTestToggle() const { return m_bAllowSubTestToggle; }
  int GetCurrentSubTest() const { return m_iCurrentSubTest; }
  int GetErrors() const { return m_iErrors; }
  int GetExceptions() const { return m_iExceptions; }
  int GetWarnings() const { return m_iWarnings; }
  int GetAssertions() const { return m_iAssertions; }
  VTestUnit* GetUnit() const { return m_pUnit; }

 protected:
  char m_szTestName[V_MAX_TESTNAME];
  char* m_pszSubTestNames[V_MAX_SUBTESTS];  // heap copies (malloc), null where unused
  int m_iSubTestCount;
  int m_bDisabled;
  int m_bAllowSubTestToggle;
  int m_iCurrentSubTest;
  int m_iErrors;      // failed assertions plus exceptions caught in sub-test steps
  int m_iExceptions;  // exceptions caught in any step
  int m_iWarnings;    // the test's own code counts these
  int m_iAssertions;  // assertion calls, passed or failed
  int m_bSubTestEnabled[V_MAX_SUBTESTS];
  int m_iListFlags;  // bit 0: placed by the test list being loaded
  VTestUnit* m_pUnit;

 private:
  friend class VTestUnit;
};
