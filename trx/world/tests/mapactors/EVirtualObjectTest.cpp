/*
 * Drives a virtual object through its polygon, height, terrain class and visibility, and checks
 * what follows from them: the prism mesh, the grid entry, the router calls and the collision
 * surface. Setters change the object's data, and Refresh or CollectObjects brings the derived
 * parts up to date. Fakes replace the world around the object, and two kinds of physics world show
 * when a surface appears and goes. The later tests write map and save records, reshape or shorten
 * their bytes and read them into new objects.
 */
#include "world/mapactors/EVirtualObject.h"

#include "../geometry/EditorFake.h"
#include "mapactors/PrismGeometry.h"
#include "mapactors/VolumeFakes.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "physics/PHCollisionObject.h"
#include "physics/world/PHSimWorld.h"
#include "physics_test/FakePhysicsWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using volume_test::BoxActor;
using volume_test::Outline;
using world_test::Bytes;

// The corners lie at the heights 10, 30 and 20, so a test can tell the lowest from the highest.
// Undo recording is switched off before the first point is added.
void Triangle(EVirtualObject& object) {
  EPolygon polygon;
  polygon.SetRecordUndo(false);
  polygon.AddPoint(0, 0, 10);
  polygon.AddPoint(1000, 0, 30);
  polygon.AddPoint(0, 1000, 20);
  object.SetPolygon(polygon);
}

class VirtualObject : public testing::Test {
 protected:
  volume_test::WorldFake world;
  volume_test::GameFake game;
  volume_test::RouterFake router;
  volume_test::TerrainFake terrain;
};

TEST_F(VirtualObject, ThreePointsGiveAPrismAndTwoStayInvisible) {
  EVirtualObject object;
  EXPECT_STREQ(object.GetTerrain().name.GetText(), "Freely accessible");
  EXPECT_FALSE(object.IsVisible());
  Triangle(object);
  object.SetHeight(100);
  EXPECT_TRUE(object.IsVisible());
  ASSERT_NE(object.GetMeshBuffer(), nullptr);
  // Cap, reversed floor, three walls.
  EXPECT_EQ(object.GetMeshBuffer()->GetVertexCount(), 3 + 3 + 3 * 6);
  EXPECT_EQ(object.GetMeshBuffer()->GetDefaultEffect(), world.prismEffect);
  EXPECT_TRUE(object.GetMeshObject()->IsVisible());
  EXPECT_EQ(object.GetMeshObject()->GetOrder(), 32);
  // The prism rises from its corners: its floor starts at the lowest corner, 10, and its top ends
  // at the highest corner plus the height, 30 + 100 = 130.
  EXPECT_FLOAT_EQ(object.GetBounds().minZ, 10.0f);
  EXPECT_FLOAT_EQ(object.GetBounds().maxZ, 130.0f);
  EXPECT_TRUE(world.grid->ContainsActor(&object));
  EXPECT_EQ(router.calls, (std::vector<std::string>{"remove", "add"}));
  const auto* v = reinterpret_cast<const prism::Vertex*>(object.GetMeshBuffer()->GetVertexMemory());
  // The floor is the cap one height lower with its winding reversed.
  EXPECT_FLOAT_EQ(v[3].x, v[0].x);
  EXPECT_FLOAT_EQ(v[3].z, v[0].z - 100.0f);
  EXPECT_FLOAT_EQ(v[4].x, v[2].x);
  EXPECT_EQ(v[0].rgba[1], 128);

  // Two points enclose no area, so even an explicit Refresh leaves this object without a mesh and
  // outside the grid.
  EVirtualObject line;
  EPolygon two;
  Outline(two, {{0, 0}, {500, 0}}, 0);
  line.SetPolygon(two);
  line.Refresh();
  EXPECT_FALSE(line.IsVisible());
  EXPECT_EQ(line.GetMeshBuffer(), nullptr);
  EXPECT_FALSE(world.grid->ContainsActor(&line));
}

TEST_F(VirtualObject, InARunningGameThePrismIsBuiltButNotShown) {
  game.running = true;
  EVirtualObject object;
  Triangle(object);
  object.Refresh();
  ASSERT_NE(object.GetMeshObject(), nullptr);
  EXPECT_FALSE(object.GetMeshObject()->IsVisible());
  EXPECT_TRUE(world.grid->ContainsActor(&object));
  // Off outside the editor leaves the grid too.
  object.SetVisible(false);
  EXPECT_EQ(object.GetMeshObject(), nullptr);
  EXPECT_FALSE(world.grid->ContainsActor(&object));
  object.SetVisible(true);
  EXPECT_NE(object.GetMeshObject(), nullptr);
  EXPECT_TRUE(world.grid->ContainsActor(&object));
}

TEST_F(VirtualObject, HiddenCandidatesAreSkipped) {
  EVirtualObject object;
  EPolygon square;
  Outline(square, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0);
  object.SetPolygon(square);
  object.Refresh();
  BoxActor visible(ACTOR_PERSON, 100, 100, 0, 150, 150, 100);
  BoxActor hidden(ACTOR_PERSON, 200, 200, 0, 250, 250, 100);
  hidden.Hide();
  // The car's box runs from 900 to 1100 and so crosses the square's corner at 1000; overlapping is
  // enough to be found.
  BoxActor car(ACTOR_VEHICLE, 900, 900, 0, 1100, 1100, 100);
  for (EActor* a : {static_cast<EActor*>(&visible), static_cast<EActor*>(&hidden),
                    static_cast<EActor*>(&car)}) {
    world.grid->AddActor(a);
  }
  object.CollectObjects();
  std::vector<EActor*> found;
  for (auto* n = object.GetFoundObjects().GetHead(); n != nullptr; n = n->GetNext()) {
    found.push_back(n->GetValue());
  }
  EXPECT_EQ(found, (std::vector<EActor*>{&visible, &car}));
  // The grid belongs to the fixture's world and outlives these local actors, so they are taken out
  // before they are destroyed.
  for (EActor* a : {static_cast<EActor*>(&visible), static_cast<EActor*>(&hidden),
                    static_cast<EActor*>(&car)}) {
    world.grid->RemoveActor(a, true);
  }
}

TEST_F(VirtualObject, CollectingRefreshesAChangedPolygonFirst) {
  EVirtualObject object;
  Triangle(object);
  // No Refresh comes before this call, so collecting has to build the prism itself. Equal counters
  // in the last check mean that the mesh matches the latest change of the polygon.
  object.CollectObjects();
  EXPECT_TRUE(object.IsVisible());
  EXPECT_EQ(object.GetMeshCounter(), object.GetPolygon()->GetChangeCount());
}

TEST_F(VirtualObject, WaterClassAddsACollisionSurfaceAndLeavingItRemovesIt) {
  // Declared before the object, so it is destroyed after it and the object's destructor can still
  // hand its surface back.
  physics_test::FakePhysics physics;
  EVirtualObject object;
  Triangle(object);
  object.SetTerrain("water");
  EXPECT_STREQ(object.GetTerrain().name.GetText(), "Water");
  object.Refresh();
  ASSERT_EQ(physics.world.collisionObjects.size(), 1u);
  const PHCollisionObject* surface = physics.world.collisionObjects[0];
  EXPECT_EQ(surface, object.GetPhysicsSurface());
  EXPECT_TRUE(surface->IsActive());
  EXPECT_EQ(surface->GetTriangleCount(), 1 + 1 + 3 * 2);
  // A second refresh replaces the surface rather than adding one.
  object.Refresh();
  EXPECT_EQ(physics.world.collisionObjects.size(), 1u);

  object.SetTerrain("Grass");
  object.Refresh();
  EXPECT_TRUE(physics.world.collisionObjects.empty());
  EXPECT_EQ(object.GetPhysicsSurface(), nullptr);

  object.SetTerrain("Water");
  object.Refresh();
  EXPECT_EQ(physics.world.collisionObjects.size(), 1u);
}

TEST_F(VirtualObject, DeletingTheObjectHandsItsSurfaceBack) {
  physics_test::FakePhysics physics;
  {
    EVirtualObject object;
    Triangle(object);
    object.SetTerrain("Water");
    object.Refresh();
    ASSERT_EQ(physics.world.collisionObjects.size(), 1u);
  }
  // The block has ended the object's life while the physics fake still exists, so the emptied list
  // is the destructor's work.
  EXPECT_TRUE(physics.world.collisionObjects.empty());
}

TEST_F(VirtualObject, AWaterSurfaceLeavesNothingInTheSimulatedWorld) {
  PHSimWorld simulation;
  // The current world is set to a local object here, so it has to be reset at the end of the test,
  // before the simulation goes out of scope.
  PHWorld::SetCurrent(&simulation);
  {
    EVirtualObject object;
    Triangle(object);
    object.SetTerrain("Water");
    object.Refresh();
    ASSERT_EQ(simulation.GetCollisionObjectCount(), 1);
    EXPECT_TRUE(simulation.GetCollisionObject(0)->IsActive());
    EXPECT_EQ(simulation.GetAwakeCollisionObjects().size(), 1u);
    // A refresh hands the old surface back: it goes with the next step.
    object.Refresh();
    EXPECT_EQ(simulation.GetCollisionObjectCount(), 2);
    simulation.Step();
    EXPECT_EQ(simulation.GetCollisionObjectCount(), 1);
    EXPECT_EQ(simulation.GetCollisionObject(0), object.GetPhysicsSurface());
  }
  // The destructor hands the surface back as Refresh does, so a step comes before the count is
  // checked.
  simulation.Step();
  EXPECT_EQ(simulation.GetCollisionObjectCount(), 0);
  EXPECT_TRUE(simulation.GetAwakeCollisionObjects().empty());
  PHWorld::SetCurrent(nullptr);
}

// Terrain counts as water when its value is zero or less and at least one of boat, ship and diver
// is set. The row {1, 1, 1, 1} fails on the value alone, and {0, 0, 0, 0} fails because none of
// the three is set.
TEST(VirtualTerrain, WaterNeedsNoValueAndABoatShipOrDiver) {
  struct Case {
    float value, boat, ship, diver;
    bool water;
  };
  constexpr Case kCases[] = {{0, 1, 0, 0, true},
                             {-1, 0, 1, 0, true},
                             {0, 0, 0, 1, true},
                             {1, 1, 1, 1, false},
                             {0, 0, 0, 0, false}};
  for (const Case& c : kCases) {
    EGridTerrain t;
    t.value = c.value, t.boat = c.boat, t.ship = c.ship, t.diver = c.diver;
    EXPECT_EQ(IsWaterTerrain(t), c.water) << c.value << " " << c.boat << c.ship << c.diver;
  }
}

class VirtualFile : public volume_test::RecordFile {
 protected:
  volume_test::WorldFake world;
  volume_test::TerrainFake terrain;
};

TEST_F(VirtualFile, MapAndSaveRecordsRoundTrip) {
  EVirtualObject object;
  object.SetName("lake");
  Triangle(object);
  object.SetTerrain("Water");
  object.SetHeight(40);
  object.SetFootprints(true);
  object.SetSnowEffects(true);
  ExpectMapRoundTrip(object);
  ExpectSaveRoundTrip(object);
  EVirtualObject read;
  // This test writes no map_a.bin itself: the file is what ExpectMapRoundTrip left behind, so that
  // call has to come first.
  ASSERT_TRUE(ReadMap(read, "map_a.bin"));
  EXPECT_STREQ(read.GetTerrain().name.GetText(), "Water");
  EXPECT_TRUE(read.GetFootprints());
  EXPECT_TRUE(read.GetSnowEffects());
  EXPECT_FLOAT_EQ(read.GetHeight(), 40.0f);
  EXPECT_TRUE(read.IsVisible());
}

TEST_F(VirtualFile, AClassTheTableDoesNotKnowIsWrittenBackAsRead) {
  EVirtualObject object;
  Triangle(object);
  object.SetTerrain("Lava");
  object.Refresh();
  EXPECT_STREQ(object.GetTerrain().name.GetText(), "Lava");
  ExpectMapRoundTrip(object);
}

TEST_F(VirtualFile, Version256KeepsTheDefaultClassAndBothFlagsOff) {
  EVirtualObject object;
  object.SetName("v");
  Triangle(object);
  object.SetTerrain("Grass");
  object.SetFootprints(true);
  object.SetSnowEffects(true);
  ASSERT_TRUE(WriteMap(object, "a.bin"));
  Bytes bytes = Read("a.bin");
  const size_t at = 42;  // after the actor record of a one-letter name
  // 259 is 0x103, so its low byte is 3. The check stops the test if the version no longer starts
  // at this offset, before the slices below cut in the wrong place.
  ASSERT_EQ(bytes[at], 259 & 0xff);
  // Version 256, height, then the polygon record without the class name
  // (4 + 5 + 1 bytes) and without the two flags.
  Bytes old(bytes.begin(), bytes.begin() + at);
  world_test::Append<uint32_t>(old, 256);
  old.insert(old.end(), bytes.begin() + at + 4, bytes.begin() + at + 8);
  // The version takes bytes 42 to 45 and the height 46 to 49. Bytes 50 to 59 hold the class name
  // and are skipped, and the copy runs from 60 to just before the two flags. The 10 depends on the
  // five letters of Grass, so another class name needs another count.
  old.insert(old.end(), bytes.begin() + at + 8 + 10, bytes.end() - 2);
  Write("b.bin", old);

  world_test::EditorFake editor;
  volume_test::ListsFake lists;
  EVirtualObject read;
  ASSERT_TRUE(ReadMap(read, "b.bin"));
  EXPECT_STREQ(read.GetTerrain().name.GetText(), "Freely accessible");
  EXPECT_FALSE(read.GetFootprints());
  EXPECT_FALSE(read.GetSnowEffects());
  EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 3);
  EXPECT_EQ(lists.added, std::vector<std::string>{"virtual"});
}

TEST_F(VirtualFile, DamagedRecordsFailAndKeepTheObject) {
  EVirtualObject object;
  Triangle(object);
  object.SetFootprints(true);
  ASSERT_TRUE(WriteMap(object, "a.bin"));
  Bytes bytes = Read("a.bin");
  // Losing the last byte spoils the end of the record, yet points read earlier must not reach the
  // object either: it keeps its empty polygon and its flag off.
  Write("b.bin", Bytes(bytes.begin(), bytes.end() - 1));
  EVirtualObject read;
  EXPECT_FALSE(ReadMap(read, "b.bin"));
  EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 0);
  EXPECT_FALSE(read.GetFootprints());

  ASSERT_TRUE(WriteSave(object, "a.sav"));
  bytes = Read("a.sav");
  Write("b.sav", Bytes(bytes.begin(), bytes.end() - 2));
  EVirtualObject saved;
  EXPECT_FALSE(ReadSave(saved, "b.sav"));
  EXPECT_EQ(saved.GetPolygon()->GetNumPoints(), 0);
}

}  // namespace
