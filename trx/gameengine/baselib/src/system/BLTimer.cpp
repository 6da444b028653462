#include "baselib/system/BLTimer.h"

#include "baselib/math/BLRand.h"
#include "baselib/system/BLClock.h"
#include "baselib/system/BLSystemOutput.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMaxResolution = 1000;
constexpr double kMinIntervalSeconds = 0.001;
// Longer ticks are taken as this long: the product with the frequency must
// stay a 64-bit count. A tick of 2^62 nanoseconds lasts over a century.
constexpr double kMaxIntervalUnits = 4611686018427387904.0;
constexpr uint64_t kFractionOne = uint64_t{1} << 31;

// Counter units from then to now; 0 when then lies ahead of now, which
// happens when a callback of this update reads a fresh counter value.
uint64_t Since(uint64_t then, uint64_t now) {
  return now > then ? now - then : 0;
}

// The tick count wraps at 2^32 like the 32-bit count callers store.
int AddTicks(int ticks, uint64_t n) {
  return static_cast<int>(static_cast<uint32_t>(ticks) + static_cast<uint32_t>(n));
}

}  // namespace

BLTimer::BLTimer(const BLClock& clock, int ticksPerSecond)
    : m_clock(&clock), m_frequency(clock.GetFrequency()) {
  m_lastAdvance = m_clock->GetCounter();
  m_stepTime = m_lastAdvance;
  m_resolution = ticksPerSecond < kMaxResolution ? ticksPerSecond : kMaxResolution;
  ComputeUnitsPerTick();
}

void BLTimer::ComputeUnitsPerTick() {
  // Truncated like the counts of a fixed counter frequency; never 0, so that
  // a clock slower than the timer still divides.
  const double units = m_resolution > 0 ? static_cast<double>(m_frequency) / m_resolution : 1.0;
  m_unitsPerTick = units >= 1.0 ? static_cast<uint64_t>(units) : 1;
}

void BLTimer::SetResolution(int ticksPerSecond) {
  if (ticksPerSecond < 1) {
    BLSystemReportError("BLTimer: a resolution must be at least one tick per second", 2, __FILE__,
                        __LINE__);
    return;
  }
  m_resolution = ticksPerSecond < kMaxResolution ? ticksPerSecond : kMaxResolution;
  ComputeUnitsPerTick();
}

void BLTimer::SetInterval(float seconds) {
  // Written so that a NaN takes the shortest interval.
  const double length = seconds > kMinIntervalSeconds ? seconds : kMinIntervalSeconds;
  double units = static_cast<double>(m_frequency) * length;
  if (units > kMaxIntervalUnits) units = kMaxIntervalUnits;
  m_unitsPerTick = units >= 1.0 ? static_cast<uint64_t>(units) : 1;
  m_resolution = 0;
  m_targetResolution = 0;
}

void BLTimer::SetIntervalAndRestart(float seconds) {
  SetInterval(seconds);
  m_restartPending = true;
}

void BLTimer::ChangeResolution(int target, float seconds) {
  if (m_resolution == 0) {
    BLSystemThrowError(
        "Resolution can only be changed for timers which are created with a resolution, not an "
        "interval.",
        2, __FILE__, __LINE__);
  }
  if (target < 1) {
    BLSystemReportError("BLTimer: a resolution must be at least one tick per second", 2, __FILE__,
                        __LINE__);
    return;
  }
  if (target > kMaxResolution) target = kMaxResolution;
  if (target == m_resolution) return;
  const int distance = std::abs(target - m_resolution);
  const double span = seconds > 0 ? static_cast<double>(m_frequency) * seconds : 0.0;
  const uint64_t units = span < kMaxIntervalUnits ? static_cast<uint64_t>(span) : 0;
  // At least one counter unit: a change over no time is made by the next
  // advance at once.
  const uint64_t interval = units / static_cast<uint64_t>(distance);
  m_stepInterval = interval > 0 ? interval : 1;
  m_stepTime = m_lastAdvance;
  m_stepDirection = target > m_resolution ? 1 : -1;
  m_targetResolution = target;
}

void BLTimer::Stop() {
  m_stopped = true;
  m_pauseTicks = 0;
}

void BLTimer::StopFor(int ticks) {
  m_stopped = true;
  m_pauseTicks = ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
}

void BLTimer::Start() {
  if (!m_stopped) return;
  m_stopped = false;
  m_ticks = 0;
  m_remainder = 0;
  m_targetResolution = 0;
  m_lastAdvance = m_clock->GetCounter();
}

void BLTimer::SetDropRemainder(bool drop) {
  m_dropRemainder = drop;
}

void BLTimer::SetCallback(TickCallback callback, void* data) {
  m_callback = callback;
  m_callbackData = data;
}

void BLTimer::SetFixedStep(float stepsPerSecond) {
  const bool fixed = stepsPerSecond > 0;
  if (fixed) {
    const double perStep = static_cast<double>(m_resolution) / stepsPerSecond;
    const double whole = std::floor(perStep);
    m_stepTicks = whole < 2147483647.0 ? static_cast<int>(whole) : 2147483647;
    m_stepFraction = static_cast<uint32_t>((perStep - whole) * static_cast<double>(kFractionOne));
  }
  if (fixed != m_fixedStep) {
    // The remainder holds counter units in one mode and a tick fraction in
    // the other: carried across the switch it would count as up to two
    // seconds. Real time starts afresh too, or the time spent in fixed steps
    // would be counted a second time.
    m_remainder = 0;
    if (!fixed) m_lastAdvance = m_clock->GetCounter();
  }
  m_fixedStep = fixed;
}

void BLTimer::UpdateDelta() {
  const int64_t since = static_cast<int64_t>(m_ticks) - m_deltaBase;
  m_deltaTicks = since > 0 ? static_cast<int>(since) : 0;
  m_deltaBase = m_ticks;
  // An interval timer has no resolution: its seconds are its ticks' length.
  m_deltaSeconds = m_resolution > 0
                       ? static_cast<float>(m_deltaTicks) / static_cast<float>(m_resolution)
                       : static_cast<float>(static_cast<double>(m_deltaTicks) *
                                            static_cast<double>(m_unitsPerTick) /
                                            static_cast<double>(m_frequency));
}

float BLTimer::GetBlendFactor(float factorPerTenth) const {
  return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(factorPerTenth),
                                           static_cast<double>(m_deltaSeconds) * 10.0));
}

void BLTimer::Synchronize(int target) {
  const int64_t distance = static_cast<int64_t>(target) - m_ticks;
  const int direction = distance >= 0 ? 1 : -1;
  float factor = 0.1f;
  if (direction == m_syncDirection) {
    ++m_syncRepeats;
    if (m_syncRepeats >= 3) factor = 0.5f;
  } else {
    m_syncDirection = direction;
    m_syncRepeats = 0;
  }
  const float step = factor * static_cast<float>(distance);
  const float whole = std::floor(step);
  const float fraction = step - whole;
  // Half of the farthest distance of two counts still fits an int; the
  // bound only keeps a float rounded up to 2^31 in range.
  constexpr float kMaxWhole = 2147483520.0f;
  if (whole < 0) {
    m_swallowTicks = static_cast<int>(-whole < kMaxWhole ? -whole : kMaxWhole);
  } else {
    m_ticks = AddTicks(m_ticks, static_cast<uint64_t>(whole));
    m_swallowTicks = 0;
  }
  if (static_cast<float>(BLRand()) < fraction * 32768.0f) m_ticks = AddTicks(m_ticks, 1);
}

void BLTimer::Advance(uint64_t now) {
  if (m_fixedStep) {
    m_remainder += m_stepFraction;
    uint64_t ticks = static_cast<uint64_t>(m_stepTicks);
    if (m_remainder >= kFractionOne) {
      ++ticks;
      m_remainder &= kFractionOne - 1;
    }
    m_ticks = AddTicks(m_ticks, ticks);
    return;
  }
  if (m_stopped) {
    AdvanceStopped(now);
    return;
  }
  if (m_targetResolution != 0) StepResolution(now);

  const uint64_t elapsed = Since(m_lastAdvance, now) + m_remainder;
  if (elapsed <= m_unitsPerTick) return;
  uint64_t n = elapsed / m_unitsPerTick;
  m_remainder = m_dropRemainder ? 0 : elapsed - n * m_unitsPerTick;
  if (m_swallowTicks > 0) {
    const uint64_t swallowed = n < static_cast<uint64_t>(m_swallowTicks) ? n : m_swallowTicks;
    m_swallowTicks -= static_cast<int>(swallowed);
    n -= swallowed;
  }
  m_ticks = AddTicks(m_ticks, n);
  m_lastAdvance = now;
  // Last: the callback may destroy this timer.
  if (m_callback != nullptr) m_callback(m_callbackData, m_ticks);
}

void BLTimer::AdvanceStopped(uint64_t now) {
  if (m_pauseTicks == 0) return;
  if (m_restartPending) {
    m_lastAdvance = now;
    m_restartPending = false;
  }
  const uint64_t waited = Since(m_lastAdvance, now) + m_remainder;
  const uint64_t pause = m_unitsPerTick * m_pauseTicks;
  // A pause longer than the counter can hold never ends by itself.
  if (pause / m_pauseTicks != m_unitsPerTick || waited <= pause) return;
  m_ticks = 0;
  m_remainder = 0;
  m_stopped = false;
  m_stepTime = now;
  m_lastAdvance = m_clock->GetCounter();
}

void BLTimer::StepResolution(uint64_t now) {
  const uint64_t elapsed = Since(m_stepTime, now);
  if (elapsed <= m_stepInterval) return;
  const uint64_t steps = elapsed / m_stepInterval;
  const uint64_t distance = static_cast<uint64_t>(std::abs(m_targetResolution - m_resolution));
  if (steps >= distance) {
    m_resolution = m_targetResolution;
    m_targetResolution = 0;
  } else {
    m_resolution += m_stepDirection * static_cast<int>(steps);
  }
  m_stepTime = now;
  ComputeUnitsPerTick();
}
