// ParticleManager: owns every particle effect of the game (fires, smoke,
// water jets, weather, editor previews, the emitter entities). It reads the
// effect templates from the effect files in "mod:Emitters/" (the name
// followed by ".xml") once and keeps them by name (compared without regard
// to case), makes effects from them, updates every live effect once per
// frame and deletes effects when their owners ask. Made on first use (the
// GFX start-up creates it); DestroyAll runs at the GFX shut-down. Main
// thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

class ParticleEffect;
class ParticleEffectTemplate;

class ParticleManager : public BLSingleton {
 public:
  static constexpr const char* kEffectFolder = "mod:Emitters/";

  static ParticleManager* GetInstance();
  // Deletes the instance with every effect and template (tests).
  static void DestroyInstance();

  // The cached template of that name, else one read from
  // "mod:Emitters/<name>.xml". A template that read (a missing or unreadable
  // file reads as an empty template) is cached; one that failed (a document
  // without "effect") prints
  // "?ParticleManager::LoadParticleEffect("<name>"): invalid effect name"
  // while s_debug is on and is not cached, so the next request reads the
  // file again; an empty template of the manager's stands in for it. The
  // manager owns every template it answers; they live until DestroyAll.
  ParticleEffectTemplate* LoadParticleEffect(const char* name);
  // An effect from LoadParticleEffect's template.
  ParticleEffect* CreateEffect(const char* name);
  // A new live effect with one layer per template layer, in order, each at
  // the effect's position with its culling flag and set up from the layer's
  // description. Null for a null template. The manager owns the effect until
  // DestroyEffect or DestroyAll.
  ParticleEffect* CreateEffectFromTemplate(const ParticleEffectTemplate* effectTemplate);
  // Deletes a live effect with its layers; an effect the manager does not
  // hold (or null) is left alone.
  void DestroyEffect(ParticleEffect* effect);
  // ParticleEffect::Update on every live effect; finished effects stay until
  // their owners destroy them.
  void UpdateAll();
  // SetVisible(false) / SetVisible(true) on every live effect.
  void HideAll();
  void ShowAll();
  // Deletes every effect and every template.
  void DestroyAll();

  int GetEffectCount() const { return static_cast<int>(m_effects.size()); }
  bool IsLive(const ParticleEffect* effect) const;

 private:
  template <class T>
  friend class BLSingletonOf;
  ParticleManager();
  ~ParticleManager() override;

  std::map<BLString, std::unique_ptr<ParticleEffectTemplate>> m_templates;
  // Stands in for templates that failed to load.
  std::unique_ptr<ParticleEffectTemplate> m_emptyTemplate;
  // In creation order, so that updates draw their random numbers in an
  // order that repeats from run to run.
  std::vector<std::unique_ptr<ParticleEffect>> m_effects;
};
