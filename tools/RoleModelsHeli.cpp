#include "RoleModels.h"

bool WriteHeliModels(const std::string&) { return true; }
