// The open house's door, wall and ceiling entities on the models that
// tools/make_models writes: their collision objects in the physics world,
// the particle effects of emitter children, placing and shading.
#include "objects/houses/EOpenHouse.h"

#include "baselib/console/BLBaseVars.h"
#include "children/ChildrenVars.h"
#include "gfx/engine/GameModule.h"
#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleLayer.h"
#include "gfx/particles/ParticleManager.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "objects_test/SmokeEffectFiles.h"
#include "objects/models/ObjectShading.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBase.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71_test/ModelFixture.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The world shared by the tests below: one house prototype with two doors, a wall, an emitter wall
// and a ceiling, and the houses built from it. A test may change the prototype before it calls
// Make. The houses are built on its address, so it must outlive them.
class OpenHouseEntitiesTest : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    ostra_test::ModelTest::SetUp();
    ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule), 1);
    // The previous XML source is kept and put back in TearDown, because its replacement is a
    // member that dies with the fixture.
    previousAccess = XmlSetFileAccess(&files);
    EScene::SetInstance(&scene);
    game.Install();
    box.modelName = "mod:Models/box.o3o";
    // A particle prototype names an effect where the box names a model, and it has no collision,
    // which keeps wall 4 out of the collision counts below.
    smoke.particle = true;
    smoke.collision = false;
    smoke.modelName = "smoke";
    // The entrance door 1 and door 2 of box models, wall 3 of a box model,
    // wall 4 an emitter, the ceiling 5.
    AddDoor(1, OstVector_cl(100.0f, 0.0f, 0.0f), true);
    AddDoor(2, OstVector_cl(-100.0f, 0.0f, 0.0f), false);
    prototype.AddWall(&box)->id = 3;
    prototype.AddWall(&smoke)->id = 4;
    prototype.SetCeiling(&box);
    prototype.ceiling->id = 5;
  }
  void TearDown() override {
    // Houses go first, while the prototypes, scene and game services they were built with still
    // exist. The global pointers to members of this fixture are then taken back before those
    // members are destroyed.
    houses.clear();
    scene.Clear();
    EScene::SetInstance(nullptr);
    EObjectGameServices::Set(nullptr);
    ParticleManager::DestroyInstance();
    XmlSetFileAccess(previousAccess);
    Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
    ostra_test::ModelTest::TearDown();
  }

  void AddDoor(int id, const OstVector_cl& position, bool entrance) {
    EPrototypeDoor* door = prototype.AddDoor(&box);
    door->id = id;
    door->position = position;
    door->entrance = entrance;
  }
  EOpenHouse* Make() {
    houses.push_back(std::make_unique<EOpenHouse>(&prototype));
    EOpenHouse* house = houses.back().get();
    // The position is set before the children are built. The fixture owns the house, so the
    // returned pointer stays good until TearDown, also when more houses are made.
    house->SetPosition(OstVector_cl(1000.0f, 2000.0f, 0.0f));
    house->RebuildChildren();
    return house;
  }
  // The door, wall and ceiling records of the house.
  static std::vector<const ChildRecord*> HouseRecords(const EOpenHouse& house) {
    // The pointers lead into the house's own records, and nothing is filtered here: callers sort
    // out emitters and records without collision themselves.
    std::vector<const ChildRecord*> records;
    for (const BLMapTree<int, ChildRecord>* map :
         {&house.GetDoorChildren(), &house.GetWallChildren()}) {
      for (auto* node = map->GetFirst(); node != nullptr; node = map->GetNext(node)) {
        records.push_back(&node->GetValue());
      }
    }
    records.push_back(&house.GetCeilingChild());
    return records;
  }
  static ParticleEffect* EffectOf(const ChildRecord& record) {
    const auto* emitter = dynamic_cast<const Emitter_cl*>(record.entity);
    return emitter != nullptr ? emitter->GetEffect() : nullptr;
  }
  // True only when each layer has a visible mesh object and there is at least one layer. An effect
  // without layers counts as not shown, so an expected true cannot be met by an empty effect.
  static bool LayersVisible(const ParticleEffect& effect) {
    for (int i = 0; i < effect.GetLayerCount(); ++i) {
      const OstMeshBufferObject_cl* drawn = effect.GetLayer(i)->GetMeshObject();
      if (drawn == nullptr || !drawn->IsVisible()) return false;
    }
    return effect.GetLayerCount() > 0;
  }

  objects_test::SmokeEffectFiles files;
  XmlFileAccess* previousAccess = nullptr;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectPhysicsServices physics;
  EPrototype box{0, "Objects", "box", "mod:Prototypes/Objects/box.txp"};
  EPrototype smoke{0, "Objects", "smoke", "mod:Prototypes/Objects/smoke.txp"};
  EHousePrototype prototype{"OpenHouses", "house", "mod:Prototypes/OpenHouses/house.txp"};
  EScene scene;
  std::vector<std::unique_ptr<EOpenHouse>> houses;
};

TEST_F(OpenHouseEntitiesTest, PhysicsSwitchesTheCollisionObjectOfEveryDoorWallAndTheCeiling) {
  EOpenHouse* house = Make();
  // Doors 1 and 2, wall 3 and the ceiling have models with collision; the
  // emitter wall has none.
  std::vector<PHObject*> collisions;
  for (const ChildRecord* record : HouseRecords(*house)) {
    if (record->collisionObject != nullptr) collisions.push_back(record->collisionObject);
  }
  ASSERT_EQ(collisions.size(), 4u);
  // Off, on, off: the flag is checked after each switch, and the counters at the end show that
  // each call reached the physics once, with two deactivations and one activation. A switch sent
  // twice would pass the flag check but not the counters.
  for (const bool enable : {false, true, false}) {
    SCOPED_TRACE(enable);
    if (enable) {
      house->EnablePhysics();
    } else {
      house->DisablePhysics();
    }
    for (PHObject* collision : collisions) {
      const auto* entry = physics.Find(collision);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->active, enable);
    }
  }
  EXPECT_EQ(physics.Find(collisions[0])->deactivations, 2);
  EXPECT_EQ(physics.Find(collisions[0])->activations, 1);
}

TEST_F(OpenHouseEntitiesTest, APhysicsObjectIsFoundAsItsDoorOrWallChild) {
  EOpenHouse* house = Make();
  const auto& doors = house->GetDoorChildren();
  const auto& walls = house->GetWallChildren();
  ASSERT_NE(doors.Find(2)->GetValue().entity, nullptr);
  ASSERT_NE(walls.Find(3)->GetValue().entity, nullptr);
  EXPECT_EQ(house->GetChildIdByPhysicsObject(doors.Find(2)->GetValue().entity), 2);
  EXPECT_EQ(house->GetChildIdByPhysicsObject(walls.Find(3)->GetValue().entity), 3);
  // The ceiling and unknown entities belong to no door or wall.
  EXPECT_EQ(house->GetChildIdByPhysicsObject(house->GetCeilingChild().entity), 0);
  EXPECT_EQ(house->GetChildIdByPhysicsObject(nullptr), 0);
}

TEST_F(OpenHouseEntitiesTest, EmitterChildrenHideAndShowTheirEffectsWithTheirEntities) {
  // An upper-floor emitter (more than 100 above the entrance) and one on
  // the ground floor.
  EPrototypeChild* upper = prototype.AddChild(&smoke);
  // The children join the prototype before Make, because the house builds its children from there.
  // The entrance is at height 0, so 300 counts as an upper floor and 50 does not.
  upper->position = OstVector_cl(0.0f, 0.0f, 300.0f);
  EPrototypeChild* lower = prototype.AddChild(&smoke);
  lower->position = OstVector_cl(0.0f, 0.0f, 50.0f);
  EOpenHouse* house = Make();
  house->SetChildEnabled(upper->id, true);
  house->SetChildEnabled(lower->id, true);
  const ChildRecord& wall = house->GetWallChildren().Find(4)->GetValue();
  ParticleEffect* wallEffect = EffectOf(wall);
  ParticleEffect* upperEffect = EffectOf(house->GetChildren().Find(upper->id)->GetValue());
  ParticleEffect* lowerEffect = EffectOf(house->GetChildren().Find(lower->id)->GetValue());
  ASSERT_NE(wallEffect, nullptr);
  ASSERT_NE(upperEffect, nullptr);
  ASSERT_NE(lowerEffect, nullptr);
  // A new emitter's effect shows once its child is shown.
  house->Hide();
  house->Show();

  // The steps run on one house and build on each other. Open hides the upper floor and Close shows
  // it again; after HideInPlace, opening and closing bring back the wall and the upper emitter but
  // leave the lower one hidden. Adding or reordering a step changes what the later ones should
  // see.
  const struct {
    const char* step;
    void (*run)(EOpenHouse&);
    bool wallShown;
    bool upperShown;
    bool lowerShown;
  } steps[] = {
      {"open", [](EOpenHouse& h) { h.Open(); }, true, false, true},
      {"close", [](EOpenHouse& h) { h.Close(); }, true, true, true},
      {"upper floors hidden", [](EOpenHouse& h) { h.SetUpperFloorsVisible(false); }, true, false,
       true},
      {"upper floors shown", [](EOpenHouse& h) { h.SetUpperFloorsVisible(true); }, true, true,
       true},
      {"hidden", [](EOpenHouse& h) { h.Hide(); }, false, false, false},
      {"shown", [](EOpenHouse& h) { h.Show(); }, true, true, true},
      {"hidden in place", [](EOpenHouse& h) { h.HideInPlace(); }, false, false, false},
      {"opened and closed", [](EOpenHouse& h) { h.Open(), h.Close(); }, true, true, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.run(*house);
    // The effect's layers and the entity's own flag are checked apart, since hiding the entity
    // must carry over to the meshes its effect draws with.
    EXPECT_EQ(LayersVisible(*wallEffect), step.wallShown);
    EXPECT_EQ(wall.entity->IsInvisibleInWorld(), !step.wallShown);
    EXPECT_EQ(LayersVisible(*upperEffect), step.upperShown);
    // The ground floor is no upper floor: closing does not show it again.
    EXPECT_EQ(LayersVisible(*lowerEffect), step.lowerShown);
    // Hidden, the effects stay; only shown or hidden.
    EXPECT_EQ(EffectOf(wall), wallEffect);
  }
}

TEST_F(OpenHouseEntitiesTest, OnlyTheFastPassInARunningGameLeavesTheDoorsAndWallsAsTheyAre) {
  // Leaving doors and walls alone needs both flags: with the game running and the fast variable
  // set the pass skips them, and in the other three combinations it brings them in line with the
  // prototype.
  const struct {
    bool running;
    bool fast;
    bool synced;
  } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "running " << c.running << " fast " << c.fast);
    EHousePrototype own("OpenHouses", "own", "mod:Prototypes/OpenHouses/own.txp");
    EPrototypeDoor* door = own.AddDoor(&box);
    door->id = 1;
    door->entrance = true;
    EOpenHouse house(&own);
    house.SetPosition(OstVector_cl(1000.0f, 2000.0f, 0.0f));
    house.RebuildChildren();
    // The prototype changes: its door moves and it gets a wall.
    door->position = OstVector_cl(0.0f, 300.0f, 0.0f);
    own.AddWall(&box)->id = 2;
    game.gameRunning = c.running;
    tx_fastchildupdate = c.fast;
    house.UpdateChildren();
    // The variable is global, so it is put back before any assertion can end the test.
    tx_fastchildupdate = false;
    const OstBaseEntity_cl* entity = house.GetDoorChildren().Find(1)->GetValue().entity;
    ASSERT_NE(entity, nullptr);
    // The house stands at y = 2000 and the door moves to 300 within it, so a synced door is at
    // 2300 and an untouched one still at 2000.
    EXPECT_FLOAT_EQ(entity->GetPosition().y, c.synced ? 2300.0f : 2000.0f);
    EXPECT_EQ(house.GetWallChildren().Find(2) != nullptr, c.synced);
  }
}

TEST_F(OpenHouseEntitiesTest, TheHousesShadingReachesItsDoorWallAndCeilingEntities) {
  EShaderCache::DestroyInstance();
  int made = 0;
  // The factory hands out 101, 102 and so on, which makes each effect recognisable by its number;
  // the cache was emptied first so that no older effect bypasses it. The lambda captures a local
  // by reference, so the cache must be destroyed again before the test returns.
  EShaderCache::GetInstance()->SetEffectFactory(
      [&made](const char*, const char*, int) { return 100 + ++made; });
  // The house's mirror flag is off: its children are hidden in mirrors.
  prototype.castShadow = false;
  EOpenHouse* house = Make();
  std::vector<OstBaseEntity_cl*> entities;
  for (const ChildRecord* record : HouseRecords(*house)) {
    if (!record->emitter) entities.push_back(record->entity);
  }
  ASSERT_EQ(entities.size(), 4u);

  // Family 0 with variant 0 stands for the house's own shading, so the expected effect is looked
  // up under the house's family and flags; 2 and 4 are used as given.
  const struct {
    int family;
    int variant;
    int usedFamily;
    int usedVariant;
  } cases[] = {{2, 4, 2, 4}, {0, 0, house->GetShaderFamily(), house->GetShaderVariantFlags()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    house->ApplyShaderEffectById(c.family, c.variant);
    const int oneSided =
        EShaderCache::GetInstance()->GetEffect(c.usedFamily, static_cast<uint32_t>(c.usedVariant));
    for (OstBaseEntity_cl* entity : entities) {
      ASSERT_NE(entity, nullptr);
      EXPECT_EQ(entity->GetSurfaceEffect(0), oneSided);
      // The box has no double-sided surface: the key is lowered by 128.
      EXPECT_EQ(entity->GetPrimarySortingKey(), ((oneSided & 0xFF) + 128) & 0xFF);
      EXPECT_TRUE(entity->IsInvisibleInMirror());
    }
  }

  house->ApplyShaderEffect("Light_NoRecv", "ambient=0.0;");
  for (OstBaseEntity_cl* entity : entities) {
    EXPECT_STREQ(Ostra::Shaders.GetEffectName(entity->GetSurfaceEffect(0)), "Light_NoRecv");
  }
  EShaderCache::DestroyInstance();
}

TEST_F(OpenHouseEntitiesTest, TheDoorAxesAreDrawnOnlyWhileDebugging) {
  // Door 2 turned a quarter about z in a house turned a quarter about z:
  // its x axis points along the world's -x.
  const OstMatrix3x3_cl quarter(0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  prototype.FindDoorById(2)->rotation = quarter;
  EOpenHouse* house = Make();
  house->SetRotation(quarter);
  const int before = Ostra::Game.GetNumQueuedLines();
  house->DrawDoorAxes();
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), before);

  s_debug = true;
  house->DrawDoorAxes();
  // The flag is global, so it goes off right after the draw, before a failing assertion could
  // leave the test with it still on.
  s_debug = false;
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 6);
  // The house's quarter turn takes the door's offset (-100, 0, 0) to (0, -100, 0), so the lines
  // start at (1000, 1900, 0). The turns of door and house add up to a half turn: the x and y axes
  // point backwards, z stays, and each line is 50 long.
  const OstVector_cl origin = quarter * OstVector_cl(-100.0f, 0.0f, 0.0f) + house->GetPosition();
  const OstVector_cl ends[3] = {origin + OstVector_cl(-50.0f, 0.0f, 0.0f),
                                origin + OstVector_cl(0.0f, -50.0f, 0.0f),
                                origin + OstVector_cl(0.0f, 0.0f, 50.0f)};
  const uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    OstVector_cl start, end;
    uint8_t rgb[3];
    float width = 0.0f;
    // Door 2's lines follow door 1's three.
    ASSERT_TRUE(Ostra::Game.GetQueuedLine(before + 3 + axis, start, end, rgb, width));
    EXPECT_NEAR(start.x, origin.x, 1e-3f);
    EXPECT_NEAR(start.y, origin.y, 1e-3f);
    EXPECT_NEAR(end.x, ends[axis].x, 1e-3f);
    EXPECT_NEAR(end.y, ends[axis].y, 1e-3f);
    EXPECT_NEAR(end.z, ends[axis].z, 1e-3f);
    EXPECT_EQ(rgb[0], colours[axis][0]);
    EXPECT_EQ(rgb[1], colours[axis][1]);
    EXPECT_EQ(rgb[2], colours[axis][2]);
  }
}

// --- The doors' swing ---

// The game speed, which the Game controller registers in the program.
BLConsoleVar& HouseGameSpeed() {
  // A function-local static is made on the first call and lives until the program ends, so the
  // variable is made once however many tests use it.
  static BLConsoleVar gameSpeed("tx_gamespeed", 1.0f, 0, nullptr);
  return gameSpeed;
}

class DoorSwingTest : public OpenHouseEntitiesTest {
 protected:
  void SetUp() override {
    OpenHouseEntitiesTest::SetUp();
    HouseGameSpeed().SetFloat(1.0f);
    house = Make();
    door = house->GetDoorChildren().Find(2)->GetValue().entity;
    ASSERT_NE(door, nullptr);
  }
  void TearDown() override {
    // The variable outlives the test, so a speed left at 2 would reach whatever runs next.
    HouseGameSpeed().SetFloat(1.0f);
    OpenHouseEntitiesTest::TearDown();
  }
  // One game step of stepSec.
  void Step(float stepSec) {
    // The step length must be set before Update, which moves the swing on by this time multiplied
    // by the game speed.
    game.stepSeconds = stepSec;
    house->Update();
  }
  // The door's turn about z, in degrees.
  float Angle() const {
    // The matrix is stored by rows, so m[0] and m[3] hold the cosine and sine of a turn about z.
    // The result lies between -180 and 180, and a half turn can come out with either sign.
    const OstMatrix3x3_cl& m = door->GetRotationMatrix();
    return std::atan2(m.m[3], m.m[0]) * 180.0f / 3.14159265f;
  }
  const EDoorAnimation& Swing() const { return *house->GetDoor(2)->animation; }

  EOpenHouse* house = nullptr;
  OstBaseEntity_cl* door = nullptr;
};

TEST_F(DoorSwingTest, OpeningEasesInAndOutByTheSmoothstepOfItsTime) {
  // The share is s(x) = 3 * x * x - 2 * x * x * x. A quarter of the time gives 0.1875 - 0.03125 =
  // 0.15625, so the door stands at 14.0625 of its 90 degrees.
  const struct {
    float stepSec;
    float share;  // s(x) of the step's share of the one-second opening
  } cases[] = {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stepSec);
    // The case before may have left the door partly open, so a close of no time and one step bring
    // it back to closed before the opening that is measured.
    house->PlayDoorAnim(2, false, 0.0f);
    Step(0.05f);
    ASSERT_EQ(Swing().GetState(), EDoorAnimation::kClosed);
    house->PlayDoorAnim(2, true, 1.0f);
    EXPECT_TRUE(Swing().IsMoving());
    Step(c.stepSec);
    EXPECT_NEAR(Angle(), 90.0f * c.share, 1e-3f);
    EXPECT_EQ(Swing().GetState(),
              c.share < 1.0f ? EDoorAnimation::kOpening : EDoorAnimation::kOpen);
  }
}

TEST_F(DoorSwingTest, OpenOfNoTimeIsOpenAfterOneStepAndOpenAgainChangesNothing) {
  house->PlayDoorAnim(2, true, 0.0f);
  Step(0.05f);
  EXPECT_EQ(Swing().GetState(), EDoorAnimation::kOpen);
  EXPECT_FALSE(Swing().IsMoving());
  EXPECT_NEAR(Angle(), 90.0f, 1e-3f);
  const float elapsed = Swing().GetElapsed();
  // If this were accepted, the state would go back to kOpening and the elapsed time to 0; a door
  // that is already open ignores it.
  house->PlayDoorAnim(2, true, 5.0f);
  EXPECT_EQ(Swing().GetState(), EDoorAnimation::kOpen);
  EXPECT_FLOAT_EQ(Swing().GetElapsed(), elapsed);
  Step(0.05f);
  EXPECT_NEAR(Angle(), 90.0f, 1e-3f);
}

TEST_F(DoorSwingTest, CloseWhileOpeningStartsFromFullyOpen) {
  house->PlayDoorAnim(2, true, 1.0f);
  Step(0.25f);
  ASSERT_NEAR(Angle(), 14.0625f, 1e-3f);
  // Closing does not start from the 14.06 degrees reached: the time restarts at 0 and the curve
  // runs down from 90. The step of no length shows that pose before any time passes; half a second
  // then gives 45 degrees and the full second 0.
  house->PlayDoorAnim(2, false, 1.0f);
  EXPECT_EQ(Swing().GetState(), EDoorAnimation::kClosing);
  EXPECT_FLOAT_EQ(Swing().GetElapsed(), 0.0f);
  Step(0.0f);
  EXPECT_NEAR(Angle(), 90.0f, 1e-3f);
  Step(0.5f);
  EXPECT_NEAR(Angle(), 45.0f, 1e-3f);
  Step(0.5f);
  EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
  EXPECT_EQ(Swing().GetState(), EDoorAnimation::kClosed);
}

TEST_F(DoorSwingTest, TheGameSpeedScalesTheStepAndNothingMovesWithoutAGame) {
  HouseGameSpeed().SetFloat(2.0f);
  house->PlayDoorAnim(2, true, 1.0f);
  // 0.25 seconds at speed 2 count as 0.5, where the smoothstep is 0.5 and the door at 45 degrees.
  // The second step completes the one-second opening.
  Step(0.25f);
  EXPECT_NEAR(Angle(), 45.0f, 1e-3f);
  Step(0.25f);
  EXPECT_EQ(Swing().GetState(), EDoorAnimation::kOpen);

  HouseGameSpeed().SetFloat(1.0f);
  house->PlayDoorAnim(2, false, 1.0f);
  game.gameRunning = false;
  // Five steps of 0.5 would be more than enough for a close of one second, so an elapsed time of 0
  // shows that none of them counted.
  for (int i = 0; i < 5; ++i) Step(0.5f);
  EXPECT_EQ(Swing().GetState(), EDoorAnimation::kClosing);
  EXPECT_FLOAT_EQ(Swing().GetElapsed(), 0.0f);
  EXPECT_NEAR(Angle(), 90.0f, 1e-3f);
  game.gameRunning = true;
}

// The turn by a: the Euler angles (AxisZ a, AxisY a, AxisX a), also for an
// axis that is none of the three.
TEST_F(DoorSwingTest, TheSwingTurnsByTheEulerAnglesOfItsAxis) {
  const OstVector_cl axes[] = {OstVector_cl(0.0f, 0.0f, 1.0f), OstVector_cl(1.0f, 0.0f, 0.0f),
                               OstVector_cl(1.0f, 1.0f, 0.0f)};
  for (const OstVector_cl& axis : axes) {
    SCOPED_TRACE(testing::Message() << axis.x << " " << axis.y << " " << axis.z);
    // A copy, so the changed axis does not reach the house's prototype.
    EPrototypeDoor record = *prototype.FindDoorById(2);
    record.axis = axis;
    EDoorAnimation swing(house, &record, door);
    swing.Open(1.0f);
    swing.Update(0.5f);
    OstMatrix3x3_cl expected;
    // Half the time gives 45 of 90 degrees, which each axis component scales into one Euler angle.
    // The axis (1, 1, 0) thus turns 45 about y and 45 about x, not 45 about the diagonal. The door
    // still holds the previous axis' turn and the expected matrix has none of it, so a swing must
    // not build on the pose it finds.
    Ostra::Math.EulerToMatrix(axis.z * 45.0f, axis.y * 45.0f, axis.x * 45.0f, expected);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(door->GetRotationMatrix().m[i], expected.m[i], 1e-5f);
  }
}

// A vehicle that puts its orientation back lets its open doors take their
// opening turn again at every step; any other open door stays.
class OverridingVehicles : public objects_test::FakeObjectVehicleServices {
 public:
  bool HasOrientationOverride(const EGenericObject* vehicle) const override {
    return vehicle == overriding;
  }
  const EGenericObject* overriding = nullptr;
};

TEST_F(DoorSwingTest, AnOpenDoorTurnsAgainOnlyForAVehicleThatOverridesItsOrientation) {
  OverridingVehicles vehicles;
  // The 180 needs both the vehicle type and the override: the second update then adds another 90
  // to the open door. An owner of another type stays at 90 even with an override, as does a
  // vehicle without one.
  const struct {
    ActorType ownerType;
    bool overrides;
    float angleAfter;
  } cases[] = {
      {ACTOR_VEHICLE, true, 180.0f}, {ACTOR_VEHICLE, false, 90.0f}, {ACTOR_OBJECT, true, 90.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.ownerType << " overrides " << c.overrides);
    EGenericObject owner(c.ownerType);
    vehicles.overriding = c.overrides ? &owner : nullptr;
    EDoorAnimation swing(&owner, prototype.FindDoorById(2), door);
    swing.Open(0.0f);
    swing.Update(0.05f);
    ASSERT_NEAR(Angle(), 90.0f, 1e-3f);
    swing.Update(0.05f);
    // The absolute value is taken because atan2 may give the half turn as -180.
    EXPECT_NEAR(std::fabs(Angle()), c.angleAfter, 1e-3f);
  }
}

}  // namespace
