// EActionDisappear: after a delay of game time the owner sinks into the
// ground at 3 units per second until it lies 1.2 times its height below
// the ground, then it leaves play.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionDisappear : public EAction {
 public:
  // The sinking speed in units per second of game time, and the depth
  // below the ground in heights of the owner's bounding box.
  static constexpr float kSinkSpeed = 3.0f;
  static constexpr float kDepthFactor = 1.2f;

  enum State : int { kWaiting = 0, kStartSinking = 1, kSinking = 2 };

  EActionDisappear() = default;
  ~EActionDisappear() override;

  // SetOwner, then the delay in seconds, waiting; false only when the owner
  // is refused.
  bool Init(EGenericObject* owner, float timeSec);

  const char* GetClassName() const override { return "EActionDisappear"; }
  // The delay counts down every step; once it is over the owner loses its
  // floor placement, its height offset starts at its z and goes down by
  // 3 per second to the end height; there it leaves play (3).
  int Update() override;
  // Parameters[0].fValue the delay, [1].fValue the end height.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then delay (float), state (int), end height (float).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetDelay() const { return m_delay; }
  int GetState() const { return m_state; }
  float GetEndHeight() const { return m_endHeight; }

 private:
  float m_delay = 0.0f;
  int m_state = kWaiting;
  float m_endHeight = 0.0f;
};
