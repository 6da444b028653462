#include "PlacementTestSupport.h"
#include "baselib/console/BLBaseVars.h"
#include "objects/children/ELight.h"
#include "objects/placement/ObjectPlacement.h"
#include "objects_test/FakeObjectLightServices.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/system/OstMessage.h"

#include <cmath>

namespace {

using placement_test::PlacementTest;
using placement_test::TestObject;

constexpr float kPi = 3.14159265f;

// The grounds of the table: flat at 0, a slope rising 1 in 2 towards +x
// (normal z 0.894, tiltable) and one rising 2 in 1 (normal z 0.447, too
// steep).
struct Ground {
  const char* name;
  float slope;  // height = slope * x
};
constexpr Ground kFlat{"flat", 0.0f};
constexpr Ground kSloped{"sloped", 0.5f};
constexpr Ground kSteep{"steep", 2.0f};

OstVector_cl NormalOf(float slope) {
  OstVector_cl n(-slope, 0.0f, 1.0f);
  n.Normalize();
  return n;
}

class FloorPlacement_ : public PlacementTest {
 protected:
  void UseGround(const Ground& g) {
    const float s = g.slope;
    SetGround([s](float x, float) { return s * x; }, NormalOf(s));
  }
};

float AngleDegrees(const OstVector_cl& a, const OstVector_cl& b) {
  return Ostra::Math.AngleBetweenVectors(a, b);
}

// A box 100 long (x), 50 wide and 40 high, standing on its origin, tried at
// (100, 200, 500) upright with a height offset of 7.
TEST_F(FloorPlacement_, EachRuleOnFlatSlopedAndSteepGround) {
  struct Case {
    Ground ground;
    int placement;
    float z;          // expected height
    float tiltAngle;  // expected angle between the up axis and world up, degrees
  };
  const float slopeAngle = std::atan(0.5f) * 180.0f / kPi;  // 26.57
  const float o = 7.0f;
  const Case cases[] = {
      // NONE and PHYSICS leave the candidate, CUSTOM asks the class (none here).
      {kFlat, 0, 500.0f, 0.0f},
      {kSloped, 5, 500.0f, 0.0f},
      {kSteep, 6, 500.0f, 0.0f},
      // AXISALIGNED: the ground under the position plus the offset, upright.
      {kFlat, 1, 0.0f + o, 0.0f},
      {kSloped, 1, 50.0f + o, 0.0f},
      {kSteep, 1, 200.0f + o, 0.0f},
      // BOXALIGNED: the lowest corner touches (x+ corners at 150), plus the offset.
      {kFlat, 2, 0.0f + o, 0.0f},
      {kSloped, 2, 75.0f + o, 0.0f},
      {kSteep, 2, 300.0f + o, 0.0f},
      // ALIGNED_CORNERS: tilted by 0.9 of the slope; the corners' mean; on
      // steep ground upright and halfway from the mean to the highest corner.
      {kFlat, 3, 0.0f + o, 0.0f},
      {kSloped, 3, 50.0f + o, 0.9f * slopeAngle},
      {kSteep, 3, (100 + 100 + 300 + 300 + 4 * 300) / 8.0f + o, 0.0f},
      // ALIGNED_SAMPLED: the highest sample (x 50 and 114), no offset.
      {kFlat, 4, 0.0f, 0.0f},
      {kSloped, 4, 57.0f, 0.9f * slopeAngle},
      {kSteep, 4, 228.0f, 0.0f},
  };
  const std::string model = Model(OstVector_cl(-50, -25, 0), OstVector_cl(50, 25, 40));
  TestObject* object = Add(ACTOR_OBJECT, model, OstVector_cl(100, 200, 500));
  object->m_positionOffset = o;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ground.name) + " placement " + std::to_string(c.placement));
    UseGround(c.ground);
    object->m_placement = Placement(c.placement);
    OstVector_cl p(100, 200, 500);
    OstMatrix3x3_cl r;
    object->ComputeFloorPlacement(p, r);
    EXPECT_FLOAT_EQ(p.x, 100.0f);
    EXPECT_FLOAT_EQ(p.y, 200.0f);
    EXPECT_NEAR(p.z, c.z, 0.01f);
    EXPECT_NEAR(AngleDegrees(r.GetColumn(2), OstVector_cl(0, 0, 1)), c.tiltAngle, 0.05f);
    if (c.tiltAngle > 0.0f) {
      // Tilted towards the ground normal, the heading kept.
      EXPECT_NEAR(AngleDegrees(r.GetColumn(2), NormalOf(c.ground.slope)), 0.1f * slopeAngle, 0.05f);
      EXPECT_NEAR(r.GetColumn(0).y, 0.0f, 1e-5f);
    }
  }
}

TEST_F(FloorPlacement_, NoneKeepsXAndYAndTakesTheOffsetAsItsHeightWhateverTheFloor) {
  UseGround(kSteep);
  TestObject* object = Add(ACTOR_OBJECT, Model(OstVector_cl(-10, -10, 0), OstVector_cl(10, 10, 10)),
                           OstVector_cl(-300, 40, 900));
  object->SetPositionOffset(12.0f);
  object->UpdatePlacement();
  EXPECT_FALSE(object->IsPlacementDirty());
  EXPECT_FLOAT_EQ(object->GetObjectPosition().x, -300.0f);
  EXPECT_FLOAT_EQ(object->GetObjectPosition().y, 40.0f);
  EXPECT_FLOAT_EQ(object->GetObjectPosition().z, 12.0f);
}

TEST_F(FloorPlacement_, BoxAlignedBringsAModelFloating30AboveFlatGroundDownBy30) {
  TestObject* object =
      Add(ACTOR_OBJECT, Model(OstVector_cl(-20, -20, 30), OstVector_cl(20, 20, 80)),
          OstVector_cl(0, 0, 0), PLACEMENT_BOXALIGNED);
  object->SetPlacementDirty(true);
  object->UpdatePlacement();
  EXPECT_FLOAT_EQ(object->GetObjectPosition().z, -30.0f);
  // Its lowest corner is on the ground, and placing again changes nothing.
  object->SetPlacementDirty(true);
  object->UpdatePlacement();
  EXPECT_FLOAT_EQ(object->GetObjectPosition().z, -30.0f);
}

TEST_F(FloorPlacement_, BoxAlignedSetsTheLowestCornerOfATurnedBoxOnTheSlope) {
  UseGround(kSloped);
  TestObject* object = Add(ACTOR_OBJECT, Model(OstVector_cl(-50, -25, 0), OstVector_cl(50, 25, 40)),
                           OstVector_cl(100, 0, 500), PLACEMENT_BOXALIGNED);
  OstMatrix3x3_cl r;
  Ostra::Math.EulerToMatrix(30.0f, 0.0f, 0.0f, r);
  OstVector_cl p(100, 0, 500);
  object->ComputeFloorPlacement(p, r);
  // Every corner clears the ground, the lowest by nothing.
  float lowest = 1e9f;
  for (int i = 0; i < 8; ++i) {
    const OstVector_cl c((i & 1) ? 50.0f : -50.0f, (i & 2) ? 25.0f : -25.0f,
                         (i & 4) ? 40.0f : 0.0f);
    const OstVector_cl w = r * c + p;
    lowest = std::min(lowest, w.z - 0.5f * w.x);
  }
  EXPECT_NEAR(lowest, 0.0f, 1e-3f);
}

TEST_F(FloorPlacement_, AnObjectWithAnEmptyBoxIsLeftUnchanged) {
  auto* object = new TestObject(ACTOR_OBJECT, &prototype);
  object->m_placement = PLACEMENT_BOXALIGNED;
  scene->AddActor(object, false);
  OstVector_cl p(5, 6, 700);
  OstMatrix3x3_cl r;
  object->ComputeFloorPlacement(p, r);
  EXPECT_FLOAT_EQ(p.z, 700.0f);
}

TEST_F(FloorPlacement_,
       AnObjectWithoutItsModelStaysDirtyAndIsPlacedInTheFirstStepAfterItsBoxExists) {
  game.gameRunning = true;
  // The entity is there but its model is not loaded yet: no box.
  TestObject* object = Add(ACTOR_OBJECT, "", OstVector_cl(0, 0, 300), PLACEMENT_BOXALIGNED);
  object->m_entity = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0, 0, 300));
  ASSERT_NE(object->m_entity, nullptr);
  object->SetPosition(OstVector_cl(0, 0, 300));
  EXPECT_TRUE(object->IsPlacementDirty());
  object->Update();
  object->Update();
  EXPECT_TRUE(object->IsPlacementDirty());
  EXPECT_FLOAT_EQ(object->GetObjectPosition().z, 300.0f);
  EXPECT_TRUE(object->GetBounds().IsEmpty());
  EXPECT_FLOAT_EQ(object->GetPosition().z, 300.0f);  // the centre waits at the position

  // The model arrives (the models area swaps the entity and applies the
  // transform, which takes the bounds).
  Ostra::Game.RemoveEntity(object->m_entity);
  object->m_entity =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0, 0, 300), nullptr,
                               Model(OstVector_cl(-10, -10, 0), OstVector_cl(10, 10, 20)).c_str());
  ASSERT_NE(object->m_entity, nullptr);
  object->ApplyTransform();
  EXPECT_TRUE(object->IsPlacementDirty());
  object->Update();
  EXPECT_FALSE(object->IsPlacementDirty());
  EXPECT_FLOAT_EQ(object->GetObjectPosition().z, 0.0f);
}

TEST_F(FloorPlacement_, ManualPlacementKeepsTheTiltingAndCustomRulesAwayButNotTheBoxRules) {
  UseGround(kSloped);
  const std::string model = Model(OstVector_cl(-50, -25, 0), OstVector_cl(50, 25, 40));
  TestObject* object = Add(ACTOR_OBJECT, model, OstVector_cl(100, 0, 500));
  object->SetManualPlacement(true);
  for (int rule : {3, 4, 6}) {
    SCOPED_TRACE(rule);
    object->m_placement = Placement(rule);
    object->SetPositionAndRotationOnFloor(OstVector_cl(100, 0, 500), OstMatrix3x3_cl());
    EXPECT_FLOAT_EQ(object->GetObjectPosition().z, 500.0f);
    EXPECT_FALSE(object->IsPlacementDirty());
  }
  object->m_placement = PLACEMENT_BOXALIGNED;
  object->SetPositionAndRotationOnFloor(OstVector_cl(100, 0, 500), OstMatrix3x3_cl());
  EXPECT_NEAR(object->GetObjectPosition().z, 75.0f, 1e-3f);

  // Without the manual flag a new rule places the object at once.
  object->SetManualPlacement(false);
  object->SetPlacement(PLACEMENT_ALIGNED_CORNERS);
  EXPECT_NEAR(object->GetObjectPosition().z, 50.0f, 1e-3f);
  EXPECT_GT(object->GetObjectRotation().GetColumn(0).z, 0.3f);  // the nose raised up the slope
}

TEST_F(FloorPlacement_, WithDebugOutputTheCornerRuleDrawsItsFourSampledEdgesInWhite) {
  TestObject* object = Add(ACTOR_OBJECT, Model(OstVector_cl(-50, -25, 0), OstVector_cl(50, 25, 40)),
                           OstVector_cl(100, 0, 500), PLACEMENT_ALIGNED_CORNERS);
  const bool debug = s_debug.m_boolValue;
  const int before = Ostra::Game.GetNumQueuedLines();
  s_debug.SetRawBool(true);
  object->UpdatePlacement();
  s_debug.SetRawBool(debug);
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 4);
  OstVector_cl start, end;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, start, end, rgb, width));
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[2], 255);
  EXPECT_FLOAT_EQ(width, 1.0f);
  EXPECT_FLOAT_EQ(start.z, 0.0f);  // on the ground
  // The candidate rule of the route finder draws nothing.
  OstVector_cl p(100, 0, 500);
  OstMatrix3x3_cl r;
  s_debug.SetRawBool(true);
  object->ComputeFloorPlacement(p, r);
  s_debug.SetRawBool(debug);
  EXPECT_EQ(Ostra::Game.GetNumQueuedLines(), before + 4);
}

// --- Bounds ---

TEST_F(FloorPlacement_, BoundsRadiiFollowTheModelsExtent) {
  struct Case {
    const char* what;
    OstVector_cl lo, hi;
    float radius, radius2D;
  };
  const Case cases[] = {
      // Half the square root of the diagonal's length, not half the diagonal.
      {"400 x 0 x 0", OstVector_cl(-200, 0, 0), OstVector_cl(200, 0, 0), 10.0f, 200.0f},
      {"flat 300 x 400", OstVector_cl(0, 0, 0), OstVector_cl(300, 400, 0), 0.5f * std::sqrt(500.0f),
       250.0f},
      // A point is a cube of 128.
      {"a point", OstVector_cl(5, 5, 5), OstVector_cl(5, 5, 5),
       0.5f * std::sqrt(std::sqrt(3.0f * 128 * 128)), 0.5f * std::sqrt(2.0f * 128 * 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestObject* object = Add(ACTOR_OBJECT, Model(c.lo, c.hi), OstVector_cl(1000, 2000, 10));
    EXPECT_NEAR(object->GetRadius(), c.radius, 1e-3f);
    EXPECT_NEAR(object->GetRadius2D(), c.radius2D, 1e-3f);
  }
}

TEST_F(FloorPlacement_, APointBoxIsACubeOf128AroundItAtThePosition) {
  TestObject* object = Add(ACTOR_OBJECT, Model(OstVector_cl(5, -5, 5), OstVector_cl(5, -5, 5)),
                           OstVector_cl(1000, 2000, 10));
  const OstBoundingBox_cl& b = object->GetBounds();
  EXPECT_FLOAT_EQ(b.minX, 1000 + 5 - 64.0f);
  EXPECT_FLOAT_EQ(b.maxX, 1000 + 5 + 64.0f);
  EXPECT_FLOAT_EQ(b.minY, 2000 - 5 - 64.0f);
  EXPECT_FLOAT_EQ(b.maxZ, 10 + 5 + 64.0f);
  const OstVector_cl centre = object->GetPosition();
  EXPECT_FLOAT_EQ(centre.x, 1005.0f);
  EXPECT_FLOAT_EQ(centre.y, 1995.0f);
  EXPECT_FLOAT_EQ(centre.z, 15.0f);
}

TEST_F(FloorPlacement_, ATiltedObjectKeepsTheGroundPlaneRadiusOfItsUprightModel) {
  TestObject* object = Add(ACTOR_OBJECT, Model(OstVector_cl(0, 0, 0), OstVector_cl(300, 400, 10)),
                           OstVector_cl(0, 0, 0));
  OstMatrix3x3_cl r;
  Ostra::Math.EulerToMatrix(10.0f, 40.0f, 25.0f, r);
  object->SetRotation(r);
  EXPECT_NEAR(object->GetRadius2D(), 250.0f, 1e-3f);
  // The centre lies between the turned minimum and maximum.
  const OstVector_cl mid = r * OstVector_cl(150, 200, 5);
  EXPECT_NEAR(object->GetPosition().x, mid.x, 1e-3f);
  EXPECT_NEAR(object->GetPosition().z, mid.z, 1e-3f);
}

TEST_F(FloorPlacement_, OrientedBoxCornersTurnTheBoundsAboutThePosition) {
  TestObject* object = Add(ACTOR_OBJECT, Model(OstVector_cl(-10, -20, 0), OstVector_cl(30, 20, 5)),
                           OstVector_cl(100, 100, 0));
  OstMatrix3x3_cl r;
  Ostra::Math.EulerToMatrix(90.0f, 0.0f, 0.0f, r);
  object->SetRotation(r);
  // Corner 1 is (x+, y-, z-): local (30, -20, 0), turned a quarter to (20, 30, 0).
  const OstVector_cl c1 = object->GetOrientedBBoxPoint(1);
  EXPECT_NEAR(c1.x, 120.0f, 1e-3f);
  EXPECT_NEAR(c1.y, 130.0f, 1e-3f);
  const OstVector_cl c7 = object->GetOrientedBBoxPoint(7);  // (x-, y+, z+)
  EXPECT_NEAR(c7.x, 80.0f, 1e-3f);
  EXPECT_NEAR(c7.y, 90.0f, 1e-3f);
  EXPECT_NEAR(c7.z, 5.0f, 1e-3f);

  const int lines = Ostra::Game.GetNumQueuedLines();
  const int texts = Ostra::Message.GetNumTexts();
  object->DrawOrientedBBox(255, 0, 0);
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), lines + 12);
  ASSERT_EQ(Ostra::Message.GetNumTexts(), texts + 8);
  // The first edge runs from corner 0 to corner 1, in the colour given.
  OstVector_cl start, end;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(lines, start, end, rgb, width));
  EXPECT_NEAR(end.x, c1.x, 1e-3f);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_STREQ(Ostra::Message.GetText(texts + 7)->text.c_str(), "7");
}

// --- ApplyTransform ---

TEST_F(FloorPlacement_, ApplyTransformCarriesThePoseInItsOrder) {
  static std::vector<std::string> steps;
  steps.clear();
  TestObject* object = Add(ACTOR_OBJECT, Model(OstVector_cl(-10, -10, 0), OstVector_cl(10, 10, 10)),
                           OstVector_cl(0, 0, 0));
  object->m_fireObjects.SetSize(2);
  object->m_fireObjects[0] = fire.Add(1.0f);
  object->m_fireObjects[1] = fire.Add(1.0f);
  // Three light slots, the second empty: the third is never reached.
  objects_test::FakeObjectLightServices lightServices;
  ELightInfo info;
  ELight first(object, info, EObjectLightBlink(), EObjectLightBlink(), 0.0f);
  ELight third(object, info, EObjectLightBlink(), EObjectLightBlink(), 0.0f);
  object->m_lights.SetSize(3);
  object->m_lights[0] = &first;
  object->m_lights[1] = nullptr;
  object->m_lights[2] = &third;
  object->onChildren = [] { steps.push_back("children"); };
  object->onMarker = [] { steps.push_back("marker"); };

  object->SetPosition(OstVector_cl(400, 0, 0));
  object->m_lights.Clear();

  EXPECT_FLOAT_EQ(object->m_entity->GetPosition().x, 400.0f);
  EXPECT_EQ(steps, (std::vector<std::string>{"children", "marker"}));
  EXPECT_FLOAT_EQ(lightServices.lights[first.GetHandle()].position.x, 400.0f);
  EXPECT_FLOAT_EQ(lightServices.lights[third.GetHandle()].position.x, 0.0f);
  EXPECT_FLOAT_EQ(fire.Of(object->m_fireObjects[0]).position.x, 400.0f);
  EXPECT_FLOAT_EQ(fire.Of(object->m_fireObjects[1]).position.x, 400.0f);
  object->m_lights.Clear();  // not the lights subsystem's to release
}

}  // namespace
