// EActionExtinguish: a firefighter with a fire extinguisher or a fire hose,
// or a vehicle whose role has a water cannon, puts water on a burning
// object. Every step it checks that the target is still there, burning and
// in reach, picks one of its fire objects, turns the unit, the hose's jet or
// the extinguisher's spray towards it and takes energy out of the fire.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActor;
class EFireObject;
class EWaterJet;
class ParticleEffect;

class EActionExtinguish : public EAction {
 public:
  EActionExtinguish() = default;
  // Destroys the spray effect and the jet and stops the sound.
  ~EActionExtinguish() override;

  // SetOwner, then the target's id and the strength (energy per second
  // taken out of the fire). False when the owner is refused or the target
  // is null.
  bool Init(EGenericObject* owner, EActor* target, float strength);

  const char* GetClassName() const override { return "EActionExtinguish"; }
  // 0 while spraying (or waiting for a cannon to turn); the ending is 1
  // when water was applied, else 2; 2 when the target is gone or loaded.
  int Update() override;
  // A cannon role forgets its target; a person with an extinguisher or a
  // hose goes idle.
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // Target id, sprayed, inside, strength, started, fire object id, the
  // spray effect, sound handle. Reading a sound handle above 0 starts the
  // spraying sound again under a new handle; the jet is made anew in the
  // next step.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  EFireObject* GetCurrentFire() const { return m_fire; }
  bool HasSprayed() const { return m_sprayed; }
  bool IsInside() const { return m_inside; }
  int GetSoundHandle() const { return m_sound; }
  EWaterJet* GetWaterJet() const { return m_jet; }
  ParticleEffect* GetSprayEffect() const { return m_spray; }

 private:
  // 0 keep spraying, 2 target gone; otherwise End().
  int CheckTarget();
  // The first step of a person: animation, spray effect or jet.
  void StartEffects();
  void AimPerson(EGenericObject& owner);
  int End() const { return m_sprayed ? kFinished : kAbandonQueue; }
  float Range(const EGenericObject& owner) const;

  int m_targetId = -1;
  EFireObject* m_fire = nullptr;
  bool m_sprayed = false;
  bool m_inside = false;
  float m_strength = 0.0f;
  bool m_started = false;
  int m_sound = 0;
  ParticleEffect* m_spray = nullptr;
  EWaterJet* m_jet = nullptr;
};
