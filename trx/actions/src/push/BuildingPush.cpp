// The push methods of the building, door and diving actions: entering,
// leaving and evacuating enterable buildings, the jump-pad escape, opening
// and breaking doors, and diving.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionDive.h"
#include "actions/classes/EActionDoorSplinter.h"
#include "actions/classes/EActionEnterHouse.h"
#include "actions/classes/EActionEvacuate.h"
#include "actions/classes/EActionLeaveHouseByJumppad.h"
#include "actions/classes/EActionOpenDoor.h"
#include "classes/PersonActionSupport.h"
#include "objects/core/EGenericObject.h"

// The house is not tested for null or for its kind here; the same holds for the other pushes in
// this file that take one.
EAction* EGenericObject::PushActionEnterHouse(ActionInsertMode mode, EGenericObject* house) {
  return PushActionInit<EActionEnterHouse>(this, mode, house);
}

EAction* EGenericObject::PushActionLeaveHouse(ActionInsertMode mode, EGenericObject* house) {
  return PushActionInit<EActionLeaveHouse>(this, mode, house);
}

// The jump pad's id is turned into an object now, at the push, and not when the action runs. What
// the lookup returns is handed on untested.
EAction* EGenericObject::PushActionLeaveHouseByJumppad(ActionInsertMode mode, EGenericObject* house,
                                                       int jumpPadId) {
  return PushActionInit<EActionLeaveHouseByJumppad>(this, mode, house, SceneGameObject(jumpPadId));
}

EAction* EGenericObject::PushActionEvacuate(ActionInsertMode mode, EGenericObject* house) {
  return PushActionInit<EActionEvacuate>(this, mode, house);
}

// Unlike the jump pad above, the door travels as its id and is not looked up here.
EAction* EGenericObject::PushActionOpenDoor(ActionInsertMode mode, EGenericObject* house,
                                            int doorId) {
  return PushActionInit<EActionOpenDoor>(this, mode, house, doorId);
}

// Takes the door id alone, without the house that PushActionOpenDoor asks for.
EAction* EGenericObject::PushActionDoorSplinter(ActionInsertMode mode, int doorId) {
  return PushActionInit<EActionDoorSplinter>(this, mode, doorId);
}

// The duration is in seconds and is passed on without a range check.
EAction* EGenericObject::PushActionDive(ActionInsertMode mode, float durationSec) {
  return PushActionInit<EActionDive>(this, mode, durationSec);
}
