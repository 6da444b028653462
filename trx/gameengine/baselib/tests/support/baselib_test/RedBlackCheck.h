// Checks the shape of a red-black tree through its links: parent links match,
// the root is black, no red node has a red child, and every path has the same
// number of black nodes. Returns that black height, or -1 (with a test
// failure) when a rule is broken.
#pragma once

#include "baselib/containers/BLRedBlack.h"

#include <gtest/gtest.h>

namespace test_support {

inline int BlackHeight(const BLRBLink* node, const BLRBLink* parent) {
  if (node == nullptr) return 1;
  if (node->parent != parent) {
    ADD_FAILURE() << "a parent link is wrong";
    return -1;
  }
  if (node->colour == kBLRBRed && ((node->left && node->left->colour == kBLRBRed) ||
                                   (node->right && node->right->colour == kBLRBRed))) {
    ADD_FAILURE() << "a red node has a red child";
    return -1;
  }
  const int left = BlackHeight(node->left, node);
  const int right = BlackHeight(node->right, node);
  if (left < 0 || right < 0) return -1;
  if (left != right) {
    ADD_FAILURE() << "black heights differ";
    return -1;
  }
  return left + (node->colour == kBLRBBlack ? 1 : 0);
}

inline int CheckRedBlack(const BLRBLink* root) {
  if (root != nullptr && root->colour != kBLRBBlack) {
    ADD_FAILURE() << "the root is red";
    return -1;
  }
  return BlackHeight(root, nullptr);
}

}  // namespace test_support
