// Free play on the demo modification's town, headless (DemoGame.h): the
// game starts free play as its menu does, on the modification's
// "Maps/freeplay.txm" with its free-play parameters and squad list, and
// plays 20 minutes of game time at the highest game speed with nobody at
// the controls. The mission generator is seeded through the parameter file
// of a copy of the modification and the process-wide source by the world's
// start, so every run is the same.
#include "DemoGame.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/game/Game.h"
#include "Game/game/GameVars.h"
#include "Game/start/GameStart.h"
#include "Gui/screens/GuiManager.h"
#include "baselib/xml/StringTableManager.h"
#include "objects/core/EGenericObject.h"
#include "platform_test/ReadFile.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace demo_test {
namespace {

// The game's highest speed (the third speed key) and its steps a second.
constexpr float kHighestSpeed = 3.0f;
constexpr int kStepsPerSecond = 20;
constexpr int kPlayedSeconds = 20 * 60;
// A frame (50 ms) at that speed runs three game steps.
constexpr int kStepsPerFrame = 3;
constexpr int kFrames = kPlayedSeconds * kStepsPerSecond / kStepsPerFrame;
// How often the play is looked at: every game minute.
constexpr int kFramesPerLook = 60 * kStepsPerSecond / kStepsPerFrame;

// The parameter file's values the test relies on.
constexpr int kStartBudget = 30000;
constexpr int kEarnings = 5000;

// The spawn points give what they make their own names.
constexpr const char* kPassersby[] = {"passersby_ns", "passersby_ew"};
constexpr const char* kTraffic = "traffic_ew";

// The game objects of the name.
std::vector<EGenericObject*> Named(const char* name) {
  std::vector<EGenericObject*> objects;
  EScene* scene = EScene::GetInstance();
  for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
       node = scene->GetGameObjects().GetNext(node)) {
    auto* object = static_cast<EGenericObject*>(node->GetValue());
    if (object->GetName() == name) objects.push_back(object);
  }
  return objects;
}

class DemoFreeplay : public testing::Test {
 protected:
  // A copy of the modification whose parameter file seeds the mission
  // generator (the shipped one draws its seed from the clock).
  static void SetUpTestSuite() {
    s_folder = new DemoFolder(true);
    const std::string parameters = s_folder->ModPath("Specs/freeplayparameters.xml");
    std::string text = test_support::ReadFile(parameters);
    const std::string clockSeed = "<Seed value=\"0\"/>";
    const size_t at = text.find(clockSeed);
    s_seeded = at != std::string::npos;
    if (s_seeded) {
      text.replace(at, clockSeed.size(), "<Seed value=\"20\"/>");
      std::ofstream(parameters, std::ios::binary | std::ios::trunc) << text;
    }
    s_started = DemoWorld::Get().Start(s_folder->Root());
    // The string tables, as the program reads them at its start.
    if (s_started) StringTableManager::GetInstance().LoadMetaList("mod:Specs/metastrings.xml");
  }
  static void TearDownTestSuite() {
    DemoWorld::Get().Stop();
    delete s_folder;
    s_folder = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_seeded) << "no clock seed in the parameter file";
    ASSERT_TRUE(s_started) << testing::PrintToString(World().Console().lines);
    World().Console().lines.clear();
  }

  static DemoWorld& World() { return DemoWorld::Get(); }

  static inline DemoFolder* s_folder = nullptr;
  static inline bool s_started = false;
  static inline bool s_seeded = false;
};

// What the play showed, minute by minute.
struct Play {
  int mostPassersby = 0;
  int mostCars = 0;
  bool passerbyWalked = false;
  bool carDrove = false;
};

// A place on the map.
struct Spot {
  float x, y;
};
// The spawn points (the first nodes of their paths).
constexpr Spot kWalkNorthStart{3050, 200};
constexpr Spot kWalkWestStart{6200, 2960};
constexpr Spot kDriveEastStart{200, 3140};

// The spawned objects are followed from one look to the next by their ids:
// one that is gone has left the map (or was taken away).
struct Followed {
  std::vector<int> ids;
  int gone = 0;
};

void Follow(const std::vector<EGenericObject*>& now, Followed& followed) {
  std::vector<int> ids;
  for (const EGenericObject* object : now) ids.push_back(object->GetID());
  for (int id : followed.ids)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ++followed.gone;
  followed.ids = ids;
}

// Whether one of the objects stands away from every spawn point: it walked
// or drove off.
bool AnyAway(const std::vector<EGenericObject*>& objects, std::initializer_list<Spot> spawns) {
  for (const EGenericObject* object : objects) {
    const OstVector_cl at = object->GetPosition();
    bool away = true;
    for (const Spot& spawn : spawns)
      if (std::hypot(at.x - spawn.x, at.y - spawn.y) < 200.0f) away = false;
    if (away) return true;
  }
  return false;
}

TEST_F(DemoFreeplay, TwentyMinutesAtTheHighestSpeedRunIncidentsTrafficAndTheBudget) {
  Game* game = World().GetGame();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(GameStartFreeplay(*game, false)) << testing::PrintToString(World().Console().lines);
  EFreeplay* freeplay = EFreeplay::GetInstance();
  ASSERT_NE(freeplay, nullptr);
  ASSERT_TRUE(game->IsFreePlay());
  // The modification's own town, parameters and squad list.
  ASSERT_EQ(Named("demo_house").size(), 1u);
  EXPECT_EQ(freeplay->GetMoney(), kStartBudget);
  EXPECT_EQ(freeplay->GetBaseVehicleCount("mod:Prototypes/Vehicles/Demo/demo_engine.txp"), 2);
  EXPECT_EQ(freeplay->GetEventsStarted(), 0);

  ASSERT_TRUE(World().Run("set tx_gamespeed 3"));
  ASSERT_EQ(tx_gamespeed.m_floatValue, kHighestSpeed);
  const int firstStep = game->GetGameStepCount();

  // The run watches the game, not its screens: the interface sleeps as
  // around a cutscene, and again after every frame (an incident wakes the
  // objectives), so that the frames draw next to nothing.
  HideInterfaceScreens();
  Play play;
  Followed passersby, cars;
  for (int frame = 0; frame < kFrames; frame += kFramesPerLook) {
    for (int f = 0; f < kFramesPerLook; ++f) {
      World().Frames(1);
      HideInterfaceScreens();
    }
    std::vector<EGenericObject*> walking;
    for (const char* name : kPassersby)
      for (EGenericObject* person : Named(name)) walking.push_back(person);
    const std::vector<EGenericObject*> driving = Named(kTraffic);
    play.mostPassersby = std::max(play.mostPassersby, static_cast<int>(walking.size()));
    play.mostCars = std::max(play.mostCars, static_cast<int>(driving.size()));
    Follow(walking, passersby);
    Follow(driving, cars);
    play.passerbyWalked |= AnyAway(walking, {kWalkNorthStart, kWalkWestStart});
    play.carDrove |= AnyAway(driving, {kDriveEastStart});
  }

  // Every frame ran the highest speed's steps, and free play still runs.
  // (The first frame after the start owes the game its steps from the
  // frame before.)
  EXPECT_GE(game->GetGameStepCount() - firstStep, (kFrames - 1) * kStepsPerFrame);
  EXPECT_EQ(EFreeplay::GetInstance(), freeplay);
  EXPECT_EQ(freeplay->GetMissionState(), EMission::kRunning);
  // Incidents started.
  EXPECT_GE(freeplay->GetEventsStarted(), 3);
  // From six in the morning the clock passed noon, which paid the day's
  // earning.
  EXPECT_GE(EScene::GetInstance()->GetTimeOfDay().hours, 12);
  EXPECT_EQ(freeplay->GetMoney(), kStartBudget + kEarnings);
  // Passers-by walked and cars drove through the town, and those that
  // reached their path's end left it.
  EXPECT_GT(play.mostPassersby, 0);
  EXPECT_GT(play.mostCars, 0);
  EXPECT_TRUE(play.passerbyWalked);
  EXPECT_TRUE(play.carDrove);
  EXPECT_GT(passersby.gone, 0);
  EXPECT_GT(cars.gone, 0);
  // The game logged no error.
  for (const std::string& line : World().Console().lines) EXPECT_NE(line.rfind('?', 0), 0u) << line;
}

}  // namespace
}  // namespace demo_test
