// The console commands of the game and editor modes and the engine's
// profiling pages. Every handler returns true: a refusal is a console line,
// not a failed command line.
#include "GameModes.h"
#include "baselib/console/BLCommand.h"
#include "ostra71/system/OstProfiling.h"

namespace {

bool StartGameCommand(const BLString& args) {
  StartGame(args);
  return true;
}

// The unnamed parameter drops any arguments, so "quitgame now" acts like "quitgame".
bool QuitGameCommand(const BLString&) {
  QuitGame();
  return true;
}

bool StartEditorCommand(const BLString&) {
  StartEditor();
  return true;
}

bool QuitEditorCommand(const BLString&) {
  QuitEditor();
  return true;
}

// This handler and the four below act on the one global Ostra::Profiling object, so they share
// whatever page and console state it keeps.
bool ProfilingCommand(const BLString&) {
  Ostra::Profiling.Show();
  return true;
}

bool NextProfCommand(const BLString&) {
  Ostra::Profiling.NextPage();
  return true;
}

bool PrevProfCommand(const BLString&) {
  Ostra::Profiling.PreviousPage();
  return true;
}

// Key.Init comes before the console is opened; quenclose has no matching call for it.
bool QuenOpenCommand(const BLString&) {
  Ostra::Key.Init(0);
  Ostra::Profiling.OpenDebugConsole();
  return true;
}

bool QuenCloseCommand(const BLString&) {
  Ostra::Profiling.CloseDebugConsole();
  return true;
}

bool ListFlagsCommand(const BLString& args) {
  ListFlags(args);
  return true;
}

// These objects are constructed during static initialisation, before main, so the handlers must
// not rely on Init having run at that point. A new command needs a handler of the same signature
// and its own object here.
BLCommand g_startGame("startgame", StartGameCommand);
BLCommand g_quitGame("quitgame", QuitGameCommand);
BLCommand g_startEditor("starteditor", StartEditorCommand);
BLCommand g_quitEditor("quiteditor", QuitEditorCommand);
BLCommand g_profiling("profiling", ProfilingCommand);
BLCommand g_nextProf("nextprof", NextProfCommand);
BLCommand g_prevProf("prevprof", PrevProfCommand);
BLCommand g_quenOpen("quenopen", QuenOpenCommand);
BLCommand g_quenClose("quenclose", QuenCloseCommand);
BLCommand g_listFlags("listflags", ListFlagsCommand);

}  // namespace
