// The push methods of the arresting, aiming, shooting, turning, throwing,
// treating, standing-up, waving and dropping actions.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionAim.h"
#include "actions/classes/EActionDrop.h"
#include "actions/classes/EActionRotateTarget.h"
#include "actions/classes/EActionShoot.h"
#include "actions/classes/EActionStandUp.h"
#include "actions/classes/EActionThrow.h"
#include "actions/classes/EActionTreatPerson.h"
#include "objects/core/EGenericObject.h"

// Queues the actions for turning, standing up, waving, arresting, aiming, throwing, dropping,
// shooting and treating. Each method pushes a single action and returns it, or null when refused.
// Aiming is not chained: preparing, aiming, shooting and ending the aim are separate pushes, so
// the caller has to queue them in the order wanted. Targets and numbers are passed on unchecked,
// which leaves it to each action's Init to turn them down.
EAction* EGenericObject::PushActionRotateTarget(ActionInsertMode mode, EActor* target, float pitch,
                                                float yaw, float roll, float timeSec) {
  return PushActionInit<EActionRotateTarget>(this, mode, target, pitch, yaw, roll, timeSec);
}

EAction* EGenericObject::PushActionStandUp(ActionInsertMode mode, float durationSec) {
  return PushActionInit<EActionStandUp>(this, mode, durationSec);
}

EAction* EGenericObject::PushActionWaveHelp(ActionInsertMode mode, float timeSec) {
  return PushActionInit<EActionWaveHelp>(this, mode, timeSec);
}

// The queued action's class is EActionArrestPerson; code that searches the queue by class name, as
// the move planning does for its own classes, needs that name.
EAction* EGenericObject::PushActionArrest(ActionInsertMode mode, EActor* target, bool fight) {
  return PushActionInit<EActionArrestPerson>(this, mode, target, fight);
}

EAction* EGenericObject::PushActionPrepareAim(ActionInsertMode mode) {
  return PushActionOwned<EActionPrepareAim>(this, mode);
}

EAction* EGenericObject::PushActionAim(ActionInsertMode mode, EActor* target, float range) {
  return PushActionInit<EActionAim>(this, mode, target, range);
}

EAction* EGenericObject::PushActionAimEnd(ActionInsertMode mode) {
  return PushActionOwned<EActionAimEnd>(this, mode);
}

EAction* EGenericObject::PushActionThrow(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionThrow>(this, mode, x, y, z);
}

EAction* EGenericObject::PushActionThrowStone(ActionInsertMode mode, float x, float y, float z,
                                              float lifeSec) {
  return PushActionInit<EActionThrowStone>(this, mode, x, y, z, lifeSec);
}

// Takes no position, unlike PushActionDropWithCrane, so setting the owner is enough.
EAction* EGenericObject::PushActionDrop(ActionInsertMode mode) {
  return PushActionOwned<EActionDrop>(this, mode);
}

EAction* EGenericObject::PushActionDropWithCrane(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionDropWithCrane>(this, mode, x, y, z);
}

EAction* EGenericObject::PushActionRemoveEquipment(ActionInsertMode mode) {
  return PushActionOwned<EActionRemoveEquipment>(this, mode);
}

EAction* EGenericObject::PushActionShoot(ActionInsertMode mode, EActor* target) {
  // The default power: the console's, or a gangster's own.
  return PushActionInit<EActionShoot>(this, mode, target, -1.0f);
}

// The power is not checked here, so passing -1 gives the same action as the form without a power.
EAction* EGenericObject::PushActionShoot(ActionInsertMode mode, EActor* target, float power) {
  return PushActionInit<EActionShoot>(this, mode, target, power);
}

// The class behind this push is EActionTreatPerson, whether or not justStabilize is set.
EAction* EGenericObject::PushActionHeal(ActionInsertMode mode, EActor* target, bool justStabilize) {
  return PushActionInit<EActionTreatPerson>(this, mode, target, justStabilize);
}
