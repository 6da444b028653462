// Map loading on map files the world writes, the Game's reset, the mission
// command, free play and the script mission's end through fake hosts.
#include "game/GameFakes.h"

#include "Game/mission/EMissionScriptHost.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLCommand.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib_test/ConsoleVarScope.h"
#include "environment/sky/SkyVars.h"
#include "framework/actions/ActionInput.h"
#include "platform_test/ScratchDir.h"
#include "world/mapactors/EMapFile.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/mapactors/MapActorCreators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;
using game_test::Count;
using game_test::EventLog;
using game_test::Note;
using game_test::RecordingMission;

// Runs map loading, reset, the mission command and free play of a Game against fakes that write
// their calls into one shared event log, so a test can check the order of effects as well as the
// outcome. The fixture installs the fakes in SetUp and takes them out in TearDown. The "mission"
// command gets its Game from SetStartCommandGame, the fake script host gets it from this pointer.
// FakeScriptHost and FakeMissionHost work through shared statics: one makes the mission and marks
// a kill, the other deletes the mission at the next scheduler run. WriteMap clears the log, so
// later counts start from there.
Game* g_scriptGame = nullptr;

// Starts a process per call (id 7, or 0 when told to fail); the script
// makes a recording mission current as a mission script would.
class FakeScriptHost : public BLScriptHost {
 public:
  // The call is noted before the failure check, so a start that fails still shows in the log. With
  // makesMission off the id 7 comes back although no mission was set.
  int StartProcess(const char* path, int priority, int flags) override {
    Note(std::string("start ") + path + " " + std::to_string(priority) + " " +
         std::to_string(flags));
    if (fail) return 0;
    if (makesMission && g_scriptGame != nullptr) {
      mission = new RecordingMission();
      g_scriptGame->SetMission(mission);
    }
    return 7;
  }
  void ListProcesses() override {}
  bool HaltProcess(int) override { return false; }
  bool ResumeProcess(int) override { return false; }
  // Marks the kill only; the mission lives on until RunSchedulerOnce, so a reset has to run the
  // scheduler after the kill to get rid of it.
  bool KillProcess(int pid) override {
    Note("kill " + std::to_string(pid));
    killed = true;
    return true;
  }
  bool SetProcessPriority(int, int) override { return false; }

  // Static because the host is built by a factory and the tests never hold a pointer to it. The
  // values outlive a host, so SetUp sets all four again.
  static inline bool fail = false;
  static inline bool makesMission = true;
  static inline RecordingMission* mission = nullptr;
  static inline bool killed = false;
};

// The script object behind the script's mission; the scheduler run unloads
// a killed process with its mission.
class FakeMissionHost : public EMissionScriptHost {
 public:
  // Matches by address: the mission the script made answers 7, any other answers 0. That is how a
  // reset can tell a mission it must kill from one it deletes itself.
  int GetScriptProcess(const EMission& mission) const override {
    return &mission == FakeScriptHost::mission ? 7 : 0;
  }
  void RunSchedulerOnce() override {
    Note("scheduler run");
    // The exchange clears the static before the destructor runs, so GetScriptProcess no longer
    // matches the dying mission. A kill without a mission deletes null, which does nothing.
    if (FakeScriptHost::killed) delete std::exchange(FakeScriptHost::mission, nullptr);
    FakeScriptHost::killed = false;
  }
};

class FakeDevices : public ActionInput {
 public:
  void RegisterAction(const BLString&, const ActionHandler&) override {}
  void SetActiveBindingSet(const BLString&) override {}
  void AcquireDevices() override { Note("devices on"); }
  void UnacquireDevices() override { Note("devices off"); }
};

// Most calls go to the event log. The camera limits are kept as numbers instead, because the tests
// compare the values and how often they were set.
class FakeHooks : public GameStartHooks {
 public:
  void ShowSystemCursor(bool show) override { Note(show ? "cursor on" : "cursor off"); }
  void ShowLoadingScreen(const char* text) override { Note(std::string("loading ") + text); }
  void HideLoadingScreen() override { Note("loading hidden"); }
  bool MapKeepsCameraLimits() const override { return keepsLimits; }
  void SetCameraLimits(float minZ, float maxZ, float minPitch, float maxPitch) override {
    limits = {minZ, maxZ, minPitch, maxPitch};
    ++limitCalls;
  }
  // Knows index 3 alone; for any other index it returns false and leaves the name untouched.
  bool GetCampaignMission(int index, BLWString* name) const override {
    if (index != 3) return false;
    *name = BLWString(u"Harbour");
    return true;
  }
  // The note comes before SetMission, so its place in the log can be compared with the deletion of
  // an earlier mission.
  void CreateFreeplay(Game& game) override {
    Note("freeplay made");
    game.SetMission(new RecordingMission());
  }
  void ReloadSquadCatalogue() override { Note("reload squad"); }
  void ReloadPortraits() override { Note("reload portraits"); }
  void ReloadCampaignAndAwards() override { Note("reload campaign"); }
  void BeginFreeplay(bool challenge) override {
    Note(challenge ? "freeplay begin challenge" : "freeplay begin");
  }

  bool keepsLimits = false;
  std::vector<float> limits;
  int limitCalls = 0;
};

BLScriptHost* MakeFakeScriptHost() {
  return new FakeScriptHost();
}

class GameStartTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    BLResetFileSettings();
    // The scratch folder becomes the program's folder, so files written under its "base" are what
    // the base device finds.
    BLGetFileSettings().execDir = (dir.Host() + "/").c_str();
    dir.MakeDirs("base/Maps");
    local = std::make_unique<FSDeviceLocal>();
    base = std::make_unique<BLFSDeviceBase>();
    mod = std::make_unique<BLFSDeviceMod>();
    GameFixture::SetUp();
    GameStartInstall(true);
    GameStartHooks::Set(&hooks);
    EMissionScriptHost::Set(&missionHost);
    SetActionInput(&devices);
    // Statics keep what an earlier test in the same process left in them, so they are set back
    // before the new host is created.
    FakeScriptHost::fail = false;
    FakeScriptHost::makesMission = true;
    FakeScriptHost::mission = nullptr;
    FakeScriptHost::killed = false;
    // The factory has to be in place before BLCreateScriptHost, or the host created would not be
    // the fake.
    BLSetScriptHostFactory(&MakeFakeScriptHost);
    BLCreateScriptHost();
    g_scriptGame = game.get();
    SetStartCommandGame(game.get());
  }
  void TearDown() override {
    // Both pointers to the Game are dropped before GameFixture::TearDown. The hooks, mission host
    // and devices are members of this fixture, so the globals that point to them are cleared here
    // too.
    SetStartCommandGame(nullptr);
    g_scriptGame = nullptr;
    BLDestroyScriptHost();
    BLSetScriptHostFactory(nullptr);
    SetActionInput(nullptr);
    EMissionScriptHost::Set(nullptr);
    GameStartHooks::Set(nullptr);
    GameFixture::TearDown();
    GameStartInstall(true);
    GetMissionConditions()->Clear();
    // The devices go in the reverse order of their creation, and before the file system instance
    // is destroyed.
    mod.reset();
    base.reset();
    local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
  }
  static EMissionConditions* GetMissionConditions() {
    return EMissionConditions::GetMissionConditions();
  }

  std::string Url(const std::string& rel) const { return "local:" + dir.Host(rel); }
  // The fixture's empty scene with one condition and shadow values 32 and
  // 256, written by the world and then marked with the version.
  void WriteMap(const std::string& rel, int32_t version) {
    GetMissionConditions()->AddPositive();
    tx_shadow_object.SetInt(32);
    tx_shadow_terrain.SetInt(256);
    ASSERT_TRUE(SaveMapFile(Url(rel).c_str(), scene, *GetMissionConditions()));
    std::string bytes = dir.Read(rel);
    ASSERT_GT(bytes.size(), 8u);
    // The version is the four bytes at offset 4, replaced in place; the size check above
    // guarantees that bytes 4 to 7 exist. The rest of the file stays as the world wrote it.
    std::memcpy(&bytes[4], &version, sizeof version);
    dir.Write(rel, bytes);
    // The live state is now made to differ from the file: no condition against one, 64 and 128
    // against 32 and 256. A load that skips a part is thereby told apart from one that reads it.
    GetMissionConditions()->Clear();
    tx_shadow_object.SetInt(64);
    tx_shadow_terrain.SetInt(128);
    EventLog().clear();
  }
  bool Run(const std::string& line) {
    return BLCommandRegistry::GetInstance()->Execute(line.c_str());
  }

  test_support::ScratchDir dir;
  std::unique_ptr<FSDeviceLocal> local;
  std::unique_ptr<BLFSDeviceBase> base;
  std::unique_ptr<BLFSDeviceMod> mod;
  FakeHooks hooks;
  FakeMissionHost missionHost;
  FakeDevices devices;
  ConsoleVarScope shadowObject_{tx_shadow_object, 64.0f};
  ConsoleVarScope shadowTerrain_{tx_shadow_terrain, 128.0f};
};

TEST_F(GameStartTest, MapVersionsReadWhatTheyHold) {
  struct Case {
    int32_t version;
    int conditions;
    int shadowObject;
    int shadowTerrain;
  };
  // Each version adds a part. 257 yields neither conditions nor shadow values, 258 yields the one
  // condition but leaves the variables at 64 and 128, and 259 also brings 32 and 256 from the
  // file.
  const Case cases[] = {{257, 0, 64, 128}, {258, 1, 64, 128}, {259, 1, 32, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    WriteMap("m.txm", c.version);
    ASSERT_TRUE(game->LoadMap(Url("m.txm").c_str()));
    EXPECT_EQ(GetMissionConditions()->GetPositive().GetCount(), c.conditions);
    EXPECT_EQ(tx_shadow_object.GetInt(), c.shadowObject);
    EXPECT_EQ(tx_shadow_terrain.GetInt(), c.shadowTerrain);
    EXPECT_EQ(Count("physics Start"), 1);
    EXPECT_EQ(EventLog().front(), "devices off");
    EXPECT_EQ(EventLog().back(), "devices on");
    // WriteMap adds a condition to the live list and saves that list. Without this clear, the
    // condition loaded for 258 would still be there and the 259 file would hold two.
    GetMissionConditions()->Clear();
  }
}

TEST_F(GameStartTest, NewerVersionIsRefusedAndChangesNothing) {
  // One above 259, the highest version that loads in these tests.
  WriteMap("m.txm", 260);
  game->SetMapName("before");
  // Added after WriteMap, which empties the list. This condition and the name "before" must both
  // survive, so the version has to be checked before any live state is replaced.
  GetMissionConditions()->AddPositive();
  EXPECT_FALSE(game->LoadMap(Url("m.txm").c_str()));
  EXPECT_EQ(console.Count("?Invalid map version"), 1);
  EXPECT_STREQ(game->GetMapName(), "before");
  EXPECT_EQ(GetMissionConditions()->GetPositive().GetCount(), 1);
  EXPECT_EQ(Count("physics Start"), 0);
  // The devices and the cursor come back.
  EXPECT_EQ(EventLog().back(), "devices on");
  EXPECT_EQ(Count("cursor on"), 1);
}

// The file is looked for before the devices and the cursor are touched, so neither is switched off
// and there is nothing to restore.
TEST_F(GameStartTest, MissingFileTouchesNothing) {
  game->SetMapName("before");
  EXPECT_FALSE(game->LoadMap(Url("none.txm").c_str()));
  EXPECT_FALSE(game->LoadMap(""));
  EXPECT_STREQ(game->GetMapName(), "before");
  EXPECT_EQ(Count("devices off"), 0);
  EXPECT_EQ(Count("cursor off"), 0);
}

TEST_F(GameStartTest, DamagedSceneGivesTheCursorAndDevicesBack) {
  WriteMap("m.txm", 259);
  std::string bytes = dir.Read("m.txm");
  // Twelve bytes keep the version at offset 4 intact, so the version check passes and it is the
  // scene data that fails.
  bytes.resize(12);
  dir.Write("m.txm", bytes);
  EXPECT_FALSE(game->LoadMap(Url("m.txm").c_str()));
  EXPECT_EQ(console.Count("?Load scene failed"), 1);
  const game_test::Events expected = {"devices off", "cursor off", "cursor on", "devices on"};
  EXPECT_EQ(EventLog(), expected);
}

TEST_F(GameStartTest, RadarGetsThePictureOnlyWhenItExists) {
  dir.MakeDirs("maps");
  WriteMap("maps/a.txm", 259);
  ASSERT_TRUE(game->LoadMap(Url("maps/a.txm").c_str()));
  // The map name becomes the picture's path, "maps/a.txm" giving "maps/a.dds", even while no such
  // picture exists.
  const std::string picture = Url("maps/a.dds");
  EXPECT_EQ(std::string(game->GetMapName()), picture);
  EXPECT_EQ(Count("radar " + picture), 0);
  EXPECT_EQ(Count("screens RebuildInterfaceMarkers"), 1);
  // Four bytes are enough, since the load only has to find the file. The count was 0 before, so
  // the 1 below belongs to the second load.
  dir.Write("maps/a.dds", "DDS ");
  ASSERT_TRUE(game->LoadMap(Url("maps/a.txm").c_str()));
  EXPECT_EQ(Count("radar " + picture), 1);
}

TEST_F(GameStartTest, LandingStagesGetRadarMarkers) {
  RegisterMapActorCreators();
  auto* landing = static_cast<EWaitingPoint*>(scene.CreateWaitingPoint());
  landing->SetKind(WPK_FMB_LANDING_STAGE);
  auto* gazer = static_cast<EWaitingPoint*>(scene.CreateWaitingPoint());
  gazer->SetKind(WPK_GAZER_LOCATION);
  // The ids are taken before the save and the load. The markers are then looked up by them, which
  // also shows that ids come through the file unchanged.
  const int ids[] = {landing->GetID(), gazer->GetID()};
  WriteMap("m.txm", 259);
  ASSERT_TRUE(game->LoadMap(Url("m.txm").c_str()));
  EXPECT_EQ(Count("radar marker " + std::to_string(ids[0])), 1);
  EXPECT_EQ(Count("radar marker " + std::to_string(ids[1])), 0);
}

TEST_F(GameStartTest, DefaultMapAfterAModChange) {
  dir.MakeDirs("base/Maps/default");
  WriteMap("base/Maps/default/default.txm", 259);
  GiveMission();
  GameLoadDefaultMap(*game);
  EXPECT_EQ(game->GetMission(), nullptr);
  EXPECT_EQ(Count("physics Start"), 1);
  const game_test::Events& events = EventLog();
  // The reloads must be the very last events, after the map has been loaded.
  const game_test::Events tail(events.end() - 3, events.end());
  EXPECT_EQ(tail, (game_test::Events{"reload squad", "reload portraits", "reload campaign"}));
  // If no deletion was logged, find returns the end, which lies behind "physics Start", and the
  // comparison below fails as it should.
  const auto deleted = std::find(events.begin(), events.end(), "delete mission");
  const auto started = std::find(events.begin(), events.end(), "physics Start");
  EXPECT_LT(deleted - events.begin(), started - events.begin());
}

TEST_F(GameStartTest, ResetTakesCameraLimitsUnlessTheMapKeepsThem) {
  ConsoleVarScope minZ(tx_mincamz, 1500.0f), maxZ(tx_maxcamz, 4500.0f);
  ConsoleVarScope minPitch(tx_mincampitch, 30.0f), maxPitch(tx_maxcampitch, 75.0f);
  // Two flags are switched off so that the reset has something to turn back on.
  camera.enables[0] = camera.enables[2] = false;
  GameReset(*game);
  EXPECT_EQ(hooks.limits, (std::vector<float>{1500.0f, 4500.0f, 30.0f, 75.0f}));
  EXPECT_TRUE(camera.enables[0] && camera.enables[1] && camera.enables[2]);
  hooks.keepsLimits = true;
  GameReset(*game);
  // Still 1 after two resets: the second one asked the map and left the limits alone.
  EXPECT_EQ(hooks.limitCalls, 1);
}

TEST_F(GameStartTest, ResetKillsAScriptMissionAndDeletesAPlainOne) {
  ASSERT_TRUE(Run("mission foo/bar"));
  EXPECT_EQ(Count("start mod:/scripts/game/mission/foo/bar.script 1 2"), 1);
  ASSERT_NE(FakeScriptHost::mission, nullptr);
  EXPECT_EQ(game->GetMission(), FakeScriptHost::mission);
  EXPECT_FALSE(game->IsFreePlay());
  EventLog().clear();
  GameReset(*game);
  // The single deletion comes from the fake scheduler. The Game must not delete a script's mission
  // as well, or it would be freed twice.
  EXPECT_EQ(EventLog(), (game_test::Events{"kill 7", "scheduler run", "delete mission"}));
  EXPECT_EQ(game->GetMission(), nullptr);

  GiveMission();
  EventLog().clear();
  GameReset(*game);
  EXPECT_EQ(EventLog(), (game_test::Events{"delete mission"}));
  EXPECT_EQ(game->GetMission(), nullptr);
}

TEST_F(GameStartTest, MissionCommandPathsAndRefusals) {
  ASSERT_TRUE(Run("mission 3"));
  EXPECT_EQ(console.Count("Starting campaign mission 3 (Harbour)"), 1);
  EXPECT_EQ(Count("campaign Start 3"), 1);
  ASSERT_TRUE(Run("mission m01"));
  EXPECT_EQ(Count("start mod:/scripts/game/mission/m01.script 1 2"), 1);
  // Parent folders, a device prefix, a leading slash and backslashes are refused, and so is a
  // second folder level: "foo/bar" passes elsewhere, "a/b/c" does not. The empty log shows that
  // the refusal comes before any reset or script start.
  for (const char* bad : {"../x", "base:x", "/x", "a/b/c", "foo/..", "a\\..\\x"}) {
    SCOPED_TRACE(bad);
    console.lines.clear();
    EventLog().clear();
    EXPECT_FALSE(Run(std::string("mission ") + bad));
    EXPECT_EQ(console.Count("?Usage: mission <scriptname | mission index>"), 1);
    EXPECT_EQ(EventLog(), game_test::Events{});
  }
  console.lines.clear();
  EXPECT_FALSE(Run("mission"));
  EXPECT_EQ(console.Count("?Usage: mission <scriptname | mission index>"), 1);
  SetStartCommandGame(nullptr);
  EXPECT_FALSE(Run("mission 3"));
  EXPECT_EQ(console.Count("?Game is not running, use startgame"), 1);
}

TEST_F(GameStartTest, FailedScriptStartLeavesAPlainMission) {
  // Set beforehand, so the command has to clear it even though the script fails to start.
  game->SetFreePlay(true);
  FakeScriptHost::fail = true;
  ASSERT_TRUE(Run("mission foo/bar"));
  ASSERT_NE(game->GetMission(), nullptr);
  // A null cast means that this mission did not come from the fakes.
  EXPECT_EQ(dynamic_cast<RecordingMission*>(game->GetMission()), nullptr);
  EXPECT_FALSE(game->IsFreePlay());
  EXPECT_EQ(Count("loading "), 1);
  EXPECT_EQ(Count("loading hidden"), 1);
  // A script that starts without making a mission also leaves a plain one.
  FakeScriptHost::fail = false;
  FakeScriptHost::makesMission = false;
  GamePrepareMission(*game, "mod:/scripts/game/mission/x.script");
  ASSERT_NE(game->GetMission(), nullptr);
  EXPECT_EQ(dynamic_cast<RecordingMission*>(game->GetMission()), nullptr);
  Frame(0);
  Frame(100);  // steps run on the plain mission
}

TEST_F(GameStartTest, FreeplayTwiceDeletesTheFirstBeforeTheSecond) {
  // The failing test below shows that free play asks for "mod:Maps/freeplay.txm", so the mod
  // device has to reach the base folder to find this file.
  WriteMap("base/Maps/freeplay.txm", 259);
  ASSERT_TRUE(GameStartFreeplay(*game, true));
  EXPECT_TRUE(game->IsFreePlay());
  EXPECT_EQ(Count("loading ID_FREEPLAY_CHALLENGE"), 1);
  EXPECT_EQ(Count("freeplay begin challenge"), 1);
  EventLog().clear();
  ASSERT_TRUE(GameStartFreeplay(*game, false));
  const game_test::Events& events = EventLog();
  const auto deleted = std::find(events.begin(), events.end(), "delete mission");
  const auto made = std::find(events.begin(), events.end(), "freeplay made");
  ASSERT_NE(deleted, events.end());
  // The old mission goes before the hook makes the new one, so the two never exist together.
  EXPECT_LT(deleted - events.begin(), made - events.begin());
  EXPECT_EQ(Count("loading ID_FREEPLAY_NEVERENDING"), 1);
  EXPECT_EQ(Count("freeplay begin"), 1);
}

TEST_F(GameStartTest, FreeplayOnAMapThatFailsRunsNoFreeplay) {
  EXPECT_FALSE(GameStartFreeplay(*game, false));
  EXPECT_EQ(console.Count("?Could not load map mod:Maps/freeplay.txm"), 1);
  EXPECT_FALSE(game->IsFreePlay());
  EXPECT_EQ(game->GetMission(), nullptr);
  EXPECT_EQ(Count("freeplay begin"), 0);
  EXPECT_EQ(Count("delete mission"), 1);
  EXPECT_EQ(Count("loading hidden"), 1);
  // A missing file makes LoadMap leave the devices alone, so this one pair comes from the free
  // play start around the load.
  EXPECT_EQ(Count("devices off"), 1);
  EXPECT_EQ(Count("devices on"), 1);
}

}  // namespace
