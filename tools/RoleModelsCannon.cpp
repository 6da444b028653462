#include "RoleModels.h"

bool WriteCannonModels(const std::string&) { return true; }
