// The engine wrapper on the headless engine: the video calls answer what a
// test sets (the mode codes, the driver's strings), the console's lines and
// the log file's are captured, the listener records, and every console
// variable a test changes gets its old value back.
#pragma once

#include "engine/EngineSeams.h"
#include "gfx/engine/EngineEvents.h"
#include "gfx/engine/QuenvikWrapper.h"
#include "gfx_test/RecordingListener.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib_test/LogCapture.h"

#include "ostra71/game/Ostra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine_test {

using Recorder = gfx_test::RecordingListener;

// What the fake video calls were asked and answer.
struct FakeVideo {
  int initResult = 0;
  int setModeResult = 0;
  int viewportResult = 0;
  const char* vendor = "NVIDIA Corporation";
  const char* renderer = "GeForce4 MX 440/AGP/SSE2";
  int setModeCalls = 0;
  std::vector<std::vector<int>> sizeCalls;      // w, h, full screen
  std::vector<std::vector<int>> viewportCalls;  // the six arguments
};

inline FakeVideo& Video() {
  static FakeVideo video;
  return video;
}

inline std::vector<std::string>& ConsoleLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Lines printed with a final line feed are kept without it.
inline void RecordLine(const BLString& line) {
  std::string text = line.GetText();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  ConsoleLines().push_back(text);
}

inline EngineVideoCalls FakeVideoCalls() {
  EngineVideoCalls calls;
  calls.mainWindow = []() -> void* { return nullptr; };
  calls.init = [](const char*, const char*) { return Video().initResult; };
  calls.setMode = [](int, int, int, int, int, void*) {
    ++Video().setModeCalls;
    return Video().setModeResult;
  };
  calls.setSize = [](int w, int h, int full) { Video().sizeCalls.push_back({w, h, full}); };
  calls.defineViewport = [](int w, int h, int vw, int vh, int x, int y) {
    Video().viewportCalls.push_back({w, h, vw, vh, x, y});
    return Video().viewportResult;
  };
  calls.screenInfo = [] { return OstGLScreenInfo_t{Video().vendor, Video().renderer}; };
  return calls;
}

class WrapperTest : public testing::Test {
 protected:
  void SetUp() override {
    Video() = FakeVideo();
    GetEngineVideoCalls() = FakeVideoCalls();
    ConsoleLines().clear();
    m_console.SetOutputCallback(RecordLine);
    BLSetConsole(&m_console);
    SetEngineEventListener(&m_events);
    m_log = std::make_unique<test_support::LogCapture>();
  }
  void TearDown() override {
    BLSingletonOf<QuenvikWrapper>::Destroy();
    // Back to the values before the test, with the engine stopped.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
      it->first->SetString(it->second.c_str());
    GetEngineVideoCalls() = DefaultEngineVideoCalls();
    GetEngineWorldCalls() = DefaultEngineWorldCalls();
    SetEngineEventListener(nullptr);
    BLSetConsole(nullptr);
    m_log.reset();
  }

  QuenvikWrapper* Wrapper() { return QuenvikWrapper::GetInstance(); }
  // Init and a first mode that succeeds: the engine is running.
  void StartRunning() {
    ASSERT_TRUE(Wrapper()->Init());
    ASSERT_TRUE(Wrapper()->ChangeScreenMode());
    ASSERT_TRUE(Wrapper()->IsRunning());
    ConsoleLines().clear();
    m_events.sizes.clear();
    m_events.events.clear();
  }

  // Sets the variable as the console would, remembering its old value.
  bool Set(BLConsoleVar& var, const char* value) {
    m_saved.emplace_back(&var, var.GetString());
    return var.SetString(value);
  }

  bool Printed(const std::string& line) const {
    const auto& lines = ConsoleLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool Logged(const std::string& line) const {
    return m_log->Text().find(line + "\n") != std::string::npos;
  }

  Recorder m_events;
  BLLogConsole m_console;
  std::unique_ptr<test_support::LogCapture> m_log;
  std::vector<std::pair<BLConsoleVar*, std::string>> m_saved;
};

}  // namespace engine_test
