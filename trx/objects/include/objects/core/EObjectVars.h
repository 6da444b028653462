// The console variables that the objects and the actions both read, defined
// once here (the actions library links the objects). Registered by static
// objects at start-up.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// Game steps per second (int, 20, read-only and persistent); a game step
// lasts 1 / tx_tickspersecond seconds. Read by name by the save games.
extern BLConsoleVar tx_tickspersecond;
// The objects run their action queues in their update (bool, on).
extern BLConsoleVar tx_updactions;
// Movement is drawn smoothly between game steps (bool, on, persistent).
extern BLConsoleVar tx_smoothmovement;
// The route finder is used for moves of squad units (bool, off, persistent),
// and for civilians' moves too (bool, off).
extern BLConsoleVar tx_rf_use;
extern BLConsoleVar tx_rf_useforcivil;
// Moves lay footprints and skid marks (bool, off, persistent) that last
// tx_footprinttime seconds (float, 10, persistent).
extern BLConsoleVar tx_footprints;
extern BLConsoleVar tx_footprinttime;
