#include "ostbase71/Oadt/VMapStrToPtr.h"

#include "Oadt/VHashChains.h"

#include <cstring>

namespace {

// The text of a key; null for a string without buffer, which matches nothing.
const char* BufferOf(const VString& s) {
  return const_cast<VString&>(s).GetChar();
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
  // without buffer has an equal twin that operator[] would merge.
  AllocateTable();
  StrChains::ForEachOldestFirst(other, [this](unsigned bucket, const VPair& source) {
    VPair* pair = StrChains::LinkNewPair(*this, bucket);
    pair->key = source.key.AsChar();
    pair->value = source.value;
    pair->nHashValue = bucket;
  });
}

void VMapStrToPtr::AllocateTable() {
  StrChains::AllocateTable(*this);
}

void VMapStrToPtr::InitHashTable(unsigned size, int allocate) {
  StrChains::InitHashTable(*this, size, allocate, [this](VPair& pair) {
    pair.nHashValue = HashKey(pair.key) % m_nHashTableSize;
    return pair.nHashValue;
  });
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
  const char* text = BufferOf(key);
  if (!text) return nullptr;
  return StrChains::Find(
      *this, bucket, [text](const VPair& pair) { return strcmp(pair.key.AsChar(), text) == 0; });
}

int VMapStrToPtr::Lookup(const VString& key, void*& value) const {
  return StrChains::Lookup(*this, key, value);
}

void*& VMapStrToPtr::operator[](const VString& key) {
  return StrChains::Slot(*this, key, [&key](VPair& pair, unsigned bucket) {
    pair.nHashValue = bucket;
    // Assigning the text gives a buffer even for a key without one.
    pair.key = key.AsChar();
  });
}

int VMapStrToPtr::RemoveKey(const VString& key) {
  const char* text = BufferOf(key);
  if (!text) return 0;
  return StrChains::Remove(*this, HashKey(key) % m_nHashTableSize, [text](const VPair& pair) {
    return strcmp(pair.key.AsChar(), text) == 0;
  });
}

void VMapStrToPtr::RemoveAll() {
  // Destroying every pair of every block releases the texts of the keys that
  // were still in the map.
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
