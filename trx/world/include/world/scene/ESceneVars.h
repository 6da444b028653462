// The console variables the scene reads while it is set up and once per
// frame. r_debug (the grid's debug view) is the engine layer's
// (gfx/engine/RendererVars.h) and is read from there.
#pragma once

#include "baselib/console/BLConsoleVar.h"
// tx_ineditor
#include "world/actors/EditorMode.h"

// Editor: each named game object's name drawn at its position (bool, 0,
// persistent).
extern BLConsoleVar tx_showobjnames;
// The editor's autosave target, a virtual path inside the writable roots
// (string, "mod:/Maps/autosave.txm", persistent).
extern BLConsoleVar tx_autosave_filepath;
// Ambient sounds follow the camera (bool, 1, persistent).
extern BLConsoleVar tx_ambientsound;
// The camera's position and orientation printed each frame (bool, 0,
// persistent).
extern BLConsoleVar tx_showcampos;
// The paths drawn during a game by the editor overlay (bool, 0).
extern BLConsoleVar tx_showpathes;
// The occlusion test's rays drawn (bool, 0).
extern BLConsoleVar tx_showoccluder;
// The occlusion test of vehicles and persons runs (bool, 1, persistent).
extern BLConsoleVar tx_doocclusion;
// The shadow map is set up when the scene is built (bool, 1, persistent).
extern BLConsoleVar tx_shadow;
