/*
 * Forwards role-specific orders and placement queries on a generic object to the vehicle role that
 * carries them out. Each method asks role_parts::RoleOf for the role type it needs and treats a
 * null result as "not this kind of vehicle", answering false or 0.0f or doing nothing. No state is
 * kept between calls.
 */
#include "vehicles/roles/VehicleRoleActions.h"

#include "roles/EVehicleRoleFGRR.h"
#include "roles/EVehicleRoleGetaway.h"
#include "roles/EVehicleRoleHeli.h"
#include "roles/RoleParts.h"

bool VehicleRoleActions::AddRifle(EGenericObject* vehicle) {
  EVehicleRoleGetaway* car = role_parts::RoleOf<EVehicleRoleGetaway>(vehicle);
  return car != nullptr && car->AddRifle();
}

void VehicleRoleActions::ShootAt(EGenericObject* vehicle, EGenericObject* target, float damage) {
  EVehicleRoleGetaway* car = role_parts::RoleOf<EVehicleRoleGetaway>(vehicle);
  if (car != nullptr && target != nullptr) car->StartShooting(target, damage);
}

float VehicleRoleActions::GetLandingHeading(EGenericObject* vehicle, EGenericObject* target,
                                            const OstVector_cl& point) {
  const EVehicleRoleHeli* heli = role_parts::RoleOf<EVehicleRoleHeli>(vehicle);
  return heli != nullptr ? heli->IsValidLandingPosition(target, point) : 0.0f;
}

bool VehicleRoleActions::IsValidRopeDropPosition(EGenericObject* vehicle, EGenericObject* target,
                                                 const OstVector_cl& point) {
  const EVehicleRoleHeli* heli = role_parts::RoleOf<EVehicleRoleHeli>(vehicle);
  // The helicopter role alone is not enough: its type must also be VT_AMBULANCE_RHC, and the
  // position is tested only after that check passes.
  return heli != nullptr && heli->GetType() == VT_AMBULANCE_RHC &&
         heli->IsValidRopeDropPosition(target, point);
}

bool VehicleRoleActions::FindReachablePosition(EGenericObject* vehicle, EGenericObject* object,
                                               OstVector_cl& position) {
  EVehicleRoleFGRR* crane = role_parts::RoleOf<EVehicleRoleFGRR>(vehicle);
  // The checks run left to right, so without a crane role or an object the caller's position stays
  // unwritten. Use it only after a true result.
  return crane != nullptr && object != nullptr && crane->FindReachablePosition(position, object);
}

bool VehicleRoleActions::CanBeDropped(EGenericObject* vehicle, const OstVector_cl& point) {
  EVehicleRoleFGRR* crane = role_parts::RoleOf<EVehicleRoleFGRR>(vehicle);
  return crane != nullptr && crane->CanBeDropped(point);
}

bool VehicleRoleActions::CanBeTaken(EGenericObject* vehicle, EGenericObject* object) {
  EVehicleRoleFGRR* crane = role_parts::RoleOf<EVehicleRoleFGRR>(vehicle);
  return crane != nullptr && object != nullptr && crane->CanBeTaken(object);
}
