// ECommandManager: every unit command of the process by name (one manager,
// reached through GetCommandRegistry). The names compare without regard to
// letter case.
//
// Commands of the same name stack: the newest registered answers FindCommand
// and the older ones wait, oldest first; when the active one goes, the
// newest waiting one of the name answers again.
//
// The manager owns the built-in commands "Go" and "TestFindPath" (made with
// the manager) and never deletes a command made by a script: killing the
// script's process destroys its commands, which unregister themselves.
//
// Start-up: GetCommandRegistry (the built-ins), then LoadCommands. A mod
// switch: UnloadCommands, then LoadCommands (SwitchMod).
//
// Main thread only.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"

class ECommandScript;

class ECommandManager {
 public:
  // The folder and pattern of the command scripts, and their priority.
  static constexpr const char* kScriptFolder = "mod:/scripts/game/command/";
  static constexpr const char* kScriptPattern = "mod:/scripts/game/command/*.script";
  static constexpr int kScriptPriority = 1;

  ECommandManager() = default;
  ECommandManager(const ECommandManager&) = delete;
  ECommandManager& operator=(const ECommandManager&) = delete;
  // Deletes every command not made by a script (no unregistering while it
  // runs); script-made commands are only forgotten.
  virtual ~ECommandManager();

  // Starts every file of the command folder (mappings followed, folders
  // skipped, in listing order) as a script process through the script host
  // (priority 1, no flags). A name that would leave the folder is not
  // started. A script that fails to start gives no command; the host says
  // why.
  void LoadCommands();
  // Kills the process of every command, active or waiting, that a script
  // made; then the host removes the terminated processes, whose commands
  // unregister as they are destroyed.
  void UnloadCommands();
  // UnloadCommands, then LoadCommands: afterwards the built-ins and the new
  // mod's commands.
  void SwitchMod();

  // The active command of the name; null for none (and for null).
  ECommandScript* FindCommand(const char* name) const;
  // Makes the command the active one of its name; the one it displaces
  // waits. A command already active is left as it is.
  void RegisterCommand(ECommandScript* command);
  // From a command's destructor: it leaves the tree (the newest waiting
  // command of the name takes its place) or the waiting list. Nothing while
  // the manager is being destroyed.
  void UnregisterCommand(ECommandScript* command);

  // The active commands by name, and the displaced ones, oldest first.
  const BLMapTree<BLString, ECommandScript*>& GetCommands() const { return m_commands; }
  const BLList<ECommandScript*>& GetDisplaced() const { return m_displaced; }

  // True while a manager's destructor runs.
  static bool IsShuttingDown();

 private:
  friend ECommandManager* GetCommandRegistry();
  // "Go" and "TestFindPath", owned by the manager.
  void CreateBuiltInCommands();

  BLMapTree<BLString, ECommandScript*> m_commands;
  BLList<ECommandScript*> m_displaced;
};

// The manager, made with the built-in commands on the first call.
ECommandManager* GetCommandRegistry();
// Destroys the manager (shut-down, and tests for a fresh one); the next
// GetCommandRegistry makes a new one.
void DestroyCommandRegistry();
