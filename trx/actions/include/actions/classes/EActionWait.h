// EActionWait: waits a number of seconds of game time, counted in game
// steps (the Game controller's step time).
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionWait : public EAction {
 public:
  EActionWait() = default;
  ~EActionWait() override;

  // SetOwner, then the duration in seconds; false only when the owner is
  // refused.
  bool Init(EGenericObject* owner, float timeSec);

  const char* GetClassName() const override { return "EActionWait"; }
  // Adds the step time; finished (1) once the elapsed time is at least the
  // duration (a duration of 0 or less ends in the first step), else 0.
  int Update() override;
  // The base fields, then duration and elapsed time.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetDuration() const { return m_duration; }
  float GetElapsed() const { return m_elapsed; }

 private:
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
};
