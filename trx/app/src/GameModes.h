// The program-wide game objects and the two exclusive modes of work: a
// running game (the Game controller) or the map editor. The game objects are
// made once by the start-up and ended by the shut-down; the console commands
// startgame, quitgame, starteditor and quiteditor switch the modes. The Game
// controller and the editor never exist at the same time, and tx_ineditor is
// true exactly while the editor exists.
//
// The commands of this file (each handler returns true): startgame [map],
// quitgame, starteditor, quiteditor, profiling, nextprof, prevprof,
// quenopen, quenclose and listflags <file>.
//
// Main thread only.
#pragma once

#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLString.h"
// tx_ineditor: true exactly while the editor exists; read-only for the
// console, and refused to any caller whose value disagrees with the editor's
// existence (the game objects install the editor query).
#include "world/actors/EditorMode.h"

class BLFSDeviceMod;
class ESquadVehicleCatalogue;
class GameEditor;
class EPlayerCommands;
class Game;
class GameScene;

// Start-up: the "mod" device, the mod scan, the engine's data directories
// ("mod:" with the fallback "base:basedata\"), the scene, the command
// manager, the mission conditions, the terrain table ("mod:Specs/terrain.xml"),
// the player-command container, the squad vehicle catalogue, the prototypes
// and the soundtrack player, campaign, awards and shader cache. What exists
// already is kept.
void CreateGameObjects();
// Shut-down: ends the editor, the free-play mission, the game objects and
// the Game controller in their order. The mod list stays until program exit
// and the route finder until the shut-down clears it.
void DestroyGameObjects();

// Refused ("?Can't start game while editor is running", "?Game already
// started", console only) while the editor or a game runs. Loads the
// campaign and the awards, makes the in-game interface, the Game controller
// and the game screens, loads the prototype precache list and, for a map
// text that is not empty, the map "mod:/maps/<dir>/<name>.txm" or
// "mod:/maps/<name>.txm" (the text's device and extension are ignored).
void StartGame(const char* mapText);
// Ends the Game controller; nothing when there is none.
void QuitGame();
// Refused ("?Can't start editor while game is running", "?Editor already
// started", console only; false) while a game or the editor runs. Makes the
// editor and its tool menu bar, then a new map; its result is the new map's.
bool StartEditor();
// Ends the editor; nothing when there is none.
void QuitEditor();
// Writes the prototypes' editing flags to a text file below the program
// folder (fs_execdir). The name must be a relative path that stays inside
// that folder; any other name, and any file that cannot be written, is
// reported as "?Could not open file %s for writing" and writes nothing.
// Without a name: "Usage: LISTFLAGS <filename>".
void ListFlags(const BLString& fileName);

// The map file a map text names; empty for an empty text.
BLString MapPathFromText(const char* mapText);

// The program-wide objects; null when they do not exist.
Game* GetGameController();
GameEditor* GetEditor();
GameScene* GetScene();
BLFSDeviceMod* GetModDevice();
ESquadVehicleCatalogue* GetSquadVehicleCatalogue();
EPlayerCommands* GetPlayerCommands();
