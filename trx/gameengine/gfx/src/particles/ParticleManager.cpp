/*
 * Loads particle effect templates from XML by name, builds live effects from them and owns both.
 * Templates are cached by name, so a loaded file is not parsed again until DestroyAll empties the
 * cache. An effect gets its layers one by one from the template's descriptions when it is created.
 * Callers hold plain pointers, which DestroyAll makes invalid, as DestroyEffect does for one
 * effect.
 */
#include "gfx/particles/ParticleManager.h"

#include <algorithm>
#include <utility>

#include "baselib/console/BLConsole.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleEffectTemplate.h"
#include "gfx/particles/ParticleLayer.h"

namespace {
BLSingletonGuard<ParticleManager> g_particleManagerGuard;
}  // namespace

ParticleManager* ParticleManager::GetInstance() {
  return BLSingletonOf<ParticleManager>::Get();
}

void ParticleManager::DestroyInstance() {
  BLSingletonOf<ParticleManager>::Destroy();
}

ParticleManager::ParticleManager() : m_emptyTemplate(std::make_unique<ParticleEffectTemplate>()) {}

ParticleManager::~ParticleManager() {
  DestroyAll();
}

ParticleEffectTemplate* ParticleManager::LoadParticleEffect(const char* name) {
  const BLString key(name);
  auto found = m_templates.find(key);
  if (found != m_templates.end()) return found->second.get();

  auto effectTemplate = std::make_unique<ParticleEffectTemplate>();
  const BLString path("%s%s.xml", kEffectFolder, key);
  if (!effectTemplate->Load(path)) {
    BLGetConsole()->DebugPrintLog(
        "?ParticleManager::LoadParticleEffect(\"%s\"): invalid effect name", key);
    // A template that failed is empty; the manager's own empty one stands in,
    // so nothing is kept per failed request and the file is read again next
    // time.
    return m_emptyTemplate.get();
  }
  // The raw pointer is taken before the move, which leaves effectTemplate null; the template
  // itself stays at the same address.
  ParticleEffectTemplate* loaded = effectTemplate.get();
  m_templates.emplace(key, std::move(effectTemplate));
  return loaded;
}

ParticleEffect* ParticleManager::CreateEffect(const char* name) {
  return CreateEffectFromTemplate(LoadParticleEffect(name));
}

ParticleEffect* ParticleManager::CreateEffectFromTemplate(
    const ParticleEffectTemplate* effectTemplate) {
  if (effectTemplate == nullptr) return nullptr;
  auto effect = std::make_unique<ParticleEffect>();
  // A template without layers, such as the one returned for a failed load, still gives a live
  // effect and not null.
  for (int i = 0; i < effectTemplate->GetLayerCount(); ++i)
    effect->AddLayer(*effectTemplate->GetLayerDescription(i));
  m_effects.push_back(std::move(effect));
  return m_effects.back().get();
}

void ParticleManager::DestroyEffect(ParticleEffect* effect) {
  auto found = std::find_if(m_effects.begin(), m_effects.end(),
                            [effect](const auto& live) { return live.get() == effect; });
  // Null, or a pointer that is not in the list, matches nothing and is ignored.
  if (found != m_effects.end()) m_effects.erase(found);
}

// Compares addresses without following the pointer, so it can be asked about an effect already
// destroyed. If a new effect gets the same address, the old pointer counts as live again.
bool ParticleManager::IsLive(const ParticleEffect* effect) const {
  return std::any_of(m_effects.begin(), m_effects.end(),
                     [effect](const auto& live) { return live.get() == effect; });
}

void ParticleManager::UpdateAll() {
  for (const auto& effect : m_effects) effect->Update();
}

void ParticleManager::HideAll() {
  for (const auto& effect : m_effects) effect->SetVisible(false);
}

void ParticleManager::ShowAll() {
  for (const auto& effect : m_effects) effect->SetVisible(true);
}

void ParticleManager::DestroyAll() {
  m_effects.clear();
  m_templates.clear();
  // Cleared but not freed, because LoadParticleEffect still hands it out after a DestroyAll.
  m_emptyTemplate->Clear();
}
