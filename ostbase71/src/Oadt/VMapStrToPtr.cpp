#include "ostbase71/Oadt/VMapStrToPtr.h"

#include "Oadt/VHashChains.h"

#include <cstring>

// Lookups go through an index beside the buckets, not through the buckets:
// the bucket formula (length plus four bytes, 137 buckets unless the caller
// changes it) is what callers see in the iteration order, and it puts names
// with a common prefix into one chain. The index is an open-addressing table
// of pair pointers with linear probing, kept at most half full, found by a
// hash of the whole text that each pair keeps, so a probe compares texts only
// when their hashes agree. It holds one pair per distinct text: the newest
// one, which is the one the chains find first (several pairs share a text
// only when operator[] was given keys without buffer, all under "").

namespace {

// The text of a key; null for a string without buffer, which matches nothing.
const char* BufferOf(const VString& s) {
  return const_cast<VString&>(s).GetChar();
}

constexpr uint32_t kMinIndexSlots = 16;

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return x;
}

// A hash of every byte of the text, eight at a time.
uint32_t FullHash(const char* text, size_t length) {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ (length * 0xc2b2ae3d27d4eb4full);
  const char* p = text;
  size_t left = length;
  while (left >= 8) {
    uint64_t word;
    memcpy(&word, p, 8);
    h = (h ^ Mix(word * 0x87c37b91114253d5ull)) * 0x4cf5ad432745937full;
    p += 8;
    left -= 8;
  }
  if (left > 0) {
    uint64_t word = 0;
    memcpy(&word, p, left);
    h = (h ^ Mix(word * 0x87c37b91114253d5ull)) * 0x4cf5ad432745937full;
  }
  return static_cast<uint32_t>(Mix(h));
}

// strlen + the first four bytes of the text, its terminator included when it
// is shorter; bytes past the terminator are not read and count as 0.
uint32_t BucketHash(const char* text, size_t length) {
  uint32_t head = 0;
  const size_t available = length + 1 < 4 ? length + 1 : 4;
  for (size_t i = 0; i < available; ++i) {
    head |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  }
  return static_cast<uint32_t>(length) + head;
}

}  // namespace

using StrChains = VHashChains<VMapStrToPtr>;

VMapStrToPtr::VMapStrToPtr(int blockSize)
    : m_nHashTableSize(137), m_nBlockSize(blockSize < 1 ? 1 : blockSize) {}

VMapStrToPtr::VMapStrToPtr(const VMapStrToPtr& other) : VMapStrToPtr(other.m_nBlockSize) {
  m_nHashTableSize = other.m_nHashTableSize;
  CopyFrom(other);
}

VMapStrToPtr& VMapStrToPtr::operator=(const VMapStrToPtr& other) {
  StrChains::Assign(*this, other);
  return *this;
}

VMapStrToPtr::~VMapStrToPtr() {
  RemoveAll();
}

void VMapStrToPtr::CopyFrom(const VMapStrToPtr& other) {
  if (!other.m_pHashTable) return;
  // Pairs are linked directly instead of looked up: a pair stored from a key
  // without buffer has an equal twin that operator[] would merge. Oldest
  // first, so the index ends up with the newest of such twins.
  AllocateTable();
  StrChains::ForEachOldestFirst(other, [this](unsigned bucket, const VPair& source) {
    VPair* pair = StrChains::LinkNewPair(*this, bucket);
    pair->key = source.key.AsChar();
    pair->value = source.value;
    pair->nHashValue = bucket;
    pair->nFullHash = source.nFullHash;
    IndexAdd(pair);
  });
}

void VMapStrToPtr::AllocateTable() {
  StrChains::AllocateTable(*this);
}

void VMapStrToPtr::InitHashTable(unsigned size, int allocate) {
  // The index does not depend on the buckets and stays as it is.
  StrChains::InitHashTable(*this, size, allocate, [this](VPair& pair) {
    pair.nHashValue = HashKey(pair.key) % m_nHashTableSize;
    return pair.nHashValue;
  });
}

unsigned VMapStrToPtr::HashKey(const VString& key) const {
  const char* text = key.AsChar();
  return BucketHash(text, strlen(text));
}

VMapStrToPtr::VPair* VMapStrToPtr::IndexFind(const char* text, uint32_t fullHash) const {
  if (!m_pIndex) return nullptr;
  for (uint32_t slot = fullHash & m_nIndexMask;; slot = (slot + 1) & m_nIndexMask) {
    VPair* pair = m_pIndex[slot];
    if (!pair) return nullptr;
    if (pair->nFullHash == fullHash && strcmp(pair->key.AsChar(), text) == 0) return pair;
  }
}

void VMapStrToPtr::IndexGrow() {
  const uint32_t oldSlots = m_pIndex ? m_nIndexMask + 1 : 0;
  const uint32_t newSlots = oldSlots ? oldSlots * 2 : kMinIndexSlots;
  VPair** old = m_pIndex;
  m_pIndex = new VPair*[newSlots]();
  m_nIndexMask = newSlots - 1;
  // The texts in the old index are distinct, so each goes to its first free
  // slot without a comparison.
  for (uint32_t i = 0; i < oldSlots; ++i) {
    VPair* pair = old[i];
    if (!pair) continue;
    uint32_t slot = pair->nFullHash & m_nIndexMask;
    while (m_pIndex[slot]) slot = (slot + 1) & m_nIndexMask;
    m_pIndex[slot] = pair;
  }
  delete[] old;
}

// Enters a linked pair whose nFullHash is set; a pair already indexed under
// the same text is replaced, the new pair being the newer one.
void VMapStrToPtr::IndexAdd(VPair* pair) {
  // The count already includes the pair: at most half of the slots are used.
  if (!m_pIndex || static_cast<uint64_t>(m_nCount) * 2 > static_cast<uint64_t>(m_nIndexMask) + 1) {
    IndexGrow();
  }
  const char* text = pair->key.AsChar();
  uint32_t slot = pair->nFullHash & m_nIndexMask;
  for (; m_pIndex[slot]; slot = (slot + 1) & m_nIndexMask) {
    const VPair* other = m_pIndex[slot];
    if (other->nFullHash == pair->nFullHash && strcmp(other->key.AsChar(), text) == 0) break;
  }
  m_pIndex[slot] = pair;
}

// Takes the pair out of the index when it stands there. Later slots of the
// same probe run move back into the gap, so no probe ever stops early.
void VMapStrToPtr::IndexErase(const VPair* pair) {
  if (!m_pIndex) return;
  uint32_t slot = pair->nFullHash & m_nIndexMask;
  while (m_pIndex[slot] != pair) {
    if (!m_pIndex[slot]) return;
    slot = (slot + 1) & m_nIndexMask;
  }
  uint32_t gap = slot;
  for (uint32_t next = (gap + 1) & m_nIndexMask; m_pIndex[next]; next = (next + 1) & m_nIndexMask) {
    const uint32_t home = m_pIndex[next]->nFullHash & m_nIndexMask;
    // The entry at next may fill the gap when its home is not cyclically in
    // (gap, next].
    const bool homeAfterGap =
        gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
    if (!homeAfterGap) {
      m_pIndex[gap] = m_pIndex[next];
      gap = next;
    }
  }
  m_pIndex[gap] = nullptr;
}

VMapStrToPtr::VPair* VMapStrToPtr::GetPairAt(const VString& key, unsigned& bucket) const {
  const char* text = key.AsChar();
  const size_t length = strlen(text);
  bucket = BucketHash(text, length) % m_nHashTableSize;
  if (!BufferOf(key)) return nullptr;
  return IndexFind(text, FullHash(text, length));
}

int VMapStrToPtr::Lookup(const VString& key, void*& value) const {
  const char* text = BufferOf(key);
  if (!text) return 0;
  const VPair* pair = IndexFind(text, FullHash(text, strlen(text)));
  if (!pair) return 0;
  value = pair->value;
  return 1;
}

void*& VMapStrToPtr::operator[](const VString& key) {
  const char* text = key.AsChar();
  const size_t length = strlen(text);
  const uint32_t fullHash = FullHash(text, length);
  if (BufferOf(key)) {
    if (VPair* pair = IndexFind(text, fullHash)) return pair->value;
  }
  const unsigned bucket = BucketHash(text, length) % m_nHashTableSize;
  VPair* pair = StrChains::LinkNewPair(*this, bucket);
  pair->nHashValue = bucket;
  pair->nFullHash = fullHash;
  // Assigning the text gives a buffer even for a key without one.
  pair->key = text;
  IndexAdd(pair);
  return pair->value;
}

int VMapStrToPtr::RemoveKey(const VString& key) {
  const char* text = BufferOf(key);
  if (!text) return 0;
  const size_t length = strlen(text);
  VPair* pair = IndexFind(text, FullHash(text, length));
  if (!pair) return 0;
  IndexErase(pair);
  VPair** link = &m_pHashTable[pair->nHashValue];
  while (*link != pair) link = &(*link)->pNext;
  *link = pair->pNext;
  if (length == 0) {
    // Twins under "" stand newest first in the same chain: the first one left
    // becomes the indexed one.
    for (VPair* p = m_pHashTable[pair->nHashValue]; p; p = p->pNext) {
      if (p->key.AsChar()[0] == '\0') {
        IndexAdd(p);
        break;
      }
    }
  }
  FreePair(pair);
  return 1;
}

void VMapStrToPtr::RemoveAll() {
  // Destroying every pair of every block releases the texts of the keys that
  // were still in the map.
  delete[] m_pIndex;
  m_pIndex = nullptr;
  m_nIndexMask = 0;
  StrChains::RemoveAll(*this);
}

VMapStrToPtr::VPair* VMapStrToPtr::NewPair() {
  VPair* pair = StrChains::TakePair(*this);
  pair->key.Reset();
  pair->value = nullptr;
  return pair;
}

void VMapStrToPtr::FreePair(VPair* pair) {
  pair->key.Reset();
  StrChains::ReleasePair(*this, pair);
}

VPOSITION VMapStrToPtr::GetStartPosition() const {
  return StrChains::GetStartPosition(*this);
}

void VMapStrToPtr::GetNextPair(VPOSITION& pos, VString& key, void*& value) const {
  StrChains::GetNextPair(*this, pos, key, value, [](const VPair& pair) { return pair.nHashValue; });
}
