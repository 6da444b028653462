// The video tests run on the engine core's headless back end over a fresh
// program folder ("base:" resolves to its base folder), with the game's
// stream manager (VVFileManager) current, so that the engine loads textures
// through the same virtual file system the videos are read from, and with
// the console's lines captured. The clips tools/make_videos encodes and the
// buffer texture tools/make_buffer_textures writes are copied in on demand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "gfx/engine/VVFileManager.h"
#include "gfx/video/VVideoPlayer.h"
#include "gfx_test/BaseDataFolder.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostra71_test/EngineFixture.h"

namespace video_test {

inline std::vector<std::string>& ConsoleLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Makes the game's stream manager current for the life of the object.
class ScopedGameStreams {
 public:
  ScopedGameStreams() : m_manager(new VVFileManager(nullptr)) {
    m_previous = Ostbase_GetFileStreamManager();
    m_previous->AddRef();
    m_manager->AddRef();
    Ostbase_SetFileStreamManager(m_manager);
  }
  ~ScopedGameStreams() {
    Ostbase_SetFileStreamManager(m_previous);
    m_previous->Release();
    m_manager->Release();
  }
  ScopedGameStreams(const ScopedGameStreams&) = delete;
  ScopedGameStreams& operator=(const ScopedGameStreams&) = delete;

 private:
  VVFileManager* m_manager;
  IVFileStreamManager* m_previous;
};

class VideoTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(folder_.Make("tarvex_video"));
    ConsoleLines().clear();
    BLGetStartupConsole()->SetOutputCallback(
        [](const BLString& line) { ConsoleLines().emplace_back(line.GetText()); });
  }
  void TearDown() override {
    VVideoPlayer::DestroyInstance();
    BLGetStartupConsole()->SetOutputCallback(nullptr);
    folder_.Remove();
    EngineTest::TearDown();
  }

  // Writes bytes to the base folder's relative path.
  void Put(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = folder_.Root() + "/base/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Copies a file the build wrote into the tree's base data to the same
  // place in the test's base folder; fails the test when it is missing.
  void CopyBuilt(const std::string& relative) {
    const std::filesystem::path from = std::string(TARVEX_BASE_DATA_DIR) + "/" + relative;
    ASSERT_TRUE(std::filesystem::is_regular_file(from)) << from << " was not built";
    const std::filesystem::path to = folder_.Root() + "/base/" + relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  }

  static int CountLines(const std::string& line) {
    return static_cast<int>(std::count(ConsoleLines().begin(), ConsoleLines().end(), line));
  }
  static int CountLinesStarting(const std::string& prefix) {
    return static_cast<int>(
        std::count_if(ConsoleLines().begin(), ConsoleLines().end(),
                      [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  // Calls step until done answers true; fails the test when that has not
  // happened after a generous while (the clips last half a second).
  static void PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the video did not get there";
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  ScopedGameStreams streams_;
  gfx_test::BaseDataFolder folder_;
};

}  // namespace video_test
