// The console variables of the base library. They register during static
// construction; the start-up (BLApp.h) sets the read-only ones that describe
// the run and hands the folders to the file system.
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
// The folder of the "base" device below fs_execdir, "base/"; persistent.
extern BLConsoleVar fs_basepath;
// The folder of the "lang" device below the base folder, "lang/"; persistent.
extern BLConsoleVar fs_langpath;
// The archive extension, "qpk"; read-only; nothing reads it.
extern BLConsoleVar fs_archiveext;
// The folder of the save device below fs_execdir, "save/"; persistent.
extern BLConsoleVar fs_savepath;
// Text patterns separated by spaces or commas; a file that fails to open for
// reading and whose name holds one of them is not reported; ".o3s";
// persistent.
extern BLConsoleVar fs_nomissingmsg;
// The folder of all modifications below fs_execdir, "mods/"; read-only and
// persistent.
extern BLConsoleVar fs_modpath;
// The active modification, the name of its folder below fs_modpath; empty:
// none. Read-only to the console; the program sets it when the player
// chooses a modification.
extern BLConsoleVar tx_mod;
// The program file's name without folder and extension, set at start-up;
// names the configuration file and the single-instance lock; read-only.
extern BLConsoleVar s_modulename;
// The user running the program, "unknown" until start-up; read-only.
extern BLConsoleVar s_username;
// The computer's name, "unknown" until start-up; read-only.
extern BLConsoleVar s_boxname;
// The language code, the folder of the "lang" device, "de"; persistent.
extern BLConsoleVar s_language;
// Whether the start-up opens the console on the terminal, on; read-only and
// persistent.
extern BLConsoleVar s_startupconsole;
// The application's id, all zeros; read-only; nothing reads it.
extern BLConsoleVar s_appguid;
