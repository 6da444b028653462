// Thread identity and scheduling priority for worker threads.
#pragma once

#include "platform/Export.h"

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

}  // namespace platform

#pragma GCC visibility pop
