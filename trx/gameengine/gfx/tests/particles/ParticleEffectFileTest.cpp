// Effect files: reading every group with its missing-attribute rules,
// writing them in the file's order, and templates' layer editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectFixture.h"
#include "baselib/xml/XmlDocument.h"

namespace {

using effect_test::EffectTest;
using effect_test::ExpectSameDesc;

// Writes small effect files into the base data folder, loads them through ParticleEffectTemplate
// and checks the layer descriptions that come out, then goes the other way and checks what Save
// writes. Reading tests send XML text through LoadOne, which wraps it in one layer and hands back
// that layer's description. Writing tests start from Unusual, save it, and either load it again or
// walk the raw XML. ExpectSameDesc compares whole descriptions, with a freshly built
// ParticleLayerDesc standing for the defaults.
class EffectFile : public EffectTest {
 protected:
  // Loads an effect file of one layer with the groups given; fails the test
  // unless it has exactly that layer.
  ParticleLayerDesc LoadOne(const std::string& groups) {
    // The same file name serves each call, since opening the stream for writing replaces the
    // earlier contents.
    PutFile("Emitters/t.xml", OneLayer(groups));
    ParticleEffectTemplate t;
    EXPECT_TRUE(t.Load("mod:Emitters/t.xml"));
    EXPECT_EQ(t.GetLayerCount(), 1);
    // The description is returned by value because the template that holds it ends with this
    // function. ASSERT macros cannot be used in a function that returns a value, so the count is
    // tested again here to keep a failed load from dereferencing a missing layer.
    return t.GetLayerCount() == 1 ? *t.GetLayerDescription(0) : ParticleLayerDesc();
  }
};

TEST_F(EffectFile, ALayerWithOnlyBirthrateAndMaxParticlesKeepsTheDefaultsElsewhere) {
  const ParticleLayerDesc d = LoadOne("<birthrate value=\"12.5\" /><maxparticles count=\"7\" />");
  // The constructor's argument is the layer's index, which sets the default priority. LoadOne's
  // layer is the first, so the index is 0.
  ParticleLayerDesc expected(0);
  expected.birthrate = 12.5f;
  expected.maxParticles = 7;
  ExpectSameDesc(d, expected);
  // These literals pin the defaults themselves. The comparison above takes both sides from the
  // same defaults and would still pass if one of them changed.
  EXPECT_EQ(d.rotation, 0);
  EXPECT_EQ(d.restart, 0);
  EXPECT_EQ(d.hasShader, 0);
  EXPECT_EQ(d.fullInit, 0);
}

// The later layers of a file take their priority from the index when the
// file gives none.
TEST_F(EffectFile, LayersComeInFileOrderWithTheirIndexAsDefaultPriority) {
  PutFile("Emitters/t.xml",
          "<effect><layer><birthrate value=\"1\" /></layer><layer><birthrate value=\"2\" />"
          "</layer><layer><priority value=\"5.000000\" /></layer></effect>");
  ParticleEffectTemplate t;
  ASSERT_TRUE(t.Load("mod:Emitters/t.xml"));
  ASSERT_EQ(t.GetLayerCount(), 3);
  EXPECT_EQ(t.GetLayerDescription(0)->birthrate, 1.0f);
  EXPECT_EQ(t.GetLayerDescription(1)->birthrate, 2.0f);
  EXPECT_EQ(t.GetLayerDescription(0)->priority, 0);
  EXPECT_EQ(t.GetLayerDescription(1)->priority, -1);
  // By its index the third layer would get -2, so the 5 shows that the file's value wins. It is
  // written as a float and read into an integer.
  EXPECT_EQ(t.GetLayerDescription(2)->priority, 5);
}

// What a group that is there but lacks an attribute reads as.
TEST_F(EffectFile, MissingAttributesOfPresentGroups) {
  // The check is a plain function pointer, so the lambdas in the table must not capture anything.
  struct Case {
    const char* groups;
    void (*check)(const ParticleLayerDesc&);
  };
  // Each case loads a fresh layer, so a field the groups do not touch has the default of layer 0.
  // The cases show three behaviours: a missing colour channel, count, mode or flag mostly reads as
  // 0; a missing float keeps its default; and rotation, restart and fullinit are switched on by
  // the element alone.
  const Case cases[] = {
      {"<startcolor r=\"10\" b=\"30\" a=\"40\" />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.startColor[0], 10);
         EXPECT_EQ(d.startColor[1], 0);
         EXPECT_EQ(d.startColor[2], 30);
         EXPECT_EQ(d.startColor[3], 40);
         EXPECT_EQ(d.endColor[0], 0);  // the default, untouched
       }},
      {"<endcolor />",
       [](const ParticleLayerDesc& d) {
         for (int i = 0; i < 4; ++i) EXPECT_EQ(d.endColor[i], 0);
         // The start colour's green is 255 by default, which makes the 0 read for a missing g in
         // the case above a real change and not a leftover.
         EXPECT_EQ(d.startColor[1], 255);
       }},
      {"<maxparticles />", [](const ParticleLayerDesc& d) { EXPECT_EQ(d.maxParticles, 0); }},
      {"<blending /><Shape /><Collision /><Type /><Enabled />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.blendingMode, 0);
         EXPECT_EQ(d.shape, 0);
         EXPECT_EQ(d.collision, 0);
         EXPECT_EQ(d.type, 0);
         EXPECT_EQ(d.enabled, 0);
       }},
      {"<direction x=\"1\" />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.worldSpace, 0);
         EXPECT_EQ(d.direction[0], 1.0f);
         EXPECT_EQ(d.direction[2], 1.0f);  // a float that is not there keeps its value
         EXPECT_EQ(d.directionVariation[1], 0.2f);
       }},
      {"<direction worldspace=\"1\" vx=\"0.5\" />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.worldSpace, 1);
         EXPECT_EQ(d.directionVariation[0], 0.5f);
       }},
      {"<distort />", [](const ParticleLayerDesc& d) { EXPECT_EQ(d.distort, 0); }},
      {"<distort value=\"3\" />", [](const ParticleLayerDesc& d) { EXPECT_EQ(d.distort, 1); }},
      {"<invisible />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.computeAlways, 1);  // taken only when its attribute is there
         EXPECT_EQ(d.stayAlive, 0.0f);
       }},
      {"<invisible computealways=\"0\" stayalive=\"2.5\" />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.computeAlways, 0);
         EXPECT_EQ(d.stayAlive, 2.5f);
       }},
      {"<TexName />",
       [](const ParticleLayerDesc& d) {
         // An element without its attribute does not blank the name; the default texture stays.
         EXPECT_STREQ(d.textureName.GetText(), ParticleLayerDesc::kDefaultTexture);
       }},
      {"<TexName TexName=\"base:/textures/spark.dds\" />",
       [](const ParticleLayerDesc& d) {
         EXPECT_STREQ(d.textureName.GetText(), "base:/textures/spark.dds");
       }},
      {"<shader />",
       [](const ParticleLayerDesc& d) {
         // The shader flag follows the name attribute and not the element, unlike rotation and
         // restart.
         EXPECT_EQ(d.hasShader, 0);
         EXPECT_STREQ(d.shaderName.GetText(), "");
       }},
      {"<shader name=\"Particle_Add\" />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.hasShader, 1);
         EXPECT_STREQ(d.shaderName.GetText(), "Particle_Add");
       }},
      {"<rotation />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.rotation, 1);
         EXPECT_EQ(d.rotationStartSpeed, 0.0f);
       }},
      {"<restart delay=\"1.5\" />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.restart, 1);
         EXPECT_EQ(d.restartDelay, 1.5f);
         EXPECT_EQ(d.restartDelayVariation, 0.0f);
       }},
      {"<fullinit />", [](const ParticleLayerDesc& d) { EXPECT_EQ(d.fullInit, 1); }},
      {"<priority value=\"-3.000000\" />",
       [](const ParticleLayerDesc& d) { EXPECT_EQ(d.priority, -3); }},
      // Only the first group of a name counts, and names ignore case.
      {"<BirthRate value=\"7\" /><birthrate value=\"9\" />",
       [](const ParticleLayerDesc& d) { EXPECT_EQ(d.birthrate, 7.0f); }},
      // The order of the groups does not matter; "terminate" is read and ignored.
      {"<center z=\"4\" /><terminate terminate=\"1\" /><lifetime time=\"3\" variation=\"0\" />",
       [](const ParticleLayerDesc& d) {
         EXPECT_EQ(d.centre[2], 4.0f);
         EXPECT_EQ(d.lifetime, 3.0f);
         EXPECT_EQ(d.lifetimeVariation, 0.0f);
         EXPECT_EQ(d.type, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    // LoadOne's own failures do not stop the test, so after a bad load the check runs on a default
    // description and may report further failures.
    c.check(LoadOne(c.groups));
  }
}

TEST_F(EffectFile, NamesAreCutAt1023Characters) {
  const std::string longName(1500, 'x');
  const ParticleLayerDesc d =
      LoadOne("<TexName TexName=\"" + longName + "\" /><shader name=\"" + longName + "\" />");
  // Both names go in with 1500 characters, so the last 477 are dropped without failing the load.
  EXPECT_EQ(d.textureName.Length(), 1023);
  EXPECT_EQ(d.shaderName.Length(), 1023);
}

TEST_F(EffectFile, AMissingOrUnparsableFileGivesAnEmptyTemplate) {
  PutFile("Emitters/broken.xml", "<effect><layer><birthrate value=\"1\"");
  for (const char* name : {"mod:Emitters/none.xml", "mod:Emitters/broken.xml"}) {
    SCOPED_TRACE(name);
    ParticleEffectTemplate t;
    // The layer added beforehand proves that Load empties the template even when it has nothing to
    // read.
    t.AddLayer();
    // Load reports success here, so a caller has to look at the layer count to notice that nothing
    // was read.
    EXPECT_TRUE(t.Load(name));
    EXPECT_EQ(t.GetLayerCount(), 0);
  }
}

TEST_F(EffectFile, ADocumentWithoutEffectFailsAndSaysSoOnlyInDebugMode) {
  PutFile("Emitters/other.xml", "<emitter><layer /></emitter>");
  // CountLines compares whole lines, so this text must match the console output exactly, including
  // the path as it was passed to Load.
  const std::string line =
      "?ParticleEffectTemplate::Load(\"mod:Emitters/other.xml\"): invalid emitter file";
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    // The last round leaves debug mode on; the fixture's TearDown switches it off again for the
    // next test.
    s_debug.SetBool(debug);
    effect_test::ConsoleLines().clear();
    ParticleEffectTemplate t;
    t.AddLayer();
    EXPECT_FALSE(t.Load("mod:Emitters/other.xml"));
    // Unlike a missing file this load fails, but the old layer is gone all the same.
    EXPECT_EQ(t.GetLayerCount(), 0);
    EXPECT_EQ(CountLines(line), debug ? 1 : 0);
  }
}

// A description with a value of its own in every field the file carries.
ParticleLayerDesc Unusual() {
  ParticleLayerDesc d(0);
  // The floats set here are exact in binary and need at most six decimals, so they survive being
  // written with "%f": 33.25 becomes "33.250000" and reads back as the same float. A value such as
  // 0.0000001 would come back as 0 and break the round trip.
  d.birthrate = 33.25f;
  d.radius[0] = 1.5f, d.radius[1] = -2.0f, d.radius[2] = 3.0f;
  d.enabled = 0;
  d.priority = -4;
  d.speedStart = 11.0f, d.speedEnd = 12.0f, d.speedVariation = 13.0f;
  d.worldSpace = 1;
  d.direction[0] = 0.25f, d.direction[1] = 0.5f, d.direction[2] = -0.75f;
  d.directionVariation[0] = 0.125f, d.directionVariation[1] = 0.0f;
  d.gravity[2] = -9.5f;
  // The rotation speeds are written only while this flag is set. The restart flag guards its
  // delays in the same way, so both must be 1 for the values after them to return from a file.
  d.rotation = 1;
  d.rotationStartSpeed = 1.0f, d.rotationStartVariation = 0.5f;
  d.rotationEndSpeed = -1.0f, d.rotationEndVariation = 0.25f;
  d.distort = 1;
  d.distortionStart[0] = 4.0f, d.distortionEnd[1] = -4.0f;
  d.sizeStart = 5.0f, d.sizeStartVariation = 0.5f, d.sizeEnd = 50.0f, d.sizeEndVariation = 2.0f;
  d.lifetime = 4.5f, d.lifetimeVariation = 0.75f;
  d.delay = 0.5f;
  d.startColor[0] = 1, d.startColor[1] = 2, d.startColor[2] = 3, d.startColor[3] = 4;
  d.endColor[0] = 250, d.endColor[1] = 251, d.endColor[2] = 252, d.endColor[3] = 253;
  d.type = 0;
  d.blendingMode = 1;
  d.textureName = "base:/textures/particles/smoke.dds";
  d.maxParticles = 17;
  d.shape = 2;
  d.collision = 3;
  d.hasShader = 1;
  d.shaderName = "Particle_Distort";
  d.restart = 1;
  d.restartDelay = 2.5f, d.restartDelayVariation = 0.5f;
  d.fullInit = 1;
  // This has to be 0, because the stay-alive time is written only when computing always is off.
  d.computeAlways = 0;
  d.stayAlive = 3.5f;
  d.centre[0] = 7.0f, d.centre[1] = 8.0f, d.centre[2] = 9.0f;
  return d;
}

TEST_F(EffectFile, SaveThenLoadGivesTheSameDescriptions) {
  ParticleEffectTemplate t;
  t.AddLayer();
  ASSERT_TRUE(t.SetLayerDescription(0, Unusual()));
  t.AddLayer();  // a layer of defaults
  ASSERT_TRUE(t.Save("mod:Emitters/saved.xml"));

  ParticleEffectTemplate back;
  ASSERT_TRUE(back.Load("mod:Emitters/saved.xml"));
  ASSERT_EQ(back.GetLayerCount(), 2);
  ExpectSameDesc(*back.GetLayerDescription(0), Unusual());
  // Index 1 gives the expected priority of -1, the one AddLayer assigned to the second layer.
  ExpectSameDesc(*back.GetLayerDescription(1), ParticleLayerDesc(1));

  // Saving what was read writes the same bytes again.
  const std::string first = ReadFile("Emitters/saved.xml");
  ASSERT_TRUE(back.Save("mod:Emitters/again.xml"));
  // Comparing bytes also catches changes in element order or number format, which the field
  // comparison cannot see.
  EXPECT_EQ(ReadFile("Emitters/again.xml"), first);
}

// What the writer leaves out comes back as the reader's value for a
// missing element or attribute.
TEST_F(EffectFile, ValuesTheWriterLeavesOutComeBackAsZero) {
  ParticleLayerDesc d = Unusual();
  d.computeAlways = 1;  // stay alive is not written
  d.restart = 0;        // neither are the restart delays
  d.rotation = 0;       // nor the rotation speeds
  ParticleEffectTemplate t;
  t.AddLayer();
  t.SetLayerDescription(0, d);
  ASSERT_TRUE(t.Save("mod:Emitters/saved.xml"));
  ParticleEffectTemplate back;
  ASSERT_TRUE(back.Load("mod:Emitters/saved.xml"));
  ASSERT_EQ(back.GetLayerCount(), 1);
  const ParticleLayerDesc& r = *back.GetLayerDescription(0);
  EXPECT_EQ(r.computeAlways, 1);
  // The description held 3.5 when it was saved. The reader starts from the defaults, so the value
  // is lost and not merely hidden by the flag; the restart delays of 2.5 and 0.5 go the same way.
  EXPECT_EQ(r.stayAlive, 0.0f);
  EXPECT_EQ(r.restart, 0);
  EXPECT_EQ(r.restartDelay, 0.0f);
  EXPECT_EQ(r.restartDelayVariation, 0.0f);
  EXPECT_EQ(r.rotation, 0);
  EXPECT_EQ(r.rotationStartSpeed, 0.0f);
  EXPECT_EQ(r.rotationStartVariation, 0.0f);
  EXPECT_EQ(r.rotationEndSpeed, 0.0f);
  EXPECT_EQ(r.rotationEndVariation, 0.0f);
}

TEST_F(EffectFile, ASavedFileIsUtf16AndListsTheGroupsInOrder) {
  ParticleEffectTemplate t;
  t.AddLayer();
  t.SetLayerDescription(0, Unusual());
  ASSERT_TRUE(t.Save("mod:Emitters/saved.xml"));
  const std::string bytes = ReadFile("Emitters/saved.xml");
  ASSERT_GE(bytes.size(), 2u);
  // FF FE is the byte order mark of little-endian UTF-16.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);

  XmlDocument doc;
  // The document is read directly, because a loaded template no longer shows the order or spelling
  // of the elements.
  ASSERT_TRUE(doc.LoadFile("mod:Emitters/saved.xml"));
  const XmlElement* effect = doc.FirstChildElement("effect");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(XmlString(effect->Attribute("version")).ToNarrow(), BLString("0.1"));
  const XmlElement* layer = effect->FirstChildElement("layer");
  ASSERT_NE(layer, nullptr);
  std::vector<std::string> names;
  for (const XmlElement* g = layer->FirstChildElement(); g; g = g->NextSiblingElement())
    names.emplace_back(g->Value().ToNarrow().GetText());
  const std::vector<std::string> expected = {
      "birthrate", "priority",   "radius",    "speed",    "direction",  "gravity",  "rotation",
      "distort",   "distortion", "size",      "lifetime", "startcolor", "endcolor", "maxparticles",
      "blending",  "Shape",      "Collision", "TexName",  "Type",       "Enabled",  "shader",
      "restart",   "delay",      "invisible", "fullinit", "center"};
  // Comparing the whole lists catches a missing, extra or moved group, and a changed capital too,
  // which the reader would not notice.
  EXPECT_EQ(names, expected);
  // Floats are written with "%f", the flags with "%i", integers as numbers.
  EXPECT_EQ(XmlString(layer->FirstChildElement("birthrate")->Attribute("value")).ToNarrow(),
            BLString("33.250000"));
  // The priority is an integer in the description but goes out in float format.
  EXPECT_EQ(XmlString(layer->FirstChildElement("priority")->Attribute("value")).ToNarrow(),
            BLString("-4.000000"));
  EXPECT_EQ(XmlString(layer->FirstChildElement("direction")->Attribute("worldspace")).ToNarrow(),
            BLString("1"));
  EXPECT_EQ(XmlString(layer->FirstChildElement("endcolor")->Attribute("r")).ToNarrow(),
            BLString("250"));
}

TEST_F(EffectFile, ASaveThatCannotBeWrittenFails) {
  ParticleEffectTemplate t;
  t.AddLayer();
  // The folder does not exist, and Save reports the failure instead of creating it.
  EXPECT_FALSE(t.Save("local:/nonexistent-folder-for-particles/x.xml"));
}

TEST_F(EffectFile, TemplateLayerEditing) {
  ParticleEffectTemplate t;
  // AddLayer returns the index of the new layer, counting from 0.
  EXPECT_EQ(t.AddLayer(), 0);
  EXPECT_EQ(t.AddLayer(), 1);
  EXPECT_EQ(t.AddLayer(), 2);
  EXPECT_EQ(t.GetLayerDescription(2)->priority, -2);
  ParticleLayerDesc d;
  d.birthrate = 5.0f;
  EXPECT_TRUE(t.SetLayerDescription(1, d));
  // Three layers have the indices 0 to 2, so 3 is one past the end; setting it is refused and does
  // not append a layer.
  EXPECT_FALSE(t.SetLayerDescription(3, d));
  EXPECT_EQ(t.GetLayerDescription(3), nullptr);
  EXPECT_EQ(t.GetLayerDescription(-1), nullptr);
  // The layers behind the removed one move down, so old layers 1 and 2 become 0 and 1, and index 2
  // is out of range in the next call.
  EXPECT_TRUE(t.RemoveLayer(0));
  EXPECT_FALSE(t.RemoveLayer(2));
  ASSERT_EQ(t.GetLayerCount(), 2);
  EXPECT_EQ(t.GetLayerDescription(0)->birthrate, 5.0f);
  // The moved layer keeps the priority it got as the third layer; it is not worked out again from
  // its new index, which would give -1.
  EXPECT_EQ(t.GetLayerDescription(1)->priority, -2);
  t.Clear();
  EXPECT_EQ(t.GetLayerCount(), 0);
}

}  // namespace
