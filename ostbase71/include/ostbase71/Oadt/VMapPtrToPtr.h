// Chained hash maps with word-sized keys: VMapPtrToPtr, VMapIntToPtr and
// VMapPtrToInt share one implementation, VWordMap.
//
// A key's bucket is (key >> 4) modulo the table size (17 unless changed with
// InitHashTable). Address keys hash all 64 bits; int keys hash their 32-bit
// pattern. Iteration runs by ascending bucket and, within a bucket, newest
// pair first. Pairs come from blocks of blockSize pairs that are recycled
// through a free list; the table and every block are freed as soon as the map
// becomes empty, so an empty map holds no memory. Values are never deleted.
#pragma once

#include "ostbase71/Oadt/VPosition.h"
#include "ostbase71/core/Ostbase.h"

#include <cstdint>

template <class KEY, class VALUE>
class OSTBASE_API VWordMap {
 public:
  // blockSize below 1 is taken as 1. Allocates nothing.
  explicit VWordMap(int blockSize = 10);
  // Deep copy: the same pairs in the same iteration order.
  VWordMap(const VWordMap& other);
  VWordMap& operator=(const VWordMap& other);
  ~VWordMap();

  // Sets the number of buckets and, when allocate is non-zero, allocates the
  // table at once. Pairs already in the map are re-hashed into the new table.
  // A size of 0 is refused (the call does nothing).
  void InitHashTable(unsigned size, int allocate = 1);
  // The key's bits shifted right by 4 (before the modulo).
  uintptr_t HashKey(KEY key) const;

  // 1 and the value when the key is present; 0 and value untouched otherwise.
  int Lookup(KEY key, VALUE& value) const;
  // The key's value slot; an absent key is inserted first with value 0.
  VALUE& operator[](KEY key);
  void SetAt(KEY key, VALUE value) { (*this)[key] = value; }
  // 1 when a pair was removed, 0 when the key was absent.
  int RemoveKey(KEY key);
  // Frees the table and all blocks; the table size stays.
  void RemoveAll();
  void Reset() { RemoveAll(); }

  // V_BEFORE_START_POSITION when the map holds pairs, else null.
  VPOSITION GetStartPosition() const;
  // Delivers the pair at pos and advances pos (null after the last pair).
  // pos must not be null.
  void GetNextPair(VPOSITION& pos, KEY& key, VALUE& value) const;

 protected:
  struct VPair {
    VPair* pNext;
    KEY key;
    VALUE value;
  };
  // One allocation: the link to the previously allocated block, then
  // m_nBlockSize pairs.
  struct VBlock {
    VBlock* pNext;
    VPair* Pairs() { return reinterpret_cast<VPair*>(this + 1); }
  };

  unsigned BucketOf(KEY key) const {
    return static_cast<unsigned>(HashKey(key) % m_nHashTableSize);
  }
  VPair* NewPair();
  void FreePair(VPair* pair);
  // The key's pair or null; bucket always receives the key's bucket index.
  VPair* GetPairAt(KEY key, unsigned& bucket) const;
  void AllocateTable();
  void CopyFrom(const VWordMap& other);

  VPair** m_pHashTable = nullptr;
  uint32_t m_nHashTableSize;
  int32_t m_nCount = 0;
  VPair* m_pFreeList = nullptr;
  VBlock* m_pBlocks = nullptr;
  int32_t m_nBlockSize;

  // Oadt/VHashChains.h holds the table, block and iteration code that these
  // maps share with VMapStrToPtr.
  template <class MAP>
  friend struct VHashChains;
};

extern template class VWordMap<void*, void*>;
extern template class VWordMap<int, void*>;
extern template class VWordMap<void*, int>;

class OSTBASE_API VMapPtrToPtr : public VWordMap<void*, void*> {
 public:
  explicit VMapPtrToPtr(int blockSize = 10) : VWordMap(blockSize) {}
};

class OSTBASE_API VMapIntToPtr : public VWordMap<int, void*> {
 public:
  explicit VMapIntToPtr(int blockSize = 10) : VWordMap(blockSize) {}
};

class OSTBASE_API VMapPtrToInt : public VWordMap<void*, int> {
 public:
  explicit VMapPtrToInt(int blockSize = 10) : VWordMap(blockSize) {}
};
