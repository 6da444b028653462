// The editor tools' triangulation of polygon outlines by ear clipping.
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Twice the signed area of a triangle in the xy plane.
float Turn(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Builds an outline without recording undo steps for its points. The height of 7 is the same
// throughout, so the tests can see that z is carried into the triangles.
void FillOutline(EPolygon& polygon, std::initializer_list<std::pair<float, float>> points) {
  polygon.SetRecordUndo(false);
  for (const auto& p : points) polygon.AddPoint(p.first, p.second, 7.0f);
}

TEST(TriangulatePolygon, CoversTheOutlineWithCounterClockwiseTriangles) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<float, float>> points;
    float area;  // twice the outline's
  };
  // The expected values are twice the area, matching what Turn returns. For the L shapes that is 2
  // * (20 * 20 - 10 * 10) = 600.
  const Case cases[] = {
      {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 100},
      {"square, counter-clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 200},
      {"square, clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 200},
      {"concave L, clockwise", {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}}, 600},
      // An L whose notch must not be covered.
      {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, 600},
      {"point on an edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EPolygon polygon;
    FillOutline(polygon, c.points);
    BLArray<OstVector_cl> corners;
    ASSERT_TRUE(EEditorServices::Get()->TriangulatePolygon(polygon, corners));
    ASSERT_EQ(corners.GetSize() % 3, 0);
    float total = 0.0f;
    for (int i = 0; i < corners.GetSize(); i += 3) {
      const float turn = Turn(corners[i], corners[i + 1], corners[i + 2]);
      EXPECT_GT(turn, 0.0f);  // every triangle faces up, whatever the winding
      // Since each turn is positive, nothing can cancel out in the sum: a triangle laid over the
      // notch or over another triangle would make the total too large.
      total += turn;
      EXPECT_FLOAT_EQ(corners[i].z, 7.0f);
    }
    EXPECT_FLOAT_EQ(total, c.area);
  }
}

TEST(TriangulatePolygon, AClockwiseOutlineGivesTheTrianglesOfItsReversedCopy) {
  EPolygon convex;
  FillOutline(convex, {{0, 0}, {10, 0}, {12, 8}, {0, 10}});
  EPolygon reversed;
  FillOutline(reversed, {{0, 10}, {12, 8}, {10, 0}, {0, 0}});
  BLArray<OstVector_cl> forward, backward;
  ASSERT_TRUE(EEditorServices::Get()->TriangulatePolygon(convex, forward));
  ASSERT_TRUE(EEditorServices::Get()->TriangulatePolygon(reversed, backward));
  ASSERT_EQ(forward.GetSize(), 6);  // a convex quad: two triangles
  ASSERT_EQ(backward.GetSize(), forward.GetSize());
  // Corners are compared index by index, so the triangles must also come in the same order and
  // start at the same corner, not merely cover the same area.
  for (int i = 0; i < forward.GetSize(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(backward[i].x, forward[i].x);
    EXPECT_EQ(backward[i].y, forward[i].y);
  }
}

TEST(TriangulatePolygon, CollinearCornersAddNoTriangle) {
  EPolygon line;
  FillOutline(line, {{0, 0}, {5, 0}, {10, 0}});
  BLArray<OstVector_cl> corners;
  // An outline without area still succeeds; an empty result is therefore not a sign of failure,
  // and callers must look at the return value.
  EXPECT_TRUE(EEditorServices::Get()->TriangulatePolygon(line, corners));
  EXPECT_EQ(corners.GetSize(), 0);
}

TEST(TriangulatePolygon, AppendsToWhatTheArrayHolds) {
  EPolygon polygon;
  FillOutline(polygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  BLArray<OstVector_cl> corners;
  ASSERT_TRUE(corners.SetSize(1));
  corners[0] = OstVector_cl(1, 2, 3);
  ASSERT_TRUE(EEditorServices::Get()->TriangulatePolygon(polygon, corners));
  // The square gives two triangles, so six corners follow the one already held.
  EXPECT_EQ(corners.GetSize(), 7);
  EXPECT_FLOAT_EQ(corners[0].y, 2.0f);
}

TEST(TriangulatePolygon, FailsForTooFewPointsAndForSelfCrossingOutlines) {
  EPolygon two;
  FillOutline(two, {{0, 0}, {10, 0}});
  BLArray<OstVector_cl> corners;
  EXPECT_FALSE(EEditorServices::Get()->TriangulatePolygon(two, corners));
  EPolygon bowtie;
  // The edge from (0, 0) to (10, 10) crosses the one from (10, 0) to (0, 10) at (5, 5). The signed
  // areas of the two halves cancel to zero.
  FillOutline(bowtie, {{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  // One element is put in beforehand so that a failed call can be seen to leave the array at its
  // old size.
  ASSERT_TRUE(corners.SetSize(1));
  EXPECT_FALSE(EEditorServices::Get()->TriangulatePolygon(bowtie, corners));
  EXPECT_EQ(corners.GetSize(), 1);  // nothing of a partial cover is appended
}

}  // namespace
