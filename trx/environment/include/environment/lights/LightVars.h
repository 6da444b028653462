// The lights' console variables. Registered by static objects at start-up.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// Coronas test their visibility against the depth buffer through the
// scene's queue instead of by a trace (bool, off, persistent).
extern BLConsoleVar tx_use_zbr;
// Lights are built and shown at all (bool, on).
extern BLConsoleVar tx_lightsenabled;
