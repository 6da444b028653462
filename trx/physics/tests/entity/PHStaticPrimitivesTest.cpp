// The engine's static primitives as the world's static mesh, through a
// source of hand-made polygons and triangle arrays.
#include <gtest/gtest.h>

#include <vector>

#include "ostra71/math/OstBoundingBox.h"
#include "physics/entity/PHStaticPrimitives.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/grid/PHObjectGrid.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"

namespace {

// Primitives 1 .. n: polygons and triangle arrays, each collidable unless
// told otherwise.
class FakePrimitives final : public PHPrimitiveSource {
 public:
  // Owns the numbers behind one primitive. The polygon and array members only point into these
  // vectors and are filled in when a getter asks for them.
  struct Primitive {
    int type = OST_COLMESH_POLYGON;
    int flags = 1;
    std::vector<float> vertices;
    std::vector<int> indices;
    std::vector<float> normals;
    OstVector_cl normal{0, 0, 1};
    uint32_t sides = 0;  // bit 0: double-sided
    // Taken off the reported vertex count without removing any vertex, so that an otherwise valid
    // index lies past the end.
    int extraVertices = 0;
    OstCollisionMeshPolygon_t polygon{};
    OstCollisionMeshTriangleArray_t array{};
  };
  // Held by value, so adding a primitive can move the others. The reference Polygon or Triangles
  // returns is good only until the next one is added.
  std::vector<Primitive> primitives;

  // A polygon of the corners (x, y at height 0), facing the normal.
  Primitive& Polygon(const std::vector<float>& xy, bool doubleSided,
                     OstVector_cl normal = OstVector_cl(0, 0, 1)) {
    Primitive p;
    // Takes the floats in pairs and numbers the corners in order: the quad's eight floats give
    // four vertices and the indices 0, 1, 2, 3.
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
      p.vertices.insert(p.vertices.end(), {xy[i], xy[i + 1], 0.0f});
      p.indices.push_back(static_cast<int>(i / 2));
    }
    p.normal = normal;
    p.sides = doubleSided ? 1u : 0u;
    primitives.push_back(p);
    return primitives.back();
  }
  // A triangle array of the triangles (nine floats each) with their normals.
  Primitive& Triangles(const std::vector<float>& corners, const std::vector<float>& normals,
                       bool doubleSided) {
    Primitive p;
    p.type = OST_COLMESH_TRIANGLES;
    p.vertices = corners;
    p.normals = normals;
    p.sides = doubleSided ? 1u : 0u;
    primitives.push_back(p);
    return primitives.back();
  }

  int GetNumOfPrimitives() override { return static_cast<int>(primitives.size()); }
  int GetPrimitiveCollisionFlags(int i) override { return At(i) ? At(i)->flags : 0; }
  int GetPrimitiveColMeshType(int i) override { return At(i) ? At(i)->type : 0; }
  const OstCollisionMeshPolygon_t* GetCollisionMeshPolygon(int i) override {
    Primitive* p = At(i);
    if (!p || p->type != OST_COLMESH_POLYGON) return nullptr;
    // Filled anew on each call, because the vectors may have moved or been edited since the last
    // one. The 12 is the step between vertices in bytes, three floats.
    p->polygon = {p->vertices.data(),
                  12,
                  static_cast<int>(p->vertices.size() / 3) - p->extraVertices,
                  p->indices.data(),
                  static_cast<int>(p->indices.size()),
                  p->normal,
                  p->sides};
    return &p->polygon;
  }
  const OstCollisionMeshTriangleArray_t* GetCollisionMeshTriangleArray(int i) override {
    Primitive* p = At(i);
    if (!p || p->type != OST_COLMESH_TRIANGLES) return nullptr;
    // A step of 36 bytes covers a whole triangle of nine floats, and the normals step by 12 bytes,
    // one normal for each triangle.
    p->array = {p->vertices.data(), 36, static_cast<int>(p->vertices.size() / 9),
                p->normals.data(),  12, p->sides};
    return &p->array;
  }

 private:
  // Turns a number counted from 1 into an index. Outside 1 to n it gives null, which the getters
  // pass on as 0 or a null pointer.
  Primitive* At(int i) {
    return i >= 1 && i <= static_cast<int>(primitives.size()) ? &primitives[i - 1] : nullptr;
  }
};

// Both outlines run anticlockwise seen from above, matching the upward default normal. A fan over
// n corners has n - 2 triangles: two for the quad, three for the pentagon.
const std::vector<float> kQuad = {0, 0, 10, 0, 10, 10, 0, 10};
const std::vector<float> kPentagon = {0, 0, 10, 0, 12, 6, 5, 10, -2, 6};

// The world's fill through the fake source.
struct Filler {
  // The callbacks are plain functions and the tests register them with a null user pointer, so the
  // source reaches them through this static. A test has to set it before it builds a mesh.
  static FakePrimitives* source;
  static int Count(void*) { return CountStaticWorldTriangles(*source); }
  // Count takes in the whole source while Fill keeps to the bounds, so fewer triangles may arrive
  // than were announced. What the mesh had no room for is kept in refused.
  static void Fill(void*, const OstVector_cl bounds[2], PHTriMesh* mesh) {
    const PHPrimitiveBox box = PHPrimitiveBox::Around(bounds[0], bounds[1]);
    refused = AddStaticWorldTriangles(*mesh, &box, *source);
  }
  static int refused;
};
FakePrimitives* Filler::source = nullptr;
int Filler::refused = 0;

OstBoundingBox_cl Bounds(float half) {
  return OstBoundingBox_cl(-half, -half, -half, half, half, half);
}

}  // namespace

TEST(PHStaticPrimitives, PolygonsCountTheirFansAndDoubleSidedOnesTwice) {
  struct Case {
    const std::vector<float>* polygon;
    bool doubleSided;
    int triangles;
  };
  for (const Case& c : {Case{&kQuad, false, 2}, Case{&kQuad, true, 4}, Case{&kPentagon, false, 3},
                        Case{&kPentagon, true, 6}}) {
    FakePrimitives source;
    source.Polygon(*c.polygon, c.doubleSided);
    // Not collidable, or of another kind: nothing.
    source.Polygon(kQuad, true).flags = 0;
    source.Polygon(kQuad, true).type = 3;
    EXPECT_EQ(CountStaticWorldTriangles(source), c.triangles);
    PHTriMesh mesh;
    // The mesh gets exactly the counted room, so a result of 0 refused below shows that counting
    // and filling agree. The third argument turns the triangle attributes on.
    mesh.Init(c.triangles, "static", true, nullptr);
    EXPECT_EQ(AddStaticWorldTriangles(mesh, nullptr, source), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), c.triangles);
    for (int t = 0; t < mesh.GetTriangleCount(); ++t) EXPECT_EQ(mesh.GetTriangleAttribute(t), 1);
  }
}

// The first triangle is wound against its normal and must be turned, the second already agrees
// with its own and must stay as it is. The plane is worked out again from the stored corners to
// confirm the turn.
TEST(PHStaticPrimitives, ATriangleAgainstItsNormalHasItsFirstAndLastCornersExchanged) {
  FakePrimitives source;
  // Wound clockwise seen from above, but facing up.
  source.Triangles({0, 0, 0, 0, 10, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0, 20, 10, 0}, {0, 0, 1, 0, 0, 1},
                   false);
  PHTriMesh mesh;
  mesh.Init(2, "static", false, nullptr);
  EXPECT_EQ(AddTrianglePrimitiveTriangles(1, mesh, source), 2);
  OstVector_cl first[3], second[3];
  ASSERT_TRUE(mesh.GetTriangle(0, first));
  ASSERT_TRUE(mesh.GetTriangle(1, second));
  EXPECT_EQ(first[0].x, 10.0f);  // (0,0) (0,10) (10,0) became (10,0) (0,10) (0,0)
  EXPECT_EQ(first[2].y, 0.0f);
  EXPECT_GT(TrianglePlane(first[0], first[1], first[2]).normal.z, 0.99f);
  EXPECT_EQ(second[0].x, 20.0f);  // already facing up
  // Attributes were turned off in Init, so the mesh answers -1 instead of the primitive's number
  // 1.
  EXPECT_EQ(mesh.GetTriangleAttribute(0), -1);
}

// Four corners allow the indices 0 to 3. The second polygon's -1 and the third's 3 each spoil just
// one triangle of a fan from the first corner, yet the whole polygon is refused.
TEST(PHStaticPrimitives, AnIndexOutsideThePolygonsVerticesAddsNothing) {
  FakePrimitives source;
  source.Polygon(kQuad, false).indices[2] = 4;
  source.Polygon(kQuad, false).indices[1] = -1;
  source.Polygon(kQuad, false).extraVertices = 1;  // index 3 is past the count
  PHTriMesh mesh;
  // Room for three quads of two triangles, so the zeros below cannot come from a full mesh.
  mesh.Init(6, "static", true, nullptr);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(AddPolygonPrimitiveTriangles(i, mesh, source), 0);
  EXPECT_EQ(mesh.GetTriangleCount(), 0);
}

// The point is about 3.2 from the corner (-2, 6, 0) and more than 7 from the others. The pentagon
// lies flat at height 0, which gives an upward plane with distance 0.
TEST(PHStaticPrimitives, TheNearestTriangleIsTheOneWithTheNearestCorner) {
  FakePrimitives source;
  source.Polygon(kPentagon, false);
  OstVector_cl normal;
  PHPlane plane;
  ASSERT_TRUE(NearestPrimitiveTriangle(1, OstVector_cl(-2, 7, 3), normal, plane, source));
  EXPECT_EQ(normal.z, 1.0f);
  EXPECT_NEAR(plane.normal.z, 1.0f, 1e-6f);
  EXPECT_NEAR(plane.d, 0.0f, 1e-6f);
  // The source holds one primitive, so number 2 does not exist and the search reports failure.
  EXPECT_FALSE(NearestPrimitiveTriangle(2, OstVector_cl(), normal, plane, source));
}

TEST(PHStaticPrimitives, TheWorldBuildsItsStaticMeshFromTheLevel) {
  FakePrimitives source;
  source.Polygon(kQuad, true);
  source.Triangles({0, 0, 5, 10, 0, 5, 0, 10, 5}, {0, 0, 1}, false);
  // Beyond the bounds: left out.
  source.Triangles({900, 900, 0, 910, 900, 0, 900, 910, 0}, {0, 0, 1}, false);
  Filler::source = &source;
  PHSimWorld world;
  world.SetGridCellSize(64.0f);
  world.SetStaticMeshCallback(&Filler::Fill, nullptr, &Filler::Count);
  const OstBoundingBox_cl bounds = Bounds(100.0f);
  world.BuildCollisionMesh(true, &bounds);
  PHTriMesh* mesh = world.GetStaticMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_STREQ(mesh->GetName().GetText(), "*PHWorld Collision Mesh*");
  // The count ignores the bounds: four from the double-sided quad and one from each triangle
  // array, the far one included.
  EXPECT_EQ(mesh->GetExpectedTriangleCount(), 6);
  // Fewer came than counted: welded as they are.
  EXPECT_EQ(mesh->GetTriangleCount(), 5);
  EXPECT_TRUE(mesh->IsWelded());
  EXPECT_NE(mesh->GetSearchModel(), nullptr);
  EXPECT_TRUE(world.IsStaticMeshBuilt());
  EXPECT_TRUE(world.AreBoundsSet());
  EXPECT_EQ(mesh->GetTriangleAttribute(0), 1);
  // The quad's four triangles come first with number 1, so the fifth belongs to primitive 2.
  EXPECT_EQ(mesh->GetTriangleAttribute(4), 2);
  PHTraceResult hit;
  // The point (2, 2) lies inside the triangle at height 5 and above the quad at height 0. Coming
  // down from 20, the trace must report the upper one.
  EXPECT_TRUE(world.TraceLine(OstVector_cl(2, 2, 20), OstVector_cl(2, 2, -20), 0, &hit));
  EXPECT_EQ(hit.hitPoint.z, 5.0f);

  // Without bounds the world keeps them and makes its grid anew.
  world.SetGridCellSize(50.0f);
  // Asks for no static mesh, which drops the one built before. The cell size of 50 only shows in
  // the grid because the grid is laid out again.
  world.BuildCollisionMesh(false, nullptr);
  EXPECT_EQ(world.GetStaticMesh(), nullptr);
  EXPECT_FALSE(world.IsStaticMeshBuilt());
  EXPECT_TRUE(world.AreBoundsSet());
  EXPECT_EQ(world.GetWorldMin().x, -100.0f);
  EXPECT_EQ(world.GetWorldMax().z, 100.0f);
  EXPECT_EQ(world.GetGrid().GetColumns(), 5);  // 200 / 50 + 1
}

// The count is fixed at 2, enough for the quad alone. The double-sided pentagon brings 3 * 2 = 6
// more, all of which are refused while the quad's two stay.
TEST(PHStaticPrimitives, MoreTrianglesThanCountedAreRefused) {
  FakePrimitives source;
  source.Polygon(kQuad, false);
  Filler::source = &source;
  PHSimWorld world;
  world.SetGridCellSize(64.0f);
  struct Growing {
    static int Count(void*) { return 2; }
  };
  // The level grows between counting and filling.
  source.Polygon(kPentagon, true);
  world.SetStaticMeshCallback(&Filler::Fill, nullptr, &Growing::Count);
  const OstBoundingBox_cl bounds = Bounds(100.0f);
  world.BuildCollisionMesh(true, &bounds);
  ASSERT_NE(world.GetStaticMesh(), nullptr);
  EXPECT_EQ(world.GetStaticMesh()->GetTriangleCount(), 2);
  EXPECT_EQ(Filler::refused, 6);
}

// The source would yield two triangles, so the count of 1 at the end shows that neither the
// rebuilds nor the clearing touched the external mesh.
TEST(PHStaticPrimitives, AnExternalStaticMeshStaysThroughRebuilds) {
  FakePrimitives source;
  source.Polygon(kQuad, false);
  Filler::source = &source;
  PHSimWorld world;
  world.SetStaticMeshCallback(&Filler::Fill, nullptr, &Filler::Count);
  PHTriMesh external;
  external.Init(1, "kept", false, nullptr);
  external.AddTriangle(OstVector_cl(0, 0, 0), OstVector_cl(1, 0, 0), OstVector_cl(0, 1, 0), 0);
  external.SetExternal(true);
  world.SetStaticMesh(&external, true);
  const OstBoundingBox_cl bounds = Bounds(100.0f);
  for (int i = 0; i < 2; ++i) {
    world.BuildCollisionMesh(true, &bounds);
    EXPECT_EQ(world.GetStaticMesh(), &external);
  }
  world.Clear();
  EXPECT_EQ(world.GetStaticMesh(), &external);
  EXPECT_EQ(external.GetTriangleCount(), 1);
  // The mesh is declared after the world and is destroyed before it, so the world has to let go of
  // it first.
  world.SetStaticMesh(nullptr, false);
}

// Clearing drops the built mesh together with the built flag and the bounds, which is why the
// second build passes the bounds again.
TEST(PHStaticPrimitives, AMeshTheWorldBuiltGoesWithClearingOrReplacing) {
  FakePrimitives source;
  source.Polygon(kQuad, false);
  Filler::source = &source;
  PHSimWorld world;
  world.SetStaticMeshCallback(&Filler::Fill, nullptr, &Filler::Count);
  const OstBoundingBox_cl bounds = Bounds(100.0f);
  world.BuildCollisionMesh(true, &bounds);
  ASSERT_NE(world.GetStaticMesh(), nullptr);
  world.Clear();
  EXPECT_EQ(world.GetStaticMesh(), nullptr);
  EXPECT_FALSE(world.IsStaticMeshBuilt());
  EXPECT_FALSE(world.AreBoundsSet());
  // Replaced by one from elsewhere, the built one is given back; the other
  // is only forgotten by clearing, never deleted.
  world.BuildCollisionMesh(true, &bounds);
  // A local mesh, so deleting it would be an error. Clearing also makes the world forget it before
  // it goes out of scope.
  PHTriMesh other;
  world.SetStaticMesh(&other, false);
  EXPECT_EQ(world.GetStaticMesh(), &other);
  world.Clear();
  EXPECT_EQ(world.GetStaticMesh(), nullptr);
}
