/*
 * Steps a caller-held linear congruential state, returning 0 to 32767.
 */
#include "platform/Random.h"

namespace platform {

int NextRand(uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7fff);
}

}  // namespace platform
