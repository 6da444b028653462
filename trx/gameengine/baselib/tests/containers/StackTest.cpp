/*
 * Checks that BLStack returns values last in, first out, and that popping or peeking when empty
 * and a failed push are logged without breaking the stack.
 */
#include "baselib/containers/BLStack.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The stack's users keep 16-byte values on it.
struct Pair {
  double a;
  double b;
};

TEST(BLStack, PopsInReverseOrder) {
  BLStack<Pair> stack;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(stack.Push({double(i), -double(i)}));
  EXPECT_EQ(stack.GetCount(), 3);
  // Peek leaves the value in place, so the Pop after it returns the same 2.0.
  EXPECT_EQ(stack.Peek().a, 2.0);
  EXPECT_EQ(stack.Pop().a, 2.0);
  EXPECT_EQ(stack.Pop().b, -1.0);
  // Pushing between pops puts 5 above the remaining 0, so 5 comes off first.
  ASSERT_TRUE(stack.Push({5, 5}));
  EXPECT_EQ(stack.Pop().a, 5.0);
  EXPECT_EQ(stack.Pop().a, 0.0);
  EXPECT_EQ(stack.GetCount(), 0);
}

TEST(BLStack, EmptyAndFailedOperationsAreReported) {
  test_support::LogCapture log;
  BLStack<int> stack;
  // An empty stack has no element to return, so a zero value comes back along with the report.
  EXPECT_EQ(stack.Pop(), 0);
  EXPECT_EQ(stack.Peek(), 0);
  {
    test_support::ScopedAllocFailure failure(sizeof(int*) *
                                             3);  // value padded to a pointer, two links
    EXPECT_FALSE(stack.Push(1));
  }
  EXPECT_EQ(stack.GetCount(), 0);
  // The reports appear in the order of the calls above: Pop, Peek, then the failed Push.
  EXPECT_EQ(log.Text(),
            "*** EXCEPTION 2 at gameengine\\baselib\\stack (97): Pop off empty stack\n"
            "*** EXCEPTION 2 at gameengine\\baselib\\stack (107): Peek into empty stack\n"
            "*** EXCEPTION 1 at gameengine\\baselib\\stack (67): Out of memory\n");
  EXPECT_TRUE(stack.Push(4));
  EXPECT_EQ(stack.Pop(), 4);
}

}  // namespace
