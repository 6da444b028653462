#include "RoleModels.h"

bool WriteLadderModels(const std::string&) { return true; }
