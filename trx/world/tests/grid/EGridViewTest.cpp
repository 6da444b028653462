// The grid's view region and ambient masks.
#include "world/actors/EAmbientPolygon.h"
#include "world/grid/EGrid.h"

#include "GridFakes.h"
#include "baselib/files/BLFile.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "serializer/SerializerFixture.h"
#include "world/actors/ActorType.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using grid_test::FakeActor;

// Side length used for the expected size of a full-map view and for walking the ambient masks.
constexpr int kViewGridSide = EGrid::kGridSize;

// Just inside node (col, row), so that truncation gives that node.
OstVector_cl NodeAt(int col, int row) {
  // With cells of 128 units and a half map of 16384, node (10, 30) becomes (-15103, -12543), one
  // unit past the node on both axes. The extra unit keeps float rounding from dropping the point
  // into the node before.
  return OstVector_cl(col * EGrid::kCellSize - EGrid::kHalfMap + 1.0f,
                      row * EGrid::kCellSize - EGrid::kHalfMap + 1.0f, 0.0f);
}

// Walks the whole node array, so a flag set far from the expected region still changes the total.
int CountInView(const EGrid& grid) {
  int n = 0;
  for (int row = 0; row < EGrid::kNodesPerSide; ++row) {
    for (int col = 0; col < EGrid::kNodesPerSide; ++col) {
      // The comparison turns the masked flag into 0 or 1; adding the masked value itself would add
      // the bit's weight.
      n += (grid.GetNode(col, row).flags & kNodeInView) != 0;
    }
  }
  return n;
}

// The corners go round the outline in order, since swapping two would cross the quad's edges. Both
// end columns and end rows count as inside, so (10, 30) to (20, 40) covers 11 by 11 nodes.
void ViewRectangle(EGrid& grid, int c0, int r0, int c1, int r1) {
  grid.UpdateViewRegion(NodeAt(c0, r0), NodeAt(c1, r0), NodeAt(c1, r1), NodeAt(c0, r1));
}

TEST(GridView, CameraQuadFlagsExactlyTheNodesInside) {
  EGrid grid;
  ViewRectangle(grid, 10, 30, 20, 40);
  // Scans five nodes beyond the rectangle on each side, so a quad filled one row or column too
  // wide fails here with its node printed.
  for (int row = 25; row <= 45; ++row) {
    for (int col = 5; col <= 25; ++col) {
      const bool inside = col >= 10 && col <= 20 && row >= 30 && row <= 40;
      EXPECT_EQ((grid.GetNode(col, row).flags & kNodeInView) != 0, inside) << col << "," << row;
    }
  }
  EXPECT_EQ(CountInView(grid), 11 * 11);
  // The rectangle is stored row first: first row, first column, last row, last column.
  EXPECT_EQ(grid.GetViewRect()[0], 30);
  EXPECT_EQ(grid.GetViewRect()[1], 10);
  EXPECT_EQ(grid.GetViewRect()[2], 40);
  EXPECT_EQ(grid.GetViewRect()[3], 20);
}

TEST(GridView, SlantedQuadIsFilledBetweenItsEdges) {
  EGrid grid;
  // A diamond around node (100, 100).
  grid.UpdateViewRegion(NodeAt(100, 90), NodeAt(110, 100), NodeAt(100, 110), NodeAt(90, 100));
  for (int row = 90; row <= 110; ++row) {
    // The half width shrinks by one per row away from the centre: row 95 gives 5, so columns 95 to
    // 105 are inside, while row 90 gives 0 and keeps just column 100.
    const int half = 10 - std::abs(row - 100);
    for (int col = 85; col <= 115; ++col) {
      const bool inside = std::abs(col - 100) <= half;
      EXPECT_EQ((grid.GetNode(col, row).flags & kNodeInView) != 0, inside) << col << "," << row;
    }
  }
}

TEST(GridView, SmallMovesChangeNothingAndLargeOnesClearTheOldRegion) {
  EGrid grid;
  ViewRectangle(grid, 10, 30, 20, 40);
  const OstVector_cl shift(100.0f, 0.0f, 50.0f);  // 111.8 units
  grid.UpdateViewRegion(NodeAt(10, 30) + shift, NodeAt(20, 30) + shift, NodeAt(20, 40) + shift,
                        NodeAt(10, 40) + shift);
  EXPECT_EQ(grid.GetViewRect()[1], 10);
  EXPECT_TRUE(grid.GetNode(10, 30).flags & kNodeInView);
  EXPECT_EQ(CountInView(grid), 121);

  // The new rectangle shares no node with the old one. A total of 6 therefore shows that all 121
  // earlier flags were cleared before the new ones were set.
  ViewRectangle(grid, 100, 100, 102, 101);
  EXPECT_FALSE(grid.GetNode(10, 30).flags & kNodeInView);
  EXPECT_EQ(CountInView(grid), 3 * 2);
}

TEST(GridView, PointsOffTheMapAreHeldInside) {
  EGrid grid;
  grid.UpdateViewRegion(OstVector_cl(-1e9f, -1e9f, 0), OstVector_cl(1e9f, -1e9f, 0),
                        OstVector_cl(1e9f, 1e9f, 0), OstVector_cl(-1e9f, 1e9f, 0));
  // The flagged area is two nodes narrower than the grid in each direction, and corner node (0, 0)
  // lies outside it, even though the quad reaches far past the map.
  EXPECT_EQ(CountInView(grid), (kViewGridSide - 2) * (kViewGridSide - 2));
  EXPECT_FALSE(grid.GetNode(0, 0).flags & kNodeInView);
}

TEST(GridDebug, WaterNodesAreDrawnMagentaWhereTheirCellIsCrowded) {
  EGrid grid;
  grid.GetNode(3, 4).flags |= kNodeWater;
  grid.GetNode(5, 4).flags |= kNodeWater;
  // An offset of 60 with a box of 5 either way spans 55 to 65 of the 128 unit cell, so both actors
  // fall in cell (5, 4) alone.
  const float x = 5 * EGrid::kCellSize - EGrid::kHalfMap + 60;
  const float y = 4 * EGrid::kCellSize - EGrid::kHalfMap + 60;
  FakeActor a(ACTOR_OBJECT, x - 5, y - 5, 0, x + 5, y + 5, 10);
  FakeActor b(ACTOR_OBJECT, x - 5, y - 5, 0, x + 5, y + 5, 10);
  grid.AddActor(&a);
  grid.AddActor(&b);
  // The line queue belongs to the global game object and may already hold entries, so the new
  // lines are found relative to this count.
  const int before = Ostra::Game.GetNumQueuedLines();
  grid.DrawDebug();
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 2);
  OstVector_cl start;
  OstVector_cl end;
  uint8_t rgb[3];
  float width = 0;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, start, end, rgb, width));
  // The line for node (3, 4) starts half a cell to the left of the node and ends half a cell above
  // it in y.
  EXPECT_FLOAT_EQ(start.x, 3 * EGrid::kCellSize - EGrid::kHalfMap - 64);
  EXPECT_FLOAT_EQ(end.y, 4 * EGrid::kCellSize - EGrid::kHalfMap + 64);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[2], 255);
  EXPECT_FLOAT_EQ(width, 4.0f);
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before + 1, start, end, rgb, width));
  // Cell (5, 4) holds two actors, which raises red to 255; the empty cell of node (3, 4) left red
  // at 0.
  EXPECT_EQ(rgb[0], 255);
  // The actors are declared after the grid and die before it, so they are taken out while the
  // pointers it was given are still valid.
  grid.RemoveActor(&a, true);
  grid.RemoveActor(&b, true);
}

// Builds an ambient actor over an axis-aligned rectangle at height 0. The caller owns it and must
// keep it alive while the grid uses the raw pointer.
std::unique_ptr<EAmbientPolygon> Ambient(float x0, float y0, float x1, float y1) {
  EPolygon square;
  square.AddPoint(x0, y0, 0);
  square.AddPoint(x1, y0, 0);
  square.AddPoint(x1, y1, 0);
  square.AddPoint(x0, y1, 0);
  auto actor = std::make_unique<EAmbientPolygon>();
  actor->SetPolygon(square);
  return actor;
}

TEST(GridAmbient, AddThenRemoveLeavesEveryMaskZero) {
  EGrid grid;
  auto a = Ambient(-1000, -1000, 1000, 1000);
  auto b = Ambient(0, 0, 3000, 3000);
  // The second argument is a set of bits, and overlapping polygons combine theirs: 1 and 4 give 5
  // at the origin.
  grid.AddAmbientPolygon(a.get(), 1);
  grid.AddAmbientPolygon(b.get(), 4);
  // Node (128, 128) is at the origin: inside both.
  EXPECT_EQ(grid.GetAmbientMask(128, 128), 5u);
  // Node 125 is at -384 on both axes, inside the first square but outside the second, which starts
  // at 0. Node 120 is at -1024, just beyond the first.
  EXPECT_EQ(grid.GetAmbientMask(125, 125), 1u);
  EXPECT_EQ(grid.GetAmbientMask(120, 120), 0u);
  grid.RemoveAmbientPolygon(a.get(), ~0u);
  grid.RemoveAmbientPolygon(b.get(), ~0u);
  for (int row = 0; row < kViewGridSide; ++row) {
    for (int col = 0; col < kViewGridSide; ++col) ASSERT_EQ(grid.GetAmbientMask(col, row), 0u);
  }
  grid.AddAmbientPolygon(a.get(), 2);
  grid.ClearAmbientMasks();
  EXPECT_EQ(grid.GetAmbientMask(128, 128), 0u);
}

TEST(GridAmbient, ViewCoverageCountsNodesMaskBitsAndBurningCellsOnce) {
  EGrid grid;
  // Columns and rows 100 to 109, both ends included, give 10 x 10 nodes.
  ViewRectangle(grid, 100, 100, 109, 109);  // 100 nodes
  // Nodes 100..104 in x, all rows: 5 x 10 = 50 nodes inside.
  auto a = Ambient(NodeAt(100, 0).x - 10, NodeAt(0, 90).y, NodeAt(104, 0).x + 10, NodeAt(0, 120).y);
  grid.AddAmbientPolygon(a.get(), 2);
  const float cx = NodeAt(105, 105).x + 60;
  const float cy = NodeAt(105, 105).y + 60;
  FakeActor fire1(ACTOR_FIREOBJECT, cx - 5, cy - 5, 0, cx + 5, cy + 5, 10);
  FakeActor fire2(ACTOR_FIREOBJECT, cx - 5, cy - 5, 0, cx + 5, cy + 5, 10);
  // One cell further along x and not burning, so it must not raise the count of burning cells.
  FakeActor cold(ACTOR_FIREOBJECT, cx + 128 - 5, cy - 5, 0, cx + 128 + 5, cy + 5, 10);
  fire1.SetBurningFlag(true);
  fire2.SetBurningFlag(true);
  grid.AddActor(&fire1);
  grid.AddActor(&fire2);
  grid.AddActor(&cold);

  // Starting values of 99 and -1 show that the call overwrites its outputs instead of adding to
  // them.
  std::vector<int> counters(3, 99);
  int viewNodes = -1;
  int burning = -1;
  ASSERT_TRUE(grid.CountViewCoverage(counters, viewNodes, burning));
  EXPECT_EQ(viewNodes, 100);
  EXPECT_EQ(burning, 1);
  // Mask 2 is bit 1, so its 50 nodes land in counters[1]; bits 0 and 2 have no polygon and end at
  // 0.
  EXPECT_EQ(counters, (std::vector<int>{0, 50, 0}));
  grid.RemoveActor(&fire1, true);
  grid.RemoveActor(&fire2, true);
  grid.RemoveActor(&cold, true);
}

}  // namespace

namespace {

class GridDebugFile : public world_test::FileTest {};

TEST_F(GridDebugFile, AreaCodesInViewAreLabelledAtTheirNodes) {
  // The block is a version, the grid size, then one byte per cell in row order, so cell (5, 4)
  // sits at index 4 * size + 5.
  world_test::Bytes block;
  world_test::Append<uint32_t>(block, EGrid::kAreaBlockVersion);
  world_test::Append<int32_t>(block, EGrid::kGridSize);
  std::vector<uint8_t> codes(static_cast<size_t>(EGrid::kGridSize) * EGrid::kGridSize, 0);
  codes[static_cast<size_t>(4) * EGrid::kGridSize + 5] = 7;  // cell (5, 4), in view
  codes[0] = 9;                                              // cell (0, 0), out of view
  block.insert(block.end(), codes.begin(), codes.end());
  Write("areas.bin", block);
  EGrid grid;
  BLFile* in = BLFileSystem::GetInstance()->Open(Url("areas.bin").c_str(), BLFM_READ);
  ASSERT_NE(in, nullptr);
  ASSERT_TRUE(grid.Read(*in));
  BLFileSystem::GetInstance()->Close(in);
  grid.UpdateViewRegion(OstVector_cl(-1e9f, -1e9f, 0), OstVector_cl(1e9f, -1e9f, 0),
                        OstVector_cl(1e9f, 1e9f, 0), OstVector_cl(-1e9f, 1e9f, 0));
  const int before = Ostra::Message.GetNumTexts();
  grid.DrawDebug();
  // Code 0 gets no label and cell (0, 0) lies on the rim that even a full-map view leaves out, so
  // just the 7 is drawn.
  ASSERT_EQ(Ostra::Message.GetNumTexts(), before + 1);
  const OstMessageText_t* label = Ostra::Message.GetText(before);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->is3D);
  EXPECT_EQ(label->text, "7");
  EXPECT_FLOAT_EQ(label->point.x, 5 * EGrid::kCellSize - EGrid::kHalfMap);
  EXPECT_FLOAT_EQ(label->point.z, grid.GetNode(5, 4).terrainHeight);
}

}  // namespace
