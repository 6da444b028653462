/*
 * Creates, destroys, saves and loads the particle effects of actions through the particle manager.
 * Writer and reader must agree on the flag and the state that follows it.
 */
#include "classes/ActionParticleEffects.h"

#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "world/serializer/EParticleEffectSaveState.h"
#include "world/serializer/ESerializer.h"

ParticleEffect* CreateActionEffect(const char* name) {
  ParticleManager* manager = ParticleManager::GetInstance();
  return manager != nullptr ? manager->CreateEffect(name) : nullptr;
}

// Takes the pointer by reference to null it, so a second call does nothing. Without a manager the
// pointer is merely dropped.
void DestroyActionEffect(ParticleEffect*& effect) {
  if (effect == nullptr) return;
  ParticleManager* manager = ParticleManager::GetInstance();
  if (manager != nullptr) manager->DestroyEffect(effect);
  effect = nullptr;
}

void WriteActionEffect(ESerializer& serializer, ParticleEffect* effect) {
  serializer.WriteBool(effect != nullptr);
  if (effect == nullptr) return;
  EParticleEffectSaveState state(effect);
  serializer.WriteParticleEffect(&state);
}

bool ReadActionEffect(ESerializer& serializer, ParticleEffect*& effect, const char* name) {
  bool present = false;
  serializer.ReadBool(&present);
  if (serializer.Failed()) return false;
  // Done only after the flag was read, so a stream that fails there leaves the old effect in
  // place.
  DestroyActionEffect(effect);
  if (!present) return true;
  effect = CreateActionEffect(name);
  if (effect != nullptr) {
    EParticleEffectSaveState state(effect);
    serializer.ReadParticleEffect(&state);
  } else {
    // The state is read past so that the fields after it stay in place.
    uint8_t* data = nullptr;
    // ReadBlob allocates the array and this function frees it.
    serializer.ReadBlob(&data);
    delete[] data;
  }
  return !serializer.Failed();
}
