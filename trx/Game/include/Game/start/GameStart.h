// What the Game controller asks of the map loading and the mission start:
// reading a map file into the scene, and the mission of a script. Installed
// by the start layer; until then no map file is read (false) and every
// mission is the plain one without a script.
// Main thread only.
#pragma once

class EMission;
class Game;

class GameStartServices {
 public:
  virtual ~GameStartServices() = default;

  // Game::LoadMap's work; false when the map was not read.
  virtual bool LoadMap(Game& game, const char* path) {
    (void)game;
    (void)path;
    return false;
  }
  // The mission the script makes (the Game owns it); null when the script
  // does not start or makes none: the Game then plays a plain mission.
  virtual EMission* StartMissionScript(Game& game, const char* scriptName) {
    (void)game;
    (void)scriptName;
    return nullptr;
  }

  // Never null; Set(nullptr) installs the default again.
  static GameStartServices* Get();
  static void Set(GameStartServices* services);
};

class BLWString;

// What the map loading, the loading sequence and the mission start ask of
// the screens, the cursors, the camera's limits, the campaign, the free play
// and the mod's data beyond the Game's own interfaces. Installed by those
// layers; until then nothing shows, the limits go to the scene's game
// camera, no campaign mission exists, free play is a plain mission and
// nothing of the mod is read again.
class GameStartHooks {
 public:
  virtual ~GameStartHooks() = default;

  // --- The loading screen and the cursors ---
  virtual void SetLoadingProgress(float progress) { (void)progress; }
  virtual void ShowLoadingScreen(const char* text) { (void)text; }
  virtual void HideLoadingScreen() {}
  // One frame at once: the interface, the text layer, the screen masks,
  // presented.
  virtual void DrawLoadingFrame() {}
  virtual void ShowSystemCursor(bool show) { (void)show; }
  virtual void FreezeInterfaceCursor(bool frozen) { (void)frozen; }
  virtual void ShowInterfaceCursor(bool show) { (void)show; }
  virtual bool IsHardwareCursor() const { return false; }
  // --- The screens ---
  // The interface manager and the screen reset with it.
  virtual void ResetInterfaceManager() {}
  virtual void ClearMessageTicker() {}
  virtual void SetObjectivesMissionText(const char* text) { (void)text; }
  virtual void HideMainMenu() {}
  // Map screen, tips ("FREEPLAY_TIPP"), objectives, navigator and vehicle
  // browser for free play.
  virtual void SetupFreeplayScreens() {}
  virtual void SilenceSceneSounds() {}
  // --- The camera ---
  // Whether the loaded map stores camera limits of its own.
  virtual bool MapKeepsCameraLimits() const { return false; }
  // The default sets them on the scene's game camera.
  virtual void SetCameraLimits(float minZ, float maxZ, float minPitch, float maxPitch);
  // --- The campaign ---
  // Whether the campaign has a mission of the index, and its name; by
  // default what the installed campaign answers.
  virtual bool GetCampaignMission(int index, BLWString* name) const;
  // --- Free play ---
  // Makes the free-play mission current (the Game owns it), and begins it
  // once the map is loaded.
  virtual void CreateFreeplay(Game& game);
  virtual void BeginFreeplay(bool challenge);
  // --- The mod's data read again after the default map ---
  // By default the squad vehicle catalogue's Reload, when it exists.
  virtual void ReloadSquadCatalogue();
  virtual void ReloadPortraits() {}
  // By default the campaign and the awards that exist read their files
  // again ("mod:/Specs/campaign.xml", "mod:Specs/awards.xml").
  virtual void ReloadCampaignAndAwards();

  // Never null; Set(nullptr) installs the default again.
  static GameStartHooks* Get();
  static void Set(GameStartHooks* hooks);
};

// The map loading and the mission start of the program; installed as the
// GameStartServices answer while the program runs (GameStartInstall).
class GameStart : public GameStartServices {
 public:
  // Fails, nothing changed, when the file does not exist. Otherwise the
  // devices are released and the system cursor hidden, the file is read
  // (world/mapactors/EMapFile.h), the physics started, the scene's vehicles
  // settled, the map picture ("<device><folder><name>.dds") handed to the
  // radar when it exists and the markers rebuilt; cursor and devices come
  // back on success and failure alike.
  bool LoadMap(Game& game, const char* path) override;
  // Starts the script as a process (priority 1, flags 2) and answers the
  // mission it made current; null when it did not start or made none.
  EMission* StartMissionScript(Game& game, const char* scriptName) override;
};
// Installs the program's GameStart (null: the defaults again).
void GameStartInstall(bool on);

// The clear-up before a new map: squad arrivals, camera limits (from the
// variables unless the map keeps its own), enables, boundary check,
// selection, the screens, and the mission: reset (its video textures go),
// then its script process killed and unloaded by one scheduler run, or,
// without one, deleted.
void GameReset(Game& game);
// The mission's part of the reset: a script's mission goes with its process
// (killed, then unloaded by one scheduler run), a plain one is deleted.
void GameReleaseMission(Game& game);
// Reset and resume, the clock stopped, the help text cleared, speed 1, then
// the script's mission (a plain one when it makes none), the interaction
// unlocked and the camera lock lowered once, the cursor centred.
void GamePrepareMission(Game& game, const char* scriptName);
// Free play on "mod:Maps/freeplay.txm" behind the loading screen; a map that
// does not load prints "?Could not load map %s", ends the loading sequence
// and leaves no mission and no free play (false).
bool GameStartFreeplay(Game& game, bool challenge);
// Unless the hardware cursor is used, the interface cursor goes to the
// screen's centre.
void GameCentreInterfaceCursor();
// After a change of mod: reset, the scene emptied, "mod:Maps/default/
// default.txm", then the mod's data and the string tables again.
void GameLoadDefaultMap(Game& game);

// The Game the "mission" command drives (null: no game). The program sets
// it while its Game exists.
void SetStartCommandGame(Game* game);
Game* GetStartCommandGame();
