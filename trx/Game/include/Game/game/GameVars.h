// The console variables of the game control, the missions and the editor
// that the game core registers. Registered by static objects at start-up.
// (tx_tickspersecond is the objects', tx_firesteps the fire's.)
#pragma once

#include "baselib/console/BLConsoleVar.h"

// The game-speed factor (float, 1). A change puts the engine clock into slow
// motion at the new speed and scales the physics likewise; none is refused.
extern BLConsoleVar tx_gamespeed;
// The difficulty (int, 1, persistent): 0 doubles the campaign budget.
extern BLConsoleVar tx_difficulty;
// Autosave and autoplay: on (bools, off) and their intervals in seconds
// (60, 120).
extern BLConsoleVar tx_autosave;
extern BLConsoleVar tx_autosave_time;
extern BLConsoleVar tx_autoplaygame;
extern BLConsoleVar tx_autoplaygame_time;
// The game's own key handling (bool, on).
extern BLConsoleVar tx_blkey;
// Debug displays of the units' actions and of the mouse position (off).
extern BLConsoleVar tx_showactions;
extern BLConsoleVar tx_showmousepos;
// The game objects are updated in each game step (bool, on).
extern BLConsoleVar tx_updobj;
// The most video textures a mission plays at once (int, 4, read-only and
// persistent).
extern BLConsoleVar tx_maxvideotextures;
// The cutscenes' black bars: height in pixels (128) and fade time in seconds
// (3), persistent.
extern BLConsoleVar tx_blackbar_height;
extern BLConsoleVar tx_blackbar_fadetime;
// The music level (float, 0), which the save games keep.
extern BLConsoleVar tx_musiclevel;
// The camera's scroll speed (int, 1, persistent).
extern BLConsoleVar tx_scrollspeed;

// The cheats (bools, off). Switching cheat_endlessmoney on gives the current
// mission a budget of 999999; switching it off leaves the money as it is.
extern BLConsoleVar cheat_developerkeys;
extern BLConsoleVar cheat_mastermode;
extern BLConsoleVar cheat_endlessmoney;
extern BLConsoleVar cheat_alwaysclassified;

// Where a new map's squad base stands (floats 219, 70, persistent).
extern BLConsoleVar tx_defaultbasepos_x;
extern BLConsoleVar tx_defaultbasepos_y;
// The editor and the user interface: developer mode (bool, off,
// read-only), the editor's tag marker prototype (text, persistent), its undo
// memory in bytes (int, 32768, persistent), and whether the layout files
// passed their check (bool, off).
extern BLConsoleVar tx_devmode;
extern BLConsoleVar tx_tagmarker;
extern BLConsoleVar tx_undomemory;
extern BLConsoleVar tx_xmlcheckpassed;
