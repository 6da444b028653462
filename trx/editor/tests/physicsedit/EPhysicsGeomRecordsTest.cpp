#include "editor/physicsedit/EPhysicsGeomRecords.h"

#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"

#include <gtest/gtest.h>

namespace {

using PhysRec = EPhysicsGeomRecord;

// An object of two bodies: the first with a 10 x 40 x 20 box and a sphere of
// radius 7, the second with one box.
struct TwoBodies {
  PHPhysicsObject object;
  EPhysicsGeomRecords records;

  TwoBodies() {
    auto* first = new PHRigidBody();
    auto* box = new PHGeomBox();
    box->SetSize(10, 40, 20);
    first->AddGeom(box);
    auto* sphere = new PHGeomSphere();
    sphere->SetRadius(7);
    sphere->SetLocalPosition(OstVector_cl(0, 0, 30));
    first->AddGeom(sphere);
    object.AddBody(first);
    auto* second = new PHRigidBody();
    auto* small = new PHGeomBox();
    small->SetSize(8, 8, 8);
    second->AddGeom(small);
    object.AddBody(second);
    records.Read(object);
  }
  PHGeom* Geom(int body, int geom) const { return object.GetBody(body)->GetGeom(geom); }
};

TEST(EPhysicsGeomRecords, ReadMakesOneArrayPerBody) {
  TwoBodies f;
  EXPECT_EQ(f.records.GetBodyCount(), 2);
  EXPECT_EQ(f.records.GetGeomCount(0), 2);
  EXPECT_EQ(f.records.GetGeomCount(1), 1);
  EXPECT_EQ(f.records.GetGeomCount(2), 0);
  EXPECT_FLOAT_EQ((*f.records.Get(0, 1))[PhysRec::kRadius], 7.0f);
  EXPECT_FLOAT_EQ((*f.records.Get(0, 1))[PhysRec::kPositionZ], 30.0f);
  EXPECT_FLOAT_EQ((*f.records.Get(1, 0))[PhysRec::kWidth], 8.0f);
  EXPECT_EQ(f.records.Get(1, 1), nullptr);
  f.records.SelectBody(1);
  f.records.SelectGeom(3);  // out of range: the first
  EXPECT_EQ(f.records.GetGeomIndex(), 0);
  f.records.SelectBody(5);  // out of range: unchanged
  EXPECT_EQ(f.records.GetBodyIndex(), 1);
}

TEST(EPhysicsGeomRecords, ApplyWritesEveryBody) {
  TwoBodies f;
  (*f.records.Get(1, 0))[PhysRec::kWidth] = 2.0f;
  (*f.records.Get(0, 1))[PhysRec::kAngleZ] = 725.0f;
  f.records.Apply(f.object);
  float w, h, l;
  static_cast<PHGeomBox*>(f.Geom(1, 0))->GetSize(w, h, l);
  EXPECT_FLOAT_EQ(w, 4.0f);
  EXPECT_FLOAT_EQ((*f.records.Get(1, 0))[PhysRec::kWidth], 4.0f);
  EXPECT_FLOAT_EQ((*f.records.Get(0, 1))[PhysRec::kAngleZ], 5.0f);
}

TEST(EPhysicsGeomRecords, AddAndDeleteGeometries) {
  TwoBodies f;
  // The second body's only geometry is never deleted.
  f.records.SelectBody(1);
  PHGeom* only = f.Geom(1, 0);
  EXPECT_FALSE(f.records.DeleteGeometry(f.object));
  EXPECT_EQ(f.object.GetBody(1)->GetGeomCount(), 1);
  EXPECT_EQ(f.Geom(1, 0), only);
  EXPECT_EQ(f.records.GetGeomCount(1), 1);

  // A new 50 x 50 x 50 box becomes the current geometry.
  PhysRec typed;
  typed[PhysRec::kMass] = 3.0f;
  ASSERT_TRUE(f.records.AddGeometry(f.object, typed));
  EXPECT_EQ(f.records.GetGeomIndex(), 1);
  ASSERT_EQ(f.object.GetBody(1)->GetGeomCount(), 2);
  float w, h, l;
  static_cast<PHGeomBox*>(f.Geom(1, 1))->GetSize(w, h, l);
  EXPECT_FLOAT_EQ(w, 50.0f);
  EXPECT_FLOAT_EQ(l, 50.0f);
  EXPECT_FLOAT_EQ((*f.records.GetCurrent())[PhysRec::kHeight], 50.0f);
  EXPECT_FLOAT_EQ((*f.records.GetCurrent())[PhysRec::kMass], 3.0f);

  // Deleting the last one moves the index to the first; the records follow.
  ASSERT_TRUE(f.records.DeleteGeometry(f.object));
  EXPECT_EQ(f.records.GetGeomIndex(), 0);
  EXPECT_EQ(f.object.GetBody(1)->GetGeomCount(), 1);
  EXPECT_EQ(f.records.GetGeomCount(1), 1);
  EXPECT_EQ(f.Geom(1, 0), only);

  // Deleting the first of two keeps the index at the one now first.
  f.records.SelectBody(0);
  ASSERT_TRUE(f.records.DeleteGeometry(f.object));
  EXPECT_EQ(f.records.GetGeomIndex(), 0);
  EXPECT_EQ(f.Geom(0, 0)->GetClass(), PHGeom::kSphere);
  EXPECT_FLOAT_EQ((*f.records.Get(0, 0))[PhysRec::kRadius], 7.0f);
}

TEST(EPhysicsGeomRecords, ClassChangeReplacesTheGeometryInItsBody) {
  TwoBodies f;
  f.Geom(0, 0)->SetLocalPosition(OstVector_cl(5, 6, 7));
  f.records.Read(f.object);
  ASSERT_TRUE(f.records.ChangeClass(f.object, PHGeom::kCapsule));
  PHGeom* capsule = f.Geom(0, 0);
  ASSERT_EQ(capsule->GetClass(), PHGeom::kCapsule);
  EXPECT_EQ(capsule->GetBody(), f.object.GetBody(0));
  EXPECT_FLOAT_EQ(capsule->GetLocalPosition().y, 6.0f);
  float radius, length;
  static_cast<PHGeomCapsule*>(capsule)->GetSize(radius, length);
  EXPECT_FLOAT_EQ(radius, 20.0f);
  EXPECT_FLOAT_EQ(length, 40.0f);
  EXPECT_EQ(f.object.GetBody(0)->GetGeomCount(), 2);
  // The same class for the sphere changes nothing.
  f.records.SelectGeom(1);
  PHGeom* sphere = f.Geom(0, 1);
  EXPECT_FALSE(f.records.ChangeClass(f.object, PHGeom::kSphere));
  EXPECT_EQ(f.Geom(0, 1), sphere);
  // A new geometry below the minimum size is raised at once.
  (*f.records.GetCurrent())[PhysRec::kRadius] = 1.0f;
  ASSERT_TRUE(f.records.ChangeClass(f.object, PHGeom::kBox));
  float w, h, l;
  static_cast<PHGeomBox*>(f.Geom(0, 1))->GetSize(w, h, l);
  EXPECT_FLOAT_EQ(w, 4.0f);
  EXPECT_FLOAT_EQ(l, 4.0f);
}

}  // namespace
