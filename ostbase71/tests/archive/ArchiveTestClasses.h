// Small serializable classes for the archive tests, registered in their own
// module. Every instance is tracked so a test can free whatever a read
// created, also after a damaged stream stopped it halfway.
#pragma once

#include "ostbase71/Oadt/VString.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/messaging/VTypeManager.h"

#include <cstdint>
#include <set>

namespace archtest {

extern VModule g_archiveTestModule;

class Tracked : public VTypedObject {
 public:
  Tracked() { Live().insert(this); }
  ~Tracked() override { Live().erase(this); }
  static std::set<Tracked*>& Live();
  // Deletes every instance still alive.
  static void DeleteAll();
};

// Schema 2; stores one 32-bit value.
class ArchLeaf : public Tracked {
  V_DECLARE_SERIAL(ArchLeaf)
 public:
  void Serialize(VArchive& ar) override;
  int32_t value = 0;
};

// Derived from ArchLeaf; schema 1; adds a byte.
class ArchDerivedLeaf : public ArchLeaf {
  V_DECLARE_SERIAL(ArchDerivedLeaf)
 public:
  void Serialize(VArchive& ar) override;
  uint8_t extra = 0;
};

// Unrelated to ArchLeaf; schema 1; stores nothing.
class ArchOther : public Tracked {
  V_DECLARE_SERIAL(ArchOther)
};

// Schema 1; a value, a name and two references (any class), so graphs can
// share objects and form cycles.
class ArchNode : public Tracked {
  V_DECLARE_SERIAL(ArchNode)
 public:
  void Serialize(VArchive& ar) override;
  int32_t value = 0;
  VString name;
  VTypedObject* first = nullptr;
  VTypedObject* second = nullptr;
};

// Creatable but not serializable (schema 0xFFFF).
class ArchUnserializable : public Tracked {
  V_DECLARE_DYNCREATE(ArchUnserializable)
};

// Schema 1 but no create function: reading one cannot make an instance.
extern VType g_archNotCreatableType;

// A type manager that knows the test module and the library's own module.
class TestTypes {
 public:
  TestTypes() {
    types.RegisterModule(&g_OstbaseModule);
    types.RegisterModule(&g_archiveTestModule);
  }
  ~TestTypes() { Tracked::DeleteAll(); }
  VTypeManager types;
};

}  // namespace archtest
