/*
 * Defines the base library's shared console variables with their starting values, and tells the
 * log file where to find its path. All of it happens during static construction, in the order
 * written here. The start-up later replaces some values, such as the program folder, module name
 * and user name, with those of the running process.
 */
#include "baselib/console/BLBaseVars.h"

#include "baselib/core/BLLogFile.h"

BLConsoleVar s_debug("s_debug", false, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar s_appname("s_appname", "Unnamed", BLConsoleVar::kReadOnly, nullptr);
// Stays "./" when the program path is empty or has no folder part; BLInit makes this folder the
// current one.
BLConsoleVar fs_execdir("fs_execdir", "./", BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar fs_logfile("fs_logfile", "logfile.txt", BLConsoleVar::kPersistent, nullptr);
// Holds the window's id while BLScreen has a window and goes back to 0 when it is destroyed.
BLConsoleVar s_hwnd("s_hwnd", 0, BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar s_hinstance("s_hinstance", 0, BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar fs_basepath("fs_basepath", "base/", BLConsoleVar::kPersistent, nullptr);
BLConsoleVar fs_langpath("fs_langpath", "lang/", BLConsoleVar::kPersistent, nullptr);
BLConsoleVar fs_archiveext("fs_archiveext", "qpk", BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar fs_savepath("fs_savepath", "save/", BLConsoleVar::kPersistent, nullptr);
BLConsoleVar fs_nomissingmsg("fs_nomissingmsg", ".o3s", BLConsoleVar::kPersistent, nullptr);
BLConsoleVar fs_modpath("fs_modpath", "mods/", BLConsoleVar::kReadOnly | BLConsoleVar::kPersistent,
                        nullptr);
BLConsoleVar tx_mod("tx_mod", "", BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar s_modulename("s_modulename", "", BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar s_username("s_username", "unknown", BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar s_boxname("s_boxname", "unknown", BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar s_language("s_language", "de", BLConsoleVar::kPersistent, nullptr);
BLConsoleVar s_startupconsole("s_startupconsole", true,
                              BLConsoleVar::kReadOnly | BLConsoleVar::kPersistent, nullptr);
BLConsoleVar s_appguid("s_appguid", "00000000-0000-0000-0000-000000000000", BLConsoleVar::kReadOnly,
                       nullptr);

namespace {

// The log file writer asks at every line, so a changed name takes effect at
// the next one.
void LogFilePaths(BLString* folder, BLString* fileName) {
  *folder = fs_execdir.GetString();
  *fileName = fs_logfile.GetString();
}

// Installed with the variables it reads, so the log file has its path from
// static construction on.
struct LogFilePathInstaller {
  // Must stay below fs_execdir and fs_logfile: statics of one source file are constructed in
  // order, so both exist before LogFilePaths can be called.
  LogFilePathInstaller() { BLLogFile::SetPathSource(LogFilePaths); }
} g_logFilePathInstaller;

}  // namespace
