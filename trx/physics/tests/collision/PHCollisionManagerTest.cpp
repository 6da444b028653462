/*
 * Exercises the collision manager apart from the contact geometry of single shapes. Meshes built
 * by two helpers go into collision infos, which the manager reads for placement and partner and on
 * which it leaves a touched mark. Surface values come from a table set on the manager, and ray
 * filters and the keep-marks switch also stay set between calls, so the order of calls within a
 * test matters. The remaining cases cover step fractions, duplicate points, overlap queries and
 * rays.
 */
#include "physics/collision/PHCollisionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHVars.h"
#include "physics/mesh/PHTriMesh.h"

namespace {

// A geometry of a class without a contact routine.
class OddGeom : public PHGeom {
 public:
  // Takes the class number from the test, so one type can stand for several classes that have no
  // routine.
  explicit OddGeom(int geomClass) : PHGeom(geomClass) {}
  PHGeom* Clone() const override { return new OddGeom(GetClass()); }
  float GetExtentRadius() const override { return 1.0f; }
};

// The manager with its per-triangle surface rule in reach.
class ManagerProbe : public PHCollisionManager {
 public:
  using PHCollisionManager::PrepareTriangle;
  using PHCollisionManager::Surface;
};

// A surface source backed by a map. An id without an entry answers 0 to every question, so a test
// lists just the materials it needs.
struct TableSurfaces : PHSurfaceSource {
  struct Entry {
    float friction, bounce, velocity;
    int surfaceClass;
  };
  std::map<int, Entry> entries;
  // The pointer leads into the map and holds until that entry is erased; std::map keeps it valid
  // when others are added.
  const Entry* Find(int id) const {
    auto it = entries.find(id);
    return it == entries.end() ? nullptr : &it->second;
  }
  float GetSurfaceFriction(int id) const override { return Find(id) ? Find(id)->friction : 0; }
  float GetSurfaceBounce(int id) const override { return Find(id) ? Find(id)->bounce : 0; }
  float GetSurfaceBounceVelocity(int id) const override {
    return Find(id) ? Find(id)->velocity : 0;
  }
  int GetSurfaceClass(int id) const override { return Find(id) ? Find(id)->surfaceClass : 0; }
};

// A square floor of two triangles at height z, facing up.
void AddSquare(PHTriMesh& mesh, float z, float half, int attribute) {
  // The corners run counter-clockwise seen from above, which gives the upward normal. The two
  // triangles share the diagonal x + y = 0, so a ray at (1, 1) meets just the second.
  mesh.AddTriangle(OstVector_cl(-half, -half, z), OstVector_cl(half, -half, z),
                   OstVector_cl(-half, half, z), attribute);
  mesh.AddTriangle(OstVector_cl(half, -half, z), OstVector_cl(half, half, z),
                   OstVector_cl(-half, half, z), attribute);
}

// The closed box -h..h, faces outwards.
void AddCube(PHTriMesh& mesh, float h) {
  const OstVector_cl c[8] = {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h},
                             {-h, h, -h},  {h, h, -h},  {h, h, h},  {-h, h, h}};
  // Each row names three corners of c, counter-clockwise seen from outside, two rows to a side.
  // Row {0, 1, 3} has edges along +x and +z, whose cross product points to -y, out of the box.
  // Swapping two indices would turn that face inwards.
  constexpr int kFaces[12][3] = {{0, 1, 3}, {4, 7, 5}, {3, 1, 2}, {7, 6, 5}, {1, 5, 2}, {0, 3, 4},
                                 {2, 5, 6}, {3, 7, 4}, {3, 2, 7}, {0, 4, 1}, {7, 2, 6}, {4, 5, 1}};
  for (const auto& f : kFaces) mesh.AddTriangle(c[f[0]], c[f[1]], c[f[2]], 0);
}

TEST(PHCollisionManager, AClassWithoutARoutineLeavesTheCountAlone) {
  PHCollisionManager manager;
  PHTriMesh mesh;
  mesh.Init(2, "floor", false, nullptr);
  AddSquare(mesh, 0, 100, 0);
  PHCollisionInfo info;
  info.mesh = &mesh;
  PHCollisionInfo* infos[] = {&info};
  PHContact contacts[PHCollisionManager::kContactRoom];
  for (int geomClass : {0, 5}) {
    SCOPED_TRACE(geomClass);
    OddGeom geom(geomClass);
    // A value left from before must be cleared to 0 even when the class has no routine, while the
    // count of 17 below must survive.
    geom.SetStepFraction(0.7f);
    int count = 17;
    manager.CollideGeom(infos, 1, &geom, OstVector_cl(), OstMatrix3x3_cl(), contacts, count);
    EXPECT_EQ(count, 17);
    EXPECT_FLOAT_EQ(geom.GetStepFraction(), 0.0f);
    EXPECT_FALSE(info.touched);
  }
  // The manager must not keep pointing at a geometry after the call, since each one here dies at
  // the end of its loop pass.
  EXPECT_EQ(manager.GetCurrentGeom(), nullptr);
}

TEST(PHCollisionManager, StepTrianglesRaiseTheStepFractionTheHighestWinning) {
  PHCollisionManager manager;
  PHTriMesh mesh;
  mesh.Init(5, "steps", true, nullptr);
  mesh.SetAttributeMode(PHTriMesh::kSurfaceClasses);
  AddSquare(mesh, 1, 10, 6);
  AddSquare(mesh, 3, 10, 6);
  // A steep step triangle reaching higher does not count.
  mesh.AddTriangle(OstVector_cl(0, 0, 4), OstVector_cl(0, -5, -2), OstVector_cl(0, 5, -2), 6);
  PHCollisionInfo info;
  info.mesh = &mesh;
  PHCollisionInfo* infos[] = {&info};
  PHContact contacts[PHCollisionManager::kContactRoom];
  struct Case {
    const char* name;
    float height;
    float centreZ;
    float fraction;
  };
  // The steep triangle reaches z = 4. If it counted, the first case would give (4 - 0) / 4 = 1
  // instead of 0.75.
  const Case kCases[] = {
      {"a box of height 4", 4.0f, 2.0f, 0.75f},  // (3 - 0) / 4
      {"a flat box on the upper step", 0.0f, 3.0f, 0.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PHGeomBox box;
    box.SetSize(8, 8, c.height);
    const OstVector_cl centre(0, 0, c.centreZ);
    box.SetBounds(centre - OstVector_cl(4, 4, c.height * 0.5f),
                  centre + OstVector_cl(4, 4, c.height * 0.5f));
    int count = -1;
    manager.CollideGeom(infos, 1, &box, centre, OstMatrix3x3_cl(), contacts, count);
    EXPECT_EQ(count, 0);  // step triangles make no contacts
    const float fraction = box.GetStepFraction();
    // With height 0 the plain formula is (3 - 3) / 0, which is NaN. NaN would fail the range
    // checks too, but this line names the cause.
    EXPECT_FALSE(std::isnan(fraction));
    EXPECT_GE(fraction, 0.0f);
    EXPECT_LE(fraction, 1.0f);
    EXPECT_NEAR(fraction, c.fraction, 1e-5f);
  }
}

TEST(PHCollisionManager, ASphereInsideASensorWithNothingInReachMarksTheInfoTouched) {
  PHCollisionManager manager;
  PHTriMesh mesh;
  mesh.Init(12, "room", false, nullptr);
  // In the owner's frame the first sphere is at (1, 2, 0), so the nearest wall is 8 away and its
  // radius of 1 reaches none. The mark can then come only from the test for lying inside.
  AddCube(mesh, 10);
  PHCollisionObject sensor;
  // This mode makes the partner a sensor; the same mesh with an object left in its default mode
  // gives no mark below.
  sensor.SetCollisionMode(PHCollision::kNoResponse);
  PHCollisionInfo info;
  info.mesh = &mesh;
  info.partnerCollisionObject = &sensor;
  // The owner stands at (100, 0, 0).
  info.placement.position = OstVector_cl(100, 0, 0);
  PHCollisionInfo* infos[] = {&info};
  PHContact contacts[PHCollisionManager::kContactRoom];
  PHGeomSphere sphere;
  sphere.SetRadius(1);
  int count = -1;
  manager.CollideGeom(infos, 1, &sphere, OstVector_cl(101, 2, 0), OstMatrix3x3_cl(), contacts,
                      count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(info.touched);
  // Outside the sensor nothing is touched; nor inside a solid owner.
  info.touched = false;
  // The centre is 30 from the owner's along x, which is 20 beyond the wall.
  manager.CollideGeom(infos, 1, &sphere, OstVector_cl(130, 0, 0), OstMatrix3x3_cl(), contacts,
                      count);
  EXPECT_FALSE(info.touched);
  PHCollisionObject solid;
  info.partnerCollisionObject = &solid;
  manager.CollideGeom(infos, 1, &sphere, OstVector_cl(101, 2, 0), OstMatrix3x3_cl(), contacts,
                      count);
  EXPECT_FALSE(info.touched);
  // Kept marks stay as they are.
  info.partnerCollisionObject = &sensor;
  // The mark is false before this call and must stay so, although the same sphere and sensor set
  // it earlier.
  manager.SetKeepMarks(true);
  manager.CollideGeom(infos, 1, &sphere, OstVector_cl(101, 2, 0), OstMatrix3x3_cl(), contacts,
                      count);
  EXPECT_FALSE(info.touched);
}

TEST(PHCollisionManager, APointSharedByTwoTrianglesGivesOneContact) {
  PHContact contacts[2];
  contacts[0].point = OstVector_cl(10, 0, 0);
  // A gap of 0.0005 still counts as the same point and one of 0.001 no longer does. The second
  // argument is the number of records to compare, so with 0 even an equal point is new.
  EXPECT_TRUE(PHCollisionManager::IsDuplicateContact(contacts, 1, OstVector_cl(10.0005f, 0, 0)));
  EXPECT_FALSE(PHCollisionManager::IsDuplicateContact(contacts, 1, OstVector_cl(10.001f, 0, 0)));
  EXPECT_FALSE(PHCollisionManager::IsDuplicateContact(contacts, 0, OstVector_cl(10, 0, 0)));
}

TEST(PHCollisionManager, SurfaceValuesComeFromTheTableByMaterial) {
  // The friction values expected below rest on this global setting, so the test stops here if it
  // differs.
  ASSERT_FLOAT_EQ(ph_defaultfriction.m_floatValue, 300.0f);
  ManagerProbe manager;
  TableSurfaces table;
  // The fields are friction, bounce, bounce velocity and class. Friction reaches the triangle at a
  // tenth, 200 giving 20, while both bounce values arrive unchanged.
  table.entries[3] = {200.0f, 0.5f, 0.25f, 1};
  table.entries[4] = {100.0f, 0.1f, 0.1f, 3};  // ignored class
  manager.SetSurfaceSource(&table);
  PHTriMesh plain, materials;
  plain.Init(1, "plain", false, nullptr);
  plain.AddTriangle(OstVector_cl(0, 0, 0), OstVector_cl(1, 0, 0), OstVector_cl(0, 1, 0), 0);
  materials.Init(3, "materials", true, nullptr);
  // The square takes indices 0 and 1 with material 3, so the single triangle with material 4 is
  // index 2.
  AddSquare(materials, 0, 5, 3);
  materials.AddTriangle(OstVector_cl(0, 0, 0), OstVector_cl(1, 0, 0), OstVector_cl(0, 1, 0), 4);
  PHCollisionInfo info;
  ManagerProbe::Surface surface;
  info.mesh = &plain;
  // This mesh has no attributes, so the default surface is used although a table is set; its
  // friction is 300 / 10 = 30.
  ASSERT_TRUE(manager.PrepareTriangle(info, 0, surface));
  EXPECT_FLOAT_EQ(surface.friction, 30.0f);  // the default surface
  EXPECT_FLOAT_EQ(surface.bounce, 0.2f);
  EXPECT_FLOAT_EQ(surface.bounceVelocity, 0.1f);
  info.mesh = &materials;
  ASSERT_TRUE(manager.PrepareTriangle(info, 1, surface));
  EXPECT_FLOAT_EQ(surface.friction, 20.0f);
  EXPECT_FLOAT_EQ(surface.bounce, 0.5f);
  EXPECT_FLOAT_EQ(surface.bounceVelocity, 0.25f);
  // The second argument is a material id and not a triangle index, as this mesh's indices end at
  // 2.
  EXPECT_EQ(manager.GetSurfaceClass(&materials, 3), 1);
  // Material 4 has the ignored class, so the result is false and the caller must skip the
  // triangle.
  EXPECT_FALSE(manager.PrepareTriangle(info, 2, surface));
  // Friction given here is used as it stands: 1 stays 1 and is not cut to a tenth.
  manager.SetDefaultSurface(1, 2, 3);
  info.mesh = &plain;
  manager.PrepareTriangle(info, 0, surface);
  EXPECT_FLOAT_EQ(surface.friction, 1.0f);
}

TEST(PHCollisionManager, OverlapQueriesCountByClass) {
  PHCollisionManager manager;
  PHTriMesh steps, reports;
  steps.Init(2, "steps", true, nullptr);
  steps.SetAttributeMode(PHTriMesh::kSurfaceClasses);
  AddSquare(steps, 0, 10, 6);
  reports.Init(3, "reports", true, nullptr);
  reports.SetAttributeMode(PHTriMesh::kSurfaceClasses);
  AddSquare(reports, 0, 10, 5);
  reports.AddTriangle(OstVector_cl(-10, -10, 0.5f), OstVector_cl(10, -10, 0.5f),
                      OstVector_cl(-10, 10, 0.5f), 2);
  PHCollisionInfo onSteps, onReports;
  onSteps.mesh = &steps;
  onReports.mesh = &reports;
  PHCollisionInfo* stepInfos[] = {&onSteps};
  PHCollisionInfo* reportInfos[] = {&onReports};
  const OstMatrix3x3_cl identity;
  EXPECT_TRUE(manager.OverlapBoxMeshes(stepInfos, 1, OstVector_cl(-1, -1, -1),
                                       OstVector_cl(1, 1, 1), OstVector_cl(), OstVector_cl(),
                                       identity));
  // The square of class 5 at 0 and the triangle of class 2 at 0.5 both pass through this box, yet
  // neither counts as an overlap.
  EXPECT_FALSE(manager.OverlapBoxMeshes(reportInfos, 1, OstVector_cl(-1, -1, -1),
                                        OstVector_cl(1, 1, 1), OstVector_cl(), OstVector_cl(),
                                        identity));
  // This box spans z from 1 to 2 and so lies wholly above the steps at 0.
  EXPECT_FALSE(manager.OverlapBoxMeshes(stepInfos, 1, OstVector_cl(-1, -1, 1),
                                        OstVector_cl(1, 1, 2), OstVector_cl(), OstVector_cl(),
                                        identity));
  // Starts at a value that is none of the results, so the -1 shows that the query wrote it.
  int attribute = 99;
  EXPECT_EQ(manager.OverlapCapsuleMeshes(stepInfos, 1, OstVector_cl(), identity, 1, 2, attribute,
                                         OstVector_cl(), OstVector_cl()),
            0u);
  EXPECT_EQ(attribute, -1);
  // The capsule query takes the opposite view to the box query: it passes over the steps and
  // answers for the report mesh.
  EXPECT_EQ(manager.OverlapCapsuleMeshes(reportInfos, 1, OstVector_cl(), identity, 1, 2, attribute,
                                         OstVector_cl(), OstVector_cl()),
            2u);
  EXPECT_EQ(attribute, 5);
  // With a count of 0 no info is consulted, although the array holds one.
  EXPECT_EQ(manager.OverlapCapsuleMeshes(reportInfos, 0, OstVector_cl(), identity, 1, 2, attribute,
                                         OstVector_cl(), OstVector_cl()),
            0u);
  // Inside a closed mesh with nothing in reach: no overlap, no inside test.
  PHTriMesh room;
  room.Init(12, "room", false, nullptr);
  AddCube(room, 10);
  PHCollisionObject sensor;
  sensor.SetCollisionMode(PHCollision::kNoResponse);
  PHCollisionInfo inRoom;
  inRoom.mesh = &room;
  inRoom.partnerCollisionObject = &sensor;
  PHCollisionInfo* roomInfos[] = {&inRoom};
  EXPECT_FALSE(manager.OverlapBoxMeshes(roomInfos, 1, OstVector_cl(-1, -1, -1),
                                        OstVector_cl(1, 1, 1), OstVector_cl(), OstVector_cl(),
                                        identity));
  // Colliding a geometry inside a sensor would mark it; an overlap query leaves the mark alone.
  EXPECT_FALSE(inRoom.touched);
}

TEST(PHCollisionManager, RaysPassThroughTheClassesTheFilterSkips) {
  PHCollisionManager manager;
  PHTriMesh mesh;
  mesh.Init(6, "layers", true, nullptr);
  mesh.SetAttributeMode(PHTriMesh::kSurfaceClasses);
  AddSquare(mesh, 3, 10, 1);
  AddSquare(mesh, 2, 10, 2);
  AddSquare(mesh, 1, 10, 0);
  PHTraceTriangle triangle;
  OstVector_cl hit;
  float distance = 0.0f;
  int attribute = 0;
  const OstVector_cl from(1, 1, 10), to(1, 1, -10);
  // The defaults 0, 1, 0: class 1 is passed, class 2 hit first.
  ASSERT_TRUE(manager.RayCastMesh(from, to, &mesh, nullptr, triangle, hit, distance, attribute));
  EXPECT_FLOAT_EQ(hit.z, 2.0f);
  // The distance is squared: from z = 10 to the hit at z = 2 is 8, and 8 * 8 = 64.
  EXPECT_FLOAT_EQ(distance, 64.0f);
  EXPECT_EQ(attribute, 2);
  EXPECT_FLOAT_EQ(triangle.plane.normal.z, 1.0f);
  // The first flag passes over class 2 and the second over class 1, so the ray goes on to the
  // class 0 square at z = 1.
  manager.SetRayFilter(true, true, false);
  ASSERT_TRUE(manager.RayCastMesh(from, to, &mesh, nullptr, triangle, hit, distance, attribute));
  EXPECT_FLOAT_EQ(hit.z, 1.0f);
  EXPECT_EQ(attribute, 0);
  // From below every face is a back face.
  EXPECT_FALSE(manager.RayCastMesh(to, from, &mesh, nullptr, triangle, hit, distance, attribute));
  // A miss also writes the attribute, replacing the 0 left by the hit before.
  EXPECT_EQ(attribute, -1);
  // A placed mesh answers in world frame.
  PHMeshPlacement placement;
  placement.position = OstVector_cl(0, 0, 100);
  // With no class skipped, the top square of class 1 stops the ray at 3 + 100 = 103. The filter
  // set above would otherwise still hold.
  manager.SetRayFilter(false, false, false);
  ASSERT_TRUE(manager.RayCastMesh(OstVector_cl(1, 1, 110), OstVector_cl(1, 1, 90), &mesh,
                                  &placement, triangle, hit, distance, attribute));
  EXPECT_FLOAT_EQ(hit.z, 103.0f);
  EXPECT_FLOAT_EQ(triangle.corners[0].z, 103.0f);
}

}  // namespace
