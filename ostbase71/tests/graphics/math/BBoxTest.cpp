/*
 * Checks the float and double bounding boxes: how they grow from empty, overlap, measure
 * distances, meet rays and are stored. An empty box holds its minimum at 1e8 and its maximum at
 * -1e8, so adding a point needs no special first case. Several tests start from UnitBox, which
 * returns a fresh box from (0, 0, 0) to (1, 1, 1) on each call, and repeat the check on VBBox to
 * hold both precisions to the same answers.
 */
#include "archive/ArchiveTestStreams.h"
#include "ostbase71/graphics/math/VBBox.h"
#include "ostbase71/graphics/math/VBBoxf.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace bbox_test {

namespace {

using archtest::Bytes;

VBBoxf UnitBox() {
  VBBoxf b;
  b.Set(0, 0, 0, 1, 1, 1);
  return b;
}

}  // namespace

TEST(BBox, EmptyBoxAndFirstPoint) {
  VBBoxf b;
  EXPECT_EQ(b.vMin.x, 1e8f);
  EXPECT_EQ(b.vMax.z, -1e8f);
  EXPECT_EQ(b.IsEmpty(), 1);
  b.Add(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(b.IsEmpty(), 0);
  EXPECT_EQ(b.vMin.IsEqual(VVertex3f(1.0f, 2.0f, 3.0f), 1e-9f), 1);
  EXPECT_EQ(b.vMax.IsEqual(VVertex3f(1.0f, 2.0f, 3.0f), 1e-9f), 1);
  EXPECT_EQ(b[0].x, 1.0f);
  // The index operator returns a reference to the stored corner, and index 5 lands on vMax.
  EXPECT_EQ(&b[5], &b.vMax);
}

// The empty marker takes part in the comparison like any other value. Adding x = 2e8 leaves the
// minimum at 1e8, because 2e8 is not smaller, and raises the maximum to 2e8. The box then spans
// 1e8 to 2e8 and not just the point, so coordinates should stay within 1e8 of zero.
TEST(BBox, PointsBeyondTheEmptyMarkerMoveOneSide) {
  VBBox far;
  far.Add(2e8, 0.0, 0.0);
  EXPECT_EQ(far.vMin.x, 1e8);
  EXPECT_EQ(far.vMax.x, 2e8);
  VBBox nearSide;
  nearSide.Add(-2e8, 0.0, 0.0);
  EXPECT_EQ(nearSide.vMin.x, -2e8);
  EXPECT_EQ(nearSide.vMax.x, -1e8);
}

TEST(BBox, EmptySourcesAddNothing) {
  VBBoxf b = UnitBox();
  b.Add(VBBoxf());
  VMatrix4d shift = VMatrix4d::TransMat(VVertex3d(10, 0, 0));
  // An empty box has to be skipped before the transform, or its marker values of 1e8 would be
  // moved like real corners and blow up the target.
  b.Add(VBBoxf(), shift);
  b.Add(static_cast<const VVertex3f*>(nullptr), 3);
  VVertex3f far(9, 9, 9);
  b.Add(&far, 0);
  EXPECT_EQ(b.vMin.IsEqual(VVertex3f(0.0f, 0.0f, 0.0f), 1e-9f), 1);
  EXPECT_EQ(b.vMax.IsEqual(VVertex3f(1.0f, 1.0f, 1.0f), 1e-9f), 1);

  // A transformed box adds its moved corners.
  b.Add(UnitBox(), shift);
  // The moved box covers x from 10 to 11, and joined with the unit box the range becomes 0 to 11.
  EXPECT_EQ(b.vMax.x, 11.0f);
  EXPECT_EQ(b.vMin.x, 0.0f);
}

TEST(BBox, TouchesAndContainsIncludeSharedFaces) {
  struct Case {
    const char* name;
    VBBoxf other;
    int touches;
  };
  VBBoxf neighbour, gap;
  neighbour.Set(1, 1, 1, 2, 2, 2);
  gap.Set(1.01f, 0, 0, 2, 1, 1);
  const Case cases[] = {{"shared corner", neighbour, 1}, {"gap on x", gap, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnitBox().Touches(c.other), c.touches);
    // For a box argument, Contains gives the same answers as Touches here. The neighbour shares
    // just the corner (1, 1, 1) and still counts, so a result of 1 does not mean that the other
    // box lies inside.
    EXPECT_EQ(UnitBox().Contains(c.other), c.touches);
  }
}

// The margin of 0.0001 applies outside the faces: 1.00005 is still in, 1.0002 is out, and the
// lower faces behave alike.
TEST(BBox, PointInBoxAllowsOneTenThousandth) {
  struct Case {
    VVertex3f p;
    int inside;
  };
  const Case cases[] = {{{1.00005f, 0.5f, 0.5f}, 1},
                        {{1.0002f, 0.5f, 0.5f}, 0},
                        {{-0.00005f, 0.5f, 0.5f}, 1},
                        {{0.5f, -0.0002f, 0.5f}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.x);
    EXPECT_EQ(UnitBox().PointInBox(c.p), c.inside);
    VBBox wide;
    wide.Set(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(wide.PointInBox(VVertex3d(c.p)), c.inside);
  }
}

TEST(BBox, DistancesRadiusAndCube) {
  VBBoxf far;
  far.Set(3, 0, 5, 4, 1, 6);
  // The gaps are 2 on x, 0 on y where the ranges overlap, and 4 on z, which gives the square root
  // of 20 from either side.
  EXPECT_FLOAT_EQ(UnitBox().MinDist(far), std::sqrt(4.0f + 16.0f));
  EXPECT_FLOAT_EQ(far.MinDist(UnitBox()), std::sqrt(4.0f + 16.0f));
  VBBoxf overlap;
  overlap.Set(0.5f, 0.5f, 0.5f, 3, 3, 3);
  EXPECT_EQ(UnitBox().MinDist(overlap), 0.0f);
  EXPECT_EQ(UnitBox().MinDist(VVertex3f(0.5f, 0.5f, 0.5f)), 0.0f);
  EXPECT_FLOAT_EQ(UnitBox().MinDist(VVertex3f(0.5f, 3.0f, 0.5f)), 2.0f);

  VBBox r;
  r.Set(-3, 0, -1, 1, 2, -1);
  // The radius is measured from the origin and not from the box centre. The farthest corner is
  // (-3, 2, -1), so it is the root of 9 + 4 + 1.
  EXPECT_DOUBLE_EQ(r.GetRadius(), std::sqrt(14.0));

  VBBoxf cube;
  cube.Set(0, 0, 0, 4, 2, 1);
  // Each side grows to the longest one, 4, about the same centre (2, 1, 0.5): y becomes 1 - 2 to 1
  // + 2, and z becomes 0.5 - 2 to 0.5 + 2.
  cube.MakeCubic();
  EXPECT_EQ(cube.vMin.IsEqual(VVertex3f(0.0f, -1.0f, -1.5f), 1e-6f), 1);
  EXPECT_EQ(cube.vMax.IsEqual(VVertex3f(4.0f, 3.0f, 2.5f), 1e-6f), 1);

  VVertex3f p(-1.0f, 0.5f, 7.0f);
  UnitBox().Clamp(p);
  EXPECT_EQ(p.IsEqual(VVertex3f(0.0f, 0.5f, 1.0f), 1e-9f), 1);
}

TEST(BBox, CornersFollowTheNumbering) {
  VBBox b;
  b.Set(1, 2, 3, 4, 5, 6);
  VVertex3d corners[8];
  b.GetCorners(corners);
  EXPECT_EQ(corners[0].IsEqual(VVertex3d(1, 2, 3), 1e-12), 1);
  // Corner 1 takes the maximum on z alone and corner 4 on x alone, so z is the lowest bit of the
  // number and x the highest.
  EXPECT_EQ(corners[1].IsEqual(VVertex3d(1, 2, 6), 1e-12), 1);
  EXPECT_EQ(corners[4].IsEqual(VVertex3d(4, 2, 3), 1e-12), 1);
  EXPECT_EQ(corners[7].IsEqual(VVertex3d(4, 5, 6), 1e-12), 1);
}

TEST(BBox, RayTable) {
  struct Case {
    const char* name;
    VVertex3f origin, direction;
    // A negative value means no limit. A limit equal to the hit distance still counts as a hit.
    float maxDist;
    int hit;
    // Measured in lengths of the direction vector, not in distance: from z = 5 with direction -2,
    // the face z = 1 is 4 away and t is 2.
    float t;
    VVertex3f point;
  };
  const Case cases[] = {
      {"from outside", {-5.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, -1.0f, 1, 5.0f, {0.0f, 0.5f, 0.5f}},
      {"beyond maxDist", {-5.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, 4.0f, 0, 0, {}},
      {"within maxDist",
       {-5.0f, 0.5f, 0.5f},
       {1.0f, 0.0f, 0.0f},
       5.0f,
       1,
       5.0f,
       {0.0f, 0.5f, 0.5f}},
      {"from inside leaves by x = 1",
       {0.5f, 0.5f, 0.5f},
       {1.0f, 0.0f, 0.0f},
       -1.0f,
       1,
       0.5f,
       {1.0f, 0.5f, 0.5f}},
      {"on a face", {0.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, -1.0f, 1, 0.0f, {0.0f, 0.5f, 0.5f}},
      {"parallel outside", {-1.0f, 2.0f, 0.5f}, {1.0f, 0.0f, 0.0f}, -1.0f, 0, 0, {}},
      {"pointing away", {-5.0f, 0.5f, 0.5f}, {-1.0f, 0.0f, 0.0f}, -1.0f, 0, 0, {}},
      {"t in direction units",
       {0.5f, 0.5f, 5.0f},
       {0.0f, 0.0f, -2.0f},
       -1.0f,
       1,
       2.0f,
       {0.5f, 0.5f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float t = -7.0f;
    VVertex3f point;
    EXPECT_EQ(UnitBox().Intersect(c.origin, c.direction, c.maxDist, &t, &point), c.hit);
    VBBox wide;
    wide.Set(0, 0, 0, 1, 1, 1);
    double td = -7.0;
    VVertex3d pointd;
    EXPECT_EQ(wide.Intersect(c.origin, c.direction, c.maxDist, &td, &pointd), c.hit);
    // The outputs are compared on a hit alone, so the table leaves open what a miss writes to
    // them.
    if (c.hit) {
      EXPECT_FLOAT_EQ(t, c.t);
      EXPECT_EQ(point.IsEqual(c.point, 1e-6f), 1);
      EXPECT_DOUBLE_EQ(td, c.t);
    }
  }
  EXPECT_EQ(UnitBox().Intersect({-5.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f}, -1.0f, nullptr, nullptr),
            1);
}

TEST(BBox, PolygonAddsItsVertices) {
  VPolygon triangle(0, 0, 0, 2, 0, 0, 0, 3, -1);
  VBBox b;
  b.Add(triangle);
  EXPECT_EQ(b.vMin.IsEqual(VVertex3d(0, 0, -1), 1e-12), 1);
  EXPECT_EQ(b.vMax.IsEqual(VVertex3d(2, 3, 0), 1e-12), 1);
}

TEST(BBox, StoredFormIsMinimumThenMaximum) {
  VBBoxf f;
  f.Set(1, 2, 3, 4, 5, 6);
  Bytes bytes = archtest::Save([&](VArchive& ar) { ar << f; });
  // Six floats and nothing else, so the format has no header. ASSERT stops the test here on a
  // wrong size, before memcpy reads the bytes.
  ASSERT_EQ(bytes.size(), 24u);
  float first;
  std::memcpy(&first, bytes.data(), 4);
  EXPECT_EQ(first, 1.0f);
  VBBoxf back;
  // The same << operator reads when the archive is loading, so one expression can serve both
  // directions.
  archtest::Load(bytes, [&](VArchive& ar) { ar << back; });
  EXPECT_EQ(back.vMax.IsEqual(VVertex3f(4.0f, 5.0f, 6.0f), 1e-9f), 1);

  VBBox d;
  // 1e300 does not fit into a float, so getting it back shows that the box is stored as doubles.
  d.Set(-1.5, 2, 3, 4, 5, 1e300);
  Bytes dbytes = archtest::Save([&](VArchive& ar) { ar << &d; });
  ASSERT_EQ(dbytes.size(), 48u);
  VBBox dback;
  archtest::Load(dbytes, [&](VArchive& ar) { ar >> &dback; });
  EXPECT_EQ(dback.vMin.x, -1.5);
  EXPECT_EQ(dback.vMax.z, 1e300);
}

}  // namespace bbox_test
