/*
 * Tests the children of a prototype: reading them from XML, writing them back, their binary form
 * and the later step that connects them to real prototypes. Parse builds a prototype from a text,
 * and RoundTrip writes one to XML, prints it and parses the result, so values pass through their
 * text form. ResolveChildren looks prototypes up through a global lookup, which FakeLookup
 * supplies. A last test, outside the fixture, follows what happens to a physics description that
 * is replaced by a new one.
 */
#include "world/prototypes/EPrototypeChild.h"

#include "FakeTerrainSpecs.h"
#include "baselib/xml/XmlDocument.h"
#include "physics_test/FakePhysicsWorld.h"
#include "world/prototypes/EPhysicsObject.h"
#include "scene/SpecFiles.h"
#include "serializer/SerializerFixture.h"
#include "world/prototypes/EPrototype.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Gives a missing attribute a text of its own, so it can't be mistaken for an empty one. The
// narrow text belongs to a temporary, but the returned string copies it before that temporary goes
// away.
std::string ChildText(const char16_t* value) {
  return value ? XmlString(value).ToNarrow().GetText() : "<absent>";
}

// A prototype manager that knows the prototypes it was given.
class FakeLookup : public EPrototypeLookup {
 public:
  // Installs itself as the global instance for as long as it exists. The destructor sets null
  // instead of restoring an earlier lookup, so two of these must not overlap.
  FakeLookup() { SetInstance(this); }
  ~FakeLookup() override { SetInstance(nullptr); }
  EPrototype* FindPrototype(const char* file) override {
    // A null file is looked up as the empty name, because a std::string can't be built from null.
    auto it = known.find(file ? file : "");
    return it == known.end() ? nullptr : it->second;
  }
  // Holds plain pointers without owning them, so a registered prototype has to live as long as it
  // can be looked up.
  std::map<std::string, EPrototype*> known;
};

// Collects console messages and restarts the child ids for each test. Tests that check exact ids
// give them in the XML.
class PrototypeChildren : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    EPrototypeChild::ResetIdCounter();
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(nullptr);
    FileTest::TearDown();
  }
  // A text that doesn't load is recorded as a failure without stopping the test, and without a
  // root element the new prototype is returned unread. The document ends with this call, while the
  // prototype lives on.
  std::unique_ptr<EPrototype> Parse(const std::string& text) {
    XmlDocument document;
    EXPECT_TRUE(document.LoadBytes(text.data(), text.size()));
    auto p = std::make_unique<EPrototype>(0, "Objects", "", "x.txp");
    if (const XmlElement* root = document.FirstChildElement()) p->ReadXml(*root);
    return p;
  }
  // The children written and read back through the "Children" element.
  std::unique_ptr<EPrototype> RoundTrip(EPrototype& p) {
    XmlElement root("Prototype");
    p.WriteXml(root);
    XmlString out;
    root.Print(out, 0);
    return Parse(out.ToNarrow().GetText());
  }

  world_test::FakeTerrainSpecs terrain;
  world_test::RecordingConsole console;
};

// An older file gives the rotation as three angles. These must read as a matrix, and saving must
// write only the nine-number form, without the old attributes.
TEST_F(PrototypeChildren, OldRotationFormReadsIdentityAndIsWrittenAsRotation) {
  auto p = Parse(
      "<Prototype Name=\"a\"><Children><Child Type=\"0\" ID=\"3\" Filename=\"c.txp\" RotX=\"0\" "
      "RotY=\"0\" RotZ=\"0\" BurnStatus=\"0\"/></Children></Prototype>");
  ASSERT_EQ(p->children.size(), 1u);
  const EPrototypeChild& c = *p->children[0];
  const OstMatrix3x3_cl identity;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(c.rotation.m[i], identity.m[i], 1e-6f) << i;
  // A burn status of 0 in the file reads as 7, and 7 is also what gets written below.
  EXPECT_EQ(c.burnStatus, 7);
  XmlElement root("Prototype");
  p->WriteXml(root);
  const XmlElement* child = root.FirstChildElement("Children")->FirstChildElement("Child");
  // The engine's Euler formula may leave a negative zero, written "-0.000".
  float m[9] = {};
  // sscanf returns how many numbers it stored, so 9 means the attribute held a full matrix.
  ASSERT_EQ(
      std::sscanf(ChildText(child->Attribute("Rotation")).c_str(), "%f %f %f %f %f %f %f %f %f",
                  &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8]),
      9);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(m[i], identity.m[i]) << i;
  EXPECT_EQ(ChildText(child->Attribute("RotX")), "<absent>");
  EXPECT_EQ(ChildText(child->Attribute("BurnStatus")), "7");
}

// The fractions of a door's axis are dropped, not rounded: 0.7 comes back as 0, where rounding
// would give 1. A whole-number axis survives, and the opening angle keeps its 45.5.
TEST_F(PrototypeChildren, DoorAxisIsCutToIntegers) {
  struct Case {
    OstVector_cl axis;
    OstVector_cl back;
  };
  const Case cases[] = {{OstVector_cl(0, 0.7f, 0.7f), OstVector_cl(0, 0, 0)},
                        {OstVector_cl(0, 0, 1), OstVector_cl(0, 0, 1)}};
  for (const Case& c : cases) {
    EPrototype p(0, "Objects", "a", "a.txp");
    auto door = std::make_unique<EPrototypeDoor>(&p);
    door->axis = c.axis;
    door->openAngle = 45.5f;
    door->entrance = true;
    p.children.push_back(std::move(door));
    auto back = RoundTrip(p);
    ASSERT_EQ(back->children.size(), 1u);
    auto* d = dynamic_cast<EPrototypeDoor*>(back->children[0].get());
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->axis.y, c.back.y);
    EXPECT_FLOAT_EQ(d->axis.z, c.back.z);
    EXPECT_FLOAT_EQ(d->openAngle, 45.5f);
    EXPECT_TRUE(d->entrance);
  }
}

// An id taken from a file moves the counter past it. Otherwise a child added later could receive
// an id that is already in use.
TEST_F(PrototypeChildren, ReadIdsRaiseTheCounter) {
  auto p = Parse("<Prototype Name=\"a\"><Child ID=\"500\" Filename=\"c.txp\"/></Prototype>");
  ASSERT_EQ(p->children.size(), 1u);  // directly under the root
  EXPECT_EQ(p->children[0]->id, 500);
  EPrototype other(0, "Objects", "b", "b.txp");
  EXPECT_GE(p->AddChild(&other)->id, 501);
}

// Type 1 is reported but still read as a door, and it keeps its number when written again. Type 9
// is reported and dropped. Both messages start with "?" and come in document order.
TEST_F(PrototypeChildren, ObsoleteAndUnknownTypes) {
  auto p = Parse(
      "<Prototype Name=\"a\"><Children><Child Type=\"1\" Filename=\"old.txp\"/>"
      "<Child Type=\"9\" Filename=\"odd.txp\"/></Children></Prototype>");
  ASSERT_EQ(p->children.size(), 1u);
  EXPECT_EQ(p->children[0]->type, 1);
  EXPECT_NE(dynamic_cast<EPrototypeDoor*>(p->children[0].get()), nullptr);
  ASSERT_EQ(console.lines.size(), 2u);
  EXPECT_EQ(console.lines[0], "?prototype old.txp with obsolete type 1");
  EXPECT_EQ(console.lines[1], "?prototype odd.txp with unknown child type 9");
  // For a number without a class the factory returns null, so its callers have to check before
  // using the result.
  EXPECT_EQ(CreatePrototypeChild(5), nullptr);
  XmlElement root("Prototype");
  p->WriteXml(root);
  EXPECT_EQ(
      ChildText(root.FirstChildElement("Children")->FirstChildElement("Child")->Attribute("Type")),
      "1");
}

// The steering attribute is written even when false, as "0" in a nested VehicleWheel element. The
// superstructure added after the wheel shows that both come back as their own classes.
TEST_F(PrototypeChildren, WheelWithoutSteeringWritesZero) {
  EPrototype p(3, "Vehicles", "car", "car.txp");
  p.children.push_back(std::make_unique<EPrototypeVehicleWheel>(&p));
  p.children.push_back(std::make_unique<EPrototypeVehicleSuperstructure>(&p));
  XmlElement root("Prototype");
  p.WriteXml(root);
  const XmlElement* child = root.FirstChildElement("Children")->FirstChildElement("Child");
  EXPECT_EQ(ChildText(child->FirstChildElement("VehicleWheel")->Attribute("Steering")), "0");
  auto back = RoundTrip(p);
  ASSERT_EQ(back->children.size(), 2u);
  auto* wheel = dynamic_cast<EPrototypeVehicleWheel*>(back->children[0].get());
  ASSERT_NE(wheel, nullptr);
  EXPECT_FALSE(wheel->steering);
  EXPECT_NE(dynamic_cast<EPrototypeVehicleSuperstructure*>(back->children[1].get()), nullptr);
}

// Uses a child's binary form on its own, without a prototype's form around it.
TEST_F(PrototypeChildren, BinaryFormRoundTrips) {
  EPrototype p(0, "Objects", "a", "a.txp");
  EPrototypeDoor door(&p);
  door.name = "front";
  door.openSound = "open.wav";
  door.groupId = 4;
  door.position = OstVector_cl(1, 2, 3);
  {
    // The scope ends the stream before the file is read back.
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("c.bin").c_str(), nullptr, 0));
    ASSERT_TRUE(door.SerializeTo(out));
  }
  const world_test::Bytes bytes = Read("c.bin");
  float mark = 0;
  // Skips the five bytes of the file header to reach the form's first float. It is copied out
  // because offset 5 isn't aligned for a float.
  std::memcpy(&mark, bytes.data() + 5, 4);
  EXPECT_FLOAT_EQ(mark, 0.1f);
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  ASSERT_TRUE(in.OpenRead(Url("c.bin").c_str(), &header, &headerSize));
  delete[] header;
  // Starts without a prototype, so the file name checked below can only come from the stream.
  EPrototypeDoor back;
  ASSERT_TRUE(back.SerializeFrom(in));
  EXPECT_EQ(back.id, door.id);
  EXPECT_STREQ(back.filename.GetText(), "a.txp");
  EXPECT_STREQ(back.openSound.GetText(), "open.wav");
  EXPECT_EQ(back.groupId, 4);
  EXPECT_FLOAT_EQ(back.position.z, 3.0f);
  // The first read consumed the whole form, so a second one finds no bytes and has to fail.
  EXPECT_FALSE(back.SerializeFrom(in));  // nothing left
}

// A child whose prototype can't be found is removed, while the others keep their order. The one to
// remove stands in the middle, so a loop that skipped the entry after a removal would leave id 3
// unresolved.
TEST_F(PrototypeChildren, ResolveDropsChildrenWithoutPrototype) {
  FakeLookup lookup;
  EPrototype known(0, "Objects", "k", "known.txp");
  lookup.known["known.txp"] = &known;
  auto p = Parse(
      "<Prototype Name=\"a\"><Children><Child ID=\"1\" Filename=\"known.txp\"/>"
      "<Child ID=\"2\" Filename=\"missing.txp\"/><Child ID=\"3\" Filename=\"known.txp\"/>"
      "</Children></Prototype>");
  p->ResolveChildren();
  ASSERT_EQ(p->children.size(), 2u);
  EXPECT_EQ(p->children[0]->id, 1);
  EXPECT_EQ(p->children[1]->id, 3);
  // Ids 1 and 3 name the same file, and two children may share one prototype.
  EXPECT_EQ(p->children[1]->prototype, &known);
  EXPECT_EQ(p->FindChildById(3), p->children[1].get());
  EXPECT_EQ(p->FindChildById(2), nullptr);
}

}  // namespace

namespace {

// Reading a PhysicsObject element, even an empty one, replaces the description the prototype
// already had. The earlier one is passed to the physics world, and the prototype gets a new
// object.
TEST(PrototypePhysics, ANewDescriptionHandsTheEarlierOneToThePhysicsWorld) {
  physics_test::FakePhysics physics;
  world_test::FakeTerrainSpecs terrain;
  EPrototype p(0, "Objects", "a", "a.txp");
  p.physicsObject = std::make_unique<EPhysicsObject>();
  // The address is kept because p.physicsObject points to another object after ReadXml. It is only
  // compared from here on, never followed.
  EPhysicsObject* earlier = p.physicsObject.get();
  const std::string text = "<Prototype Name=\"a\"><PhysicsObject/></Prototype>";
  XmlDocument document;
  ASSERT_TRUE(document.LoadBytes(text.data(), text.size()));
  p.ReadXml(*document.FirstChildElement());
  ASSERT_EQ(physics.world.objects.size(), 1u);
  EXPECT_EQ(physics.world.objects[0], earlier);
  ASSERT_NE(p.physicsObject, nullptr);
  EXPECT_NE(p.physicsObject.get(), earlier);
}

}  // namespace
