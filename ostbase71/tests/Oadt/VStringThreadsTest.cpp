#include "ostbase71/Oadt/VString.h"

#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

namespace {

// Threads that format at the same moment each get their own text: every
// round starts all threads together, and each formats a text that fits the
// scratch buffer (and so is written into it) but differs from every other
// thread's in each character.
TEST(VStringThreads, ConcurrentFormatsEachGetTheirOwnText) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  const size_t kFill = 6000;  // below the 8192-byte scratch
  std::barrier start(kThreads);
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string fill(kFill, static_cast<char>('a' + t));
      for (int round = 0; round < kRounds; ++round) {
        start.arrive_and_wait();
        VString s;
        s.Format("%d:%s:%d", t, fill.c_str(), round);
        const std::string expected = std::to_string(t) + ":" + fill + ":" + std::to_string(round);
        if (expected != s.AsChar()) ++wrong[t];
        VString ex;
        ex.FormatEx("%s %h", fill.c_str(), t + 0.5);
        if (fill + " " + std::to_string(t) + ".5" != ex.AsChar()) ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
