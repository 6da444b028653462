#include "roles/RoleCreators.h"

void RegisterLadderRole() {}
