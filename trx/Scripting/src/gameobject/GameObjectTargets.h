// What the GameObject methods share: the target of a target handle found
// again in the scene by its id, among game objects, persons or vehicles,
// and the text comparisons of names.
//
// Main thread only.
#pragma once

#include "Scripting/handles/Actor.h"

class EActor;
class EGenericObject;
class EPerson;

namespace gameobject {

// The handle's actor when the handle is non-null and valid; null otherwise.
EActor* ActorOf(const Actor* target);
// The game object of the handle's id (EScene::GetGameObject); null when
// the handle is null or invalid or the scene has none.
EGenericObject* GameObjectOf(const Actor* target);
// The game object of the id; null when none.
EGenericObject* GameObjectById(int id);
// The game object of the handle when it is of the kind; null otherwise.
EGenericObject* GameObjectOfKind(const Actor* target, ActorType kind);
// The person (EScene::GetPerson) or vehicle (EScene::GetVehicle) of the
// handle's id; null when none.
EPerson* PersonOf(const Actor* target);
EGenericObject* VehicleOf(const Actor* target);
// Case-blind equality; a null text equals nothing.
bool SameTextNoCase(const char* a, const char* b);

}  // namespace gameobject
