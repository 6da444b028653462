/*
 * Exercises the open house, and the closed house where the two share rules, through doors,
 * approach points, map-file blocks, the scene's factory and saved state. Tests that use the
 * fixture run against a fresh temporary directory, a scene installed as the global instance, fake
 * game services and scripted traces. A typical test builds a house from the shared prototype,
 * calls RebuildChildren so that its doors exist, drives it and then checks doors and positions.
 * The block and save tests send an object through a real file and compare the bytes or the
 * restored object. The fixture installs itself in global singletons, so TearDown has to undo what
 * SetUp did before the next test starts.
 */
#include "objects/houses/EOpenHouse.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "objects/core/EObjectHouseServices.h"
#include "objects/houses/EHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"
#include "world/serializer/MapFileIO.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A person as the house sees it: a game object of the person type whose
// person state the test sets.
class InsidePerson : public EGenericObject {
 public:
  explicit InsidePerson(int state) : EGenericObject(ACTOR_PERSON), m_state(state) {}
  int GetPersonState() const override { return m_state; }

 private:
  int m_state;
};

// Traces that answer blocked for the first `blocked` calls, recording the
// segments.
class ScriptedTraces : public EOpenHouseTraces {
 public:
  // The segment is recorded before the count is compared, so the call being answered counts
  // itself. With blocked = 2 the first and second calls answer true and the third answers false.
  bool IsBlocked(const OstVector_cl& start, const OstVector_cl& end) const override {
    starts.push_back(start);
    ends.push_back(end);
    return static_cast<int>(starts.size()) <= blocked;
  }
  int blocked = 0;
  // Mutable because IsBlocked is const yet has to record. The length of starts is also the call
  // counter, so clearing it restarts the script.
  mutable std::vector<OstVector_cl> starts;
  mutable std::vector<OstVector_cl> ends;
};

// Compares by component within a thousandth, since the positions come from float sums and need not
// match bit for bit.
void ExpectNear(const OstVector_cl& a, const OstVector_cl& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class OpenHouseTest : public testing::Test {
 protected:
  // The file settings are reset and pointed at the temporary directory before the local device is
  // created. The prototype gets its doors and wall before it is copied into the manager, so the
  // copy is taken from the finished layout.
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tarvex_houses_XXXXXX";
    // mkdtemp replaces the six X characters inside the string itself, so m_root can be taken from
    // pattern only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_root + "/").c_str();
    m_local = std::make_unique<FSDeviceLocal>();
    EScene::SetInstance(&scene);
    game.Install();
    EOpenHouseTraces::Set(&traces);

    // A double door (ids 1 and 2, group 7, door 1 the entrance), a single
    // door 3 and a wall 4.
    AddDoor(1, OstVector_cl(100.0f, -40.0f, 0.0f), 7, true, 0);
    AddDoor(2, OstVector_cl(100.0f, 40.0f, 0.0f), 7, false, 0);
    AddDoor(3, OstVector_cl(-200.0f, 0.0f, 0.0f), 0, false, 0);
    prototype.AddWall(nullptr)->id = 4;
    // The readers find the prototypes through the manager.
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    // The manager gets a heap object of its own rather than the address of the fixture's member,
    // which has its own lifetime. Folder number, folder name and file name together form the key
    // under which a block being read finds its prototype.
    manager->GetFolder(5, "OpenHouses")[BLString(prototype.file)] = new EHousePrototype(prototype);
    manager->GetFolder(2, "Houses")[BLString(housePrototype.file)] =
        new EPrototype(2, "Houses", "shed", "mod:Prototypes/Houses/shed.txp");
  }
  // Runs after the test's local houses are destroyed. The global pointers to traces, game services
  // and scene are cleared here because those objects are members of the fixture and die with it.
  // The scene is emptied while it is still the installed instance and the prototypes still exist.
  void TearDown() override {
    EOpenHouseTraces::Set(nullptr);
    EObjectGameServices::Set(nullptr);
    scene.Clear();
    EScene::SetInstance(nullptr);
    EPrototypeManager::DestroyInstance();
    m_local.reset();
    BLFileSystem::DestroyInstance();
    // The overload with an error code does not throw when the directory cannot be removed, so
    // cleanup cannot fail the test in that way.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  // Changes the shared prototype, not a house that already exists, so tests call it before they
  // build theirs. Group 0 is used for doors that stand alone: several doors may carry it without
  // moving together.
  EPrototypeDoor* AddDoor(int id, const OstVector_cl& position, int group, bool entrance,
                          int actionType) {
    EPrototypeDoor* door = prototype.AddDoor(nullptr);
    door->id = id;
    door->position = position;
    door->groupId = group;
    door->entrance = entrance;
    door->actionType = actionType;
    return door;
  }

  std::string Url(const std::string& name) const { return "local:" + m_root + "/" + name; }
  // Reads with the standard library instead of the file system under test, so the check does not
  // depend on the code it checks. A missing file gives an empty vector, and two missing files
  // would compare equal; tests therefore assert that the writes succeeded first.
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(m_root + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(m_root + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // The file is closed on failure as well as success, and before returning, so that a following
  // Bytes or ReadBlock finds the finished file.
  bool WriteBlock(EGenericObject& object, const std::string& name) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_WRITE);
    if (out == nullptr) return false;
    const bool written = object.Write(out);
    BLFileSystem::GetInstance()->Close(out);
    return written;
  }
  bool ReadBlock(EGenericObject& object, const std::string& name) {
    BLFile* in = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_READ);
    if (in == nullptr) return false;
    const bool read = object.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }
  // The block with its closing version replaced.
  std::vector<uint8_t> WithVersion(std::vector<uint8_t> bytes, uint32_t version) {
    // The version is the last four bytes of a freshly written block, in the machine's byte order.
    // The block must hold at least four bytes. Since it was passed by value, the caller's bytes
    // keep their version.
    std::memcpy(bytes.data() + bytes.size() - 4, &version, 4);
    return bytes;
  }

  objects_test::FakeObjectGameServices game;
  ScriptedTraces traces;
  EScene scene;
  // Tests may alter this prototype, for instance by adding doors or locking one, because each test
  // gets a new fixture and so a new prototype.
  EHousePrototype prototype{"OpenHouses", "house", "mod:Prototypes/OpenHouses/house.txp"};
  EPrototype housePrototype{2, "Houses", "shed", "mod:Prototypes/Houses/shed.txp"};

 private:
  std::string m_root;
  std::unique_ptr<FSDeviceLocal> m_local;
};

// Needs no fixture because the mapping is a static function. The values 15 and 19 sit directly
// beside the known range 16 to 18 and catch a range check that is off by one; -1 and 1000 cover
// input far outside it.
TEST(DoorStateTest, TheActionTypeGivesTheInitialStateAndUnknownTypesStartClosed) {
  const struct {
    int actionType;
    EDoorState state;
  } cases[] = {{0, DOORSTATE_CLOSED},  {16, DOORSTATE_OPEN},   {17, DOORSTATE_LOCKED},
               {18, DOORSTATE_BROKEN}, {1, DOORSTATE_CLOSED},  {15, DOORSTATE_CLOSED},
               {19, DOORSTATE_CLOSED}, {-1, DOORSTATE_CLOSED}, {1000, DOORSTATE_CLOSED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.actionType);
    EXPECT_EQ(EOpenHouse::InitialDoorState(c.actionType), c.state);
  }
}

// Door 5 shows that the unknown type 42 leaves an ordinary closed door that can still be opened,
// and door 6 is the contrast with the locked type 17.
TEST_F(OpenHouseTest, ADoorOfAnUnknownActionTypeIsBuiltClosed) {
  AddDoor(5, OstVector_cl(0.0f, 0.0f, 0.0f), 0, false, 42);
  AddDoor(6, OstVector_cl(0.0f, 0.0f, 0.0f), 0, false, 17);
  EOpenHouse house(&prototype);
  house.RebuildChildren();
  ASSERT_NE(house.GetDoor(5), nullptr);
  EXPECT_EQ(house.GetDoor(5)->state, DOORSTATE_CLOSED);
  EXPECT_FALSE(house.IsDoorPassable(5));
  house.OpenDoor(5);
  EXPECT_TRUE(house.IsDoorPassable(5));
  // A locked door is not moved by opening.
  house.OpenDoor(6);
  EXPECT_TRUE(house.IsDoorLocked(6));
  EXPECT_FALSE(house.IsDoorPassable(6));
}

TEST_F(OpenHouseTest, ADoubleDoorOpensBreaksAndIsPositionedAsOne) {
  EOpenHouse house(&prototype);
  house.SetPosition(OstVector_cl(1000.0f, 2000.0f, 0.0f));
  house.RebuildChildren();
  ASSERT_EQ(house.GetDoors().size(), 3u);

  // Opening starts from door 2, which is not the entrance, and breaking below starts from door 1,
  // so the group is shown to follow whichever of its doors is named.
  house.OpenDoor(2);
  EXPECT_EQ(house.GetDoor(1)->state, DOORSTATE_OPEN);
  EXPECT_EQ(house.GetDoor(2)->state, DOORSTATE_OPEN);
  EXPECT_EQ(house.GetDoor(3)->state, DOORSTATE_CLOSED);
  // Both swing together; these doors have no entities, so nothing moves
  // and their animations count as finished (the swing itself is in
  // EOpenHouseEntitiesTest).
  EXPECT_EQ(house.GetDoor(1)->animation->GetState(), EDoorAnimation::kOpening);
  EXPECT_EQ(house.GetDoor(2)->animation->GetState(), EDoorAnimation::kOpening);
  EXPECT_TRUE(house.IsDoorAnimationFinished(1));
  EXPECT_TRUE(house.IsDoorAnimationFinished(2));

  // Either door answers the mean of both.
  const OstVector_cl mean(1100.0f, 2000.0f, 0.0f);
  // The house stands at (1000, 2000), which puts the pair at (1100, 1960) and (1100, 2040) with
  // the mean at (1100, 2000). Door 3 has no partner and answers its own place, 1000 - 200 = 800.
  // The entrance point in front lies 60 further along x than the mean, at 1160.
  ExpectNear(house.GetDoorPosition(1, OstVector_cl(0.0f, 0.0f, 0.0f)), mean);
  ExpectNear(house.GetDoorPosition(2, OstVector_cl(0.0f, 0.0f, 0.0f)), mean);
  ExpectNear(house.GetDoorPosition(3, OstVector_cl(0.0f, 0.0f, 0.0f)),
             OstVector_cl(800.0f, 2000.0f, 0.0f));
  ExpectNear(house.GetEntrancePosition(true), OstVector_cl(1160.0f, 2000.0f, 0.0f));

  house.BreakDoor(1);
  EXPECT_TRUE(house.IsDoorBroken(1));
  EXPECT_TRUE(house.IsDoorBroken(2));
  EXPECT_FALSE(house.IsDoorBroken(3));
  EXPECT_TRUE(house.IsDoorPassable(2));
  // A broken door is not closed again.
  house.CloseDoor(2);
  EXPECT_TRUE(house.IsDoorBroken(2));
}

// The route finder keeps a closed door as an obstacle and an open or
// broken one as none: each change has the house's obstacles built anew,
// not merely placed again.
TEST_F(OpenHouseTest, EachDoorChangeHasTheRouteFinderBuildTheHousesObstaclesAnew) {
  objects_test::FakeObjectRouteServices route;
  EOpenHouse house(&prototype);
  house.RebuildChildren();
  house.OpenDoor(2);
  // One refresh is expected although two doors of the group moved, and RebuildChildren before it
  // has added none.
  ASSERT_EQ(route.refreshed.size(), 1u);
  EXPECT_EQ(route.refreshed[0], &house);
  house.CloseDoor(2);
  EXPECT_EQ(route.refreshed.size(), 2u);
  house.BreakDoor(3);
  EXPECT_EQ(route.refreshed.size(), 3u);
  EXPECT_TRUE(route.updated.empty());
  // Nothing changed, nothing told.
  house.OpenDoor(99);
  // Door 2 is already closed from the step above, so closing it again must not trigger another
  // costly rebuild, just as the unknown id must not.
  house.CloseDoor(2);
  EXPECT_EQ(route.refreshed.size(), 3u);
}

TEST_F(OpenHouseTest, UnknownDoorIdsChangeNothing) {
  EOpenHouse house(&prototype);
  house.RebuildChildren();
  house.OpenDoor(99);
  house.BreakDoor(99);
  house.PlayDoorAnim(99, true, 1.0f);
  EXPECT_FALSE(house.IsDoorPassable(99));
  EXPECT_FALSE(house.IsDoorLocked(99));
  // An unknown door counts as finished, so code that waits for the animation to end does not wait
  // forever. Its position is the zero vector, without the requested offset of (1, 1, 1) added.
  EXPECT_TRUE(house.IsDoorAnimationFinished(99));
  ExpectNear(house.GetDoorPosition(99, OstVector_cl(1.0f, 1.0f, 1.0f)),
             OstVector_cl(0.0f, 0.0f, 0.0f));
  for (const auto& [id, door] : house.GetDoors()) EXPECT_EQ(door.state, DOORSTATE_CLOSED);
}

// An open house closes on Update unless something holds it open: a squad member who is not
// injured, the forced flag or a raised basket. Each row sets at most one of these, so a failure
// points at one rule.
TEST_F(OpenHouseTest, AnOpenHouseClosesByItselfAsTheTableSays) {
  const struct {
    const char* name;
    int squadState;  // -1: nobody inside
    bool forced;
    bool basket;
    bool staysOpen;
  } cases[] = {
      {"nobody inside", -1, false, false, false},
      {"an injured squad member", PERSONSTATE_INJURED, false, false, false},
      {"a healthy squad member", PERSONSTATE_NORMAL, false, false, true},
      {"forced open", -1, true, false, true},
      {"basket up", -1, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EOpenHouse house(&prototype);
    house.RebuildChildren();
    InsidePerson person(c.squadState < 0 ? PERSONSTATE_NORMAL : c.squadState);
    // The person is constructed in every round but joins the house only when the row names a
    // state; -1 leaves the house empty.
    if (c.squadState >= 0) house.AddSquadPerson(&person);
    if (c.forced) {
      house.ForceOpen(true);
    } else {
      house.Open();
    }
    house.SetBasketUp(c.basket);
    ASSERT_TRUE(house.IsOpen());
    EXPECT_TRUE(house.IsDoorPassable(1));
    // Open and ForceOpen leave the house open at first; the decision to close falls in this single
    // update.
    house.Update();
    EXPECT_EQ(house.IsOpen(), c.staysOpen);
    // Closing closes the entrance (and its group) again.
    if (!c.staysOpen) {
      // Door 2 is checked rather than the entrance, door 1, to show that closing reaches the other
      // door of the group.
      EXPECT_FALSE(house.IsDoorPassable(2));
    }
  }
}

TEST_F(OpenHouseTest, EntryWindowParkingTakesTheFirstFreeCandidateElseShiftFour) {
  EOpenHouse house(&prototype);
  house.SetPosition(OstVector_cl(1000.0f, 2000.0f, 0.0f));
  house.RebuildChildren();
  // Every trace blocked: the last candidate, 4 * 128 = 512 to the side.
  traces.blocked = 10;
  OstVector_cl point = house.ComputeApproachPoint(nullptr, TARGET_ENTRY_WINDOW_PARKING, nullptr);
  ASSERT_EQ(traces.starts.size(), 10u);
  // The candidates start from door 1's own place, (1100, 1960), not from the mean of the pair.
  // Adding 450 in front and 512 to the side gives (1550, 2472). The traces, in contrast, end at
  // the pair's mean plus the radius, (1105, 2000).
  EXPECT_NEAR(point.x, 1000.0f + 100.0f + 450.0f, 1e-3f);
  EXPECT_NEAR(point.y, 2000.0f - 40.0f + 512.0f, 1e-3f);
  // The traces aim at the entrance with the default radius 5 in front.
  ExpectNear(traces.ends[0], house.GetDoorPosition(1, OstVector_cl(5.0f, 0.0f, 0.0f)));

  // The third candidate free: shift -1.
  traces.starts.clear();
  traces.ends.clear();
  // Two blocked answers make the third candidate the first free one. The search stops there, hence
  // three traces, and the sideways shift of -128 gives y = 1960 - 128 = 1832.
  traces.blocked = 2;
  point = house.ComputeApproachPoint(nullptr, TARGET_ENTRY_WINDOW_PARKING, nullptr);
  EXPECT_EQ(traces.starts.size(), 3u);
  EXPECT_NEAR(point.y, 2000.0f - 40.0f - 128.0f, 1e-3f);
}

// A prototype without doors has entrance id 0 and still counts as having a ground entrance. With
// no door to aim at, the parking search falls back to the house position before casting a single
// trace.
TEST_F(OpenHouseTest, WithoutEntranceDoorTheApproachPointsAnswerTheHousePosition) {
  EHousePrototype bare("OpenHouses", "bare", "mod:Prototypes/OpenHouses/bare.txp");
  EOpenHouse house(&bare);
  house.SetPosition(OstVector_cl(10.0f, 20.0f, 0.0f));
  EXPECT_EQ(house.GetEntranceDoorID(), 0);
  EXPECT_TRUE(house.HasGroundEntrance());
  ExpectNear(house.ComputeApproachPoint(nullptr, TARGET_ENTRY_WINDOW_PARKING, nullptr),
             OstVector_cl(10.0f, 20.0f, 0.0f));
  ExpectNear(house.GetEntrancePosition(true), OstVector_cl(10.0f, 20.0f, 0.0f));
  EXPECT_TRUE(traces.starts.empty());
}

// --- Map-file blocks ---

TEST_F(OpenHouseTest, BlocksWrittenAndReadBackAreByteIdentical) {
  {
    // The source stays on the stack because writing does not hand it to the scene. The copy starts
    // without a prototype and has to find it again from the block through the manager.
    EOpenHouse source(&prototype);
    source.SetID(31);
    ASSERT_TRUE(WriteBlock(source, "a.bin"));
    // A block that was read registers the object: the scene owns it.
    auto* copy = new EOpenHouse();
    ASSERT_TRUE(ReadBlock(*copy, "a.bin"));
    EXPECT_EQ(scene.GetGameObject(31), copy);
    ASSERT_TRUE(WriteBlock(*copy, "b.bin"));
    EXPECT_EQ(Bytes("a.bin"), Bytes("b.bin"));
  }
  {
    EHouse source(&housePrototype);
    source.SetID(32);
    ASSERT_TRUE(WriteBlock(source, "c.bin"));
    const std::vector<uint8_t> bytes = Bytes("c.bin");
    uint32_t version = 0;
    std::memcpy(&version, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(version, 257u);
    auto* copy = new EHouse();
    ASSERT_TRUE(ReadBlock(*copy, "c.bin"));
    EXPECT_EQ(scene.GetGameObject(32), copy);
    ASSERT_TRUE(WriteBlock(*copy, "d.bin"));
    EXPECT_EQ(bytes, Bytes("d.bin"));
  }
}

// Only the closing version differs from a block that reads well, so the refusal can come from
// nothing else. The target houses may live on the stack here: a refused read does not register
// them, so the scene never takes ownership.
TEST_F(OpenHouseTest, BlocksAbove257AreRefusedAndNotRegistered) {
  EOpenHouse openSource(&prototype);
  openSource.SetID(41);
  ASSERT_TRUE(WriteBlock(openSource, "o.bin"));
  Put("o258.bin", WithVersion(Bytes("o.bin"), 258));
  EOpenHouse open;
  EXPECT_FALSE(ReadBlock(open, "o258.bin"));
  EXPECT_EQ(scene.GetGameObject(41), nullptr);

  EHouse houseSource(&housePrototype);
  houseSource.SetID(42);
  ASSERT_TRUE(WriteBlock(houseSource, "h.bin"));
  Put("h258.bin", WithVersion(Bytes("h.bin"), 258));
  EHouse house;
  EXPECT_FALSE(ReadBlock(house, "h258.bin"));
  EXPECT_EQ(scene.GetGameObject(42), nullptr);
}

TEST_F(OpenHouseTest, AHouseBlockBelow257ReadsAndDropsItsString) {
  EHouse source(&housePrototype);
  source.SetID(51);
  ASSERT_TRUE(WriteBlock(source, "h.bin"));
  std::vector<uint8_t> old = WithVersion(Bytes("h.bin"), 256);
  // Without its string the old block is cut short.
  Put("short.bin", old);
  {
    // With the version set to 256 the reader expects a string after it and runs into the end of
    // the file. The object must not be left registered, or the later check for id 51 would meet
    // the wrong house.
    EHouse house;
    EXPECT_FALSE(ReadBlock(house, "short.bin"));
    EXPECT_EQ(scene.GetGameObject(51), nullptr);
  }
  const char name[] = "oldname";
  // The string follows the version word as a four-byte length and then the characters. The length
  // counts the 7 letters without the terminator, yet 8 bytes are stored, so the old block is 12
  // bytes longer than the current one.
  const int32_t length = 7;
  const uint8_t* l = reinterpret_cast<const uint8_t*>(&length);
  old.insert(old.end(), l, l + 4);
  old.insert(old.end(), name, name + 8);
  Put("old.bin", old);
  auto* house = new EHouse();
  ASSERT_TRUE(ReadBlock(*house, "old.bin"));
  EXPECT_EQ(scene.GetGameObject(51), house);
  // The string is dropped: written again, the block is the current one.
  ASSERT_TRUE(WriteBlock(*house, "again.bin"));
  EXPECT_EQ(Bytes("again.bin"), Bytes("h.bin"));

  // The open house's version 256 has no string.
  EOpenHouse openSource(&prototype);
  openSource.SetID(52);
  ASSERT_TRUE(WriteBlock(openSource, "o.bin"));
  Put("o256.bin", WithVersion(Bytes("o.bin"), 256));
  auto* open = new EOpenHouse();
  EXPECT_TRUE(ReadBlock(*open, "o256.bin"));
  EXPECT_EQ(scene.GetGameObject(52), open);
}

// Door 1 has action type 0 in the prototype and would start closed, so the lock can come only from
// the flag carried in the block.
TEST_F(OpenHouseTest, AnOpenHouseReadWithTheLockedFlagHasItsEntranceLocked) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked);
    EOpenHouse source(&prototype);
    // Each round uses its own id because the house read in the first round is still registered in
    // the scene during the second.
    source.SetID(locked ? 61 : 62);
    source.SetFlags(locked ? static_cast<uint32_t>(OF_LOCKED) : 0u);
    ASSERT_TRUE(WriteBlock(source, "l.bin"));
    auto* house = new EOpenHouse();
    ASSERT_TRUE(ReadBlock(*house, "l.bin"));
    // The doors are built after the read, and that is when the flag has to reach the entrance.
    house->RebuildChildren();
    EXPECT_EQ(house->IsLocked(), locked);
    // Only the entrance: the other door of its group is not locked.
    EXPECT_FALSE(house->IsDoorLocked(2));
  }
}

// The creator tables are static and outlive the test. They are emptied first, so that success
// proves RegisterHouseCreators filled them, and the previous entries are put back at the end for
// other tests.
TEST_F(OpenHouseTest, TheScenesFactoryBuildsHousesByTypeAndByKind) {
  const EActorCreator previousHouse = EScene::RegisterActorCreator(ACTOR_HOUSE, nullptr);
  const EActorCreator previousOpen = EScene::RegisterActorCreator(ACTOR_OPEN_HOUSE, nullptr);
  const EObjectCreator previousKind2 = EScene::RegisterObjectCreator(2, nullptr);
  const EObjectCreator previousKind5 = EScene::RegisterObjectCreator(5, nullptr);
  EHouse::RegisterHouseCreators();
  EActor* house = scene.CreateActor(ACTOR_HOUSE, 71);
  EActor* open = scene.CreateActor(ACTOR_OPEN_HOUSE, 72);
  EXPECT_NE(dynamic_cast<EHouse*>(house), nullptr);
  EXPECT_NE(dynamic_cast<EOpenHouse*>(open), nullptr);
  delete house;
  delete open;
  // Here the prototype's kind picks the class, 5 for the open house and 2 for the closed one,
  // whereas CreateActor above goes by actor type.
  ESceneObject* made = scene.CreateObject(&prototype);
  ASSERT_NE(dynamic_cast<EOpenHouse*>(made), nullptr);
  EXPECT_EQ(made->GetPrototype(), &prototype);
  ESceneObject* shed = scene.CreateObject(&housePrototype);
  EXPECT_NE(dynamic_cast<EHouse*>(shed), nullptr);
  EScene::RegisterActorCreator(ACTOR_HOUSE, previousHouse);
  EScene::RegisterActorCreator(ACTOR_OPEN_HOUSE, previousOpen);
  EScene::RegisterObjectCreator(2, previousKind2);
  EScene::RegisterObjectCreator(5, previousKind5);
}

// Callers that know just the general object reach the house through this seam. The prototype is
// changed before the house is built, so that each answer differs from the default and shows the
// seam really asks the open house.
TEST_F(OpenHouseTest, TheObjectsHouseSeamAnswersFromTheOpenHouse) {
  // A locked entrance high up: the default would answer unlocked, on the
  // ground and the house position.
  prototype.FindDoorById(1)->actionType = 17;
  prototype.FindDoorById(1)->position.z = 300.0f;
  EOpenHouse house(&prototype);
  house.SetPosition(OstVector_cl(1000.0f, 2000.0f, 0.0f));
  house.RebuildChildren();
  EObjectHouseServices* seam = EObjectHouseServices::Get();
  EXPECT_FALSE(seam->HasGroundEntrance(house));
  EXPECT_TRUE(seam->IsLocked(house));
  EXPECT_FALSE(seam->IsOpen(house));
  seam->Open(house);
  EXPECT_TRUE(house.IsOpen());
  EXPECT_TRUE(seam->IsOpen(house));
  // Opening the house does not open a locked entrance.
  EXPECT_TRUE(house.IsDoorLocked(1));
  ExpectNear(seam->GetEntrancePosition(house, EObjectHouseServices::kInFront),
             house.GetEntrancePosition(true));
  ExpectNear(seam->GetEntrancePosition(house, EObjectHouseServices::kBehind),
             house.GetEntrancePosition(false));
  seam->Close(house);
  EXPECT_FALSE(house.IsOpen());
  EXPECT_FALSE(seam->HasSquadInside(house));
}

// Both house classes must follow the same rule: burning fires go before others, then the nearest
// wins, and fires inside or at 1400 and beyond do not count. Without a candidate, or for an asker
// of another type, the base class answers. In the second row the burning fire at 1500 is out of
// reach, so the one at 500 that does not burn is chosen.
TEST_F(OpenHouseTest, TheLadderExtinguishesTheNearestOutsideFireWithin1400) {
  objects_test::FakeObjectFireServices fires;
  fires.Install();
  // Fire objects at x: the value of each case; the asker stands at the origin.
  struct Fire {
    float x;
    bool burning;
    bool inside;
  };
  struct Case {
    const char* name;
    std::vector<Fire> fires;
    ActorType asker;
    float answerX;  // NAN: the base rule
  };
  const Case kCases[] = {
      {"burning wins", {{500.0f, false, false}, {1000.0f, true, false}}, ACTOR_VEHICLE, 1000.0f},
      {"burning too far", {{500.0f, false, false}, {1500.0f, true, false}}, ACTOR_PERSON, 500.0f},
      {"nearest burning", {{900.0f, true, false}, {300.0f, true, false}}, ACTOR_OBJECT, 300.0f},
      {"inside skipped", {{200.0f, true, true}, {700.0f, true, false}}, ACTOR_VEHICLE, 700.0f},
      {"none near", {{1400.0f, true, false}, {2000.0f, false, false}}, ACTOR_VEHICLE, NAN},
      {"other asker", {{100.0f, true, false}}, ACTOR_PATH, NAN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EOpenHouse open(&prototype);
    EHouse closed(&housePrototype);
    // The houses stand 5000 away while the farthest fire is at 2000. Measured from the house no
    // fire would be within 1400, so the table passes only if distance is taken from the asker.
    open.SetPosition(OstVector_cl(5000.0f, 0.0f, 0.0f));
    closed.SetPosition(OstVector_cl(5000.0f, 0.0f, 0.0f));
    for (const Fire& f : c.fires) {
      for (EGenericObject* house :
           {static_cast<EGenericObject*>(&open), static_cast<EGenericObject*>(&closed)}) {
        EFireObject* fire = fires.Add(1.0f, f.burning, f.inside);
        fires.Of(fire).position = OstVector_cl(f.x, 0.0f, 0.0f);
        BLArray<EFireObject*>& list = house->GetFireObjects();
        // The array is grown first, so the next line's GetSize already includes the new slot and
        // its last index is the one just added.
        list.SetSize(list.GetSize() + 1);
        list[list.GetSize() - 1] = fire;
      }
    }
    EGenericObject asker(c.asker);
    for (EGenericObject* house :
         {static_cast<EGenericObject*>(&open), static_cast<EGenericObject*>(&closed)}) {
      // The qualified call bypasses virtual dispatch and gives the base rule's answer even for a
      // derived house.
      const OstVector_cl base =
          house->EGenericObject::ComputeApproachPoint(&asker, TARGET_DLK_EXTINGUISH, nullptr);
      const OstVector_cl answer =
          house->ComputeApproachPoint(&asker, TARGET_DLK_EXTINGUISH, nullptr);
      // The marker is tested with isnan because NAN compares unequal to everything, itself
      // included.
      ExpectNear(answer, std::isnan(c.answerX) ? base : OstVector_cl(c.answerX, 0.0f, 0.0f));
    }
  }
}

TEST_F(OpenHouseTest, APersonEnteringJoinsItsListAndABuildingThatGoesLetsEveryoneOut) {
  auto* house = new EOpenHouse(&prototype);
  scene.AddActor(house, false);
  house->RebuildChildren();
  auto* civilian = new EPerson();
  scene.AddActor(civilian, false);
  // The role is set before the person enters, since it decides which of the two lists the house
  // puts the person in.
  civilian->SetRole(ROLE_CIVILIAN, false);
  auto* squad = new EPerson();
  scene.AddActor(squad, false);
  squad->SetRole(ROLE_SQUAD, false);
  civilian->SetEnteredHouse(house);
  squad->SetEnteredHouse(house);
  EXPECT_EQ(house->GetNonSquadPersonsInside(), std::vector<EGenericObject*>{civilian});
  EXPECT_EQ(house->GetSquadPersonsInside(), std::vector<EGenericObject*>{squad});
  EXPECT_TRUE(house->HasSquadInside());
  squad->SetEnteredHouse(nullptr);
  EXPECT_FALSE(house->HasSquadInside());
  // The squad member enters again so that both lists are occupied when the building is removed.
  // After the removal the house pointer is not used any more; the checks go through the persons
  // alone.
  squad->SetEnteredHouse(house);
  // The persons do not keep a building that is gone.
  scene.RemoveActor(house);
  EXPECT_EQ(civilian->GetEnteredHouse(), nullptr);
  EXPECT_EQ(squad->GetEnteredHouse(), nullptr);
  EXPECT_EQ(civilian->GetParentHouseId(), -1);
}

// --- Save state ---

class OpenHouseSaveStateTest : public OpenHouseTest {
 protected:
  // The version is set once the stream is open and before the object is written. Restore sets the
  // same value, because object and stream must agree on the layout. The serializer is local, so it
  // is gone by the time a test reads the file.
  bool Save(EGenericObject& object) {
    ESerializer out;
    if (!out.OpenWrite(Url("s.sav").c_str(), nullptr, 0)) return false;
    out.SetVersion(static_cast<int>(kSceneStreamVersion));
    return object.SerializeTo(out);
  }
  bool Restore(EGenericObject& object, const std::string& name = "s.sav") {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url(name).c_str(), &header, &headerSize)) return false;
    // OpenRead hands the caller a header buffer to free. Save writes none, and deleting a null
    // pointer would be harmless.
    delete[] header;
    in.SetVersion(static_cast<int>(kSceneStreamVersion));
    return object.SerializeFrom(in);
  }
};

TEST_F(OpenHouseSaveStateTest, TheOpenHouseComesBackAsItWasSaved) {
  auto* squad = new InsidePerson(PERSONSTATE_NORMAL);
  auto* civilian = new InsidePerson(PERSONSTATE_NORMAL);
  // The persons belong to the scene and outlive the saved house, so the restored lists can point
  // at the very same objects, which the pointer comparisons below require.
  scene.AddActor(squad, false);
  scene.AddActor(civilian, false);
  {
    EOpenHouse house(&prototype);
    house.RebuildChildren();
    house.BreakDoor(3);
    house.Open();
    house.AddSquadPerson(squad);
    house.AddNonSquadPerson(civilian);
    house.SetInstallation(true);
    house.SetBasketUp(true);
    house.SetJumppadState(2);
    house.SetJumppadId(77);
    ASSERT_TRUE(Save(house));
  }
  // The saved house is already destroyed and this one has no doors built, so doors, lists and
  // flags must all come out of the file.
  EOpenHouse copy(&prototype);
  ASSERT_TRUE(Restore(copy));
  EXPECT_TRUE(copy.IsOpen());
  ASSERT_EQ(copy.GetDoors().size(), 3u);
  EXPECT_TRUE(copy.IsDoorPassable(1));
  EXPECT_TRUE(copy.IsDoorPassable(2));
  EXPECT_TRUE(copy.IsDoorBroken(3));
  ASSERT_EQ(copy.NumSquadPersonsInside(), 1);
  EXPECT_EQ(copy.GetSquadPersonsInside()[0], squad);
  ASSERT_EQ(copy.NumNonSquadPersonsInside(), 1);
  EXPECT_EQ(copy.GetNonSquadPersonsInside()[0], civilian);
  EXPECT_TRUE(copy.IsInstallation());
  EXPECT_TRUE(copy.IsBasketUp());
  // The house was opened with Open, so being open must not come back as being forced open;
  // otherwise it would no longer close by itself.
  EXPECT_FALSE(copy.IsForcedOpen());
  EXPECT_EQ(copy.GetJumppadState(), 2);
  EXPECT_EQ(copy.GetJumppadId(), 77);
  EXPECT_TRUE(copy.IsWall(4));
  // The open doors are played into their open pose again.
  ASSERT_NE(copy.GetDoor(1)->animation, nullptr);
  EXPECT_EQ(copy.GetDoor(1)->animation->GetState(), EDoorAnimation::kOpening);
  EXPECT_EQ(copy.GetDoor(2)->animation->GetState(), EDoorAnimation::kOpening);
}

TEST_F(OpenHouseSaveStateTest, AStateCutShortIsRefusedAndChangesNothing) {
  {
    EOpenHouse house(&prototype);
    house.RebuildChildren();
    house.Open();
    house.SetJumppadId(5);
    ASSERT_TRUE(Save(house));
  }
  std::vector<uint8_t> bytes = Bytes("s.sav");
  // Losing three bytes spoils just the end of the state, so most of it still reads well. A reader
  // that applied values as it went would leave the copy open or with jump pad id 5. The copy's own
  // three closed doors must survive the refusal too.
  bytes.resize(bytes.size() - 3);
  Put("cut.sav", bytes);
  EOpenHouse copy(&prototype);
  copy.RebuildChildren();
  EXPECT_FALSE(Restore(copy, "cut.sav"));
  EXPECT_FALSE(copy.IsOpen());
  EXPECT_EQ(copy.GetJumppadId(), 0);
  EXPECT_FALSE(copy.IsDoorPassable(1));
  EXPECT_EQ(copy.GetDoors().size(), 3u);
}

}  // namespace
