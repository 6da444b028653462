// A live particle effect as the serializer packs and unpacks it. Without an
// effect it packs nothing and takes nothing; a record that must read an
// effect's block through without an effect overrides Unpack.
#pragma once

#include "world/serializer/ESerializer.h"

class ParticleEffect;

class EParticleEffectSaveState : public EParticleEffectState {
 public:
  explicit EParticleEffectSaveState(ParticleEffect* effect) : m_effect(effect) {}
  // The effect's packed size, 0 when it has none or it does not fit an int.
  int PackedSize() const override;
  int Pack(uint8_t* buffer) override;
  // 0 without an effect or bytes; else what the effect took.
  int Unpack(const uint8_t* buffer, int size) override;

 protected:
  ParticleEffect* m_effect;
};
