#include "DemoGame.h"

#include "AppSubsystems.h"
#include "GameModes.h"
#include "Scripting/host/ScriptManager.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLCommand.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/math/BLRand.h"
#include "baselib/system/ClassRegistry.h"
#include "baselib/system/UpdateChain.h"
#include "baselib/xml/XmlFileAccess.h"
#include "gfx/text/TextManager.h"
#include "ostra71/game/Ostra.h"

#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

// The script host's engine module (clang and its LLVM) keeps thread-local
// variables in glibc's dynamic TLS; the leak checker, guessing the size of
// such a block from glibc's heap, reads a range of gigabytes once the
// mission has been loaded again and crashes at the exit. Without its
// __tls_get_addr tracking it scans what it can be sure of.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

namespace demo_test {
namespace {

uint32_t g_nowMs = 100000;
uint64_t g_engineNs = 5'000'000'000ull;

uint32_t ReadNowMs() {
  return g_nowMs;
}
uint64_t ReadEngineNs() {
  return g_engineNs;
}

// What the program keeps for its lifetime; here for the binary's.
struct Parts {
  AppSubsystems subsystems;
  std::unique_ptr<FSDeviceLocal> local;
  std::unique_ptr<BLFSDeviceBase> base;
  std::unique_ptr<BLFSDeviceLang> lang;
};
std::unique_ptr<Parts>& TheParts() {
  static std::unique_ptr<Parts> parts;
  return parts;
}

}  // namespace

DemoFolder::DemoFolder(bool copyMod) {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "demo_game_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  m_root = pattern + "/";
  const std::filesystem::path data = TARVEX_BUILD_DATA_DIR;
  std::filesystem::create_directory_symlink(data / "base", m_root + "base", error);
  std::filesystem::create_directories(m_root + "mods", error);
  // The built modification, or the one TARVEX_DEMO_MOD names (the
  // installer's test plays the copy it installed).
  const char* installed = std::getenv("TARVEX_DEMO_MOD");
  const std::filesystem::path mod = installed != nullptr && *installed != '\0'
                                        ? std::filesystem::path(installed)
                                        : data / "mods" / "Demo";
  if (copyMod) {
    std::filesystem::copy(mod, m_root + "mods/Demo", std::filesystem::copy_options::recursive,
                          error);
  } else {
    std::filesystem::create_directory_symlink(mod, m_root + "mods/Demo", error);
  }
}

DemoFolder::~DemoFolder() {
  std::error_code ignored;
  if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
}

DemoWorld& DemoWorld::Get() {
  static DemoWorld world;
  return world;
}

bool DemoWorld::Start(const std::string& programFolder) {
  BLSetConsole(&m_console);
  // The log lines go to the console only: nothing is written beside the
  // test.
  BLLogFile::SetPathSource(nullptr);
  BLResetFileSettings();
  BLFileSettings& settings = BLGetFileSettings();
  settings.execDir = programFolder.c_str();
  settings.mod = "Demo";
  TheParts() = std::make_unique<Parts>();
  Parts& parts = *TheParts();
  parts.local = std::make_unique<FSDeviceLocal>();
  parts.base = std::make_unique<BLFSDeviceBase>();
  parts.lang = std::make_unique<BLFSDeviceLang>();
  BLFileSystem::GetInstance()->AddMapping("base:", "lang:");
  XmlSetFileAccess(&XmlFileSystemAccess());
  ClassRegistry::GetInstance();
  BLSrand(1);

  // The update chain and the timers live as long as the binary, as in the
  // program: the game framework's timer stays from its first start.
  if (!m_chainMade) {
    UpdateChain::CreateInstance();
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(&m_clock);
    m_chainMade = true;
  }
  Ostra::Timer.SetClock(&ReadEngineNs);
  Ostra::Game.SetRandSeed(1);
  BLSetScriptHostFactory(&ScriptManager::CreateHost);
  BLCreateScriptHost();
  GameInterfaceServices::Set(&m_screens);

  AppSubsystems& s = parts.subsystems;
  if (!s.InitGFX(nullptr) || !s.InitFramework()) return false;
  s.Physics()->Init();
  s.CreateGameObjects();
  s.LoadCommandScripts();
  // The terrain the engine's heightfield sizes, which every map loads into.
  s.InitTerrain();
  s.StartGame("");
  if (GetGameController() == nullptr) return false;
  // The game's start connects the screens' own answers; the demo records
  // the mission's results instead.
  GameInterfaceServices::Set(&m_screens);
  GetGameController()->SetMillisecondClock(&ReadNowMs);
  m_started = true;
  return true;
}

void DemoWorld::Stop() {
  if (TheParts() == nullptr) return;
  AppSubsystems& s = TheParts()->subsystems;
  // In the program's order: the screens go before the game and the graphics
  // whose bitmaps they hold.
  s.CloseGameScreens();
  s.DestroyGameObjects();
  s.ClearRouteFinder();
  s.Physics()->Shutdown();
  s.DestroyFramework();
  s.DestroyGFX();
  GameInterfaceServices::Set(nullptr);
  BLDestroyScriptHost();
  BLSetScriptHostFactory(nullptr);
  Ostra::Timer.SetClock(nullptr);
  TheParts().reset();
  XmlSetFileAccess(nullptr);
  BLFileSystem::DestroyInstance();
  BLResetFileSettings();
  BLSetConsole(nullptr);
  m_started = false;
}

bool DemoWorld::Run(const std::string& line) {
  return BLCommandRegistry::GetInstance()->Execute(line.c_str());
}

double DemoWorld::Eval(const std::string& expression) {
  ScriptManager* manager = ScriptManager::Existing();
  double value = std::nan("");
  if (manager == nullptr || !manager->Evaluate(expression.c_str(), &value)) return std::nan("");
  return value;
}

void DemoWorld::Frames(int count) {
  AppSubsystems& s = TheParts()->subsystems;
  for (int i = 0; i < count; ++i) {
    m_clock.AdvanceSeconds(0.05);
    g_nowMs += 50;
    g_engineNs += 50'000'000ull;
    UpdateChain::GetInstance()->Run();
    s.GameTick();
    s.UpdateScriptCallbacks();
    s.UpdateScene();
    // The frame ends as the engine's frame step ends it: the texts the
    // screens drew are handed to their masks. Else they pile up frame by
    // frame, and every frame after copies all of them as the arrays grow.
    TextManager::GetInstance()->ClearAll();
  }
}

Game* DemoWorld::GetGame() const {
  return GetGameController();
}

bool DemoWorld::Logged(const std::string& text) const {
  for (const std::string& line : m_console.lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace demo_test
