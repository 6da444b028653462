// GameClock: the Game's step clock: the steps run, the game time and the
// length of the last step, which per-step timers subtract. Its save record
// also carries the physics control's step counter, which reading restores.
// Main thread only.
#pragma once

#include "world/serializer/ESerializer.h"

class GameClock : public ESerializable {
 public:
  // After one step of stepSec seconds.
  void Advance(float stepSec) {
    ++m_stepCount;
    m_lastStepSec = stepSec;
    m_timeSec += stepSec;
  }
  // Every value 0.
  void Reset() { *this = GameClock(); }

  int GetStepCount() const { return m_stepCount; }
  float GetTimeSec() const { return m_timeSec; }
  // 0 before the first step.
  float GetLastStepSec() const { return m_lastStepSec; }

  // Step count (long), game time, last step (floats), the physics step
  // counter (uint).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

 private:
  int m_stepCount = 0;
  float m_timeSec = 0.0f;
  float m_lastStepSec = 0.0f;
};
