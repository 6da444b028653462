#include "world/prototypes/EPrototypeServices.h"

#include "world/prototypes/EAnimationInfo.h"

namespace {

EPrototypeSceneServices* g_scene = nullptr;
EParticleEffectLoader* g_particles = nullptr;

}  // namespace

EPrototypeSceneServices* EPrototypeSceneServices::Get() {
  return g_scene;
}

void EPrototypeSceneServices::Set(EPrototypeSceneServices* scene) {
  g_scene = scene;
}

EParticleEffectLoader* EParticleEffectLoader::Get() {
  return g_particles;
}

void EParticleEffectLoader::Set(EParticleEffectLoader* loader) {
  g_particles = loader;
}

EAnimationInfo* EAnimationInfo::Resolve() {
  if (links[1] == -1) return this;
  EPrototypeSceneServices* scene = EPrototypeSceneServices::Get();
  EAnimationInfo* entry = scene != nullptr ? scene->GetAnimationInfo(links[1]) : nullptr;
  return entry != nullptr ? entry : this;
}
