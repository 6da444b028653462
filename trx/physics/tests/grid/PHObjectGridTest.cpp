#include "physics/grid/PHObjectGrid.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "physics/PHCollisionObject.h"
#include "physics/world/PHSimWorld.h"

namespace {

const OstVector_cl kMin(-16384.0f, -16384.0f, -8192.0f);
const OstVector_cl kMax(16384.0f, 16384.0f, 8192.0f);

// A flat square of two triangles from (x0, y0) to (x1, y1) at height z.
PHCollisionObject* Square(float x0, float y0, float x1, float y1, float z = 0.0f) {
  auto* object = new PHCollisionObject({OstVector_cl(x0, y0, z), OstVector_cl(x1, y0, z),
                                        OstVector_cl(x1, y1, z), OstVector_cl(x0, y0, z),
                                        OstVector_cl(x1, y1, z), OstVector_cl(x0, y1, z)});
  object->SetActive(true);
  return object;
}

void MakeSceneGrid(PHSimWorld& world) {
  world.SetBounds(kMin, kMax);
  world.SetGridCellSize(512.0f);
  world.CreateGrid();
}

TEST(PHObjectGrid, TheSceneBoundsMakeSixtyFiveBySixtyFiveCells) {
  PHSimWorld world;
  MakeSceneGrid(world);
  EXPECT_EQ(world.GetGrid().GetColumns(), 65);
  EXPECT_EQ(world.GetGrid().GetRows(), 65);
  PHObjectGrid bad;
  bad.Create(kMin, kMax, 0.0f);
  EXPECT_FALSE(bad.IsCreated());
  bad.Create(kMin, OstVector_cl(std::numeric_limits<float>::infinity(), 0.0f, 0.0f), 512.0f);
  EXPECT_FALSE(bad.IsCreated());
}

TEST(PHObjectGrid, RangesAreClampedIntoTheBorderCellsAndQueriesOutsideAreEmpty) {
  PHObjectGrid grid;
  grid.Create(kMin, kMax, 512.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    OstVector_cl low, high;
    PHCellRange range;
  };
  const Case cases[] = {
      {OstVector_cl(-16384.0f, -16384.0f, 0.0f),
       OstVector_cl(-16384.0f, -16384.0f, 0.0f),
       {0, 0, 1, 1}},
      {OstVector_cl(-15873.0f, -16000.0f, 0.0f),
       OstVector_cl(-15871.0f, -16000.0f, 0.0f),
       {0, 0, 2, 1}},
      {OstVector_cl(-1e30f, -1e30f, 0.0f), OstVector_cl(1e30f, 1e30f, 0.0f), {0, 0, 65, 65}},
      {OstVector_cl(1e30f, 1e30f, 0.0f), OstVector_cl(1e30f, 1e30f, 0.0f), {64, 64, 65, 65}},
      {OstVector_cl(nan, nan, 0.0f), OstVector_cl(nan, nan, 0.0f), {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const PHCellRange range = grid.RangeOf(c.low, c.high);
    EXPECT_EQ(range, c.range) << range.x0 << " " << range.y0 << " " << range.x1 << " " << range.y1;
  }
  const PHCellRange outside =
      grid.QueryRangeOf(OstVector_cl(20000.0f, 0.0f, 0.0f), OstVector_cl(30000.0f, 100.0f, 0.0f));
  EXPECT_GE(outside.x0, outside.x1);
  const PHCellRange below =
      grid.QueryRangeOf(OstVector_cl(-20000.0f, 0.0f, 0.0f), OstVector_cl(-17000.0f, 100.0f, 0.0f));
  EXPECT_GE(below.x0, below.x1);
}

TEST(PHObjectGrid, AnObjectOverACellBorderIsListedInBothAndFoundOnce) {
  PHSimWorld world;
  MakeSceneGrid(world);
  // Column 0 ends at x = -15872.
  PHCollisionObject* wall = Square(-15900.0f, -16300.0f, -15800.0f, -16200.0f);
  world.AddCollisionObject(wall);
  const PHObjectGrid& grid = world.GetGrid();
  ASSERT_EQ(grid.GetCollisionCell(0, 0).size(), 1u);
  ASSERT_EQ(grid.GetCollisionCell(1, 0).size(), 1u);
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 1);
  EXPECT_EQ(world.GetQueryResult()[0], wall);
  // Touching boxes overlap; a box beside it does not.
  EXPECT_EQ(world.QueryGrid(OstVector_cl(-15800.0f, -16300.0f, -1.0f),
                            OstVector_cl(-15700.0f, -16200.0f, 1.0f)),
            1);
  EXPECT_EQ(world.QueryGrid(OstVector_cl(-15799.0f, -16300.0f, -1.0f),
                            OstVector_cl(-15700.0f, -16200.0f, 1.0f)),
            0);
  EXPECT_EQ(world.QueryGrid(OstVector_cl(20000.0f, 20000.0f, 0.0f),
                            OstVector_cl(30000.0f, 30000.0f, 0.0f)),
            0);
  // Inactive objects and those that take no outside bodies are skipped.
  wall->SetCollisionMode(PHCollision::kNoExternalBodies);
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 0);
  wall->SetCollisionMode(PHCollision::kAll);
  wall->SetActive(false);
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 0);
  // Leaving the world leaves the cells.
  world.RemoveCollisionObject(wall);
  EXPECT_TRUE(grid.GetCollisionCell(0, 0).empty());
  EXPECT_TRUE(grid.GetCollisionCell(1, 0).empty());
}

TEST(PHObjectGrid, AWholeWorldQueryReturnsAtMostThreeHundred) {
  PHSimWorld world;
  MakeSceneGrid(world);
  for (int i = 0; i < 301; ++i) {
    const float x = -16000.0f + 100.0f * float(i);
    world.AddCollisionObject(Square(x, 0.0f, x + 10.0f, 10.0f));
  }
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 300);
  EXPECT_EQ(world.GetQueryCount(), 300);
  world.Clear();
  EXPECT_FALSE(world.GetGrid().IsCreated());
  EXPECT_EQ(world.QueryGrid(kMin, kMax), 0);
}

}  // namespace
