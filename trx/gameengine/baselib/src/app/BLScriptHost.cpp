#include "baselib/app/BLScriptHost.h"

#include "baselib/console/BLConsole.h"

namespace {

// Runs nothing: scripts cannot start, so there is never a process.
class IdleScriptHost : public BLScriptHost {
 public:
  int StartProcess(const char* /*path*/, int /*priority*/, int /*flags*/) override { return 0; }
  void ListProcesses() override { BLGetConsole()->Print("%i process(es).", 0); }
  bool HaltProcess(int /*pid*/) override { return false; }
  bool ResumeProcess(int /*pid*/) override { return false; }
  bool KillProcess(int /*pid*/) override { return false; }
  bool SetProcessPriority(int /*pid*/, int /*level*/) override { return false; }
};

BLScriptHost* MakeIdleHost() {
  return new IdleScriptHost;
}

BLScriptHostFactory g_factory = nullptr;
BLScriptHost* g_host = nullptr;

// A host still alive at exit (no shut-down ran) is destroyed with the
// program's statics.
struct HostGuard {
  ~HostGuard() { BLDestroyScriptHost(); }
} g_hostGuard;

}  // namespace

void BLSetScriptHostFactory(BLScriptHostFactory factory) {
  g_factory = factory;
}

BLScriptHost* BLGetScriptHost() {
  return g_host;
}

void BLCreateScriptHost() {
  if (g_host == nullptr) g_host = (g_factory != nullptr ? g_factory : MakeIdleHost)();
}

void BLDestroyScriptHost() {
  BLScriptHost* host = g_host;
  g_host = nullptr;
  delete host;
}
