// The string tables' place in the console: their log, and the command that
// reloads them. Every manager refers to the log, so the command is linked
// into every program that uses string tables.
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/StringTableManager.h"

namespace {

class ConsoleLog final : public StringTableLog {
 public:
  void PrintLog(const char* line) override { BLGetConsole()->PrintLog("%s", line); }
  bool DebugEnabled() const override { return s_debug.m_boolValue; }
  void DebugLog(const char* line) override { BLGetConsole()->DebugLog("%s", line); }
};

bool ReloadCommand(const BLString&) {
  StringTableManager::GetInstance().Reload();
  return true;
}

BLCommand g_reloadCommand("reload", ReloadCommand);

}  // namespace

StringTableLog& StringTableConsoleLog() {
  static ConsoleLog log;
  return log;
}
