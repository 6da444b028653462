#include "baselib/app/BLApp.h"

#include "app/AppRunning.h"
#include "app/AppStartup.h"
#include "baselib/app/BLScreen.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLTerminalConsole.h"
#include "baselib/core/BLError.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/crash/BLCrashHandler.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/math/BLRand.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/ClassRegistry.h"
#include "baselib/system/UpdateChain.h"
#include "baselib/text/BLSplitPath.h"
#include "baselib/xml/XmlFileAccess.h"

#include "platform/Events.h"
#include "platform/Session.h"
#include "platform/Timer.h"

#include <signal.h>
#include <unistd.h>

#include <new>
#include <string>

namespace {

bool g_running = false;
// Between a BLInit that ran its steps and the BLShutdown that undid them.
bool g_started = false;
// Kept as the start-up was given it; nothing reads it.
BLApplication* g_application = nullptr;
platform::InstanceLock* g_instanceLock = nullptr;
// The console the start-up made (step 9); the terminal console when it is
// one, whose input the pump reads.
BLConsole* g_console = nullptr;
BLTerminalConsole* g_terminal = nullptr;
FSDeviceLocal* g_localDevice = nullptr;
BLFSDeviceBase* g_baseDevice = nullptr;
BLFSDeviceLang* g_langDevice = nullptr;

std::string g_programPathForTesting;
int g_consoleInputFd = 0;
int g_consoleOutputFd = 1;

// The program folder (with its final separator) and the file name without
// its extension. A path longer than the 260 characters a Windows program
// file could have is taken whole: cutting it would name another folder.
void TakeProgramPath() {
  const std::string path =
      g_programPathForTesting.empty() ? platform::ProgramPath() : g_programPathForTesting;
  if (path.empty()) return;  // the folder stays "./", the name empty
  const BLSplitPath parts{BLString(path.c_str())};
  const BLString folder("%s%s", parts.device, parts.directory);
  if (folder.Length() > 0) fs_execdir.SetString(folder.GetText());
  s_modulename.SetString(parts.name.GetText());
}

void TakeInstanceLock() {
  platform::InstanceLockResult result;
  g_instanceLock = platform::AcquireInstanceLock(s_modulename.GetString(), &result);
  if (result == platform::InstanceLockResult::kHeldElsewhere) {
    // Another copy runs: this one ends before it has a window or a console,
    // without a word and without running the program's exit handlers.
    _exit(-1);
  }
  if (g_instanceLock == nullptr) {
    // No usable lock folder: the program runs, unguarded.
    BLGetConsole()->PrintLog("!Could not take the single-instance lock of %s",
                             s_modulename.GetString());
  }
}

void TakeSessionNames() {
  const std::string user = platform::UserName();
  if (!user.empty()) s_username.SetString(user.c_str());
  const std::string box = platform::ComputerName();
  if (!box.empty()) s_boxname.SetString(box.c_str());
}

void InitFileSystem() {
  BLGetConsole()->PrintLog("Init Filesystem...");
  bl_app::BindFileSettings();
  BLFileSystem::GetInstance();
  g_localDevice = new FSDeviceLocal();
  g_baseDevice = new BLFSDeviceBase();
  g_langDevice = new BLFSDeviceLang();
  BLFileSystem::GetInstance()->AddMapping("base:", "lang:");
  // From here on documents (the configuration file among them) read and
  // write through the file system and its devices.
  XmlSetFileAccess(&XmlFileSystemAccess());
  ClassRegistry::GetInstance();
}

void InitConsole() {
  if (s_startupconsole.m_boolValue) {
    // Command lines are read from standard input even when it is a pipe, so
    // that a script can drive the program.
    auto* terminal = new (std::nothrow)
        BLTerminalConsole(BLTerminalConsole::Input::kAlways, g_consoleInputFd, g_consoleOutputFd);
    if (terminal == nullptr) {
      BLError("Out of memory", 1, __FILE__, __LINE__);
      return;
    }
    terminal->CopyFrom(*BLGetStartupConsole());
    g_terminal = terminal;
    g_console = terminal;
  } else {
    g_console = new (std::nothrow) BLLogConsole();
    if (g_console == nullptr) {
      BLError("Out of memory", 1, __FILE__, __LINE__);
      return;
    }
  }
  BLSetConsole(g_console);
}

void DestroyFileSystem() {
  BLGetConsole()->PrintLog("Destroy Filesystem...");
  XmlSetFileAccess(nullptr);
  delete g_langDevice;
  g_langDevice = nullptr;
  delete g_baseDevice;
  g_baseDevice = nullptr;
  delete g_localDevice;
  g_localDevice = nullptr;
  BLFileSystem::DestroyInstance();
  BLCommandRegistry::DestroyInstance();
  CrashCallbackList::DestroyInstance();
  BLConsoleVarRegistry::DestroyInstance();
  BLLogFile::DestroyInstance();
}

}  // namespace

namespace bl_app {

bool IsRunning() {
  return g_running;
}

void SetRunning(bool running) {
  g_running = running;
}

void SetProgramPathForTesting(const char* path) {
  g_programPathForTesting = path != nullptr ? path : "";
}

void SetConsoleDescriptorsForTesting(int inputFd, int outputFd) {
  g_consoleInputFd = inputFd;
  g_consoleOutputFd = outputFd;
}

}  // namespace bl_app

bool BLInit(BLApplication* application) {
  if (g_running || g_started) return false;
  g_started = true;

  // A write to a pipe whose reader has gone fails with EPIPE and is handled
  // where it happens (the terminal console loses the line, a file write
  // reports failure); the signal would end the program without a word.
  signal(SIGPIPE, SIG_IGN);
  BLSrand(platform::TickCountMilliseconds());
  g_running = true;
  g_application = application;
  CrashCallbackList::GetInstance();
  InstallCrashHandler(s_modulename.GetString());

  s_hinstance.SetInt(platform::ProcessId());
  TakeProgramPath();
  SetCrashModuleName(s_modulename.GetString());
  if (chdir(fs_execdir.GetString()) != 0) {
    BLGetConsole()->PrintLog("!Could not make %s the current folder", fs_execdir.GetString());
  }
  TakeInstanceLock();
  TakeSessionNames();

  InitFileSystem();
  BLConsoleVarRegistry::GetInstance()->LoadConfig();
  InitConsole();

  BLGetConsole()->PrintLog("Init UpdateChain...");
  UpdateChain::CreateInstance();
  BLGetConsole()->PrintLog("Init Timer...");
  BLTimerManager::CreateInstance();
  BLGetConsole()->PrintLog("Init Screen...");
  BLScreen::GetInstance();
  BLGetConsole()->PrintLog("Init Scriptscheduler...");
  BLCreateScriptHost();

  // A window that cannot be made is reported by the screen; the program
  // runs on without it.
  BLScreen::GetInstance()->Create();
  return true;
}

bool BLUpdate() {
  platform::WindowMessage message;
  while (platform::PeekWindowMessage(nullptr, &message)) {
    if (message.message == platform::kMessageQuit) {
      g_running = false;
      return false;
    }
    platform::DispatchWindowMessage(message);
  }
  // The terminal is this program's console window: its lines are its
  // messages.
  if (g_terminal != nullptr) g_terminal->PumpInput();
  if (UpdateChain::GetInstance()->Run() == 1) g_running = false;
  return g_running;
}

void BLQuit() {
  g_running = false;
}

void BLShutdown() {
  if (!g_started) {
    g_running = false;
    return;
  }
  BLGetConsole()->PrintLog("Destroy Scriptscheduler...");
  BLDestroyScriptHost();
  BLGetConsole()->PrintLog("Destroy Timer...");
  BLTimerManager::DestroyInstance();
  BLGetConsole()->PrintLog("Destroy Screen...");
  BLScreen::DestroyInstance();
  BLGetConsole()->PrintLog("Destroy UpdateChain...");
  UpdateChain::DestroyInstance();

  BLGetConsole()->PrintLog("Destroy Console...");
  // The start-up console serves again before this one goes, so that no line
  // reaches a deleted console.
  BLSetConsole(nullptr);
  delete g_console;
  g_console = nullptr;
  g_terminal = nullptr;

  BLConsoleVarRegistry::GetInstance()->SaveConfig();
  DestroyFileSystem();

  platform::ReleaseInstanceLock(g_instanceLock);
  g_instanceLock = nullptr;
  g_application = nullptr;
  g_started = false;
  g_running = false;
}
