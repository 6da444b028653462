#include "AppVars.h"

BLConsoleVar tx_showbuildnr("tx_showbuildnr", false, 0, nullptr);
BLConsoleVar tx_forcefps("tx_forcefps", 0, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar gameloop("gameloop", true, 0, nullptr);

BLConsoleVar tx_gamespeed("tx_gamespeed", 1.0f, 0, nullptr);
BLConsoleVar tx_detaillevel("tx_detaillevel", 2, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_mbfastcopy("tx_mbfastcopy", true, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_use_zbr("tx_use_zbr", true, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_fakeshadow("tx_fakeshadow", false, BLConsoleVar::kPersistent, nullptr);

BLConsoleVar cheat_alwaysclassified("cheat_alwaysclassified", false, 0, nullptr);
BLConsoleVar cheat_developerkeys("cheat_developerkeys", false, 0, nullptr);
BLConsoleVar cheat_mastermode("cheat_mastermode", false, 0, nullptr);
BLConsoleVar cheat_endlessmoney("cheat_endlessmoney", false, 0, nullptr);
