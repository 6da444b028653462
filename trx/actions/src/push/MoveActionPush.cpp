// The straight move's push, beside its class.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionMove.h"
#include "objects/core/EGenericObject.h"

EAction* EGenericObject::PushActionMove(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionMove>(this, mode, x, y, z);
}
