/*
 * Checks the free geometry helpers on values small enough to work out by hand: headings, closest
 * points and distances, plane crossings, the triangle test and the cone mesh. Most of the 2D
 * helpers are given points with differing z, to show that height takes no part in the result.
 * Output arguments are filled with marker values first where a test must show that something is
 * left unwritten. The last test reaches the cone builder through EEditorGeometryTools, which
 * appends to an array instead of filling a plain buffer.
 */
#include "world/geometry/GeometryHelpers.h"
#include "world/mapactors/EVolumeServices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

TEST(GeometryHelpers, HeadingsRunFromPlusXTowardsPlusY) {
  struct Case {
    OstVector_cl v;
    float heading;
  };
  // Headings lie in the half-open range from 0 to 2π. In the last case the angle is about -1e-9,
  // and adding 2π to it in float rounds to 2π itself, so the result has to come out as 0.
  const Case cases[] = {
      {{1, 0, 0}, 0.0f},         {{0, 1, 0}, kPi / 2},   {{-1, 0, 0}, kPi},
      {{0, -1, 0}, 3 * kPi / 2}, {{1, -1e-9f, 0}, 0.0f},  // never 2π itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    const float h = VectorToHeading(c.v);
    EXPECT_NEAR(h, c.heading, 1e-5f);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, kTwoPi);
  }
  const OstVector_cl v = HeadingToVector(kPi / 2);
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_NEAR(v.y, 1.0f, 1e-6f);
  EXPECT_EQ(v.z, 0.0f);
}

TEST(GeometryHelpers, MatrixHeadingComesFromTheFirstColumn) {
  // The matrix arguments run row by row, so the first column is arguments 1, 4 and 7. Here it
  // points straight up and has no direction in the xy plane, which gives heading 0. The column
  // need not have unit length, as the -2 below shows.
  EXPECT_EQ(MatrixToHeading(OstMatrix3x3_cl(0, 0, 0, 0, 0, 0, 1, 0, 0)), 0.0f);  // (0, 0, 1)
  EXPECT_NEAR(MatrixToHeading(OstMatrix3x3_cl(0, 0, 0, 1, 0, 0, 0, 0, 0)), kPi / 2, 1e-6f);
  EXPECT_NEAR(MatrixToHeading(OstMatrix3x3_cl(0, 0, 0, -2, 0, 0, 0, 0, 0)), kTwoPi - kPi / 2,
              1e-6f);
  EXPECT_NEAR(MatrixToHeading(OstMatrix3x3_cl(-1, 0, 0, 0, 0, 0, 0, 0, 0)), kPi, 1e-6f);
}

TEST(GeometryHelpers, CrossIsPositiveToTheLeft) {
  const OstVector_cl a(0, 0, 0);
  const OstVector_cl b(10, 0, 0);
  EXPECT_GT(Cross2D(a, b, OstVector_cl(5, 1, 0)), 0.0f);
  EXPECT_LT(Cross2D(a, b, OstVector_cl(5, -1, 0)), 0.0f);
  EXPECT_EQ(Cross2D(a, b, OstVector_cl(5, 0, 9)), 0.0f);
}

TEST(GeometryHelpers, ClosestPointOnSegment) {
  const OstVector_cl a(0, 0, 0);
  const OstVector_cl b(10, 0, 20);
  OstVector_cl out;
  EXPECT_EQ(ClosestPointOnSegment(out, a, b, OstVector_cl(-5, 3, 0)).x, 0.0f);
  ClosestPointOnSegment(out, a, b, OstVector_cl(15, 3, 0));
  EXPECT_EQ(out.x, 10.0f);
  EXPECT_EQ(out.z, 20.0f);
  // The position along the segment comes from x and y alone: 2.5 / 10 = 0.25, so z is 0.25 * 20 =
  // 5. Were the point's height of 100 counted, the result would be clamped to b.
  ClosestPointOnSegment(out, a, b, OstVector_cl(2.5f, 7, 100));
  EXPECT_FLOAT_EQ(out.x, 2.5f);
  EXPECT_EQ(out.y, 0.0f);
  EXPECT_FLOAT_EQ(out.z, 5.0f);  // z follows the segment, not the point
  const OstVector_cl same(3, 4, 5);
  // Both ends coincide, so there is no length to divide by; the result is that single point.
  ClosestPointOnSegment(out, same, same, OstVector_cl(9, 9, 9));
  EXPECT_EQ(out.x, 3.0f);
  EXPECT_EQ(out.z, 5.0f);
}

}  // namespace

TEST(GeometryHelpers, SegmentDistanceOnlyBetweenTheEnds) {
  const OstVector_cl a(0, 0, 0), b(10, 0, 5);
  struct Case {
    OstVector_cl p;
    float distance;
  };
  // 1000000 is the answer when the foot of the perpendicular is not strictly between the ends.
  // Callers get no distance to the nearer end in that case.
  const Case cases[] = {
      {{5, 3, 99}, 3.0f},                                  // height is left out
      {{5, -4, 0}, 4.0f},       {{-1, 2, 0}, 1000000.0f},  // before a
      {{11, 2, 0}, 1000000.0f},                            // beyond b
      {{0, 2, 0}, 1000000.0f},                             // exactly at a's end: s is 0
      {{10, 2, 0}, 1000000.0f},                            // exactly at b's end: s is 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_NEAR(DistancePointToSegment2D(c.p, a, b), c.distance, 1e-4f);
  }
  EXPECT_EQ(DistancePointToSegment2D({1, 1, 0}, a, a), 1000000.0f);
}

TEST(GeometryHelpers, SegmentPlaneCrossingIsNotLimitedToTheSegment) {
  OstVector_cl out(7, 7, 7);
  out.w = 42.0f;
  // The plane z = 2 as n = (0, 0, 4) (normalised), d = -2.
  ASSERT_TRUE(IntersectSegmentPlane({1, 1, 0}, {1, 1, 1}, {0, 0, 4}, -2.0f, out));
  // With the normal scaled to length 1 the plane is z - 2 = 0, crossed at twice the segment's
  // length from its start. Left unscaled, 4z - 2 = 0 would give z = 0.5.
  EXPECT_NEAR(out.x, 1.0f, 1e-6f);
  EXPECT_NEAR(out.z, 2.0f, 1e-6f);
  EXPECT_EQ(out.w, 42.0f);  // the fourth component is never written
  // Nearly parallel (e = 0.0009): no crossing, out untouched.
  EXPECT_FALSE(IntersectSegmentPlane({0, 0, 0}, {1, 0, 0.0009f}, {0, 0, 1}, -2.0f, out));
  EXPECT_NEAR(out.z, 2.0f, 1e-6f);
}

TEST(GeometryHelpers, PointInTriangleCountsTheEdgesInside) {
  const OstVector_cl a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
  struct Case {
    const char* name;
    OstVector_cl p;
    bool inside;
  };
  // Points on the border count as inside. The sloping edge is x + y = 4, so (2, 2) lies on it and
  // (3, 3) is beyond.
  const Case cases[] = {
      {"inside", {1, 1, 0}, true},       {"on an edge", {2, 0, 0}, true},
      {"on the slope", {2, 2, 0}, true}, {"a corner", {4, 0, 0}, true},
      {"outside", {3, 3, 0}, false},     {"below", {1, -0.01f, 0}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(IsPointInTriangle2D(a, b, c, k.p), k.inside);
  }
}

TEST(GeometryHelpers, ConeVerticesFollowTheDirection) {
  constexpr int kSegments = 4;
  struct Case {
    OstVector_cl direction;
    float length;
    OstVector_cl tip;
    OstVector_cl firstBase;  // vertex 0 of segment 0
    OstVector_cl thirdBase;  // vertex 2 of segment 0
  };
  // The base radius is 0.2 times the length, so 2 here. With four segments a step is 90 degrees,
  // which puts the third vertex a quarter turn from the first.
  const Case cases[] = {
      // Straight up: built along z, not turned.
      {{0, 0, 1}, 10.0f, {0, 0, 10}, {2, 0, 0}, {0, 2, 0}},
      // Along x: local x -> (0, 1, 0), local y -> (0, 0, 1), local z -> x.
      {{1, 0, 0}, 10.0f, {10, 0, 0}, {0, 2, 0}, {0, 0, 2}},
      // A negative length swaps the angles and mirrors the radius.
      {{1, 0, 0}, -10.0f, {-10, 0, 0}, {0, 0, -2}, {0, -2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.length);
    // Each segment writes six vertices: a base triangle with the centre in the middle, then a side
    // triangle with the tip in the middle.
    OstVector_cl v[6 * kSegments];
    for (OstVector_cl& p : v) p.w = 5.0f;
    BuildConeVertices(c.direction, c.length, kSegments, v);
    const auto expectNear = [](const OstVector_cl& got, const OstVector_cl& want) {
      EXPECT_NEAR(got.x, want.x, 1e-5f);
      EXPECT_NEAR(got.y, want.y, 1e-5f);
      EXPECT_NEAR(got.z, want.z, 1e-5f);
    };
    expectNear(v[0], c.firstBase);
    expectNear(v[1], {0, 0, 0});
    expectNear(v[2], c.thirdBase);
    expectNear(v[3], c.thirdBase);
    expectNear(v[4], c.tip);
    expectNear(v[5], c.firstBase);
    // Index 22 is the tip in the last of the four segments, 3 * 6 + 4.
    expectNear(v[6 * kSegments - 2], c.tip);
    for (const OstVector_cl& p : v) EXPECT_EQ(p.w, 5.0f);
  }
}

TEST(GeometryHelpers, TheEditorToolsAppendTheConeBehindWhatTheArrayHolds) {
  EEditorGeometryTools tools;
  BLArray<OstVector_cl> corners;
  ASSERT_TRUE(corners.SetSize(1));
  corners[0] = OstVector_cl(9, 9, 9);
  // Zero segments append nothing and leave the array as it was.
  tools.BuildConeVertices(OstVector_cl(0, 0, 1), 10.0f, 0, corners);
  EXPECT_EQ(corners.GetSize(), 1);
  tools.BuildConeVertices(OstVector_cl(0, 0, 1), 10.0f, 5, corners);
  // Five segments of six vertices follow the one corner already there, so cone vertex n is found
  // at index n + 1.
  ASSERT_EQ(corners.GetSize(), 1 + 30);
  EXPECT_EQ(corners[0].x, 9.0f);
  EXPECT_NEAR(corners[1].x, 2.0f, 1e-5f);   // radius 0.2 x length
  EXPECT_NEAR(corners[5].z, 10.0f, 1e-5f);  // the first tip
}
