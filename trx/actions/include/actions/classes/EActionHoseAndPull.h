// Three short person actions: a firefighter walks to a point back along its
// laid hose's bends (EActionMoveWithHose), a person takes hold of a heavy
// object to drag it behind itself (EActionPull), and a person shoves a
// physics object away from itself (EActionPush).
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EGenericObject;

class EActionMoveWithHose : public EAction {
 public:
  EActionMoveWithHose() = default;

  const char* GetClassName() const override { return "EActionMoveWithHose"; }
  // Never false (unless the owner is refused).
  bool Init(EGenericObject* owner, float x, float y, float z);
  // One step: the routes to the bends' corner points and to the target are
  // inserted after this action; finished.
  int Update() override;
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then x, y, z.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  const OstVector_cl& GetTarget() const { return m_target; }

 private:
  OstVector_cl m_target{0.0f, 0.0f, 0.0f};
};

class EActionPull : public EAction {
 public:
  static constexpr float kMaxDistance = 100.0f;

  // Not interruptible.
  EActionPull();

  const char* GetClassName() const override { return "EActionPull"; }
  // False when the target is null.
  bool Init(EGenericObject* owner, EGenericObject* target);
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then the target id; a loaded action starts over in
  // state 0.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  int GetState() const { return m_state; }

 private:
  int m_targetId = 0;
  int m_state = 0;
};

class EActionPush : public EAction {
 public:
  static constexpr float kMaxDistance = 100.0f;
  static constexpr float kDefaultPower = 200.0f;
  // The first save version that holds the power.
  static constexpr int kPowerVersion = 262;

  EActionPush() = default;

  const char* GetClassName() const override { return "EActionPush"; }
  // False when the target is null or the owner is not a person.
  bool Init(EGenericObject* owner, EGenericObject* target, float power);
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then target id and power (the power only in saves of
  // version 262 and later; older ones give 200).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  float GetPower() const { return m_power; }

 private:
  int m_targetId = 0;
  float m_power = kDefaultPower;
};
