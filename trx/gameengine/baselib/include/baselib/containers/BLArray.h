// BLArray: the base library's dynamic array.
//
// Storage is either the heap (elements constructed and destroyed) or, for
// trivially copyable elements whose owner sets the pooled flag, the
// small-block pool (raw bytes: blocks of up to 256 bytes are a free-list pop).
// Failures are not thrown: they are reported through the error record
// (BLError.h) and the operation returns false with the array still usable.
// There is no bounds check on element access; callers stay below the size.
#pragma once

#include "baselib/core/BLError.h"
#include "baselib/text/BLAllocFailure.h"
#include "baselib/text/BLPool.h"

#include <climits>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class BLArray {
 public:
  BLArray() = default;
  // Allocates size elements (see Alloc).
  explicit BLArray(int size) { Alloc(size); }
  // Element-wise copy; the copy stores the same way as the source.
  BLArray(const BLArray& other) : m_pooled(other.m_pooled) { CopyFrom(other); }
  BLArray& operator=(const BLArray& other) {
    if (this != &other) {
      BLArray copy(other);
      Swap(copy);
    }
    return *this;
  }
  ~BLArray() { Clear(); }

  // Drops the contents and allocates n elements (heap elements are
  // value-initialised, pooled ones are not cleared). On failure "Out of
  // memory" is reported, the array is empty and false is returned.
  bool Alloc(int n) {
    Clear();
    if (n < 0) {
      BLError("Invalid array size", 2, kBLArraySource, kBLArrayAllocLine);
      return false;
    }
    if (n == 0) return true;
    T* data = Allocate(n, m_pooled);
    if (data == nullptr) {
      BLError("Out of memory", 1, kBLArraySource, kBLArrayAllocLine);
      return false;
    }
    m_data = data;
    m_size = n;
    return true;
  }

  // Resizes to n elements, keeping the first min(old, n) unless discard is
  // set; new places are not filled in by the array. The same size returns
  // true at once. A negative size ("Invalid array size") or a failed
  // allocation ("Out of memory") is reported and returns false with the
  // contents unchanged.
  bool SetSize(int n, bool discard = false) {
    if (n == m_size) return true;
    if (n < 0) {
      BLError("Invalid array size", 2, kBLArraySource, 133);
      return false;
    }
    T* data = n > 0 ? Allocate(n, m_pooled) : nullptr;
    if (n > 0 && data == nullptr) {
      BLError("Out of memory", 1, kBLArraySource, 144);
      return false;
    }
    if (!discard) {
      const int kept = n < m_size ? n : m_size;
      if constexpr (std::is_trivially_copyable_v<T>) {
        if (kept > 0) std::memcpy(data, m_data, sizeof(T) * static_cast<size_t>(kept));
      } else {
        for (int i = 0; i < kept; ++i) data[i] = std::move(m_data[i]);
      }
    }
    Release(m_data, m_size, m_pooled);
    m_data = data;
    m_size = n;
    return true;
  }

  // Releases the storage through the allocator it came from; size 0.
  void Clear() {
    Release(m_data, m_size, m_pooled);
    m_data = nullptr;
    m_size = 0;
  }

  // Exchanges the storage, sizes and pooled flags.
  void Swap(BLArray& other) {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_pooled, other.m_pooled);
  }

  // Where later allocations come from; set by the owner while the array is
  // empty (the storage in use is released the way it was allocated).
  void SetPooled(bool pooled) {
    static_assert(std::is_trivially_copyable_v<T>, "pooled storage holds raw bytes");
    if (m_data == nullptr) m_pooled = pooled;
  }
  bool IsPooled() const { return m_pooled; }

  int GetSize() const { return m_size; }
  T* GetData() const { return m_data; }
  T& operator[](int index) { return m_data[index]; }
  const T& operator[](int index) const { return m_data[index]; }

 private:
  // Pooled blocks are counted in int bytes.
  static constexpr int kMaxPooled = INT_MAX / static_cast<int>(sizeof(T));
  static constexpr size_t kMaxHeap = static_cast<size_t>(INT_MAX) / sizeof(T);

  static T* Allocate(int n, bool pooled) {
    if (pooled) {
      if (n > kMaxPooled) return nullptr;
      return static_cast<T*>(BLPoolAlloc(n * static_cast<int>(sizeof(T))));
    }
    if (static_cast<size_t>(n) > kMaxHeap) return nullptr;
    if (BLAllocFails(sizeof(T) * static_cast<size_t>(n))) return nullptr;
    return new (std::nothrow) T[static_cast<size_t>(n)]();
  }

  static void Release(T* data, int size, bool pooled) {
    if (data == nullptr) return;
    if (pooled) {
      BLPoolFree(data, size * static_cast<int>(sizeof(T)));
    } else {
      delete[] data;
    }
  }

  void CopyFrom(const BLArray& other) {
    if (other.m_size == 0 || !Alloc(other.m_size)) return;
    for (int i = 0; i < m_size; ++i) m_data[i] = other.m_data[i];
  }

  T* m_data = nullptr;
  int m_size = 0;
  bool m_pooled = false;
};
