/*
 * Checks when an object counts as being in water, using a square lake filed in the scene's grid.
 * In the editor setup, moving the object is enough to change the answer. With a game running, the
 * grid nodes must carry the water flag before UpdateWaterState finds the lake.
 */
#include "PlacementTestSupport.h"
#include "world/geometry/EPolygon.h"

namespace {

using placement_test::PlacementTest;
using placement_test::TestObject;

// A water area as the grid files it: a square outline at z 0 with a height
// of 100, of a terrain that boats use.
class WaterArea : public EGridActor {
 public:
  WaterArea(float x0, float y0, float x1, float y1) : EGridActor(ACTOR_VIRTUAL) {
    outline.AddPoint(x0, y0, 0.0f);
    outline.AddPoint(x1, y0, 0.0f);
    outline.AddPoint(x1, y1, 0.0f);
    outline.AddPoint(x0, y1, 0.0f);
    outline.UpdateBounds();
    terrain.value = 0.0f;
    terrain.boat = 1.0f;
    // Two opposite corners give the box the full water height, z 0 to 100, while the outline stays
    // flat at z 0.
    AddPointToBounds(x0, y0, 0.0f);
    AddPointToBounds(x1, y1, 100.0f);
  }
  const EPolygon* GetOutline() const override { return &outline; }
  const EGridTerrain* GetGridTerrain() const override { return &terrain; }
  float GetHeightSetting() const override { return 100.0f; }

  EPolygon outline;
  EGridTerrain terrain;
};

class WaterState : public PlacementTest {
 protected:
  void SetUp() override {
    PlacementTest::SetUp();
    scene->GetGrid().AddActor(&lake);
  }
  void TearDown() override {
    // The lake is a fixture member, so it leaves the grid before the base TearDown destroys the
    // scene.
    scene->GetGrid().RemoveActor(&lake, true);
    PlacementTest::TearDown();
  }
  WaterArea lake{0, 0, 1000, 1000};
};

TEST_F(WaterState, AnObjectIsInWaterWithinTheAreasOutlineAndHeight) {
  tx_ineditor.SetRawBool(true);
  game.gameRunning = false;
  TestObject* buoy = Add(ACTOR_OBJECT, Model(OstVector_cl(-5, -5, 0), OstVector_cl(5, 5, 10)),
                         OstVector_cl(500, 500, 50));
  struct Case {
    OstVector_cl at;
    bool inside;
  };
  // The height range runs from the outline's z to its top plus the height
  // plus 10.
  for (const Case& c :
       {Case{OstVector_cl(500, 500, 50), true}, Case{OstVector_cl(500, 500, 110), true},
        Case{OstVector_cl(500, 500, 111), false}, Case{OstVector_cl(500, 500, -1), false},
        Case{OstVector_cl(1200, 500, 50), false}}) {
    // The top is 0 + 100 + 10 = 110, so z 110 is still in and 111 is out.
    buoy->SetPositionAndRotation(c.at, OstMatrix3x3_cl());
    EXPECT_EQ(buoy->IsInsideWater(), c.inside) << c.at.x << " " << c.at.z;
  }
}

TEST_F(WaterState, InAGameOnlyGroundMarkedAsWaterIsAsked) {
  game.gameRunning = true;
  TestObject* buoy = Add(ACTOR_OBJECT, Model(OstVector_cl(-5, -5, 0), OstVector_cl(5, 5, 10)),
                         OstVector_cl(500, 500, 50));
  // No node carries the water flag yet.
  buoy->UpdateWaterState();
  // The buoy at (500, 500, 50) already lies within the lake, so the missing flag decides this.
  EXPECT_FALSE(buoy->IsInsideWater());
  EGrid& grid = scene->GetGrid();
  for (int row = 0; row < EGrid::kNodesPerSide; ++row) {
    for (int col = 0; col < EGrid::kNodesPerSide; ++col) grid.GetNode(col, row).flags |= kNodeWater;
  }
  buoy->UpdateWaterState();
  EXPECT_TRUE(buoy->IsInsideWater());
}

}  // namespace
