/*
 * Defines two persistent console variables that hold the default friction and rolling friction.
 */
#include "physics/PHVars.h"

BLConsoleVar ph_defaultfriction("ph_defaultfriction", 300.0f, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar ph_defaultrollingfriction("ph_defaultrollingfriction", 0.1f, BLConsoleVar::kPersistent,
                                       nullptr);
