#include "roles/RoleCreators.h"

void RegisterCannonRoles() {}
