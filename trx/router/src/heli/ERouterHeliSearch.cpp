#include "router/heli/HeliSearchRegistration.h"

void RouterHeliSearch::Register() {}
