/*
 * Checks a physics object's description in its stored shapes: XML, either inline or as a reference
 * to a file, the full binary form, and the short binary form that follows it. Objects are built in
 * code or parsed, written, in some tests altered as bytes, and read into a fresh object for
 * comparison. The fixture holds a recording console and a fake physics world; joints attached by a
 * binary read turn up in that world's list, which shows what was handed on. The short form holds
 * flags per geometry and needs the bodies to be built before it is read.
 */
#include "world/prototypes/EPhysicsObject.h"

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHRigidBody.h"
#include "physics/world/PHSimWorld.h"
#include "physics/xml/PHXmlSerializer.h"
#include "physics_test/FakePhysicsWorld.h"
#include "scene/SpecFiles.h"
#include "serializer/SerializerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using world_test::Bytes;

// Turns a missing attribute into a visible text, so a comparison can fail with a message instead
// of following a null pointer.
std::string PhysicsObjectText(const char16_t* value) {
  return value ? XmlString(value).ToNarrow().GetText() : "<absent>";
}

class PhysicsDescription : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // The console is set globally while the object belongs to the fixture, so TearDown takes it
    // out again before the fixture is destroyed.
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(nullptr);
    FileTest::TearDown();
  }

  // A document whose root element is the text's first element.
  static std::unique_ptr<XmlDocument> Parse(const std::string& text) {
    // The caller gets the document itself and keeps it in a local variable for as long as it reads
    // elements out of it.
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(document->LoadBytes(text.data(), text.size()));
    return document;
  }

  // Writes the full form, then the short form, into name; the file's bytes.
  Bytes WriteForms(EPhysicsObject& object, const std::string& name, bool expectOk = true) {
    {
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url(name).c_str(), nullptr, 0));
      EXPECT_EQ(object.WriteDescription(out), expectOk);
      // After a full form that is expected to fail, the short form is left out, and the returned
      // bytes are what was written up to the failure.
      if (expectOk) {
        EXPECT_TRUE(object.SerializeTo(out));
      }
    }
    return Read(name);
  }
  // Reads both forms from the bytes into object; the full form's result.
  bool ReadForms(EPhysicsObject& object, const Bytes& bytes, bool* shortOk = nullptr) {
    Write("in.bin", bytes);
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("in.bin").c_str(), &header, &headerSize)) return false;
    delete[] header;
    const bool ok = object.ReadDescription(in);
    // The short form is read from the same stream where the full form stopped, so it also shows
    // that the full read took neither too few nor too many bytes. The result is left untouched
    // when the full form fails or the caller passes null.
    if (ok && shortOk) *shortOk = object.SerializeFrom(in);
    return ok;
  }

  world_test::RecordingConsole console;
  physics_test::FakePhysics physics;
};

// The new body is meant to be handed to AddBody; no test deletes it.
PHRigidBody* Body(const char* name, const OstVector_cl& position) {
  PHRigidBody* body = new PHRigidBody();
  body->SetName(name);
  body->SetPosition(position);
  return body;
}

// Two bodies joined by a hinge, with one geometry of each class over them.
void BuildHingedPair(EPhysicsObject& object) {
  object.SetName("trailer");
  object.SetType(4);
  object.SetCollisionMode(2);
  object.SetModelOffset(OstVector_cl(0, 0, -5));
  object.SetRestCounter(1, 77);
  PHRigidBody* a = Body("frame", OstVector_cl(0, 0, 10));
  PHRigidBody* b = Body("axle", OstVector_cl(100, 0, 10));
  PHGeomBox* box = new PHGeomBox();
  box->SetSize(200, 100, 50);
  // The other three geometries are given no mass and keep the default of 1, which the total mass
  // in the round trip counts on.
  box->SetMass(500);
  PHGeomSphere* sphere = new PHGeomSphere();
  sphere->SetRadius(20);
  sphere->SetUseAngles(true);
  sphere->SetAngles(90, 0, 45);
  a->AddGeom(box);
  a->AddGeom(sphere);
  PHGeomCylinder* cylinder = new PHGeomCylinder();
  cylinder->SetSize(30, 120);
  cylinder->SetLocalPosition(OstVector_cl(0, 10, 0));
  PHGeomCapsule* capsule = new PHGeomCapsule();
  capsule->SetSize(5, 40);
  capsule->SetFriction(0.5f);
  b->AddGeom(cylinder);
  b->AddGeom(capsule);
  b->SetLinearVelocity(OstVector_cl(1, 2, 3));
  object.AddBody(a);
  object.AddBody(b);
  PHJointHinge* hinge = new PHJointHinge();
  hinge->SetAxis(OstVector_cl(0, 1, 0));
  hinge->SetStops(-0.5f, 0.5f);
  // The anchor needs the bodies first.
  hinge->Attach(a, b);
  hinge->SetAnchor(OstVector_cl(50, 0, 10));
  object.AdoptJoint(hinge);
  // Indices are body, then geometry, both from zero: this switches off the capsule, the second
  // geometry of the axle. The other three stay true, so a reader that mixes up the order or drops
  // the flags is noticed.
  object.SetRouterCollision(1, 1, false);
  object.RequestEnable();
}

TEST_F(PhysicsDescription, RouterCollisionIsTrueUnlessReadAsOne) {
  // The text has three geometries so that each of the collision values 1, 2 and 0 below gets one
  // of its own.
  const std::string body =
      "<PhysicsObject Enabled=\"1\"><Body name=\"b\"><Geom class=\"1\"/><Geom class=\"2\"/>"
      "<Geom class=\"3\"/></Body></PhysicsObject>";
  {
    EPhysicsObject object;
    auto document = Parse("<Prototype>" + body + "</Prototype>");
    ASSERT_TRUE(object.ReadXml(*document->FirstChildElement()));
    EXPECT_TRUE(object.enabled);
    ASSERT_EQ(object.GetBodyCount(), 1);
    for (int g = 0; g < 3; ++g) EXPECT_TRUE(object.GetRouterCollision(0, g));
    // Without a RouterCollisions element the answer is true even for a body and a geometry that do
    // not exist.
    EXPECT_TRUE(object.GetRouterCollision(5, 9));
  }
  EPhysicsObject object;
  auto document = Parse("<Prototype>" + body +
                        "<RouterCollisions><Collision body=\"0\" geom=\"0\" collision=\"1\"/>"
                        "<Collision body=\"0\" geom=\"1\" collision=\"2\"/>"
                        "<Collision body=\"0\" geom=\"2\" collision=\"0\"/>"
                        "</RouterCollisions></Prototype>");
  ASSERT_TRUE(object.ReadXml(*document->FirstChildElement()));
  // A value of 1 reads as true, while both 2 and 0 read as false: the attribute is not taken as a
  // flag that any non-zero number sets.
  EXPECT_TRUE(object.GetRouterCollision(0, 0));
  EXPECT_FALSE(object.GetRouterCollision(0, 1));
  EXPECT_FALSE(object.GetRouterCollision(0, 2));
}

TEST_F(PhysicsDescription, TheSimulationsSerializerKeepsTheInlineObject) {
  PHSimWorld simulation;
  PHXmlSerializer xml(simulation);
  // The current serializer is global. It is exchanged before the write so that the same class
  // writes and reads the XML, and the fake's serializer is put back after the read.
  PHSerializer::SetCurrent(&xml);
  EPhysicsObject object;
  BuildHingedPair(object);
  object.SetDescriptionName("trailer");
  XmlElement root("Prototype");
  ASSERT_TRUE(object.WriteXml(root));
  // Printing and parsing again sends every value through text, so the test covers the number
  // formatting as well as the element tree.
  XmlString text;
  root.Print(text, 0);
  auto document = Parse(text.ToNarrow().GetText());
  EPhysicsObject back;
  ASSERT_TRUE(back.ReadXml(*document->FirstChildElement()));
  PHSerializer::SetCurrent(&physics.serializer);

  EXPECT_STREQ(back.GetDescriptionName().GetText(), "trailer");
  EXPECT_EQ(back.GetCollisionMode(), 2);
  EXPECT_EQ(back.GetModelOffset().z, -5.0f);
  EXPECT_EQ(back.enabled, object.enabled);
  EXPECT_FALSE(back.GetRouterCollision(1, 1));
  ASSERT_EQ(back.GetBodyCount(), 2);
  for (int b = 0; b < 2; ++b) {
    const PHRigidBody* was = object.GetBody(b);
    const PHRigidBody* is = back.GetBody(b);
    EXPECT_STREQ(is->GetName().GetText(), was->GetName().GetText());
    EXPECT_EQ(is->GetPosition().x, was->GetPosition().x);
    ASSERT_EQ(is->GetGeomCount(), was->GetGeomCount());
    for (int g = 0; g < is->GetGeomCount(); ++g) {
      EXPECT_EQ(is->GetGeom(g)->GetClass(), was->GetGeom(g)->GetClass());
      EXPECT_EQ(is->GetGeom(g)->GetMass(), was->GetGeom(g)->GetMass());
      EXPECT_EQ(is->GetGeom(g)->GetFriction(), was->GetGeom(g)->GetFriction());
      EXPECT_EQ(is->GetGeom(g)->GetLocalPosition().y, was->GetGeom(g)->GetLocalPosition().y);
    }
  }
  float width = 0, height = 0, length = 0;
  // The cast relies on the class comparison above: the first geometry of the first body was built
  // as a box.
  static_cast<const PHGeomBox*>(back.GetBody(0)->GetGeom(0))->GetSize(width, height, length);
  EXPECT_EQ(width, 200.0f);
  // The hinge once, between the two bodies in their order.
  ASSERT_EQ(back.GetBody(0)->GetJointCount(), 1);
  const PHJoint* hinge = back.GetBody(1)->GetJoint(0);
  // Both bodies must list the very same joint object, not one copy each.
  EXPECT_EQ(hinge, back.GetBody(0)->GetJoint(0));
  EXPECT_EQ(hinge->GetFirstBody(), back.GetBody(0));
  EXPECT_EQ(static_cast<const PHJointHinge*>(hinge)->GetAxis().y, 1.0f);
  EXPECT_EQ(hinge->GetStopLo(), -0.5f);
}

TEST_F(PhysicsDescription, WritingASingleBodyMovesItToTheOrigin) {
  EPhysicsObject object;
  // WriteXml changes the object it writes: with a single body, the position (5, 6, 7) becomes the
  // origin both in the object and in the attributes.
  object.AddBody(Body("only", OstVector_cl(5, 6, 7)));
  object.GetBody(0)->AddGeom(new PHGeomBox());
  object.SetRouterCollision(0, 0, false);
  object.useAlwaysPhysicsGeometry = true;
  XmlElement root("Prototype");
  ASSERT_TRUE(object.WriteXml(root));
  EXPECT_FLOAT_EQ(object.GetBody(0)->GetPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(object.GetBody(0)->GetPosition().z, 0.0f);
  const XmlElement* written = root.FirstChildElement("PhysicsObject");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(PhysicsObjectText(written->FirstChildElement("Body")->Attribute("x")), "0");
  EXPECT_EQ(PhysicsObjectText(written->Attribute("Enabled")), "0");
  // The attribute is spelled without the s that the field name has after Alway. The test pins the
  // written spelling, which a reader of the files has to match.
  EXPECT_EQ(PhysicsObjectText(written->Attribute("UseAlwayPhysicsGeometry")), "1");
  const XmlElement* collision =
      root.FirstChildElement("RouterCollisions")->FirstChildElement("Collision");
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(PhysicsObjectText(collision->Attribute("collision")), "0");

  // Two bodies stay where they are.
  EPhysicsObject pair;
  // With two bodies a shift to the origin would alter how they lie to each other, so the first
  // keeps its x of 5.
  pair.AddBody(Body("a", OstVector_cl(5, 6, 7)));
  pair.AddBody(Body("b", OstVector_cl(1, 1, 1)));
  XmlElement other("Prototype");
  ASSERT_TRUE(pair.WriteXml(other));
  EXPECT_FLOAT_EQ(pair.GetBody(0)->GetPosition().x, 5.0f);
}

TEST_F(PhysicsDescription, CopyOfAFileRefDescriptionIsWrittenInline) {
  {
    // Builds the referenced file in a scope of its own, so that what is read later comes from the
    // disk and not from these objects. It holds one body with two spheres.
    XmlDocument file;
    XmlElement* root = new XmlElement("Physics");
    file.AppendChild(root);
    EPhysicsObject source;
    source.AddBody(Body("wheel", OstVector_cl()));
    source.GetBody(0)->AddGeom(new PHGeomSphere());
    source.GetBody(0)->AddGeom(new PHGeomSphere());
    ASSERT_TRUE(physics.serializer.WritePhysicsObject(*root, source));
    ASSERT_TRUE(file.SaveFile(Host("wheel.xml").c_str()));
  }
  EPhysicsObject object;
  auto document = Parse("<Prototype><PhysicsObject FileRef=\"" + Host("wheel.xml") +
                        "\" Enabled=\"1\"/><RouterCollisions><Collision body=\"0\" geom=\"1\" "
                        "collision=\"0\"/></RouterCollisions></Prototype>");
  ASSERT_TRUE(object.ReadXml(*document->FirstChildElement()));
  EXPECT_EQ(object.fileRef, Host("wheel.xml").c_str());
  // The prototype's own element has no Body, so this one body came from the referenced file. The
  // collision flags stand in the prototype and apply to the geometries loaded from the file.
  ASSERT_EQ(object.GetBodyCount(), 1);

  // The original is written as a reference.
  XmlElement asRef("Prototype");
  ASSERT_TRUE(object.WriteXml(asRef));
  EXPECT_EQ(PhysicsObjectText(asRef.FirstChildElement("PhysicsObject")->Attribute("FileRef")),
            Host("wheel.xml"));
  EXPECT_EQ(asRef.FirstChildElement("PhysicsObject")->FirstChildElement("Body"), nullptr);

  // The flag is set so that the copy can be seen not to take it over.
  object.edited = true;
  std::unique_ptr<EPhysicsObject> copy(object.CreateCopy());
  EXPECT_FALSE(copy->edited);
  // The copy drops the reference but keeps the enabled state and the collision flags. With an
  // empty fileRef, WriteXml puts the bodies inline, where the original wrote just the reference.
  EXPECT_TRUE(copy->fileRef.IsEmpty());
  EXPECT_TRUE(copy->enabled);
  EXPECT_TRUE(copy->GetRouterCollision(0, 0));
  EXPECT_FALSE(copy->GetRouterCollision(0, 1));
  XmlElement inline_("Prototype");
  ASSERT_TRUE(copy->WriteXml(inline_));
  const XmlElement* written = inline_.FirstChildElement("PhysicsObject");
  EXPECT_EQ(written->Attribute("FileRef"), nullptr);
  ASSERT_NE(written->FirstChildElement("Body"), nullptr);
  EXPECT_EQ(PhysicsObjectText(written->Attribute("Enabled")), "1");
}

TEST_F(PhysicsDescription, FileRefThatDoesNotLoadReadsNothing) {
  struct Case {
    const char* why;
    const char* content;  // null: no file
  };
  // The case without a file has to come first, because the next one leaves ref.xml on the disk.
  const Case cases[] = {
      {"no file", nullptr},
      {"no PhysicsObject under the root", "<Physics><Other/></Physics>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.content) {
      const std::string text = c.content;
      Write("ref.xml", Bytes(text.begin(), text.end()));
    }
    EPhysicsObject object;
    auto document =
        Parse("<Prototype><PhysicsObject FileRef=\"" + Host("ref.xml") + "\"/></Prototype>");
    EXPECT_FALSE(object.ReadXml(*document->FirstChildElement()));
    EXPECT_EQ(object.GetBodyCount(), 0);
  }
}

TEST_F(PhysicsDescription, HingedPairRoundTripsThroughTheFullAndShortForms) {
  EPhysicsObject object;
  BuildHingedPair(object);
  const Bytes first = WriteForms(object, "first.bin");

  EPhysicsObject back;
  bool shortOk = false;
  ASSERT_TRUE(ReadForms(back, first, &shortOk));
  EXPECT_TRUE(shortOk);
  EXPECT_EQ(back.GetName(), "trailer");
  EXPECT_EQ(back.GetType(), 4);
  EXPECT_EQ(back.GetCollisionMode(), 2);
  EXPECT_EQ(back.GetRestCounter(1), 77u);
  EXPECT_TRUE(back.IsEnabled());
  ASSERT_EQ(back.GetBodyCount(), 2);
  // The box's 500 and the default mass 1 of the three other geometries.
  EXPECT_FLOAT_EQ(back.GetTotalMass(), 503.0f);
  PHRigidBody* a = back.GetBody(0);
  PHRigidBody* b = back.GetBody(1);
  EXPECT_EQ(b->GetName(), "axle");
  EXPECT_FLOAT_EQ(b->GetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(b->GetLinearVelocity().y, 2.0f);
  ASSERT_EQ(a->GetGeomCount(), 2);
  ASSERT_EQ(b->GetGeomCount(), 2);
  // The class numbers follow the order of building: box 1, sphere 2, cylinder 3 and capsule 4.
  const int classes[4] = {a->GetGeom(0)->GetClass(), a->GetGeom(1)->GetClass(),
                          b->GetGeom(0)->GetClass(), b->GetGeom(1)->GetClass()};
  EXPECT_EQ(std::vector<int>(classes, classes + 4), (std::vector<int>{1, 2, 3, 4}));
  float yaw, pitch, roll;
  a->GetGeom(1)->GetAngles(yaw, pitch, roll);
  EXPECT_FLOAT_EQ(roll, 45.0f);
  // Both bodies list the hinge, so both wrote it; it was attached once,
  // from the later body, and handed to the world.
  ASSERT_EQ(physics.world.joints.size(), 1u);
  const PHJoint* hinge = physics.world.joints[0];
  EXPECT_EQ(hinge->GetClass(), PHJoint::kHinge);
  EXPECT_EQ(hinge->GetFirstBody(), a);
  EXPECT_EQ(hinge->GetSecondBody(), b);
  EXPECT_FLOAT_EQ(hinge->GetAnchor().x, 50.0f);
  EXPECT_FLOAT_EQ(static_cast<const PHJointHinge*>(hinge)->GetAxis().y, 1.0f);
  EXPECT_EQ(a->GetJointCount(), 1);
  EXPECT_EQ(b->GetJointCount(), 1);
  EXPECT_FALSE(back.GetRouterCollision(1, 1));
  EXPECT_TRUE(back.GetRouterCollision(1, 0));

  // Written again, the description has the same bytes.
  EXPECT_EQ(WriteForms(back, "second.bin"), first);
}

TEST_F(PhysicsDescription, SelfJointNamingALaterBodyIsSkipped) {
  // A pair whose first body alone lists a joint, to the world; its
  // connection is then rewritten to "Self" naming the second body, which is
  // read after it.
  EPhysicsObject lone;
  lone.AddBody(Body("a", OstVector_cl()));
  lone.AddBody(Body("b", OstVector_cl(10, 0, 0)));
  PHJointBall toWorld;
  // A null second body connects the joint to the world, which the full form stores as the text
  // World. The joint lives on the stack and is declared after the object, so it is destroyed
  // before the bodies it is attached to.
  toWorld.Attach(lone.GetBody(0), nullptr);
  Bytes bytes = WriteForms(lone, "lone.bin");
  const std::string world = "World";
  // The bodies are named a and b, so the search cannot stop at a body's name.
  auto at = std::search(bytes.begin(), bytes.end(), world.begin(), world.end());
  ASSERT_NE(at, bytes.end());
  const long pos = static_cast<long>(at - bytes.begin()) - 4;  // the length before the text
  Bytes self;
  // The replacement has the same shape as the connection it displaces: a text length, the text,
  // and two integers. The last integer, 1, is the second body counted from zero.
  world_test::Append<int32_t>(self, 4);
  world_test::AppendText(self, "Self");
  world_test::Append<int32_t>(self, 0);
  world_test::Append<int32_t>(self, 1);
  // Removes 17 bytes, that is the length, the five letters of World and two integers, and the 16
  // bytes with the four letters of Self take their place.
  bytes.erase(bytes.begin() + pos, bytes.begin() + pos + 4 + 5 + 4 + 4);
  bytes.insert(bytes.begin() + pos, self.begin(), self.end());

  EPhysicsObject back;
  ASSERT_TRUE(ReadForms(back, bytes));
  ASSERT_EQ(back.GetBodyCount(), 2);
  // The read still succeeds. When the first body's joint is met, the body it names has not been
  // built, so the joint is left out and neither body lists it.
  EXPECT_EQ(back.GetBody(0)->GetJointCount(), 0);
  EXPECT_EQ(back.GetBody(1)->GetJointCount(), 0);
  EXPECT_TRUE(physics.world.joints.empty());

  // Where both bodies list the joint, the second names the first and the
  // joint is attached once.
  EPhysicsObject pair;
  pair.AddBody(Body("a", OstVector_cl()));
  pair.AddBody(Body("b", OstVector_cl(10, 0, 0)));
  PHJointBall ball;
  ball.Attach(pair.GetBody(0), pair.GetBody(1));
  EPhysicsObject both;
  ASSERT_TRUE(ReadForms(both, WriteForms(pair, "pair.bin")));
  // The world's list was empty after the first half, so this single joint comes from the pair. The
  // first body's entry names a body not yet read and is skipped; the second body's entry attaches
  // it.
  EXPECT_EQ(physics.world.joints.size(), 1u);
  EXPECT_EQ(both.GetBody(0)->GetJointCount(), 1);
  EXPECT_EQ(both.GetBody(1)->GetJointCount(), 1);
}

TEST_F(PhysicsDescription, JointToABodyInNoObjectFailsTheWrite) {
  EPhysicsObject object;
  object.AddBody(Body("a", OstVector_cl()));
  PHRigidBody stray;  // in no physics object of the world
  PHJointBall ball;
  ball.Attach(object.GetBody(0), &stray);
  // A joint has to be stored by naming its other body. The stray one belongs to no object, so
  // there is nothing to name, and the write fails with one console line.
  WriteForms(object, "out.bin", false);
  EXPECT_EQ(console.lines,
            (std::vector<std::string>{"?The body where the physics object body is connected to, "
                                      "does not exist."}));

  // A body of another object of the world is named as "Other" and not
  // attached on reading.
  EPhysicsObject* owner = new EPhysicsObject();
  owner->AddBody(Body("elsewhere", OstVector_cl()));
  // An empty object is added first, so the owner is not the first object in the world.
  physics.world.AddObject(new EPhysicsObject());
  physics.world.AddObject(owner);
  PHJointBall toOther;
  toOther.Attach(object.GetBody(0), owner->GetBody(0));
  // The ball still leads to the stray body and would fail this write as well, so it is detached
  // beforehand.
  ball.Detach();
  const Bytes bytes = WriteForms(object, "other.bin");
  const std::string other = "Other";
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), other.begin(), other.end()), bytes.end());
  EPhysicsObject back;
  ASSERT_TRUE(ReadForms(back, bytes));
  EXPECT_EQ(back.GetBody(0)->GetJointCount(), 0);
  EXPECT_TRUE(physics.world.joints.empty());
}

// A geometry or joint of a class the formats do not know.
class OddGeom : public PHGeom {
 public:
  // The classes built above run from 1 to 4, so 5 is the first number after them.
  OddGeom() : PHGeom(5) {}
  PHGeom* Clone() const override { return new OddGeom(); }
  float GetExtentRadius() const override { return 0; }
};
class OddJoint : public PHJoint {
 public:
  OddJoint() : PHJoint(3) {}
  PHJoint* Clone() const override { return new OddJoint(); }
};

TEST_F(PhysicsDescription, DamagedDescriptionIsRefusedAndHandsNothingOn) {
  EPhysicsObject good;
  BuildHingedPair(good);
  const Bytes whole = WriteForms(good, "good.bin");

  EPhysicsObject oddGeom;
  BuildHingedPair(oddGeom);
  oddGeom.GetBody(1)->AddGeom(new OddGeom());
  EPhysicsObject oddJoint;
  BuildHingedPair(oddJoint);
  OddJoint joint;
  // The joint hangs on the second body, so the reader has already built the first body and read
  // the hinge's first entry before it meets the unknown class.
  joint.Attach(oddJoint.GetBody(1), nullptr);
  // An object without bodies whose body count claims a million: only the
  // short form follows.
  EPhysicsObject empty;
  Bytes hugeCount = WriteForms(empty, "bare.bin");
  const int32_t million = 1000000;
  // With no bodies the short form takes 4 + 1 + 1 + 4 = 10 bytes, and the four-byte body count
  // stands right before it, 14 bytes from the end.
  std::memcpy(hugeCount.data() + hugeCount.size() - (4 + 4 + 1 + 1 + 4), &million, 4);
  struct Case {
    const char* why;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"a geometry of class 5", WriteForms(oddGeom, "geom.bin")},
      {"a joint of class 3", WriteForms(oddJoint, "joint.bin")},
      {"a body count beyond the bytes left", hugeCount},
  };
  // Every cut inside the full form.
  const size_t fullEnd = whole.size() - (4 + 1 + 1 + 4 + 2 * (4 + 2));
  // The lengths go 0, 3, 6 and so on, which keeps the number of files down while still ending
  // inside many different fields.
  for (size_t n = 0; n < fullEnd; n += 3)
    cases.push_back({"cut", Bytes(whole.begin(), whole.begin() + static_cast<long>(n))});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.why << " " << c.bytes.size());
    EPhysicsObject object;
    // The name is set beforehand to show that a refused read leaves the object as it was, even
    // where the stored name itself could be read.
    object.SetName("before");
    EXPECT_FALSE(ReadForms(object, c.bytes));
    EXPECT_EQ(object.GetBodyCount(), 0);
    EXPECT_EQ(object.GetName(), "before");
    // The world is shared by all cases. A joint must not reach it before the whole description has
    // been read, since the bodies it would join are thrown away on failure.
    EXPECT_TRUE(physics.world.joints.empty());
  }
}

TEST_F(PhysicsDescription, ShortFormTakesOneFlagPerBuiltGeometry) {
  EPhysicsObject object;
  BuildHingedPair(object);
  object.fileRef = "mod:/Physics/trailer.xml";
  object.enabled = true;
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("short.bin").c_str(), nullptr, 0));
    ASSERT_TRUE(object.SerializeTo(out));
    // A known number right behind the short form shows where the reader stopped.
    out.WriteInt(12345);  // what follows in the stream
  }
  const Bytes bytes = Read("short.bin");

  // The built description has one geometry fewer on the second body: the
  // stored count is not used to count the flags.
  EPhysicsObject built;
  built.AddBody(Body("a", OstVector_cl()));
  built.AddBody(Body("b", OstVector_cl()));
  built.GetBody(0)->AddGeom(new PHGeomBox());
  built.GetBody(0)->AddGeom(new PHGeomBox());
  built.GetBody(1)->AddGeom(new PHGeomBox());
  // The stream holds no full form, so ReadForms does not fit here and the short form is read
  // directly into the object built by hand.
  Write("in.bin", bytes);
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  ASSERT_TRUE(in.OpenRead(Url("in.bin").c_str(), &header, &headerSize));
  delete[] header;
  ASSERT_TRUE(built.SerializeFrom(in));
  EXPECT_EQ(built.fileRef, "mod:/Physics/trailer.xml");
  EXPECT_TRUE(built.enabled);
  EXPECT_TRUE(built.GetRouterCollision(0, 1));
  EXPECT_TRUE(built.GetRouterCollision(1, 0));
  // Two geometries on the first body and one on the second make three flags, although four were
  // stored.
  EXPECT_EQ(built.routerCollisions.size(), 3u);
  // The flag left over is the second one of the second body. The integer is therefore read one
  // byte too early, from that flag and the first three bytes of the 12345. A caller has to build
  // the same geometries before reading the short form, or whatever follows in the stream is read
  // out of step, though SerializeFrom itself returns true.
  int32_t next = 0;
  in.ReadInt(&next);
  EXPECT_NE(next, 12345);  // one flag was left unread
}

}  // namespace
