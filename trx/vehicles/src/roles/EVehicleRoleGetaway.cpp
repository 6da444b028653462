#include "roles/RoleCreators.h"

void RegisterGetawayRole() {}
