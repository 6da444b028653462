/*
 * Checks polygons and the lists that own them: the cached plane, flipping, copying, ray hits,
 * splitting by a plane and passing ownership on. The helpers read vertices and the plane back and
 * compare them with expected values. A plane is computed from the vertices and then kept, so the
 * order of reading and changing matters. Split hands out new polygons that the caller must delete,
 * while a list owns what is appended until it is emptied or its polygons pass to another list.
 */
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace polygon_test {

namespace {

// The vertices run counterclockwise seen from +z, so the normal is (0, 0, 1).
VPolygon UnitSquare() {
  return VPolygon(0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0);
}

// Null gives an empty vector. Otherwise the vertices are copied out, so the result doesn't depend
// on the polygon's lifetime.
std::vector<VVertex3d> VerticesOf(const VPolygon* p) {
  if (!p) return {};
  return std::vector<VVertex3d>(p->GetVertices(), p->GetVertices() + p->GetVertexCount());
}

// Order and starting vertex both count: the same ring begun at another vertex doesn't match.
void ExpectVertices(const VPolygon* p, const std::vector<VVertex3d>& expected) {
  ASSERT_NE(p, nullptr);
  const auto actual = VerticesOf(p);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].IsEqual(expected[i], 1e-9), 1)
        << "vertex " << i << ": " << actual[i].x << ", " << actual[i].y << ", " << actual[i].z;
  }
}

void ExpectPlane(VPolygon& p, double a, double b, double c, double d) {
  VPlane plane;
  p.GetPlane(plane);
  EXPECT_NEAR(plane.a, a, 1e-9);
  EXPECT_NEAR(plane.b, b, 1e-9);
  EXPECT_NEAR(plane.c, c, 1e-9);
  EXPECT_NEAR(plane.d, d, 1e-9);
}

}  // namespace

TEST(Polygon, PlaneIsCachedUntilTheVerticesChange) {
  VPolygon triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
  // This read fills the cache, which the changes below are then measured against.
  ExpectPlane(triangle, 0, 0, 1, 0);
  // SetVertex keeps the cached plane.
  triangle.SetVertex(0, VVertex3d(0.0, 0.0, 2.0));
  triangle.SetVertex(1, VVertex3d(1.0, 0.0, 2.0));
  triangle.SetVertex(2, VVertex3d(0.0, 1.0, 2.0));
  ExpectPlane(triangle, 0, 0, 1, 0);
  // Transform marks it stale.
  triangle.Transform(VMatrix4d::TransMat(VVertex3d(0.0, 0.0, 1.0)));
  // The vertices were at z = 2 and moved up by 1, so 3 shows that the plane was computed afresh
  // from them. Moving the old cached plane would have given 1.
  ExpectPlane(triangle, 0, 0, 1, 3);

  VPolygon collinear(0, 0, 0, 1, 0, 0, 2, 0, 0);
  ExpectPlane(collinear, 0, 0, 0, 0);
}

TEST(Polygon, FewerThanThreeVerticesLeaveThePlaneZero) {
  for (int count : {0.0, 1.0, 2.0}) {
    SCOPED_TRACE(count);
    const VVertex3d vertices[2] = {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}};
    VPolygon p(count, count > 0 ? vertices : nullptr);
    // Calling CalcPlane directly shows that the computation itself copes with too few vertices and
    // gives zeros, rather than relying on GetPlane to avoid it.
    p.CalcPlane();
    ExpectPlane(p, 0, 0, 0, 0);
  }
}

TEST(Polygon, FlipReversesAndFlipsBackAgain) {
  VPolygon triangle(0, 0, 0, 1, 0, 0, 0, 1, 0);
  // Reversing the vertex order also turns the normal, so the plane read afterwards must not be one
  // cached before the flip.
  triangle.Flip();
  ExpectVertices(&triangle, {{0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}});
  EXPECT_EQ(triangle.IsFlipped(), 1);
  ExpectPlane(triangle, 0, 0, -1, 0);
  triangle.Flip();
  ExpectVertices(&triangle, {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}});
  EXPECT_EQ(triangle.IsFlipped(), 0);
  ExpectPlane(triangle, 0, 0, 1, 0);
}

TEST(Polygon, CopiesOwnTheirVertices) {
  VPolygon square = UnitSquare();
  square.Flip();
  VPolygon copy(square);
  EXPECT_EQ(copy.IsFlipped(), 1);
  VPolygon assigned;
  assigned = square;
  // Assignment takes the reversed vertices but not the flipped flag, whereas the copy constructor
  // takes both. The plane checked at the end still faces down, because it follows from the vertex
  // order.
  EXPECT_EQ(assigned.IsFlipped(), 0);
  // Writing to the source after copying would show through in both copies if they shared its
  // vertex array.
  square.SetVertex(0, VVertex3d(7.0, 7.0, 7.0));
  EXPECT_NE(copy.GetVertices()[0].x, 7);
  EXPECT_NE(assigned.GetVertices()[0].x, 7);
  ExpectPlane(assigned, 0, 0, -1, 0);
}

TEST(Polygon, RayTable) {
  struct Case {
    const char* name;
    VVertex3d origin, direction;
    // Null means no limit on t.
    const double* maxT;
    int hit;
  };
  // The rays start 2 units above the square with a direction of length 1, so they hit at t = 2.
  // The limit is inclusive: 2.0 still allows the hit and 1.5 rules it out.
  const double shortLimit = 1.5;
  const double longLimit = 2.0;
  const Case cases[] = {
      {"down onto it", {0.5, 0.5, 2.0}, {0.0, 0.0, -1.0}, nullptr, 1},
      {"within maxT", {0.5, 0.5, 2.0}, {0.0, 0.0, -1.0}, &longLimit, 1},
      {"beyond maxT", {0.5, 0.5, 2.0}, {0.0, 0.0, -1.0}, &shortLimit, 0},
      {"away from it", {0.5, 0.5, 2.0}, {0.0, 0.0, 1.0}, nullptr, 0},
      {"parallel", {0.5, 0.5, 2.0}, {1.0, 0.0, 0.0}, nullptr, 0},
      {"beside it", {1.5, 0.5, 2.0}, {0.0, 0.0, -1.0}, nullptr, 0},
      // On the projected square only the corner at the larger coordinates is inside.
      {"far corner", {1.0, 1.0, 2.0}, {0.0, 0.0, -1.0}, nullptr, 1},
      {"near corner", {0.0, 0.0, 2.0}, {0.0, 0.0, -1.0}, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new square for each case keeps a plane cached by one ray from affecting the next.
    VPolygon square = UnitSquare();
    double t = -1;
    VVertex3d hit;
    EXPECT_EQ(square.Intersect(c.origin, c.direction, &t, &hit, c.maxT), c.hit);
    if (c.hit) {
      EXPECT_DOUBLE_EQ(t, 2.0);
      EXPECT_DOUBLE_EQ(hit.z, 0.0);
    }
  }
  // A polygon without vertices can't be hit, and null is accepted for both outputs and the limit.
  VPolygon none;
  EXPECT_EQ(none.Intersect(VVertex3d(0.0, 0.0, 1.0), VVertex3d(0.0, 0.0, -1.0), nullptr, nullptr,
                           nullptr),
            0);
}

TEST(Polygon, SplitTable) {
  // Scales (1, -1, 0) to unit length, so that distances to the diagonal plane are true lengths.
  // (1, 0, 0) then lies about 0.707 in front and (0, 1, 0) as far behind.
  const double r = 1.0 / std::sqrt(2.0);
  struct Case {
    const char* name;
    VPlane plane;
    std::vector<VVertex3d> front, back;
  };
  const std::vector<VVertex3d> whole = {
      {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.0, 1.0, 0.0}};
  // Vertices on the plane go to both parts, as the diagonal shows. With x = 1.05 the vertices at x
  // = 1 are just 0.05 away, within the band, and the others are behind, so the square goes to the
  // back uncut. A polygon lying in the plane yields no part at all.
  const Case cases[] = {
      {"x = 0.5",
       VPlane(1, 0, 0, 0.5),
       {{0.5, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.5, 1.0, 0.0}},
       {{0.0, 0.0, 0.0}, {0.5, 0.0, 0.0}, {0.5, 1.0, 0.0}, {0.0, 1.0, 0.0}}},
      {"the diagonal",
       VPlane(r, -r, 0, 0),
       {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}},
       {{0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.0, 1.0, 0.0}}},
      {"two within the band", VPlane(1, 0, 0, 1.05), {}, whole},
      {"lying in it", VPlane(0, 0, 1, 0), {}, {}},
      {"wholly in front", VPlane(0, 0, 1, -1), whole, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VPolygon square = UnitSquare();
    // The odd starting pointers prove that Split writes both outputs, setting null where there is
    // no part. They must not reach the unique_ptrs below, which would try to delete them, so Split
    // has to run first.
    VPolygon* front = reinterpret_cast<VPolygon*>(1);
    VPolygon* back = reinterpret_cast<VPolygon*>(1);
    square.Split(c.plane, front, back);
    std::unique_ptr<VPolygon> ownFront(front), ownBack(back);
    if (c.front.empty()) {
      EXPECT_EQ(front, nullptr);
    } else {
      ExpectVertices(front, c.front);
      // A cut part keeps the facing of the polygon it came from.
      ExpectPlane(*front, 0, 0, 1, 0);
    }
    if (c.back.empty()) {
      EXPECT_EQ(back, nullptr);
    } else {
      ExpectVertices(back, c.back);
    }
  }
}

TEST(Polygon, SplitsAPolygonOfManyVertices) {
  // Regular 150-gons about the origin, more vertices than a fixed table for
  // 100 would hold, split by x = radius / 4. On the small one vertices fall
  // within the band and join the parts; on the large one the crossing edges
  // get edge points.
  constexpr int kCount = 150;
  const double pi = std::acos(-1.0);
  for (double radius : {1.0, 100.0}) {
    SCOPED_TRACE(radius);
    std::vector<VVertex3d> vertices;
    for (int i = 0; i < kCount; ++i) {
      // The half step places the vertices symmetrically about the x axis with none on it.
      const double angle = 2.0 * pi * (i + 0.5) / kCount;
      vertices.emplace_back(radius * std::cos(angle), radius * std::sin(angle), 0.0);
    }
    // Near the cut neighbouring vertices differ in x by about 0.04 at radius 1 and 4 at radius
    // 100. The band is 0.2 wide, so the small ring has vertices inside it and the large one steps
    // across.
    const double cut = radius / 4.0;
    VPolygon circle(kCount, vertices.data());
    VPolygon* front = nullptr;
    VPolygon* back = nullptr;
    circle.Split(VPlane(1.0, 0.0, 0.0, cut), front, back);
    std::unique_ptr<VPolygon> ownFront(front), ownBack(back);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // Repeats the band of 0.1 on each side of the plane that Split is expected to use: 1 in front,
    // -1 behind, 0 within.
    auto side = [&](const VVertex3d& v) {
      return v.x - cut > 0.1 ? 1 : (v.x - cut < -0.1 ? -1 : 0);
    };
    int numFront = 0, numBack = 0, numOn = 0, numCrossing = 0;
    for (int i = 0; i < kCount; ++i) {
      const int s = side(vertices[i]);
      numFront += s > 0;
      numBack += s < 0;
      numOn += s == 0;
      // The product is negative only if neighbours lie on opposite sides with neither in the band.
      // The modulo brings in the closing edge from the last vertex to the first.
      numCrossing += s * side(vertices[(i + 1) % kCount]) < 0;
    }
    EXPECT_EQ(numCrossing > 0, radius > 10.0);
    // Vertices in the band and new edge points belong to both parts, so the two counts together
    // exceed 150 by numOn + numCrossing.
    EXPECT_EQ(front->GetVertexCount(), numFront + numOn + numCrossing);
    EXPECT_EQ(back->GetVertexCount(), numBack + numOn + numCrossing);
    // A vertex in the band joins both parts unmoved, so it may lie up to 0.1 beyond the cut. The
    // 1e-9 allows for rounding.
    for (const auto& v : VerticesOf(front)) EXPECT_GT(v.x, cut - 0.1 - 1e-9);
    for (const auto& v : VerticesOf(back)) EXPECT_LT(v.x, cut + 0.1 + 1e-9);
    ExpectPlane(*front, 0, 0, 1, 0);
  }
}

TEST(PolygonList, OwnsClonesAndPassesPolygonsOn) {
  VPolygonList list;
  // The list takes over the new polygons. Each lies at z = i, so it can be recognised by its
  // height later.
  for (int i = 0; i < 3; ++i) list.Append(new VPolygon(0, 0, i, 1, 0, i, 0, 1, i));
  std::unique_ptr<VPolygonList> clone(list.Clone());
  ASSERT_EQ(clone->GetLength(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NE(clone->Get(i), list.Get(i));
  EXPECT_EQ(list.Find(list.Get(2)), 2);
  // Find compares pointers, not shapes: the clone's first polygon equals the list's first one but
  // isn't found.
  EXPECT_EQ(list.Find(clone->Get(0)), -1);
  list.Reset();
  EXPECT_EQ(list.IsEmpty(), 1);
  // The clones survive the originals.
  EXPECT_EQ(clone->Get(2)->GetVertices()[0].z, 2.0);

  VPolygonList other;
  // Set moves the polygons over instead of cloning them, which leaves the source list empty and a
  // single owner for each polygon.
  other.Set(*clone);
  EXPECT_EQ(clone->IsEmpty(), 1);
  EXPECT_EQ(other.GetLength(), 3);
  other.FlipPolygons();
  EXPECT_EQ(other.Get(0)->IsFlipped(), 1);
  other.Transform(VMatrix4d::TransMat(VVertex3d(0.0, 0.0, 10.0)));
  EXPECT_EQ(other.Get(1)->GetVertices()[0].z, 11.0);
  // The pointers are saved first because Empty drops the entries without deleting the polygons.
  // From then on the test owns them and has to delete them itself.
  VPolygon* kept[3] = {other.Get(0), other.Get(1), other.Get(2)};
  other.Empty();
  EXPECT_EQ(other.IsEmpty(), 1);
  for (VPolygon* p : kept) delete p;
}

}  // namespace polygon_test
