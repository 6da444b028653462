/*
 * Builds small bodies, joints and objects and checks what they report about each other. Masses and
 * bounding radii must grow as parts are added, and a joint and its bodies must agree on who is
 * linked as either side goes away. Cloning must give a separate set of bodies, geometries and
 * joints. No collision or simulation step runs here.
 */
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The caller must pass the returned body on to an object or hold it in a smart pointer, since
// nothing here frees it.
PHRigidBody* BodyWithSphere(float x, float mass) {
  PHRigidBody* body = new PHRigidBody();
  body->SetPosition(OstVector_cl(x, 0, 0));
  PHGeomSphere* sphere = new PHGeomSphere();
  sphere->SetRadius(5);
  sphere->SetMass(mass);
  body->AddGeom(sphere);
  return body;
}

TEST(PHPhysicsObject, TotalMassFollowsTheBodiesAdded) {
  PHPhysicsObject object;
  object.AddBody(BodyWithSphere(0, 2.0f));
  EXPECT_FLOAT_EQ(object.GetTotalMass(), 2.0f);
  object.AddBody(BodyWithSphere(10, 3.5f));
  EXPECT_FLOAT_EQ(object.GetTotalMass(), 5.5f);
}

TEST(PHRigidBody, BoundingRadiusHoldsEveryGeometry) {
  PHRigidBody body;
  PHGeomBox* box = new PHGeomBox();
  box->SetSize(6, 8, 0);  // half diagonal 5
  body.AddGeom(box);
  EXPECT_FLOAT_EQ(body.GetBoundingRadius(), 5.0f);
  PHGeomCapsule* capsule = new PHGeomCapsule();
  capsule->SetSize(1, 4);  // reaches 3 from its centre
  capsule->SetLocalPosition(OstVector_cl(0, 0, 10));
  body.AddGeom(capsule);
  // The capsule lies 10 from the body's origin and reaches 3 further, so 13 replaces the box's 5.
  EXPECT_FLOAT_EQ(body.GetBoundingRadius(), 13.0f);
}

TEST(PHJoint, BodyGoingAwayUnlinksTheJointBothWays) {
  auto first = std::unique_ptr<PHRigidBody>(BodyWithSphere(0, 1));
  auto second = std::unique_ptr<PHRigidBody>(BodyWithSphere(10, 1));
  PHJointHinge joint;
  joint.Attach(first.get(), second.get());
  EXPECT_EQ(first->GetJointCount(), 1);
  EXPECT_EQ(second->GetJointCount(), 1);
  EXPECT_FLOAT_EQ(joint.GetStoredPosition(1).x, 10.0f);

  // Destroying the first body moves the surviving one into the first slot and leaves the second
  // slot null.
  first.reset();
  EXPECT_EQ(joint.GetFirstBody(), second.get());
  EXPECT_EQ(joint.GetSecondBody(), nullptr);
  {
    PHJointBall ball;
    ball.Attach(second.get(), nullptr);
    EXPECT_EQ(second->GetJointCount(), 2);
  }
  // Leaving the scope destroys the ball joint, which takes itself off the body; the hinge remains.
  EXPECT_EQ(second->GetJointCount(), 1);
}

TEST(PHPhysicsObject, CloneCopiesBodiesAndTheJointsBetweenThem) {
  PHPhysicsObject object;
  object.SetName("crate");
  object.SetType(3);
  PHRigidBody* a = BodyWithSphere(0, 1);
  PHRigidBody* b = BodyWithSphere(20, 1);
  object.AddBody(a);
  object.AddBody(b);
  // Locals are destroyed in reverse order, so both joints go before the bodies they link.
  PHRigidBody outside;
  // Owned by the test: one joint inside the object, one to a body elsewhere.
  PHJointUniversal inner;
  inner.SetAxis2(OstVector_cl(0, 1, 0));
  inner.SetStops2(-1, 1);
  inner.Attach(a, b);
  PHJointBall toOutside;
  toOutside.Attach(b, &outside);

  std::unique_ptr<PHPhysicsObject> copy(object.Clone(nullptr, false));
  EXPECT_EQ(copy->GetName(), "crate");
  EXPECT_EQ(copy->GetType(), 3);
  ASSERT_EQ(copy->GetBodyCount(), 2);
  PHRigidBody* ca = copy->GetBody(0);
  PHRigidBody* cb = copy->GetBody(1);
  ASSERT_EQ(ca->GetJointCount(), 1);
  // The source body b has two joints, but the one leading outside the object is not cloned.
  EXPECT_EQ(cb->GetJointCount(), 1);
  const PHJoint* joint = ca->GetJoint(0);
  EXPECT_EQ(joint->GetClass(), PHJoint::kUniversal);
  EXPECT_EQ(joint->GetFirstBody(), ca);
  EXPECT_EQ(joint->GetSecondBody(), cb);
  EXPECT_FLOAT_EQ(static_cast<const PHJointUniversal*>(joint)->GetStopHi2(), 1.0f);
  EXPECT_FLOAT_EQ(joint->GetStoredPosition(1).x, 20.0f);
  EXPECT_EQ(ca->GetGeom(0)->GetClass(), PHGeom::kSphere);
  EXPECT_NE(ca->GetGeom(0), a->GetGeom(0));
}

TEST(PHPhysicsObject, InMotionUnlessEveryBodyRestsAndTheFlagIsClear) {
  PHPhysicsObject object;
  object.AddBody(BodyWithSphere(0, 1));
  EXPECT_TRUE(object.IsInMotion());
  object.Disable(true);
  // Disabled bodies alone give rest; the flag then reports motion again although the bodies stay
  // disabled.
  EXPECT_FALSE(object.IsInMotion());
  object.SetMotionFlag(true);
  EXPECT_TRUE(object.IsInMotion());
}

}  // namespace
