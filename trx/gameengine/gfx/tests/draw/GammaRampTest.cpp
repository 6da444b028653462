/*
 * Checks how the gamma ramp gets its three tables of 256 entries and how they reach Ostra::Video.
 * Each test puts an image into the file table under the ramp's file name, loads it, and compares
 * the ramp's own tables or the ones the video object holds. A load that fails must leave the
 * earlier tables alone, and tx_gamma scales what is applied without changing the tables. The ramp
 * is a singleton, made on first use and destroyed after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "draw/DrawFixture.h"
#include "gfx/draw/GammaRamp.h"
#include "ostra71/game/OstVideo.h"

namespace {

class Gamma : public draw_test::DrawTest {
 protected:
  // tx_gamma outlives a test, so it goes back to 1 here; otherwise the next test's applied ramp
  // would be scaled by the factor left behind.
  void TearDown() override {
    tx_gamma.SetFloat(1.0f);
    GammaRamp::DestroyInstance();
    DrawTest::TearDown();
  }
  static GammaRamp& Ramp() { return *GammaRamp::GetInstance(); }
  void PutGamma(draw_test::Bytes bytes) { files->files[GammaRamp::kFileName] = std::move(bytes); }
  // Every entry of every table is the straight ramp's i / 255.
  static void ExpectStraight(const float* const tables[3]) {
    // A failed ASSERT leaves this helper only: the first wrong entry is reported and the calling
    // test carries on.
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < GammaRamp::kNumEntries; ++i)
        ASSERT_FLOAT_EQ(tables[c][i], i / 255.0f) << "channel " << c << " entry " << i;
  }
  static void ExpectStraightTables() {
    const float* const t[3] = {Ramp().GetTable(0), Ramp().GetTable(1), Ramp().GetTable(2)};
    ExpectStraight(t);
  }
};

TEST_F(Gamma, TheRampStartsStraightAndIsAppliedAtOnce) {
  // Zeros are set first so that a straight ramp in the video object can only have come from making
  // the instance.
  const float zeros[GammaRamp::kNumEntries] = {};
  Ostra::Video.SetGamma(zeros, zeros, zeros);
  ExpectStraightTables();  // made here
  const float* const applied[3] = {Ostra::Video.GetGamma(0), Ostra::Video.GetGamma(1),
                                   Ostra::Video.GetGamma(2)};
  ExpectStraight(applied);
}

TEST_F(Gamma, TheImageGivesRedGreenAndBlueFromEachPixelsBytes) {
  // Pixel i holds red i, green 255 - i and blue 51, so entry 10 is 10 / 255 and 245 / 255, and
  // blue is 51 / 255 = 0.2 throughout.
  PutGamma(draw_test::Tga24(256, 1, [](int i, uint8_t* rgb) {
    rgb[0] = static_cast<uint8_t>(i);
    rgb[1] = static_cast<uint8_t>(255 - i);
    rgb[2] = 51;
  }));
  ASSERT_TRUE(Ramp().LoadGammaRamp());
  EXPECT_EQ(console.Count("Loading gamma ramp..."), 1);
  EXPECT_FLOAT_EQ(Ramp().GetTable(0)[10], 10 / 255.0f);
  EXPECT_FLOAT_EQ(Ramp().GetTable(1)[10], 245 / 255.0f);
  EXPECT_FLOAT_EQ(Ramp().GetTable(2)[200], 0.2f);
  Ramp().ApplyGammaRamp();
  EXPECT_FLOAT_EQ(Ostra::Video.GetGamma(1)[0], 1.0f);
}

// An 8-bit image once made the ramp read three bytes per pixel from a
// buffer of one byte per pixel; the pixels now come at 24 bits.
TEST_F(Gamma, AGreyImageIsReadAtTwentyFourBitsInsideItsBuffer) {
  // The grey value fills all three channels: entry 55 is 255 - 55 = 200 in each.
  PutGamma(draw_test::Tga8Grey(256, 1, [](int i) { return static_cast<uint8_t>(255 - i); }));
  ASSERT_TRUE(Ramp().LoadGammaRamp());
  for (int c = 0; c < 3; ++c) {
    EXPECT_FLOAT_EQ(Ramp().GetTable(c)[0], 1.0f);
    EXPECT_FLOAT_EQ(Ramp().GetTable(c)[255], 0.0f);
    EXPECT_FLOAT_EQ(Ramp().GetTable(c)[55], 200 / 255.0f);
  }
}

TEST_F(Gamma, AnImageNot256By1IsRefusedAndTheRampStays) {
  PutGamma(draw_test::Tga24(256, 2));
  EXPECT_FALSE(Ramp().LoadGammaRamp());
  EXPECT_EQ(console.Count("?ERROR: gamma.tga must be 256x1"), 1);
  ExpectStraightTables();
}

TEST_F(Gamma, AMissingImageIsReportedOnceAndTheRampStays) {
  EXPECT_FALSE(Ramp().LoadGammaRamp());
  EXPECT_EQ(console.Count("?Could not load gamma ramp"), 1);
  ExpectStraightTables();
}

TEST_F(Gamma, AFailedLoadKeepsTheRampLoadedBefore) {
  // 102 / 255 = 0.4 is the value that must survive both failures below, first an image of the
  // wrong width and then no file at all.
  PutGamma(draw_test::Tga8Grey(256, 1, [](int) { return uint8_t{102}; }));
  ASSERT_TRUE(Ramp().LoadGammaRamp());
  PutGamma(draw_test::Tga24(128, 1));
  EXPECT_FALSE(Ramp().LoadGammaRamp());
  files->files.clear();
  EXPECT_FALSE(Ramp().LoadGammaRamp());
  EXPECT_FLOAT_EQ(Ramp().GetTable(2)[7], 0.4f);
}

TEST_F(Gamma, TheBaseDataHoldsAStraightRampOf786Bytes) {
  std::ifstream in(std::string(TARVEX_BASE_DATA_DIR) + "/Textures/gamma.tga", std::ios::binary);
  const draw_test::Bytes shipped{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
  // An 18-byte TGA header and 256 pixels of 3 bytes make 786. A file that could not be opened
  // reads as empty and also stops here.
  ASSERT_EQ(shipped.size(), 786u);
  // A black ramp is loaded first because a new ramp is already straight, and the final check would
  // pass even if the shipped file changed nothing.
  PutGamma(draw_test::Tga8Grey(256, 1, [](int) { return uint8_t{0}; }));
  ASSERT_TRUE(Ramp().LoadGammaRamp());
  PutGamma(shipped);
  ASSERT_TRUE(Ramp().LoadGammaRamp());
  ExpectStraightTables();
}

TEST_F(Gamma, TxGammaScalesTheTablesWithoutClamping) {
  struct Case {
    float factor;
  };
  constexpr Case kCases[] = {{0.5f}, {2.0f}};
  // Makes the ramp before the variable changes, so that there are tables to scale.
  Ramp();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.factor);
    ASSERT_TRUE(tx_gamma.SetFloat(c.factor));
    for (int ch = 0; ch < 3; ++ch) {
      const float* applied = Ostra::Video.GetGamma(ch);
      // With a factor of 2 the last entry is 2.0, past the usual top of 1.
      EXPECT_FLOAT_EQ(applied[255], c.factor);
      EXPECT_FLOAT_EQ(applied[100], c.factor * 100 / 255.0f);
    }
  }
  ASSERT_TRUE(tx_gamma.SetString("0"));  // never refused
  EXPECT_FLOAT_EQ(Ostra::Video.GetGamma(0)[255], 0.0f);
  ExpectStraightTables();  // the tables themselves are not scaled
}

}  // namespace
