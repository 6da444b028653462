// Reads arbitrary bytes as an archive of object graphs with ReadObject. A
// damaged stream may only end in one of the archive's exceptions; it must
// never read outside a buffer, overflow the stack or leak.
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/OstbaseMemory.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostbase71/graphics/math/VMappingVertex.h"
#include "ostbase71/graphics/math/VVertex3f.h"

#include "ostbase71_test/MemoryStreams.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

VModule g_fuzzModule = {1,       1,       "ArchiveFuzz", "Fuzz",  "archive fuzz classes",
                        nullptr, nullptr, nullptr,       nullptr, nullptr,
                        nullptr, nullptr};

// Every instance is tracked so that whatever a failed read created is freed.
class Tracked : public VTypedObject {
 public:
  Tracked() { Live().insert(this); }
  ~Tracked() override { Live().erase(this); }
  static std::set<Tracked*>& Live() {
    static std::set<Tracked*> live;
    return live;
  }
};

// Values of every width and a class-checked reference.
class FuzzLeaf : public Tracked {
  V_DECLARE_SERIAL(FuzzLeaf)
 public:
  void Serialize(VArchive& ar) override {
    ar >> c >> s >> f >> d;
    ar >> vertex >> mapping;
  }
  char c = 0;
  short s = 0;
  float f = 0;
  double d = 0;
  VVertex3f vertex;
  VMappingVertex mapping;
};
V_IMPLEMENT_SERIAL(FuzzLeaf, VTypedObject, 1, &g_fuzzModule)

class FuzzDerived : public FuzzLeaf {
  V_DECLARE_SERIAL(FuzzDerived)
 public:
  void Serialize(VArchive& ar) override {
    FuzzLeaf::Serialize(ar);
    ar >> name;
  }
  VString name;
};
V_IMPLEMENT_SERIAL(FuzzDerived, FuzzLeaf, 2, &g_fuzzModule)

// A node with strings and references: one to any class, one that must be a
// leaf, and optionally a mapped self-reference.
class FuzzNode : public Tracked {
  V_DECLARE_SERIAL(FuzzNode)
 public:
  ~FuzzNode() override { OstbaseDealloc(raw); }
  void Serialize(VArchive& ar) override {
    unsigned char flags = 0;
    ar >> flags >> value;
    if (flags & 1) ar.MapObject(this);
    if (flags & 2) {
      OstbaseDealloc(raw);
      raw = nullptr;
      ar >> raw;
    }
    ar >> name;
    any = ar.ReadObject(nullptr);
    leaf = ar.ReadObject(FuzzLeaf::GetClassTypeId());
    if (flags & 4) ar.SerializeClass(FuzzLeaf::GetClassTypeId());
    if (flags & 8) {
      char block[40];
      ar.Read(block, sizeof(block));
    }
  }
  int value = 0;
  char* raw = nullptr;
  VString name;
  VTypedObject* any = nullptr;
  VTypedObject* leaf = nullptr;
};
V_IMPLEMENT_SERIAL(FuzzNode, VTypedObject, 1, &g_fuzzModule)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VTypeManager* types = [] {
    auto* t = new VTypeManager;
    t->RegisterModule(&g_fuzzModule);
    return t;
  }();
  // Delivered in uneven pieces so refills are exercised at every offset.
  test_support::MemoryInStream in(data, size, {.name = "fuzz", .unevenPieces = true});
  {
    VArchive ar("fuzz", &in, types, 32);
    try {
      for (int i = 0; i < 16; ++i) ar.ReadObject(nullptr);
      ar.Close();
    } catch (const VArchiveException&) {
      ar.Abort();
    } catch (const VMemoryException&) {
      ar.Abort();
    } catch (const VNotSupportedException&) {
      ar.Abort();
    }
  }
  std::vector<Tracked*> created(Tracked::Live().begin(), Tracked::Live().end());
  for (Tracked* t : created) delete t;
  return 0;
}
