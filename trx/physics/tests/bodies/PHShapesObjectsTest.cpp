// The geometry shapes, the physics objects' contact lists, placement and
// field forces, and the joints' bodies and anchors.
#include "baselib/core/BLError.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// One row of the shape table: a geometry, the index and expected place of one corner of its local
// box, and its expected volume and sizes.
struct ShapeCase {
  const char* name;
  std::unique_ptr<PHGeom> geom;
  int corner;
  OstVector_cl at;
  float volume, minSize, maxSize;
};

// The helpers return owning pointers. Tests call release() on them when a body takes the geometry
// over.
std::unique_ptr<PHGeom> Box(float w, float h, float l) {
  auto box = std::make_unique<PHGeomBox>();
  box->SetSize(w, h, l);
  return box;
}
std::unique_ptr<PHGeom> Capsule(float r, float l) {
  auto capsule = std::make_unique<PHGeomCapsule>();
  capsule->SetSize(r, l);
  return capsule;
}
std::unique_ptr<PHGeom> Cylinder(float r, float l) {
  auto cylinder = std::make_unique<PHGeomCylinder>();
  cylinder->SetSize(r, l);
  return cylinder;
}
std::unique_ptr<PHGeom> Sphere(float r) {
  auto sphere = std::make_unique<PHGeomSphere>();
  sphere->SetRadius(r);
  return sphere;
}

TEST(PHGeomShapes, CornersVolumesAndSizes) {
  // For a box the smallest size is half the shortest edge and the largest is the full longest one:
  // 4x2x6 gives 1 and 6. The capsule's volume is a sphere plus a cylinder, 4.18879 + 6.2831854 for
  // radius 1 and length 2, and its corner lies at z = 1 + 2 * 1 = 3. The thin cylinder expects 0.5
  // although its radius is 0.2, so its smallest size is not simply the radius.
  ShapeCase cases[] = {
      {"box 4x2x6", Box(4, 2, 6), 2, OstVector_cl(2, -1, 3), 48.0f, 1.0f, 6.0f},
      {"box 1x1x1", Box(1, 1, 1), 6, OstVector_cl(0.5f, 0.5f, 0.5f), 1.0f, 0.5f, 1.0f},
      // The capsule's box reaches two radii beyond the half length.
      {"capsule r1 l2", Capsule(1, 2), 3, OstVector_cl(-1, -1, 3), 4.18879f + 6.2831854f, 1.0f,
       2.0f},
      {"capsule r1 l2 bottom", Capsule(1, 2), 0, OstVector_cl(-1, -1, -3), 4.18879f + 6.2831854f,
       1.0f, 2.0f},
      {"cylinder r2 l10", Cylinder(2, 10), 6, OstVector_cl(2, 2, 5), 3.1415927f * 40.0f, 2.0f,
       10.0f},
      {"cylinder r0.2 l10", Cylinder(0.2f, 10), 0, OstVector_cl(-0.2f, -0.2f, -5),
       3.1415927f * 0.04f * 10.0f, 0.5f, 10.0f},
      {"sphere r0", Sphere(0), 7, OstVector_cl(0, 0, 0), 0.0f, 0.0f, 0.0f},
  };
  for (const ShapeCase& c : cases) {
    // Names the row in a failure message, as all rows share the same checks.
    SCOPED_TRACE(c.name);
    const OstVector_cl& corner = c.geom->GetLocalCorner(c.corner);
    EXPECT_FLOAT_EQ(corner.x, c.at.x);
    EXPECT_FLOAT_EQ(corner.y, c.at.y);
    EXPECT_FLOAT_EQ(corner.z, c.at.z);
    EXPECT_FLOAT_EQ(c.geom->GetVolume(), c.volume);
    EXPECT_FLOAT_EQ(c.geom->GetMinSize(), c.minSize);
    EXPECT_FLOAT_EQ(c.geom->GetMaxSize(), c.maxSize);
  }
}

TEST(PHGeomShapes, DefaultsAndAngles) {
  PHGeomBox box;
  EXPECT_FLOAT_EQ(box.GetMass(), 1.0f);
  EXPECT_FLOAT_EQ(box.GetFriction(), 30.0f);  // a tenth of ph_defaultfriction
  EXPECT_FLOAT_EQ(box.GetBounce(), 0.2f);
  EXPECT_FLOAT_EQ(box.GetBounceVelocity(), 0.1f);
  // Starts from a turned matrix so that the identity expected below can only come from SetAngles.
  box.SetLocalRotation(OstMatrix3x3_cl(0, 1, 0, -1, 0, 0, 0, 0, 1));
  box.SetAngles(0, 0, 0);
  EXPECT_TRUE(box.GetUseAngles());
  // The entries 0, 4 and 8 are the diagonal, the ones where i % 4 is 0.
  for (int i = 0; i < 9; ++i)
    EXPECT_FLOAT_EQ(box.GetLocalRotation().m[i], i % 4 == 0 ? 1.0f : 0.0f);
}

TEST(PHRigidBodyBounds, AnOffsetSphereBoxSurroundsTheTurnedOffset) {
  PHRigidBody body;
  PHGeomSphere* sphere = new PHGeomSphere();
  sphere->SetRadius(1);
  sphere->SetLocalPosition(OstVector_cl(5, 0, 0));
  // The body is placed after it has taken the sphere, so the bounds have to follow the later
  // moves.
  body.AddGeom(sphere);
  body.SetPosition(OstVector_cl(10, 0, 0));
  body.SetRotation(OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));  // 90 degrees about z
  OstVector_cl lo, hi;
  // The turn takes the offset (5, 0, 0) to (0, 5, 0), and the body's position makes the centre
  // (10, 5, 0). Radius 1 then gives x from 9 to 11 and y from 4 to 6.
  sphere->GetBounds(lo, hi);
  EXPECT_NEAR(lo.x, 9.0f, 1e-5f);
  EXPECT_NEAR(hi.x, 11.0f, 1e-5f);
  EXPECT_NEAR(lo.y, 4.0f, 1e-5f);
  EXPECT_NEAR(hi.y, 6.0f, 1e-5f);
  EXPECT_FLOAT_EQ(body.GetRollingFriction(), 0.1f);
  EXPECT_EQ(body.GetCollisionMode(), PHCollision::kNoInternalBodies);
}

TEST(PHObjectContacts, AFullListGrowsByOneAndDuplicatesAreNotAdded) {
  PHPhysicsObject object, partners[7];
  EXPECT_EQ(object.GetCollisionMode(), PHCollision::kNoInternalBodies);
  EXPECT_TRUE(object.IsEnabled());
  // Five different partners fill the list exactly to its capacity.
  for (int i = 0; i < 5; ++i) object.AddContact(&partners[i], nullptr, nullptr);
  EXPECT_EQ(object.GetContactCapacity(), 5u);
  object.AddContact(&partners[0], nullptr, nullptr);  // full: grows, then refuses the duplicate
  EXPECT_EQ(object.GetContactCapacity(), 6u);
  EXPECT_EQ(object.GetContactCount(), 5u);
  // The sixth partner uses the place that the refused duplicate made, so the capacity stays at 6.
  object.AddContact(&partners[5], nullptr, nullptr);
  EXPECT_EQ(object.GetContactCount(), 6u);
  EXPECT_EQ(object.GetContactCapacity(), 6u);
}

TEST(PHObjectContacts, DropLastContactStopsAtZero) {
  PHPhysicsObject object, partner;
  object.AddContact(&partner, nullptr, nullptr);
  object.DropLastContact();
  // The list is already empty here; this second call must leave the count at 0.
  object.DropLastContact();
  EXPECT_EQ(object.GetContactCount(), 0u);
}

TEST(PHRigidBodyGeoms, ReplaceAndRemoveKeepTheTotals) {
  PHRigidBody body;
  body.AddGeom(Box(2, 2, 2).release());
  // The 2x2x2 box gives 8, the figure the last check still expects.
  const float volume = body.GetVolume();
  PHGeom* sphere = Sphere(1).release();
  EXPECT_TRUE(body.ReplaceGeom(0, sphere));
  EXPECT_EQ(body.GetGeom(0), sphere);
  EXPECT_EQ(sphere->GetBody(), &body);
  // Kept in a unique_ptr because a refused geometry is not taken over and remains the test's to
  // free.
  std::unique_ptr<PHGeom> refused = Sphere(1);
  // The body holds one geometry, so index 2 leaves a gap and is refused, while index 1, equal to
  // the count, appends.
  EXPECT_FALSE(body.ReplaceGeom(2, refused.get()));
  EXPECT_TRUE(body.ReplaceGeom(1, Box(1, 1, 1).release()));
  EXPECT_EQ(body.GetGeomCount(), 2);
  EXPECT_FALSE(body.RemoveGeom(refused.get()));
  EXPECT_TRUE(body.RemoveGeom(sphere));
  EXPECT_EQ(body.GetGeomCount(), 1);
  // What remains is a 1x1x1 box, yet the body still reports the volume of 8 from the start.
  EXPECT_FLOAT_EQ(body.GetVolume(), volume);  // not recomputed
}

TEST(PHRigidBodyGeoms, RefreshGeomTakesTheChangedSizes) {
  PHRigidBody body;
  body.SetPosition(OstVector_cl(100, 0, 0));
  body.AddGeom(Box(10, 10, 10).release());
  body.AddGeom(Box(40, 40, 40).release());
  auto* big = static_cast<PHGeomBox*>(body.GetGeom(1));
  // Changing the size and offset on the geometry itself does not tell the body, which is why
  // RefreshGeom has to follow.
  big->SetSize(4, 6, 8);
  big->SetLocalPosition(OstVector_cl(0, 10, 0));
  OstVector_cl lo, hi;
  big->GetBounds(lo, hi);
  EXPECT_FLOAT_EQ(hi.x, 120.0f);  // stale until refreshed
  body.RefreshGeom(1);
  big->GetBounds(lo, hi);
  // Width 4 around x 100 gives 98 to 102, and height 6 around the offset 10 gives 7 to 13.
  EXPECT_FLOAT_EQ(lo.x, 98.0f);
  EXPECT_FLOAT_EQ(hi.x, 102.0f);
  EXPECT_FLOAT_EQ(lo.y, 7.0f);
  EXPECT_FLOAT_EQ(hi.y, 13.0f);
  // The radius shrinks to what the geometries now need.
  const float small = body.GetGeom(0)->GetExtentRadius();
  // The larger of what each geometry needs: the first sits at the body's centre, the second
  // reaches its offset of 10 plus its own radius.
  EXPECT_FLOAT_EQ(body.GetBoundingRadius(), std::max(small, 10.0f + big->GetExtentRadius()));
  body.RefreshGeom(2);  // out of range: nothing
  body.RefreshGeom(-1);
  EXPECT_EQ(body.GetGeomCount(), 2);
}

TEST(PHPhysicsObjectGeoms, LargestPreviousDepthAndStep) {
  PHPhysicsObject object;
  PHRigidBody* body = new PHRigidBody();
  object.AddBody(body);
  body->AddGeom(Box(1, 1, 1).release());
  body->AddGeom(Box(1, 1, 1).release());
  EXPECT_FLOAT_EQ(object.GetLargestPreviousDepth(), 0.0f);  // both -1
  PHContact contact;
  contact.depth = 0.25f;
  body->GetGeom(1)->UpdateDeepestContact(contact, nullptr);
  // The reset moves the depth just recorded into the previous one, which is what the object is
  // asked for. Without it the 0.25 would not be seen there.
  body->GetGeom(1)->ResetDeepestContact();
  EXPECT_FLOAT_EQ(object.GetLargestPreviousDepth(), 0.25f);
  EXPECT_FALSE(object.IsOnStep());
  // One geometry with a step fraction is enough for the whole object to count as on a step.
  body->GetGeom(0)->SetStepFraction(0.5f);
  EXPECT_TRUE(object.IsOnStep());
  object.SetDescriptionName("crate");
  object.SetMulti(true);
  std::unique_ptr<PHPhysicsObject> copy(object.Clone(nullptr, false));
  EXPECT_STREQ(copy->GetDescriptionName().GetText(), "crate");
  EXPECT_TRUE(copy->IsMulti());
}

TEST(PHObjectContacts, RemoveContactsWithTakesOnlyTheFirstMatch) {
  PHPhysicsObject object, a, b;
  object.AddContact(&a, nullptr, nullptr);
  // The partner is matched on either side, so this entry would qualify too. It stays because
  // removal ends with the first match.
  object.AddContact(nullptr, &a, nullptr);  // same partner on the other side
  object.AddContact(&b, nullptr, nullptr);
  object.RemoveContactsWith(&a);
  ASSERT_EQ(object.GetContactCount(), 2u);
  // The remaining entries keep their order and move up by one.
  EXPECT_EQ(object.GetContacts()[0].partnerB, &a);
  EXPECT_EQ(object.GetContacts()[1].partnerA, &b);
}

TEST(PHObjectContacts, AStaticObjectRecordsNothing) {
  PHPhysicsObject object, partner;
  // Set before the contact arrives, since the check is made while adding.
  object.SetStatic(true);
  object.AddContact(&partner, nullptr, nullptr);
  EXPECT_EQ(object.GetContactCount(), 0u);
}

TEST(PHObjectFieldForce, AtTheRadiusAndJustOutside) {
  const OstVector_cl centre(0, 0, 0);
  const struct {
    int kind;
    // The expected force in x at a distance of exactly 4, the radius. Kind 0 still gives the full
    // 10 there, kinds 1 and 2 have fallen to 0, and 7 behaves like 0.
    float at;
  } cases[] = {{0, 10.0f}, {1, 0.0f}, {2, 0.0f}, {7, 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const OstVector_cl f = PHObject::ComputeFieldForce(centre, OstVector_cl(4, 0, 0), 4.0f, 10.0f,
                                                       c.kind, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(f.x, c.at);
    // Just beyond the radius the force is 0 for each kind in the table, so the edge itself counts
    // as inside.
    const OstVector_cl outside = PHObject::ComputeFieldForce(centre, OstVector_cl(4.001f, 0, 0),
                                                             4.0f, 10.0f, c.kind, 0.5f, nullptr);
    EXPECT_FLOAT_EQ(outside.x, 0.0f);
  }
}

TEST(PHPhysicsObjectPlacement, SetRotationTurnsAboutTheReferenceBody) {
  PHPhysicsObject object;
  PHRigidBody* first = new PHRigidBody();
  PHRigidBody* second = new PHRigidBody();
  first->SetPosition(OstVector_cl(1, 1, 0));
  second->SetPosition(OstVector_cl(4, 5, 0));
  object.AddBody(first);
  object.AddBody(second);
  // No reference was set, and the first body turns out to be the pivot: it keeps its place. The
  // second lies (3, 4) away from it, which a turn of 90 degrees makes (-4, 3), still at distance
  // 5.
  object.SetRotation(OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1));
  EXPECT_FLOAT_EQ(first->GetPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(first->GetPosition().y, 1.0f);
  const OstVector_cl d = second->GetPosition() - first->GetPosition();
  EXPECT_NEAR(d.GetLength(), 5.0f, 1e-5f);
  EXPECT_NEAR(d.x, -4.0f, 1e-5f);
  EXPECT_NEAR(d.y, 3.0f, 1e-5f);
}

TEST(PHJointBodies, BothErrorTextsAsCodeTwo) {
  PHRigidBody body;
  PHJointBall joint;
  // The calls run in this order on the same joint. The first two are refused and leave it without
  // bodies, which the third needs to get its own error.
  const struct {
    const char* text;
    std::function<void()> call;
  } cases[] = {
      {"Can't connect a body to itself.", [&] { joint.SetBodies(&body, &body); }},
      {"Can't connect a body to itself.", [&] { joint.SetBodies(nullptr, nullptr); }},
      {"No bodies for the joint are set. First set the bodies than the anchor. Only body "
       "parameter 2 for 'SetBodies' can be NULL.",
       [&] { joint.SetAnchor(OstVector_cl(1, 2, 3)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      c.call();
      // Without this, a call that does not throw would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const BLError& error) {
      EXPECT_STREQ(error.GetMessage(), c.text);
      EXPECT_EQ(error.GetCode(), 2);
    }
  }
  EXPECT_FLOAT_EQ(joint.GetAnchor().z, 3.0f);  // kept although refused
  EXPECT_EQ(joint.GetFirstBody(), nullptr);
}

TEST(PHJointBodies, AnchorsInTheBodysFrame) {
  // The anchor (1, 2, 3) minus the body's position (1, 0, 0) is (0, 2, 3). Turning that back by
  // the body's rotation of 90 degrees gives (2, 0, 3).
  const struct {
    OstMatrix3x3_cl rotation;
    OstVector_cl expected;
  } cases[] = {
      {OstMatrix3x3_cl(), OstVector_cl(0, 2, 3)},
      {OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1), OstVector_cl(2, 0, 3)},  // 90 degrees about z
  };
  for (const auto& c : cases) {
    PHRigidBody body;
    body.SetPosition(OstVector_cl(1, 0, 0));
    body.SetRotation(c.rotation);
    PHJointBall joint;
    // The bodies come before the anchor, which SetAnchor insists on.
    joint.SetBodies(&body, nullptr);
    joint.SetAnchor(OstVector_cl(1, 2, 3));
    const OstVector_cl& local = joint.GetBodyAnchor(0);
    EXPECT_NEAR(local.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(local.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(local.z, c.expected.z, 1e-6f);
  }
}

TEST(PHPhysicsObjectClone, AHinge2KeepsItsSecondStops) {
  PHPhysicsObject object;
  PHRigidBody* first = new PHRigidBody();
  PHRigidBody* second = new PHRigidBody();
  object.AddBody(first);
  object.AddBody(second);
  PHJointUniversal* hinge = new PHJointUniversal();
  // The two stops differ in size as well as sign, so swapped or mirrored values would show in the
  // copy.
  hinge->SetStops2(-0.25f, 0.75f);
  hinge->SetBodies(first, second);
  object.AdoptJoint(hinge);
  std::unique_ptr<PHPhysicsObject> copy(object.Clone(nullptr, false));
  // An ASSERT, because the next line reads joint 0 and must not run without one.
  ASSERT_EQ(copy->GetBody(0)->GetJointCount(), 1);
  // The cast fails if the copy is a joint of another class, so this checks the type along with the
  // values.
  const auto* copied = dynamic_cast<const PHJointUniversal*>(copy->GetBody(0)->GetJoint(0));
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->GetStopLo2(), -0.25f);
  EXPECT_FLOAT_EQ(copied->GetStopHi2(), 0.75f);
}

TEST(PHRigidBodyBoneJoints, UpToEightCountedFromTheHighestIndex) {
  PHRigidBody body;
  body.SetPosition(OstVector_cl(1, 0, 0));
  for (int i = 0; i < 3; ++i) body.SetBoneJointPosition(i, OstVector_cl(0, 0, float(i)));
  EXPECT_EQ(body.GetBoneJointCount(), 3);
  // The highest valid index is one less than the limit, so this call has no effect.
  body.SetBoneJointPosition(PHRigidBody::kMaxBoneJoints, OstVector_cl(5, 5, 5));
  EXPECT_EQ(body.GetBoneJointCount(), 3);
  // Given in world coordinates: (1, 2, 0) minus the body's (1, 0, 0) is stored as (0, 2, 0). Index
  // 4 raises the count to 5, although index 3 was never set and reads as zero.
  body.SetBoneJointWorld(4, OstVector_cl(1, 2, 0));
  EXPECT_EQ(body.GetBoneJointCount(), 5);
  EXPECT_FLOAT_EQ(body.GetBoneJointPosition(4).y, 2.0f);
  EXPECT_FLOAT_EQ(body.GetBoneJointPosition(3).z, 0.0f);
  // The other direction: the local (0, 0, 2) plus the body's position gives (1, 0, 2).
  EXPECT_FLOAT_EQ(body.GetBoneJointWorld(2).x, 1.0f);
  EXPECT_FLOAT_EQ(body.GetBoneJointWorld(2).z, 2.0f);
}

TEST(PHRigidBodyJoints, RemovingAJointNotHeldIsCodeTwo) {
  PHRigidBody first;
  PHRigidBody second;
  PHJointBall joint;
  joint.SetBodies(&first, nullptr);
  ASSERT_EQ(first.GetJointCount(), 1);
  try {
    // The joint hangs on the first body only, so the second has to refuse it.
    second.RemoveJoint(&joint);
    ADD_FAILURE() << "no error";
  } catch (const BLError& error) {
    EXPECT_STREQ(error.GetMessage(),
                 "The joint can't be removed because it is not attached to this body.");
    EXPECT_EQ(error.GetCode(), 2);
  }
  // The refused call must not have disturbed the real holder, which can still let the joint go.
  first.RemoveJoint(&joint);
  EXPECT_EQ(first.GetJointCount(), 0);
}

TEST(PHRigidBodyDensity, EachGeometryScaledByTheBodysVolume) {
  PHRigidBody body;  // owns its geometries
  PHGeom* small = Box(1, 1, 1).release();
  PHGeom* large = Box(1, 1, 3).release();
  small->SetDensity(2.0f);
  large->SetDensity(1.0f);
  body.AddGeom(small);
  body.AddGeom(large);
  // The volumes are 1 and 3, together 4. Each density is multiplied by 4 and divided by its own
  // geometry's volume: 2 * 4 / 1 + 1 * 4 / 3, about 9.33.
  EXPECT_FLOAT_EQ(body.GetDensity(), 2.0f * 4.0f + 1.0f * 4.0f / 3.0f);
  // Changed while the body holds the geometry. The new value counts without a refresh: 8 + 3 * 4 /
  // 3 = 12.
  large->SetDensity(3.0f);
  EXPECT_FLOAT_EQ(body.GetDensity(), 2.0f * 4.0f + 3.0f * 4.0f / 3.0f);
}

}  // namespace
