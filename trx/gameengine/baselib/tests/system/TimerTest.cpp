#include "CapturedOutput.h"
#include "baselib_test/FakeClock.h"

#include "baselib/math/BLRand.h"
#include "baselib/system/BLTimer.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/UpdateChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t kMs = 1000000;  // counts per millisecond at 10^9 per second

// A fresh chain and a manager on a clock of the test's own.
class Timers : public testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override {
    BLTimerManager::DestroyInstance();
    UpdateChain::DestroyInstance();
  }
  void Restart() {
    BLTimerManager::DestroyInstance();
    UpdateChain::DestroyInstance();
    UpdateChain::CreateInstance();
    BLTimerManager::CreateInstance(&clock);
  }
  BLTimerManager& Manager() { return *BLTimerManager::GetInstance(); }
  void AdvanceAndUpdate(uint64_t counts) {
    clock.Advance(counts);
    Manager().Update();
  }

  FakeClock clock;
};

// The manager's callback is in the chain and lets it go on.
TEST_F(Timers, ChainCallbackAdvancesTheTimers) {
  BLTimer* timer = Manager().CreateTimer(1000);
  clock.Advance(10500 * 1000);
  EXPECT_EQ(UpdateChain::GetInstance()->Run(), 0);
  EXPECT_EQ(timer->GetTickCount(), 10);
}

// The time short of a tick is carried, in whatever counts the clock has.
TEST(TimerRemainder, TenAndAHalfMillisecondsTwice) {
  struct Case {
    uint64_t frequency;
    uint64_t tenAndAHalfMs;
  };
  const Case kCases[] = {{1000000000u, 10500000u}, {3579545u, 37585u}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frequency);
    FakeClock clock(c.frequency);
    UpdateChain::CreateInstance();
    BLTimerManager::CreateInstance(&clock);
    BLTimerManager* manager = BLTimerManager::GetInstance();
    BLTimer* timer = manager->CreateTimer(1000);
    clock.Advance(c.tenAndAHalfMs);
    manager->Update();
    EXPECT_EQ(timer->GetTickCount(), 10);
    clock.Advance(c.tenAndAHalfMs);
    manager->Update();
    EXPECT_EQ(timer->GetTickCount(), 21);
    BLTimerManager::DestroyInstance();
    UpdateChain::DestroyInstance();
  }
}

// Exactly one tick's worth is not yet a tick; the time is not lost either.
TEST_F(Timers, LessThanATickKeepsCountAndLastAdvance) {
  BLTimer* timer = Manager().CreateTimer(1000);
  AdvanceAndUpdate(kMs);
  EXPECT_EQ(timer->GetTickCount(), 0);
  AdvanceAndUpdate(kMs / 2);
  EXPECT_EQ(timer->GetTickCount(), 1);
}

TEST_F(Timers, DropRemainderForgetsTheHalfTick) {
  BLTimer* timer = Manager().CreateTimer(1000);
  timer->SetDropRemainder(true);
  AdvanceAndUpdate(10 * kMs + kMs / 2);
  AdvanceAndUpdate(10 * kMs + kMs / 2);
  EXPECT_EQ(timer->GetTickCount(), 20);
}

TEST_F(Timers, StopForRestartsFromZeroAfterThePause) {
  BLTimer* timer = Manager().CreateTimer(1000);
  AdvanceAndUpdate(10 * kMs + kMs / 2);
  ASSERT_EQ(timer->GetTickCount(), 10);
  timer->StopFor(500);
  // The pause counts from the last advance, with the half tick carried.
  AdvanceAndUpdate(499 * kMs);
  EXPECT_EQ(timer->GetTickCount(), 10);
  AdvanceAndUpdate(kMs);
  EXPECT_EQ(timer->GetTickCount(), 0);
  AdvanceAndUpdate(2 * kMs + kMs / 2);
  EXPECT_EQ(timer->GetTickCount(), 2);
}

TEST_F(Timers, SetIntervalAndRestartCountsThePauseFromTheNextAdvance) {
  BLTimer* timer = Manager().CreateTimer(1000);
  timer->StopFor(10);
  timer->SetIntervalAndRestart(0.001f);
  AdvanceAndUpdate(100 * kMs);  // starts the pause
  EXPECT_EQ(timer->GetTickCount(), 0);
  AdvanceAndUpdate(10 * kMs + 1);
  AdvanceAndUpdate(3 * kMs + 1);
  EXPECT_EQ(timer->GetTickCount(), 3);
}

TEST_F(Timers, StopHoldsUntilStartWhichCountsFromNow) {
  BLTimer* timer = Manager().CreateTimer(1000);
  AdvanceAndUpdate(5 * kMs + 1);
  timer->Stop();
  AdvanceAndUpdate(100000 * kMs);
  EXPECT_EQ(timer->GetTickCount(), 5);
  timer->Start();
  EXPECT_EQ(timer->GetTickCount(), 0);
  AdvanceAndUpdate(3 * kMs + 1);
  EXPECT_EQ(timer->GetTickCount(), 3);
  // On a running timer Start changes nothing: the count and the carried
  // time stay.
  AdvanceAndUpdate(kMs / 2);
  timer->Start();
  AdvanceAndUpdate(kMs / 2 + 1);
  EXPECT_EQ(timer->GetTickCount(), 4);
}

TEST_F(Timers, ResolutionsAndIntervals) {
  BLTimer* fast = Manager().CreateTimer(5000);
  EXPECT_EQ(fast->GetResolution(), 1000);
  BLTimer* slow = Manager().CreateTimer(20);
  BLTimer* tiny = Manager().CreateIntervalTimer(0.0001f);  // at least a millisecond
  BLTimer* quarter = Manager().CreateIntervalTimer(0.25f);
  EXPECT_EQ(tiny->GetResolution(), 0);
  AdvanceAndUpdate(1000 * kMs + kMs / 2);
  EXPECT_EQ(fast->GetTickCount(), 1000);
  EXPECT_EQ(slow->GetTickCount(), 20);
  EXPECT_EQ(tiny->GetTickCount(), 1000);
  EXPECT_EQ(quarter->GetTickCount(), 4);
}

// A resolution of 0 would leave the tick length undefined.
TEST_F(Timers, ZeroResolutionIsRefused) {
  CapturedOutput output;
  EXPECT_EQ(Manager().CreateTimer(0), nullptr);
  EXPECT_EQ(Manager().CreateTimer(-5), nullptr);
  BLTimer* timer = Manager().CreateTimer(100);
  timer->SetResolution(0);
  EXPECT_EQ(timer->GetResolution(), 100);
  ASSERT_EQ(output.Errors().size(), 3u);
  EXPECT_EQ(output.Errors()[0].code, 2);
}

TEST_F(Timers, ChangeResolutionStepsTowardsTheTarget) {
  BLTimer* timer = Manager().CreateTimer(100);
  timer->ChangeResolution(200, 1.0f);  // one step every 10 ms
  AdvanceAndUpdate(25 * kMs);
  EXPECT_EQ(timer->GetResolution(), 102);
  EXPECT_EQ(timer->GetTickCount(), 2);
  AdvanceAndUpdate(5000 * kMs);
  EXPECT_EQ(timer->GetResolution(), 200);  // not past it

  timer->ChangeResolution(200, 1.0f);
  AdvanceAndUpdate(1000 * kMs);
  EXPECT_EQ(timer->GetResolution(), 200);

  timer->ChangeResolution(50, 0.0f);  // over no time: a step per counter unit
  AdvanceAndUpdate(kMs);
  EXPECT_EQ(timer->GetResolution(), 50);
}

TEST_F(Timers, ChangeResolutionOfAnIntervalTimerThrows) {
  CapturedOutput output;
  BLTimer* timer = Manager().CreateIntervalTimer(0.5f);
  EXPECT_ANY_THROW(timer->ChangeResolution(100, 1.0f));
  ASSERT_EQ(output.Errors().size(), 1u);
  EXPECT_EQ(output.Errors()[0].message,
            "Resolution can only be changed for timers which are created with a resolution, not "
            "an interval.");
  EXPECT_EQ(timer->GetResolution(), 0);
}

TEST_F(Timers, FixedStepsIgnoreRealTimeAndKeepTheFraction) {
  BLTimer* timer = Manager().CreateTimer(1000);
  timer->SetFixedStep(3);  // 333 1/3 ticks a step
  const int kExpected[] = {333, 666, 999, 1333, 1666, 1999, 2333};
  for (int expected : kExpected) {
    AdvanceAndUpdate(kMs * 1000);
    EXPECT_EQ(timer->GetTickCount(), expected);
  }
}

// Switching fixed steps off used to count the real time spent in them on
// top of the steps, and the step fraction as counter units.
TEST_F(Timers, LeavingFixedStepsMeasuresRealTimeFromThen) {
  BLTimer* timer = Manager().CreateTimer(1000);
  timer->SetFixedStep(20);
  AdvanceAndUpdate(1000 * kMs);
  AdvanceAndUpdate(1000 * kMs);
  EXPECT_EQ(timer->GetTickCount(), 100);
  timer->SetFixedStep(0);
  AdvanceAndUpdate(10 * kMs + kMs / 2);
  EXPECT_EQ(timer->GetTickCount(), 110);
}

TEST_F(Timers, SynchronizeNudgesAndSwallows) {
  BLTimer* timer = Manager().CreateTimer(1000);
  BLSrand(1);               // draws 41, 18467, ...: no fraction below is drawn as a tick
  timer->Synchronize(100);  // a tenth of the way
  EXPECT_EQ(timer->GetTickCount(), 10);
  timer->Synchronize(110);
  timer->Synchronize(120);
  EXPECT_EQ(timer->GetTickCount(), 30);
  timer->Synchronize(130);  // the fourth time forward in a row: half of it
  EXPECT_EQ(timer->GetTickCount(), 80);
  timer->Synchronize(60);  // behind: the count stays, 2 ticks are swallowed
  EXPECT_EQ(timer->GetTickCount(), 80);
  AdvanceAndUpdate(10 * kMs + kMs / 2);
  EXPECT_EQ(timer->GetTickCount(), 88);
  AdvanceAndUpdate(10 * kMs);
  EXPECT_EQ(timer->GetTickCount(), 98);
}

TEST_F(Timers, SynchronizeAddsTheFractionByChance) {
  BLTimer* timer = Manager().CreateTimer(1000);
  BLSrand(1);
  timer->Synchronize(5);  // 0.5: the draw 41 is below 16384
  EXPECT_EQ(timer->GetTickCount(), 1);
  BLSrand(1);
  BLRand();               // the next draw is 18467, above 16384
  timer->Synchronize(6);  // 0.5 again
  EXPECT_EQ(timer->GetTickCount(), 1);
}

TEST_F(Timers, DeltaAndBlendFactor) {
  BLTimer* timer = Manager().CreateTimer(1000);
  AdvanceAndUpdate(100 * kMs + 1);
  timer->UpdateDelta();
  EXPECT_EQ(timer->GetDeltaTicks(), 100);
  EXPECT_FLOAT_EQ(timer->GetDeltaSeconds(), 0.1f);
  EXPECT_FLOAT_EQ(timer->GetBlendFactor(0.5f), 0.5f);
  AdvanceAndUpdate(200 * kMs);
  timer->UpdateDelta();
  EXPECT_FLOAT_EQ(timer->GetDeltaSeconds(), 0.2f);
  EXPECT_FLOAT_EQ(timer->GetBlendFactor(0.5f), 0.75f);
  // A restart since the previous delta is not a negative frame.
  timer->Stop();
  timer->Start();
  timer->UpdateDelta();
  EXPECT_EQ(timer->GetDeltaTicks(), 0);
  EXPECT_FLOAT_EQ(timer->GetBlendFactor(0.5f), 0.0f);
}

// An interval timer has no resolution to divide by: its delta used to be
// infinite seconds.
TEST_F(Timers, IntervalTimerDeltaIsItsTicksLength) {
  BLTimer* timer = Manager().CreateIntervalTimer(0.05f);
  AdvanceAndUpdate(150 * kMs + 1);
  timer->UpdateDelta();
  EXPECT_EQ(timer->GetDeltaTicks(), 3);
  EXPECT_NEAR(timer->GetDeltaSeconds(), 0.15f, 1e-6);
}

struct CallbackLog {
  std::vector<int> counts;
  BLTimer* destroy = nullptr;
};

void RecordAndDestroy(void* data, int tickCount) {
  auto* log = static_cast<CallbackLog*>(data);
  log->counts.push_back(tickCount);
  if (log->destroy != nullptr) {
    BLTimerManager::GetInstance()->DestroyTimer(log->destroy);
    log->destroy = nullptr;
  }
}

TEST_F(Timers, CallbackGetsTheCountAndMayDestroyTimers) {
  BLTimer* first = Manager().CreateTimer(1000);
  BLTimer* second = Manager().CreateTimer(1000);
  BLTimer* third = Manager().CreateTimer(1000);
  CallbackLog firstLog;
  CallbackLog thirdLog;
  first->SetCallback(RecordAndDestroy, &firstLog);
  third->SetCallback(RecordAndDestroy, &thirdLog);
  firstLog.destroy = first;  // itself, before the others advanced
  AdvanceAndUpdate(2 * kMs + 1);
  EXPECT_EQ(firstLog.counts, std::vector<int>{2});
  EXPECT_EQ(thirdLog.counts, std::vector<int>{2});
  EXPECT_EQ(second->GetTickCount(), 2);
  thirdLog.destroy = second;
  AdvanceAndUpdate(kMs);
  EXPECT_EQ(thirdLog.counts, (std::vector<int>{2, 3}));
  Manager().DestroyTimer(first);  // already gone: nothing
}

TEST_F(Timers, GetTimeIsTheClockInSeconds) {
  clock.Advance(2500 * kMs - 1000);
  EXPECT_DOUBLE_EQ(Manager().GetTime(), 2.5);
}

// Destroying the manager takes its callback out of the chain: a new manager
// is then advanced once per run, not once for each manager made. A timer of
// one tick per fixed step counts the advances.
TEST_F(Timers, DestroyedManagerLeavesTheChain) {
  Manager().CreateTimer(1000);
  BLTimerManager::DestroyInstance();
  EXPECT_EQ(UpdateChain::GetInstance()->Run(), 0);
  BLTimerManager::CreateInstance(&clock);
  BLTimer* timer = Manager().CreateTimer(1000);
  timer->SetFixedStep(1000);
  EXPECT_EQ(UpdateChain::GetInstance()->Run(), 0);
  EXPECT_EQ(timer->GetTickCount(), 1);
}

}  // namespace
