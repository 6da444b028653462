#include "editor/physicsedit/EPhysicsEditTools.h"

#include "editor/physicsedit/EPhysicsGeomRecord.h"
#include "physics/PHGeom.h"

#include <gtest/gtest.h>

namespace {

using PhysTools = EPhysicsEditTools;
using PhysRec = EPhysicsGeomRecord;

PhysRec SphereRecord(float radius) {
  PhysRec record;
  record[PhysRec::kRadius] = radius;
  return record;
}

TEST(EPhysicsEditTools, KeysChooseTheTool) {
  struct Case {
    PhysTools::Keys keys;
    PhysTools::DragTool tool;
    int mask;
  } cases[] = {
      {{}, PhysTools::DragTool::kPositionXY, 3},
      {{true, false, true, false, false}, PhysTools::DragTool::kPositionZ, 4},  // Alt first
      {{false, true, true, true, false}, PhysTools::DragTool::kSizeThird, 4},
      {{false, false, true, true, false}, PhysTools::DragTool::kSizeFirst, 1},
      {{false, false, false, true, true}, PhysTools::DragTool::kSizeSecond, 2},
      // The right Ctrl alone is no size tool.
      {{false, false, false, false, true}, PhysTools::DragTool::kPositionXY, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PhysTools::ChooseDragTool(c.keys), c.tool);
    EXPECT_EQ(PhysTools::MaskOf(c.tool), c.mask);
  }
  PhysTools::Keys keys;
  EXPECT_EQ(PhysTools::ChooseRotateAxis(keys), 2);
  keys.ctrl = true;
  EXPECT_EQ(PhysTools::ChooseRotateAxis(keys), 1);
  keys.shift = true;
  EXPECT_EQ(PhysTools::ChooseRotateAxis(keys), 0);
}

TEST(EPhysicsEditTools, DragStepFollowsTheViewsAxes) {
  // Looking along +x and down: the side axis is -y. A hit that moved to -y
  // (delta +y) moves the value with it, by the factor.
  const OstVector_cl view(100, 0, -50);
  OstVector_cl value(0, 0, 0);
  PhysTools::DragStep(OstVector_cl(0, 10, 0), view, 3, value);
  EXPECT_NEAR(value.x, 0.0f, 1e-4f);
  EXPECT_NEAR(value.y, -10.0f * PhysTools::kDragFactor, 1e-4f);
  EXPECT_FLOAT_EQ(value.z, 0.0f);
  OstVector_cl height(0, 0, 0);
  PhysTools::DragStep(OstVector_cl(3, 4, 10), view, 4, height);
  EXPECT_FLOAT_EQ(height.x, 0.0f);
  EXPECT_FLOAT_EQ(height.y, 0.0f);
  EXPECT_FLOAT_EQ(height.z, -10.0f * PhysTools::kDragFactor);
}

TEST(EPhysicsEditTools, DragsOnTheRecord) {
  const OstVector_cl view(100, 0, -50);
  const OstVector_cl delta(0, 0, -20);
  // Space on a sphere: its size has no third component.
  PhysRec sphere = SphereRecord(10);
  PhysTools::DragRecord(sphere, PHGeom::kSphere, PhysTools::DragTool::kSizeThird, delta, view);
  EXPECT_FLOAT_EQ(sphere[PhysRec::kRadius], 10.0f);
  // Shift changes the radius with the same movement.
  PhysTools::DragRecord(sphere, PHGeom::kSphere, PhysTools::DragTool::kSizeFirst, delta, view);
  EXPECT_GT(sphere[PhysRec::kRadius], 10.0f);
  // Alt moves the position vertically only.
  PhysRec box;
  PhysTools::DragRecord(box, PHGeom::kBox, PhysTools::DragTool::kPositionZ, OstVector_cl(5, 5, -20),
                        view);
  EXPECT_FLOAT_EQ(box[PhysRec::kPositionX], 0.0f);
  EXPECT_FLOAT_EQ(box[PhysRec::kPositionY], 0.0f);
  EXPECT_FLOAT_EQ(box[PhysRec::kPositionZ], 20.0f * PhysTools::kDragFactor);
  // A box's length dragged below 4 ends at 4 after the apply.
  PHGeomBox geom;
  geom.SetSize(10, 10, 10);
  box.Read(geom);
  PhysTools::DragRecord(box, PHGeom::kBox, PhysTools::DragTool::kSizeThird, OstVector_cl(0, 0, 100),
                        view);
  EXPECT_LT(box[PhysRec::kLength], 4.0f);
  box.Apply(geom);
  float w, h, l;
  geom.GetSize(w, h, l);
  EXPECT_FLOAT_EQ(l, 4.0f);
  EXPECT_FLOAT_EQ(w, 10.0f);
  // A capsule's second size is its length (the height slot).
  PhysRec capsule;
  capsule[PhysRec::kRadius] = 5;
  capsule[PhysRec::kHeight] = 30;
  PhysTools::SetSize(capsule, PHGeom::kCapsule, OstVector_cl(6, 40, 99));
  EXPECT_FLOAT_EQ(capsule[PhysRec::kRadius], 6.0f);
  EXPECT_FLOAT_EQ(capsule[PhysRec::kHeight], 40.0f);
  EXPECT_FLOAT_EQ(capsule[PhysRec::kLength], 0.0f);
}

TEST(EPhysicsEditTools, TurnsAboutAnAxis) {
  const OstVector_cl centre(10, 10, 0);
  const OstVector_cl z = PhysTools::AxisVector(2);
  // A ray along the plane does not cross it.
  OstVector_cl hit;
  EXPECT_FALSE(PhysTools::CrossAxisPlane(OstVector_cl(0, 0, 0), OstVector_cl(1, 0, 0.0005f), z,
                                         centre, hit));
  ASSERT_TRUE(PhysTools::CrossAxisPlane(OstVector_cl(0, 0, 100), OstVector_cl(0, 0.6f, -0.8f), z,
                                        centre, hit));
  EXPECT_NEAR(hit.y, 75.0f, 1e-3f);
  EXPECT_NEAR(hit.z, 0.0f, 1e-3f);
  // A quarter turn counter-clockwise about z is +90, the other way -90.
  EXPECT_NEAR(PhysTools::TurnAngle(OstVector_cl(20, 10, 0), OstVector_cl(10, 20, 0), centre, z),
              90.0f, 1e-3f);
  EXPECT_NEAR(PhysTools::TurnAngle(OstVector_cl(10, 20, 0), OstVector_cl(20, 10, 0), centre, z),
              -90.0f, 1e-3f);
}

}  // namespace
