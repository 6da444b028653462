// Getting back on one's feet and calling for help.
//   EActionStandUp: a person whose physics body has come to rest is put on
//     a free spot, plays its stand-up animation and idles after a while.
//   EActionWaveHelp: a person waves for help for a while, then idles.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionStandUp : public EAction {
 public:
  // The free-spot search around the resting body.
  static constexpr float kFreeSearchRadius = 100.0f;
  static constexpr float kFreeSearchMargin = 0.5f;

  EActionStandUp() = default;
  ~EActionStandUp() override;

  // SetOwner (false when refused), the duration in seconds; an owner lying
  // as a rigid body leaves the simulation and moves to a free spot near it
  // (custom placement; without one it stays and "?Could not find free
  // position in action 'StandUp' ..." is logged); then it plays "standup3".
  bool Init(EGenericObject* owner, float durationSec);

  const char* GetClassName() const override { return "EActionStandUp"; }
  // Counts the step time; once the duration is reached the owner plays
  // "idle" and the result is 1, before 0.
  int Update() override;
  // The base fields, then floats duration, elapsed.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetDuration() const { return m_duration; }
  float GetElapsed() const { return m_elapsed; }

 private:
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
};

class EActionWaveHelp : public EAction {
 public:
  EActionWaveHelp() = default;
  ~EActionWaveHelp() override;

  // SetOwner (false when refused), the waving time in seconds.
  bool Init(EGenericObject* owner, float durationSec);

  const char* GetClassName() const override { return "EActionWaveHelp"; }
  // The first step ends at once (1) for an owner that is not a person and
  // plays "wavehelp" for a person; every step counts the time down, and
  // once below 0 the person idles and the result is 1.
  int Update() override;
  // Owner; Parameters[0].fValue = time left.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then float time left, bool first step.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetTimeLeft() const { return m_timeLeft; }

 private:
  float m_timeLeft = 0.0f;
  bool m_firstStep = true;
};
