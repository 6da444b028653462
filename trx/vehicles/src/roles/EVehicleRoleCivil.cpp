#include "roles/RoleCreators.h"

void RegisterCivilRoles() {}
