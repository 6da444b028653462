/*
 * Checks how EPrototype is built, read from XML, written back, copied, loaded and saved. Most
 * tests parse a short XML text into a prototype, compare its fields, and where output matters
 * print the written element as text or walk its attributes. The fixture adds what these steps
 * depend on: the file system access for XML, set before the test body and put back after it, and a
 * terrain table that exists as long as the fixture object. The load and save tests go through real
 * files in the folder of the base fixture instead of text in memory.
 */
#include "world/prototypes/EPrototype.h"

#include "FakeTerrainSpecs.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib_test/RecordingConsole.h"
#include "baselib/xml/XmlFileAccess.h"
#include "serializer/SerializerFixture.h"
#include "world/geometry/EOrientedBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Attribute() gives null for an attribute that is not there. Turning that into "<absent>" keeps it
// apart from an empty value and makes a failed comparison readable.
std::string Text(const char16_t* value) {
  return value ? XmlString(value).ToNarrow().GetText() : "<absent>";
}

class PrototypeFile : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // The call returns the access that was set before. It has to be kept, because TearDown puts it
    // back for the tests that run later in the same process.
    previousAccess_ = XmlSetFileAccess(&XmlFileSystemAccess());
  }
  void TearDown() override {
    XmlSetFileAccess(previousAccess_);
    FileTest::TearDown();
  }
  // A prototype read from the text's first element.
  std::unique_ptr<EPrototype> Parse(const std::string& text, int type = 0) {
    XmlDocument document;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
    // and the call goes on. The null check on the root below then leaves the prototype in its
    // constructor state.
    EXPECT_TRUE(document.LoadBytes(text.data(), text.size()));
    auto prototype = std::make_unique<EPrototype>(type, "Objects", "", "mod:Prototypes/x.txp");
    // The document ends with this call, so whatever a test reads afterwards must be held by the
    // prototype itself.
    if (const XmlElement* root = document.FirstChildElement()) prototype->ReadXml(*root);
    return prototype;
  }
  // The prototype written into a "Prototype" element, as text.
  static std::string Written(EPrototype& prototype) {
    XmlElement root("Prototype");
    prototype.WriteXml(root);
    XmlString out;
    // Print appends the element to a wide string; it is narrowed so that tests can compare and
    // parse it as std::string.
    root.Print(out, 0);
    return out.ToNarrow().GetText();
  }
  static std::unique_ptr<XmlDocument> Document(const std::string& text) {
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(document->LoadBytes(text.data(), text.size()));
    return document;
  }

  // A member, so the table is installed before SetUp runs and stays until after TearDown.
  // Prototypes made in a test body find their terrain entries in it.
  world_test::FakeTerrainSpecs terrain;
  XmlFileAccess* previousAccess_ = nullptr;
};

TEST_F(PrototypeFile, ConstructorDefaultsByType) {
  const EPrototype person(1, "Persons", "P", "p.txp");
  const EPrototype vehicle(3, "Vehicles", "V", "v.txp");
  const EPrototype object(0, "Objects", "O", "o.txp");
  EXPECT_EQ(person.terrainClass, 9);
  EXPECT_EQ(vehicle.terrainClass, 1);
  EXPECT_TRUE(vehicle.reflection);
  EXPECT_EQ(object.terrainClass, 0);
  EXPECT_FALSE(object.reflection);
  for (int i = 0; i < 3; ++i) {
    // Stops the test on a null entry, since the next line dereferences it.
    ASSERT_NE(object.terrain[i], nullptr);
    EXPECT_STREQ(object.terrain[i]->GetName().GetText(), "Barricade");
  }
  EXPECT_EQ(object.placement, 3);
  EXPECT_STREQ(object.defaultAnimation.GetText(), "none");
  // Both factories answer null for type 7 instead of making an object, while type 6 below still
  // gives one.
  EXPECT_EQ(LoadPrototype(7, "x", "x.txp"), nullptr);
  EXPECT_EQ(CreatePrototype(7, "x", "n", "x.txp"), nullptr);
  // The factory returns a raw pointer that the caller owns, hence the unique_ptr.
  std::unique_ptr<EPrototype> made(CreatePrototype(6, "OpenHouses", "n", "x.txp"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, 6);
}

TEST_F(PrototypeFile, RootAttributeReadRules) {
  struct Case {
    const char* xml;
    bool particle;
    int flags;
    bool collision;
  };
  // The separate flag attributes are merged into the Flags number. Flags 16 with Coolable gives 16
  // + 128 = 144; Cutable and Shootable without Flags give 256 + 512 = 768, and Transportable "0"
  // adds nothing.
  const Case cases[] = {
      {"<Prototype Name=\"a\" isparticle=\"0\"/>", false, 0, false},
      {"<Prototype Name=\"a\" isparticle=\"1\"/>", true, 0, false},
      {"<Prototype Name=\"a\" Coolable=\"1\" Flags=\"16\"/>", false, 144, false},
      {"<Prototype Name=\"a\" Cutable=\"1\" Shootable=\"1\" Transportable=\"0\"/>", false, 768,
       false},
      {"<Prototype Name=\"a\" Collision=\"1\"/>", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto p = Parse(c.xml);
    EXPECT_EQ(p->particle, c.particle);
    EXPECT_EQ(p->flags, c.flags);
    EXPECT_EQ(p->collision, c.collision);
    // No row names these four attributes, so this checks that a missing one reads as true.
    EXPECT_TRUE(p->lit);
    EXPECT_TRUE(p->fakeShadow);
    EXPECT_TRUE(p->castShadow);
    EXPECT_TRUE(p->receiveShadow);
    // The constructor sets 3 for this type, but reading an element without Placement gives 0. A
    // missing attribute is therefore not the same as leaving the field alone.
    EXPECT_EQ(p->placement, 0);
  }
}

TEST_F(PrototypeFile, NormalPrototypeWritesNoParticleFlagAndEmptySections) {
  EPrototype p(0, "Objects", "Empty", "e.txp");
  XmlElement root("Prototype");
  p.WriteXml(root);
  // A false particle flag is left out rather than written as "0", and an unset texture name leaves
  // no empty attribute behind.
  EXPECT_EQ(Text(root.Attribute("isparticle")), "<absent>");
  EXPECT_EQ(Text(root.Attribute("DirtSpotTexture")), "<absent>");
  const char* order[] = {"Children", "animations", "defanim", "commands", "lights"};
  const XmlElement* e = root.FirstChildElement();
  // Walks the siblings in step with the list, so a section that is missing, added or moved fails
  // here. The sections must appear even when they have no content.
  for (const char* name : order) {
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(Text(e->Value().C_Str()), name);
    EXPECT_EQ(e->FirstChildElement(), nullptr);
    e = e->NextSiblingElement();
  }
  EXPECT_EQ(e, nullptr);  // no contvol, no Explosion
  EXPECT_EQ(Text(root.FirstChildElement("defanim")->Attribute("name")), "none");
}

// The fixture text is not expected back as it is, since reading drops duplicates and writing
// shortens numbers. What must hold is that one pass settles the text: writing, reading and writing
// again gives the same string.
TEST_F(PrototypeFile, FixtureRoundTripsToTheSameText) {
  const std::string fixture =
      "<Prototype Name=\"Truck\" ModelName=\"truck.o3o\" Placement=\"2\" Flags=\"16\" "
      "TerrainNameN=\"Street\" TerrainNameHB=\"Unknown\" DirtSpotTexture=\"dirt.tga\">"
      "<Children><Child Type=\"3\" ID=\"2\" Filename=\"d.txp\"><Door AxisZ=\"1\"/></Child>"
      "<FireChild Name=\"f\" ID=\"9\" SmallFire=\"s.eff\"/>"
      "<FireChild Name=\"g\"><LargeFire Effect=\"l.eff\"/></FireChild></Children>"
      "<animations><animation name=\"walk\" mode=\"2\" speed=\"1.25\"/>"
      "<animation name=\"Idle\"/><animation name=\"IDLE\" mode=\"5\"/>"
      "<animation mode=\"3\"/></animations>"
      "<defanim name=\"idle\"/>"
      "<commands><command name=\"Move\"/><command name=\"move\"/><command name=\"Cut\"/></commands>"
      "<lights><light id=\"4\" radiate=\"1\" flashfreq=\"2.6\" flashoffs=\"0.26\" "
      "color=\"ff00ff00\"><points><point x=\"12.7\" y=\"-3.2\" z=\"0\"/></points>"
      "<litpolygon polygon=\"1\"><point x=\"1.25\" y=\"2\"/></litpolygon></light>"
      "<light/></lights>"
      "<contvol rotation=\"0 1 0 -1 0 0 0 0 1\"><position x=\"1\" y=\"2\" z=\"3\"/>"
      "<extents x=\"4\" y=\"5\" z=\"6\"/></contvol>"
      "<Explosion Emitter=\"mod:Effects/big_bang.eff\"/></Prototype>";
  auto first = Parse(fixture);
  EXPECT_EQ(first->children.size(), 1u);
  EXPECT_EQ(first->fireChildren.size(), 2u);
  // "Move" and "move" count as one command, so three elements leave two.
  EXPECT_EQ(first->commands.size(), 2u);
  EXPECT_TRUE(first->HasCommand("CUT"));
  ASSERT_EQ(first->lights.size(), 2u);
  const ELightInfo& light = *first->lights.front();
  EXPECT_EQ(light.id, 4);
  // The second light has no id and gets the next free one: after 4 comes 5, which moves
  // nextLightId on to 6.
  EXPECT_EQ(first->lights.back()->id, 5);
  EXPECT_EQ(first->nextLightId, 6);
  // The fraction is still there in memory; it is lost on writing, where the same point becomes
  // "12".
  EXPECT_FLOAT_EQ(light.points[0].x, 12.7f);
  EXPECT_EQ(light.colour, 0xff00ff00u);
  EXPECT_FALSE(light.corona);
  // Folder and extension are cut off: "mod:Effects/big_bang.eff" becomes "big_bang".
  EXPECT_STREQ(first->GetExplosionEffectName().GetText(), "big_bang");
  // Index 1 belongs to TerrainNameHB. The table has no "Unknown", so the lookup leaves null, which
  // code using the entry must expect.
  EXPECT_EQ(first->terrain[1], nullptr);
  // Animations by name without case; the first of a name stays, one
  // without a name is skipped.
  ASSERT_EQ(first->animations.size(), 2u);
  // Mode 0 and speed 1.0 are the defaults of the bare "Idle" element. A 5 here would mean that the
  // later "IDLE" had replaced it.
  EXPECT_EQ(first->GetAnimationMode("idle"), 0);
  EXPECT_FLOAT_EQ(first->GetAnimationSpeed("IDLE"), 1.0f);
  EXPECT_EQ(first->GetAnimationMode("Walk"), 2);
  EXPECT_FLOAT_EQ(first->GetAnimationSpeed("walk"), 1.25f);

  const std::string written = Written(*first);
  auto doc = Document(written);
  const XmlElement* root = doc->FirstChildElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Text(root->Attribute("TerrainNameHB")), "Unknown");
  EXPECT_EQ(Text(root->Attribute("TerrainNameFB")), "Barricade");
  const XmlElement* l = root->FirstChildElement("lights")->FirstChildElement("light");
  // Flash values are rounded on writing: 2.6 to a whole number gives 3, and 0.26 to one decimal
  // gives 0.3.
  EXPECT_EQ(Text(l->Attribute("flashfreq")), "3");
  EXPECT_EQ(Text(l->Attribute("flashoffs")), "0.3");
  EXPECT_EQ(Text(l->Attribute("color")), "ff00ff00");
  const XmlElement* point = l->FirstChildElement("points")->FirstChildElement("point");
  // Light points are cut towards zero, not rounded: 12.7 gives 12 and -3.2 gives -3.
  EXPECT_EQ(Text(point->Attribute("x")), "12");
  EXPECT_EQ(Text(point->Attribute("y")), "-3");
  const XmlElement* polyPoint = l->FirstChildElement("litpolygon")->FirstChildElement("point");
  // Polygon points keep one decimal. 1.25 is exact in binary and so lies right between two
  // results; it comes out as 1.2, as does the speed of "walk" below.
  EXPECT_EQ(Text(polyPoint->Attribute("x")), "1.2");
  // Records read from a file stand for no scene entry: all are written.
  const XmlElement* a = root->FirstChildElement("animations")->FirstChildElement("animation");
  ASSERT_NE(a, nullptr);
  // "Idle" comes first although the fixture lists "walk" before it, so the written order is not
  // the order of reading.
  EXPECT_EQ(Text(a->Attribute("name")), "Idle");
  EXPECT_EQ(Text(a->Attribute("mode")), "0");
  EXPECT_EQ(Text(a->Attribute("speed")), "1.0");
  a = a->NextSiblingElement("animation");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Text(a->Attribute("name")), "walk");
  EXPECT_EQ(Text(a->Attribute("speed")), "1.2");
  EXPECT_EQ(a->NextSiblingElement("animation"), nullptr);

  auto second = Parse(written);
  EXPECT_EQ(Written(*second), written);
}

TEST_F(PrototypeFile, CopyHasItsOwnContainedVolume) {
  auto source = Parse(
      "<Prototype Name=\"b\"><contvol rotation=\"0 1 0 -1 0 0 0 0 1\">"
      "<position x=\"1\" y=\"2\" z=\"3\"/><extents x=\"4\" y=\"5\" z=\"6\"/></contvol>"
      "</Prototype>");
  ASSERT_NE(source->containedVolume, nullptr);
  const EPrototype copy(*source);
  ASSERT_NE(copy.containedVolume, nullptr);
  // Different addresses with equal values show that the volume was cloned, so neither prototype
  // depends on the lifetime of the other.
  EXPECT_NE(copy.containedVolume.get(), source->containedVolume.get());
  EXPECT_FLOAT_EQ(copy.containedVolume->GetPosition().z, 3.0f);
  EXPECT_FLOAT_EQ(copy.containedVolume->GetExtents().y, 5.0f);
  // m[1] is the second number of the rotation attribute, "0 1 0 ...", hence 1.
  EXPECT_FLOAT_EQ(copy.containedVolume->GetRotation().m[1], 1.0f);
  EXPECT_STREQ(copy.name.GetText(), "b");
}

TEST_F(PrototypeFile, CopyHasItsOwnAnimationRecords) {
  auto source = Parse(
      "<Prototype Name=\"b\"><animations><animation name=\"run\" mode=\"4\" speed=\"2\"/>"
      "</animations></Prototype>");
  const EPrototype copy(*source);
  // The size is asserted first because at() throws when the key is missing.
  ASSERT_EQ(copy.animations.size(), 1u);
  EXPECT_NE(copy.animations.at("run").get(), source->animations.at("run").get());
  EXPECT_EQ(copy.GetAnimationMode("RUN"), 4);
  EXPECT_FLOAT_EQ(copy.GetAnimationSpeed("run"), 2.0f);
  EXPECT_EQ(copy.entity, nullptr);
}

TEST_F(PrototypeFile, LoadAndSave) {
  Write("bad.txp", world_test::Bytes{'n', 'o', 't', ' ', '<', 'x', 'm', 'l'});
  test_support::RecordingConsole console;
  BLConsole* previous = BLGetConsole();
  BLSetConsole(&console);
  // With true as last argument the constructor reads the file at once; with false, as for "back"
  // below, it waits for Load.
  EPrototype bad(0, "Objects", Url("bad.txp").c_str(), true);
  EXPECT_EQ(bad.placement, 3);  // constructor state kept
  EXPECT_FALSE(bad.Load(Url("bad.txp").c_str()));
  // The console is a local object, so the former one goes back before the assertions, which may
  // leave the test early.
  BLSetConsole(previous);
  // The damaged file is said, each time it is read.
  ASSERT_EQ(console.lines.size(), 2u);
  // rfind with position 0 tests for a prefix. The text after the colon is the reason for the
  // failure and is left open.
  EXPECT_EQ(console.lines[0].rfind("?Could not read prototype " + Url("bad.txp") + ": ", 0), 0u)
      << console.lines[0];

  EPrototype p(0, "Objects", "Saved", Url("saved.txp").c_str());
  p.AddCommand("Move");
  ASSERT_TRUE(p.Save());
  EPrototype back(0, "Objects", Url("saved.txp").c_str(), false);
  ASSERT_TRUE(back.Load(Url("saved.txp").c_str()));
  EXPECT_STREQ(back.name.GetText(), "Saved");
  EXPECT_TRUE(back.HasCommand("move"));

  // Save does not make missing folders; it fails and says so by its result.
  EPrototype unwritable(0, "Objects", "X", Url("no/such/folder/x.txp").c_str());
  EXPECT_FALSE(unwritable.Save());
}

TEST_F(PrototypeFile, AnyRootNameLoads) {
  Write("other.txp", world_test::Bytes{});
  const std::string text = "<Thing Name=\"t\" Lit=\"0\"/>";
  Write("other.txp", world_test::Bytes(text.begin(), text.end()));
  EPrototype p(0, "Objects", Url("other.txp").c_str(), true);
  // The name and the cleared Lit, which would otherwise read as true, show that the contents of a
  // root called "Thing" were really taken over.
  EXPECT_STREQ(p.name.GetText(), "t");
  EXPECT_FALSE(p.lit);
}

}  // namespace
