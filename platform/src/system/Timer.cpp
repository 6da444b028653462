/*
 * Reads the monotonic clock, which setting the system time does not move, and suspends the calling
 * thread.
 */
#include "platform/Timer.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace platform {

uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint32_t TickCountMilliseconds() {
  // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
  return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000ull);
}

void SleepMilliseconds(uint32_t milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  // An interrupting signal leaves the unslept time in left, so the next round sleeps only the
  // rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void YieldThread() {
  sched_yield();
}

}  // namespace platform
