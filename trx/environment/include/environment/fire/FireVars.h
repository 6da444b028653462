// The fire simulation's console variables. Registered by static objects at
// start-up.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// A fire object is stepped once every tx_firesteps game steps (int, 5,
// persistent), so a fire step lasts tx_firesteps / tx_tickspersecond
// seconds. Values below 1 are refused, from the console and the
// configuration file alike: the step and the Game's spreading divide by it.
extern BLConsoleVar tx_firesteps;
// Draws each fire object's temperatures beside it (bool, off).
extern BLConsoleVar tx_showfiredata;
// The temperature water can cool a fire object down to (float, -30000,
// persistent).
extern BLConsoleVar tx_minfiretemp;
