// The Windows runtime's rand and srand, on which the game's random choices
// rely: the runtime's generator (platform::NextRand), whose values are bits
// 16 to 30 of the state, 0 .. BL_RAND_MAX. Each thread has its own state,
// which starts as if seeded with 1.
#pragma once

constexpr int BL_RAND_MAX = 32767;

int BLRand();
void BLSrand(unsigned int seed);
