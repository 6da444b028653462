// The character storage of the string classes: a block of capacity
// characters, from the small-block pool when pooled (buffers of up to 256
// bytes are then a free-list pop), else from the heap.
#pragma once

#include "baselib/text/BLAllocFailure.h"
#include "baselib/text/BLPool.h"

#include <climits>
#include <cstdlib>
#include <utility>

template <class T>
class BLCharBuffer {
 public:
  explicit BLCharBuffer(bool pooled) : m_pooled(pooled) {}
  ~BLCharBuffer() { Release(); }
  BLCharBuffer(const BLCharBuffer&) = delete;
  BLCharBuffer& operator=(const BLCharBuffer&) = delete;

  T* Data() const { return m_data; }
  // In characters, the terminator included; 0 only after a failed allocation.
  int Capacity() const { return m_capacity; }

  // Drops the contents and allocates capacity characters, the first set to 0.
  // On failure (a capacity that cannot be held counts as one) "Out of memory"
  // is reported, the buffer holds nothing (capacity 0) and false is returned.
  bool Allocate(int capacity) {
    Release();
    void* block = nullptr;
    if (capacity >= 1 && capacity <= kMaxCapacity) {
      const int bytes = capacity * static_cast<int>(sizeof(T));
      if (m_pooled) {
        block = BLPoolAlloc(bytes);
      } else if (!BLAllocFails(static_cast<size_t>(bytes))) {
        block = std::malloc(static_cast<size_t>(bytes));
      }
    }
    if (block == nullptr) {
      BLReportOutOfMemory(kBLArraySource, kBLArrayAllocLine);
      return false;
    }
    m_data = static_cast<T*>(block);
    m_capacity = capacity;
    m_data[0] = T(0);
    return true;
  }

  // Exchanges the storage, pooled flags included.
  void Swap(BLCharBuffer& other) {
    std::swap(m_data, other.m_data);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_pooled, other.m_pooled);
  }

  void Release() {
    if (m_data == nullptr) return;
    if (m_pooled) {
      BLPoolFree(m_data, m_capacity * static_cast<int>(sizeof(T)));
    } else {
      std::free(m_data);
    }
    m_data = nullptr;
    m_capacity = 0;
  }

 private:
  static constexpr int kMaxCapacity = INT_MAX / static_cast<int>(sizeof(T));

  T* m_data = nullptr;
  int m_capacity = 0;
  bool m_pooled;
};
