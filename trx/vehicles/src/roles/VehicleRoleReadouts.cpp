/*
 * Answers state queries about a vehicle by finding the matching role through role_parts::RoleOf
 * and reading one value from it. The lookups use const role types and the methods store nothing. A
 * vehicle without the role yields false, or -1 for the id query, so a negative answer can mean
 * either "not in that state" or "not that kind of vehicle". Callers that must tell the two apart
 * have to check the vehicle's type themselves.
 */
#include "vehicles/roles/VehicleRoleReadouts.h"

#include "roles/EVehicleRoleBoat.h"
#include "roles/EVehicleRoleDLK.h"
#include "roles/EVehicleRoleFGRB.h"
#include "roles/EVehicleRoleFGRR.h"
#include "roles/EVehicleRoleGetaway.h"
#include "roles/EVehicleRoleHeli.h"
#include "roles/EVehicleRoleSupport.h"
#include "roles/EVehicleRoleWAW.h"
#include "roles/RoleParts.h"
#include "vehicles/vehicle/EVehicle.h"
#include "vehicles/vehicle/EVehicleRole.h"

// Three kinds of role share this query, and the first one found decides, even when its answer is
// false. For a crane, being installed means that its supports are out.
bool VehicleRoleReadouts::IsInstalled(const EGenericObject* vehicle) {
  if (const auto* ladder = role_parts::RoleOf<const EVehicleRoleDLK>(vehicle))
    return ladder->IsInstalled();
  if (const auto* crane = role_parts::RoleOf<const EVehicleRoleFGRR>(vehicle))
    return crane->AreSupportsOut();
  if (const auto* boat = role_parts::RoleOf<const EVehicleRoleFMB>(vehicle))
    return boat->IsInstalled();
  return false;
}

bool VehicleRoleReadouts::IsUplifted(const EGenericObject* vehicle) {
  const auto* ladder = role_parts::RoleOf<const EVehicleRoleDLK>(vehicle);
  return ladder != nullptr && ladder->IsUplifted();
}

bool VehicleRoleReadouts::IsUplifting(const EGenericObject* vehicle) {
  const auto* ladder = role_parts::RoleOf<const EVehicleRoleDLK>(vehicle);
  return ladder != nullptr && ladder->IsUplifting();
}

// False does not prove that someone is in the basket, since a vehicle without the ladder role also
// gives false.
bool VehicleRoleReadouts::IsBasketEmpty(const EGenericObject* vehicle) {
  const auto* ladder = role_parts::RoleOf<const EVehicleRoleDLK>(vehicle);
  return ladder != nullptr && ladder->GetBasketPerson() == nullptr;
}

bool VehicleRoleReadouts::IsLadderCannonInUse(const EGenericObject* vehicle) {
  const auto* ladder = role_parts::RoleOf<const EVehicleRoleDLK>(vehicle);
  return ladder != nullptr && ladder->IsCannonInUse();
}

// Two steps can end in -1: the vehicle has no ladder role, or the ladder has no install target at
// the moment.
int VehicleRoleReadouts::GetInstallTargetId(const EGenericObject* vehicle) {
  const auto* ladder = role_parts::RoleOf<const EVehicleRoleDLK>(vehicle);
  const EGenericObject* target = ladder != nullptr ? ladder->GetInstallTarget() : nullptr;
  return target != nullptr ? target->GetID() : -1;
}

// Emptiness is derived from the bridge: once it is laid, the layer counts as empty.
bool VehicleRoleReadouts::IsBridgeLayerEmpty(const EGenericObject* vehicle) {
  const auto* layer = role_parts::RoleOf<const EVehicleRoleFGRB>(vehicle);
  return layer != nullptr && layer->IsBridgeLaid();
}

bool VehicleRoleReadouts::HasBoatLoaded(const EGenericObject* vehicle) {
  const auto* transporter = role_parts::RoleOf<const EVehicleRoleTFMB>(vehicle);
  return transporter != nullptr && transporter->HasBoat();
}

bool VehicleRoleReadouts::IsDecontaminating(const EGenericObject* vehicle) {
  const auto* role = role_parts::RoleOf<const EVehicleRoleDEKONP>(vehicle);
  return role != nullptr && role->IsRunning();
}

// Reads the crane's own ready state, whereas IsInstalled asks the same role only about its
// supports.
bool VehicleRoleReadouts::IsCraneReady(const EGenericObject* vehicle) {
  const auto* crane = role_parts::RoleOf<const EVehicleRoleFGRR>(vehicle);
  return crane != nullptr && crane->IsReady();
}

bool VehicleRoleReadouts::IsLightOn(const EGenericObject* vehicle) {
  const auto* role = role_parts::RoleOf<const EVehicleRoleRW>(vehicle);
  return role != nullptr && role->IsLightOn();
}

// Negating this does not give "in the air", because a vehicle that is no helicopter also answers
// false.
bool VehicleRoleReadouts::IsHelicopterOnGround(const EGenericObject* vehicle) {
  const auto* heli = role_parts::RoleOf<const EVehicleRoleHeli>(vehicle);
  return heli != nullptr && heli->IsOnGround();
}

bool VehicleRoleReadouts::IsSearchlightOn(const EGenericObject* vehicle) {
  const auto* heli = role_parts::RoleOf<const EVehicleRoleHeli>(vehicle);
  return heli != nullptr && heli->IsSearchlightOn();
}

bool VehicleRoleReadouts::HasTransportOnStretcher(const EGenericObject* vehicle) {
  const auto* heli = role_parts::RoleOf<const EVehicleRoleHeli>(vehicle);
  return heli != nullptr && heli->HasTransportOnStretcher();
}

bool VehicleRoleReadouts::WasStoppedByRoadblock(const EGenericObject* vehicle) {
  const auto* car = role_parts::RoleOf<const EVehicleRoleGetaway>(vehicle);
  return car != nullptr && car->WasStoppedByRoadblock();
}

bool VehicleRoleReadouts::IsDriveByShooting(const EGenericObject* vehicle) {
  const auto* car = role_parts::RoleOf<const EVehicleRoleGetaway>(vehicle);
  return car != nullptr && car->IsDriveByShooting();
}

bool VehicleRoleReadouts::IsWaterCannonActive(const EGenericObject* vehicle) {
  const auto* thrower = role_parts::RoleOf<const EVehicleRoleWAW>(vehicle);
  return thrower != nullptr && thrower->IsWaterCannonActive();
}
