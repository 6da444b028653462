// The post-processing tests run between Ostra::Init and Ostra::DeInit on the
// headless engine (800 x 600, a fake clock), with a fresh base data folder
// for the configuration files ("base:" on disk, read through the file
// system), an in-memory stream manager for the pictures the bitmaps load, and
// a console that records each line and whether it went to the log too.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/LogCapture.h"
#include "engine/EngineSeams.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/post/PostProcessorManager.h"
#include "gfx_test/BaseDataFolder.h"
#include "gfx_test/TestPictures.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/system/OstTimer.h"
#include "ostra71_test/EngineFixture.h"
#include "post/PostSeams.h"

namespace post_test {

struct Line {
  std::string text;
  bool logged;  // PrintLog: the console and the log file
};

class RecordingConsole : public BLConsole {
 public:
  void PrintLogV(const char* format, va_list args) override {
    m_logging = true;
    BLConsole::PrintLogV(format, args);
    m_logging = false;
  }
  void AddLine(const BLString& text) override { lines.push_back({text.GetText(), m_logging}); }
  void Refresh() override {}
  void SetInputText(const BLString&) override {}
  BLString GetInputText() override { return BLString(); }
  void ScrollUp(int) override {}
  void ScrollDown(int) override {}
  void Enable(bool) override {}
  void Activate() override {}

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    return texts;
  }
  // How often the line was printed to the console only, and printed and
  // logged.
  int Printed(const std::string& text) const { return Count(text, false); }
  int Logged(const std::string& text) const { return Count(text, true); }
  void Clear() override { lines.clear(); }

  std::vector<Line> lines;

 private:
  int Count(const std::string& text, bool logged) const {
    int n = 0;
    for (const Line& line : lines) n += line.text == text && line.logged == logged ? 1 : 0;
    return n;
  }
  bool m_logging = false;
};

// The screen captures the processors ask for, by mask.
inline std::vector<const OstScreenMask_cl*> g_captures;
inline void RecordCapture(OstScreenMask_cl* mask) {
  g_captures.push_back(mask);
}

// The driver vendor the engine reports to MotionBlur.
inline const char* g_vendor = "Tarvex";
inline OstGLScreenInfo_t FakeScreenInfo() {
  return {g_vendor, "headless"};
}

class PostTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    s_debug.SetBool(false);
    base.Make("post");
    previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    g_captures.clear();
    g_vendor = "Tarvex";
    GetPostEngineCalls().captureScreen = RecordCapture;
    GetEngineVideoCalls().screenInfo = FakeScreenInfo;
    previousFiles = Ostbase_GetFileStreamManager();
    previousFiles->AddRef();
    pictures->AddRef();
    Ostbase_SetFileStreamManager(pictures);
    pictures->files["bright.dds"] = gfx_test::Dds24(64, 64, 200);
    pictures->files["interlace.dds"] = gfx_test::Dds24(512, 512, 90);
    pictures->files["picture.dds"] = gfx_test::Dds24(32, 16, 120);
    EngineTest::SetUp();
  }
  void TearDown() override {
    PostProcessorManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    EngineTest::TearDown();
    Ostbase_SetFileStreamManager(previousFiles);
    previousFiles->Release();
    pictures->Release();
    GetEngineVideoCalls() = DefaultEngineVideoCalls();
    GetPostEngineCalls() = DefaultPostEngineCalls();
    XmlSetFileAccess(previousAccess);
    base.Remove();
    BLSetConsole(nullptr);
  }

  // Writes a file below the base data folder ("base:" + path).
  void WriteBase(const std::string& path, const std::string& text) {
    const std::filesystem::path file = base.Root() + "/base/" + path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // A configuration file of the version with the variables' elements.
  static std::string Config(int version, const std::string& elements) {
    return "<postprocessor version=\"" + std::to_string(version) + "\">" + elements +
           "</postprocessor>";
  }

  static PostProcessorManager& Manager() { return *PostProcessorManager::GetInstance(); }
  static bool Run(const char* line) { return BLCommandRegistry::GetInstance()->Execute(line); }
  // Ends a frame of the given length on the engine's clock.
  static void Frame(double ms) {
    ostra_test::AdvanceMs(ms);
    Ostra::Timer.Update();
  }

  RecordingConsole console;
  test_support::LogCapture log;
  gfx_test::BaseDataFolder base;
  image_test::MemoryStreamManager* pictures = new image_test::MemoryStreamManager;
  IVFileStreamManager* previousFiles = nullptr;
  XmlFileAccess* previousAccess = nullptr;
};

}  // namespace post_test
