// The program's entry: the command line (the arguments joined with blanks)
// chooses the mode and the mission; then the application starts, is named,
// runs its main loop until the base library reports the end, and shuts
// every part down again.
#include "GameApplication.h"
#include "baselib/console/BLBaseVars.h"

int main(int argc, char** argv) {
  GameApplication application;
  application.ReadCommandLine(JoinArguments(argc, argv));
  application.Init();
  // Renames the main window.
  s_appname.SetString("Tarvex");
  application.Run();
  application.Shutdown();
  return 0;
}
