// Thread identity, scheduling priority and the alternate signal stack for
// worker threads.
#pragma once

#include "platform/Export.h"

#include <cstddef>

// The platform layer is linked statically into the engine library and into
// programs; its functions are exported from the engine library so that a
// program binds to that one copy and every module shares one set of windows
// and one message queue.
#pragma GCC visibility push(default)

namespace platform {

// Scheduling classes from least to most urgent. Normal is what every thread
// starts with.
enum class ThreadPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

// The kernel's id of the calling thread (never 0).
PLATFORM_API int CurrentThreadId();

// Changes the priority of the thread with the given kernel id. On Linux this
// is the thread's nice value; raising a thread above Normal needs the right
// to do so (CAP_SYS_NICE or an RLIMIT_NICE allowance), and without it the call
// fails and the thread keeps its priority. False on failure.
PLATFORM_API bool SetThreadPriority(int threadId, ThreadPriority priority);

// The priority last set for the thread, read back from its nice value.
PLATFORM_API ThreadPriority GetThreadPriority(int threadId);

// An alternate signal stack of the calling thread's own for the life of the
// object. A signal handler installed with SA_ONSTACK (the crash handler)
// runs on the alternate stack of the thread the signal hits; a thread
// without one cannot take a signal once its own stack has overflowed, and
// the process dies without a word. Every thread the base libraries start
// makes one first thing on the thread and keeps it until its function has
// returned. The destructor, on the same thread, puts back the stack the
// thread had before (none, or one of a runtime such as the address
// sanitizer) and frees this one.
class PLATFORM_API ThreadSignalStack {
 public:
  // Bytes of the stack: room for the crash handler's report, callbacks and
  // the start of the dialog program.
  static constexpr size_t kBytes = 64 * 1024;

  ThreadSignalStack();
  ~ThreadSignalStack();
  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

  // False when no memory or the system refused the stack; the thread then
  // runs with what it had.
  bool IsInstalled() const { return m_memory != nullptr; }
  const void* Base() const { return m_memory; }

 private:
  void* m_memory = nullptr;
  size_t m_size = 0;
  // The thread's stack before, as sigaltstack reported it.
  void* m_previousBase = nullptr;
  size_t m_previousSize = 0;
  int m_previousFlags = 0;
};

}  // namespace platform

#pragma GCC visibility pop
