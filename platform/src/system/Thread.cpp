#include "platform/Thread.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// Nice values for each class, spread so that neighbours differ noticeably in
// CPU share under the default scheduler.
constexpr int kNiceOf[] = {19, 10, 5, 0, -5, -10, -20};

}  // namespace

int CurrentThreadId() {
  return static_cast<int>(syscall(SYS_gettid));
}

bool SetThreadPriority(int threadId, ThreadPriority priority) {
  const int index = static_cast<int>(priority);
  if (threadId <= 0 || index < 0 || index >= static_cast<int>(sizeof(kNiceOf) / sizeof(int))) {
    return false;
  }
  // On Linux setpriority with PRIO_PROCESS and a thread id changes that one
  // thread, not the whole process.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), kNiceOf[index]) == 0;
}

ThreadPriority GetThreadPriority(int threadId) {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
  if (errno != 0) return ThreadPriority::Normal;
  // The class whose nice value is closest.
  int best = 3;
  for (int i = 0; i < static_cast<int>(sizeof(kNiceOf) / sizeof(int)); ++i) {
    const int d = nice > kNiceOf[i] ? nice - kNiceOf[i] : kNiceOf[i] - nice;
    const int bd = nice > kNiceOf[best] ? nice - kNiceOf[best] : kNiceOf[best] - nice;
    if (d < bd) best = i;
  }
  return static_cast<ThreadPriority>(best);
}

ThreadSignalStack::ThreadSignalStack() {
  stack_t previous = {};
  if (sigaltstack(nullptr, &previous) != 0) return;
  // Never swap the stack out from under a handler running on it.
  if ((previous.ss_flags & SS_ONSTACK) != 0) return;
  const long least = sysconf(_SC_SIGSTKSZ);
  const size_t size = std::max(kBytes, least > 0 ? static_cast<size_t>(least) : size_t{0});
  void* memory = std::malloc(size);
  if (memory == nullptr) return;
  stack_t stack = {};
  stack.ss_sp = memory;
  stack.ss_size = size;
  if (sigaltstack(&stack, nullptr) != 0) {
    std::free(memory);
    return;
  }
  m_memory = memory;
  m_size = size;
  m_previousBase = previous.ss_sp;
  m_previousSize = previous.ss_size;
  m_previousFlags = previous.ss_flags;
}

ThreadSignalStack::~ThreadSignalStack() {
  if (m_memory == nullptr) return;
  stack_t previous = {};
  previous.ss_sp = m_previousBase;
  previous.ss_size = m_previousSize;
  previous.ss_flags = m_previousFlags & SS_DISABLE;
  if ((previous.ss_flags & SS_DISABLE) != 0) {
    previous.ss_sp = nullptr;
    previous.ss_size = 0;
  }
  // Only when the stack is off this thread may its memory go.
  if (sigaltstack(&previous, nullptr) == 0) std::free(m_memory);
}

}  // namespace platform
