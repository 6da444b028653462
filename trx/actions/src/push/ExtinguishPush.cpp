// The push methods of the extinguishing, cooling and water cannon actions
// and of the turntable ladder's basket.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionBasket.h"
#include "actions/classes/EActionCool.h"
#include "actions/classes/EActionExtinguish.h"
#include "actions/classes/EActionTurnBase.h"
#include "objects/core/EGenericObject.h"

// The strength is handed on as given; neither it nor the target is tested here.
EAction* EGenericObject::PushActionExtinguish(ActionInsertMode mode, EActor* target,
                                              float strength) {
  return PushActionInit<EActionExtinguish>(this, mode, target, strength);
}

// Aims at a point instead of an actor, so unlike PushActionExtinguish it has no target pointer
// that could be null.
EAction* EGenericObject::PushActionAirExtinguish(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionAirExtinguish>(this, mode, x, y, z);
}

// The cool flag is an argument of the cannon's action; PushActionCool below creates an action of a
// different class.
EAction* EGenericObject::PushActionCannonExtinguish(ActionInsertMode mode, EActor* target,
                                                    float energy, bool cool) {
  return PushActionInit<EActionCannonExtinguish>(this, mode, target, energy, cool);
}

EAction* EGenericObject::PushActionCool(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionCool>(this, mode, target);
}

EAction* EGenericObject::PushActionTurnBase(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionTurnBase>(this, mode, target);
}

// Starting and stopping are two action classes without arguments, not one class with a flag. The
// water pushes below are split in the same way.
EAction* EGenericObject::PushActionUseCannon(ActionInsertMode mode) {
  return PushActionOwned<EActionUseCannon>(this, mode);
}

EAction* EGenericObject::PushActionStopUseCannon(ActionInsertMode mode) {
  return PushActionOwned<EActionStopUseCannon>(this, mode);
}

EAction* EGenericObject::PushActionWaterOn(ActionInsertMode mode) {
  return PushActionOwned<EActionWaterOn>(this, mode);
}

EAction* EGenericObject::PushActionWaterOff(ActionInsertMode mode) {
  return PushActionOwned<EActionWaterOff>(this, mode);
}

// The ladder is accepted as a plain EActor, with no test of its kind here.
EAction* EGenericObject::PushActionEnterBasket(ActionInsertMode mode, EActor* ladder) {
  return PushActionInit<EActionEnterBasket>(this, mode, ladder);
}

EAction* EGenericObject::PushActionBasketUp(ActionInsertMode mode) {
  return PushActionOwned<EActionBasketUp>(this, mode);
}

// Needs a point, while PushActionBasketUp takes none.
EAction* EGenericObject::PushActionBasketDown(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionBasketDown>(this, mode, x, y, z);
}

// Takes no target, so the caller cannot say here what is to be deinstalled.
EAction* EGenericObject::PushActionDeinstall(ActionInsertMode mode) {
  return PushActionOwned<EActionDeinstall>(this, mode);
}
