// The push methods of the jumps and jump pads, of waiting, showing and
// hiding, and of equipment use and falling trees.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionJump.h"
#include "actions/classes/EActionNOP.h"
#include "actions/classes/EActionTreeChopped.h"
#include "actions/classes/EActionUse.h"
#include "actions/classes/EActionUseEquipment.h"
#include "objects/core/EGenericObject.h"

// Queues jumps, waiting, showing and hiding, tree falls and equipment use on this object. Actions
// with arguments go through PushActionInit, which hands those arguments to the action's Init; the
// waiting action has none and goes through PushActionOwned. Callers must expect null, since a push
// can be refused and then leaves no action to work with. This form of the jump is the next one
// with freePosition fixed to false.
EAction* EGenericObject::PushActionJump(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionJump>(this, mode, x, y, z, false);
}

EAction* EGenericObject::PushActionJump(ActionInsertMode mode, float x, float y, float z,
                                        bool freePosition) {
  return PushActionInit<EActionJump>(this, mode, x, y, z, freePosition);
}

EAction* EGenericObject::PushActionJumpOnPad(ActionInsertMode mode, EGenericObject* jumpPad) {
  return PushActionInit<EActionJumpOnPad>(this, mode, jumpPad);
}

EAction* EGenericObject::PushActionJumppadBlowup(ActionInsertMode mode, EGenericObject* house) {
  return PushActionInit<EActionJumppadBlowup>(this, mode, house);
}

// There is nothing to initialise, so PushActionOwned sets the owner and no Init can turn the
// action down.
EAction* EGenericObject::PushActionNOP(ActionInsertMode mode) {
  return PushActionOwned<EActionNOP>(this, mode);
}

EAction* EGenericObject::PushActionShowHide(ActionInsertMode mode, bool hide) {
  return PushActionInit<EActionShowHide>(this, mode, hide);
}

EAction* EGenericObject::PushActionTreeChopped(ActionInsertMode mode,
                                               const OstVector_cl& direction) {
  return PushActionInit<EActionTreeChopped>(this, mode, direction);
}

EAction* EGenericObject::PushActionUse(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionUse>(this, mode, target);
}

// childId and timeSec must keep their order: int and float convert into each other, so a mix-up
// could still compile.
EAction* EGenericObject::PushActionUseEquipment(ActionInsertMode mode, EGenericObject* target,
                                                int childId, float timeSec) {
  return PushActionInit<EActionUseEquipment>(this, mode, target, childId, timeSec);
}
