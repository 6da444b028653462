#include "PlacementTestSupport.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "world/prototypes/EPhysicsObject.h"

namespace {

using placement_test::PlacementTest;
using placement_test::TestObject;

// An object with the fields of its physics placement reachable.
class PhysicsObject : public TestObject {
 public:
  using EGenericObject::m_physicsAsleep;
  using EGenericObject::m_physicsObject;
  using EGenericObject::m_placementFlag;
  using EGenericObject::m_settleTime;
  using TestObject::TestObject;
  ~PhysicsObject() override { m_physicsObject = nullptr; }  // the fake's
};

const EGenericObject* g_current = nullptr;
const EGenericObject* CurrentObject() {
  return g_current;
}

// The map editor with a physics world: a crate whose prototype describes a
// body, standing on flat ground 50 high, with a single rigid body that
// rests unless a test wakes it.
class PhysicsPlacement : public PlacementTest {
 protected:
  void SetUp() override {
    PlacementTest::SetUp();
    game.gameRunning = false;
    tx_ineditor.SetRawBool(true);
    prototype.physicsObject = std::make_unique<EPhysicsObject>();
    SetGround([](float, float) { return 50.0f; }, OstVector_cl(0.0f, 0.0f, 1.0f));
    EGenericObject::SetEditorCurrentObjectQuery(&CurrentObject);
    g_current = nullptr;

    crate = new PhysicsObject(ACTOR_OBJECT, &prototype);
    scene->AddActor(crate, false);
    crate->m_entity = Ostra::Game.CreateEntity(
        "OstBaseEntity_cl", OstVector_cl(), nullptr,
        Model(OstVector_cl(-20, -20, 0), OstVector_cl(20, 20, 40)).c_str());
    ASSERT_NE(crate->m_entity, nullptr);
    crate->m_physicsObject = physics.AddRigidBodies(1);
    body = physics.Find(crate->m_physicsObject);
    body->simulationEnabled = false;
    body->resting = true;
    crate->m_placement = PLACEMENT_PHYSICS;
    crate->SetPosition(OstVector_cl(1000, 1000, 500));
    scene->GetGrid().AddActor(crate);
  }
  void TearDown() override {
    EGenericObject::SetEditorCurrentObjectQuery(nullptr);
    g_current = nullptr;
    PlacementTest::TearDown();
  }

  // Places the crate as the editor's step does.
  void Place() {
    crate->SetPlacementDirty(true);
    crate->UpdatePlacement();
  }

  objects_test::FakeObjectPhysicsServices physics;
  PhysicsObject* crate = nullptr;
  objects_test::FakeObjectPhysicsServices::Entry* body = nullptr;
};

TEST_F(PhysicsPlacement, TheEditorsCurrentObjectStartsFromTheFloorBeforeItsBodyDrops) {
  g_current = crate;
  crate->m_positionOffset = 30.0f;
  Place();
  // By its corners onto the ground, with the offset; then the body takes
  // the offset as its drop and the object is lifted.
  EXPECT_NEAR(crate->GetObjectPosition().z, 80.0f, 1e-3f);
  EXPECT_EQ(crate->GetPlacement(), PLACEMENT_PHYSICS);
  EXPECT_FLOAT_EQ(crate->GetPositionOffset(), 0.0f);
  EXPECT_TRUE(crate->m_placementFlag);
  EXPECT_FLOAT_EQ(crate->m_settleTime, 0.0f);
  // It is no grid obstacle while it settles; its body is where it is.
  EXPECT_FALSE(scene->GetGrid().ContainsActor(crate));
  EXPECT_NEAR(body->position.z, 80.0f, 1e-3f);
}

TEST_F(PhysicsPlacement, AnotherObjectKeepsItsHeightAndALiftedOneGrowsByTheOffset) {
  crate->m_positionOffset = 30.0f;
  Place();
  EXPECT_NEAR(crate->GetObjectPosition().z, 500.0f, 1e-3f);
  EXPECT_TRUE(crate->m_placementFlag);
  EXPECT_FLOAT_EQ(crate->GetPositionOffset(), 0.0f);

  // Lifted already: the height and the settle time take the offset.
  crate->m_settleTime = 5.0f;
  crate->m_positionOffset = 30.0f;
  Place();
  EXPECT_NEAR(crate->GetObjectPosition().z, 530.0f, 1e-3f);
  EXPECT_FLOAT_EQ(crate->m_settleTime, 35.0f);
  EXPECT_FLOAT_EQ(crate->GetPositionOffset(), 0.0f);
  EXPECT_NEAR(body->position.z, 530.0f, 1e-3f);

  // A settled current object (settle time not 0) is not put on the floor.
  g_current = crate;
  Place();
  EXPECT_NEAR(crate->GetObjectPosition().z, 530.0f, 1e-3f);
}

TEST_F(PhysicsPlacement, AFallingBodyCarriesTheObject) {
  body->simulationEnabled = true;
  body->modelOffset = OstVector_cl(0, 0, 5);
  body->position = OstVector_cl(1010, 1020, 305);
  crate->m_positionOffset = 30.0f;
  g_current = crate;
  Place();
  const OstVector_cl& p = crate->GetObjectPosition();
  EXPECT_NEAR(p.x, 1010.0f, 1e-3f);
  EXPECT_NEAR(p.y, 1020.0f, 1e-3f);
  EXPECT_NEAR(p.z, 300.0f, 1e-3f);
  // Not put on the floor, the offset kept.
  EXPECT_FLOAT_EQ(crate->GetPositionOffset(), 30.0f);
  EXPECT_FALSE(scene->GetGrid().ContainsActor(crate));

  // In a game the physics update places it, not this.
  game.gameRunning = true;
  body->position = OstVector_cl(1010, 1020, 205);
  Place();
  EXPECT_NEAR(crate->GetObjectPosition().z, 300.0f, 1e-3f);
}

TEST_F(PhysicsPlacement, ASettlingBodyIsWokenAndSlowedDown) {
  body->resting = false;
  body->linearVelocity = OstVector_cl(0, 1000, 0);
  crate->m_physicsAsleep = true;
  crate->CheckPhysicsRest(true);
  EXPECT_EQ(body->wakeUps, 1);
  EXPECT_FALSE(crate->m_physicsAsleep);
  ASSERT_EQ(physics.velocities.size(), 1u);
  EXPECT_NEAR(physics.velocities[0].velocity.y, 500.0f, 1e-3f);
  EXPECT_NEAR(physics.velocities[0].velocity.GetLength(), 500.0f, 1e-3f);
  EXPECT_EQ(body->freezes, 0);

  // Slow enough: unchanged. Resting, or in a game: nothing at all.
  body->linearVelocity = OstVector_cl(0, 300, 0);
  crate->CheckPhysicsRest(true);
  EXPECT_EQ(physics.velocities.size(), 1u);
  body->resting = true;
  crate->CheckPhysicsRest(true);
  game.gameRunning = true;
  body->resting = false;
  crate->CheckPhysicsRest(true);
  EXPECT_EQ(body->wakeUps, 2);
}

TEST_F(PhysicsPlacement, TheRayLooksUpFromTheMiddleOfTheBodysBox) {
  body->resting = false;
  body->box = OstBoundingBox_cl(0, 0, 10, 100, 50, 40);
  crate->CheckPhysicsRest(true);
  body->simulationEnabled = true;
  crate->CheckPhysicsRest(true);
  ASSERT_EQ(physics.traces.size(), 2u);
  // Disabled: just above the bottom; simulated: at the top.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& trace = physics.traces[static_cast<size_t>(i)];
    EXPECT_EQ(trace.object, crate->m_physicsObject);
    EXPECT_FLOAT_EQ(trace.start.x, 50.0f);
    EXPECT_FLOAT_EQ(trace.start.y, 25.0f);
    EXPECT_FLOAT_EQ(trace.start.z, i == 0 ? 11.0f : 40.0f);
    EXPECT_FLOAT_EQ(trace.end.z, trace.start.z + 10000.0f);
  }

  // A ragdoll settles by itself: woken, never traced.
  PhysicsObject* person = new PhysicsObject(ACTOR_PERSON, &prototype);
  scene->AddActor(person, false);
  person->m_physicsObject = physics.AddRigidBodies(12);
  physics.Find(person->m_physicsObject)->resting = false;
  person->CheckPhysicsRest(true);
  EXPECT_EQ(physics.Find(person->m_physicsObject)->wakeUps, 1);
  EXPECT_EQ(physics.traces.size(), 2u);
}

TEST_F(PhysicsPlacement, ABuriedOrCoveredBodyIsPutBackOnTheFloor) {
  struct Case {
    const char* what;
    bool hit;
    float normalZ;  // of the hit plane; -1 faces the ray's start below it
    float depth;
    bool placeOnFloor;
    bool placed;
    bool frozen;
  };
  for (const Case& c : {
           Case{"free", false, -1, 0, true, false, false},
           Case{"under a roof", true, -1, 0, true, true, false},
           Case{"under a roof, not asked to place", true, -1, 0, false, false, false},
           Case{"inside something, behind its plane", true, 1, 0, true, false, false},
           Case{"sunk in", false, -1, 6, true, false, true},
           Case{"buried", false, -1, 9, true, true, true},
           Case{"buried, not asked to place", false, -1, 9, false, false, true},
       }) {
    SCOPED_TRACE(c.what);
    crate->SetPosition(OstVector_cl(1000, 1000, 500));
    crate->m_placement = PLACEMENT_PHYSICS;
    crate->m_settleTime = 7.0f;
    crate->m_physicsAsleep = false;
    body->resting = false;
    body->freezes = 0;
    body->contactDepth = c.depth;
    body->box = OstBoundingBox_cl(980, 980, 500, 1020, 1020, 540);
    physics.traceHits = c.hit;
    physics.traceHitPoint = OstVector_cl(1000, 1000, 800);
    physics.traceHitNormal = OstVector_cl(0, 0, c.normalZ);
    const int syncs = body->positionSets;

    crate->CheckPhysicsRest(c.placeOnFloor);
    EXPECT_NEAR(crate->GetObjectPosition().z, c.placed ? 50.0f : 500.0f, 1e-3f);
    EXPECT_FLOAT_EQ(crate->m_settleTime, c.placed ? 0.0f : 7.0f);
    EXPECT_EQ(body->freezes, c.frozen ? 1 : 0);
    EXPECT_EQ(crate->m_physicsAsleep, c.frozen);
    EXPECT_EQ(crate->GetPlacement(), PLACEMENT_PHYSICS);
    const bool acted = c.placed || c.frozen || (c.hit && c.normalZ < 0);
    EXPECT_EQ(body->positionSets > syncs, acted);
  }
  // Another placement is never taken over.
  crate->m_placement = PLACEMENT_BOXALIGNED;
  body->freezes = 0;
  body->contactDepth = 9;
  crate->CheckPhysicsRest(true);
  EXPECT_EQ(crate->GetPlacement(), PLACEMENT_BOXALIGNED);
  EXPECT_EQ(body->freezes, 0);
}

}  // namespace
