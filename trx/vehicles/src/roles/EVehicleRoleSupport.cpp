#include "roles/RoleCreators.h"

void RegisterSupportRoles() {}
