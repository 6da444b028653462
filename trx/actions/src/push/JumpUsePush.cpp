// The push methods of the jumps and jump pads, of waiting, showing and
// hiding, and of equipment use and falling trees.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionNOP.h"
#include "objects/core/EGenericObject.h"

EAction* EGenericObject::PushActionNOP(ActionInsertMode mode) {
  return PushActionOwned<EActionNOP>(this, mode);
}

EAction* EGenericObject::PushActionShowHide(ActionInsertMode mode, bool hide) {
  return PushActionInit<EActionShowHide>(this, mode, hide);
}
