// The grid's terrain islands: the island under a point and the nearest
// island around a point that lies on none.
#include "world/grid/EGrid.h"

#include <gtest/gtest.h>

namespace {

constexpr int kIslandGridSide = EGrid::kGridSize;

// The centre of cell (col, row).
OstVector_cl CellCentre(int col, int row) {
  return OstVector_cl(col * EGrid::kCellSize - EGrid::kHalfMap + 64.0f,
                      row * EGrid::kCellSize - EGrid::kHalfMap + 64.0f, 0.0f);
}

// Every cell water, so that only the islands a test sets are found.
class GridIslands : public testing::Test {
 protected:
  void SetUp() override {
    for (int row = 0; row < kIslandGridSide; ++row) {
      for (int col = 0; col < kIslandGridSide; ++col) grid.SetIslandId(col, row, EGrid::kAreaWater);
    }
  }
  EGrid grid;
};

TEST_F(GridIslands, IslandIsTheNumberOfTheCellUnderThePoint) {
  grid.SetIslandId(0, 0, 3);
  grid.SetIslandId(1, 0, 4);
  grid.SetIslandId(kIslandGridSide - 1, kIslandGridSide - 1, 9);
  // Cells of 128 counted from -16384.
  EXPECT_EQ(grid.GetIslandId(OstVector_cl(-16384.0f, -16384.0f, 0.0f)), 3);
  EXPECT_EQ(grid.GetIslandId(OstVector_cl(-16256.5f, -16300.0f, 500.0f)), 3);
  EXPECT_EQ(grid.GetIslandId(OstVector_cl(-16256.0f, -16300.0f, 0.0f)), 4);
  EXPECT_EQ(grid.GetIslandId(OstVector_cl(16383.0f, 16383.0f, 0.0f)), 9);
  EXPECT_EQ(grid.GetIslandId(CellCentre(5, 5)), EGrid::kAreaWater);
}

TEST_F(GridIslands, OutsideTheGridIsNoIsland) {
  EXPECT_EQ(grid.GetIslandId(OstVector_cl(16384.0f, 0.0f, 0.0f)), 255);
  EXPECT_EQ(grid.GetIslandId(OstVector_cl(0.0f, -17000.0f, 0.0f)), 255);
  EXPECT_EQ(grid.GetIslandId(OstVector_cl(1e30f, 0.0f, 0.0f)), 255);
  // Setting outside the grid is ignored.
  grid.SetIslandId(kIslandGridSide, 0, 1);
  grid.SetIslandId(-1, 0, 1);
  EXPECT_EQ(grid.GetIslandId(OstVector_cl(16384.0f, 0.0f, 0.0f)), 255);
}

TEST_F(GridIslands, NearestIslandIsTheOneUnderThePointWhenThereIsOne) {
  grid.SetIslandId(100, 100, 6);
  grid.SetIslandId(101, 100, 7);
  EXPECT_EQ(grid.GetNearestIslandId(CellCentre(100, 100)), 6);
}

TEST_F(GridIslands, NearestIslandIsSearchedInGrowingRings) {
  // A diagonal neighbour two rings out wins over a straight one three out.
  grid.SetIslandId(102, 102, 7);
  grid.SetIslandId(103, 100, 5);
  EXPECT_EQ(grid.GetNearestIslandId(CellCentre(100, 100)), 7);
  // Blocked and outside cells are no island either.
  grid.SetIslandId(102, 102, EGrid::kAreaBlocked);
  EXPECT_EQ(grid.GetNearestIslandId(CellCentre(100, 100)), 5);
}

TEST_F(GridIslands, NearestIslandSearchStopsFiftyCellsOut) {
  grid.SetIslandId(150, 100, 8);
  EXPECT_EQ(grid.GetNearestIslandId(CellCentre(100, 100)), 8);
  grid.SetIslandId(150, 100, EGrid::kAreaWater);
  grid.SetIslandId(151, 100, 8);
  // None within 50 cells: the number at the point.
  EXPECT_EQ(grid.GetNearestIslandId(CellCentre(100, 100)), EGrid::kAreaWater);
  grid.SetIslandId(100, 100, EGrid::kAreaBlocked);
  EXPECT_EQ(grid.GetNearestIslandId(CellCentre(100, 100)), EGrid::kAreaBlocked);
}

TEST_F(GridIslands, NearestIslandOfAPointOutsideTheGridIsFoundInside) {
  grid.SetIslandId(kIslandGridSide - 1, 10, 2);
  const OstVector_cl beyond = CellCentre(kIslandGridSide + 3, 10);
  EXPECT_EQ(grid.GetIslandId(beyond), 255);
  EXPECT_EQ(grid.GetNearestIslandId(beyond), 2);
  EXPECT_EQ(grid.GetNearestIslandId(CellCentre(kIslandGridSide + 60, 10)), 255);
}

}  // namespace
