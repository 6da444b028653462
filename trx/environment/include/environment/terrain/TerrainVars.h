// The floor texture's console variables. Registered by static objects at
// start-up.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// Floor-texture tiles are uploaded compressed where the file holds them so
// (bool, on, persistent).
extern BLConsoleVar tx_texcompr;
