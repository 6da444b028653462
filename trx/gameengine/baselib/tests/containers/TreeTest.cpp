/*
 * Checks BLTree, a red-black tree with integer keys that accepts duplicates, for order, balance
 * and failed allocations. Nodes are remembered by address, so the test can tell equal keys apart
 * and see their order.
 */
#include "baselib/containers/BLTree.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"
#include "baselib_test/RedBlackCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(BLTree, KeepsEqualKeysInOrderAndBalanced) {
  BLTree tree;
  std::vector<int> keys;
  std::vector<BLTree::Node*> sevens;
  for (int i = 0; i < 500; ++i) {
    // 101 is prime, so the keys run through all of 0 to 100 before repeating. In 500 steps key 7
    // comes up five times, at i = 93, 194, 295, 396 and 497.
    const int key = (i * 37) % 101;
    BLTree::Node* node = tree.Insert(key);
    ASSERT_NE(node, nullptr);
    if (key == 7) sevens.push_back(node);
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<int> walked;
  std::vector<BLTree::Node*> walkedSevens;
  for (BLTree::Node* n = tree.GetFirst(); n != nullptr; n = tree.GetNext(n)) {
    walked.push_back(n->GetKey());
    if (n->GetKey() == 7) walkedSevens.push_back(n);
  }
  EXPECT_EQ(walked, keys);
  EXPECT_EQ(walkedSevens, sevens);  // insertion order among equal keys
  // Among equal keys, Find must return the oldest node.
  EXPECT_EQ(tree.Find(7), sevens.front());
  EXPECT_EQ(tree.Find(101), nullptr);
  EXPECT_EQ(tree.GetCount(), 500);
  EXPECT_GT(test_support::CheckRedBlack(tree.GetRootLink()), 0);
}

TEST(BLTree, AFailedNodeIsReported) {
  test_support::LogCapture log;
  BLTree tree;
  tree.Insert(1);
  {
    test_support::ScopedAllocFailure failure(sizeof(BLTree::Node));
    // The failed insert returns null and must leave neither a counted nor a findable entry.
    EXPECT_EQ(tree.Insert(2), nullptr);
  }
  EXPECT_EQ(log.Text(), "*** EXCEPTION 1 at gameengine\\baselib\\tree (250): Out of memory\n");
  EXPECT_EQ(tree.GetCount(), 1);
  EXPECT_EQ(tree.Find(2), nullptr);
}

}  // namespace
