// VMapStrToPtr: a chained hash map from names (VString, compared exactly) to
// pointers. 137 buckets unless changed with InitHashTable; a name's bucket is
// (strlen + its first four bytes as a little-endian number) modulo the table
// size. Iteration runs by ascending bucket and, within a bucket, newest pair
// first. Pairs come from blocks of blockSize pairs recycled through a free
// list; the table and every block are freed as soon as the map becomes empty.
// Values are never deleted.
//
// A key string without buffer equals nothing: it is never found, and each
// operator[] with it adds another pair (stored under the empty text).
#pragma once

#include "ostbase71/Oadt/VPosition.h"
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"

#include <cstdint>

class OSTBASE_API VMapStrToPtr {
 public:
  // blockSize below 1 is taken as 1. Allocates nothing.
  explicit VMapStrToPtr(int blockSize = 10);
  // Deep copy: the same pairs in the same iteration order.
  VMapStrToPtr(const VMapStrToPtr& other);
  VMapStrToPtr& operator=(const VMapStrToPtr& other);
  ~VMapStrToPtr();

  int GetCount() const { return m_nCount; }
  int IsEmpty() const { return m_nCount == 0 ? 1 : 0; }
  unsigned GetHashTableSize() const { return m_nHashTableSize; }

  // Sets the number of buckets and, when allocate is non-zero, allocates the
  // table at once. Pairs already in the map are re-hashed into the new table.
  // A size of 0 is refused (the call does nothing).
  void InitHashTable(unsigned size, int allocate = 1);
  // strlen + the first four bytes (little-endian, missing bytes 0), before
  // the modulo.
  unsigned HashKey(const VString& key) const;

  // 1 and the value when the key is present; 0 and value untouched otherwise.
  int Lookup(const VString& key, void*& value) const;
  // The key's value slot; an absent key is inserted first with value null.
  void*& operator[](const VString& key);
  void SetAt(const VString& key, void* value) { (*this)[key] = value; }
  // 1 when a pair was removed, 0 when the key was absent.
  int RemoveKey(const VString& key);
  // Frees every key, the table and all blocks; the table size stays.
  void RemoveAll();

  // V_BEFORE_START_POSITION when the map holds pairs, else null.
  VPOSITION GetStartPosition() const;
  // Delivers the pair at pos (the key is assigned into key) and advances pos
  // (null after the last pair). pos must not be null.
  void GetNextPair(VPOSITION& pos, VString& key, void*& value) const;

 protected:
  struct VPair {
    VPair* pNext;
    VString key;
    void* value;
    uint32_t nHashValue;  // the bucket index the pair was inserted under
    uint32_t nFullHash;   // a hash of the whole text, for the lookup index
  };
  // One allocation: the link to the previously allocated block, then
  // m_nBlockSize pairs, all constructed while the block lives.
  struct VBlock {
    VBlock* pNext;
    VPair* Pairs() { return reinterpret_cast<VPair*>(this + 1); }
  };

  VPair* NewPair();
  void FreePair(VPair* pair);
  // The key's pair or null; bucket always receives the key's bucket index.
  VPair* GetPairAt(const VString& key, unsigned& bucket) const;
  void AllocateTable();
  void CopyFrom(const VMapStrToPtr& other);
  // The lookup index beside the buckets (see VMapStrToPtr.cpp).
  VPair* IndexFind(const char* text, uint32_t fullHash) const;
  void IndexAdd(VPair* pair);
  void IndexErase(const VPair* pair);
  void IndexGrow();

  VPair** m_pHashTable = nullptr;
  uint32_t m_nHashTableSize;
  int32_t m_nCount = 0;
  VPair* m_pFreeList = nullptr;
  VBlock* m_pBlocks = nullptr;
  int32_t m_nBlockSize;
  // Open-addressing index of the pairs by their full hash: its slots hold
  // pair pointers (null when free), m_nIndexMask + 1 of them, a power of two.
  VPair** m_pIndex = nullptr;
  uint32_t m_nIndexMask = 0;

  // Oadt/VHashChains.h holds the table, block and iteration code that this
  // map shares with the word-keyed maps of VMapPtrToPtr.h.
  template <class MAP>
  friend struct VHashChains;
};
