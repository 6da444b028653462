/*
 * Checks the record that carries a geometry's values between the editor's fields and the physics
 * engine. Read fills the slots from a geometry, Apply brings them within their limits and writes
 * them back, and ChangeClass builds a geometry of another type from them. A record is read before
 * it is applied, so that slots a test does not set hold real values. ChangeClass also changes the
 * record, so a later change starts from what the earlier one left.
 */
#include "editor/physicsedit/EPhysicsGeomRecord.h"

#include "ostra71/math/OstMath.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using PhysRec = EPhysicsGeomRecord;

// The caller takes over the new box, either through AddGeom or in a unique_ptr.
PHGeomBox* MakeBox(float w, float h, float l) {
  auto* box = new PHGeomBox();
  box->SetSize(w, h, l);
  return box;
}

// Angles lose their whole turns and keep their sign: -725 + 2 * 360 = -5. Sizes have a floor of 4,
// so 3.99 is raised and 12.5 is left alone.
TEST(EPhysicsGeomRecord, ApplyReducesAnglesAndRaisesSizes) {
  struct Case {
    int slot;
    float entered, stored;
  } cases[] = {
      {PhysRec::kAngleX, 725.0f, 5.0f},   {PhysRec::kAngleY, -30.0f, -30.0f},
      {PhysRec::kAngleZ, -725.0f, -5.0f}, {PhysRec::kWidth, 1.0f, 4.0f},
      {PhysRec::kHeight, -10.0f, 4.0f},   {PhysRec::kLength, 3.99f, 4.0f},
      {PhysRec::kWidth, 12.5f, 12.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    PHRigidBody body;
    body.AddGeom(MakeBox(10, 10, 10));
    PHGeom* geom = body.GetGeom(0);
    PhysRec record;
    record.Read(*geom);
    record[c.slot] = c.entered;
    record.Apply(*geom);
    EXPECT_FLOAT_EQ(record[c.slot], c.stored);  // the record too
    PhysRec back;
    back.Read(*geom);
    // An angle goes to radians and back on this way, hence a tolerance instead of the exact
    // comparison above.
    EXPECT_NEAR(back[c.slot], c.stored, 1e-4f);
  }
}

TEST(EPhysicsGeomRecord, ApplyWritesEveryValueAndRefreshesTheBody) {
  PHRigidBody body;
  body.AddGeom(MakeBox(10, 10, 10));
  PHGeom* geom = body.GetGeom(0);
  PhysRec record;
  record.Read(*geom);
  record[PhysRec::kPositionX] = 100.0f;
  record[PhysRec::kWidth] = 20.0f;
  record[PhysRec::kMass] = 2.5f;
  record[PhysRec::kDensity] = 0.3f;
  record[PhysRec::kFriction] = 15.0f;
  record[PhysRec::kBounce] = 0.05f;
  record.Apply(*geom);
  EXPECT_FLOAT_EQ(geom->GetLocalPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(geom->GetMass(), 2.5f);
  EXPECT_FLOAT_EQ(geom->GetDensity(), 0.3f);
  EXPECT_FLOAT_EQ(geom->GetFriction(), 15.0f);
  EXPECT_FLOAT_EQ(geom->GetBounce(), 0.05f);
  OstVector_cl lo, hi;
  // The bounds follow from the new place and width without a further call: 100 - 20 / 2 = 90 and
  // 100 + 20 / 2 = 110.
  geom->GetBounds(lo, hi);
  EXPECT_FLOAT_EQ(lo.x, 90.0f);
  EXPECT_FLOAT_EQ(hi.x, 110.0f);
}

TEST(EPhysicsGeomRecord, ClassChangesCarryTheSizes) {
  // A 10 x 40 x 20 box becomes a capsule of length 40 and radius 20, and
  // back a box of 20 x 20 x 20 (the length slot kept the box's old 20).
  std::unique_ptr<PHGeom> box(MakeBox(10, 40, 20));
  box->SetLocalPosition(OstVector_cl(1, 2, 3));
  PhysRec record;
  record.Read(*box);
  // The result is a new geometry owned by the caller; the box it came from is left as it was and
  // is used again below.
  std::unique_ptr<PHGeom> capsule(record.ChangeClass(*box, PHGeom::kCapsule));
  ASSERT_TRUE(capsule);
  EXPECT_EQ(capsule->GetClass(), PHGeom::kCapsule);
  float radius, length;
  static_cast<PHGeomCapsule&>(*capsule).GetSize(radius, length);
  EXPECT_FLOAT_EQ(radius, 20.0f);
  EXPECT_FLOAT_EQ(length, 40.0f);
  EXPECT_FLOAT_EQ(capsule->GetLocalPosition().z, 3.0f);
  // The same record is used on purpose: the last 20 comes from its length slot, as a capsule has
  // no third size to read.
  std::unique_ptr<PHGeom> again(record.ChangeClass(*capsule, PHGeom::kBox));
  ASSERT_TRUE(again);
  float w, h, l;
  static_cast<PHGeomBox&>(*again).GetSize(w, h, l);
  EXPECT_FLOAT_EQ(w, 20.0f);
  EXPECT_FLOAT_EQ(h, 20.0f);
  EXPECT_FLOAT_EQ(l, 20.0f);

  // A sphere of radius 7 becomes a 7 x 7 x 7 box; a box to a sphere takes
  // the largest size; a sphere to a cylinder the radius as its length.
  PHGeomSphere sphere;
  sphere.SetRadius(7);
  PhysRec round;
  round.Read(sphere);
  std::unique_ptr<PHGeom> cube(round.ChangeClass(sphere, PHGeom::kBox));
  static_cast<PHGeomBox&>(*cube).GetSize(w, h, l);
  EXPECT_FLOAT_EQ(w, 7.0f);
  EXPECT_FLOAT_EQ(h, 7.0f);
  EXPECT_FLOAT_EQ(l, 7.0f);
  // A fresh record, because the first one no longer has the box's 10, 40 and 20 after two changes.
  PhysRec fromBox;
  fromBox.Read(*box);
  std::unique_ptr<PHGeom> ball(fromBox.ChangeClass(*box, PHGeom::kSphere));
  // The largest of 10, 40 and 20 becomes the radius whole, not halved.
  EXPECT_FLOAT_EQ(static_cast<PHGeomSphere&>(*ball).GetRadius(), 40.0f);
  std::unique_ptr<PHGeom> cylinder(round.ChangeClass(sphere, PHGeom::kCylinder));
  static_cast<PHGeomCylinder&>(*cylinder).GetSize(radius, length);
  EXPECT_FLOAT_EQ(radius, 7.0f);
  EXPECT_FLOAT_EQ(length, 7.0f);
}

TEST(EPhysicsGeomRecord, ClassChangeToTheSameBoxOrSphereMakesNothing) {
  std::unique_ptr<PHGeom> box(MakeBox(10, 40, 20));
  PhysRec record;
  record.Read(*box);
  // Null means that nothing was built and the old geometry stays in use. The type 9, which is none
  // of the known ones, gives the same answer, and the record keeps its height of 40.
  EXPECT_EQ(record.ChangeClass(*box, PHGeom::kBox), nullptr);
  EXPECT_EQ(record.ChangeClass(*box, 9), nullptr);
  EXPECT_FLOAT_EQ(record[PhysRec::kHeight], 40.0f);
  PHGeomSphere sphere;
  sphere.SetRadius(7);
  record.Read(sphere);
  EXPECT_EQ(record.ChangeClass(sphere, PHGeom::kSphere), nullptr);
  // A capsule is rebuilt even as a capsule.
  PHGeomCapsule capsule;
  capsule.SetSize(5, 30);
  record.Read(capsule);
  std::unique_ptr<PHGeom> same(record.ChangeClass(capsule, PHGeom::kCapsule));
  EXPECT_TRUE(same);
}

TEST(EPhysicsGeomRecord, TextThatIsNoFiniteNumberStoresZero) {
  struct Case {
    const char* text;
    float stored;
  } cases[] = {{"nan", 0.0f}, {"inf", 0.0f}, {"-inf", 0.0f}, {"2.5", 2.5f}, {"abc", 0.0f}};
  for (const Case& c : cases) {
    PhysRec record;
    // Starts from 9, so that a stored 0 can be told from a value that was never written.
    record[PhysRec::kMass] = 9.0f;
    record.SetFromText(PhysRec::kMass, c.text);
    EXPECT_FLOAT_EQ(record[PhysRec::kMass], c.stored) << c.text;
  }
}

TEST(EPhysicsGeomRecord, ReadTakesTheRotationsAnglesWithYawAndPitchSwapped) {
  PHGeomBox box;
  box.SetSize(10, 10, 10);
  OstMatrix3x3_cl rotation;
  // The first two angles go in as 90 and 20 and are read as Y and X, so the 20 lands in the X
  // slot.
  OstMath_cl().EulerToMatrix(90.0f, 20.0f, 30.0f, rotation);
  box.SetLocalRotation(rotation);
  PhysRec record;
  record.Read(box);
  EXPECT_NEAR(record[PhysRec::kAngleX], 20.0f, 1e-3f);
  EXPECT_NEAR(record[PhysRec::kAngleY], 90.0f, 1e-3f);
  EXPECT_NEAR(record[PhysRec::kAngleZ], 30.0f, 1e-3f);
  // Kept angles (radians) are read as they are, in degrees.
  box.SetAngles(0.5f, 0.25f, -0.1f);
  record.Read(box);
  EXPECT_NEAR(record[PhysRec::kAngleX], 28.6479f, 1e-3f);
  EXPECT_NEAR(record[PhysRec::kAngleZ], -5.7296f, 1e-3f);
}

}  // namespace
