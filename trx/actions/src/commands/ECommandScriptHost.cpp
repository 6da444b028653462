/*
 * Passes script process calls on to the base library's script host, answering 0 or false when
 * there is none, and keeps the replaceable host that the commands reach through Get.
 */
#include "actions/commands/ECommandScriptHost.h"

#include "baselib/app/BLScriptHost.h"

namespace {

ECommandScriptHost g_defaultHost;
ECommandScriptHost* g_host = &g_defaultHost;

}  // namespace

int ECommandScriptHost::StartProcess(const char* path, int priority, int flags) {
  BLScriptHost* scheduler = BLGetScriptHost();
  return scheduler != nullptr ? scheduler->StartProcess(path, priority, flags) : 0;
}

bool ECommandScriptHost::KillProcess(int processId) {
  BLScriptHost* scheduler = BLGetScriptHost();
  return scheduler != nullptr && scheduler->KillProcess(processId);
}

// The default host binds nothing, so with it a script-made command is registered but refuses its
// targets.
bool ECommandScriptHost::BindCommand(const char* className, const char* objectName,
                                     ECommandScriptEntryPoints* entryPoints) {
  (void)className, (void)objectName;
  if (entryPoints != nullptr) *entryPoints = ECommandScriptEntryPoints();
  return false;
}

ECommandScriptHost* ECommandScriptHost::Get() {
  return g_host;
}

// Null restores the default host, so Get never returns null. A host set here is not deleted here.
void ECommandScriptHost::Set(ECommandScriptHost* host) {
  g_host = host != nullptr ? host : &g_defaultHost;
}
