/*
 * Creates, saves, reads and frees parameter containers, and watches for objects left alive or
 * freed twice. Save writes objects into a byte string through one archive, Load reads them back
 * and turns an archive exception into its code, and Drop releases what was read. Types registers a
 * counting description class ahead of the library's, so the live counters of descriptions and
 * vehicles tell whether a read cleaned up. The damage tests cut the stream, or plant a wrong
 * pointer in a block while it is saved, and expect the read to fail without leaving anything
 * behind.
 */
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostbase71/params/VCompositeParam.h"
#include "ostbase71/params/VParamArray.h"
#include "ostbase71/params/VParamContainer.h"
#include "params/ParamTestSupport.h"
#include "ostbase71_test/MemoryStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace param_container_test {

using test_support::Bytes;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

namespace {

// The container classes below belong to this module, and their changes are sent through its
// parameter broadcaster, on which some tests listen.
VModule g_containerTestModule = {1,
                                 1,
                                 "ParamContainerTests",
                                 "Tests",
                                 "containers",
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
VModuleCleanup g_containerTestCleanup(&g_containerTestModule);

// Counts its instances, so that tests see what a read left alive.
class Vehicle : public VParamContainer {
  V_DECLARE_PARAM_CONTAINER(Vehicle)
 public:
  // Same order as Vehicle_desc. The base container has no parameters, so these start at 0.
  enum { kSpeed, kGear, kName, kSub, kLink, kList };
  Vehicle() { ++s_live; }
  ~Vehicle() override { --s_live; }
  // Notes the parameter, which is null for the single call after a read, and then passes it on so
  // that the base class still does its part.
  void OnParamChange(VParam* p) override {
    s_changes.push_back(p);
    VParamContainer::OnParamChange(p);
  }
  static int s_live;
  // Shared by every Vehicle and not emptied by the class, so a test clears it right before the
  // calls it wants to watch.
  static std::vector<VParam*> s_changes;  // what the hook heard
};
int Vehicle::s_live = 0;
std::vector<VParam*> Vehicle::s_changes;
// Sub, Link and List have no default; a default on a composite would end the declaration at that
// point. Sub starts without parameters of its own, and tests append them at run time.
VParamDesc Vehicle::Vehicle_desc(V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Speed", V_PARAM_DEFAULT,
                                 1.5, V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Gear", V_PARAM_DEFAULT,
                                 2, V_PARAM_MIN, 0, V_PARAM_MAX, 5, V_PARAM_TYPE, VPT_STRING,
                                 V_PARAM_NAME, "Name", V_PARAM_DEFAULT, "car", V_PARAM_TYPE,
                                 VPT_COMPOSITE, V_PARAM_NAME, "Sub", V_PARAM_TYPE, VPT_PCOBJECT,
                                 V_PARAM_NAME, "Link", V_PARAM_TYPE, VPT_ARRAY, V_PARAM_NAME,
                                 "List", V_PARAM_END);
V_IMPLEMENT_PARAM_CONTAINER(Vehicle, VParamContainer, 1, &g_containerTestModule)

class Truck : public Vehicle {
  V_DECLARE_PARAM_CONTAINER(Truck)
 public:
  // Base parameters come first in the full description, so Load follows List: 5 + 1 = 6. A
  // parameter added to the end of Vehicle must move this along.
  enum { kLoad = Vehicle::kList + 1 };
};
VParamDesc Truck::Truck_desc(V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Load", V_PARAM_DEFAULT, 8.0,
                             V_PARAM_END);
V_IMPLEMENT_PARAM_CONTAINER(Truck, Vehicle, 1, &g_containerTestModule)

// Two versions of one class; the stored class name of the first is turned
// into the second's to read an old archive with the new class.
class ShapeV1 : public VParamContainer {
  V_DECLARE_PARAM_CONTAINER(ShapeV1)
 public:
  // The description of every block written or read, per event.
  static std::vector<std::pair<SerializeEvent, VParamDesc*>> s_seen;

 protected:
  // Runs for writing as well as reading, so the list also holds what a Save left in it. A missing
  // block is noted as a null description.
  void ParamSerializeCallback(SerializeEvent event, VArchive&, VParamBlock* block) override {
    s_seen.emplace_back(event, block ? block->GetDescription() : nullptr);
  }
};
std::vector<std::pair<SerializeEvent, VParamDesc*>> ShapeV1::s_seen;
// Indexes here are A 0, B 1 and Level 2. The second version has Level at 0 and as a float, so
// copying by index instead of by name would give wrong values.
VParamDesc ShapeV1::ShapeV1_desc(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_TYPE, VPT_FLOAT,
                                 V_PARAM_NAME, "B", V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Level",
                                 V_PARAM_END);
V_IMPLEMENT_PARAM_CONTAINER(ShapeV1, VParamContainer, 1, &g_containerTestModule)

class ShapeV2 : public VParamContainer {
  V_DECLARE_PARAM_CONTAINER(ShapeV2)
};
// C is new in this version and has the default 7, which must survive the reading of an old stream
// that knows no C.
VParamDesc ShapeV2::ShapeV2_desc(V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Level", V_PARAM_TYPE,
                                 VPT_FLOAT, V_PARAM_NAME, "B", V_PARAM_TYPE, VPT_INT, V_PARAM_NAME,
                                 "C", V_PARAM_DEFAULT, 7, V_PARAM_END);
V_IMPLEMENT_PARAM_CONTAINER(ShapeV2, VParamContainer, 1, &g_containerTestModule)

// Stands in for the library's description class when archives are read, so
// that tests count the descriptions a read makes and frees.
VModule g_countedDescModule = {1,
                               1,
                               "CountedDescriptions",
                               "Tests",
                               "descriptions",
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr};
// The counter goes up and down with the objects, so after a read it tells how many descriptions
// the archive still keeps.
class CountedDesc : public VParamDesc {
 public:
  CountedDesc() { ++s_live; }
  ~CountedDesc() override { --s_live; }
  static VTypedObject* Create() { return new CountedDesc; }
  static int s_live;
};
int CountedDesc::s_live = 0;
// The record bears the name "VParamDesc", the one found in the stream, so a manager that knows
// this record calls Create above and gets a CountedDesc.
VType g_countedDescRecord = {"VParamDesc",
                             &CountedDesc::Create,
                             sizeof(CountedDesc),
                             1,
                             &VParamDesc::classVParamDesc,
                             &g_countedDescModule,
                             nullptr,
                             nullptr,
                             0,
                             nullptr};
V_REGISTER_CLASS g_registerCountedDesc(&g_countedDescRecord);

// Registration order matters, since two modules offer a class of the same name. Archives receive a
// plain pointer to the manager, so this object has to outlive them.
struct Types {
  Types() {
    manager.RegisterModule(&g_countedDescModule);  // first: its "VParamDesc" wins
    manager.RegisterModule(&g_containerTestModule);
    manager.RegisterModule(&g_OstbaseModule);
  }
  VTypeManager manager;
};

// Goes through the type record because a container made that way has its block and defaults at
// once, while one made with new has no block until asked. The reference count starts at 0: the
// caller may delete the object, or hand it to a link that then holds it.
Vehicle* NewVehicle() {
  return static_cast<Vehicle*>(Vehicle::classVehicle.CreateInstance());
}

// Writing all objects through one archive lets later ones refer back to what is already stored,
// such as a shared description. The bytes are taken after Close, and the objects stay with the
// caller.
Bytes Save(const std::vector<VTypedObject*>& objects, VTypeManager* types) {
  MemoryOutStream out;
  VArchive ar("containers", &out, types, 4096);
  for (VTypedObject* o : objects) ar.WriteObject(o);
  EXPECT_EQ(ar.Close(), 1);
  return out.bytes;
}

// Reads count objects; the archive exception code, or 0. The archive is
// closed in both cases, which frees the descriptions read.
int Load(const Bytes& bytes, VTypeManager* types, int count, std::vector<VTypedObject*>& read) {
  MemoryInStream in(bytes);
  VArchive ar("containers", &in, types, 64);
  int code = 0;
  // Objects finished before a failure are already in the list, and the failing one is not, since
  // push_back runs after ReadObject returns. The caller therefore has to Drop the list after a
  // failure too.
  try {
    for (int i = 0; i < count; ++i)
      read.push_back(ar.ReadObject(&VParamContainer::classVParamContainer));
  } catch (const VArchiveException& e) {
    code = e.m_iCode;
  }
  ar.Close();
  return code;
}

// Steps on by one byte after a match, so overlapping matches count as well: "aa" occurs twice in
// "aaa".
size_t Occurrences(const Bytes& bytes, const std::string& text) {
  size_t n = 0;
  auto at = bytes.begin();
  while ((at = std::search(at, bytes.end(), text.begin(), text.end())) != bytes.end()) {
    ++n;
    ++at;
  }
  return n;
}

// Overwrites the first match in place. Both names must have the same length, or bytes after the
// name are overwritten or remnants stay, and the stored length no longer fits.
void Rename(Bytes& bytes, const std::string& from, const std::string& to) {
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  // ASSERT leaves only this function, not the test that called it; it keeps the copy below from
  // writing at the end of the bytes.
  ASSERT_NE(at, bytes.end());
  std::copy(to.begin(), to.end(), at);
}

// Drops what the test holds; the objects are counted, so releasing deletes.
void Drop(std::vector<VTypedObject*>& objects) {
  for (VTypedObject* o : objects) {
    auto* c = static_cast<VParamContainer*>(o);
    if (!c) continue;
    // An object fresh from a read has count 0, so going to 1 and back is what deletes it. If a
    // link also holds the object, its count stays above 0 and it survives until the link lets go.
    c->AddRef();
    c->Release();
  }
  // Emptied so that the same list can take a further read and hold no pointers to deleted objects.
  objects.clear();
}

}  // namespace

TEST(ParamContainer, ObjectsMadeThroughTheirRecordStartWithTheDefaults) {
  Vehicle* v = NewVehicle();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetFloat(Vehicle::kSpeed), 1.5f);
  EXPECT_EQ(v->GetInt(Vehicle::kGear), 2);
  VString name;
  v->GetString(Vehicle::kName, name, nullptr);
  EXPECT_STREQ(name.AsChar(), "car");
  EXPECT_NE(v->GetParamBlock()->GetCompositeParam(Vehicle::kSub), nullptr);
  EXPECT_EQ(v->GetParamBlock()->GetOwner(), v);
  // Names are found regardless of case: "gear" finds Gear.
  EXPECT_EQ(v->FindParam("gear"), Vehicle::kGear);
  delete v;

  // A derived class has its base's parameters first.
  std::unique_ptr<VTypedObject> t(Truck::classTruck.CreateInstance());
  auto* truck = static_cast<Truck*>(t.get());
  // The full description spans both classes, 6 + 1 = 7 parameters, and its order gives the indexes
  // for the getters. GetParamDesc has just the one that Truck adds.
  EXPECT_EQ(truck->GetFullParamDesc()->GetNumParam(), Truck::kLoad + 1);
  EXPECT_EQ(truck->GetParamDesc()->GetNumParam(), 1);
  EXPECT_EQ(truck->GetFloat(Truck::kLoad), 8.0f);
  EXPECT_EQ(truck->GetInt(Vehicle::kGear), 2);

  // The plain container has an empty description.
  std::unique_ptr<VTypedObject> plain(VParamContainer::classVParamContainer.CreateInstance());
  EXPECT_EQ(static_cast<VParamContainer*>(plain.get())->GetParamBlock()->GetNumParam(), 0);
}

TEST(ParamContainer, UpdateFlagsSilenceTheHookButNotTheModuleChannel) {
  std::unique_ptr<Vehicle> v(NewVehicle());
  VReceiver own;
  VReceiver channel;
  int ownMessages = 0;
  int channelMessages = 0;
  // The lambda captures nothing; the counter reaches it as user data of the receiver.
  own.SetCallback([](VReceiver* r) { ++*static_cast<int*>(r->GetUserData()); }, &ownMessages);
  channel.SetCallback([](VReceiver* r) { ++*static_cast<int*>(r->GetUserData()); },
                      &channelMessages);
  own.Enable();
  channel.Enable();
  v->AddReceiver(&own);
  // The broadcaster belongs to the module and hears every container of it, whereas the first
  // receiver is attached to this one vehicle.
  g_containerTestModule.GetParamBroadcaster()->Add(&channel);

  v->SetInt(Vehicle::kGear, 3);
  EXPECT_EQ(ownMessages, 1);
  EXPECT_EQ(own.GetLastMessage(), 0);
  EXPECT_EQ(own.GetLastData(), v->GetParamBlock()->GetParam(Vehicle::kGear));
  EXPECT_EQ(channelMessages, 2);  // before and after

  // Returns the flags in force before, here the 1 a new container starts with.
  EXPECT_EQ(v->SetParamUpdateFlags(0), 1);
  // The receiver on the vehicle stays at 1 message, the channel goes from 2 to 4, and the value is
  // stored all the same.
  v->SetInt(Vehicle::kGear, 4);
  EXPECT_EQ(ownMessages, 1);
  EXPECT_EQ(channelMessages, 4);
  EXPECT_EQ(v->GetInt(Vehicle::kGear), 4);

  // The broadcaster outlives this test and the receiver is a local, so it must be taken off before
  // it goes out of scope.
  g_containerTestModule.GetParamBroadcaster()->Remove(&channel);
  v->RemoveReceiver(&own);
}

TEST(ParamContainer, ContainersRoundTripWithCompositesButNotArrays) {
  Types types;
  Vehicle* v = NewVehicle();
  v->SetFloat(Vehicle::kSpeed, 4.25f);
  v->SetString(Vehicle::kName, "fire engine", nullptr);
  VCompositeParam* sub = v->GetParamBlock()->GetCompositeParam(Vehicle::kSub);
  // Passes to the description with Append; the test does not delete it.
  auto* pressure = new VParam;
  pressure->m_eType = VPT_FLOAT;
  pressure->m_sLongName.SetString("Pressure", true);
  sub->GetDescription()->Append(pressure, sub->GetBlock(), 0);
  // The dot leads into the composite, which is why a declared name may not contain one.
  ASSERT_EQ(v->GetParamBlock()->SetString("Sub.Pressure", "6.5"), 1);
  Vehicle* other = NewVehicle();
  // The link takes the only reference to the second vehicle, so deleting v at the end frees both.
  v->SetPCObject(Vehicle::kLink, other);
  float items[2] = {1, 2};
  v->GetParamBlock()->GetArrayParam(Vehicle::kList)->SetArray(2, items, VPT_FLOAT);

  const Bytes bytes = Save({v}, &types.manager);
  std::vector<VTypedObject*> read;
  ASSERT_EQ(Load(bytes, &types.manager, 1, read), 0);
  auto* back = static_cast<Vehicle*>(read[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFloat(Vehicle::kSpeed), 4.25f);
  VString text;
  back->GetString(Vehicle::kName, text, nullptr);
  EXPECT_STREQ(text.AsChar(), "fire engine");
  back->GetParamBlock()->GetString("Sub.Pressure", text);
  EXPECT_STREQ(text.AsChar(), "6.5");
  ASSERT_NE(back->GetPCObject(Vehicle::kLink), nullptr);
  // A count of 1 means that only the value in the container read holds the object: the temporary
  // block used for reading has let go of its reference.
  EXPECT_EQ(back->GetPCObject(Vehicle::kLink)->GetRefCount(), 1);
  EXPECT_EQ(back->GetParamBlock()->GetArrayParam(Vehicle::kList)->GetItemCount(), 0);
  // Closed, the archive freed every description read: the values copied in
  // hold copies of their own.
  EXPECT_EQ(CountedDesc::s_live, 0);

  // Stored again, the values give the same bytes but the array, which is
  // never stored anyway.
  EXPECT_EQ(Save({back}, &types.manager), bytes);
  Drop(read);
  EXPECT_EQ(CountedDesc::s_live, 0);
  delete v;
  // Covers four vehicles: the two made here and the two read back.
  EXPECT_EQ(Vehicle::s_live, 0);
}

TEST(ParamContainer, DescriptionSharedByTwoContainersIsStoredOnceAndFreedAtClose) {
  Types types;
  std::unique_ptr<VTypedObject> a(ShapeV1::classShapeV1.CreateInstance());
  std::unique_ptr<VTypedObject> b(ShapeV1::classShapeV1.CreateInstance());
  // A value in the second container shows later that sharing a description does not mean sharing
  // values.
  static_cast<ShapeV1*>(b.get())->SetInt(2, 5);
  const Bytes bytes = Save({a.get(), b.get()}, &types.manager);
  // The parameter name stands in the stream once, so the second block refers back to the
  // description stored with the first.
  EXPECT_EQ(Occurrences(bytes, "Level"), 1u);

  // Drops the events that Save has just caused, so the four counted below come from reading alone.
  ShapeV1::s_seen.clear();
  MemoryInStream in(bytes);
  std::vector<VTypedObject*> read;
  {
    VArchive ar("containers", &in, &types.manager, 64);
    read.push_back(ar.ReadObject(&ShapeV1::classShapeV1));
    read.push_back(ar.ReadObject(&ShapeV1::classShapeV1));
    // Two containers were read but one description is alive, and the archive keeps it until it is
    // closed.
    EXPECT_EQ(CountedDesc::s_live, 1);
    ar.Close();
    EXPECT_EQ(CountedDesc::s_live, 0);
  }
  // Both temporary blocks were laid out from the one stored description.
  ASSERT_EQ(ShapeV1::s_seen.size(), 4u);
  // Each container gives a BEFORE and an AFTER, hence 2 * 2 = 4 entries.
  EXPECT_EQ(ShapeV1::s_seen[0].first, SERIALIZE_BEFORE);
  EXPECT_EQ(ShapeV1::s_seen[1].first, SERIALIZE_AFTER);
  EXPECT_NE(ShapeV1::s_seen[0].second, nullptr);
  // Equal pointers, not just equal contents, show that the second block did not get a description
  // of its own.
  for (const auto& seen : ShapeV1::s_seen) EXPECT_EQ(seen.second, ShapeV1::s_seen[0].second);
  EXPECT_EQ(static_cast<ShapeV1*>(read[1])->GetInt(2), 5);
  Drop(read);
}

TEST(ParamContainer, DescriptionsReadAreFreedWhenTheArchiveIsAbortedOrDropped) {
  Types types;
  std::unique_ptr<VTypedObject> a(ShapeV1::classShapeV1.CreateInstance());
  const Bytes bytes = Save({a.get()}, &types.manager);
  for (bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "aborted" : "destroyed without Close");
    MemoryInStream in(bytes);
    std::vector<VTypedObject*> read;
    {
      VArchive ar("containers", &in, &types.manager, 64);
      read.push_back(ar.ReadObject(&ShapeV1::classShapeV1));
      EXPECT_EQ(CountedDesc::s_live, 1);
      // The first pass frees the description through Abort. The second leaves that to the end of
      // the scope, where the destructor has to do it.
      if (abort) {
        ar.Abort();
        EXPECT_EQ(CountedDesc::s_live, 0);
      }
    }
    EXPECT_EQ(CountedDesc::s_live, 0);
    // The containers are released after the archive is gone, so they must not depend on a
    // description it owned.
    Drop(read);
  }
}

TEST(ParamContainer, ReadingCopiesValuesInByNameAcrossVersions) {
  Types types;
  std::unique_ptr<VTypedObject> old(ShapeV1::classShapeV1.CreateInstance());
  auto* v1 = static_cast<ShapeV1*>(old.get());
  v1->SetInt(0, 4);       // A, which the new version dropped
  v1->SetFloat(1, 2.5f);  // B, kept
  v1->SetInt(2, 3);       // Level, now a float
  Bytes bytes = Save({v1}, &types.manager);
  // Both names have seven letters, so the swap leaves the rest of the stream in place.
  Rename(bytes, "ShapeV1", "ShapeV2");

  std::vector<VTypedObject*> read;
  ASSERT_EQ(Load(bytes, &types.manager, 1, read), 0);
  auto* v2 = static_cast<ShapeV2*>(read[0]);
  ASSERT_TRUE(v2->IsOfType(&ShapeV2::classShapeV2));
  // Index 0 was A with 4 in the old class. Getting 3.0 shows that Level was looked up by name and
  // then converted from int to float.
  EXPECT_EQ(v2->GetFloat(0), 3.0f);  // "3" read as a float
  EXPECT_EQ(v2->GetFloat(1), 2.5f);
  EXPECT_EQ(v2->GetInt(2), 7);  // new: its default
  Drop(read);
}

TEST(ParamContainer, ReadingSilencesTheHookAndCallsItOnceAfterwards) {
  Types types;
  std::unique_ptr<Vehicle> v(NewVehicle());
  v->SetInt(Vehicle::kGear, 1);
  const Bytes bytes = Save({v.get()}, &types.manager);

  VReceiver channel;
  int changes = 0;
  channel.SetCallback([](VReceiver* r) { ++*static_cast<int*>(r->GetUserData()); }, &changes);
  channel.Enable();
  g_containerTestModule.GetParamBroadcaster()->Add(&channel);
  // Cleared after the original was changed and saved, so what remains is the work of the read.
  Vehicle::s_changes.clear();
  std::vector<VTypedObject*> read;
  ASSERT_EQ(Load(bytes, &types.manager, 1, read), 0);
  g_containerTestModule.GetParamBroadcaster()->Remove(&channel);
  auto* back = static_cast<Vehicle*>(read[0]);
  EXPECT_GT(changes, 0);  // the values were copied in through the setters
  // One entry, and a null one: single parameters were silenced during the copying, and one call
  // then stands for the whole change.
  EXPECT_EQ(Vehicle::s_changes, std::vector<VParam*>{nullptr});
  EXPECT_EQ(back->GetParamUpdateFlags(), 1);  // restored after the read
  EXPECT_EQ(back->GetInt(Vehicle::kGear), 1);
  Drop(read);
}

TEST(ParamContainer, CloneOfADerivedClassIsAPlainContainerWithItsValues) {
  std::unique_ptr<VTypedObject> t(Truck::classTruck.CreateInstance());
  auto* truck = static_cast<Truck*>(t.get());
  truck->SetFloat(Truck::kLoad, 12.0f);
  std::unique_ptr<VParamContainer> copy(truck->Clone());
  ASSERT_NE(copy, nullptr);
  // The copy loses the class but keeps the full description, so the index 6 of Load still works on
  // it.
  EXPECT_EQ(copy->GetTypeId(), &VParamContainer::classVParamContainer);
  EXPECT_EQ(copy->GetFloat(Truck::kLoad), 12.0f);
  // The block of the copy must report to the copy; with the old owner, changes to the copy would
  // be told to truck.
  EXPECT_EQ(copy->GetParamBlock()->GetOwner(), copy.get());
  EXPECT_EQ(copy->GetParamUpdateFlags(), 1);
  copy->SetFloat(Truck::kLoad, 1.0f);
  EXPECT_EQ(truck->GetFloat(Truck::kLoad), 12.0f);
}

TEST(ParamContainer, ForwardersOfAContainerWithoutBlockDoNothing) {
  struct Bare : VParamContainer {};
  Bare bare;  // made with new or on the stack: no block until asked
  // The forwarders answer 0, or -1 for a name not found, instead of creating a block.
  EXPECT_EQ(bare.GetInt(0), 0);
  EXPECT_EQ(bare.SetString(0, "1", nullptr), 0);
  EXPECT_EQ(bare.FindParam("x"), -1);
  // Has to stay last, because this call creates the block and the checks above need a container
  // without one.
  EXPECT_NE(bare.GetParamBlock(), nullptr);
}

// Every cut of a stream of two containers is refused with an archive
// exception and leaves no description or container behind.
TEST(ParamContainerDamage, EveryCutOfTheStreamIsRefusedAndFreesWhatItRead) {
  Types types;
  std::unique_ptr<Vehicle> a(NewVehicle());
  std::unique_ptr<Vehicle> b(NewVehicle());
  Vehicle* linked = NewVehicle();
  // Gives the stream a nested container, so cuts also fall inside an object read on behalf of
  // another. The link owns it from here on.
  b->SetPCObject(Vehicle::kLink, linked);
  const Bytes bytes = Save({a.get(), b.get()}, &types.manager);
  // Counts the three vehicles made above, which live on through the whole loop.
  const int liveBefore = Vehicle::s_live;
  // Runs from the empty stream to one byte short of the whole; the complete stream would be
  // accepted.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<VTypedObject*> read;
    EXPECT_NE(Load(Bytes(bytes.begin(), bytes.begin() + cut), &types.manager, 2, read), 0);
    Drop(read);
    // Checked after every cut, so a leak is reported with the length that caused it and does not
    // hide in a later sum.
    EXPECT_EQ(CountedDesc::s_live, 0);
    EXPECT_EQ(Vehicle::s_live, liveBefore);
  }
}

// A composite handed to two blocks by a back-reference would be deleted by
// both; the second is refused.
TEST(ParamContainerDamage, CompositeReferencedByTwoContainersIsRefused) {
  Types types;
  std::unique_ptr<Vehicle> a(NewVehicle());
  std::unique_ptr<Vehicle> b(NewVehicle());
  VParamBlock* blockB = b->GetParamBlock();
  void* slot = blockB->GetParamPtr(blockB->GetParam(Vehicle::kSub));
  VCompositeParam* own = blockB->GetCompositeParam(Vehicle::kSub);
  VCompositeParam* shared = a->GetParamBlock()->GetCompositeParam(Vehicle::kSub);
  // Writes the pointer straight into the block's memory. A setter is avoided on purpose, since the
  // block must not delete or copy anything here.
  std::memcpy(slot, &shared, sizeof shared);
  const Bytes bytes = Save({a.get(), b.get()}, &types.manager);
  // Put back before the vehicles are destroyed, or the composite of a would be deleted twice and
  // that of b not at all.
  std::memcpy(slot, &own, sizeof own);

  std::vector<VTypedObject*> read;
  EXPECT_EQ(Load(bytes, &types.manager, 2, read), VArchiveException::BadIndex);
  Drop(read);
  EXPECT_EQ(CountedDesc::s_live, 0);
}

// A composite whose own block holds it would own itself.
TEST(ParamContainerDamage, CompositeInsideItselfIsRefused) {
  Types types;
  std::unique_ptr<Vehicle> v(NewVehicle());
  VCompositeParam* sub = v->GetParamBlock()->GetCompositeParam(Vehicle::kSub);
  auto* inner = new VParam;
  inner->m_eType = VPT_COMPOSITE;
  inner->m_sLongName.SetString("Inner", true);
  // Gives Sub a composite of its own, which supplies the slot that is then pointed back at Sub.
  sub->GetDescription()->Append(inner, sub->GetBlock(), 0);
  VParamBlock* subBlock = sub->GetBlock();
  void* slot = subBlock->GetParamPtr(subBlock->GetParam(0));
  VCompositeParam* own = subBlock->GetCompositeParam(0);
  std::memcpy(slot, &sub, sizeof sub);
  const Bytes bytes = Save({v.get()}, &types.manager);
  // Restored before v goes, since destroying a composite that contains itself would come back to
  // the same object.
  std::memcpy(slot, &own, sizeof own);

  std::vector<VTypedObject*> read;
  EXPECT_EQ(Load(bytes, &types.manager, 1, read), VArchiveException::BadIndex);
  Drop(read);
  EXPECT_EQ(CountedDesc::s_live, 0);
}

// A container whose values refer to itself and whose stream then breaks off:
// releasing the values read must not delete it while it is being read.
TEST(ParamContainerDamage, ContainerReferringToItselfInACutStreamIsFreedOnce) {
  Types types;
  Vehicle* v = NewVehicle();
  // Holds v for the time of the ring: the count goes to 1 here and to 2 with the link. Clearing
  // the link leaves 1, so v is not deleted in the middle of that call, and Release then frees it.
  v->AddRef();
  v->SetPCObject(Vehicle::kLink, v);
  const Bytes bytes = Save({v}, &types.manager);
  v->SetPCObject(Vehicle::kLink, nullptr);
  v->Release();

  // Taken after v is gone, so the count leaves out the original.
  const int liveBefore = Vehicle::s_live;
  // Cut inside the flag words that follow the values.
  std::vector<VTypedObject*> read;
  EXPECT_EQ(Load(Bytes(bytes.begin(), bytes.end() - 2), &types.manager, 1, read),
            VArchiveException::EndOfFile);
  // Also empties the list, so that read[0] below is the object of the second load.
  Drop(read);
  EXPECT_EQ(Vehicle::s_live, liveBefore);

  // Whole, it reads back holding itself; the test breaks the ring.
  ASSERT_EQ(Load(bytes, &types.manager, 1, read), 0);
  auto* back = static_cast<Vehicle*>(read[0]);
  EXPECT_EQ(back->GetPCObject(Vehicle::kLink), back);
  // The ring is undone as above: without this extra reference, clearing the link would delete the
  // object while its own method runs.
  back->AddRef();
  back->SetPCObject(Vehicle::kLink, nullptr);
  back->Release();
  EXPECT_EQ(Vehicle::s_live, liveBefore);
}

}  // namespace param_container_test
