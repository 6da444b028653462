// The persons' push methods: turning towards things, vehicles, equipment,
// shooting, stones, fights, animations and unloading. Each
// follows the push protocol; until its action class exists a push refuses
// as the protocol's first step says and makes nothing.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionInterruptAnim.h"
#include "objects/persons/EPerson.h"

EAction* EGenericObject::PushActionLeaveCar(ActionInsertMode mode, EGenericObject* vehicle) {
  (void)vehicle;
  return PushActionPlaceholder(this, mode);
}

EAction* EGenericObject::PushActionShoot(ActionInsertMode mode, EActor* target) {
  (void)target;
  return PushActionPlaceholder(this, mode);
}

EAction* EGenericObject::PushActionThrowStone(ActionInsertMode mode, float x, float y, float z,
                                              float lifeSec) {
  (void)x, (void)y, (void)z, (void)lifeSec;
  return PushActionPlaceholder(this, mode);
}

EAction* EGenericObject::PushActionInterruptAnim(ActionInsertMode mode, const char* animation) {
  return PushActionInit<EActionInterruptAnim>(this, mode, animation, false);
}

EAction* EGenericObject::PushActionInterruptAnim(ActionInsertMode mode, const char* animation,
                                                 int idleAtEnd) {
  return PushActionInit<EActionInterruptAnim>(this, mode, animation, idleAtEnd != 0);
}

EAction* EGenericObject::PushActionInterruptAnim(ActionInsertMode mode, const char* animation,
                                                 float durationSec, int idleAtEnd) {
  return PushActionInit<EActionInterruptAnim>(this, mode, animation, durationSec, idleAtEnd != 0);
}

EAction* EGenericObject::PushActionStandUp(ActionInsertMode mode, float durationSec) {
  (void)durationSec;
  return PushActionPlaceholder(this, mode);
}

EAction* EGenericObject::PushActionNOP(ActionInsertMode mode) {
  return PushActionPlaceholder(this, mode);
}
