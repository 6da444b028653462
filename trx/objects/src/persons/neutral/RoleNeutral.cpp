// The gangster's and the animal's behaviours as the base role's until the
// gangsters and animals define them (each area deletes its bodies here as it
// defines them).
#include "objects/persons/RoleInfo.h"

void GangsterRoleInfo::Update() {
  RoleInfo::Update();
}

bool GangsterRoleInfo::OnAsked(EPerson* asker) {
  return RoleInfo::OnAsked(asker);
}

bool GangsterRoleInfo::OnShotAt(EPerson* shooter) {
  return RoleInfo::OnShotAt(shooter);
}

void AnimalRoleInfo::Update() {
  RoleInfo::Update();
}

bool AnimalRoleInfo::OnAsked(EPerson* asker) {
  return RoleInfo::OnAsked(asker);
}

bool AnimalRoleInfo::OnShotAt(EPerson* shooter) {
  return RoleInfo::OnShotAt(shooter);
}

float AnimalRoleInfo::GetSpeed() const {
  return RoleInfo::GetSpeed();
}
