// For tests that need something of the machine: a display that opens, an
// installed locale or time zone. Without it a test skips on a developer's
// machine but fails under CI (CI=true), where a missing package or a dead
// display must not pass as green.
//
// Platform tests and every library above share this header: each test binary
// has platform/tests on its include path after its own tests folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace test_support {

inline bool RunsUnderCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace test_support

// In a test body or a fixture's SetUp: returns from it, failed under CI and
// skipped elsewhere, when condition is false. reason says what is missing.
#define REQUIRE_ENVIRONMENT(condition, reason)                            \
  do {                                                                    \
    if (!(condition)) {                                                   \
      if (test_support::RunsUnderCi()) {                                  \
        FAIL() << (reason) << " (under CI a test may not skip for this)"; \
      } else {                                                            \
        GTEST_SKIP() << (reason);                                         \
      }                                                                   \
    }                                                                     \
  } while (0)
