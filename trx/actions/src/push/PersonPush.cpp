// The persons' push methods: turning towards things, vehicles, equipment,
// extinguishing, shooting, stones, fights, animations and unloading. Each
// follows the push protocol; until its action class exists a push refuses
// as the protocol's first step says and makes nothing.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionInterruptAnim.h"
#include "objects/persons/EPerson.h"

EAction* EPerson::PushActionLeaveCar(ActionInsertMode mode, EGenericObject* vehicle) {
  (void)vehicle;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionEnterCar(ActionInsertMode mode, EGenericObject* vehicle) {
  (void)vehicle;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionDogDig(ActionInsertMode mode, float timeSec) {
  (void)timeSec;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionEquipWeapon(ActionInsertMode mode, int draw) {
  (void)draw;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionExtinguish(ActionInsertMode mode, EActor* target, float strength) {
  (void)target, (void)strength;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionShoot(ActionInsertMode mode, EActor* target) {
  (void)target;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionThrowStone(ActionInsertMode mode, float x, float y, float z,
                                       float lifeSec) {
  (void)x, (void)y, (void)z, (void)lifeSec;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionFightPerson(ActionInsertMode mode, EPerson* victim) {
  (void)victim;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionWolfAttack(ActionInsertMode mode, EPerson* victim) {
  (void)victim;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionInterruptAnim(ActionInsertMode mode, const char* animation) {
  return PushActionInit<EActionInterruptAnim>(this, mode, animation, false);
}

EAction* EPerson::PushActionInterruptAnim(ActionInsertMode mode, const char* animation,
                                          int idleAtEnd) {
  return PushActionInit<EActionInterruptAnim>(this, mode, animation, idleAtEnd != 0);
}

EAction* EPerson::PushActionInterruptAnim(ActionInsertMode mode, const char* animation,
                                          float durationSec, int idleAtEnd) {
  return PushActionInit<EActionInterruptAnim>(this, mode, animation, durationSec, idleAtEnd != 0);
}

EAction* EPerson::PushActionStandUp(ActionInsertMode mode, float durationSec) {
  (void)durationSec;
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionUnloadPerson(ActionInsertMode mode) {
  return PushActionPlaceholder(this, mode);
}

EAction* EPerson::PushActionNOP(ActionInsertMode mode) {
  return PushActionPlaceholder(this, mode);
}
