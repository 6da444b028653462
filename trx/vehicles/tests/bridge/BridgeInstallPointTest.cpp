// The bridge install point: its ends and approach points, the editor's
// changes, the map block by version, the barricades and the save record's
// barricade ids, the deck of an installed point and the bridge light.
#include "objects/core/ObjectEnums.h"
#include "vehicles/bridge/EBridgeEditorList.h"
#include "vehicles_test/BridgeFixture.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EVirtualObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using vehicles_test::BridgeTest;

// An asker of the 2D radius.
class RoundActor : public EActor {
 public:
  explicit RoundActor(float radius) : EActor(ACTOR_OBJECT), m_radius(radius) {}
  float GetRadius2D() const override { return m_radius; }

 private:
  float m_radius;
};

void ExpectPoint(const OstVector_cl& got, float x, float y, float z) {
  EXPECT_NEAR(got.x, x, 1e-3f);
  EXPECT_NEAR(got.y, y, 1e-3f);
  EXPECT_NEAR(got.z, z, 1e-3f);
}

using InstallPointTest = BridgeTest;

// The map editor as the install points see it: present, with its list.
class EditorLists : public EEditorServices, public EBridgeEditorList {
 public:
  EditorLists() {
    EEditorServices::Set(this);
    EBridgeEditorList::Set(this);
  }
  ~EditorLists() override {
    EBridgeEditorList::Set(nullptr);
    EEditorServices::Set(nullptr);
  }
  bool IsEditorPresent() const override { return present; }
  void AddInstallPoint(EBridgeInstallPointActor* point) override { listed.push_back(point); }

  bool present = true;
  std::vector<EBridgeInstallPointActor*> listed;
};

TEST_F(InstallPointTest, EndsAndApproachPointsFollowTheBox) {
  struct Case {
    float heading;
    int kind;
    float x, y;
  };
  // hx 100 at the origin, asked by an object of radius 80; turned by 90°
  // every point turns with the box.
  const Case cases[] = {
      {0.0f, TARGET_INSTALL_FGRB, 230.0f, 400.0f},    {0.0f, TARGET_PONTON_BRIDGE, 230.0f, 0.0f},
      {0.0f, TARGET_OPPOSITE_BRIDGE, -230.0f, 0.0f},  {90.0f, TARGET_PONTON_BRIDGE, 0.0f, 230.0f},
      {90.0f, TARGET_OPPOSITE_BRIDGE, 0.0f, -230.0f},
  };
  RoundActor asker(80.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " kind " << c.kind);
    EBridgeInstallPointActor* point = AddInstallPoint(100.0f, OstVector_cl(), c.heading);
    OstVector_cl axis;
    const OstVector_cl p = point->GetApproachPoint(&asker, c.kind, &axis);
    ExpectPoint(p, c.x, c.y, 0.0f);
    EXPECT_EQ(p.w, 0.0f);
    const float rad = c.heading * 3.14159265f / 180.0f;
    ExpectPoint(axis, std::cos(rad), std::sin(rad), 0.0f);
  }
  EBridgeInstallPointActor* point = AddInstallPoint(100.0f);
  ExpectPoint(point->GetNearEnd(), 150.0f, 400.0f, 0.0f);
  ExpectPoint(point->GetFarEnd(), -150.0f, 400.0f, 0.0f);
  // The layer is placed at the near end; without an asker the radius is 0.
  ExpectPoint(point->GetPosition(), 150.0f, 400.0f, 0.0f);
  ExpectPoint(point->GetApproachPoint(TARGET_PONTON_BRIDGE), 150.0f, 0.0f, 0.0f);
}

TEST_F(InstallPointTest, EditorChangesKeepTheEndsInStep) {
  EBridgeInstallPointActor* point = AddInstallPoint(100.0f);
  point->GrowLength(-500.0f);
  EXPECT_EQ(point->GetOrientedBox()->GetExtents().x, 1.0f);
  EXPECT_EQ(point->GetOrientedBox()->GetExtents().y, 150.0f);
  ExpectPoint(point->GetNearEnd(), 51.0f, 400.0f, 0.0f);
  point->Move(OstVector_cl(10.0f, 20.0f, 30.0f));
  ExpectPoint(point->GetFarEnd(), -41.0f, 420.0f, 30.0f);
  point->Rotate(90.0f);
  ExpectPoint(point->GetNearEnd(), -390.0f, 71.0f, 30.0f);
}

TEST_F(InstallPointTest, MapBlockKeepsWhatItsVersionHolds) {
  EBridgeInstallPointActor* source = AddInstallPoint(120.0f, OstVector_cl(5.0f, 6.0f, 7.0f));
  source->SetLengthValue(333.0f);
  source->FirstArea() = 4;
  source->SecondArea() = 9;
  const Bytes block = WriteBlock(*source);
  ASSERT_FALSE(block.empty());
  int32_t version = 0;
  std::memcpy(&version, block.data(), 4);
  EXPECT_EQ(version, 258);

  struct Case {
    int32_t version;
    size_t dropped;  // bytes the older layout does not have
    float length;
    uint8_t first, second;
  };
  const Case cases[] = {{258, 0, 333.0f, 4, 9}, {257, 2, 333.0f, 0, 0}, {256, 6, 200.0f, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Bytes older(block.begin(), block.end() - static_cast<long>(c.dropped));
    std::memcpy(older.data(), &c.version, 4);
    EBridgeInstallPointActor read;
    ASSERT_TRUE(ReadBlock(read, older));
    EXPECT_EQ(read.GetLengthValue(), c.length);
    EXPECT_EQ(read.FirstArea(), c.first);
    EXPECT_EQ(read.SecondArea(), c.second);
    EXPECT_EQ(read.GetOrientedBox()->GetExtents().x, 120.0f);
    ExpectPoint(read.GetNearEnd(), 175.0f, 406.0f, 7.0f);
  }

  // A later version is refused; so is a block cut short, which leaves the
  // point as it was.
  Bytes later = block;
  const int32_t v259 = 259;
  std::memcpy(later.data(), &v259, 4);
  EBridgeInstallPointActor refused;
  EXPECT_FALSE(ReadBlock(refused, later));
  EXPECT_EQ(console.Count("?Invalid EBridgeInstallPoint version"), 1);
  EXPECT_FALSE(ReadBlock(refused, Bytes(block.begin(), block.end() - 3)));
  EXPECT_EQ(refused.GetLengthValue(), EBridgeInstallPointActor::kDefaultLength);
  EXPECT_EQ(refused.GetOrientedBox()->GetExtents().x, 0.0f);
}

TEST_F(InstallPointTest, BlockingTwiceMakesOnePairAndUnblockingRemovesTheApproach) {
  EBridgeInstallPointActor* point = AddInstallPoint(100.0f);
  point->SetBlocked(true);
  EVirtualObject* gap = point->GetGapBarricade();
  EVirtualObject* approach = point->GetApproachBarricade();
  ASSERT_NE(gap, nullptr);
  ASSERT_NE(approach, nullptr);
  point->SetBlocked(true);
  EXPECT_EQ(point->GetGapBarricade(), gap);
  EXPECT_EQ(VirtualObjectCount(), 2);
  EXPECT_TRUE(gap->GetTerrain().name == "Barricade");
  // The gap: the box's width 1.3 times, lowered by 256 below its bottom;
  // the approach strip 650 deep beside it.
  const EPolygonPoint* first = gap->GetPolygon()->GetPoints().GetHead()->GetValue();
  ExpectPoint(OstVector_cl(first->x, first->y, first->z), -100.0f, -195.0f, -356.0f);
  EXPECT_NEAR(approach->GetPolygon()->GetCenter().y, 195.0f + 325.0f, 1e-3f);

  point->SetBlocked(false);
  EXPECT_EQ(point->GetApproachBarricade(), nullptr);
  EXPECT_EQ(point->GetGapBarricade(), gap);
  EXPECT_EQ(VirtualObjectCount(), 1);
  EXPECT_EQ(scene->GetVirtualObject(gap->GetID()), gap);
}

TEST_F(InstallPointTest, InstallingTakesTheGapBarricadesPlace) {
  EBridgeInstallPointActor* point = AddInstallPoint(100.0f);
  point->SetBlocked(true);
  const int gapId = point->GetGapBarricade()->GetID();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EXPECT_FALSE(vehicles->HasBridge(point));
  vehicles->SetBridgeInstalled(point);
  EXPECT_TRUE(vehicles->HasBridge(point));
  EXPECT_EQ(point->GetGapBarricade(), nullptr);
  EXPECT_EQ(scene->GetVirtualObject(gapId), nullptr);
  ASSERT_NE(point->GetApproachBarricade(), nullptr);
  EXPECT_EQ(VirtualObjectCount(), 1);
}

TEST_F(InstallPointTest, NoBarricadesOutsideAGameOrOverABridge) {
  game.gameRunning = false;
  EBridgeInstallPointActor* point = AddInstallPoint(100.0f);
  point->SetBlocked(true);
  EXPECT_EQ(VirtualObjectCount(), 0);
  game.gameRunning = true;
  point->SetInstalled();
  point->SetBlocked(true);
  EXPECT_EQ(VirtualObjectCount(), 0);
  EXPECT_TRUE(point->IsBlocked());
}

// A record carries the actor's id: it is read into points the scene does
// not hold, as the save-game reader makes them.
TEST_F(InstallPointTest, SavedBarricadeIdsNameOnlyFreeBarricades) {
  EBridgeInstallPointActor* source = AddInstallPoint(100.0f);
  source->SetBlocked(true);
  source->SetOccupied(true);
  source->SetLengthValue(250.0f);
  source->FirstArea() = 2;
  const Bytes record = Save(*source);
  ASSERT_FALSE(record.empty());

  // While the source holds its barricades a second reader gets none.
  EBridgeInstallPointActor copy;
  ASSERT_TRUE(Load(copy, record));
  EXPECT_EQ(copy.GetGapBarricade(), nullptr);
  EXPECT_EQ(copy.GetApproachBarricade(), nullptr);
  EXPECT_TRUE(copy.IsOccupied());
  EXPECT_TRUE(copy.IsBlocked());
  EXPECT_EQ(copy.GetLengthValue(), 250.0f);
  EXPECT_EQ(copy.FirstArea(), 2);
  EXPECT_EQ(copy.GetOrientedBox()->GetExtents().x, 100.0f);
  ExpectPoint(copy.GetNearEnd(), 150.0f, 400.0f, 0.0f);

  // Without the source the ids resolve.
  EVirtualObject* gap = source->GetGapBarricade();
  EVirtualObject* approach = source->GetApproachBarricade();
  const int gapId = gap->GetID();
  scene->DestroyBridgeInstallPoint(source);
  {
    EBridgeInstallPointActor fresh;
    ASSERT_TRUE(Load(fresh, record));
    EXPECT_EQ(fresh.GetGapBarricade(), gap);
    EXPECT_EQ(fresh.GetApproachBarricade(), approach);
  }

  // One id named twice, or a water area's id, gives no barricade:
  // unblocking would otherwise delete the same area twice, or the water.
  // The record's last int is the approach barricade's id.
  auto* water = new EVirtualObject();
  water->SetTerrain("Water");
  scene->AddActor(water, false);
  for (const int id : {gapId, water->GetID()}) {
    SCOPED_TRACE(id);
    Bytes damaged = record;
    std::memcpy(damaged.data() + damaged.size() - 4, &id, 4);
    EBridgeInstallPointActor reader;
    ASSERT_TRUE(Load(reader, damaged));
    EXPECT_EQ(reader.GetGapBarricade(), gap);
    EXPECT_EQ(reader.GetApproachBarricade(), nullptr);
    reader.SetBlocked(false);
  }
  EXPECT_EQ(scene->GetVirtualObject(water->GetID()), water);
}

TEST_F(InstallPointTest, InstalledPointGivesTheGroundOfItsDeck) {
  EBridgeInstallPointActor* point = AddInstallPoint(200.0f, OstVector_cl(0.0f, 0.0f, 500.0f));
  EGrid& grid = scene->GetGrid();
  const OstVector_cl above(30.0f, 100.0f, 10000.0f);
  const float before = grid.GetGroundHeight(above);
  EXPECT_LT(before, 100.0f);
  point->SetInstalled();
  EXPECT_TRUE(point->IsInstalled());
  EXPECT_NEAR(grid.GetGroundHeight(above), 500.0f - 100.0f + point->GetDeckHeight(), 1e-3f);
  // The deck spans 1.3 hy across the axis, not beyond.
  EXPECT_NEAR(grid.GetGroundHeight(OstVector_cl(30.0f, 250.0f, 10000.0f)), before, 1e-3f);
  // Moving the box moves the deck.
  point->Move(OstVector_cl(1000.0f, 0.0f, 0.0f));
  EXPECT_NEAR(grid.GetGroundHeight(above), before, 1e-3f);
  EXPECT_NEAR(grid.GetGroundHeight(OstVector_cl(1030.0f, 100.0f, 10000.0f)), 439.0f, 1e-3f);
}

TEST_F(InstallPointTest, TheLightShowsAtTheNearEndUntilInstalled) {
  EBridgeInstallPointActor* point = AddInstallPoint(100.0f, OstVector_cl(0.0f, 0.0f, 0.0f));
  // Without its prototype there is no light, though the state is kept.
  point->SetLightOn(true);
  EXPECT_EQ(point->GetLight(), nullptr);
  point->SetLightOn(false);
  ObjectPrototype(EBridgeInstallPointActor::kLightPrototype, "mod:Models/box.o3o");
  point->SetLightOn(true);
  ASSERT_NE(point->GetLight(), nullptr);
  EXPECT_FALSE(point->GetLight()->IsHidden());
  EXPECT_NEAR(point->GetLight()->GetObjectPosition().x, 150.0f, 1e-3f);
  EXPECT_NEAR(point->GetLight()->GetObjectPosition().y, 400.0f, 1e-3f);
  point->SetLightOn(false);
  EXPECT_TRUE(point->GetLight()->IsHidden());
  point->SetInstalled();
  point->SetLightOn(true);
  EXPECT_NEAR(point->GetLight()->GetObjectPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(point->GetLight()->GetObjectPosition().y, 0.0f, 1e-3f);
}

TEST_F(InstallPointTest, ActorFactoryMakesInstallPoints) {
  EActor* actor = scene->CreateActor(ACTOR_BRIDGEINSTALLPOINT, 77);
  ASSERT_NE(EBridgeInstallPointActor::Of(actor), nullptr);
  EXPECT_EQ(EBridgeInstallPointActor::Of(actor)->GetLengthValue(), 200.0f);
  EXPECT_FALSE(EBridgeInstallPointActor::Of(actor)->IsInstalled());
  delete actor;
  EBridgeInstallPointActor* point = AddInstallPoint(100.0f);
  std::vector<EBridgeInstallPoint*> points;
  scene->GetBridgeInstallPoints(points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0], static_cast<EBridgeInstallPoint*>(point));
  EXPECT_TRUE(point->IsInstallAreaFree());
}

TEST_F(InstallPointTest, APointReadWhileTheEditorRunsJoinsItsList) {
  EBridgeInstallPointActor* source = AddInstallPoint(120.0f);
  const Bytes block = WriteBlock(*source);
  EditorLists editor;
  EBridgeInstallPointActor read;
  ASSERT_TRUE(ReadBlock(read, block));
  EXPECT_EQ(editor.listed, std::vector<EBridgeInstallPointActor*>{&read});
  // A refused block lists nothing; without the editor nothing is listed.
  EBridgeInstallPointActor refused;
  EXPECT_FALSE(ReadBlock(refused, Bytes(block.begin(), block.end() - 3)));
  editor.present = false;
  EBridgeInstallPointActor quiet;
  ASSERT_TRUE(ReadBlock(quiet, block));
  EXPECT_EQ(editor.listed.size(), 1u);
}

}  // namespace
