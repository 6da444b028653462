/*
 * Tests force fields in the running game and in the editor. In the game, a step ages each field
 * and finds the objects it reaches; a field without a volume name pushes them directly, while one
 * with a name is queued on them for a volume to apply. In the editor, a visible field builds
 * meshes and a grid entry, records its edits as undo steps and draws helper lines. The last tests
 * write fields to map and save records and check that damaged ones are refused. The fakes are set
 * up before the code that relies on them and record what it does.
 */
#include "world/mapactors/EForceField.h"

#include "../geometry/EditorFake.h"
#include "baselib_test/RecordingConsole.h"
#include "mapactors/VolumeFakes.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/scene/ESceneNeighbours.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using volume_test::BoxActor;
using world_test::Bytes;

// Assigns the limits directly, without sorting them, so the caller must pass the smaller corner
// first.
OstBoundingBox_cl Box(float x0, float y0, float z0, float x1, float y1, float z1) {
  OstBoundingBox_cl box;
  box.minX = x0, box.minY = y0, box.minZ = z0;
  box.maxX = x1, box.maxY = y1, box.maxZ = z1;
  return box;
}

// A box is reached if it holds the centre, if one of its faces lies opposite the centre within the
// radius, or if a corner is nearer than the radius. Corner (5, 5, -1) is about 7.1 away and
// counts; (8, 8, -1) is about 11.4 away and does not; (6, 8, 0) is exactly 10 away and does not
// either, so the comparison is strict.
TEST(ForceFieldReach, FacesReachEdgesOfTheCubeDoNotCornersDo) {
  // A sphere of radius 10 at the origin.
  struct Case {
    const char* name;
    OstBoundingBox_cl box;
    bool reached;
  };
  const Case kCases[] = {
      {"face +x touched", Box(5, -1, -1, 20, 1, 1), true},
      {"face +y touched", Box(-1, 9, -1, 1, 20, 1), true},
      {"face -z touched", Box(-1, -1, -20, 1, 1, -9), true},
      {"box holds the centre", Box(-1, -1, -1, 1, 1, 1), true},
      {"beyond the cube", Box(11, -1, -1, 20, 1, 1), false},
      // Within the cube across its x-y edge, no corner nearer than 10 and
      // the centre over none of the faces.
      {"cube edge only", Box(8, 8, -1, 20, 20, 1), false},
      {"corner within the radius", Box(5, 5, -1, 20, 20, 1), true},
      {"corner at the radius", Box(6, 8, 0, 20, 20, 1), false},
  };
  for (const Case& c : kCases) {
    // Adds the row's name to a failure message, since the expectation line is the same for all
    // rows.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ForceFieldReachesBox(OstVector_cl(0, 0, 0), 10.0f, c.box), c.reached);
  }
}

// The scene owns the actors, while the grid and the targets hold plain pointers to them. Pointers
// returned by the helpers are borrowed and go stale once the scene deletes the actor.
class ForceFieldStep : public testing::Test {
 protected:
  // The centre (500, 500, 50) lies inside the box that AddObject uses, so the field reaches those
  // objects whatever its radius.
  EForceField* AddField(float radius, const char* volume, uint32_t duration) {
    auto field = std::make_unique<EForceField>(OstVector_cl(500, 500, 50), radius, 3.0f);
    field->SetForceVolume(volume);
    field->SetDuration(duration);
    return scene.Add(std::move(field));
  }
  // Listing the actor in targets.bodies is what gives it a physics body here; with body false it
  // is in the grid but cannot be pushed.
  BoxActor* AddObject(ActorType type, bool body) {
    auto actor = std::make_unique<BoxActor>(type, 480, 480, 0, 520, 520, 100);
    world.grid->AddActor(actor.get());
    if (body) targets.bodies.push_back(actor.get());
    return scene.Add(std::move(actor));
  }
  // Members are destroyed in reverse order, so the scene's actors die before the world and its
  // grid. Taking them out first keeps the grid from holding pointers to deleted actors.
  void TearDown() override {
    for (const auto& actor : scene.actors) world.grid->RemoveActor(actor.get(), true);
  }

  volume_test::WorldFake world;
  volume_test::GameFake game;
  volume_test::TargetsFake targets;
  volume_test::SceneFake scene;
};

// Each step raises the age by one, and a field goes once its age exceeds its duration. With
// duration 2 the ages 1 and 2 survive, and age 3 deletes the field within that same step.
TEST_F(ForceFieldStep, DurationZeroLivesForEverAndTwoGoesInTheThirdStep) {
  game.running = true;
  EForceField* forever = AddField(100, "", 0);
  EForceField* shortLived = AddField(100, "", 2);
  for (int step = 1; step <= 2; ++step) {
    RunForceFieldStep(scene);
    EXPECT_FALSE(shortLived->IsExpired());
    EXPECT_EQ(scene.actors.size(), 2u);
  }
  RunForceFieldStep(scene);
  ASSERT_EQ(scene.actors.size(), 1u);
  // shortLived is deleted by now, so the test looks at the remaining actor and does not touch that
  // pointer.
  EXPECT_EQ(scene.actors[0].get(), forever);
  for (int step = 0; step < 50; ++step) RunForceFieldStep(scene);
  // Three steps above and fifty here: ageing goes on even when the duration is 0.
  EXPECT_EQ(forever->GetAge(), 53u);
  EXPECT_FALSE(forever->IsExpired());
  EXPECT_EQ(scene.actors.size(), 1u);
}

TEST_F(ForceFieldStep, PlainFieldPushesReachedObjectsWithABody) {
  game.running = true;
  EForceField* field = AddField(100, "", 0);
  BoxActor* crate = AddObject(ACTOR_OBJECT, true);
  AddObject(ACTOR_PERSON, false);  // no physics body
  RunForceFieldStep(scene);
  ASSERT_EQ(targets.pushes.size(), 1u);
  EXPECT_EQ(targets.pushes[0].first, crate);
  EXPECT_EQ(targets.pushes[0].second, field);
  // A direct push leaves nothing queued, so a volume cannot apply the same field a second time.
  EXPECT_EQ(targets.CountPending(crate), 0);
}

// With a volume name the field is queued on the boat instead of pushing it. It stays pending until
// a volume of that name takes it.
TEST_F(ForceFieldStep, AFieldNamingAVolumePushesNothingByItself) {
  game.running = true;
  EForceField* field = AddField(100, "Stream", 0);
  BoxActor* boat = AddObject(ACTOR_VEHICLE, true);
  RunForceFieldStep(scene);
  EXPECT_TRUE(targets.pushes.empty());
  ASSERT_EQ(targets.CountPending(boat), 1);
  EXPECT_EQ(targets.pending[boat].GetHead()->GetValue(), field);
}

TEST_F(ForceFieldStep, APersonHoldsAVolumeBoundFieldOnceAndLosesItWithTheField) {
  game.running = true;
  EForceField* field = AddField(100, "Stream", 0);
  BoxActor* person = AddObject(ACTOR_PERSON, true);
  BoxActor* crate = AddObject(ACTOR_OBJECT, true);
  // The field reaches both objects in all 100 steps, yet is queued once on each, so the step must
  // check for an existing entry.
  for (int step = 0; step < 100; ++step) RunForceFieldStep(scene);
  EXPECT_EQ(targets.CountPending(person), 1);
  EXPECT_EQ(targets.CountPending(crate), 1);
  // The queues hold plain field pointers, so removing the field has to clear it from each object's
  // queue.
  scene.RemoveActor(field);
  EXPECT_EQ(targets.CountPending(person), 0);
  EXPECT_EQ(targets.CountPending(crate), 0);
}

TEST_F(ForceFieldStep, AnExpiredFieldLeavesNoPendingEntryBehind) {
  game.running = true;
  AddField(100, "Stream", 1);
  BoxActor* crate = AddObject(ACTOR_OBJECT, true);
  RunForceFieldStep(scene);
  EXPECT_EQ(targets.CountPending(crate), 1);
  RunForceFieldStep(scene);  // age 2 > duration 1: deleted
  EXPECT_EQ(scene.removed, 1);
  // Expiry has to clean the queues just as removal by hand does, and the deleting step must not
  // queue the field again.
  EXPECT_EQ(targets.CountPending(crate), 0);
}

// Being visible is not enough: while a game runs, the field gets neither meshes nor a grid entry.
TEST(ForceFieldMeshes, NoneAreBuiltInARunningGame) {
  volume_test::WorldFake world;
  volume_test::GameFake game;
  game.running = true;
  EForceField field(OstVector_cl(0, 0, 0), 50, 10);
  field.SetVisible(true);
  EXPECT_EQ(field.GetSphereMesh(), nullptr);
  EXPECT_EQ(field.GetArrowMesh(), nullptr);
  EXPECT_FALSE(world.grid->ContainsActor(&field));
}

TEST(ForceFieldMeshes, WithoutAGameSeamTheScenesNeighboursTellWhetherAGameRuns) {
  struct Running : ESceneNeighbours {
    bool IsGameRunning() const override { return true; }
  } running;
  ESceneNeighbours::Set(&running);
  EForceField field(OstVector_cl(0, 0, 0), 50, 10);
  field.SetVisible(true);
  EXPECT_EQ(field.GetSphereMesh(), nullptr);
  // The neighbours object is on the stack and its pointer is global, so it is reset before the
  // test ends. With none set, no game counts as running, and the next rebuild makes the meshes.
  ESceneNeighbours::Set(nullptr);
  field.RebuildMeshes();
  EXPECT_NE(field.GetSphereMesh(), nullptr);
}

TEST(ForceFieldMeshes, VisibleFieldBuildsSphereArrowAndCubeBounds) {
  volume_test::WorldFake world;
  volume_test::ToolsFake tools;
  EForceField field(OstVector_cl(100, 200, 30), 50, 10);
  EXPECT_EQ(field.GetSphereMesh(), nullptr);  // not visible yet
  field.SetVisible(true);
  ASSERT_NE(field.GetSphereMesh(), nullptr);
  EXPECT_EQ(field.GetSphereMesh()->GetVertexCount(), 600);
  EXPECT_EQ(field.GetSphereMesh()->GetDefaultTransparency(), 2);
  EXPECT_TRUE(field.GetSphereObject()->IsVisible());
  EXPECT_FLOAT_EQ(field.GetSphereObject()->GetPosition().y, 200.0f);
  ASSERT_EQ(tools.cones.size(), 1u);
  EXPECT_EQ(tools.cones[0], (std::vector<float>{10.0f, 10.0f}));
  EXPECT_EQ(field.GetArrowMesh()->GetVertexCount(), 30);
  EXPECT_TRUE(field.GetArrowObject()->IsVisible());
  // The bounds are the cube around the sphere: 100 - 50 = 50 at the low x side and 30 + 50 = 80 at
  // the top.
  EXPECT_FLOAT_EQ(field.GetBounds().minX, 50.0f);
  EXPECT_FLOAT_EQ(field.GetBounds().maxZ, 80.0f);
  EXPECT_TRUE(world.grid->ContainsActor(&field));
  field.SetType(1);
  field.RebuildMeshes();
  // Type 1 keeps the arrow object but hides it; switching visibility off drops the sphere mesh and
  // the grid entry.
  EXPECT_FALSE(field.GetArrowObject()->IsVisible());
  field.SetVisible(false);
  EXPECT_EQ(field.GetSphereMesh(), nullptr);
  EXPECT_FALSE(world.grid->ContainsActor(&field));
}

TEST(ForceFieldUndo, SetterStepsAreNamedAndUndoRestoresAndRebuilds) {
  volume_test::WorldFake world;
  world_test::EditorFake editor;
  EForceField field(OstVector_cl(0, 0, 0), 50, 10);
  field.SetVisible(true);
  field.SetRadius(80);
  // The new bound shows up at once, so the setter itself rebuilds a visible field.
  EXPECT_FLOAT_EQ(field.GetBounds().maxX, 80.0f);
  field.SetType(1);
  field.SetDirectionVariation(0.5f);
  field.SetForceVariation(1);
  field.SetForceType(2);
  field.SetForceFactor(2);
  field.SetDuration(5);
  field.SetForceVolume("v");
  field.SetPosition(OstVector_cl(1, 2, 3));
  field.SetDirection(OstVector_cl(1, 0, 0));
  field.SetForce(4);
  // One step per setter, in call order. SetVisible is missing from the list because it records no
  // step.
  EXPECT_EQ(editor.Names(), (std::vector<std::string>{
                                "Edit ForceField : Radius", "Edit ForceField : Type",
                                "Edit ForceField : Direction Variation",
                                "Edit ForceField : Force Variation", "Edit ForceField : Force Type",
                                "Edit ForceField : Force Factor", "Edit ForceField : Duration",
                                "Edit ForceField : ForceVolume", "Edit ForceField : Position",
                                "Edit ForceField : Direction", "Edit ForceField : Force"}));
  EXPECT_EQ(editor.flags, std::vector<int>(11, 1));
  EXPECT_EQ(editor.steps[0]->GetMemorySize(), 284);

  // Undo the last ten steps, newest first, then the radius.
  for (size_t i = editor.steps.size(); i-- > 1;) editor.steps[i]->Undo();
  EXPECT_FLOAT_EQ(field.GetFieldRadius(), 80.0f);
  EXPECT_EQ(field.GetValues().type, 0);
  editor.steps[0]->Undo();
  EXPECT_FLOAT_EQ(field.GetFieldRadius(), 50.0f);
  EXPECT_FLOAT_EQ(field.GetBounds().maxX, 50.0f);  // rebuilt
  editor.steps[0]->Redo();
  EXPECT_FLOAT_EQ(field.GetFieldRadius(), 80.0f);
  EXPECT_FLOAT_EQ(field.GetBounds().maxX, 80.0f);
}

TEST(ForceFieldDraw, CircleDirectionLineAndCross) {
  world_test::EditorFake editor;
  volume_test::ToolsFake tools;
  tools.ground = 7;
  EForceField field(OstVector_cl(10, 20, 30), 40, 5);
  field.SetDirection(OstVector_cl(1, 0, 0));
  // Drops lines recorded before Draw, so the counts below belong to Draw alone.
  editor.lines.clear();
  field.Draw();
  ASSERT_EQ(tools.circles.size(), 1u);
  EXPECT_EQ(tools.circles[0], (std::vector<float>{10, 20, 40, 20, 255, 255, 0, 1}));
  ASSERT_EQ(editor.lines.size(), 4u);
  // The direction line lies at ground height 7 and runs 5 units along +x from the centre. The
  // cross below uses the field's own height of 30.
  EXPECT_EQ(editor.lines[0], (std::vector<float>{10, 20, 7, 15, 20, 7, 255, 255, 0, 1}));
  EXPECT_EQ(editor.lines[1], (std::vector<float>{-20, 20, 30, 40, 20, 30, 255, 255, 255, 1}));
  field.SetType(1);
  editor.lines.clear();
  field.Draw();
  // Type 1 has no direction line, which leaves the three lines of the cross.
  EXPECT_EQ(editor.lines.size(), 3u);
}

class ForceFieldFile : public volume_test::RecordFile {};

// Fills in the settings and raises the age to 1, so the save record has an age to bring back. The
// four letters of the name also enter the byte offset used in the damage test.
EForceField* Configure(EForceField& field) {
  field.SetName("wind");
  field.SetPosition(OstVector_cl(1, 2, 3));
  field.SetRadius(40);
  field.SetType(1);
  field.SetDirection(OstVector_cl(0, 1, 0));
  field.SetDirectionVariation(0.25f);
  field.SetForce(12);
  field.SetForceVariation(2);
  field.SetForceType(2);
  field.SetForceFactor(1.5f);
  field.SetDuration(9);
  field.SetForceVolume("River");
  field.IncrementAge();
  return &field;
}

TEST_F(ForceFieldFile, MapAndSaveRecordsRoundTrip) {
  EForceField field;
  Configure(field);
  // The round trip leaves map_a.bin behind, and the save one leaves save_a.sav; the reads below
  // depend on those files.
  ExpectMapRoundTrip(field);
  ExpectSaveRoundTrip(field);
  EForceField read;
  ASSERT_TRUE(ReadMap(read, "map_a.bin"));
  EXPECT_STREQ(read.GetForceVolume().GetText(), "River");
  EXPECT_EQ(read.GetValues().duration, 9u);
  EXPECT_FLOAT_EQ(read.GetValues().forceFactor, 1.5f);
  EForceField saved;
  ASSERT_TRUE(ReadSave(saved, "save_a.sav"));
  EXPECT_EQ(saved.GetAge(), 1u);
}

TEST_F(ForceFieldFile, Version257OrDamagedIsRefusedWithoutAMessage) {
  EForceField field;
  Configure(field);
  ASSERT_TRUE(WriteMap(field, "a.bin"));
  Bytes bytes = Read("a.bin");
  Write("c.bin", Bytes(bytes.begin(), bytes.end() - 2));
  // This comes to 45, where the middle 4 is the length of "wind". The version is stored low byte
  // first, so 0 and 1 mean 256, and setting the low byte to 1 makes 257. The two asserts stop the
  // test if the record layout shifts.
  const size_t at = 4 + 4 + 4 + (4 + 4 + 1) + 24;  // after the actor record of "wind"
  ASSERT_EQ(bytes[at], 0u);
  ASSERT_EQ(bytes[at + 1], 1u);
  bytes[at] = 1;  // 257
  Write("b.bin", bytes);
  test_support::RecordingConsole console;
  BLSetConsole(&console);
  world_test::EditorFake editor;
  volume_test::ListsFake lists;
  for (const char* name : {"b.bin", "c.bin"}) {
    SCOPED_TRACE(name);
    EForceField read;
    EXPECT_FALSE(ReadMap(read, name));
    // A refused read leaves the radius at its initial 0, for the wrong version as well as for the
    // file cut short by two bytes.
    EXPECT_FLOAT_EQ(read.GetFieldRadius(), 0.0f);
  }
  // The console is a local object behind a global pointer, so it is detached before it goes out of
  // scope.
  BLSetConsole(nullptr);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_TRUE(lists.added.empty());
}

}  // namespace
