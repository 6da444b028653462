/*
 * Tests spawn points: their construction values, their map and save records, and the timed
 * creation of persons and vehicles. Update counts down by the game step; when the time is up it
 * adds the next interval, picks a prototype by weight and creates an object through the creator
 * registered with EScene, unless something prevents it. Fakes for the game, the objects, the trace
 * and the route finder record what they are asked, and the tests check those records. Paths are
 * stored by name in a map record and by id in a save record, so the record tests give their paths
 * both.
 */
#include "world/mapactors/ESpawnPoint.h"

#include "actors/ActorFakes.h"
#include "baselib/math/BLRand.h"
#include "geometry/EditorFake.h"
#include "mapactors/MapActorFakes.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using mapactors_test::Bytes;
using mapactors_test::RecordTest;

// Prototype lookup for the tests. It installs itself as the one instance while it lives and owns
// the prototypes it hands out; a file that was not added gives null, which is how a missing
// prototype is simulated.
class PrototypeRegistry : public EPrototypeLookup {
 public:
  PrototypeRegistry() { EPrototypeLookup::SetInstance(this); }
  ~PrototypeRegistry() override { EPrototypeLookup::SetInstance(nullptr); }
  EPrototype* FindPrototype(const char* file) override {
    const auto it = prototypes.find(file);
    return it != prototypes.end() ? it->second.get() : nullptr;
  }
  EPrototype* Add(const char* file, int type = 3) {
    // Adding a file again replaces its prototype and destroys the earlier one, so pointers
    // returned before must not be used afterwards.
    auto& slot = prototypes[file];
    slot = std::make_unique<EPrototype>(type, "mod:Prototypes", file, false);
    return slot.get();
  }
  std::map<std::string, std::unique_ptr<EPrototype>> prototypes;
};

class House : public EActor {
 public:
  House() : EActor(ACTOR_OPEN_HOUSE) {}
};

class SpawnRecords : public RecordTest {
 protected:
  EPath* AddPath(const char* name, int id) {
    auto* path = new EPath;
    path->SetName(name);
    path->SetID(id);
    return current.Add(path);
  }
  // The values differ from the construction values, so a field lost in a record is noticed. Both
  // paths stay unset, and the weights 1 and 3 tell the two entries apart.
  void Fill(ESpawnPoint& point) {
    point.SetName("spawn");
    point.SetKind(SPAWN_PERSON);
    point.SetInterval(12.0f);
    point.SetVariation(2.0f);
    point.SetCountdown(3.5f);
    point.SetOnPath(false);
    point.SetPosition(OstVector_cl(1, 2, 3));
    point.SetSpawnRadius(50.0f);
    point.SetInitialSpeed(8.0f);
    point.SetCivilianBehaviour(4);
    point.AddEntry(registry.Add("mod:Prototypes/Persons/a.txp"), 1.0f);
    point.AddEntry(registry.Add("mod:Prototypes/Persons/b.txp"), 3.0f);
  }
  mapactors_test::GameFake game;
  mapactors_test::ObjectsFake objects;
  mapactors_test::TraceFake trace;
  PrototypeRegistry registry;
  mapactors_test::CurrentScene current;
};

TEST_F(SpawnRecords, ConstructionValues) {
  ESpawnPoint point;
  EXPECT_EQ(point.GetType(), ACTOR_SPAWNPOINT);
  EXPECT_EQ(point.GetKind(), SPAWN_VEHICLE);
  EXPECT_EQ(point.GetInterval(), 10.0f);
  EXPECT_EQ(point.GetVariation(), 5.0f);
  EXPECT_EQ(point.GetCountdown(), 5.0f);
  EXPECT_TRUE(point.IsEnabled());
  EXPECT_TRUE(point.IsOnPath());
  EXPECT_EQ(point.GetSpawnRadius(), 100.0f);
  EXPECT_EQ(point.GetInitialSpeed(), 5.0f);
  EXPECT_EQ(point.GetCivilianBehaviour(), 0);
}

TEST_F(SpawnRecords, MapAndSaveRecordsRoundTripByteForByte) {
  EPath* road = AddPath("Road", 3);
  EPath* escape = AddPath("Escape", 4);
  ESpawnPoint point;
  Fill(point);
  ExpectMapRoundTrip(point);
  ExpectSaveRoundTrip(point);
  point.SetStandardPath(road);
  point.SetEscapePath(escape);
  ExpectMapRoundTrip(point);
  ExpectSaveRoundTrip(point);

  const Bytes bytes = WriteMap(point);
  // The round trips above have read prototypes too, so their entities are dropped before the read
  // that is checked.
  objects.entities.clear();
  ESpawnPoint read;
  ASSERT_TRUE(ReadMap(read, bytes));
  EXPECT_EQ(read.GetStandardPath(), road);
  EXPECT_EQ(read.GetEscapePath(), escape);
  ASSERT_EQ(read.GetEntries().size(), 2u);
  EXPECT_EQ(read.GetEntries()[1].weight, 3.0f);
  EXPECT_EQ(read.GetCivilianBehaviour(), 4);
  // Each prototype read gets its engine entity.
  EXPECT_EQ(objects.entities, (std::vector<EPrototype*>{read.GetEntries()[0].prototype,
                                                        read.GetEntries()[1].prototype}));
  ESpawnPoint loaded;
  ASSERT_TRUE(ReadSave(loaded, WriteSave(point)));
  // The save record carries ids, so this path is found by 3 and not by "Road".
  EXPECT_EQ(loaded.GetStandardPath(), road);
  EXPECT_EQ(loaded.GetCountdown(), 3.5f);
}

TEST_F(SpawnRecords, MissingPathAndPrototypesAreReportedAndSkipped) {
  ESpawnPoint point;
  Fill(point);
  // Both records are written while the two prototypes still exist.
  const Bytes bytes = WriteMap(point);
  const Bytes save = WriteSave(point);
  // The erase below destroys a prototype that the point's entry refers to, so the entries go
  // first.
  point.ClearEntries();
  registry.prototypes.erase("mod:Prototypes/Persons/a.txp");
  console.lines.clear();
  ESpawnPoint read;
  ASSERT_TRUE(ReadMap(read, bytes));
  EXPECT_EQ(read.GetStandardPath(), nullptr);
  ASSERT_EQ(read.GetEntries().size(), 1u);
  EXPECT_EQ(read.GetEntries()[0].weight, 3.0f);  // the missing one's weight was consumed
  EXPECT_EQ(read.GetPosition().y, 2.0f);
  // The unset standard path reads back as an empty name and is reported, while the unset escape
  // path is passed over in silence. Hence exactly two messages.
  EXPECT_EQ(console.lines,
            (std::vector<std::string>{
                "!Illegal path \"\" defined for Spawnpoint \"spawn\".",
                "!Prototype \"mod:Prototypes/Persons/a.txp\" used at spawnpoint \"spawn\" not "
                "defined."}));

  console.lines.clear();
  ESpawnPoint loaded;
  ASSERT_TRUE(ReadSave(loaded, save));
  EXPECT_EQ(loaded.GetEntries().size(), 1u);
  EXPECT_EQ(console.lines.front(), "!Illegal path id \"-1\" defined for Spawnpoint \"spawn\".");
}

TEST_F(SpawnRecords, OlderRecordsKeepSpeedAndBehaviour) {
  ESpawnPoint point;
  Fill(point);
  Bytes bytes = WriteMap(point);
  // Offset of the spawn point's version behind the actor's part: 16 + 5 + 1 + 24 = 46.
  const size_t at = 4 + 4 + 4 + 4 + std::strlen("spawn") + 1 + 24;
  struct Case {
    uint32_t version;
    size_t cut;
    float speed;
    int32_t behaviour;
  };
  // The record ends with the initial speed and the civilian behaviour, 4 bytes each. Version 256
  // has neither, so 8 bytes go and the speed stays 5; version 257 has the speed, so 4 go and 8.0
  // is read.
  for (const Case& c : {Case{256, 8, 5.0f, 0}, Case{257, 4, 8.0f, 0}}) {
    SCOPED_TRACE(c.version);
    Bytes old(bytes.begin(), bytes.end() - static_cast<long>(c.cut));
    std::memcpy(&old[at], &c.version, 4);
    ESpawnPoint read;
    ASSERT_TRUE(ReadMap(read, old));
    EXPECT_EQ(read.GetInitialSpeed(), c.speed);
    EXPECT_EQ(read.GetCivilianBehaviour(), c.behaviour);
  }
}

TEST_F(SpawnRecords, DamagedRecordsFail) {
  ESpawnPoint point;
  Fill(point);
  const Bytes map = WriteMap(point);
  for (size_t cut : {1u, 6u, 20u, 40u}) {
    ESpawnPoint read;
    EXPECT_FALSE(ReadMap(read, Bytes(map.begin(), map.end() - static_cast<long>(cut)))) << cut;
  }
  // An entry count far beyond the bytes left.
  const size_t countAt = map.size() - 8 - 2 * (4 + 28 + 1 + 4) - 4;
  // The offset is counted from the end: 8 bytes of speed and behaviour, two entries of 37 bytes
  // (length 4, file name 28, zero 1, weight 4) and the count itself, so size - 86.
  Bytes huge = map;
  // Guards the offset: if the layout changes, the test stops here instead of damaging some other
  // byte. The 0x10 below turns the count of 2 into 268435458.
  ASSERT_EQ(huge[countAt], 2u);
  huge[countAt + 3] = 0x10;
  ESpawnPoint read;
  EXPECT_FALSE(ReadMap(read, huge));
  EXPECT_TRUE(read.GetEntries().empty());

  const Bytes save = WriteSave(point);
  for (size_t cut : {1u, 8u, 30u}) {
    ESpawnPoint loaded;
    EXPECT_FALSE(ReadSave(loaded, Bytes(save.begin(), save.end() - static_cast<long>(cut)))) << cut;
  }
}

TEST_F(SpawnRecords, FreePlayFindsTheBuildingUnderThePoint) {
  ESpawnPoint point;
  Fill(point);
  const Bytes bytes = WriteMap(point);
  House house;
  // Set for both reads, so the free play flag is what makes the difference between them.
  trace.hit = &house;
  ESpawnPoint outsideFreePlay;
  ASSERT_TRUE(ReadMap(outsideFreePlay, bytes));
  EXPECT_EQ(outsideFreePlay.GetBuilding(), nullptr);
  EXPECT_TRUE(trace.traces.empty());
  game.freeplay = true;
  ESpawnPoint read;
  ASSERT_TRUE(ReadMap(read, bytes));
  EXPECT_EQ(read.GetBuilding(), &house);
  ASSERT_EQ(trace.traces.size(), 1u);
  // The trace starts 5000 above the point's z of 3 and ends 200 below it.
  EXPECT_EQ(trace.traces[0].first.z, 5003.0f);
  EXPECT_EQ(trace.traces[0].second.z, -197.0f);
}

TEST(SpawnPointSwitch, EnablingADisabledPointSpawnsAtTheNextUpdate) {
  ESpawnPoint point;
  point.SetCountdown(7.0f);
  point.SetEnabled(true);  // already on: nothing changes
  EXPECT_EQ(point.GetCountdown(), 7.0f);
  // Switching off keeps the countdown. Switching on clears it, but only when the point was off, as
  // the call on an enabled point above shows.
  point.SetEnabled(false);
  EXPECT_FALSE(point.IsEnabled());
  EXPECT_EQ(point.GetCountdown(), 7.0f);
  point.SetEnabled(true);
  EXPECT_EQ(point.GetCountdown(), 0.0f);
}

}  // namespace

namespace {

using mapactors_test::FakeObject;

// Route finder that installs itself while it lives, gives the answer set in blocked and keeps the
// boxes it was asked about, so that tests can check size, position and heading.
class BlockingRouter : public ERouteFinderServices {
 public:
  BlockingRouter() { ERouteFinderServices::Set(this); }
  ~BlockingRouter() override { ERouteFinderServices::Set(nullptr); }
  bool IsBlocked(const OstVector_cl& half, const OstVector_cl& position, float heading,
                 int terrainClass) override {
    boxes.push_back({half, position, heading, terrainClass});
    return blocked;
  }
  struct Box {
    OstVector_cl half;
    OstVector_cl position;
    float heading;
    int terrainClass;
  };
  bool blocked = false;
  std::vector<Box> boxes;
};

// Spawn points in a running game with a scene whose person (kind 1) and
// vehicle (kind 3) creators record what they build, a seeded rand() and a
// game step of half a second.
class SpawnUpdate : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // A fixed seed makes the random choices repeat from run to run.
    BLSrand(7);
    game.stepSeconds = 0.5f;
    for (int kind : {1, 3}) {
      // Registering returns the creator that was set before, which is kept so that TearDown can
      // put it back.
      m_saved.emplace_back(
          kind, EScene::RegisterObjectCreator(kind, [this, kind](EPrototype* p) -> ESceneObject* {
            auto* object = new FakeObject(kind == 1 ? ACTOR_PERSON : ACTOR_VEHICLE, p);
            created.push_back(object);
            return object;
          }));
    }
    person = registry.Add("mod:Prototypes/Persons/walker.txp", 1);
    vehicle = registry.Add("mod:Prototypes/Vehicles/car.txp", 3);
    point.SetName("spawn");
    point.SetPosition(OstVector_cl(10, 20, 0));
  }
  void TearDown() override {
    // The creators from SetUp capture this fixture, so they must be replaced before it is
    // destroyed.
    for (auto& entry : m_saved) EScene::RegisterObjectCreator(entry.first, entry.second);
    RecordTest::TearDown();
  }
  // A straight path along +x at y = 0 from x = 0 to 300, widths 40.
  EPath* AddPath(const char* name) {
    auto* path = new EPath;
    path->SetName(name);
    for (float x : {0.0f, 100.0f, 200.0f, 300.0f}) {
      path->SetWidth(path->GetPolygon().AddPoint(x, 0.0f, 0.0f), 40.0f);
    }
    // Comes after the widths, since the lanes take their offset from them: 40 puts the forward
    // lane at y = -40.
    path->RebuildLanes();
    return current.Add(path);
  }
  // The update numbers (from 1) at which an object was created.
  std::vector<int> Run(int updates) {
    std::vector<int> spawns;
    for (int i = 1; i <= updates; ++i) {
      // A spawn is noticed by the growth of created, so a turn that yields no object, such as a
      // blocked one, is left out of the result.
      const size_t before = created.size();
      point.Update();
      if (created.size() != before) spawns.push_back(i);
    }
    return spawns;
  }

  mapactors_test::GameFake game;
  mapactors_test::ObjectsFake objects;
  PrototypeRegistry registry;
  BlockingRouter router;
  mapactors_test::CurrentScene current;
  ESpawnPoint point;
  EPrototype* person = nullptr;
  EPrototype* vehicle = nullptr;
  std::vector<FakeObject*> created;

 private:
  std::vector<std::pair<int, EObjectCreator>> m_saved;
};

TEST_F(SpawnUpdate, WeightsOneAndThreeChooseTheFirstAQuarterOfTheTime) {
  EPrototype* second = registry.Add("mod:Prototypes/Persons/runner.txp", 1);
  point.AddEntry(person, 1.0f);
  point.AddEntry(second, 3.0f);
  // An interval of one game step makes a spawn due at each update, so 10000 updates give 10000
  // draws.
  point.SetInterval(0.5f);
  point.SetVariation(0.0f);
  point.SetCountdown(0.0f);
  ASSERT_EQ(Run(10000).size(), 10000u);
  int first = 0;
  for (const FakeObject* object : created) first += object->prototype == person;
  // The expected share is 1 / (1 + 3) = 0.25. Over 10000 draws its standard deviation is about
  // 0.0043, so a tolerance of 0.02 leaves more than four of them.
  EXPECT_NEAR(first / 10000.0, 0.25, 0.02);
  EXPECT_NE(ESpawnPoint::GetProfilingId(), 0);
}

TEST_F(SpawnUpdate, VariationZeroFiresEveryTenSecondsOfGameTime) {
  point.AddEntry(vehicle, 1.0f);
  point.SetInterval(10.0f);
  point.SetVariation(0.0f);
  // The first after the construction countdown of 5 s, then every 20 steps.
  EXPECT_EQ(Run(100), (std::vector<int>{10, 30, 50, 70, 90}));
}

TEST_F(SpawnUpdate, VariationSpreadsTheIntervalBothWays) {
  point.AddEntry(vehicle, 1.0f);
  point.SetInterval(10.0f);
  point.SetVariation(4.0f);
  const std::vector<int> spawns = Run(4000);
  // 4000 updates are 2000 s, or about 200 spawns at a mean of 10 s. Many gaps are needed for the
  // extremes below to come near both ends.
  ASSERT_GT(spawns.size(), 100u);
  int shortest = 1000;
  int longest = 0;
  for (size_t i = 1; i < spawns.size(); ++i) {
    shortest = std::min(shortest, spawns[i] - spawns[i - 1]);
    longest = std::max(longest, spawns[i] - spawns[i - 1]);
  }
  // 6 to 14 seconds, 12 to 28 steps (a step's rounding either way).
  EXPECT_GE(shortest, 12);
  // This and the next check show that the spread is really used: a constant gap of 20 steps would
  // fail both.
  EXPECT_LE(shortest, 14);
  EXPECT_GE(longest, 26);
  EXPECT_LE(longest, 29);
}

TEST_F(SpawnUpdate, DisablingAndEnablingSpawnsAtTheNextUpdate) {
  point.AddEntry(vehicle, 1.0f);
  // Left to run down, 100 s would take 200 updates, so a spawn at the first one shows that
  // enabling cleared the countdown.
  point.SetCountdown(100.0f);
  point.SetEnabled(false);
  EXPECT_TRUE(Run(3).empty());
  EXPECT_EQ(point.GetCountdown(), 100.0f);  // a disabled point does not count down
  point.SetEnabled(true);
  EXPECT_EQ(Run(1), std::vector<int>{1});
}

TEST_F(SpawnUpdate, NoEntriesNoSpawn) {
  point.SetCountdown(0.0f);
  EXPECT_TRUE(Run(5).empty());
}

TEST_F(SpawnUpdate, ABlockedSpawnSaysSoAndWaitsAFullInterval) {
  point.AddEntry(vehicle, 1.0f);
  point.SetInterval(10.0f);
  point.SetVariation(0.0f);
  point.SetCountdown(0.0f);
  // Without a model the grid's cells decide: an object beside the spawn position.
  FakeObject blocker(ACTOR_OBJECT);
  // The box from (0, 10, 0) to (20, 30, 10) encloses the spawn position (10, 20, 0).
  blocker.AddPointToBounds(0, 10, 0);
  blocker.AddPointToBounds(20, 30, 10);
  current.scene.GetGrid().AddActor(&blocker);
  EXPECT_TRUE(Run(1).empty());
  EXPECT_EQ(console.lines, std::vector<std::string>{"?SpawnPoint \"spawn\" is blocked."});
  // Frees the position. The blocker is also a local of this test and must leave the grid before it
  // is destroyed.
  current.scene.GetGrid().RemoveActor(&blocker, true);
  // Unblocked now, but the point waits for its next turn: 10 s, the 20th
  // step after the blocked one.
  EXPECT_EQ(Run(20), std::vector<int>{19});

  // With a model the route finder decides.
  objects.modelBoxes[vehicle] = OstBoundingBox_cl(-20, -10, 0, 20, 10, 10);
  point.SetStandardPath(AddPath("road"));
  point.SetCountdown(0.0f);
  router.blocked = true;
  console.lines.clear();
  EXPECT_TRUE(Run(1).empty());
  EXPECT_EQ(console.lines,
            std::vector<std::string>{"?SpawnPoint \"spawn\": Assigned path \"road\" is blocked."});
  // A blocked turn is used up too: the step takes 0 to -0.5 and the interval of 10 is added to
  // that rest, giving 9.5. That is 19 steps, the number expected above.
  EXPECT_EQ(point.GetCountdown(), 9.5f);
}

TEST_F(SpawnUpdate, APathWithoutLaneNodesIsReported) {
  point.AddEntry(vehicle, 1.0f);
  point.SetCountdown(0.0f);
  auto* path = new EPath;
  path->SetName("short");
  // A single point gives no lanes, so the object has no lane point to start from.
  path->GetPolygon().AddPoint(0, 0, 0);
  path->RebuildLanes();
  point.SetStandardPath(current.Add(path));
  EXPECT_TRUE(Run(1).empty());
  EXPECT_EQ(console.lines, std::vector<std::string>{
                               "?SpawnPoint \"spawn\": Assigned path \"short\" has no nodes."});
}

TEST_F(SpawnUpdate, AMapRecordWithoutAPathSpawnsAtTheOwnPosition) {
  point.AddEntry(vehicle, 1.0f);
  const Bytes bytes = WriteMap(point);
  ESpawnPoint read;
  ASSERT_TRUE(ReadMap(read, bytes));
  EXPECT_EQ(console.lines.front(), "!Illegal path \"\" defined for Spawnpoint \"spawn\".");
  // The unset path was reported at the read, but the point still works: it spawns where it stands,
  // with heading 0, and no arrival reaches the mission.
  read.SetCountdown(0.0f);
  read.Update();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0]->position.x, 10.0f);
  EXPECT_EQ(created[0]->position.y, 20.0f);
  EXPECT_EQ(created[0]->GetName(), BLString("spawn"));
  EXPECT_EQ(created[0]->rotation.m[0], 1.0f);  // heading 0
  EXPECT_EQ(objects.calls, std::vector<std::string>{"physics off"});
  EXPECT_TRUE(game.arrivals.empty());
}

TEST_F(SpawnUpdate, APersonOnThePathGetsItsNamesBehaviourAndTheMissionHearsOfIt) {
  EPath* walk = AddPath("walk");
  EPath* run = AddPath("run");
  point.AddEntry(person, 1.0f);
  point.SetKind(SPAWN_PERSON);
  point.SetStandardPath(walk);
  point.SetEscapePath(run);
  point.SetInitialSpeed(3.0f);
  point.SetCivilianBehaviour(1);
  point.SetCountdown(0.0f);
  objects.everyoneCivilian = true;
  objects.modelBoxes[person] = OstBoundingBox_cl(-10, -10, 0, 10, 10, 180);
  ASSERT_EQ(Run(1).size(), 1u);
  FakeObject* object = created[0];
  // The forward lane runs 40 to the right of the centre line: (0, -40), (100, -40), ...
  EXPECT_EQ(object->position.x, 0.0f);
  EXPECT_EQ(object->position.y, -40.0f);
  ASSERT_EQ(router.boxes.size(), 1u);
  // The model box reaches 10 to either side in x, yet 20 is passed on, so that half size is
  // doubled. The height is only halved: 180 / 2 = 90.
  EXPECT_EQ(router.boxes[0].half.x, 20.0f);
  EXPECT_EQ(router.boxes[0].half.z, 90.0f);
  EXPECT_EQ(router.boxes[0].heading, 0.0f);  // towards the next lane point
  EXPECT_EQ(objects.objectPaths[object], walk);
  EXPECT_EQ(objects.pathSpeeds[object], 3.0f);
  // The person learns both path names, although it is set moving on the standard path alone, at
  // the point's initial speed.
  EXPECT_EQ(objects.personPaths[object], (std::pair<std::string, std::string>{"walk", "run"}));
  EXPECT_EQ(objects.behaviours[object], 1);
  ASSERT_EQ(game.arrivals.size(), 1u);
  EXPECT_EQ(game.arrivals[0].kind, "person");
  EXPECT_EQ(game.arrivals[0].actor, object);
  EXPECT_EQ(game.arrivals[0].path, "walk");
}

TEST_F(SpawnUpdate, OffThePathTheObjectFacesTheNearestLanePoint) {
  point.AddEntry(vehicle, 1.0f);
  point.SetStandardPath(AddPath("road"));
  point.SetOnPath(false);
  // The nearest forward lane point is (100, -40), 100 away in +y. The object therefore turns
  // towards it, although the lane itself runs along +x.
  point.SetPosition(OstVector_cl(100, -140, 0));
  point.SetCountdown(0.0f);
  objects.modelBoxes[vehicle] = OstBoundingBox_cl(-20, -10, 0, 20, 10, 10);
  ASSERT_EQ(Run(1).size(), 1u);
  EXPECT_EQ(created[0]->position.y, -140.0f);
  // Facing +y, a quarter turn.
  EXPECT_NEAR(router.boxes[0].heading, 1.5707964f, 1e-6f);
  // Element 3 holds the sine of the heading, 1 for a quarter turn, just as element 0 is 1 for
  // heading 0.
  EXPECT_NEAR(created[0]->rotation.m[3], 1.0f, 1e-6f);
}

TEST_F(SpawnUpdate, VehiclesGetTerrainClass15UnlessTheyAreWaterBorne) {
  EPath* road = AddPath("road");
  point.AddEntry(vehicle, 1.0f);
  point.SetStandardPath(road);
  // Classes 5 and 6 are kept, while 0 and 7 are replaced by 15; 7 tests the upper edge of the kept
  // range.
  for (int terrainClass : {0, 5, 6, 7}) {
    SCOPED_TRACE(terrainClass);
    objects.defaultTerrainClass = terrainClass;
    // The spawn of the round before started a new interval, so the countdown is set back to make
    // this round's spawn due at once.
    point.SetCountdown(0.0f);
    ASSERT_EQ(Run(1).size(), 1u);
    FakeObject* object = created.back();
    EXPECT_EQ(objects.GetTerrainClass(object),
              terrainClass == 5 || terrainClass == 6 ? terrainClass : 15);
    EXPECT_EQ(objects.vehiclePaths[object], "road");
    EXPECT_EQ(game.arrivals.back().kind, "vehicle");
    EXPECT_EQ(game.arrivals.back().actor, object);
  }
}

TEST_F(SpawnUpdate, InABuildingPersonsEnterItAndABurningBuildingSpawnsNothing) {
  FakeObject building(ACTOR_OPEN_HOUSE);
  point.SetBuilding(&building);
  point.AddEntry(person, 1.0f);
  point.SetKind(SPAWN_PERSON);
  point.SetInterval(1.0f);
  point.SetVariation(0.0f);
  point.SetCountdown(0.0f);
  objects.burning[&building] = true;
  // Fire in the building costs the point its turn, and unlike a blocked spawn it writes no
  // message.
  EXPECT_TRUE(Run(1).empty());
  EXPECT_TRUE(console.lines.empty());
  objects.burning.clear();
  // The burning turn left 0 - 0.5 + 1 = 0.5. The first of these updates reaches 0 and spawns, the
  // interval makes that 1, and the second ends at 0.5, so exactly one person appears.
  ASSERT_EQ(Run(2).size(), 1u);
  // With a building set, the person is put at height 10000 instead of at the point's own z and is
  // assigned to the building.
  EXPECT_EQ(created[0]->position.z, 10000.0f);
  EXPECT_EQ(objects.houses[created[0]], &building);
}

}  // namespace
