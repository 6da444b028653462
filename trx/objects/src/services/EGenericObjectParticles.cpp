// The particle effect of a particle object: its emitter entity's effect
// from the particle manager, held and released, and its layers' values set
// against the base values the object kept when it was added to the scene.
#include "objects/core/EGenericObject.h"

#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleLayer.h"
#include "world/prototypes/EPrototype.h"

#include <algorithm>

namespace {

// The base values of a layer, in the order the setters scale them: birth
// rate, start and end speed, start and end size.
enum ParticleValue { kBirthrate, kSpeedStart, kSpeedEnd, kSizeStart, kSizeEnd };

ParticleEffect* EffectOf(const EPrototype* prototype, OstBaseEntity_cl* entity) {
  if (prototype == nullptr || !prototype->particle) return nullptr;
  auto* emitter = dynamic_cast<Emitter_cl*>(entity);
  return emitter != nullptr ? emitter->GetEffect() : nullptr;
}

// Every layer of the effect that has base values gets its description
// changed by change (description, base values).
template <class Change>
void ChangeLayers(ParticleEffect* effect, const BLArray<ParticleLayerParameters>& parameters,
                  Change change) {
  if (effect == nullptr) return;
  const int count = std::min(effect->GetLayerCount(), parameters.GetSize());
  for (int i = 0; i < count; ++i) {
    ParticleLayer* layer = effect->GetLayer(i);
    if (layer == nullptr) continue;
    ParticleLayerDesc desc;
    layer->GetParameters(desc);
    change(desc, parameters[i].values);
    layer->SetParameters(desc);
  }
}

}  // namespace

void EGenericObject::StoreParticleParameters() {
  m_particleParameters.Clear();
  ParticleEffect* effect = EffectOf(m_prototype, m_entity);
  if (effect == nullptr) return;
  // The array was emptied above: nothing to keep.
  m_particleParameters.SetSize(effect->GetLayerCount(), true);
  for (int i = 0; i < effect->GetLayerCount(); ++i) {
    ParticleLayerParameters& stored = m_particleParameters[i];
    const ParticleLayer* layer = effect->GetLayer(i);
    if (layer == nullptr) {
      stored = ParticleLayerParameters();
      continue;
    }
    const ParticleLayerDesc& desc = layer->GetDescription();
    stored.values[kBirthrate] = desc.birthrate;
    stored.values[kSpeedStart] = desc.speedStart;
    stored.values[kSpeedEnd] = desc.speedEnd;
    stored.values[kSizeStart] = desc.sizeStart;
    stored.values[kSizeEnd] = desc.sizeEnd;
  }
}

void EGenericObject::StartParticleEffect() {
  if (ParticleEffect* effect = EffectOf(m_prototype, m_entity)) effect->ResumeEmitting();
}

void EGenericObject::RestartFinishedParticleEffect() {
  ParticleEffect* effect = EffectOf(m_prototype, m_entity);
  if (effect != nullptr && effect->IsFinished()) effect->Restart();
}

void EGenericObject::StopParticleEffect() {
  if (ParticleEffect* effect = EffectOf(m_prototype, m_entity)) effect->StopEmitting();
}

void EGenericObject::SetParticleEffectStrength(float factor) {
  ChangeLayers(EffectOf(m_prototype, m_entity), m_particleParameters,
               [factor](ParticleLayerDesc& desc, const float* base) {
                 desc.birthrate = factor * base[kBirthrate];
               });
}

void EGenericObject::SetParticleEffectDirection(const OstVector_cl& direction) {
  ChangeLayers(EffectOf(m_prototype, m_entity), m_particleParameters,
               [&direction](ParticleLayerDesc& desc, const float*) {
                 desc.direction[0] = direction.x;
                 desc.direction[1] = direction.y;
                 desc.direction[2] = direction.z;
               });
}

void EGenericObject::SetParticleEffectSpeed(float factor) {
  ChangeLayers(EffectOf(m_prototype, m_entity), m_particleParameters,
               [factor](ParticleLayerDesc& desc, const float* base) {
                 desc.speedStart = factor * base[kSpeedStart];
                 desc.speedEnd = factor * base[kSpeedEnd];
               });
}

void EGenericObject::SetParticleEffectSize(float factor) {
  ChangeLayers(EffectOf(m_prototype, m_entity), m_particleParameters,
               [factor](ParticleLayerDesc& desc, const float* base) {
                 desc.sizeStart = factor * base[kSizeStart];
                 desc.sizeEnd = factor * base[kSizeEnd];
               });
}
