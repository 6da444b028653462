/*
 * Checks the registry that maps names to class descriptors and to named objects, both without
 * regard to case. Descriptors stay the test's own and take themselves out when destroyed, while an
 * accepted object belongs to the registry, which deletes it. The fixture destroys the registry
 * around each test, and the next access makes an empty one. Listings reach the tests through a
 * callback that appends to a shared vector.
 */
#include "baselib/system/ClassRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global because the listing callback gets nothing but the line. Only SetUp clears it, so a test
// that lists twice sees both listings one after the other.
std::vector<std::string> g_lines;
void Collect(const char* line) {
  g_lines.emplace_back(line);
}

// Two distinct types, so that a dynamic_cast of a created object tells which descriptor made it.
struct Wait : RegisteredObject {};
struct Other : RegisteredObject {};

// Counts its destruction, to show who deletes it.
struct Tracked : RegisteredObject {
  explicit Tracked(int* destroyed) : destroyed(destroyed) {}
  ~Tracked() override { ++*destroyed; }
  int* destroyed;
};

class Registry : public testing::Test {
 protected:
  void SetUp() override {
    ClassRegistry::DestroyInstance();
    g_lines.clear();
  }
  void TearDown() override { ClassRegistry::DestroyInstance(); }
  // Asks for the instance on each call instead of keeping a reference, so a test can go on after
  // DestroyInstance with a new registry.
  ClassRegistry& registry() { return *ClassRegistry::GetInstance(); }
};

TEST_F(Registry, FirstRegistrationOfANameWinsInAnyCase) {
  BLClassDescriptorOf<Wait> first("EActionWait");
  BLClassDescriptorOf<Other> second("EACTIONWAIT");
  EXPECT_TRUE(registry().RegisterClass(&first));
  EXPECT_FALSE(registry().RegisterClass(&second));
  EXPECT_TRUE(registry().RegisterClass(&first));  // again: still one entry
  for (const char* name : {"EActionWait", "eactionwait", "EACTIONWAIT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(registry().FindClass(name), &first);
  }
  // The whole name has to match: a name one letter short finds nothing.
  EXPECT_EQ(registry().FindClass("EActionWai"), nullptr);
  EXPECT_EQ(registry().FindClass(nullptr), nullptr);
  registry().ListClasses(Collect);
  EXPECT_EQ(g_lines, std::vector<std::string>{"EActionWait"});

  RegisteredObject* made = registry().FindClass("eactionWAIT")->Create();
  ASSERT_NE(dynamic_cast<Wait*>(made), nullptr);
  // The object reports the spelling given to its descriptor, not the one used for the lookup.
  EXPECT_STREQ(made->GetTypeName().GetText(), "EActionWait");
  delete made;
}

// The refused duplicate used to take the first class's entry with it when it
// was unregistered or destroyed.
TEST_F(Registry, RefusedDuplicateLeavesTheFirstRegistered) {
  BLClassDescriptorOf<Wait> first("EActionWait");
  registry().RegisterClass(&first);
  {
    // The inner scope ends the duplicate while the first is still registered, so the lookup is
    // checked both after the explicit UnregisterClass and after the destructor.
    BLClassDescriptorOf<Other> duplicate("eactionwait");
    registry().RegisterClass(&duplicate);
    registry().UnregisterClass(&duplicate);
    EXPECT_EQ(registry().FindClass("EActionWait"), &first);
  }
  EXPECT_EQ(registry().FindClass("EActionWait"), &first);
  registry().UnregisterClass(&first);
  EXPECT_EQ(registry().FindClass("EActionWait"), nullptr);
}

TEST_F(Registry, DescriptorUnregistersOnDestructionAndOutlivesTheRegistry) {
  {
    BLClassDescriptorOf<Wait> local("EActionWait");
    registry().RegisterClass(&local);
  }
  EXPECT_EQ(registry().FindClass("EActionWait"), nullptr);

  auto* late = new BLClassDescriptorOf<Wait>("Late");
  registry().RegisterClass(late);
  ClassRegistry::DestroyInstance();
  delete late;  // the registry is gone: nothing to touch, nothing made
  // This call makes a new registry, which has to start without the class registered in the old
  // one.
  registry().ListClasses(Collect);
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(Registry, ListClassesInNameOrder) {
  registry().ListClasses(Collect);
  EXPECT_TRUE(g_lines.empty());
  BLClassDescriptorOf<Wait> beta("beta");
  BLClassDescriptorOf<Wait> alpha("Alpha");
  BLClassDescriptorOf<Wait> gamma("GAMMA");
  // Letters compare folded to lower case, so '_' comes before them.
  BLClassDescriptorOf<Wait> underscore("_x");
  for (ClassDescriptor* d : std::vector<ClassDescriptor*>{&beta, &alpha, &gamma, &underscore}) {
    registry().RegisterClass(d);
  }
  registry().ListClasses(Collect);
  // '_' is 0x5F, above 'Z' (0x5A) but below 'a' (0x61). Folding to upper case would put "_x" last
  // instead of first.
  EXPECT_EQ(g_lines, (std::vector<std::string>{"_x", "Alpha", "beta", "GAMMA"}));
}

TEST_F(Registry, RegistrationFunctionRegistersOnceAndMakesTheClass) {
  ClassDescriptor* descriptor = BLRegisterClass<Wait>("EActionWait");
  // A repeated call has to give back the same descriptor, so callers may keep the pointer.
  EXPECT_EQ(BLRegisterClass<Wait>("EActionWait"), descriptor);
  EXPECT_EQ(registry().FindClass("EACTIONWAIT"), descriptor);
  RegisteredObject* made = descriptor->Create();
  EXPECT_STREQ(made->GetTypeName().GetText(), "EActionWait");
  delete made;
}

TEST_F(Registry, NamedObjectsAreOwnedListedAndRemoved) {
  int destroyed = 0;
  auto* hose = new Tracked(&destroyed);
  auto* ladder = new Tracked(&destroyed);
  EXPECT_TRUE(registry().RegisterObject("Hose", "ECommandScript", hose));
  EXPECT_TRUE(registry().RegisterObject("ladder", "ECommandScript", ladder));
  // On the stack, so the registry must not delete it when it refuses it. It ends after the last
  // check, and its own destruction enters none of the counts below.
  Tracked refused(&destroyed);
  EXPECT_FALSE(registry().RegisterObject("HOSE", "other", &refused));  // the caller keeps it

  EXPECT_STREQ(registry().GetObjectName(ladder).GetText(), "ladder");
  // An object that is not registered has an empty name, not a null text.
  EXPECT_STREQ(registry().GetObjectName(&refused).GetText(), "");
  registry().ListObjects(Collect);
  EXPECT_EQ(g_lines, (std::vector<std::string>{"Hose ECommandScript;", "ladder ECommandScript;"}));

  // Removal by name ignores case as well: the object was registered as "Hose". Removing it deletes
  // it, which raises the count from 0 to 1.
  EXPECT_TRUE(registry().UnregisterObject("hose"));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(registry().UnregisterObject("hose"));
  EXPECT_FALSE(registry().UnregisterObject(&refused));
  EXPECT_TRUE(registry().UnregisterObject(ladder));
  EXPECT_EQ(destroyed, 2);

  // Left registered on purpose: destroying the registry deletes what it still owns, so the count
  // goes from 2 to 3.
  registry().RegisterObject("left", "over", new Tracked(&destroyed));
  ClassRegistry::DestroyInstance();
  EXPECT_EQ(destroyed, 3);
}

}  // namespace
