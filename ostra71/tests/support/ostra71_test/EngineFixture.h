// Runs each test between Ostra::Init and Ostra::DeInit on a fake clock, with
// the default random seed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "ostra71/game/Ostra.h"

namespace ostra_test {

inline uint64_t g_fakeNowNs = 0;
inline uint64_t FakeClock() {
  return g_fakeNowNs;
}
inline void AdvanceMs(double ms) {
  g_fakeNowNs += static_cast<uint64_t>(ms * 1e6);
}

class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    g_fakeNowNs = 5'000'000'000ull;  // any start: readings count from Init
    Ostra::Timer.SetClock(&FakeClock);
    Ostra::Game.SetRandSeed(1);  // the default, whatever an earlier test chose
    ASSERT_TRUE(Ostra::Init(nullptr));
  }
  void TearDown() override {
    Ostra::DeInit();
    Ostra::Timer.SetClock(nullptr);
  }
};

}  // namespace ostra_test
