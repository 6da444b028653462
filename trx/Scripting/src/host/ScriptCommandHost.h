// The script host as the unit commands reach it (ECommandScriptHost.h):
// installed by the ScriptManager while it exists.
//
// Binding a command hands out the host's own functions with a binding
// record as the script object: each function calls the script class's
// method through a typed entry point, made on the first call (never inside
// the script's loading input, which is where commands are made). A method
// the class does not define gets a null function. The records stay until
// the host goes, so a command the script never deleted calls nothing once
// its process is gone.
#pragma once

#include "actions/commands/ECommandScriptHost.h"

#include <memory>
#include <vector>

class ScriptManager;

class ScriptCommandHost : public ECommandScriptHost {
 public:
  explicit ScriptCommandHost(ScriptManager* manager);
  ~ScriptCommandHost() override;

  int StartProcess(const char* path, int priority, int flags) override;
  bool KillProcess(int processId) override;
  void RemoveTerminatedProcesses() override;
  int GetRunningProcess() override;
  // The object of the process running now.
  bool BindCommand(const char* className, const char* objectName,
                   ECommandScriptEntryPoints* entryPoints) override;

  struct Binding;

 private:
  ScriptManager* m_manager;
  std::vector<std::unique_ptr<Binding>> m_bindings;
};
