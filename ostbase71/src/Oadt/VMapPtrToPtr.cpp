/*
 * Maps pointer or int keys to pointer or int values in a hash table, leaving the chain handling to
 * VHashChains, which gets the map itself as its first argument. The code here supplies the key
 * side: the hash, the equality test, the step that writes the key into a pair and the blank state
 * of a new pair. Iteration and InitHashTable get a pair's bucket by recomputing it from the key.
 */
#include "ostbase71/Oadt/VMapPtrToPtr.h"

#include "Oadt/VHashChains.h"

namespace {

uintptr_t KeyBits(void* key) {
  return reinterpret_cast<uintptr_t>(key);
}
// An int key hashes its 32-bit pattern, so negative keys land where they
// would in a 32-bit build.
uintptr_t KeyBits(int key) {
  // Without the cast, -1 would widen to 64 one-bits in a 64-bit build; with it, HashKey(-1) is
  // 0xFFFFFFFF >> 4 = 0x0FFFFFFF.
  return static_cast<uint32_t>(key);
}

}  // namespace

template <class KEY, class VALUE>
VWordMap<KEY, VALUE>::VWordMap(int blockSize)
    : m_nHashTableSize(17), m_nBlockSize(blockSize < 1 ? 1 : blockSize) {}

template <class KEY, class VALUE>
VWordMap<KEY, VALUE>::VWordMap(const VWordMap& other) : VWordMap(other.m_nBlockSize) {
  // The size must be set before CopyFrom stores the first pair, since the delegated constructor
  // left it at 17.
  m_nHashTableSize = other.m_nHashTableSize;
  CopyFrom(other);
}

template <class KEY, class VALUE>
VWordMap<KEY, VALUE>& VWordMap<KEY, VALUE>::operator=(const VWordMap& other) {
  VHashChains<VWordMap>::Assign(*this, other);
  return *this;
}

template <class KEY, class VALUE>
VWordMap<KEY, VALUE>::~VWordMap() {
  RemoveAll();
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::CopyFrom(const VWordMap& other) {
  VHashChains<VWordMap>::ForEachOldestFirst(
      other, [this](unsigned, const VPair& pair) { (*this)[pair.key] = pair.value; });
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::AllocateTable() {
  VHashChains<VWordMap>::AllocateTable(*this);
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::InitHashTable(unsigned size, int allocate) {
  VHashChains<VWordMap>::InitHashTable(*this, size, allocate,
                                       [this](const VPair& pair) { return BucketOf(pair.key); });
}

template <class KEY, class VALUE>
uintptr_t VWordMap<KEY, VALUE>::HashKey(KEY key) const {
  // Dropping the low four bits gives the int keys 0 to 15 the same hash, 0, and 16 the hash 1; the
  // tests on the whole key tell such neighbours apart.
  return KeyBits(key) >> 4;
}

template <class KEY, class VALUE>
typename VWordMap<KEY, VALUE>::VPair* VWordMap<KEY, VALUE>::GetPairAt(KEY key,
                                                                      unsigned& bucket) const {
  // Set before the search, so the caller has the bucket even when the result is null.
  bucket = BucketOf(key);
  return VHashChains<VWordMap>::Find(*this, bucket,
                                     [key](const VPair& pair) { return pair.key == key; });
}

template <class KEY, class VALUE>
int VWordMap<KEY, VALUE>::Lookup(KEY key, VALUE& value) const {
  return VHashChains<VWordMap>::Lookup(*this, key, value);
}

template <class KEY, class VALUE>
VALUE& VWordMap<KEY, VALUE>::operator[](KEY key) {
  return VHashChains<VWordMap>::Slot(*this, key, [key](VPair& pair, unsigned) { pair.key = key; });
}

template <class KEY, class VALUE>
int VWordMap<KEY, VALUE>::RemoveKey(KEY key) {
  return VHashChains<VWordMap>::Remove(*this, BucketOf(key),
                                       [key](const VPair& pair) { return pair.key == key; });
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::RemoveAll() {
  VHashChains<VWordMap>::RemoveAll(*this);
}

template <class KEY, class VALUE>
typename VWordMap<KEY, VALUE>::VPair* VWordMap<KEY, VALUE>::NewPair() {
  VPair* pair = VHashChains<VWordMap>::TakePair(*this);
  pair->key = KEY();
  pair->value = VALUE();
  return pair;
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::FreePair(VPair* pair) {
  VHashChains<VWordMap>::ReleasePair(*this, pair);
}

template <class KEY, class VALUE>
VPOSITION VWordMap<KEY, VALUE>::GetStartPosition() const {
  return VHashChains<VWordMap>::GetStartPosition(*this);
}

template <class KEY, class VALUE>
void VWordMap<KEY, VALUE>::GetNextPair(VPOSITION& pos, KEY& key, VALUE& value) const {
  VHashChains<VWordMap>::GetNextPair(*this, pos, key, value,
                                     [this](const VPair& pair) { return BucketOf(pair.key); });
}

// The member bodies stand in this source file, so another key and value combination needs its own
// instantiation here, and a new key type a fitting KeyBits overload.
template class VWordMap<void*, void*>;
template class VWordMap<int, void*>;
template class VWordMap<void*, int>;
