#include "world/mapactors/ESpawnPoint.h"

#include "actors/ActorFakes.h"
#include "baselib/math/BLRand.h"
#include "geometry/EditorFake.h"
#include "mapactors/MapActorFakes.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using mapactors_test::Bytes;
using mapactors_test::RecordTest;

class PrototypeRegistry : public EPrototypeLookup {
 public:
  PrototypeRegistry() { EPrototypeLookup::SetInstance(this); }
  ~PrototypeRegistry() override { EPrototypeLookup::SetInstance(nullptr); }
  EPrototype* FindPrototype(const char* file) override {
    const auto it = prototypes.find(file);
    return it != prototypes.end() ? it->second.get() : nullptr;
  }
  EPrototype* Add(const char* file, int type = 3) {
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
  EXPECT_EQ(loaded.GetStandardPath(), road);
  EXPECT_EQ(loaded.GetCountdown(), 3.5f);
}

TEST_F(SpawnRecords, MissingPathAndPrototypesAreReportedAndSkipped) {
  ESpawnPoint point;
  Fill(point);
  const Bytes bytes = WriteMap(point);
  const Bytes save = WriteSave(point);
  point.ClearEntries();
  registry.prototypes.erase("mod:Prototypes/Persons/a.txp");
  console.lines.clear();
  ESpawnPoint read;
  ASSERT_TRUE(ReadMap(read, bytes));
  EXPECT_EQ(read.GetStandardPath(), nullptr);
  ASSERT_EQ(read.GetEntries().size(), 1u);
  EXPECT_EQ(read.GetEntries()[0].weight, 3.0f);  // the missing one's weight was consumed
  EXPECT_EQ(read.GetPosition().y, 2.0f);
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
  const size_t at = 4 + 4 + 4 + 4 + std::strlen("spawn") + 1 + 24;
  struct Case {
    uint32_t version;
    size_t cut;
    float speed;
    int32_t behaviour;
  };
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
  Bytes huge = map;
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
  EXPECT_EQ(trace.traces[0].first.z, 5003.0f);
  EXPECT_EQ(trace.traces[0].second.z, -197.0f);
}

TEST(SpawnPointSwitch, EnablingADisabledPointSpawnsAtTheNextUpdate) {
  ESpawnPoint point;
  point.SetCountdown(7.0f);
  point.SetEnabled(true);  // already on: nothing changes
  EXPECT_EQ(point.GetCountdown(), 7.0f);
  point.SetEnabled(false);
  EXPECT_FALSE(point.IsEnabled());
  EXPECT_EQ(point.GetCountdown(), 7.0f);
  point.SetEnabled(true);
  EXPECT_EQ(point.GetCountdown(), 0.0f);
}

}  // namespace
