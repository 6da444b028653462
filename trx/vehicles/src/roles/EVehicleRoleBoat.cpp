#include "roles/RoleCreators.h"

void RegisterBoatRoles() {}
