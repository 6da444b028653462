// The frame cap against a fake clock that the sleeps advance: which caps
// wait, and how they sleep while they do.
#include "FrameCap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each Sleep(1) takes a millisecond, each Sleep(0) a tenth of one; every
// sleep is recorded with the part of the frame that was left when it was
// made.
class FakeClock final : public FrameClock {
 public:
  FakeClock(double start, double target) : frameStart(start), target(target) {}
  double Now() override {
    ++reads;
    return now;
  }
  void Sleep(unsigned milliseconds) override {
    sleeps.push_back({milliseconds, target - (now - frameStart)});
    now += milliseconds == 0 ? 0.0001 : 0.001;
  }

  struct SleepCall {
    unsigned milliseconds;
    double remaining;
  };
  double now = 0.0;
  double frameStart;
  double target;
  int reads = 0;
  std::vector<SleepCall> sleeps;
};

TEST(FrameCapTest, NoCapOutsideOneToFiveHundredNeverWaits) {
  for (int fps : {0, -5, 501, 100000}) {
    SCOPED_TRACE(fps);
    double frameStart = 1.0;
    FakeClock clock(frameStart, 0.0);
    clock.now = 1.001;
    WaitForFrameEnd(fps, static_cast<float>(fps), &frameStart, clock);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(clock.reads, 0);
    EXPECT_EQ(frameStart, 1.0);  // not updated without a cap
  }
}

TEST(FrameCapTest, FiveHundredOnlyYields) {
  double frameStart = 5.0;
  FakeClock clock(frameStart, 1.0 / 500.0);
  clock.now = 5.0005;  // half a millisecond of the 2 ms used
  WaitForFrameEnd(500, 500.0f, &frameStart, clock);
  ASSERT_FALSE(clock.sleeps.empty());
  for (const auto& s : clock.sleeps) EXPECT_EQ(s.milliseconds, 0u);
  EXPECT_GE(frameStart - 5.0, 1.0 / 500.0);
  EXPECT_EQ(frameStart, clock.now);
}

TEST(FrameCapTest, TwentyFiveSleepsWholeMillisecondsThenYieldsForTheLastTen) {
  double frameStart = 2.0;
  FakeClock clock(frameStart, 1.0 / 25.0);
  clock.now = 2.010;  // the frame took 10 ms of its 40
  WaitForFrameEnd(25, 25.0f, &frameStart, clock);
  size_t ones = 0;
  while (ones < clock.sleeps.size() && clock.sleeps[ones].milliseconds == 1) ++ones;
  // About 20 ms in 1 ms steps, then only yields.
  EXPECT_GE(ones, 19u);
  EXPECT_LE(ones, 21u);
  ASSERT_GT(clock.sleeps.size(), ones);
  for (size_t i = 0; i < clock.sleeps.size(); ++i) {
    const auto& s = clock.sleeps[i];
    if (i < ones) {
      EXPECT_GT(s.remaining, 0.01) << i;
    } else {
      EXPECT_EQ(s.milliseconds, 0u) << i;
      EXPECT_LE(s.remaining, 0.01) << i;
    }
  }
  // The frame ends once its 40 ms are used, and the next frame starts then.
  EXPECT_GE(frameStart - 2.0, 0.04);
  EXPECT_LT(frameStart - 2.0, 0.0402);
  EXPECT_EQ(frameStart, clock.now);
}

TEST(FrameCapTest, AFrameThatTookLongerWaitsNotAndStartsTheNextFrameNow) {
  double frameStart = 3.0;
  FakeClock clock(frameStart, 1.0 / 60.0);
  clock.now = 3.5;
  WaitForFrameEnd(60, 60.0f, &frameStart, clock);
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(frameStart, 3.5);
}

// The frame length is the cap's float value; only the range test takes its
// integer value.
TEST(FrameCapTest, TheDivisorIsTheFloatValue) {
  double frameStart = 0.0;
  FakeClock clock(frameStart, 1.0 / 1.5);
  WaitForFrameEnd(1, 1.5f, &frameStart, clock);
  EXPECT_GE(frameStart, 1.0 / 1.5);
  EXPECT_LT(frameStart, 1.0);
}

}  // namespace
