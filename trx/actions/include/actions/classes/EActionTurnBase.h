// Ladder aiming and the water cannons:
// EActionTurnBase, the firefighter in a turntable ladder's basket aiming
// the ladder at a target (retract, pitch, turn, extend);
// EActionUseCannon and EActionStopUseCannon, taking hold of the basket's
// cannon and letting it go; EActionWaterOn and EActionWaterOff, the water
// cannon vehicle switching its cannon.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EActor;

class EActionTurnBase : public EAction {
 public:
  // The states.
  static constexpr int kRetract = 0;
  static constexpr int kPitch = 1;
  static constexpr int kTurn = 2;
  static constexpr int kExtend = 3;
  static constexpr int kDone = 4;

  EActionTurnBase() = default;
  // Stops the winch sound.
  ~EActionTurnBase() override;

  // SetOwner (the basket person) and the target's id; state 0, target
  // pitch -30, turn 0, extension 0, start extension 30. False when the
  // owner is refused or the target is null.
  bool Init(EGenericObject* owner, EActor* target);

  const char* GetClassName() const override { return "EActionTurnBase"; }
  // One ladder move per step; 1 when aimed (or nothing to move), 2 when
  // the target, the owner or its vehicle is gone, or the cannon already
  // reaches the target of a ladder set up at a building.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // Target id, state, recompute, target pitch, turn and extension, start
  // extension, started, sound handle. Reading a sound handle other than 0
  // starts the winch again under a new handle.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  float GetTargetPitch() const { return m_targetPitch; }
  float GetTargetTurn() const { return m_targetTurn; }
  float GetTargetExtension() const { return m_targetExtension; }
  int GetSoundHandle() const { return m_sound; }

 private:
  // The aim point, its offset from the ladder's base and the missing
  // length; false when a part is missing.
  struct Aim {
    OstVector_cl point;
    OstVector_cl fromBase;
    float deficit = 0.0f;
    bool high = true;
  };
  bool ComputeAim(EGenericObject& target, EGenericObject& vehicle, bool forTargets, Aim& aim) const;
  // The pitch and the turn towards the aim (the turn kept within 180 of
  // the current one).
  void AimAngles(const Aim& aim, EGenericObject& vehicle, float& pitch, float& turn) const;
  bool NeedsTurning(EGenericObject* target, EGenericObject* vehicle) const;
  // -1 goes on; otherwise the action ends with that result.
  int ComputeTargets(EGenericObject& target, EGenericObject& vehicle);

  int m_targetId = -1;
  int m_state = kRetract;
  bool m_recompute = false;
  bool m_started = false;
  float m_targetPitch = -30.0f;
  float m_targetTurn = 0.0f;
  float m_targetExtension = 0.0f;
  float m_startExtension = 30.0f;
  int m_sound = 0;
};

class EActionUseCannon : public EAction {
 public:
  const char* GetClassName() const override { return "EActionUseCannon"; }
  // The person holds the cannon and it goes on; 2 (the queue ends), or 1
  // when the person, its vehicle or the role is missing.
  int Update() override;
};

class EActionStopUseCannon : public EAction {
 public:
  const char* GetClassName() const override { return "EActionStopUseCannon"; }
  // The person goes idle, the cannon off and unturned, and the person
  // takes the cannon's rotation; 2, or 1 when a part is missing.
  int Update() override;
};

class EActionWaterOn : public EAction {
 public:
  const char* GetClassName() const override { return "EActionWaterOn"; }
  // 1 with the water cannon vehicle's cannon on; 2 for any other vehicle.
  int Update() override;
};

class EActionWaterOff : public EAction {
 public:
  const char* GetClassName() const override { return "EActionWaterOff"; }
  // 1 with the cannon off; 2 for any other vehicle.
  int Update() override;
};
