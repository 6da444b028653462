#include "EditorDriver.h"

#include "GameApplication.h"
#include "GameModes.h"
#include "Scripting/callbacks/EScriptCallback.h"
#include "Scripting/host/ScriptManager.h"
#include "baselib/app/BLScreen.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "input/devices/DeviceMouse.h"
#include "ostra71/game/OstVideo.h"
#include "platform/Events.h"
#include "xgui/desktop/XInputState.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

extern char** environ;

// The script host's engine module (clang and its LLVM) keeps thread-local
// variables in glibc's dynamic TLS, which the leak checker's guess of their
// size reads past; without its __tls_get_addr tracking it scans what it can
// be sure of.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

namespace editor_demo {
namespace {

// The mouse's clock: 50 ms a frame. The mouse speeds a movement up by the
// time since its last reading, which on the wall clock would scale a move
// after a slow frame (a map's load, a drawn frame under the sanitizers).
uint32_t g_mouseMs = 0;
uint32_t ReadMouseMs() {
  return g_mouseMs;
}

std::unique_ptr<GameApplication>& TheApplication() {
  static std::unique_ptr<GameApplication> application;
  return application;
}

platform::Window* TheWindow() {
  return BLScreen::GetInstance()->GetWindow();
}

// The folder this binary runs from, ending in "/".
std::string ProgramFolder() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string folder(path, static_cast<size_t>(n));
  return folder.substr(0, folder.rfind('/') + 1);
}

}  // namespace

Driver& Driver::Get() {
  static Driver driver;
  return driver;
}

bool InProgramFolder() {
  const std::string root = ProgramFolder();
  return access((root + "base/UI").c_str(), R_OK) == 0 &&
         access((root + "mods/Demo/Maps/demo.txm").c_str(), R_OK) == 0;
}

int RunInProgramFolder(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::string pattern = (fs::temp_directory_path(error) / "editor_demo_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const fs::path root = pattern;
  const fs::path data = TARVEX_BUILD_DATA_DIR;
  const fs::path program = root / "program";
  fs::create_directories(program / "mods", error);
  fs::create_directories(root / "config", error);
  fs::create_directories(root / "run", error);
  fs::permissions(root / "run", fs::perms::owner_all, error);
  // Copies: the editor writes its desktop layout into the base data's UI
  // folder and its maps into the modification.
  const auto options = fs::copy_options::recursive;
  fs::copy(data / "base", program / "base", options, error);
  if (!error) fs::copy(data / "mods" / "Demo", program / "mods" / "Demo", options, error);
  if (!error) fs::remove(program / "base" / "UI" / "desktop.xml", error);
  const fs::path self = program / "trx_editor_demo_tests";
  std::string binary = ProgramFolder() + "trx_editor_demo_tests";
  if (!error) {
    fs::create_hard_link(binary, self, error);
    if (error) fs::copy_file(binary, self, error);
  }
  int status = 1;
  if (error) {
    std::fprintf(stderr, "cannot make the program folder %s: %s\n", program.c_str(),
                 error.message().c_str());
  } else {
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    // The editor's run, then the game's on the same folder: the base
    // library starts once per process.
    status = 0;
    for (const char* suite : {"EditorOnTheDemoMap", "GameOnTheEditedMap"}) {
      setenv("TARVEX_EDITOR_DEMO_SUITE", suite, 1);
      std::vector<char*> arguments(argv, argv + argc);
      const std::string path = self.string();
      arguments[0] = const_cast<char*>(path.c_str());
      arguments.push_back(nullptr);
      pid_t child = 0;
      int result = 1;
      if (posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments.data(), environ) == 0) {
        int wstatus = 0;
        if (waitpid(child, &wstatus, 0) == child && WIFEXITED(wstatus))
          result = WEXITSTATUS(wstatus);
      }
      if (result != 0) status = result;
    }
  }
  fs::remove_all(root, error);
  return status;
}

bool Driver::Start(const char* commandLine) {
  if (m_started) {
    if (m_mode == commandLine) return true;
    m_why = "the program runs as " + m_mode + " already: run the two modes as separate runs";
    return false;
  }
  m_root = ProgramFolder();
  if (!InProgramFolder()) {
    m_why = "no base data and demo modification beside the binary in " + m_root;
    return false;
  }
  m_mode = commandLine;
  // As the entry does.
  ScriptManager::PrepareInterpreter();
  BLSetScriptHostFactory(&ScriptManager::CreateHost);
  EScriptCallbackRegistry::SetActivityQueries([] { return GetGameController() != nullptr; },
                                              [] { return GetEditor() != nullptr; });
  platform::IgnoreDesktopInput(true);
  DeviceMouse::SetClock(&ReadMouseMs);
  tx_mod.SetString("Demo");
  TheApplication() = std::make_unique<GameApplication>();
  GameApplication& application = *TheApplication();
  application.ReadCommandLine(commandLine);
  application.Init();
  s_appname.SetString("Tarvex");
  if (BLScreen::GetInstance()->GetWindow() == nullptr) {
    m_why = "the program made no window";
    return false;
  }
  application.BeginRun();
  m_started = true;
  if (!Frames(2)) return false;
  return !m_ended;
}

void Driver::Stop() {
  if (!m_started) return;
  TheApplication()->Shutdown();
  DeviceMouse::SetClock(nullptr);
  m_started = false;
}

void Driver::Step(bool drawn) {
  if (m_ended) return;
  g_mouseMs += 50;
  Ostra::Video.SetDrawing(drawn);
  m_ended = !TheApplication()->RunFrame();
  Ostra::Video.SetDrawing(true);
  m_lastDrawn = drawn;
}

bool Driver::Frames(int count) {
  for (int i = 0; i < count; ++i) Step(i + 1 == count);
  return !m_ended;
}

void Driver::Move(int x, int y) {
  // The movement from where the toolkit has the pointer; what lands
  // elsewhere all the same is corrected from where it landed.
  const XInputState& pointer = XGetInputState();
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int dx = x - pointer.GetMouseX();
    const int dy = y - pointer.GetMouseY();
    if (attempt > 0 && dx == 0 && dy == 0) return;
    platform::InjectMouseMotionEvent(TheWindow(), x, y, dx, dy);
    Step(false);
  }
}

void Driver::Button(int button, bool pressed) {
  const XInputState& pointer = XGetInputState();
  platform::InjectMouseButtonEvent(TheWindow(), button, pressed, pointer.GetMouseX(),
                                   pointer.GetMouseY());
  Step(false);
}

void Driver::Click(int x, int y, int button) {
  Move(x, y);
  Button(button, true);
  Button(button, false);
}

void Driver::DoubleClick(int x, int y) {
  Click(x, y);
  Click(x, y);
}

void Driver::Drag(int x0, int y0, int x1, int y1, int button, int steps) {
  Move(x0, y0);
  platform::InjectMouseButtonEvent(TheWindow(), button, true, x0, y0);
  Step(false);
  for (int i = 1; i <= steps; ++i) Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  platform::InjectMouseButtonEvent(TheWindow(), button, false, x1, y1);
  Step(false);
}

void Driver::Press(int key) {
  platform::InjectKeyEvent(TheWindow(), key, true);
  Step(false);
  platform::InjectKeyEvent(TheWindow(), key, false);
  Step(false);
}

void Driver::PressTimes(int key, int times) {
  // A few presses a frame: the desktop takes only so many keys a frame.
  for (int i = 0; i < times; ++i) {
    platform::InjectKeyEvent(TheWindow(), key, true);
    platform::InjectKeyEvent(TheWindow(), key, false);
    if (i % 4 == 3 || i + 1 == times) Step(false);
  }
}

void Driver::Chord(int modifier, int key) {
  platform::InjectKeyEvent(TheWindow(), modifier, true);
  Step(false);
  Press(key);
  platform::InjectKeyEvent(TheWindow(), modifier, false);
  Step(false);
}

void Driver::Type(const std::string& text) {
  // A few characters at a time: the desktop's text events are short.
  for (size_t at = 0; at < text.size(); at += 8) {
    platform::InjectTextEvent(TheWindow(), text.substr(at, 8).c_str());
    Step(false);
  }
}

void Driver::Wheel(int notches) {
  platform::InjectMouseWheelEvent(TheWindow(), notches);
  Step(false);
}

std::vector<unsigned char> Driver::Picture(int* width, int* height) {
  *width = *height = 0;
  if (!m_lastDrawn) return {};
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  *width = viewport[2];
  *height = viewport[3];
  std::vector<unsigned char> rgb(static_cast<size_t>(*width) * *height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_FRONT);
  glReadPixels(0, 0, *width, *height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glReadBuffer(GL_BACK);
  return rgb;
}

bool Driver::Run(const std::string& line) {
  return BLCommandRegistry::GetInstance()->Execute(line.c_str());
}

std::vector<std::string> Driver::Log() const {
  std::vector<std::string> lines;
  std::ifstream in(m_root + "logfile.txt");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Driver::Logged(const std::string& text) const {
  for (const std::string& line : Log())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace editor_demo

// Run from the build tree, the binary makes its program folder and runs
// itself again from there.
int main(int argc, char** argv) {
  if (!editor_demo::InProgramFolder()) return editor_demo::RunInProgramFolder(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  // The run's one suite (the other one's mode is another run's), within
  // the filter given.
  if (const char* suite = std::getenv("TARVEX_EDITOR_DEMO_SUITE")) {
    const std::string other =
        std::string(suite) == "EditorOnTheDemoMap" ? "GameOnTheEditedMap" : "EditorOnTheDemoMap";
    std::string filter = testing::GTEST_FLAG(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    testing::GTEST_FLAG(filter) = filter + other + ".*";
  }
  // The program ends once, after the last test (repeated runs included).
  struct Ending : testing::Environment {
    void TearDown() override { editor_demo::Driver::Get().Stop(); }
  };
  testing::AddGlobalTestEnvironment(new Ending);
  return RUN_ALL_TESTS();
}
