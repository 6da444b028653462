#include "environment/ObstacleRules.h"

#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "router/collision/ECollisionObject.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActor.h"
#include "world/mapactors/EVirtualObject.h"

namespace obstacle_rules_detail {

// The actor as a person, or null. The type bit is read first: it is a plain
// field, far cheaper than the cast, and most obstacles are no persons.
const EPerson* AsPerson(const EActor* actor) {
  if (actor == nullptr || actor->GetType() != ACTOR_PERSON) return nullptr;
  return dynamic_cast<const EPerson*>(actor);
}

// The actor as a game object of exactly that kind, or null.
const EGenericObject* AsObjectOfType(const EActor* actor, ActorType type) {
  if (actor == nullptr || actor->GetType() != type) return nullptr;
  return dynamic_cast<const EGenericObject*>(actor);
}

// A vehicle whose role is a helicopter.
bool IsHelicopterVehicle(const EGenericObject* vehicle) {
  const VehicleType type = EObjectVehicleServices::Get()->GetVehicleType(vehicle);
  return type == VT_POLICE_PHC || type == VT_AMBULANCE_RHC;
}

}  // namespace obstacle_rules_detail

namespace ObstacleRules {

using obstacle_rules_detail::AsObjectOfType;
using obstacle_rules_detail::AsPerson;
using obstacle_rules_detail::IsHelicopterVehicle;

bool IsArrestedPerson(const EActor* actor) {
  const EPerson* person = AsPerson(actor);
  return person != nullptr && person->IsArrested();
}

bool IsHelicopter(const EActor* actor) {
  const EGenericObject* vehicle = AsObjectOfType(actor, ACTOR_VEHICLE);
  return vehicle != nullptr && IsHelicopterVehicle(vehicle);
}

bool IsFlyingHelicopter(const EActor* actor) {
  const EGenericObject* vehicle = AsObjectOfType(actor, ACTOR_VEHICLE);
  return vehicle != nullptr && IsHelicopterVehicle(vehicle) &&
         !EObjectVehicleServices::Get()->IsOnGround(vehicle);
}

bool IsRoadblockObject(const EActor* actor) {
  const EGenericObject* object = AsObjectOfType(actor, ACTOR_OBJECT);
  return object != nullptr && object->IsRoadblock();
}

bool IsYieldingPerson(const EActor* actor) {
  const EPerson* person = AsPerson(actor);
  return person != nullptr && person->CanGiveWay();
}

bool IsWaterArea(const EActor* actor) {
  if (actor == nullptr || actor->GetType() != ACTOR_VIRTUAL) return false;
  const auto* area = dynamic_cast<const EVirtualObject*>(actor);
  // The same test that lifts a water area's prism.
  return area != nullptr && IsWaterTerrain(area->GetTerrain().values);
}

bool CanSwim(const EActor* actor) {
  const EPerson* person = AsPerson(actor);
  return person != nullptr && (person->CanDive() || person->GetRole() == ROLE_DROWNING);
}

bool IsJumpingPerson(const EActor* actor) {
  const EPerson* person = AsPerson(actor);
  return person != nullptr && person->GetRouteJumpCounter() > 0;
}

bool IsJumpPadObject(const EActor* actor) {
  const EGenericObject* object = AsObjectOfType(actor, ACTOR_OBJECT);
  return object != nullptr && object->IsJumppad();
}

bool IsPassable(const ECollisionObject& object, const EActor* actor, bool useColumn, int column) {
  if (!useColumn) return object.GetSpeedFactor(actor) > 0.0f;
  // A column outside the table names no mover: the obstacle blocks.
  if (column < 0 || column >= ECollisionObject::kNumSpeedFactors) return false;
  return object.GetSpeedFactors()[column] > 0.0f;
}

}  // namespace ObstacleRules
