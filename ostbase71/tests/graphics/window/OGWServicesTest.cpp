/*
 * Checks the layer's services beside the screen: timer, random numbers, library version, message
 * boxes and gamma. The timer, random number, version and message box tests run without starting
 * the layer, while the gamma tests use the fixture that does. Timer and random generator keep
 * their state between calls, so each of their tests sets it first. Message boxes are answered by a
 * hook that records what would have been shown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "OGWTestSupport.h"
#include "ostbase71/graphics/window/OGW.h"
#include "platform_test/MessageBoxAnswer.h"

namespace {

using ogwtest::OGWLayer;
using test_support::AnswerMessageBox;
using test_support::MessageBoxAnswer;

TEST(OGWTimer, ReadsTheStartValueRightAfterSetting) {
  OGWSetTimer(5000);
  const unsigned long t = OGWGetTimer();
  EXPECT_GE(t, 5000u);
  // Leaves 100 ms for delays between the two calls, so a busy machine does not fail the test.
  EXPECT_LT(t, 5100u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_GE(OGWGetTimer(), 5030u);
}

TEST(OGWTimer, WrapsAtThirtyTwoBits) {
  // This start lies 16 ms before the wrap, so after 40 ms the timer should read about 24. Where
  // unsigned long has 64 bits, a timer that did not wrap would exceed the limit checked below.
  OGWSetTimer(0xFFFFFFF0ul);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  const unsigned long t = OGWGetTimer();
  EXPECT_LE(t, 0xFFFFFFFFul);
  EXPECT_LT(t, 1000u);  // past the wrap
}

TEST(OGWRand, FollowsTheWindowsRuntimeSequence) {
  // The first values of the Windows C runtime's rand() from its initial seed 1.
  constexpr unsigned long kFirst[] = {41, 18467, 6334, 26500, 19169, 15724};
  OGWSeedRand(1);
  for (unsigned long expected : kFirst) EXPECT_EQ(OGWRand(), expected);
}

TEST(OGWRand, ReseedingRepeatsTheSequenceOfThatSeed) {
  struct Case {
    unsigned long seed;
    unsigned long first[3];
  };
  // Values of the runtime's rand() after srand(seed); a seed keeps all 32
  // bits, and bits above them are dropped.
  constexpr Case kCases[] = {
      {0, {38, 7719, 21238}},
      {1, {41, 18467, 6334}},
      {0x10000ul, {17443, 1584, 32475}},  // a seed above 15 bits still counts
      {0x100000001ul, {41, 18467, 6334}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    // The second round seeds again after three numbers have been drawn, so it fails if seeding
    // leaves any of the earlier state.
    for (int round = 0; round < 2; ++round) {
      OGWSeedRand(c.seed);
      for (unsigned long expected : c.first) EXPECT_EQ(OGWRand(), expected);
    }
  }
  // Puts the generator back to the seed it starts with, for whatever test runs next.
  OGWSeedRand(1);
}

TEST(OGWVersion, PacksTheVersionOfALoadedLibrary) {
  EXPECT_EQ(OGWGetVersion("libostbase71.so"), 0x07010000ul);
  // The library's name is matched without regard to case.
  EXPECT_EQ(OGWGetVersion("LIBOSTBASE71.SO"), 0x07010000ul);
  EXPECT_EQ(OGWGetVersion("libc.so.6"), 0ul);  // loaded, but carries no version of ours
  EXPECT_EQ(OGWGetVersion("no-such-library.so"), 0ul);
  EXPECT_EQ(OGWGetVersion(nullptr), 0ul);
}

TEST(OGWMessageBoxes, PlainAndErrorBoxesWithOneOkButton) {
  struct Case {
    void (*show)(const char*, const char*);
    platform::MessageBoxIcon icon;
  };
  const Case kCases[] = {{OGWMessageBox, platform::MessageBoxIcon::None},
                         {OGWErrorMessage, platform::MessageBoxIcon::Error}};
  for (const Case& c : kCases) {
    MessageBoxAnswer seen;
    platform::SetMessageBoxHook(AnswerMessageBox, &seen);
    c.show("Out of fuel", "Tarvex");
    // The hook holds a pointer to seen, which ends with this round, so it is removed first.
    platform::SetMessageBoxHook(nullptr);
    EXPECT_EQ(seen.text, "Out of fuel");
    EXPECT_EQ(seen.caption, "Tarvex");
    EXPECT_EQ(seen.buttons, platform::MessageBoxButtons::Ok);
    EXPECT_EQ(seen.icon, c.icon);
  }
}

TEST_F(OGWLayer, GammaExponentsBuildTheRampThatReadsBack) {
  struct Case {
    float exponent;
    int index;
    float expected;  // quantised to 1/255 as the display stores it
  };
  constexpr Case kCases[] = {
      {1.0f, 255, 1.0f}, {1.0f, 0, 0.0f},          {1.0f, 127, 127 / 255.0f},
      {2.0f, 255, 1.0f}, {2.0f, 127, 63 / 255.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.exponent << " @" << c.index);
    ASSERT_EQ(OGWSetGamma(c.exponent, c.exponent, c.exponent), 0);
    float r[256], g[256], b[256];
    ASSERT_EQ(OGWGetGammaRamp(r, g, b), 0);
    // For exponent 2 at index 127, the square of 127/255 times 255 is about 63.25, stored as 63.
    EXPECT_FLOAT_EQ(r[c.index], c.expected);
    EXPECT_FLOAT_EQ(g[c.index], c.expected);
    EXPECT_FLOAT_EQ(b[c.index], c.expected);
  }
}

TEST_F(OGWLayer, GammaRampEntriesOutsideTheRangeAreClamped) {
  float r[256], g[256], b[256];
  // Covers a value below the range, one above it, and one that is no number, which comes back as
  // 0.
  for (int i = 0; i < 256; ++i) {
    r[i] = -3.0f;
    g[i] = 7.0f;
    b[i] = std::nanf("");
  }
  ASSERT_EQ(OGWSetGammaRamp(r, g, b), 0);
  ASSERT_EQ(OGWGetGammaRamp(r, g, b), 0);
  EXPECT_EQ(r[10], 0.0f);
  EXPECT_EQ(g[10], 1.0f);
  EXPECT_EQ(b[10], 0.0f);
  EXPECT_EQ(OGWSetGammaRamp(nullptr, g, b), VERR_ERROR);
  EXPECT_EQ(OGWGetGammaRamp(r, nullptr, b), VERR_ERROR);
  float e = 5.0f;
  // The ramp set above is constant in each channel, which no exponent describes, so the call must
  // fail and leave its outputs alone.
  EXPECT_EQ(OGWGetGamma(&e, &e, &e), VERR_ERROR);
  EXPECT_EQ(e, 5.0f);  // untouched
}

}  // namespace
