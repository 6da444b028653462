#include "router/street/StreetSearchRegistration.h"

void RouterStreetSearch::Register() {}
