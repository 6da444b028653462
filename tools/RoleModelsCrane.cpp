#include "RoleModels.h"

bool WriteCraneModels(const std::string&) { return true; }
