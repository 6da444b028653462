/*
 * Tests BLMapTree, an ordered map kept as a red-black tree, against std::multimap and against
 * fixed sequences. Much of it concerns locking: while the map is locked, a removed entry is only
 * marked, and lookups, counts and walks leave it out until unlocking purges it. That lets a loop
 * or a visitor remove entries, even the current one, and still step on. CheckRedBlack inspects the
 * raw links after changes, since a walk through the map's own methods would not show a broken
 * balance.
 */
#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"
#include "baselib_test/RedBlackCheck.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace {

using IntMap = BLMapTree<int, int>;

// Walks with GetFirst and GetNext, so entries marked as removed do not appear.
std::vector<int> Keys(const IntMap& map) {
  std::vector<int> keys;
  for (auto* n = map.GetFirst(); n != nullptr; n = map.GetNext(n)) keys.push_back(n->GetKey());
  return keys;
}

// A fixed sequence of inserts and removals checked against std::multimap
// after every step: order, count and the balance rules.
TEST(BLMapTree, StaysOrderedAndBalancedThroughInsertsAndRemovals) {
  IntMap map;
  std::multimap<int, int> expected;
  // The fixed seed makes every run take the same steps, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] { return platform::NextRand(seed); };
  for (int step = 0; step < 3000; ++step) {
    // With 200 possible keys and inserts in about two of three steps, duplicates pile up and
    // removals often find a match.
    const int key = next() % 200;
    if (next() % 3 != 0) {
      ASSERT_NE(map.Insert(key, step, true), nullptr);
      expected.emplace(key, step);
    } else {
      const bool removed = map.RemoveKey(key);
      auto it = expected.find(key);
      ASSERT_EQ(removed, it != expected.end()) << key;
      // Erases one entry, as RemoveKey does. Which of several equal keys goes does not matter
      // here, because only keys and counts are compared, not values.
      if (it != expected.end()) expected.erase(it);
    }
    ASSERT_EQ(map.GetCount(), static_cast<int>(expected.size()));
    ASSERT_GT(test_support::CheckRedBlack(map.GetRootLink()), 0);
  }
  std::vector<int> keys;
  for (const auto& [key, value] : expected) keys.push_back(key);
  EXPECT_EQ(Keys(map), keys);
}

TEST(BLMapTree, RemovingDuringALockedWalkNeverYieldsARemovedEntry) {
  IntMap map;
  for (int k = 1; k <= 20; ++k) map.Insert(k, k * 10);
  map.Lock(true);
  std::vector<int> seen;
  // GetNext(n) runs after n was removed. This works only because the lock keeps the node in the
  // tree.
  for (auto* n = map.GetFirst(); n != nullptr; n = map.GetNext(n)) {
    const int k = n->GetKey();
    seen.push_back(k);
    map.Remove(n);                 // the node being visited
    map.RemoveKey(k + 2);          // one still ahead
    if (k == 5) map.RemoveKey(3);  // one already behind (removed already)
    EXPECT_EQ(map.Find(k), nullptr);
  }
  // Visiting 1 removes 1 and 3, visiting 2 removes 2 and 4, so the walk goes on at 5. The same
  // pattern repeats in steps of four.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 5, 6, 9, 10, 13, 14, 17, 18}));
  // The count is already 0 before the unlock, while the marked nodes are still linked; the root
  // becomes null only after it.
  EXPECT_EQ(map.GetCount(), 0);
  map.Lock(false);
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetRootLink(), nullptr);
}

TEST(BLMapTree, UnlockingPurgesOnlyTheMarkedEntries) {
  IntMap map;
  for (int k = 0; k < 10; ++k) map.Insert(k, k);
  map.Lock(true);
  for (int k : {0, 4, 9}) EXPECT_TRUE(map.RemoveKey(k));
  EXPECT_FALSE(map.RemoveKey(4));  // removed already
  EXPECT_EQ(map.GetCount(), 7);
  // A missing key gives 0. Key 4 held the value 4, so this cannot be the old entry.
  EXPECT_EQ(map.Get(4), 0);
  map.Lock(false);
  EXPECT_EQ(map.GetCount(), 7);
  EXPECT_EQ(Keys(map), (std::vector<int>{1, 2, 3, 5, 6, 7, 8}));
  EXPECT_GT(test_support::CheckRedBlack(map.GetRootLink()), 0);
  int nodes = 0;
  // Uses the raw link functions, which do not skip marked nodes as GetNext does. The casts are
  // needed because these functions take non-const links.
  for (const BLRBLink* n = BLRBFirst(const_cast<BLRBLink*>(map.GetRootLink())); n;
       n = BLRBNext(const_cast<BLRBLink*>(n)))
    ++nodes;
  EXPECT_EQ(nodes, 7);  // no marked node is left in the tree
}

// A key removed during a lock and inserted again before the unlock is found
// in its new node, and survives the purge.
TEST(BLMapTree, AKeyRemovedAndInsertedAgainWhileLockedIsFound) {
  IntMap map;
  map.Insert(1, 100);
  map.Insert(2, 200);
  map.Lock(true);
  map.RemoveKey(1);
  // The marked node for key 1 must not count as existing, or this insert would return it and the
  // new value would be lost at the purge.
  auto* again = map.Insert(1, 111);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(map.Find(1), again);
  EXPECT_EQ(map.GetCount(), 2);
  map.Lock(false);
  EXPECT_EQ(map.Get(1), 111);
  EXPECT_EQ(map.GetCount(), 2);
}

// Removes entries from the map while that map is walking it. The map is not owned and must outlive
// the visitor.
class RemovingVisitor : public BLTreeVisitor<int, int> {
 public:
  explicit RemovingVisitor(IntMap* map) : m_map(map) {}
  bool Visit(const int& key, int& value) override {
    visited.push_back(key);
    value += 1;
    m_map->RemoveKey(key + 1);          // callbacks remove other entries
    if (key == 4) m_map->RemoveKey(4);  // and the one being visited
    // Returning false ends the walk, so 6 is still visited and changed but nothing after it.
    return key < 6;
  }
  std::vector<int> visited;

 private:
  IntMap* m_map;
};

TEST(BLMapTree, WalkSkipsEntriesItsVisitorRemovesAndStopsOnFalse) {
  IntMap map;
  for (int k = 0; k < 10; ++k) map.Insert(k, k);
  RemovingVisitor visitor(&map);
  map.Walk(visitor);
  // 0 removes 1, 2 removes 3, 4 removes 5 and itself, and 6 removes 7 and stops. That leaves 0, 2,
  // 6, 8 and 9, with the value of 6 raised to 7.
  EXPECT_EQ(visitor.visited, (std::vector<int>{0, 2, 4, 6}));
  // The walk must leave the map unlocked even when the visitor stops it early.
  EXPECT_FALSE(map.IsLocked());
  EXPECT_EQ(Keys(map), (std::vector<int>{0, 2, 6, 8, 9}));
  EXPECT_EQ(map.Get(6), 7);
}

TEST(BLMapTree, InsertingAnExistingKeyKeepsTheOldEntry) {
  IntMap map;
  auto* first = map.Insert(5, 50);
  // Without the third argument an equal key is not added: the existing node comes back and its
  // value stays 50.
  EXPECT_EQ(map.Insert(5, 99), first);
  EXPECT_EQ(map.Get(5), 50);
  EXPECT_EQ(map.GetCount(), 1);
  auto* second = map.Insert(5, 51, true);
  EXPECT_NE(second, first);
  EXPECT_EQ(map.Find(5), first);  // equal keys go after the older ones
  EXPECT_EQ(map.GetCount(), 2);
}

TEST(BLMapTree, StringKeysIgnoreLetterCase) {
  BLMapTree<BLString, int> narrow;
  narrow.Insert(BLString("FS_EXECDIR"), 1);
  narrow.Insert(BLString("Alpha"), 2);
  EXPECT_EQ(narrow.Get(BLString("fs_execdir")), 1);
  EXPECT_STREQ(narrow.GetFirst()->GetKey().GetText(), "Alpha");
  BLMapTree<BLWString, int> wide;
  wide.Insert(BLWString(u"Straße"), 3);
  EXPECT_EQ(wide.Get(BLWString(u"STRAßE")), 3);
}

TEST(BLMapTree, CopiesAreDeepAndLeaveRemovedEntriesBehind) {
  IntMap map;
  for (int k = 0; k < 12; ++k) map.Insert(k, k);
  map.Lock(true);
  map.RemoveKey(3);
  // The copy must be made before the unlock, while 3 is still a marked node in the source tree.
  IntMap copy(map);
  map.Lock(false);
  EXPECT_EQ(copy.GetCount(), 11);
  EXPECT_EQ(Keys(copy), Keys(map));
  EXPECT_GT(test_support::CheckRedBlack(copy.GetRootLink()), 0);
  copy.Find(5)->GetValue() = 500;
  EXPECT_EQ(map.Get(5), 5);
  EXPECT_FALSE(copy.IsLocked());
}

TEST(BLMapTree, AFailedNodeIsReportedAndChangesNothing) {
  test_support::LogCapture log;
  IntMap map;
  map.Insert(1, 1);
  {
    test_support::ScopedAllocFailure failure(sizeof(IntMap::Node));
    // A failed insert returns null, which differs from an existing key, where the old node is
    // returned.
    EXPECT_EQ(map.Insert(2, 2), nullptr);
  }
  EXPECT_EQ(log.Text(), "*** EXCEPTION 1 at gameengine\\baselib\\maptree (959): Out of memory\n");
  EXPECT_EQ(Keys(map), (std::vector<int>{1}));
  EXPECT_EQ(map.GetCount(), 1);
}

}  // namespace
