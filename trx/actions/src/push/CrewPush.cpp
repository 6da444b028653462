// The push methods of the vehicle crews' actions and of the installation.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionCrew.h"
#include "actions/classes/EActionInstall.h"
#include "objects/core/EGenericObject.h"

// The vehicle is handed on without a test for null or for its type, as in the other vehicle pushes
// here.
EAction* EGenericObject::PushActionLeaveCar(ActionInsertMode mode, EGenericObject* vehicle) {
  return PushActionInit<EActionLeaveCar>(this, mode, vehicle);
}

EAction* EGenericObject::PushActionGetDog(ActionInsertMode mode, EGenericObject* vehicle) {
  return PushActionInit<EActionGetDog>(this, mode, vehicle);
}

// The equipment is a plain number, passed on without a range check.
EAction* EGenericObject::PushActionGetEquipment(ActionInsertMode mode, EGenericObject* vehicle,
                                                int equipment) {
  return PushActionInit<EActionGetEquipment>(this, mode, vehicle, equipment);
}

EAction* EGenericObject::PushActionExamineVehicle(ActionInsertMode mode, EGenericObject* vehicle) {
  return PushActionInit<EActionExamineVehicle>(this, mode, vehicle);
}

// Takes an EActor, where the other pushes of this file take an EGenericObject.
EAction* EGenericObject::PushActionInstall(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionInstall>(this, mode, target);
}
