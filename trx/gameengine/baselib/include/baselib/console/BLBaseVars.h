// The console variables of the base library that the console and the log
// file read. They register during static construction; the program sets the
// read-only ones at start-up.
#pragma once

#include "baselib/console/BLConsoleVar.h"

// Debug output (the console's Debug forms) and debug displays; persistent.
extern BLConsoleVar s_debug;
// The application name, "Unnamed" until the program names itself; read-only.
extern BLConsoleVar s_appname;
// The program folder with its final separator, "./" until start-up sets it;
// the prefix of the log file path; read-only.
extern BLConsoleVar fs_execdir;
// The log file name below fs_execdir, "logfile.txt"; empty switches the log
// file off; persistent.
extern BLConsoleVar fs_logfile;
// The main window's number while it exists (0 before and after); read-only.
extern BLConsoleVar s_hwnd;
// The program instance's number, set at start-up; read-only.
extern BLConsoleVar s_hinstance;
