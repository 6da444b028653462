/*
 * Checks how prototypes read from XML bind their animation records to the sequences of a model,
 * and when they hold a hidden entity of that model. Tests reach a prototype in two ways: Parse
 * reads the text only, so the test calls SetupModel itself, while Load goes through the file
 * constructor, which may create the entity and, for a person, binds at once. The fixture owns the
 * prototypes, and they share its fake scene and recorded console. The adult set and scene
 * animations therefore have to be in place before the binding that should see them. Most results
 * are read back from the record map, the written XML or the exact console lines.
 */
#include "FakePrototypeServices.h"
#include "FakeTerrainSpecs.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/RecordingConsole.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/model/OstSkeletalAnimationSet.h"
#include "ostra71_test/EngineFixture.h"
#include "serializer/SerializerFixture.h"
#include "world/actors/EditorMode.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/prototypes/EPersonPrototype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace world_test {

// A temporary folder reached through the "local:" device, for fixtures that
// derive from another test class.
class TempFolder : public FileTest {
 public:
  // Public here so that a fixture holding this class as a member can call both; gtest runs SetUp
  // and TearDown only on the test object itself.
  void SetUp() override { FileTest::SetUp(); }
  void TearDown() override { FileTest::TearDown(); }
  // An empty body for gtest's pure virtual function, without which no object of this class could
  // be made.
  void TestBody() override {}
  void WriteText(const std::string& name, const std::string& text) {
    Write(name, Bytes(text.begin(), text.end()));
  }
  std::string UrlOf(const std::string& name) const { return Url(name); }
};

}  // namespace world_test

namespace {

constexpr const char* kPerson = "mod:Models/person.o3o";
constexpr const char* kBox = "mod:Models/box.o3o";
// The model that stands in when a prototype's own cannot be found.
constexpr const char* kEmpty = "mod:Models/Objects/Misc/empty.o3o";

// A file that cannot be opened gives an empty vector rather than an error, so the caller has to
// check for that. Binary mode keeps the bytes unchanged on every platform.
std::vector<unsigned char> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

// Null gives a marker text instead of an empty string, so a missing attribute can be told from an
// empty one.
std::string ModelText(const char16_t* value) {
  return value ? XmlString(value).ToNarrow().GetText() : "<absent>";
}

// The engine running over the generated models, served under "mod:" names;
// prototype files in a temporary folder; the prototypes' scene and
// particle loader faked; the console recorded.
class PrototypeModel : public ostra_test::EngineTest {
 protected:
  // Model files, file access and console are all in place before the engine starts; TearDown puts
  // them back after it has stopped.
  void SetUp() override {
    const std::string models = TARVEX_TEST_MODELS_DIR;
    for (const char* file : {"person.o3o", "box.o3o", "vehicle.o3o"}) {
      Serve(std::string("mod:Models/") + file, models + "/" + file);
    }
    Serve(kEmpty, std::string(TARVEX_BUILD_DATA_DIR) + "/base/Models/Objects/Misc/empty.o3o");
    files_.SetUp();
    // The earlier file access is kept because the setting outlives the test and TearDown has to
    // restore it.
    previousAccess_ = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetConsole(&console);
    EngineTest::SetUp();
  }
  void TearDown() override {
    // Prototypes go first: destroying one also removes its entity, which needs the running engine.
    prototypes.clear();
    // The scene holds the reference that UseAdultSet loaded, and it is given back while the engine
    // is still up.
    if (scene.adultSet) scene.adultSet->Release();
    scene.adultSet = nullptr;
    EngineTest::TearDown();
    // The console is a member of this fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    BLSetConsole(nullptr);
    XmlSetFileAccess(previousAccess_);
    files_.TearDown();
  }
  void Serve(const std::string& name, const std::string& host) {
    std::vector<unsigned char> bytes = ReadHostFile(host);
    // A fatal assertion leaves only this function. The test is marked as failed, but SetUp carries
    // on with the next file.
    ASSERT_FALSE(bytes.empty()) << host;
    models_->files[name] = bytes;
  }
  // The adult set from a generated set file.
  void UseAdultSet(const char* file) {
    // The set is served under one fixed name whatever the generated file, so a test picks a
    // matching or a foreign skeleton by file name alone.
    Serve("mod:Sets/adult.glb", std::string(TARVEX_TEST_MODELS_DIR) + "/" + file);
    scene.adultSet = OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet("mod:Sets/adult.glb");
    ASSERT_NE(scene.adultSet, nullptr);
  }
  // A prototype of the type read from the text (not through Load, so it has
  // no entity yet); the test owns it until its end.
  template <class T = EPrototype>
  T& Parse(const std::string& text, int type = 0) {
    XmlDocument document;
    // A parse error is recorded without stopping. With no root element ReadXml is skipped, and the
    // caller still gets a valid, unread prototype.
    EXPECT_TRUE(document.LoadBytes(text.data(), text.size()));
    std::unique_ptr<T> p;
    // Only the base class constructor takes a type number, so the branch must be chosen at compile
    // time. For derived classes the type argument is ignored.
    if constexpr (std::is_same_v<T, EPrototype>) {
      p = std::make_unique<EPrototype>(type, "Objects", "", "mod:Prototypes/x.txp");
    } else {
      p = std::make_unique<T>("Persons", "", "mod:Prototypes/x.txp");
    }
    if (const XmlElement* root = document.FirstChildElement()) p->ReadXml(*root);
    // Taken before the move. The reference stays good when the vector grows, since only the
    // pointers move and not the prototypes.
    T& made = *p;
    prototypes.push_back(std::move(p));
    return made;
  }
  // Loads the text as a prototype file through the prototype's constructor.
  template <class T>
  T& Load(const std::string& text) {
    // The count gives each file its own name: the first prototype of a test reads p0.txp, the
    // second p1.txp.
    const std::string name = "p" + std::to_string(prototypes.size()) + ".txp";
    files_.WriteText(name, text);
    std::unique_ptr<T> p;
    if constexpr (std::is_same_v<T, EPrototype>) {
      p = std::make_unique<EPrototype>(0, "Objects", files_.UrlOf(name).c_str(), true);
    } else {
      p = std::make_unique<T>("Folder", files_.UrlOf(name).c_str());
    }
    T& made = *p;
    prototypes.push_back(std::move(p));
    return made;
  }
  static std::vector<std::string> Keys(const EPrototype& p) {
    // Keys come out in map order with their stored spelling, so tests can compare the whole list
    // at once.
    std::vector<std::string> keys;
    for (const auto& entry : p.animations) keys.emplace_back(entry.first.GetText());
    return keys;
  }
  static std::string Written(EPrototype& prototype) {
    XmlElement root("Prototype");
    prototype.WriteXml(root);
    XmlString out;
    root.Print(out, 0);
    return out.ToNarrow().GetText();
  }
  // The "animation" elements written, as "name mode speed".
  static std::vector<std::string> WrittenAnimations(EPrototype& prototype) {
    // Writes into a detached element and reads the attributes back, giving for example "wave 1
    // 2.0". Without an "animations" element the result is empty.
    XmlElement root("Prototype");
    prototype.WriteXml(root);
    std::vector<std::string> out;
    const XmlElement* list = root.FirstChildElement("animations");
    for (const XmlElement* a = list ? list->FirstChildElement("animation") : nullptr; a;
         a = a->NextSiblingElement("animation")) {
      out.push_back(ModelText(a->Attribute("name")) + " " + ModelText(a->Attribute("mode")) + " " +
                    ModelText(a->Attribute("speed")));
    }
    return out;
  }
  // Looks for one exact line among others; tests that allow no further output compare the whole
  // list instead.
  bool Printed(const std::string& line) const {
    return std::find(console.lines.begin(), console.lines.end(), line) != console.lines.end();
  }

  image_test::ScopedMemoryManager models_;
  world_test::TempFolder files_;
  world_test::FakeTerrainSpecs terrain;
  world_test::FakePrototypeScene scene;
  test_support::RecordingConsole console;
  XmlFileAccess* previousAccess_ = nullptr;
  // Owns what Parse and Load make. Clearing it ends every reference they returned.
  std::vector<std::unique_ptr<EPrototype>> prototypes;
};

TEST_F(PrototypeModel, FileModeAndSpeedSurviveAndLostSequencesAreDropped) {
  EPrototype& p = Parse(
      "<Prototype Name=\"walker\" ModelName=\"mod:Models/person.o3o\"><animations>"
      "<animation name=\"WALK\" mode=\"3\" speed=\"2.5\"/>"
      "<animation name=\"walk_old\" mode=\"2\" speed=\"0.5\"/>"
      "<animation mode=\"4\"/>"
      "</animations></Prototype>");
  // The element without a name makes no record. The other two keep the file's spelling until the
  // model is bound.
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"WALK", "walk_old"}));
  // Lookup ignores case, so "walk" finds WALK. An unbound record has number -1 because no sequence
  // is known yet.
  EXPECT_EQ(p.animations.at("walk")->number, -1);
  EXPECT_EQ(p.animations.at("walk")->sequenceType, 1);
  EXPECT_FALSE(p.animations.at("walk")->secondType);

  const int modelsBefore = Ostra::Game.CountModelInterfaces();
  p.SetupModel(nullptr, false);
  EXPECT_TRUE(p.modelSetUp);
  // Skeletal walk, idle and default, then the muscle sequence blink.
  EXPECT_EQ(Keys(p), (std::vector<std::string>{"blink", "default", "idle", "walk"}));
  // The record is now keyed by the model's spelling, yet it keeps mode 3 and speed 2.5 from the
  // file's WALK.
  const EAnimationInfo& walk = *p.animations.at("walk");
  EXPECT_EQ(walk.mode, 3);
  EXPECT_FLOAT_EQ(walk.speed, 2.5f);
  EXPECT_EQ(walk.sequenceType, 2);
  EXPECT_EQ(walk.number, 0);
  EXPECT_TRUE(walk.secondType);
  const EAnimationInfo& blink = *p.animations.at("blink");
  EXPECT_EQ(blink.sequenceType, 1);
  // Numbers count within each kind: walk is 0 and idle 1 among the skeletal sequences, and blink
  // starts again at 0 among the muscle ones.
  EXPECT_EQ(blink.number, 0);
  // The file says nothing of blink, so it gets the defaults, mode 1 and speed 1.
  EXPECT_EQ(blink.mode, 1);
  EXPECT_FLOAT_EQ(blink.speed, 1.0f);
  EXPECT_EQ(p.animations.at("idle")->number, 1);
  // The list is compared whole, so this also proves that the nameless element and the matched WALK
  // cause no message.
  EXPECT_EQ(console.lines, (std::vector<std::string>{"!Animation walk_old is no longer valid"}));
  // Sequence ids in map order, one each.
  int previous = 0;
  for (const auto& entry : p.animations) {
    // Starting from 0 with a strict comparison demands that ids are positive, distinct and rising.
    EXPECT_GT(entry.second->links[0], previous) << entry.first.GetText();
    previous = entry.second->links[0];
  }
  // The temporary entity and its model are gone again.
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), modelsBefore);
  EXPECT_EQ(p.entity, nullptr);
}

TEST_F(PrototypeModel, DebugOutputNamesEachSequenceAndItsId) {
  EPrototype& p = Parse("<Prototype Name=\"b\" ModelName=\"mod:Models/person.o3o\"/>");
  s_debug.SetBool(true);
  p.SetupModel(nullptr, false);
  // Switched off right after the binding, as the variable is global and would add lines to the
  // output of later tests.
  s_debug.SetBool(false);
  // Skeletal sequences are added before muscle ones, so walk comes first although blink precedes
  // it in the map.
  EXPECT_EQ(console.lines[0], "Adding skeletal animation walk");
  EXPECT_EQ(console.Count("Adding muscle animation blink"), 1);
  const std::string walkId = std::to_string(p.animations.at("walk")->links[0]);
  EXPECT_EQ(console.Count("Animation walk has sequence id " + walkId), 1);
  EXPECT_EQ(console.lines.size(), 8u);  // four sequences, four ids
}

TEST_F(PrototypeModel, SecondSetupOnlyWhenForced) {
  EPrototype& p = Parse("<Prototype Name=\"b\" ModelName=\"mod:Models/person.o3o\"/>");
  p.SetupModel(nullptr, false);
  ASSERT_EQ(p.animations.size(), 4u);
  // A record without a sequence in the model shows whether a rebuild took place: it survives a
  // skipped setup and is dropped by a real one.
  auto ghost = std::make_unique<EAnimationInfo>();
  ghost->name = "ghost";
  p.animations.emplace("ghost", std::move(ghost));
  p.SetAnimationMode("idle", 7);
  p.SetupModel(nullptr, false);
  EXPECT_EQ(p.animations.count("ghost"), 1u);
  EXPECT_TRUE(console.lines.empty());
  p.SetupModel(nullptr, true);
  EXPECT_EQ(p.animations.count("ghost"), 0u);
  EXPECT_EQ(p.GetAnimationMode("idle"), 7);  // kept through the rebuild
  EXPECT_EQ(console.lines, (std::vector<std::string>{"!Animation ghost is no longer valid"}));
}

TEST_F(PrototypeModel, SetupOnAGivenEntityRegistersTheSequencesOnItsModel) {
  EPrototype& p = Parse("<Prototype Name=\"b\" ModelName=\"mod:Models/person.o3o\"/>");
  OstBaseEntity_cl* object =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kPerson);
  ASSERT_NE(object, nullptr);
  // Binding to a given entity leaves the ids on a model the test can still inspect; with null they
  // would go away with the temporary entity.
  p.SetupModel(object, false);
  const int walkId = p.animations.at("walk")->links[0];
  ASSERT_GT(walkId, 0);
  // The id is taken on the model: it plays walk.
  EXPECT_FALSE(object->GetModel()->GetSequence(OST_ANIM_SKELETAL, "walk", walkId));
  EXPECT_GT(object->GetModel()->GetAvailableSequenceID(), walkId);
  // The test created this entity, so it has to remove it; the prototype does not own it.
  Ostra::Game.RemoveEntityAndFreeModel(object);
}

TEST_F(PrototypeModel, NoneAndUnknownNamesReadDefaults) {
  EPrototype& p = Parse(
      "<Prototype Name=\"n\"><animations><animation name=\"Wave\" mode=\"2\" speed=\"1.5\"/>"
      "<animation name=\"none\" mode=\"5\" speed=\"3\"/></animations></Prototype>");
  // "none" is reserved: the getters answer mode 0 and speed 1 although the file gave a record of
  // that name mode 5 and speed 3.
  EXPECT_FLOAT_EQ(p.GetAnimationSpeed("none"), 1.0f);
  EXPECT_EQ(p.GetAnimationMode("NONE"), 0);
  EXPECT_EQ(p.GetAnimationMode("wave"), 2);
  EXPECT_FLOAT_EQ(p.GetAnimationSpeed("WAVE"), 1.5f);
  EXPECT_EQ(p.GetAnimationMode("fly"), 0);
  EXPECT_FLOAT_EQ(p.GetAnimationSpeed("fly"), 1.0f);
  // Setters skip "none" too, so its stored values stay at 3 and 5.
  p.SetAnimationSpeed("None", 9.0f);
  p.SetAnimationMode("none", 9);
  EXPECT_FLOAT_EQ(p.animations.at("none")->speed, 3.0f);
  EXPECT_EQ(p.animations.at("none")->mode, 5);
  p.SetAnimationSpeed("wave", 0.5f);
  p.SetAnimationMode("fly", 9);
  EXPECT_FLOAT_EQ(p.GetAnimationSpeed("wave"), 0.5f);
  // Setting a mode for the unknown "fly" added no record.
  EXPECT_EQ(p.animations.size(), 2u);
}

TEST_F(PrototypeModel, PersonLinksToTheSceneAndWritesOnlyWhatDiffers) {
  UseAdultSet("adult_anim.glb");  // wave and crouch
  // Entries are indexed in the order added: wave 0, crouch 1, blink 2. A record's links[1] holds
  // that index, or -1 without an entry.
  scene.AddAnimation("wave", 1, 1.0f);
  scene.AddAnimation("crouch", 2, 1.5f);
  scene.AddAnimation("blink", 1, 1.0f, 1);
  EPersonPrototype& p = Parse<EPersonPrototype>(
      "<Prototype Name=\"medic\" ModelName=\"mod:Models/person.o3o\" Material=\"Person\">"
      "<animations>"
      "<animation name=\"crouch\" mode=\"2\" speed=\"1.52\"/>"
      "<animation name=\"wave\" mode=\"1\" speed=\"2.0\"/>"
      "</animations></Prototype>");
  p.SetupModel(nullptr, false);
  EXPECT_EQ(Keys(p),
            (std::vector<std::string>{"blink", "crouch", "default", "idle", "walk", "wave"}));
  const EAnimationInfo& crouch = *p.animations.at("crouch");
  EXPECT_EQ(crouch.links[1], 1);
  // A linked record leaves its own name empty; the name is reached through Resolve, which is not
  // const and so needs the cast.
  EXPECT_STREQ(crouch.name.GetText(), "");
  EXPECT_STREQ(const_cast<EAnimationInfo&>(crouch).Resolve()->name.GetText(), "crouch");
  // The file's 1.52 wins over the scene's 1.5. The gap of 0.02 is within the tolerance, so crouch
  // is not written below.
  EXPECT_FLOAT_EQ(crouch.speed, 1.52f);  // the file's
  // blink is a scene entry of the same kind, but the model's own sequences
  // link too when the set was added.
  EXPECT_EQ(p.animations.at("blink")->links[1], 2);
  EXPECT_EQ(p.animations.at("walk")->links[1], -1);
  // crouch equals the scene's entry within 0.05, blink matches it exactly;
  // wave's speed differs; the model's own sequences have no entry.
  EXPECT_EQ(WrittenAnimations(p),
            (std::vector<std::string>{"default 1 1.0", "idle 1 1.0", "walk 1 1.0", "wave 1 2.0"}));
  EXPECT_TRUE(console.lines.empty());

  // A mode or kind that differs is written too.
  p.SetAnimationMode("crouch", 1);
  // Mode 1 against the scene's 2 makes crouch the fifth element written.
  EXPECT_EQ(WrittenAnimations(p).size(), 5u);
  // The mode is put back first, so that the next count depends on the kind alone.
  p.SetAnimationMode("crouch", 2);
  scene.animations.at(1)->sequenceType = 1;
  EXPECT_EQ(WrittenAnimations(p).size(), 5u);
  // Without the scene's entry the record is written under its name.
  scene.animations.erase(1);
  // Speed is written with one decimal, so 1.52 becomes 1.5. Crouch comes first because blink still
  // matches its entry and is left out.
  EXPECT_EQ(WrittenAnimations(p)[0], "crouch 2 1.5");
}

TEST_F(PrototypeModel, PersonLoadedOutsideTheEditorBindsAtOnce) {
  // Set and scene entry must exist before Load, because the constructor already binds a person.
  UseAdultSet("adult_anim.glb");
  scene.AddAnimation("wave", 1, 1.0f);
  EPersonPrototype& p = Load<EPersonPrototype>(
      "<Prototype Name=\"medic\" ModelName=\"mod:Models/person.o3o\" Material=\"Person\"/>");
  ASSERT_NE(p.entity, nullptr);
  EXPECT_TRUE(p.modelSetUp);
  EXPECT_EQ(p.animations.at("wave")->links[1], 0);
  // The set stays on the shared model, so binding again (forced, or an
  // object of the model) links the same way and reports nothing.
  p.SetupModel(p.entity, true);
  EXPECT_EQ(p.animations.at("wave")->links[1], 0);
  // The message is evaluated only on failure, when at least one line exists, so the index is
  // valid.
  EXPECT_TRUE(console.lines.empty()) << console.lines[0];
}

TEST_F(PrototypeModel, PersonWithAnotherSkeletonIsReportedByName) {
  UseAdultSet("animal_anim.glb");
  scene.AddAnimation("wag", 1, 1.0f);
  EPersonPrototype& p = Parse<EPersonPrototype>(
      "<Prototype Name=\"medic\" ModelName=\"mod:Models/person.o3o\" Material=\"Person\"/>");
  p.SetupModel(nullptr, false);
  EXPECT_EQ(console.lines, (std::vector<std::string>{"?Cannot add default animation set to "
                                                     "medic: incompatible bone structure?"}));
  // A scene entry alone makes no record: the set was refused, so the four sequences of the model
  // itself are all that is bound.
  EXPECT_EQ(p.animations.count("wag"), 0u);
  EXPECT_EQ(p.animations.size(), 4u);
}

TEST_F(PrototypeModel, HiddenEntityOfTheModel) {
  EPrototype& p = Load<EPrototype>("<Prototype Name=\"crate\" ModelName=\"mod:Models/box.o3o\"/>");
  ASSERT_NE(p.entity, nullptr);
  EXPECT_STREQ(p.entity->GetModel()->GetModelFileName(), kBox);
  EXPECT_TRUE(p.entity->IsInvisibleInWorld());
  EXPECT_TRUE(p.entity->IsInvisibleInMirror());
  EXPECT_FALSE(p.entity->GetThinkFunctionStatus());
  EXPECT_FALSE(p.entity->GetPreThinkFunctionStatus());
  // The user data leads from the entity back to its prototype.
  EXPECT_EQ(p.entity->GetUserData(), &p);
  EXPECT_FLOAT_EQ(p.entity->GetPosition().x, -65500.0f);
  EXPECT_FLOAT_EQ(p.entity->GetPosition().y, 65500.0f);
  EXPECT_FLOAT_EQ(p.entity->GetPosition().z, -65500.0f);
  // Not a person: nothing is bound yet.
  EXPECT_FALSE(p.modelSetUp);
  OstBaseEntity_cl* first = p.entity;
  // A second call keeps the existing entity instead of replacing it.
  p.CreateEntity();
  EXPECT_EQ(p.entity, first);

  // A copy has an entity of its own, and the records.
  p.SetupModel(nullptr, false);
  const EPrototype copy(p);
  ASSERT_NE(copy.entity, nullptr);
  EXPECT_NE(copy.entity, p.entity);
  // The back pointer must name the copy; one taken over from the original would lead to the wrong
  // prototype.
  EXPECT_EQ(copy.entity->GetUserData(), &copy);
  EXPECT_EQ(copy.animations.size(), p.animations.size());
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(PrototypeModel, VehicleBindsItsOwnSequencesOnItsEntity) {
  UseAdultSet("adult_anim.glb");  // for persons only
  scene.AddAnimation("wave", 1, 1.0f);
  EVehiclePrototype& v = Load<EVehiclePrototype>(
      "<Prototype Name=\"truck\" ModelName=\"mod:Models/vehicle.o3o\" Material=\"Car\">"
      "<animations><animation name=\"open_door_r\" mode=\"2\"/></animations></Prototype>");
  ASSERT_NE(v.entity, nullptr);
  EXPECT_FALSE(v.modelSetUp);  // not a person: bound when an object asks
  v.SetupModel(v.entity, false);
  EXPECT_EQ(Keys(v), (std::vector<std::string>{"open_door_l", "open_door_r"}));
  EXPECT_EQ(v.GetAnimationMode("open_door_r"), 2);
  EXPECT_EQ(v.animations.at("open_door_l")->links[1], -1);
  // The count stays at two, which shows that the adult set was not added to the vehicle's model.
  EXPECT_EQ(v.entity->GetModel()->GetNumOfSequences(OST_ANIM_SKELETAL), 2);
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(PrototypeModel, MissingModelFallsBackToThePlaceholder) {
  EPrototype& p =
      Load<EPrototype>("<Prototype Name=\"lost\" ModelName=\"mod:Models/nothing.o3o\"/>");
  ASSERT_NE(p.entity, nullptr);
  EXPECT_STREQ(p.entity->GetModel()->GetModelFileName(), kEmpty);
  EXPECT_TRUE(Printed("!Model not found: mod:Models/nothing.o3o"));
  // The placeholder's entity is hidden just like that of a model that was found.
  EXPECT_TRUE(p.entity->IsInvisibleInWorld());
}

TEST_F(PrototypeModel, ParticlesAndTheEditorGetNoEntity) {
  EPrototype& particle = Load<EPrototype>(
      "<Prototype Name=\"smoke\" isparticle=\"1\" ModelName=\"mod:Models/box.o3o\"/>");
  EXPECT_EQ(particle.entity, nullptr);
  // Even an explicit call makes no entity for a particle, so the check is not left to the
  // constructor alone.
  particle.CreateEntity();
  EXPECT_EQ(particle.entity, nullptr);

  // Editor mode is on only while the constructor runs, which is when the entity would be made, and
  // is reset at once because the variable is global.
  ASSERT_TRUE(tx_ineditor.SetBool(true));
  EPrototype& edited = Load<EPrototype>("<Prototype Name=\"e\" ModelName=\"mod:Models/box.o3o\"/>");
  tx_ineditor.SetBool(false);
  EXPECT_EQ(edited.entity, nullptr);
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(PrototypeModel, RemovingThePrototypeRemovesItsEntity) {
  const int before = Ostra::Game.CountModelInterfaces();
  {
    EPrototype& p =
        Load<EPrototype>("<Prototype Name=\"crate\" ModelName=\"mod:Models/box.o3o\"/>");
    ASSERT_NE(p.entity, nullptr);
    EXPECT_EQ(Ostra::Game.CountModelInterfaces(), before + 1);
    // Destroys the prototype, after which p refers to nothing; the block ends here so that it
    // cannot be used again.
    prototypes.clear();
  }
  // Back at the starting count, so the model interface went away together with the entity.
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), before);
}

}  // namespace
