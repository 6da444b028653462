/*
 * Plays a particle effect at its owner's position for a set time. Init and SerializeFrom both send
 * the effect name through ResolveEffectName before they store it, so a saved name meets the same
 * checks as a fresh one. Update creates the effect when there is none yet, moves it along with the
 * owner and ends once the elapsed time passes the duration. The effect itself is not saved, so a
 * loaded action creates its own on the next Update, and the destructor gives it back to the
 * manager.
 */
#include "actions/classes/EActionEmitParticles.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "world/serializer/ESerializer.h"

#include <strings.h>

#include <string>

namespace {

const ActionClassRegistration<EActionEmitParticles> kEmitParticlesRegistration(
    "EActionEmitParticles");

constexpr const char* kEffectFolder = "Emitters";
constexpr const char* kEffectSuffix = ".xml";

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Compares whole segments between separators, so "a/../b" is refused while "a..b" passes. The last
// segment ends at the string's size, which puts start one past it and stops the loop.
bool HasParentSegment(const std::string& relative) {
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string::npos) end = relative.size();
    if (relative.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// Turns "mod:Emitters/fire/smoke.xml" into "fire/smoke". A name without a device keeps its suffix
// and goes straight to the final checks. The output is written only on success.
bool EActionEmitParticles::ResolveEffectName(const char* name, BLString& effectName) {
  if (name == nullptr || *name == '\0') return false;
  std::string relative = name;
  const size_t colon = relative.find(':');
  if (colon != std::string::npos) {
    const std::string device = relative.substr(0, colon);
    if (strcasecmp(device.c_str(), "mod") != 0 && strcasecmp(device.c_str(), "base") != 0)
      return false;
    relative.erase(0, colon + 1);
    // The device's own root may be written with a separator.
    if (!relative.empty() && IsSeparator(relative[0])) relative.erase(0, 1);
    const size_t folder = std::char_traits<char>::length(kEffectFolder);
    // The length test demands at least one character after the folder's separator, so "Emitters/"
    // is refused, and it keeps the index relative[folder] in range.
    if (relative.size() <= folder + 1 ||
        strncasecmp(relative.c_str(), kEffectFolder, folder) != 0 || !IsSeparator(relative[folder]))
      return false;
    relative.erase(0, folder + 1);
    const size_t suffix = std::char_traits<char>::length(kEffectSuffix);
    if (relative.size() > suffix &&
        strcasecmp(relative.c_str() + relative.size() - suffix, kEffectSuffix) == 0)
      relative.erase(relative.size() - suffix);
  }
  // An absolute path, or a device path that named nothing more.
  if (relative.empty() || IsSeparator(relative[0]) || relative.find(':') != std::string::npos ||
      HasParentSegment(relative))
    return false;
  effectName = relative.c_str();
  return true;
}

EActionEmitParticles::~EActionEmitParticles() {
  if (m_effect != nullptr) ParticleManager::GetInstance()->DestroyEffect(m_effect);
}

bool EActionEmitParticles::Init(EGenericObject* owner, const char* name, float timeSec) {
  if (!SetOwner(owner)) return false;
  if (!ResolveEffectName(name, m_effectName)) {
    BLGetConsole()->PrintLog("?EActionEmitParticles: effect name '%s' is outside the effect folder",
                             name != nullptr ? name : "");
    return false;
  }
  m_duration = timeSec;
  m_elapsed = 0.0f;
  return true;
}

int EActionEmitParticles::Update() {
  // Time is added before the test, so the step that passes the duration still positions the
  // effect. If CreateEffect returns null, the next step tries again.
  m_elapsed += EObjectGameServices::Get()->GetStepSeconds();
  if (m_effect == nullptr) m_effect = ParticleManager::GetInstance()->CreateEffect(m_effectName);
  EGenericObject* owner = GetOwner();
  if (m_effect != nullptr && owner != nullptr) m_effect->SetPosition(owner->GetObjectPosition());
  return m_elapsed > m_duration ? kFinished : kRunning;
}

void EActionEmitParticles::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
}

bool EActionEmitParticles::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteBLString(m_effectName);
  serializer.WriteFloat(m_duration);
  serializer.WriteFloat(m_elapsed);
  return !serializer.Failed();
}

bool EActionEmitParticles::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // The values go into locals first, so a failed read or a refused name leaves this class's fields
  // as they were.
  BLString name;
  float duration = 0.0f;
  float elapsed = 0.0f;
  serializer.ReadBLString(&name);
  serializer.ReadFloat(&duration);
  serializer.ReadFloat(&elapsed);
  if (serializer.Failed()) return false;
  // A save game is outside input as well.
  BLString resolved;
  if (!ResolveEffectName(name, resolved)) {
    BLGetConsole()->PrintLog("?EActionEmitParticles: effect name '%s' is outside the effect folder",
                             name.GetText());
    return false;
  }
  m_effectName = resolved;
  m_duration = duration;
  m_elapsed = elapsed;
  return true;
}
