// The water actions besides the hand-held extinguishing:
// EActionAirExtinguish, a water-dropping aircraft's load soaking everything
// near a point in one step; EActionCannonExtinguish, the firefighter in a
// turntable ladder's basket spraying with the basket's cannon (or cooling
// a vehicle); EActionCool, a firefighter or a cannon vehicle pouring water
// on an object that can be cooled (OF_COOLABLE) so that it does not ignite.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EFireObject;
class EWaterJet;
class ParticleEffect;

class EActionAirExtinguish : public EAction {
 public:
  // Half the side of the soaked square around the drop point.
  static constexpr float kHalfSize = 1000.0f;

  EActionAirExtinguish() = default;
  // SetOwner, then the drop point. False when the owner is refused.
  bool Init(EGenericObject* owner, float x, float y, float z);

  const char* GetClassName() const override { return "EActionAirExtinguish"; }
  // Vehicles in the square take 50 damage, persons are hurt by 50, fire
  // objects lose 1000 energy; always 1.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The reserved int, then the drop point.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  const OstVector_cl& GetDropPoint() const { return m_drop; }

 private:
  OstVector_cl m_drop;
  int m_reserved = 0;
};

class EActionCannonExtinguish : public EAction {
 public:
  // How far from the basket a new target is looked for.
  static constexpr float kSearchRange = 750.0f;

  EActionCannonExtinguish() = default;
  // Destroys the spray effect and stops the sound.
  ~EActionCannonExtinguish() override;

  // SetOwner, the target's id, the energy per second (ten times that for
  // cooling) and the cool flag. While the target is in the scene the owner
  // must be a person whose vehicle has a role; it sprays from outside when
  // that role is set up at no building. False when refused.
  bool Init(EGenericObject* owner, EActor* target, float energy, bool cool);

  const char* GetClassName() const override { return "EActionCannonExtinguish"; }
  int Update() override;
  // The ladder's cannon forgets its fire object and goes off.
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // Target id, sprayed, energy, started, reserved float, fire object id,
  // from outside, cool, sound handle, spray effect. Reading starts the
  // cannon's loop again under a new handle.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  float GetEnergy() const { return m_energy; }
  bool IsFromOutside() const { return m_fromOutside; }
  bool HasSprayed() const { return m_sprayed; }
  EFireObject* GetCurrentFire() const { return m_fire; }
  int GetSoundHandle() const { return m_sound; }

 private:
  EGenericObject* LadderVehicle() const;
  bool IsLadderRole(const EGenericObject* vehicle) const;
  // The nearest burning object around the basket becomes the target (id
  // -1 when none does).
  void SearchNewTarget();
  int VehicleBranch(EGenericObject& target, EGenericObject* ladder);
  int End() const { return m_sprayed ? kFinished : kAbandonQueue; }

  int m_targetId = -1;
  EFireObject* m_fire = nullptr;
  bool m_sprayed = false;
  float m_energy = 0.0f;
  bool m_started = false;
  float m_reserved = 0.0f;
  bool m_fromOutside = false;
  bool m_cool = false;
  int m_sound = 0;
  ParticleEffect* m_spray = nullptr;
};

class EActionCool : public EAction {
 public:
  EActionCool() = default;
  // Destroys the spray effect and the jet and stops the sound.
  ~EActionCool() override;

  // SetOwner and the target's id. False when the owner is refused, the
  // target is null or cannot be cooled.
  virtual bool Init(EGenericObject* owner, EActor* target);

  const char* GetClassName() const override { return "EActionCool"; }
  // 0 while cooling; 1 when the target is gone or no longer coolable, out
  // of reach, or the owner cannot cool.
  int Update() override;
  // A cannon role forgets its target; a person with an extinguisher goes
  // back to its idle pose.
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // Target id, started, fire object id (-1), sound handle, the jet (origin,
  // orientation, target) and the spray effect. Reading makes the jet again
  // and starts the spraying sound again under a new handle, so that the
  // stale handle of the save is never stopped.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  int GetSoundHandle() const { return m_sound; }
  EWaterJet* GetWaterJet() const { return m_jet; }
  ParticleEffect* GetSprayEffect() const { return m_spray; }

 private:
  void StartUp();
  int UpdateCannon(EGenericObject& owner, EGenericObject& target);
  int UpdatePerson(EGenericObject& owner, EGenericObject& target);

  int m_targetId = -1;
  bool m_started = false;
  EFireObject* m_fire = nullptr;
  ParticleEffect* m_spray = nullptr;
  int m_sound = 0;
  EWaterJet* m_jet = nullptr;
};
