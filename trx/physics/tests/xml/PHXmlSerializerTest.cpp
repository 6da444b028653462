// The physics object's XML: the hand-written files in both encodings,
// placing, round trips, the numbers, and damaged input.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib_test/RecordingConsole.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/world/PHSimWorld.h"
#include "physics/xml/PHXmlSerializer.h"
#include "platform_test/RequireEnvironment.h"

namespace {

// The folder comes from a macro that the build has to define as a string literal.
std::string DataFile(const char* name) {
  return std::string(TARVEX_PHYSICS_TEST_DATA) + "/" + name;
}

// A file name in a fresh folder of its own, removed afterwards.
class ScratchFile {
 public:
  explicit ScratchFile(const char* name) {
    // mkdtemp overwrites the six X characters in place, which is why it gets the string's own
    // writable buffer. Each instance has its own folder, so tests running side by side do not
    // share files.
    std::string pattern = testing::TempDir() + "physics_xml_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    path_ = folder_ + "/" + name;
  }
  ~ScratchFile() {
    std::error_code ignored;
    // The overload with an error code does not throw when the removal fails, which matters in a
    // destructor.
    std::filesystem::remove_all(folder_, ignored);
  }
  const char* Path() const { return path_.c_str(); }
  // Parses the file and prints it again, so the tests can search narrow text whatever encoding was
  // saved. A file that does not load gives an empty string.
  std::string Text() const {
    XmlDocument document;
    if (!document.LoadFile(path_.c_str())) return std::string();
    XmlString text;
    document.Print(text, 0);
    return text.ToNarrow().GetText();
  }

 private:
  std::string folder_, path_;
};

class PhysicsXml : public testing::Test {
 protected:
  void SetUp() override { BLSetConsole(&console); }
  // The console is a member of the fixture, so the global pointer to it is cleared before the
  // fixture is destroyed.
  void TearDown() override { BLSetConsole(nullptr); }

  bool Logged(const std::string& part) const {
    for (const std::string& line : console.lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Reads the element of the XML text into a new object.
  std::unique_ptr<PHPhysicsObject> ReadText(const std::string& xml, bool* ok) {
    // The name given to the document turns up in the logged refusals, and the tests look for it
    // there. The object is returned even when reading fails, so that a test can check what was
    // left in it.
    XmlDocument document("inline.xml");
    EXPECT_TRUE(document.LoadBytes(xml.data(), xml.size()));
    std::unique_ptr<PHPhysicsObject> object(world.CreatePhysicsObject());
    const XmlElement* element = document.FirstChildElement();
    *ok = element != nullptr && serializer.ReadPhysicsObject(*element, *object);
    return object;
  }

  test_support::RecordingConsole console;
  PHSimWorld world;
  // Built from the world, so it has to be declared after it.
  PHXmlSerializer serializer{world};
};

// The tests damage this text by replacing exact pieces of it: y="2" occurs only in the body, and
// R4="1" only once. It gives no rolling friction, so the default derived from the mass of 3
// applies.
const char* const kOneBox =
    R"(<PhysicsObject name="crate" x="0" y="0" z="0" modelTransX="0" modelTransY="0"
        modelTransZ="0"><RigidBody x="1" y="2" z="3" R0="1" R1="0" R2="0" R3="0" R4="1" R5="0"
        R6="0" R7="0" R8="1"><Geom class="1" mass="3" x="0" y="0" z="0" Yaw="0" Pitch="0"
        Roll="0" width="1" height="1" length="1"/></RigidBody></PhysicsObject>)";

TEST_F(PhysicsXml, TheHandWrittenFilesReadTheHingeOnceInEitherEncoding) {
  for (const char* file : {"hinge_utf16.xml", "hinge_utf8.xml"}) {
    std::unique_ptr<PHPhysicsObject> object(serializer.LoadPhysicsObject(DataFile(file).c_str()));
    ASSERT_NE(object, nullptr) << file;
    EXPECT_STREQ(object->GetDescriptionName().GetText(), "hinged");
    EXPECT_FALSE(object->IsMulti());
    EXPECT_EQ(object->GetModelOffset().z, -5.0f);
    ASSERT_EQ(object->GetBodyCount(), 2);
    PHRigidBody* a = object->GetBody(0);
    PHRigidBody* b = object->GetBody(1);
    ASSERT_EQ(a->GetJointCount(), 1) << file;
    ASSERT_EQ(b->GetJointCount(), 1);
    const PHJoint* hinge = a->GetJoint(0);
    // Both bodies list the hinge, but it must be created once: the two lists hold the same
    // pointer.
    EXPECT_EQ(hinge, b->GetJoint(0));
    EXPECT_EQ(hinge->GetClass(), PHJoint::kHinge);
    EXPECT_EQ(hinge->GetFirstBody(), a);
    EXPECT_EQ(hinge->GetSecondBody(), b);
    EXPECT_EQ(hinge->GetAnchor().x, 2.0f);
    EXPECT_EQ(hinge->GetStopHi(), 1.0f);
    // Bound at the recorded placements, then back where the bodies stand.
    EXPECT_EQ(hinge->GetStoredPosition(1).x, 3.0f);
    EXPECT_EQ(b->GetPosition().x, 3.0f);
    EXPECT_EQ(b->GetRotation().m[1], -1.0f);
    // The old name of the rolling friction is read; without one it is a
    // fortieth of the mass. A geometry without friction gets twice its mass.
    EXPECT_EQ(a->GetRollingFriction(), 0.5f);
    EXPECT_FLOAT_EQ(b->GetRollingFriction(), 0.05f);
    EXPECT_EQ(a->GetGeom(0)->GetFriction(), 6.0f);
    // A rolling friction of 0.05 is the default for a mass of 2. The default friction would then
    // be 4, so the 7 must have been read from the file.
    EXPECT_EQ(b->GetGeom(0)->GetFriction(), 7.0f);
    EXPECT_EQ(a->GetBoneJointPosition(0).x, -1.0f);
    EXPECT_FALSE(serializer.HasElement());
  }
}

// The first body goes to the given position and the second keeps its distance: from 1 and 3 in the
// file to 100 and 102. With two bodies the passed rotation is ignored, so the first still has 1 in
// m[0], where the matrix has 0.
TEST_F(PhysicsXml, PlacingMovesTheBodiesTogetherAndKeepsTheirRotations) {
  const OstMatrix3x3_cl half(0, 0, 1, 0, 1, 0, -1, 0, 0);
  std::unique_ptr<PHPhysicsObject> object(serializer.LoadPhysicsObjectAtPos(
      DataFile("hinge_utf8.xml").c_str(), OstVector_cl(100, 0, 0), half));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetBody(0)->GetPosition().x, 100.0f);
  EXPECT_EQ(object->GetBody(1)->GetPosition().x, 102.0f);
  EXPECT_EQ(object->GetBody(0)->GetRotation().m[0], 1.0f);
  EXPECT_EQ(object->GetBody(1)->GetRotation().m[1], -1.0f);
  // A one-body object takes the rotation.
  XmlDocument document;
  ASSERT_TRUE(document.LoadBytes(kOneBox, std::strlen(kOneBox)));
  serializer.SetElement(document.FirstChildElement());
  std::unique_ptr<PHPhysicsObject> box(world.CreatePhysicsObject());
  ASSERT_TRUE(serializer.ReadPhysicsObjectAtPos(*box, "", OstVector_cl(5, 5, 5), half));
  EXPECT_TRUE(serializer.HasElement());
  // An element set by hand stays set after reading. It belongs to the local document, which ends
  // before the serializer does, so it is cleared here.
  serializer.SetElement(nullptr);
  EXPECT_EQ(box->GetBody(0)->GetPosition().y, 5.0f);
  EXPECT_EQ(box->GetBody(0)->GetRotation().m[2], 1.0f);
}

TEST_F(PhysicsXml, ARoundTripKeepsEveryValueAndTheRollingFriction) {
  std::unique_ptr<PHPhysicsObject> object(
      serializer.LoadPhysicsObject(DataFile("hinge_utf16.xml").c_str()));
  ASSERT_NE(object, nullptr);
  // Differs from the default of 0.05, so the value read back can only come from the written
  // attribute.
  object->GetBody(1)->SetRollingFriction(0.75f);
  ScratchFile file("round.xml");
  ASSERT_TRUE(serializer.WritePhysicsObject(*object, file.Path(), false));
  const std::string text = file.Text();
  EXPECT_NE(text.find("rollfriction=\"0.75000000\""), std::string::npos);
  // The quote in the pattern matters: it matches the old attribute name alone and not the start of
  // rollfriction.
  EXPECT_EQ(text.find("rollfrict=\""), std::string::npos);
  // A new file's entity values: the bounce is the entity default.
  EXPECT_NE(text.find("bounce=\"0.2\""), std::string::npos);
  std::unique_ptr<PHPhysicsObject> back(serializer.LoadPhysicsObject(file.Path()));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetBodyCount(), 2);
  EXPECT_EQ(back->GetBody(0)->GetRollingFriction(), 0.5f);
  EXPECT_EQ(back->GetBody(1)->GetRollingFriction(), 0.75f);
  EXPECT_EQ(back->GetBody(1)->GetJointCount(), 1);
  EXPECT_EQ(back->GetBody(1)->GetJoint(0)->GetFirstBody(), back->GetBody(0));
  EXPECT_EQ(back->GetBody(1)->GetRotation().m[3], 1.0f);
  EXPECT_EQ(back->GetModelOffset().z, -5.0f);

  // Written again into the same file: its own physics values stay, the
  // old object goes.
  XmlDocument edited;
  ASSERT_TRUE(edited.LoadFile(file.Path()));
  // Stands for a value edited by hand in the file. Writing the object again must keep this 1 and
  // not put back the default 0.2.
  edited.FirstChildElement("UserData")->FirstChildElement("physics")->SetAttribute("bounce", "1");
  ASSERT_TRUE(edited.SaveFile(file.Path()));
  ASSERT_TRUE(serializer.WritePhysicsObject(*back, file.Path(), true));
  const std::string again = file.Text();
  EXPECT_NE(again.find("bounce=\"1\""), std::string::npos);
  // The first and the last occurrence are the same when no second element was appended beside the
  // old one.
  EXPECT_EQ(again.find("<PhysicsObject"), again.rfind("<PhysicsObject"));
  // Compact: no anchors, no recorded placements.
  EXPECT_EQ(again.find("body0X"), std::string::npos);
}

// The compact form holds neither anchor nor recorded placements, so the joint reads zeros for all
// of them. The bodies' own positions are still written, and the second returns to 3.
TEST_F(PhysicsXml, ACompactJointBindsAsIfTheBodiesStoodAtTheOrigin) {
  std::unique_ptr<PHPhysicsObject> object(
      serializer.LoadPhysicsObject(DataFile("hinge_utf8.xml").c_str()));
  ASSERT_NE(object, nullptr);
  XmlElement holder("Prototype");
  ASSERT_TRUE(serializer.WritePhysicsObject(holder, *object));
  std::unique_ptr<PHPhysicsObject> back(world.CreatePhysicsObject());
  ASSERT_TRUE(serializer.ReadPhysicsObject(*holder.FirstChildElement("PhysicsObject"), *back));
  const PHJoint* hinge = back->GetBody(1)->GetJoint(0);
  EXPECT_EQ(hinge->GetStoredPosition(0).x, 0.0f);
  EXPECT_EQ(hinge->GetStoredPosition(1).x, 0.0f);
  EXPECT_EQ(hinge->GetAnchor().x, 0.0f);
  EXPECT_EQ(back->GetBody(1)->GetPosition().x, 3.0f);
}

// The texts show at least eight decimals, and as many as there are digits before the point when
// there are more: nine for 123456792, twelve for 999999995904. Large values print as the nearest
// float, and 1e-9 is too small for eight decimals and becomes zero.
TEST_F(PhysicsXml, FloatsAreWrittenInFixedPointInTheCLocale) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{300.0f, "300.00000000"}, {-0.25f, "-0.25000000"},
                        {1e-9f, "0.00000000"},    {-0.5f, "-0.50000000"},
                        {0.0f, "0.00000000"},     {123456789.0f, "123456792.000000000"},
                        {5e-8f, "0.00000005"},    {1e12f, "999999995904.000000000000"}};
  // Copied into a string because a later setlocale call may overwrite the storage behind the
  // returned pointer.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // German numbers use a decimal comma, so formatting that followed the locale would give
  // 300,00000000. The cases run even if the locale is not installed.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  for (const Case& c : cases) EXPECT_EQ(PHFormatXmlFloat(c.value), c.text) << c.value;
  // Restored before the requirement is checked, so that ending the test there cannot leave the
  // comma to later tests.
  std::setlocale(LC_NUMERIC, previous.c_str());
  REQUIRE_ENVIRONMENT(comma, "the locale de_DE.UTF-8 is not installed");
}

// A refused element leaves no bodies behind in the object. Both flags start at the opposite of the
// expected result, so a call that failed to set them would be noticed.
TEST_F(PhysicsXml, ValuesTooLargeOrNotFiniteRefuseTheElement) {
  for (const char* value : {"1e12", "-1e9", "nan", "inf"}) {
    std::string xml = kOneBox;
    xml.replace(xml.find("y=\"2\""), 5, std::string("y=\"") + value + "\"");
    bool ok = true;
    std::unique_ptr<PHPhysicsObject> object = ReadText(xml, &ok);
    EXPECT_FALSE(ok) << value;
    EXPECT_EQ(object->GetBodyCount(), 0);
    EXPECT_TRUE(Logged("inline.xml")) << value;
    // Cleared so that each value has to produce its own message.
    console.lines.clear();
  }
  bool ok = false;
  std::unique_ptr<PHPhysicsObject> object = ReadText(kOneBox, &ok);
  EXPECT_TRUE(ok);
  // A fortieth of the mass: 3 / 40 = 0.075.
  EXPECT_FLOAT_EQ(object->GetBody(0)->GetRollingFriction(), 0.075f);
  // A missing value the element needs refuses it too.
  std::string xml = kOneBox;
  xml.replace(xml.find("R4=\"1\""), 6, "");
  std::unique_ptr<PHPhysicsObject> broken = ReadText(xml, &ok);
  EXPECT_FALSE(ok);
  // The message has to name the missing attribute.
  EXPECT_TRUE(Logged("R4"));
}

// The file is well-formed XML, but its only element is not UserData. Loading it gives null and a
// logged message, and a file that does not exist gives null as well, not an exception.
TEST_F(PhysicsXml, AFileWithoutUserDataIsNotValid) {
  ScratchFile file("other.xml");
  XmlDocument document;
  document.AppendChild(new XmlElement("Prototype"));
  ASSERT_TRUE(document.SaveFile(file.Path()));
  EXPECT_EQ(serializer.LoadPhysicsObject(file.Path()), nullptr);
  EXPECT_TRUE(Logged(std::string("?PHSerializer::LoadPhysicsObjectAtPosEx: File ") + file.Path() +
                     " is not valid!"));
  EXPECT_EQ(serializer.LoadPhysicsObject("/nonexistent/none.xml"), nullptr);
  // Writing there would lose the file's own content.
  std::unique_ptr<PHPhysicsObject> object(world.CreatePhysicsObject());
  EXPECT_FALSE(serializer.WritePhysicsObject(*object, file.Path(), true));
}

TEST_F(PhysicsXml, AJointToABodyOfNoObjectIsRefusedAndNothingIsSaved) {
  std::unique_ptr<PHPhysicsObject> object(world.CreatePhysicsObject());
  PHRigidBody* body = world.CreateRigidBody();
  object->AddBody(body);
  std::unique_ptr<PHRigidBody> stray(world.CreateRigidBody());
  std::unique_ptr<PHJoint> joint(world.CreateJointBall());
  // The stray body belongs to no object, so the writer finds no place for it among the object's
  // bodies and has to throw.
  joint->SetBodies(body, stray.get());
  ScratchFile file("joint.xml");
  try {
    serializer.WritePhysicsObject(*object, file.Path(), false);
    ADD_FAILURE() << "no error";
  } catch (const BLError& error) {
    EXPECT_STREQ(error.GetMessage(),
                 "The body where the physics object body is connected to, does not exist.");
  }
  // The error must come before anything is saved, so not even a partial file may exist.
  EXPECT_FALSE(std::filesystem::exists(file.Path()));
  // Unlinks the joint while both bodies still exist. The joint and the stray body are owned by
  // this test and are destroyed before the object.
  joint->Detach();
}

}  // namespace
