// The wire drawing of objects (lines the headless engine records) and the
// debug lines the physics control keeps.
#include <gtest/gtest.h>

#include "ostra71/game/OstGame.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/control/PHControl.h"
#include "physics/debug/PHDebugDraw.h"

namespace {

// A geometry of a class the drawing does not know.
class UnknownClassGeom : public PHGeom {
 public:
  UnknownClassGeom() : PHGeom(9) {}
  PHGeom* Clone() const override { return new UnknownClassGeom(); }
  float GetExtentRadius() const override { return 1.0f; }
};

// Lines drawn at once while f runs.
template <class F>
int DrawnLines(F f) {
  const int before = Ostra::Game.GetNumQueuedLines();
  f();
  return Ostra::Game.GetNumQueuedLines() - before;
}

TEST(PHDebugDraw, EachShapeDrawsItsWireAndAnUnknownClassNothing) {
  PHPhysicsObject object;
  auto* first = new PHRigidBody();
  auto* box = new PHGeomBox();
  box->SetSize(2.0f, 2.0f, 2.0f);
  first->AddGeom(box);
  object.AddBody(first);
  auto* second = new PHRigidBody();
  auto* sphere = new PHGeomSphere();
  sphere->SetRadius(1.0f);
  auto* cylinder = new PHGeomCylinder();
  cylinder->SetSize(1.0f, 2.0f);
  auto* capsule = new PHGeomCapsule();
  capsule->SetSize(1.0f, 2.0f);
  second->AddGeom(sphere);
  second->AddGeom(new UnknownClassGeom());
  second->AddGeom(cylinder);
  second->AddGeom(capsule);
  second->SetPosition(OstVector_cl(10.0f, 0.0f, 0.0f));
  object.AddBody(second);
  // A box is its 12 edges, a cylinder its two circles of ten segments and
  // ten side lines, a capsule four rings more; a globe of 11 meridians of
  // 12 segments joined by 13 lines between neighbours.
  const int kBox = 12, kCylinder = 30, kCapsule = 70, kSphere = 11 * 12 + 10 * 13;
  EXPECT_EQ(DrawnLines([&] { DrawPhysicsObjectGeoms(object, 0, -1, 1, 2, 3, 1.0f, false); }), kBox);
  // Body 1, every geometry: only the second body's, the odd one drawing
  // nothing and stopping nothing.
  EXPECT_EQ(DrawnLines([&] { DrawPhysicsObjectGeoms(object, 1, -1, 1, 2, 3, 1.0f, false); }),
            kSphere + kCylinder + kCapsule);
  EXPECT_EQ(DrawnLines([&] { DrawPhysicsObjectGeoms(object, 1, 1, 1, 2, 3, 1.0f, false); }), 0);
  EXPECT_EQ(DrawnLines([&] { DrawPhysicsObjectGeoms(object, 1, 2, 1, 2, 3, 1.0f, false); }),
            kCylinder);
  EXPECT_EQ(DrawnLines([&] { DrawPhysicsObject(object, 1, 2, 3, 1.0f); }),
            kBox + kSphere + kCylinder + kCapsule);
  // The second body's globe stands about its position.
  const int before = Ostra::Game.GetNumQueuedLines();
  DrawPhysicsObjectGeoms(object, 1, 0, 1, 2, 3, 1.0f, false);
  OstVector_cl start, end;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, start, end, rgb, width));
  EXPECT_FLOAT_EQ(start.x, 10.0f);
  EXPECT_FLOAT_EQ(start.z, -1.0f);
  EXPECT_EQ(rgb[2], 3);
}

TEST(PHDebugDraw, ACollisionObjectDrawsItsBoxAtItsPlace) {
  PHCollisionObject object;
  object.SetBoxSize(2.0f, 4.0f, 6.0f);
  object.SetPosition(OstVector_cl(100.0f, 0.0f, 0.0f));
  const int before = Ostra::Game.GetNumQueuedLines();
  DrawCollisionObject(object, 255, 0, 0, 2.0f);
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 12);
  OstVector_cl start, end;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, start, end, rgb, width));
  // Edge c0-c1: (-1, -2, -3) to (1, -2, -3) about the position.
  EXPECT_FLOAT_EQ(start.x, 99.0f);
  EXPECT_FLOAT_EQ(end.x, 101.0f);
  EXPECT_FLOAT_EQ(start.y, -2.0f);
  EXPECT_FLOAT_EQ(start.z, -3.0f);
  EXPECT_EQ(rgb[0], 255);
}

TEST(PHDebugDraw, ACollisionObjectsSphereOrCapsuleIsDrawnBeforeItsBox) {
  PHCollisionObject ball;
  ball.SetSphereShape(0, 5.0f, 10.0f, 0);
  ball.SetBoxSize(10.0f, 10.0f, 10.0f);
  ball.SetPosition(OstVector_cl(0.0f, 50.0f, 0.0f));
  int before = Ostra::Game.GetNumQueuedLines();
  DrawCollisionObject(ball, 1, 2, 3, 1.0f);
  // Three circles of ten segments, then the box.
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 30 + 12);
  OstVector_cl start, end;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, start, end, rgb, width));
  EXPECT_FLOAT_EQ(start.x, 5.0f);
  EXPECT_FLOAT_EQ(start.y, 50.0f);

  PHCollisionObject unit;
  PHCollisionShape capsule;
  capsule.kind = PHCollisionShape::kCapsule;
  capsule.radius = 20.0f;
  capsule.size[0] = capsule.size[1] = 40.0f;
  capsule.size[2] = 180.0f;
  unit.SetShape(0, capsule);
  unit.SetBoxSize(40.0f, 40.0f, 180.0f);
  before = Ostra::Game.GetNumQueuedLines();
  DrawCollisionObject(unit, 1, 2, 3, 1.0f);
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines(), before + 70 + 12);
  // The upper end circle: 70 above the middle (180 high less the ends).
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, start, end, rgb, width));
  EXPECT_FLOAT_EQ(start.z, 70.0f);
  EXPECT_FLOAT_EQ(start.x, 20.0f);
}

TEST(PHDebugDraw, QueuedLinesGoToTheControlsLists) {
  PHControl control;
  control.ClearPersistentDebugLines();
  AddDebugLine(OstVector_cl(), OstVector_cl(1, 0, 0), 1, 2, 3, 1.0f);
  AddDebugBox(OstVector_cl(-1, -1, -1), OstVector_cl(1, 1, 1), OstMatrix3x3_cl(), 1, 2, 3, 1.0f);
  EXPECT_EQ(control.GetDebugLines().size(), 13u);
  // A body with one box kept: its 12 edges in the kept list.
  PHPhysicsObject object;
  auto* body = new PHRigidBody();
  auto* box = new PHGeomBox();
  box->SetSize(2.0f, 2.0f, 2.0f);
  body->AddGeom(box);
  object.AddBody(body);
  EXPECT_EQ(DrawnLines([&] { DrawPhysicsObjectGeoms(object, -1, -1, 1, 2, 3, 1.0f, true); }), 0);
  EXPECT_EQ(control.GetPersistentDebugLines().size(), 12u);
  // 2501 kept lines and one more leave only the new one; 2500 and one more
  // make 2501.
  control.ClearPersistentDebugLines();
  for (int i = 0; i < 2500; ++i) AddPersistentDebugLine(OstVector_cl(), OstVector_cl(), 1, 2, 3, 1);
  AddPersistentDebugLine(OstVector_cl(), OstVector_cl(), 1, 2, 3, 1.0f);
  EXPECT_EQ(control.GetPersistentDebugLines().size(), 2501u);
  AddPersistentDebugLine(OstVector_cl(), OstVector_cl(), 1, 2, 3, 1.0f);
  EXPECT_EQ(control.GetPersistentDebugLines().size(), 1u);
}

}  // namespace
