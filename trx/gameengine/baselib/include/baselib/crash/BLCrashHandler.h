// The crash handler: turns a fatal signal (an access violation, an illegal
// instruction, a division by zero, ...) into one report line in the log
// file, runs the crash callbacks once (so that, for example, the display
// mode and input devices are restored), shows the "Fatal error" box when a
// display exists and ends the program with _exit (status 128 + signal).
//
// The handler runs on the alternate signal stack of the thread that crashed
// (so a stack overflow still gets its report): the one the installation
// gives the installing thread, or the one each thread started through
// BLThread (or the engine's VThread) has of its own
// (platform::ThreadSignalStack); a thread started otherwise has none. It
// uses only async-signal-safe calls: the report is formatted into a fixed
// buffer and written with write(2) to the log file (the path of the log
// writer's last line, BLLogFile::GetLastPath) and to stderr. The box is
// never shown from inside the handler: after the report and the callbacks, a
// separate dialog program is started with fork and execve (a fresh process,
// so a damaged heap cannot stop it) and waited for.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/text/BLString.h"

#include <csignal>

// The functions the crash handler runs; their results are ignored.
class CrashCallbackList {
 public:
  using Callback = int (*)();

  // Created on first use; the crash handler only runs an existing list.
  static CrashCallbackList* GetInstance();
  static void DestroyInstance();

  void Add(Callback callback);
  // Removes the first registration of callback.
  void Remove(Callback callback);
  // Calls every callback once in the order of registration.
  void RunAll();
  int GetCount() const { return m_callbacks.GetCount(); }

 private:
  CrashCallbackList() = default;
  BLList<Callback> m_callbacks;
};

// Appends text and a newline to the additional error information that the
// "Fatal error" box shows below the report.
void AddErrorInfo(const char* text);
const BLString& GetErrorInfo();
// Empties it again (tests, shut-down).
void ClearErrorInfo();

// Installs CrashHandler for the fatal signals (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGTRAP) on an alternate stack of the calling thread. moduleName
// (the program's file name without folder and extension) names the program
// in the report. The dialog program defaults to "trx_crash_dialog" beside
// the running executable. Installing again only updates the module name.
void InstallCrashHandler(const char* moduleName);
// Puts back the actions that were installed before.
void UninstallCrashHandler();
// The name the report gives the program; at most 260 characters are kept.
void SetCrashModuleName(const char* moduleName);
// The program started to show the "Fatal error" box with the report and the
// additional information as its two arguments; null or empty: no box. At
// most 4095 characters are kept.
void SetCrashDialogProgram(const char* path);

// The report's name of a signal with its si_code; nearStackPointer says the
// faulting address lies next to the interrupted stack pointer (a SIGSEGV
// there is a stack overflow).
const char* CrashExceptionName(int signal, int code, bool nearStackPointer);

// The handler itself, as sigaction calls it.
void CrashHandler(int signal, siginfo_t* info, void* context);

// What the dialog program does: shows the "Fatal error" box with the report,
// a line "Additional error information:" and the information below it, and
// returns when it is closed. Returns 0.
int ShowCrashDialog(const char* report, const char* errorInfo);
