/*
 * Checks that BLRingBuffer keeps its elements oldest first while its storage wraps, grows, is
 * capped or cannot be enlarged. The tests push consecutive numbers, so the expected contents are
 * always a plain range, and Contents is compared with Range. Allocation failures and warnings are
 * read back through LogCapture.
 */
#include "baselib/containers/BLRingBuffer.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Index 0 is the oldest element, wherever it lies in the storage.
std::vector<int> Contents(const BLRingBuffer<int>& ring) {
  std::vector<int> values;
  for (int i = 0; i < ring.GetCount(); ++i) values.push_back(ring.At(i));
  return values;
}

// The end is exclusive: Range(6, 10) gives 6, 7, 8, 9.
std::vector<int> Range(int from, int to) {
  std::vector<int> values;
  for (int v = from; v < to; ++v) values.push_back(v);
  return values;
}

// Growth from a full storage: once with the oldest element at the start,
// once with the contents wrapped around the end.
struct GrowCase {
  const char* name;
  int firstPushes;
  int pops;
  int secondPushes;
};

TEST(BLRingBuffer, GrowingKeepsTheOrderOfTheElements) {
  const GrowCase cases[] = {
      {"not wrapped", 16, 0, 25},
      {"wrapped", 16, 5, 10},
      {"wrapped twice", 16, 15, 40},
  };
  for (const GrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    BLRingBuffer<int> ring;
    int next = 0;
    // 16 pushes fill the first storage exactly, so the next push without a pop has to grow it.
    for (int i = 0; i < c.firstPushes; ++i) ASSERT_TRUE(ring.Push(next++));
    for (int i = 0; i < c.pops; ++i) ASSERT_TRUE(ring.PopFront());
    for (int i = 0; i < c.secondPushes; ++i) ASSERT_TRUE(ring.Push(next++));
    // In the "wrapped" case 26 values are pushed and 5 popped. The first five later pushes reuse
    // the freed slots, the sixth grows the wrapped storage, and 5 to 25 must remain in order.
    EXPECT_EQ(Contents(ring), Range(c.pops, next));
    EXPECT_EQ(ring.GetCapacity() % 16, 0);
    int out = -1;
    ASSERT_TRUE(ring.Pop(&out));
    EXPECT_EQ(out, c.pops);
  }
}

TEST(BLRingBuffer, AMaximumDropsTheOldestAndCapsTheStorage) {
  BLRingBuffer<int> ring;
  ring.SetMaxSize(20);
  for (int v = 0; v < 50; ++v) ASSERT_TRUE(ring.Push(v));
  EXPECT_EQ(Contents(ring), Range(30, 50));
  // The storage grows in multiples of 16 otherwise; the maximum of 20 cuts it short of 32.
  EXPECT_EQ(ring.GetCapacity(), 20);
}

TEST(BLRingBuffer, SettingAMaximumOnAFilledBufferWarnsAndTrims) {
  test_support::LogCapture log;
  BLRingBuffer<int> ring;
  for (int v = 0; v < 10; ++v) ring.Push(v);
  ring.SetMaxSize(4);
  EXPECT_EQ(log.Text(), "!BLRingBuffer::SetMaxSize: Buffer not empty\n");
  // Trimming drops the oldest six and keeps the newest four.
  EXPECT_EQ(Contents(ring), Range(6, 10));
  ring.Clear();
  ring.SetMaxSize(0);  // empty: no warning
  EXPECT_EQ(log.Text(), "!BLRingBuffer::SetMaxSize: Buffer not empty\n");
}

TEST(BLRingBuffer, EmptyPopsFailAndAFailedGrowthKeepsTheQueue) {
  test_support::LogCapture log;
  BLRingBuffer<int> ring;
  int out = 7;
  EXPECT_FALSE(ring.Pop(&out));
  // A failed Pop leaves the caller's variable untouched.
  EXPECT_EQ(out, 7);
  EXPECT_FALSE(ring.PopFront());
  for (int v = 0; v < 16; ++v) ring.Push(v);
  {
    // The seventeenth element needs storage for 32, and this makes that allocation fail.
    test_support::ScopedAllocFailure failure(32 * sizeof(int));
    EXPECT_FALSE(ring.Push(16));
  }
  EXPECT_EQ(log.Text(), "*** EXCEPTION 1 at gameengine\\baselib\\array (144): Out of memory\n");
  EXPECT_EQ(Contents(ring), Range(0, 16));
  // The same push works once memory is available again, so the failure left no damage behind.
  EXPECT_TRUE(ring.Push(16));
  EXPECT_EQ(Contents(ring), Range(0, 17));
}

}  // namespace
