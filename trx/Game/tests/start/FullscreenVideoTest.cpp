// The full-screen playback with the real video player on the headless
// engine, a clip tools/make_videos encodes, and a scripted pump and input.
#include "Game/video/FullscreenVideo.h"

#include "framework/actions/ActionInput.h"
#include "gfx/engine/VVFileManager.h"
#include "gfx/video/VVideoPlayer.h"
#include "gfx_test/BaseDataFolder.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostra71_test/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

constexpr const char* kClip = "base:Video/Intro.mpg";

// The game's stream manager current while the test runs.
class VideoTestStreams {
 public:
  VideoTestStreams() : m_manager(new VVFileManager(nullptr)) {
    m_previous = Ostbase_GetFileStreamManager();
    m_previous->AddRef();
    m_manager->AddRef();
    Ostbase_SetFileStreamManager(m_manager);
  }
  ~VideoTestStreams() {
    Ostbase_SetFileStreamManager(m_previous);
    m_previous->Release();
    m_manager->Release();
  }
  VideoTestStreams(const VideoTestStreams&) = delete;
  VideoTestStreams& operator=(const VideoTestStreams&) = delete;

 private:
  VVFileManager* m_manager;
  IVFileStreamManager* m_previous;
};

// The pump counts; quitAt ends the program at that pump; pressed answers
// for the pump count when set, else the default query runs.
class ScriptedHost : public FullscreenVideoHost {
 public:
  bool Pump() override { return ++pumps != quitAt; }
  bool IsKeyOrButtonPressed() override {
    return pressed ? pressed(pumps) : FullscreenVideoHost::IsKeyOrButtonPressed();
  }
  void ResetText() override { ++textResets; }
  void SetDesktopActive(bool active) override { desktopOff += active ? 0 : 1; }
  void DrawFrame() override {
    ++frames;
    if (frames == 1) firstFramePump = pumps;
  }
  void Wait(int) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

  int pumps = 0;
  int quitAt = -1;
  int frames = 0;
  int firstFramePump = 0;
  int textResets = 0;
  int desktopOff = 0;
  std::function<bool(int)> pressed;
};

// Answers pressed for one kind of control only.
class KindInput : public ActionInput {
 public:
  void RegisterAction(const BLString&, const ActionHandler&) override {}
  void SetActiveBindingSet(const BLString&) override {}
  bool IsControlOfKindPressed(int kind) const override { return kind == pressedKind; }
  int pressedKind = -1;
};

class FullscreenVideoTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(folder.Make("tarvex_fsvideo"));
    ASSERT_NO_FATAL_FAILURE(CopyBuilt("Textures/Buffer/videoplayer.dds"));
    ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/Intro.mpg"));
    FullscreenVideoHost::Set(&host);
    SetActionInput(&input);
  }
  void TearDown() override {
    SetActionInput(nullptr);
    FullscreenVideoHost::Set(nullptr);
    VVideoPlayer::DestroyInstance();
    folder.Remove();
    EngineTest::TearDown();
  }
  void CopyBuilt(const std::string& relative) {
    const std::filesystem::path from = std::string(TARVEX_BASE_DATA_DIR) + "/" + relative;
    ASSERT_TRUE(std::filesystem::is_regular_file(from)) << from << " was not built";
    const std::filesystem::path to = folder.Root() + "/base/" + relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  }

  VideoTestStreams streams;
  gfx_test::BaseDataFolder folder;
  ScriptedHost host;
  KindInput input;
};

TEST_F(FullscreenVideoTest, MissingFileReturnsAtOnce) {
  PlayFullscreenVideo("base:Video/none.mpg");
  EXPECT_EQ(host.pumps, 0);
  EXPECT_EQ(host.frames, 0);
  EXPECT_EQ(host.textResets, 0);
  EXPECT_EQ(host.desktopOff, 0);
}

TEST_F(FullscreenVideoTest, EndsByItselfWhileTheMouseMoves) {
  // A mouse axis or the wheel is neither a key nor a button.
  input.pressedKind = 12;
  PlayFullscreenVideo(kClip);
  EXPECT_FALSE(GetVideoPlayer()->IsPlaying());
  EXPECT_EQ(host.desktopOff, 1);
  EXPECT_EQ(host.firstFramePump, 2);  // no wait before the playback
  EXPECT_GT(host.frames, 5);
}

TEST_F(FullscreenVideoTest, HeldKeySkipsOnlyWhenPressedAgain) {
  // Held for the first ten pumps, released, pressed again at pump 20.
  host.pressed = [](int pump) { return pump <= 10 || pump >= 20; };
  PlayFullscreenVideo(kClip);
  EXPECT_EQ(host.firstFramePump, 12);
  EXPECT_EQ(host.pumps, 20);
  EXPECT_FALSE(GetVideoPlayer()->IsPlaying());
  // Through the real query: a key (kind 15) held throughout never lets it
  // start, and a quit request ends the wait.
  host = ScriptedHost();
  input.pressedKind = ActionInput::kControlKey;
  host.quitAt = 30;
  PlayFullscreenVideo(kClip);
  EXPECT_EQ(host.pumps, 30);
  EXPECT_EQ(host.frames, 0);
  EXPECT_FALSE(GetVideoPlayer()->IsPlaying());
}

TEST_F(FullscreenVideoTest, QuitRequestEndsThePlayback) {
  host.quitAt = 5;
  PlayFullscreenVideo(kClip);
  EXPECT_EQ(host.pumps, 5);
  EXPECT_EQ(host.frames, 3);
  EXPECT_FALSE(GetVideoPlayer()->IsPlaying());
}

}  // namespace
