// Free play's tick: nothing before the wait, the boost until the first
// incident, one start per tick at most, the noon earning, the refund of a
// squad vehicle leaving, the cheats and the industry sites.
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/GameFreeplay.h"
#include "Game/game/GameVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "world/mapactors/ETrigger.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The script of one event kind. It lives in the fake services and not in the event, so a test can
// change it after Begin has built the events, and attempts can be read from outside. With the
// default frequency of 0 a kind is not drawn, so a test sets only the kinds it wants.
struct EventScript {
  float frequency = 0.0f;
  bool starts = true;
  int attempts = 0;
};

// Holds a reference into FakeFreeplayServices::scripts, so the services must outlive the free play
// that owns the events. The fixture sees to this by resetting freeplay first in TearDown.
class ScriptedEvent : public EFPEvent {
 public:
  ScriptedEvent(int kind, EventScript& script) : EFPEvent(kind), m_script(script) {}
  float GetFrequency(const EFreeplay&) const override { return m_script.frequency; }
  bool TryStart(EFreeplay&, OstVector_cl& position) override {
    ++m_script.attempts;
    position = OstVector_cl(static_cast<float>(GetKind()), 2.0f, 3.0f);
    return m_script.starts;
  }

 private:
  EventScript& m_script;
};

class FakeFreeplayServices : public EFreeplayServices {
 public:
  std::unique_ptr<EFPEvent> MakeEvent(int kind) override {
    // The kind is used as an index without a check, so it must lie from 0 to kFPEventKinds - 1.
    return std::make_unique<ScriptedEvent>(kind, scripts[kind]);
  }
  // A constant clock gives the same seed in each run, so the draws repeat and the bounds on random
  // counts below do not fail now and then.
  uint32_t GetSystemTicks() const override { return 1234; }
  void PlayTrack(const char* track, int level) override {
    tracks.push_back(std::string(track) + ":" + std::to_string(level));
  }
  float GetTrackTimeLeft() const override { return trackLeft; }
  void RefreshBudget() override { ++budgetRefreshes; }
  void ShowEarning(int amount) override { earnings.push_back(amount); }
  void ShowIncident(const char* textId, int, int, const OstVector_cl&) override {
    incidents.push_back(textId);
  }
  std::vector<EFreeplayContamination> FindContaminations() override { return sites; }
  void SetContaminationActive(const EFreeplayContamination& site, bool active) override {
    leaks.emplace_back(site.house, active);
  }
  // The map burning answers two questions: a key that is present means that the house exists, and
  // its value says whether it burns. A house entered with false therefore exists without a fire.
  bool HouseExists(int house) const override { return burning.count(house) != 0; }
  bool IsHouseBurning(int house) const override {
    const auto it = burning.find(house);
    return it != burning.end() && it->second;
  }
  bool ContaminatePeopleIn(int trigger) override {
    contaminated.push_back(trigger);
    return true;
  }
  int GetSquadPrice(EGenericObject*) const override { return price; }

  EventScript scripts[kFPEventKinds];
  // Long enough that a raised music level stays pending; a test lowers it to let the piece end.
  float trackLeft = 10.0f;
  int budgetRefreshes = 0;
  // A price of -1 stands for a vehicle that the catalogue does not have.
  int price = -1;
  std::vector<std::string> tracks;
  std::vector<int> earnings;
  std::vector<std::string> incidents;
  std::vector<EFreeplayContamination> sites;
  std::map<int, bool> burning;
  std::vector<std::pair<int, bool>> leaks;
  std::vector<int> contaminated;
};

// Puts a fake console, fake services and an empty scene in place of the globals that free play
// looks up. Each test then calls Begin itself, because some of them must prepare sites or the
// challenge flag first.
class FreeplayMissionTest : public testing::Test {
 protected:
  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EFreeplayServices::Set(&services);
    EMissionBudget::SetCurrent(nullptr);
    EScene::SetInstance(&scene);
    // The console variable is global, and the tests and free play both change it, so its value is
    // kept here and put back in TearDown.
    music = tx_musiclevel.m_floatValue;
  }
  void TearDown() override {
    // Free play goes first, while the services, the scene and the console it was begun with are
    // still installed.
    freeplay.reset();
    tx_musiclevel = music;
    cheat_mastermode = false;
    EMissionBudget::SetCurrent(nullptr);
    EFreeplayServices::Set(nullptr);
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
  }
  // Free play begun on the scene with the file's defaults (it cannot be
  // read here; the seed is the fake clock's).
  void Begin(bool challenge = false) {
    freeplay = std::make_unique<EFreeplay>();
    freeplay->Begin(challenge);
  }
  void Ticks(int count) {
    // One Update is one tick of a twentieth of a second: 100 ticks are the 5 s of the initial
    // wait.
    for (int i = 0; i < count; ++i) freeplay->Update();
  }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  FakeFreeplayServices services;
  float music = 0.0f;
  EScene scene;
  std::unique_ptr<EFreeplay> freeplay;
};

TEST_F(FreeplayMissionTest, BeginSetsTheBudgetTheClockTheTrackAndACleanRecord) {
  Begin();
  EXPECT_EQ(EFreeplay::GetInstance(), freeplay.get());
  EXPECT_EQ(freeplay->GetMoney(), 100000);
  EXPECT_EQ(scene.GetTimeOfDay().hours, 6);
  ASSERT_EQ(services.tracks.size(), 1u);
  EXPECT_EQ(services.tracks[0], "freeplay:0");
  EXPECT_TRUE(freeplay->HasCleanRecord());
  EXPECT_EQ(freeplay->GetReloadCount(), 1);
  EXPECT_EQ(freeplay->GetEvents().size(), static_cast<size_t>(kFPEventKinds));
  EXPECT_EQ(freeplay->GetEvents()[0]->GetKind(), kFPFireByDroppedCigarette);
  EXPECT_EQ(freeplay->GetEvents()[4]->GetKind(), kFPGasExplosion);
  EXPECT_EQ(freeplay->GetEvents()[13]->GetKind(), kFPCarTheft);
  // -1 means that the prototype is not in the base list at all. A listed one without a count has 0
  // instead.
  EXPECT_EQ(freeplay->GetBaseVehicleCount("mod:Prototypes/Vehicles/engine.txp"), -1);
  freeplay.reset();
  EXPECT_EQ(EFreeplay::GetInstance(), nullptr);
}

TEST_F(FreeplayMissionTest, TheClockRunsAtDayOrNightSpeedTimesTheFactor) {
  Begin();
  // The base speed is 24 by day and 48 by night, so a factor of 2 gives 48 at the starting hour of
  // 6 and 96 at 22:00.
  freeplay->GetParameters().timeSpeedFactor = 2.0f;
  Ticks(1);
  EXPECT_EQ(scene.GetTimeOfDay().speed, 48);
  scene.SetTime(22, 0, 0);
  Ticks(1);
  EXPECT_EQ(scene.GetTimeOfDay().speed, 96);
}

TEST_F(FreeplayMissionTest, NoIncidentBeforeTheWaitThenOneAtOnce) {
  Begin();
  services.scripts[kFPRandomFire].frequency = 1e9f;  // certain
  Ticks(99);                                         // 4.95 s of 5
  EXPECT_EQ(services.scripts[kFPRandomFire].attempts, 0);
  Ticks(1);
  EXPECT_EQ(services.scripts[kFPRandomFire].attempts, 1);
  ASSERT_EQ(services.incidents.size(), 1u);
  EXPECT_EQ(services.incidents[0], "ID_FREEPLAY_EVENT_RANDOMFIRE");
  EXPECT_EQ(freeplay->GetEventsStarted(), 1);
  // The first incident asks for level 0.1, which stays pending because the fake piece still has 10
  // s left.
  EXPECT_FLOAT_EQ(freeplay->GetPendingMusicLevel(), 0.1f);
}

TEST_F(FreeplayMissionTest, CertainEventsStillStartOnlyOneIncidentPerTick) {
  Begin();
  for (int kind : {kFPRandomFire, kFPHeartAttack, kFPMurderer})
    services.scripts[kind].frequency = 1e9f;
  Ticks(100);
  EXPECT_EQ(services.incidents.size(), 1u);
  // The first incident came on tick 100, the first one after the wait. Fifty more ticks with
  // certain events add one each, which makes 51.
  Ticks(50);
  EXPECT_EQ(services.incidents.size(), 51u);
  const int attempts = services.scripts[kFPRandomFire].attempts +
                       services.scripts[kFPHeartAttack].attempts +
                       services.scripts[kFPMurderer].attempts;
  // Each scripted event starts when it is tried, so attempts must equal incidents. A higher sum
  // would mean that a tick went on trying after a start.
  EXPECT_EQ(attempts, 51);
  // Chosen at random among them: each came at least once.
  EXPECT_GT(services.scripts[kFPRandomFire].attempts, 0);
  EXPECT_GT(services.scripts[kFPHeartAttack].attempts, 0);
  EXPECT_GT(services.scripts[kFPMurderer].attempts, 0);
}

TEST_F(FreeplayMissionTest, WhenEveryCandidateFailsTheTickEndsWithoutAnIncident) {
  Begin();
  for (int kind : {kFPRandomFire, kFPHeartAttack}) {
    services.scripts[kind].frequency = 1e9f;
    services.scripts[kind].starts = false;
  }
  // Only the hundredth tick draws. Both events are certain and both refuse, so one attempt each
  // shows that the tick passes on to the next candidate and does not try a failed one again.
  Ticks(100);
  EXPECT_EQ(services.scripts[kFPRandomFire].attempts, 1);
  EXPECT_EQ(services.scripts[kFPHeartAttack].attempts, 1);
  EXPECT_TRUE(services.incidents.empty());
  EXPECT_EQ(freeplay->GetEventsStarted(), 0);
}

TEST_F(FreeplayMissionTest, TheGasExplosionIsNeverFirstAndTheBoostHoldsUntilTheFirstIncident) {
  Begin();
  services.scripts[kFPGasExplosion].frequency = 1e9f;
  // 200 of these ticks lie after the wait, and a certain event would have been tried in the first
  // of them if it were allowed to come first.
  Ticks(300);
  EXPECT_EQ(services.scripts[kFPGasExplosion].attempts, 0);

  // A chance of 6/600 x 1/20 x the boost of 10 per tick: 1/200. Without
  // the boost, ten times rarer.
  services.scripts[kFPHeartAttack].frequency = 6.0f;
  int ticks = 0;
  while (freeplay->GetEventsStarted() == 0 && ticks < 100000) {
    freeplay->Update();
    ++ticks;
  }
  ASSERT_EQ(freeplay->GetEventsStarted(), 1);
  // The mean wait is 200 ticks with the boost and 2000 without it, so this bound leaves ten times
  // the boosted mean.
  EXPECT_LT(ticks, 2000);
  const int gasBefore = services.scripts[kFPGasExplosion].attempts;
  // One incident has started, so the gas explosion may now be drawn, and being certain it is tried
  // on the very next tick.
  Ticks(1);
  EXPECT_EQ(services.scripts[kFPGasExplosion].attempts, gasBefore + 1);

  // Switched off again so that the count below holds heart attacks alone.
  services.scripts[kFPGasExplosion].frequency = 0.0f;
  const int started = freeplay->GetEventsStarted();
  Ticks(12000);  // 6 expected incidents without the boost
  const int later = freeplay->GetEventsStarted() - started;
  EXPECT_GT(later, 1);
  // At 1/2000 per tick, 12000 ticks give about 6 incidents; with the boost still on they would
  // give about 60. The bound of 20 separates the two.
  EXPECT_LT(later, 20);
}

TEST_F(FreeplayMissionTest, TheChallengeFactorGrowsWithGameTime) {
  Begin(true);
  EXPECT_TRUE(freeplay->IsChallenge());
  Ticks(100 + 20 * 60);  // a minute after the wait
  // If the time were counted from Begin, 65 s would give about 1.054 at this rate, which the
  // tolerance of 0.001 rejects.
  EXPECT_NEAR(freeplay->GetChallengeFactor(), 1.05f, 0.001f);
}

TEST_F(FreeplayMissionTest, TheEarningComesAtNoonUpToTheMaximum) {
  Begin();
  // The earning belongs to the tick that sees noon arrive, so the test first ticks just before
  // noon and then sets the clock to 12:00.
  scene.SetTime(11, 59, 0);
  Ticks(2);
  EXPECT_TRUE(services.earnings.empty());
  scene.SetTime(12, 0, 0);
  Ticks(1);
  ASSERT_EQ(services.earnings.size(), 1u);
  EXPECT_EQ(services.earnings[0], 10000);
  EXPECT_EQ(freeplay->GetMoney(), 110000);

  scene.SetTime(23, 59, 0);  // midnight pays nothing
  Ticks(1);
  scene.SetTime(0, 0, 0);
  Ticks(1);
  EXPECT_EQ(services.earnings.size(), 1u);

  // Only 5000 are missing to the maximum of 200000, so the usual 10000 is cut to that, and the
  // message shows the amount really paid.
  freeplay->SetMoney(195000);
  scene.SetTime(11, 0, 0);
  Ticks(1);
  scene.SetTime(12, 0, 0);
  Ticks(1);
  ASSERT_EQ(services.earnings.size(), 2u);
  EXPECT_EQ(services.earnings[1], 5000);
  EXPECT_EQ(freeplay->GetMoney(), 200000);

  scene.SetTime(11, 0, 0);
  Ticks(1);
  scene.SetTime(12, 0, 0);
  Ticks(1);
  EXPECT_EQ(services.earnings.size(), 2u);  // at the maximum: no message
  EXPECT_EQ(freeplay->GetMoney(), 200000);
}

TEST_F(FreeplayMissionTest, ASquadVehicleLeavingRefundsItsPriceEvenAboveTheMaximum) {
  class Vehicle : public EGenericObject {
   public:
    Vehicle() : EGenericObject(ACTOR_VEHICLE) {}
  } vehicle;
  Begin();
  freeplay->SetMoney(200000);
  // The services answer -1 here, so neither the money nor the budget display is touched. That is
  // why the refreshes at the end are 1 and not 2.
  freeplay->OnMissionLeft(&vehicle);  // not in the catalogue
  EXPECT_EQ(freeplay->GetMoney(), 200000);
  services.price = 1500;
  freeplay->OnMissionLeft(&vehicle);
  // The maximum limits the noon earning only; the refund of 1500 is added in full to the 200000.
  EXPECT_EQ(freeplay->GetMoney(), 201500);
  EXPECT_EQ(services.budgetRefreshes, 1);
}

TEST_F(FreeplayMissionTest, OneCheatTickLeavesTheCleanRecordFalse) {
  Begin();
  Ticks(1);
  EXPECT_TRUE(freeplay->HasCleanRecord());
  cheat_mastermode = true;
  Ticks(1);
  cheat_mastermode = false;
  // The record is not recomputed from the cheat's present state: once lost, it stays lost after
  // the cheat is off.
  Ticks(5);
  EXPECT_FALSE(freeplay->HasCleanRecord());
}

TEST_F(FreeplayMissionTest, ARaisedMusicLevelWaitsForTheEndOfThePiece) {
  Begin();
  tx_musiclevel = 0.5f;
  // The level is 0.5, so music is playing and the raise is only noted. The tick with 10 s left
  // keeps it waiting, and the tick with 0.2 s left applies it and sets the pending level back to
  // 0.
  freeplay->RaiseMusicLevel(0.7f);
  EXPECT_FLOAT_EQ(tx_musiclevel.m_floatValue, 0.5f);
  Ticks(1);
  EXPECT_FLOAT_EQ(tx_musiclevel.m_floatValue, 0.5f);
  services.trackLeft = 0.2f;
  Ticks(1);
  EXPECT_FLOAT_EQ(tx_musiclevel.m_floatValue, 0.7f);
  EXPECT_FLOAT_EQ(freeplay->GetPendingMusicLevel(), 0.0f);
  tx_musiclevel = 0.0f;  // silent: at once
  // No tick follows this call, so RaiseMusicLevel itself must set the level when the music is
  // silent.
  freeplay->RaiseMusicLevel(0.3f);
  EXPECT_FLOAT_EQ(tx_musiclevel.m_floatValue, 0.3f);
}

TEST_F(FreeplayMissionTest, AHouseThatStopsBurningTurnsItsSiteOffAndTheRestWait) {
  // The numbers are the ids of the house, the leak object and the trigger, then the active flag.
  services.sites = {{10, 11, 12, false}, {20, 21, 22, false}};
  services.burning = {{10, false}, {20, false}};
  Begin();
  ASSERT_EQ(services.leaks.size(), 2u);  // both hidden at the start
  services.leaks.clear();
  services.burning[10] = true;
  services.burning[20] = true;
  Ticks(1);
  EXPECT_TRUE(freeplay->GetContaminations()[0].active);
  EXPECT_TRUE(freeplay->GetContaminations()[1].active);
  Ticks(1);
  // The list was not cleared after the first tick, so this exact match also shows that the tick
  // which switches a site on contaminates nobody yet.
  EXPECT_EQ(services.contaminated, (std::vector<int>{12, 22}));

  services.burning[10] = false;
  services.leaks.clear();
  services.contaminated.clear();
  // The tick that switches site 10 off ends there. Site 20 still burns, but its trigger 22 is
  // handled only on the next tick.
  Ticks(1);
  EXPECT_FALSE(freeplay->GetContaminations()[0].active);
  EXPECT_EQ(services.leaks, (std::vector<std::pair<int, bool>>{{10, false}}));
  EXPECT_TRUE(services.contaminated.empty());  // the rest wait a tick
  Ticks(1);
  EXPECT_EQ(services.contaminated, (std::vector<int>{22}));
}

TEST_F(FreeplayMissionTest, TheReloadCommandReadsTheParametersAgain) {
  Begin();
  // A value the defaults do not have, so that its return to 100000 proves a real reading.
  freeplay->GetParameters().startBudget = 5;
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("reloadfreeplayparameters"));
  // Begin counted as the first reading, the command as the second.
  EXPECT_EQ(freeplay->GetReloadCount(), 2);
  EXPECT_EQ(freeplay->GetParameters().startBudget, 100000);
}

// Names match whatever their case. A house or open house makes a site, and the object and trigger
// of the same name are joined to it; without them the site still counts and holds -1 for each.
TEST_F(FreeplayMissionTest, TheSceneSitesAreTheHousesOfTheNameWithTheirObjectAndTrigger) {
  auto add = [&](EActor* actor, const char* name) {
    actor->SetName(name);
    scene.AddActor(actor, false);
    return actor;
  };
  EActor* house = add(new EGenericObject(ACTOR_HOUSE), "Industry_Contam_1");
  EActor* open = add(new EGenericObject(ACTOR_OPEN_HOUSE), "industry_contam_2");
  add(new EGenericObject(ACTOR_HOUSE), "house");
  EActor* leak = add(new EGenericObject(ACTOR_OBJECT), "INDUSTRY_CONTAM_1");
  auto* trigger = static_cast<ETrigger*>(add(new ETrigger, "industry_contam_1"));
  // Switched on beforehand, so that SetContaminationActive with false has a visible effect.
  trigger->SetActive(true);

  // The base class itself is under test here, working on the scene, and not the fixture's fake.
  EFreeplayServices plain;
  std::vector<EFreeplayContamination> sites = plain.FindContaminations();
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0].house, house->GetID());
  EXPECT_EQ(sites[0].object, leak->GetID());
  EXPECT_EQ(sites[0].trigger, trigger->GetID());
  EXPECT_EQ(sites[1].house, open->GetID());
  EXPECT_EQ(sites[1].object, -1);
  EXPECT_EQ(sites[1].trigger, -1);
  plain.SetContaminationActive(sites[0], false);
  EXPECT_FALSE(trigger->IsActive());
  EXPECT_TRUE(plain.HouseExists(house->GetID()));
  EXPECT_FALSE(plain.IsHouseBurning(house->GetID()));
  EXPECT_TRUE(plain.ContaminatePeopleIn(trigger->GetID()));
  // -1 is what a site without a trigger holds, so it must be accepted and answered with false.
  EXPECT_FALSE(plain.ContaminatePeopleIn(-1));
  // The id is taken before Clear, which removes the house from the scene.
  const int houseId = house->GetID();
  scene.Clear();
  EXPECT_FALSE(plain.HouseExists(houseId));
}

TEST_F(FreeplayMissionTest, TheGamesPauseStopsTheWeatherSoundsOfTheFreePlayThatRuns) {
  class PausedSounds : public EFreeplaySoundServices {
   public:
    // The fixed handle 5 shows up again in SetPaused, so the calls can be tied to the loop that
    // was started.
    int StartLoop(const char*, int) override { return 5; }
    void SetPaused(int sound, bool paused) override { calls.emplace_back(sound, paused); }
    std::vector<std::pair<int, bool>> calls;
  } sounds;
  EFreeplaySoundServices::Set(&sounds);
  GameFreeplayServices* game = GameFreeplayServices::Get();
  // The exact list compared at the end would show a call made here.
  game->Pause();  // no free play: nothing
  Begin();
  freeplay->GetParameters().timeZones[0].weather.sound = "mod:Audio/rain.wav";
  Ticks(20 * 8);  // three game minutes at 24 are 7.5 s
  game->Pause();
  game->Resume();
  EXPECT_EQ(sounds.calls, (std::vector<std::pair<int, bool>>{{5, true}, {5, false}}));
  // The sounds object is local to this test, so free play must end before it is taken away.
  // Leaving that to TearDown would let free play outlive it.
  freeplay.reset();
  EFreeplaySoundServices::Set(nullptr);
}

}  // namespace
