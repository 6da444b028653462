// The console variables the application reads and writes. tx_showbuildnr,
// tx_forcefps and gameloop are the main loop's own; the others belong to
// subsystems that come later (the Game controller, the scene, the lighting,
// the user interface) and are registered here until those exist, with the
// values those subsystems start from.
#pragma once

#include "baselib/console/BLConsoleVar.h"
// tx_shadow is the scene's.
#include "world/scene/ESceneVars.h"

// Draws the build stamp in the corner each frame; off, not saved.
extern BLConsoleVar tx_showbuildnr;
// The frame cap in frames a second (1..500; anything else: none); saved.
extern BLConsoleVar tx_forcefps;
// While off the game-loop hook does nothing; on, not saved.
extern BLConsoleVar gameloop;

// The game speed the keys 1, 2 and 3 set.
extern BLConsoleVar tx_gamespeed;
extern BLConsoleVar tx_detaillevel;
extern BLConsoleVar tx_mbfastcopy;
extern BLConsoleVar tx_use_zbr;
extern BLConsoleVar tx_fakeshadow;

// The switches the action "EAC" turns on (with the actions' cheat_dorvan and
// cheat_sharpshooterphysic, actions/base/ActionVars.h).
extern BLConsoleVar cheat_alwaysclassified;
extern BLConsoleVar cheat_developerkeys;
extern BLConsoleVar cheat_mastermode;
extern BLConsoleVar cheat_endlessmoney;
