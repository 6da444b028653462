#include "host/ScriptCommandHost.h"

#include "Scripting/host/ScriptManager.h"

int ScriptCommandHost::StartProcess(const char* path, int priority, int flags) {
  return m_manager->StartProcess(path, priority, flags);
}

bool ScriptCommandHost::KillProcess(int processId) {
  return m_manager->KillProcess(processId);
}

void ScriptCommandHost::RemoveTerminatedProcesses() {
  m_manager->UnloadTerminated();
}

int ScriptCommandHost::GetRunningProcess() {
  const ScriptProcess* current = m_manager->GetCurrentProcess();
  return current != nullptr ? current->id : 0;
}
