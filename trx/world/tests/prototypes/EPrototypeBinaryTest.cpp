/*
 * Tests the binary cache form of prototypes. A prototype is written through ESerializer, and its
 * bytes are compared with a hand-built layout, or are cut or altered, before being read into a
 * fresh prototype that is then checked. The fixture's Written and ReadInto carry the bytes through
 * files in the test folder, and several tests write the copy again and expect identical bytes.
 * SaveBinary is covered for its file naming, for a file that can't be created and for a short
 * write. The vehicle and house tests use a derived fixture that adds materials and a recording
 * particle loader.
 */
#include "FakePrototypeServices.h"
#include "FakeTerrainSpecs.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib_test/LogCapture.h"
#include "baselib_test/RecordingConsole.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "physics_test/FakePhysicsWorld.h"
#include "serializer/SerializerFixture.h"
#include "world/geometry/EOrientedBox.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using world_test::Append;
using world_test::Bytes;

// Mirrors how the form stores text: a 32-bit length, then that many characters with no terminator.
// "Empty" takes 4 + 5 = 9 bytes, and an empty string is just four zero bytes.
void AppendString(Bytes& bytes, const std::string& text) {
  Append<int32_t>(bytes, static_cast<int32_t>(text.size()));
  world_test::AppendText(bytes, text);
}

// Shared setup for the binary tests. log is the first member, so it is built before the other
// fakes and destroyed after them. Prototypes local to a test body are gone before TearDown runs.
class PrototypeBinary : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    BLSetConsole(&console);
    // The counters belong to the classes and outlive a test, so they are reset here to keep ids
    // independent of the tests that ran before.
    EPrototypeChild::ResetIdCounter();
    EFireChildInfo::ResetIdCounter();
  }
  void TearDown() override {
    // console is a member of the fixture, so the global pointer is cleared before the object
    // behind it is destroyed.
    BLSetConsole(nullptr);
    FileTest::TearDown();
  }

  // The binary form of p as a cache file's bytes.
  Bytes Written(EPrototype& p, const std::string& name = "out.bin") {
    {
      // The inner scope destroys the stream before Read opens the same file, so the bytes are
      // taken only after writing has ended.
      ESerializer out;
      // With no header passed, the file begins with five zero bytes, and the form itself starts at
      // offset 5.
      EXPECT_TRUE(out.OpenWrite(Url(name).c_str(), nullptr, 0));
      EXPECT_TRUE(p.SerializeTo(out));
    }
    return Read(name);
  }
  // Reads the bytes into p; SerializeFrom's result.
  bool ReadInto(EPrototype& p, const Bytes& bytes) {
    Write("in.bin", bytes);
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    // A false from here means the file did not open; a false from SerializeFrom means the form was
    // refused. Callers see the same result for both.
    if (!in.OpenRead(Url("in.bin").c_str(), &header, &headerSize)) return false;
    // The header comes back as an array that the caller must delete; delete[] also accepts the
    // null it starts as.
    delete[] header;
    return p.SerializeFrom(in);
  }

  test_support::LogCapture log;
  test_support::RecordingConsole console;
  world_test::FakeTerrainSpecs terrain;
  physics_test::FakePhysics physics;
};

// Spells out the whole cache file in stream order, so a change to a field's place, width or
// default value shows up as a byte difference. A layout change has to be made here as well.
TEST_F(PrototypeBinary, EmptyPrototypeCacheFileByteByByte) {
  EPrototype p(0, "Objects", "Empty", Url("bin.txp").c_str());
  p.placement = 4;
  p.terrainClass = 5;
  p.ambient = true;
  p.castShadow = false;
  p.flags = 16;
  p.shadowCull = 2;
  // Both the highest and the lowest bit are set, so a field that lost either end of the 32 bits
  // would fail the comparison.
  p.editingNotes = 0x80000001u;
  p.modelName = "mod:Models/bin.o3o";
  // Sets the middle one of three terrain slots. The outer two are left alone and appear as
  // "Barricade" in the expected bytes.
  p.SetTerrainSpec(1, "Grass");
  p.dirtSpotTexture = "dirt.tga";
  p.explosionEmitter = "boom.xml";
  ASSERT_TRUE(p.SaveBinary());
  EXPECT_TRUE(console.lines.empty());

  Bytes expected = {0, 0, 0, 0, 0};  // untagged, header size 0
  // The form opens with the float 0.1, directly after the five bytes of the file's own header.
  Append<float>(expected, 0.1f);
  AppendString(expected, "Empty");
  expected.push_back(0);  // particle
  AppendString(expected, "mod:Models/bin.o3o");
  // Two text fields that were never set still take their place in the stream, as a zero length
  // each.
  AppendString(expected, "");
  AppendString(expected, "");
  AppendString(expected, "Barricade");
  AppendString(expected, "Grass");
  AppendString(expected, "Barricade");
  Append<int32_t>(expected, 4);  // placement
  Append<int32_t>(expected, 5);  // terrainClass
  // castShadow, receiveShadow, collision, lit, ambient, fakeShadow,
  // reflection, dirtSpot
  for (uint8_t flag : {0, 1, 1, 1, 1, 1, 0, 0}) expected.push_back(flag);
  Append<int32_t>(expected, 16);
  Append<int32_t>(expected, 2);
  Append<uint32_t>(expected, 0x80000001u);
  // A list is stored as a count followed by its entries, so an empty one takes four bytes. The
  // optional physics description and contained volume take a single zero byte when absent.
  Append<int32_t>(expected, 0);  // children
  Append<int32_t>(expected, 0);  // fire children
  expected.push_back(0);         // no physics description
  Append<int32_t>(expected, 0);  // animations
  // The default animation's name: a prototype that was given no animation writes the word "none",
  // not an empty string.
  AppendString(expected, "none");
  Append<int32_t>(expected, 0);  // commands
  Append<int32_t>(expected, 0);  // lights
  expected.push_back(0);         // no contained volume
  AppendString(expected, "dirt.tga");
  AppendString(expected, "boom.xml");
  EXPECT_EQ(Read("bin.txbp"), expected);
  // The temporary name must not be left behind after a successful save.
  EXPECT_FALSE(std::filesystem::exists(Host("bin.txbp.tmp")));

  // Read back and written again: the same bytes.
  EPrototype back(0, "Objects", "", Url("bin.txp").c_str());
  ASSERT_TRUE(ReadInto(back, expected));
  EXPECT_STREQ(back.name.GetText(), "Empty");
  // The bytes hold only the name "Grass"; reading turns it back into the spec pointer that the
  // terrain specs return for that name.
  EXPECT_EQ(back.terrain[1], terrain.FindSpec("Grass"));
  EXPECT_FALSE(back.castShadow);
  EXPECT_TRUE(back.ambient);
  EXPECT_EQ(back.editingNotes, 0x80000001u);
  EXPECT_EQ(Written(back), expected);
}

// The extension is whatever follows the last dot of the file name itself. A dot in a folder
// doesn't count, so "v1.2/bin" gains ".txbp" instead of being cut at "v1", and "bin.old.txp" loses
// only its last part.
TEST_F(PrototypeBinary, CacheNameReplacesTheFileNamesExtension) {
  struct Case {
    const char* file;
    const char* cache;
  };
  const Case cases[] = {
      {"mod:Prototypes/Objects/Misc/bin.txp", "mod:Prototypes/Objects/Misc/bin.txbp"},
      {"mod:Prototypes/Objects/v1.2/bin.txp", "mod:Prototypes/Objects/v1.2/bin.txbp"},
      {"mod:Prototypes/Objects/v1.2/bin", "mod:Prototypes/Objects/v1.2/bin.txbp"},
      {"bin.old.txp", "bin.old.txbp"},
  };
  for (const Case& c : cases) {
    EPrototype p(0, "Objects", "x", c.file);
    EXPECT_STREQ(p.GetBinaryPath().GetText(), c.cache);
  }
  // A folder with a dot keeps its name, and the file lands in it.
  std::filesystem::create_directories(Host("v1.2"));
  EPrototype p(0, "Objects", "x", Url("v1.2/bin.txp").c_str());
  // Saving for real checks that the path is usable as well as correctly spelled: the folder "v1.2"
  // has to be found under its full name.
  ASSERT_TRUE(p.SaveBinary());
  EXPECT_TRUE(std::filesystem::exists(Host("v1.2/bin.txbp")));
}

// The folders don't exist, so the save has to return false and report once. The message names the
// cache file, not the prototype's own .txp file.
TEST_F(PrototypeBinary, CacheFileThatCannotBeCreatedIsReported) {
  EPrototype p(0, "Objects", "x", Url("no/such/folder/bin.txp").c_str());
  EXPECT_FALSE(p.SaveBinary());
  EXPECT_EQ(console.Count("Can't create file '" + Url("no/such/folder/bin.txbp") + "'"), 1);
}

// A device over the test folder whose writes take at most two bytes.
class ShortWriteDevice : public BLFSForwardingDevice {
 public:
  // The name given to the base class is the prefix that selects this device, so "short:bin.txp"
  // reaches it as "bin.txp" and Full places that under root_.
  explicit ShortWriteDevice(std::string root) : BLFSForwardingDevice("short"), root_(root) {}
  bool Exists(const char* path) override { return Transfers()->Exists(Full(path).c_str()); }
  bool Open(BLFile* file, const char* path, int mode, int flags) override {
    return Transfers()->Open(file, Full(path).c_str(), mode, flags);
  }
  bool Delete(const char* path) override { return Transfers()->Delete(Full(path).c_str()); }
  // Passes on at most two bytes and returns the result of that smaller write. A request for four
  // bytes thus comes back short, while requests for one or two go through unchanged.
  int Write(BLFile* file, const void* data, int count) override {
    return BLFSForwardingDevice::Write(file, data, std::min(count, 2));
  }
  bool Resolve(const char* path, BLString* resolved) override {
    *resolved = Full(path).c_str();
    return true;
  }
  int GetStorageFlags(const char*, int, int) override { return 0; }
  // The returned pointer refers to real_, so it stays valid only until the next call or the
  // device's end.
  const char* GetRealPath(const char* path) override {
    real_ = Full(path);
    return real_.c_str();
  }

 private:
  std::string Full(const char* path) const { return root_ + "/" + path; }
  std::string root_;
  std::string real_;
};

// A failed save must leave the earlier cache file intact. The three old bytes can only survive if
// the target isn't overwritten before the new content has been written in full.
TEST_F(PrototypeBinary, AShortWriteFailsAndKeepsTheOldCacheFile) {
  Write("bin.txbp", Bytes{'o', 'l', 'd'});
  // Works on the fixture's own folder, so Read and Host below see the same files that the device
  // writes.
  ShortWriteDevice device(root_);
  EPrototype p(0, "Objects", "x", "short:bin.txp");
  EXPECT_FALSE(p.SaveBinary());
  EXPECT_EQ(console.Count("Can't create file 'short:bin.txbp'"), 1);
  EXPECT_EQ(Read("bin.txbp"), (Bytes{'o', 'l', 'd'}));
  EXPECT_FALSE(std::filesystem::exists(Host("bin.txbp.tmp")));
}

// Covers which light fields the binary form carries. Two flags set on the source are not stored
// and read back as false, while texture, polygon, lightmap and burn status return unchanged.
TEST_F(PrototypeBinary, LightFlagsOutsideTheFormReadBackFalse) {
  EPrototype p(0, "Objects", "lamp", Url("lamp.txp").c_str());
  ELightInfo* light = p.AddLight(nullptr);
  ELightInfo* second = p.AddLight(nullptr);
  // The highest id among the lights decides the next one: after reading id 7, nextLightId has to
  // be 8, or a new light could repeat an existing id.
  second->id = 7;
  light->litPolygon = true;
  light->brightLight = true;
  light->textured = true;
  light->polygonColour = 0x11223344u;
  // The two points differ and include a negative and a fractional coordinate, so a wrong count or
  // order shows in the checks on the second point.
  light->polygonPoints = {OstVector_cl(1, 2, 3), OstVector_cl(-4, 5.5f, 0)};
  light->points[2] = OstVector_cl(12.5f, -3, 1);
  light->lightmap = "lm.tga";
  light->burnStatus = 5;
  EPrototype back(0, "Objects", "", Url("lamp.txp").c_str());
  ASSERT_TRUE(ReadInto(back, Written(p)));
  ASSERT_EQ(back.lights.size(), 2u);
  const ELightInfo& read = *back.lights.front();
  EXPECT_FALSE(read.litPolygon);
  EXPECT_FALSE(read.brightLight);
  EXPECT_TRUE(read.textured);
  EXPECT_EQ(read.polygonColour, 0x11223344u);
  ASSERT_EQ(read.polygonPoints.size(), 2u);
  EXPECT_FLOAT_EQ(read.polygonPoints[1].y, 5.5f);
  EXPECT_FLOAT_EQ(read.points[2].x, 12.5f);
  EXPECT_STREQ(read.lightmap.GetText(), "lm.tga");
  EXPECT_EQ(read.burnStatus, 5);
  EXPECT_EQ(back.lights.back()->id, 7);
  EXPECT_EQ(back.nextLightId, 8);
}

// Mixes a plain child, a door and a wheel to check that each comes back as its own class and in
// its old position. The ids 40, 12 and 3 are deliberately not ascending, so the counter must
// follow the largest id and not the last one read.
TEST_F(PrototypeBinary, ChildrenComeBackInOrderAndRaiseTheIdCounter) {
  EPrototype part(4, "Doors", "door", "door.txp");
  EPrototype p(0, "Objects", "shed", Url("shed.txp").c_str());
  p.AddChild(&part)->id = 40;
  auto door = std::make_unique<EPrototypeDoor>(&part);
  door->id = 12;
  door->openAngle = 33.0f;
  p.children.push_back(std::move(door));
  auto wheel = std::make_unique<EPrototypeVehicleWheel>(&part);
  wheel->id = 3;
  wheel->steering = true;
  p.children.push_back(std::move(wheel));
  p.AddCommand("Move");
  p.AddCommand("Cut");
  // The extents are the first argument and the position the second, which is why the checks below
  // expect 3 for the extents' z and 5 for the position's y.
  p.containedVolume = std::make_unique<EOrientedBox>(OstVector_cl(1, 2, 3), OstVector_cl(4, 5, 6),
                                                     OstMatrix3x3_cl());
  p.AddFireChild(new EFireChildInfo("fire", OstVector_cl(0, 0, 1), 5, 50, "Wood"));
  const Bytes bytes = Written(p);

  // Puts the counter back to its start, so the later NextId check can only pass if reading the ids
  // raised it.
  EPrototypeChild::ResetIdCounter();
  EPrototype back(0, "Objects", "", Url("shed.txp").c_str());
  ASSERT_TRUE(ReadInto(back, bytes));
  ASSERT_EQ(back.children.size(), 3u);
  EXPECT_EQ(back.children[0]->id, 40);
  EXPECT_EQ(back.children[0]->type, 0);
  auto* d = dynamic_cast<EPrototypeDoor*>(back.children[1].get());
  ASSERT_NE(d, nullptr);
  EXPECT_FLOAT_EQ(d->openAngle, 33.0f);
  auto* w = dynamic_cast<EPrototypeVehicleWheel*>(back.children[2].get());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->steering);
  EXPECT_STREQ(w->filename.GetText(), "door.txp");
  EXPECT_EQ(w->prototype, nullptr);  // resolved later, by the manager
  EXPECT_GT(EPrototypeChild::NextId(), 40);
  EXPECT_EQ(back.commands.size(), 2u);
  ASSERT_NE(back.containedVolume, nullptr);
  EXPECT_FLOAT_EQ(back.containedVolume->GetPosition().y, 5.0f);
  EXPECT_FLOAT_EQ(back.containedVolume->GetExtents().z, 3.0f);
  ASSERT_EQ(back.fireChildren.size(), 1u);
  EXPECT_STREQ(back.fireChildren[0]->GetInfo()->material.GetText(), "Wood");
  // The copy's children still have no prototype pointer at this point, so equal bytes also show
  // that writing relies on the stored file name.
  EXPECT_EQ(Written(back, "again.bin"), bytes);
}

// Takes a physics description with one body and one box through the form, including a collision
// pair that was switched off and the geometry flag.
TEST_F(PrototypeBinary, PhysicsDescriptionRoundTrips) {
  EPrototype p(0, "Objects", "crate", Url("crate.txp").c_str());
  p.physicsObject = std::make_unique<EPhysicsObject>();
  // The test deletes neither the body nor the box; both are handed over, the box to the body and
  // the body to the physics object.
  PHRigidBody* body = new PHRigidBody();
  body->SetName("box");
  PHGeomBox* box = new PHGeomBox();
  box->SetSize(10, 20, 30);
  body->AddGeom(box);
  p.physicsObject->AddBody(body);
  p.physicsObject->SetRouterCollision(0, 0, false);
  p.physicsObject->useAlwaysPhysicsGeometry = true;
  // Enabled, so that reading does not take the bodies out of the simulation
  // (which a second write would show).
  p.physicsObject->RequestEnable();
  const Bytes bytes = Written(p);
  EPrototype back(0, "Objects", "", Url("crate.txp").c_str());
  ASSERT_TRUE(ReadInto(back, bytes));
  ASSERT_NE(back.physicsObject, nullptr);
  ASSERT_EQ(back.physicsObject->GetBodyCount(), 1);
  EXPECT_EQ(back.physicsObject->GetBody(0)->GetGeomCount(), 1);
  EXPECT_FALSE(back.physicsObject->GetRouterCollision(0, 0));
  EXPECT_TRUE(back.physicsObject->useAlwaysPhysicsGeometry);
  EXPECT_EQ(Written(back, "again.bin"), bytes);
}

// Every cut of a full form, and a child type without a class, fail the
// read and leave the prototype as it was.
TEST_F(PrototypeBinary, DamagedFormChangesNothing) {
  // The source fills the child, fire child, physics, command, light and volume parts, so the cuts
  // below fall inside every one of these sections.
  EPrototype part(0, "Objects", "part", "part.txp");
  EPrototype p(0, "Objects", "full", Url("full.txp").c_str());
  p.AddChild(&part);
  p.children.push_back(std::make_unique<EPrototypeDoor>(&part));
  p.AddFireChild(new EFireChildInfo("fire", OstVector_cl(0, 0, 1), 5, 50, "Wood"));
  p.physicsObject = std::make_unique<EPhysicsObject>();
  PHRigidBody* body = new PHRigidBody();
  body->AddGeom(new PHGeomSphere());
  p.physicsObject->AddBody(body);
  p.AddCommand("Move");
  p.AddLight(nullptr)->polygonPoints = {OstVector_cl(1, 1, 1)};
  p.containedVolume = std::make_unique<EOrientedBox>(OstVector_cl(1, 2, 3), OstVector_cl(4, 5, 6),
                                                     OstMatrix3x3_cl());
  p.explosionEmitter = "boom.xml";
  const Bytes bytes = Written(p);

  // Starts at 5 to keep the file header whole, so each cut falls in the form. The last pass lacks
  // a single byte, the end of "boom.xml": by then everything else could be read, so the checks
  // hold only if nothing is stored in the prototype before the whole form has been accepted.
  for (size_t length = 5; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    EPrototype back(0, "Objects", "unchanged", Url("full.txp").c_str());
    EXPECT_FALSE(ReadInto(back, Bytes(bytes.begin(), bytes.begin() + length)));
    EXPECT_STREQ(back.name.GetText(), "unchanged");
    EXPECT_TRUE(back.children.empty());
    EXPECT_TRUE(back.fireChildren.empty());
    EXPECT_EQ(back.physicsObject, nullptr);
    EXPECT_TRUE(back.commands.empty());
    EXPECT_TRUE(back.lights.empty());
    EXPECT_EQ(back.containedVolume, nullptr);
    EXPECT_STREQ(back.explosionEmitter.GetText(), "");
  }

  // A child record of type 9: no class reads it.
  p.children[0]->type = 9;
  EPrototype back(0, "Objects", "unchanged", Url("full.txp").c_str());
  EXPECT_FALSE(ReadInto(back, Written(p)));
  EXPECT_STREQ(back.name.GetText(), "unchanged");
  EXPECT_TRUE(back.children.empty());
}

// A count must be checked against the bytes that remain before anything is allocated or looped
// over, and a refused count must leave the prototype unchanged.
TEST_F(PrototypeBinary, ACountBeyondTheBytesLeftIsRefused) {
  EPrototype p(0, "Objects", "x", Url("x.txp").c_str());
  Bytes bytes = Written(p);
  // The child count follows editingNotes: set it to a value no stream of
  // this size can hold.
  const size_t childCount = bytes.size() - (4 + 4 + 1 + 4 + (4 + 4) + 4 + 4 + 1 + 4 + 4);
  int32_t stored = -1;
  std::memcpy(&stored, bytes.data() + childCount, 4);
  // Guards the offset: if the layout changes, the test should stop here and not overwrite some
  // other field.
  ASSERT_EQ(stored, 0);
  // 1 << 30 is far too large and -1 is negative. 1000 would be cheap to allocate, but only 34
  // bytes follow the count, fewer than one byte per child.
  for (int32_t count : {1 << 30, -1, 1000}) {
    SCOPED_TRACE(count);
    std::memcpy(bytes.data() + childCount, &count, 4);
    EPrototype back(0, "Objects", "unchanged", Url("x.txp").c_str());
    EXPECT_FALSE(ReadInto(back, bytes));
    EXPECT_STREQ(back.name.GetText(), "unchanged");
  }
}

// Shows that animations are kept in case-insensitive key order and that only part of each entry is
// stored.
TEST_F(PrototypeBinary, AnimationsComeBackInKeyOrderNotBound) {
  EPrototype p(0, "Objects", "flag", Url("flag.txp").c_str());
  for (const char* animation : {"wave", "Idle", "burn"}) {
    auto info = std::make_unique<EAnimationInfo>();
    info->name = animation;
    info->number = 4;
    info->sequenceType = 2;
    info->secondType = true;
    // Only "wave" gets mode 3 and speed 2.5, so values attached to the wrong name after sorting
    // would be noticed.
    info->mode = animation[0] == 'w' ? 3 : 1;
    info->speed = animation[0] == 'w' ? 2.5f : 1.0f;
    p.animations.emplace(BLString(animation), std::move(info));
  }
  p.SetDefaultAnimation("wave");
  const Bytes bytes = Written(p);
  EPrototype back(0, "Objects", "", Url("flag.txp").c_str());
  ASSERT_TRUE(ReadInto(back, bytes));
  ASSERT_EQ(back.animations.size(), 3u);
  std::vector<std::string> names;
  for (const auto& entry : back.animations) names.emplace_back(entry.first.GetText());
  // Plain character order would put "Idle" first, since capitals sort before small letters. The
  // lookup of "WAVE" below relies on the same comparison.
  EXPECT_EQ(names, (std::vector<std::string>{"burn", "Idle", "wave"}));
  const EAnimationInfo& wave = *back.animations.at("WAVE");
  EXPECT_EQ(wave.mode, 3);
  EXPECT_FLOAT_EQ(wave.speed, 2.5f);
  // The source had number 4, sequence type 2 and secondType set. None of these are in the form, so
  // the entry read back holds -1, 1 and false until it is bound to a model.
  EXPECT_EQ(wave.number, -1);
  EXPECT_EQ(wave.sequenceType, 1);
  EXPECT_FALSE(wave.secondType);
  EXPECT_STREQ(back.defaultAnimation.GetText(), "wave");
  EXPECT_EQ(Written(back, "again.bin"), bytes);
}

// Adds what vehicles and houses need on top of the base fixture. The base SetUp runs first, and
// the added members are destroyed before the inherited fakes.
class PrototypeKindsBinary : public PrototypeBinary {
 protected:
  void SetUp() override {
    PrototypeBinary::SetUp();
    scene.AddMaterial("Car");
    scene.AddMaterial("Brick");
  }
  world_test::FakePrototypeScene scene;
  world_test::RecordingParticleLoader particles;
};

// Fills each of the vehicle's part lists with a different number or kind of part, so parts that
// land in the wrong list change the sizes checked below.
TEST_F(PrototypeKindsBinary, AVehicleRoundTrips) {
  EPrototype part(4, "Wheels", "wheel", "mod:Prototypes/Vehicles/Fire/tlf_wheel.txp");
  EPrototype person(1, "Squad", "driver", "mod:Prototypes/Persons/Squad/driver.txp");
  EVehiclePrototype v("Fire", "TLF", Url("tlf.txp").c_str());
  v.AddWheel(&part)->steering = true;
  v.AddWheel(&part);
  v.AddDoor(&part)->openAngle = 80.0f;
  v.AddSuperstructure(&part);
  v.AddChild(&part);
  v.sound = 4;
  v.gender = 1;
  v.taskType = 7;
  v.wreck = "mod:Models/Vehicles/Fire/tlf_wreck.o3o";
  v.material = "Car";
  // The driver is given as a prototype but comes back as that prototype's file path.
  v.SetDriver(&person);
  v.resistanceShot = 0.75f;
  v.explosionEmitter = "mod:Emitters/bigbang.xml";
  const Bytes bytes = Written(v);

  // Without this reset the counter would already be past the ids used in v, and the NextId check
  // below would prove nothing.
  EPrototypeChild::ResetIdCounter();
  EVehiclePrototype back("Fire", "", Url("tlf.txp").c_str());
  ASSERT_TRUE(ReadInto(back, bytes));
  EXPECT_STREQ(back.name.GetText(), "TLF");
  ASSERT_EQ(back.wheels.size(), 2u);
  auto* wheel = dynamic_cast<EPrototypeVehicleWheel*>(back.wheels[0].get());
  ASSERT_NE(wheel, nullptr);
  EXPECT_TRUE(wheel->steering);
  ASSERT_EQ(back.doors.size(), 1u);
  auto* door = dynamic_cast<EPrototypeDoor*>(back.doors[0].get());
  ASSERT_NE(door, nullptr);
  EXPECT_FLOAT_EQ(door->openAngle, 80.0f);
  EXPECT_EQ(back.superstructures.size(), 1u);
  EXPECT_EQ(back.children.size(), 1u);
  EXPECT_EQ(back.sound, 4);
  EXPECT_EQ(back.taskType, 7);
  EXPECT_STREQ(back.driver.GetText(), "mod:Prototypes/Persons/Squad/driver.txp");
  EXPECT_STREQ(back.material.GetText(), "Car");
  EXPECT_FLOAT_EQ(back.resistanceShot, 0.75f);
  // The loader records the emitter by its bare name: "mod:Emitters/bigbang.xml" becomes "bigbang",
  // without folder and extension.
  EXPECT_EQ(particles.loaded.back(), "bigbang");
  EXPECT_GT(EPrototypeChild::NextId(), v.children[0]->id);
  EXPECT_EQ(Written(back, "again.bin"), bytes);
}

// Covers the house's own parts: the ceiling, walls, doors and the jumppad target with its
// rotation.
TEST_F(PrototypeKindsBinary, AHouseRoundTrips) {
  EPrototype part(6, "Walls", "wall", "mod:Prototypes/OpenHouses/Villa/villa_wall.txp");
  EHousePrototype h("", "Villa", Url("villa_floor.txp").c_str());
  h.SetCeiling(&part);
  h.AddWall(&part);
  // Only the second wall is moved, so its y of 100 also proves that the walls keep their order.
  h.AddWall(&part)->position = OstVector_cl(0, 100, 0);
  h.AddDoor(&part)->entrance = true;
  OstMatrix3x3_cl turn;
  // Together these make a quarter turn about z. m[1] and m[3] have opposite signs, so a matrix
  // read back transposed would give -1 where the check expects 1.
  turn.m[0] = 0;
  turn.m[1] = 1;
  turn.m[3] = -1;
  turn.m[4] = 0;
  h.SetJumppadTarget(OstVector_cl(10, 20, 30), turn);
  const Bytes bytes = Written(h);

  EHousePrototype back("", "", Url("villa_floor.txp").c_str());
  ASSERT_TRUE(ReadInto(back, bytes));
  EXPECT_STREQ(back.name.GetText(), "Villa");
  ASSERT_NE(back.ceiling, nullptr);
  EXPECT_STREQ(back.ceiling->filename.GetText(), "mod:Prototypes/OpenHouses/Villa/villa_wall.txp");
  ASSERT_EQ(back.walls.size(), 2u);
  EXPECT_FLOAT_EQ(back.walls[1]->position.y, 100.0f);
  ASSERT_EQ(back.doors.size(), 1u);
  EXPECT_NE(back.FindEntranceDoor(), nullptr);
  EXPECT_TRUE(back.jumppadTargetUsed);
  EXPECT_FLOAT_EQ(back.jumppadTargetPosition.z, 30.0f);
  EXPECT_FLOAT_EQ(back.jumppadTargetRotation.m[1], 1.0f);
  EXPECT_EQ(Written(back, "again.bin"), bytes);
}

}  // namespace
