#include "Oadt/VMapStrToPtr.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// The text of a key; null for a string without buffer, which matches nothing.
const char* BufferOf(const VString& s) {
  return const_cast<VString&>(s).GetChar();
}

}  // namespace

VMapStrToPtr::VMapStrToPtr(int blockSize)
    : m_pHashTable(nullptr),
      m_nHashTableSize(137),
      m_nCount(0),
      m_pFreeList(nullptr),
      m_pBlocks(nullptr),
      m_nBlockSize(blockSize < 1 ? 1 : blockSize) {}

VMapStrToPtr::VMapStrToPtr(const VMapStrToPtr& other)
    : m_pHashTable(nullptr),
      m_nHashTableSize(other.m_nHashTableSize),
      m_nCount(0),
      m_pFreeList(nullptr),
      m_pBlocks(nullptr),
      m_nBlockSize(other.m_nBlockSize) {
  CopyFrom(other);
}

VMapStrToPtr& VMapStrToPtr::operator=(const VMapStrToPtr& other) {
  if (&other == this) return *this;
  RemoveAll();
  m_nHashTableSize = other.m_nHashTableSize;
  m_nBlockSize = other.m_nBlockSize;
  CopyFrom(other);
  return *this;
}

VMapStrToPtr::~VMapStrToPtr() {
  RemoveAll();
}

void VMapStrToPtr::CopyFrom(const VMapStrToPtr& other) {
  if (!other.m_pHashTable) return;
  // Pairs are linked directly instead of looked up: a pair stored from a key
  // without buffer has an equal twin that operator[] would merge.
  AllocateTable();
  std::vector<VPair*> chain;
  for (uint32_t b = 0; b < other.m_nHashTableSize; ++b) {
    chain.clear();
    for (VPair* p = other.m_pHashTable[b]; p; p = p->pNext) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      VPair* pair = NewPair();
      pair->key = (*it)->key.AsChar();
      pair->value = (*it)->value;
      pair->nHashValue = b;
      pair->pNext = m_pHashTable[b];
      m_pHashTable[b] = pair;
    }
  }
}

void VMapStrToPtr::AllocateTable() {
  m_pHashTable = new VPair*[m_nHashTableSize];
  memset(m_pHashTable, 0, sizeof(VPair*) * m_nHashTableSize);
}

void VMapStrToPtr::InitHashTable(unsigned size, int allocate) {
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
    VPair* pair = *it;
    pair->nHashValue = HashKey(pair->key) % m_nHashTableSize;
    pair->pNext = m_pHashTable[pair->nHashValue];
    m_pHashTable[pair->nHashValue] = pair;
  }
}

unsigned VMapStrToPtr::HashKey(const VString& key) const {
  const char* text = key.AsChar();
  const size_t length = strlen(text);
  // The first four bytes of the text, its terminator included when it is
  // shorter; bytes past the terminator are not read and count as 0.
  uint32_t head = 0;
  const size_t available = length + 1 < 4 ? length + 1 : 4;
  for (size_t i = 0; i < available; ++i) {
    head |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  }
  return static_cast<uint32_t>(length) + head;
}

VMapStrToPtr::VPair* VMapStrToPtr::GetPairAt(const VString& key, unsigned& bucket) const {
  bucket = HashKey(key) % m_nHashTableSize;
  if (!m_pHashTable) return nullptr;
  const char* text = BufferOf(key);
  if (!text) return nullptr;
  for (VPair* p = m_pHashTable[bucket]; p; p = p->pNext) {
    if (strcmp(p->key.AsChar(), text) == 0) return p;
  }
  return nullptr;
}

int VMapStrToPtr::Lookup(const VString& key, void*& value) const {
  unsigned bucket;
  VPair* pair = GetPairAt(key, bucket);
  if (!pair) return 0;
  value = pair->value;
  return 1;
}

void*& VMapStrToPtr::operator[](const VString& key) {
  unsigned bucket;
  VPair* pair = GetPairAt(key, bucket);
  if (pair) return pair->value;
  if (!m_pHashTable) AllocateTable();
  pair = NewPair();
  pair->nHashValue = bucket;
  // Assigning the text gives a buffer even for a key without one.
  pair->key = key.AsChar();
  pair->pNext = m_pHashTable[bucket];
  m_pHashTable[bucket] = pair;
  return pair->value;
}

int VMapStrToPtr::RemoveKey(const VString& key) {
  if (!m_pHashTable) return 0;
  const char* text = BufferOf(key);
  if (!text) return 0;
  VPair** link = &m_pHashTable[HashKey(key) % m_nHashTableSize];
  for (VPair* p = *link; p; link = &p->pNext, p = p->pNext) {
    if (strcmp(p->key.AsChar(), text) == 0) {
      *link = p->pNext;
      FreePair(p);
      return 1;
    }
  }
  return 0;
}

void VMapStrToPtr::RemoveAll() {
  delete[] m_pHashTable;
  m_pHashTable = nullptr;
  m_nCount = 0;
  m_pFreeList = nullptr;
  // Destroying every pair of every block releases the texts of the keys that
  // were still in the map.
  while (m_pBlocks) {
    VBlock* next = m_pBlocks->pNext;
    VPair* pairs = m_pBlocks->Pairs();
    for (int i = 0; i < m_nBlockSize; ++i) pairs[i].~VPair();
    ::operator delete(m_pBlocks);
    m_pBlocks = next;
  }
}

VMapStrToPtr::VPair* VMapStrToPtr::NewPair() {
  if (!m_pFreeList) {
    void* raw = ::operator new(sizeof(VBlock) + sizeof(VPair) * static_cast<size_t>(m_nBlockSize));
    VBlock* block = static_cast<VBlock*>(raw);
    block->pNext = m_pBlocks;
    m_pBlocks = block;
    // Chained from the last pair down, so the first pair of the block is
    // handed out first.
    VPair* pairs = block->Pairs();
    for (int i = m_nBlockSize - 1; i >= 0; --i) {
      VPair* pair = new (&pairs[i]) VPair{m_pFreeList, VString(), nullptr, 0};
      m_pFreeList = pair;
    }
  }
  VPair* pair = m_pFreeList;
  m_pFreeList = pair->pNext;
  ++m_nCount;
  pair->key.Reset();
  pair->value = nullptr;
  return pair;
}

void VMapStrToPtr::FreePair(VPair* pair) {
  pair->key.Reset();
  pair->pNext = m_pFreeList;
  m_pFreeList = pair;
  if (--m_nCount == 0) RemoveAll();
}

VPOSITION VMapStrToPtr::GetStartPosition() const {
  return m_nCount > 0 ? V_BEFORE_START_POSITION : nullptr;
}

void VMapStrToPtr::GetNextPair(VPOSITION& pos, VString& key, void*& value) const {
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
  for (uint32_t b = pair->nHashValue + 1; !next && b < m_nHashTableSize; ++b) {
    next = m_pHashTable[b];
  }
  pos = reinterpret_cast<VPOSITION>(next);
}
