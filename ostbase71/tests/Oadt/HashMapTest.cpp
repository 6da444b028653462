#include "ostbase71/Oadt/VMapPtrToPtr.h"
#include "ostbase71/Oadt/VMapStrToPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hash_map_test {

namespace {

void* P(uintptr_t v) {
  return reinterpret_cast<void*>(v);
}

// Opens the table and the block chain of a map to the tests.
template <class Map>
class Probe : public Map {
 public:
  using Map::Map;
  bool HasTable() const { return this->m_pHashTable != nullptr; }
  int NumBlocks() const {
    int n = 0;
    for (auto* b = this->m_pBlocks; b; b = b->pNext) ++n;
    return n;
  }
  int Count() const { return this->m_nCount; }
};

template <class KEY, class VALUE, class Map>
std::vector<KEY> KeysInOrder(const Map& map) {
  std::vector<KEY> keys;
  VPOSITION pos = map.GetStartPosition();
  while (pos) {
    KEY key;
    VALUE value;
    map.GetNextPair(pos, key, value);
    keys.push_back(key);
  }
  return keys;
}

std::vector<uintptr_t> PtrKeys(const VMapPtrToPtr& map) {
  std::vector<uintptr_t> out;
  for (void* k : KeysInOrder<void*, void*>(map)) out.push_back(reinterpret_cast<uintptr_t>(k));
  return out;
}

std::vector<std::string> StrKeys(const VMapStrToPtr& map) {
  std::vector<std::string> out;
  for (const VString& k : KeysInOrder<VString, void*>(map)) out.push_back(k.AsChar());
  return out;
}

// The bucket counts (17, and 137 for names) show in the iteration orders below.
TEST(HashMap, NewMapsAreEmptyAndTakeNoMemory) {
  Probe<VMapPtrToPtr> ptrs;
  Probe<VMapIntToPtr> ints;
  Probe<VMapPtrToInt> counts;
  Probe<VMapStrToPtr> names;
  EXPECT_EQ(names.GetCount(), 0);
  EXPECT_EQ(ptrs.GetStartPosition(), nullptr);
  EXPECT_EQ(ints.GetStartPosition(), nullptr);
  EXPECT_EQ(counts.GetStartPosition(), nullptr);
  EXPECT_EQ(names.GetStartPosition(), nullptr);
  EXPECT_FALSE(ptrs.HasTable());
  EXPECT_FALSE(ints.HasTable());
  EXPECT_FALSE(counts.HasTable());
  EXPECT_FALSE(names.HasTable());
  EXPECT_EQ(ptrs.NumBlocks(), 0);
}

TEST(HashMap, IterationIsByBucketThenNewestFirst) {
  // Buckets (key >> 4) % 17: 0x00 and 0x05 -> 0; 0x10, 0x120 and 0x230 -> 1
  // (1, 18 and 35 modulo 17). 0x1000000010 hashes all its bits: 0x100000001 % 17
  // is 2, where a truncated key would share bucket 1.
  const uintptr_t kInserted[] = {0x10, 0x120, 0x1000000010, 0x00, 0x05, 0x230};
  const std::vector<uintptr_t> kOrder = {0x05, 0x00, 0x230, 0x120, 0x10, 0x1000000010};
  VMapPtrToPtr map;
  for (uintptr_t k : kInserted) map.SetAt(P(k), P(k + 1));
  EXPECT_EQ(PtrKeys(map), kOrder);
  void* value = nullptr;
  ASSERT_EQ(map.Lookup(P(0x1000000010), value), 1);
  EXPECT_EQ(value, P(0x1000000011));
  EXPECT_EQ(map.Lookup(P(0x110), value), 0);

  // Counting maps share the scheme.
  VMapPtrToInt counts;
  for (uintptr_t k : kInserted) counts.SetAt(P(k), 1);
  std::vector<uintptr_t> countKeys;
  for (void* k : KeysInOrder<void*, int>(counts))
    countKeys.push_back(reinterpret_cast<uintptr_t>(k));
  EXPECT_EQ(countKeys, kOrder);
}

TEST(HashMap, IntKeysHashTheir32BitPattern) {
  // -1 is 0xFFFFFFFF: 0x0FFFFFFF % 17 = 15, after the non-negative keys below.
  VMapIntToPtr map;
  for (int k : {-1, 0x10, 0x120, 3}) map[k] = P(0x100);
  EXPECT_EQ((KeysInOrder<int, void*>(map)), (std::vector<int>{3, 0x120, 0x10, -1}));

  // With 7 buckets -1 shares bucket 1 with 0x10 (0x0FFFFFFF % 7); widened to
  // 64 bits with its sign it would land in bucket 0 beside 3.
  VMapIntToPtr seven;
  seven.InitHashTable(7, 1);
  for (int k : {-1, 0x10, 0x120, 3}) seven[k] = P(0x100);
  EXPECT_EQ((KeysInOrder<int, void*>(seven)), (std::vector<int>{3, 0x10, -1, 0x120}));
}

// Two names share a bucket, and then iterate newest first, exactly when their
// lengths and first four bytes (the terminator of a shorter name included)
// add up to the same value modulo the bucket count.
TEST(HashMap, StringKeysHashLengthPlusFirstFourBytes) {
  struct Case {
    const char* first;
    const char* second;
    bool sameBucket;
  };
  constexpr Case kCases[] = {
      {"abcdX", "abcdY", true},  // bytes after the fourth do not count
      {"abcd", "abcdX", false},  // the length does: buckets 8 and 9
      {"B", "abce", true},       // 'B' + 1 and 0x65636261 + 4 meet modulo 137
      {"A", "B", false},         // buckets 66 and 67
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.first << ", then " << c.second);
    VMapStrToPtr map;
    map.SetAt(VString(c.first), P(1));
    map.SetAt(VString(c.second), P(2));
    const std::vector<std::string> expected = c.sameBucket
                                                  ? std::vector<std::string>{c.second, c.first}
                                                  : std::vector<std::string>{c.first, c.second};
    EXPECT_EQ(StrKeys(map), expected);
  }
}

TEST(HashMap, StringIterationIsByBucketThenNewestFirst) {
  // Buckets modulo 137: "" 0, "A" 66, "B" and "abce" 67, "Box" 98.
  VMapStrToPtr map;
  for (const char* k : {"B", "Box", "abce", "A", ""}) map.SetAt(VString(k), P(0x100));
  EXPECT_EQ(StrKeys(map), (std::vector<std::string>{"", "A", "abce", "B", "Box"}));
}

TEST(HashMap, StringKeysAreCaseSensitiveAndKeysWithoutBufferMatchNothing) {
  VMapStrToPtr map;
  map[VString("Box")] = P(1);
  map[VString("box")] = P(2);
  EXPECT_EQ(map.GetCount(), 2);
  void* value = nullptr;
  ASSERT_EQ(map.Lookup(VString("Box"), value), 1);
  EXPECT_EQ(value, P(1));

  VString noBuffer;
  map[noBuffer] = P(3);
  map[noBuffer] = P(4);
  EXPECT_EQ(map.GetCount(), 4);
  EXPECT_EQ(map.Lookup(noBuffer, value), 0);
  EXPECT_EQ(map.RemoveKey(noBuffer), 0);
  // Stored under the empty text, which a key with a buffer does find.
  EXPECT_EQ(map.Lookup(VString(""), value), 1);
}

TEST(HashMap, ReadingAnAbsentKeyThroughTheIndexInsertsIt) {
  VMapPtrToInt map;
  EXPECT_EQ(map[P(0x40)], 0);
  int value = 77;
  EXPECT_EQ(map.Lookup(P(0x40), value), 1);
  EXPECT_EQ(value, 0);
  value = 77;
  EXPECT_EQ(map.Lookup(P(0x50), value), 0);
  EXPECT_EQ(value, 77);  // untouched for an absent key
}

TEST(HashMap, PairsComeFromBlocksThatAreFreedWhenTheMapEmpties) {
  Probe<VMapPtrToPtr> map(10);
  for (uintptr_t k = 1; k <= 10; ++k) map.SetAt(P(k << 4), P(k));
  EXPECT_EQ(map.NumBlocks(), 1);
  map.SetAt(P(11 << 4), P(11));  // the 11th pair takes a second block
  EXPECT_EQ(map.NumBlocks(), 2);

  // A freed pair is reused before another block is taken.
  EXPECT_EQ(map.RemoveKey(P(3 << 4)), 1);
  EXPECT_EQ(map.RemoveKey(P(3 << 4)), 0);
  for (uintptr_t k = 12; k <= 21; ++k) map.SetAt(P(k << 4), P(k));
  EXPECT_EQ(map.Count(), 20);
  EXPECT_EQ(map.NumBlocks(), 2);

  for (uintptr_t k = 1; k <= 21; ++k) map.RemoveKey(P(k << 4));
  EXPECT_EQ(map.Count(), 0);
  EXPECT_FALSE(map.HasTable());
  EXPECT_EQ(map.NumBlocks(), 0);
  EXPECT_EQ(map.GetStartPosition(), nullptr);

  map.SetAt(P(0x10), P(1));  // the table comes back on the next insertion
  EXPECT_TRUE(map.HasTable());
  EXPECT_EQ(map.NumBlocks(), 1);
}

TEST(HashMap, EmptyingAStringMapFreesItsKeysTableAndBlocks) {
  for (bool removeAll : {false, true}) {
    SCOPED_TRACE(removeAll ? "RemoveAll" : "RemoveKey of each");
    Probe<VMapStrToPtr> map(4);
    map.InitHashTable(2, 0);
    const char* kNames[] = {"a", "b", "c", "d", "e", "f"};
    for (const char* n : kNames) map.SetAt(VString(n), P(1));
    EXPECT_EQ(map.NumBlocks(), 2);
    if (removeAll) {
      map.RemoveAll();
    } else {
      for (const char* n : kNames) EXPECT_EQ(map.RemoveKey(VString(n)), 1);
    }
    EXPECT_EQ(map.IsEmpty(), 1);
    EXPECT_FALSE(map.HasTable());
    EXPECT_EQ(map.NumBlocks(), 0);
    // The bucket count stays: 'A' + 1 and 'C' + 1 share a bucket of two.
    for (const char* k : {"A", "B", "C"}) map.SetAt(VString(k), P(1));
    EXPECT_EQ(StrKeys(map), (std::vector<std::string>{"C", "A", "B"}));
  }
}

TEST(HashMap, CopiesAreDeepAndIterateInTheSameOrder) {
  VMapPtrToPtr ptrs;
  for (uintptr_t k : {0x10, 0x120, 0x230, 0x05}) ptrs.SetAt(P(k), P(k));
  VMapPtrToPtr ptrCopy(ptrs);
  ptrs.RemoveAll();
  EXPECT_EQ(PtrKeys(ptrCopy), (std::vector<uintptr_t>{0x05, 0x230, 0x120, 0x10}));

  VMapStrToPtr names;
  for (const char* k : {"B", "abce", "A"}) names.SetAt(VString(k), P(1));
  VMapStrToPtr nameCopy;
  nameCopy.SetAt(VString("old"), P(2));
  nameCopy = names;
  names.RemoveAll();
  EXPECT_EQ(StrKeys(nameCopy), (std::vector<std::string>{"A", "abce", "B"}));
}

TEST(HashMap, InitHashTableRehashesPairsAndRefusesZeroBuckets) {
  Probe<VMapPtrToPtr> map;
  for (uintptr_t k : {0x10, 0x20, 0x30}) map.SetAt(P(k), P(k));
  map.InitHashTable(0, 1);  // no buckets would mean a division by zero
  EXPECT_EQ(PtrKeys(map), (std::vector<uintptr_t>{0x10, 0x20, 0x30}));  // still 17 buckets
  // New buckets: 0x10 -> 1, 0x20 -> 0, 0x30 -> 1; pairs that meet in a bucket
  // keep the order they had in the iteration.
  map.InitHashTable(2, 0);
  EXPECT_EQ(PtrKeys(map), (std::vector<uintptr_t>{0x20, 0x10, 0x30}));
  void* value = nullptr;
  EXPECT_EQ(map.Lookup(P(0x30), value), 1);

  VMapStrToPtr names;
  for (const char* k : {"A", "B", "C"}) names.SetAt(VString(k), P(1));
  names.InitHashTable(2, 1);  // "A" 66 -> 0, "B" 67 -> 1, "C" 68 -> 0
  EXPECT_EQ(names.GetHashTableSize(), 2u);
  EXPECT_EQ(StrKeys(names), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(names.RemoveKey(VString("B")), 1);
}

}  // namespace

}  // namespace hash_map_test
