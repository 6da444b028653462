/*
 * Keeps the current scene services and particle effect loader as plain pointers that are null
 * until Set is called, so callers must test them. EAnimationInfo::Resolve uses the scene to follow
 * a record's link to its animation entry.
 */
#include "world/prototypes/EPrototypeServices.h"

#include "world/prototypes/EAnimationInfo.h"

namespace {

EPrototypeSceneServices* g_prototypeScene = nullptr;
EParticleEffectLoader* g_particleLoader = nullptr;

}  // namespace

EPrototypeSceneServices* EPrototypeSceneServices::Get() {
  return g_prototypeScene;
}

void EPrototypeSceneServices::Set(EPrototypeSceneServices* scene) {
  g_prototypeScene = scene;
}

EParticleEffectLoader* EParticleEffectLoader::Get() {
  return g_particleLoader;
}

void EParticleEffectLoader::Set(EParticleEffectLoader* loader) {
  g_particleLoader = loader;
}

// A link of -1 means none. A link that cannot be followed also yields the record itself, so the
// result is never null.
EAnimationInfo* EAnimationInfo::Resolve() {
  if (links[1] == -1) return this;
  EPrototypeSceneServices* scene = EPrototypeSceneServices::Get();
  EAnimationInfo* entry = scene != nullptr ? scene->GetAnimationInfo(links[1]) : nullptr;
  return entry != nullptr ? entry : this;
}
