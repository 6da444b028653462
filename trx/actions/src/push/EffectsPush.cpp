// The push methods of the object state and effect actions and of the
// repair, return-to-base and light mast actions.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionBecomeGangster.h"
#include "actions/classes/EActionDeleteOwner.h"
#include "actions/classes/EActionDisappear.h"
#include "actions/classes/EActionEmitParticles.h"
#include "actions/classes/EActionEnableEffect.h"
#include "actions/classes/EActionLightOn.h"
#include "actions/classes/EActionRepair.h"
#include "actions/classes/EActionReturnToBase.h"
#include "objects/core/EGenericObject.h"

// The behaviour is a plain number that is neither converted nor range-checked here.
EAction* EGenericObject::PushActionBecomeGangster(ActionInsertMode mode, int behaviour,
                                                  bool fleeing) {
  return PushActionInit<EActionBecomeGangster>(this, mode, behaviour, fleeing);
}

// The object handed over is the one this is called on, so a caller should not count on it
// outliving the action.
EAction* EGenericObject::PushActionDeleteOwner(ActionInsertMode mode) {
  return PushActionOwned<EActionDeleteOwner>(this, mode);
}

// The time is in seconds and is passed on as given, zero and negative values included.
EAction* EGenericObject::PushActionDisappear(ActionInsertMode mode, float timeSec) {
  return PushActionInit<EActionDisappear>(this, mode, timeSec);
}

// The name is passed as a plain pointer with no test for null or empty, followed by the time in
// seconds.
EAction* EGenericObject::PushActionEmitParticles(ActionInsertMode mode, const char* name,
                                                 float timeSec) {
  return PushActionInit<EActionEmitParticles>(this, mode, name, timeSec);
}

// One action class serves both values of the flag, so there is no separate push for disabling.
EAction* EGenericObject::PushActionEnableEffect(ActionInsertMode mode, bool enable) {
  return PushActionInit<EActionEnableEffect>(this, mode, enable);
}

EAction* EGenericObject::PushActionRepair(ActionInsertMode mode, EGenericObject* vehicle) {
  return PushActionInit<EActionRepair>(this, mode, vehicle);
}

// Names no base: only the object and the mode are handed over.
EAction* EGenericObject::PushActionReturnToBase(ActionInsertMode mode) {
  return PushActionOwned<EActionReturnToBase>(this, mode);
}

// Works like PushActionEnableEffect, with the flag as the action's single argument.
EAction* EGenericObject::PushActionLightOn(ActionInsertMode mode, bool on) {
  return PushActionInit<EActionLightOn>(this, mode, on);
}
