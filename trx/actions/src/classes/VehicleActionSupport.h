// What the vehicle, boat, bridge, unloading and train actions (and the
// straight move) share: the step time, scene lookups as game objects, the
// person states they test and the speed a moving owner goes at.
#pragma once

#include "objects/core/EGenericObject.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "world/scene/EScene.h"

namespace vehicle_actions {

constexpr int kPersonNormal = 0;
constexpr int kPersonComatose = 2;
constexpr int kPersonDead = 3;

inline float StepSeconds() {
  return EObjectGameServices::Get()->GetStepSeconds();
}

inline EGenericObject* AsObject(ESceneObject* object) {
  return dynamic_cast<EGenericObject*>(object);
}

// The scene's game object, person or vehicle of the id; null without a
// scene or object.
inline EGenericObject* GameObject(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && id != -1 ? AsObject(scene->GetGameObject(id)) : nullptr;
}
inline EGenericObject* Person(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && id != -1 ? AsObject(scene->GetPerson(id)) : nullptr;
}
inline EGenericObject* Vehicle(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && id != -1 ? AsObject(scene->GetVehicle(id)) : nullptr;
}

inline bool IsPerson(const EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON;
}
inline bool IsVehicle(const EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_VEHICLE;
}

// The speed the owner moves at now: its object path's speed while it follows
// one, else a vehicle's speed or a person's own; fallback for other owners
// (and for no owner).
inline float CurrentMoveSpeed(const EGenericObject* owner, float fallback) {
  if (owner == nullptr) return fallback;
  if (owner->GetObjectPath() != nullptr) return owner->GetObjectPathSpeed();
  if (IsVehicle(owner)) return EObjectVehicleServices::Get()->GetSpeed(owner);
  if (IsPerson(owner)) return owner->GetSpeed();
  return fallback;
}

// The object follows no object path any more.
inline void ClearObjectPath(EGenericObject* object) {
  object->SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
}

// Whether the object is the one selected object.
inline bool IsOnlySelected(const EGenericObject* object) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && object->IsSelected() && scene->GetSelection().size() == 1 &&
         scene->GetSelection().front() == object;
}

}  // namespace vehicle_actions
