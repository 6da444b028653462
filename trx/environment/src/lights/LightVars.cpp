/*
 * Defines two light console variables: tx_use_zbr starts off, tx_lightsenabled on.
 */
#include "environment/lights/LightVars.h"

BLConsoleVar tx_use_zbr("tx_use_zbr", false, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar tx_lightsenabled("tx_lightsenabled", true, 0, nullptr);
