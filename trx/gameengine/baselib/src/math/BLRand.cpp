#include "baselib/math/BLRand.h"

#include <cstdint>

namespace {

thread_local uint32_t t_state = 1;

}  // namespace

int BLRand() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7fff);
}

void BLSrand(unsigned int seed) {
  t_state = seed;
}
