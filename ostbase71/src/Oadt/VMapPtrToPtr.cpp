#include "Oadt/VMapPtrToPtr.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

uintptr_t KeyBits(void* key) {
  return reinterpret_cast<uintptr_t>(key);
}
// An int key hashes its 32-bit pattern, so negative keys land where they
// would in a 32-bit build.
uintptr_t KeyBits(int key) {
  return static_cast<uint32_t>(key);
}

}  // namespace

template <class KEY, class VALUE>
VWordMap<KEY, VALUE>::VWordMap(int blockSize)
    : m_pHashTable(nullptr),
      m_nHashTableSize(17),
      m_nCount(0),
      m_pFreeList(nullptr),
      m_pBlocks(nullptr),
      m_nBlockSize(blockSize < 1 ? 1 : blockSize) {}

template <class KEY, class VALUE>
VWordMap<KEY, VALUE>::VWordMap(const VWordMap& other)
    : m_pHashTable(nullptr),
      m_nHashTableSize(other.m_nHashTableSize),
      m_nCount(0),
      m_pFreeList(nullptr),
      m_pBlocks(nullptr),
      m_nBlockSize(other.m_nBlockSize) {
  CopyFrom(other);
}

template <class KEY, class VALUE>
VWordMap<KEY, VALUE>& VWordMap<KEY, VALUE>::operator=(const VWordMap& other) {
  if (&other == this) return *this;
  RemoveAll();
  m_nHashTableSize = other.m_nHashTableSize;
  m_nBlockSize = other.m_nBlockSize;
  CopyFrom(other);
  return *this;
}

template <class KEY, class VALUE>
VWordMap<KEY, VALUE>::~VWordMap() {
  RemoveAll();
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::CopyFrom(const VWordMap& other) {
  if (!other.m_pHashTable) return;
  // Each bucket is inserted from its oldest pair to its newest, so that the
  // copy iterates in the same order as the original.
  std::vector<VPair*> chain;
  for (uint32_t b = 0; b < other.m_nHashTableSize; ++b) {
    chain.clear();
    for (VPair* p = other.m_pHashTable[b]; p; p = p->pNext) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*this)[(*it)->key] = (*it)->value;
  }
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::AllocateTable() {
  m_pHashTable = new VPair*[m_nHashTableSize];
  memset(m_pHashTable, 0, sizeof(VPair*) * m_nHashTableSize);
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::InitHashTable(unsigned size, int allocate) {
  // With no buckets every key's bucket would be a division by zero.
  if (size == 0) return;
  std::vector<VPair*> pairs;
  if (m_pHashTable) {
    for (uint32_t b = 0; b < m_nHashTableSize; ++b) {
      for (VPair* p = m_pHashTable[b]; p; p = p->pNext) pairs.push_back(p);
    }
  }
  delete[] m_pHashTable;
  m_pHashTable = nullptr;
  m_nHashTableSize = size;
  if (allocate || !pairs.empty()) AllocateTable();
  // Relinking from the last collected pair keeps the newest-first order of
  // pairs that share a bucket again.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    const unsigned bucket = BucketOf((*it)->key);
    (*it)->pNext = m_pHashTable[bucket];
    m_pHashTable[bucket] = *it;
  }
}

template <class KEY, class VALUE>
uintptr_t VWordMap<KEY, VALUE>::HashKey(KEY key) const {
  return KeyBits(key) >> 4;
}

template <class KEY, class VALUE>
typename VWordMap<KEY, VALUE>::VPair* VWordMap<KEY, VALUE>::GetPairAt(KEY key,
                                                                      unsigned& bucket) const {
  bucket = BucketOf(key);
  if (!m_pHashTable) return nullptr;
  for (VPair* p = m_pHashTable[bucket]; p; p = p->pNext) {
    if (p->key == key) return p;
  }
  return nullptr;
}

template <class KEY, class VALUE>
int VWordMap<KEY, VALUE>::Lookup(KEY key, VALUE& value) const {
  unsigned bucket;
  VPair* pair = GetPairAt(key, bucket);
  if (!pair) return 0;
  value = pair->value;
  return 1;
}

template <class KEY, class VALUE>
VALUE& VWordMap<KEY, VALUE>::operator[](KEY key) {
  unsigned bucket;
  VPair* pair = GetPairAt(key, bucket);
  if (pair) return pair->value;
  if (!m_pHashTable) AllocateTable();
  pair = NewPair();
  pair->key = key;
  pair->pNext = m_pHashTable[bucket];
  m_pHashTable[bucket] = pair;
  return pair->value;
}

template <class KEY, class VALUE>
int VWordMap<KEY, VALUE>::RemoveKey(KEY key) {
  if (!m_pHashTable) return 0;
  VPair** link = &m_pHashTable[BucketOf(key)];
  for (VPair* p = *link; p; link = &p->pNext, p = p->pNext) {
    if (p->key == key) {
      *link = p->pNext;
      FreePair(p);
      return 1;
    }
  }
  return 0;
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::RemoveAll() {
  delete[] m_pHashTable;
  m_pHashTable = nullptr;
  m_nCount = 0;
  m_pFreeList = nullptr;
  while (m_pBlocks) {
    VBlock* next = m_pBlocks->pNext;
    ::operator delete(m_pBlocks);
    m_pBlocks = next;
  }
}

template <class KEY, class VALUE>
typename VWordMap<KEY, VALUE>::VPair* VWordMap<KEY, VALUE>::NewPair() {
  if (!m_pFreeList) {
    void* raw = ::operator new(sizeof(VBlock) + sizeof(VPair) * static_cast<size_t>(m_nBlockSize));
    VBlock* block = static_cast<VBlock*>(raw);
    block->pNext = m_pBlocks;
    m_pBlocks = block;
    // Chained from the last pair down, so the first pair of the block is
    // handed out first.
    VPair* pairs = block->Pairs();
    for (int i = m_nBlockSize - 1; i >= 0; --i) {
      pairs[i].pNext = m_pFreeList;
      m_pFreeList = &pairs[i];
    }
  }
  VPair* pair = m_pFreeList;
  m_pFreeList = pair->pNext;
  ++m_nCount;
  pair->key = KEY();
  pair->value = VALUE();
  return pair;
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::FreePair(VPair* pair) {
  pair->pNext = m_pFreeList;
  m_pFreeList = pair;
  if (--m_nCount == 0) RemoveAll();
}

template <class KEY, class VALUE>
VPOSITION VWordMap<KEY, VALUE>::GetStartPosition() const {
  return m_nCount > 0 ? V_BEFORE_START_POSITION : nullptr;
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::GetNextPair(VPOSITION& pos, KEY& key, VALUE& value) const {
  VPair* pair = nullptr;
  if (pos == V_BEFORE_START_POSITION) {
    for (uint32_t b = 0; m_pHashTable && b < m_nHashTableSize && !pair; ++b) {
      pair = m_pHashTable[b];
    }
  } else {
    pair = reinterpret_cast<VPair*>(pos);
  }
  if (!pair) {
    pos = nullptr;
    return;
  }
  key = pair->key;
  value = pair->value;
  VPair* next = pair->pNext;
  for (uint32_t b = BucketOf(pair->key) + 1; !next && b < m_nHashTableSize; ++b) {
    next = m_pHashTable[b];
  }
  pos = reinterpret_cast<VPOSITION>(next);
}

template class VWordMap<void*, void*>;
template class VWordMap<int, void*>;
template class VWordMap<void*, int>;
