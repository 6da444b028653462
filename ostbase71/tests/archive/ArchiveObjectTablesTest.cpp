// The written-objects table while it grows: the indices in the stream must
// be the ones the format gives, whatever the table's size when a class is
// first written or an object is mapped again. The expected bytes are built
// from the format, not by another archive.
#include "archive/ArchiveTestClasses.h"
#include "archive/ArchiveTestStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace archtest {
namespace {

constexpr uint32_t kClassRef = 0x80000000u;

void Append(Bytes& to, const Bytes& part) {
  to.insert(to.end(), part.begin(), part.end());
}

// n leaves, then an object of a class not written yet, then a reference to
// each of them. Every prefix length up to a few thousand entries is tried,
// so the new class's entry falls on every table size and on every point
// where the table grows, between finding the object's place and entering it.
TEST(ArchiveObjectTables, ClassFirstWrittenAtAnyTableSizeKeepsIndicesExact) {
  TestTypes t;
  constexpr int kMaxLeaves = 600;
  std::vector<std::unique_ptr<ArchLeaf>> leaves;
  ArchOther other;
  for (int n = 0; n <= kMaxLeaves; ++n) {
    SCOPED_TRACE(testing::Message() << n << " leaves before the new class");
    const Bytes bytes = Save(
        [&](VArchive& ar) {
          for (int i = 0; i < n; ++i) ar << leaves[static_cast<size_t>(i)].get();
          ar << &other;
          for (int i = 0; i < n; ++i) ar << leaves[static_cast<size_t>(i)].get();
          ar << &other;
        },
        &t.types);

    // Index 1 is ArchLeaf's class, leaf i gets 2 + i; then ArchOther's class
    // and the object. With no leaves they are 1 and 2.
    Bytes expected;
    for (int i = 0; i < n; ++i) {
      Append(expected, i == 0 ? NewClassTag("ArchLeaf", 2) : U32(kClassRef | 1));
      Append(expected, U32(static_cast<uint32_t>(i)));
    }
    const uint32_t otherIndex = n == 0 ? 2 : static_cast<uint32_t>(n) + 3;
    Append(expected, NewClassTag("ArchOther", 1));
    for (int i = 0; i < n; ++i) Append(expected, U32(2 + static_cast<uint32_t>(i)));
    Append(expected, U32(otherIndex));
    ASSERT_EQ(bytes, expected);

    auto leaf = std::make_unique<ArchLeaf>();
    leaf->value = n;
    leaves.push_back(std::move(leaf));
  }
}

// An object mapped again after it was written is referred to by its new
// index, also after the table has grown many times since.
TEST(ArchiveObjectTables, RemappedObjectKeepsItsNewIndexAsTheTableGrows) {
  TestTypes t;
  constexpr int kLeaves = 5000;
  ArchLeaf remapped;
  remapped.value = -1;
  std::vector<ArchLeaf> leaves(kLeaves);
  for (int i = 0; i < kLeaves; ++i) leaves[static_cast<size_t>(i)].value = i;

  const Bytes bytes = Save(
      [&](VArchive& ar) {
        ar << &remapped;
        ar.MapObject(&remapped);
        for (const ArchLeaf& leaf : leaves) ar << &leaf << &remapped;
      },
      &t.types);

  // The class is 1, the object first 2 and then 3; leaf i is 4 + i.
  Bytes expected = Cat({NewClassTag("ArchLeaf", 2), U32(0xFFFFFFFFu)});
  for (int i = 0; i < kLeaves; ++i) {
    Append(expected, U32(kClassRef | 1));
    Append(expected, U32(static_cast<uint32_t>(i)));
    Append(expected, U32(3));
  }
  ASSERT_EQ(bytes.size(), expected.size());
  EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace archtest
