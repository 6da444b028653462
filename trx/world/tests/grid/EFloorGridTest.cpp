// Floor triangles: taken from an engine entity's model (a box the test
// writes and loads through the engine core), the floor heights, and the
// triangles made from outlines and bridge decks.
#include "world/grid/EFloorGrid.h"

#include "GridFakes.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/OstConventions.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/EngineFixture.h"
#include "ostra71_test/GlbBytes.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActor.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EOrientedBox.h"
#include "world/geometry/EditorServices.h"
#include "world/geometry/GroundHeight.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EMapActorServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using grid_test::FakeActor;
using grid_test::FakeGround;

constexpr float kFloorPi = 3.14159265f;

// The box lo..hi as 12 unindexed triangles, counter-clockwise seen from
// outside.
std::vector<unsigned char> BoxModel(const float lo[3], const float hi[3]) {
  // Corners 0 to 3 go round the bottom and 4 to 7 lie above them in the same order. The face table
  // below relies on this numbering.
  const float c[8][3] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]},
                         {lo[0], hi[1], lo[2]}, {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]},
                         {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
  // Top, bottom, then the four sides. The bottom runs 0, 3, 2, 1, against the order of the top,
  // because it is seen from below; the winding is what tells an upward face from a downward one.
  const int quads[6][4] = {{4, 5, 6, 7}, {0, 3, 2, 1}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::vector<float> positions;
  for (const auto& q : quads) {
    // Each face is split along the diagonal from its first to its third corner. Six faces of two
    // triangles give 36 positions, the count written into the accessor below, so the two must
    // change together.
    for (int k : {q[0], q[1], q[2], q[0], q[2], q[3]})
      positions.insert(positions.end(), c[k], c[k] + 3);
  }
  std::vector<unsigned char> bin;
  ostra_test::AppendFloats(bin, positions);
  auto f = [](float v) { return std::to_string(v); };
  const std::string json =
      "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" +
      std::to_string(bin.size()) +
      "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(bin.size()) +
      "}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":36,\"type\":"
      "\"VEC3\",\"min\":[" +
      f(lo[0]) + "," + f(lo[1]) + "," + f(lo[2]) + "],\"max\":[" + f(hi[0]) + "," + f(hi[1]) + "," +
      f(hi[2]) +
      "]}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
      "\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}],\"scene\":0}";
  return ostra_test::MakeGlb(json, bin);
}

// A world of one collidable quad at height z over -1000..1000 in x and y.
std::vector<unsigned char> QuadWorld(float z) {
  // Two triangles sharing a diagonal: 6 vertices of 3 floats of 4 bytes are the 72 bytes written
  // out in the JSON below. Adding vertices means changing that length and the count of 6 as well.
  std::vector<unsigned char> bin;
  ostra_test::AppendFloats(bin, {-1000, -1000, z, 1000, -1000, z, 1000, 1000, z, -1000, -1000, z,
                                 1000, 1000, z, -1000, 1000, z});
  const std::string json =
      "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
      "\"nodes\":[{\"name\":\"ground\",\"mesh\":0}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"mode\":4,"
      "\"extras\":{\"collision\":1}}]}],"
      "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"type\":\"VEC3\",\"count\":6,"
      "\"min\":[-1000,-1000," +
      std::to_string(z) + "],\"max\":[1000,1000," + std::to_string(z) +
      "]}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":72}],\"buffers\":[{\"byteLength\":72}]}";
  return ostra_test::MakeGlb(json, bin);
}

// The world point of the box's local (x, y) for an entity at centre turned
// by yaw about z.
OstVector_cl Turned(float x, float y, const OstVector_cl& centre, float yaw) {
  // A plain rotation by yaw followed by a shift to the centre. The z of the result is 0, so
  // callers use only x and y.
  return OstVector_cl(centre.x + std::cos(yaw) * x - std::sin(yaw) * y,
                      centre.y + std::sin(yaw) * x + std::cos(yaw) * y, 0.0f);
}

class FloorGridTest : public ostra_test::EngineTest {
 protected:
  // The box model is 200 by 100 and 40 high, standing on its local z = 0. The fake ground is made
  // level at height 0, so a height of 0 in the tests means that no floor was found and the ground
  // answered.
  void SetUp() override {
    const float lo[3] = {-100, -50, 0};
    const float hi[3] = {100, 50, 40};
    files_->files["mod:Models/floorbox.o3o"] = BoxModel(lo, hi);
    EngineTest::SetUp();
    ground_.slope = 0.0f;
    ground_.base = 0.0f;
    grid_ = std::make_unique<EGrid>();
    grid_->SetTraceFunction(ground_.Trace());
  }
  // The grid is dropped before the engine goes down. Left to the fixture's destructor, it would go
  // only after EngineTest::TearDown.
  void TearDown() override {
    grid_.reset();
    EngineTest::TearDown();
  }

  // Places the box and turns it about z; the matrix is given row by row, with (cos, sin, 0) as its
  // first column. A failed creation returns null, which callers have to check.
  OstBaseEntity_cl* MakeBox(const OstVector_cl& at, float yaw) {
    OstBaseEntity_cl* e =
        Ostra::Game.CreateEntity("OstBaseEntity_cl", at, nullptr, "mod:Models/floorbox.o3o");
    if (e != nullptr) {
      e->SetRotationMatrix(OstMatrix3x3_cl(std::cos(yaw), -std::sin(yaw), 0, std::sin(yaw),
                                           std::cos(yaw), 0, 0, 0, 1));
    }
    return e;
  }

  image_test::ScopedMemoryManager files_;
  FakeGround ground_;
  std::unique_ptr<EGrid> grid_;
};

TEST_F(FloorGridTest, TurnedBoxGivesOnlyItsTopAsFloors) {
  const OstVector_cl centre(1000, 2000, 50);
  const float yaw = 30.0f * kFloorPi / 180.0f;
  OstBaseEntity_cl* entity = MakeBox(centre, yaw);
  ASSERT_NE(entity, nullptr);
  // The bounds are wide enough for the turned box: at 30 degrees its half width along x is 100 *
  // 0.866 + 50 * 0.5 = 111.6, within the 120 allowed. The top is at 50 + 40 = 90.
  FakeActor house(ACTOR_OPEN_HOUSE, 880, 1880, 50, 1120, 2120, 90);
  house.entity = entity;
  grid_->AddActor(&house);

  const EFloorGrid& floors = grid_->GetFloors();
  // The model has 12 triangles, but the sides and the bottom are no floors, which leaves the two
  // of the top.
  ASSERT_EQ(floors.GetTriangleCount(&house), 2);
  const EFloorTriangle* t = floors.GetTriangles(&house);
  for (int i = 0; i < 2; ++i) {
    for (const OstVector_cl& p : {t[i].a, t[i].b, t[i].c}) EXPECT_NEAR(p.z, 90.0f, 1e-3);
  }
  // A corner of the top lies where the turned box puts it.
  const OstVector_cl corner = Turned(100, 50, centre, yaw);
  bool found = false;
  for (int i = 0; i < 2; ++i) {
    for (const OstVector_cl& p : {t[i].a, t[i].b, t[i].c}) {
      found |= std::fabs(p.x - corner.x) < 1e-2f && std::fabs(p.y - corner.y) < 1e-2f;
    }
  }
  EXPECT_TRUE(found);

  // Inside the turned top (outside the unturned one) and beside it.
  const OstVector_cl inside = Turned(95, 45, centre, yaw);
  const OstVector_cl beside = Turned(0, 60, centre, yaw);
  EXPECT_NEAR(grid_->GetGroundHeight(OstVector_cl(inside.x, inside.y, 200)), 90.0f, 1e-3);
  // A floor counts when the query starts at its height or above it. From 60 the top at 90 is
  // overhead, so the ground at 0 is the answer.
  EXPECT_NEAR(grid_->GetGroundHeight(OstVector_cl(centre.x, centre.y, 90)), 90.0f, 1e-3);
  EXPECT_NEAR(grid_->GetGroundHeight(OstVector_cl(centre.x, centre.y, 60)), 0.0f, 1e-3);
  EXPECT_NEAR(grid_->GetGroundHeight(OstVector_cl(beside.x, beside.y, 200)), 0.0f, 1e-3);

  EXPECT_TRUE(grid_->RemoveActor(&house, true));
  EXPECT_FALSE(floors.HasActor(&house));
  // Removing the actor must also clear its triangles from the cells, not just its own entry; a
  // cell left behind would still refer to them.
  for (int y = 0; y < 257; ++y) {
    for (int x = 0; x < 257; ++x) ASSERT_EQ(floors.GetCellTriangleCount(x, y), 0) << x << " " << y;
  }
  EXPECT_NEAR(grid_->GetGroundHeight(OstVector_cl(centre.x, centre.y, 200)), 0.0f, 1e-3);
}

TEST_F(FloorGridTest, FloorEntriesFollowTheKindAndTheSurfaceTerrain) {
  OstBaseEntity_cl* entity = MakeBox(OstVector_cl(0, 0, 0), 0.0f);
  ASSERT_NE(entity, nullptr);
  struct Case {
    const char* what;
    ActorType type;
    bool hasTerrain;
    EGridTerrain terrain;
    uint32_t flags;
    bool entry;
    int triangles;
  };
  EGridTerrain truck;
  truck.truck = 1.0f;
  EGridTerrain boat;
  boat.boat = 1.0f;
  // Having an entry and having triangles are separate results. An object needs a surface terrain
  // and, beyond that, either the walkable flag or a truck value; a virtual object needs a boat
  // value. The open house and the bridge install point get their entry without either.
  const Case cases[] = {
      {"object with a walkable flag but no surface terrain",
       ACTOR_OBJECT,
       false,
       {},
       kObjectFlagWalkable,
       false,
       0},
      {"object with a flat surface terrain", ACTOR_OBJECT, true, {}, 0, false, 0},
      {"object with a walkable flag", ACTOR_OBJECT, true, {}, kObjectFlagWalkable, true, 2},
      {"object a truck may drive on", ACTOR_OBJECT, true, truck, 0, true, 2},
      {"open house", ACTOR_OPEN_HOUSE, false, {}, 0, true, 2},
      {"water-borne virtual object", ACTOR_VIRTUAL, true, boat, 0, true, 0},
      {"virtual object on land", ACTOR_VIRTUAL, true, truck, 0, false, 0},
      {"bridge install point", ACTOR_BRIDGEINSTALLPOINT, false, {}, 0, true, 0},
      {"person", ACTOR_PERSON, false, {}, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeActor a(c.type, -100, -50, 0, 100, 50, 40);
    // All cases share the one box entity, so a triangle count of 0 comes from the rules for the
    // actor and not from a lacking model.
    a.entity = entity;
    a.hasTerrain = c.hasTerrain;
    a.terrain = c.terrain;
    a.objectFlags = c.flags;
    grid_->AddActor(&a);
    EXPECT_EQ(grid_->GetFloors().HasActor(&a), c.entry);
    EXPECT_EQ(grid_->GetFloors().GetTriangleCount(&a), c.triangles);
    // The actor lives for one pass of the loop while the grid lives on, so it has to be taken out
    // before its address goes stale.
    grid_->RemoveActor(&a, true);
    EXPECT_FALSE(grid_->GetFloors().HasActor(&a));
  }
}

TEST_F(FloorGridTest, AnActorWithoutAnEntityGetsAnEmptyEntry) {
  FakeActor house(ACTOR_OPEN_HOUSE, 0, 0, 0, 10, 10, 10);
  EFloorGrid floors;
  floors.AddActor(&house);
  EXPECT_TRUE(floors.HasActor(&house));
  EXPECT_EQ(floors.GetTriangleCount(&house), 0);
  // The value -1e30 means that no floor lies under the point. It is below any real height, so
  // taking the larger of floor and ground still works.
  EXPECT_FLOAT_EQ(floors.GetFloorHeight(OstVector_cl(5, 5, 100)), -1e30f);
  floors.RemoveActor(&house);
  EXPECT_FALSE(floors.HasActor(&house));
}

TEST_F(FloorGridTest, WithoutATraceFunctionNodesSampleTheLoadedWorldAndNotItsEntities) {
  files_->files["quad.o3d"] = QuadWorld(25.0f);
  ASSERT_TRUE(Ostra::LoadWorld("quad"));
  // A box entity standing on the quad is not part of the ground.
  ASSERT_NE(MakeBox(OstVector_cl(0, 0, 25), 0.0f), nullptr);
  // A grid of its own, without the trace function that the fixture's grid is given, so the heights
  // come from the loaded world.
  EGrid grid;
  // The box covers this point and its top is at 25 + 40 = 65; a result of 25 shows that the entity
  // was passed over.
  EXPECT_NEAR(grid.GetTerrainHeight(10.0f, 10.0f), 25.0f, 1e-3);
  const EGridNode& node = grid.GetNormal(10.0f, 10.0f);
  EXPECT_NEAR(node.normal.z, 1.0f, 1e-6);
  // Beyond the quad lies the engine's flat terrain.
  EXPECT_FLOAT_EQ(grid.GetTerrainHeight(3000.0f, 3000.0f), OstTerrainSampleToHeight(20000));
  EXPECT_EQ(grid.GetNode(151, 151).flags, 0);
}

TEST_F(FloorGridTest, GroundHeightProbeFindsTheWorldUnderEntities) {
  files_->files["quad.o3d"] = QuadWorld(25.0f);
  ASSERT_TRUE(Ostra::LoadWorld("quad"));
  // Measured once before the box exists, so a wrong height here is the fault of the world and not
  // of the entity placed next.
  EXPECT_NEAR(GetGroundHeight(10.0f, 10.0f), 25.0f, 1e-3);
  // A box standing on the quad is not ground, wherever the probe starts.
  ASSERT_NE(MakeBox(OstVector_cl(0, 0, 25), 0.0f), nullptr);
  // The probe is over the middle of the box, whose top is at 65, and still has to report the quad.
  EXPECT_NEAR(GetGroundHeight(0.0f, 0.0f), 25.0f, 1e-3);
  // The editor's and the map actors' default probes are the same one.
  EXPECT_FLOAT_EQ(EEditorServices::Get()->GetGroundHeight(0.0f, 0.0f), GetGroundHeight(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(EEditorToolServices::Get()->GetGroundHeight(10.0f, 10.0f),
                  GetGroundHeight(10.0f, 10.0f));
}

TEST(FloorGridShapes, DeckTrianglesCoverTheTurnedRectangle) {
  const float yaw = kFloorPi / 2.0f;
  // The arguments are the half extents, the centre and the rotation, here a quarter turn about z.
  const EOrientedBox box(
      OstVector_cl(100, 20, 10), OstVector_cl(500, 600, 70),
      OstMatrix3x3_cl(std::cos(yaw), -std::sin(yaw), 0, std::sin(yaw), std::cos(yaw), 0, 0, 0, 1));
  BLArray<EFloorTriangle> deck;
  EFloorGrid::MakeDeckTriangles(box, deck);
  ASSERT_EQ(deck.GetSize(), 2);
  // Local height 39 - 10 above the centre's 70; turned by 90°, local x runs
  // along world y and local y (1.3 x 20 = 26) along world -x.
  for (int i = 0; i < 2; ++i) {
    for (const OstVector_cl& p : {deck[i].a, deck[i].b, deck[i].c}) {
      // The height is 70 + 39 - 10 = 99. The deck is 1.3 times as wide as the box, 26 instead of
      // 20 to each side, but no longer than it, 100 to each end.
      EXPECT_NEAR(p.z, 99.0f, 1e-3);
      EXPECT_NEAR(std::fabs(p.x - 500.0f), 26.0f, 1e-3);
      EXPECT_NEAR(std::fabs(p.y - 600.0f), 100.0f, 1e-3);
    }
  }
}

// A bridge install point as the grid sees it: its box and whether a bridge
// lies there.
class DeckPoint : public EActor, public EBridgeInstallPoint {
 public:
  DeckPoint() : EActor(ACTOR_BRIDGEINSTALLPOINT) {}
  // This override hides the functions of the same name in EActor, so the using-declaration after
  // it makes them visible again.
  OstVector_cl GetApproachPoint(int) override { return OstVector_cl(); }
  using EActor::GetApproachPoint;
  uint8_t& FirstArea() override { return areas[0]; }
  uint8_t& SecondArea() override { return areas[1]; }
  const EOrientedBox* GetOrientedBox() const override { return &box; }
  bool IsInstalled() const override { return installed; }

  // The same box as in the deck test, but not turned: the deck runs along x, with 26 to each side
  // of y = 600.
  EOrientedBox box{OstVector_cl(100, 20, 10), OstVector_cl(500, 600, 70), OstMatrix3x3_cl()};
  bool installed = false;
  uint8_t areas[2] = {0, 0};
};

TEST(FloorGridShapes, AnInstalledBridgeInstallPointIsFloorAtItsDeck) {
  EFloorGrid floors;
  DeckPoint point;
  // Without a bridge the point has an entry but no triangles, so it offers nothing to stand on.
  floors.AddActor(&point);
  EXPECT_TRUE(floors.HasActor(&point));
  EXPECT_EQ(floors.GetTriangleCount(&point), 0);
  // The point is taken out and added again around the change of state, so that the second AddActor
  // sees an installed bridge.
  floors.RemoveActor(&point);
  point.installed = true;
  floors.AddActor(&point);
  EXPECT_EQ(floors.GetTriangleCount(&point), 2);
  // Here y is 10 from the middle of the deck and within its 26; the next query is 30 away and
  // finds no floor.
  EXPECT_NEAR(floors.GetFloorHeight(OstVector_cl(450, 610, 1000)), 99.0f, 1e-3);
  EXPECT_FLOAT_EQ(floors.GetFloorHeight(OstVector_cl(450, 630, 1000)), -1e30f);
  floors.RemoveActor(&point);
}

TEST(FloorGridShapes, PolygonTrianglesAreRaisedByTheHeightSetting) {
  EPolygon outline;
  grid_test::Square(outline, 0, 0, 100, 100, 5);
  FakeActor area(ACTOR_VIRTUAL, 0, 0, 5, 100, 100, 5);
  area.outline = &outline;
  area.height = 20.0f;
  BLArray<EFloorTriangle> triangles;
  // The outline lies at z = 5 and the height setting adds 20, so each corner is expected at 25.
  ASSERT_TRUE(EFloorGrid::MakePolygonTriangles(area, triangles));
  ASSERT_EQ(triangles.GetSize(), 2);
  float covered = 0.0f;
  for (int i = 0; i < 2; ++i) {
    const EFloorTriangle& t = triangles[i];
    for (const OstVector_cl& p : {t.a, t.b, t.c}) EXPECT_FLOAT_EQ(p.z, 25.0f);
    // The area is signed, so a clockwise triangle would be subtracted. Reaching the full 100 * 100
    // needs both triangles to face up.
    covered += 0.5f * ((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x));
  }
  EXPECT_FLOAT_EQ(covered, 10000.0f);
  FakeActor none(ACTOR_VIRTUAL, 0, 0, 0, 1, 1, 1);
  // An actor with no outline set makes the call fail, and the two triangles from before stay in
  // the array.
  EXPECT_FALSE(EFloorGrid::MakePolygonTriangles(none, triangles));
  EXPECT_EQ(triangles.GetSize(), 2);
}

}  // namespace
