// The game object's push methods of the turning, waiting and bookkeeping
// actions.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionSwitchAnim.h"
#include "actions/classes/EActionTag.h"
#include "actions/classes/EActionTurnTo.h"
#include "actions/classes/EActionUpdateEnteredHouse.h"
#include "actions/classes/EActionUsePath.h"
#include "actions/classes/EActionWait.h"
#include "objects/core/EGenericObject.h"

// The time is in seconds and goes on unchecked. As in the other pushes here, the helper's result
// is returned unchanged.
EAction* EGenericObject::PushActionWait(ActionInsertMode mode, float timeSec) {
  return PushActionInit<EActionWait>(this, mode, timeSec);
}

EAction* EGenericObject::PushActionTurnTo(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionTurnTo>(this, mode, x, y, z);
}

// Hands on the actor itself, where the overload above gives a fixed point. The pointer is not
// tested here, so a null reaches the action's side.
EAction* EGenericObject::PushActionTurnTo(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionTurnTo>(this, mode, target);
}

EAction* EGenericObject::PushActionSwitchAnim(ActionInsertMode mode, const char* animation) {
  return PushActionInit<EActionSwitchAnim>(this, mode, animation);
}

EAction* EGenericObject::PushActionTag(ActionInsertMode mode, const char* tag) {
  return PushActionInit<EActionTag>(this, mode, tag);
}

// The final false is an argument of the action that callers of this push cannot choose; a caller
// needing true would need another push.
EAction* EGenericObject::PushActionUsePath(ActionInsertMode mode, EPath* path, bool forward,
                                           float speed) {
  return PushActionInit<EActionUsePath>(this, mode, path, forward, speed, false);
}

// Takes the position and the house separately; neither is derived from or checked against the
// other here.
EAction* EGenericObject::PushActionUpdateEnteredHouse(ActionInsertMode mode,
                                                      const OstVector_cl& position,
                                                      EGenericObject* house) {
  return PushActionInit<EActionUpdateEnteredHouse>(this, mode, position, house);
}
