// The base library's console commands. They register during static
// construction, so they can be typed before the start-up has run; the script
// commands then fail with their failure message, as they do when the script
// host refuses.
#include "baselib/app/BLApp.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/system/ClassRegistry.h"
#include "baselib/text/BLArgList.h"
#include "baselib/text/BLSplitPath.h"
#include "baselib/text/BLString.h"
#include "console/NumberText.h"

#include <cstring>
#include <string>

namespace {

// What run gives a script path without its own device, directory or
// extension, and how the process is scheduled.
constexpr const char* kScriptDevice = "base:";
constexpr const char* kScriptDirectory = "/scripts/";
constexpr const char* kScriptExtension = ".script";
constexpr int kScriptPriority = 1;
constexpr int kScriptFlags = 2;

// BLString::IsEmpty looks at the capacity, not at the text.
bool IsBlank(const BLString& text) {
  return text.Length() == 0;
}

// The text without the blanks and tabs around it. A statement keeps the
// blank before a following "$ ", which is no part of a script's name.
BLString WithoutSurroundingBlanks(const BLString& text) {
  const char* first = text.GetText();
  while (*first == ' ' || *first == '\t') ++first;
  const char* end = first + std::strlen(first);
  while (end > first && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return BLString(std::string(first, end).c_str());
}

void PrintLine(const char* text) {
  BLGetConsole()->Print("%s", text);
}

bool Quit(const BLString& /*args*/) {
  BLQuit();
  return true;
}

bool Clear(const BLString& /*args*/) {
  BLGetConsole()->Clear();
  return true;
}

bool Echo(const BLString& args) {
  BLGetConsole()->Print("%s", args);
  return true;
}

bool Set(const BLString& args) {
  BLConsoleVarRegistry::GetInstance()->Set(args);
  return true;
}

bool CmdList(const BLString& /*args*/) {
  BLCommandRegistry::GetInstance()->List();
  return true;
}

bool Alias(const BLString& args) {
  return BLCommandRegistry::GetInstance()->AliasCommand(args);
}

bool Run(const BLString& args) {
  const BLString script = WithoutSurroundingBlanks(args);
  if (IsBlank(script)) {
    BLGetConsole()->Print("Usage: RUN <script file>");
    return true;
  }
  const BLSplitPath split(script);
  const BLString path("%s%s%s%s", IsBlank(split.device) ? BLString(kScriptDevice) : split.device,
                      IsBlank(split.directory) ? BLString(kScriptDirectory) : split.directory,
                      split.name,
                      IsBlank(split.extension) ? BLString(kScriptExtension) : split.extension);
  BLScriptHost* host = BLGetScriptHost();
  if (host == nullptr || host->StartProcess(path.GetText(), kScriptPriority, kScriptFlags) == 0) {
    BLGetConsole()->Print("?RUN failed for script %s", args);
    return false;
  }
  return true;
}

bool ListProcesses(const BLString& /*args*/) {
  BLScriptHost* host = BLGetScriptHost();
  if (host == nullptr) {
    BLGetConsole()->Print("?PS failed: the script scheduler is not running");
    return false;
  }
  host->ListProcesses();
  return true;
}

// halt, resume and kill: the same steps around one operation of the host.
using ProcessOperation = bool (BLScriptHost::*)(int pid);

bool OnProcess(const BLString& args, ProcessOperation operation, const char* usage,
               const char* failure) {
  if (IsBlank(args)) {
    BLGetConsole()->Print("%s", usage);
    return true;
  }
  const int pid = bl_console::ToInt(args.GetText());
  BLScriptHost* host = BLGetScriptHost();
  if (host == nullptr || !(host->*operation)(pid)) {
    BLGetConsole()->Print(failure, pid);
    return false;
  }
  return true;
}

bool Halt(const BLString& args) {
  return OnProcess(args, &BLScriptHost::HaltProcess, "Usage: HALT <pid>",
                   "?HALT for script %i failed.");
}

bool Resume(const BLString& args) {
  return OnProcess(args, &BLScriptHost::ResumeProcess, "Usage: RESUME <pid>",
                   "?RESUME for script %i failed.");
}

bool Kill(const BLString& args) {
  return OnProcess(args, &BLScriptHost::KillProcess, "Usage: KILL <pid>",
                   "?KILL for script %i failed.");
}

void PrintBoostUsage() {
  BLGetConsole()->Print("Usage: BOOST <pid> <priority>");
  BLGetConsole()->Print("<priority> LOWEST, LOW, NORMAL, HIGH or REALTIME");
}

// The priority level of a word (any letter case), -1 for none.
int PriorityLevel(const BLString& word) {
  static constexpr const char* kWords[] = {"LOWEST", "LOW", "NORMAL", "HIGH", "REALTIME"};
  for (int level = 0; level < static_cast<int>(sizeof(kWords) / sizeof(kWords[0])); ++level) {
    if (BLStrICmp(word.GetText(), kWords[level]) == 0) return level;
  }
  return -1;
}

bool Boost(const BLString& args) {
  const BLArgList list(args);
  if (list.GetCount() != 2) {
    PrintBoostUsage();
    return true;
  }
  const int level = PriorityLevel(list.GetArg(1));
  if (level < 0) {
    PrintBoostUsage();
    return false;
  }
  const int pid = bl_console::ToInt(list.GetArg(0).GetText());
  BLScriptHost* host = BLGetScriptHost();
  if (host == nullptr || !host->SetProcessPriority(pid, level)) {
    BLGetConsole()->Print("?BOOST on pid %i failed", pid);
    return false;
  }
  return true;
}

bool ListClasses(const BLString& /*args*/) {
  ClassRegistry::GetInstance()->ListClasses(PrintLine);
  return true;
}

bool ListObjects(const BLString& /*args*/) {
  ClassRegistry::GetInstance()->ListObjects(PrintLine);
  return true;
}

BLCommand g_quit("quit", Quit);
BLCommand g_clear("clear", Clear);
BLCommand g_echo("echo", Echo);
BLCommand g_set("set", Set);
BLCommand g_cmdlist("cmdlist", CmdList);
BLCommand g_alias("alias", Alias);
BLCommand g_run("run", Run);
BLCommand g_ps("ps", ListProcesses);
BLCommand g_halt("halt", Halt);
BLCommand g_resume("resume", Resume);
BLCommand g_kill("kill", Kill);
BLCommand g_boost("boost", Boost);
BLCommand g_listclasses("listclasses", ListClasses);
BLCommand g_listobjects("listobjects", ListObjects);

}  // namespace
