// What the mission script drives through the mission: timers, countdown,
// counters and printcounters, objectives, hints, video textures, and the
// rating against the scene's scoring table.
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionServices.h"
#include "game/GameFakes.h"
#include "mission/FakeMissionHost.h"

#include "baselib/console/BLCommand.h"
#include "baselib_test/ConsoleVarScope.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EObjectVars.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;

// A mission that records its timers' firings and may act inside them.
class TimerMission : public EMission {
 public:
  // The first three characters of std::to_string keep one decimal for a time-out below ten: 2.0f
  // gives 2.000000 and is noted as 2.0. The firing is noted before onTimer runs.
  void OnTimer(const char* timer, float timeOutSec) override {
    fired.push_back(std::string(timer) + " " + std::to_string(timeOutSec).substr(0, 3));
    if (onTimer) onTimer(timer);
  }
  void OnCountDownEnded() override { ++countdownEnds; }

  std::vector<std::string> fired;
  std::function<void(const char*)> onTimer;
  int countdownEnds = 0;
};

class MissionStateTest : public mission_test::ConsoleTest {
 protected:
};

// Each whole time-out in the elapsed milliseconds gives one firing: 5000 over 2000 fires twice and
// keeps 1000. With 900 more the timer stands at 1900 and stays quiet, and the last 100 brings it
// to 2000 for the third firing.
TEST_F(MissionStateTest, AnIntervalTimerFiresAsOftenAsTheStepCoversAndKeepsTheRest) {
  TimerMission mission;
  mission.StartIntervalTimer("siren", 2.0f, false);
  mission.GetTimers().Update(mission, 5000, 0);
  EXPECT_EQ(mission.fired, (std::vector<std::string>{"siren 2.0", "siren 2.0"}));
  EXPECT_EQ(mission.GetTimers().Find("siren")->elapsedMs, 1000);
  mission.GetTimers().Update(mission, 900, 0);
  EXPECT_EQ(mission.fired.size(), 2u);
  mission.GetTimers().Update(mission, 100, 0);
  EXPECT_EQ(mission.fired.size(), 3u);
}

// A time-out of 0 uses up no elapsed time when it fires, so firing for as long as time is left
// would never end. The rule is one firing for each update.
TEST_F(MissionStateTest, ATimeOutOfZeroFiresOncePerStep) {
  TimerMission mission;
  mission.StartIntervalTimer("tick", 1.0f, false);
  // ModifyTimeOut adds to the time-out and returns the new value, held at 0 from below: 1.0 - 5.0
  // gives 0.0. Since 0 is a valid result, a name without a timer answers -1.0.
  EXPECT_EQ(mission.GetTimers().ModifyTimeOut("tick", -5.0f), 0.0f);
  for (int step = 1; step <= 3; ++step) {
    mission.GetTimers().Update(mission, 50, 0);
    EXPECT_EQ(static_cast<int>(mission.fired.size()), step);
  }
  EXPECT_EQ(mission.GetTimers().ModifyTimeOut("absent", 1.0f), -1.0f);
}

// The restart drops the 6000 ms already counted and takes the new time-out. If they were kept,
// 6000 + 4000 would fire at the first check; from zero, 4000 is short of 5000 and the next 1000
// reaches it.
TEST_F(MissionStateTest, StartingASingleTimerAgainRestartsItFromZero) {
  TimerMission mission;
  mission.StartSingleTimer("alarm", 10.0f, false);
  mission.GetTimers().Update(mission, 6000, 0);
  mission.StartSingleTimer("alarm", 5.0f, false);
  mission.GetTimers().Update(mission, 4000, 0);
  EXPECT_TRUE(mission.fired.empty());
  mission.GetTimers().Update(mission, 1000, 0);
  EXPECT_EQ(mission.fired, (std::vector<std::string>{"alarm 5.0"}));
  EXPECT_FALSE(mission.GetTimers().TimerIsStarted("alarm"));
  EXPECT_FALSE(mission.GetTimers().TimerIsStarted(nullptr));
}

TEST_F(MissionStateTest, ATimerRestartedInsideItsOwnOnTimerIsActiveAfterTheUpdate) {
  TimerMission mission;
  // Only the firing of siren acts, as later comes through this callback too. With its time-out of
  // 0, later would fire in the same update if that update went on to timers added while it runs.
  mission.onTimer = [&mission](const char* name) {
    if (std::string(name) != "siren") return;
    mission.StartIntervalTimer("siren", 3.0f, false);
    mission.StartSingleTimer("later", 0.0f, false);
  };
  mission.StartIntervalTimer("siren", 1.0f, false);
  // Five time-outs are due, but the restart ends this timer's firing.
  mission.GetTimers().Update(mission, 5000, 0);
  EXPECT_EQ(mission.fired, (std::vector<std::string>{"siren 1.0"}));
  EXPECT_TRUE(mission.GetTimers().TimerIsStarted("siren"));
  EXPECT_EQ(mission.GetTimers().Find("siren")->timeOutMs, 3000);
  EXPECT_EQ(mission.GetTimers().Find("siren")->elapsedMs, 0);
  EXPECT_EQ(mission.GetTimers().GetCount(), 2);
  // The timer made meanwhile fires from the next update on.
  mission.fired.clear();
  mission.GetTimers().Update(mission, 50, 0);
  EXPECT_EQ(mission.fired, (std::vector<std::string>{"later 0.0"}));
}

class SteppedPhysics : public GamePhysicsServices {
 public:
  uint32_t GetStepCounter() const override { return steps; }
  double GetStepSizeSec() const override { return 0.05; }
  uint32_t steps = 0;
};

// Physics time is cut down to whole seconds before it is used. The timer starts at 1000 and sees
// 3000, which meets the 2 s time-out although only 49 steps, or 2.45 s, lie between them.
TEST_F(MissionStateTest, APhysicsTimerCountsWholeSecondsOfPhysicsTime) {
  SteppedPhysics physics;
  GamePhysicsServices::Set(&physics);
  physics.steps = 30;  // 1.5 s: 1000 ms
  EXPECT_EQ(EMission::GetPhysicsTimeMs(), 1000);
  TimerMission mission;
  mission.StartSingleTimer("drop", 2.0f, true);
  physics.steps = 79;  // 3.95 s: 3000 ms, 2000 since the start
  mission.GetTimers().Update(mission, 0, EMission::GetPhysicsTimeMs());
  EXPECT_EQ(mission.fired, (std::vector<std::string>{"drop 2.0"}));
  GamePhysicsServices::Set(nullptr);
}

// Registers itself as the mission's services for as long as it lives. Tests declare it before the
// mission, so the mission is destroyed first.
class RecordingMissionServices : public EMissionServices {
 public:
  RecordingMissionServices() { EMissionServices::Set(this); }
  ~RecordingMissionServices() override { EMissionServices::Set(nullptr); }
  int PlaySample(const char* file) override {
    played.emplace_back(file);
    playing.insert(++lastId);
    return lastId;
  }
  bool IsSamplePlaying(int id) const override { return playing.count(id) != 0; }
  void ShowCountdown(const BLWString& text) override {
    shown.push_back(BLWString(text).ToNarrow().GetText());
  }
  void ShowHint(const BLWString& text) override {
    hints.push_back(BLWString(text).ToNarrow().GetText());
  }
  bool InitVideoTexture(VVideoTexture&, const char* textureName, const char*, bool) override {
    return failing.count(textureName) == 0;
  }

  std::vector<std::string> played;
  std::set<int> playing;
  int lastId = 0;
  std::vector<std::string> shown;
  std::vector<std::string> hints;
  std::set<std::string> failing;
};

// The countdown is kept in ticks, 3600 * 20 = 72000 or 3600 * 30 = 108000, and shown in whole
// seconds. The first update still shows the full hour; one tick later 71999 / 20 = 3599.95 is cut
// down to 00:59:59.
TEST_F(MissionStateTest, AnHourOfCountdownShowsOneHourAtAnyStepRate) {
  RecordingMissionServices services;
  for (const float ticksPerSecond : {20.0f, 30.0f}) {
    SCOPED_TRACE(ticksPerSecond);
    ConsoleVarScope rate(tx_tickspersecond, ticksPerSecond);
    services.shown.clear();
    TimerMission mission;
    EXPECT_EQ(mission.StartCountDown(3600.0f), static_cast<int>(3600 * ticksPerSecond));
    mission.Update();
    mission.Update();
    EXPECT_EQ(services.shown, (std::vector<std::string>{"01:00:00", "00:59:59"}));
    EXPECT_EQ(mission.GetCountDownSeconds(), 3599);
  }
}

// 0.1 s at 20 ticks a second is 2 ticks, so two of the four updates show a text. Those after the
// end neither show anything nor call OnCountDownEnded again.
TEST_F(MissionStateTest, TheCountdownEndsOnceAtZero) {
  RecordingMissionServices services;
  ConsoleVarScope rate(tx_tickspersecond, 20.0f);
  TimerMission mission;
  mission.StartCountDown(0.1f);
  for (int step = 0; step < 4; ++step) mission.Update();
  EXPECT_EQ(mission.countdownEnds, 1);
  EXPECT_FALSE(mission.IsCountDownRunning());
  EXPECT_EQ(services.shown.size(), 2u);
  mission.StartCountDown(1.0f);
  mission.PauseCountDown();
  mission.Update();
  EXPECT_EQ(mission.GetCountDownTicks(), 20);
}

// Counter names compare without case: Hydrants at 2, less 5 under the name hydrants, gives -3, so
// counters may go below zero. Two entries at the end mean that reading absent returned 0 without
// creating a counter.
TEST_F(MissionStateTest, CountersAndPrintcounters) {
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  EXPECT_FALSE(commands->Execute("printcounters"));
  EXPECT_EQ(console.Count("?No mission loaded"), 1);
  EMission mission;
  EXPECT_EQ(mission.GetCounter("absent"), 0);
  EXPECT_EQ(mission.IncCounter("Hydrants", 2), 2);
  EXPECT_EQ(mission.DecCounter("hydrants", 5), -3);
  EXPECT_EQ(mission.SetCounter("Alarms", 9), 9);
  EXPECT_EQ(mission.GetCounters().size(), 2u);
  mission.ResetCounters();
  EXPECT_TRUE(mission.GetCounters().empty());
}

// An empty list counts as accomplished. AllAccomplished turns false as soon as one added objective
// is open, and true again when that objective is removed.
TEST_F(MissionStateTest, ObjectivesNeverAddedCountAsAccomplished) {
  EMission mission;
  EMissionObjectives& objectives = mission.GetObjectives();
  EXPECT_TRUE(objectives.IsAccomplished("OBJ_NONE"));
  EXPECT_TRUE(objectives.AllAccomplished());
  objectives.Add("OBJ_FIRE");
  objectives.SetAccomplished("OBJ_FIRE", true);
  objectives.Add("OBJ_FIRE");  // kept as it is
  EXPECT_TRUE(objectives.IsAccomplished("OBJ_FIRE"));
  objectives.Add("OBJ_RESCUE");
  EXPECT_TRUE(objectives.Has("OBJ_RESCUE"));
  EXPECT_FALSE(objectives.AllAccomplished());
  objectives.Remove("OBJ_RESCUE");
  EXPECT_TRUE(objectives.AllAccomplished());
  EXPECT_TRUE(objectives.GetAll().at("OBJ_FIRE").text == BLWString(u"OBJ_FIRE"));
}

// Each hint's text is shown at once, while its sound waits in a queue as long as an earlier one is
// playing. A null sound file stands for one named after the hint id, and an empty id does nothing.
TEST_F(MissionStateTest, HintsShowTheirTextAndPlayTheirSoundsOneAfterAnother) {
  RecordingMissionServices services;
  EMission mission;
  mission.PlayHint("HINT_HOSE", nullptr);
  mission.PlayHint("HINT_LADDER", "mod:Audio/ladder.wav");
  mission.PlayHint("", nullptr);
  EXPECT_EQ(services.hints, (std::vector<std::string>{"HINT_HOSE", "HINT_LADDER"}));
  EXPECT_EQ(services.played, (std::vector<std::string>{"mod:Audio/FX/Voices/Hints/HINT_HOSE.wav"}));
  mission.Update();
  EXPECT_EQ(services.played.size(), 1u);
  // Ends the first sample, so that the next update may start the ladder sound and take it off the
  // queue.
  services.playing.clear();
  mission.Update();
  EXPECT_EQ(services.played.back(), "mod:Audio/ladder.wav");
  EXPECT_EQ(mission.GetHintQueueLength(), 0u);
}

TEST_F(MissionStateTest, AFifthVideoTextureFailsButReplacingOneDoesNotCount) {
  RecordingMissionServices services;
  EMission mission;
  for (const char* name : {"tv1", "tv2", "tv3", "tv4"})
    EXPECT_TRUE(mission.AddVideoTexture(name, "mod:Video/news.mpg", true)) << name;
  EXPECT_TRUE(mission.AddVideoTexture("tv2", "mod:Video/other.mpg", false));
  EXPECT_FALSE(mission.AddVideoTexture("tv5", "mod:Video/news.mpg", true));
  EXPECT_EQ(console.Count("?EMission: Can't add new VideoTexture. Allowed maximum (4) reached!"),
            1);
  EXPECT_TRUE(mission.RemoveVideoTexture("tv1"));
  EXPECT_FALSE(mission.RemoveVideoTexture("tv1"));
  // Removing tv1 left three textures, so there is room, and the refusal of tv6 comes from the
  // failed set-up. Such a texture is not kept: the count stays 3.
  services.failing = {"tv6"};
  EXPECT_FALSE(mission.AddVideoTexture("tv6", "mod:Video/news.mpg", true));
  EXPECT_EQ(mission.GetVideoTextureCount(), 3);
  EXPECT_FALSE(mission.PlayVideoTexture("absent"));
  EXPECT_FALSE(mission.IsVideoTexturePlaying("tv2"));
  mission.Reset();
  EXPECT_EQ(mission.GetVideoTextureCount(), 0);
}

// The rating with a scene's scoring table and the Game's step count.
class BudgetCampaign : public game_test::FakeCampaign {
 public:
  int GetCurrentMissionBudget() const override { return budget; }
  int budget = 999999;
};

class MissionRatingTest : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    GameCampaignServices::Set(&budgetCampaign);
  }
  BudgetCampaign budgetCampaign;
};

// The table's three values of a category.
struct Category {
  int min, max, factor;
};

// A score falls evenly from 1 at min to 0 at max: 5 injuries between 0 and 10 score 0.5. persons
// is the mean with a second category, which has factor 0 and scores 1, so it reads (0.5 + 1) / 2 =
// 0.75. The total adds score times factor / 100, here 0.5, and is not capped at 1.
TEST_F(MissionRatingTest, ScoresWeightsAndTheTotal) {
  struct RatingCase {
    const char* name;
    Category injuries;
    Category budget;
    int injured;
    int moneyLeft;
    int missionBudget;
    float persons;
    float budgetScore;
    float total;
  };
  // The budget is scored by the money spent, mission budget less money left: 5000 - 4500 = 500 in
  // a range up to 1000 gives 0.5, while 5000 - 6000 counts as 0 spent and scores 1.
  const RatingCase cases[] = {
      {"factor 0 scores 1 and adds nothing", {0, 10, 0}, {0, 10, 0}, 7, 0, 10, 1.0f, 1.0f, 0.0f},
      {"min = max scores 1 at min", {2, 2, 100}, {0, 1, 0}, 2, 0, 0, 1.0f, 1.0f, 1.0f},
      {"min = max scores 0 at min + 1", {2, 2, 100}, {0, 1, 0}, 3, 0, 0, 0.5f, 1.0f, 0.0f},
      {"below min clamps to 1", {5, 10, 100}, {0, 1, 0}, 1, 0, 0, 1.0f, 1.0f, 1.0f},
      {"half way", {0, 10, 100}, {0, 1, 0}, 5, 0, 0, 0.75f, 1.0f, 0.5f},
      {"money above the budget spends 0",
       {0, 1, 0},
       {0, 1000, 100},
       0,
       6000,
       5000,
       1.0f,
       1.0f,
       1.0f},
      {"spent half the range", {0, 1, 0}, {0, 1000, 100}, 0, 4500, 5000, 1.0f, 0.5f, 0.5f},
      {"weights above 100 give more than 1",
       {0, 10, 100},
       {0, 1000, 100},
       0,
       0,
       0,
       1.0f,
       1.0f,
       2.0f},
  };
  for (const RatingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Points into the scene's own map values, 21 numbers in groups of three. Entries 0 to 2 are
    // the injuries and 18 to 20 the budget; those between stay 0, which leaves damage at 1.
    int32_t* table = scene.GetMapValues().scoring;
    std::fill(table, table + 21, 0);
    table[0] = c.injuries.min, table[1] = c.injuries.max, table[2] = c.injuries.factor;
    table[18] = c.budget.min, table[19] = c.budget.max, table[20] = c.budget.factor;
    budgetCampaign.budget = c.missionBudget;
    EMission mission;
    mission.SetCounter("Person injuries", c.injured);
    mission.SetMoney(c.moneyLeft);
    EMissionRating rating;
    mission.ComputeRating(&rating);
    EXPECT_FLOAT_EQ(rating.persons, c.persons);
    EXPECT_FLOAT_EQ(rating.budget, c.budgetScore);
    EXPECT_FLOAT_EQ(rating.damage, 1.0f);
    EXPECT_FLOAT_EQ(rating.total, c.total);
  }
  EXPECT_GE(console.Count("nInj 0 1.000000 1.000000"), 1);
  EXPECT_GE(console.Count("BudgetFactor 100"), 1);
  EXPECT_GE(console.Count("TimeMin 0"), 1);
}

// The table alone would give a total of 1, because no injuries score 1 at factor 100. The script's
// 0 brings the total down to 0, while the persons score keeps its value.
TEST_F(MissionRatingTest, AScriptRatingOfZeroMakesTheTotalZero) {
  mission_test::FakeMissionHost host;
  host.methods = {"GetRating"};
  host.getRating = []() { return 0.0; };
  int32_t* table = scene.GetMapValues().scoring;
  std::fill(table, table + 21, 0);
  table[2] = 100;
  EMission mission("CLASS_M", "m");
  EMissionRating rating;
  mission.ComputeRating(&rating);
  EXPECT_FLOAT_EQ(rating.persons, 1.0f);
  EXPECT_FLOAT_EQ(rating.total, 0.0f);
}

}  // namespace
