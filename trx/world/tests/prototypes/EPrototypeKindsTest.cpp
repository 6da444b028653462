/*
 * Tests the person, vehicle and house prototypes, each made from memory, from XML text or from a
 * file. Most tests fill an object, write it out, read it back into a fresh one and compare fields
 * or whole XML texts; the binary fixture does the same through a serializer file and also feeds in
 * damaged bytes. The fixture replaces process-wide services (file access, console, child id
 * counter, prototype lookup), so whatever a test installs has to be taken out again when it ends.
 * Fakes for terrain, scene and particles stand in for the engine and record what the prototypes
 * ask of them.
 */
#include "FakePrototypeServices.h"
#include "FakeTerrainSpecs.h"
#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/RecordingConsole.h"
#include "serializer/SerializerFixture.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A null attribute becomes "<absent>", so a test can tell an attribute that was not written from
// one written as an empty string.
std::string KindsText(const char16_t* value) {
  return value ? XmlString(value).ToNarrow().GetText() : "<absent>";
}

// Counts direct children with that name; elements deeper down are not visited, so a nested "Child"
// does not add to its grandparent's count.
int CountChildren(const XmlElement& parent, const char* name) {
  int n = 0;
  for (const XmlElement* e = parent.FirstChildElement(name); e; e = e->NextSiblingElement(name)) {
    ++n;
  }
  return n;
}

// Records found by file through the installed lookup: every file in known.
class FakeLookup : public EPrototypeLookup {
 public:
  // Installs itself as the process-wide lookup while it lives. The destructor sets null rather
  // than the lookup that was there before, so two of these must not overlap.
  FakeLookup() { SetInstance(this); }
  ~FakeLookup() override { SetInstance(nullptr); }
  EPrototype* FindPrototype(const char* file) override {
    for (EPrototype* p : known) {
      if (p->file == file) return p;
    }
    return nullptr;
  }
  // Borrowed pointers: the lookup does not free them, and the tests put prototypes from the stack
  // in here.
  std::vector<EPrototype*> known;
};

class PrototypeKinds : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // The access that was set before is kept so that TearDown can put it back for tests of other
    // fixtures.
    previousAccess_ = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetConsole(&console);
    // The counter is static and would otherwise carry on from the test before, making child ids
    // depend on the order the tests run in.
    EPrototypeChild::ResetIdCounter();
    // The names the scene knows. "Person" and "Car" have to be among them because they are the
    // fallbacks of the two kinds; "Jelly" is left out on purpose by the tests that want an unknown
    // material.
    scene.AddMaterial("Person");
    scene.AddMaterial("Car");
    scene.AddMaterial("Wood");
  }
  void TearDown() override {
    // The console is a member of this fixture and dies with it, so the global pointer must be
    // cleared first.
    BLSetConsole(nullptr);
    XmlSetFileAccess(previousAccess_);
    FileTest::TearDown();
  }
  // Builds a T by feeding the root element straight to ReadXml, with no file involved. The
  // document ends with this call, so what a test sees afterwards is what the prototype stored
  // itself. A text that does not parse is recorded as a failure but does not stop the test;
  // without a root element the prototype comes back with its constructor defaults.
  template <class T>
  std::unique_ptr<T> Parse(const std::string& text) {
    XmlDocument document;
    EXPECT_TRUE(document.LoadBytes(text.data(), text.size()));
    auto prototype = std::make_unique<T>("Folder", "", "mod:Prototypes/x.txp");
    if (const XmlElement* root = document.FirstChildElement()) prototype->ReadXml(*root);
    return prototype;
  }
  // Gives the XML as text so that two prototypes can be compared in one go: equal texts mean that
  // no written value was lost or changed on the way.
  static std::string Written(EPrototype& prototype) {
    XmlElement root("Prototype");
    prototype.WriteXml(root);
    XmlString out;
    root.Print(out, 0);
    return out.ToNarrow().GetText();
  }
  // The document is returned by pointer because its elements live inside it; the caller has to
  // keep it for as long as it looks at them.
  static std::unique_ptr<XmlDocument> Document(const std::string& text) {
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(document->LoadBytes(text.data(), text.size()));
    return document;
  }
  // The written root element of prototype, kept in document.
  static const XmlElement& WrittenRoot(EPrototype& prototype,
                                       std::unique_ptr<XmlDocument>& document) {
    // Assigning frees the document held before, and with it any root returned earlier through the
    // same holder. A test that still needs the first root passes a second holder, as with doc and
    // doc2 below.
    document = Document(Written(prototype));
    return *document->FirstChildElement();
  }

  world_test::FakeTerrainSpecs terrain;
  world_test::FakePrototypeScene scene;
  // Keeps the names of the loaded effects in the order they were asked for, so the order in which
  // a test parses its vehicles matters.
  world_test::RecordingParticleLoader particles;
  test_support::RecordingConsole console;
  XmlFileAccess* previousAccess_ = nullptr;
};

// The types make their classes, loaded or new.
TEST_F(PrototypeKinds, TypesOneThreeAndFiveMakeTheirClasses) {
  // Types 1, 3 and 5 must match exactly one of the three casts; 0, 2, 4 and 6 match none of them
  // and are plain prototypes that still carry the type they were asked for.
  for (int type = 0; type <= 6; ++type) {
    SCOPED_TRACE(type);
    std::unique_ptr<EPrototype> made(CreatePrototype(type, "F", "n", "x.txp"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type, type);
    EXPECT_EQ(dynamic_cast<EPersonPrototype*>(made.get()) != nullptr, type == 1);
    EXPECT_EQ(dynamic_cast<EVehiclePrototype*>(made.get()) != nullptr, type == 3);
    EXPECT_EQ(dynamic_cast<EHousePrototype*>(made.get()) != nullptr, type == 5);
  }
  // One text serves the three classes: the person takes Voice, the vehicle takes Sound, and an
  // attribute that a class does not know does no harm.
  const std::string text = "<Prototype Name=\"p\" Voice=\"4\" Sound=\"2\"/>";
  Write("p.txp", world_test::Bytes(text.begin(), text.end()));
  std::unique_ptr<EPrototype> person(LoadPrototype(1, "Persons", Url("p.txp").c_str()));
  ASSERT_NE(dynamic_cast<EPersonPrototype*>(person.get()), nullptr);
  // The class's own reader ran.
  EXPECT_EQ(static_cast<EPersonPrototype*>(person.get())->voice, 4);
  std::unique_ptr<EPrototype> vehicle(LoadPrototype(3, "Vehicles", Url("p.txp").c_str()));
  ASSERT_NE(dynamic_cast<EVehiclePrototype*>(vehicle.get()), nullptr);
  EXPECT_EQ(static_cast<EVehiclePrototype*>(vehicle.get())->sound, 2);
  std::unique_ptr<EPrototype> house(LoadPrototype(5, "OpenHouses", Url("p.txp").c_str()));
  EXPECT_NE(dynamic_cast<EHousePrototype*>(house.get()), nullptr);
  // The engine is not running: no entity, and nothing to report.
  EXPECT_EQ(person->entity, nullptr);
  EXPECT_TRUE(console.lines.empty());
}

// The resistance table has eight entries, so 9 and -1 fall outside and must be ignored rather than
// written past its ends. Index 2 is in range but has no value and stays 0. The material "wood"
// matches the scene's "Wood" without regard to case and keeps the spelling of the file.
TEST_F(PrototypeKinds, PersonDefaultsAndResistanceIndexRules) {
  auto p = Parse<EPersonPrototype>(
      "<Prototype Name=\"p\" Material=\"wood\"><Resistance>"
      "<Type index=\"9\" value=\"5\"/><Type index=\"-1\" value=\"5\"/><Type index=\"2\"/>"
      "</Resistance></Prototype>");
  EXPECT_EQ(p->voice, -1);
  EXPECT_EQ(p->gender, 0);
  EXPECT_EQ(p->role, 0);
  EXPECT_EQ(p->squadType, 0);
  for (float r : p->resistance) EXPECT_EQ(r, 0.0f);
  EXPECT_STREQ(p->material.GetText(), "wood");  // the scene holds it
  EXPECT_EQ(p->terrainClass, 0);                // read from the file, absent
}

// Resistances go into the XML as whole numbers, cut and not rounded: 12.75 is written as "12" and
// read back as 12.0. Writing that again gives "12" once more, so the two texts are equal although
// the first value lost its fraction.
TEST_F(PrototypeKinds, PersonResistanceIsWrittenCutAndReadBack) {
  EPersonPrototype p("Persons", "P", "p.txp");
  p.resistance[3] = 12.75f;
  p.voice = 2;
  p.role = 3;
  p.material = "Person";
  std::unique_ptr<XmlDocument> doc;
  const XmlElement& root = WrittenRoot(p, doc);
  const XmlElement* list = root.FirstChildElement("Resistance");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(CountChildren(*list, "Type"), 8);
  const XmlElement* type = list->FirstChildElement("Type");
  // Three steps from the first element lead to the fourth, index 3. This works because the eight
  // entries are written in index order, zeros included.
  for (int i = 0; i < 3; ++i) type = type->NextSiblingElement("Type");
  EXPECT_EQ(KindsText(type->Attribute("index")), "3");
  EXPECT_EQ(KindsText(type->Attribute("value")), "12");
  auto back = Parse<EPersonPrototype>(Written(p));
  EXPECT_EQ(back->resistance[3], 12.0f);
  EXPECT_EQ(back->voice, 2);
  EXPECT_EQ(back->role, 3);
  EXPECT_EQ(Written(*back), Written(p));
}

// An unknown name is replaced at reading by the default of the kind: "Jelly" becomes "Person" for
// a person and "Car" for a vehicle. A vehicle without the attribute gets "Car" as well, while a
// name the scene holds is kept.
TEST_F(PrototypeKinds, UnknownMaterialsFallBackByKind) {
  auto person = Parse<EPersonPrototype>("<Prototype Name=\"p\" Material=\"Jelly\"/>");
  EXPECT_STREQ(person->material.GetText(), "Person");
  auto vehicle = Parse<EVehiclePrototype>("<Prototype Name=\"v\" Material=\"Jelly\"/>");
  EXPECT_STREQ(vehicle->material.GetText(), "Car");
  auto absent = Parse<EVehiclePrototype>("<Prototype Name=\"v\"/>");
  EXPECT_STREQ(absent->material.GetText(), "Car");
  auto wood = Parse<EVehiclePrototype>("<Prototype Name=\"v\" Material=\"Wood\"/>");
  EXPECT_STREQ(wood->material.GetText(), "Wood");
}

// Reading a vehicle loads its effect at once. Without an emitter the built-in "carexplosion01" is
// taken; with one, folder and extension are cut off, so "mod:Effects/big_bang.eff" is loaded as
// "big_bang".
TEST_F(PrototypeKinds, VehiclePreloadsItsExplosionEffect) {
  auto plain = Parse<EVehiclePrototype>("<Prototype Name=\"v\"/>");
  auto own = Parse<EVehiclePrototype>(
      "<Prototype Name=\"v\"><Explosion Emitter=\"mod:Effects/big_bang.eff\"/></Prototype>");
  EXPECT_EQ(particles.loaded, (std::vector<std::string>{"carexplosion01", "big_bang"}));
  EXPECT_EQ(plain->sound, -1);
  EXPECT_EQ(own->resistanceShot, 0.0f);
}

// Emitter and wreck are two attributes of the same element. Writing each with an element of its
// own would give two "Explosion" elements, and a reader that takes the first would lose one of the
// values.
TEST_F(PrototypeKinds, VehicleWreckGoesIntoOneExplosionElement) {
  struct Case {
    const char* emitter;
    const char* wreck;
    int explosions;
  };
  // The counts follow from "either one is set": wreck alone, both, or emitter alone give one
  // element, and neither gives none.
  const Case cases[] = {{"", "mod:Models/wreck.o3o", 1},
                        {"mod:Effects/fire.eff", "mod:Models/wreck.o3o", 1},
                        {"mod:Effects/fire.eff", "", 1},
                        {"", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.emitter) + " / " + c.wreck);
    EVehiclePrototype v("Vehicles", "V", "v.txp");
    v.explosionEmitter = c.emitter;
    v.wreck = c.wreck;
    std::unique_ptr<XmlDocument> doc;
    const XmlElement& root = WrittenRoot(v, doc);
    ASSERT_EQ(CountChildren(root, "Explosion"), c.explosions);
    if (c.explosions == 0) continue;
    const XmlElement* e = root.FirstChildElement("Explosion");
    // An empty value is left out instead of being written as an empty attribute.
    EXPECT_EQ(KindsText(e->Attribute("Emitter")), *c.emitter ? c.emitter : "<absent>");
    EXPECT_EQ(KindsText(e->Attribute("Wreck")), *c.wreck ? c.wreck : "<absent>");
    // Reading turns the absent attribute back into an empty string. In the first case the emitter
    // field stays empty, so the built-in effect name does not leak into the field and from there
    // into the next saved file.
    auto back = Parse<EVehiclePrototype>(Written(v));
    EXPECT_STREQ(back->wreck.GetText(), c.wreck);
    EXPECT_STREQ(back->explosionEmitter.GetText(), c.emitter);
  }
  EVehiclePrototype v("Vehicles", "V", "v.txp");
  // GetWreckName drops the folders and the extension, leaving "truck_wreck".
  v.wreck = "mod:Models/Wrecks/truck_wreck.o3o";
  EXPECT_STREQ(v.GetWreckName().GetText(), "truck_wreck");
}

// Lists without entries leave no element behind, whereas plain values such as ResistanceShot and
// Sound are written even when they hold their defaults.
TEST_F(PrototypeKinds, VehiclePartsAreWrittenOnlyWhenThereAreAny) {
  EVehiclePrototype empty("Vehicles", "V", "v.txp");
  std::unique_ptr<XmlDocument> doc;
  const XmlElement& root = WrittenRoot(empty, doc);
  for (const char* name : {"Wheels", "Doors", "Superstructures"}) {
    EXPECT_EQ(root.FirstChildElement(name), nullptr) << name;
  }
  EXPECT_EQ(KindsText(root.Attribute("ResistanceShot")), "0.00");
  EXPECT_EQ(KindsText(root.Attribute("Sound")), "-1");

  EPrototype wheelPart(4, "Vehicles", "W", "mod:Prototypes/Vehicles/wheel.txp");
  EVehiclePrototype v("Vehicles", "V", "v.txp");
  // The vehicle owns the record it makes and returns a pointer to it with the wheel type, so the
  // wheel's own fields can be set directly. The prototype itself is only pointed to and may serve
  // several records, as it does here for a wheel and a superstructure.
  v.AddWheel(&wheelPart)->steering = true;
  v.AddSuperstructure(&wheelPart);
  // Written with two decimals, 0.375 becomes "0.38". The vehicle read back therefore holds 0.38,
  // which writes as "0.38" again, and the text comparison below still holds.
  v.resistanceShot = 0.375f;
  v.taskType = 7;
  // A name the scene holds, so that reading does not replace it and the two texts can be equal.
  v.material = "Car";
  EPersonPrototype driver("Persons", "D", "mod:Prototypes/Persons/driver.txp");
  // The vehicle keeps the driver as the path of its file, not as a pointer; passing null empties
  // the path again, as the end of this test checks.
  v.SetDriver(&driver);
  std::unique_ptr<XmlDocument> doc2;
  const XmlElement& root2 = WrittenRoot(v, doc2);
  EXPECT_EQ(root2.FirstChildElement("Doors"), nullptr);
  ASSERT_NE(root2.FirstChildElement("Wheels"), nullptr);
  EXPECT_EQ(CountChildren(*root2.FirstChildElement("Wheels"), "Child"), 1);
  EXPECT_NE(root2.FirstChildElement("Superstructures"), nullptr);
  EXPECT_EQ(KindsText(root2.Attribute("ResistanceShot")), "0.38");
  EXPECT_EQ(KindsText(root2.Attribute("Driver")), "mod:Prototypes/Persons/driver.txp");

  auto back = Parse<EVehiclePrototype>(Written(v));
  ASSERT_EQ(back->wheels.size(), 1u);
  // The list holds base pointers, so the cast shows that the reader made a real wheel record and
  // not a plain child.
  auto* wheel = dynamic_cast<EPrototypeVehicleWheel*>(back->wheels[0].get());
  ASSERT_NE(wheel, nullptr);
  EXPECT_TRUE(wheel->steering);
  EXPECT_EQ(back->superstructures.size(), 1u);
  EXPECT_EQ(back->taskType, 7);
  EXPECT_EQ(Written(*back), Written(v));
  v.SetDriver(nullptr);
  EXPECT_STREQ(v.driver.GetText(), "");
}

// All four records get the same id, and each is removed once it has been found, which uncovers the
// next list in the search order. Ids should be unique in practice; this pins down who wins when
// they are not.
TEST_F(PrototypeKinds, VehicleFindsChildrenBaseFirstThenDoorsWheelsSuperstructures) {
  EVehiclePrototype v("Vehicles", "V", "v.txp");
  EPrototypeChild* child = v.AddChild(nullptr);
  EPrototypeDoor* door = v.AddDoor(nullptr);
  EPrototypeVehicleWheel* wheel = v.AddWheel(nullptr);
  EPrototypeVehicleSuperstructure* part = v.AddSuperstructure(nullptr);
  // Equal ids: the earlier array in the search order wins.
  child->id = door->id = wheel->id = part->id = 40;
  EXPECT_EQ(v.FindChildById(40), child);
  v.RemoveChild(child);
  EXPECT_EQ(v.FindChildById(40), door);
  v.RemoveDoor(door);
  EXPECT_EQ(v.FindChildById(40), wheel);
  // The second call passes a pointer whose record has already left the list. Removal has to
  // compare addresses only and must not read through the pointer.
  v.RemoveWheel(wheel);
  v.RemoveWheel(wheel);  // not there any more: nothing
  EXPECT_EQ(v.FindChildById(40), part);
  v.RemoveSuperstructure(part);
  EXPECT_EQ(v.FindChildById(40), nullptr);
}

TEST_F(PrototypeKinds, HouseFindsChildrenBaseFirstThenCeilingDoorsWalls) {
  EHousePrototype h("OpenHouses", "H", "h.txp");
  EPrototypeChild* child = h.AddChild(nullptr);
  // Even without a prototype this makes a ceiling record, which is why its id can be set right
  // below.
  h.SetCeiling(nullptr);
  EPrototypeDoor* door = h.AddDoor(nullptr);
  EPrototypeChild* wall = h.AddWall(nullptr);
  child->id = h.ceiling->id = door->id = wall->id = 40;
  EXPECT_EQ(h.FindChildById(40), child);
  h.RemoveChild(child);
  EXPECT_EQ(h.FindChildById(40), h.ceiling.get());
  // There is one ceiling at most, held by an owning pointer, so it is removed by a reset and not
  // by a call like those for the lists.
  h.ceiling.reset();
  EXPECT_EQ(h.FindChildById(40), door);
  EXPECT_EQ(h.FindDoorById(40), door);
  h.RemoveDoor(door);
  EXPECT_EQ(h.FindChildById(40), wall);
  // The wall still has id 40, but the door search looks at the doors alone and must not return it.
  EXPECT_EQ(h.FindDoorById(40), nullptr);
  h.RemoveWall(wall);
  EXPECT_EQ(h.FindChildById(40), nullptr);
}

// No doors and doors without the flag both give null. With two flagged doors the one added first
// wins, so a second entrance has no effect on this search.
TEST_F(PrototypeKinds, EntranceDoorIsTheFirstDoorWithTheFlag) {
  EHousePrototype h("OpenHouses", "H", "h.txp");
  EXPECT_EQ(h.FindEntranceDoor(), nullptr);
  h.AddDoor(nullptr);
  EXPECT_EQ(h.FindEntranceDoor(), nullptr);
  EPrototypeDoor* second = h.AddDoor(nullptr);
  EPrototypeDoor* third = h.AddDoor(nullptr);
  second->entrance = true;
  third->entrance = true;
  EXPECT_EQ(h.FindEntranceDoor(), second);
}

// Unlike the part lists, the target is written even when unused, with IsUsed "0". The attributes
// m00 to m08 number the nine matrix values in one row, so the untouched identity has its ones at
// m00, m04 and m08.
TEST_F(PrototypeKinds, HouseJumppadTargetIsAlwaysWrittenWithFourDecimals) {
  EHousePrototype h("OpenHouses", "H", "h.txp");
  std::unique_ptr<XmlDocument> doc;
  const XmlElement& root = WrittenRoot(h, doc);
  const XmlElement* target = root.FirstChildElement("JumppadTarget");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(KindsText(target->Attribute("IsUsed")), "0");
  EXPECT_EQ(KindsText(target->Attribute("PosX")), "0.0000");
  EXPECT_EQ(KindsText(target->Attribute("m00")), "1.0000");
  EXPECT_EQ(KindsText(target->Attribute("m01")), "0.0000");
  EXPECT_EQ(KindsText(target->Attribute("m08")), "1.0000");
  for (const char* name : {"Ceiling", "Walls", "Doors"}) {
    EXPECT_EQ(root.FirstChildElement(name), nullptr) << name;
  }

  OstMatrix3x3_cl turn;
  turn.m[0] = 0.0f, turn.m[1] = -1.0f, turn.m[3] = 1.0f, turn.m[4] = 0.0f;
  // Setting a target also marks it as used; the test never sets the flag itself. The numbers
  // chosen fit into four decimals, so nothing is lost in the text.
  h.SetJumppadTarget(OstVector_cl(10.5f, -2.0f, 3.25f), turn);
  auto back = Parse<EHousePrototype>(Written(h));
  EXPECT_TRUE(back->jumppadTargetUsed);
  EXPECT_FLOAT_EQ(back->jumppadTargetPosition.x, 10.5f);
  EXPECT_FLOAT_EQ(back->jumppadTargetPosition.z, 3.25f);
  EXPECT_FLOAT_EQ(back->jumppadTargetRotation.m[1], -1.0f);
  EXPECT_EQ(Written(*back), Written(h));
}

// Each attribute is read by itself. PosX and PosZ are absent and stay 0, m00 is absent and keeps
// the 1 of the identity, and m04 replaces the 1 in the middle by 0.5.
TEST_F(PrototypeKinds, HouseJumppadTargetKeepsDefaultsForAbsentValues) {
  auto h = Parse<EHousePrototype>(
      "<Prototype Name=\"h\"><JumppadTarget IsUsed=\"1\" PosY=\"7\" m04=\"0.5\"/></Prototype>");
  EXPECT_TRUE(h->jumppadTargetUsed);
  EXPECT_EQ(h->jumppadTargetPosition.x, 0.0f);
  EXPECT_EQ(h->jumppadTargetPosition.y, 7.0f);
  EXPECT_EQ(h->jumppadTargetPosition.z, 0.0f);
  EXPECT_EQ(h->jumppadTargetRotation.m[0], 1.0f);
  EXPECT_EQ(h->jumppadTargetRotation.m[4], 0.5f);
  auto none = Parse<EHousePrototype>("<Prototype Name=\"h\"/>");
  EXPECT_FALSE(none->jumppadTargetUsed);
}

// Saving a house writes its own file and then those of its parts. The result speaks for the
// house's file alone: a part that cannot be written, or has no prototype, is reported on the
// console and the rest is still saved.
TEST_F(PrototypeKinds, HouseSavesItsPartsAndReportsWhatItCannot) {
  EPrototype ceilingPart(6, "OpenHouses", "C", Url("ceiling.txp").c_str());
  EPrototype goodWall(6, "OpenHouses", "W", Url("wall.txp").c_str());
  // The folder does not exist, so writing this part fails.
  EPrototype badWall(6, "OpenHouses", "B", Url("no/such/folder/wall.txp").c_str());
  EHousePrototype h("OpenHouses", "H", Url("house.txp").c_str());
  h.SetCeiling(&ceilingPart);
  h.AddWall(&goodWall);
  h.AddWall(&badWall);
  // A wall read from a file whose prototype was never resolved.
  EPrototypeChild* unresolved = h.AddWall(nullptr);
  unresolved->filename = "mod:Prototypes/OpenHouses/lost_wall.txp";
  h.AddDoor(&goodWall)->entrance = true;

  EXPECT_TRUE(h.Save());  // the house's own file
  EXPECT_EQ(console.Count("?Saving failed: " + Url("no/such/folder/wall.txp")), 1);
  EXPECT_EQ(console.Count("!House part mod:Prototypes/OpenHouses/lost_wall.txp has no "
                          "prototype and is not saved"),
            1);
  EXPECT_EQ(console.Count("?Saving failed: " + Url("wall.txp")), 0);
  EXPECT_EQ(console.Count("?Saving failed: " + Url("ceiling.txp")), 0);
  EXPECT_FALSE(Read("ceiling.txp").empty());
  EXPECT_FALSE(Read("wall.txp").empty());

  // This constructor reads the file at once. The three walls come back in their old order,
  // including the two that could not be saved, because the house file lists parts by filename
  // whether or not their files exist.
  EHousePrototype back("OpenHouses", Url("house.txp").c_str());
  ASSERT_NE(back.ceiling, nullptr);
  EXPECT_STREQ(back.ceiling->filename.GetText(), Url("ceiling.txp").c_str());
  ASSERT_EQ(back.walls.size(), 3u);
  EXPECT_STREQ(back.walls[2]->filename.GetText(), "mod:Prototypes/OpenHouses/lost_wall.txp");
  ASSERT_EQ(back.doors.size(), 1u);
  ASSERT_NE(back.FindEntranceDoor(), nullptr);
}

TEST_F(PrototypeKinds, HouseWhosePartLeadsBackToItSavesOnce) {
  EHousePrototype h("OpenHouses", "H", Url("house.txp").c_str());
  EHousePrototype other("OpenHouses", "O", Url("other.txp").c_str());
  // The house is its own wall, and the other house has it as ceiling. Without a guard against
  // entering a save that is already running, saving would call itself through both ways without
  // end.
  h.AddWall(&h);
  h.AddWall(&other);
  other.SetCeiling(&h);
  EXPECT_TRUE(h.Save());
  EXPECT_FALSE(Read("house.txp").empty());
  EXPECT_FALSE(Read("other.txp").empty());
  EXPECT_EQ(console.Count("?Saving failed: " + Url("house.txp")), 0);
}

TEST_F(PrototypeKinds, ResolveDropsThePartsWhosePrototypeIsUnknown) {
  // From here on ResolveChildren asks this lookup, which knows one of the two files. Both
  // prototypes exist as objects, so a record is dropped because its path is not found, not because
  // its pointer is null.
  FakeLookup lookup;
  EPrototype known(4, "Vehicles", "K", "mod:known.txp");
  lookup.known.push_back(&known);
  EPrototype unknown(4, "Vehicles", "U", "mod:unknown.txp");

  EVehiclePrototype v("Vehicles", "V", "v.txp");
  v.AddWheel(&known);
  v.AddWheel(&unknown);
  v.AddDoor(&unknown);
  v.AddSuperstructure(&known);
  v.AddChild(&unknown);
  // Each list is cleaned on its own: two wheels become one, the single door and the single base
  // child go, and the superstructure stays.
  v.ResolveChildren();
  EXPECT_EQ(v.wheels.size(), 1u);
  EXPECT_TRUE(v.doors.empty());
  EXPECT_EQ(v.superstructures.size(), 1u);
  EXPECT_TRUE(v.children.empty());

  EHousePrototype h("OpenHouses", "H", "h.txp");
  h.SetCeiling(&unknown);
  h.AddWall(&known);
  h.AddWall(&unknown);
  h.AddDoor(&known);
  h.ResolveChildren();
  EXPECT_EQ(h.ceiling, nullptr);
  EXPECT_EQ(h.walls.size(), 1u);
  EXPECT_EQ(h.doors.size(), 1u);
  // Resolving has just removed the ceiling, so the first call makes a new record; the second finds
  // that record and changes it.
  h.SetCeiling(&known);
  h.SetCeiling(&unknown);  // the record stays and takes the new prototype
  EXPECT_STREQ(h.ceiling->filename.GetText(), "mod:unknown.txp");
}

TEST_F(PrototypeKinds, CopiesTakeEverythingAssignTakesTheBase) {
  EPrototype part(4, "Vehicles", "W", "mod:wheel.txp");
  EVehiclePrototype v("Vehicles", "V", "v.txp");
  v.AddWheel(&part)->steering = true;
  v.AddDoor(&part)->openAngle = 45.0f;
  v.wreck = "w.o3o";
  v.sound = 3;
  v.AddCommand("Drive");
  // The copy gets records of its own, so neither vehicle frees or edits the other's. They must
  // keep their real class: casting a reference throws if a wheel was copied as a plain child.
  const EVehiclePrototype copy(v);
  ASSERT_EQ(copy.wheels.size(), 1u);
  EXPECT_NE(copy.wheels[0].get(), v.wheels[0].get());
  EXPECT_TRUE(dynamic_cast<EPrototypeVehicleWheel&>(*copy.wheels[0]).steering);
  EXPECT_EQ(dynamic_cast<EPrototypeDoor&>(*copy.doors[0]).openAngle, 45.0f);
  EXPECT_STREQ(copy.wreck.GetText(), "w.o3o");
  EXPECT_EQ(copy.sound, 3);
  // Commands are found without regard to letter case: "Drive" was added and "drive" is asked for.
  EXPECT_TRUE(copy.HasCommand("drive"));

  // The virtual copy slot copies the base part only.
  EVehiclePrototype other("Vehicles", "O", "o.txp");
  // Called through the base type to reach the virtual slot. Commands belong to the base and
  // arrive; wheels and sound belong to the vehicle and keep what they had, none and -1.
  static_cast<EPrototype&>(other).Assign(v);
  EXPECT_TRUE(other.HasCommand("Drive"));
  EXPECT_TRUE(other.wheels.empty());
  EXPECT_EQ(other.sound, -1);

  EHousePrototype h("OpenHouses", "H", "h.txp");
  h.SetCeiling(&part);
  h.AddWall(&part);
  h.SetJumppadTarget(OstVector_cl(1, 2, 3), OstMatrix3x3_cl());
  EHousePrototype hc("OpenHouses", "HC", "hc.txp");
  // Assignment between two houses copies the base part too, so the name "HC" is overwritten with
  // "H".
  hc = h;
  ASSERT_NE(hc.ceiling, nullptr);
  EXPECT_NE(hc.ceiling.get(), h.ceiling.get());
  EXPECT_EQ(hc.walls.size(), 1u);
  EXPECT_TRUE(hc.jumppadTargetUsed);
  EXPECT_STREQ(hc.name.GetText(), "H");

  EPersonPrototype p("Persons", "P", "p.txp");
  p.resistance[7] = 3.0f;
  p.material = "Wood";
  const EPersonPrototype pc(p);
  EXPECT_EQ(pc.resistance[7], 3.0f);
  EXPECT_STREQ(pc.material.GetText(), "Wood");
  EXPECT_EQ(pc.type, 1);
}

// The binary part of each class after the base's, through a file of the
// serializer.
class PrototypeKindsBinary : public PrototypeKinds {
 protected:
  // Writes with write, then reads back with read; false when either failed.
  bool RoundTrip(const std::function<bool(ESerializer&)>& write,
                 const std::function<bool(ESerializer&)>& read) {
    {
      // The inner block destroys the writer before the reader opens the same file, so that the
      // file is finished and closed by then.
      ESerializer out;
      if (!out.OpenWrite(Url("part.bin").c_str(), nullptr, 0)) return false;
      if (!write(out)) return false;
    }
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("part.bin").c_str(), &header, &headerSize)) return false;
    // OpenRead hands over an allocated header that the caller must free. It may still be null,
    // which delete[] accepts.
    delete[] header;
    return read(in);
  }
  // Reads the bytes (after an empty header) with read.
  bool ReadBytes(const world_test::Bytes& payload, const std::function<bool(ESerializer&)>& read) {
    world_test::Bytes bytes;
    world_test::Append<uint8_t>(bytes, 0);  // untagged
    world_test::Append<int32_t>(bytes, 0);  // no header
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    Write("damaged.bin", bytes);
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("damaged.bin").c_str(), &header, &headerSize)) return false;
    delete[] header;
    return read(in);
  }
};

TEST_F(PrototypeKindsBinary, TheBaseFormComesFirst) {
  // The whole form: the base form, then the person's own part.
  EPersonPrototype p("Persons", "P", "p.txp");
  p.voice = 3;
  // Starts with an empty name, so the "P" found later can only have come from the base form in the
  // file.
  EPersonPrototype back("Persons", "", "p.txp");
  EXPECT_TRUE(RoundTrip([&](ESerializer& s) { return p.SerializeTo(s); },
                        [&](ESerializer& s) { return back.SerializeFrom(s); }));
  EXPECT_STREQ(back.name.GetText(), "P");
  EXPECT_EQ(back.voice, 3);
}

TEST_F(PrototypeKindsBinary, OwnPartsRoundTrip) {
  EPersonPrototype p("Persons", "P", "p.txp");
  p.voice = 5;
  p.gender = 1;
  p.role = 2;
  p.squadType = 9;
  // Binary values keep their fraction: 2.5 returns as 2.5, where the XML form would have cut it to
  // 2.
  p.resistance[6] = 2.5f;
  p.material = "Wood";
  EPersonPrototype pb("Persons", "", "");
  // The own parts are written and read without the base form in front, so both sides have to use
  // the matching pair of calls.
  ASSERT_TRUE(RoundTrip([&](ESerializer& s) { return p.SerializeOwnTo(s); },
                        [&](ESerializer& s) { return pb.SerializeOwnFrom(s); }));
  EXPECT_EQ(pb.voice, 5);
  EXPECT_EQ(pb.gender, 1);
  EXPECT_EQ(pb.role, 2);
  EXPECT_EQ(pb.squadType, 9);
  EXPECT_EQ(pb.resistance[6], 2.5f);
  EXPECT_STREQ(pb.material.GetText(), "Wood");

  EPrototype part(4, "Vehicles", "W", "mod:wheel.txp");
  EVehiclePrototype v("Vehicles", "V", "v.txp");
  v.AddWheel(&part)->steering = true;
  v.AddWheel(&part);
  v.AddDoor(&part)->entrance = true;
  v.AddSuperstructure(&part);
  v.wreck = "wreck.o3o";
  v.driver = "driver.txp";
  v.material = "Jelly";  // read back as "Car"
  v.resistanceShot = 0.75f;
  v.sound = 4;
  v.taskType = 12;
  v.explosionEmitter = "mod:Effects/boom.eff";
  EVehiclePrototype vb("Vehicles", "", "");
  // Filled in before the read, which loads the vehicle's effect; the expected list is "boom" and
  // not the built-in one.
  vb.explosionEmitter = v.explosionEmitter;
  // Forgets what was loaded so far, so the list checked below comes from this read.
  particles.loaded.clear();
  ASSERT_TRUE(RoundTrip([&](ESerializer& s) { return v.SerializeOwnTo(s); },
                        [&](ESerializer& s) { return vb.SerializeOwnFrom(s); }));
  ASSERT_EQ(vb.wheels.size(), 2u);
  EXPECT_TRUE(dynamic_cast<EPrototypeVehicleWheel&>(*vb.wheels[0]).steering);
  EXPECT_STREQ(vb.wheels[1]->filename.GetText(), "mod:wheel.txp");
  ASSERT_EQ(vb.doors.size(), 1u);
  EXPECT_TRUE(dynamic_cast<EPrototypeDoor&>(*vb.doors[0]).entrance);
  EXPECT_EQ(vb.superstructures.size(), 1u);
  EXPECT_STREQ(vb.wreck.GetText(), "wreck.o3o");
  EXPECT_STREQ(vb.driver.GetText(), "driver.txp");
  EXPECT_STREQ(vb.material.GetText(), "Car");
  EXPECT_EQ(vb.resistanceShot, 0.75f);
  EXPECT_EQ(vb.sound, 4);
  EXPECT_EQ(vb.taskType, 12);
  EXPECT_EQ(particles.loaded, (std::vector<std::string>{"boom"}));

  EHousePrototype h("OpenHouses", "H", "h.txp");
  h.SetCeiling(&part);
  h.AddWall(&part);
  h.AddDoor(&part)->entrance = true;
  OstMatrix3x3_cl turn;
  turn.m[1] = 0.5f;
  h.SetJumppadTarget(OstVector_cl(1, 2, 3), turn);
  EHousePrototype hb("OpenHouses", "", "");
  ASSERT_TRUE(RoundTrip([&](ESerializer& s) { return h.SerializeOwnTo(s); },
                        [&](ESerializer& s) { return hb.SerializeOwnFrom(s); }));
  ASSERT_NE(hb.ceiling, nullptr);
  EXPECT_STREQ(hb.ceiling->filename.GetText(), "mod:wheel.txp");
  EXPECT_EQ(hb.walls.size(), 1u);
  ASSERT_NE(hb.FindEntranceDoor(), nullptr);
  EXPECT_TRUE(hb.jumppadTargetUsed);
  EXPECT_EQ(hb.jumppadTargetPosition.y, 2.0f);
  EXPECT_EQ(hb.jumppadTargetRotation.m[1], 0.5f);
}

TEST_F(PrototypeKindsBinary, DamagedCountsAndTypesFailTheRead) {
  // The vehicle's part: mark, sound, gender, task type, then the wheels.
  auto vehicleHead = [] {
    // Four values of four bytes each, 16 bytes in all, bring the reader to the wheel count, the
    // first value that these cases damage.
    world_test::Bytes b;
    world_test::Append<float>(b, 0.1f);
    for (int i = 0; i < 3; ++i) world_test::Append<int32_t>(b, 0);
    return b;
  };
  struct Case {
    const char* what;
    world_test::Bytes payload;
  };
  std::vector<Case> vehicleCases;
  {
    world_test::Bytes b = vehicleHead();
    // The count has to be checked against what is left in the file before room is made for that
    // many wheels.
    world_test::Append<int32_t>(b, 100000000);  // wheels beyond the bytes left
    vehicleCases.push_back({"huge count", b});
  }
  {
    world_test::Bytes b = vehicleHead();
    world_test::Append<int32_t>(b, -1);
    vehicleCases.push_back({"negative count", b});
  }
  {
    world_test::Bytes b = vehicleHead();
    world_test::Append<int32_t>(b, 1);
    world_test::Append<int32_t>(b, 9);  // no record class
    // These 64 bytes give the record enough to read, so the failure comes from the type 9 and not
    // from the end of the file.
    for (int i = 0; i < 16; ++i) world_test::Append<int32_t>(b, 0);
    vehicleCases.push_back({"unknown type", b});
  }
  {
    world_test::Bytes b = vehicleHead();
    world_test::Append<int32_t>(b, 1);
    // One wheel is announced with a valid type, but the file ends right after it.
    world_test::Append<int32_t>(b, 0);
    vehicleCases.push_back({"record cut short", b});
  }
  for (const Case& c : vehicleCases) {
    SCOPED_TRACE(c.what);
    EVehiclePrototype v("Vehicles", "", "");
    EXPECT_FALSE(ReadBytes(c.payload, [&](ESerializer& s) { return v.SerializeOwnFrom(s); }));
    // A failed read must not leave half-read wheels in the vehicle.
    EXPECT_TRUE(v.wheels.empty());
  }

  // The house's part: mark, a ceiling of type 7.
  world_test::Bytes house;
  world_test::Append<float>(house, 0.1f);
  // One byte says whether a ceiling follows; the type 7 after it has no record class, and the
  // padding again rules out a failure by shortage.
  world_test::Append<uint8_t>(house, 1);
  world_test::Append<int32_t>(house, 7);
  for (int i = 0; i < 16; ++i) world_test::Append<int32_t>(house, 0);
  EHousePrototype h("OpenHouses", "", "");
  EXPECT_FALSE(ReadBytes(house, [&](ESerializer& s) { return h.SerializeOwnFrom(s); }));
  EXPECT_EQ(h.ceiling, nullptr);

  // A wall count beyond the bytes left, after no ceiling.
  world_test::Bytes walls;
  world_test::Append<float>(walls, 0.1f);
  world_test::Append<uint8_t>(walls, 0);
  world_test::Append<int32_t>(walls, 50);
  // Four bytes are left for 50 walls, so even a modest count is refused when the file cannot hold
  // it.
  world_test::Append<int32_t>(walls, 0);
  EHousePrototype h2("OpenHouses", "", "");
  EXPECT_FALSE(ReadBytes(walls, [&](ESerializer& s) { return h2.SerializeOwnFrom(s); }));
  EXPECT_TRUE(h2.walls.empty());
}

}  // namespace
