#include "roles/RoleCreators.h"

void RegisterCraneRole() {}
