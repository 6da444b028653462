// What the carrying, hoisting, hose, pulling, leading and street incident
// actions share: the persons they test, the infobar refresh, the carrier's
// voice, the script log, the free play's records and the paramedics'
// change to and from their stretcher prototype.
#pragma once

#include "actions/classes/ECarryActionServices.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/persons/EPerson.h"

#include <string>

namespace carry_actions {

inline EPerson* AsPerson(EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON ? static_cast<EPerson*>(object)
                                                                : nullptr;
}
inline EPerson* PersonById(int id) {
  return AsPerson(vehicle_actions::Person(id));
}
// A person goes back to its idle animation; other objects keep theirs.
inline void SetIdle(EGenericObject* object) {
  if (EPerson* person = AsPerson(object)) person->SetIdleAnimation();
}

// Contaminated by any kind.
bool IsContaminated(const EGenericObject* object);

// The infobar is refilled for the owner when it shows the owner or other
// (null: only the owner counts).
void RefreshInfobar(EGenericObject* owner, EGenericObject* other);

// The carrier's voice "push" at its position (persons only).
void PlayPushVoice(EGenericObject* owner);

// A line of the mission scripts' log, formatted.
void ScriptLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool IsFreeplay();

// The prototype file path split into device ("mod:"), directory (up to the
// last separator) and name (without its extension).
struct PrototypePath {
  std::string device;
  std::string directory;
  std::string name;
};
PrototypePath SplitPrototypePath(const char* path);

// The paramedics' stretcher prototype ("<name>injured.txp") and the way back
// (a name ending in "injured", without case, loses those 7 characters).
void ChangeToStretcherPrototype(EGenericObject* owner);
void ChangeFromStretcherPrototype(EGenericObject* owner);

// The height the carrying rules compare: z for an object placed on the
// floor, its height offset without floor placement.
float CarryHeight(const EGenericObject& object);
// The bounding box's height (max z minus min z).
float BoxHeight(const EGenericObject& object);

}  // namespace carry_actions
