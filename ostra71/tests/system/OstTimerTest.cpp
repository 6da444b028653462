/*
 * Checks how the timer turns clock readings into frame time and total time. The tests move a fake
 * clock and call Update, which takes the reading that the getters then return until the next
 * Update. Frame time is scaled and clamped, while the total since Init follows the clock
 * unchanged. Init and DeInit reset the readings, and changing the clock must not make them jump.
 */
#include <gtest/gtest.h>

#include "ostra71_test/EngineFixture.h"

namespace {

using ostra_test::AdvanceMs;
using ostra_test::EngineTest;
using ostra_test::FakeClock;

class OstTimer : public EngineTest {};

TEST_F(OstTimer, InitStartsWithSlowMotionOnAtScaleOne) {
  EXPECT_EQ(Ostra::Timer.GetTimeScale(), 1.0f);
  EXPECT_EQ(Ostra::Timer.GetTime(), 0.0f);
  EXPECT_EQ(Ostra::Timer.GetTimeDifference(), 0.0f);
  // Slow motion is on: a scale set now applies.
  Ostra::Timer.SetSlowMotionTimeScale(0.25f);
  EXPECT_EQ(Ostra::Timer.GetTimeScale(), 0.25f);
}

// One step of the clock, the settings in force during it, and the frame time expected in seconds.
struct FrameCase {
  const char* what;
  double realMs;
  bool slowMotion;
  float scale;
  float frameSec;
};
// Scaling comes before the clamp: 800 ms at scale 2 is 1.6 s, which is cut to 1 s. Clamping first
// would give 0.8 s and then 1.6 s.
constexpr FrameCase kFrames[] = {
    {"a plain frame", 16, true, 1.0f, 0.016f},
    {"half speed", 16, true, 0.5f, 0.008f},
    {"the scale needs slow motion on", 16, false, 0.5f, 0.016f},
    {"pause", 40, true, 0.001f, 0.00004f},
    {"double speed", 100, true, 2.0f, 0.2f},
    {"a long frame is clamped to 1 s", 2500, true, 1.0f, 1.0f},
    {"clamped after scaling", 800, true, 2.0f, 1.0f},
    {"no time passed", 0, true, 1.0f, 0.0f},
};

TEST_F(OstTimer, FrameTimeIsRealTimeTimesScaleClamped) {
  // The cases share one running timer, so the total builds up over them to 3.488 s, including the
  // full 2.5 s of the clamped frame.
  double realSec = 0.0;
  for (const auto& c : kFrames) {
    SCOPED_TRACE(c.what);
    Ostra::Timer.SetSlowMotion(c.slowMotion);
    Ostra::Timer.SetSlowMotionTimeScale(c.scale);
    AdvanceMs(c.realMs);
    realSec += c.realMs / 1000.0;
    Ostra::Timer.Update();
    EXPECT_NEAR(Ostra::Timer.GetTimeDifference(), c.frameSec, 1e-6f);
    // Ticks carry the same scaled and clamped time as the float: 16 ms at half speed is 8,000,000
    // ticks at the frequency of 1,000,000,000.
    EXPECT_NEAR(static_cast<double>(Ostra::Timer.GetFrameTicks()) /
                    static_cast<double>(Ostra::Timer.GetFrequency()),
                c.frameSec, 1e-6);
    // With slow motion off, the getter reports 1 even though another scale has been set.
    EXPECT_EQ(Ostra::Timer.GetTimeScale(), c.slowMotion ? c.scale : 1.0f);
    // The time since start is unscaled and unclamped.
    EXPECT_NEAR(Ostra::Timer.GetTime(), realSec, 1e-4);
  }
  EXPECT_EQ(Ostra::Timer.GetFrequency(), 1000000000ull);
}

TEST_F(OstTimer, ReadingsHoldThroughAFrame) {
  AdvanceMs(20);
  Ostra::Timer.Update();
  // No Update follows, so these 500 ms must not show in either reading.
  AdvanceMs(500);  // inside the next frame
  EXPECT_NEAR(Ostra::Timer.GetTimeDifference(), 0.02f, 1e-6f);
  EXPECT_NEAR(Ostra::Timer.GetTime(), 0.02f, 1e-6f);
}

TEST_F(OstTimer, NothingRunsBeforeInitOrAfterDeInit) {
  AdvanceMs(30);
  Ostra::Timer.Update();
  Ostra::DeInit();
  EXPECT_EQ(Ostra::Timer.GetTime(), 0.0f);
  EXPECT_EQ(Ostra::Timer.GetTimeDifference(), 0.0f);
  EXPECT_EQ(Ostra::Timer.GetFrameTicks(), 0u);
  AdvanceMs(30);
  Ostra::Timer.Update();
  EXPECT_EQ(Ostra::Timer.GetTimeDifference(), 0.0f);
  // Setters before Init are accepted; Init then sets slow motion (on, 1.0).
  Ostra::Timer.SetSlowMotion(false);
  Ostra::Timer.SetSlowMotionTimeScale(0.5f);
  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_EQ(Ostra::Timer.GetTimeScale(), 1.0f);
  EXPECT_EQ(Ostra::Timer.GetTime(), 0.0f);  // counts from this Init
}

// The timer takes a plain function as its clock, so the time it returns is kept in a global.
uint64_t g_otherNowNs = 0;
uint64_t OtherClock() {
  return g_otherNowNs;
}

TEST_F(OstTimer, ChangingTheClockKeepsTheReadings) {
  AdvanceMs(250);
  Ostra::Timer.Update();
  g_otherNowNs = 7;  // a clock with a different origin
  // The new clock reads 7 ns where the old one had advanced by 250 ms. The timer has to take 7 as
  // its new starting point, or the difference would run backwards.
  Ostra::Timer.SetClock(&OtherClock);
  EXPECT_NEAR(Ostra::Timer.GetTime(), 0.25f, 1e-6f);
  // 10,000,000 ns is 0.01 s, which takes the total from 0.25 s to 0.26 s.
  g_otherNowNs += 10'000'000;
  Ostra::Timer.Update();
  EXPECT_NEAR(Ostra::Timer.GetTimeDifference(), 0.01f, 1e-6f);
  EXPECT_NEAR(Ostra::Timer.GetTime(), 0.26f, 1e-6f);
  // Puts the fixture's clock back so that the timer does not go on reading OtherClock after this
  // test.
  Ostra::Timer.SetClock(&FakeClock);
}

}  // namespace
