// EActionRotateTarget: turns another object by the given angles, spread
// evenly over the given game time (scripts use it to swing doors, barriers
// and the like).
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActor;

class EActionRotateTarget : public EAction {
 public:
  EActionRotateTarget() = default;
  ~EActionRotateTarget() override;

  // SetOwner, then the target, the angles in degrees and the time in
  // seconds; false when the owner is refused, the target is null or the
  // time is not above 0.
  bool Init(EGenericObject* owner, EActor* target, float pitch, float yaw, float roll,
            float timeSec);

  const char* GetClassName() const override { return "EActionRotateTarget"; }
  // 1 once the time is used up, 2 when the target has gone; otherwise the
  // target turns by this step's share of the angles (the step time, or
  // what is left of the time when that is less) and 0.
  int Update() override;
  // Owner; Parameters[0].iValue = target id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int target id; floats total time, remaining
  // time, pitch, yaw, roll.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  float GetRemainingTime() const { return m_remainingTime; }

 private:
  int m_targetId = -1;
  float m_totalTime = 0.0f;
  float m_remainingTime = -0.1f;
  float m_pitch = 0.0f;
  float m_yaw = 0.0f;
  float m_roll = 0.0f;
};
