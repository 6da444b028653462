/*
 * Tests triangle meshes from filling to searching. A mesh is initialised, given its triangles and
 * welded into shared vertices, or it fetches triangles through callbacks, as the terrain mesh
 * does. The tree tests compare each query with a plain loop that uses the tree's own exact
 * triangle tests, so they check that the search misses and adds nothing, not the exact tests
 * themselves. The last group covers the world's part: use counts, lookup by name, the static mesh
 * with its tree, and choosing the deepest contact.
 */
#include "physics/mesh/PHTriMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "baselib/core/BLError.h"
#include "baselib_test/LogCapture.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/mesh/PHMeshTree.h"
#include "physics/mesh/PHTerrainMesh.h"
#include "physics/world/PHSimWorld.h"

namespace {

// The corners of a 10 x 10 square in z = 0. The triangles ABC and CBD share the edge from B to C.
const OstVector_cl kQuadA(0, 0, 0), kQuadB(10, 0, 0), kQuadC(0, 10, 0), kQuadD(10, 10, 0);

TEST(PHTriMesh, TwoTrianglesSharingAnEdgeWeldToFourVertices) {
  PHTriMesh mesh;
  // The count tells how many triangles to expect, and the add that reaches it welds the mesh
  // without a call to Finish.
  mesh.Init(2, "quad", false, nullptr);
  mesh.AddTriangle(kQuadA, kQuadB, kQuadC, 0);
  EXPECT_FALSE(mesh.IsWelded());
  mesh.AddTriangle(kQuadC, kQuadB, kQuadD, 0);
  ASSERT_TRUE(mesh.IsWelded());
  // Six corners were added; B and C each occur twice and merge, which leaves four.
  EXPECT_EQ(mesh.GetVertexCount(), 4);
  EXPECT_EQ(mesh.GetVertexIndex(0, 1), mesh.GetVertexIndex(1, 1));  // B
  EXPECT_EQ(mesh.GetVertexIndex(0, 2), mesh.GetVertexIndex(1, 0));  // C
  EXPECT_NE(mesh.GetVertexIndex(0, 0), mesh.GetVertexIndex(1, 2));
  EXPECT_FLOAT_EQ(mesh.GetVertex(1, 2)->x, 10.0f);
  EXPECT_EQ(mesh.GetTriangleAttribute(0), -1);  // no attributes stored
  OstVector_cl lo, hi;
  ASSERT_TRUE(mesh.GetBounds(lo, hi));
  EXPECT_FLOAT_EQ(hi.y, 10.0f);
}

TEST(PHTriMesh, AMeshGivenFewerTrianglesIsWeldedByFinish) {
  PHTriMesh mesh;
  mesh.Init(3, "short", true, nullptr);
  mesh.AddTriangle(kQuadA, kQuadB, kQuadC, 4);
  mesh.AddTriangle(kQuadC, kQuadB, kQuadD, 5);
  EXPECT_FALSE(mesh.IsWelded());
  // Until the weld each triangle keeps its own three corners, so two triangles count as six
  // vertices.
  EXPECT_EQ(mesh.GetVertexCount(), 6);
  // The added corners answer before the weld.
  EXPECT_FLOAT_EQ(mesh.GetVertex(1, 2)->y, 10.0f);
  mesh.Finish();
  EXPECT_TRUE(mesh.IsWelded());
  EXPECT_EQ(mesh.GetVertexCount(), 4);
  EXPECT_EQ(mesh.GetTriangleAttribute(1), 5);
  // Three triangles were expected but two were added: the valid range follows the added ones, and
  // an index past it gives null.
  EXPECT_EQ(mesh.GetVertex(2, 0), nullptr);
}

TEST(PHTriMesh, AnAddPastTheExpectedCountThrowsAndChangesNothing) {
  PHTriMesh mesh;
  mesh.Init(1, "one", false, nullptr);
  mesh.AddTriangle(kQuadA, kQuadB, kQuadC, 0);
  // Caught by hand rather than with EXPECT_THROW, because the error's code is checked too.
  try {
    mesh.AddTriangle(kQuadC, kQuadB, kQuadD, 0);
    FAIL() << "no error";
  } catch (const BLError& error) {
    EXPECT_EQ(error.GetCode(), 2);
  }
  EXPECT_EQ(mesh.GetTriangleCount(), 1);
  EXPECT_EQ(mesh.GetVertexCount(), 3);
  // With an expected count of 0 the very first triangle is already one too many.
  PHTriMesh empty;
  empty.Init(0, "none", false, nullptr);
  EXPECT_THROW(empty.AddTriangle(kQuadA, kQuadB, kQuadC, 0), BLError);
}

TEST(PHTriMesh, ATriangleWithACornerThatIsNoNumberIsLeftOut) {
  test_support::LogCapture log;
  PHTriMesh mesh;
  mesh.Init(3, "damaged", false, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The return value tells the caller that the triangle was left out; a NaN and an infinity are
  // refused alike.
  EXPECT_FALSE(mesh.AddTriangle(kQuadA, OstVector_cl(nan, 0, 0), kQuadC, 0));
  EXPECT_FALSE(mesh.AddTriangle(kQuadA, kQuadB, OstVector_cl(0, inf, 0), 0));
  EXPECT_TRUE(mesh.AddTriangle(kQuadA, kQuadB, kQuadC, 0));
  // Needed here because refused triangles do not count: one of the three expected was stored, so
  // the mesh has not welded itself.
  mesh.Finish();
  EXPECT_EQ(mesh.GetRefusedTriangleCount(), 2);
  EXPECT_EQ(mesh.GetTriangleCount(), 1);
  EXPECT_EQ(mesh.GetVertexCount(), 3);
  OstVector_cl lo, hi;
  mesh.GetBounds(lo, hi);
  // The infinite corner had no part in the bounds, which still end at 10.
  EXPECT_FLOAT_EQ(hi.x, 10.0f);
  const std::string text = log.Text();
  const auto first = text.find("?PHTriMesh damaged:");
  ASSERT_NE(first, std::string::npos);
  // Two triangles were refused, but the mesh reports it a single time.
  EXPECT_EQ(text.find("?PHTriMesh damaged:", first + 1), std::string::npos);  // once
}

TEST(PHTriMesh, StepTrianglesAreMarkedOnlyInClassMode) {
  PHTriMesh classes, materials;
  classes.Init(1, "classes", true, nullptr);
  // Set before the triangle is added. In this mode the attribute 6 marks a step, while the mesh
  // below, left in its default mode, takes the same 6 without marking anything.
  classes.SetAttributeMode(PHTriMesh::kSurfaceClasses);
  classes.AddTriangle(kQuadA, kQuadB, kQuadC, 6);
  EXPECT_TRUE(classes.HoldsStepTriangles());
  materials.Init(1, "materials", true, nullptr);
  materials.AddTriangle(kQuadA, kQuadB, kQuadC, 6);
  EXPECT_FALSE(materials.HoldsStepTriangles());
}

TEST(PHTriMesh, AGeometryBoxGivesTwelveTrianglesAndEightVertices) {
  PHPhysicsObject object;
  auto* body = new PHRigidBody();
  auto* box = new PHGeomBox();
  box->SetSize(2, 2, 2);
  body->AddGeom(box);
  object.AddBody(body);
  PHTriMesh mesh;
  // Given an object, Init takes the triangles from its geometry and the count of 99 has no effect:
  // six faces of two triangles make 12. Init also welds them, so no Finish follows.
  mesh.Init(99, "box", false, &object);
  EXPECT_EQ(mesh.GetTriangleCount(), 12);
  ASSERT_TRUE(mesh.IsWelded());
  ASSERT_EQ(mesh.GetVertexCount(), 8);
  for (int t = 0; t < 12; ++t)
    for (int k = 0; k < 3; ++k) {
      const OstVector_cl* v = mesh.GetVertex(t, k);
      // A box of size 2 about the origin has each corner at plus or minus 1 on every axis.
      EXPECT_FLOAT_EQ(std::fabs(v->x), 1.0f);
      EXPECT_FLOAT_EQ(std::fabs(v->y), 1.0f);
      EXPECT_FLOAT_EQ(std::fabs(v->z), 1.0f);
    }
}

// A callback mesh over a fixed list: triangle t is a unit triangle at x = t.
struct ListSource {
  // Query hands out a pointer into this vector, so it must not change while a caller still reads
  // the list.
  std::vector<int> reported;
  static void Triangle(void*, int t, OstVector_cl out[3]) {
    out[0] = OstVector_cl(t, 0, 0);
    out[1] = OstVector_cl(t + 1.0f, 0, 0);
    out[2] = OstVector_cl(t, 1, 0);
  }
  // The callback is a plain function, so the source object comes back through the user pointer.
  static void Query(void* user, const void*, const int*& list, int& count) {
    auto* self = static_cast<ListSource*>(user);
    list = self->reported.data();
    count = static_cast<int>(self->reported.size());
  }
};

TEST(PHTriMesh, ACallbackMeshTrustsNeitherTheCountNorTheIndicesItIsGiven) {
  ListSource source;
  // Reported in falling order, from 599 down to 0, so that the sorted result below must be the
  // mesh's own work.
  for (int i = 0; i < 600; ++i) source.reported.push_back(599 - i);
  source.reported[0] = -4;
  source.reported[1] = 100000;
  PHTriMesh mesh;
  mesh.Init(0, "callback", false, nullptr);
  // Valid indices are 0 to 999, which puts both -4 and 100000 outside the mesh.
  mesh.SetTriangleCallback(ListSource::Triangle, &source, 1000);
  mesh.SetQueryCallback(ListSource::Query, &source);
  OstVector_cl lo, hi;
  // A callback mesh stores no corners, so it has neither bounds nor vertices of its own.
  EXPECT_FALSE(mesh.GetBounds(lo, hi));
  EXPECT_EQ(mesh.GetVertexCount(), 0);
  const int* list = nullptr;
  int count = 0;
  // Mode 0: the first 512 reported, minus the two outside the mesh.
  EXPECT_EQ(mesh.QueryBox(nullptr, list, count, 0, lo, hi, OstMatrix3x3_cl()), 510);
  EXPECT_EQ(count, 510);
  EXPECT_TRUE(std::is_sorted(list, list + count));
  EXPECT_EQ(list[0], 88);  // 599 - 511
  // Mode 1 keeps the triangles under the box (twice its size).
  mesh.QueryBox(nullptr, list, count, 1, OstVector_cl(500, 0, -1), OstVector_cl(501, 1, 1),
                OstMatrix3x3_cl());
  // An assertion, because the lines below read the first and last entries of the list.
  ASSERT_GT(count, 0);
  EXPECT_GE(list[0], 498);
  EXPECT_LE(list[count - 1], 502);
}

// The scene's terrain as the world asks for it.
struct FakeTerrain : PHTerrainSource {
  // Owns the indices handed out by the last query; the next query overwrites them, so a caller may
  // not keep the list across queries.
  std::vector<int> under;
  bool GetTerrainTriangle(int triangle, float corners[9]) const override {
    const float x = static_cast<float>(triangle) * 10.0f;
    // Triangle t covers x from 10t to 10t + 10, which makes the expected indices easy to work out.
    const float c[9] = {x, 0, 0, x + 10, 0, 0, x, 10, 0};
    std::copy(c, c + 9, corners);
    return true;
  }
  void QueryTerrainTriangles(const float boxMin[3], const float boxMax[3], const int*& list,
                             int& count) override {
    under.clear();
    for (int t = 0; t < 1000; ++t)
      if (t * 10.0f + 10 >= boxMin[0] && t * 10.0f <= boxMax[0]) under.push_back(t);
    list = under.data();
    count = static_cast<int>(under.size());
  }
};

TEST(PHTriMesh, TheTerrainMeshAnswersWithTheScenesTriangles) {
  PHSimWorld world;
  FakeTerrain terrain;
  EXPECT_EQ(world.GetTerrainMesh(), nullptr);
  world.CreateTerrainMesh();
  ASSERT_NE(world.GetTerrainMesh(), nullptr);
  // The mesh can exist before its source does; until then it has no triangles.
  EXPECT_EQ(world.GetTerrainMesh()->GetTriangleCount(), 0);
  world.SetTerrainSource(&terrain, 1000);
  PHTriMesh* mesh = world.GetTerrainMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->IsCallbackMesh());
  EXPECT_EQ(mesh->GetTriangleCount(), 1000);
  // Minimum x, y, z, then maximum x, y, z. From x = 25 to 35 the box meets triangle 2 (20 to 30)
  // and triangle 3 (30 to 40).
  const float region[6] = {25, 0, -1, 35, 5, 1};
  const int* list = nullptr;
  int count = 0;
  mesh->QueryBox(region, list, count, 0, OstVector_cl(), OstVector_cl(), OstMatrix3x3_cl());
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 3);
  EXPECT_FLOAT_EQ(mesh->GetVertex(3, 1)->x, 40.0f);
  // A source that reports 600 is read up to 512.
  const float wide[6] = {0, 0, -1, 5995, 5, 1};
  mesh->QueryBox(wide, list, count, 0, OstVector_cl(), OstVector_cl(), OstMatrix3x3_cl());
  // The box ends at 5995 and triangle 599 starts at 5990, so the source lists 0 to 599; the mesh
  // then stops reading at 512.
  EXPECT_EQ(terrain.under.size(), 600u);
  EXPECT_EQ(count, 512);
  // Without the source the mesh has no triangles and asks nobody.
  world.SetTerrainSource(nullptr, 0);
  // The mesh pointer fetched earlier stays valid: taking the source away empties the mesh but does
  // not replace it.
  EXPECT_EQ(mesh->GetTriangleCount(), 0);
  EXPECT_EQ(mesh->QueryBox(wide, list, count, 0, OstVector_cl(), OstVector_cl(), OstMatrix3x3_cl()),
            0);
  world.DropTerrainMesh();
  EXPECT_EQ(world.GetTerrainMesh(), nullptr);
}

// Random triangles in a cube, with some degenerate ones and shared edges.
void FillRandomMesh(PHTriMesh& mesh, int count, std::mt19937& random) {
  std::uniform_real_distribution<float> place(-240.0f, 240.0f), size(-15.0f, 15.0f);
  // The count equals the number of adds below, so the last one welds the mesh and it is ready for
  // a tree.
  mesh.Init(count, "random", false, nullptr);
  for (int t = 0; t < count; ++t) {
    const OstVector_cl a(place(random), place(random), place(random));
    OstVector_cl b = a + OstVector_cl(size(random), size(random), size(random));
    OstVector_cl c = a + OstVector_cl(size(random), size(random), size(random));
    // Triangles without area have no usable normal, and the tree must still list them as the loop
    // does. For t = 0 both lines apply, and the second leaves a point.
    if (t % 97 == 0) c = b;       // a line
    if (t % 101 == 0) b = c = a;  // a point
    mesh.AddTriangle(a, b, c, 0);
  }
}

// The reference: every triangle through the exact test, after a cheap
// reject of triangles whose box lies more than a unit from the query's box
// (no exact test can pass those), which keeps the loop affordable.
struct Reference {
  // Triangle t has its three corners at t * 3 onwards; lo and hi hold one box per triangle.
  std::vector<OstVector_cl> corners;
  std::vector<OstVector_cl> lo, hi;
  explicit Reference(PHTriMesh& mesh) {
    const int count = mesh.GetTriangleCount();
    corners.resize(static_cast<size_t>(count) * 3);
    for (int t = 0; t < count; ++t) {
      mesh.GetTriangle(t, &corners[t * 3]);
      OstVector_cl a, b;
      BoundsOfTriangle(corners[t * 3], corners[t * 3 + 1], corners[t * 3 + 2], a, b);
      lo.push_back(a - OstVector_cl(1, 1, 1));
      hi.push_back(b + OstVector_cl(1, 1, 1));
    }
  }
  // The test receives the three corners and the triangle's index. Indices come out in rising
  // order, and since the results are compared as whole vectors, the tree has to list them in the
  // same order.
  template <class Test>
  std::vector<int> Loop(const OstVector_cl& queryLo, const OstVector_cl& queryHi,
                        const Test& test) const {
    std::vector<int> out;
    for (int t = 0; t < static_cast<int>(lo.size()); ++t)
      if (OverlapBounds(lo[t], hi[t], queryLo, queryHi) && test(&corners[t * 3], t))
        out.push_back(t);
    return out;
  }
};

// Lower and Upper work axis by axis, so together they give the box round a segment whichever way
// it runs.
OstVector_cl Lower(const OstVector_cl& a, const OstVector_cl& b) {
  return OstVector_cl(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}
OstVector_cl Upper(const OstVector_cl& a, const OstVector_cl& b) {
  return OstVector_cl(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

TEST(PHMeshTree, QueriesListWhatALoopOverEveryTriangleLists) {
  // A fixed seed repeats the same sequence, so a failing query can be run again under the number
  // given in the trace.
  std::mt19937 random(1234);
  PHTriMesh mesh;
  FillRandomMesh(mesh, 2000, random);
  const PHMeshTree& tree = PHMeshTree::Of(mesh);
  // Comparing addresses shows that a second call returns the same tree instead of building
  // another.
  EXPECT_EQ(&PHMeshTree::Of(mesh), &tree);  // built once
  const Reference reference(mesh);
  std::uniform_real_distribution<float> place(-250.0f, 250.0f), extent(0.5f, 40.0f),
      angle(-3.1f, 3.1f);
  // Reused without being cleared: each query has to replace what the one before left, or the
  // comparison fails.
  std::vector<int> found;
  int nonEmpty = 0;
  constexpr int kQueries = 400;
  for (int q = 0; q < kQueries; ++q) {
    SCOPED_TRACE(q);
    const OstVector_cl centre(place(random), place(random), place(random));
    // The shapes take turns, so 400 queries give 100 each of boxes, spheres, capsules and
    // segments.
    switch (q % 4) {
      case 0: {
        PHOrientedBox box;
        box.centre = centre;
        // The columns of a rotation are perpendicular unit vectors, as the axes of an oriented box
        // must be.
        const OstMatrix3x3_cl turn = EulerToMatrix(angle(random), angle(random), angle(random));
        for (int k = 0; k < 3; ++k) {
          box.axes[k] = turn.GetColumn(k);
          box.half[k] = extent(random);
        }
        tree.QueryOrientedBox(box, found);
        // The box's reach along any axis is at most its half diagonal.
        const float reach = std::sqrt(box.half[0] * box.half[0] + box.half[1] * box.half[1] +
                                      box.half[2] * box.half[2]);
        const OstVector_cl r(reach, reach, reach);
        EXPECT_EQ(found, reference.Loop(centre - r, centre + r, [&box](const OstVector_cl* t, int) {
          return PHMeshTree::TouchesOrientedBox(t, box);
        }));
        break;
      }
      case 1: {
        const float radius = extent(random);
        // The loop below uses the box of one radius round the centre, which holds the whole
        // sphere, so its cheap reject cannot lose a hit.
        tree.QuerySphere(centre, radius, found);
        const OstVector_cl r(radius, radius, radius);
        EXPECT_EQ(found, reference.Loop(centre - r, centre + r, [&](const OstVector_cl* t, int) {
          return PHMeshTree::TouchesSphere(t, centre, radius);
        }));
        break;
      }
      case 2: {
        const float radius = extent(random) * 0.5f;
        const OstVector_cl end =
            centre + OstVector_cl(extent(random), -extent(random), extent(random));
        tree.QueryCapsule(centre, end, radius, found);
        const OstVector_cl r(radius, radius, radius);
        // The capsule lies within the box round its two ends grown by the radius, which is what
        // the loop is given.
        EXPECT_EQ(found, reference.Loop(Lower(centre, end) - r, Upper(centre, end) + r,
                                        [&](const OstVector_cl* t, int) {
                                          return PHMeshTree::TouchesCapsule(t, centre, end, radius);
                                        }));
        break;
      }
      default: {
        // Four times the usual extent, up to 160 units on each axis, so that a segment without
        // thickness has a fair chance of meeting triangles.
        const OstVector_cl end =
            centre + OstVector_cl(extent(random), extent(random), -extent(random)) * 4.0f;
        // Segments are queries 3, 7, 11 and so on; q / 4 counts them as 0, 1, 2, so culling is on
        // for every other one.
        const bool cull = (q / 4) % 2 == 0;
        tree.QuerySegment(centre, end, cull, nullptr, nullptr, found);
        EXPECT_EQ(found, reference.Loop(Lower(centre, end), Upper(centre, end),
                                        [&](const OstVector_cl* t, int) {
                                          return PHMeshTree::CrossesSegment(t, centre, end, cull);
                                        }));
        break;
      }
    }
    // Counted because two empty lists also compare equal; the check after the loop asks for more
    // than 40 queries with hits.
    if (!found.empty()) ++nonEmpty;
  }
  // The queries are not all empty: the comparison means something.
  EXPECT_GT(nonEmpty, kQueries / 10);
}

TEST(PHMeshTree, TheFaceFilterDropsTriangles) {
  PHTriMesh mesh;
  mesh.Init(2, "stack", false, nullptr);
  // Both triangles face +z, one at z = 0 and one at z = 5, so a segment going down meets two front
  // faces.
  mesh.AddTriangle(kQuadA, kQuadB, kQuadC, 0);
  mesh.AddTriangle(OstVector_cl(0, 0, 5), OstVector_cl(10, 0, 5), OstVector_cl(0, 10, 5), 0);
  const PHMeshTree& tree = PHMeshTree::Of(mesh);
  std::vector<int> found;
  tree.QuerySegment(OstVector_cl(1, 1, 10), OstVector_cl(1, 1, -10), false, nullptr, nullptr,
                    found);
  EXPECT_EQ(found, (std::vector<int>{0, 1}));
  // From below every face is a back face.
  tree.QuerySegment(OstVector_cl(1, 1, -10), OstVector_cl(1, 1, 10), true, nullptr, nullptr, found);
  EXPECT_TRUE(found.empty());
  // The filter returns true to keep a triangle. Refusing triangle 1, the first one met, does not
  // end the search: triangle 0 behind it is still found.
  tree.QuerySegment(
      OstVector_cl(1, 1, 10), OstVector_cl(1, 1, -10), true,
      [](void*, int triangle) { return triangle != 1; }, nullptr, found);
  EXPECT_EQ(found, (std::vector<int>{0}));
}

}  // namespace

namespace {

TEST(PHSimWorldMeshes, MeshesLiveAsLongAsTheyAreUsed) {
  PHSimWorld world;
  PHTriMesh* mesh = world.CreateTriMesh("crate", 2, true, nullptr);
  ASSERT_NE(mesh, nullptr);
  // Creating a mesh counts as its first use, held by the creator.
  EXPECT_EQ(mesh->GetUseCount(), 1);
  EXPECT_EQ(mesh->GetExpectedTriangleCount(), 2);
  EXPECT_TRUE(mesh->HasAttributes());
  mesh->AddUse();
  world.ReleaseTriMesh(mesh);
  EXPECT_EQ(mesh->GetUseCount(), 1);  // still held
  // The pointer must not be used after this line.
  world.ReleaseTriMesh(mesh);         // the last use: the world deletes it
  PHTriMesh* external = world.CreateEmptyTriMesh();
  EXPECT_TRUE(external->IsExternal());
  EXPECT_EQ(external->GetTriangleCount(), 0);
  EXPECT_TRUE(external->GetName().IsEmpty());
  // Releasing does not delete an external mesh, which is why it can still be read on the next
  // line.
  world.ReleaseTriMesh(external);  // kept: its creator keeps it
  EXPECT_TRUE(external->IsExternal());
}

TEST(PHSimWorldMeshes, MeshesAreFoundByNameWithoutLetterCaseCollisionObjectsFirst) {
  PHSimWorld world;
  PHPhysicsObject* body = world.CreatePhysicsObject();
  world.AddPhysicsObject(body);
  PHCollisionObject* wall = world.CreateCollisionObject();
  world.AddCollisionObject(wall);
  PHTriMesh* bodyMesh = world.CreateTriMesh("Wall", 0, false, nullptr);
  PHTriMesh* wallMesh = world.CreateTriMesh("wall", 0, false, nullptr);
  world.SetObjectTriMesh(body, bodyMesh);
  // The wall has no mesh yet, so the search goes on to the physics object, whose "Wall" matches
  // regardless of case.
  EXPECT_EQ(world.FindTriMeshByName("WALL"), bodyMesh);
  world.SetObjectTriMesh(wall, wallMesh);
  // One use for the creator and one for the object that carries the mesh.
  EXPECT_EQ(wallMesh->GetUseCount(), 2);
  EXPECT_EQ(world.FindTriMeshByName("WALL"), wallMesh);  // collision objects come first
  EXPECT_EQ(world.FindTriMeshByName("door"), nullptr);
  // A new mesh releases the old one: it goes at its last use.
  world.ReleaseTriMesh(wallMesh);
  // The creator's use is already gone, so taking the mesh off the wall ends the last one.
  world.SetObjectTriMesh(wall, nullptr);
  EXPECT_EQ(wall->GetTriMesh(), nullptr);
  EXPECT_EQ(world.FindTriMeshByName("wall"), bodyMesh);
  // An object the world destroys gives its use back.
  world.DestroyPhysicsObject(body);
  EXPECT_EQ(bodyMesh->GetUseCount(), 1);  // the creator's use
  // The mesh still exists, but the search goes through the objects' meshes, and no object carries
  // this one any more.
  EXPECT_EQ(world.FindTriMeshByName("wall"), nullptr);
  world.ReleaseTriMesh(bodyMesh);
}

TEST(PHSimWorldMeshes, TheStaticMeshGetsItsTreeOverItsCurrentTriangles) {
  PHSimWorld world;
  PHTriMesh* ground = world.CreateTriMesh("ground", 1, false, nullptr);
  // With false the mesh is only recorded as the static one; the tree is made when the second
  // argument is true.
  world.SetStaticMesh(ground, false);
  EXPECT_EQ(world.GetStaticMesh(), ground);
  EXPECT_FALSE(world.IsStaticMeshBuilt());
  EXPECT_EQ(ground->GetSearchModel(), nullptr);
  world.SetStaticMesh(ground, true);
  EXPECT_TRUE(world.IsStaticMeshBuilt());
  ASSERT_NE(ground->GetSearchModel(), nullptr);
  // A mesh without triangles still gets a tree, one that holds none.
  EXPECT_EQ(PHMeshTree::Of(*ground).GetTriangleCount(), 0);
  // Filled, then set again: the tree is made anew over the new triangles.
  ground->AddTriangle(OstVector_cl(0, 0, 0), OstVector_cl(10, 0, 0), OstVector_cl(0, 10, 0), 0);
  ground->Finish();
  // Setting the same mesh again rebuilds its tree. The earlier one was made over no triangles and
  // would not know the new one.
  world.SetStaticMesh(ground, true);
  EXPECT_EQ(PHMeshTree::Of(*ground).GetTriangleCount(), 1);
  // Null clears the static mesh even when a build is asked for. It comes before the release below,
  // so the world no longer refers to ground by then.
  world.SetStaticMesh(nullptr, true);
  EXPECT_EQ(world.GetStaticMesh(), nullptr);
  EXPECT_FALSE(world.IsStaticMeshBuilt());
  world.ReleaseTriMesh(ground);
}

TEST(PHSimWorldMeshes, TheDeepestContactIsTheFirstOfEqualDepths) {
  PHContact contacts[4];
  const float depths[4] = {0.1f, 0.4f, 0.4f, 0.2f};
  for (int i = 0; i < 4; ++i) contacts[i].depth = depths[i];
  // Indices 1 and 2 are equally deep at 0.4, and the earlier one wins.
  EXPECT_EQ(PHSimWorld::IndexOfDeepestContact(contacts, 4), 1);
  // Only the first count entries are looked at, so the deeper contacts behind index 0 do not
  // matter here.
  EXPECT_EQ(PHSimWorld::IndexOfDeepestContact(contacts, 1), 0);
  // Without contacts the answer is -1, which a caller has to check before using it as an index.
  EXPECT_EQ(PHSimWorld::IndexOfDeepestContact(contacts, 0), -1);
}

}  // namespace
