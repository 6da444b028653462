#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/video/VVideoTexture.h"
#include "gfx_test/TestPictures.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/texture/OstTextureObject.h"
#include "video/VTextureRenderer.h"
#include "video/VideoFixture.h"

namespace {

constexpr const char* kTarget = "base:Textures/target8.dds";  // 8 x 8, 24 bits

// A staging frame of w x h pixels (rows bottom first, B, G, R, at the
// renderer's pitch) whose pixel (x, i) of source row i is (b, g, r) =
// (i * 16 + x, 100 + i, 200 + x) plus seed; the padding bytes are 0xEE.
std::vector<uint8_t> Frame(int w, int h, int seed = 0) {
  const int pitch = VTextureRenderer::PitchOf(w);
  std::vector<uint8_t> f(static_cast<size_t>(pitch) * h, 0xEE);
  for (int i = 0; i < h; ++i) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &f[static_cast<size_t>(i) * pitch + x * 3];
      p[0] = static_cast<uint8_t>(i * 16 + x + seed);
      p[1] = static_cast<uint8_t>(100 + i + seed);
      p[2] = static_cast<uint8_t>(200 + x + seed);
    }
  }
  return f;
}

class VideoTextures : public video_test::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    const image_test::Bytes dds = gfx_test::Dds24(8, 8, 0);
    Put("Textures/target8.dds", std::string(dds.begin(), dds.end()));
    target_ = Ostra::TextureManager.LoadTexture(kTarget);
    ASSERT_NE(target_, nullptr);
  }
  void TearDown() override {
    if (target_) target_->Release();
    VideoTest::TearDown();
  }

  // A texture on kTarget fed by a renderer without a decoder of w x h.
  VTextureRenderer* Attach(VVideoTexture& texture, int w, int h, bool loop = false) {
    VTextureRenderer* renderer = new VTextureRenderer(w, h);
    EXPECT_TRUE(texture.InitializeWithRenderer(renderer, kTarget, loop));
    return renderer;
  }
  static const uint8_t* Pixel(const VVideoTexture& t, int x, int y) {
    const OstTextureManipulationData_t& map = t.GetColorMap();
    return static_cast<const uint8_t*>(map.data) + (static_cast<size_t>(y) * map.width + x) * 3;
  }
  static bool IsZero(const VVideoTexture& t, int x, int y) {
    const uint8_t* p = Pixel(t, x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }

  OstTextureObject_cl* target_ = nullptr;
};

TEST_F(VideoTextures, ASmallVideoFillsTheTopLeftBottomRowFirstWithItsBytesReversed) {
  VVideoTexture texture;
  VTextureRenderer* renderer = Attach(texture, 4, 3);
  ASSERT_EQ(texture.GetColorMap().bpp, 24);
  ASSERT_TRUE(renderer->Deliver(Frame(4, 3).data()));
  ASSERT_TRUE(texture.Update());
  EXPECT_EQ(renderer->PendingFrame(), nullptr);  // the copy cleared the flag

  // Source rows 0 and 1 (of rows 0..rows - 2) go to texture rows 1 and 0.
  for (int i = 0; i <= 1; ++i) {
    const int row = 1 - i;
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(testing::Message() << "row " << row << " x " << x);
      const uint8_t* p = Pixel(texture, x, row);
      EXPECT_EQ(p[0], 200 + x);     // red from the source's third byte
      EXPECT_EQ(p[1], 100 + i);     // green stays in the middle
      EXPECT_EQ(p[2], i * 16 + x);  // blue from the first
    }
    for (int x = 4; x < 8; ++x) EXPECT_TRUE(IsZero(texture, x, row)) << x;
  }
  // The last row of the block (row 2) and everything below stay untouched.
  for (int y = 2; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(IsZero(texture, x, y)) << x << "," << y;
}

TEST_F(VideoTextures, ALargerVideoIsCutToOneRowLessThanTheTextureAndItsWidth) {
  VVideoTexture texture;
  // 10 x 12: a pitch of 32 with two bytes of padding, more rows and columns
  // than the 8 x 8 texture holds.
  VTextureRenderer* renderer = Attach(texture, 10, 12);
  ASSERT_EQ(renderer->GetPitch(), 32);
  ASSERT_TRUE(renderer->Deliver(Frame(10, 12).data()));
  ASSERT_TRUE(texture.Update());
  // rows = 8: source rows 0..6 go to texture rows 6..0; row 7 is untouched.
  for (int i = 0; i <= 6; ++i) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t* p = Pixel(texture, x, 6 - i);
      ASSERT_EQ(p[0], 200 + x) << i << "," << x;
      ASSERT_EQ(p[1], 100 + i) << i << "," << x;
      ASSERT_EQ(p[2], i * 16 + x) << i << "," << x;
    }
  }
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(IsZero(texture, x, 7)) << x;
}

TEST_F(VideoTextures, AFrameHandedOverWhileOneIsPendingIsDropped) {
  VVideoTexture texture;
  VTextureRenderer* renderer = Attach(texture, 4, 3);
  EXPECT_TRUE(renderer->Deliver(Frame(4, 3, 0).data()));
  EXPECT_FALSE(renderer->Deliver(Frame(4, 3, 7).data()));
  EXPECT_EQ(renderer->GetFramesHanded(), 1);
  EXPECT_EQ(renderer->GetFramesDropped(), 1);
  ASSERT_TRUE(texture.Update());
  EXPECT_EQ(Pixel(texture, 0, 1)[0], 200);  // the first frame, not the second
  // Nothing pending: the next update copies nothing and succeeds.
  EXPECT_TRUE(texture.Update());
  EXPECT_TRUE(renderer->Deliver(Frame(4, 3, 7).data()));
  ASSERT_TRUE(texture.Update());
  EXPECT_EQ(Pixel(texture, 0, 1)[0], 207);
}

TEST_F(VideoTextures, TheCompleteEventRewindsALoopingVideoAndStopsAnother) {
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    VVideoTexture texture;
    VTextureRenderer* renderer = Attach(texture, 4, 3, loop);
    ASSERT_TRUE(texture.StartPlayback());
    EXPECT_TRUE(texture.IsPlaying());
    renderer->PostComplete();
    EXPECT_TRUE(texture.Update());
    EXPECT_EQ(texture.IsPlaying(), loop);
    EXPECT_EQ(renderer->TakeEvent(), VTextureRenderer::kEventNone);  // one event, taken
  }
}

TEST_F(VideoTextures, ClearTextureZeroesThePixelsAndReleaseFreesThem) {
  VVideoTexture texture;
  VTextureRenderer* renderer = Attach(texture, 4, 3);
  ASSERT_TRUE(renderer->Deliver(Frame(4, 3).data()));
  ASSERT_TRUE(texture.Update());
  ASSERT_FALSE(IsZero(texture, 0, 0));
  texture.ClearTexture();
  EXPECT_TRUE(IsZero(texture, 0, 0));
  texture.Release();
  EXPECT_EQ(texture.GetColorMap().data, nullptr);
  EXPECT_EQ(texture.GetRenderer(), nullptr);
  EXPECT_FALSE(texture.Update());  // without pixels or renderer
}

// The map would be overrun by three bytes a pixel; a map below 24 bits (the
// terrain's 16-bit heightfield) and a texture that is not loaded are refused
// with the colour-map line, and the renderer handed in is freed.
TEST_F(VideoTextures, AColorMapBelow24BitsOrAMissingTextureFailsInitialize) {
  ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/Intro.mpg"));
  for (const char* name : {"Textures\\floor_nos3tc", "base:Textures/none.dds"}) {
    SCOPED_TRACE(name);
    video_test::ConsoleLines().clear();
    VVideoTexture texture;
    EXPECT_FALSE(texture.InitializeWithRenderer(new VTextureRenderer(4, 3), name, false));
    EXPECT_FALSE(
        texture.Initialize("base:Video/Intro.mpg", name, VVideoTexture::kRenderModeRender, false));
    const std::string line =
        std::string("?VVideoTexture::Initialize(): failed to get colormap data of '") + name + "'";
    EXPECT_EQ(CountLines(line), 2);
    EXPECT_EQ(texture.GetColorMap().data, nullptr);
    EXPECT_EQ(texture.GetRenderer(), nullptr);
  }
}

// What is not an MPEG-1/2 video fails the pipeline with the step's line
// and Initialize with its own, and leaves nothing behind.
TEST_F(VideoTextures, AFileThatIsNotAnAllowedVideoFailsInitialize) {
  std::string y4m = "YUV4MPEG2 W4 H4 F25:1 Ip A1:1 C420jpeg\n";
  for (int frame = 0; frame < 2; ++frame) y4m += "FRAME\n" + std::string(4 * 4 * 3 / 2, '\x80');
  Put("Video/text.mpg", "This is a text file and no video at all.\n");
  Put("Video/clip.y4m", y4m);  // a video FFmpeg reads, in a refused format
  Put("Video/empty.mpg", "");
  struct Case {
    const char* file;
    const char* line;
  };
  // The FFmpeg codes: invalid data (not a video, an empty file), an invalid
  // argument (a format not on the allowed list), no such file.
  const std::string kSource = "?VVideoTexture::InitTextureRenderer(): failed to add source filter ";
  const Case kCases[] = {
      {"base:Video/text.mpg", "[bebbb1b7]"},
      {"base:Video/clip.y4m", "[ffffffea]"},
      {"base:Video/empty.mpg", "[bebbb1b7]"},
      {"base:Video/missing.mpg", "[fffffffe]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    video_test::ConsoleLines().clear();
    VVideoTexture texture;
    EXPECT_FALSE(texture.Initialize(c.file, kTarget, VVideoTexture::kRenderModeDirect, false));
    EXPECT_EQ(CountLines(kSource + c.line), 1) << video_test::ConsoleLines().front();
    EXPECT_EQ(CountLines("?VVideoTexture::Initialize(): failed to create texture renderer"), 1);
    EXPECT_EQ(texture.GetColorMap().data, nullptr);
    EXPECT_EQ(texture.GetRenderer(), nullptr);
    int w = -1, h = -1, pitch = -1;
    EXPECT_FALSE(texture.GetVideoSize(c.file, w, h, pitch));
    EXPECT_EQ(w, -1);
  }
}

// A program stream is allowed, but its MPEG-4 video needs a decoder that
// is not: the step's line depends on the render mode.
TEST_F(VideoTextures, AVideoStreamOfAnotherCodecIsRefusedWithTheModesLine) {
  ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/test_mpeg4.mpg"));
  struct Case {
    int mode;
    const char* line;
  };
  const Case kCases[] = {
      {VVideoTexture::kRenderModeRender,
       "?VVideoTexture::InitTextureRenderer(): could not render source output pin ["},
      {VVideoTexture::kRenderModeDirect,
       "?VVideoTexture::InitTextureRenderer(): could not find input pin ["},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    video_test::ConsoleLines().clear();
    VVideoTexture texture;
    EXPECT_FALSE(texture.Initialize("base:Video/test_mpeg4.mpg", kTarget, c.mode, false));
    EXPECT_EQ(CountLinesStarting(c.line), 1)
        << (video_test::ConsoleLines().empty() ? "" : video_test::ConsoleLines().front());
    EXPECT_EQ(CountLines("?VVideoTexture::Initialize(): failed to create texture renderer"), 1);
    EXPECT_EQ(texture.GetRenderer(), nullptr);
  }
}

TEST_F(VideoTextures, ProgramAndElementaryStreamsOpenWithTheirSizeAndDecodeEveryFrame) {
  struct Case {
    const char* file;
    int width, height, pitch, frames;
  };
  const Case kCases[] = {
      {"Video/Intro.mpg", 64, 48, 192, 12},
      {"Video/test_16x9.mpg", 64, 36, 192, 8},
      {"Video/test_es.m1v", 64, 48, 192, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    ASSERT_NO_FATAL_FAILURE(CopyBuilt(c.file));
    const std::string url = std::string("base:") + c.file;
    VVideoTexture texture;
    int w = 0, h = 0, pitch = 0;
    ASSERT_TRUE(texture.GetVideoSize(url.c_str(), w, h, pitch));
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(pitch, c.pitch);
    VTextureRenderer::OpenError error;
    std::unique_ptr<VTextureRenderer> renderer = VTextureRenderer::Open(url.c_str(), error);
    ASSERT_NE(renderer, nullptr) << error.step << " " << error.code;
    EXPECT_EQ(renderer->DecodeFrames(100), c.frames);
  }
}

}  // namespace
