// BLStack: a last-in first-out stack of copies on linked nodes. The node
// popped last is kept until the next push, pop or clear. A failed push
// ("Out of memory") and a pop or peek on an empty stack ("Pop off empty
// stack", "Peek into empty stack") are reported through the error record
// (BLError.h); the empty cases then give a value-initialised T. Not
// thread-safe.
#pragma once

#include "baselib/core/BLError.h"
#include "baselib/text/BLAllocFailure.h"

#include <new>

template <class T>
class BLStack {
 public:
  BLStack() = default;
  BLStack(const BLStack&) = delete;
  BLStack& operator=(const BLStack&) = delete;
  ~BLStack() { Clear(); }

  // False when the node cannot be allocated.
  bool Push(const T& value) {
    DropPopped();
    Node* node = nullptr;
    if (!BLAllocFails(sizeof(Node))) node = new (std::nothrow) Node{value, nullptr, m_top};
    if (node == nullptr) {
      BLError("Out of memory", 1, kSource, 67);
      return false;
    }
    (m_top != nullptr ? m_top->next : m_bottom) = node;
    m_top = node;
    ++m_count;
    return true;
  }

  T Pop() {
    DropPopped();
    if (m_top == nullptr) {
      BLError("Pop off empty stack", 2, kSource, 97);
      return T();
    }
    m_popped = m_top;
    m_top = m_top->prev;
    (m_top != nullptr ? m_top->next : m_bottom) = nullptr;
    --m_count;
    return m_popped->value;
  }

  T Peek() const {
    if (m_top == nullptr) {
      BLError("Peek into empty stack", 2, kSource, 107);
      return T();
    }
    return m_top->value;
  }

  void Clear() {
    DropPopped();
    while (m_top != nullptr) {
      Node* below = m_top->prev;
      delete m_top;
      m_top = below;
    }
    m_bottom = nullptr;
    m_count = 0;
  }

  int GetCount() const { return m_count; }

 private:
  static constexpr const char* kSource = "gameengine\\baselib\\stack";

  struct Node {
    T value;
    Node* next;  // towards the top
    Node* prev;
  };

  void DropPopped() {
    delete m_popped;
    m_popped = nullptr;
  }

  Node* m_bottom = nullptr;
  Node* m_top = nullptr;
  Node* m_popped = nullptr;
  int m_count = 0;
};
