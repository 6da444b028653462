// Map files with the real map-actor classes: a scene of every record class
// saved, loaded and saved again gives the same bytes, and the records the
// fixture tool writes at their old versions load with their defaults.
#include "world/mapactors/EMapFile.h"

#include "baselib/console/BLConsoleVar.h"
#include "baselib_test/RecordingConsole.h"
#include "world/actors/EAmbientPolygon.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EForceVolume.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneMapFile.h"
#include "serializer/SerializerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::RecordingConsole;
using world_test::Bytes;

// The fixture takes out and restores the creators of these types. A type that the two Register
// functions cover must be listed here as well, or its creator would stay behind for later tests.
constexpr ActorType kRealTypes[] = {
    ACTOR_PATH,    ACTOR_SPAWNPOINT, ACTOR_STOPPINGPOINT, ACTOR_WAITINGPOINT, ACTOR_TRIGGER,
    ACTOR_VIRTUAL, ACTOR_FORCEFIELD, ACTOR_FORCEVOLUME,   ACTOR_STREET,       ACTOR_AMBIENTPOLYGON};

// The prototype manager as the spawn points ask it: two known files.
class PrototypeLookup : public EPrototypeLookup {
 public:
  // Installed as the single lookup for its lifetime, so the loader reaches it without being handed
  // it.
  PrototypeLookup() { SetInstance(this); }
  ~PrototypeLookup() override { SetInstance(nullptr); }
  EPrototype* FindPrototype(const char* file) override {
    // Returns the address of a member, so tests can compare pointers to see which prototype a
    // loaded entry refers to. Other file names give null.
    for (EPrototype* known : {&first, &second}) {
      if (known->file == file) return known;
    }
    return nullptr;
  }
  EPrototype first{0, "", "p/first.txp", false};
  EPrototype second{0, "", "p/second.txp", false};
};

// Counts the suspensions and resumptions of the floor-texture worker.
class WorkerServices : public EMapFileServices {
 public:
  WorkerServices() { Set(this); }
  ~WorkerServices() override { Set(nullptr); }
  void SuspendFloorWorker() override { ++suspended; }
  void ResumeFloorWorker() override { ++resumed; }
  // The two counts are kept apart, so a suspension without its resumption shows up.
  int suspended = 0;
  int resumed = 0;
};

// With size 300 the corners are (0,0,0), (300,0,0), (300,300,10) and (0,300,0). The raised third
// corner makes a lost height visible. The polygon is returned so that the call can stand as an
// argument of SetPolygon.
EPolygon& Outline(EPolygon& polygon, float size) {
  polygon.AddPoint(0.0f, 0.0f, 0.0f);
  polygon.AddPoint(size, 0.0f, 0.0f);
  polygon.AddPoint(size, size, 10.0f);
  polygon.AddPoint(0.0f, size, 0.0f);
  return polygon;
}

class MapFileActorsTest : public world_test::FileTest {
 protected:
  void SetUp() override {
    world_test::FileTest::SetUp();
    BLSetConsole(&console);
    // Each type's creator is exchanged for an empty one and kept, so what the tests build comes
    // from the two registrations that follow.
    for (ActorType type : kRealTypes)
      saved.emplace_back(type, EScene::RegisterActorCreator(type, {}));
    RegisterMapActorCreators();
    RegisterVolumeActorCreators();
  }
  // The current scene is cleared before the scenes are destroyed, so nothing can reach a dying
  // scene through the instance. The console is detached late, so that messages from the clean-up
  // still have somewhere to go.
  void TearDown() override {
    EScene::SetInstance(nullptr);
    scenes.clear();
    for (auto& entry : saved) EScene::RegisterActorCreator(entry.first, entry.second);
    EMissionConditions::DestroyInstance();
    BLSetConsole(nullptr);
    world_test::FileTest::TearDown();
  }

  // A current scene with a 3 x 3 heightmap; the fixture keeps it until
  // the test ends.
  EScene& MakeScene() {
    // An earlier scene is destroyed here, so references and actor pointers from a previous call
    // end with it. At most one scene exists at a time, but the mission conditions are a separate
    // instance and carry over.
    EScene::SetInstance(nullptr);
    scenes.clear();
    scenes.push_back(std::make_unique<EScene>());
    const uint16_t samples[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_TRUE(scenes.back()->SetHeightmap(3, 3, samples, 9));
    EScene::SetInstance(scenes.back().get());
    return *scenes.back();
  }

  // One actor of every record class of the map actors, with values other
  // than their defaults, and conditions in both lists.
  void Fill(EScene& scene) {
    auto* path = new EPath();
    path->SetName("main");
    EPolygon points;
    path->SetPolygon(Outline(points, 300.0f));
    path->SetPathType(PATH_LOOP);
    // Widths belong to the polygon's points, so this comes after SetPolygon.
    path->UpdateWidths();
    // 7.5 differs from the default of 5, so a speed that is written but not read back would change
    // the second file.
    path->SetSpeed(7.5f);
    scene.AddActor(path, false);
    auto* escape = new EPath();
    escape->SetName("escape");
    EPolygon line;
    line.AddPoint(0.0f, 0.0f, 0.0f);
    line.AddPoint(50.0f, 0.0f, 0.0f);
    escape->SetPolygon(line);
    scene.AddActor(escape, false);

    auto* spawn = new ESpawnPoint();
    spawn->SetName("spawn");
    spawn->SetKind(SPAWN_PERSON);
    spawn->SetInterval(12.0f);
    spawn->SetVariation(3.0f);
    spawn->SetOnPath(false);
    // The file links paths by name, so both paths need a name of their own and must be in the
    // scene when it is saved, or the load has nothing to find.
    spawn->SetStandardPath(path);
    spawn->SetEscapePath(escape);
    spawn->SetPosition(OstVector_cl(10.0f, 20.0f, 30.0f));
    spawn->SetSpawnRadius(80.0f);
    // These files must be known to PrototypeLookup, because the load finds the prototypes again by
    // file name. The different weights and the order of the two entries also have to survive.
    spawn->AddEntry(&prototypes.first, 2.0f);
    spawn->AddEntry(&prototypes.second, 0.5f);
    spawn->SetInitialSpeed(8.0f);
    spawn->SetCivilianBehaviour(2);
    scene.AddActor(spawn, false);

    auto* stop = new EStoppingPoint();
    stop->SetName("stop");
    stop->SetPosition(OstVector_cl(1000.0f, 1000.0f, 0.0f));
    stop->RebuildArea();
    stop->SetPath(path);
    stop->SetKind(SPK_CAR_HALT);
    scene.AddActor(stop, false);

    auto* wait = new EWaitingPoint(OstVector_cl(100.0f, 200.0f, 0.0f), 50.0f);
    wait->SetName("wait");
    wait->SetDirection(OstVector_cl(0.0f, 1.0f, 0.0f));
    wait->SetCatchmentRadius(90.0f);
    wait->SetKind(WPK_BUS_STOP);
    wait->SetProbability(0.5f);
    wait->SetDuration(30.0f);
    wait->SetDurationVariance(4.0f);
    // As the editor shows a point it places: the sphere and the bounds.
    wait->Refresh();
    scene.AddActor(wait, false);

    auto* trigger = new ETrigger();
    trigger->SetName("trigger");
    EPolygon area;
    trigger->SetPolygon(Outline(area, 200.0f));
    trigger->SetHeight(700.0f);
    // Two filter bits are combined, so the record has to keep the whole mask and the name that
    // goes with it.
    trigger->SetFilter(TRIGGER_FILTER_VEHICLES | TRIGGER_FILTER_NAME);
    trigger->SetFilterName("Vehicle");
    scene.AddActor(trigger, false);

    auto* virt = new EVirtualObject();
    virt->SetName("water");
    EPolygon shore;
    virt->SetPolygon(Outline(shore, 400.0f));
    virt->SetHeight(300.0f);
    virt->SetTerrain("Deep water");
    virt->SetFootprints(true);
    virt->SetSnowEffects(true);
    scene.AddActor(virt, false);

    auto* field = new EForceField(OstVector_cl(1.0f, 2.0f, 3.0f), 250.0f, 10.0f);
    field->SetName("field");
    field->SetDirectionVariation(0.1f);
    field->SetForceVariation(2.0f);
    field->SetForceType(1);
    field->SetForceFactor(1.5f);
    field->SetDuration(40);
    // The field stores just the name of the force volume, which is why the volume can be added
    // after it.
    field->SetForceVolume("volume");
    scene.AddActor(field, false);

    auto* volume = new EForceVolume();
    volume->SetName("volume");
    volume->SetPosition(OstVector_cl(5.0f, 6.0f, 7.0f));
    EPolygon box;
    volume->SetPolygon(Outline(box, 100.0f));
    volume->SetHeight(60.0f);
    volume->SetDirection(OstVector_cl(1.0f, 0.0f, 0.0f));
    volume->SetForce(3.0f);
    scene.AddActor(volume, false);

    // The street and the ambient polygon get nothing but a name; they are here so that their
    // records take part in the round trip and the count.
    auto* street = new EStreet();
    street->SetName("street");
    scene.AddActor(street, false);
    auto* ambient = new EAmbientPolygon();
    ambient->SetName("ambient");
    scene.AddActor(ambient, false);

    // The conditions live outside the scene in one shared instance, which is why Save and Load
    // pass them along separately.
    EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
    EMissionCondition* won = conditions->AddPositive();
    won->name = "rescued";
    won->target = "persons";
    won->operation = CONDITION_OP_GREATER;
    won->value = 3;
    won->objective = true;
    won->objectiveId = "obj1";
    EMissionCondition* lost = conditions->AddNegative();
    lost->name = "burnt";
    // The target is the name of the trigger added above.
    lost->type = CONDITION_TRIGGER;
    lost->target = "trigger";
  }

  bool Save(const std::string& name, EScene& scene) {
    return SaveMapFile(Url(name).c_str(), scene, *EMissionConditions::GetMissionConditions());
  }
  bool Load(const std::string& name, EScene& scene) {
    return LoadMapFile(Url(name).c_str(), scene, *EMissionConditions::GetMissionConditions());
  }
  // Fixtures are read from the directory the build names, not from the temporary folder, hence the
  // full path behind the local prefix. The existence check gives a missing fixture a message of
  // its own, naming the tool that writes it.
  bool LoadFixture(const std::string& name, EScene& scene) {
    const std::string path = std::string(TARVEX_TEST_MAPS_DIR) + "/" + name;
    EXPECT_TRUE(std::filesystem::exists(path)) << path << " (written by make_map_fixtures)";
    return LoadMapFile(("local:" + path).c_str(), scene,
                       *EMissionConditions::GetMissionConditions());
  }
  // Added to failed assertions, so that the loader's last console message appears in the test
  // output.
  std::string LastLine() const { return console.lines.empty() ? "" : console.lines.back(); }

  // Loads name into a new scene and saves it as again; false when either
  // fails.
  bool Resave(const std::string& name, const std::string& again) {
    // The new scene replaces the one that wrote the file, so what is saved again can come only
    // from the loaded records. A failed load skips the save.
    EScene& scene = MakeScene();
    return Load(name, scene) && Save(again, scene);
  }

  void ExpectSameBytes(const Bytes& first, const Bytes& second) {
    EXPECT_EQ(second.size(), first.size());
    // The four-iterator form stops at the shorter range, so unequal lengths are no danger. If
    // second has 90 bytes that match the start of a first with 100, the position is 90 and this
    // check passes; the size check above reports the difference.
    const auto diff = std::mismatch(second.begin(), second.end(), first.begin(), first.end());
    EXPECT_EQ(diff.first - second.begin(), static_cast<long>(second.size()))
        << "first differing byte";
  }

  RecordingConsole console;
  PrototypeLookup prototypes;
  // The load changes these two variables without being handed them, so their names must match the
  // ones it uses. The tests read them back to see whether a file's shadow values arrived.
  BLConsoleVar shadowObject{"tx_shadow_object", "64", 0, nullptr};
  BLConsoleVar shadowTerrain{"tx_shadow_terrain", "128", 0, nullptr};
  std::vector<std::pair<ActorType, EActorCreator>> saved;
  // Held by pointer, so a scene keeps its address, which EScene's instance pointer relies on.
  std::vector<std::unique_ptr<EScene>> scenes;
};

// The byte comparison covers what is written, and the checks on links cover what a reader could
// drop or mix up unnoticed, such as which path is the standard one and which the escape path.
TEST_F(MapFileActorsTest, EveryRecordClassSavesLoadsAndSavesTheSameBytes) {
  {
    // The block limits this reference, because Resave destroys the scene it refers to.
    EScene& scene = MakeScene();
    Fill(scene);
    ASSERT_TRUE(Save("a.txm", scene));
  }
  const Bytes first = Read("a.txm");
  ASSERT_TRUE(Resave("a.txm", "b.txm")) << LastLine();
  EScene& scene = *scenes.back();
  // Fill adds two paths and one actor of each of the nine other classes, which makes 11.
  EXPECT_EQ(scene.GetAllActors().GetCount(), 11);
  // The links by name come back: the spawn point's paths and prototypes,
  // the stopping point's path.
  auto* spawn =
      static_cast<ESpawnPoint*>(scene.GetActorMap(ACTOR_SPAWNPOINT)->GetFirst()->GetValue());
  ASSERT_NE(spawn->GetStandardPath(), nullptr);
  EXPECT_STREQ(spawn->GetStandardPath()->GetName().GetText(), "main");
  ASSERT_NE(spawn->GetEscapePath(), nullptr);
  EXPECT_STREQ(spawn->GetEscapePath()->GetName().GetText(), "escape");
  ASSERT_EQ(spawn->GetEntries().size(), 2u);
  EXPECT_EQ(spawn->GetEntries()[1].prototype, &prototypes.second);
  auto* stop =
      static_cast<EStoppingPoint*>(scene.GetActorMap(ACTOR_STOPPINGPOINT)->GetFirst()->GetValue());
  ASSERT_NE(stop->GetPath(), nullptr);
  EXPECT_STREQ(stop->GetPath()->GetName().GetText(), "main");
  EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
  // The conditions from Fill are still in the shared instance when the file is loaded. One and not
  // two shows that the load replaces the list instead of adding to it.
  ASSERT_EQ(conditions->GetPositive().GetCount(), 1);
  EXPECT_STREQ(conditions->GetPositive().GetHead()->GetValue()->objectiveId.GetText(), "obj1");
  ExpectSameBytes(first, Read("b.txm"));
}

// The save computes the grid's areas over every cell's actors; a force
// volume or a trigger there is not a grid actor and gives no code.
TEST_F(MapFileActorsTest, VolumesAndTriggersInTheGridLeaveTheAreasAlone) {
  EScene& scene = MakeScene();
  // Recomputes the areas at each call and returns one code per cell, row by row, so two calls can
  // be compared as plain vectors. It holds the scene by reference, so MakeScene must not be called
  // again while it is in use.
  auto areas = [&scene] {
    scene.GetGrid().ComputeAreas(scene);
    std::vector<uint8_t> codes;
    for (int row = 0; row < EGrid::kGridSize; ++row) {
      for (int col = 0; col < EGrid::kGridSize; ++col)
        codes.push_back(scene.GetGrid().GetArea(col, row));
    }
    return codes;
  };
  // The baseline comes from the same scene and heightmap, so a difference later can come only from
  // the two actors added in between.
  const std::vector<uint8_t> before = areas();
  auto* volume = new EForceVolume();
  EPolygon box;
  volume->SetPolygon(Outline(box, 1000.0f));
  scene.AddActor(volume, false);
  auto* trigger = new ETrigger();
  EPolygon area;
  trigger->SetPolygon(Outline(area, 1000.0f));
  scene.AddActor(trigger, false);
  EXPECT_EQ(areas(), before);
}

TEST_F(MapFileActorsTest, OldRecordVersionsLoadWithTheirDefaults) {
  // Must exist before the load and stays installed to the end of the test.
  WorkerServices services;
  EScene& scene = MakeScene();
  // Set to a value other than the fixture's, so the 32 expected at the end has to come from the
  // file.
  shadowObject.SetString("64");
  ASSERT_TRUE(LoadFixture("actors_old.txm", scene)) << LastLine();
  // A load suspends the worker once and resumes it once; unequal counts would mean it was left
  // stopped or started twice.
  EXPECT_EQ(services.suspended, 1);
  EXPECT_EQ(services.resumed, 1);
  // The highest actor id in the fixture is 60, so a number derived from the actors would be 61.
  // 100 shows that the counter is not worked out from them.
  EXPECT_EQ(scene.GetNextActorId(), 100);
  // The sum of the ids looked up below: 3 virtual objects, 5 paths, a field, a volume, 2 triggers,
  // 3 spawn points, 5 waiting points and a stopping point.
  EXPECT_EQ(scene.GetAllActors().GetCount(), 21);

  // Virtual objects: 256 keeps the default terrain class and no flags,
  // 258 has footprints but no snow.
  auto* v256 = static_cast<EVirtualObject*>(scene.GetActor(1));
  ASSERT_NE(v256, nullptr);
  EXPECT_STREQ(v256->GetTerrain().name.GetText(), EVirtualObject::kDefaultTerrain);
  EXPECT_FLOAT_EQ(v256->GetHeight(), 300.0f);
  EXPECT_EQ(v256->GetPolygon()->GetNumPoints(), 3);
  EXPECT_FALSE(v256->GetFootprints());
  auto* v258 = static_cast<EVirtualObject*>(scene.GetActor(2));
  ASSERT_NE(v258, nullptr);
  EXPECT_STREQ(v258->GetTerrain().name.GetText(), "Deep water");
  EXPECT_TRUE(v258->GetFootprints());
  EXPECT_FALSE(v258->GetSnowEffects());
  auto* v259 = static_cast<EVirtualObject*>(scene.GetActor(3));
  ASSERT_NE(v259, nullptr);
  EXPECT_TRUE(v259->GetSnowEffects());

  // Paths 256 to 260: forward and speed 5 until the fields exist.
  struct PathCase {
    int id;
    int32_t type;
    float speed;
  };
  // Ids 10 to 14 stand for the versions 256 to 260 in turn. Id 11 is the first with a type other
  // than forward, and 13 the first with a speed other than 5; path 12 differs by its widths,
  // checked below.
  for (const PathCase& c : {PathCase{10, PATH_FORWARD, 5.0f}, PathCase{11, PATH_PINGPONG, 5.0f},
                            PathCase{12, PATH_FORWARD, 5.0f}, PathCase{13, PATH_FORWARD, 9.0f},
                            PathCase{14, PATH_LOOP, 10.0f}}) {
    SCOPED_TRACE(c.id);
    auto* path = static_cast<EPath*>(scene.GetActor(c.id));
    ASSERT_NE(path, nullptr);
    // The cast above is unchecked, so the type is compared to show that the id really belongs to a
    // path.
    EXPECT_EQ(path->GetType(), ACTOR_PATH);
    EXPECT_EQ(path->GetPathType(), c.type);
    EXPECT_FLOAT_EQ(path->GetSpeed(), c.speed);
  }
  // The loop has already asserted that id 14 exists, so no null check is needed. The spawn points
  // below are also expected to link to this path.
  auto* p260 = static_cast<EPath*>(scene.GetActor(14));
  const EPolygonPoint* last = p260->GetPolygon().GetPoints().GetTail()->GetValue();
  EXPECT_FLOAT_EQ(p260->GetWidth(last), 120.0f);
  auto* p258 = static_cast<EPath*>(scene.GetActor(12));
  const EPolygonPoint* second = p258->GetPolygon().GetPoints().GetHead()->GetNext()->GetValue();
  EXPECT_FLOAT_EQ(p258->GetWidth(second), 175.0f);

  auto* field = static_cast<EForceField*>(scene.GetActor(20));
  ASSERT_NE(field, nullptr);
  EXPECT_STREQ(field->GetForceVolume().GetText(), "fv");
  EXPECT_EQ(field->GetValues().duration, 40u);
  auto* volume = static_cast<EForceVolume*>(scene.GetActor(21));
  ASSERT_NE(volume, nullptr);
  EXPECT_FLOAT_EQ(volume->GetForce(), 3.0f);
  EXPECT_EQ(volume->GetPolygon()->GetNumPoints(), 3);

  // Triggers: 256 has no filter name.
  auto* t256 = static_cast<ETrigger*>(scene.GetActor(30));
  ASSERT_NE(t256, nullptr);
  EXPECT_EQ(t256->GetFilter(), 5);
  EXPECT_STREQ(t256->GetFilterName().GetText(), "");
  auto* t257 = static_cast<ETrigger*>(scene.GetActor(31));
  ASSERT_NE(t257, nullptr);
  EXPECT_STREQ(t257->GetFilterName().GetText(), "Vehicle");

  // Spawn points 256 to 258: the initial speed stays 5 before 257, the
  // behaviour 0 before 258; the path and the prototype are found by name.
  struct SpawnCase {
    int id;
    float speed;
    int32_t behaviour;
  };
  // Each row differs from the one before in a single field: 40 has both defaults, 41 brings the
  // speed 8 and 42 the behaviour 2.
  for (const SpawnCase& c :
       {SpawnCase{40, 5.0f, 0}, SpawnCase{41, 8.0f, 0}, SpawnCase{42, 8.0f, 2}}) {
    SCOPED_TRACE(c.id);
    auto* spawn = static_cast<ESpawnPoint*>(scene.GetActor(c.id));
    ASSERT_NE(spawn, nullptr);
    EXPECT_FLOAT_EQ(spawn->GetInitialSpeed(), c.speed);
    EXPECT_EQ(spawn->GetCivilianBehaviour(), c.behaviour);
    // Compares the pointer, not the name, so the link must lead to the path loaded into this
    // scene.
    EXPECT_EQ(spawn->GetStandardPath(), p260);
    ASSERT_EQ(spawn->GetEntries().size(), 1u);
    EXPECT_EQ(spawn->GetEntries()[0].prototype, &prototypes.first);
  }

  // Waiting points 256 to 260: each later field keeps its default until
  // its version.
  struct WaitCase {
    int id;
    bool active;
    int32_t kind;
    float probability;
    float variance;
    float catchment;
  };
  // Read down the columns: 51 brings the active flag and the kind, 52 the probability 0.5, 53 the
  // variance 4 and 54 the catchment radius 90. A field read one version too early or too late
  // would fail in the row where it changes.
  for (const WaitCase& c : {WaitCase{50, true, WPK_NO_FUNCTION, 1.0f, 3.0f, 100.0f},
                            WaitCase{51, false, WPK_BUS_STOP, 1.0f, 3.0f, 100.0f},
                            WaitCase{52, false, WPK_BUS_STOP, 0.5f, 3.0f, 100.0f},
                            WaitCase{53, false, WPK_BUS_STOP, 0.5f, 4.0f, 100.0f},
                            WaitCase{54, false, WPK_BUS_STOP, 0.5f, 4.0f, 90.0f}}) {
    SCOPED_TRACE(c.id);
    auto* wait = static_cast<EWaitingPoint*>(scene.GetActor(c.id));
    ASSERT_NE(wait, nullptr);
    // The radius is the same in all five rows, so it is part of the record from version 256 on.
    EXPECT_FLOAT_EQ(wait->GetCircleRadius(), 50.0f);
    EXPECT_EQ(wait->IsActive(), c.active);
    EXPECT_EQ(wait->GetKind(), c.kind);
    EXPECT_FLOAT_EQ(wait->GetProbability(), c.probability);
    EXPECT_FLOAT_EQ(wait->GetDurationVariance(), c.variance);
    EXPECT_FLOAT_EQ(wait->GetCatchmentRadius(), c.catchment);
  }

  auto* stop = static_cast<EStoppingPoint*>(scene.GetActor(60));
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->GetKind(), SPK_TAXI_STAND);
  EXPECT_EQ(stop->GetPath(), scene.GetActor(10));
  EXPECT_EQ(stop->GetTriggerArea().GetNumPoints(), 4);

  // Entry/exit points at 255 (nothing read), 256 (no length) and 257.
  ASSERT_EQ(scene.GetEntryExitPoints().size(), 3u);
  // Index 0 is the point of version 255; it is counted although none of its fields are read, so
  // the later points keep their places.
  EXPECT_EQ(scene.GetEntryExitPoints()[1]->vehicleClass, 4);
  EXPECT_FLOAT_EQ(scene.GetEntryExitPoints()[2]->length, 2.5f);
  EXPECT_EQ(scene.GetMessageGroups().size(), 1u);
  EXPECT_EQ(scene.GetCameraLocations().size(), 1u);
  EXPECT_EQ(scene.GetMapValues().scoring[22], 122);

  // The conditions at record versions 256 to 259.
  EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
  // The four versions split evenly: 256 and 258 end up positive, 257 and 259 negative.
  EXPECT_EQ(conditions->GetPositive().GetCount(), 2);
  EXPECT_EQ(conditions->GetNegative().GetCount(), 2);
  EXPECT_EQ(shadowObject.GetInt(), 32);
  EXPECT_EQ(shadowTerrain.GetInt(), 256);
}

TEST_F(MapFileActorsTest, OldRecordsResaveAtTheCurrentVersionsStably) {
  EScene& scene = MakeScene();
  ASSERT_TRUE(LoadFixture("actors_old.txm", scene)) << LastLine();
  // The first save already converts the records to the current versions, so its bytes, not the
  // fixture's, are what the second save has to match.
  ASSERT_TRUE(Save("a.txm", scene));
  const Bytes first = Read("a.txm");
  ASSERT_TRUE(Resave("a.txm", "b.txm")) << LastLine();
  // Still 21 as in the fixture, so the conversion drops no actor and doubles none.
  EXPECT_EQ(scenes.back()->GetAllActors().GetCount(), 21);
  ExpectSameBytes(first, Read("b.txm"));
}

TEST_F(MapFileActorsTest, FileVersionsOfTheFixtures) {
  struct Case {
    const char* fixture;
    int conditions;
    int shadowObject;
  };
  // 257: no conditions (the lists are emptied) and no shadow values; 258:
  // the conditions; 259: the shadow values too.
  for (const Case& c :
       {Case{"file_257.txm", 0, 48}, Case{"file_258.txm", 4, 48}, Case{"file_259.txm", 4, 32}}) {
    SCOPED_TRACE(c.fixture);
    EScene& scene = MakeScene();
    // Leaves a condition behind on purpose. If the load did not empty the lists, the totals would
    // be 1 and 5 instead of 0 and 4.
    EMissionConditions::GetMissionConditions()->AddPositive();
    // 48 is neither the variable's initial 64 nor the 32 of the fixture, so the result shows
    // whether the file set it. It is set again for each case, because an earlier load may have
    // changed it.
    shadowObject.SetString("48");
    ASSERT_TRUE(LoadFixture(c.fixture, scene)) << LastLine();
    EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
    EXPECT_EQ(conditions->GetPositive().GetCount() + conditions->GetNegative().GetCount(),
              c.conditions);
    EXPECT_EQ(shadowObject.GetInt(), c.shadowObject);
    // With file version 257 the lists are empty, so there is no head or tail to follow.
    if (c.conditions > 0) {
      // 256 is positive without the field, 257 says negative, 258 brings the
      // name and 259 the objective.
      const EMissionCondition* first = conditions->GetPositive().GetHead()->GetValue();
      EXPECT_STREQ(first->target.GetText(), "c256");
      EXPECT_STREQ(first->name.GetText(), "");
      // The tail of the positive list is the record of version 258, as 257 went to the other list;
      // it has a name but no objective yet.
      const EMissionCondition* named = conditions->GetPositive().GetTail()->GetValue();
      EXPECT_STREQ(named->name.GetText(), "named");
      EXPECT_FALSE(named->objective);
      const EMissionCondition* objective = conditions->GetNegative().GetTail()->GetValue();
      EXPECT_STREQ(objective->objectiveId.GetText(), "obj1");
      EXPECT_TRUE(objective->objective);
    }
  }
}

}  // namespace
