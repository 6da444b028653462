// The object tables of VArchive: what a writing archive has stored (objects
// and class records by address, with the index each got) and what a reading
// archive has read (by index). Both are on the path of every object, so they
// keep one memory access per lookup in the common case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace varchive {

// An array of plain values that grows by doubling through realloc: a large
// array is moved by remapping its pages instead of copying them.
template <typename T>
class GrowArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  GrowArray() = default;
  ~GrowArray() { std::free(m_pData); }
  GrowArray(const GrowArray&) = delete;
  GrowArray& operator=(const GrowArray&) = delete;

  size_t Size() const { return m_size; }
  T operator[](size_t i) const { return m_pData[i]; }
  T& operator[](size_t i) { return m_pData[i]; }

  void Append(T value) {
    if (m_size == m_capacity) Reserve(m_size + 1);
    m_pData[m_size++] = value;
  }
  // Grows to n elements; the new ones are zero.
  void GrowTo(size_t n) {
    if (n <= m_size) return;
    Reserve(n);
    std::memset(static_cast<void*>(m_pData + m_size), 0, (n - m_size) * sizeof(T));
    m_size = n;
  }

 private:
  void Reserve(size_t n) {
    if (n <= m_capacity) return;
    size_t capacity = m_capacity ? m_capacity : 64;
    while (capacity < n) capacity *= 2;
    void* fresh = std::realloc(m_pData, capacity * sizeof(T));
    if (!fresh) throw std::bad_alloc();
    m_pData = static_cast<T*>(fresh);
    m_capacity = capacity;
  }

  T* m_pData = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

// What a writing archive has stored: the address each index was given to
// (m_keys, by index), and an open-addressing table with linear probing that
// finds an address's index from its Fibonacci hash. A slot holds an index,
// 0 when free (index 0 is never stored), so the table is 4 bytes a slot and
// a miss, the common case of a new object, reads one slot.
//
// The table doubles when it is half full, and only then: growing allocates a
// zeroed table twice the size and moves the indices over, so the cost per
// stored address stays constant however large a graph grows.
class StoreTable {
 public:
  StoreTable() {
    Allocate(kInitialSlots);
    m_keys.Append(nullptr);  // index 0 is never stored
  }
  ~StoreTable() { std::free(m_pSlots); }
  StoreTable(const StoreTable&) = delete;
  StoreTable& operator=(const StoreTable&) = delete;

  // The index stored for key (not null), or 0; *slot then receives where key
  // goes, valid for EnterAt while Count() stays as it is.
  uint32_t Find(const void* key, size_t* slot) const {
    size_t s = Home(key);
    for (uint32_t index; (index = m_pSlots[s]) != 0; s = (s + 1) & m_mask) {
      if (m_keys[index] == key) return index;
    }
    *slot = s;
    return 0;
  }

  // Enters key, which Find did not find, at the slot Find gave.
  void EnterAt(size_t slot, const void* key, uint32_t index) {
    SetKey(index, key);
    m_pSlots[slot] = index;
    if (++m_count * 2 > m_mask + 1) Grow();
  }

  // Enters key with index, or gives a key already stored the new index.
  void Set(const void* key, uint32_t index) {
    size_t s = Home(key);
    for (uint32_t stored; (stored = m_pSlots[s]) != 0; s = (s + 1) & m_mask) {
      if (m_keys[stored] == key) {
        // The old index names nothing any more: each address is in m_keys
        // once, which is what Grow relies on.
        m_keys[stored] = nullptr;
        SetKey(index, key);
        m_pSlots[s] = index;
        return;
      }
    }
    EnterAt(s, key, index);
  }

  // The number of addresses stored; it changes with every new one.
  size_t Count() const { return m_count; }

 private:
  static constexpr size_t kInitialSlots = 256;

  size_t Home(const void* key) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >>
                               m_shift);
  }

  void SetKey(uint32_t index, const void* key) {
    // Indices are handed out in order, so this is nearly always an append.
    if (index == m_keys.Size()) {
      m_keys.Append(key);
      return;
    }
    m_keys.GrowTo(static_cast<size_t>(index) + 1);
    m_keys[index] = key;
  }

  void Allocate(size_t numSlots) {
    void* slots = std::calloc(numSlots, sizeof(uint32_t));
    if (!slots) throw std::bad_alloc();
    m_pSlots = static_cast<uint32_t*>(slots);
    m_mask = numSlots - 1;
    m_shift = 64;
    for (size_t n = numSlots; n > 1; n >>= 1) --m_shift;
  }

  // Rebuilds the table from m_keys, read in order, rather than from the old
  // table: that reads each address without a jump through its index. Every
  // address is there once, so each goes into the first free slot from its
  // home without comparing keys.
  void Grow() {
    uint32_t* old = m_pSlots;
    // On failure Allocate throws before it changes anything.
    Allocate((m_mask + 1) * 2);
    std::free(old);
    const size_t numKeys = m_keys.Size();
    for (size_t index = 1; index < numKeys; ++index) {
      const void* key = m_keys[index];
      if (!key) continue;
      size_t s = Home(key);
      while (m_pSlots[s] != 0) s = (s + 1) & m_mask;
      m_pSlots[s] = static_cast<uint32_t>(index);
    }
  }

  uint32_t* m_pSlots = nullptr;
  size_t m_mask = 0;  // slot count - 1; the count is a power of two
  int m_shift = 64;   // 64 - log2 of the slot count: Home keeps the top bits
  size_t m_count = 0;
  // By index; null where none was stored or the address got a newer index.
  GrowArray<const void*> m_keys;
};

// What a reading archive has read, by index: entry 0 is the null object, the
// others class records and objects. An entry is one word, the address with
// its low bit set for a class record (records and objects are aligned to at
// least 2 bytes), so appending one is one store and checking an index's kind
// reads the same word as fetching it.
class LoadList {
 public:
  LoadList() { m_entries.Append(0); }
  LoadList(const LoadList&) = delete;
  LoadList& operator=(const LoadList&) = delete;

  size_t Size() const { return m_entries.Size(); }
  void AppendClass(const void* record) {
    m_entries.Append(reinterpret_cast<uintptr_t>(record) | kClassBit);
  }
  void AppendObject(const void* object) { m_entries.Append(reinterpret_cast<uintptr_t>(object)); }
  // An entry forgotten with ForgetObjectsFrom is neither a class nor an
  // object: every index naming it is refused.
  bool IsClass(size_t i) const {
    const uintptr_t e = m_entries[i];
    return (e & kClassBit) != 0 && e != kForgotten;
  }
  bool IsObject(size_t i) const { return (m_entries[i] & kClassBit) == 0; }
  void* Get(size_t i) const { return reinterpret_cast<void*>(m_entries[i] & ~kClassBit); }
  // Forgets the objects from index first on (class records stay): they were
  // freed, or may have been, so a later back-reference must not reach them.
  void ForgetObjectsFrom(size_t first) {
    for (size_t i = first; i < m_entries.Size(); ++i) {
      if (IsObject(i)) m_entries[i] = kForgotten;
    }
  }

 private:
  static constexpr uintptr_t kClassBit = 1;
  static constexpr uintptr_t kForgotten = kClassBit;  // a class bit without record
  GrowArray<uintptr_t> m_entries;
};

}  // namespace varchive
