/*
 * Keeps integer keys in a balanced binary tree that owns its nodes. Insert hangs a new node at a
 * leaf and then rebalances, while Find and the walk with GetFirst and GetNext rely on the
 * left-to-right key order.
 */
#include "baselib/containers/BLTree.h"

#include "baselib/core/BLError.h"
#include "baselib/text/BLAllocFailure.h"

#include <new>

namespace {

BLTree::Node* AsNode(BLRBLink* link) {
  return static_cast<BLTree::Node*>(link);
}

void DeleteSubtree(BLRBLink* n) {
  if (n == nullptr) return;
  DeleteSubtree(n->left);
  DeleteSubtree(n->right);
  delete AsNode(n);
}

}  // namespace

BLTree::~BLTree() {
  DeleteSubtree(m_root);
}

BLTree::Node* BLTree::Insert(int key) {
  Node* node = nullptr;
  if (!BLAllocFails(sizeof(Node))) node = new (std::nothrow) Node(key);
  if (node == nullptr) {
    BLError("Out of memory", 1, "gameengine\\baselib\\tree", 250);
    return nullptr;
  }
  BLRBLink* parent = nullptr;
  BLRBLink** slot = &m_root;
  while (*slot != nullptr) {
    parent = *slot;
    // An equal key goes right, so duplicates are kept, in insertion order.
    slot = key < AsNode(parent)->GetKey() ? &parent->left : &parent->right;
  }
  node->parent = parent;
  *slot = node;
  BLRBInsertFixup(&m_root, node);
  ++m_count;
  return node;
}

BLTree::Node* BLTree::Find(int key) const {
  BLRBLink* candidate = nullptr;
  for (BLRBLink* n = m_root; n != nullptr;) {
    if (AsNode(n)->GetKey() < key) {
      n = n->right;
    } else {
      // A match does not end the search, as an equal key may lie further left: with 3, 5, 5
      // Find(5) returns the 5 inserted first.
      candidate = n;
      n = n->left;
    }
  }
  return candidate != nullptr && AsNode(candidate)->GetKey() == key ? AsNode(candidate) : nullptr;
}

BLTree::Node* BLTree::GetFirst() const {
  return AsNode(BLRBFirst(m_root));
}

BLTree::Node* BLTree::GetNext(const Node* node) const {
  return AsNode(BLRBNext(const_cast<Node*>(node)));
}
