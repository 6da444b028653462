// BLRingBuffer: a growable first-in first-out queue on a BLArray.
//
// The storage grows by its grow step (16 elements) when full, never beyond
// the maximum size; with a maximum set, a push into a full queue first drops
// the oldest elements. A failed growth is reported by the array ("Out of
// memory") and the push returns false with the queue unchanged. Not
// thread-safe.
#pragma once

#include "baselib/containers/BLArray.h"
#include "baselib/core/BLLogFile.h"

template <class T>
class BLRingBuffer {
 public:
  BLRingBuffer() = default;

  bool Push(const T& value) {
    if (m_maxSize > 0) {
      while (m_count >= m_maxSize) PopFront();
    }
    if (m_count == m_storage.GetSize() && !Grow()) return false;
    m_storage[m_write] = value;
    ++m_count;
    m_write = (m_write + 1) % m_storage.GetSize();
    return true;
  }

  // Drops the oldest element; false when empty.
  bool PopFront() {
    if (m_count == 0) return false;
    m_read = (m_read + 1) % m_storage.GetSize();
    --m_count;
    return true;
  }

  // Moves the oldest element into *out; false (out untouched) when empty.
  bool Pop(T* out) {
    if (m_count == 0) return false;
    *out = m_storage[m_read];
    return PopFront();
  }

  // The i-th element from the oldest; i must lie below the count.
  T& At(int i) { return m_storage[(m_read + i) % m_storage.GetSize()]; }
  const T& At(int i) const { return m_storage[(m_read + i) % m_storage.GetSize()]; }

  // Empties the queue; the storage is kept.
  void Clear() {
    m_read = 0;
    m_write = 0;
    m_count = 0;
  }

  // 0: unlimited. A queue that is not empty is warned about and, for a
  // maximum above 0, loses its oldest elements until it fits.
  void SetMaxSize(int maxSize) {
    m_maxSize = maxSize;
    if (m_count == 0) return;
    BLLogFile::GetInstance()->Printf("!BLRingBuffer::SetMaxSize: Buffer not empty");
    if (maxSize > 0) {
      while (m_count > maxSize) PopFront();
    }
  }

  int GetCount() const { return m_count; }
  int GetMaxSize() const { return m_maxSize; }
  // The storage's size.
  int GetCapacity() const { return m_storage.GetSize(); }

 private:
  static constexpr int kGrowStep = 16;

  bool Grow() {
    const int oldSize = m_storage.GetSize();
    int newSize = oldSize + kGrowStep;
    if (m_maxSize > 0 && newSize > m_maxSize) newSize = m_maxSize;
    if (!m_storage.SetSize(newSize)) return false;
    // Full, the queue runs from the read index to the end and on from the
    // start up to it: the part at the end moves to the new end. Read index 0
    // means nothing wraps and the next place is right after the old end.
    if (m_read == 0) {
      m_write = oldSize;
      return true;
    }
    const int moved = oldSize - m_read;
    const int added = newSize - oldSize;
    for (int i = moved - 1; i >= 0; --i) m_storage[m_read + added + i] = m_storage[m_read + i];
    m_read += added;
    return true;
  }

  BLArray<T> m_storage;
  int m_read = 0;
  int m_write = 0;
  int m_count = 0;
  int m_maxSize = 0;
};
