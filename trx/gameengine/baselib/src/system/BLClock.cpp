#include "baselib/system/BLClock.h"

#include "platform/Timer.h"

namespace {

class MonotonicClock final : public BLClock {
 public:
  uint64_t GetCounter() const override { return platform::MonotonicNanoseconds(); }
  uint64_t GetFrequency() const override { return 1000000000u; }
};

}  // namespace

const BLClock& BLMonotonicClock() {
  // Never destroyed: timers that static guards destroy at program exit may
  // still read it.
  static const MonotonicClock* const s_clock = new MonotonicClock;
  return *s_clock;
}
