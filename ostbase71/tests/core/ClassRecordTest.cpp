/*
 * Checks class records after registration: each sits in its module's linked list once, answers
 * questions about its ancestors and creates instances if its class allows it. Three small classes,
 * declared through the serial, dynamic and dyncreate macros, supply the records, and all of them
 * belong to one test module.
 */
#include "ostbase71/core/OstbaseMemory.h"
#include "ostbase71/core/VType.h"

#include <gtest/gtest.h>

namespace {

VModule g_testModule = {1,       1,       "TestModule", "Tests", "class records", nullptr,
                        nullptr, nullptr, nullptr,      nullptr, nullptr,         nullptr};

class CountingObject : public VTypedObject {
  V_DECLARE_SERIAL(CountingObject)
 public:
  void Initialize() override { ++initializeCalls; }
  int initializeCalls = 0;
};
V_IMPLEMENT_SERIAL(CountingObject, VTypedObject, 3, &g_testModule)

class AbstractThing : public VTypedObject {
  V_DECLARE_DYNAMIC(AbstractThing)
};
V_IMPLEMENT_DYNAMIC(AbstractThing, VTypedObject, &g_testModule)

class DerivedThing : public AbstractThing {
  V_DECLARE_DYNCREATE(DerivedThing)
};
V_IMPLEMENT_DYNCREATE(DerivedThing, AbstractThing, &g_testModule)

int CountInList(VModule& module, VType* t) {
  int n = 0;
  // Counts matches rather than stopping at the first, so a duplicate entry would show up in the
  // result.
  for (VType* e = module.GetTypeList(); e; e = e->m_pNextClass) n += (e == t);
  return n;
}

TEST(ClassRecords, RootMarkerIsReplacedByNullOnRegistration) {
  EXPECT_EQ(VTypedObject::classVTypedObject.GetParent(), nullptr);
  EXPECT_EQ(CountInList(g_OstbaseModule, &VTypedObject::classVTypedObject), 1);
  EXPECT_STREQ(g_OstbaseModule.m_lpszName, "Ostbase");
}

TEST(ClassRecords, RegisteringTwiceLeavesOneEntry) {
  g_testModule.RegisterKlass(&CountingObject::classCountingObject);
  // Records are chained through their own m_pNextClass, so linking one in twice could close the
  // chain into a loop that CountInList would never leave.
  V_REGISTER_CLASS again(&CountingObject::classCountingObject);
  EXPECT_EQ(CountInList(g_testModule, &CountingObject::classCountingObject), 1);
}

TEST(ClassRecords, DerivationFollowsTheBaseChainOnly) {
  VType* derived = DerivedThing::GetClassTypeId();
  EXPECT_EQ(derived->IsDerivedFrom(AbstractThing::GetClassTypeId()), 1);
  EXPECT_EQ(derived->IsDerivedFrom(VTypedObject::GetClassTypeId()), 1);
  // The test is strict: a class does not count as derived from itself, whereas IsOfType below does
  // accept the object's own class.
  EXPECT_EQ(derived->IsDerivedFrom(derived), 0);
  EXPECT_EQ(AbstractThing::GetClassTypeId()->IsDerivedFrom(derived), 0);
}

TEST(ClassRecords, CreateInstanceCallsInitializeAndRefusesAbstractClasses) {
  EXPECT_EQ(AbstractThing::GetClassTypeId()->CreateInstance(), nullptr);
  VTypedObject* o = CountingObject::GetClassTypeId()->CreateInstance();
  ASSERT_NE(o, nullptr);
  // CreateInstance itself must run Initialize, and exactly once; the test never calls it.
  EXPECT_EQ(static_cast<CountingObject*>(o)->initializeCalls, 1);
  EXPECT_EQ(o->IsOfType(CountingObject::GetClassTypeId()), 1);
  EXPECT_EQ(o->IsOfType(VTypedObject::GetClassTypeId()), 1);
  EXPECT_EQ(o->IsOfType(AbstractThing::GetClassTypeId()), 0);
  EXPECT_EQ(CountingObject::GetClassTypeId()->m_wSchema, 3);
  delete o;
}

}  // namespace
