// Small helpers the vehicle's sources share: the persons it holds by id and
// the squad types.
#pragma once

#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "world/scene/EScene.h"

namespace vehicle_support {

// Types 1 to 24 are squad vehicles: commandable, blue lights.
inline bool IsSquadType(int type) {
  return type >= VT_THW_FGRR_BKF && type <= VT_AMBULANCE_RTW;
}

inline EPerson* AsPerson(EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(object)
                                                                : nullptr;
}

// The current scene's person of the id; null for 0, an unknown id or no
// scene.
inline EGenericObject* ScenePerson(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id == 0) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetPerson(id));
}

}  // namespace vehicle_support
