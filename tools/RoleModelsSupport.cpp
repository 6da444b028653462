#include "RoleModels.h"

bool WriteSupportModels(const std::string&) { return true; }
