// The push methods of the extinguishing, cooling and water cannon actions
// and of the turntable ladder's basket.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionCool.h"
#include "actions/classes/EActionExtinguish.h"
#include "objects/core/EGenericObject.h"

EAction* EGenericObject::PushActionExtinguish(ActionInsertMode mode, EActor* target,
                                              float strength) {
  return PushActionInit<EActionExtinguish>(this, mode, target, strength);
}

EAction* EGenericObject::PushActionAirExtinguish(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionAirExtinguish>(this, mode, x, y, z);
}

EAction* EGenericObject::PushActionCannonExtinguish(ActionInsertMode mode, EActor* target,
                                                    float energy, bool cool) {
  return PushActionInit<EActionCannonExtinguish>(this, mode, target, energy, cool);
}

EAction* EGenericObject::PushActionCool(ActionInsertMode mode, EActor* target) {
  return PushActionInit<EActionCool>(this, mode, target);
}
