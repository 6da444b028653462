#include "RoleModels.h"

bool WriteBridgeModels(const std::string&) { return true; }
