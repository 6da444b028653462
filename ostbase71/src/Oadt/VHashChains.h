// The storage that the hash maps (VWordMap and its three maps, VMapStrToPtr)
// share: a table of bucket chains with the newest pair first, pairs carved
// from blocks of m_nBlockSize and recycled through a free list, the table and
// every block freed as soon as the map becomes empty, and the walk in bucket
// order that iteration and copying use.
//
// What depends on the key (its bucket, how two keys compare, how a new pair's
// key is set) comes from the map as function objects, so both maps keep their
// own hashing. MAP befriends VHashChains<MAP>; only the maps' own .cpp files
// include this header.
#pragma once

#include "ostbase71/Oadt/VPosition.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

template <class MAP>
struct VHashChains {
  using Pair = typename MAP::VPair;
  using Block = typename MAP::VBlock;

  static void AllocateTable(MAP& map) {
    map.m_pHashTable = new Pair*[map.m_nHashTableSize];
    memset(map.m_pHashTable, 0, sizeof(Pair*) * map.m_nHashTableSize);
  }

  // Sets the number of buckets and relinks the pairs; bucketOf(pair) gives a
  // pair's bucket in the new table. A size of 0 is refused: every key's bucket
  // would be a division by zero.
  template <class BUCKET_OF>
  static void InitHashTable(MAP& map, unsigned size, int allocate, BUCKET_OF bucketOf) {
    if (size == 0) return;
    std::vector<Pair*> pairs;
    if (map.m_pHashTable) {
      for (uint32_t b = 0; b < map.m_nHashTableSize; ++b) {
        for (Pair* p = map.m_pHashTable[b]; p; p = p->pNext) pairs.push_back(p);
      }
    }
    delete[] map.m_pHashTable;
    map.m_pHashTable = nullptr;
    map.m_nHashTableSize = size;
    if (allocate || !pairs.empty()) AllocateTable(map);
    // Relinking from the last collected pair keeps the newest-first order of
    // pairs that share a bucket again.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
      const unsigned bucket = bucketOf(**it);
      (*it)->pNext = map.m_pHashTable[bucket];
      map.m_pHashTable[bucket] = *it;
    }
  }

  // Calls visit(bucket, pair) for every pair, bucket by bucket and each bucket
  // from its oldest pair to its newest: inserting in this order rebuilds the
  // same chains.
  template <class VISIT>
  static void ForEachOldestFirst(const MAP& map, VISIT visit) {
    if (!map.m_pHashTable) return;
    std::vector<const Pair*> chain;
    for (uint32_t b = 0; b < map.m_nHashTableSize; ++b) {
      chain.clear();
      for (const Pair* p = map.m_pHashTable[b]; p; p = p->pNext) chain.push_back(p);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) visit(b, **it);
    }
  }

  // The deep-copy assignment of both maps: the other map's table size, block
  // size and pairs.
  static void Assign(MAP& map, const MAP& other) {
    if (&other == &map) return;
    map.RemoveAll();
    map.m_nHashTableSize = other.m_nHashTableSize;
    map.m_nBlockSize = other.m_nBlockSize;
    map.CopyFrom(other);
  }

  // The first pair of the bucket for which matches(pair) holds, or null.
  template <class MATCH>
  static Pair* Find(const MAP& map, unsigned bucket, MATCH matches) {
    if (!map.m_pHashTable) return nullptr;
    for (Pair* p = map.m_pHashTable[bucket]; p; p = p->pNext) {
      if (matches(*p)) return p;
    }
    return nullptr;
  }

  template <class KEY, class VALUE>
  static int Lookup(const MAP& map, const KEY& key, VALUE& value) {
    unsigned bucket;
    const Pair* pair = map.GetPairAt(key, bucket);
    if (!pair) return 0;
    value = pair->value;
    return 1;
  }

  // A new pair linked at the head of the bucket, the table allocated first
  // when the map has none; the caller sets its key.
  static Pair* LinkNewPair(MAP& map, unsigned bucket) {
    if (!map.m_pHashTable) AllocateTable(map);
    Pair* pair = map.NewPair();
    pair->pNext = map.m_pHashTable[bucket];
    map.m_pHashTable[bucket] = pair;
    return pair;
  }

  // The key's value slot. An absent key gets a new pair whose key
  // setKey(pair, bucket) sets.
  template <class KEY, class SET_KEY>
  static auto& Slot(MAP& map, const KEY& key, SET_KEY setKey) {
    unsigned bucket;
    Pair* pair = map.GetPairAt(key, bucket);
    if (pair) return pair->value;
    pair = LinkNewPair(map, bucket);
    setKey(*pair, bucket);
    return pair->value;
  }

  // Unlinks and frees the first pair of the bucket for which matches(pair)
  // holds: 1 when there was one, else 0.
  template <class MATCH>
  static int Remove(MAP& map, unsigned bucket, MATCH matches) {
    if (!map.m_pHashTable) return 0;
    Pair** link = &map.m_pHashTable[bucket];
    for (Pair* p = *link; p; link = &p->pNext, p = p->pNext) {
      if (matches(*p)) {
        *link = p->pNext;
        map.FreePair(p);
        return 1;
      }
    }
    return 0;
  }

  // Frees the table and every block; pairs with a destructor (their keys
  // own text) are destroyed first. The table size and block size stay.
  static void RemoveAll(MAP& map) {
    delete[] map.m_pHashTable;
    map.m_pHashTable = nullptr;
    map.m_nCount = 0;
    map.m_pFreeList = nullptr;
    while (map.m_pBlocks) {
      Block* next = map.m_pBlocks->pNext;
      if constexpr (!std::is_trivially_destructible_v<Pair>) {
        Pair* pairs = map.m_pBlocks->Pairs();
        for (int i = 0; i < map.m_nBlockSize; ++i) pairs[i].~Pair();
      }
      ::operator delete(map.m_pBlocks);
      map.m_pBlocks = next;
    }
  }

  // Takes a pair off the free list and counts it, allocating a block of
  // m_nBlockSize value-initialised pairs when the list is empty. The caller
  // clears the key and value of a recycled pair.
  static Pair* TakePair(MAP& map) {
    if (!map.m_pFreeList) {
      const size_t bytes = sizeof(Block) + sizeof(Pair) * static_cast<size_t>(map.m_nBlockSize);
      Block* block = static_cast<Block*>(::operator new(bytes));
      block->pNext = map.m_pBlocks;
      map.m_pBlocks = block;
      // Chained from the last pair down, so the first pair of the block is
      // handed out first.
      Pair* pairs = block->Pairs();
      for (int i = map.m_nBlockSize - 1; i >= 0; --i) {
        Pair* pair = new (&pairs[i]) Pair{};
        pair->pNext = map.m_pFreeList;
        map.m_pFreeList = pair;
      }
    }
    Pair* pair = map.m_pFreeList;
    map.m_pFreeList = pair->pNext;
    ++map.m_nCount;
    return pair;
  }

  // Returns an unlinked pair to the free list; the last one frees everything.
  static void ReleasePair(MAP& map, Pair* pair) {
    pair->pNext = map.m_pFreeList;
    map.m_pFreeList = pair;
    if (--map.m_nCount == 0) map.RemoveAll();
  }

  static VPOSITION GetStartPosition(const MAP& map) {
    return map.m_nCount > 0 ? V_BEFORE_START_POSITION : nullptr;
  }

  // Delivers the pair at pos and advances pos by bucket; bucketOf(pair) is the
  // bucket the pair stands in.
  template <class KEY, class VALUE, class BUCKET_OF>
  static void GetNextPair(const MAP& map, VPOSITION& pos, KEY& key, VALUE& value,
                          BUCKET_OF bucketOf) {
    Pair* pair = nullptr;
    if (pos == V_BEFORE_START_POSITION) {
      for (uint32_t b = 0; map.m_pHashTable && b < map.m_nHashTableSize && !pair; ++b) {
        pair = map.m_pHashTable[b];
      }
    } else {
      pair = reinterpret_cast<Pair*>(pos);
    }
    if (!pair) {
      pos = nullptr;
      return;
    }
    key = pair->key;
    value = pair->value;
    Pair* next = pair->pNext;
    for (uint32_t b = bucketOf(*pair) + 1; !next && b < map.m_nHashTableSize; ++b) {
      next = map.m_pHashTable[b];
    }
    pos = reinterpret_cast<VPOSITION>(next);
  }
};
