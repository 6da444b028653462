#include "RoleModels.h"

bool WriteCivilModels(const std::string&) { return true; }
