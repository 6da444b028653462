/*
 * Helpers shared by the carrying actions: tests on persons, calls into the game services, and the
 * swap between a paramedic's normal and stretcher prototypes. The swap works purely on file names:
 * the current path is split, the name gains or loses a suffix, and the object changes to the
 * resulting path.
 */
#include "classes/CarryActionSupport.h"

#include "baselib/console/BLConsole.h"
#include "objects/persons/EPersonServices.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>

namespace carry_actions {

// Null and objects that are not persons count as uncontaminated.
bool IsContaminated(const EGenericObject* object) {
  const auto* person = dynamic_cast<const EPerson*>(object);
  if (person == nullptr) return false;
  for (int type = 0; type < kContaminationTypeCount; ++type) {
    if (person->IsContaminated(static_cast<ContaminationType>(type))) return true;
  }
  return false;
}

void RefreshInfobar(EGenericObject* owner, EGenericObject* other) {
  EGenericObject* shown = ECarryActionServices::Get()->GetInfobarObject();
  if (shown == nullptr) return;
  if (shown == owner || (other != nullptr && shown == other)) {
    // The refresh is made for the owner even when the infobar shows the other object.
    EObjectGameServices::Get()->UpdateInfobarSelection(owner);
  }
}

void PlayPushVoice(EGenericObject* owner) {
  EPerson* person = AsPerson(owner);
  if (person == nullptr) return;
  const auto* prototype = dynamic_cast<const EPersonPrototype*>(person->GetPrototype());
  // Without a person prototype the voice falls back to -1 and the gender string to index 0.
  const int voice = prototype != nullptr ? prototype->voice : -1;
  const int gender = prototype != nullptr ? prototype->gender : 0;
  EPersonServices::Get()->PlayVoice(EObjectGameServices::Get()->GetIndexedString(gender), voice,
                                    "push", person->GetObjectPosition());
}

void ScriptLog(const char* format, ...) {
  // Longer lines are cut to 511 characters plus the terminator.
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  ECarryActionServices::Get()->ScriptLog(line);
}

bool IsFreeplay() {
  EObjectGameServices* game = EObjectGameServices::Get();
  return game->IsGameRunning() && game->IsFreeplay();
}

// Example: "mod:units/medic.txp" gives "mod:", "units/" and "medic". Device and directory keep
// their separators, so the parts can be joined again directly. Null gives three empty parts.
PrototypePath SplitPrototypePath(const char* path) {
  PrototypePath parts;
  std::string rest = path != nullptr ? path : "";
  const size_t colon = rest.find(':');
  if (colon != std::string::npos) {
    parts.device = rest.substr(0, colon + 1);
    rest.erase(0, colon + 1);
  }
  const size_t separator = rest.find_last_of("/\\");
  if (separator != std::string::npos) {
    parts.directory = rest.substr(0, separator + 1);
    rest.erase(0, separator + 1);
  }
  // The directory is already cut off, so a dot in a folder name does no harm. Only the last
  // extension goes: "a.b.txp" leaves "a.b".
  const size_t dot = rest.rfind('.');
  if (dot != std::string::npos) rest.erase(dot);
  parts.name = rest;
  return parts;
}

namespace {

const char* PrototypeFile(const EGenericObject* owner) {
  const EPrototype* prototype = owner->GetPrototype();
  return prototype != nullptr ? prototype->file.GetText() : nullptr;
}

}  // namespace

// Turns "units/medic.txp" into "units/medicinjured.txp". The suffix is added without looking for
// an existing one, so call this only on the normal prototype.
void ChangeToStretcherPrototype(EGenericObject* owner) {
  const char* file = PrototypeFile(owner);
  if (file == nullptr) return;
  const PrototypePath parts = SplitPrototypePath(file);
  const std::string path = parts.device + parts.directory + parts.name + "injured.txp";
  owner->ChangePrototype(path.c_str());
}

void ChangeFromStretcherPrototype(EGenericObject* owner) {
  const char* file = PrototypeFile(owner);
  if (file == nullptr) return;
  PrototypePath parts = SplitPrototypePath(file);
  constexpr size_t kSuffix = 7;  // "injured"
  // The size test keeps the pointer arithmetic inside the name. "medicInjured" has 12 characters
  // and is cut to the first 5, "medic"; a name without the suffix stays as it is.
  if (parts.name.size() >= kSuffix &&
      strcasecmp(parts.name.c_str() + parts.name.size() - kSuffix, "injured") == 0) {
    parts.name.erase(parts.name.size() - kSuffix);
  }
  const std::string path = parts.device + parts.directory + parts.name + ".txp";
  owner->ChangePrototype(path.c_str());
}

float CarryHeight(const EGenericObject& object) {
  return object.GetPlacement() != PLACEMENT_NONE ? object.GetObjectPosition().z
                                                 : object.GetPositionOffset();
}

float BoxHeight(const EGenericObject& object) {
  const OstBoundingBox_cl& box = object.GetBounds();
  return box.maxZ - box.minZ;
}

}  // namespace carry_actions
