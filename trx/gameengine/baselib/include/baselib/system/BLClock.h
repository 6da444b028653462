// The counter the timers measure time with. The program uses the monotonic
// clock of the platform; tests give the timer manager a clock of their own,
// so that every advance is exact.
#pragma once

#include <cstdint>

class BLClock {
 public:
  virtual ~BLClock() = default;
  // Counts since an arbitrary fixed point; never goes back.
  virtual uint64_t GetCounter() const = 0;
  // Counts per second; above 0 and constant.
  virtual uint64_t GetFrequency() const = 0;
};

// The platform's monotonic clock in nanoseconds (frequency 10^9). Lives for
// the whole program.
const BLClock& BLMonotonicClock();
