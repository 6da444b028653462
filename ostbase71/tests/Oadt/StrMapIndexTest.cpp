// VMapStrToPtr with many keys: lookups, removal and re-insertion must agree
// with the pairs the map holds, and iteration keeps its order by bucket and,
// within a bucket, newest pair first.
#include "ostbase71/Oadt/VMapStrToPtr.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace str_map_index_test {

namespace {

void* P(uintptr_t v) {
  return reinterpret_cast<void*>(v);
}

std::string UnitName(int n) {
  char name[40];
  snprintf(name, sizeof(name), "textures/unit_%05d.dds", n);
  return name;
}

std::vector<std::string> KeysInOrder(const VMapStrToPtr& map) {
  std::vector<std::string> keys;
  VPOSITION pos = map.GetStartPosition();
  while (pos) {
    VString key;
    void* value = nullptr;
    map.GetNextPair(pos, key, value);
    keys.push_back(key.AsChar());
  }
  return keys;
}

// The order iteration must give for keys inserted in the order of inserted:
// by bucket, and newest first within a bucket.
std::vector<std::string> ExpectedOrder(const VMapStrToPtr& map,
                                       const std::vector<std::string>& inserted) {
  std::vector<size_t> order(inserted.size());
  std::vector<unsigned> bucket(inserted.size());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
    bucket[i] = map.HashKey(VString(inserted[i].c_str())) % map.GetHashTableSize();
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return bucket[a] != bucket[b] ? bucket[a] < bucket[b] : a > b;
  });
  std::vector<std::string> keys;
  for (size_t i : order) keys.push_back(inserted[i]);
  return keys;
}

TEST(StrMapIndex, ManyKeysWithACommonPrefixAreAllFoundInTheirOrder) {
  constexpr int kUnits = 100000;
  VMapStrToPtr map;
  std::vector<std::string> inserted;
  for (int i = 0; i < kUnits; ++i) {
    inserted.push_back(UnitName(i));
    // Shorter names between them land in other buckets.
    if (i % 1000 == 0) inserted.push_back("t/" + std::to_string(i));
  }
  for (size_t i = 0; i < inserted.size(); ++i) {
    map.SetAt(VString(inserted[i].c_str()), P(i + 1));
  }
  ASSERT_EQ(map.GetCount(), static_cast<int>(inserted.size()));
  EXPECT_EQ(map.GetHashTableSize(), 137u);

  for (size_t i = 0; i < inserted.size(); ++i) {
    void* value = nullptr;
    ASSERT_EQ(map.Lookup(VString(inserted[i].c_str()), value), 1) << inserted[i];
    ASSERT_EQ(value, P(i + 1)) << inserted[i];
  }
  for (const char* absent : {"textures/unit_100000.dds", "textures/unit_00000.dd",
                             "textures/unit_00000.ddS", "Textures/unit_00000.dds", ""}) {
    void* value = P(7);
    EXPECT_EQ(map.Lookup(VString(absent), value), 0) << absent;
    EXPECT_EQ(value, P(7));
  }
  EXPECT_EQ(KeysInOrder(map), ExpectedOrder(map, inserted));

  // Other buckets reorder the iteration and leave every key findable.
  map.InitHashTable(1009);
  EXPECT_EQ(KeysInOrder(map), ExpectedOrder(map, inserted));
  void* value = nullptr;
  EXPECT_EQ(map.Lookup(VString(UnitName(kUnits - 1).c_str()), value), 1);
  EXPECT_EQ(value, P(inserted.size()));  // the last name inserted
}

TEST(StrMapIndex, RemovalAndReinsertionAgreeWithTheHeldPairs) {
  // Keys of one bucket and of several, removed and inserted again in a fixed
  // pseudo-random order, the map emptied on the way.
  constexpr int kKeys = 600;
  std::vector<std::string> names;
  for (int i = 0; i < kKeys; ++i) {
    names.push_back(i % 4 == 0 ? std::to_string(i) : UnitName(i));
  }
  VMapStrToPtr map(7);
  std::map<std::string, uintptr_t> held;
  std::vector<std::string> insertedOrder;  // present keys, oldest first
  uint32_t rng = 12345;
  auto next = [&rng] { return static_cast<unsigned>(platform::NextRand(rng)); };
  for (int step = 0; step < 40000; ++step) {
    const std::string& name = names[next() % kKeys];
    const VString key(name.c_str());
    const unsigned op = next() % 3;
    if (step == 20000) {
      for (const auto& kv : held) ASSERT_EQ(map.RemoveKey(VString(kv.first.c_str())), 1);
      held.clear();
      insertedOrder.clear();
      ASSERT_EQ(map.GetStartPosition(), nullptr);
    }
    if (op == 0) {
      const uintptr_t v = static_cast<uintptr_t>(step) + 1;
      if (!held.count(name)) insertedOrder.push_back(name);
      held[name] = v;
      map[key] = P(v);
    } else if (op == 1) {
      const int removed = map.RemoveKey(key);
      ASSERT_EQ(removed, held.erase(name) ? 1 : 0) << name << " at step " << step;
      if (removed) insertedOrder.erase(std::find(insertedOrder.begin(), insertedOrder.end(), name));
    } else {
      void* value = nullptr;
      const auto it = held.find(name);
      ASSERT_EQ(map.Lookup(key, value), it != held.end() ? 1 : 0) << name << " at step " << step;
      if (it != held.end()) {
        ASSERT_EQ(value, P(it->second)) << name;
      }
    }
    ASSERT_EQ(map.GetCount(), static_cast<int>(held.size()));
    if (step % 5000 == 4999) {
      ASSERT_EQ(KeysInOrder(map), ExpectedOrder(map, insertedOrder)) << "at step " << step;
    }
  }
  for (const std::string& name : names) {
    void* value = nullptr;
    EXPECT_EQ(map.Lookup(VString(name.c_str()), value), held.count(name) ? 1 : 0) << name;
  }
}

TEST(StrMapIndex, PairsUnderTheEmptyTextAreFoundNewestFirst) {
  // Keys without buffer add a pair under "" each time; a key "" with a buffer
  // reaches the newest of them, and removing it uncovers the one before.
  VMapStrToPtr map;
  VString noBuffer;
  map[VString("")] = P(1);
  map[VString("x")] = P(9);
  map[noBuffer] = P(2);
  map[noBuffer] = P(3);
  ASSERT_EQ(map.GetCount(), 4);
  void* value = nullptr;
  ASSERT_EQ(map.Lookup(VString(""), value), 1);
  EXPECT_EQ(value, P(3));
  map[VString("")] = P(4);  // the newest pair's slot
  EXPECT_EQ(map.GetCount(), 4);

  VMapStrToPtr copy(map);
  for (VMapStrToPtr* m : {&map, &copy}) {
    SCOPED_TRACE(m == &map ? "original" : "copy");
    for (uintptr_t expected : {4, 2, 1}) {
      ASSERT_EQ(m->Lookup(VString(""), value), 1);
      EXPECT_EQ(value, P(expected));
      EXPECT_EQ(m->RemoveKey(VString("")), 1);
    }
    EXPECT_EQ(m->Lookup(VString(""), value), 0);
    EXPECT_EQ(m->RemoveKey(VString("")), 0);
    ASSERT_EQ(m->Lookup(VString("x"), value), 1);
    EXPECT_EQ(value, P(9));
    EXPECT_EQ(m->GetCount(), 1);
  }
}

}  // namespace

}  // namespace str_map_index_test
