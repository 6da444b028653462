// The pushes of the dog, wolf, fight, flash grenade, halt, asking,
// releasing and letting-go actions, beside their classes. Stunning and
// leading wait for their classes: until they exist those pushes refuse as
// the protocol's first step says and make nothing.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionContact.h"
#include "actions/classes/EActionDog.h"
#include "actions/classes/EActionFight.h"
#include "actions/classes/EActionWolf.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"

EAction* EGenericObject::PushActionCallDog(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionCallDog>(this, mode, target);
}

EAction* EGenericObject::PushActionDogDig(ActionInsertMode mode, float timeSec) {
  return PushActionInit<EActionDogDig>(this, mode, timeSec);
}

EAction* EGenericObject::PushActionDogSearch(ActionInsertMode mode) {
  return PushActionOwned<EActionDogSearch>(this, mode);
}

EAction* EGenericObject::PushActionWolfAttack(ActionInsertMode mode, EPerson* victim) {
  return PushActionInit<EActionWolfAttack>(this, mode, victim);
}

EAction* EGenericObject::PushActionWolfpackWait(ActionInsertMode mode, EActor* area, int packSize) {
  return PushActionInit<EActionWolfpackWait>(this, mode, area, packSize);
}

EAction* EGenericObject::PushActionFightPerson(ActionInsertMode mode, EPerson* victim) {
  return PushActionInit<EActionFightPerson>(this, mode, victim);
}

EAction* EGenericObject::PushActionFlashExplosion(ActionInsertMode mode, float delaySec) {
  return PushActionInit<EActionFlashExplosion>(this, mode, delaySec);
}

EAction* EGenericObject::PushActionEquipWeapon(ActionInsertMode mode, int draw) {
  return PushActionInit<EActionEquipWeapon>(this, mode, draw != 0);
}

EAction* EGenericObject::PushActionAskPerson(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionAskPerson>(this, mode, target);
}

EAction* EGenericObject::PushActionRelease(ActionInsertMode mode) {
  return PushActionOwned<EActionUnlinkPerson>(this, mode);
}

EAction* EGenericObject::PushActionStopPulling(ActionInsertMode mode) {
  return PushActionOwned<EActionStopPulling>(this, mode);
}
