#include "baselib/text/BLPool.h"
#include "baselib/text/BLString.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(BLPool, SizesShareTheirEightByteClass) {
  void* one = BLPoolAlloc(1);
  ASSERT_NE(one, nullptr);
  BLPoolFree(one, 1);
  void* eight = BLPoolAlloc(8);
  EXPECT_EQ(eight, one);  // 1 and 8 bytes are the same class
  BLPoolFree(eight, 8);
  void* nine = BLPoolAlloc(9);
  EXPECT_NE(nine, eight);  // 9 bytes are the next class
  BLPoolFree(nine, 9);
  void* sixteen = BLPoolAlloc(16);
  EXPECT_EQ(sixteen, nine);
  BLPoolFree(sixteen, 16);
}

TEST(BLPool, EmptyAndLargeRequests) {
  EXPECT_EQ(BLPoolAlloc(0), nullptr);
  EXPECT_EQ(BLPoolAlloc(-3), nullptr);
  BLPoolFree(nullptr, 8);
  void* large = BLPoolAlloc(257);
  ASSERT_NE(large, nullptr);
  static_cast<char*>(large)[256] = 1;
  BLPoolFree(large, 257);
}

// Strings are made, grown, formatted and freed on several threads at once:
// the free lists are locked and every thread formats into its own buffer.
TEST(BLPool, StringsOnSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        BLString s("%d:%d", t, i);
        s += "-tail";
        const std::string expected = std::to_string(t) + ":" + std::to_string(i) + "-tail";
        if (expected != s.GetText()) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace
