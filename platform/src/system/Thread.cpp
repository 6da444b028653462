#include "platform/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace platform
