// OstTimer_cl (Ostra::Timer): the engine's frame clock.
#pragma once

#include <cstdint>

#include "ostra71/OstraBase.h"

// A clock in nanoseconds from an arbitrary fixed point; it must not run
// backwards.
using OstClockFn = uint64_t (*)();

// The timer starts at Ostra::Init and advances once per presented frame
// (Update). All readings are taken at the last Update, so they stay the same
// through a frame. Before Init every reading is 0.
class OSTRA_API OstTimer_cl {
 public:
  OstTimer_cl();

  // The clock the timer reads; null restores the platform's monotonic clock.
  // The timer carries on from its current readings on the new clock.
  void SetClock(OstClockFn clock);

  // While slow motion is on the frame time is scaled by the time scale.
  // Ostra::Init ends with (on, 1.0); a pause is a scale of 0.001.
  void SetSlowMotion(bool on);
  void SetSlowMotionTimeScale(float scale);
  // The factor applied to the frame time: the slow-motion scale while slow
  // motion is on, else 1.
  float GetTimeScale() const;

  // The last frame's duration in seconds times the time scale, clamped to 0..1.
  float GetTimeDifference() const { return m_fFrameTimeSec; }
  // Unscaled seconds from Ostra::Init to the last Update.
  float GetTime() const;
  // The frame time in ticks of GetFrequency() (nanoseconds, 1e9 per second).
  uint64_t GetFrameTicks() const { return m_iFrameTicks; }
  uint64_t GetFrequency() const { return 1000000000ull; }

  // Ends a frame: takes the real time since the previous Update as the next
  // frame time. Called by the engine when a frame is presented; nothing
  // before Init.
  void Update();

 private:
  friend struct OstraCoreAccess;
  friend class OstProfiling_cl;  // times its elements on the same clock
  void Start();
  void Stop();
  uint64_t Now() const;

  OstClockFn m_pClock;
  bool m_bRunning;
  bool m_bSlowMotion;
  float m_fScale;
  uint64_t m_iStartNs;
  uint64_t m_iLastNs;
  float m_fFrameTimeSec;
  uint64_t m_iFrameTicks;
  uint64_t m_iNumUpdates = 0;  // presented frames, for the frame hook
};

namespace Ostra {
OSTRA_API extern OstTimer_cl Timer;
}
