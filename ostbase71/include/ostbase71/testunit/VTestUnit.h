// VTestUnit: registers up to V_MAX_TESTS tests (VTestClass), keeps their run
// order and enable flags, runs them frame by frame and reports progress and
// results to up to three output channels (plain standard output, a coloured
// console on standard output, an HTML report) and to an XML report in the
// form of a test suite. Its settings (skip and debug flags, outputs) and its
// test list (run order and enable flags) are kept in text files.
//
// Every file name is taken relative to the unit's test directory. The report
// files are written through the platform's file layer; the settings and test
// list files through the virtual file system (VFileSystemManager), which must
// be started.
//
// Single-threaded: tests run on the caller's thread, and BuildTestFilePath
// returns text that the next call of any unit overwrites.
#pragma once

#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/testunit/VTestClass.h"

#include <cstdarg>

class VTypeManager;
struct VType;

namespace platform {
struct FileHandle;
}

// The style of a message. Other values print without colour and put only the
// indentation into the HTML report.
enum ePRINTFSTYLE : int {
  PRINTF_NORMAL = 0,
  PRINTF_ERROR = 1,
  PRINTF_SUCCESS = 2,
  PRINTF_BOLD = 3,
  PRINTF_HEADING = 4,
  PRINTF_ITALIC = 5,
};

// Output flags. The XML report does not depend on them: it is written while
// its file is open.
constexpr int VTESTOUTPUT_STDOUT = 1;
constexpr int VTESTOUTPUT_CONSOLE = 2;  // coloured, also on standard output
constexpr int VTESTOUTPUT_HTML = 4;

// Replaces how a finished HTML report is shown: receives the report's host
// path. Tests install one so that no browser starts.
using VTestReportViewer = void (*)(const char* hostPath);

class OSTBASE_API VTestUnit {
 public:
  // testDirectory must not be null; a copy is kept.
  explicit VTestUnit(const char* testDirectory);
  // Deletes every registered test, then ends and closes both reports.
  ~VTestUnit();
  // Owns tests and open files; copies would share them.
  VTestUnit(const VTestUnit&) = delete;
  VTestUnit& operator=(const VTestUnit&) = delete;

  // Takes ownership of test and calls its OnRegister, then replaces each of
  // / \ : * ? " < > | & = ! in its name and sub-test names by '_'. Ignored
  // for null, when the unit is full (the caller keeps the test) and for a
  // test already registered with a unit.
  void RegisterTest(VTestClass* test);
  // Creates and registers one object of every creatable class of the type
  // manager that derives from base and from VTestClass. Returns the number of
  // objects created, including those a full unit refused (which are deleted);
  // 0 for a null base or an empty manager.
  int RegisterTestsFromModule(VTypeManager& typeManager, VType* base);

  int GetTestCount() const { return m_iTestCount; }
  // By registration index; null out of range.
  VTestClass* GetTest(int index) const;
  // The registration index at a run position; -1 out of range.
  int GetTestIndexAt(int position) const;
  VTestClass* GetTestAt(int position) const;
  // -1 when the test is not registered here.
  int GetTestArrayIndex(const VTestClass* test) const;
  int GetOrderArrayIndex(const VTestClass* test) const;
  // Registration index of the first test named exactly name; -1 for null,
  // empty or no match.
  int FindTestByName(const char* name) const;

  // Moves the entry at run position from to position to, shifting those
  // between by one. 0 when either is out of range.
  int MoveTest(int from, int to);
  void OrderReset();
  void OrderReverse();
  // Uses rand().
  void OrderRandom();
  // By name without regard to ASCII case; ascending when non-zero.
  void OrderAlphabetical(int ascending);

  void EnableAll(int withSubTests);
  void DisableAll(int withSubTests);
  void ReverseState(int withSubTests);
  // A test is disabled when rand() % 100 < percent; with withSubTests each
  // sub-test is then enabled when rand() % 100 < percent.
  void RandomState(int withSubTests, int percent);
  void ResetStatistics();

  // handleExceptions is forced to 0 while breakOnAssert is set.
  void SetDebugFlags(int breakOnAssert, int handleExceptions);
  void SetSkipOnFrameFail(int skip);
  void SetSkipOnSubTestFail(int skip) { m_bSkipOnSubTestFail = skip; }
  void SetSkipOnTestFail(int skip) { m_bSkipOnTestFail = skip; }
  void ShowHTMLFile(int show);
  void SetTestDirectory(const char* directory);
  const char* GetTestDirectory() const { return m_TestDirectory.AsChar(); }

  // Runs the enabled tests in run order; returns the number that failed.
  int RunAll();

  // One plain line to every channel.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // One line at indent (two spaces each) in a style.
  void Printf(int indent, ePRINTFSTYLE style, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

  // Chooses the channels (VTESTOUTPUT_* bits). Ends an open HTML report; with
  // the HTML bit opens htmlName (replacing an existing file) and begins the
  // document; when it cannot be opened, or without a name, the HTML bit is
  // cleared.
  void SetOutput(int flags, const char* htmlName);
  // enable 0: ends and closes the XML report. Otherwise, with a name, ends an
  // open report and starts a new one in that file.
  void SetXMLOutput(int enable, const char* xmlName);
  // Prints the statistics, ends both reports and, when showing is on, shows
  // the HTML report (see HTMLShowDoc).
  void FinishOutputDocuments();
  // The test directory joined with name by a backslash (one leading '/' or
  // '\' of name dropped). Valid until the next call of any unit.
  const char* BuildTestFilePath(const char* name);

  // 1 on success. Save replaces an existing file only once the new one is
  // complete; a file that cannot be removed or written gives 0. Load gives 0
  // only when the file cannot be read; damaged content is reported on the
  // standard error stream and defaults are used.
  int LoadSettings(const char* name);
  int SaveSettings(const char* name);
  int LoadTests(const char* name);
  int SaveTests(const char* name);

  // Null restores the default viewer: xdg-open, started without a shell.
  static void SetReportViewer(VTestReportViewer viewer);

  int GetOutputFlags() const { return m_iOutputFlags; }
  const char* GetHTMLFileName() const { return m_HTMLFileName.AsChar(); }
  const char* GetXMLFileName() const { return m_XMLFileName.AsChar(); }
  int GetBreakOnAssert() const { return m_bBreakOnAssert; }
  int GetHandleExceptions() const { return m_bHandleExceptions; }
  int GetSkipOnFrameFail() const { return m_bSkipOnFrameFail; }
  int GetSkipOnSubTestFail() const { return m_bSkipOnSubTestFail; }
  int GetSkipOnTestFail() const { return m_bSkipOnTestFail; }
  int GetShowHTML() const { return m_bShowHTML; }
  int GetFailedTests() const { return m_iFailedTests; }
  // Milliseconds of the last RunAll; whole seconds after FinishOutputDocuments.
  unsigned int GetElapsedTime() const { return m_uiElapsedTime; }

 protected:
  virtual int DoTestInit(VTestClass* test);
  virtual int DoTestRun(VTestClass* test);
  virtual int DoTestDeInit(VTestClass* test);
  virtual int DoSubTestInit(VTestClass* test, int index);
  virtual int DoSubTestRun(VTestClass* test, int index);
  virtual int DoSubTestDeInit(VTestClass* test, int index);
  virtual void DoOutputStatistics();

  int SetTestPos(int index, int position);
  void SwapTestOrder(int i, int j);
  void RunSubTests(VTestClass* test, int index);

  void PrintfInternal(int indent, ePRINTFSTYLE style, const char* format, va_list args);
  // Formatted text straight into the report when it is open. Callers escape
  // what they pass in.
  void HTMLPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void XMLPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void HTMLStartDoc();
  void HTMLEndDoc();
  void HTMLShowDoc();
  static void FixString(char* text);

  int m_bBreakOnAssert;
  int m_iOutputFlags;
  VString m_HTMLFileName;
  platform::FileHandle* m_pHTMLFile;
  int m_bShowHTML;
  VString m_XMLFileName;
  platform::FileHandle* m_pXMLFile;
  int m_bSkipOnFrameFail;
  int m_bSkipOnSubTestFail;
  int m_bSkipOnTestFail;
  int m_bHandleExceptions;
  int m_iTestOrder[V_MAX_TESTS];
  int m_iTestCount;
  VTestClass* m_pTests[V_MAX_TESTS];
  int m_iCurrentTestIndex;
  VTestClass* m_pCurrentTest;
  int m_iCurrentSubTest;
  int m_iFailedTests;
  unsigned int m_uiElapsedTime;
  VString m_TestDirectory;

 private:
  friend class VTestClass;

  void XMLEndDoc();
  void WriteHTML(const char* text, size_t length);
  void WriteXML(const char* text, size_t length);
};
