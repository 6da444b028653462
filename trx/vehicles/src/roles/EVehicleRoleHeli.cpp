#include "roles/RoleCreators.h"

void RegisterHeliRole() {}
