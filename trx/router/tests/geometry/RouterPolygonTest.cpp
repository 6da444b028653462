/*
 * Tests a closed outline polygon: its queries, its corner offsets, how it is built and how it is
 * saved and read back. Many cases start from one square of side 100 in either sense, so expected
 * values can be worked out by hand. Edges, signed area and clearances are kept beside the points,
 * and a shared check run after adding, replacing, inflating and loading points shows that the
 * edges stay in step. The record tests build bytes by hand or save a polygon, load them and
 * compare; a damaged record must leave the earlier outline as it was.
 */
#include "router/geometry/ERouterPolygon.h"

#include "router_test/GeometryRecordFile.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using router_test::AppendValue;
using router_test::AppendVector;
using router_test::Bytes;

constexpr float kHalfDiagonal = 7.0710678f;  // 10 / sqrt(2)

// The square of side 100 at height z, corners (0, 0), (100, 0), (100, 100),
// (0, 100) counter-clockwise, or the same corners the other way round.
ERouterPolygon Square(bool counterClockwise = true, float z = 0.0f) {
  // Corners 0 and 2 are the same in both orders, while 1 and 3 change places: corner 1 is (100, 0)
  // counter-clockwise and (0, 100) clockwise. Tests that name a corner by its index depend on
  // this.
  const OstVector_cl ccw[4] = {{0, 0, z}, {100, 0, z}, {100, 100, z}, {0, 100, z}};
  const OstVector_cl cw[4] = {{0, 0, z}, {0, 100, z}, {100, 100, z}, {100, 0, z}};
  ERouterPolygon square;
  square.SetPoints(counterClockwise ? ccw : cw, 4);
  return square;
}

// Passing 0 as the tolerance demands exact equality.
void ExpectPoint(const OstVector_cl& got, float x, float y, float z, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, x, tolerance);
  EXPECT_NEAR(got.y, y, tolerance);
  EXPECT_NEAR(got.z, z, tolerance);
}

// Every edge runs from its point to the next one, the last closing the
// outline.
void ExpectEdgesFollowPoints(const ERouterPolygon& polygon) {
  const int n = polygon.GetNumPoints();
  // The check holds for two or more points, as a single point has no edge. A failed assert leaves
  // this helper but not the test that called it.
  ASSERT_EQ(polygon.GetNumEdges(), n);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const OstVector_cl expected = polygon.GetPoint((i + 1) % n) - polygon.GetPoint(i);
    ExpectPoint(polygon.GetEdge(i), expected.x, expected.y, expected.z, 0.0f);
  }
}

// --- Outline queries ---

TEST(RouterPolygon, AreaIsSignedBySense) {
  // Counter-clockwise outlines have a positive area and clockwise ones a negative area, here 100 *
  // 100 with the sign of the sense.
  EXPECT_FLOAT_EQ(Square(true).GetArea(), 10000.0f);
  EXPECT_FLOAT_EQ(Square(false).GetArea(), -10000.0f);
  ERouterPolygon two;
  two.AddPoint(OstVector_cl(0, 0, 0));
  two.AddPoint(OstVector_cl(100, 0, 0));
  EXPECT_EQ(two.GetArea(), 0.0f);
}

TEST(RouterPolygon, InsideByWindingForBothSenses) {
  struct InsideCase {
    float x, y;
    bool inside;
  };
  // The left and bottom sides belong to the square, the right and top sides do not, so a point on
  // a side shared by two neighbouring squares falls in just one of them.
  constexpr InsideCase kCases[] = {
      {0, 50, true},                    // on the left side
      {100, 50, false},                 // on the right side
      {50, 50, true},   {50, 0, true},  // on the bottom side
      {50, 100, false},                 // on the top side
      {150, 50, false}, {-0.01f, 50, false}, {50, 100.5f, false},
  };
  // A clockwise outline winds the other way, yet the answers must come out the same, on the sides
  // too.
  for (bool ccw : {true, false}) {
    const ERouterPolygon square = Square(ccw, 5.0f);
    for (const auto& c : kCases) {
      SCOPED_TRACE(testing::Message() << (ccw ? "ccw " : "cw ") << c.x << ", " << c.y);
      // Plan view: the height of the point does not matter.
      EXPECT_EQ(square.IsInside(OstVector_cl(c.x, c.y, -300.0f)), c.inside);
    }
  }
  EXPECT_FALSE(ERouterPolygon().IsInside(OstVector_cl()));
}

TEST(RouterPolygon, DistanceIsZeroInsideAndToTheNearestEdgeOutside) {
  struct DistanceCase {
    OstVector_cl p;
    float distance;
  };
  // (130, 140) is 30 and 40 away from the corner (100, 100), so 50. (50, 130, 40) is 30 out and 40
  // up, also 50, whereas a height of 400 over the inside still gives 0.
  const DistanceCase kCases[] = {
      {{50, 130, 0}, 30.0f},   // above the middle of the top edge
      {{50, 50, 0}, 0.0f},     // inside
      {{50, 50, 400}, 0.0f},   // inside in plan view, however high
      {{130, 140, 0}, 50.0f},  // beyond the corner (100, 100)
      {{-20, 50, 0}, 20.0f},   // left of the left edge
      {{50, 130, 40}, 50.0f},  // the height counts outside
      {{50, -10, 0}, 10.0f},   // below the bottom edge
  };
  const ERouterPolygon square = Square();
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y << ", " << c.p.z);
    EXPECT_NEAR(square.GetDistance(c.p), c.distance, 1e-3f);
  }
  // Without points the distance is a huge number, so an empty outline loses a search for the
  // nearest one.
  EXPECT_EQ(ERouterPolygon().GetDistance(OstVector_cl()), 1e30f);
  ERouterPolygon single;
  single.AddPoint(OstVector_cl(3, 4, 0));
  EXPECT_FLOAT_EQ(single.GetDistance(OstVector_cl()), 5.0f);
}

// Ties go to the lowest index. (100, 30) is 30 from corner 1 and 70 from corner 2, so it gives 1.
// With no points the result is -1, which must not be used as an index.
TEST(RouterPolygon, NearestPointTakesTheFirstOnTies) {
  const ERouterPolygon square = Square();
  EXPECT_EQ(square.FindNearestPoint(OstVector_cl(90, 95, 0)), 2);
  EXPECT_EQ(square.FindNearestPoint(OstVector_cl(50, 50, 0)), 0);  // all four at one distance
  EXPECT_EQ(square.FindNearestPoint(OstVector_cl(100, 30, 0)), 1);
  EXPECT_EQ(ERouterPolygon().FindNearestPoint(OstVector_cl()), -1);
}

TEST(RouterPolygon, CrossesSegmentWithEndsIncluded) {
  struct CrossCase {
    const char* name;
    double ax, ay, bx, by;
    bool crosses;
  };
  // What counts is meeting a side, not the area: a segment wholly inside gives false. Touching is
  // enough, as for the one that ends at x = 100, while the one that ends at 100.5 misses. A
  // segment of zero length gives false even though it lies on the bottom side.
  constexpr CrossCase kCases[] = {
      {"through the right side", 50, 50, 150, 50, true},
      {"through two sides", -50, 50, 150, 50, true},
      {"inside", 10, 10, 90, 90, false},
      {"outside", 150, -50, 150, 150, false},
      {"ending on the right side", 150, 50, 100, 50, true},
      {"stopping short of it", 150, 50, 100.5, 50, false},
      {"through a corner", 90, 110, 110, 90, true},
      {"vertical through the top", 50, 50, 50, 150, true},
      {"a point", 50, 0, 50, 0, false},
  };
  const ERouterPolygon square = Square();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(square.CrossesSegment(c.ax, c.ay, c.bx, c.by), c.crosses);
  }
  EXPECT_FALSE(ERouterPolygon().CrossesSegment(-1, -1, 1, 1));
}

// --- Corner offsets ---

TEST(RouterPolygon, OffsetPointUsesAClearanceOnlyWhenSetAndSmaller) {
  struct OffsetCase {
    const char* name;
    float clearance;
    bool useClearance;
    float out;  // distance from the corner along the diagonal
  };
  // A clearance takes effect when it is asked for, above 0 and below the distance: 4 against 10
  // gives 4, 20 against 10 stays at 10, and 0 stands for not set.
  constexpr OffsetCase kCases[] = {
      {"no clearance", 0.0f, false, 10.0f},
      {"clearance used", 4.0f, true, 4.0f},
      {"clearance 0 ignored", 0.0f, true, 10.0f},
      {"clearance not asked for", 4.0f, false, 10.0f},
      {"clearance beyond the distance", 20.0f, true, 10.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ERouterPolygon square = Square(true, 7.0f);
    square.SetClearance(2, c.clearance);
    // The diagonal splits evenly between x and y: for 4 this is 2.83, so corner 2 goes to (102.83,
    // 102.83) and keeps its height of 7.
    const float d = c.out / std::sqrt(2.0f);
    ExpectPoint(square.GetOffsetPoint(2, 10.0f, c.useClearance), 100 + d, 100 + d, 7.0f);
  }
  // Every corner goes outwards, the first one included (its other edge is
  // the closing one).
  const ERouterPolygon square = Square();
  ExpectPoint(square.GetOffsetPoint(0, 10.0f, false), -kHalfDiagonal, -kHalfDiagonal, 0.0f);
  // Corner 3 is where the closing edge starts, so its outward direction depends on that edge as
  // well.
  ExpectPoint(square.GetOffsetPoint(3, 10.0f, false), -kHalfDiagonal, 100 + kHalfDiagonal, 0.0f);
}

TEST(RouterPolygon, InflateMovesEachCornerOutForBothSenses) {
  for (bool ccw : {true, false}) {
    SCOPED_TRACE(ccw ? "ccw" : "cw");
    ERouterPolygon square = Square(ccw, 2.0f);
    // Set but not asked for in the call below, so this corner still moves the full 10 and the
    // value survives the inflation.
    square.SetClearance(1, 3.0f);
    square.Inflate(10.0f, false);
    // Each corner moved 10 along its diagonal, so each side moved 7.07.
    const float lo = -kHalfDiagonal;
    const float hi = 100 + kHalfDiagonal;
    for (int i = 0; i < 4; ++i) {
      const OstVector_cl& p = square.GetPoint(i);
      // Measured from the centre (50, 50) without sign, so one check fits each corner in either
      // order.
      EXPECT_NEAR(std::fabs(p.x - 50.0f), hi - 50.0f, 1e-3f) << i;
      EXPECT_NEAR(std::fabs(p.y - 50.0f), 50.0f - lo, 1e-3f) << i;
      EXPECT_EQ(p.z, 2.0f);
    }
    // About 114.14, which makes an area of about 13028, negative for the clockwise square because
    // inflating keeps the sense.
    const float side = hi - lo;
    EXPECT_NEAR(square.GetArea(), ccw ? side * side : -side * side, 0.5f);
    // Moved corners make the old edges stale, so Inflate has to bring them up to date.
    ExpectEdgesFollowPoints(square);
    ASSERT_EQ(square.GetNumClearances(), 4);
    EXPECT_EQ(square.GetClearance(1), 3.0f);
  }
}

TEST(RouterPolygon, InflateWithClearanceMovesThatCornerLess) {
  ERouterPolygon square = Square();
  square.SetClearance(2, 4.0f);
  // Corner 2 has a clearance and moves 4; corner 0 has none and moves the full 10, so the outline
  // is no longer a square.
  square.Inflate(10.0f, true);
  const float d = 4.0f / std::sqrt(2.0f);
  ExpectPoint(square.GetPoint(2), 100 + d, 100 + d, 0.0f);
  ExpectPoint(square.GetPoint(0), -kHalfDiagonal, -kHalfDiagonal, 0.0f);
}

// --- Building the outline ---

TEST(RouterPolygon, AddPointKeepsEdgesAndAreaOfTheClosedOutline) {
  // The first point has no edge. After that, each new point turns the closing edge into one that
  // leads to it and adds a new closing edge back to the start.
  ERouterPolygon polygon;
  polygon.AddPoint(OstVector_cl(10, 20, 1));
  EXPECT_EQ(polygon.GetNumEdges(), 0);
  polygon.AddPoint(OstVector_cl(40, 20, 3));
  // One edge each way.
  ASSERT_EQ(polygon.GetNumEdges(), 2);
  ExpectPoint(polygon.GetEdge(0), 30, 0, 2, 0.0f);
  ExpectPoint(polygon.GetEdge(1), -30, 0, -2, 0.0f);
  polygon.AddPoint(OstVector_cl(40, 60, 1));
  ExpectEdgesFollowPoints(polygon);
  // Half of 30 * 40; the fourth point completes the rectangle and doubles it.
  EXPECT_FLOAT_EQ(polygon.GetArea(), 600.0f);
  polygon.AddPoint(OstVector_cl(10, 60, 1));
  ExpectEdgesFollowPoints(polygon);
  EXPECT_FLOAT_EQ(polygon.GetArea(), 1200.0f);
  ASSERT_EQ(polygon.GetNumClearances(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(polygon.GetClearance(i), 0.0f);
}

TEST(RouterPolygon, SetPointsAndAssignReplaceWithFreshClearances) {
  ERouterPolygon polygon = Square();
  // Set so that the check for 0 further down shows that a replaced outline does not inherit it.
  polygon.SetClearance(0, 5.0f);
  OstVector_cl triangle[3] = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}};
  triangle[1].w = 99.0f;
  polygon.SetPoints(triangle, 3);
  ASSERT_EQ(polygon.GetNumPoints(), 3);
  EXPECT_EQ(polygon.GetPoint(1).w, 0.0f);  // only x, y and z are taken
  ExpectPoint(polygon.GetPoint(2), 0, 10, 3, 0.0f);
  ExpectEdgesFollowPoints(polygon);
  EXPECT_FLOAT_EQ(polygon.GetArea(), 50.0f);
  ASSERT_EQ(polygon.GetNumClearances(), 3);
  EXPECT_EQ(polygon.GetClearance(0), 0.0f);

  BLArray<OstVector_cl> points(4);
  // Taking corners 3, 2, 1, 0 reverses the order, hence the negative area below. The temporary
  // square lives to the end of the statement, long enough for its point to be copied.
  for (int i = 0; i < 4; ++i) points[i] = Square().GetPoint(3 - i);
  polygon.SetClearance(1, 2.0f);
  polygon.Assign(points);
  EXPECT_FLOAT_EQ(polygon.GetArea(), -10000.0f);
  ExpectEdgesFollowPoints(polygon);
  ASSERT_EQ(polygon.GetNumClearances(), 4);
  EXPECT_EQ(polygon.GetClearance(1), 0.0f);

  // A null array empties the polygon even with a count of 3, and the edges and area go with the
  // points.
  polygon.SetPoints(nullptr, 3);
  EXPECT_EQ(polygon.GetNumPoints(), 0);
  EXPECT_EQ(polygon.GetNumEdges(), 0);
  EXPECT_EQ(polygon.GetArea(), 0.0f);
}

TEST(RouterSegment, ReverseSwapsTheEndsAndKeepsThePayload) {
  ERouterSegment segment(OstVector_cl(1, 2, 3), OstVector_cl(4, 5, 6), 0xdeadbeefu);
  segment.Reverse();
  ExpectPoint(segment.start, 4, 5, 6, 0.0f);
  ExpectPoint(segment.end, 1, 2, 3, 0.0f);
  EXPECT_EQ(segment.payload, 0xdeadbeefu);
}

// --- Records ---

class RouterPolygonRecord : public router_test::GeometryRecordFile {
 protected:
  Bytes SaveOf(const ERouterPolygon& polygon) {
    return Save([&](ESerializer& s) { return polygon.SerializeTo(s); });
  }
  // False means the record was refused, in which case the polygon is expected to be as it was
  // before the call.
  bool LoadInto(ERouterPolygon& polygon, const Bytes& record) {
    return Load(record, [&](ESerializer& s) { return polygon.SerializeFrom(s); });
  }
};

TEST_F(RouterPolygonRecord, FourPointsWithoutClearancesReadBackWithEdgesAndArea) {
  Bytes record;
  // The layout is a point count, three floats for each point, a clearance count and then the
  // clearances. Writing it by hand catches a format change made alike in saving and loading, which
  // a round trip would miss.
  AppendValue<int32_t>(record, 4);
  for (const auto& p : {OstVector_cl(0, 0, 1), OstVector_cl(100, 0, 1), OstVector_cl(100, 100, 1),
                        OstVector_cl(0, 100, 1)}) {
    AppendVector(record, p.x, p.y, p.z);
  }
  // Zero is a valid count even with four points, so code that looks up a clearance by corner has
  // to allow for an empty list.
  AppendValue<int32_t>(record, 0);
  ERouterPolygon read;
  ASSERT_TRUE(LoadInto(read, record));
  ASSERT_EQ(read.GetNumPoints(), 4);
  ExpectEdgesFollowPoints(read);
  EXPECT_FLOAT_EQ(read.GetArea(), 10000.0f);
  EXPECT_EQ(read.GetNumClearances(), 0);
  // Without stored clearances the corners use the distance.
  const OstVector_cl p = read.GetOffsetPoint(2, 10.0f, true);
  EXPECT_NEAR(p.x, 100 + kHalfDiagonal, 1e-3f);
  // The same bytes come back, so the absent clearances are not filled in as four zeros.
  EXPECT_EQ(SaveOf(read), record);
}

TEST_F(RouterPolygonRecord, RoundTripKeepsPointsAndClearances) {
  ERouterPolygon polygon = Square(false, 3.5f);
  polygon.SetClearance(3, 6.25f);
  const Bytes saved = SaveOf(polygon);
  // 4 for the point count, 48 for the points, 4 for the clearance count and 16 for the clearances
  // make 72 bytes. Edges and area are not stored, so loading has to work them out.
  ASSERT_EQ(saved.size(), 4u + 4 * 12 + 4 + 4 * 4);
  ERouterPolygon read;
  ASSERT_TRUE(LoadInto(read, saved));
  EXPECT_FLOAT_EQ(read.GetArea(), -10000.0f);
  ExpectEdgesFollowPoints(read);
  ASSERT_EQ(read.GetNumClearances(), 4);
  EXPECT_EQ(read.GetClearance(3), 6.25f);
  EXPECT_EQ(SaveOf(read), saved);
}

// The square of DamagedCountsFailAndChangeNothing, as it was before a read.
void ExpectTheRaisedSquare(const ERouterPolygon& polygon) {
  // The damaged records hold points at height 0, so the height of 9 and the clearance of 2 reveal
  // even a partial overwrite.
  ASSERT_EQ(polygon.GetNumPoints(), 4);
  ExpectPoint(polygon.GetPoint(2), 100, 100, 9, 0.0f);
  EXPECT_FLOAT_EQ(polygon.GetArea(), 10000.0f);
  ExpectEdgesFollowPoints(polygon);
  ASSERT_EQ(polygon.GetNumClearances(), 4);
  EXPECT_EQ(polygon.GetClearance(1), 2.0f);
}

// Records whose counts do not fit: each fails before the arrays are sized
// from the count, and leaves the outline that was there.
TEST_F(RouterPolygonRecord, DamagedCountsFailAndChangeNothing) {
  struct DamagedCase {
    const char* name;
    int32_t numPoints;
    int pointsPresent;
    int32_t numClearances;  // -2: the record ends after the points
    int clearancesPresent;
  };
  // In the two rows with 4097 entries present, the data is complete, so the limit alone can refuse
  // them. In the row cut short, three points and the clearance count make 40 bytes where four
  // points need 48. The counts are literals, so raising ERouterPolygon::kMaxRecordPoints calls for
  // new ones here.
  constexpr DamagedCase kCases[] = {
      {"negative point count", -1, 0, 0, 0},
      {"point count above the limit", 4097, 4097, 0, 0},
      {"point count beyond the file", 1000, 2, 0, 0},
      {"points cut short", 4, 3, 0, 0},
      {"no clearance count", 4, 4, -2, 0},
      {"negative clearance count", 4, 4, -1, 0},
      {"clearance count above the limit", 4, 4, 4097, 4097},
      {"clearance count beyond the file", 4, 4, 4000, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes record;
    AppendValue(record, c.numPoints);
    for (int i = 0; i < c.pointsPresent; ++i) AppendVector(record, i * 10.0f, i * i * 1.0f, 0.0f);
    // -2 is a marker of this table and is not written; -1 is written as it stands to test a
    // negative count.
    if (c.numClearances != -2) AppendValue(record, c.numClearances);
    for (int i = 0; i < c.clearancesPresent; ++i) AppendValue(record, 1.0f);

    ERouterPolygon polygon = Square(true, 9.0f);
    polygon.SetClearance(1, 2.0f);
    // Created after the square is built, so the square's own storage is not counted.
    router_test::ScopedAllocRecorder allocations;
    EXPECT_FALSE(LoadInto(polygon, record));
    // Nothing was sized from a large count the file cannot hold.
    const size_t claimed = std::max<size_t>(
        c.numPoints > 0 ? static_cast<size_t>(c.numPoints) * sizeof(OstVector_cl) : 0,
        c.numClearances > 0 ? static_cast<size_t>(c.numClearances) * sizeof(float) : 0);
    // 4000 clearances of 4 bytes claim exactly 16000 and are checked. A count of 4 claims far
    // less, and other allocations during the load may exceed that, so such rows are skipped.
    // Negative counts enter as 0, because the cast to size_t would turn them into huge values.
    if (claimed >= 16000) {
      EXPECT_LT(allocations.GetLargest(), claimed);
    }
    ExpectTheRaisedSquare(polygon);
  }
}

TEST_F(RouterPolygonRecord, CountsAtTheLimitAreRead) {
  Bytes record;
  // The limit itself is still accepted, and using the constant lets this test follow a change to
  // it.
  AppendValue<int32_t>(record, ERouterPolygon::kMaxRecordPoints);
  for (int i = 0; i < ERouterPolygon::kMaxRecordPoints; ++i) {
    const float a = 6.2831855f * static_cast<float>(i) / ERouterPolygon::kMaxRecordPoints;
    AppendVector(record, 1000.0f * std::cos(a), 1000.0f * std::sin(a), 0.0f);
  }
  AppendValue<int32_t>(record, 0);
  ERouterPolygon read;
  ASSERT_TRUE(LoadInto(read, record));
  EXPECT_EQ(read.GetNumPoints(), ERouterPolygon::kMaxRecordPoints);
  EXPECT_EQ(read.GetNumEdges(), ERouterPolygon::kMaxRecordPoints);
  // A polygon inside the circle covers slightly less than pi * 1000 * 1000, about 3141593. The
  // tolerance of 10 takes up that gap and the rounding; the sign is positive because the angle
  // grows with i.
  EXPECT_NEAR(read.GetArea(), 3.14159265f * 1000.0f * 1000.0f, 10.0f);
}

}  // namespace
