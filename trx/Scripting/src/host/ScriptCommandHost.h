// The script host as the unit commands reach it (ECommandScriptHost.h):
// installed by the ScriptManager while it exists. Binding a command's
// methods keeps the seam's default until the entry points with arguments
// exist.
#pragma once

#include "actions/commands/ECommandScriptHost.h"

class ScriptManager;

class ScriptCommandHost : public ECommandScriptHost {
 public:
  explicit ScriptCommandHost(ScriptManager* manager) : m_manager(manager) {}

  int StartProcess(const char* path, int priority, int flags) override;
  bool KillProcess(int processId) override;
  void RemoveTerminatedProcesses() override;
  int GetRunningProcess() override;

 private:
  ScriptManager* m_manager;
};
