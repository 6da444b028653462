// The console variable of the children area.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// In a running game, UpdateChildren only places the entities of the
// children map (the fast pass) instead of reconciling the entries with the
// prototype (bool, 0).
extern BLConsoleVar tx_fastchildupdate;
