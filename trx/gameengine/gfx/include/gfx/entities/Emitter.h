// Emitter_cl: a target entity that shows a particle effect of the particle
// manager at its place.
#pragma once

#include "gfx/entities/TargetEntity.h"

class ParticleEffect;

class Emitter_cl : public TargetEntity_cl {
  V_DECLARE_SERIAL(Emitter_cl)
 public:
  Emitter_cl();
  // The emitter owns its effect: deleting it destroys the effect.
  ~Emitter_cl() override;

  // After TargetEntity_cl's data: Active (unsigned 1 or 0), EmitterFile (a
  // 32-bit length and its characters) and whether there is an effect (int 1
  // or 0). Loading sets EmitterFile through SetVariablesByString and, when
  // an effect was stored and EmitterFile is set, creates it at the entity;
  // an inactive emitter's effect is terminated at once.
  void Serialize(VArchive& ar) override;
  void* GetClassPointer() const override;
  void SetClassPointer(void* pointer) override;
  const OstVariableList_t& GetVariableList() override;
  // When Active: creates the effect named EmitterFile at the entity.
  void InitFunction() override;
  // Moves and turns the effect with the entity and takes the effect's box
  // as the entity's visibility box.
  void OnThink() override;
  // Activates as a target (notifying the targets), sets Active, recreates
  // the effect and clears the target active flag again, so that every
  // activation notifies the targets.
  void Activate() override;

  static void BuildVarTable();
  static void DestroyVarTable();

  // The emitter's effect; null when it has none or when the particle
  // manager has destroyed it (DestroyAll, or DestroyEffect by another).
  ParticleEffect* GetEffect() const;
  bool IsEmitterActive() const { return m_bEmitterActive != 0; }
  const char* GetEmitterFile() const { return m_szEmitterFile; }

 private:
  void CreateEffect();
  void DestroyEffect();

  char m_szEmitterFile[GAME_ENTITY_TEXT_SIZE];
  int m_bEmitterActive;
  ParticleEffect* m_pEffect = nullptr;
};

VArchive& operator>>(VArchive& ar, Emitter_cl*& entity);
