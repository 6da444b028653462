// The benchmarks' draws from the platform's CRT-compatible generator, so a
// seeded run makes the same map and requests every time.
#pragma once

#include "platform/Random.h"

#include <cstdint>

namespace bench_random {

// Uniform in [0, 1].
inline float Unit(uint32_t& state) {
  return static_cast<float>(platform::NextRand(state)) / static_cast<float>(platform::kRandMax);
}

// Uniform over the map, [-16384, 16384].
inline float MapCoordinate(uint32_t& state) {
  return Unit(state) * 32768.0f - 16384.0f;
}

}  // namespace bench_random
