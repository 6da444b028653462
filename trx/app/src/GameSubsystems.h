// What the game and editor modes (GameModes.h) ask of the subsystems that
// come later and of the world model's program-wide objects, each narrowed to
// the calls made here. MakeDefault makes the program's object: for the
// scene, the shader cache, the mission conditions and the prototypes the
// world model's (GameWorldObjects.cpp); for the terrain classes the
// environment's table (GameSubsystems.cpp); for the campaign and the awards
// the Game library's; for the others a stand-in that the
// program uses until its subsystem exists, which does nothing, loads nothing
// and answers success. Tests install recording fakes (GameMaker<T>).
//
// The singletons among them (GameSingletonOf<T>, and the route finder, the
// router's own singleton) and where the game objects' creation and
// destruction make and end them:
//   EModManager            getter at start-up; at program exit only
//   ETerrainSpecsTable     create at start-up; shut-down
//   GameShaderCache        create at start-up; shut-down
//   GameMissionConditions  create at start-up; shut-down
//   ASoundtrackPlayer      create at start-up; shut-down
//   GameCommandManager     create at start-up; shut-down
//   EAwardManager          create at start-up; shut-down
//   ECampaign              create at start-up; shut-down
//   GamePrototypes         getter; shut-down
//   EScriptCallbackRegistry getter; shut-down
//   ERouteFinder           TRX::Router when a scene is made; at program exit
//                          (cleared at shut-down)
// The scene, the Game controller, the editor, the squad vehicle catalogue and
// the player-command container are plain objects behind program-wide
// pointers (GameModes.h); the free-play mission keeps its own pointer.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Game/campaign/EAwardManager.h"
#include "Game/campaign/ECampaign.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/game/Game.h"
#include "Game/mods/EModManager.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "GameSingleton.h"
#include "Scripting/callbacks/EScriptCallback.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "baselib/system/BLSingleton.h"
#include "router/service/ERouteFinder.h"
#include "world/prototypes/ETerrainSpecs.h"

class BLWString;
class EPrototype;

// The installed modifications: Game/mods/EModManager.h.

// The terrain class table; installed as the prototypes' ETerrainSpecs while
// it exists.
class ETerrainSpecsTable : public BLSingleton, public ETerrainSpecs {
 public:
  // Reads the table ("mod:Specs/terrain.xml"); false when it cannot.
  virtual bool Load(const char* file) = 0;
  static ETerrainSpecsTable* MakeDefault();
};

// The scene's shader-effect cache.
class GameShaderCache : public BLSingleton {
 public:
  static GameShaderCache* MakeDefault();
};

// The mission conditions of the map.
class GameMissionConditions : public BLSingleton {
 public:
  static GameMissionConditions* MakeDefault();
};

// The music player: audio/music/ASoundtrackPlayer.h.

// The unit commands as the start-up drives them (Unit actions).
class GameCommandManager : public BLSingleton {
 public:
  // Loads every command script from "mod:/scripts/game/command/".
  virtual void LoadCommands() = 0;
  static GameCommandManager* MakeDefault();
};

// The awards table and the campaign: Game/campaign/EAwardManager.h and
// Game/campaign/ECampaign.h.

// The prototype manager, as the modes and the editing-flags list use it.
// Categories are 0..6; folders and prototypes are counted in key order.
class GamePrototypes : public BLSingleton {
 public:
  static constexpr int kNumCategories = 7;
  // Rebuilds the registry from "mod:Prototypes".
  virtual void Rescan() = 0;
  virtual bool LoadPrecacheList(const char* file) = 0;
  virtual int GetFolderCount(int category) = 0;
  // Empty when out of range.
  virtual BLString GetFolderName(int category, int index) = 0;
  virtual int GetPrototypeCount(int category, const BLString& folder) = 0;
  // Loaded on first use; null when the index does not exist.
  virtual EPrototype* GetPrototype(int category, const BLString& folder, int index) = 0;
  static GamePrototypes* MakeDefault();
};

// The callbacks of the script-backed objects: Scripting/callbacks/EScriptCallback.h.

// Installs the program's answers to the seams whose router parts the route
// finder (TRX::Router) answers (GameRouterSeams.cpp); once, before the first
// scene is made.
void ConnectRouterSeams();
// Installs the program's forwarding classes of the seams that several
// subsystems answer (GameComposedSeams.cpp); once, before the first scene.
void ConnectComposedSeams();
// Installs the UI's input, game and audio services over the input manager,
// the Game controller and the audio (GameGui.cpp); once, before the first
// scene.
void ConnectGuiSeams();
// The Game's, the mission's and the scripts' calls onto the in-game screens
// (GameScreenSeams.cpp); part of ConnectGuiSeams.
void ConnectScreenSeams();
// The main menu's 64 x 48 save-game thumbnail (ESaveGameServices'
// GetMenuScreenshot); false without a main menu or a screenshot.
bool GetMainMenuScreenshot(uint8_t* pixels);
// The loading-save-game box while a save game loads (ESaveGameServices'
// OpenLoadingScreen, ShowLoadingScreen and CloseLoadingScreen).
void OpenLoadingSaveGameBox();
void ShowLoadingSaveGameBox(const BLWString& comment, const char* time);
void CloseLoadingSaveGameBox();
// Installs the environment's answers to its seams and brings its actor
// creators into the scene's factory (GameEnvironmentObjects.cpp); once,
// before the first scene.
void ConnectEnvironment();
// Installs the audio's answers to its seams (GameAudioSeams.cpp); once, before
// the first scene.
void ConnectAudio();
// The screen quads behind the persons' and vehicles' quad handles.
class EScreenQuadTable;
EScreenQuadTable& GameScreenQuads();

// The scene, as the modes use it.
class GameScene {
 public:
  virtual ~GameScene() = default;
  // Resets the scene and opens the default map in the editor; false when
  // that fails.
  virtual bool NewMap() = 0;
  static GameScene* MakeDefault();
};

// The Game controller (Game/game/Game.h) exists while a game runs; the
// program makes it with Game::MakeDefault.

// The free-play mission object (Game/freeplay/EFreeplay.h) keeps itself in
// a program-wide pointer from construction to destruction.

// The map editor as the mode switch drives it; exists only while the editor
// runs. MakeDefault makes the editor's main object (editor/core/EEditor.h).
class GameEditor {
 public:
  virtual ~GameEditor() = default;
  // Right after the making: the editor's program-wide pointer and its
  // answer to the world model's editor questions.
  virtual void Install() = 0;
  // The second step of the start.
  virtual void Init() = 0;
  // Once per rendered frame while it runs, from the game loop.
  virtual void Frame() = 0;
  // The active mod changed while it runs (after the mod's prototypes and
  // materials were read again).
  virtual void OnModSwitched() {}
  static GameEditor* MakeDefault();
};

// The squad vehicle catalogue is the Game's (Game/squad/ESquadVehicleCatalogue.h).

// The command layer's container used by command scripts and the Game
// controller's click handlers (Unit actions).
class EPlayerCommands {
 public:
  virtual ~EPlayerCommands() = default;
  static EPlayerCommands* MakeDefault();
};

// The game's screens (Game user interface, trx/Gui's GUI manager): the
// program's implementation unless one is installed from outside (the shell
// tests' fake).
class CTrxGuiManager {
 public:
  virtual ~CTrxGuiManager() = default;
  // The element types, the UI system and manager, the in-game page.
  virtual void RegisterElementClasses() = 0;
  // "Unable to initialize IngameGui" when it fails.
  virtual bool CreateIngameGui() = 0;
  // False ("Unable to initialize Main Menu") without a main menu.
  virtual bool CreateScreens() = 0;
  // Opens the main menu made by CreateScreens.
  virtual void ShowMainMenu() = 0;
  // Every screen and the UI manager gone, before the engine.
  virtual void CloseScreens() = 0;

  // Never null.
  static CTrxGuiManager* Get();
  // Not owned; null installs the program's again.
  static void Set(CTrxGuiManager* gui);
};
