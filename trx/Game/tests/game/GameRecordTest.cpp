// The Game's save record through the typed serializer, and quick save,
// quick load and autosave on the real file devices (the mod device with
// and without an active mod, the per-user save device).
#include "game/GameFilesFixture.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib_test/ConsoleVarScope.h"
#include "environment/sky/SkyVars.h"
#include "platform_test/ScratchDir.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/scene/ESaveGame.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;
using game_test::Count;
using game_test::EventLog;
using game_test::GameFilesFixture;
using game_test::GameFixture;
using game_test::RecordingArrivals;
using game_test::RecordingMission;

// The scene's save stream and the record version that has the screens'
// states, and the last one without them.
constexpr int kRecordVersion = 265;
constexpr int kOldRecordVersion = 260;

using GameRecordTest = GameFilesFixture;

// Writes a record, resets the world, reads the record into a new Game and writes again. Equal
// bytes cover even the values with no check of their own, such as the keyboard zoom, while the
// later checks show that the values really reached their owners.
TEST_F(GameRecordTest, AReadRecordWritesTheSameBytesAgain) {
  std::vector<int> fires;
  for (int i = 0; i < 12; ++i) fires.push_back(AddFire()->GetID());
  game->PrepareMission("mod:/scripts/game/mission/m01.script");
  static_cast<RecordingMission*>(game->GetMission())->recordValue = 77;
  game->SetFreePlay(true);
  game->ResetCounters();
  // A frame of no length runs the timer manager and one Tick without moving the clock. The seven
  // frames of 50 ms then account for the step count of 7 checked below.
  Frame(0);
  for (int i = 0; i < 7; ++i) StepsOfFrame(50);
  Frame(20);  // owed time left for the next frame
  // These values differ from the start values of the fakes. With equal ones, a reader that dropped
  // a value would still produce the same bytes.
  campaign.currentIndex = 7;
  Arrivals().recordValue = 5;
  game->AddKeyboardZoom(-3);
  game->SetDeferredCampaignStart(9, true);
  tx_shadow_object.SetInt(32);
  tx_shadow_terrain.SetInt(256);
  GetMissionConditions()->AddPositive();
  game->AddAircraftTarget(OstVector_cl(1.0f, 2.0f, 3.0f));
  game->AddAircraftTarget(OstVector_cl(-4.0f, 5.5f, 6.0f));
  game->SetAircraftTargeting(true);
  game->SetMapName("mod:/maps/demo/harbour.txm");
  camera.enables[0] = false;
  camera.enables[2] = false;
  game->SetFocusedUnitId(42);
  game->SetInteractionLocked(true);
  screens.tickerValue = 11;
  screens.browserDisabled = true;
  // Two of the four screens sleep, so a reader that treats all alike is caught.
  screens.asleep[GameInterfaceServices::kInfobar] = true;
  screens.asleep[GameInterfaceServices::kMapScreen] = true;
  physics.steps = 1234;
  const int cursor = game->GetFireCursorId();
  // The cursor stands in the middle of the twelve fires, so neither a restart at the first fire
  // nor "none" can pass for a restored cursor.
  ASSERT_EQ(cursor, fires[6]);
  const std::string first = WriteRecord(kRecordVersion);
  ASSERT_TRUE(recordWritten);

  // Everything the record holds goes back to its start in a new Game.
  DeleteGame();
  // The campaign, camera, physics, console variables and mission conditions live outside the Game,
  // so deleting it does not reset them. Each has to be put back by hand, or its old value would
  // look like a restored one.
  campaign.currentIndex = 0;
  tx_shadow_object.SetInt(64);
  tx_shadow_terrain.SetInt(128);
  GetMissionConditions()->Clear();
  camera.enables[0] = camera.enables[2] = true;
  // Assigning a fresh object keeps the address, so the pointer registered in SetUp stays valid.
  screens = game_test::FakeScreens();
  physics.steps = 0;
  MakeGame();
  // Drops the events of the setup, so the counts below belong to the read alone.
  EventLog().clear();
  ASSERT_TRUE(ReadRecord(kRecordVersion));
  // This write replaces the file, but the first record is held in memory for the comparison.
  EXPECT_EQ(WriteRecord(kRecordVersion), first);

  EXPECT_EQ(Count("start script mod:/scripts/game/mission/m01.script"), 1);
  // A new RecordingMission starts with 0, so 77 can only come from the mission's own record, read
  // after the script was started again.
  EXPECT_EQ(static_cast<RecordingMission*>(game->GetMission())->recordValue, 77);
  EXPECT_EQ(game->GetFireCursorId(), cursor);
  EXPECT_EQ(game->GetClock().GetStepCount(), 7);
  EXPECT_EQ(physics.steps, 1234u);
  EXPECT_EQ(tx_shadow_object.GetInt(), 32);
  EXPECT_EQ(GetMissionConditions()->GetPositive().GetCount(), 1);
  EXPECT_EQ(game->GetAircraftTargets().size(), 2u);
  EXPECT_FALSE(camera.enables[0]);
  // Each event must come exactly once, so a repeated call fails too. Sleep 1 and Sleep 3 are the
  // two screens set asleep above, with none for the other two. The objectives and tips keys carry
  // 07 from the stored campaign index 7, although the script is m01.
  for (const char* event :
       {"screens ResetInterfaceScreens", "screens HighlightNew off", "physics Start",
        "screens Sleep 1", "screens Sleep 3", "screens BrowserDisabled 1", "objectives ID_07",
        "tips M07_TIPS", "input RegisterInputActions"})
    EXPECT_EQ(Count(event), 1) << event;
  // The whole log is compared, so an extra line or another order fails as well.
  EXPECT_EQ(stream.logged,
            (std::vector<std::string>{
                "Game->SerializeFrom() begin", "Game->SerializeFrom() LoadMission",
                "Game->SerializeFrom() LoadMission end", "Game->SerializeFrom() end"}));
}

// The older layout lacks the browser flag and the four sleep flags. Reading it must neither expect
// those bytes nor call the setters.
TEST_F(GameRecordTest, AnOlderRecordWithoutTheScreenStatesLeavesTheirResetStates) {
  game->PrepareMission("");
  screens.browserDisabled = true;
  screens.asleep[GameInterfaceServices::kRadar] = true;
  const std::string current = WriteRecord(kRecordVersion);
  // Written second on purpose: both writes go to the same file, and the read below needs the older
  // layout in it.
  const std::string old = WriteRecord(kOldRecordVersion);
  // One browser flag and four sleep flags at one byte each make the difference.
  EXPECT_EQ(current.size(), old.size() + 5);  // five bools
  // The fakes start with all flags off, so a flag that is on after the read would have come from
  // the reader.
  screens = game_test::FakeScreens();
  EventLog().clear();
  ASSERT_TRUE(ReadRecord(kOldRecordVersion));
  EXPECT_EQ(Count("screens ResetInterfaceScreens"), 1);
  // Neither value may be noted, which shows that the setter was not called at all and not merely
  // called with the default.
  EXPECT_EQ(Count("screens BrowserDisabled 1"), 0);
  EXPECT_EQ(Count("screens BrowserDisabled 0"), 0);
  for (bool asleep : screens.asleep) EXPECT_FALSE(asleep);
}

// Reads one record twice, with the fire present and then removed, so the only difference between
// the two results is whether the stored id still finds a fire.
TEST_F(GameRecordTest, AFireCursorWhoseFireObjectIsGoneRestoresAsNone) {
  std::vector<int> fires;
  for (int i = 0; i < 12; ++i) fires.push_back(AddFire()->GetID());
  game->PrepareMission("");
  game->ResetCounters();
  Frame(0);
  for (int i = 0; i < 5; ++i) StepsOfFrame(50);
  ASSERT_EQ(game->GetFireCursorId(), fires[2]);
  WriteRecord(kRecordVersion);
  ASSERT_TRUE(ReadRecord(kRecordVersion));
  EXPECT_EQ(game->GetFireCursorId(), fires[2]);
  scene.RemoveActor(scene.GetFireObject(fires[2]));
  // The file still names the removed fire. The read succeeds all the same and gives -1, the value
  // for no cursor.
  ASSERT_TRUE(ReadRecord(kRecordVersion));
  EXPECT_EQ(game->GetFireCursorId(), -1);
}

// The record is taken in the middle of a fade, yet a new Game comes back in the requested state,
// one stage earlier, so the fade runs again from its beginning and not from the 100 ms already
// shown.
TEST_F(GameRecordTest, ASaveDuringAFadeRestartsTheFade) {
  for (bool fadeOut : {true, false}) {
    SCOPED_TRACE(fadeOut ? "fade-out" : "fade-in");
    DeleteGame();
    MakeGame();
    game->PrepareMission("");
    Frame(0);
    if (fadeOut) {
      game->StartFadeOut();
    } else {
      game->StartFadeIn();
    }
    // The request becomes a running fade only once a frame has been ticked.
    Frame(100);
    ASSERT_EQ(game->GetFadeState(), fadeOut ? Game::kFadingOut : Game::kFadingIn);
    WriteRecord(kRecordVersion);
    DeleteGame();
    MakeGame();
    ASSERT_TRUE(ReadRecord(kRecordVersion));
    EXPECT_EQ(game->GetFadeState(), fadeOut ? Game::kFadeOutRequested : Game::kFadeInRequested);
  }
  // Without a fade the mask is hidden.
  DeleteGame();
  MakeGame();
  // Shown by hand with no fade under way. The same Game then reads the record, so it is the read
  // that hides the mask.
  game->GetBlackMask()->SetVis(true);
  WriteRecord(kRecordVersion);
  ASSERT_TRUE(ReadRecord(kRecordVersion));
  EXPECT_FALSE(game->GetBlackMask()->IsVisible());
}

// Fails one embedded record at a time. The expected counts follow the order in the stream, which
// is mission, squad arrivals, message ticker: a failure in one must keep the later ones from being
// touched, in writing as in reading.
TEST_F(GameRecordTest, AFailingEmbeddedRecordFailsBothWaysAtOnce) {
  enum Part { kMission, kArrivals, kTicker };
  const std::pair<Part, const char*> parts[] = {
      {kMission, "mission"}, {kArrivals, "squad arrivals"}, {kTicker, "message ticker"}};
  for (const auto& [part, why] : parts) {
    SCOPED_TRACE(why);
    // A failed read leaves the Game partly filled, so each round prepares its mission anew.
    game->PrepareMission("mod:/scripts/game/mission/m01.script");
    start.failRecords = false;
    RecordingArrivals::failRecord = false;
    screens.failTicker = false;
    const std::string whole = WriteRecord(kRecordVersion);
    ASSERT_TRUE(recordWritten);

    // The write uses the mission that already exists, so its own flag is set; the read below makes
    // a new one and needs the flag in FakeStart.
    static_cast<RecordingMission*>(game->GetMission())->failRecord = part == kMission;
    RecordingArrivals::failRecord = part == kArrivals;
    screens.failTicker = part == kTicker;
    const std::string cut = WriteRecord(kRecordVersion);
    EXPECT_FALSE(recordWritten);
    EXPECT_LT(cut.size(), whole.size());  // nothing after the failing part

    // Reading the whole record stops at the same part.
    dir.Write("record.bin", whole);
    start.failRecords = part == kMission;
    EventLog().clear();
    stream.logged.clear();
    EXPECT_FALSE(ReadRecord(kRecordVersion));
    EXPECT_EQ(Count("arrivals SerializeFrom"), part == kMission ? 0 : 1);
    // Read only when both the mission and the arrivals succeeded, so a failure of either leaves 0.
    EXPECT_EQ(Count("ticker SerializeFrom"), part == kTicker ? 1 : 0);
    // The input actions are registered after all three parts, so no round gets that far.
    EXPECT_EQ(Count("input RegisterInputActions"), 0);
    EXPECT_EQ(stream.logged.back(), part == kMission ? "Game->SerializeFrom() LoadMission"
                                                     : "Game->SerializeFrom() LoadMission end");
    // Cleared at the end of the round because the next round's PrepareMission starts its mission
    // before the resets at the top.
    start.failRecords = false;
    RecordingArrivals::failRecord = false;
    screens.failTicker = false;
  }
}

// The picture's name is the map's name with .dds in place of .txm. A map whose device or file does
// not qualify only goes without a picture; the record itself still reads successfully.
TEST_F(GameRecordTest, TheMapPictureComesOnlyFromADeviceThatKeepsItInside) {
  dir.Write("base/maps/demo/harbour.dds", "picture");
  // This picture exists on disk, so the two cases that point at it are refused for their path and
  // not for a missing file.
  dir.Write("outside/harbour.dds", "picture");
  struct PictureCase {
    std::string map;
    const char* loaded;
  };
  const PictureCase cases[] = {
      {"mod:/maps/demo/harbour.txm", "radar mod:/maps/demo/harbour.dds"},
      {"mod:/maps/demo/missing.txm", nullptr},
      {"local:" + dir.Host("outside/harbour.txm"), nullptr},
      {dir.Host("outside/harbour.txm"), nullptr},
  };
  game->PrepareMission("");
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.map);
    game->SetMapName(c.map.c_str());
    WriteRecord(kRecordVersion);
    EventLog().clear();
    ASSERT_TRUE(ReadRecord(kRecordVersion));
    int radar = 0;
    // Searching from position 0 only makes this a prefix test, so any other picture than the
    // expected one is counted too.
    for (const std::string& event : EventLog()) radar += event.rfind("radar ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(radar, c.loaded != nullptr ? 1 : 0);
    if (c.loaded != nullptr) {
      EXPECT_EQ(Count(c.loaded), 1);
    }
  }
}

// The accepted names show that letter case, backslashes, subfolders and a missing slash after the
// device do not matter. The refused ones leave the mission folder, name no file in it, hold a
// second colon or use another device or none.
TEST_F(GameRecordTest, AStoredMissionScriptStartsOnlyFromTheModsMissionsOrTheCampaign) {
  struct ScriptCase {
    const char* name;
    bool starts;
  };
  const ScriptCase cases[] = {
      {"mod:/scripts/game/mission/m01.script", true},
      {"MOD:\\Scripts\\Game\\Mission\\sub\\m02.script", true},
      {"mod:scripts/game/mission/m03.script", true},
      {"mod:/campaign/final.script", true},  // the campaign names it
      {"base:/scripts/x.script", false},
      {"mod:/scripts/game/mission/../../x.script", false},
      {"mod:/scripts/game/mission/..\\x.script", false},
      {"mod:/scripts/game/mission/", false},
      {"mod:/scripts/game/mission/c:x.script", false},
      {"local:/tmp/scripts/game/mission/x.script", false},
      {"/scripts/game/mission/x.script", false},
  };
  start.plain = true;  // the missions keep empty records
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    game->PrepareMission(c.name);
    WriteRecord(kRecordVersion);
    // PrepareMission has already started the script once without this rule, so its event must go
    // before the read is counted.
    EventLog().clear();
    console.lines.clear();
    // A refused name does not fail the record: a mission exists afterwards, only with an empty
    // script name.
    ASSERT_TRUE(ReadRecord(kRecordVersion));
    // The name reaches the start exactly as stored, with its own letter case and slashes.
    EXPECT_EQ(Count(std::string("start script ") + c.name), c.starts ? 1 : 0);
    EXPECT_NE(game->GetMission(), nullptr);
    EXPECT_STREQ(game->GetMissionScriptName().GetText(), c.starts ? c.name : "");
    const std::string refusal = std::string("?Game->SerializeFrom(): mission script '") + c.name +
                                "' refused; the mission goes on without a script";
    EXPECT_EQ(console.Count(refusal), c.starts ? 0 : 1);
  }
}

// Overwrites the count in front of the stored targets with huge values. The reader has to compare
// it with the bytes left before it makes room or adds a target.
TEST_F(GameRecordTest, AnAircraftTargetCountBeyondTheBytesLeftFailsTheRecord) {
  game->PrepareMission("");
  // Three uncommon numbers, so that their bytes can be found in the record.
  const OstVector_cl marker(1234.5f, 2345.5f, 3456.5f);
  game->AddAircraftTarget(marker);
  std::string bytes = WriteRecord(kRecordVersion);
  char pattern[12];
  std::memcpy(pattern, &marker, sizeof pattern);
  // The length is passed because the floats contain zero bytes, at which a plain C string would
  // end. The count sits in the four bytes just before the first target.
  const size_t at = bytes.find(std::string(pattern, sizeof pattern));
  ASSERT_NE(at, std::string::npos);
  // At 12 bytes a target, 0x40000000 targets need 0x300000000 bytes, whose low 32 bits are 0, so a
  // 32-bit product would seem to fit. 0xFFFFFFFF becomes -1 when taken as signed.
  for (uint32_t count : {0x40000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    std::memcpy(&bytes[at - 4], &count, 4);
    dir.Write("record.bin", bytes);
    // A new Game has no targets of its own, so an empty list afterwards means that none was added.
    DeleteGame();
    MakeGame();
    EXPECT_FALSE(ReadRecord(kRecordVersion));
    EXPECT_TRUE(game->GetAircraftTargets().empty());
  }
}

// --- Quick save, quick load and autosave ---

class QuickSaveTest : public GameFilesFixture {
 protected:
  // An empty name means no active mod, and saves then go to the per-user folder.
  void UseMod(const char* name) { BLGetFileSettings().mod = name; }
  bool Exists(const std::string& rel) const { return dir.Exists(rel); }
  std::u16string CommentOf(const std::string& rel) {
    auto header = std::make_unique<SaveGameHeader>();
    EXPECT_TRUE(ReadSaveGameHeader(("local:" + dir.Host(rel)).c_str(), header.get()));
    return header->comment;
  }
  // Counts whole lines only; the log belongs to the fixture and survives a change of Game, so
  // tests clear it where they start counting.
  int Logged(const char* text) const {
    int count = 0;
    for (const std::string& line : stream.logged) count += line == text ? 1 : 0;
    return count;
  }
  std::string HelpText() const {
    std::string text;
    // Keeps the low byte of each UTF-16 unit, which is exact for the ASCII texts compared here.
    for (const char16_t* p = game->GetHelpText().GetText(); *p != 0; ++p)
      text.push_back(static_cast<char>(*p));
    return text;
  }
};

// Each round breaks one condition and leaves the others met, so every refusal is shown to work
// alone. Silent means no folder, no log line and no help text.
TEST_F(QuickSaveTest, TheKeysAreRefusedSilentlyOutsideAPlainRunningMission) {
  UseMod("demo");
  enum Refusal { kRelease, kFreePlay, kTutorial, kNoMission, kLocked };
  const std::pair<Refusal, const char*> refusals[] = {{kRelease, "the key's release"},
                                                      {kFreePlay, "free play"},
                                                      {kTutorial, "a tutorial"},
                                                      {kNoMission, "no mission"},
                                                      {kLocked, "interaction locked"}};
  for (const auto& [refusal, why] : refusals) {
    SCOPED_TRACE(why);
    DeleteGame();
    MakeGame();
    // The mission is a plain recording one unless the case asks for a tutorial or for none at all.
    if (refusal != kNoMission) GiveMission()->tutorial = refusal == kTutorial;
    game->SetFreePlay(refusal == kFreePlay);
    game->SetInteractionLocked(refusal == kLocked);
    const float key = refusal == kRelease ? -1.0f : 1.0f;
    game->SaveGameAction(key);
    game->LoadGameAction(key);
    EXPECT_FALSE(Exists("mods/demo/Save"));
    // The log is not cleared between rounds, so a line from any earlier round would show here too.
    EXPECT_TRUE(stream.logged.empty());
    EXPECT_EQ(game->GetHelpTime(), 0.0f);
  }
}

// Three different focus ids tell the states apart: 41 in the first save, 42 in the second and 5 at
// the time of loading. Getting 42 back proves that the second save replaced the first and that the
// load really changed the Game.
TEST_F(QuickSaveTest, F5WritesTheSaveFolderOfTheModOrOfTheUserAndF9ReadsItBack) {
  struct PlaceCase {
    const char* mod;
    const char* file;
  };
  for (const PlaceCase& c :
       {PlaceCase{"demo", "mods/demo/Save/quicksave.txs"}, PlaceCase{"", "save/quicksave.txs"}}) {
    SCOPED_TRACE(c.file);
    UseMod(c.mod);
    DeleteGame();
    MakeGame();
    game->PrepareMission("");
    stream.logged.clear();
    ASSERT_FALSE(Exists(c.file));
    game->SetFocusedUnitId(41);
    game->SaveGameAction(1.0f);
    ASSERT_TRUE(Exists(c.file));  // its folder made
    EXPECT_EQ(HelpText(), "Quicksave!");
    EXPECT_FLOAT_EQ(game->GetHelpTime(), 2.0f);
    // A second save replaces the first.
    game->SetFocusedUnitId(42);
    game->SaveGameAction(1.0f);
    EXPECT_EQ(CommentOf(c.file), u"Quicksave unknown mission (0:00)");
    // The save is written under this temporary name first, so none may remain after a success.
    EXPECT_FALSE(Exists(std::string(c.file) + ".tmp"));
    EXPECT_FALSE(Exists("base/Save"));
    EXPECT_EQ(Logged("couldnt save game!"), 0);

    game->SetFocusedUnitId(5);
    game->LoadGameAction(1.0f);
    EXPECT_EQ(Logged("couldnt load game!"), 0);
    EXPECT_EQ(Logged("Game->SerializeFrom() end"), 1);
    EXPECT_EQ(game->GetFocusedUnitId(), 42);
  }
}

TEST_F(QuickSaveTest, UnderAModWithoutItsOwnQuickSaveF9RefusesAndTheSceneStays) {
  game->PrepareMission("");
  // A quick save of the base data, which the mod device would fall back to.
  dir.MakeDirs("base/Save");
  // Made before the mod is chosen, and as a real save, so only the missing file of the mod can be
  // the reason for the refusal.
  ASSERT_TRUE(::SaveGame("base:Save/quicksave.txs", u"base"));
  UseMod("demo");
  // Added after the base save, so loading that save would lose this fire. Finding it later shows
  // that the refusal came before the scene was touched.
  const int fire = AddFire()->GetID();
  stream.logged.clear();
  game->LoadGameAction(1.0f);
  EXPECT_EQ(Logged("couldnt load game!"), 1);
  EXPECT_EQ(Logged("Game->SerializeFrom() begin"), 0);
  EXPECT_NE(scene.GetFireObject(fire), nullptr);
  // The mod's own quick save is read.
  game->SaveGameAction(1.0f);
  ASSERT_TRUE(Exists("mods/demo/Save/quicksave.txs"));
  game->LoadGameAction(1.0f);
  EXPECT_EQ(Logged("Game->SerializeFrom() end"), 1);
}

// Both cases stop the temporary file from being made. The older save must keep its content, which
// a writer working directly on the final file would have changed.
TEST_F(QuickSaveTest, AQuickSaveThatCannotBeWrittenSaysSo) {
  UseMod("demo");
  game->PrepareMission("");
  dir.Write("mods/demo/Save/quicksave.txs", "older");
  struct BlockCase {
    const char* why;
    bool readOnlyFolder;
  };
  const BlockCase cases[] = {{"the folder is read-only", true},
                             {"a folder holds the temporary name", false}};
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.readOnlyFolder) {
      if (geteuid() == 0) continue;  // permission bits do not stop root; the next case does
      // Without write permission on the folder no new file can be created in it, though the
      // existing file could still be opened for writing.
      std::filesystem::permissions(dir.Host("mods/demo/Save"), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    } else {
      // A file cannot be opened for writing under a name a folder holds. The folder stays, so this
      // case comes last.
      dir.MakeDirs("mods/demo/Save/quicksave.txs.tmp");
    }
    stream.logged.clear();
    game->SaveGameAction(1.0f);
    EXPECT_EQ(Logged("couldnt save game!"), 1);
    EXPECT_EQ(HelpText(), "Quicksave failed!");
    EXPECT_FLOAT_EQ(game->GetHelpTime(), 2.0f);
    EXPECT_EQ(dir.Read("mods/demo/Save/quicksave.txs"), "older");
    // Gives the permission back, which the next case needs to make its folder. It changes nothing
    // where it was not taken away.
    std::filesystem::permissions(dir.Host("mods/demo/Save"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }
}

// Six steps under the lock outlast the countdown without a save, and the first step after
// unlocking saves at once, so an expired countdown waits for the lock and does not start over.
TEST_F(QuickSaveTest, AutosaveWaitsForTheLockAndRetriesAfterItsIntervalWhenItFails) {
  ConsoleVarScope autosave(tx_autosave, 1.0f);
  ConsoleVarScope interval(tx_autosave_time, 0.1f);
  // The Game is made again so that it starts with the two settings above.
  DeleteGame();
  MakeGame();
  GiveMission();
  game->SetInteractionLocked(true);
  Frame(0);
  // The countdown falls by the last step's length: below 0 at the 4th step.
  for (int i = 0; i < 6; ++i) StepsOfFrame(50);
  EXPECT_FALSE(Exists("save/autosave.txs"));
  game->SetInteractionLocked(false);
  StepsOfFrame(50);
  ASSERT_TRUE(Exists("save/autosave.txs"));
  EXPECT_EQ(CommentOf("save/autosave.txs"), u"Autosave unknown mission (0:00)");

  // A failed autosave is logged; the next try waits for the interval again.
  dir.MakeDirs("save/autosave.txs.tmp");
  stream.logged.clear();
  std::vector<int> failures;
  for (int i = 0; i < 6; ++i) {
    StepsOfFrame(50);
    failures.push_back(Logged("couldnt save game!"));
  }
  // From 0.1 the steps of 0.05 s lead to 0.05, 0 and -0.05, and only a value below 0 triggers. The
  // tries therefore fall on the third and sixth step, and a failed one starts the interval again
  // instead of retrying at every step.
  EXPECT_EQ(failures, (std::vector<int>{0, 0, 1, 1, 1, 2}));
}

}  // namespace
