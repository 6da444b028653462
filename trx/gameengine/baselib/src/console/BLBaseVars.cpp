#include "baselib/console/BLBaseVars.h"

#include "baselib/core/BLLogFile.h"

BLConsoleVar s_debug("s_debug", false, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar s_appname("s_appname", "Unnamed", BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar fs_execdir("fs_execdir", "./", BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar fs_logfile("fs_logfile", "logfile.txt", BLConsoleVar::kPersistent, nullptr);
BLConsoleVar s_hwnd("s_hwnd", 0, BLConsoleVar::kReadOnly, nullptr);
BLConsoleVar s_hinstance("s_hinstance", 0, BLConsoleVar::kReadOnly, nullptr);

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
  LogFilePathInstaller() { BLLogFile::SetPathSource(LogFilePaths); }
} g_logFilePathInstaller;

}  // namespace
