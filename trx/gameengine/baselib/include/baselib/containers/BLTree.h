// BLTree: an ordered set of integer keys on a red-black tree; equal keys are
// kept, each after the ones inserted before it. A failed node allocation is
// reported as "Out of memory" through the error record (BLError.h) and gives
// null. Not thread-safe.
#pragma once

#include "baselib/containers/BLRedBlack.h"

class BLTree {
 public:
  class Node : public BLRBLink {
   public:
    explicit Node(int key) : m_key(key) {}
    int GetKey() const { return m_key; }

   private:
    int m_key;
  };

  BLTree() = default;
  BLTree(const BLTree&) = delete;
  BLTree& operator=(const BLTree&) = delete;
  ~BLTree();

  Node* Insert(int key);
  // The first node of the key, or null.
  Node* Find(int key) const;
  // In-order iteration; null at the end.
  Node* GetFirst() const;
  Node* GetNext(const Node* node) const;
  int GetCount() const { return m_count; }
  // The tree's root links, for checks of its shape.
  const BLRBLink* GetRootLink() const { return m_root; }

 private:
  BLRBLink* m_root = nullptr;
  int m_count = 0;
};
