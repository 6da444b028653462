/*
 * Plays short clips through the one VVideoPlayer and checks its mask, its texture and the console
 * lines it prints on failure. PlayVideo needs both the video and the buffer texture, so the tests
 * copy in what they need first. Update, called repeatedly through PumpUntil, notices the end of a
 * clip and removes mask and texture if it does not loop. Stop, a second PlayVideo and
 * DestroyInstance end a playing video early.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gfx/engine/RendererVars.h"
#include "gfx/video/VVideoPlayer.h"
#include "gfx/video/VVideoTexture.h"
#include "ostra71/render/OstScreenMask.h"
#include "video/VTextureRenderer.h"
#include "video/VideoFixture.h"

namespace {

class VideoPlayer : public video_test::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // The screen size variables outlive a test, and one test sets them to 800 x 600; TearDown puts
    // the old values back so that later tests do not see that size.
    xres_ = r_xres.GetInt();
    yres_ = r_yres.GetInt();
  }
  void TearDown() override {
    r_xres.SetInt(xres_);
    r_yres.SetInt(yres_);
    VideoTest::TearDown();
  }
  // An ASSERT in a helper leaves only the helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void PutBufferTexture() { ASSERT_NO_FATAL_FAILURE(CopyBuilt("Textures/Buffer/videoplayer.dds")); }
  static VVideoPlayer& Player() { return *VVideoPlayer::GetInstance(); }

  int xres_ = 0, yres_ = 0;
};

TEST_F(VideoPlayer, AMissingVideoIsReportedAndCreatesNothing) {
  // In place so that the missing video is the one cause of the failure.
  ASSERT_NO_FATAL_FAILURE(PutBufferTexture());
  EXPECT_FALSE(Player().PlayVideo("x", false));
  EXPECT_EQ(CountLines("!VVideoPlayer::PlayVideo(): file 'x' not found"), 1);
  EXPECT_EQ(Player().GetMask(), nullptr);
  EXPECT_EQ(Player().GetVideoTexture(), nullptr);
  EXPECT_FALSE(Player().IsPlaying());
}

TEST_F(VideoPlayer, AMissingBufferTextureIsReportedAndCreatesNothing) {
  ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/Intro.mpg"));
  EXPECT_FALSE(Player().PlayVideo("base:Video/Intro.mpg", false));
  EXPECT_EQ(CountLines("!VVideoPlayer::PlayVideo(): can't find buffer surface "
                       "'base:Textures\\Buffer\\videoplayer.dds'"),
            1);
  EXPECT_EQ(Player().GetMask(), nullptr);
  EXPECT_FALSE(Player().IsPlaying());
}

TEST_F(VideoPlayer, AVideoThatDoesNotOpenCreatesNothing) {
  ASSERT_NO_FATAL_FAILURE(PutBufferTexture());
  // The file exists, so the failure comes from opening it, not from finding it.
  Put("Video/broken.mpg", std::string(4096, '\x5a'));
  EXPECT_FALSE(Player().PlayVideo("base:Video/broken.mpg", false));
  EXPECT_EQ(CountLinesStarting("?VVideoTexture::InitTextureRenderer(): failed to add source "
                               "filter ["),
            1);
  EXPECT_EQ(Player().GetMask(), nullptr);
  EXPECT_FALSE(Player().IsPlaying());
}

// 800 x 64 / 36 is 450 pixels high, centred at 300 - 225.
TEST_F(VideoPlayer, A16By9VideoOnA4By3ScreenIsShownFullWidthBetweenBands) {
  ASSERT_NO_FATAL_FAILURE(PutBufferTexture());
  ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/test_16x9.mpg"));
  ASSERT_TRUE(r_xres.SetInt(800));
  ASSERT_TRUE(r_yres.SetInt(600));
  ASSERT_TRUE(Player().PlayVideo("base:Video/test_16x9.mpg", false));
  const OstScreenMask_cl* mask = Player().GetMask();
  ASSERT_NE(mask, nullptr);
  float x = -1, y = -1, w = 0, h = 0, u1 = -1, v1 = -1, u2 = 0, v2 = 0;
  mask->GetPos(x, y);
  mask->GetTargetSize(w, h);
  mask->GetTextureRange(u1, v1, u2, v2);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 75.0f);
  EXPECT_EQ(w, 800.0f);
  EXPECT_EQ(h, 450.0f);
  EXPECT_EQ(u1, 0.0f);
  // The range is in texels, not 0 to 1: all 64 columns, and rows from 1 to 35, so the texture's
  // top row is left out.
  EXPECT_EQ(v1, 1.0f);
  EXPECT_EQ(u2, 64.0f);
  EXPECT_EQ(v2, 35.0f);
  EXPECT_EQ(mask->GetOrder(), VVideoPlayer::kMaskOrder);
  EXPECT_TRUE(mask->IsVisible());
  EXPECT_TRUE(mask->GetFiltering());
  ASSERT_NE(mask->GetTexture(), nullptr);
  EXPECT_TRUE(Player().IsPlaying());
  EXPECT_TRUE(Player().GetVideoTexture()->IsPlaying());
}

TEST_F(VideoPlayer, AVideoThatDoesNotLoopPlaysToItsEndAndTheMaskGoesInThatUpdate) {
  ASSERT_NO_FATAL_FAILURE(PutBufferTexture());
  ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/Intro.mpg"));
  ASSERT_TRUE(Player().PlayVideo("base:Video/Intro.mpg", false));
  int64_t handed = 0;
  int upright = 0;
  ASSERT_NO_FATAL_FAILURE(PumpUntil(
      [&] {
        VVideoTexture* texture = Player().GetVideoTexture();
        // Read before Update, because the update that sees the end removes the texture, and its
        // renderer could no longer be asked.
        handed = texture->GetRenderer()->GetFramesHanded();
        Player().Update();
        if (Player().IsPlaying()) {
          // The clip is blue (40, 60, 200) away from its moving white bar,
          // with a black band over its bottom 8 rows; texture row r shows
          // the frame's row r + 1.
          const OstTextureManipulationData_t& map = texture->GetColorMap();
          const auto* pixels = static_cast<const uint8_t*>(map.data);
          // Column 62 of row 10, at three bytes a pixel in the order red, green, blue: the blue
          // picture has about 200 in top[2] and 40 in top[0]. The bottom sample is frame row 45,
          // inside the black band of rows 40 to 47; upside down it would be blue, with a sum near
          // 300 instead of below 150.
          const uint8_t* top = pixels + (10 * map.width + 62) * 3;
          const uint8_t* bottom = pixels + (44 * map.width + 62) * 3;
          if (top[2] > 150 && top[0] < 100 && bottom[0] + bottom[1] + bottom[2] < 150) ++upright;
        }
      },
      [&] { return !Player().IsPlaying(); }));
  // The update that saw the end removed the mask and the texture.
  EXPECT_EQ(Player().GetMask(), nullptr);
  EXPECT_EQ(Player().GetVideoTexture(), nullptr);
  EXPECT_GE(handed, 1);
  EXPECT_GE(upright, 1);
}

TEST_F(VideoPlayer, ALoopingVideoStartsAgainAtItsEnd) {
  ASSERT_NO_FATAL_FAILURE(PutBufferTexture());
  ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/logo_maker.mpg"));
  ASSERT_TRUE(Player().PlayVideo("base:Video/logo_maker.mpg", true));
  // Kept for the whole loop, since a rewind goes on with the same renderer.
  VTextureRenderer* renderer = Player().GetVideoTexture()->GetRenderer();
  int64_t handedAtRewind = -1;
  ASSERT_NO_FATAL_FAILURE(PumpUntil(
      [&] {
        Player().Update();
        // Takes the count once, at the first rewind seen; pumping then goes on until a further
        // frame has been handed over.
        if (handedAtRewind < 0 && renderer->GetRewinds() >= 1)
          handedAtRewind = renderer->GetFramesHanded();
      },
      [&] { return handedAtRewind >= 0 && renderer->GetFramesHanded() > handedAtRewind; }));
  EXPECT_TRUE(Player().IsPlaying());
  EXPECT_NE(Player().GetMask(), nullptr);
  Player().Stop();  // joins the decoder thread while it runs
  EXPECT_FALSE(Player().IsPlaying());
  EXPECT_EQ(Player().GetMask(), nullptr);
}

TEST_F(VideoPlayer, PlayingAgainStopsTheVideoBeforeAndDestroyingStopsTheLast) {
  ASSERT_NO_FATAL_FAILURE(PutBufferTexture());
  ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/logo_publisher.mpg"));
  ASSERT_NO_FATAL_FAILURE(CopyBuilt("Video/logo_publisher_de.mpg"));
  // This one loops and the next does not, so IsLooping tells whose texture is current.
  ASSERT_TRUE(Player().PlayVideo("base:Video/logo_publisher.mpg", true));
  ASSERT_TRUE(Player().PlayVideo("base:Video/logo_publisher_de.mpg", false));
  EXPECT_NE(Player().GetMask(), nullptr);
  ASSERT_NE(Player().GetVideoTexture(), nullptr);
  EXPECT_FALSE(Player().GetVideoTexture()->IsLooping());  // the second video's texture
  Player().Update();
  VVideoPlayer::DestroyInstance();  // a playing video goes with the player
  // Asked through Existing, not Player(), which dereferences what GetInstance returns.
  EXPECT_EQ(VVideoPlayer::Existing(), nullptr);
}

}  // namespace
