// The push methods of the helicopter flight actions and of the traffic
// redirection.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionFlyTo.h"
#include "actions/classes/EActionRedirect.h"
#include "objects/core/EGenericObject.h"

// The heading is in degrees and is always handed on, whether or not land is set.
EAction* EGenericObject::PushActionFlyTo(ActionInsertMode mode, float x, float y, float z,
                                         bool land, float headingDeg) {
  return PushActionInit<EActionFlyTo>(this, mode, x, y, z, land, headingDeg);
}

// Takes no place or target; only the object and the mode go on.
EAction* EGenericObject::PushActionRedirect(ActionInsertMode mode) {
  return PushActionOwned<EActionRedirect>(this, mode);
}

// Hands on the target object itself and not a copy of its position, and does not test it for null.
EAction* EGenericObject::PushActionHeliFollow(ActionInsertMode mode, EGenericObject* target) {
  return PushActionInit<EActionHeliFollow>(this, mode, target);
}
