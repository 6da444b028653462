// ECommandScriptHost: what the unit commands need of the script host: the
// processes of the command scripts and the binding of a command's script
// object to its class's methods.
//
// Get never returns null; Set(nullptr) restores the default, which starts
// and kills processes through the base library's scheduler (BLScriptHost.h;
// nothing when it has none) and binds no script class (every method absent).
// The scripting subsystem installs the real host; tests install the
// recording fake (actions_test/FakeCommandScriptHost.h).
//
// Main thread only.
#pragma once

#include "actions/commands/ECommandScript.h"

class ECommandScriptHost {
 public:
  virtual ~ECommandScriptHost() = default;

  // Loads the script file at the virtual path and starts it as a process;
  // its id (not 0), or 0 when it cannot be started (the host reports why).
  // The script makes its command objects while it starts.
  virtual int StartProcess(const char* path, int priority, int flags);
  // The process ends (its OnUnload first); false for ids of 0 or less,
  // unknown ids and processes already terminated.
  virtual bool KillProcess(int processId);
  // The terminated processes unloaded with their objects (their commands
  // are destroyed and unregister).
  virtual void RemoveTerminatedProcesses() {}
  // The process whose code runs now; 0 outside any script.
  virtual int GetRunningProcess() { return 0; }
  // The typed entry points of the script class's methods CheckTarget,
  // PushActions and PushActionsWithPosition for the script object, made
  // once; both names are identifiers. False (and the points left null) when
  // the host knows no such object.
  virtual bool BindCommand(const char* className, const char* objectName,
                           ECommandScriptEntryPoints* entryPoints);

  static ECommandScriptHost* Get();
  static void Set(ECommandScriptHost* host);
};
