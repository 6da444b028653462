// A clock that moves only when the test moves it.
#pragma once

#include "baselib/system/BLClock.h"

#include <cstdint>

class FakeClock final : public BLClock {
 public:
  explicit FakeClock(uint64_t frequency = 1000000000u) : m_frequency(frequency) {}
  uint64_t GetCounter() const override { return m_counter; }
  uint64_t GetFrequency() const override { return m_frequency; }

  void Advance(uint64_t counts) { m_counter += counts; }
  // Seconds at this clock's frequency, truncated to whole counts.
  void AdvanceSeconds(double seconds) {
    m_counter += static_cast<uint64_t>(seconds * static_cast<double>(m_frequency));
  }

 private:
  uint64_t m_frequency;
  uint64_t m_counter = 1000;
};
