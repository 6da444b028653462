// The animal's answers when it is asked or shot at: the base role's.
#include "objects/persons/RoleInfo.h"

bool AnimalRoleInfo::OnAsked(EPerson* asker) {
  return RoleInfo::OnAsked(asker);
}

bool AnimalRoleInfo::OnShotAt(EPerson* shooter) {
  return RoleInfo::OnShotAt(shooter);
}
