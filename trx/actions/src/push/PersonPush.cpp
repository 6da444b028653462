// The animation interruption's push methods; each follows the push
// protocol.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionInterruptAnim.h"
#include "objects/persons/EPerson.h"

// Queues an animation interruption in three forms, each ending in the Init of
// EActionInterruptAnim; the int idleAtEnd becomes a bool, so any nonzero value counts as true,
// while this shortest form passes false and the last one adds a duration.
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
