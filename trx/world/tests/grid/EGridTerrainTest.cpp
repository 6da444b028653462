// The grid's terrain samples against a fake ground z = 0.25 x + 10, the
// virtual-object marks and water.
#include "world/grid/EGrid.h"

#include "GridFakes.h"
#include "world/actors/ActorType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using grid_test::FakeActor;
using grid_test::FakeGround;
using grid_test::NodeX;

// The ground is declared before the grid, so the grid is destroyed first and its trace function
// never outlives the ground it reads.
class GridTerrainTest : public testing::Test {
 protected:
  void SetUp() override {
    grid_ = std::make_unique<EGrid>();
    grid_->SetTraceFunction(ground_.Trace());
  }
  // The smoothing distance is a global setting that one test lowers to 100. Putting 1000 back
  // after every test keeps the results independent of the order they run in.
  void TearDown() override { tx_smooth_Camfloor_dist.SetFloat(1000.0f); }

  FakeGround ground_;
  std::unique_ptr<EGrid> grid_;
};

// Sampling is lazy: a node holds defaults and a flag until a query needs it. A query needs the
// four corner nodes of its cell, here 128 and 129 each way, so the first costs four traces and a
// second in the same cell costs none. The virtual floor of -1e30 stands for no floor.
TEST_F(GridTerrainTest, EveryNodeStartsFlaggedAndTheFirstQuerySamplesItsCell) {
  for (int row = 0; row < EGrid::kNodesPerSide; ++row) {
    for (int col = 0; col < EGrid::kNodesPerSide; ++col) {
      const EGridNode& n = grid_->GetNode(col, row);
      ASSERT_EQ(n.flags, kNodeNeedsSample);
      ASSERT_FLOAT_EQ(n.terrainHeight, -780.0f);
      ASSERT_FLOAT_EQ(n.virtualFloorHeight, -1e30f);
      ASSERT_FLOAT_EQ(n.normal.z, 1.0f);
    }
  }
  grid_->GetTerrainHeight(10.0f, 20.0f);  // cell (128, 128)
  EXPECT_EQ(ground_.traces, 4);
  for (int row = 128; row <= 129; ++row) {
    for (int col = 128; col <= 129; ++col) EXPECT_EQ(grid_->GetNode(col, row).flags, 0);
  }
  EXPECT_EQ(grid_->GetNode(130, 128).flags, kNodeNeedsSample);
  grid_->GetTerrainHeight(100.0f, 100.0f);  // same cell, nothing to sample
  EXPECT_EQ(ground_.traces, 4);
}

// Bilinear interpolation reproduces a plane exactly, so each point can be compared with the ground
// formula itself. With no objects and no virtual floor, the four height queries must agree.
TEST_F(GridTerrainTest, BilinearHeightsInsideACellMatchThePlane) {
  const float points[][2] = {{10, 20}, {127.5f, 0}, {-3000.25f, 999}, {16000, -16000}, {0, 0}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
    EXPECT_NEAR(grid_->GetTerrainHeight(p[0], p[1]), ground_.At(p[0]), 1e-2);
    EXPECT_NEAR(grid_->GetTopHeight(OstVector_cl(p[0], p[1], 0)), ground_.At(p[0]), 1e-2);
    EXPECT_NEAR(grid_->GetVirtualFloorHeight(p[0], p[1]), ground_.At(p[0]), 1e-2);
    EXPECT_NEAR(grid_->GetObjectTopHeight(p[0], p[1], nullptr), ground_.At(p[0]), 1e-2);
    const OstVector_cl n = grid_->GetNormal(p[0], p[1]).normal;
    // The plane rises 0.25 per unit of x, so its normal is (-0.25, 0, 1) divided by its length,
    // the root of 1 + 0.0625.
    EXPECT_NEAR(n.x, -0.25f / std::sqrt(1.0625f), 1e-6);
    EXPECT_NEAR(n.z, 1.0f / std::sqrt(1.0625f), 1e-6);
  }
}

// 16384 is the first coordinate past the last cell. In the west a point counts as outside only
// from a full cell beyond the edge: -16600 gives -216 / 128, which truncates to -1. No query out
// here may trace.
TEST_F(GridTerrainTest, OutsideTheGridHeightsAreTheDefault) {
  EXPECT_FLOAT_EQ(grid_->GetTerrainHeight(16384.0f, 0.0f), -780.0f);
  EXPECT_FLOAT_EQ(grid_->GetVirtualFloorHeight(16384.0f, 0.0f), -780.0f);
  EXPECT_FLOAT_EQ(grid_->GetObjectTopHeight(16384.0f, 0.0f, nullptr), -780.0f);
  EXPECT_FLOAT_EQ(grid_->GetGroundHeight(OstVector_cl(16384.0f, 0.0f, 0.0f)), -780.0f);
  const EGridNode& n = grid_->GetNormal(16384.0f, 0.0f);
  EXPECT_FLOAT_EQ(n.normal.x, 0.0f);
  EXPECT_FLOAT_EQ(n.normal.z, 1.0f);
  EXPECT_EQ(grid_->GetNodeFlags(16384.0f, 0.0f), 0);
  EXPECT_FLOAT_EQ(grid_->GetTerrainHeight(0.0f, -16600.0f), -780.0f);
  EXPECT_EQ(ground_.traces, 0);
}

// A missed trace still clears the flag, so the node is not traced again on each query. Sampling
// the good neighbour first would show up any result carried over from the trace before.
TEST_F(GridTerrainTest, ANodeWhoseTraceMissesTakesTheDefaults) {
  // Node (129, 128) lies at x = 128, y = 0; its neighbour (128, 128) is
  // sampled just before it.
  ground_.miss = [](float x, float y) { return x == 128.0f && y == 0.0f; };
  grid_->GetTerrainHeight(10.0f, 10.0f);
  const EGridNode& hole = grid_->GetNode(129, 128);
  EXPECT_FLOAT_EQ(hole.terrainHeight, -780.0f);
  EXPECT_FLOAT_EQ(hole.topHeight, -780.0f);
  EXPECT_FLOAT_EQ(hole.normal.x, 0.0f);
  EXPECT_FLOAT_EQ(hole.normal.z, 1.0f);
  EXPECT_EQ(hole.flags, 0);
  EXPECT_FLOAT_EQ(grid_->GetNode(128, 128).terrainHeight, ground_.At(NodeX(128)));
}

TEST_F(GridTerrainTest, InvalidateTerrainMakesTheNextQueryTraceAgain) {
  grid_->GetTerrainHeight(10.0f, 10.0f);
  ASSERT_EQ(ground_.traces, 4);
  // Raising the ground by 100 changes nothing the grid has stored: at x = 10 it still answers 2.5
  // + 10 = 12.5. Only after the invalidation do the four nodes get traced again, giving 112.5 and
  // eight traces in all.
  ground_.base = 110.0f;
  EXPECT_NEAR(grid_->GetTerrainHeight(10.0f, 10.0f), 12.5f, 1e-3);  // the old samples
  EXPECT_TRUE(grid_->InvalidateTerrain(10.0f, 10.0f, 0.0f, 0.0f));
  EXPECT_NEAR(grid_->GetTerrainHeight(10.0f, 10.0f), 112.5f, 1e-3);
  EXPECT_EQ(ground_.traces, 8);
  EXPECT_FALSE(grid_->InvalidateTerrain(20000.0f, 0.0f, 0.0f, 100.0f));
}

// The upper end is cut to 255, although nodes exist up to 256, so 250 to 300 samples 6 x 6 nodes.
// A range that starts past 255 or ends below 0 samples nothing and returns false.
TEST_F(GridTerrainTest, SampleNodesNeverSamplesTheLastNodeRowAndColumn) {
  EXPECT_TRUE(grid_->SampleNodes(250, 250, 300, 300));
  EXPECT_EQ(ground_.traces, 36);  // 250..255 each way
  EXPECT_EQ(grid_->GetNode(255, 255).flags, 0);
  EXPECT_EQ(grid_->GetNode(256, 255).flags, kNodeNeedsSample);
  EXPECT_EQ(grid_->GetNode(255, 256).flags, kNodeNeedsSample);
  EXPECT_FALSE(grid_->SampleNodes(256, 0, 300, 10));
  EXPECT_FALSE(grid_->SampleNodes(0, 0, -1, 10));
  // A negative start is held at the first node.
  EXPECT_TRUE(grid_->SampleNodes(-5, -5, 0, 0));
  EXPECT_EQ(grid_->GetNode(0, 0).flags, 0);
  EXPECT_TRUE(grid_->SampleNodesAround(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(grid_->GetNode(128, 128).flags, 0);
}

TEST_F(GridTerrainTest, SamplingTakesTheNodesTopBackToTheGround) {
  grid_->SampleAllNodes();
  // Over the four nodes of cell (128, 128).
  FakeActor crate(ACTOR_OBJECT, -10, -10, 0, 140, 140, 500);
  grid_->AddActor(&crate);
  EXPECT_NEAR(grid_->GetObjectTopHeight(10.0f, 10.0f, nullptr), 500.0f, 1e-3);
  // Passing the crate as the actor to leave out gives the ground below it, 12.5 at x = 10.
  EXPECT_NEAR(grid_->GetObjectTopHeight(10.0f, 10.0f, &crate), ground_.At(10.0f), 1e-3);
  // The crate is not removed here, yet its height goes: sampling a node resets its top to the
  // ground and does not enter the listed actors again.
  EXPECT_TRUE(grid_->InvalidateTerrain(10.0f, 10.0f, 0.0f, 0.0f));
  EXPECT_NEAR(grid_->GetObjectTopHeight(10.0f, 10.0f, nullptr), ground_.At(10.0f), 1e-3);
}

// The answer is 0 when all cells looked at are water, 1 when all are dry and 2 when they are
// mixed. A radius of 200 around x = 10 reaches from -190 to 210, cells 126 to 129, and so sees
// both kinds.
TEST_F(GridTerrainTest, GetWaterStateWithZeroRadiusLooksAtOneCell) {
  grid_->GetNode(128, 128).flags |= kNodeWater;
  EXPECT_EQ(grid_->GetWaterState(10.0f, 10.0f, 0.0f), 0);    // all water
  EXPECT_EQ(grid_->GetWaterState(140.0f, 10.0f, 0.0f), 1);   // the dry neighbour
  EXPECT_EQ(grid_->GetWaterState(10.0f, 10.0f, 200.0f), 2);  // both
  FakeActor a(ACTOR_PERSON, 140, 10, 0, 150, 20, 0);
  FakeActor b(ACTOR_PERSON, 140, 10, 0, 150, 20, 0);
  grid_->AddActor(&a);
  EXPECT_EQ(grid_->GetWaterState(140.0f, 10.0f, 0.0f), 1);
  // Two actors in one dry cell turn its answer from 1 to 2; a single one does not. Cell 128 next
  // to it is unaffected.
  grid_->AddActor(&b);
  EXPECT_EQ(grid_->GetWaterState(140.0f, 10.0f, 0.0f), 2);  // crowded
  EXPECT_EQ(grid_->GetWaterState(10.0f, 10.0f, 0.0f), 0);
  // A negative radius puts the lower end above the upper one, so no cell is visited and the result
  // is 0, the same as for all water.
  EXPECT_EQ(grid_->GetWaterState(10.0f, 10.0f, -200.0f), 0);  // an empty range
}

// The virtual floor rises from the object's own z at its outline to its full height at the
// smoothing distance. In the middle, 512 from the outline, that is 5 + 100 x 512 / 1000 = 56.2.
// The ground there is at -872, well below it.
TEST_F(GridTerrainTest, VirtualObjectMarksFootprintsAndASmoothedVirtualFloor) {
  ground_.base = -1000.0f;  // below the virtual floor
  EPolygon outline;
  grid_test::Square(outline, 0, 0, 1024, 1024, 5);
  FakeActor area(ACTOR_VIRTUAL, 0, 0, 5, 1024, 1024, 5);
  area.outline = &outline;
  area.footprint = true;
  area.height = 100.0f;
  area.hasTerrain = true;
  area.terrain.virtualFloor = 1.0f;
  grid_->AddActor(&area);
  // Node (132, 132) lies at (512, 512), 512 from the outline.
  const EGridNode& centre = grid_->GetNode(132, 132);
  EXPECT_EQ(centre.flags & kNodeFootprint, kNodeFootprint);
  EXPECT_NEAR(centre.virtualFloorHeight, 5.0f + 100.0f * 512.0f / 1000.0f, 1e-3);
  // Node (136, 132) at x = 1024 is outside (edges are half-open): unmarked,
  // and its cell does not list the object.
  EXPECT_EQ(grid_->GetNode(136, 132).flags & kNodeFootprint, 0);
  EXPECT_EQ(grid_->GetCell(136, 132).GetCount(), 0);
  EXPECT_EQ(grid_->GetCell(132, 132).GetCount(), 1);
  EXPECT_EQ(grid_->GetNodeFlags(520.0f, 520.0f) & kNodeFootprint, kNodeFootprint);

  // Leaving must undo both marks. The reference centre stays usable throughout, since the node is
  // changed in place.
  EXPECT_TRUE(grid_->RemoveActor(&area, true));
  EXPECT_EQ(centre.flags & kNodeFootprint, 0);
  EXPECT_FLOAT_EQ(centre.virtualFloorHeight, -1e30f);

  // With a smoothing distance of 100 the middle is past the end of the slope. The share is held at
  // 1, so the floor is 5 + 100 = 105 and not 517.
  tx_smooth_Camfloor_dist.SetFloat(100.0f);
  grid_->AddActor(&area);
  EXPECT_NEAR(centre.virtualFloorHeight, 105.0f, 1e-3);
  EXPECT_NEAR(grid_->GetVirtualFloorHeight(512.0f, 512.0f), 105.0f, 1e-3);
  EXPECT_NEAR(grid_->GetTopHeight(OstVector_cl(512.0f, 512.0f, 0.0f)), 105.0f, 1e-3);
}

// Nodes lie at multiples of 128, so the lake from -300 to 300 holds nodes 126 to 130, at -256 to
// 256. The meadow does contain node 137, at 1152, and differs from the lake only in having a
// walking value, which alone keeps it from being marked.
TEST_F(GridTerrainTest, MarkWaterNodesFlagsNodesInsideWaterVirtualObjects) {
  EPolygon outline;
  grid_test::Square(outline, -300, -300, 300, 300, 0);
  FakeActor lake(ACTOR_VIRTUAL, -300, -300, 0, 300, 300, 0);
  lake.outline = &outline;
  lake.hasTerrain = true;
  lake.terrain.boat = 1.0f;
  FakeActor meadow(ACTOR_VIRTUAL, 1000, 1000, 0, 1300, 1300, 0);
  EPolygon meadowOutline;
  grid_test::Square(meadowOutline, 1000, 1000, 1300, 1300, 0);
  meadow.outline = &meadowOutline;
  meadow.hasTerrain = true;
  meadow.terrain.value = 1.0f;
  meadow.terrain.boat = 1.0f;  // usable on foot: not water
  grid_->AddActor(&lake);
  grid_->AddActor(&meadow);
  grid_->MarkWaterNodes();
  EXPECT_EQ(grid_->GetNode(128, 128).flags & kNodeWater, kNodeWater);
  EXPECT_EQ(grid_->GetNode(126, 126).flags & kNodeWater, kNodeWater);
  EXPECT_EQ(grid_->GetNode(131, 128).flags & kNodeWater, 0);  // x = 384, outside
  EXPECT_EQ(grid_->GetNode(137, 137).flags & kNodeWater, 0);
}

}  // namespace
