// The weather's console variables. Registered by static objects at start-up.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// How far ahead of the camera the snow is emitted (float, 400) and how far
// above it (float, 100); not saved.
extern BLConsoleVar snowoffs;
extern BLConsoleVar snowzoffs;
