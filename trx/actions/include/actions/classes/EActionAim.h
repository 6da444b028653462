// The police's arresting and aiming actions.
//   EActionArrestPerson: walks up to a person, optionally fights it down,
//     and arrests it (the officer then leads it).
//   EActionPrepareAim: a sharpshooter kneels with the rifle and, while
//     selected, keeps turning to the world point under the mouse cursor.
//   EActionAim: a sharpshooter kneels and aims at a target with a small
//     crosshair on it while the target stays in range and aimable.
//   EActionAimEnd: the sharpshooter stands up again; not interruptible.
// The aiming actions take the player commands "MoveTo", "EnterCar" and
// "EnterHouse" (EActionAim also "OpenDoor") away while they run.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

#include <memory>

class EActor;
class ECrossMarker;

class EActionArrestPerson : public EAction {
 public:
  enum State : int { kApproach = 0, kCloseIn = 1, kLink = 2, kDone = 3 };
  // Within this edge-to-edge distance the officer is close.
  static constexpr float kCloseDistance = 10.0f;

  EActionArrestPerson() = default;
  ~EActionArrestPerson() override;

  // SetOwner; false when refused or for a null target; the target's id,
  // the fight flag, approaching.
  bool Init(EGenericObject* owner, EActor* target, bool fight);

  const char* GetClassName() const override { return "EActionArrestPerson"; }
  // 2 (with "?target to arrest not found.") when the target has gone, and
  // 2 unless it is a person standing normally outside vehicles; then the
  // approach, the turn, the optional fist fight, the linking and the idle
  // animation, one state per step; 1 at the end.
  int Update() override;
  // Owner; Parameters[0].iValue = target id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int target id, bool fight, int state.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetTargetId() const { return m_targetId; }
  bool GetFight() const { return m_fight; }

 private:
  int m_state = kApproach;
  int m_targetId = -1;
  bool m_fight = false;
};

class EActionPrepareAim : public EAction {
 public:
  enum State : int { kKneel = 0, kWaitForKneel = 1, kAiming = 2 };
  // Cursor points nearer than this (horizontally) do not turn the owner.
  static constexpr float kMinTurnDistance = 50.0f;

  EActionPrepareAim() = default;
  ~EActionPrepareAim() override;

  // Persons only (the base takes any other owner, the result is false).
  bool SetOwner(EGenericObject* owner) override;
  const char* GetClassName() const override { return "EActionPrepareAim"; }
  // Kneels, then aims: selected, it turns to the cursor's world point;
  // deselected, it goes back to "kneelrifleidle". Always 0: the action
  // ends only when it is removed or replaced.
  int Update() override;
  // The three commands enabled again.
  void Finish(bool aborted) override;
  // The base fields, then int state.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }

 private:
  int m_state = kKneel;
};

class EActionAim : public EAction {
 public:
  enum State : int { kKneel = 0, kWaitForKneel = 1, kAiming = 2, kResume = 3 };
  static constexpr float kDefaultRange = 2500.0f;
  // The crosshair sits this high above the target's origin, in its axes.
  static constexpr float kAimHeight = 80.0f;

  EActionAim();
  ~EActionAim() override;

  // SetOwner; false when refused or for a null target; the target's id and
  // the range (3D distance).
  bool Init(EGenericObject* owner, EActor* target, float range);

  const char* GetClassName() const override { return "EActionAim"; }
  // 2 when the target has gone (the owner idles, aims at nothing); while
  // the target is aimable the crosshair follows it; once it is not, an
  // EActionAimEnd is appended and the result is 1.
  int Update() override;
  // The four commands enabled again; the crosshair stays until the action
  // is destroyed.
  void Finish(bool aborted) override;
  // Owner; Parameters[0].iValue = target id, [1].iValue = state,
  // [2].fValue = range.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int target id, int state, float range. The
  // crosshair is not saved; an aiming action makes it again in its next
  // step.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetTargetId() const { return m_targetId; }
  float GetRange() const { return m_range; }
  const ECrossMarker* GetCrosshair() const { return m_crosshair.get(); }

 private:
  bool IsAimable(const EGenericObject& target) const;
  void PlaceCrosshair(const OstVector_cl& at);

  int m_targetId = -1;
  int m_state = kKneel;
  float m_range = kDefaultRange;
  std::unique_ptr<ECrossMarker> m_crosshair;
};

class EActionAimEnd : public EAction {
 public:
  // Not interruptible.
  EActionAimEnd();
  ~EActionAimEnd() override;

  // Persons only (the base takes any other owner, the result is false).
  bool SetOwner(EGenericObject* owner) override;
  const char* GetClassName() const override { return "EActionAimEnd"; }
  // Unless done is set: the owner aims at nothing and plays "standrifle".
  // Always 1.
  int Update() override;
  // Owner; Parameters[0].iValue = done.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int done.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

 private:
  int m_done = 0;
};
