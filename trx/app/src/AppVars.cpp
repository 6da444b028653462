/*
 * Defines the application's own console variables as globals with their names, defaults and flags,
 * so they are constructed during static initialization.
 */
#include "AppVars.h"

BLConsoleVar tx_showbuildnr("tx_showbuildnr", false, 0, nullptr);
// The default 0 lies outside 1..500, so there is no frame cap until one is set.
BLConsoleVar tx_forcefps("tx_forcefps", 0, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar gameloop("gameloop", true, 0, nullptr);

BLConsoleVar tx_detaillevel("tx_detaillevel", 2, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_mbfastcopy("tx_mbfastcopy", false, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_fakeshadow("tx_fakeshadow", false, BLConsoleVar::kPersistent, nullptr);
