/*
 * Checks a waiting point's own state, the civilians linked to it, its editor steps, the sphere,
 * light and lines it shows, and its map and save records. Most tests run against fakes that record
 * calls, and game.running and editor.present choose between game and editor behaviour. Waiting
 * actors form a queue of pointers, while a civilian's link back to the point sits in the objects
 * fake, so the tests watch both sides when a point is deactivated, copied or destroyed. The final
 * test instead traces heights in a loaded world.
 */
#include "world/mapactors/EWaitingPoint.h"

#include "actors/ActorFakes.h"
#include "geometry/EditorFake.h"
#include "mapactors/MapActorFakes.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71_test/WorldFixture.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using mapactors_test::Bytes;
using mapactors_test::RecordTest;

class Person : public ESceneObject {
 public:
  explicit Person(int id) : ESceneObject(ACTOR_PERSON) { SetID(id); }
};

using mapactors_test::FakeObject;

// Makes itself the global prototype lookup for as long as it lives and clears the lookup on
// destruction. Whatever path is asked for, it notes the path and returns the same light prototype,
// or null once known is false, which lets a test count the lookups.
class PrototypesFake : public EPrototypeLookup {
 public:
  PrototypesFake() { EPrototypeLookup::SetInstance(this); }
  ~PrototypesFake() override { EPrototypeLookup::SetInstance(nullptr); }
  EPrototype* FindPrototype(const char* file) override {
    asked.emplace_back(file);
    return known ? &light : nullptr;
  }
  EPrototype light{0, "mod:Prototypes/Objects/Dummy", "fmblight.txp", false};
  bool known = true;
  std::vector<std::string> asked;
};

// The offset of the waiting point's version in its map record: the actor
// record of a waiting point named name.
size_t WaitingVersionOffset(const char* name) {
  // Four 4-byte values, the name with one more byte, then 24 bytes. For the name w this gives 16 +
  // 2 + 24 = 42.
  return 4 + 4 + 4 + 4 + std::strlen(name) + 1 + 24;
}

class WaitingPointTest : public RecordTest {
 protected:
  mapactors_test::GameFake game;
  mapactors_test::ObjectsFake objects;
  mapactors_test::ToolsFake tools;
  world_test::EditorFake editor;
  mapactors_test::CurrentScene current;
};

TEST_F(WaitingPointTest, ConstructionValuesAndTheSecondConstructor) {
  EWaitingPoint point;
  EXPECT_EQ(point.GetType(), ACTOR_WAITINGPOINT);
  EXPECT_EQ(point.GetDirection().x, 1.0f);
  EXPECT_EQ(point.GetCircleRadius(), 100.0f);
  EXPECT_EQ(point.GetCatchmentRadius(), 100.0f);
  EXPECT_TRUE(point.IsVisible());
  EXPECT_TRUE(point.IsActive());
  EXPECT_EQ(point.GetKind(), WPK_NO_FUNCTION);
  EXPECT_EQ(point.GetProbability(), 1.0f);
  EXPECT_EQ(point.GetDuration(), 5.0f);
  EXPECT_EQ(point.GetDurationVariance(), 3.0f);
  EXPECT_FALSE(point.IsLightOn());
  EWaitingPoint placed(OstVector_cl(1, 2, 3), 40.0f);
  EXPECT_EQ(placed.GetPosition().y, 2.0f);
  EXPECT_EQ(placed.GetCatchmentRadius(), 40.0f);
}

TEST_F(WaitingPointTest, ProbabilityOutsideZeroToOneIsIgnored) {
  EWaitingPoint point;
  // NaN is in the list because it compares false with both limits, so a plain test for too small
  // or too large would let it through. The limits 0 and 1 themselves are accepted below.
  for (float p : {1.5f, -0.1f, NAN}) {
    point.SetProbability(p);
    EXPECT_EQ(point.GetProbability(), 1.0f) << p;
  }
  point.SetProbability(0.0f);
  EXPECT_EQ(point.GetProbability(), 0.0f);
  point.SetProbability(1.0f);
  EXPECT_EQ(point.GetProbability(), 1.0f);
}

TEST_F(WaitingPointTest, WaitingListKeepsArrivalOrder) {
  EWaitingPoint point;
  EXPECT_EQ(point.PopWaiting(), nullptr);
  Person a(1);
  Person b(2);
  Person c(3);
  point.AddWaiting(&a);
  point.AddWaiting(&b);
  point.AddWaiting(&c);
  EXPECT_TRUE(point.RemoveWaiting(&b));
  EXPECT_FALSE(point.RemoveWaiting(&b));
  EXPECT_EQ(point.PopWaiting(), &a);
  EXPECT_EQ(point.PopWaiting(), &c);
  EXPECT_EQ(point.PopWaiting(), nullptr);
}

TEST_F(WaitingPointTest, DeactivatingAGazerTargetInAGameFreesItsCivilians) {
  Person civilian(1);
  Person squad(2);
  objects.civilians[&civilian] = true;
  struct Case {
    const char* name;
    bool running;
    int32_t kind;
    bool freed;
    size_t left;
  };
  // In a game, deactivation empties the queue for the three kinds tried here, but the civilian's
  // link is reset just for the two gazer kinds. In the editor both actors stay queued.
  const Case cases[] = {
      {"gazer target in a game", true, WPK_GAZER_TARGET, true, 0},
      {"gazer location in a game", true, WPK_GAZER_LOCATION, true, 0},
      {"bus stop in a game", true, WPK_BUS_STOP, false, 0},
      {"gazer target in the editor", false, WPK_GAZER_TARGET, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.running = c.running;
    // Clearing the links first means that an entry found after SetActive(false) was written by
    // that call, which is how a freed civilian shows.
    objects.waitingPoints.clear();
    EWaitingPoint point;
    point.SetKind(c.kind);
    point.AddWaiting(&civilian);
    point.AddWaiting(&squad);
    point.SetActive(false);
    EXPECT_FALSE(point.IsActive());
    EXPECT_EQ(objects.waitingPoints.count(&civilian), c.freed ? 1u : 0u);
    EXPECT_EQ(objects.waitingPoints.count(&squad), 0u);  // no civilian role
    EXPECT_EQ(point.GetWaiting().size(), c.left);
    point.SetActive(true);
    EXPECT_TRUE(point.IsActive());
    // The queue is emptied before the point dies, because its destructor resets the links of
    // civilians still waiting.
    while (point.PopWaiting() != nullptr) {
    }
  }
}

TEST_F(WaitingPointTest, DestructionClearsTheLinkOfEveryWaitingCivilianWhateverTheKind) {
  // A kind-5 point freed nobody before: a civilian kept a pointer to the
  // deleted point.
  for (int32_t kind = WPK_NO_FUNCTION; kind <= WPK_FMB_LANDING_STAGE; ++kind) {
    SCOPED_TRACE(kind);
    Person civilian(1);
    objects.civilians[&civilian] = true;
    auto point = std::make_unique<EWaitingPoint>();
    point->SetKind(kind);
    point->AddWaiting(&civilian);
    objects.waitingPoints[&civilian] = point.get();
    point.reset();
    // The entry has to be asserted first: operator[] in the next line would insert a null for an
    // absent key and pass by itself.
    ASSERT_EQ(objects.waitingPoints.count(&civilian), 1u);
    EXPECT_EQ(objects.waitingPoints[&civilian], nullptr);
    // The fake would otherwise keep the address of a person that ends with this loop pass.
    objects.civilians.clear();
  }
}

TEST_F(WaitingPointTest, EditorSettersRecordAnUndoStepThatSwapsTheValues) {
  game.running = false;
  EWaitingPoint point;
  point.SetRadius(150.0f);
  ASSERT_EQ(editor.steps.size(), 1u);
  EXPECT_EQ(editor.Names(), std::vector<std::string>{"Edit WaitingPoint: Radius"});
  EXPECT_EQ(editor.flags, std::vector<int>{1});
  EXPECT_EQ(editor.steps[0]->GetMemorySize(), 240);
  EXPECT_EQ(point.GetCircleRadius(), 150.0f);

  // The step holds the other set of values: Undo swaps 150 for 100 and Redo swaps it back. With
  // the point at x = 0, the upper x bound equals the radius and so shows that the refresh happened
  // too.
  ASSERT_TRUE(editor.steps[0]->Undo());
  EXPECT_EQ(point.GetCircleRadius(), 100.0f);
  EXPECT_EQ(point.GetBounds().maxX, 100.0f);  // refreshed
  ASSERT_TRUE(editor.steps[0]->Redo());
  EXPECT_EQ(point.GetCircleRadius(), 150.0f);
  EXPECT_EQ(point.GetBounds().maxX, 150.0f);
  EXPECT_EQ(tools.refreshed, (std::vector<EWaitingPoint*>{&point, &point}));

  point.SetDirection(OstVector_cl(0, 1, 0));
  point.SetPosition(OstVector_cl(5, 5, 5));
  point.SetCatchmentRadius(300.0f);
  point.Move(OstVector_cl(1, 0, 0));
  point.MoveToFloor();
  point.MoveCenterToFloor();
  EXPECT_EQ(editor.Names(), (std::vector<std::string>{
                                "Edit WaitingPoint: Radius", "Edit WaitingPoint: Direction",
                                "Edit WaitingPoint: Position", "Edit WaitingPoint: CatchmentRadius",
                                "Edit WaitingPoint: Move", "Edit WaitingPoint: MoveToFloor",
                                "Edit WaitingPoint: MoveCenterToFloor"}));
  editor.present = false;
  point.SetRadius(10.0f);
  EXPECT_EQ(editor.steps.size(), 7u);
}

// An undo step carries a copy of the point, and destroying a point unlinks the civilians in its
// queue. The copy must therefore not bring the queue along, or dropping the history would clear
// the link to the live point. That link may go when the real point ends, as the last check shows.
TEST_F(WaitingPointTest, UndoLeavesTheWaitingActorsLinked) {
  game.running = false;
  Person civilian(1);
  objects.civilians[&civilian] = true;
  {
    EWaitingPoint point;
    point.AddWaiting(&civilian);
    objects.waitingPoints[&civilian] = &point;
    point.SetRadius(50.0f);
    editor.steps[0]->Undo();
    editor.steps.clear();  // the history drops the step and its copy
    EXPECT_EQ(objects.waitingPoints[&civilian], &point);
    EXPECT_EQ(point.GetWaiting().size(), 1u);
  }
  EXPECT_EQ(objects.waitingPoints[&civilian], nullptr);
}

TEST_F(WaitingPointTest, FloorMovesUseTheHeightProbeInTheEditorOnly) {
  // Ground height at (10, 20) is 30. MoveToFloor rests the sphere on it, 30 + radius 30 = 60,
  // while MoveCenterToFloor puts the centre at 30.
  tools.ground = [](float x, float y) { return x + y; };
  EWaitingPoint point(OstVector_cl(10, 20, 999), 30.0f);
  point.MoveToFloor();
  EXPECT_EQ(point.GetPosition().z, 60.0f);
  point.MoveCenterToFloor();
  EXPECT_EQ(point.GetPosition().z, 30.0f);
  editor.present = false;
  point.MoveToFloor();
  EXPECT_EQ(point.GetPosition().z, 30.0f);
}

TEST_F(WaitingPointTest, RefreshBuildsTheTranslucentSphereOutsideAGame) {
  game.running = false;
  EWaitingPoint point(OstVector_cl(100, 200, 300), 50.0f);
  point.Refresh();
  OstMeshBuffer_cl* mesh = point.GetSphereMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetVertexCount(), 600);
  EXPECT_EQ(mesh->GetPrimitiveCount(), 200);
  EXPECT_EQ(mesh->GetDefaultTransparency(), 2);
  const OstMBVertexDescriptor_t& d = mesh->GetVertexDescriptor();
  const uint8_t* memory = mesh->GetVertexMemory();
  for (int i = 0; i < 600; ++i) {
    float pos[3];
    std::memcpy(pos, memory + i * d.stride + d.posOffset, sizeof(pos));
    ASSERT_NEAR(std::sqrt(pos[0] * pos[0] + pos[1] * pos[1] + pos[2] * pos[2]), 50.0f, 1e-3f);
    const uint8_t* rgba = memory + i * d.stride + d.colorOffset;
    ASSERT_EQ(rgba[0], 200);
    ASSERT_EQ(rgba[2], 255);
    ASSERT_EQ(rgba[3], 64);
  }
  ASSERT_NE(point.GetSphereObject(), nullptr);
  EXPECT_EQ(point.GetSphereObject()->GetPosition().x, 100.0f);
  EXPECT_TRUE(point.GetSphereObject()->IsVisible());
  EXPECT_EQ(point.GetBounds().minX, 50.0f);
  EXPECT_EQ(point.GetBounds().maxZ, 350.0f);

  // The same buffer is rewritten.
  point.SetRadius(80.0f);
  EXPECT_EQ(point.GetSphereMesh(), mesh);
  point.SetVisible(false);
  EXPECT_EQ(point.GetSphereMesh(), nullptr);
  EXPECT_EQ(point.GetSphereObject(), nullptr);
  point.SetVisible(true);
  EXPECT_NE(point.GetSphereMesh(), nullptr);

  game.running = true;
  EWaitingPoint inGame(OstVector_cl(0, 0, 0), 50.0f);
  inGame.Refresh();
  EXPECT_EQ(inGame.GetSphereMesh(), nullptr);
  EXPECT_TRUE(inGame.AreBoundsEmpty());
}

TEST_F(WaitingPointTest, LightStandsAtTheEdgeOnTheChosenSide) {
  PrototypesFake prototypes;
  FakeObject* made = nullptr;
  objects.makeObject = [&](EPrototype* p) -> ESceneObject* {
    EXPECT_EQ(p, &prototypes.light);
    made = new FakeObject(ACTOR_OBJECT, p);
    return made;
  };
  // Flat ground at 40 under the grid.
  current.scene.GetGrid().SetTraceFunction(
      [](const OstVector_cl& start, const OstVector_cl&, OstVector_cl& hit, OstVector_cl& normal) {
        hit = OstVector_cl(start.x, start.y, 40.0f);
        normal = OstVector_cl(0.0f, 0.0f, 1.0f);
        return true;
      });
  EWaitingPoint point(OstVector_cl(100, 0, 0), 40.0f);
  point.SetLight(true, true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(prototypes.asked,
            std::vector<std::string>{"mod:Prototypes/Objects/Dummy/fmblight.txp"});
  EXPECT_EQ(made->added, 1);
  EXPECT_FALSE(made->IsHidden());
  // One side puts the light at 100 + 20, the other at 100 - 20; its height is the traced ground at
  // 40 plus 5.
  EXPECT_EQ(made->position.x, 120.0f);
  EXPECT_NEAR(made->position.z, 45.0f, 1e-3f);
  EXPECT_EQ(objects.calls.back(), "lights+");

  point.SetLight(true, false);
  EXPECT_EQ(made->position.x, 80.0f);
  objects.calls.clear();
  point.SetLight(true, false);  // unchanged: only the light update
  EXPECT_EQ(objects.calls, std::vector<std::string>{"lights"});
  // Switching off hides the object instead of dropping it, and the single lookup at the end shows
  // that the prototype was fetched once and the object then reused.
  point.SetLight(false, false);
  EXPECT_TRUE(made->IsHidden());
  EXPECT_TRUE(point.GetLightObject() == made);
  EXPECT_EQ(prototypes.asked.size(), 1u);
}

TEST_F(WaitingPointTest, MissingLightPrototypeLeavesNoLight) {
  PrototypesFake prototypes;
  prototypes.known = false;
  EWaitingPoint point;
  point.SetLight(true, true);
  // The flag and the object are separate: the light counts as on even when no prototype could be
  // found to build it.
  EXPECT_EQ(point.GetLightObject(), nullptr);
  EXPECT_TRUE(point.IsLightOn());
}

TEST_F(WaitingPointTest, DrawShowsCrossesArrowAndCircles) {
  game.running = false;
  EWaitingPoint point;
  // The line queue is shared and not emptied between draws, so the test compares counts before and
  // after. The default kind adds 29 lines; the landing stage adds a further circle of 20, making
  // 49.
  int before = Ostra::Game.GetNumQueuedLines();
  point.Draw();
  // Two crosses of 3, the arrow of 3, the circle of 20.
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines() - before, 3 + 3 + 3 + 20);
  point.SetKind(WPK_FMB_LANDING_STAGE);
  before = Ostra::Game.GetNumQueuedLines();
  point.Draw();
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines() - before, 3 + 3 + 3 + 20 + 20);
  point.SetVisible(false);
  before = Ostra::Game.GetNumQueuedLines();
  point.Draw();
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), before);
}

TEST_F(WaitingPointTest, MapAndSaveRecordsRoundTripByteForByte) {
  game.running = false;
  // The person has to be in the current scene, so that a read can find the actor and queue this
  // same pointer again.
  Person* waiting = current.Add(new Person(42));
  EWaitingPoint point(OstVector_cl(1, 2, 3), 70.0f);
  point.SetName("stage");
  point.SetDirection(OstVector_cl(0, -1, 0));
  point.SetKind(WPK_TFMB_LANDING_STAGE);
  point.SetCatchmentRadius(400.0f);
  point.SetProbability(0.25f);
  point.SetDuration(8.0f);
  point.SetDurationVariance(1.5f);
  point.SetActive(false);
  point.SetLight(true, true);  // no light prototype: only the flags
  point.AddWaiting(waiting);
  point.Refresh();  // the bounds a read sets
  ExpectMapRoundTrip(point);
  ExpectSaveRoundTrip(point);

  EWaitingPoint loaded;
  ASSERT_TRUE(ReadSave(loaded, WriteSave(point)));
  EXPECT_EQ(loaded.GetWaiting(), std::list<EActor*>{waiting});
  EXPECT_TRUE(loaded.IsLightOn());
  EXPECT_TRUE(loaded.GetLightSide());
  EXPECT_EQ(loaded.GetCatchmentRadius(), 400.0f);
  EXPECT_FALSE(loaded.IsActive());
  while (loaded.PopWaiting() != nullptr) {
  }
  while (point.PopWaiting() != nullptr) {
  }
}

TEST_F(WaitingPointTest, ReadTellsTheEditorListAndRefreshes) {
  game.running = false;
  EWaitingPoint point(OstVector_cl(0, 0, 0), 20.0f);
  point.SetName("w");
  const Bytes bytes = WriteMap(point);
  EWaitingPoint read;
  // No Refresh follows the read, so the sphere and bounds checked below are built by the read
  // itself, which also reports the point to the editor's list.
  ASSERT_TRUE(ReadMap(read, bytes));
  EXPECT_EQ(tools.waitingPoints, std::vector<EWaitingPoint*>{&read});
  EXPECT_NE(read.GetSphereMesh(), nullptr);
  EXPECT_EQ(read.GetBounds().maxX, 20.0f);
}

TEST_F(WaitingPointTest, OlderRecordsKeepTheDefaultsAndNewerOnesAreRefused) {
  EWaitingPoint point(OstVector_cl(1, 2, 3), 40.0f);
  point.SetName("w");
  point.SetKind(WPK_BUS_STOP);
  point.SetActive(false);
  point.SetProbability(0.5f);
  point.SetDuration(9.0f);
  point.SetDurationVariance(7.0f);
  point.SetCatchmentRadius(300.0f);
  const Bytes bytes = WriteMap(point);
  const size_t at = WaitingVersionOffset("w");
  // version, direction, position, radius.
  const size_t base = at + 4 + 12 + 12 + 4;
  struct Case {
    uint32_t version;
    size_t keep;
    bool active;
    int32_t kind;
    float probability, duration, variance, catchment;
  };
  // keep is the number of bytes after the radius that a version has: 257 adds the active flag and
  // kind (1 + 4 = 5), 258 probability and duration (13), 259 the variance (17) and 260 the
  // catchment radius (21). Values a version lacks must stay as the constructor set them, so
  // version 256 reads as active with kind 0.
  const Case cases[] = {
      {256, 0, true, 0, 1.0f, 5.0f, 3.0f, 100.0f},   {257, 5, false, 3, 1.0f, 5.0f, 3.0f, 100.0f},
      {258, 13, false, 3, 0.5f, 9.0f, 3.0f, 100.0f}, {259, 17, false, 3, 0.5f, 9.0f, 7.0f, 100.0f},
      {260, 21, false, 3, 0.5f, 9.0f, 7.0f, 300.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // For the name w the radius ends at 42 + 32 = 74, so version 258 keeps 74 + 13 = 87 bytes and
    // then has its version number overwritten to match.
    Bytes old(bytes.begin(), bytes.begin() + static_cast<long>(base + c.keep));
    std::memcpy(&old[at], &c.version, 4);
    EWaitingPoint read;
    ASSERT_TRUE(ReadMap(read, old));
    EXPECT_EQ(read.GetCircleRadius(), 40.0f);
    EXPECT_EQ(read.IsActive(), c.active);
    EXPECT_EQ(read.GetKind(), c.kind);
    EXPECT_EQ(read.GetProbability(), c.probability);
    EXPECT_EQ(read.GetDuration(), c.duration);
    EXPECT_EQ(read.GetDurationVariance(), c.variance);
    EXPECT_EQ(read.GetCatchmentRadius(), c.catchment);
  }
  EXPECT_TRUE(console.lines.empty());
  // Version 261 is refused on its number alone, as the rest of the record is unchanged, and this
  // brings the first message on the console.
  Bytes newer = bytes;
  const uint32_t version = 261;
  std::memcpy(&newer[at], &version, 4);
  EWaitingPoint read;
  EXPECT_FALSE(ReadMap(read, newer));
  EXPECT_EQ(console.lines, std::vector<std::string>{"?Invalid waiting point version"});
}

TEST_F(WaitingPointTest, DamagedRecordsFail) {
  EWaitingPoint point;
  point.SetName("w");
  const Bytes map = WriteMap(point);
  for (size_t cut : {1u, 4u, 20u}) {
    EWaitingPoint read;
    EXPECT_FALSE(ReadMap(read, Bytes(map.begin(), map.end() - static_cast<long>(cut)))) << cut;
  }
  const Bytes save = WriteSave(point);
  for (size_t cut : {1u, 10u, 30u}) {
    EWaitingPoint read;
    EXPECT_FALSE(ReadSave(read, Bytes(save.begin(), save.end() - static_cast<long>(cut)))) << cut;
  }
  // A waiting count far beyond the bytes left is refused before anything
  // is allocated.
  Bytes huge = save;
  // The count follows the actor record, direction, position, two radii,
  // two bools and the kind: it sits 4 + 12 + 2 + 2 floats... found by value.
  const uint32_t zero = 0;
  // The queue is empty, so behind the count come just three floats and two bools, 14 bytes; the
  // count starts 18 bytes before the end.
  const size_t countAt = save.size() - (4 * 3 + 2) - 4;
  ASSERT_EQ(std::memcmp(&huge[countAt], &zero, 4), 0);
  // The top byte of the little-endian count turns 0 into 0x40000000, over a billion actors.
  huge[countAt + 3] = 0x40;
  EWaitingPoint read;
  EXPECT_FALSE(ReadSave(read, huge));
  EXPECT_TRUE(read.GetWaiting().empty());
}

// Uses a loaded world in place of the fakes above, since the ground height has to come from a
// trace.
class HeightProbe : public ostra_test::WorldTest {};

TEST_F(HeightProbe, TracesTheWorldAndGivesZeroWhenNothingIsHit) {
  EEditorToolServices* probe = EEditorToolServices::Get();
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  EXPECT_NEAR(probe->GetGroundHeight(-2000.0f, -2000.0f), -782.0f, 1e-2f);
  // Beyond the map square there is no ground to hit.
  EXPECT_EQ(probe->GetGroundHeight(40000.0f, 40000.0f), 0.0f);
}

}  // namespace
