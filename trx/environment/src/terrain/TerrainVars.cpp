/*
 * Defines the persistent console variable tx_texcompr, which starts out true.
 */
#include "environment/terrain/TerrainVars.h"

BLConsoleVar tx_texcompr("tx_texcompr", true, BLConsoleVar::kPersistent, nullptr);
