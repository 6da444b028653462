// The Windows runtime's random step: values and the state it leaves.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Random.h"

namespace {

TEST(NextRand, FollowsTheRuntimeSequenceAndLeavesTheFullState) {
  struct Step {
    int value;
    uint32_t state;
  };
  struct Case {
    uint32_t seed;
    Step steps[3];
  };
  constexpr Case kCases[] = {
      // The runtime's first numbers after srand(1), its start.
      {1, {{41, 0x0029E2C0u}, {18467, 0xC823F683u}, {6334, 0x18BE873Au}}},
      {0, {{38, 0x00269EC3u}, {7719, 0x1E278E7Au}, {21238, 0xD2F65B55u}}},
      // The multiplication wraps at 32 bits.
      {0xFFFFFFFFu, {{35, 0x00235AC6u}, {29739, 0x742B2671u}, {3374, 0x8D2E2F70u}}},
      // Bit 31 of the state stays out of the value, and the state keeps it.
      {0x80000000u, {{38, 0x80269EC3u}, {7719, 0x9E278E7Au}, {21238, 0x52F65B55u}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "seed 0x" << std::hex << c.seed);
    uint32_t state = c.seed;
    for (const Step& s : c.steps) {
      EXPECT_EQ(platform::NextRand(state), s.value);
      EXPECT_EQ(state, s.state);
    }
  }
}

}  // namespace
