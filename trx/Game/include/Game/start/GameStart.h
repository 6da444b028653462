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
