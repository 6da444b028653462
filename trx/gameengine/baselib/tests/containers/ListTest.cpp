/*
 * Runs the same checks on BLList and BLCachedList, then tests what is special to each: reuse of
 * erased nodes, string values and failed allocations. The shared tests build a list and read it
 * through Values and ValuesBackwards, so a wrong link in either direction shows up as a wrong
 * sequence. Spare nodes are counted per element type through a static call, not per list, so the
 * tests that depend on them first measure the spares or use them up.
 */
#include "baselib/containers/BLCachedList.h"
#include "baselib/containers/BLList.h"
#include "baselib/text/BLString.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class List>
std::vector<int> Values(const List& list) {
  std::vector<int> values;
  for (auto* n = list.GetHead(); n != nullptr; n = n->GetNext()) values.push_back(n->GetValue());
  return values;
}

// Follows only the tail and the GetPrev links, so it catches a back link that Values would not
// notice.
template <class List>
std::vector<int> ValuesBackwards(const List& list) {
  std::vector<int> values;
  for (auto* n = list.GetTail(); n != nullptr; n = n->GetPrev()) values.push_back(n->GetValue());
  return values;
}

// The fixture holds no state. Each typed test runs once per type in ListTypes and makes its own
// list as TypeParam.
template <class List>
class Lists : public testing::Test {};
using ListTypes = testing::Types<BLList<int>, BLCachedList<int>>;
TYPED_TEST_SUITE(Lists, ListTypes);

TYPED_TEST(Lists, AddAddHeadAndInsertBeforeLinkBothWays) {
  TypeParam list;
  auto* two = list.Add(2);
  list.Add(4);
  list.AddHead(1);
  // The list is 1, 2, 4 here, so 3 goes between 2 and the tail.
  list.InsertBefore(list.GetTail(), 3);
  list.InsertBefore(list.GetHead(), 0);  // the head moves
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(list.GetCount(), 5);
  // Erasing a middle node, the head and then the tail covers the three ways of relinking: 0 1 2 3
  // 4 becomes 0 1 3 4, then 1 3 4, then 1 3.
  EXPECT_TRUE(list.Erase(two));
  EXPECT_TRUE(list.Erase(list.GetHead()));
  EXPECT_TRUE(list.Erase(list.GetTail()));
  EXPECT_FALSE(list.Erase(nullptr));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{3, 1}));
}

// Values compare by their tens; equal ones must stay in insertion order.
int ByTens(const int& a, const int& b) {
  return a / 10 - b / 10;
}

TYPED_TEST(Lists, AddSortedKeepsEqualValuesInInsertionOrder) {
  TypeParam list;
  // The tens are 2, 1, 2, 0, 1, 3, 2, 0. So 1 lands after 5 although it is smaller, because both
  // have tens of 0 and 5 came first.
  for (int v : {21, 10, 22, 5, 11, 30, 23, 1}) list.AddSorted(v, ByTens);
  EXPECT_EQ(Values(list), (std::vector<int>{5, 1, 10, 11, 21, 22, 23, 30}));
  EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{30, 23, 22, 21, 11, 10, 1, 5}));
}

TYPED_TEST(Lists, FindAndRemoveTakeTheFirstEqualValue) {
  TypeParam list;
  for (int v : {7, 8, 7, 9}) list.Add(v);
  EXPECT_EQ(list.Find(7), list.GetHead());
  EXPECT_EQ(list.Find(5), nullptr);
  // Only the first 7 goes; the one after 8 stays.
  EXPECT_TRUE(list.Remove(7));
  EXPECT_EQ(Values(list), (std::vector<int>{8, 7, 9}));
  EXPECT_FALSE(list.Remove(5));
}

TYPED_TEST(Lists, AClearedListRefillsInOrder) {
  TypeParam list;
  for (int v : {3, 1, 2}) list.Add(v);
  list.Clear();
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  // Refilling after Clear fails if a stale head or tail pointer was kept.
  for (int v : {6, 4, 5}) list.Add(v);
  EXPECT_EQ(Values(list), (std::vector<int>{6, 4, 5}));
  TypeParam copy(list);
  // Clearing the source shows that the copy has nodes of its own.
  list.Clear();
  EXPECT_EQ(Values(copy), (std::vector<int>{6, 4, 5}));
}

TEST(BLCachedList, ErasedNodesAreHandedOutAgain) {
  BLCachedList<double> list;
  auto* first = list.Add(1.0);
  list.Erase(first);
  // Other lists of doubles may have left spares too, so the test compares with this count instead
  // of expecting exactly one.
  const int spares = BLCachedListNodes<double>::CountSpares();
  EXPECT_GE(spares, 1);
  // The node erased last is handed out first. The old pointer is compared only as an address.
  EXPECT_EQ(list.Add(2.0), first);
  EXPECT_EQ(BLCachedListNodes<double>::CountSpares(), spares - 1);
  EXPECT_EQ(list.GetHead()->GetValue(), 2.0);
}

TEST(BLList, StringValuesAreCopiesFoundWithoutCase) {
  BLList<BLString> list;
  BLString name("Engine");
  list.Add(name);
  // The list must still hold "Engine" after its source string changes, and the search for "ENGINE"
  // must match it.
  name = "changed";
  EXPECT_NE(list.Find(BLString("ENGINE")), nullptr);
}

// Picks the list type, whether it starts empty or with the single value 1, and which end the
// failing add uses. The expected log text differs per case because each add path reports its own
// position.
struct FailureCase {
  bool cached;
  bool empty;
  bool head;
  const char* logged;
};

TEST(Lists, AFailedNodeIsReportedAndLeavesTheListAsItWas) {
  const FailureCase cases[] = {
      {false, true, false, "*** EXCEPTION 1 at gameengine\\baselib\\list (181): Out of memory\n"},
      {false, false, false, "*** EXCEPTION 1 at gameengine\\baselib\\list (192): Out of memory\n"},
      {false, false, true, "*** EXCEPTION 1 at gameengine\\baselib\\list (209): Out of memory\n"},
      {true, true, false,
       "*** EXCEPTION 1 at gameengine\\baselib\\cachedlist (241): Out of memory\n"},
      {true, false, false,
       "*** EXCEPTION 1 at gameengine\\baselib\\cachedlist (256): Out of memory\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.logged);
    // A new capture for each case keeps the reports of earlier cases out of the comparison.
    test_support::LogCapture log;
    BLList<int> plain;
    BLCachedList<int> cached;
    if (!c.empty) {
      plain.Add(1);
      cached.Add(1);
    }
    // A cached list takes spare nodes first: use them up, so that the next
    // node is a new allocation.
    BLCachedList<int> drain;
    while (BLCachedListNodes<int>::CountSpares() > 0) drain.Add(0);
    const void* added = nullptr;
    {
      // The failure is chosen by allocation size, and the same node size serves both list types.
      // The scope covers just the one add, so the setup above and the checks below allocate
      // normally.
      test_support::ScopedAllocFailure failure(sizeof(BLListNode<int>));
      if (c.cached) {
        added = c.head ? cached.AddHead(2) : cached.Add(2);
      } else {
        added = c.head ? plain.AddHead(2) : plain.Add(2);
      }
      // Proves that the planned failure was really used up by the add.
      EXPECT_FALSE(failure.Pending());
    }
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(log.Text(), c.logged);
    EXPECT_EQ(c.cached ? Values(cached) : Values(plain),
              c.empty ? std::vector<int>{} : std::vector<int>{1});
  }
}

}  // namespace
