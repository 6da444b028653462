/*
 * Checks the resizing, failure handling and copying of BLArray, with storage from the heap and
 * from the small-block pool. SetPooled() is called before the first allocation, which then uses
 * that storage. Failures are forced with ScopedAllocFailure, and LogCapture holds the report,
 * whose full text is compared. SetSize() and Alloc() differ on failure: the first keeps the old
 * contents, the second leaves an empty array.
 */
#include "baselib/containers/BLArray.h"
#include "baselib/text/BLPool.h"
#include "baselib/text/BLString.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Contents(const BLArray<int>& a) {
  return std::vector<int>(a.GetData(), a.GetData() + a.GetSize());
}

void Fill(BLArray<int>* a, int n) {
  ASSERT_TRUE(a->SetSize(n));
  // Starts at 1 so that a kept element cannot be mistaken for a zeroed one.
  for (int i = 0; i < n; ++i) (*a)[i] = i + 1;
}

struct ResizeCase {
  int from;
  int to;
  bool discard;
  std::vector<int> kept;  // the leading elements the array must still hold
};

TEST(BLArray, SetSizeKeepsTheCommonPrefixUnlessDiscarding) {
  const ResizeCase cases[] = {
      {3, 5, false, {1, 2, 3}},
      {5, 2, false, {1, 2}},
      {4, 0, false, {}},
      {3, 6, true, {}},
  };
  for (bool pooled : {false, true}) {
    for (const ResizeCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " pooled " << pooled);
      BLArray<int> a;
      a.SetPooled(pooled);
      Fill(&a, c.from);
      EXPECT_TRUE(a.SetSize(c.to, c.discard));
      ASSERT_EQ(a.GetSize(), c.to);
      // Compares just the elements that must survive. The discarding row lists none, so it checks
      // the size alone.
      EXPECT_EQ(std::vector<int>(a.GetData(), a.GetData() + c.kept.size()), c.kept);
    }
  }
}

TEST(BLArray, AnInjectedFailureInSetSizeIsLoggedAndKeepsTheContents) {
  for (bool pooled : {false, true}) {
    SCOPED_TRACE(pooled ? "pooled" : "heap");
    test_support::LogCapture log;
    BLArray<int> a;
    a.SetPooled(pooled);
    Fill(&a, 3);
    {
      // Given the byte size that 1000 elements need. The inner scope ends the failure, so the same
      // request can succeed below.
      test_support::ScopedAllocFailure failure(1000 * sizeof(int));
      EXPECT_FALSE(a.SetSize(1000));
    }
    EXPECT_EQ(log.Text(), "*** EXCEPTION 1 at gameengine\\baselib\\array (144): Out of memory\n");
    EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(a.SetSize(1000));  // still usable
    EXPECT_EQ(a[2], 3);
  }
}

TEST(BLArray, ANegativeSizeIsReportedAndChangesNothing) {
  test_support::LogCapture log;
  BLArray<int> a;
  Fill(&a, 2);
  EXPECT_FALSE(a.SetSize(-1));
  EXPECT_EQ(log.Text(),
            "*** EXCEPTION 2 at gameengine\\baselib\\array (133): Invalid array size\n");
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 2}));
}

TEST(BLArray, AFailedAllocLeavesAnEmptyUsableArray) {
  test_support::LogCapture log;
  BLArray<int> a;
  Fill(&a, 2);
  {
    test_support::ScopedAllocFailure failure(3001 * sizeof(int));
    // Alloc() gives up the old elements even when it fails, so a caller that still needs them has
    // to use SetSize().
    EXPECT_FALSE(a.Alloc(3001));
  }
  EXPECT_EQ(log.Text(), "*** EXCEPTION 1 at gameengine\\baselib\\array (102): Out of memory\n");
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_TRUE(a.Alloc(3001));
  EXPECT_EQ(a[3000], 0);  // heap elements are value-initialised
}

// Pooled storage is the small-block pool itself: a released pooled block is
// the next block of its class.
TEST(BLArray, PooledStorageComesFromTheSmallBlockPool) {
  BLArray<char> a;
  a.SetPooled(true);
  ASSERT_TRUE(a.Alloc(12));
  char* block = a.GetData();
  a.Clear();
  // 12 bytes are served from the same class as 16, so asking for 16 returns the block just
  // released. Another pool request of that class in between could take it first.
  void* next = BLPoolAlloc(16);
  EXPECT_EQ(next, block);
  BLPoolFree(next, 16);
}

TEST(BLArray, CopiesAreDeepAndSwapExchangesEverything) {
  BLArray<BLString> a(2);
  a[0] = "one";
  a[1] = "two";
  BLArray<BLString> copy(a);
  // Changed after the copy was made; shared text would show "changed" in the copy as well.
  a[0] = "changed";
  EXPECT_STREQ(copy[0].GetText(), "one");
  EXPECT_STREQ(copy[1].GetText(), "two");

  BLArray<char> pooled;
  pooled.SetPooled(true);
  ASSERT_TRUE(pooled.Alloc(4));
  BLArray<char> heap(7);
  // The pooled flag moves along with the block and the size, so each block stays paired with the
  // kind of storage it came from.
  pooled.Swap(heap);
  EXPECT_FALSE(pooled.IsPooled());
  EXPECT_EQ(pooled.GetSize(), 7);
  EXPECT_TRUE(heap.IsPooled());
  EXPECT_EQ(heap.GetSize(), 4);
}

}  // namespace
