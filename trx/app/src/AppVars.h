// The console variables the application reads and writes. tx_showbuildnr,
// tx_forcefps and gameloop are the main loop's own; tx_detaillevel,
// tx_mbfastcopy and tx_fakeshadow, which the objects and the environment
// read by name, are registered here too. The game speed and the cheats are
// the game core's, the corona depth test the lights'.
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "Game/game/GameVars.h"
#include "environment/lights/LightVars.h"
// tx_shadow is the scene's.
#include "world/scene/ESceneVars.h"

// Draws the build stamp in the corner each frame; off, not saved.
extern BLConsoleVar tx_showbuildnr;
// The frame cap in frames a second (1..500; anything else: none); saved.
extern BLConsoleVar tx_forcefps;
// While off the game-loop hook does nothing; on, not saved.
extern BLConsoleVar gameloop;

// The objects' detail level (int, 2), fast mesh-buffer copies (bool, off)
// and the fake shadows (bool, off), all persistent.
extern BLConsoleVar tx_detaillevel;
extern BLConsoleVar tx_mbfastcopy;
extern BLConsoleVar tx_fakeshadow;
