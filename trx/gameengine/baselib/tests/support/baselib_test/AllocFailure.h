// Makes the next allocation of exactly sizeBytes fail, once, while the
// object lives. Only once: the failure report itself allocates (the log
// path), and those allocations must go through.
#pragma once

#include "baselib/text/BLAllocFailure.h"

#include <cstddef>

namespace test_support {

class ScopedAllocFailure {
 public:
  explicit ScopedAllocFailure(size_t sizeBytes) {
    Size() = sizeBytes;
    Left() = 1;
    BLSetAllocFailureHook(Fails);
  }
  ~ScopedAllocFailure() { BLSetAllocFailureHook(nullptr); }
  ScopedAllocFailure(const ScopedAllocFailure&) = delete;
  ScopedAllocFailure& operator=(const ScopedAllocFailure&) = delete;

  // True while the failure has not been used up.
  bool Pending() const { return Left() > 0; }

 private:
  static size_t& Size() {
    static size_t size = 0;
    return size;
  }
  static int& Left() {
    static int left = 0;
    return left;
  }
  static bool Fails(size_t sizeBytes) {
    if (sizeBytes != Size() || Left() == 0) return false;
    --Left();
    return true;
  }
};

}  // namespace test_support
