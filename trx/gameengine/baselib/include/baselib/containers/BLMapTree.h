// BLMapTree: the base library's ordered map on a red-black tree, which
// tolerates removal while it is walked.
//
// Keys are ordered by their operator< (the string classes compare without
// regard to letter case, so a map keyed by BLString finds "abc" as "ABC").
// Code that walks a registry while callbacks may remove entries locks the
// tree: removals then only mark their nodes, walks and Find skip marked
// nodes, and unlocking erases them. Walk locks the tree itself for as long
// as it runs. A failed node allocation is reported as "Out of memory"
// through the error record (BLError.h) and gives null. Not thread-safe.
#pragma once

#include "baselib/containers/BLRedBlack.h"
#include "baselib/core/BLError.h"
#include "baselib/text/BLAllocFailure.h"

#include <new>
#include <utility>

// Called for each live entry of a walk in key order; false stops the walk.
template <class K, class V>
class BLTreeVisitor {
 public:
  virtual ~BLTreeVisitor() = default;
  virtual bool Visit(const K& key, V& value) = 0;
};

template <class K, class V>
class BLMapTree {
 public:
  class Node : public BLRBLink {
   public:
    Node(const K& key, const V& value) : m_key(key), m_value(value) {}
    const K& GetKey() const { return m_key; }
    V& GetValue() { return m_value; }
    const V& GetValue() const { return m_value; }
    // True from a removal during a lock until the unlock erases the node.
    bool IsRemoved() const { return m_removed; }

   private:
    friend class BLMapTree;
    K m_key;
    V m_value;
    bool m_removed = false;
  };

  BLMapTree() = default;
  // Deep copy of every node with its colour; entries marked removed in the
  // source are not carried over. When a node cannot be copied ("Out of
  // memory") the copy is empty.
  BLMapTree(const BLMapTree& other) {
    bool ok = true;
    m_root = CopySubtree(other.m_root, nullptr, &ok);
    m_count = other.m_count;
    m_hasRemoved = other.m_hasRemoved;
    if (!ok) {
      Clear();
      return;
    }
    if (m_hasRemoved) Purge();
  }
  BLMapTree& operator=(const BLMapTree& other) {
    if (this != &other) {
      BLMapTree copy(other);
      std::swap(m_count, copy.m_count);
      std::swap(m_root, copy.m_root);
      std::swap(m_hasRemoved, copy.m_hasRemoved);
    }
    return *this;
  }
  ~BLMapTree() { Clear(); }

  // Without allowDuplicate a live entry of the key is returned unchanged.
  // Otherwise a new node is linked (after the nodes of an equal key) and
  // returned; null when it cannot be allocated.
  Node* Insert(const K& key, const V& value, bool allowDuplicate = false) {
    if (!allowDuplicate) {
      if (Node* existing = Find(key)) return existing;
    }
    Node* node = nullptr;
    if (!BLAllocFails(sizeof(Node))) node = new (std::nothrow) Node(key, value);
    if (node == nullptr) {
      BLError("Out of memory", 1, kSource, kInsertLine);
      return nullptr;
    }
    BLRBLink* parent = nullptr;
    BLRBLink** slot = &m_root;
    while (*slot != nullptr) {
      parent = *slot;
      slot = key < AsNode(parent)->m_key ? &parent->left : &parent->right;
    }
    node->parent = parent;
    *slot = node;
    BLRBInsertFixup(&m_root, node);
    ++m_count;
    return node;
  }

  // The first live node of the key, or null. A key removed during a lock and
  // inserted again is found in its new node.
  Node* Find(const K& key) const {
    BLRBLink* candidate = nullptr;
    for (BLRBLink* n = m_root; n != nullptr;) {
      if (AsNode(n)->m_key < key) {
        n = n->right;
      } else {
        candidate = n;
        n = n->left;
      }
    }
    while (candidate != nullptr && !(key < AsNode(candidate)->m_key)) {
      if (!AsNode(candidate)->m_removed) return AsNode(candidate);
      candidate = BLRBNext(candidate);
    }
    return nullptr;
  }

  // The value of Find, or a value-initialised V (null for pointers).
  V Get(const K& key) const {
    Node* node = Find(key);
    return node != nullptr ? node->m_value : V();
  }

  // While locked the node is only marked; otherwise it is unlinked and
  // deleted. False for null.
  bool Remove(Node* node) {
    if (node == nullptr) return false;
    if (m_locked) {
      if (!node->m_removed) {
        node->m_removed = true;
        --m_count;
        m_hasRemoved = true;
      }
      return true;
    }
    if (!node->m_removed) --m_count;
    BLRBErase(&m_root, node);
    delete node;
    return true;
  }

  // False when the key has no live entry.
  bool RemoveKey(const K& key) { return Remove(Find(key)); }

  // Locking sets the flag; unlocking erases every node marked removed (in
  // key order) and clears both flags.
  void Lock(bool lock) {
    m_locked = lock;
    if (lock) return;
    if (m_hasRemoved) Purge();
  }
  bool IsLocked() const { return m_locked; }

  // In-order walk over the live nodes; null at the end. A node handed out
  // stays valid while the tree is locked, whatever is removed meanwhile.
  Node* GetFirst() const { return SkipRemoved(BLRBFirst(m_root)); }
  Node* GetNext(const Node* node) const { return SkipRemoved(BLRBNext(const_cast<Node*>(node))); }

  // Calls the visitor for each live entry in key order until it returns
  // false. The visitor may remove entries (they are skipped from then on) or
  // insert them; the tree is locked for the walk and unlocked after it
  // unless it was locked before.
  void Walk(BLTreeVisitor<K, V>& visitor) {
    const bool wasLocked = m_locked;
    m_locked = true;
    for (Node* n = GetFirst(); n != nullptr; n = GetNext(n)) {
      if (!visitor.Visit(n->m_key, n->m_value)) break;
    }
    if (!wasLocked) Lock(false);
  }

  // Deletes every node; count 0, no removed nodes.
  void Clear() {
    DeleteSubtree(m_root);
    m_root = nullptr;
    m_count = 0;
    m_hasRemoved = false;
  }

  // Live entries.
  int GetCount() const { return m_count; }

  // The tree's root links, for checks of its shape.
  const BLRBLink* GetRootLink() const { return m_root; }

 private:
  static constexpr const char* kSource = "gameengine\\baselib\\maptree";
  static constexpr int kInsertLine = 959;
  static constexpr int kCopyLine = 959;

  static Node* AsNode(BLRBLink* link) { return static_cast<Node*>(link); }

  static Node* SkipRemoved(BLRBLink* n) {
    while (n != nullptr && AsNode(n)->m_removed) n = BLRBNext(n);
    return AsNode(n);
  }

  static void DeleteSubtree(BLRBLink* n) {
    if (n == nullptr) return;
    DeleteSubtree(n->left);
    DeleteSubtree(n->right);
    delete AsNode(n);
  }

  static BLRBLink* CopySubtree(const BLRBLink* from, BLRBLink* parent, bool* ok) {
    if (from == nullptr || !*ok) return nullptr;
    const Node* source = static_cast<const Node*>(from);
    Node* node = nullptr;
    if (!BLAllocFails(sizeof(Node))) node = new (std::nothrow) Node(source->m_key, source->m_value);
    if (node == nullptr) {
      BLError("Out of memory", 1, kSource, kCopyLine);
      *ok = false;
      return nullptr;
    }
    node->m_removed = source->m_removed;
    node->colour = source->colour;
    node->parent = parent;
    node->left = CopySubtree(from->left, node, ok);
    node->right = CopySubtree(from->right, node, ok);
    return node;
  }

  void Purge() {
    BLRBLink* n = BLRBFirst(m_root);
    while (n != nullptr) {
      BLRBLink* next = BLRBNext(n);
      if (AsNode(n)->m_removed) {
        BLRBErase(&m_root, n);
        delete AsNode(n);
      }
      n = next;
    }
    m_hasRemoved = false;
  }

  int m_count = 0;
  BLRBLink* m_root = nullptr;
  bool m_locked = false;
  bool m_hasRemoved = false;
};
