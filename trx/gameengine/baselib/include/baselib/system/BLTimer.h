// BLTimer: a tick timer of the timer manager (BLTimerManager.h). It counts
// whole ticks at a fixed rate (usually 1000 per second) from the manager's
// clock, carries the time not yet worth a tick from one advance to the next,
// can be stopped or paused for a number of ticks, changes its rate gradually
// on request, reports the ticks of the last frame as seconds, and calls back
// after each advance. Main thread only.
#pragma once

#include <cstdint>

class BLClock;
class BLTimerManager;

class BLTimer {
 public:
  // After each advance that counted ticks: the callback data and the new
  // tick count.
  using TickCallback = void (*)(void* data, int tickCount);

  BLTimer(const BLTimer&) = delete;
  BLTimer& operator=(const BLTimer&) = delete;

  // Ticks per second, at most 1000 (larger values become 1000); the length
  // of a tick is recomputed at once. A value below 1 is refused with an error
  // record (code 2) and changes nothing.
  void SetResolution(int ticksPerSecond);
  // One tick every seconds (at least 0.001). The timer then has no
  // resolution (0) and cannot change it gradually.
  void SetInterval(float seconds);
  // SetInterval; a pause under way then counts from the next advance.
  void SetIntervalAndRestart(float seconds);
  // Moves the resolution to target (at most 1000) one tick per second at a
  // time, spread evenly over seconds; the advances make the steps. A target
  // equal to the resolution changes nothing, one below 1 is refused with an
  // error record (code 2). On a timer made from an interval the error record
  // "Resolution can only be changed for timers which are created with a
  // resolution, not an interval." is thrown (BLSystemThrowError).
  void ChangeResolution(int target, float seconds);

  // Stops the count until Start.
  void Stop();
  // Stops the count; once ticks ticks' worth of time has passed, counted
  // from the last advance that counted ticks, the timer starts again by
  // itself from 0. Below 1 tick it is stopped until Start.
  void StopFor(int ticks);
  // Only on a stopped timer: runs again from now with a tick count of 0, and
  // a gradual change of the resolution is cancelled. Nothing on a running
  // timer.
  void Start();

  // When set, the time an advance leaves over (less than a tick) is dropped
  // instead of carried to the next advance. Off for a new timer.
  void SetDropRemainder(bool drop);
  // Null switches the callback off.
  void SetCallback(TickCallback callback, void* data);
  // Above 0: every advance adds resolution / stepsPerSecond ticks, the
  // fraction accumulated exactly, and real time is not looked at (a stopped
  // timer counts on too). 0 or less switches back to real time, measured
  // afresh from the moment of the switch.
  void SetFixedStep(float stepsPerSecond);

  // Takes the ticks counted since the previous UpdateDelta (never negative:
  // a restart in between counts as 0) and the same in seconds. Callers call
  // it once per frame.
  void UpdateDelta();
  // 1 - (1 - factorPerTenth) ^ (delta seconds x 10): a blend of factor per
  // tenth of a second, applied over the last frame's time.
  float GetBlendFactor(float factorPerTenth) const;
  // Nudges the tick count towards target without jumps: by a tenth of the
  // distance, by half of it when the same direction is asked for a fourth
  // time in a row. A count ahead of the target is not turned back; the
  // coming ticks are swallowed instead. The fraction of a tick is added by
  // chance, drawn from BLRand.
  void Synchronize(int target);

  int GetTickCount() const { return m_ticks; }
  // Ticks per second; 0 for a timer made from an interval.
  int GetResolution() const { return m_resolution; }
  // Of the last UpdateDelta.
  int GetDeltaTicks() const { return m_deltaTicks; }
  float GetDeltaSeconds() const { return m_deltaSeconds; }

 private:
  friend class BLTimerManager;
  // Runs from the clock's current counter value.
  BLTimer(const BLClock& clock, int ticksPerSecond);
  // The advance: the manager's update gives every timer the same reading.
  void Advance(uint64_t now);
  void AdvanceStopped(uint64_t now);
  void StepResolution(uint64_t now);
  void ComputeUnitsPerTick();

  const BLClock* m_clock;
  int m_resolution = 0;
  // Of a gradual change; 0 when none is under way.
  int m_targetResolution = 0;
  bool m_restartPending = false;
  int m_ticks = 0;
  uint64_t m_lastAdvance = 0;
  uint64_t m_frequency = 0;
  uint64_t m_stepTime = 0;
  // Counter units per resolution step, and +1 or -1.
  uint64_t m_stepInterval = 1;
  int m_stepDirection = 1;
  uint64_t m_unitsPerTick = 1;
  // Counter units not yet turned into ticks; in fixed-step mode the fraction
  // of a tick, in units of 2^-31.
  uint64_t m_remainder = 0;
  bool m_stopped = false;
  // 0 while stopped indefinitely.
  uint64_t m_pauseTicks = 0;
  bool m_dropRemainder = false;
  TickCallback m_callback = nullptr;
  void* m_callbackData = nullptr;
  // Synchronize: the direction of the previous call (0 before the first),
  // how often in a row it was asked for, and ticks still to swallow.
  int m_syncDirection = 0;
  int m_syncRepeats = 0;
  int m_swallowTicks = 0;
  int m_deltaBase = 0;
  int m_deltaTicks = 0;
  float m_deltaSeconds = 0;
  bool m_fixedStep = false;
  int m_stepTicks = 0;
  // In units of 2^-31 ticks.
  uint32_t m_stepFraction = 0;
};
