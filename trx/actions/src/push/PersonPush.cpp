// The persons' push methods: turning towards things, vehicles, equipment,
// extinguishing, shooting, stones, fights, animations and unloading. Each
// follows the push protocol; until its action class exists a push refuses
// as the protocol's first step says and makes nothing.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionInterruptAnim.h"
#include "objects/persons/EPerson.h"

EAction* EGenericObject::PushActionExtinguish(ActionInsertMode mode, EActor* target,
                                              float strength) {
  (void)target, (void)strength;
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
