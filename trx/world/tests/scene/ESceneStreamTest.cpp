// The scene's save-game stream through the save-game files: a populated
// scene written, read and written again byte for byte, the sections' logged
// sizes, the lists restored without their hooks, the radar's part, the
// Game controller's start, the stream fixtures of older versions and the
// refusals of damaged streams.
#include "world/scene/ESceneStream.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib_test/RecordingConsole.h"
#include "scene/StreamFakes.h"
#include "serializer/SerializerFixture.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/scene/ESaveGame.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using stream_test::StreamActor;
using stream_test::StreamEffect;
using stream_test::StreamHose;
using stream_test::StreamObject;
using world_test::Bytes;

// The scene's own bytes begin here: the tests read the stream version at this offset and the
// length of the mod name 4 bytes later. The field offsets below build on it.
constexpr size_t kStreamStart = 5 + kSaveGameHeaderSize;

// The kinds whose classes exist write their own records; the game objects
// and the kinds that come later are stand-ins.
void RegisterStreamCreators() {
  // The static runs its lambda on the first call alone, so the SetUp of later tests in the same
  // process adds no second registration. TearDown removes none of these creators.
  static const bool registered = [] {
    RegisterMapActorCreators();
    RegisterVolumeActorCreators();
    for (ActorType type :
         {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_VEHICLE, ACTOR_PERSON, ACTOR_OPEN_HOUSE}) {
      EScene::RegisterActorCreator(type, [type] { return new StreamObject(type); });
    }
    for (ActorType type :
         {ACTOR_LIQUID, ACTOR_FIREOBJECT, ACTOR_DETAILPOLYGON, ACTOR_BRIDGEINSTALLPOINT}) {
      EScene::RegisterActorCreator(type, [type] { return new StreamActor(type); });
    }
    return true;
  }();
  (void)registered;
}

// Copies the bytes because a field may lie at any alignment in the vector, and reads them in the
// machine's own byte order. There is no range check: at + 4 must not pass the end of bytes.
int32_t Int32At(const Bytes& bytes, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Overwrites four bytes in place, so the length of the stream and the offsets of later fields stay
// as they were. The range rule of Int32At holds here too.
void PutInt32(Bytes& bytes, size_t at, int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The editor as present, for serto and serfrom while it runs.
class PresentEditor : public EEditorServices {
 public:
  // Registers itself for as long as it lives. The destructor sets nullptr rather than an earlier
  // service, so two of these must not overlap.
  PresentEditor() { EEditorServices::Set(this); }
  ~PresentEditor() override { EEditorServices::Set(nullptr); }
  bool IsEditorPresent() const override { return true; }
};

// Gives each test a fresh scene as the global instance, a recording console and fakes for the
// engine and the services. Populate fills the scene, and Save and Load pass it through a real file
// in the test folder; results are read from services_, console_ and the scene. Load builds the
// actors anew, so person_ and vehicle_ must not be used after it: the tests take the ids first.
class SceneStreamTest : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    previousConsole_ = BLGetConsole();
    BLSetConsole(&console_);
    RegisterStreamCreators();
    // Stands in for the start of the Game controller and reports whether it succeeded; a test
    // clears gameAvailable_ to make it fail. The hook captures the fixture, so TearDown has to put
    // the previous one back before the fixture goes.
    previousHook_ = RegisterGameControllerStart([this] {
      ++gameStarts_;
      if (!gameAvailable_) BLGetConsole()->Print("?Can't start game while editor is running");
      return gameAvailable_;
    });
    // An empty mod name takes only its 4-byte length in the stream, and the fixed offsets in these
    // tests count on that.
    tx_mod.SetString("");
    scene_ = std::make_unique<EScene>();
    EScene::SetInstance(scene_.get());
  }
  void TearDown() override {
    // The global pointer is cleared before the scene is destroyed, and the scene goes before the
    // console is put back, so whatever it prints while clearing still reaches console_.
    EScene::SetInstance(nullptr);
    scene_.reset();
    EMissionConditions::DestroyInstance();
    RegisterGameControllerStart(previousHook_);
    tx_mod.SetString("");
    BLSetConsole(previousConsole_);
    FileTest::TearDown();
  }

  EActor* Add(ActorType type) {
    EActor* actor = scene_->CreateActor(type, -1);
    EXPECT_NE(actor, nullptr) << type;
    return scene_->AddActor(actor, false);
  }

  // One actor of every kind, each with something of its own, and every
  // other part of the scene's state set away from its default.
  void Populate() {
    EScene& s = *scene_;
    const uint16_t samples[6] = {1, 2, 3, 40000, 5, 65535};
    // A failed ASSERT leaves only Populate, not the calling test. The 3 x 2 samples take 12 bytes
    // in the stream, a number that kActorCount depends on.
    ASSERT_TRUE(s.SetHeightmap(3, 2, samples, 6));
    for (ActorType type : {ACTOR_LIQUID, ACTOR_VIRTUAL, ACTOR_FIREOBJECT, ACTOR_PATH,
                           ACTOR_FORCEFIELD, ACTOR_FORCEVOLUME, ACTOR_TRIGGER, ACTOR_STREET,
                           ACTOR_SPAWNPOINT, ACTOR_DETAILPOLYGON, ACTOR_WAITINGPOINT,
                           ACTOR_AMBIENTPOLYGON, ACTOR_BRIDGEINSTALLPOINT, ACTOR_STOPPINGPOINT}) {
      Add(type)->SetName(("actor " + std::to_string(type)).c_str());
    }
    person_ = static_cast<StreamObject*>(Add(ACTOR_PERSON));
    person_->value = 17;
    person_->routeRegistered = true;
    vehicle_ = static_cast<StreamObject*>(Add(ACTOR_VEHICLE));
    vehicle_->value = 23;
    Add(ACTOR_HOUSE);
    Add(ACTOR_OPEN_HOUSE);
    Add(ACTOR_OBJECT)->SetName("crate");

    s.RegisterFireHose(new StreamHose(7));
    s.DeferDelete(person_);
    s.Select(person_);
    s.Select(vehicle_);
    trafficGroup_.state = 2;
    trafficGroup_.lights[1] = vehicle_;
    trafficGroup_.lights[4] = person_;
    s.RegisterTrafficLightGroup(5, &trafficGroup_);
    s.AddCameraLocation("Bridge", OstVector_cl(1, 2, 3), OstVector_cl(10, 45, 0));
    s.AddCameraLocation("Alley", OstVector_cl(-4, 5, 6), OstVector_cl(90, 50, 0));
    s.SetTransitionState(OstVector_cl(7, 8, 9), OstVector_cl(1, 2, 3), 0.0f);
    s.GetMapValues().floorTexture = "Floors\\harbour";
    s.GetBoundary().AddPoint(-100, -100, 0);
    s.GetBoundary().AddPoint(100, -100, 0);
    s.GetBoundary().AddPoint(0, 100, 0);
    EEntryExitPoint point;
    point.kind = EEntryExitPoint::kExit;
    point.vehicleClass = 3;
    point.position = OstVector_cl(1, 2, 3);
    point.direction = OstVector_cl(0, 1, 0);
    point.length = 2.5f;
    s.AddEntryExitPoint(point);
    services_.editorValue = 9;
    services_.editorFlag = true;
    EMapSceneValues& v = s.GetMapValues();
    v.rain = 0.5f;
    v.fog = 0.25f;
    v.fogColor[0] = 10;
    v.fogColor[1] = 20;
    v.fogColor[2] = 30;
    v.snow = 0.125f;
    v.storm = 0.75f;
    v.stormSpeed = 3.0f;
    v.flash = 0.0625f;
    // Each score is 100 plus its index, so a value found in the stream tells where it came from:
    // 120 is scoring[20].
    for (int i = 0; i < EMapSceneValues::kScoringCount; ++i) v.scoring[i] = 100 + i;
    v.shaderTexture = "Textures/Timegradients/dusk.tga";
    s.SetTime(7, 30, 15);
    s.SetTimeSpeed(3);
    services_.sunAngle = 0.5f;
    static_cast<stream_test::StreamLens*>(s.GetLens())->active = true;
    s.SetLensRequest(true);
    s.AddFootprintTrail(new StreamEffect(1));
    s.AddFootprintTrail(new StreamEffect(2));
    s.AddBloodSpot(new StreamEffect(3));
    s.AddDirtSpot(new StreamEffect(4));
    s.AddMessageGroup("Intro");
    s.AddMessage("Intro", u"Willkommen");
    // The empty text and the group without messages cover zero lengths, as does waypoint list 1,
    // left empty between 0 and 2.
    s.AddMessage("Intro", u"");
    s.AddMessageGroup("Empty");
    s.SetDefaultMessageGroup("Intro");
    EMapScreenData& screen = s.GetMapScreenData();
    screen.waypoints[0] = {{1, 2}, {3, 4}};
    screen.waypoints[2] = {{5, 6}};
    screen.basePosition = {11, 12};
    screen.secondPosition = {13, 14};
    screen.mapImageName = "harbour_map";
    services_.gameTicks = 4242;
    EMissionConditions* conditions = EMissionConditions::GetMissionConditions();
    EMissionCondition* rescued = conditions->AddPositive();
    rescued->name = "Rescued";
    rescued->target = "rescued";
    rescued->value = 3;
    EMissionCondition* lost = conditions->AddNegative();
    lost->name = "Lost";
    lost->target = "dead";
    lost->operation = CONDITION_OP_GREATER;
    // An empty name keeps the soundtrack entry at 4 bytes, which the size of the last section
    // relies on.
    services_.soundtrack = "";
    services_.musicLevel = 0.75f;
    services_.radar = true;
    services_.radarValue = 5.0f;
  }

  // The save's bytes, and the section lines its stream logged.
  Bytes Save(const std::string& name, std::vector<std::string>* lines = nullptr) {
    // Cleared first so that lines holds this save alone, with the begin line at index 0.
    services_.logged.clear();
    EXPECT_TRUE(SaveGame(Url(name).c_str(), u"stream"));
    if (lines != nullptr) *lines = services_.logged;
    return Read(name);
  }

  // Checks after every load, failed ones included, that each pause was matched by a resume and
  // that the loading flag is down again. The counters run on across several loads in one test, so
  // they are compared with each other and not with 1.
  bool Load(const std::string& name) {
    const bool loaded = LoadGame(Url(name).c_str());
    EXPECT_EQ(services_.pauses, services_.resumes);
    EXPECT_FALSE(scene_->IsLoading());
    return loaded;
  }

  // Compares whole lines, so the expected text must include a leading ? or ! where the console
  // receives one.
  bool Logged(const std::string& line) const {
    return std::find(console_.lines.begin(), console_.lines.end(), line) != console_.lines.end();
  }

  test_support::RecordingConsole console_;
  BLConsole* previousConsole_ = nullptr;
  stream_test::StreamEngine engine_;
  stream_test::StreamServices services_;
  stream_test::StreamSaveGameServices saveGames_;
  EGameControllerStart previousHook_;
  bool gameAvailable_ = true;
  int gameStarts_ = 0;
  std::unique_ptr<EScene> scene_;
  StreamObject* person_ = nullptr;
  StreamObject* vehicle_ = nullptr;
  // The scene is given this object's address. Being declared after scene_, it would be destroyed
  // first, but the reset in TearDown ends the scene while the group still exists.
  ETrafficLightGroup trafficGroup_;
};

// Whatever Load dropped or changed would make the second file differ from the first. State that is
// never written goes unnoticed by this comparison and needs checks of its own, as in the tests of
// the restored lists.
TEST_F(SceneStreamTest, APopulatedSceneIsWrittenAgainByteForByte) {
  Populate();
  std::vector<std::string> firstLines;
  const Bytes first = Save("a.txs", &firstLines);
  ASSERT_GT(first.size(), kStreamStart);

  ASSERT_TRUE(Load("a.txs"));
  EXPECT_EQ(services_.gameTicks, 4242);
  EXPECT_EQ(EMissionConditions::GetMissionConditions()->GetPositive().GetCount(), 1);
  EXPECT_EQ(services_.radarReads, 1);
  EXPECT_EQ(services_.messageDisplayResets, 1);
  std::vector<std::string> secondLines;
  const Bytes second = Save("b.txs", &secondLines);
  EXPECT_EQ(first, second);
  EXPECT_EQ(firstLines, secondLines);
}

// Compares logged section sizes with sizes worked out from the layout, then adds them up to the
// length of the file. The loop strips the expected prefix from each line and parses the rest, so
// the names and their order are fixed here. A new section needs an entry in kSections and changes
// the counts 24 and 25.
TEST_F(SceneStreamTest, EachSectionLogsTheBytesItTook) {
  Populate();
  std::vector<std::string> lines;
  const Bytes bytes = Save("a.txs", &lines);
  const char* kSections[] = {"Heightmap",
                             "Actor Typ and ID",
                             "Firehoses",
                             "Actor infos",
                             "Deferred Deletes",
                             "Selection",
                             "TrafficLights",
                             "CameraTransitions",
                             "Texturecache and MapBoundaries",
                             "EntryExitPoints",
                             "Camera",
                             "Weather",
                             "Time",
                             "Sun",
                             "Lens",
                             "Footprints",
                             "Bloodspots",
                             "Dirtspots",
                             "ShaderTexture and MessageGroups",
                             "Waypoints for map",
                             "ScoringTable",
                             "Grid",
                             "Game",
                             "RouteFinder"};
  ASSERT_EQ(lines.size(), 25u);
  // The begin line holds the file position reached so far, while each later line holds the length
  // of one section, so this number stays out of the sum.
  EXPECT_EQ(lines[0],
            "EScene::SerializeTo() begin...Bytes written : " + std::to_string(kStreamStart));
  std::map<std::string, int> sizes;
  int sum = 0;
  for (size_t i = 0; i < 24; ++i) {
    const std::string prefix = std::string(kSections[i]) + "...Bytes written : ";
    ASSERT_EQ(lines[i + 1].compare(0, prefix.size(), prefix), 0) << lines[i + 1];
    sizes[kSections[i]] = std::stoi(lines[i + 1].substr(prefix.size()));
    sum += sizes[kSections[i]];
  }
  // The sizes that follow from the layout alone.
  const int actors = static_cast<int>(scene_->GetAllActors().GetCount());
  // Next id, height and width make 12 bytes, the blob's length 4 and the six 16-bit samples 12,
  // which is 28 in all.
  EXPECT_EQ(sizes["Heightmap"], 12 + 4 + 3 * 2 * 2);
  // An id and a type of 4 bytes each follow the count; the 19 actors of Populate give 4 + 152 =
  // 156.
  EXPECT_EQ(sizes["Actor Typ and ID"], 4 + 8 * actors);
  EXPECT_EQ(sizes["Firehoses"], 4 + 4 + 8);
  EXPECT_EQ(sizes["Deferred Deletes"], 4 + 4);
  EXPECT_EQ(sizes["Selection"], 4 + 8);
  EXPECT_EQ(sizes["TrafficLights"], 4 + 12 + 2 * 8);
  EXPECT_EQ(sizes["EntryExitPoints"], 4 + 36);
  EXPECT_EQ(sizes["Weather"], 4 + 4 + 3 + 4 + 8 + 4);
  EXPECT_EQ(sizes["Time"], 16);
  EXPECT_EQ(sizes["Sun"], 4);
  EXPECT_EQ(sizes["Lens"], 2);
  EXPECT_EQ(sizes["Footprints"], 4 + 8);
  EXPECT_EQ(sizes["ScoringTable"], 23 * 4);
  EXPECT_EQ(sizes["Grid"], 4 + 4 + EGrid::kGridSize * EGrid::kGridSize);
  EXPECT_GT(sizes["Game"], 8);
  EXPECT_EQ(sizes["RouteFinder"], 4);
  // Section 1 (version, empty mod name) and section 26 (empty soundtrack
  // entry, music level, the radar's three positions) complete the file.
  const int first = 4 + 4;
  // Comes to 8 + 3 * 37 = 119. Neither this part nor the 8 bytes of section 1 has a log line, so a
  // change in their size shows up only in the total below.
  const int last = 4 + 4 + 3 * (3 * 12 + 1);
  EXPECT_EQ(static_cast<int>(bytes.size()), static_cast<int>(kStreamStart) + first + sum + last);
  EXPECT_TRUE(Logged("!Heightmap...Bytes written : " + std::to_string(sizes["Heightmap"])));
}

// Fixes two orders that a round trip cannot catch: if writer and reader both swapped height and
// width, or both reordered the scores, the data would still read back equal, but existing saves
// would break.
TEST_F(SceneStreamTest, TheScoringValuesAndTheHeightmapSizesTakeTheStreamsOrder) {
  Populate();
  const Bytes bytes = Save("a.txs");
  // H (2) before W (3).
  EXPECT_EQ(Int32At(bytes, kStreamStart + 12), 2);
  EXPECT_EQ(Int32At(bytes, kStreamStart + 16), 3);
  // The scoring table starts with BudgetFac (scene index 20), ends with
  // MedalType (21) and has InjMin (0) as its 18th value.
  std::vector<int32_t> expected = {120, 119, 118, 108, 107, 106, 114, 113, 112, 111, 110, 109,
                                   105, 104, 103, 102, 101, 100, 122, 117, 116, 115, 121};
  Bytes needle;
  for (int32_t value : expected) world_test::Append(needle, value);
  // Searches the whole file for these 92 bytes in a row (23 values of 4) instead of computing an
  // offset, since the sections before the table vary in length.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()), bytes.end());
}

TEST_F(SceneStreamTest, ReadingRestoresTheListsWithoutTheSelectHooks) {
  Populate();
  const int personId = person_->GetID();
  const int vehicleId = vehicle_->GetID();
  Save("a.txs");
  ASSERT_TRUE(Load("a.txs"));

  auto* person = static_cast<StreamObject*>(scene_->GetGameObject(personId));
  auto* vehicle = static_cast<StreamObject*>(scene_->GetGameObject(vehicleId));
  ASSERT_NE(person, nullptr);
  ASSERT_NE(vehicle, nullptr);
  EXPECT_EQ(person->value, 17);
  EXPECT_EQ(person->addedCalls, 1);
  // The person is in the selection below although its select hook never ran, so the reader has to
  // fill the list without going through the hook.
  EXPECT_EQ(person->selectCalls, 0);
  // Selected and queued for deletion: in both lists.
  ASSERT_EQ(scene_->GetSelection().size(), 2u);
  EXPECT_EQ(scene_->GetSelection()[0], person);
  EXPECT_EQ(scene_->GetSelection()[1], vehicle);
  ASSERT_EQ(scene_->GetDeferredDeletes().size(), 1u);
  EXPECT_EQ(scene_->GetDeferredDeletes()[0], person);
  ASSERT_NE(scene_->GetFireHose(7), nullptr);
  ETrafficLightGroup* group = scene_->FindTrafficLightGroup(5);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->state, 2);
  EXPECT_EQ(group->lights[1], vehicle);
  EXPECT_EQ(group->lights[4], person);
  EXPECT_STREQ(scene_->GetDefaultMessageGroup().GetText(), "Intro");
  EXPECT_STREQ(scene_->GetMapValues().floorTexture.GetText(), "Floors\\harbour");
  EXPECT_EQ(scene_->GetTimeOfDay().speed, 3);
  EXPECT_EQ(services_.editorValue, 9);
  EXPECT_FLOAT_EQ(services_.musicLevel, 0.75f);
}

// The router is installed only after Save, so it records what Load enters and nothing from
// Populate. Of the five game objects only the person has routeRegistered set, so the vehicle, the
// houses and the crate must be missing from objects. The one street is the single ACTOR_STREET of
// Populate.
TEST_F(SceneStreamTest, OnlyObjectsThatWereObstaclesReturnToTheRouteFinder) {
  struct Router : ERouteFinderServices {
    Router() { ERouteFinderServices::Set(this); }
    ~Router() override { ERouteFinderServices::Set(nullptr); }
    void AddObject(EActor* actor) override { objects.push_back(actor->GetID()); }
    void AddVirtualObject(EActor*) override { ++virtuals; }
    void AddStreet(EStreet*, bool) override { ++streets; }
    std::vector<int> objects;
    int virtuals = 0;
    int streets = 0;
  };
  Populate();
  const int personId = person_->GetID();
  Save("a.txs");
  Router router;
  ASSERT_TRUE(Load("a.txs"));
  EXPECT_EQ(router.objects, std::vector<int>{personId});
  // The virtual object also enters itself again when its hook runs.
  EXPECT_GE(router.virtuals, 1);
  EXPECT_EQ(router.streets, 1);
}

// The object with id 999 is never added to the scene, so its id goes into the stream but finds no
// actor on reading. That light alone is dropped; the group, its state and the light in slot 2 must
// survive.
TEST_F(SceneStreamTest, ATrafficLightWhoseObjectIsGoneIsDroppedAndItsGroupKept) {
  StreamObject gone(ACTOR_OBJECT);
  gone.SetID(999);
  StreamObject* kept = static_cast<StreamObject*>(Add(ACTOR_OBJECT));
  trafficGroup_.state = 1;
  trafficGroup_.lights[1] = &gone;
  trafficGroup_.lights[2] = kept;
  scene_->RegisterTrafficLightGroup(8, &trafficGroup_);
  const int keptId = kept->GetID();
  Save("a.txs");
  ASSERT_TRUE(Load("a.txs"));
  ETrafficLightGroup* group = scene_->FindTrafficLightGroup(8);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->state, 1);
  // Checked before lights[2] is read, since operator[] on a map would insert a missing entry
  // instead of showing that it is gone.
  ASSERT_EQ(group->lights.size(), 1u);
  EXPECT_EQ(group->lights[2], scene_->GetGameObject(keptId));
}

// The radar's part ends the stream and is written only when a radar exists at saving. It is read
// only if both the file and the running game have one; in the two mixed cases the load still
// succeeds and radarReads stays at 0.
TEST_F(SceneStreamTest, ASaveWithoutARadarLoadsWithOneAndTheReverse) {
  services_.radar = false;
  Save("without.txs");
  services_.radar = true;
  services_.radarValue = 3.0f;
  Save("with.txs");

  services_.radar = true;
  EXPECT_TRUE(Load("without.txs"));
  EXPECT_EQ(services_.radarReads, 0);
  services_.radar = false;
  EXPECT_TRUE(Load("with.txs"));
  EXPECT_EQ(services_.radarReads, 0);
  services_.radar = true;
  // Set to 0 so that the 3.0 found after the load can only come from the file.
  services_.radarValue = 0.0f;
  EXPECT_TRUE(Load("with.txs"));
  EXPECT_EQ(services_.radarReads, 1);
  EXPECT_FLOAT_EQ(services_.radarValue, 3.0f);
}

TEST_F(SceneStreamTest, AnEmptySceneHoldsNoActorRecords) {
  const Bytes bytes = Save("a.txs");
  // Version, empty mod, next id, H = W = 0, an empty blob, no actors.
  EXPECT_EQ(Int32At(bytes, kStreamStart), static_cast<int32_t>(kSceneStreamVersion));
  EXPECT_EQ(Int32At(bytes, kStreamStart + 4), 0);
  EXPECT_EQ(Int32At(bytes, kStreamStart + 12), 0);
  EXPECT_EQ(Int32At(bytes, kStreamStart + 16), 0);
  EXPECT_EQ(Int32At(bytes, kStreamStart + 20), 0);
  // With no samples the actor count follows the blob's length at once, at 24; behind the 12 sample
  // bytes of Populate the same count sits at 36.
  EXPECT_EQ(Int32At(bytes, kStreamStart + 24), 0);
  ASSERT_TRUE(Load("a.txs"));
  EXPECT_EQ(scene_->GetAllActors().GetCount(), 0u);
}

TEST_F(SceneStreamTest, ATransientActorIsLeftOutOfTheStream) {
  auto* kept = static_cast<StreamObject*>(Add(ACTOR_VEHICLE));
  kept->value = 5;
  auto* pending = static_cast<StreamObject*>(Add(ACTOR_VEHICLE));
  services_.transientId = pending->GetID();
  const int keptId = kept->GetID();
  const int pendingId = pending->GetID();
  Save("t.txs");
  // Unset before loading, so the missing actor shows that the writer left it out and not that the
  // reader skipped it.
  services_.transientId = -1;
  ASSERT_TRUE(Load("t.txs"));
  EXPECT_EQ(scene_->GetAllActors().GetCount(), 1u);
  ASSERT_NE(scene_->GetGameObject(keptId), nullptr);
  EXPECT_EQ(static_cast<StreamObject*>(scene_->GetGameObject(keptId))->value, 5);
  EXPECT_EQ(scene_->GetActor(pendingId), nullptr);
}

// The hook must run exactly once for the save, and the full 25 lines show that the sections after
// it were still written.
TEST_F(SceneStreamTest, AMissingGameControllerIsStartedBeforeItsSection) {
  std::vector<std::string> lines;
  Save("a.txs", &lines);
  EXPECT_EQ(gameStarts_, 1);
  // Started after the grid was written.
  EXPECT_EQ(lines.size(), 25u);
}

// Runs the save through the console command, which turns the bare name into base:broken.txs. The
// controller's start fails when much of the stream has already been written, so this also covers
// the removal of a half-written file.
TEST_F(SceneStreamTest, SertoInTheEditorFailsWithTheRefusalAndLeavesNoFile) {
  std::filesystem::create_directories(Host("base"));
  BLFSDeviceBase base;
  PresentEditor editor;
  gameAvailable_ = false;
  Populate();
  BLCommandRegistry::GetInstance()->Execute("serto broken");
  const std::vector<std::string>& lines = console_.lines;
  const auto refusal =
      std::find(lines.begin(), lines.end(), "?Can't start game while editor is running");
  ASSERT_NE(refusal, lines.end());
  // The search starts at the refusal, so the order is checked as well: first the reason, then the
  // overall failure.
  EXPECT_NE(std::find(refusal, lines.end(), "Serialization to 'base:broken.txs' failed"),
            lines.end());
  // Neither the save nor its temporary file is left in the data folder.
  EXPECT_TRUE(std::filesystem::is_empty(Host("base")));
}

// The file is saved while the controller can still start, and only the load meets the refusal.
// gameReads at 0 shows that no Game record was read without a controller.
TEST_F(SceneStreamTest, SerfromInTheEditorFailsWithTheRefusal) {
  Save("a.txs");
  PresentEditor editor;
  gameAvailable_ = false;
  console_.lines.clear();
  EXPECT_FALSE(Load("a.txs"));
  const std::vector<std::string>& lines = console_.lines;
  const auto refusal =
      std::find(lines.begin(), lines.end(), "?Can't start game while editor is running");
  ASSERT_NE(refusal, lines.end());
  ASSERT_NE(refusal + 1, lines.end());
  EXPECT_EQ(*(refusal + 1), "Serialization failed");
  EXPECT_EQ(services_.gameReads, 0);
}

// --- Damaged streams ---

class DamagedStreamTest : public SceneStreamTest {
 protected:
  // Leaves an intact a.txs on disk and its bytes in saved_; the tests damage copies and keep both
  // as they are. The scene is still full when the first load begins, so finding it empty
  // afterwards means that the load cleared it.
  void SetUp() override {
    SceneStreamTest::SetUp();
    Populate();
    saved_ = Save("a.txs");
  }
  // The heightmap's fields and the first actor entry.
  static constexpr size_t kHeight = kStreamStart + 12;
  static constexpr size_t kWidth = kStreamStart + 16;
  static constexpr size_t kBlobLength = kStreamStart + 20;
  // Lies 36 bytes into the scene's stream; the 12 added last are the samples of the 3 x 2
  // heightmap and must change along with it. Each entry behind the count holds the id and then the
  // type, so the first id is at + 4, the first type at + 8 and the second id at + 12.
  static constexpr size_t kActorCount = kBlobLength + 4 + 12;
  Bytes saved_;
};

TEST_F(DamagedStreamTest, DamagedFieldsAreRefusedWithTheirLines) {
  struct Case {
    const char* name;
    size_t at;
    int32_t value;
    const char* line;
  };
  // The blob holds 12 bytes in every case: a height of 1 calls for 3 samples or 6 bytes and a
  // height of 3 for 9 samples or 18, so neither matches. The largest actor count would need about
  // 16 GB of entries. A null line marks the case whose message contains an id and is put together
  // in the loop.
  const Case kCases[] = {
      {"version 266", kStreamStart, 266, "Wrong fileversion detected!"},
      {"version far above", kStreamStart, -1, "Wrong fileversion detected!"},
      {"width above 513", kWidth, 514, "?Invalid map size"},
      {"negative height", kHeight, -1, "?Invalid map size"},
      {"blob shorter than W x H", kHeight, 1, "?Invalid map size"},
      {"blob longer than W x H", kHeight, 3, "?Invalid map size"},
      {"actor count beyond the bytes left", kActorCount, 0x7FFFFFFF,
       "?Save game stream damaged in section 'Actor Typ and ID'"},
      {"duplicate actor id", kActorCount + 4 + 8, Int32At(saved_, kActorCount + 4), nullptr},
      {"unknown actor type", kActorCount + 8, 3, "node->GetElement()->SerializeFrom failed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = saved_;
    PutInt32(bytes, c.at, c.value);
    Write("d.txs", bytes);
    console_.lines.clear();
    EXPECT_FALSE(Load("d.txs"));
    if (c.line != nullptr) {
      EXPECT_TRUE(Logged(c.line));
    } else {
      EXPECT_TRUE(Logged("?Save game stream holds actor id " +
                         std::to_string(Int32At(saved_, kActorCount + 4)) + " twice"));
    }
    EXPECT_TRUE(Logged("Serialization failed"));
    // A failed load leaves the scene empty.
    EXPECT_EQ(scene_->GetAllActors().GetCount(), 0u);
  }
}

// The file itself is intact; failRead names the fake record that reports a failure when it is
// read. Each case thus reaches the error branch of one record while the records before it still
// succeed.
TEST_F(DamagedStreamTest, ARecordThatDoesNotReadBackFailsWithItsLine) {
  struct Case {
    const char* part;
    const char* line;
  };
  const Case kCases[] = {
      {"hose", "hose->SerializeFrom failed"},
      {"storm", "mStorm->SerializeFrom failed"},
      {"flash", "mFlash->SerializeFrom failed"},
      {"sun", "mSun->SerializeFrom failed"},
      {"effect 0", "print->SerializeFrom failed"},
      {"effect 1", "bloodspot->SerializeFrom failed"},
      {"effect 2", "dirtspot->SerializeFrom failed"},
      {"game", "TRX::Game->SerializeFrom failed"},
      {"route", "TRX::Router->SerializeFrom failed"},
      {"radar", "TRXInterface::Radar->SerializeFrom failed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.part);
    services_.failRead = c.part;
    console_.lines.clear();
    EXPECT_FALSE(Load("a.txs"));
    EXPECT_TRUE(Logged(c.line));
    EXPECT_TRUE(Logged("Serialization failed"));
  }
}

TEST_F(DamagedStreamTest, ADamagedGridFailsWithItsLine) {
  std::vector<std::string> lines;
  Save("b.txs", &lines);
  // The grid's section starts after section 1 and the 21 sections before it.
  size_t at = kStreamStart + 8;
  for (size_t i = 1; i < lines.size() && lines[i].rfind("Grid...", 0) != 0; ++i)
    at += static_cast<size_t>(std::stoi(lines[i].substr(lines[i].rfind(' ') + 1)));
  Bytes bytes = saved_;
  // Confirms that the computed offset hits the grid's leading size field before that field is
  // changed.
  ASSERT_EQ(Int32At(bytes, at), EGrid::kGridSize);
  PutInt32(bytes, at, EGrid::kGridSize - 1);
  Write("d.txs", bytes);
  EXPECT_FALSE(Load("d.txs"));
  EXPECT_TRUE(Logged("TRX::Grid->SerializeFrom failed"));
}

// The file was saved under the empty mod name in SetUp, so another current name must be refused.
TEST_F(DamagedStreamTest, AnotherModIsRefused) {
  tx_mod.SetString("othermod");
  EXPECT_FALSE(Load("a.txs"));
  EXPECT_TRUE(Logged("Wrong mod in use!"));
}

TEST_F(DamagedStreamTest, AStreamCutShortFailsWhereverItEnds) {
  // A cut one byte before the end of every section, and a few inside the
  // actors' records and the radar's part.
  std::vector<std::string> lines;
  Save("b.txs", &lines);
  // The first cut falls two bytes into the version, the second two bytes into the first actor's
  // id, behind the 4-byte count.
  std::vector<size_t> cuts = {kStreamStart + 2, kActorCount + 6};
  size_t end = kStreamStart + 8;
  for (size_t i = 1; i < lines.size(); ++i) {
    end += static_cast<size_t>(std::stoi(lines[i].substr(lines[i].rfind(' ') + 1)));
    cuts.push_back(end - 1);
    if (i == 4) cuts.push_back(end - 40);
  }
  // Both cuts fall within the last 111 bytes, the radar's part. A file that ends exactly before
  // that part is a valid save without a radar; one that holds only some of it has to fail.
  cuts.push_back(saved_.size() - 1);
  cuts.push_back(saved_.size() - 50);
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    Write("d.txs", Bytes(saved_.begin(), saved_.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_FALSE(Load("d.txs"));
    EXPECT_EQ(scene_->GetAllActors().GetCount(), 0u);
  }
}

// --- The fixtures of the generator ---

#ifdef TARVEX_SAVE_FIXTURE_DIR
class FixtureTest : public SceneStreamTest {
 protected:
  void SetUp() override {
    SceneStreamTest::SetUp();
    // The fixtures hold the default (empty) records of the Game controller,
    // the route finder and the sun.
    services_.records = false;
    services_.radar = true;
    // These values differ from the ones TearDown sets and from the limits the version 264 test
    // expects, so a camera limit shows its source: 1500 comes from the stream, 1111 from the
    // variable.
    tx_mincamz.SetFloat(1111.0f);
    tx_maxcamz.SetFloat(2222.0f);
    tx_mincampitch.SetFloat(33.0f);
    tx_maxcampitch.SetFloat(66.0f);
  }
  void TearDown() override {
    // The variables are global and outlast the fixture, so they are set by hand for the tests that
    // follow in the same process.
    tx_mincamz.SetFloat(2000.0f);
    tx_maxcamz.SetFloat(4000.0f);
    tx_mincampitch.SetFloat(40.0f);
    tx_maxcampitch.SetFloat(70.0f);
    SceneStreamTest::TearDown();
  }
  // Copies the fixture into the test's own folder, where Load looks for it. A missing file counts
  // as a failure, not as a skipped test. copy_file throws if the target exists, so a test can load
  // each name only once.
  bool LoadFixture(const char* name) {
    const std::string path = std::string(TARVEX_SAVE_FIXTURE_DIR) + "/" + name;
    if (!std::filesystem::exists(path)) {
      ADD_FAILURE() << "missing fixture " << path;
      return false;
    }
    std::filesystem::copy_file(path, Host(name));
    return Load(name);
  }
  ECamera* Camera() { return dynamic_cast<ECamera*>(scene_->GetViewCamera()); }
};

TEST_F(FixtureTest, Version264LoadsWithTheRadarsPart) {
  ASSERT_TRUE(LoadFixture("stream264.txs"));
  EXPECT_EQ(services_.radarReads, 1);
  EXPECT_FLOAT_EQ(services_.radarValue, 4.0f);
  ASSERT_NE(Camera(), nullptr);
  EXPECT_FLOAT_EQ(Camera()->GetMinHeight(), 1500.0f);
  EXPECT_FLOAT_EQ(Camera()->GetMaxPitch(), 75.0f);
  EXPECT_EQ(scene_->GetHeightmapWidth(), 4);
  EXPECT_EQ(scene_->GetHeightmapHeight(), 2);
  EXPECT_EQ(scene_->GetHeightmap()[5], 20005);
  EXPECT_EQ(scene_->GetAllActors().GetCount(), 2u);
  EXPECT_NE(scene_->GetTrigger(3), nullptr);
  EXPECT_NE(scene_->GetGameObject(4), nullptr);
  EXPECT_EQ(scene_->GetSelection().size(), 1u);
  EXPECT_EQ(services_.played, "Harbour");
  EXPECT_FLOAT_EQ(services_.playedLevel, 0.5f);
}

// All four limits must equal the variables set in SetUp, while the radar's part is already present
// in a stream of this version.
TEST_F(FixtureTest, Version261TakesTheCameraLimitsFromTheVariables) {
  ASSERT_TRUE(LoadFixture("stream261.txs"));
  ASSERT_NE(Camera(), nullptr);
  EXPECT_FLOAT_EQ(Camera()->GetMinHeight(), 1111.0f);
  EXPECT_FLOAT_EQ(Camera()->GetMaxHeight(), 2222.0f);
  EXPECT_FLOAT_EQ(Camera()->GetMinPitch(), 33.0f);
  EXPECT_FLOAT_EQ(Camera()->GetMaxPitch(), 66.0f);
  EXPECT_EQ(services_.radarReads, 1);
}

// SetUp turns the radar on, so 0 reads is due to the stream and not to a game without a radar.
TEST_F(FixtureTest, Version256HoldsNoRadarPart) {
  ASSERT_TRUE(LoadFixture("stream256.txs"));
  EXPECT_EQ(services_.radarReads, 0);
  EXPECT_EQ(scene_->GetAllActors().GetCount(), 2u);
}

// LoadFixture also returns false for a missing file, so the logged line is what shows that the
// stream itself was refused.
TEST_F(FixtureTest, Version266AndAnotherModAreRefused) {
  EXPECT_FALSE(LoadFixture("stream266.txs"));
  EXPECT_TRUE(Logged("Wrong fileversion detected!"));
  EXPECT_FALSE(LoadFixture("othermod.txs"));
  EXPECT_TRUE(Logged("Wrong mod in use!"));
}
#endif

}  // namespace
