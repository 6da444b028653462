#include "baselib/crash/BLCrashHandler.h"
#include "baselib/system/BLThread.h"
#include "platform/MessageBox.h"
#include "baselib_test/LogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct NameCase {
  int signal;
  int code;
  bool nearStack;
  const char* name;
};

TEST(CrashExceptionName, NamesSignalsByTheirCodes) {
  const NameCase cases[] = {
      {SIGSEGV, SEGV_MAPERR, false, "Access violation"},
      {SIGSEGV, SEGV_ACCERR, false, "Access violation"},
      {SIGSEGV, SI_TKILL, false, "Access violation"},  // raised, not a fault
      {SIGSEGV, SEGV_MAPERR, true, "Stack overflow"},
      {SIGBUS, BUS_ADRALN, false, "Datatype misalignment"},
      {SIGBUS, BUS_ADRERR, false, "Page error"},
      {SIGILL, ILL_ILLOPC, false, "Illegal instruction executed"},
      {SIGILL, ILL_PRVOPC, false, "Attempt to execute a priv instruction"},
      {SIGFPE, FPE_INTDIV, false, "Integer divide by zero"},
      {SIGFPE, FPE_INTOVF, false, "Integer overflow"},
      {SIGFPE, FPE_FLTDIV, false, "Float divide by zero"},
      {SIGFPE, FPE_FLTOVF, false, "Float overflow"},
      {SIGFPE, FPE_FLTUND, false, "Float underflow"},
      {SIGFPE, FPE_FLTRES, false, "Inexact float result"},
      {SIGFPE, FPE_FLTINV, false, "Invalid float operation"},
      {SIGFPE, FPE_FLTSUB, false, "Array bounds exceeded"},
      {SIGFPE, SI_USER, false, "Unknown exception"},
      {SIGTRAP, TRAP_BRKPT, false, "Breakpoint encountered"},
      {SIGTRAP, SI_KERNEL, false, "Breakpoint encountered"},  // int3 on x86-64
      {SIGTRAP, TRAP_TRACE, false, "Single step signalled"},
      {SIGABRT, SI_TKILL, false, "Unknown exception"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.signal << "/" << c.code);
    EXPECT_STREQ(CrashExceptionName(c.signal, c.code, c.nearStack), c.name);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Writes to an unmapped low address, which faults. The pointer is read back
// through a volatile, so the compiler sees no constant address to reason
// (and warn) about and emits the write as it stands.
void WriteToBadAddress(uintptr_t address) {
  volatile int* volatile target = reinterpret_cast<volatile int*>(address);
  *target = 1;
}

// The callbacks of the crashing child tell the parent through a pipe that
// they ran.
int g_pipe = -1;
int MarkA() {
  return static_cast<int>(write(g_pipe, "A", 1));
}
int MarkB() {
  return static_cast<int>(write(g_pipe, "B", 1));
}
int MarkAndCrash() {
  (void)!write(g_pipe, "C", 1);
  WriteToBadAddress(24);
  return 0;
}

volatile int g_depth = 0;
int Recurse(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  g_depth = n;
  return n >= 0 ? Recurse(n + 1) + frame[0] : 0;
}

enum class Crash { BadWrite, CallbackCrashes, StackOverflow };

struct ChildResult {
  int status = 0;
  std::string marks;
};

class CrashHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearErrorInfo();
    folder_ = log_.Path().substr(0, log_.Path().rfind('/') + 1);
  }

  // Runs the crash in a child process and returns its exit status and what
  // its callbacks wrote. The log's first line is written by the child before
  // it crashes, so the writer has a path the handler can use.
  ChildResult RunCrashingChild(Crash crash, const char* dialogProgram) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      g_pipe = fds[1];
      BLLogFile::GetInstance()->Printf("started");
      // AddressSanitizer has its own SIGSEGV handler; installing ours in
      // the child after it replaces it, as the program does at start-up.
      InstallCrashHandler("testmodule");
      SetCrashDialogProgram(dialogProgram);
      AddErrorInfo("disk full");
      if (crash == Crash::CallbackCrashes) CrashCallbackList::GetInstance()->Add(MarkAndCrash);
      CrashCallbackList::GetInstance()->Add(MarkA);
      CrashCallbackList::GetInstance()->Add(MarkB);
      if (crash == Crash::StackOverflow) Recurse(0);
      WriteToBadAddress(16);
      _exit(0);  // not reached
    }
    close(fds[1]);
    ChildResult result;
    char c;
    while (read(fds[0], &c, 1) == 1) result.marks += c;
    close(fds[0]);
    EXPECT_EQ(waitpid(child, &result.status, 0), child);
    return result;
  }

  test_support::LogCapture log_;
  std::string folder_;
};

TEST_F(CrashHandlerTest, AnAccessViolationWritesOneReportAndRunsEachCallbackOnce) {
  const ChildResult result = RunCrashingChild(Crash::BadWrite, "");
  ASSERT_TRUE(WIFEXITED(result.status)) << result.status;
  EXPECT_EQ(WEXITSTATUS(result.status), 128 + SIGSEGV);
  EXPECT_EQ(result.marks, "AB");
  const std::string text = log_.Text();
  EXPECT_EQ(CountOf(text, "Exception in"), 1) << text;
  EXPECT_EQ(
      text.rfind(
          "started\n*** SignalExceptionHandler *** Exception in testmodule: Access violation @ ",
          0),
      0u)
      << text;
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(CrashHandlerTest, ACallbackThatCrashesEndsTheProgramWithoutASecondReport) {
  const ChildResult result = RunCrashingChild(Crash::CallbackCrashes, "");
  ASSERT_TRUE(WIFEXITED(result.status)) << result.status;
  EXPECT_EQ(WEXITSTATUS(result.status), 128 + SIGSEGV);
  EXPECT_EQ(result.marks, "C");
  EXPECT_EQ(CountOf(log_.Text(), "Exception in"), 1) << log_.Text();
}

// Without the alternate stack the handler would have no stack to run on.
TEST_F(CrashHandlerTest, AStackOverflowIsReportedAsOne) {
  const ChildResult result = RunCrashingChild(Crash::StackOverflow, "");
  ASSERT_TRUE(WIFEXITED(result.status)) << result.status;
  EXPECT_EQ(result.marks, "AB");
  EXPECT_NE(log_.Text().find("Exception in testmodule: Stack overflow @ "), std::string::npos)
      << log_.Text();
}

int OverflowTheStack(BLThread*, void*) {
  return Recurse(0);
}

// The address sanitizer gives every thread an alternate stack of its own.
// A child started with this environment runs without them, so a worker has
// only the stack its thread class gives it.
class WithoutSanitizerSignalStacks {
 public:
  WithoutSanitizerSignalStacks() {
    const char* old = getenv("ASAN_OPTIONS");
    if (old != nullptr) old_ = old;
    had_ = old != nullptr;
    setenv("ASAN_OPTIONS", (old_ + (old_.empty() ? "" : ":") + "use_sigaltstack=0").c_str(), 1);
  }
  ~WithoutSanitizerSignalStacks() {
    if (had_) {
      setenv("ASAN_OPTIONS", old_.c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
  }

 private:
  std::string old_;
  bool had_ = false;
};

// A worker's stack overflow is reported like the main thread's: the handler
// runs on the worker's own alternate stack. The child is a fresh run of this
// test binary (the threadsafe death test style), so it starts with the
// environment above.
TEST_F(CrashHandlerTest, AStackOverflowOnAWorkerThreadIsReportedAsOne) {
  const WithoutSanitizerSignalStacks plainThreads;
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        BLLogFile::GetInstance()->Printf("started");
        InstallCrashHandler("testmodule");
        SetCrashDialogProgram("");
        BLThread worker(OverflowTheStack, 0, nullptr);
        for (;;) pause();
      },
      testing::ExitedWithCode(128 + SIGSEGV), "Exception in testmodule: Stack overflow @ ");
  GTEST_FLAG_SET(death_test_style, style);
}

// The dialog program gets the report and the additional information, and
// starts only after the report is in the log and the callbacks have run.
TEST_F(CrashHandlerTest, TheDialogProgramStartsAfterTheReportIsWritten) {
  const std::string script = folder_ + "dialog.sh";
  const std::string seen = folder_ + "seen.txt";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\n{ printf '%s|%s|' \"$1\" \"$2\"; cat '" << log_.Path() << "'; } > '" << seen
        << "'\n";
  }
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  const ChildResult result = RunCrashingChild(Crash::BadWrite, script.c_str());
  ASSERT_TRUE(WIFEXITED(result.status)) << result.status;
  EXPECT_EQ(result.marks, "AB");
  const std::string dialog = ReadFile(seen);
  const std::string report = log_.Text().substr(8, log_.Text().size() - 9);  // after "started\n"
  EXPECT_EQ(report.rfind(
                "*** SignalExceptionHandler *** Exception in testmodule: Access violation @ ", 0),
            0u);
  EXPECT_EQ(dialog, report + "|disk full\n|" + log_.Text());
}

struct SeenBox {
  std::string text;
  std::string caption;
  int count = 0;
};

platform::MessageBoxResult Answer(const platform::MessageBoxRequest& request, void* userData) {
  auto* seen = static_cast<SeenBox*>(userData);
  seen->text = request.text;
  seen->caption = request.caption;
  ++seen->count;
  return platform::MessageBoxResult::Ok;
}

TEST(ShowCrashDialog, ShowsTheReportAndTheAdditionalInformation) {
  SeenBox seen;
  platform::MessageBoxHook previous = platform::SetMessageBoxHook(Answer, &seen);
  EXPECT_EQ(ShowCrashDialog("*** report", "line 1\nline 2\n"), 0);
  platform::SetMessageBoxHook(previous);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.caption, "Fatal error");
  EXPECT_EQ(seen.text, "*** report\n\nAdditional error information:\nline 1\nline 2\n");
}

TEST(CrashCallbackList, RunsInOrderOfRegistrationAndForgetsRemovedOnes) {
  std::string order;
  static std::string* s_order = nullptr;
  s_order = &order;
  CrashCallbackList* list = CrashCallbackList::GetInstance();
  auto first = [] {
    *s_order += "1";
    return 0;
  };
  auto second = [] {
    *s_order += "2";
    return 0;
  };
  list->Add(+first);
  list->Add(+second);
  list->Add(+first);
  list->Remove(+first);
  list->RunAll();
  EXPECT_EQ(order, "21");
  CrashCallbackList::DestroyInstance();
}

TEST(AddErrorInfo, AppendsOneLineEach) {
  ClearErrorInfo();
  AddErrorInfo("map: test.map");
  AddErrorInfo("mod: demo");
  EXPECT_STREQ(GetErrorInfo().GetText(), "map: test.map\nmod: demo\n");
  ClearErrorInfo();
}

}  // namespace
