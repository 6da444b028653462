// Clocks and sleeping. Every clock here is monotonic: it never jumps when the
// wall-clock time is changed.
#pragma once

#include "platform/Export.h"

#include <cstdint>

// The platform layer is linked statically into the engine library and into
// programs; its functions are exported from the engine library so that a
// program binds to that one copy and every module shares one set of windows
// and one message queue.
#pragma GCC visibility push(default)

namespace platform {

// Nanoseconds since an arbitrary fixed point (CLOCK_MONOTONIC).
PLATFORM_API uint64_t MonotonicNanoseconds();

// Milliseconds since an arbitrary fixed point, wrapping at 2^32 like the
// 32-bit tick count callers store.
PLATFORM_API uint32_t TickCountMilliseconds();

// Suspends the calling thread for at least the given time; resumes after
// signals until the time is up.
PLATFORM_API void SleepMilliseconds(uint32_t milliseconds);

// Gives the rest of the calling thread's time slice to other threads.
PLATFORM_API void YieldThread();

}  // namespace platform

#pragma GCC visibility pop
