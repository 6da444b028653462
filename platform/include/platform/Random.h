// The Windows C runtime's rand(), on which the game's random choices rely:
// glibc's rand() gives other numbers from the same seed, so every random
// source that must repeat the game's sequences takes its steps from here.
#pragma once

#include "platform/Export.h"

#include <cstdint>

namespace platform {

// The largest value NextRand gives (the runtime's RAND_MAX).
constexpr int kRandMax = 32767;

// Advances state by one step of the runtime's linear congruential generator
// and returns bits 16 to 30 of the new state, 0 .. kRandMax. A state seeded
// with s gives the sequence the runtime gives after srand(s); the runtime
// starts as if seeded with 1. The caller owns the state, so each source keeps
// its own sequence; safe from any thread for distinct states.
PLATFORM_API int NextRand(uint32_t& state);

}  // namespace platform
