#include "ServicesFixture.h"

#include "objects/core/ObjectEnums.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EOrientedBox.h"

#include <map>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using services_test::ServicesTest;
using services_test::TestObject;

class ApproachPointTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The object at the origin with 2D radius 50, the asker 1000 to the
    // west with 2D radius 20: the asker looks along +x.
    target = Add(ACTOR_OBJECT, OstVector_cl(0.0f, 0.0f, 0.0f));
    target->SetBounds(OstVector_cl(0.0f, 0.0f, 30.0f), 50.0f);
    target->GiveEntity();
    asker = Add(ACTOR_PERSON, OstVector_cl(-1000.0f, 0.0f, 0.0f));
    asker->SetBounds(OstVector_cl(-1000.0f, 0.0f, 0.0f), 20.0f);
  }
  float Ground(float x, float y) {
    return scene.GetGrid().GetGroundHeight(OstVector_cl(x, y, 30.0f));
  }

  TestObject* target = nullptr;
  TestObject* asker = nullptr;
};

TEST_F(ApproachPointTest, WithoutAnAskerEveryKindGivesTheBoundsCentre) {
  for (int kind = TARGET_ANY; kind < TARGET_MAX; ++kind) {
    SCOPED_TRACE(kind);
    const OstVector_cl point = target->GetApproachPoint(nullptr, kind, 0, 0);
    EXPECT_FLOAT_EQ(point.x, 0.0f);
    EXPECT_FLOAT_EQ(point.y, 0.0f);
    EXPECT_FLOAT_EQ(point.z, 30.0f);
  }
}

TEST_F(ApproachPointTest, PlainRulePerKind) {
  // Without a collision box the touching point lies both radii short of
  // the centre: x = -(50 + 20) = -70.
  struct Case {
    int kind;
    float x;
    float y;
  };
  const Case kCases[] = {
      {TARGET_ANY, -90.0f, 0.0f},                  // a further asker radius back
      {TARGET_EXTINGUISH, -70.0f, 0.0f},           // a person without equipment: no reach
      {TARGET_AXE, 0.0f, 0.0f},                    // the centre
      {TARGET_CHAINSAW, 0.0f, 0.0f},               //
      {TARGET_LOADUP, 0.0f, 0.0f},                 //
      {TARGET_USE, 0.0f, 0.0f},                    // 33, not 32
      {TARGET_OBJECTSURFACE, 0.0f, 0.0f},          // 34
      {TARGET_TOUCHPERSON, -70.0f, 0.0f},          // 32: no change
      {TARGET_MEGAPHONE_DISTANCE, -270.0f, 0.0f},  // 200 back
      {TARGET_TREATMENT, -95.0f, 0.0f},            // not a person: 25 back
      {TARGET_DOG, 0.0f, -25.0f},                  // beside the centre
      {TARGET_FLAME_EFFECT, -70.0f, 0.0f},         // no fire: no change
      {TARGET_FOLLOW, -70.0f, 0.0f},               // any other kind: no change
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    OstVector_cl direction;
    const OstVector_cl point = target->ComputeApproachPoint(asker, c.kind, &direction);
    EXPECT_NEAR(point.x, c.x, 1e-3f);
    EXPECT_NEAR(point.y, c.y, 1e-3f);
    EXPECT_FLOAT_EQ(point.z, Ground(point.x, point.y));
    EXPECT_FLOAT_EQ(direction.x, 1.0f);
    EXPECT_FLOAT_EQ(direction.y, 0.0f);
  }
}

TEST_F(ApproachPointTest, TouchingPointComesFromTheRouteFinderWhenItHasABox) {
  route.hasCollisionBox = true;
  route.excessVector = OstVector_cl(-10.0f, 0.0f, 0.0f);
  // n = centre - 1.1 x 50 along the view = -55; q = n - excess = -45.
  const OstVector_cl point = target->ComputeApproachPoint(asker, TARGET_TOUCHPERSON, nullptr);
  EXPECT_NEAR(point.x, -45.0f, 1e-3f);
  ASSERT_EQ(route.distanceQueries.size(), 1u);
  EXPECT_NEAR(route.distanceQueries[0].position.x, -55.0f, 1e-3f);
}

TEST_F(ApproachPointTest, ExtinguishingOnABoxEdgeKeepsTheUnitOutOfTheWall) {
  route.hasCollisionBox = true;
  route.excessVector = OstVector_cl(-10.0f, 0.0f, 0.0f);
  // The box's edge at -45: bare hands stand the asker's radius (20) off it,
  // a hose its reach.
  EXPECT_NEAR(target->ComputeApproachPoint(asker, TARGET_EXTINGUISH, nullptr).x, -65.0f, 1e-3f);
  asker->equipment = 256;
  EXPECT_NEAR(target->ComputeApproachPoint(asker, TARGET_EXTINGUISH, nullptr).x, -445.0f, 1e-3f);
}

TEST_F(ApproachPointTest, ExtinguishReachByEquipmentAndVehicleType) {
  struct Case {
    ActorType type;
    uint32_t equipment;
    int vehicleType;
    float reach;
  };
  constexpr Case kCases[] = {
      {ACTOR_PERSON, 1, 0, 140.0f},     // fire extinguisher
      {ACTOR_PERSON, 256, 0, 400.0f},   // fire hose
      {ACTOR_VEHICLE, 0, 8, 650.0f},    // TLF
      {ACTOR_VEHICLE, 0, 10, 2000.0f},  // FLB
      {ACTOR_VEHICLE, 0, 11, 400.0f},   // LPF
      {ACTOR_VEHICLE, 0, 5, 0.0f},      // another vehicle type
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reach);
    TestObject* unit = Add(c.type, OstVector_cl(-3000.0f, 0.0f, 0.0f));
    unit->SetBounds(OstVector_cl(-3000.0f, 0.0f, 0.0f), 20.0f);
    unit->equipment = c.equipment;
    unit->vehicleType = c.vehicleType;
    const OstVector_cl point = target->ComputeApproachPoint(unit, TARGET_EXTINGUISH, nullptr);
    EXPECT_NEAR(point.x, -70.0f - c.reach, 1e-3f);
  }
}

TEST_F(ApproachPointTest, LyingPersonIsTreatedFromTheAskersSide) {
  TestObject* patient = Add(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, 0.0f));
  patient->SetBounds(OstVector_cl(0.0f, 0.0f, 0.0f), 50.0f);
  patient->GiveEntity();
  patient->personState = 1;
  // The asker stands to the south: the body's right side (-y) is nearer.
  TestObject* medic = Add(ACTOR_PERSON, OstVector_cl(0.0f, -1000.0f, 0.0f));
  medic->SetBounds(OstVector_cl(0.0f, -1000.0f, 0.0f), 20.0f);
  // Touching point (0, -70); beside the body at (10, -70 - 37).
  OstVector_cl point = patient->ComputeApproachPoint(medic, TARGET_TREATMENT, nullptr);
  EXPECT_NEAR(point.x, 10.0f, 1e-3f);
  EXPECT_NEAR(point.y, -107.0f, 1e-3f);

  // A standing person: 25 short of the touching point.
  patient->personState = 0;
  point = patient->ComputeApproachPoint(medic, TARGET_TREATMENT, nullptr);
  EXPECT_NEAR(point.x, 0.0f, 1e-3f);
  EXPECT_NEAR(point.y, -95.0f, 1e-3f);
}

// A bridge install point with its approach point per kind, its two area
// numbers and a box whose first axis is +y.
class FakeBridgePoint : public EActor, public EBridgeInstallPoint {
 public:
  FakeBridgePoint()
      : EActor(ACTOR_BRIDGEINSTALLPOINT),
        box(OstVector_cl(200.0f, 50.0f, 10.0f), OstVector_cl(0.0f, 0.0f, 0.0f),
            OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1)) {}
  using EActor::GetApproachPoint;
  OstVector_cl GetApproachPoint(int kind) override {
    asked.push_back(kind);
    return points[kind];
  }
  uint8_t& FirstArea() override { return areas[0]; }
  uint8_t& SecondArea() override { return areas[1]; }
  const EOrientedBox* GetOrientedBox() const override { return &box; }
  std::map<int, OstVector_cl> points;
  std::vector<int> asked;
  uint8_t areas[2] = {0, 0};
  EOrientedBox box;
};

EBridgeInstallPoint* AsFakeBridgePoint(EActor* actor) {
  return static_cast<FakeBridgePoint*>(actor);
}

class BridgeApproachTest : public ApproachPointTest {
 protected:
  void SetUp() override {
    ApproachPointTest::SetUp();
    previousCast = EScene::RegisterBridgeInstallPointCast(&AsFakeBridgePoint);
    bridge.points[TARGET_INSTALL_FGRB] = OstVector_cl(-40.0f, 60.0f, 500.0f);
    bridge.points[TARGET_PONTON_BRIDGE] = OstVector_cl(-300.0f, 10.0f, 0.0f);
    bridge.points[TARGET_OPPOSITE_BRIDGE] = OstVector_cl(300.0f, -10.0f, 0.0f);
  }
  void TearDown() override {
    EScene::RegisterBridgeInstallPointCast(previousCast);
    target->m_bridgeInstallPoint = nullptr;
    ApproachPointTest::TearDown();
  }

  FakeBridgePoint bridge;
  EBridgeInstallPointCast previousCast = nullptr;
};

TEST_F(BridgeApproachTest, WithoutABridgeInstallPointTheTouchingPointStays) {
  for (int kind : {TARGET_INSTALL_FGRB, TARGET_CROSS_BRIDGE}) {
    SCOPED_TRACE(kind);
    OstVector_cl direction;
    const OstVector_cl point = target->ComputeApproachPoint(asker, kind, &direction);
    EXPECT_NEAR(point.x, -70.0f, 1e-3f);
    EXPECT_NEAR(point.y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(direction.x, 1.0f);
  }
  EXPECT_TRUE(bridge.asked.empty());
}

TEST_F(BridgeApproachTest, InstallingTheBridgeGoesToTheInstallPointsOwnPoint) {
  target->m_bridgeInstallPoint = &bridge;
  OstVector_cl direction;
  const OstVector_cl point = target->ComputeApproachPoint(asker, TARGET_INSTALL_FGRB, &direction);
  EXPECT_FLOAT_EQ(point.x, -40.0f);
  EXPECT_FLOAT_EQ(point.y, 60.0f);
  // On the ground there, as every point that keeps no height of its own.
  EXPECT_FLOAT_EQ(point.z, Ground(-40.0f, 60.0f));
  EXPECT_FLOAT_EQ(direction.x, 1.0f);
  EXPECT_EQ(bridge.asked, std::vector<int>{TARGET_INSTALL_FGRB});
}

TEST_F(BridgeApproachTest, CrossingGoesToTheEndOfTheSideTheObjectStandsOn) {
  // The grid has no areas computed: the object's centre lies in area 0.
  struct Case {
    const char* name;
    uint8_t first;
    uint8_t second;
    OstVector_cl pontoon;
    float x;
    float y;
    float directionX;
    float directionY;
  };
  const Case kCases[] = {
      // On the first side: the pontoon end, facing along the bridge.
      {"first side", 0, 5, OstVector_cl(-300.0f, 10.0f, 0.0f), -300.0f, 10.0f, 0.0f, 1.0f},
      // On the second side: the opposite end; the asker's own direction.
      {"second side", 5, 0, OstVector_cl(-300.0f, 10.0f, 0.0f), 300.0f, -10.0f, 1.0f, 0.0f},
      // Neither: the end nearer to the asker (at x = -1000), the direction
      // of the pontoon answer whichever end wins.
      {"nearer pontoon", 5, 6, OstVector_cl(-300.0f, 10.0f, 0.0f), -300.0f, 10.0f, 0.0f, 1.0f},
      {"nearer opposite", 5, 6, OstVector_cl(900.0f, 10.0f, 0.0f), 300.0f, -10.0f, 0.0f, 1.0f},
      // A tie goes to the opposite end.
      {"tie", 5, 6, OstVector_cl(300.0f, 10.0f, 0.0f), 300.0f, -10.0f, 0.0f, 1.0f},
  };
  target->m_bridgeInstallPoint = &bridge;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bridge.areas[0] = c.first;
    bridge.areas[1] = c.second;
    bridge.points[TARGET_PONTON_BRIDGE] = c.pontoon;
    OstVector_cl direction;
    const OstVector_cl point = target->ComputeApproachPoint(asker, TARGET_CROSS_BRIDGE, &direction);
    EXPECT_NEAR(point.x, c.x, 1e-3f);
    EXPECT_NEAR(point.y, c.y, 1e-3f);
    EXPECT_FLOAT_EQ(point.z, Ground(point.x, point.y));
    EXPECT_NEAR(direction.x, c.directionX, 1e-5f);
    EXPECT_NEAR(direction.y, c.directionY, 1e-5f);
  }
}

TEST_F(BridgeApproachTest, NoRegisteredCastLeavesTheTouchingPoint) {
  EScene::RegisterBridgeInstallPointCast(nullptr);
  target->m_bridgeInstallPoint = &bridge;
  const OstVector_cl point = target->ComputeApproachPoint(asker, TARGET_CROSS_BRIDGE, nullptr);
  EXPECT_NEAR(point.x, -70.0f, 1e-3f);
  EXPECT_TRUE(bridge.asked.empty());
}

TEST_F(ApproachPointTest, ChildPositionTurnsWithTheObject) {
  auto child = std::make_unique<EPrototypeChild>();
  child->id = 3;
  child->position = OstVector_cl(10.0f, 0.0f, 5.0f);
  prototype.children.push_back(std::move(child));
  // A quarter turn: forward is +y.
  target->m_rotation = OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1);
  target->SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f));
  OstVector_cl out;
  target->GetChildPosition(out, 3);
  EXPECT_NEAR(out.x, 100.0f, 1e-4f);
  EXPECT_NEAR(out.y, 10.0f, 1e-4f);
  EXPECT_NEAR(out.z, 5.0f, 1e-4f);
  target->GetChildPosition(out, 4);
  EXPECT_FLOAT_EQ(out.x, 0.0f);
  EXPECT_FLOAT_EQ(out.y, 0.0f);
}

}  // namespace
