#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "baselib/math/BLRand.h"
#include "framework/lightgrid/EMapGrid.h"
#include "framework/lightgrid/LightGridEngine.h"
#include "lightgrid/GridFixture.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/ModelFixture.h"

namespace {

using grid_test::Bytes;

// The engine core as it is, with the brightness directions and the progress
// display recorded, and a clock that moves 0.4 s at every reading.
class RecordingEngine : public LightGridEngine {
 public:
  int GetNumLights() override { return core.GetNumLights(); }
  bool GetLight(int index, LightGridLight* light) override { return core.GetLight(index, light); }
  bool IsLineFree(const OstVector_cl& from, const OstVector_cl& to) override {
    return core.IsLineFree(from, to);
  }
  bool TraceHit(const OstVector_cl& from, const OstVector_cl& to, OstVector_cl* touch) override {
    rays.push_back(to - from);
    return core.TraceHit(from, to, touch);
  }
  OstVector_cl EvaluateBrightness(const OstVector_cl& point, float radius,
                                  const OstVector_cl* direction) override {
    if (direction != nullptr) directions.push_back(*direction);
    return core.EvaluateBrightness(point, radius, direction);
  }
  void PrintMessage(int x, int y, const char* text) override {
    texts.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
  }
  void ShowFrame() override { ++frames; }
  double Now() override { return now += 0.4; }

  LightGridEngine& core = DefaultLightGridEngine();
  std::vector<OstVector_cl> directions;
  std::vector<OstVector_cl> rays;
  std::vector<std::string> texts;
  int frames = 0;
  double now = 0;
};

// The headless engine with the test world "house": a closed house of walls
// and a roof from (2000, 2000, -782) to (2400, 2300, -532), the sun high
// above and a lamp west of it, both static.
class GridCompute : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    for (const char* file : {"house.o3d"}) {
      std::vector<unsigned char> bytes = ostra_test::ReadBuiltModel(file);
      ASSERT_FALSE(bytes.empty()) << file;
      files_->files[std::string("mod:Maps/") + file] = bytes;
    }
    ModelTest::SetUp();
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/house"));
    files.Make();
    grid.SetEngine(&engine);
    BLSrand(1);
  }
  void TearDown() override {
    files.Remove();
    ModelTest::TearDown();
  }

  grid_test::GridFolder files;
  RecordingEngine engine;
  EMapGrid grid;
};

TEST_F(GridCompute, CellsInsideTheClosedHouseKeepTheDownwardDirectionAndTheFileReadsBack) {
  // 2 x 2 x 1 cells of 100 inside the house.
  const OstVector_cl lo(2100, 2050, -740), hi(2300, 2250, -600);
  EXPECT_FALSE(grid.Load("base:maps/house", lo, hi));
  ASSERT_TRUE(grid.Compute(OstVector_cl(100, 100, 100)));
  ASSERT_EQ(grid.GetNumX() * grid.GetNumY() * grid.GetNumZ(), 4);
  ASSERT_EQ(engine.directions.size(), 4u);
  for (const OstVector_cl& d : engine.directions) {
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(d.z, -1.0f);
  }
  // No light reaches in: the ambient of the world (20, 20, 30) alone. The
  // occlusion rays go out in every direction, and in the closed house each
  // meets a wall, the roof or the ground at -782: near and far hits share
  // all 100 rays.
  const Bytes cells = grid.GetCells();
  EXPECT_EQ(cells[0], 20);
  EXPECT_EQ(cells[2], 30);
  EXPECT_EQ(cells[3] + cells[4] + cells[5], 0);
  EXPECT_GT(cells[8], 0);
  EXPECT_GT(cells[9], 0);
  EXPECT_EQ(cells[8] + cells[9], 255);

  const Bytes file = files.ReadHost("house.grid");
  ASSERT_EQ(file.size(), 16u + 40u);
  EXPECT_EQ(file[0], 2);
  EXPECT_FALSE(std::filesystem::exists(files.HostPath("house.grid.tmp")));

  EMapGrid again;
  ASSERT_TRUE(again.Load("base:maps/house", lo, hi));
  EXPECT_EQ(again.GetCells(), cells);

  // One progress display, after the third cell: 75 % at 1.2 s.
  const std::vector<std::string> expected = {"10,100 Progress: 75%", "10,110 Elapsed Time: 0:01",
                                             "10,120 Est. Time Left: 0:00"};
  EXPECT_EQ(engine.texts, expected);
  EXPECT_EQ(engine.frames, 1);
  EXPECT_EQ(files.console.Count("file size: 0.0KB"), 1);
}

TEST_F(GridCompute, ACellBesideTheLampTakesItsDirectionAndColour) {
  // One cell around (1700, 2150, -682): the lamp at (1800, 2150, -682) is
  // nearer than the sun and lights it from +x with red.
  const OstVector_cl lo(1650, 2100, -732), hi(1750, 2200, -632);
  grid.Load("base:maps/lamp", lo, hi);
  ASSERT_TRUE(grid.Compute(OstVector_cl(100, 100, 100)));
  ASSERT_EQ(engine.directions.size(), 1u);
  EXPECT_NEAR(engine.directions[0].x, 1.0f, 1e-5f);
  const Bytes& cell = grid.GetCells();
  EXPECT_EQ(cell[3], 255);  // the lamp's red at intensity 100 over 100 units
  EXPECT_EQ(cell[4], 0);
  EXPECT_EQ(cell[6], 0);  // yaw 0
  EXPECT_EQ(cell[7], 0);  // level
}

TEST_F(GridCompute, TheOcclusionRaysOfACellSpreadOutOfTheXzPlane) {
  const OstVector_cl lo(1650, 2100, -732), hi(1750, 2200, -632);
  grid.Load("base:maps/lamp", lo, hi);
  ASSERT_TRUE(grid.Compute(OstVector_cl(100, 100, 100)));
  ASSERT_EQ(engine.rays.size(), 100u);
  int offPlane = 0, below = 0, above = 0;
  for (const OstVector_cl& ray : engine.rays) {
    EXPECT_NEAR(ray.GetLength(), engine.rays[0].GetLength(), 1e-2f);
    if (std::fabs(ray.y) > 0.1f * ray.GetLength()) ++offPlane;
    if (ray.z < 0.0f) ++below;
    if (ray.z > 0.0f) ++above;
  }
  // Directions all round: a third of them at least well away from y = 0.
  EXPECT_GT(offPlane, 33);
  EXPECT_GT(below, 0);
  EXPECT_GT(above, 0);
}

TEST_F(GridCompute, AFailedWriteKeepsTheOldFileAndSaysSo) {
  const Bytes old = grid_test::GridFile(2, 100, 100, 100, Bytes(40, 7));
  files.WriteHost("house.grid", old);
  // A folder where the temporary file would go: it cannot be opened.
  std::filesystem::create_directories(files.HostPath("house.grid.tmp"));
  const OstVector_cl lo(2100, 2050, -740), hi(2300, 2250, -600);
  ASSERT_TRUE(grid.Load("base:maps/house", lo, hi));
  EXPECT_FALSE(grid.Compute(OstVector_cl(100, 100, 100)));
  EXPECT_EQ(files.console.Count("?Could not write grid file 'base:maps/house.grid'"), 1);
  EXPECT_EQ(files.ReadHost("house.grid"), old);
}

TEST_F(GridCompute, WithoutAMapNameNothingIsComputed) {
  EXPECT_FALSE(grid.Compute(OstVector_cl(100, 100, 100)));
  int bytes = 0, seconds = 0;
  EXPECT_FALSE(grid.EstimateTime(OstVector_cl(100, 100, 100), bytes, seconds));
  EXPECT_EQ(files.console.Count("?No map loaded"), 2);
  EXPECT_TRUE(engine.directions.empty());
}

TEST_F(GridCompute, TheEstimateScalesTheCellsOfOneSecondToAllOfThem) {
  const OstVector_cl lo(2100, 2050, -740), hi(2300, 2250, -600);
  grid.Load("base:maps/house", lo, hi);
  int bytes = 0, seconds = 0;
  // The clock moves 0.4 s a reading: three cells in 1.2 s, of four.
  ASSERT_TRUE(grid.EstimateTime(OstVector_cl(100, 100, 100), bytes, seconds));
  EXPECT_EQ(bytes, 16 + 40);
  EXPECT_EQ(engine.directions.size(), 3u);
  EXPECT_EQ(seconds, 2);  // floor(1.2 / (3 / 4) + 0.5)
  EXPECT_FALSE(grid.HasCells());
}

}  // namespace
