#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

namespace {

stack_t Current() {
  stack_t stack = {};
  EXPECT_EQ(sigaltstack(nullptr, &stack), 0);
  return stack;
}

// The thread's own stack while the object lives, and the one it had before
// afterwards (none on a plain thread; the address sanitizer gives threads one
// of its own, which must come back intact).
TEST(ThreadSignalStack, IsTheThreadsWhileItLivesAndThePreviousOneComesBack) {
  std::thread worker([] {
    const stack_t before = Current();
    {
      const platform::ThreadSignalStack own;
      ASSERT_TRUE(own.IsInstalled());
      const stack_t during = Current();
      EXPECT_EQ(during.ss_flags & SS_DISABLE, 0);
      EXPECT_EQ(during.ss_sp, own.Base());
      EXPECT_GE(during.ss_size, platform::ThreadSignalStack::kBytes);
      {
        // A second one, nested, takes over and gives the first one back.
        const platform::ThreadSignalStack inner;
        ASSERT_TRUE(inner.IsInstalled());
        EXPECT_EQ(Current().ss_sp, inner.Base());
        EXPECT_NE(inner.Base(), own.Base());
      }
      EXPECT_EQ(Current().ss_sp, own.Base());
    }
    const stack_t after = Current();
    EXPECT_EQ(after.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
    if ((before.ss_flags & SS_DISABLE) == 0) {
      EXPECT_EQ(after.ss_sp, before.ss_sp);
      EXPECT_EQ(after.ss_size, before.ss_size);
    }
  });
  worker.join();
}

// Two threads at once each have a stack of their own.
TEST(ThreadSignalStack, EachThreadHasItsOwn) {
  const void* bases[2] = {};
  std::thread first([&bases] {
    const platform::ThreadSignalStack own;
    bases[0] = Current().ss_sp;
    std::thread second([&bases] {
      const platform::ThreadSignalStack alsoOwn;
      bases[1] = Current().ss_sp;
    });
    second.join();
  });
  first.join();
  ASSERT_NE(bases[0], nullptr);
  ASSERT_NE(bases[1], nullptr);
  EXPECT_NE(bases[0], bases[1]);
}

}  // namespace
