// BLList: the base library's doubly linked list of copies.
//
// Nodes are handed out to callers (Add returns the node, iteration walks the
// node links), and a node stays where it is until it is erased. A failed node
// allocation is reported as "Out of memory" through the error record
// (BLError.h) and gives null; the list stays as it was. Lists of pointers do
// not delete the pointed-to objects. Not thread-safe.
#pragma once

#include "baselib/core/BLError.h"
#include "baselib/text/BLAllocFailure.h"

#include <new>
#include <utility>

template <class T>
class BLListNode {
 public:
  BLListNode* GetNext() const { return m_next; }
  BLListNode* GetPrev() const { return m_prev; }
  T& GetValue() { return m_value; }
  const T& GetValue() const { return m_value; }

  // For the node sources; a node is linked only by its list.
  explicit BLListNode(const T& value) : m_value(value) {}

 private:
  template <class, class>
  friend class BLListBase;

  BLListNode* m_next = nullptr;
  T m_value;
  BLListNode* m_prev = nullptr;
};

// The list operations over a node source: Nodes::Make (value) gives a new
// node or null, Nodes::Drop (node) takes one back, and Nodes names the
// source path and lines of its reports.
template <class T, class Nodes>
class BLListBase {
 public:
  using Node = BLListNode<T>;

  BLListBase() = default;
  BLListBase(const BLListBase& other) { CopyFrom(other); }
  BLListBase& operator=(const BLListBase& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  ~BLListBase() { Clear(); }

  // Appends a copy as the new tail.
  Node* Add(const T& value) {
    Node* node = Make(value, m_head == nullptr ? Nodes::kAddEmptyLine : Nodes::kAddLine);
    if (node == nullptr) return nullptr;
    LinkBefore(node, nullptr);
    return node;
  }

  Node* AddHead(const T& value) {
    Node* node = Make(value, Nodes::kAddHeadLine);
    if (node == nullptr) return nullptr;
    LinkBefore(node, m_head);
    return node;
  }

  // Links a copy in front of before (which must be a node of this list; null
  // appends).
  Node* InsertBefore(Node* before, const T& value) {
    Node* node = Make(value, Nodes::kInsertLine);
    if (node == nullptr) return nullptr;
    LinkBefore(node, before);
    return node;
  }

  // compare (a, b) is negative when a belongs before b. The copy goes in
  // front of the first node it belongs before, else at the tail, so equal
  // values keep their order of insertion.
  template <class Compare>
  Node* AddSorted(const T& value, Compare compare) {
    Node* node = Make(value, Nodes::kAddSortedLine);
    if (node == nullptr) return nullptr;
    Node* before = m_head;
    while (before != nullptr && !(compare(value, before->m_value) < 0)) before = before->m_next;
    LinkBefore(node, before);
    return node;
  }

  // The first node whose value equals value, or null.
  Node* Find(const T& value) const {
    for (Node* node = m_head; node != nullptr; node = node->m_next) {
      if (node->m_value == value) return node;
    }
    return nullptr;
  }

  // Erases the first node holding value; false when there is none.
  bool Remove(const T& value) { return Erase(Find(value)); }

  // Unlinks and gives back the node; false for null.
  bool Erase(Node* node) {
    if (node == nullptr) return false;
    (node->m_prev ? node->m_prev->m_next : m_head) = node->m_next;
    (node->m_next ? node->m_next->m_prev : m_tail) = node->m_prev;
    --m_count;
    Nodes::Drop(node);
    return true;
  }

  void Clear() {
    while (m_head != nullptr) Erase(m_head);
  }
  void RemoveAll() { Clear(); }

  Node* GetHead() const { return m_head; }
  Node* GetTail() const { return m_tail; }
  int GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

 private:
  static Node* Make(const T& value, int line) {
    Node* node = Nodes::Make(value);
    if (node == nullptr) BLError("Out of memory", 1, Nodes::kSource, line);
    return node;
  }

  void LinkBefore(Node* node, Node* before) {
    node->m_next = before;
    node->m_prev = before ? before->m_prev : m_tail;
    (node->m_prev ? node->m_prev->m_next : m_head) = node;
    (before ? before->m_prev : m_tail) = node;
    ++m_count;
  }

  void CopyFrom(const BLListBase& other) {
    for (Node* node = other.m_head; node != nullptr; node = node->m_next) {
      if (Add(node->m_value) == nullptr) return;
    }
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  int m_count = 0;
};

// Nodes of the plain list come from the heap.
template <class T>
struct BLHeapListNodes {
  static constexpr const char* kSource = "gameengine\\baselib\\list";
  static constexpr int kAddEmptyLine = 181;
  static constexpr int kAddLine = 192;
  static constexpr int kAddHeadLine = 209;
  static constexpr int kInsertLine = 209;
  static constexpr int kAddSortedLine = 318;

  static BLListNode<T>* Make(const T& value) {
    if (BLAllocFails(sizeof(BLListNode<T>))) return nullptr;
    return new (std::nothrow) BLListNode<T>(value);
  }
  static void Drop(BLListNode<T>* node) { delete node; }
};

template <class T>
class BLList : public BLListBase<T, BLHeapListNodes<T>> {};
