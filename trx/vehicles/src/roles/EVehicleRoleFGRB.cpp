#include "roles/RoleCreators.h"

void RegisterBridgeLayerRole() {}
