// Damaged and foreign streams: each gives the archive's exception with its
// code, never a read outside the buffer (the tests run under ASan).
#include "archive/ArchiveTestClasses.h"
#include "archive/ArchiveTestStreams.h"
#include "ostbase71/messaging/VSenderReceiver.h"

#include <gtest/gtest.h>

#include <string>

namespace archtest {
namespace {

// Reads one object (of wanted, may be null) after `prefix` objects of any
// class; returns the code of the VArchiveException, or -1 when none came.
int CodeOfRead(const Bytes& bytes, VTypeManager* types, const VType* wanted, int prefix = 0) {
  MemoryInStream in(bytes);
  VArchive ar("damaged.archive", &in, types, 16);
  try {
    for (int i = 0; i < prefix; ++i) ar.ReadObject(nullptr);
    ar.ReadObject(wanted);
  } catch (const VArchiveException& e) {
    EXPECT_STREQ(e.m_sArchiveName.AsChar(), "damaged.archive");
    ar.Abort();
    return e.m_iCode;
  }
  ar.Close();
  return -1;
}

struct DamageCase {
  const char* name;
  Bytes bytes;
  const VType* wanted;
  int prefix;  // objects read successfully before the one that fails
  int code;
};

TEST(ArchiveErrors, DamagedStreamsThrowTheirCodes) {
  TestTypes t;
  const VType* leaf = ArchLeaf::GetClassTypeId();
  const Bytes kLeaf = Cat({NewClassTag("ArchLeaf", 2), U32(42)});  // class 1, object 2
  const DamageCase kCases[] = {
      {"schema differs from the class record", Cat({NewClassTag("ArchLeaf", 9), U32(42)}), nullptr,
       0, VArchiveException::BadSchema},
      {"unknown class", Cat({NewClassTag("NoSuchClass", 1), U32(42)}), nullptr, 0,
       VArchiveException::BadClass},
      {"wrong class requested", kLeaf, ArchOther::GetClassTypeId(), 0, VArchiveException::BadClass},
      {"base class where a derived one is requested", kLeaf, ArchDerivedLeaf::GetClassTypeId(), 0,
       VArchiveException::BadClass},
      {"back-reference of the wrong class", Cat({kLeaf, U32(2)}), ArchOther::GetClassTypeId(), 1,
       VArchiveException::BadClass},
      {"class name of 64 bytes", Cat({U32(0xFFFFFFFFu), U16(1), U16(64), Bytes(64, 'A')}), nullptr,
       0, VArchiveException::BadClass},
      {"class name cut short", Cat({U32(0xFFFFFFFFu), U16(2), U16(8), Text("Arch")}), nullptr, 0,
       VArchiveException::BadClass},
      {"class name with a zero byte",
       Cat({U32(0xFFFFFFFFu), U16(2), U16(9), Text("ArchLeaf"), Bytes{0}}), nullptr, 0,
       VArchiveException::BadClass},
      {"class index 0", Cat({U32(0x80000000u), U32(42)}), nullptr, 0, VArchiveException::BadIndex},
      {"class index not yet read", Cat({kLeaf, U32(0x80000005u)}), nullptr, 1,
       VArchiveException::BadIndex},
      {"object index not yet read", U32(7), nullptr, 0, VArchiveException::BadIndex},
      {"object index naming a class", Cat({kLeaf, U32(1)}), nullptr, 1,
       VArchiveException::BadIndex},
      {"class index naming an object", Cat({kLeaf, U32(0x80000002u), U32(1)}), nullptr, 1,
       VArchiveException::BadIndex},
      {"stream ends inside a tag", Bytes{0xFF, 0xFF}, nullptr, 0, VArchiveException::EndOfFile},
      {"stream ends inside the object's values", Cat({NewClassTag("ArchLeaf", 2), Bytes{1, 2}}),
       nullptr, 0, VArchiveException::EndOfFile},
      {"string longer than the stream",
       Cat({NewClassTag("ArchNode", 1), U32(1), U32(1000), Text("abc")}), nullptr, 0,
       VArchiveException::EndOfFile},
      {"string length near 2^31",
       Cat({NewClassTag("ArchNode", 1), U32(1), U32(0x7FFFFFFFu), Text("abc")}), nullptr, 0,
       VArchiveException::EndOfFile},
      {"empty stream", Bytes{}, leaf, 0, VArchiveException::EndOfFile},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CodeOfRead(c.bytes, &t.types, c.wanted, c.prefix), c.code);
  }
}

// The number of instances of T still alive.
template <typename T>
int CountLive() {
  int n = 0;
  for (Tracked* o : Tracked::Live()) n += dynamic_cast<T*>(o) != nullptr ? 1 : 0;
  return n;
}

TEST(ArchiveErrors, ObjectWhoseSerializeThrowsIsFreed) {
  TestTypes t;
  // A leaf whose 32-bit value is cut after two bytes, alone and as the first
  // reference of a node: each object the read made is freed.
  const Bytes kCutLeaf = Cat({NewClassTag("ArchLeaf", 2), U16(7)});
  const Bytes kNodeWithCutLeaf = Cat({NewClassTag("ArchNode", 1), U32(1), U32(0), kCutLeaf});
  for (const Bytes* bytes : {&kCutLeaf, &kNodeWithCutLeaf}) {
    EXPECT_EQ(CodeOfRead(*bytes, &t.types, nullptr), VArchiveException::EndOfFile);
    EXPECT_TRUE(Tracked::Live().empty());
  }
}

TEST(ArchiveErrors, BackReferencesToAnObjectWhoseReadFailedAreRefused) {
  TestTypes t;
  // Node 2 reads leaf 4 whole, then fails on its second reference (a class
  // index not yet read). A caller that reads on after catching gets neither
  // the freed node nor the leaf read inside it, but the class records stay.
  MemoryInStream in(Cat({NewClassTag("ArchNode", 1), U32(1), U32(0),  // class 1, node 2
                         NewClassTag("ArchLeaf", 2), U32(42),         // class 3, leaf 4
                         U32(0x80000009u),                            // node's second reference
                         U32(2), U32(4),                              // back-references
                         U32(0x80000003u), U32(5)}));                 // a new leaf of class 3
  VArchive ar("damaged.archive", &in, &t.types, 16);
  auto codeOfNextRead = [&ar]() {
    try {
      ar.ReadObject(nullptr);
    } catch (const VArchiveException& e) {
      return e.m_iCode;
    }
    return -1;
  };
  EXPECT_EQ(codeOfNextRead(), VArchiveException::BadIndex);
  EXPECT_EQ(CountLive<ArchNode>(), 0);
  EXPECT_EQ(codeOfNextRead(), VArchiveException::BadIndex);
  EXPECT_EQ(codeOfNextRead(), VArchiveException::BadIndex);
  auto* leaf = dynamic_cast<ArchLeaf*>(ar.ReadObject(nullptr));
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->value, 5);
  ar.Close();
}

TEST(ArchiveErrors, DerivedClassIsAcceptedWhereItsBaseIsRequested) {
  TestTypes t;
  ArchDerivedLeaf d;
  d.value = 4;
  Bytes bytes = Save([&](VArchive& ar) { ar << &d << &d; }, &t.types);
  Load(
      bytes,
      [](VArchive& ar) {
        VTypedObject* o = ar.ReadObject(ArchLeaf::GetClassTypeId());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(static_cast<ArchLeaf*>(o)->value, 4);
        EXPECT_EQ(ar.ReadObject(ArchLeaf::GetClassTypeId()), o);
      },
      &t.types);
}

TEST(ArchiveErrors, RefTargetRequestedWhereTheStreamHoldsASenderReceiver) {
  TestTypes t;
  VSenderReceiver sender;
  Bytes bytes = Save([&](VArchive& ar) { ar << &sender; }, &t.types);
  MemoryInStream in(bytes);
  VArchive ar("scene", &in, &t.types, 64);
  try {
    ar.ReadObject(VRefTarget::GetClassTypeId());
    ADD_FAILURE() << "no exception";
  } catch (const VArchiveException& e) {
    EXPECT_EQ(e.m_iCode, VArchiveException::BadClass);
  }
  ar.Abort();
}

TEST(ArchiveErrors, WithoutTypeManagerNoClassCanBeRead) {
  TestTypes t;
  ArchLeaf leaf;
  Bytes bytes = Save([&](VArchive& ar) { ar << &leaf; }, &t.types);
  EXPECT_EQ(CodeOfRead(bytes, nullptr, nullptr), VArchiveException::BadClass);
}

TEST(ArchiveErrors, UnserializableClassIsRefusedBeforeAnythingIsWritten) {
  TestTypes t;
  ArchUnserializable object;
  MemoryOutStream out;
  VArchive ar("out", &out, &t.types, 64);
  EXPECT_THROW(ar << &object, VNotSupportedException);
  EXPECT_EQ(ar.Close(), 1);
  EXPECT_TRUE(out.bytes.empty());

  // Requesting the class while reading is refused the same way.
  MemoryInStream in(U32(0));
  VArchive reader("in", &in, &t.types, 64);
  EXPECT_THROW(reader.ReadObject(ArchUnserializable::GetClassTypeId()), VNotSupportedException);
  reader.Abort();
}

TEST(ArchiveErrors, ClassWithoutCreateFunctionGivesMemoryException) {
  TestTypes t;
  MemoryInStream in(NewClassTag("ArchNotCreatable", 1));
  VArchive ar("in", &in, &t.types, 64);
  EXPECT_THROW(ar.ReadObject(nullptr), VMemoryException);
  ar.Abort();
}

TEST(ArchiveErrors, ObjectReferenceWhereOnlyAClassTagMayStand) {
  TestTypes t;
  MemoryInStream in(U32(0));
  VArchive ar("in", &in, &t.types, 64);
  try {
    ar.SerializeClass(ArchLeaf::GetClassTypeId());
    ADD_FAILURE() << "no exception";
  } catch (const VArchiveException& e) {
    EXPECT_EQ(e.m_iCode, VArchiveException::BadIndex);
  }
  ar.Abort();
}

// A chain of nodes: each node's first reference is a new node of the same
// class, the last one's is null, and every second reference is null. Reading
// it nests nodes + 1 reads deep (the last is the null reference).
Bytes Chain(int nodes) {
  Bytes bytes = Cat({NewClassTag("ArchNode", 1), U32(0), U32(0)});
  const Bytes level = Cat({U32(0x80000001u), U32(0), U32(0)});
  for (int i = 1; i < nodes; ++i) bytes.insert(bytes.end(), level.begin(), level.end());
  for (int i = 0; i <= nodes; ++i) bytes.insert(bytes.end(), {0, 0, 0, 0});
  return bytes;
}

TEST(ArchiveErrors, NestingUpToTheReadLimitLoadsOneLevelMoreIsRefused) {
  // Reads nested inside each other's Serialize; deeper ones are refused
  // before they can overflow the stack of a small worker thread.
  constexpr int kReadDepthLimit = 256;
  TestTypes t;
  int nodes = 0;
  Load(
      Chain(kReadDepthLimit - 1),
      [&](VArchive& ar) {
        for (auto* n = static_cast<ArchNode*>(ar.ReadObject(ArchNode::GetClassTypeId())); n;
             n = static_cast<ArchNode*>(n->first)) {
          ++nodes;
        }
      },
      &t.types);
  EXPECT_EQ(nodes, kReadDepthLimit - 1);
  EXPECT_EQ(CodeOfRead(Chain(kReadDepthLimit), &t.types, nullptr), VArchiveException::Generic);
}

TEST(ArchiveErrors, CaughtExceptionKeepsCodeAndNameAfterTheArchiveIsGone) {
  TestTypes t;
  VArchiveException kept;
  EXPECT_EQ(kept.m_iCode, 0);
  {
    // Callers keep a copy of the exception past the archive and past the
    // text its name came from.
    std::string name = "scene.archive";
    MemoryInStream in(Cat({NewClassTag("ArchLeaf", 9), U32(42)}));
    VArchive ar(name.c_str(), &in, &t.types, 64);
    try {
      ar.ReadObject(nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const VArchiveException& e) {
      VArchiveException copy(e);
      kept = copy;
    }
    ar.Abort();
    name.assign(name.size(), 'x');
  }
  EXPECT_EQ(kept.m_iCode, VArchiveException::BadSchema);
  EXPECT_STREQ(kept.m_sArchiveName.AsChar(), "scene.archive");
  // There is no message text: the buffer is left as it was.
  char text[8] = "keep";
  EXPECT_EQ(kept.GetErrorMessage(text, sizeof(text), nullptr), 0);
  EXPECT_STREQ(text, "keep");

  try {
    VThrowArchiveException(5, "a.archive");
  } catch (const VArchiveException& e) {
    EXPECT_EQ(e.m_iCode, 5);
    EXPECT_STREQ(e.m_sArchiveName.AsChar(), "a.archive");
  }
  EXPECT_THROW(VThrowArchiveException(5, nullptr), VArchiveException);
  EXPECT_THROW(VThrowMemoryException(), VMemoryException);
  EXPECT_THROW(VThrowNotSupportedException(), VNotSupportedException);
}

}  // namespace
}  // namespace archtest
