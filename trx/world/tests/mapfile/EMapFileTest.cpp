/*
 * Writes scenes to map files, reads them back and checks the bytes, the resulting scene, the
 * console lines and the calls made outside the scene. The fixture swaps in fake actor creators, so
 * a loaded file is rebuilt from small records with known contents. MakeScene gives a current
 * scene, Fill puts content into it, and Save and Load take it through a file; LoadFixture reads
 * files prepared beforehand. RecordingServices and GameRunning install themselves on construction
 * and step down on destruction, so where a test declares them decides which loads see them. The
 * scene instance is a plain pointer, which tests reset before their scene is destroyed.
 */
#include "world/mapactors/EMapFile.h"

#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFile.h"
#include "baselib_test/RecordingConsole.h"
#include "world/actors/EActor.h"
#include "world/actors/EAmbientPolygon.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneMapFile.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneObject.h"
#include "world/serializer/MapFileIO.h"
#include "geometry/EditorFake.h"
#include "serializer/SerializerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::RecordingConsole;
using world_test::Append;
using world_test::Bytes;

// A record of a later subsystem: the actor record, a version word and a
// value. failWrite makes its Write fail part-way.
class FakeRecord : public EActor {
 public:
  explicit FakeRecord(ActorType type) : EActor(type) {}
  bool Write(BLFile* file) override {
    // Fails ahead of the actor record, so the save breaks off when it reaches this actor, with the
    // earlier parts of the map already put out.
    if (failWrite) return false;
    const uint32_t version = 256;
    // Comparing with 4 turns a short write into a failure as well. Read takes the fields in the
    // same order; a field added here has to be added there too, or the records after this one are
    // read from the wrong offset.
    return EActor::Write(file) && file->Write(&version, 4) == 4 && file->Write(&value, 4) == 4;
  }
  bool Read(BLFile* file) override {
    uint32_t version = 0;
    return EActor::Read(file) && file->Read(&version, 4) == 4 && file->Read(&value, 4) == 4;
  }
  int32_t value = 0;
  bool failWrite = false;
};

// Declared ahead of their definitions because FakeGameObject::Read matches names against both.
EPrototype* First();
EPrototype* Second();

// A game object whose record registers it with the scene in mid-read, as
// the real ones do; its record names its prototype.
class FakeGameObject : public ESceneObject {
 public:
  explicit FakeGameObject(ActorType type) : ESceneObject(type) {}
  const EPrototype* GetPrototype() const override { return prototype; }
  bool Write(BLFile* file) override {
    const uint32_t version = 256;
    // An object without a prototype still writes a string, so a version 256 record has the same
    // fields whether or not one is set.
    return EActor::Write(file) && file->Write(&version, 4) == 4 &&
           WriteString(file, prototype != nullptr ? prototype->file : BLString());
  }
  bool Read(BLFile* file) override {
    uint32_t version = 0;
    BLString name;
    if (!EActor::Read(file) || file->Read(&version, 4) != 4) return false;
    // Records below version 256 hold no name. The object in object_256.txm has version word 255,
    // and reading a string there would take bytes that belong to whatever follows the record.
    if (version >= 256 && !ReadString(file, name)) return false;
    // The pointer is restored by comparing file names, not through FindPrototype, whose fake
    // returns null. Save needs it again to write the same name, which the byte comparison depends
    // on.
    for (EPrototype* known : {First(), Second()}) {
      if (known->file == name) prototype = known;
    }
    // Comes after EActor::Read, since the scene files the actor under the id that the record has
    // just supplied.
    EScene::GetInstance()->AddActor(this, false);
    return true;
  }
  void SettleAfterMapLoad() override { ++settled; }
  EPrototype* prototype = nullptr;
  int settled = 0;
};

constexpr ActorType kListTypes[] = {ACTOR_LIQUID,
                                    ACTOR_VIRTUAL,
                                    ACTOR_PATH,
                                    ACTOR_FIREOBJECT,
                                    ACTOR_FORCEFIELD,
                                    ACTOR_FORCEVOLUME,
                                    ACTOR_TRIGGER,
                                    ACTOR_STREET,
                                    ACTOR_SPAWNPOINT,
                                    ACTOR_DETAILPOLYGON,
                                    ACTOR_WAITINGPOINT,
                                    ACTOR_AMBIENTPOLYGON,
                                    ACTOR_BRIDGEINSTALLPOINT,
                                    ACTOR_STOPPINGPOINT};
constexpr ActorType kObjectTypes[] = {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_VEHICLE, ACTOR_PERSON,
                                      ACTOR_OPEN_HOUSE};

// The record classes of the series for streets and ambient polygons, a
// fake for every other list.
EActor* Make(ActorType type) {
  if (type == ACTOR_STREET) return new EStreet();
  if (type == ACTOR_AMBIENTPOLYGON) return new EAmbientPolygon();
  return new FakeRecord(type);
}

// Records what the reader asks of its neighbours.
class RecordingServices : public EMapFileServices {
 public:
  // Installs the object for its whole lifetime. Tests declare it before the scene, so that it is
  // destroyed after the scene.
  RecordingServices() { Set(this); }
  ~RecordingServices() override { Set(nullptr); }
  void SuspendFloorWorker() override { ++suspended; }
  void ResumeFloorWorker() override { ++resumed; }
  // With ownedFire left null no actor matches, so fire objects are written like other actors
  // unless a test names one.
  bool IsOwnedFireObject(EActor* actor) override { return actor == ownedFire; }
  bool SaveShaderTextureIfChanged() override { return shaderSaves; }
  void ShowMessageBox(const char* title, const char* text) override {
    boxes.push_back(std::string(title) + "|" + text);
  }
  // Keeps the names in the order asked for, which lets a test see both how often and in which
  // order prototypes are looked up.
  EPrototype* FindPrototype(const char* name) override {
    found.emplace_back(name);
    return nullptr;
  }
  void ResetEditorObjectViews() override { editorCalls.push_back("reset-views"); }
  // Reports success without loading anything, so after NewMap the scene shows only what NewMap
  // itself did to it.
  bool LoadEditorMap(const char* path) override {
    editorCalls.push_back(std::string("load ") + path);
    return true;
  }
  std::vector<std::string> editorCalls;
  void SetLoadingStage(int stage) override { stages.push_back(stage); }
  // Makes any vehicle claim a person. Fill adds one vehicle, hence the single link or single clear
  // the game load tests expect.
  bool HasEnclosedPerson(EActor* actor) override { return actor->GetType() == ACTOR_VEHICLE; }
  BLString GetEnclosedPersonName(EActor*) override { return BLString("driver"); }
  void ClearEnclosedPerson(EActor* vehicle) override { cleared.push_back(vehicle); }
  // With findPerson, the vehicle's person is the scene's first person.
  EActor* FindEnclosedPerson(EActor*) override {
    // Null stands for a person who can't be found, the path that ends in the console line and
    // ClearEnclosedPerson.
    if (!findPerson) return nullptr;
    const EScene::ActorMap* persons = EScene::GetInstance()->GetActorMap(ACTOR_PERSON);
    return persons->GetFirst() != nullptr ? persons->GetFirst()->GetValue() : nullptr;
  }
  void LinkEnclosedPerson(EActor* vehicle, EActor* person) override {
    links.emplace_back(vehicle, person);
  }
  bool findPerson = false;
  std::vector<std::pair<EActor*, EActor*>> links;
  int suspended = 0;
  int resumed = 0;
  std::vector<int> stages;
  std::vector<EActor*> cleared;
  EActor* ownedFire = nullptr;
  bool shaderSaves = true;
  std::vector<std::string> boxes;
  std::vector<std::string> found;
};

// Two prototypes the game objects point at (never freed: the objects keep
// plain pointers).
EPrototype* First() {
  static EPrototype* prototype = new EPrototype(0, "", "p/first.txp", false);
  return prototype;
}
EPrototype* Second() {
  static EPrototype* prototype = new EPrototype(0, "", "p/second.txp", false);
  return prototype;
}

// A game runs while it lives.
class GameRunning : public ESceneNeighbours {
 public:
  // Counts from the point of declaration: a save or load earlier in the same test still runs
  // outside a game.
  GameRunning() { Set(this); }
  ~GameRunning() override { Set(nullptr); }
  bool IsGameRunning() const override { return true; }
};

class MapFileTest : public world_test::FileTest {
 protected:
  void SetUp() override {
    world_test::FileTest::SetUp();
    BLSetConsole(&console);
    for (ActorType type : kListTypes) {
      // Registering hands back the creator that was there before, which is kept for TearDown. The
      // lambda captures the type by value because the loop variable is gone by the time the loader
      // calls it.
      saved.emplace_back(type, EScene::RegisterActorCreator(type, [type]() { return Make(type); }));
    }
    for (ActorType type : kObjectTypes) {
      // The return type is spelled out because the creator has to yield an EActor pointer, while
      // the new expression has the derived type.
      saved.emplace_back(type, EScene::RegisterActorCreator(
                                   type, [type]() -> EActor* { return new FakeGameObject(type); }));
    }
  }
  void TearDown() override {
    // No type appears in both lists, so each was replaced once and the order of putting them back
    // doesn't matter.
    for (auto& entry : saved) EScene::RegisterActorCreator(entry.first, entry.second);
    // Save and Load pass this shared instance, so it is dropped here to keep one test's conditions
    // out of the next.
    EMissionConditions::DestroyInstance();
    // The console is a member of the fixture and must be unhooked before the fixture is destroyed.
    BLSetConsole(nullptr);
    world_test::FileTest::TearDown();
  }

  // A scene with a 3 x 3 heightmap, current.
  std::unique_ptr<EScene> MakeScene() {
    auto scene = std::make_unique<EScene>();
    // Nine different values, so that a shifted or partly overwritten heightmap shows up in a
    // comparison.
    const uint16_t samples[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(scene->SetHeightmap(3, 3, samples, 9));
    // Only a raw pointer is handed over; the caller keeps ownership and has to reset the instance
    // before letting the scene go.
    EScene::SetInstance(scene.get());
    return scene;
  }

  // One actor of every list class, game objects of two prototypes and a
  // value in every registry.
  void Fill(EScene& scene) {
    int value = 10;
    for (ActorType type : kListTypes) {
      EActor* actor = Make(type);
      // Streets and ambient polygons are real records and are skipped by the cast. The other 12 of
      // the 14 lists get the values 10 to 21, so two records swapped on the way through the file
      // would change the bytes.
      if (auto* fake = dynamic_cast<FakeRecord*>(actor)) fake->value = value++;
      actor->SetName("a");
      scene.AddActor(actor, false);
    }
    // Starts with the second prototype and repeats both, so the lookup order seen on load can be
    // told apart from alphabetical order, and repeated lookups would be noticed.
    EPrototype* order[] = {Second(), First(), Second(), First()};
    // Takes the first four object types and leaves out ACTOR_OPEN_HOUSE: 14 list actors and 4
    // objects make the 18 that the tests count.
    for (int i = 0; i < 4; ++i) {
      auto* object = new FakeGameObject(kObjectTypes[i]);
      object->prototype = order[i];
      scene.AddActor(object, false);
    }
    EEntryExitPoint point;
    point.kind = EEntryExitPoint::kExit;
    point.vehicleClass = 4;
    point.position = OstVector_cl(1, 2, 3);
    point.length = 2.5f;
    scene.AddEntryExitPoint(point);
    scene.AddCameraLocation("cam", OstVector_cl(1, 2, 3), OstVector_cl(4, 5, 6));
    scene.AddMessageGroup("group");
    scene.AddMessage("group", BLWString(u"hi"));
    scene.GetMapScreenData().basePosition = {5.0f, 6.0f};
    scene.GetMapScreenData().waypoints[1].push_back({1.0f, 2.0f});
    scene.GetMapScreenData().mapImageName = "map";
    // Stores the index plus one, so slot 22 holds 23 and no slot holds zero, the value an unread
    // slot could be mistaken for.
    for (int i = 0; i < EMapSceneValues::kScoringCount; ++i) {
      scene.GetMapValues().scoring[i] = i + 1;
    }
    scene.GetMapValues().fog = 0.5f;
    scene.GetMapValues().floorTexture = "floor";
    scene.SetTime(8, 30, 15);
  }

  bool Save(const std::string& name, EScene& scene) {
    return SaveMapFile(Url(name).c_str(), scene, *EMissionConditions::GetMissionConditions());
  }
  bool Load(const std::string& name, EScene& scene) {
    return LoadMapFile(Url(name).c_str(), scene, *EMissionConditions::GetMissionConditions());
  }
  // Loads a file the fixture tool wrote into the build tree.
  bool LoadFixture(const std::string& name, EScene& scene) {
    const std::string path = std::string(TARVEX_TEST_MAPS_DIR) + "/" + name;
    // An expectation and not an assertion, because the method returns a value. With the file
    // absent the load still runs, and the printed path tells what has to be generated.
    EXPECT_TRUE(std::filesystem::exists(path)) << path << " (written by make_map_fixtures)";
    return LoadMapFile(("local:" + path).c_str(), scene,
                       *EMissionConditions::GetMissionConditions());
  }

  RecordingConsole console;
  std::vector<std::pair<ActorType, EActorCreator>> saved;
};

// Compares two saves with a load between them, so a field that is lost, altered or reordered on
// the way makes the second file differ without needing a check of its own. The first scene lives
// in an inner scope, which means nothing but the file connects it to the second.
TEST_F(MapFileTest, SaveLoadSaveIsByteIdentical) {
  RecordingServices services;
  Bytes first;
  {
    auto scene = MakeScene();
    Fill(*scene);
    ASSERT_TRUE(Save("a.txm", *scene));
    first = Read("a.txm");
    EScene::SetInstance(nullptr);
  }
  ASSERT_GT(first.size(), 8u);
  EXPECT_EQ(std::memcmp(first.data(), "TRXM", 4), 0);
  auto scene = MakeScene();
  ASSERT_TRUE(Load("a.txm", *scene)) << (console.lines.empty() ? "" : console.lines.back());
  EXPECT_EQ(scene->GetAllActors().GetCount(), 18);
  EXPECT_EQ(scene->GetTimeOfDay().hours, 8);
  EXPECT_EQ(scene->GetMapValues().scoring[22], 23);
  ASSERT_EQ(scene->GetEntryExitPoints().size(), 1u);
  EXPECT_FLOAT_EQ(scene->GetEntryExitPoints()[0]->length, 2.5f);
  // Four objects with two prototypes cause two lookups, in order of first use: the second
  // prototype from the first object, then the first from the next one.
  EXPECT_EQ(services.found,
            (std::vector<std::string>{Second()->file.GetText(), First()->file.GetText()}));
  ASSERT_TRUE(Save("b.txm", *scene));
  const Bytes second = Read("b.txm");
  // Finds the offset of the first difference, which is more useful in a failure than two dumped
  // files. Equal files run to the end, so the offset equals the size.
  const auto diff = std::mismatch(second.begin(), second.end(), first.begin(), first.end());
  EXPECT_EQ(second.size(), first.size());
  EXPECT_EQ(diff.first - second.begin(), static_cast<long>(second.size()))
      << "first differing byte";
  // The save goes through a temporary file beside the map, and none may remain after a success.
  EXPECT_FALSE(std::filesystem::exists(Host("a.txm.tmp")));
  EScene::SetInstance(nullptr);
}

// findPerson stays false, so the one vehicle claims a person the lookup doesn't give. The load
// still succeeds, reports the name and clears the vehicle's person.
TEST_F(MapFileTest, GameLoadStagesAndMissingEnclosedPerson) {
  RecordingServices services;
  auto scene = MakeScene();
  Fill(*scene);
  ASSERT_TRUE(Save("g.txm", *scene));
  // Declared after the save, so only the load below runs as part of a game.
  GameRunning game;
  console.lines.clear();
  ASSERT_TRUE(Load("g.txm", *scene));
  EXPECT_EQ(services.stages, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(console.Count("!Enclosed Person missing: driver"), 1);
  ASSERT_EQ(services.cleared.size(), 1u);
  EXPECT_EQ(services.cleared[0]->GetType(), ACTOR_VEHICLE);
  EScene::SetInstance(nullptr);
}

TEST_F(MapFileTest, GameLoadLinksTheEnclosedPersonFound) {
  RecordingServices services;
  services.findPerson = true;
  auto scene = MakeScene();
  Fill(*scene);
  ASSERT_TRUE(Save("g.txm", *scene));
  // Outside a game the vehicles' persons are left alone.
  ASSERT_TRUE(Load("g.txm", *scene));
  EXPECT_TRUE(services.links.empty());
  GameRunning game;
  console.lines.clear();
  ASSERT_TRUE(Load("g.txm", *scene));
  ASSERT_EQ(services.links.size(), 1u);
  EXPECT_EQ(services.links[0].first->GetType(), ACTOR_VEHICLE);
  EXPECT_EQ(services.links[0].second->GetType(), ACTOR_PERSON);
  // The scene has been loaded twice by now. Looking the vehicle up by its id shows that the link
  // was made to the actor of the latest load.
  EXPECT_EQ(services.links[0].first, scene->GetActor(services.links[0].first->GetID()));
  EXPECT_TRUE(services.cleared.empty());
  EXPECT_EQ(console.Count("!Enclosed Person missing: driver"), 0);
  EScene::SetInstance(nullptr);
}

// Builds older files by cutting the end off a current one. The tail is the mission conditions
// followed by 8 bytes of shadow values: version 258 lacks the 8 bytes, and version 257 lacks the
// conditions too.
TEST_F(MapFileTest, FileVersionsAndShadowValues) {
  RecordingServices services;
  BLConsoleVar shadowObject("tx_shadow_object", "64", 0, nullptr);
  BLConsoleVar shadowTerrain("tx_shadow_terrain", "128", 0, nullptr);
  auto scene = MakeScene();
  Fill(*scene);
  ASSERT_TRUE(Save("v259.txm", *scene));
  const Bytes full = Read("v259.txm");
  // Writes the conditions alone to learn their size, so the cut follows the record if its layout
  // changes. The file is closed before Read measures it.
  BLFile* out = BLFileSystem::GetInstance()->Open(Url("cond.bin").c_str(), BLFM_WRITE);
  ASSERT_TRUE(EMissionConditions::GetMissionConditions()->Write(out));
  BLFileSystem::GetInstance()->Close(out);
  const size_t conditions = Read("cond.bin").size();
  ASSERT_GT(full.size(), conditions + 16);

  // Changed after the save, so the 64 seen after loading can only have come from the file.
  shadowObject.SetString("32");
  ASSERT_TRUE(Load("v259.txm", *scene));
  EXPECT_EQ(shadowObject.GetInt(), 64);
  EXPECT_EQ(shadowTerrain.GetInt(), 128);

  struct Case {
    int32_t version;
    size_t cut;
  };
  for (const Case& c : {Case{258, 8}, Case{257, 8 + conditions}}) {
    SCOPED_TRACE(c.version);
    Bytes older(full.begin(), full.end() - static_cast<long>(c.cut));
    // The version word follows the four magic bytes, so it sits at offset 4.
    std::memcpy(&older[4], &c.version, 4);
    Write("old.txm", older);
    // An older file carries no shadow values, so the 32 set here has to survive the load, while
    // the 18 actors still arrive.
    shadowObject.SetString("32");
    EXPECT_TRUE(Load("old.txm", *scene));
    EXPECT_EQ(shadowObject.GetInt(), 32);
    EXPECT_EQ(scene->GetAllActors().GetCount(), 18);
  }
  EScene::SetInstance(nullptr);
}

TEST_F(MapFileTest, NewMapInTheEditorLoadsTheDefaultMap) {
  RecordingServices services;
  auto scene = MakeScene();
  Fill(*scene);
  scene->SetTimeSpeed(4);
  {
    // The editor exists only for the NewMap call. NewMap empties the scene, sets the clock to
    // 12:00 at speed 1, then resets the views before asking for the default map.
    world_test::EditorFake editor;
    scene->NewMap();
  }
  EXPECT_EQ(scene->GetAllActors().GetCount(), 0);
  EXPECT_EQ(scene->GetNextActorId(), 0);
  EXPECT_EQ(scene->GetTimeOfDay().hours, 12);
  EXPECT_EQ(scene->GetTimeOfDay().minutes, 0);
  EXPECT_EQ(scene->GetTimeOfDay().speed, 1);
  EXPECT_EQ(services.editorCalls,
            (std::vector<std::string>{"reset-views", "load mod:/maps/default/default.txm"}));
  EScene::SetInstance(nullptr);
}

TEST_F(MapFileTest, OwnedFireObjectIsNotWritten) {
  RecordingServices services;
  auto scene = MakeScene();
  auto* own = new FakeRecord(ACTOR_FIREOBJECT);
  auto* free = new FakeRecord(ACTOR_FIREOBJECT);
  scene->AddActor(own, false);
  scene->AddActor(free, false);
  services.ownedFire = own;
  // Taken before the load replaces the scene's actors, after which the pointer is no longer to be
  // used.
  const int freeId = free->GetID();
  ASSERT_TRUE(Save("f.txm", *scene));
  ASSERT_TRUE(Load("f.txm", *scene));
  EXPECT_EQ(scene->GetActorMap(ACTOR_FIREOBJECT)->GetCount(), 1);
  EXPECT_NE(scene->GetFireObject(freeId), nullptr);
  EScene::SetInstance(nullptr);
}

// Every load makes the owned fire objects again, with new ids: the next id
// the file keeps follows the actors it holds (and the id it was read with),
// so saving what was loaded gives the same bytes, load after load, and an
// id the file gave out is not given out again.
TEST_F(MapFileTest, OwnedFireObjectsMadeByEveryLoadLeaveTheNextIdAlone) {
  RecordingServices services;
  auto scene = MakeScene();
  Fill(*scene);
  // Fill's 18 actors take the ids 1 to 18, so this is 18. The owned fire object added below takes
  // 19, yet the file must still say 18.
  const int held = scene->GetNextActorId();
  auto addOwnedFire = [&] {
    services.ownedFire = new FakeRecord(ACTOR_FIREOBJECT);
    scene->AddActor(services.ownedFire, false);
  };
  auto nextIdOf = [&](const char* name) {
    const Bytes bytes = Read(name);
    int32_t id = -1;
    // The id is the four bytes at offset 12. A file too short to hold it gives -1, which matches
    // no id handed out.
    if (bytes.size() >= 16) std::memcpy(&id, bytes.data() + 12, 4);
    return id;
  };
  addOwnedFire();
  ASSERT_TRUE(Save("a.txm", *scene));
  EXPECT_EQ(nextIdOf("a.txm"), held);
  // The first pass loads a.txm and writes b.txm, the second loads b.txm and writes c.txm.
  // Comparing both with a.txm catches an id that creeps up by one with every load.
  for (const char* name : {"b.txm", "c.txm"}) {
    ASSERT_TRUE(Load(name[0] == 'b' ? "a.txm" : "b.txm", *scene));
    addOwnedFire();
    ASSERT_TRUE(Save(name, *scene));
    EXPECT_EQ(Read(name), Read("a.txm")) << name;
  }
  // The actor of the highest id removed: its id stays given out.
  ASSERT_TRUE(Load("c.txm", *scene));
  scene->RemoveActor(scene->GetActor(held));
  ASSERT_TRUE(Save("d.txm", *scene));
  EXPECT_EQ(nextIdOf("d.txm"), held);
  EScene::SetInstance(nullptr);
}

// Starts from a file of three bytes that is no map at all; finding them unchanged proves that the
// failed save never touched the target. The temporary file has to be gone too.
TEST_F(MapFileTest, FailedSaveKeepsTheOldFile) {
  auto scene = MakeScene();
  Write("m.txm", Bytes{1, 2, 3});
  auto* bad = new FakeRecord(ACTOR_PATH);
  bad->failWrite = true;
  scene->AddActor(bad, false);
  EXPECT_FALSE(Save("m.txm", *scene));
  EXPECT_EQ(Read("m.txm"), (Bytes{1, 2, 3}));
  EXPECT_FALSE(std::filesystem::exists(Host("m.txm.tmp")));
  EScene::SetInstance(nullptr);
}

// Root ignores a folder's permissions, so the open and the rename are made
// to fail by what stands at their names: a folder where the temporary file
// would go, a folder in place of the map.
TEST_F(MapFileTest, SaveThatCannotOpenOrRenameKeepsWhatWasThere) {
  auto scene = MakeScene();
  Write("m.txm", Bytes{1, 2, 3});
  std::filesystem::create_directory(Host("m.txm.tmp"));
  EXPECT_FALSE(Save("m.txm", *scene));
  EXPECT_EQ(Read("m.txm"), (Bytes{1, 2, 3}));

  std::filesystem::create_directory(Host("d.txm"));
  // Gives the folder some content, so the check can show that the failed rename left it alone.
  // Here the temporary file could be written and has to be removed afterwards.
  Write("d.txm/keep", Bytes{4});
  EXPECT_FALSE(Save("d.txm", *scene));
  EXPECT_EQ(Read("d.txm/keep"), (Bytes{4}));
  EXPECT_FALSE(std::filesystem::exists(Host("d.txm.tmp")));
  EScene::SetInstance(nullptr);
}

// A shader texture that can't be saved is reported in a message box but doesn't fail the map: Save
// still returns true.
TEST_F(MapFileTest, ShaderTextureFailureShowsBoxAndSaves) {
  RecordingServices services;
  services.shaderSaves = false;
  auto scene = MakeScene();
  scene->GetMapValues().shaderTexture = "Textures/shader.tga";
  EXPECT_TRUE(Save("s.txm", *scene));
  EXPECT_EQ(services.boxes,
            (std::vector<std::string>{"Map save error|Failed to save shader texture."}));
  EScene::SetInstance(nullptr);
}

// The path read is handed on as folder and file name, the folder with its
// last separator (as the save stream splits it), so that the two joined
// name the file again.
TEST_F(MapFileTest, TheShaderTexturesFolderKeepsItsLastSeparator) {
  // Joins folder and file with a bar, which makes the place of the split visible. A new object for
  // each case keeps the calls of one from showing up in the next.
  class ShaderTextureServices : public RecordingServices {
   public:
    void SetShaderTexture(const char* folder, const char* file) override {
      calls.push_back(std::string(folder) + "|" + file);
    }
    std::vector<std::string> calls;
  };
  struct Case {
    const char* path;
    const char* handed;
  };
  // Both kinds of slash count as separators, a prefix such as mod: stays with the folder, and a
  // bare file name gives an empty folder.
  const Case cases[] = {
      {"Textures/Timegradients/dusk.tga", "Textures/Timegradients/|dusk.tga"},
      {"mod:Textures\\dusk.tga", "mod:Textures\\|dusk.tga"},
      {"dusk.tga", "|dusk.tga"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ShaderTextureServices services;
    auto scene = MakeScene();
    scene->GetMapValues().shaderTexture = c.path;
    ASSERT_TRUE(Save("shader.txm", *scene));
    ASSERT_TRUE(Load("shader.txm", *scene));
    EXPECT_EQ(services.calls, (std::vector<std::string>{c.handed}));
    EXPECT_STREQ(scene->GetMapValues().shaderTexture.GetText(), c.path);
    EScene::SetInstance(nullptr);
  }
}

TEST_F(MapFileTest, Version256Block) {
  RecordingServices services;
  auto scene = MakeScene();
  // Differs from the 12:00 expected below, so the check shows that loading a version 256 scene
  // sets the clock and doesn't leave the old time.
  scene->SetTime(3, 4, 5);
  // One game object of type index 1, its actor record at 256, a version
  // word 255 after it.
  ASSERT_TRUE(LoadFixture("object_256.txm", *scene))
      << (console.lines.empty() ? "" : console.lines.back());
  ASSERT_NE(scene->GetActor(3), nullptr);
  EXPECT_EQ(scene->GetActor(3)->GetType(), ACTOR_OBJECT);
  EXPECT_EQ(scene->GetTimeOfDay().hours, 12);
  EXPECT_EQ(scene->GetTimeOfDay().minutes, 0);
  EXPECT_EQ(scene->GetMapValues().fog, 0.0f);
  // The next id comes from the file and may lie above the ids in use: the actor present has id 3.
  EXPECT_EQ(scene->GetNextActorId(), 7);
  EXPECT_EQ(services.suspended, 1);
  EXPECT_EQ(services.resumed, 1);
  EScene::SetInstance(nullptr);
}

TEST_F(MapFileTest, RefusedFiles) {
  struct Case {
    const char* what;
    const char* fixture;
    const char* line;
  };
  // Each row pairs a prepared file with the console line it must produce once. Width 514 is one
  // above the largest accepted size, and width 4 exceeds the scene's 3; smaller maps do load, as
  // SmallerHeightmapFillsTheTerrainsStart shows.
  const Case kCases[] = {
      {"magic TRXX", "refused_magic.txm", "?Invalid map version"},
      {"file version 260", "refused_file_260.txm", "?Invalid map version"},
      {"scene version 285", "refused_scene_285.txm", "?Invalid scene version"},
      {"W 514", "refused_width_514.txm", "?Invalid map size"},
      {"H -1", "refused_height_-1.txm", "?Invalid map size"},
      {"W other than the scene's", "refused_width_4.txm", "?Invalid map size"},
      {"short heightmap", "refused_short_heightmap.txm", "?Error reading terrain data"},
      // Version 262 has no boundary polygon: the game object count follows.
      {"count beyond the bytes", "refused_count.txm", "?Load scene failed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RecordingServices services;
    auto scene = MakeScene();
    // One actor from before the load, whose presence afterwards tells whether the scene had been
    // cleared when the file was refused.
    auto* kept = new FakeRecord(ACTOR_PATH);
    scene->AddActor(kept, false);
    console.lines.clear();
    EXPECT_FALSE(LoadFixture(c.fixture, *scene));
    EXPECT_EQ(console.Count(c.line), 1);
    const bool refusedBeforeClear = std::string(c.line) == "?Invalid map version";
    // A refused magic or version leaves the previous scene as it was; any
    // later failure leaves the scene empty.
    EXPECT_EQ(scene->GetAllActors().GetCount(), refusedBeforeClear ? 1 : 0);
    // The floor worker is suspended only once magic and version are accepted, and must be resumed
    // as often as it was suspended, also when the load fails.
    EXPECT_EQ(services.suspended, refusedBeforeClear ? 0 : 1);
    EXPECT_EQ(services.resumed, services.suspended);
    EScene::SetInstance(nullptr);
  }
}

TEST_F(MapFileTest, DuplicateIdRefusesTheFile) {
  RecordingServices services;
  Bytes file;
  {
    auto scene = MakeScene();
    scene->AddActor(new FakeRecord(ACTOR_PATH), false);
    scene->AddActor(new FakeRecord(ACTOR_TRIGGER), false);
    ASSERT_TRUE(Save("d.txm", *scene));
    file = Read("d.txm");
    EScene::SetInstance(nullptr);
  }
  // The trigger's id (2) becomes the path's (1): the record's id field
  // follows its version and type words.
  const Bytes idTwo = {2, 0, 0, 0};
  int patched = 0;
  // Looks for version, type and id as 12 consecutive bytes, hence the bound. The words are copied
  // out with memcpy because a record can start at an odd offset.
  for (size_t i = 0; i + 12 <= file.size(); ++i) {
    uint32_t version = 0;
    uint32_t type = 0;
    std::memcpy(&version, &file[i], 4);
    std::memcpy(&type, &file[i + 4], 4);
    if (version == EActor::kMapVersion && type == ACTOR_TRIGGER &&
        std::equal(idTwo.begin(), idTwo.end(), file.begin() + static_cast<long>(i) + 8)) {
      // The id is stored low byte first, so changing this one byte turns 2 into 1.
      file[i + 8] = 1;
      ++patched;
    }
  }
  // Exactly one hit means that the trigger's record was patched and that no other bytes happened
  // to look like it.
  ASSERT_EQ(patched, 1);
  Write("d.txm", file);
  auto scene = MakeScene();
  EXPECT_FALSE(Load("d.txm", *scene));
  // The path had been read before the duplicate turned up, but a refused file leaves none of its
  // actors behind.
  EXPECT_EQ(scene->GetAllActors().GetCount(), 0);
  EXPECT_EQ(console.Count("?Load scene failed"), 1);
  EScene::SetInstance(nullptr);
}

TEST_F(MapFileTest, FullSizeHeightmapIsAccepted) {
  RecordingServices services;
  auto scene = std::make_unique<EScene>();
  // 513 by 513, or 263169 samples, is the upper limit; RefusedFiles covers a width of 514.
  std::vector<uint16_t> samples(513 * 513, 20000);
  ASSERT_TRUE(scene->SetHeightmap(513, 513, samples.data(), samples.size()));
  EScene::SetInstance(scene.get());
  samples[1000] = 123;
  scene->GetHeightmap()[1000] = 123;
  ASSERT_TRUE(Save("big.txm", *scene));
  // Wiped after the save, so the 123 found later must have been read from the file.
  scene->GetHeightmap()[1000] = 0;
  ASSERT_TRUE(Load("big.txm", *scene));
  EXPECT_EQ(scene->GetHeightmap()[1000], 123);
  EScene::SetInstance(nullptr);
}

// A map holding fewer samples than the terrain (one written from a scene
// without terrain holds none) loads: its samples fill the heightmap's
// start and the terrain keeps its size.
TEST_F(MapFileTest, SmallerHeightmapFillsTheTerrainsStart) {
  RecordingServices services;
  {
    auto bare = std::make_unique<EScene>();
    EScene::SetInstance(bare.get());
    bare->SetTime(9, 0, 0);
    ASSERT_TRUE(Save("bare.txm", *bare));
    const uint16_t two[2] = {7, 8};
    ASSERT_TRUE(bare->SetHeightmap(1, 2, two, 2));
    ASSERT_TRUE(Save("two.txm", *bare));
    EScene::SetInstance(nullptr);
  }
  struct Case {
    const char* file;
    std::vector<uint16_t> after;
  };
  // The two samples come from a map 1 wide and 2 high but land at indices 0 and 1, not one below
  // the other at 0 and 3: they are copied in a straight run, without regard to rows.
  const Case kCases[] = {
      {"bare.txm", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"two.txm", {7, 8, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    auto scene = MakeScene();
    ASSERT_TRUE(Load(c.file, *scene)) << (console.lines.empty() ? "" : console.lines.back());
    EXPECT_EQ(scene->GetHeightmapWidth(), 3);
    EXPECT_EQ(scene->GetHeightmapHeight(), 3);
    EXPECT_EQ(scene->GetHeightmap(), c.after);
    // The hour is set in both saved scenes, so seeing 9 shows that reading stayed in step after
    // the shorter heightmap.
    EXPECT_EQ(scene->GetTimeOfDay().hours, 9);
    EScene::SetInstance(nullptr);
  }
}

TEST_F(MapFileTest, BasePositionZeroTakesTheDefault) {
  RecordingServices services;
  BLConsoleVar baseX("tx_defaultbasepos_x", 219.0f, 0, nullptr);
  BLConsoleVar baseY("tx_defaultbasepos_y", 70.0f, 0, nullptr);
  auto scene = MakeScene();
  // A stored position of 0, 0 counts as not set, so the load takes both coordinates from the
  // console variables.
  scene->GetMapScreenData().basePosition = {0.0f, 0.0f};
  ASSERT_TRUE(Save("b.txm", *scene));
  ASSERT_TRUE(Load("b.txm", *scene));
  EXPECT_FLOAT_EQ(scene->GetMapScreenData().basePosition.x, 219.0f);
  EXPECT_FLOAT_EQ(scene->GetMapScreenData().basePosition.y, 70.0f);
  EScene::SetInstance(nullptr);
}

TEST_F(MapFileTest, EntryExitRecordVersions) {
  Bytes b;
  // One above 257, the version a saved map holds for this record.
  Append<uint32_t>(b, 258);
  Write("e.bin", b);
  BLFile* in = BLFileSystem::GetInstance()->Open(Url("e.bin").c_str(), BLFM_READ);
  ASSERT_NE(in, nullptr);
  EEntryExitPoint point;
  EXPECT_FALSE(ReadEntryExitPoint(in, point));
  BLFileSystem::GetInstance()->Close(in);
}

TEST_F(MapFileTest, ALaterEntryExitRecordFailsTheMapAndKeepsNoPoint) {
  RecordingServices services;
  {
    auto scene = MakeScene();
    Fill(*scene);
    ASSERT_TRUE(Save("p.txm", *scene));
    EScene::SetInstance(nullptr);
  }
  Bytes bytes = Read("p.txm");
  // The point record as Fill wrote it: version, kind, class, position.
  Bytes record;
  Append<uint32_t>(record, 257);
  Append<int32_t>(record, EEntryExitPoint::kExit);
  Append<int32_t>(record, 4);
  Append<float>(record, 1.0f);
  Append<float>(record, 2.0f);
  Append<float>(record, 3.0f);
  // Finds the record by its first 24 bytes. Its version 257 is stored as 1, 1, 0, 0, so a 2 in the
  // first byte makes it 258.
  const auto at = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
  ASSERT_NE(at, bytes.end());
  *at = 2;  // 258
  Write("p.txm", bytes);
  auto scene = MakeScene();
  EXPECT_FALSE(Load("p.txm", *scene));
  // The failed load must not leave a partly read point in the scene.
  EXPECT_TRUE(scene->GetEntryExitPoints().empty());
  EScene::SetInstance(nullptr);
}

TEST_F(MapFileTest, OlderSceneVersionsGiveTheirDefaults) {
  // Every list empty: fog 0.5, snow 0.75 and the time 6:07:08 where the
  // version has them, the boundary polygon a triangle.
  for (uint32_t version : {256u, 263u, 264u, 270u, 279u, 282u, 283u, 284u}) {
    SCOPED_TRACE(version);
    RecordingServices services;
    auto scene = MakeScene();
    const std::string name = "scene_" + std::to_string(version) + ".txm";
    ASSERT_TRUE(LoadFixture(name, *scene)) << (console.lines.empty() ? "" : console.lines.back());
    const EMapSceneValues& v = scene->GetMapValues();
    EXPECT_EQ(scene->GetTimeOfDay().hours, version >= 261 ? 6 : 12);
    EXPECT_EQ(v.fog, version >= 266 ? 0.5f : 0.0f);
    EXPECT_EQ(v.snow, version >= 266 ? 0.75f : 0.0f);
    EXPECT_EQ(v.flash, version >= 283 ? 0.25f : 0.0f);
    EXPECT_EQ(v.scoring[22], version >= 282 ? 22 : 0);
    EXPECT_STREQ(scene->GetDefaultMessageGroup().GetText(), version >= 276 ? "G" : "Default");
    if (version >= 280) {
      EXPECT_EQ(scene->GetMapScreenData().waypoints[2].size(), 1u);
      EXPECT_FLOAT_EQ(scene->GetMapScreenData().basePosition.y, 2.0f);
    }
    // The boundary polygon from 263 on, at polygon record 256, 257 or 258.
    EXPECT_EQ(scene->GetBoundary().GetNumPoints(), version >= 263 ? 3 : 0);
    // The grid block from 284 on: cell i holds i mod 7.
    if (version >= 284) {
      // Rows are 256 cells long, so column 5 of row 1 is cell 261, and 261 mod 7 is 2.
      EXPECT_EQ(scene->GetGrid().GetArea(5, 1), (256 + 5) % 7);
    }
    EScene::SetInstance(nullptr);
  }
}

}  // namespace
