// The archive's byte format: values, strings, class tags, object references.
#include "archive/ArchiveTestClasses.h"
#include "archive/ArchiveTestStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace archtest {
namespace {

// Pairs one writing step with the exact bytes it must leave in the stream. The rows are
// independent, since their archives are fresh: object rows below all start again at class index 1.
struct ValueCase {
  const char* name;
  std::function<void(VArchive&)> write;
  Bytes expected;
};

TEST(ArchiveFormat, ValuesAreLittleEndianWithoutPadding) {
  // Multi-byte rows use values whose bytes differ, so a swapped order shows: 0x12345678 must come
  // out as 78 56 34 12. The unsigned long row loses its bit above 32, so 0x187654321 is stored as
  // 0x87654321. The chain row takes 1 + 2 + 4 = 7 bytes, which leaves no room for alignment after
  // the char.
  const ValueCase kCases[] = {
      {"char", [](VArchive& ar) { ar << 'A'; }, {0x41}},
      {"signed char", [](VArchive& ar) { ar << static_cast<signed char>(-2); }, {0xFE}},
      {"bool true", [](VArchive& ar) { ar << true; }, {0x01}},
      {"bool false", [](VArchive& ar) { ar << false; }, {0x00}},
      {"short", [](VArchive& ar) { ar << static_cast<short>(-2); }, {0xFE, 0xFF}},
      {"unsigned short",
       [](VArchive& ar) { ar << static_cast<unsigned short>(0x1234); },
       {0x34, 0x12}},
      {"int", [](VArchive& ar) { ar << -1; }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"unsigned", [](VArchive& ar) { ar << 0x12345678u; }, {0x78, 0x56, 0x34, 0x12}},
      // long keeps 32 bits in the stream although it has 64 in memory here.
      {"long", [](VArchive& ar) { ar << -2L; }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"unsigned long", [](VArchive& ar) { ar << 0x0000000187654321UL; }, {0x21, 0x43, 0x65, 0x87}},
      {"float", [](VArchive& ar) { ar << 1.0f; }, {0x00, 0x00, 0x80, 0x3F}},
      {"double", [](VArchive& ar) { ar << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"chain",
       [](VArchive& ar) { ar << 'x' << static_cast<short>(1) << 2; },
       {0x78, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Save(c.write), c.expected);
  }
}

// The first two values separate sign extension from zero extension. -2L is stored as FE FF FF FF
// and must widen to a negative 64-bit long, while 0xFFFFFFFFUL is stored as FF FF FF FF and must
// not turn into -1.
TEST(ArchiveFormat, ValuesReadBackWithTheirSignedness) {
  Bytes bytes = Save([](VArchive& ar) {
    ar << -2L << 0xFFFFFFFFUL << static_cast<short>(-3) << 2.5f << -0.125 << true;
  });
  Load(bytes, [](VArchive& ar) {
    long l = 0;
    unsigned long ul = 0;
    short s = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    // The stream carries no type marks for plain values, so the reads must repeat the order and
    // widths of the writes: 4 + 4 + 2 + 4 + 8 + 1 bytes.
    ar >> l >> ul >> s >> f >> d >> b;
    EXPECT_EQ(l, -2L);
    EXPECT_EQ(ul, 0xFFFFFFFFUL);
    EXPECT_EQ(s, -3);
    // Exact comparison works here because 2.5 and -0.125 have exact binary forms.
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, -0.125);
    EXPECT_TRUE(b);
  });
}

TEST(ArchiveFormat, StringsAreLengthThenBytes) {
  // The length is a 32-bit count without a terminating zero. Length 0 means an empty string, and
  // the all-ones length is kept for null, so the two stay distinct.
  const ValueCase kCases[] = {
      {"abc", [](VArchive& ar) { ar << "abc"; }, {0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63}},
      {"empty", [](VArchive& ar) { ar << ""; }, {0x00, 0x00, 0x00, 0x00}},
      {"null",
       [](VArchive& ar) { ar << static_cast<const char*>(nullptr); },
       {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Save(c.write), c.expected);
  }
}

TEST(ArchiveFormat, StringsReadIntoNewBlocksAndNullStaysNull) {
  Bytes bytes = Save([](VArchive& ar) {
    ar << "abc"
       << "" << static_cast<const char*>(nullptr);
  });
  Load(bytes, [](VArchive& ar) {
    char* abc = nullptr;
    char* empty = nullptr;
    // Starts non-null so that the check below can tell a stored null from a pointer the read never
    // wrote.
    const char* none = "untouched";
    ar >> abc >> empty >> none;
    ASSERT_NE(abc, nullptr);
    EXPECT_STREQ(abc, "abc");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(none, nullptr);
    // The strings read into plain char pointers belong to the caller and are released with the
    // library's own deallocator. The null string has no block to free.
    OstbaseDealloc(abc);
    OstbaseDealloc(empty);
  });
}

TEST(ArchiveFormat, VStringIsStoredAsArchiveString) {
  VString abc("abc");
  // A string built without text has no buffer and is stored as null, not as an empty string.
  VString noBuffer;
  EXPECT_EQ(Save([&](VArchive& ar) { ar << abc; }), Bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(Save([&](VArchive& ar) { ar << noBuffer; }), Bytes({0xFF, 0xFF, 0xFF, 0xFF}));

  // Reading replaces the old text, also by an empty one (which keeps a buffer)
  // and by the null string (which leaves none).
  Bytes bytes = Save([](VArchive& ar) { ar << "" << static_cast<const char*>(nullptr) << "xy"; });
  Load(bytes, [](VArchive& ar) {
    VString a("old"), b("old"), c;
    // Uses both the reference and the pointer form of the operator. The first two targets hold old
    // text, so leftovers of "old" or its length 3 would show.
    ar >> a >> &b >> c;
    EXPECT_NE(a.GetChar(), nullptr);
    EXPECT_STREQ(a.AsChar(), "");
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(b.GetChar(), nullptr);
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_STREQ(c.AsChar(), "xy");
    EXPECT_EQ(c.GetLength(), 2);
  });
}

TEST(ArchiveFormat, VStringCutByLeftBeyondItsSourceStoresItsRealLength) {
  VString left;
  // Asks for 5 characters of a 2-character source. If the requested 5 were stored as the length, a
  // reader would take three bytes that belong to whatever follows the string.
  left.Left("ab", 5);
  const Bytes stored = Save([&](VArchive& ar) { ar << left; });
  EXPECT_EQ(stored, Bytes({2, 0, 0, 0, 'a', 'b'}));
  VString loaded;
  Load(stored, [&](VArchive& ar) { ar >> loaded; });
  EXPECT_STREQ(loaded.AsChar(), "ab");
  EXPECT_EQ(loaded.GetLength(), 2);
  EXPECT_EQ(Save([&](VArchive& ar) { ar << loaded; }), stored);
}

// Object references. Indices run over classes and objects together: a fresh
// archive gives the first class index 1 and its first object index 2.
TEST(ArchiveFormat, ObjectGraphByteTable) {
  TestTypes t;
  ArchLeaf a, b;
  a.value = 0x11223344;
  b.value = 0x55667788;
  const Bytes kLeafTag = NewClassTag("ArchLeaf", 2);
  // Tags in these rows: 0 is null, a plain number is an object already in the stream, and the high
  // bit marks a known class, so 0x80000001 is class 1. In the last row the class takes 1, a takes
  // 2 and b takes 3, hence the closing references 3 and 2.
  const ValueCase kCases[] = {
      {"null object", [](VArchive& ar) { ar << static_cast<const VTypedObject*>(nullptr); },
       U32(0)},
      {"first use of a class", [&](VArchive& ar) { ar << &a; }, Cat({kLeafTag, U32(0x11223344)})},
      {"second object of the class uses the class index", [&](VArchive& ar) { ar << &a << &b; },
       Cat({kLeafTag, U32(0x11223344), U32(0x80000001u), U32(0x55667788)})},
      {"the same object again is a back-reference", [&](VArchive& ar) { ar << &a << &a; },
       Cat({kLeafTag, U32(0x11223344), U32(2)})},
      {"indices count classes and objects together",
       [&](VArchive& ar) { ar << &a << &b << &b << &a; },
       Cat({kLeafTag, U32(0x11223344), U32(0x80000001u), U32(0x55667788), U32(3), U32(2)})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Save(c.write, &t.types), c.expected);
  }
}

TEST(ArchiveFormat, ReadingGivesNullAndTheSamePointerForBackReferences) {
  TestTypes t;
  ArchLeaf a, b;
  a.value = 7;
  b.value = 8;
  Bytes bytes =
      Save([&](VArchive& ar) { ar << static_cast<const VTypedObject*>(nullptr) << &a << &b << &a; },
           &t.types);
  Load(
      bytes,
      [](VArchive& ar) {
        EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
        auto* first = static_cast<ArchLeaf*>(ar.ReadObject(ArchLeaf::GetClassTypeId()));
        auto* second = static_cast<ArchLeaf*>(ar.ReadObject(ArchLeaf::GetClassTypeId()));
        VTypedObject* again = ar.ReadObject(ArchLeaf::GetClassTypeId());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->value, 7);
        EXPECT_EQ(second->value, 8);
        // Identity matters here, not equal values: the back-reference must give the object already
        // made, not a second leaf holding 7.
        EXPECT_EQ(again, first);
        // The busy state must be back to 0 once the object has been read.
        EXPECT_EQ(first->IsBusySerializing(), 0);
      },
      &t.types);
}

TEST(ArchiveFormat, SharedAndCyclicReferencesSurviveARoundTrip) {
  TestTypes t;
  ArchNode root, child;
  ArchLeaf shared;
  ArchDerivedLeaf derived;
  root.value = 1;
  root.name = "root";
  child.value = 2;
  child.name = "child";
  shared.value = 99;
  derived.value = 5;
  derived.extra = 6;
  root.first = &child;
  root.second = &shared;
  child.first = &shared;  // shared by both nodes
  // The child is written from inside the root's own Serialize, so the root must have its index
  // before its members are handled. Indices run: node class 1, root 2, child 3, leaf class 4,
  // shared 5. The child's second reference is therefore 2, and the root's second is 5; without the
  // early index the cycle would recurse.
  child.second = &root;   // a cycle back to the root

  VTypedObject* loaded = RoundTrip(&root, &t.types);
  auto* r = static_cast<ArchNode*>(loaded);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->GetTypeId(), ArchNode::GetClassTypeId());
  auto* c = static_cast<ArchNode*>(r->first);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(r->name.AsChar(), "root");
  EXPECT_STREQ(c->name.AsChar(), "child");
  // Holds only if the root was already registered while its Serialize was still running, since the
  // child is read within it.
  EXPECT_EQ(c->second, r);
  EXPECT_EQ(c->first, r->second);
  EXPECT_EQ(static_cast<ArchLeaf*>(r->second)->value, 99);

  // A derived class with its own record round-trips too.
  root.second = &derived;
  loaded = RoundTrip(&root, &t.types);
  auto* d = static_cast<ArchNode*>(loaded)->second;
  ASSERT_EQ(d->GetTypeId(), ArchDerivedLeaf::GetClassTypeId());
  EXPECT_EQ(static_cast<ArchDerivedLeaf*>(d)->extra, 6);
}

TEST(ArchiveFormat, ManyObjectsKeepTheirIndicesWhileTheTablesGrow) {
  TestTypes t;
  constexpr int kCount = 5000;
  // Sized once and never resized: the archive recognises an object by its address, which must stay
  // the same between the two passes.
  std::vector<ArchLeaf> leaves(kCount);
  for (int i = 0; i < kCount; ++i) leaves[i].value = i;
  Bytes bytes = Save(
      [&](VArchive& ar) {
        for (ArchLeaf& leaf : leaves) ar << &leaf;
        for (int i = kCount - 1; i >= 0; --i) ar << &leaves[i];
      },
      &t.types);
  // Then every back-reference is the object's index: class 1, objects 2, 3, ...
  const size_t firstPass = NewClassTag("ArchLeaf", 2).size() + 4 + (kCount - 1) * 8u;
  ASSERT_EQ(bytes.size(), firstPass + kCount * 4u);
  for (int i = 0; i < kCount; ++i) {
    // The second pass ran backwards, so leaf 4999 comes first with index 5001 and leaf 0 fills the
    // last four bytes with index 2.
    size_t at = firstPass + 4u * (kCount - 1 - i);
    ASSERT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 4), U32(2 + i)) << i;
  }
  Load(
      bytes,
      [&](VArchive& ar) {
        std::vector<VTypedObject*> read;
        for (int i = 0; i < kCount; ++i) read.push_back(ar.ReadObject(nullptr));
        // The reads must also run backwards to match the stream. The pointers come from the first
        // pass, so a table that lost or shifted entries while growing fails here.
        for (int i = kCount - 1; i >= 0; --i) ASSERT_EQ(ar.ReadObject(nullptr), read[i]) << i;
        EXPECT_EQ(static_cast<ArchLeaf*>(read[kCount - 1])->value, kCount - 1);
      },
      &t.types);
}

TEST(ArchiveFormat, MappedObjectsTakeAnIndexOnBothSides) {
  TestTypes t;
  ArchLeaf byValue, leaf;
  leaf.value = 3;
  // The mapped object is written by value elsewhere; a later reference to it
  // is its index, here 1, and the leaf's class then gets 2.
  Bytes bytes = Save(
      [&](VArchive& ar) {
        // Mapping writes nothing itself but uses up the next index. It has to come before the
        // first reference to the object, or that reference would store the leaf as a new object.
        ar.MapObject(&byValue);
        ar << &byValue << &leaf;
      },
      &t.types);
  EXPECT_EQ(bytes, Cat({U32(1), NewClassTag("ArchLeaf", 2), U32(3)}));
  Load(
      bytes,
      [&](VArchive& ar) {
        ArchLeaf target;
        // The reader must map its own counterpart at the same point as the writer did; otherwise
        // later indices would be off by one. Index 1 then resolves to this local object, and no
        // new leaf is created for it.
        ar.MapObject(&target);
        EXPECT_EQ(ar.ReadObject(nullptr), &target);
        auto* read = static_cast<ArchLeaf*>(ar.ReadObject(nullptr));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->value, 3);
      },
      &t.types);
}

TEST(ArchiveFormat, SerializeClassWritesTheTagAndChecksItOnReading) {
  TestTypes t;
  Bytes bytes = Save(
      [](VArchive& ar) {
        // Only the class tag is written, with no object behind it. The first call gives the full
        // record and the second just the index of the class.
        ar.SerializeClass(ArchLeaf::GetClassTypeId());
        ar.SerializeClass(ArchLeaf::GetClassTypeId());
      },
      &t.types);
  EXPECT_EQ(bytes, Cat({NewClassTag("ArchLeaf", 2), U32(0x80000001u)}));
  Load(
      bytes,
      [](VArchive& ar) {
        unsigned schema = 0;
        unsigned long tag = 0;
        // Besides the class, the call hands back the stored schema and the raw tag; all ones means
        // that a new class record followed.
        EXPECT_EQ(ar.ReadClass(ArchLeaf::GetClassTypeId(), &schema, &tag),
                  ArchLeaf::GetClassTypeId());
        EXPECT_EQ(schema, 2u);
        EXPECT_EQ(tag, 0xFFFFFFFFUL);
        // Asking for the base class accepts the derived one and returns the class actually stored.
        // The tag is now the short form, class index 1 with the high bit set.
        EXPECT_EQ(ar.ReadClass(VTypedObject::GetClassTypeId(), &schema, &tag),
                  ArchLeaf::GetClassTypeId());
        EXPECT_EQ(tag, 0x80000001UL);
      },
      &t.types);
}

}  // namespace
}  // namespace archtest
