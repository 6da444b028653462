// The console variables of the objects' animations.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// The factor on every animation's own speed (float, 1).
extern BLConsoleVar tx_animspeed;
// The blend time in seconds of a skeletal animation started on an object
// (float, 0.25, persistent).
extern BLConsoleVar tx_animtranstime;
