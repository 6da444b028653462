#include "RoleModels.h"

bool WriteAmbulanceModels(const std::string&) { return true; }
