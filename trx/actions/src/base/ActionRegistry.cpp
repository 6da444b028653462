/*
 * Answers two separate questions about a class name read as text: whether it is in a fixed table
 * of action names, and what new action object it makes. The table serves only the name test.
 * Creation goes through the class registry and never looks at the table, so a listed name still
 * yields null when no class is registered under it, and a registered action missing from the table
 * is created all the same.
 */
#include "actions/base/ActionRegistry.h"

#include "actions/base/EAction.h"

#include <cstring>

// The bound must match the number of names: a larger one would fill the end with null pointers,
// which the strcmp in IsActionClassName must not receive. The order carries no meaning for that
// scan.
const char* const kActionClassNames[kActionClassCount] = {
    "EActionPrepareAim",
    "EActionAim",
    "EActionAimEnd",
    "EActionAirExtinguish",
    "EActionArrestPerson",
    "EActionBasketDown",
    "EActionBasketUp",
    "EActionBecomeGangster",
    "EActionCallDog",
    "EActionCannonExtinguish",
    "EActionContaminationByVehicle",
    "EActionCool",
    "EActionCrossBridge",
    "EActionDeinstall",
    "EActionDeleteOwner",
    "EActionDisappear",
    "EActionRemoveEquipment",
    "EActionDive",
    "EActionDogDig",
    "EActionDogSearch",
    "EActionDoorSplinter",
    "EActionDrop",
    "EActionDropWithCrane",
    "EActionEmitParticles",
    "EActionEmptyBoat",
    "EActionEnableEffect",
    "EActionEnterBasket",
    "EActionEnterCar",
    "EActionEnterHouse",
    "EActionEquipWeapon",
    "EActionEvacuate",
    "EActionExamineVehicle",
    "EActionExecuteCommand",
    "EActionExtinguish",
    "EActionFightPerson",
    "EActionFindPath",
    "EActionFistFight",
    "EActionFlashExplosion",
    "EActionFlyTo",
    "EActionGetDog",
    "EActionGetEquipment",
    "EActionHalt",
    "EActionHeliFollow",
    "EActionInstall",
    "EActionInterruptAnim",
    "EActionJump",
    "EActionJumpOnPad",
    "EActionJumppadBlowup",
    "EActionLeaveCar",
    "EActionLeaveHouse",
    "EActionLeaveHouseByJumppad",
    "EActionLetDownOnRope",
    "EActionLiftPerson",
    "EActionLiftWithCrane",
    "EActionLiftWithRope",
    "EActionLightOn",
    "EActionLinkPerson",
    "EActionLoadUp",
    "EActionMove",
    "EActionMoveWithDog",
    "EActionMoveWithHose",
    "EActionNegotiate",
    "EActionNOP",
    "EActionObserve",
    "EActionOpenDoor",
    "EActionPickpocketing",
    "EActionPickUp",
    "EActionPull",
    "EActionPush",
    "EActionPutInBase",
    "EActionPutInCar",
    "EActionRedirect",
    "EActionRepair",
    "EActionReturnToBase",
    "EActionRotateTarget",
    "EActionSetStunned",
    "EActionShoot",
    "EActionShowHide",
    "EActionStandUp",
    "EActionStartFlightWithCar",
    "EActionStopPulling",
    "EActionStopUseCannon",
    "EActionSwitchAnim",
    "EActionTag",
    "EActionAskPerson",
    "EActionThrow",
    "EActionThrowStone",
    "EActionTrainMove",
    "EActionTreatPerson",
    "EActionTreeChopped",
    "EActionTurnBase",
    "EActionTurnTo",
    "EActionUnlinkPerson",
    "EActionUnload",
    "EActionUnloadPerson",
    "EActionUpdateEnteredHouse",
    "EActionUse",
    "EActionUseCannon",
    "EActionUseEquipment",
    "EActionUsePath",
    "EActionWait",
    "EActionWaterOff",
    "EActionWaterOn",
    "EActionWaveHelp",
    "EActionWolfAttack",
    "EActionWolfpackWait",
};

bool IsActionClassName(const char* name) {
  if (name == nullptr) return false;
  for (const char* known : kActionClassNames) {
    // The whole name must match, letter case included: "EActionWait" is found, "eactionwait" and
    // "EActionWai" are not.
    if (std::strcmp(known, name) == 0) return true;
  }
  return false;
}

// Null comes back for a null name, an unregistered one, or a class that is not an EAction, so
// callers must test the result before using it.
EAction* CreateAction(const char* className) {
  if (className == nullptr) return nullptr;
  ClassDescriptor* descriptor = ClassRegistry::GetInstance()->FindClass(className);
  if (descriptor == nullptr) return nullptr;
  RegisteredObject* object = descriptor->Create();
  // The registry also holds classes that are no actions (the interface's
  // elements): a saved queue naming one of them is as damaged as one
  // naming no class.
  EAction* action = dynamic_cast<EAction*>(object);
  // The rejected object was made just above and nobody else receives it here, so it is deleted to
  // avoid a leak; deleting null does nothing.
  if (action == nullptr) delete object;
  return action;
}
