// The archive forms of lists and messaging objects: the stored form of
// VStrList and the object-reference readers that check the class read.
#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VStrList.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71/messaging/VTypeManager.h"

#include "ostbase71_test/MemoryStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using test_support::Bytes;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

VModule g_formsModule = {1,       1,       "ArchiveForms", "Tests", "list archive tests",
                         nullptr, nullptr, nullptr,        nullptr, nullptr,
                         nullptr, nullptr};

// A serializable list class, as the parameter lists are.
class StoredList : public VPList {
  V_DECLARE_SERIAL(StoredList)
};
V_IMPLEMENT_SERIAL(StoredList, VPList, 1, &g_formsModule)

// Not a list; tracks its instances so a test can free one that a refused
// read created.
class NotAList : public VTypedObject {
  V_DECLARE_SERIAL(NotAList)
 public:
  NotAList() { Live().insert(this); }
  ~NotAList() override { Live().erase(this); }
  static std::set<NotAList*>& Live() {
    static std::set<NotAList*> live;
    return live;
  }
};
V_IMPLEMENT_SERIAL(NotAList, VTypedObject, 1, &g_formsModule)

class ArchiveForms : public testing::Test {
 protected:
  ArchiveForms() {
    types.RegisterModule(&g_OstbaseModule);
    types.RegisterModule(&g_formsModule);
  }

  Bytes Save(const std::function<void(VArchive&)>& write) {
    MemoryOutStream out;
    VArchive ar("forms", &out, &types, 256);
    write(ar);
    EXPECT_EQ(ar.Close(), 1);
    return out.bytes;
  }
  // Runs read; returns the code of a VArchiveException it threw, else 0.
  int Load(const Bytes& bytes, const std::function<void(VArchive&)>& read) {
    MemoryInStream in(bytes);
    VArchive ar("forms", &in, &types, 256);
    try {
      read(ar);
    } catch (const VArchiveException& e) {
      ar.Abort();
      return e.m_iCode;
    }
    ar.Close();
    return 0;
  }

  VTypeManager types;
};

Bytes U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
Bytes Text(const char* s) {
  return Bytes(s, s + strlen(s));
}

std::vector<std::string> Strings(const VStrList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetLength(); ++i) out.push_back(list[i] ? list[i] : "<null>");
  return out;
}

TEST_F(ArchiveForms, StrListStoresCountThenStringsAndRoundTrips) {
  VStrList list;
  list.AddString("alpha");
  list.AddString("be");
  const Bytes stored = Save([&](VArchive& ar) { ar << list; });
  EXPECT_EQ(stored, Cat({U32(2), U32(5), Text("alpha"), U32(2), Text("be")}));

  VStrList loaded;
  ASSERT_EQ(Load(stored, [&](VArchive& ar) { ar >> loaded; }), 0);
  EXPECT_EQ(Strings(loaded), (std::vector<std::string>{"alpha", "be"}));
  EXPECT_EQ(Save([&](VArchive& ar) { ar << &loaded; }), stored);

  // Loading into a list that holds entries appends behind them.
  VStrList existing;
  existing.AddString("first");
  ASSERT_EQ(Load(stored, [&](VArchive& ar) { ar >> &existing; }), 0);
  EXPECT_EQ(Strings(existing), (std::vector<std::string>{"first", "alpha", "be"}));
}

TEST_F(ArchiveForms, StrListKeepsEmptyAndNullStringsReadFromAStream) {
  const Bytes stored = Cat({U32(3), U32(0), U32(0xFFFFFFFFu), U32(1), Text("z")});
  VStrList loaded;
  ASSERT_EQ(Load(stored, [&](VArchive& ar) { ar >> loaded; }), 0);
  EXPECT_EQ(Strings(loaded), (std::vector<std::string>{"", "<null>", "z"}));
  // They are stored again as they came.
  EXPECT_EQ(Save([&](VArchive& ar) { ar << loaded; }), stored);
  // A copy keeps the empty and the null entry apart: it is stored the same.
  VStrList copy(loaded);
  EXPECT_EQ(Strings(copy), (std::vector<std::string>{"", "<null>", "z"}));
  EXPECT_EQ(Save([&](VArchive& ar) { ar << copy; }), stored);
}

TEST_F(ArchiveForms, StrListCountBeyondTheStreamEndsInEndOfFile) {
  // Claims a million strings but holds one: no allocation by the claim, the
  // string read is kept and owned by the list.
  const Bytes stored = Cat({U32(1000000), U32(1), Text("a")});
  VStrList loaded;
  EXPECT_EQ(Load(stored, [&](VArchive& ar) { ar >> loaded; }), VArchiveException::EndOfFile);
  EXPECT_EQ(Strings(loaded), std::vector<std::string>{"a"});
}

TEST_F(ArchiveForms, MessagingReferencesAcceptTheirClassAndDerivedOnes) {
  VTypedObject* target = VRefTarget::GetClassTypeId()->CreateInstance();
  VTypedObject* plain = VSenderReceiver::GetClassTypeId()->CreateInstance();
  const Bytes targetBytes = Save([&](VArchive& ar) { ar << target; });
  const Bytes plainBytes = Save([&](VArchive& ar) { ar << plain; });
  delete target;
  delete plain;

  VRefTarget* asTarget = nullptr;
  ASSERT_EQ(Load(targetBytes, [&](VArchive& ar) { ar >> asTarget; }), 0);
  ASSERT_NE(asTarget, nullptr);
  EXPECT_EQ(asTarget->GetTypeId(), VRefTarget::GetClassTypeId());
  EXPECT_EQ(asTarget->GetRefCount(), 0);
  delete asTarget;

  VSenderReceiver* asSender = nullptr;
  ASSERT_EQ(Load(targetBytes, [&](VArchive& ar) { ar >> asSender; }), 0);
  ASSERT_NE(asSender, nullptr);
  EXPECT_EQ(asSender->GetTypeId(), VRefTarget::GetClassTypeId());
  delete asSender;

  // A plain sender is not a reference target: refused before it is created.
  asTarget = nullptr;
  EXPECT_EQ(Load(plainBytes, [&](VArchive& ar) { ar >> asTarget; }), VArchiveException::BadClass);
  EXPECT_EQ(asTarget, nullptr);
}

TEST_F(ArchiveForms, ListReferenceRefusesAnObjectOfAnotherClass) {
  StoredList list;
  NotAList other;
  const Bytes listBytes = Save([&](VArchive& ar) { ar << &list; });
  const Bytes otherBytes = Save([&](VArchive& ar) { ar << &other; });

  VPList* read = nullptr;
  ASSERT_EQ(Load(listBytes, [&](VArchive& ar) { ar >> read; }), 0);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetTypeId(), StoredList::GetClassTypeId());
  delete read;

  read = reinterpret_cast<VPList*>(&other);  // must not keep a stale value
  EXPECT_EQ(Load(otherBytes, [&](VArchive& ar) { ar >> read; }), VArchiveException::BadClass);
  EXPECT_EQ(read, nullptr);
  // The refused object was created by the read and belongs to the caller.
  for (NotAList* o : std::set<NotAList*>(NotAList::Live())) {
    if (o != &other) delete o;
  }

  VTypedObject* any = nullptr;
  ASSERT_EQ(Load(otherBytes, [&](VArchive& ar) { ar >> any; }), 0);
  EXPECT_EQ(any->GetTypeId(), NotAList::GetClassTypeId());
  delete any;
}

}  // namespace
