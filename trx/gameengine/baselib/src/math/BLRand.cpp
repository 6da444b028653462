/*
 * Draws pseudo-random numbers from a per-thread state, so BLSrand affects only the calling thread.
 */
#include "baselib/math/BLRand.h"

#include "platform/Random.h"

#include <cstdint>

namespace {

thread_local uint32_t t_state = 1;

}  // namespace

int BLRand() {
  return platform::NextRand(t_state);
}

void BLSrand(unsigned int seed) {
  t_state = seed;
}
