// The push methods of the helicopter flight actions.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionFlyTo.h"
#include "objects/core/EGenericObject.h"

EAction* EGenericObject::PushActionFlyTo(ActionInsertMode mode, float x, float y, float z,
                                         bool land, float headingDeg) {
  return PushActionInit<EActionFlyTo>(this, mode, x, y, z, land, headingDeg);
}
