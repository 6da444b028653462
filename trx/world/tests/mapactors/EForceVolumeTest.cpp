/*
 * Tests force volumes, which are outlines raised to a height that apply queued force fields to the
 * objects inside them. A field step first queues named fields on the objects it reaches; the
 * volume step then finds its contents, pushes objects and vehicles with the fields that carry its
 * name, and drops those entries. Outside a running game, a volume builds a prism and an arrow and
 * enters the grid, and its edits are undoable. Rebuilding is skipped while the outline is
 * unchanged, so other changes must mark the meshes as stale. The last tests cover the map and save
 * records.
 */
#include "world/mapactors/EForceVolume.h"

#include "../geometry/EditorFake.h"
#include "mapactors/VolumeFakes.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/mapactors/EForceField.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using volume_test::BoxActor;
using volume_test::Outline;
using world_test::Bytes;

// One corner is at the origin, so a square of 400 has its centre at (200, 200), where the arrow is
// expected.
void Square(EPolygon& polygon, float size) {
  Outline(polygon, {{0, 0}, {size, 0}, {size, size}, {0, size}}, 0);
}

// The square comes first so that there are meshes and a grid entry to lose. An outline needs at
// least three points, and setting a shorter one must clear what the previous one built.
TEST(ForceVolume, TwoPointsGiveNoMeshesAndNoGridEntry) {
  volume_test::WorldFake world;
  EForceVolume volume;
  EPolygon square;
  Square(square, 1000);
  volume.SetPolygon(square);
  EXPECT_NE(volume.GetPrismMesh(), nullptr);
  EXPECT_TRUE(world.grid->ContainsActor(&volume));
  EPolygon line;
  Outline(line, {{0, 0}, {500, 0}}, 0);
  volume.SetPolygon(line);
  EXPECT_EQ(volume.GetPrismMesh(), nullptr);
  EXPECT_EQ(volume.GetPrismObject(), nullptr);
  EXPECT_EQ(volume.GetArrowMesh(), nullptr);
  EXPECT_EQ(volume.GetArrowObject(), nullptr);
  EXPECT_FALSE(world.grid->ContainsActor(&volume));
}

TEST(ForceVolume, MeshesArrowAtTheCentrePrismAtThePosition) {
  volume_test::WorldFake world;
  volume_test::ToolsFake tools;
  EForceVolume volume;
  // Set before the outline, so the meshes built by SetPolygon already use this position and force.
  volume.SetPosition(OstVector_cl(5, 6, 7));
  volume.SetForce(20);
  EPolygon square;
  Square(square, 400);
  volume.SetPolygon(square);
  ASSERT_NE(volume.GetPrismMesh(), nullptr);
  // The cap of a square is two triangles, 6 vertices, and each of the four walls is two more,
  // giving 30 in total.
  EXPECT_EQ(volume.GetPrismMesh()->GetVertexCount(), 6 + 4 * 6);  // cap and walls
  EXPECT_EQ(volume.GetPrismMesh()->GetDefaultEffect(), world.prismEffect);
  EXPECT_EQ(volume.GetArrowMesh()->GetDefaultEffect(), world.prismEffect);
  EXPECT_EQ(volume.GetArrowMesh()->GetDefaultTransparency(), 2);
  EXPECT_FLOAT_EQ(volume.GetPrismObject()->GetPosition().x, 5.0f);
  // The arrow sits at the centre of the outline, 200, while the prism object takes the volume's
  // own position, 5.
  EXPECT_FLOAT_EQ(volume.GetArrowObject()->GetPosition().x, 200.0f);
  ASSERT_FALSE(tools.cones.empty());
  EXPECT_EQ(tools.cones.back(), (std::vector<float>{20.0f, 10.0f}));
  // The outline lies at z 0 and the starting height is 50. The position's z of 7 is not added to
  // the bounds.
  EXPECT_FLOAT_EQ(volume.GetBounds().maxZ, 50.0f);
  // Unchanged polygon: nothing to do.
  const size_t cones = tools.cones.size();
  volume.RebuildMeshes();
  EXPECT_EQ(tools.cones.size(), cones);
}

// The vector (0, 0, 5) is scaled to length 1 when stored. The setter does not rebuild by itself:
// it sets the mesh counter to -1, so the next RebuildMeshes builds a new arrow although the
// outline is the same.
TEST(ForceVolume, DirectionIsStoredNormalisedAndForcesTheNextRebuild) {
  volume_test::WorldFake world;
  volume_test::ToolsFake tools;
  EForceVolume volume;
  EPolygon square;
  Square(square, 400);
  volume.SetPolygon(square);
  const size_t cones = tools.cones.size();
  volume.SetDirection(OstVector_cl(0, 0, 5));
  EXPECT_FLOAT_EQ(volume.GetDirection().x, 0.0f);
  EXPECT_FLOAT_EQ(volume.GetDirection().y, 0.0f);
  EXPECT_FLOAT_EQ(volume.GetDirection().z, 1.0f);
  EXPECT_EQ(tools.cones.size(), cones);
  EXPECT_EQ(volume.GetMeshCounter(), -1);
  volume.RebuildMeshes();
  EXPECT_EQ(tools.cones.size(), cones + 1);
}

TEST(ForceVolume, SwitchedOffItLeavesMeshesAndGridAndSwitchedOnRebuildsThem) {
  volume_test::WorldFake world;
  volume_test::ToolsFake tools;
  EForceVolume volume;
  EPolygon square;
  Square(square, 400);
  volume.SetPolygon(square);
  ASSERT_NE(volume.GetPrismObject(), nullptr);
  volume.SetVisible(false);
  EXPECT_EQ(volume.GetPrismObject(), nullptr);
  EXPECT_EQ(volume.GetArrowObject(), nullptr);
  EXPECT_FALSE(world.grid->ContainsActor(&volume));
  // The outline did not change, yet the meshes come back.
  volume.SetVisible(true);
  EXPECT_NE(volume.GetPrismObject(), nullptr);
  EXPECT_NE(volume.GetArrowObject(), nullptr);
  EXPECT_TRUE(world.grid->ContainsActor(&volume));
}

TEST(ForceVolume, NoMeshesInARunningGame) {
  volume_test::WorldFake world;
  volume_test::GameFake game;
  // Must come before SetPolygon, which would otherwise build the meshes straight away.
  game.running = true;
  EForceVolume volume;
  EPolygon square;
  Square(square, 400);
  volume.SetPolygon(square);
  EXPECT_EQ(volume.GetPrismMesh(), nullptr);
}

TEST(ForceVolumeUndo, StepsAreNamedAndUndoSwapsAndRebuilds) {
  volume_test::WorldFake world;
  world_test::EditorFake editor;
  EForceVolume volume;
  EPolygon square;
  Square(square, 400);
  volume.SetPolygon(square);
  volume.SetHeight(80);
  volume.SetPosition(OstVector_cl(1, 1, 1));
  volume.SetDirection(OstVector_cl(1, 0, 0));
  volume.SetForce(3);
  EXPECT_EQ(editor.Names(),
            (std::vector<std::string>{"Edit ForceVolume : Polygon", "Edit ForceVolume : Height",
                                      "Edit ForceVolume : Position", "Edit ForceVolume : Direction",
                                      "Edit ForceVolume : Force"}));
  EXPECT_EQ(editor.steps[1]->GetMemorySize(), 224);
  EXPECT_FLOAT_EQ(volume.GetBounds().maxZ, 80.0f);
  // Runs from step 4 down to step 1 and leaves the outline step, so the height is back at 50 while
  // the four points are still there.
  for (size_t i = editor.steps.size(); i-- > 1;) editor.steps[i]->Undo();
  EXPECT_FLOAT_EQ(volume.GetHeight(), 50.0f);
  EXPECT_FLOAT_EQ(volume.GetBounds().maxZ, 50.0f);
  EXPECT_EQ(volume.GetPolygon()->GetNumPoints(), 4);
  // Undoing the first step brings back the empty outline the volume started with, and redoing it
  // restores the four points.
  editor.steps[0]->Undo();
  EXPECT_EQ(volume.GetPolygon()->GetNumPoints(), 0);
  editor.steps[0]->Redo();
  EXPECT_EQ(volume.GetPolygon()->GetNumPoints(), 4);
}

// Sets up one volume named "Stream" in the scene. The tests add objects and fields to it and drive
// them with Step.
class ForceVolumeStep : public testing::Test {
 protected:
  // The outline is set while no game runs, and the game is switched on last, because a volume
  // builds no meshes in a running game.
  void SetUp() override {
    auto volume = std::make_unique<EForceVolume>();
    volume->SetName("Stream");
    EPolygon square;
    Square(square, 1000);
    volume->SetPolygon(square);
    // The local pointer hides the member of the same name, hence this->. The scene takes ownership
    // and the member keeps a borrowed pointer.
    this->volume = scene.Add(std::move(volume));
    game.running = true;
  }
  // The box from 480 to 520 and up to 40 lies well inside the 1000 unit square and below the
  // height of 50. Each object gets a physics body, so a missing push cannot be blamed on that.
  BoxActor* AddObject(ActorType type) {
    auto actor = std::make_unique<BoxActor>(type, 480, 480, 0, 520, 520, 40);
    world.grid->AddActor(actor.get());
    targets.bodies.push_back(actor.get());
    return scene.Add(std::move(actor));
  }
  EForceField* AddField(const char* volumeName) {
    auto field = std::make_unique<EForceField>(OstVector_cl(500, 500, 20), 100, 3.0f);
    field->SetForceVolume(volumeName);
    return scene.Add(std::move(field));
  }
  // Fields must run first, because the volume step applies what the field step has queued. The
  // other way round, the first volume step would find nothing and three steps would give two
  // pushes.
  void Step() {
    RunForceFieldStep(scene);
    RunForceVolumeStep(scene);
  }
  // The scene is destroyed before the world, so its actors leave the grid while both still exist.
  void TearDown() override {
    for (const auto& actor : scene.actors) world.grid->RemoveActor(actor.get(), true);
  }

  volume_test::WorldFake world;
  volume_test::GameFake game;
  volume_test::TargetsFake targets;
  volume_test::SceneFake scene;
  EForceVolume* volume = nullptr;
};

TEST_F(ForceVolumeStep, ObjectsAndVehiclesApplyTheirFieldsPersonsNever) {
  BoxActor* crate = AddObject(ACTOR_OBJECT);
  BoxActor* car = AddObject(ACTOR_VEHICLE);
  BoxActor* person = AddObject(ACTOR_PERSON);
  EForceField* field = AddField("STREAM");  // names compare without case
  AddField("Elsewhere");
  for (int step = 0; step < 3; ++step) Step();

  // The person counts as contents too; it is left out when fields are applied, not when objects
  // are gathered.
  EXPECT_EQ(volume->GetContents().GetCount(), 3);
  int crateHits = 0, carHits = 0, personHits = 0;
  for (const auto& push : targets.pushes) {
    EXPECT_EQ(push.second, field);
    // Each comparison adds 0 or 1, which sorts the pushes by the object they hit.
    crateHits += push.first == crate;
    carHits += push.first == car;
    personHits += push.first == person;
  }
  EXPECT_EQ(crateHits, 3);
  EXPECT_EQ(carHits, 3);
  EXPECT_EQ(personHits, 0);
  // The crate applied and dropped its "Stream" field each step; the other
  // field waits, once, for a volume of its own name.
  EXPECT_EQ(targets.CountPending(crate), 1);
  // Both fields stay queued on the person, one entry each after three steps, since no volume
  // applies them there.
  EXPECT_EQ(targets.CountPending(person), 2);
  // The volume draws one box in each step in which it has contents; the comparison below skips the
  // first six values of that record.
  ASSERT_EQ(world.boxes.size(), 3u);
  EXPECT_EQ(std::vector<float>(world.boxes[0].begin() + 6, world.boxes[0].end()),
            (std::vector<float>{255, 255, 100, 4}));
}

TEST_F(ForceVolumeStep, AnEmptyVolumeDrawsNothing) {
  Step();
  EXPECT_TRUE(volume->GetContents().IsEmpty());
  EXPECT_TRUE(world.boxes.empty());
}

class ForceVolumeFile : public volume_test::RecordFile {};

TEST_F(ForceVolumeFile, MapAndSaveRecordsRoundTripAndVersion257IsRefused) {
  EForceVolume volume;
  volume.SetName("Stream");
  volume.SetPosition(OstVector_cl(3, 4, 5));
  EPolygon square;
  Square(square, 300);
  volume.SetPolygon(square);
  volume.SetHeight(70);
  volume.SetDirection(OstVector_cl(0, 3, 4));
  volume.SetForce(9);
  ExpectMapRoundTrip(volume);
  ExpectSaveRoundTrip(volume);
  EForceVolume read;
  ASSERT_TRUE(ReadMap(read, "map_a.bin"));
  // The vector (0, 3, 4) has length 5, so its y is stored as 3 / 5.
  EXPECT_FLOAT_EQ(read.GetDirection().y, 0.6f);
  EXPECT_FLOAT_EQ(read.GetForce(), 9.0f);
  EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 4);

  Bytes bytes = Read("map_a.bin");
  // This comes to 47, with 6 for the letters of "Stream". Raising the low byte from 0 to 1 turns
  // version 256 into 257, and the refused volume must be left without points.
  const size_t at = 4 + 4 + 4 + (4 + 6 + 1) + 24;
  ASSERT_EQ(bytes[at + 1], 1u);
  bytes[at] = 1;
  Write("b.bin", bytes);
  EForceVolume refused;
  EXPECT_FALSE(ReadMap(refused, "b.bin"));
  EXPECT_EQ(refused.GetPolygon()->GetNumPoints(), 0);
}

TEST_F(ForceVolumeFile, EditorListsAVolumeRead) {
  EForceVolume volume;
  EPolygon square;
  Square(square, 300);
  volume.SetPolygon(square);
  ASSERT_TRUE(WriteMap(volume, "a.bin"));
  // These fakes are created after the first volume was built and written, so the single "volume"
  // entry comes from the read. Reading also rebuilds the prism without a further call.
  world_test::EditorFake editor;
  volume_test::ListsFake lists;
  EForceVolume read;
  ASSERT_TRUE(ReadMap(read, "a.bin"));
  EXPECT_EQ(lists.added, std::vector<std::string>{"volume"});
  EXPECT_NE(read.GetPrismMesh(), nullptr);
}

}  // namespace
