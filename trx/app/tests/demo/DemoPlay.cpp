#include "DemoPlay.h"

#include "GameApplication.h"
#include "GameModes.h"
#include "Game/game/Game.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Scripting/callbacks/EScriptCallback.h"
#include "Scripting/host/ScriptManager.h"
#include "app/AppStartup.h"
#include "baselib/app/BLScreen.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/math/BLRand.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/UpdateChain.h"
#include "baselib_test/FakeClock.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "platform/Events.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

// The script host's engine module (clang and its LLVM) keeps thread-local
// variables in glibc's dynamic TLS; the leak checker, guessing the size of
// such a block from glibc's heap, reads a range of gigabytes once the
// mission has been loaded again and crashes at the exit. Without its
// __tls_get_addr tracking it scans what it can be sure of.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

extern char** environ;

namespace demo_play {
namespace {

uint32_t g_nowMs = 100000;
uint64_t g_engineNs = 5'000'000'000ull;
::FakeClock g_clock;

uint32_t ReadNowMs() {
  return g_nowMs;
}
uint64_t ReadEngineNs() {
  return g_engineNs;
}

GameApplication& TheApplication() {
  static GameApplication* application = new GameApplication();
  return *application;
}

platform::Window* TheWindow() {
  BLScreen* screen = BLScreen::Existing();
  return screen != nullptr ? screen->GetWindow() : nullptr;
}

}  // namespace

void SeedRandomSources() {
  BLSrand(1);
  Ostra::Game.SetRandSeed(1);
}

PlayedGame& PlayedGame::Get() {
  static PlayedGame game;
  return game;
}

bool PlayedGame::StartDisplay(int width, int height, std::string* reason) {
  // Xvfb picks a free display number itself and writes it to the pipe, so
  // that tests starting servers side by side never take the same one.
  int numberPipe[2] = {-1, -1};
  if (pipe(numberPipe) != 0) {
    *reason = "no pipe";
    return false;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                        screen.c_str(), "-nolisten",  "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, numberPipe[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(numberPipe[1]);
  if (spawned != 0) {
    close(numberPipe[0]);
    *reason = "no Xvfb";
    return false;
  }
  m_xvfb = pid;
  // The number once the server is up (at most 20 s).
  std::string number;
  pollfd wait{numberPipe[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&wait, 1, 20000) == 1) {
    char buffer[16];
    const ssize_t got = read(numberPipe[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<size_t>(got));
  }
  close(numberPipe[0]);
  const size_t end = number.find('\n');
  if (end == std::string::npos || end == 0) {
    StopDisplay();
    *reason = "Xvfb did not start";
    return false;
  }
  setenv("DISPLAY", (":" + number.substr(0, end)).c_str(), 1);
  return true;
}

void PlayedGame::StopDisplay() {
  if (m_xvfb <= 0) return;
  kill(m_xvfb, SIGTERM);
  int status = 0;
  waitpid(m_xvfb, &status, 0);
  m_xvfb = -1;
}

bool PlayedGame::Start(int width, int height, std::string* reason) {
  // A display of the picture's size, so that the program's full screen
  // covers it without scaling and the clicks land on the pixels the
  // pictures show.
  if (!StartDisplay(width, height, reason)) return false;
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "demo_play_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    *reason = "no scratch folder";
    return false;
  }
  m_root = pattern + "/";
  const std::filesystem::path data = TARVEX_BUILD_DATA_DIR;
  std::filesystem::create_directory_symlink(data / "base", m_root + "base", error);
  std::filesystem::create_directories(m_root + "mods", error);
  // A copy: the quick save writes into the modification's folder.
  std::filesystem::copy(data / "mods" / "Demo", m_root + "mods/Demo",
                        std::filesystem::copy_options::recursive, error);
  // Without the saves and campaign progress of anyone who played in this
  // build tree: the play starts as a new player's does.
  std::filesystem::remove_all(m_root + "mods/Demo/Save", error);
  std::filesystem::create_directories(m_root + "run", error);
  std::filesystem::create_directories(m_root + "config", error);
  std::filesystem::permissions(m_root + "run", std::filesystem::perms::owner_all, error);
  setenv("XDG_RUNTIME_DIR", (m_root + "run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (m_root + "config").c_str(), 1);
  // No sound card here: OpenAL Soft's null output lets the audio start.
  setenv("ALSOFT_DRIVERS", "null", 1);

  // The terminal console reads a pipe nobody writes and prints nowhere; the
  // program's log file beside it keeps every line.
  if (pipe(m_consoleInput) != 0) {
    *reason = "no pipe";
    return false;
  }
  m_consoleOutput = open("/dev/null", O_WRONLY | O_CLOEXEC);
  bl_app::SetProgramPathForTesting((m_root + "trx").c_str());
  bl_app::SetConsoleDescriptorsForTesting(m_consoleInput[0], m_consoleOutput);

  // The update chain and the timers made before the start-up, on the
  // test's clock; the start-up then keeps them.
  UpdateChain::CreateInstance();
  BLTimerManager::CreateInstance(&g_clock);
  Ostra::Timer.SetClock(&ReadEngineNs);
  platform::IgnoreDesktopInput(true);

  ScriptManager::PrepareInterpreter();
  BLSetScriptHostFactory(&ScriptManager::CreateHost);
  EScriptCallbackRegistry::SetActivityQueries([] { return GetGameController() != nullptr; },
                                              [] { return GetEditor() != nullptr; });
  m_width = width;
  m_height = height;
  r_xres.SetInt(width);
  r_yres.SetInt(height);
  GameApplication& application = TheApplication();
  application.ReadCommandLine("");
  application.Init();
  s_appname.SetString("Tarvex");
  if (TheWindow() == nullptr || GetGameController() == nullptr) {
    *reason = "the program did not start:\n" + Log();
    return false;
  }
  GetGameController()->SetMillisecondClock(&ReadNowMs);
  // The window has the keyboard focus, as a player's has; the desktop's
  // own focus changes are ignored.
  platform::InjectFocusEvent(TheWindow(), true);
  SeedRandomSources();
  // The frame counters off: they change with every frame.
  BLCommandRegistry::GetInstance()->Execute("set p_showfps 0");
  BLCommandRegistry::GetInstance()->Execute("set p_showtricount 0");
  application.BeginRun();
  m_started = true;
  MoveTo(width / 2, height / 2);
  return true;
}

void PlayedGame::Stop() {
  if (m_started) TheApplication().Shutdown();
  m_started = false;
  platform::IgnoreDesktopInput(false);
  BLSetScriptHostFactory(nullptr);
  Ostra::Timer.SetClock(nullptr);
  bl_app::SetProgramPathForTesting(nullptr);
  bl_app::SetConsoleDescriptorsForTesting(0, 1);
  for (int& fd : m_consoleInput) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  if (m_consoleOutput >= 0) close(m_consoleOutput);
  m_consoleOutput = -1;
  std::error_code ignored;
  // The start-up made the program folder the working folder.
  std::filesystem::current_path(std::filesystem::temp_directory_path(ignored), ignored);
  if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  m_root.clear();
  StopDisplay();
}

void PlayedGame::Step(bool drawn) {
  if (!m_started) return;
  g_clock.AdvanceSeconds(0.05);
  g_nowMs += 50;
  g_engineNs += 50'000'000ull;
  Ostra::Video.SetDrawing(drawn);
  if (!TheApplication().RunFrame()) m_started = false;
  Ostra::Video.SetDrawing(true);
  m_lastDrawn = drawn;
}

void PlayedGame::Frames(int count) {
  for (int i = 0; i < count; ++i) Step(i + 1 == count);
}

void PlayedGame::Ticks(int count) {
  for (int i = 0; i < count; ++i) Step(false);
}

void PlayedGame::MoveTo(int x, int y) {
  // The game's cursor follows the mouse's movement, not its place: the
  // movement is what is left from where the cursor shows.
  for (int attempt = 0; attempt < 4; ++attempt) {
    int cursorX = m_mouseX, cursorY = m_mouseY;
    UIManager* manager = UIManager::Existing();
    if (manager != nullptr && manager->GetCursor() != nullptr)
      manager->GetCursor()->GetPosition(cursorX, cursorY);
    if (attempt > 0 && cursorX == x && cursorY == y) break;
    platform::InjectMouseMotionEvent(TheWindow(), x, y, x - cursorX, y - cursorY);
    m_mouseX = x;
    m_mouseY = y;
    Step(false);
  }
}

void PlayedGame::Click(int x, int y, int button) {
  if (x != m_mouseX || y != m_mouseY) MoveTo(x, y);
  for (bool pressed : {true, false}) {
    platform::InjectMouseButtonEvent(TheWindow(), button, pressed, x, y);
    Step(false);
  }
}

bool PlayedGame::ClickOn(const UIElement* element, int button) {
  if (element == nullptr) return false;
  float x = element->GetWidth() / 2, y = element->GetHeight() / 2;
  element->GetScreenPlacement().TransformPoint(x, y);
  // The screens are laid out on 1024 x 768, drawn over the whole picture.
  Click(static_cast<int>(x * static_cast<float>(m_width) / 1024.0f),
        static_cast<int>(y * static_cast<float>(m_height) / 768.0f), button);
  return true;
}

void PlayedGame::Tap(int keyNumber) {
  for (bool pressed : {true, false}) Key(keyNumber, pressed);
}

void PlayedGame::Key(int keyNumber, bool pressed) {
  platform::InjectKeyEvent(TheWindow(), keyNumber, pressed);
  Step(false);
}

std::vector<unsigned char> PlayedGame::Picture() const {
  if (!m_lastDrawn) return {};
  std::vector<unsigned char> rgb(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
  Ostra::Game.WriteScreenToBuffer(0, 0, m_width, m_height, rgb.data());
  return rgb;
}

std::string PlayedGame::Log() const {
  std::ifstream file(m_root + "logfile.txt");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool PlayedGame::Logged(const std::string& text) const {
  return Log().find(text) != std::string::npos;
}

}  // namespace demo_play
