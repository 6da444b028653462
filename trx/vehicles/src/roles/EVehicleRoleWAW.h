// EVehicleRoleWAW: the police water cannon vehicle. The prototype's child
// "cannon" becomes a turnable cannon on the vehicle. While the water is
// switched on (EActionWaterOn, EActionWaterOff) and the vehicle stands
// idle, the role picks the nearest free person within range every tick,
// turns the cannon towards it at most 5 degrees per tick and, once the
// remaining turn is below 2.5 degrees, shows the water jet with its sound
// and pushes the person with water energy. Without a target the cannon
// turns back towards the vehicle's front.
//
// targetId is 0 until the first tick and after OnDestroyed, which resets
// the cannon to the vehicle's rotation each tick; -1 after a tick without
// a target, when the cannon keeps its own rotation.
//
// Main thread only.
#pragma once

#include "objects/core/EObjectSoundServices.h"
#include "vehicles/vehicle/EVehicleRole.h"

#include <memory>

class EVehicle;
class EWaterJet;

class EVehicleRoleWAW : public EVehicleRole {
 public:
  static constexpr float kRange = 750.0f;
  static constexpr float kPower = 2.5f;
  // The most the cannon turns per tick, and the remaining turn below which
  // it counts as aimed, degrees.
  static constexpr float kTurnStep = 5.0f;
  static constexpr float kAimedTurn = 2.5f;
  // Without a target the cannon looks this far ahead of the vehicle.
  static constexpr float kLookAhead = 500.0f;
  static constexpr const char* kJetSound = "mod:Audio/FX/vehicles/extinguish01.wav";

  EVehicleRoleWAW(EVehicle& vehicle, int32_t type);
  // The jet deleted, the cannon out of the grid and deleted, the jet sound
  // stopped.
  ~EVehicleRoleWAW() override;

  // waterOn, targetId, range, power, cannon offset and rotation, nozzle,
  // the target's id (-1 for none), the jet sound. Reading finds the target
  // among the scene's game objects and starts the jet sound again when the
  // record says it played. False on a damaged record, which changes
  // nothing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  bool Start() override;
  // Nothing for a destroyed vehicle.
  bool Update() override;
  bool UpdateAttachments(const OstVector_cl& movement) override;
  void OnDestroyed() override;

  // The water switch (EActionWaterOn/Off; the scripts read it).
  bool IsWaterCannonActive() const { return m_waterOn; }
  void SetWaterOn(bool on) { m_waterOn = on; }

  EGenericObject* GetTarget() const { return m_target; }
  int32_t GetTargetId() const { return m_targetId; }
  float GetRange() const { return m_range; }
  EGenericObject* GetCannon() const { return m_cannon.object; }
  const OstVector_cl& GetNozzle() const { return m_nozzle; }
  EWaterJet* GetWaterJet() const { return m_jet.get(); }
  EObjectSoundServices::SampleId GetJetSound() const { return m_jetSound; }

  // The vehicle's water cannon role; null for a vehicle without one.
  static EVehicleRoleWAW* Of(const EVehicle* vehicle);

 private:
  bool CreateAttachment(const char* childName);
  // The cannon's rotation times the rotation of the Euler steps, each
  // column scaled back to unit length.
  void TurnCannon(float headingStep, float pitchStep);
  // One turn step towards the point; true when the step was below 2.5
  // degrees. True at once without a cannon.
  bool AimAt(const OstVector_cl& point);
  // The jet, sound and water energy on the target once aimed; else off.
  void Spray(EGenericObject* target);
  // The nearest person within range that is free: no squad member or
  // animal, not injured, arrested or inside a building.
  void FindTarget();
  void StopJetSound();

  bool m_waterOn = false;
  EGenericObject* m_target = nullptr;
  int32_t m_targetId = 0;
  float m_range = kRange;
  float m_power = kPower;
  // The cannon object with its offset and rotation from the child.
  Attachment m_cannon;
  OstVector_cl m_nozzle{0.0f, 0.0f, 0.0f};
  std::unique_ptr<EWaterJet> m_jet;
  EObjectSoundServices::SampleId m_jetSound = 0;
};
