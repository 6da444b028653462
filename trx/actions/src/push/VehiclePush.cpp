// The push methods of the vehicle, boat, bridge, unloading and train
// actions.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionContaminationByVehicle.h"
#include "actions/classes/EActionCrossBridge.h"
#include "actions/classes/EActionEmptyBoat.h"
#include "actions/classes/EActionEnterCar.h"
#include "actions/classes/EActionStartFlightWithCar.h"
#include "actions/classes/EActionTrainMove.h"
#include "actions/classes/EActionUnload.h"
#include "objects/core/EGenericObject.h"

// Queues bridge crossing, entering a car, emptying a boat, contamination, unloading, flight and
// train movement. Only the bridge crossing checks its argument before pushing; the others hand
// theirs to Init as they come. Because that check stands ahead of PushActionInit, a wrong actor
// leaves the queue untouched even with ACTION_NEWLIST. PushMovePlan relies on it, as it passes the
// step's actor without looking at its type.
EAction* EGenericObject::PushActionCrossBridge(ActionInsertMode mode, EActor* bridge) {
  // Nothing to cross without a bridge install point: no action is made.
  if (bridge == nullptr || bridge->GetType() != ACTOR_BRIDGEINSTALLPOINT) return nullptr;
  return PushActionInit<EActionCrossBridge>(this, mode, bridge);
}

// The target is a plain EActor and is neither cast nor checked here, so Init receives a null as
// well.
EAction* EGenericObject::PushActionEnterCar(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionEnterCar>(this, mode, target);
}

EAction* EGenericObject::PushActionEmptyBoat(ActionInsertMode mode) {
  return PushActionOwned<EActionEmptyBoat>(this, mode);
}

EAction* EGenericObject::PushActionContaminationByVehicle(ActionInsertMode mode,
                                                          EGenericObject* vehicle,
                                                          int contaminationType, float radius) {
  return PushActionInit<EActionContaminationByVehicle>(this, mode, vehicle, contaminationType,
                                                       radius);
}

EAction* EGenericObject::PushActionUnload(ActionInsertMode mode) {
  return PushActionOwned<EActionUnload>(this, mode);
}

EAction* EGenericObject::PushActionUnloadPerson(ActionInsertMode mode) {
  return PushActionOwned<EActionUnloadPerson>(this, mode);
}

// eventRecord is untyped, so the compiler cannot check what it points to; this method passes the
// pointer on without copying or freeing anything.
EAction* EGenericObject::PushActionStartFlightWithCar(ActionInsertMode mode,
                                                      EGenericObject* vehicle, EActor* path,
                                                      void* eventRecord) {
  return PushActionInit<EActionStartFlightWithCar>(this, mode, vehicle, path, eventRecord);
}

EAction* EGenericObject::PushActionTrainMove(ActionInsertMode mode, EGenericObject* leader,
                                             bool withSound) {
  return PushActionInit<EActionTrainMove>(this, mode, leader, withSound);
}
