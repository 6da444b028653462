#include "baselib/crash/BLCrashHandler.h"

#include "baselib/core/BLLogFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

extern char** environ;

namespace {

CrashCallbackList* g_callbacks = nullptr;

BLString& ErrorInfo() {
  static BLString info;
  return info;
}

// Everything the handler reads is prepared here beforehand, in fixed
// buffers: it may neither allocate nor lock.
constexpr size_t kMaxModuleName = 260;
constexpr size_t kMaxProgramPath = 4095;
char g_moduleName[kMaxModuleName + 1] = {};
char g_dialogProgram[kMaxProgramPath + 1] = {};
char g_crashReport[1024] = {};

constexpr size_t kAltStackBytes = 64 * 1024;
alignas(16) char g_altStack[kAltStackBytes];

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
constexpr int kNumSignals = static_cast<int>(sizeof(kSignals) / sizeof(kSignals[0]));
struct sigaction g_previous[kNumSignals];
bool g_installed = false;

// The thread id of the first thread that entered the handler, 0 before.
std::atomic<long> g_crashingThread{0};

// A fault this close to the interrupted stack pointer is the stack running
// into its guard page.
constexpr uintptr_t kStackOverflowReach = 64 * 1024;

void CopyCut(char* to, const char* from, size_t max) {
  if (from == nullptr) from = "";
  size_t n = std::strlen(from);
  if (n > max) n = max;
  std::memcpy(to, from, n);
  to[n] = 0;
}

// Appends text at *at, staying inside end (one place kept for the newline).
void Put(char** at, const char* end, const char* text) {
  while (*text != 0 && *at < end) *(*at)++ = *text++;
}

// At least eight lower-case hex digits, all 64 bits when they are used.
void PutHex(char** at, const char* end, uintptr_t value) {
  char digits[2 * sizeof(uintptr_t) + 1];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value != 0);
  while (n < 8) digits[n++] = '0';
  while (n > 0 && *at < end) *(*at)++ = digits[--n];
}

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= static_cast<size_t>(written);
  }
}

uintptr_t InstructionAddress(const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
  if (context != nullptr) {
    return static_cast<uintptr_t>(
        static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
  }
#else
  (void)context;
#endif
  return info != nullptr ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
}

bool FaultNearStackPointer(int signal, const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
  if (signal != SIGSEGV || info == nullptr || context == nullptr) return false;
  if (info->si_code != SEGV_MAPERR && info->si_code != SEGV_ACCERR) return false;
  const auto sp =
      static_cast<uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
  const auto fault = reinterpret_cast<uintptr_t>(info->si_addr);
  const uintptr_t distance = fault > sp ? fault - sp : sp - fault;
  return distance < kStackOverflowReach;
#else
  (void)signal;
  (void)info;
  (void)context;
  return false;
#endif
}

// Starts the dialog program with the report and the additional information
// and waits until it ends. execve gives it a fresh process; the raw fork
// runs none of the parent's fork handlers, whose locks may be held.
void RunDialogProgram() {
  if (g_dialogProgram[0] == 0) return;
  const char* info = ErrorInfo().GetText();
  const pid_t child = static_cast<pid_t>(syscall(SYS_fork));
  if (child < 0) return;
  if (child == 0) {
    char* const argv[] = {g_dialogProgram, g_crashReport, const_cast<char*>(info), nullptr};
    execve(g_dialogProgram, argv, environ);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void DefaultDialogProgram() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return;
  exe[n] = 0;
  char* slash = std::strrchr(exe, '/');
  if (slash == nullptr) return;
  static const char kName[] = "trx_crash_dialog";
  if (static_cast<size_t>(slash + 1 - exe) + sizeof(kName) > sizeof(exe)) return;
  std::memcpy(slash + 1, kName, sizeof(kName));
  CopyCut(g_dialogProgram, exe, kMaxProgramPath);
}

}  // namespace

CrashCallbackList* CrashCallbackList::GetInstance() {
  if (g_callbacks == nullptr) g_callbacks = new CrashCallbackList();
  return g_callbacks;
}

void CrashCallbackList::DestroyInstance() {
  delete g_callbacks;
  g_callbacks = nullptr;
}

void CrashCallbackList::Add(Callback callback) {
  m_callbacks.Add(callback);
}

void CrashCallbackList::Remove(Callback callback) {
  m_callbacks.Remove(callback);
}

void CrashCallbackList::RunAll() {
  for (auto* node = m_callbacks.GetHead(); node != nullptr; node = node->GetNext()) {
    node->GetValue()();
  }
}

void AddErrorInfo(const char* text) {
  ErrorInfo().Append(text);
  ErrorInfo().Append("\n");
}

const BLString& GetErrorInfo() {
  return ErrorInfo();
}

void ClearErrorInfo() {
  ErrorInfo() = "";
}

const char* CrashExceptionName(int signal, int code, bool nearStackPointer) {
  switch (signal) {
    case SIGSEGV:
      return nearStackPointer ? "Stack overflow" : "Access violation";
    case SIGBUS:
      return code == BUS_ADRALN ? "Datatype misalignment" : "Page error";
    case SIGILL:
      return code == ILL_PRVOPC || code == ILL_PRVREG ? "Attempt to execute a priv instruction"
                                                      : "Illegal instruction executed";
    case SIGTRAP:
      if (code == TRAP_BRKPT || code == SI_KERNEL) return "Breakpoint encountered";
      if (code == TRAP_TRACE) return "Single step signalled";
      return "Unknown exception";
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          return "Integer divide by zero";
        case FPE_INTOVF:
          return "Integer overflow";
        case FPE_FLTDIV:
          return "Float divide by zero";
        case FPE_FLTOVF:
          return "Float overflow";
        case FPE_FLTUND:
          return "Float underflow";
        case FPE_FLTRES:
          return "Inexact float result";
        case FPE_FLTINV:
          return "Invalid float operation";
        case FPE_FLTSUB:
          return "Array bounds exceeded";
        default:
          return "Unknown exception";
      }
    default:
      return "Unknown exception";
  }
}

void CrashHandler(int signal, siginfo_t* info, void* context) {
  const long self = static_cast<long>(syscall(SYS_gettid));
  long none = 0;
  if (!g_crashingThread.compare_exchange_strong(none, self)) {
    // A crash inside the handler or a callback ends the program at once;
    // another thread that crashes meanwhile waits for the first one to end
    // it, so the report and the callbacks run once.
    if (none == self) _exit(128 + signal);
    for (;;) pause();
  }

  const int code = info != nullptr ? info->si_code : 0;
  char* at = g_crashReport;
  const char* end = g_crashReport + sizeof(g_crashReport) - 1;
  Put(&at, end, "*** SignalExceptionHandler *** Exception in ");
  Put(&at, end, g_moduleName);
  Put(&at, end, ": ");
  Put(&at, end, CrashExceptionName(signal, code, FaultNearStackPointer(signal, info, context)));
  Put(&at, end, " @ ");
  PutHex(&at, end, InstructionAddress(info, context));
  *at = 0;
  const size_t length = static_cast<size_t>(at - g_crashReport);

  // The report line ends in a newline in the log and on stderr; the buffer
  // itself stays one line for the dialog.
  const char* logPath = BLLogFile::GetLastPath();
  if (logPath[0] != 0) {
    const int fd = open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      WriteAll(fd, g_crashReport, length);
      WriteAll(fd, "\n", 1);
      close(fd);
    }
  }
  WriteAll(STDERR_FILENO, g_crashReport, length);
  WriteAll(STDERR_FILENO, "\n", 1);

  if (g_callbacks != nullptr) g_callbacks->RunAll();
  RunDialogProgram();
  _exit(128 + signal);
}

void SetCrashModuleName(const char* moduleName) {
  CopyCut(g_moduleName, moduleName, kMaxModuleName);
}

void SetCrashDialogProgram(const char* path) {
  CopyCut(g_dialogProgram, path, kMaxProgramPath);
}

void InstallCrashHandler(const char* moduleName) {
  SetCrashModuleName(moduleName);
  if (g_installed) return;
  // The error information is made now, not first in the handler.
  ErrorInfo();
  DefaultDialogProgram();

  stack_t stack = {};
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof(g_altStack);
  sigaltstack(&stack, nullptr);

  struct sigaction action = {};
  action.sa_sigaction = CrashHandler;
  // SA_NODEFER: a crash inside the handler enters it again and ends the
  // program instead of being held back.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kNumSignals; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  g_installed = true;
}

void UninstallCrashHandler() {
  if (!g_installed) return;
  for (int i = 0; i < kNumSignals; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}
