#include "classes/ActionParticleEffects.h"

#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "world/serializer/ESerializer.h"

#include <limits>

namespace {

// The serializer's view of a live effect.
class EffectState : public EParticleEffectState {
 public:
  explicit EffectState(ParticleEffect* effect) : m_effect(effect) {}
  int PackedSize() const override {
    const size_t size = m_effect != nullptr ? m_effect->PackedSize() : 0;
    return size <= static_cast<size_t>(std::numeric_limits<int>::max()) ? static_cast<int>(size)
                                                                        : 0;
  }
  int Pack(uint8_t* buffer) override {
    const int size = PackedSize();
    if (m_effect == nullptr || size == 0) return 0;
    return static_cast<int>(m_effect->Pack(buffer, static_cast<size_t>(size)));
  }
  int Unpack(const uint8_t* buffer, int size) override {
    if (m_effect == nullptr || size <= 0) return 0;
    return static_cast<int>(m_effect->Unpack(buffer, static_cast<size_t>(size)));
  }

 private:
  ParticleEffect* m_effect;
};

}  // namespace

ParticleEffect* CreateActionEffect(const char* name) {
  ParticleManager* manager = ParticleManager::GetInstance();
  return manager != nullptr ? manager->CreateEffect(name) : nullptr;
}

void DestroyActionEffect(ParticleEffect*& effect) {
  if (effect == nullptr) return;
  ParticleManager* manager = ParticleManager::GetInstance();
  if (manager != nullptr) manager->DestroyEffect(effect);
  effect = nullptr;
}

void WriteActionEffect(ESerializer& serializer, ParticleEffect* effect) {
  serializer.WriteBool(effect != nullptr);
  if (effect == nullptr) return;
  EffectState state(effect);
  serializer.WriteParticleEffect(&state);
}

bool ReadActionEffect(ESerializer& serializer, ParticleEffect*& effect, const char* name) {
  bool present = false;
  serializer.ReadBool(&present);
  if (serializer.Failed()) return false;
  DestroyActionEffect(effect);
  if (!present) return true;
  effect = CreateActionEffect(name);
  if (effect != nullptr) {
    EffectState state(effect);
    serializer.ReadParticleEffect(&state);
  } else {
    // The state is read past so that the fields after it stay in place.
    uint8_t* data = nullptr;
    serializer.ReadBlob(&data);
    delete[] data;
  }
  return !serializer.Failed();
}
