// The program's entry: the command line (the arguments joined with blanks)
// chooses the mode and the mission; then the application starts, is named,
// runs its main loop until the base library reports the end, and shuts
// every part down again.
#include "GameApplication.h"
#include "GameModes.h"
#include "Scripting/callbacks/EScriptCallback.h"
#include "Scripting/host/ScriptManager.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLBaseVars.h"

int main(int argc, char** argv) {
  // The script interpreter's libraries first, before the GPU probe loads
  // the GL driver with an LLVM of its own; the base library's start-up then
  // makes the script host with its factory.
  ScriptManager::PrepareInterpreter();
  BLSetScriptHostFactory(&ScriptManager::CreateHost);
  // Command and mission twins think while a game runs, editor twins while
  // the editor runs.
  EScriptCallbackRegistry::SetActivityQueries([] { return GetGameController() != nullptr; },
                                              [] { return GetEditor() != nullptr; });
  GameApplication application;
  application.ReadCommandLine(JoinArguments(argc, argv));
  application.Init();
  // Renames the main window.
  s_appname.SetString("Tarvex");
  application.Run();
  application.Shutdown();
  return 0;
}
