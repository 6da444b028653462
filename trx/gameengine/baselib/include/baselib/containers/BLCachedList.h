// BLCachedList: a BLList whose nodes are recycled, for lists that are filled
// and emptied every frame. Erased nodes go to one cache per element type (a
// singly linked list of spare nodes, never given back to the heap) and the
// next node of that type comes from there. Not thread-safe, the cache
// included.
#pragma once

#include "baselib/containers/BLList.h"

#include <new>

template <class T>
struct BLCachedListNodes {
  static constexpr const char* kSource = "gameengine\\baselib\\cachedlist";
  static constexpr int kAddEmptyLine = 241;
  static constexpr int kAddLine = 256;
  static constexpr int kAddHeadLine = 256;
  static constexpr int kInsertLine = 256;
  static constexpr int kAddSortedLine = 256;

  static BLListNode<T>* Make(const T& value) {
    void* memory = nullptr;
    if (Spare* spare = Spares()) {
      Spares() = spare->next;
      spare->~Spare();
      memory = spare;
    } else {
      if (BLAllocFails(sizeof(BLListNode<T>))) return nullptr;
      memory = ::operator new(sizeof(BLListNode<T>), std::nothrow);
      if (memory == nullptr) return nullptr;
    }
    return new (memory) BLListNode<T>(value);
  }

  static void Drop(BLListNode<T>* node) {
    node->~BLListNode<T>();
    Spare* spare = new (static_cast<void*>(node)) Spare{Spares()};
    Spares() = spare;
  }

  // How many spare nodes wait in the cache of this element type.
  static int CountSpares() {
    int n = 0;
    for (Spare* s = Spares(); s != nullptr; s = s->next) ++n;
    return n;
  }

 private:
  struct Spare {
    Spare* next;
  };
  static_assert(sizeof(Spare) <= sizeof(BLListNode<T>));

  static Spare*& Spares() {
    static Spare* head = nullptr;
    return head;
  }
};

template <class T>
class BLCachedList : public BLListBase<T, BLCachedListNodes<T>> {};
