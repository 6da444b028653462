// The base library's application layer: the start-up that the application
// calls first (BLInit), the per-frame message pump that its main loop calls
// every frame (BLUpdate), and the shut-down it calls last (BLShutdown). One
// running flag tells the main loop whether to go on.
//
// Main thread only.
#pragma once

// The application: it derives from this class and implements Run as its
// main loop. The base library keeps the object given to BLInit but never
// calls Run; the program's entry does.
class BLApplication {
 public:
  virtual ~BLApplication() = default;
  virtual void Run() = 0;
};

// Starts the base library (folders, single instance, file system, the
// configuration, console, update chain, timers, screen, script host, the
// main window) and sets the running flag; each step is announced with a
// line "Init <part>...". The program folder becomes the working folder.
// SIGPIPE is ignored from here on, so a write to a closed pipe (the output
// piped into a program that has ended) fails like any other failed write
// instead of ending the process.
// While another process of the same program name runs, the process ends
// here at once with exit code -1 (255), before it has a console or a
// window. False, doing nothing, when the library is started already (until
// BLShutdown, also after a quit).
bool BLInit(BLApplication* application);
// Dispatches the pending window messages and the command lines waiting on
// the terminal console, then runs the update chain (not in a frame that
// brought a quit message); answers the running flag.
bool BLUpdate();
// Clears the running flag: the main loop ends after this frame.
void BLQuit();
// Shuts the base library down in the reverse order of BLInit ("Destroy
// <part>..." lines), writes the configuration file, drops the single-instance
// lock and clears the running flag. Nothing but the flag without a BLInit.
void BLShutdown();
