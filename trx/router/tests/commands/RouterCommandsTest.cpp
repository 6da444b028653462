// The router's console commands: their registration, single steps of the
// local search, the street search test rss, and the benchmarks with their
// output lines, fixed inputs and failures. The test unit is the base data's
// prototype, made by a stand-in of the vehicles' creator.
#include "router/commands/RouterCommands.h"

#include "actions/base/ActionVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/math/BLRand.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/ConsoleVarScope.h"
#include "router/street/StreetSearchRegistration.h"
#include "router_test/FakeSearches.h"
#include "router_test/LocalSearchScene.h"
#include "service/ERouterVars.h"
#include "world/actors/EStreet.h"
#include "world/prototypes/EPrototypeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace router_commands_test {
namespace {

using baselib_test::ConsoleVarScope;
using router_test::CountingObject;
using router_test::FakeSearch;
using router_test::PhysicsTestObject;

constexpr const char* kTestUnit = "mod:Prototypes/Vehicles/Ambulance/rtw_body.txp";
// The tests run without the engine, so the test unit's model does not load
// (and it has no collision box).
constexpr const char* kNoEngineModel =
    "!Model not found: mod:Models/Vehicles/Ambulance/rtw_body.o3o";

// The route finder with the local search, the commands, the street search
// and a stand-in for the vehicles' creator of prototype kind 3 (a plain
// game object of the vehicle type); the file system over the build tree's
// data (where the program finds the unit's prototype), with the unit
// registered in the prototype manager unless a test says otherwise.
class RouterCommandsTest : public router_test::LocalSearchSceneTest {
 protected:
  void SetUp() override {
    LocalSearchSceneTest::SetUp();
    BLResetFileSettings();
    BLGetFileSettings().execDir = TARVEX_BUILD_DATA_DIR "/";
    m_local = std::make_unique<FSDeviceLocal>();
    m_base = std::make_unique<BLFSDeviceBase>();
    m_mod = std::make_unique<BLFSDeviceMod>();
    m_previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    EPrototypeManager::DestroyInstance();
    EPrototypeManager::GetInstance()->AddEntry(3, "Ambulance", kTestUnit);
    m_previousCreator = EScene::RegisterObjectCreator(3, [](EPrototype* from) -> ESceneObject* {
      return new PhysicsTestObject(ACTOR_VEHICLE, from);
    });
    RouterCommands::Register();
    RouterStreetSearch::Register();
    console.lines.clear();
  }
  void TearDown() override {
    LocalSearchSceneTest::TearDown();
    EScene::RegisterObjectCreator(3, m_previousCreator);
    EPrototypeManager::DestroyInstance();
    XmlSetFileAccess(m_previousAccess);
    m_mod.reset();
    m_base.reset();
    m_local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
  }

  static bool Run(const char* line) { return BLCommandRegistry::GetInstance()->Execute(line); }

  // The scene's vehicles, in id order.
  std::vector<EGenericObject*> Vehicles() const {
    std::vector<EGenericObject*> found;
    const EScene::ActorMap* map = scene.GetActorMap(ACTOR_VEHICLE);
    for (auto* node = map->GetFirst(); node != nullptr; node = map->GetNext(node)) {
      found.push_back(dynamic_cast<EGenericObject*>(node->GetValue()));
    }
    return found;
  }

  // A street through the points with the default width, entered in the
  // route finder by the scene; the scene owns it.
  void AddStreet(std::initializer_list<router_test::PlanPoint> points) {
    auto* street = new EStreet();
    street->GetPolygon().SetRecordUndo(false);
    for (const router_test::PlanPoint& p : points) street->GetPolygon().AddPoint(p.x, p.y, p.z);
    street->UpdateWidths();
    scene.AddActor(street, false);
  }

  // The next value of the generator after seeding 100 and drawing count
  // values: where a benchmark of that many draws leaves it.
  static int RandAfterDraws(int count) {
    BLSrand(100);
    for (int i = 0; i < count; ++i) BLRand();
    return BLRand();
  }

 private:
  std::unique_ptr<FSDeviceLocal> m_local;
  std::unique_ptr<BLFSDeviceBase> m_base;
  std::unique_ptr<BLFSDeviceMod> m_mod;
  XmlFileAccess* m_previousAccess = nullptr;
  EObjectCreator m_previousCreator;
};

TEST_F(RouterCommandsTest, EveryCommandIsRegisteredByTheOneCall) {
  for (const char* name :
       {"rfOptBox", "rfOptAvoid", "rfStep", "export_objs", "update_streets", "test_getspeed",
        "test_hascollision", "test_findcollisions", "test_intersects", "rss"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(BLCommandRegistry::GetInstance()->FindActive(name), nullptr);
  }
}

TEST_F(RouterCommandsTest, RfStepLetsALocalSearchTakeStepCountItems) {
  ConsoleVarScope step(tx_rf_step, 1);
  ConsoleVarScope count(tx_rf_stepcount, 5);
  CountingObject* car = AddCar(0.0f, 0.0f);
  // A maze between the car and the target, so that the search needs far
  // more than five items.
  AddWall(500.0f, 0.0f, 100.0f, 1200.0f);
  AddWall(1000.0f, 500.0f, 400.0f, 100.0f);
  AddWall(1000.0f, -500.0f, 400.0f, 100.0f);
  AddWall(1600.0f, 0.0f, 100.0f, 1200.0f);
  const EPointTarget far(OstVector_cl(2000.0f, 0.0f, 0.0f));
  finder->FindPath(car, StartOf(*car, 10.0f), &far, 0);
  const auto* search = static_cast<const ERouterLocalSearch*>(finder->GetSearch(car));
  ASSERT_NE(search, nullptr);
  finder->Update();
  EXPECT_EQ(search->GetStepCount(), 0);

  EXPECT_TRUE(Run("rfStep"));
  for (int i = 0; i < 3; ++i) finder->Update();
  EXPECT_EQ(search->GetStepsTaken(), 5);
  EXPECT_EQ(search->GetStepCount(), 5);
  EXPECT_EQ(search->GetState(), ROUTE_COMPUTING);
}

// rss with a stand-in street search that records its request.
class StreetSearchCommand : public RouterCommandsTest {
 protected:
  void SetUp() override {
    RouterCommandsTest::SetUp();
    FakeSearch::Script() = router_test::FakeSearchScript();
    m_previousStreetSearch = ERouteFinder::RegisterSearch(
        ERouterSearch::kStreet, router_test::FakeSearchFactory(ERouterSearch::kStreet));
  }
  void TearDown() override {
    RouterCommandsTest::TearDown();
    ERouteFinder::RegisterSearch(ERouterSearch::kStreet, m_previousStreetSearch);
  }

 private:
  ERouterSearchFactory m_previousStreetSearch;
};

TEST_F(StreetSearchCommand, FourNumbersGiveStartAndTargetAnyOtherCountTheOrigin) {
  struct Case {
    const char* line;
    OstVector_cl start;
    OstVector_cl target;
  };
  const Case cases[] = {
      {"rss", {0, 0, -780}, {0, 0, -780}},
      {"rss 1 2 3", {0, 0, -780}, {0, 0, -780}},
      {"rss 1 2 3 4 5", {0, 0, -780}, {0, 0, -780}},
      {"rss 100 -50.5 900 25", {100, -50.5f, -780}, {900, 25, -780}},
      // Commas separate as well; text that is no number reads as 0.
      {"rss 7,8 x 9", {7, 8, -780}, {0, 9, -780}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const size_t before = Vehicles().size();
    ASSERT_TRUE(Run(c.line));
    // Every run leaves a new unit in the scene, standing at the start.
    const std::vector<EGenericObject*> vehicles = Vehicles();
    ASSERT_EQ(vehicles.size(), before + 1);
    EGenericObject* unit = vehicles.back();
    EXPECT_EQ(unit->GetPrototype()->file, BLString(kTestUnit));
    const auto* search = static_cast<const FakeSearch*>(finder->GetSearch(unit));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetKind(), ERouterSearch::kStreet);
    for (const OstVector_cl& at : {search->GetStart().position, unit->GetObjectPosition()}) {
      EXPECT_FLOAT_EQ(at.x, c.start.x);
      EXPECT_FLOAT_EQ(at.y, c.start.y);
      EXPECT_FLOAT_EQ(at.z, c.start.z);
    }
    EXPECT_EQ(search->GetStart().speed, 0.0f);
    EXPECT_EQ(search->GetFlags(), 0u);
    ASSERT_NE(search->GetTarget(), nullptr);
    EXPECT_EQ(search->GetTarget()->GetKind(), ETarget::kPoint);
    EXPECT_FALSE(search->GetTarget()->HasHeading(0));
    EXPECT_EQ(search->GetTarget()->GetRadius(), 25.0f);
    const OstVector_cl target = search->GetTarget()->GetPoint(0);
    EXPECT_FLOAT_EQ(target.x, c.target.x);
    EXPECT_FLOAT_EQ(target.y, c.target.y);
    EXPECT_FLOAT_EQ(target.z, c.target.z);
    // The command ran the route finder once.
    EXPECT_EQ(search->computes, 1);
  }
}

TEST_F(RouterCommandsTest, RssWithThreeNumbersFailsAtOnceAsRssWithoutDoes) {
  // Two streets crossing at the origin, where start and target then attach.
  AddStreet({{-2000, 0, -780}, {2000, 0, -780}});
  AddStreet({{0, -2000, -780}, {0, 2000, -780}});
  finder->UpdateStreets();
  ASSERT_TRUE(Run("rss"));
  ASSERT_TRUE(Run("rss 1 2 3"));
  const std::vector<EGenericObject*> vehicles = Vehicles();
  ASSERT_EQ(vehicles.size(), 2u);
  for (EGenericObject* unit : vehicles) {
    SCOPED_TRACE(unit->GetID());
    const ERouterSearch* search = finder->GetSearch(unit);
    ASSERT_NE(search, nullptr) << "no street search registered for kind 2";
    EXPECT_EQ(search->GetKind(), ERouterSearch::kStreet);
    EXPECT_EQ(search->GetState(), ROUTE_FAILED);
    EXPECT_FLOAT_EQ(search->GetStart().position.x, 0.0f);
    EXPECT_FLOAT_EQ(search->GetStart().position.y, 0.0f);
  }
  // Over the same streets, a start and a target apart find their route in
  // the command's one update.
  ASSERT_TRUE(Run("rss -1500 0 0 1500"));
  const ERouterSearch* apart = finder->GetSearch(Vehicles().back());
  ASSERT_NE(apart, nullptr);
  EXPECT_EQ(apart->GetState(), ROUTE_SUCCESS);
}

TEST_F(RouterCommandsTest, BenchmarksPrintTheirLineAndTimeTheSameInputsEveryRun) {
  // The test clock stands still, so every time is 0.
  struct Case {
    const char* command;
    const char* line;
    int runs;
  };
  const Case cases[] = {
      {"test_getspeed", "test_getspeed: 0.0000", 1},
      {"test_hascollision",
       "test_hascollision: num: 100000    total: 0.0000 s    per call: 0.0000 ms", 2},
      {"test_findcollisions",
       "test_findcollisions: num: 100000    total: 0.0000 s    per call: 0.0000 ms", 1},
  };
  // Three draws per input, from seed 100, whatever the generator held.
  const int expectedNext = RandAfterDraws(300000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    for (int run = 0; run < c.runs; ++run) {
      console.lines.clear();
      BLSrand(static_cast<unsigned int>(run + 1));
      ASSERT_TRUE(Run(c.command));
      EXPECT_EQ(console.lines, (std::vector<std::string>{kNoEngineModel, c.line}));
      EXPECT_EQ(BLRand(), expectedNext);
      // The test unit is gone again.
      EXPECT_TRUE(Vehicles().empty());
    }
  }
}

TEST_F(RouterCommandsTest, TestIntersectsNeedsTwoObstaclesInTheBenchmarkBox) {
  EXPECT_TRUE(Run("test_intersects"));
  EXPECT_EQ(console.lines, std::vector<std::string>{"?not enough boxes"});

  AddWall(0.0f, 0.0f, 100.0f, 100.0f);
  // Outside the box from -4000 to 4000: not collected.
  AddWall(6000.0f, 0.0f, 100.0f, 100.0f);
  console.lines.clear();
  EXPECT_TRUE(Run("test_intersects"));
  EXPECT_EQ(console.lines, std::vector<std::string>{"?not enough boxes"});

  // Far apart, so that most of the million tests end at the bounding
  // spheres and the run stays short.
  for (int i = 0; i < 8; ++i)
    AddWall(-3500.0f + 1000.0f * static_cast<float>(i), 2000.0f, 100.0f, 100.0f);
  console.lines.clear();
  EXPECT_TRUE(Run("test_intersects"));
  EXPECT_EQ(console.lines,
            std::vector<std::string>{
                "test_intersects: num: 1000000    total: 0.0000 s    per call:    0.0000 ms"});
}

TEST_F(RouterCommandsTest, AMissingTestUnitFailsTheCommandsAndMakesNothing) {
  EPrototypeManager::DestroyInstance();
  struct Case {
    const char* command;
    // The command's own line after the manager's; null for none.
    const char* line;
  };
  const Case cases[] = {
      {"test_getspeed", "?test_getspeed: no prototype found"},
      {"test_hascollision", nullptr},
      {"test_findcollisions", nullptr},
      {"rss 0 0 100 100", "?no prototype found"},
  };
  const std::string notFound = std::string("?Prototype not found: ") + kTestUnit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    console.lines.clear();
    EXPECT_FALSE(Run(c.command));
    std::vector<std::string> expected{notFound};
    if (c.line != nullptr) expected.emplace_back(c.line);
    EXPECT_EQ(console.lines, expected);
    EXPECT_TRUE(Vehicles().empty());
    EXPECT_EQ(finder->GetNumRequests(), 0);
  }
}

}  // namespace
}  // namespace router_commands_test
