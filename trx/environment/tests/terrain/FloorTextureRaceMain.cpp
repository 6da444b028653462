// The floor-texture race test on its own, for the build with the thread
// sanitizer (scripts/run-tests.sh): the cache's sources, the base library's
// thread and this file, without the test framework. A race halts the
// program through the sanitizer; a wrong tile makes it return 1.
#include "terrain/FloorTextureStress.h"

#include <cstdio>

int main() {
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    const std::string failure = floor_test::RunFloorTextureStress(seed, 200);
    if (!failure.empty()) {
      std::fprintf(stderr, "floor texture race test, seed %u: %s\n", seed, failure.c_str());
      return 1;
    }
  }
  std::printf("floor texture race test: passed\n");
  return 0;
}
