// The router environment's map-load pass that removes buried objects, the
// obstacle export, the debug drawing and the console commands "oh", "ch"
// and "tx_rf_rabso".
#include "router/environment/ERouterEnvironment.h"

#include "actions/base/ActionVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/ConsoleVarScope.h"
#include "objects/core/ObjectEnums.h"
#include "objects/houses/EOpenHouse.h"
#include "ostra71/game/OstGame.h"
#include "platform_test/ScratchDir.h"
#include "router_test/EnvironmentFixture.h"
#include "world/prototypes/EHousePrototype.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace router_environment_tools_test {
namespace {

using router_test::BoxGeom;
using router_test::EnvironmentTest;
using router_test::MakeDescription;
using router_test::TestObject;

// Reads in binary mode so that line ends are compared as written. A file that cannot be opened
// gives an empty string and no error, so tests that rely on its presence must check that
// separately.
std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using RemoveBlockedObjects = EnvironmentTest;

// Each object but the first breaks one condition for removal: a usable flag, another actor kind, a
// second box, or a place not wholly inside the area. The crate at x = 490 spans 470 to 510 and so
// crosses the border at 500. Both boxes of the pair are inside, so it stays only because there are
// two.
TEST_F(RemoveBlockedObjects, RemovesExactlyThePlainStaticObjectsInsideABlockingArea) {
  EPrototype* crate = MakePrototype("Meadow", MakeDescription({BoxGeom(40, 40, 40)}));
  EPrototype* pair = MakePrototype(
      "Meadow", MakeDescription({BoxGeom(40, 40, 40), BoxGeom(40, 40, 40, {60, 0, 0})}));
  TestObject* buried = AddObject(ACTOR_OBJECT, crate, {100, 100, 50});
  TestObject* usable = AddObject(ACTOR_OBJECT, crate, {200, 100, 50});
  usable->SetFlags(OF_USABLE);
  TestObject* house = AddObject(ACTOR_HOUSE, crate, {300, 100, 50});
  TestObject* twoBoxes = AddObject(ACTOR_OBJECT, pair, {100, 300, 50});
  TestObject* onTheEdge = AddObject(ACTOR_OBJECT, crate, {490, 100, 50});
  TestObject* outside = AddObject(ACTOR_OBJECT, crate, {900, 100, 50});
  TestObject* all[] = {buried, usable, house, twoBoxes, onTheEdge, outside};
  for (TestObject* object : all) environment.AddObject(object);
  // Impassable for every ground mover, though aircraft (column 8) pass.
  float sky[ETerrainSpec::kNumColumns] = {};
  sky[0] = sky[8] = sky[11] = sky[14] = sky[15] = 1;
  terrain.Add("Sky", sky);
  environment.AddVirtualObject(
      AddArea({{0, 0, 0}, {500, 0, 0}, {500, 500, 0}, {0, 500, 0}}, 300, "Sky"));
  // Registration may log as well, and the comparison below expects the two lines of the pass and
  // nothing else.
  console.lines.clear();

  environment.RemoveBlockedObjects();
  EXPECT_EQ(console.lines,
            (std::vector<std::string>{"!blocking virtual objects: 1", "!blockedObjs 1"}));
  EXPECT_FALSE(environment.HasCollisionObject(buried));
  // The removed object also loses its flag, so actor and environment agree as they do after
  // RemoveObject.
  EXPECT_FALSE(buried->IsRouteFinderRegistered());
  for (TestObject* object : {usable, house, twoBoxes, onTheEdge, outside}) {
    SCOPED_TRACE(object->GetID());
    EXPECT_TRUE(environment.HasCollisionObject(object));
  }
}

// One ground mover that can pass is enough to spare everything inside. The crate lies well within
// the area, so only the surface protects it, and with no blocking area the pass does not even log
// its counts.
TEST_F(RemoveBlockedObjects, AreasThatLetAGroundMoverThroughRemoveNothingAndLogNothing) {
  TestObject* crate =
      AddObject(ACTOR_OBJECT, MakePrototype("Meadow", MakeDescription({BoxGeom(40, 40, 40)})),
                {100, 100, 50});
  environment.AddObject(crate);
  // "Water" lets boats through.
  for (const char* name : {"Water", "Meadow"}) {
    SCOPED_TRACE(name);
    EVirtualObject* area = AddArea({{0, 0, 0}, {500, 0, 0}, {500, 500, 0}, {0, 500, 0}}, 300, name);
    environment.AddVirtualObject(area);
    console.lines.clear();
    environment.RemoveBlockedObjects();
    EXPECT_TRUE(console.lines.empty());
    EXPECT_TRUE(environment.HasCollisionObject(crate));
    // Takes the area out again so that the second surface is tested alone and not together with
    // the first.
    environment.RemoveVirtualObject(area);
  }
}

// --- Export ---

// The file system's "local" and "save" devices over a scratch folder.
class ExportObstacles : public EnvironmentTest {
 protected:
  // The settings and the save folder are put in place before the two devices are created over
  // them.
  void SetUp() override {
    EnvironmentTest::SetUp();
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_scratch.Host() + "/").c_str();
    std::filesystem::create_directories(m_scratch.Host("save"));
    m_local = std::make_unique<FSDeviceLocal>();
    m_save = std::make_unique<BLFSDeviceSave>();
  }
  // Undoes SetUp in reverse: the devices go before the file system instance, and the settings are
  // reset before the base fixture ends.
  void TearDown() override {
    m_save.reset();
    m_local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
    EnvironmentTest::TearDown();
  }

  std::string Saved(const std::string& name) const { return m_scratch.Host("save/" + name); }

 private:
  // Declared before the devices, so it is destroyed after them and the folder outlives whatever
  // uses it.
  test_support::ScratchDir m_scratch;
  std::unique_ptr<FSDeviceLocal> m_local;
  std::unique_ptr<BLFSDeviceSave> m_save;
};

TEST_F(ExportObstacles, AnEmptyWorldWritesTheCountAlone) {
  EXPECT_TRUE(environment.ExportObstacles());
  EXPECT_EQ(ReadHostFile(Saved("obstacles.txt")), "0\n");
  // The export writes to a temporary file beside the target, and after a success that file must be
  // gone.
  EXPECT_FALSE(std::filesystem::exists(Saved("obstacles.txt.tmp")));
}

// The first export leaves a file holding only a zero count. The second has to replace it
// completely, since text left over or appended would break the comparison of the whole content.
TEST_F(ExportObstacles, TwoBoxesMatchTheGoldenFileAndReplaceAnEarlierExport) {
  ASSERT_TRUE(environment.ExportObstacles());
  EPrototype* crate = MakePrototype("Wall", MakeDescription({BoxGeom(40, 20, 10)}));
  environment.AddObject(AddObject(ACTOR_OBJECT, crate, {100.5f, -200, 30}));
  environment.AddObject(AddObject(ACTOR_OBJECT, crate, {-1000, 2000, 0}, router_test::TurnZ(90)));
  ASSERT_TRUE(environment.ExportObstacles());
  const std::filesystem::path golden =
      std::filesystem::path(__FILE__).parent_path() / "data" / "obstacles_two_boxes.txt";
  // Without this check a missing golden file would be read as an empty string and show up only as
  // a confusing difference in content.
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
  EXPECT_EQ(ReadHostFile(Saved("obstacles.txt")), ReadHostFile(golden.string()));
}

TEST_F(ExportObstacles, AFailedWriteReportsAndKeepsTheEarlierFile) {
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the export runs.
  std::ofstream(Saved("obstacles.txt"), std::ios::binary) << "earlier";
  // A folder where the temporary file would go: it cannot be opened.
  std::filesystem::create_directories(Saved("obstacles.txt.tmp"));
  console.lines.clear();
  EXPECT_FALSE(environment.ExportObstacles());
  // The message names the file asked for, not the temporary one that could not be opened.
  EXPECT_EQ(console.Count("?Can't write file 'save:obstacles.txt'"), 1);
  EXPECT_EQ(ReadHostFile(Saved("obstacles.txt")), "earlier");
}

// --- Debug drawing ---

using DebugDraw = EnvironmentTest;

// Lines queued earlier stay in the queue, so the checks work from the count taken before drawing.
// The crate carries a container volume so that both the box and the volume have something to draw.
TEST_F(DebugDraw, DrawsOnlyWhileTheRouterDebugSwitchIsOn) {
  EPrototype* crate = MakePrototype("Wall", MakeDescription({BoxGeom(40, 20, 10)}));
  crate->containedVolume = std::make_unique<EOrientedBox>(OstVector_cl(10, 10, 10),
                                                          OstVector_cl(0, 0, 0), OstMatrix3x3_cl());
  environment.AddObject(AddObject(ACTOR_OBJECT, crate, {0, 0, 0}));
  const int before = Ostra::Game.GetNumQueuedLines();
  {
    // Kept in its own block so that this setting ends before the switch is turned on below.
    baselib_test::ConsoleVarScope off(tx_rf_debug, 0);
    environment.DebugDraw();
    EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), before);
  }
  baselib_test::ConsoleVarScope on(tx_rf_debug, 1);
  environment.DebugDraw();
  // The box's twelve edges and its outline, the volume's twelve edges.
  EXPECT_GE(Ostra::Game.GetNumQueuedLines(), before + 24);
  bool cyan = false;
  // Looks only at lines queued since the count was taken, so a cyan line from elsewhere cannot
  // satisfy the check.
  for (int i = before; i < Ostra::Game.GetNumQueuedLines(); ++i) {
    OstVector_cl start, end;
    uint8_t rgb[3];
    float width = 0;
    ASSERT_TRUE(Ostra::Game.GetQueuedLine(i, start, end, rgb, width));
    if (rgb[0] == 0 && rgb[1] == 255 && rgb[2] == 255) cyan = true;
  }
  EXPECT_TRUE(cyan);
}

// --- Commands ---

using RouterCommands = EnvironmentTest;

// The entrance door is what makes the model enterable. Two houses are used so that a command that
// stopped after the first would be noticed.
TEST_F(RouterCommands, OpenAndCloseEveryEnterableBuilding) {
  EHousePrototype model("OpenHouses", "house", "mod:Prototypes/OpenHouses/house.txp");
  EPrototypeDoor* entrance = model.AddDoor(nullptr);
  entrance->id = 1;
  entrance->entrance = true;
  auto* first = new EOpenHouse(&model);
  auto* second = new EOpenHouse(&model);
  scene.AddActor(first, false);
  scene.AddActor(second, false);

  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  EXPECT_TRUE(commands->Execute("oh"));
  EXPECT_TRUE(first->IsOpen());
  EXPECT_TRUE(second->IsOpen());
  EXPECT_TRUE(commands->Execute("ch"));
  EXPECT_FALSE(first->IsOpen());
  EXPECT_FALSE(second->IsOpen());
  // Empties the scene of houses, which also sets up the last check, where the command finds none.
  scene.RemoveActor(first);
  scene.RemoveActor(second);
  // Nothing to open is no failure either.
  EXPECT_TRUE(commands->Execute("oh"));
}

// The command has no argument for an environment and works on the installed one. It first runs
// with none installed and must succeed without touching the fixture's environment, although the
// crate there is ready to be removed.
TEST_F(RouterCommands, RemoveBlockedObjectsRunsOnTheInstalledEnvironment) {
  TestObject* buried =
      AddObject(ACTOR_OBJECT, MakePrototype("Meadow", MakeDescription({BoxGeom(40, 40, 40)})),
                {100, 100, 50});
  environment.AddObject(buried);
  environment.AddVirtualObject(
      AddArea({{0, 0, 0}, {500, 0, 0}, {500, 500, 0}, {0, 500, 0}}, 300, "Wall"));
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();

  // The first half means nothing if an environment is still installed from elsewhere, so the test
  // stops here in that case.
  ASSERT_EQ(ERouterEnvironment::GetInstalled(), nullptr);
  EXPECT_TRUE(commands->Execute("tx_rf_rabso"));
  EXPECT_TRUE(environment.HasCollisionObject(buried));

  ERouterEnvironment::Install(&environment);
  EXPECT_TRUE(commands->Execute("tx_rf_rabso"));
  // Uninstalled at once, because the global pointer must not outlive the fixture's environment.
  ERouterEnvironment::Install(nullptr);
  EXPECT_FALSE(environment.HasCollisionObject(buried));
}

}  // namespace
}  // namespace router_environment_tools_test
