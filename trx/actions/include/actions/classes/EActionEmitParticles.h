// EActionEmitParticles: shows a named particle effect at its owner for a
// time of game time. The effect is made in the first step (again after
// loading, it is not saved) and destroyed with the action.
//
// The effect name comes from scripts: it must name an effect file of the
// effect folder in the mod or base device (see ResolveEffectName).
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class ParticleEffect;

class EActionEmitParticles : public EAction {
 public:
  EActionEmitParticles() = default;
  ~EActionEmitParticles() override;

  // SetOwner, then the effect name and the duration in seconds. False when
  // the owner is refused or the name does not resolve (logged with "?").
  bool Init(EGenericObject* owner, const char* name, float timeSec);

  const char* GetClassName() const override { return "EActionEmitParticles"; }
  // Adds the step time, makes the effect when there is none, places it at
  // the owner; finished (1) once the elapsed time exceeds the duration.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then effect name (string), duration and elapsed
  // (floats). A loaded name that does not resolve fails the read.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The name of the effect (its file "mod:Emitters/<name>.xml") that a
  // script's name stands for: a relative name as it is, or "mod:" or
  // "base:" followed by "Emitters/" (a leading separator allowed) and the
  // name, with or without ".xml". False, with effectName untouched, for a
  // null or empty name, an absolute path, any other device (a drive letter
  // included), a device path outside the effect folder and any ".."
  // segment ('/' and '\' both separate).
  static bool ResolveEffectName(const char* name, BLString& effectName);

  const BLString& GetEffectName() const { return m_effectName; }
  float GetDuration() const { return m_duration; }
  float GetElapsed() const { return m_elapsed; }
  ParticleEffect* GetEffect() const { return m_effect; }

 private:
  BLString m_effectName;
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
  ParticleEffect* m_effect = nullptr;
};
