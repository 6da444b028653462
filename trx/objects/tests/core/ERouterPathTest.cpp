// The router path: plan-view lengths, the queries by distance for straight
// and curved paths, the reverse turn, replacing a section, the look-ahead
// before a change of direction, the debug lines and the record.
#include "core/RouteRecordFixture.h"
#include "objects/core/ERouteRequests.h"
#include "ostra71/game/OstGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Compares each component on its own with an absolute tolerance, so a failure names the axis that
// is off. A tolerance of 0 asks for exact equality.
void ExpectNear(const OstVector_cl& got, const OstVector_cl& expected, float tolerance) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

// A straight quadratic curve from a to b.
EBezierCurve Straight(const OstVector_cl& a, const OstVector_cl& b) {
  // With its control point halfway, the quadratic curve runs evenly from a to b: its parameter is
  // also the share of its length, so half the length is the point (a + b) / 2.
  return EBezierCurve(a, (a + b) * 0.5f, b);
}

// A quadratic curve from the origin whose end runs along the heading
// (radians).
EBezierCurve EndingTowards(float heading) {
  // A quadratic curve ends along the line from its second to its third point. That step is 10 *
  // (cos, sin) of the heading, so a heading of 0.5 puts the end at about (18.8, 4.8), reached at
  // 0.5 radians.
  const OstVector_cl p1(10.0f, 0.0f, 0.0f);
  const OstVector_cl p2(10.0f + 10.0f * std::cos(heading), 10.0f * std::sin(heading), 0.0f);
  return EBezierCurve(OstVector_cl(0.0f, 0.0f, 0.0f), p1, p2);
}

// Kinds 1 to 4 through (0, 0), (100, 0), (200, 100): the polylines by
// waypoints, the curve kinds by a straight curve and a symmetric quarter
// bend that leaves along +x and arrives along +y.
ERouterPath Bent(int kind) {
  ERouterPath path;
  // The kind is set before any point goes in, since adding a waypoint to a curve path also adds a
  // curve to keep the two lists paired.
  path.SetKind(kind);
  const OstVector_cl a(0.0f, 0.0f, 0.0f), b(100.0f, 0.0f, 0.0f), c(200.0f, 100.0f, 0.0f);
  path.AddWaypoint(a, 0.0f, 0);
  if (kind == ERouterPath::kCurvesForward || kind == ERouterPath::kCurves) {
    path.AddCurve(b, Straight(a, b), ERouterPath::kForward);
    // The control point (200, 0) makes the curve start along (100, 0) and end along (0, 100), a
    // bend of about 162.3 units against 141.4 for the polyline's straight section.
    path.AddCurve(c, EBezierCurve(b, OstVector_cl(200.0f, 0.0f, 0.0f), c), ERouterPath::kForward);
  } else {
    path.AddWaypoint(b, 0.0f, ERouterPath::kForward);
    path.AddWaypoint(c, 45.0f, ERouterPath::kForward);
  }
  return path;
}

// The plan-view length is sqrt(30 * 30 + 40 * 40) = 50, while the climb of 100 would make it about
// 111.8 in space. Height still follows the share of the plan length: 25 of 50 gives z = 50.
TEST(RouterPath, LengthsAreMeasuredInPlanView) {
  ERouterPath path;
  path.AddWaypoint(OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f, 0);
  path.AddWaypoint(OstVector_cl(30.0f, 40.0f, 100.0f), 0.0f, 1);
  EXPECT_EQ(path.GetKind(), ERouterPath::kPolyline);
  EXPECT_FLOAT_EQ(path.GetLength(), 50.0f);
  // A rising section still ends at its waypoint.
  ExpectNear(path.GetPointAt(25.0f), OstVector_cl(15.0f, 20.0f, 50.0f), 1e-4f);
  ExpectNear(path.GetPointAt(50.0f), OstVector_cl(30.0f, 40.0f, 100.0f), 1e-4f);
}

TEST(RouterPath, PointAtTheStartIsTheFirstWaypointAndBeyondTheLengthTheEnd) {
  struct Case {
    int kind;
    OstVector_cl middle;  // at half the second section
  };
  // The polyline's middle is the mean of (100, 0) and (200, 100). The bend at parameter 0.5 weighs
  // its points 0.25, 0.5 and 0.25, which gives x = 25 + 100 + 50 = 175 and y = 25.
  const Case kCases[] = {
      {ERouterPath::kPolyline, {150, 50, 0}},
      {ERouterPath::kPolylineForward, {150, 50, 0}},
      // The bend (100,0)-(200,0)-(200,100) at half its length is its middle.
      {ERouterPath::kCurvesForward, {175, 25, 0}},
      {ERouterPath::kCurves, {175, 25, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    const ERouterPath path = Bent(c.kind);
    ASSERT_EQ(path.GetCount(), 3);
    const float first = path.GetWaypoint(1).distance;
    const float second = path.GetLength() - first;
    ExpectNear(path.GetPointAt(0.0f), OstVector_cl(0.0f, 0.0f, 0.0f), 1e-3f);
    ExpectNear(path.GetPointAt(-10.0f), OstVector_cl(0.0f, 0.0f, 0.0f), 1e-3f);
    ExpectNear(path.GetPointAt(50.0f), OstVector_cl(50.0f, 0.0f, 0.0f), 0.3f);
    ExpectNear(path.GetPointAt(first + 0.5f * second), c.middle, 0.3f);
    ExpectNear(path.GetPointAt(path.GetLength() + 500.0f), OstVector_cl(200.0f, 100.0f, 0.0f),
               1e-3f);
  }
  ERouterPath none = Bent(ERouterPath::kPolyline);
  // A polyline would answer (50, 0, 0) here, so the origin shows that kEmpty hides whatever was
  // added before.
  none.SetKind(ERouterPath::kEmpty);
  ExpectNear(none.GetPointAt(50.0f), OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(ERouterPath().GetPointAt(0.0f).x, 0.0f);
}

TEST(RouterPath, TheCurveKindsEndAtTheLastCurveNotTheLastWaypoint) {
  // A read path whose last waypoint lies off its curve's end.
  ERouterPath path;
  path.SetKind(ERouterPath::kCurves);
  path.AddWaypoint(OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f, 0);
  // The waypoint says x = 999 and the curve ends at x = 100, so the two possible sources of the
  // end point cannot be confused.
  path.AddCurve(OstVector_cl(999.0f, 0.0f, 0.0f),
                Straight(OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(100.0f, 0.0f, 0.0f)),
                ERouterPath::kForward);
  ExpectNear(path.GetPointAt(path.GetLength() + 10.0f), OstVector_cl(100.0f, 0.0f, 0.0f), 1e-3f);
}

// A section owns its end but not its start: distance 100 is still section 0 and 100.5 is section
// 1. Distances beyond the length of about 241.4 give 1, the start of the last section, not the
// last waypoint 2. An empty path has no section and gives -1.
TEST(RouterPath, IndexAtIsTheSectionsStartingWaypoint) {
  const ERouterPath path = Bent(ERouterPath::kPolyline);
  EXPECT_EQ(ERouterPath().GetIndexAt(10.0f), -1);
  EXPECT_EQ(path.GetIndexAt(-1.0f), 0);
  EXPECT_EQ(path.GetIndexAt(50.0f), 0);
  EXPECT_EQ(path.GetIndexAt(100.0f), 0);
  EXPECT_EQ(path.GetIndexAt(100.5f), 1);
  EXPECT_EQ(path.GetIndexAt(1000.0f), 1);
}

TEST(RouterPath, HeadingsFollowTheCurveAndTheSectionsEndWaypoint) {
  const ERouterPath polyline = Bent(ERouterPath::kPolyline);
  // A polyline answers the stored heading of the waypoint that ends the section, with no blending
  // along the way, so exact equality holds: 50 reads waypoint 1 and 150 reads waypoint 2.
  EXPECT_EQ(polyline.GetHeadingAt(50.0f), 0.0f);
  EXPECT_EQ(polyline.GetHeadingAt(150.0f), 45.0f);
  const ERouterPath curves = Bent(ERouterPath::kCurves);
  EXPECT_NEAR(curves.GetHeadingAt(50.0f), 0.0f, 1e-3f);
  // The bend turns from +x to +y; half way it heads north-east.
  const float start = curves.GetWaypoint(1).distance;
  const float bend = curves.GetLength() - start;
  EXPECT_NEAR(curves.GetHeadingAt(start + 0.01f), 0.0f, 1.0f);
  EXPECT_NEAR(curves.GetHeadingAt(start + 0.5f * bend), 45.0f, 1.0f);
  EXPECT_NEAR(curves.GetHeadingAt(curves.GetLength()), 90.0f, 1e-3f);
  EXPECT_NEAR(curves.GetWaypoint(2).heading, 90.0f, 1e-3f);
}

TEST(RouterPath, AReverseCurveTurnsTheHeadingBy180Degrees) {
  struct Case {
    float curveHeading;  // radians
    uint8_t flags;
    float degrees;
  };
  // Headings are stored in degrees, 57.29578 to the radian. 0.5 radians is 28.65 degrees and
  // becomes 208.65 in reverse; 4 radians is 229.18 and becomes 49.18, so the half turn is taken
  // off where adding it would pass 360.
  const Case kCases[] = {
      {0.5f, ERouterPath::kForward, 0.5f * 57.29578f},
      {0.5f, ERouterPath::kReverse, 0.5f * 57.29578f + 180.0f},
      {4.0f, ERouterPath::kReverse, 4.0f * 57.29578f - 180.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.curveHeading << " flags " << int(c.flags));
    ERouterPath path;
    path.AddWaypoint(OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f, 0);
    path.SetKind(ERouterPath::kCurves);
    const EBezierCurve curve = EndingTowards(c.curveHeading);
    path.AddCurve(curve.GetPoint(2), curve, c.flags);
    EXPECT_NEAR(path.GetWaypoint(1).heading, c.degrees, 1e-3f);
    EXPECT_NEAR(path.GetHeadingAt(path.GetLength()), c.degrees, 1e-3f);
  }
}

TEST(RouterPath, ReplaceSectionJoinsTheRunAndShiftsWhatFollows) {
  // A zigzag: (0,0) (100,100) (200,0) (300,0).
  auto zigzag = []() {
    ERouterPath path;
    path.SetKind(ERouterPath::kCurves);
    const OstVector_cl points[] = {{0, 0, 0}, {100, 100, 0}, {200, 0, 0}, {300, 0, 0}};
    path.AddWaypoint(points[0], 0.0f, 0);
    for (int i = 1; i < 4; ++i) {
      path.AddCurve(points[i], Straight(points[i - 1], points[i]), ERouterPath::kForward);
    }
    return path;
  };
  ERouterPath path = zigzag();
  const float before = path.GetLength();
  const EBezierCurve shortcut =
      Straight(OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(200.0f, 0.0f, 0.0f));
  // Sections 0 to 2 measure 282.8 and the shortcut 200, so it passes the only-if-shorter test. The
  // waypoint (100, 100) drops out, the old waypoint 2 becomes waypoint 1 with the flags passed in,
  // and curves and waypoints stay equal in number.
  ASSERT_TRUE(path.ReplaceSection(0, 2, shortcut, ERouterPath::kReverse, true));
  ASSERT_EQ(path.GetCount(), 3);
  ASSERT_EQ(path.GetCurveCount(), 3);
  EXPECT_EQ(path.GetWaypoint(1).position.x, 200.0f);
  EXPECT_NEAR(path.GetWaypoint(1).distance, 200.0f, 1e-2f);
  EXPECT_EQ(path.GetWaypoint(1).flags, ERouterPath::kReverse);
  // No reverse turn for the joined waypoint's heading.
  EXPECT_NEAR(path.GetWaypoint(1).heading, 0.0f, 1e-3f);
  // The total falls by the 82.8 units saved, to 300. The waypoint after the joined run must move
  // back by the same amount, or queries by distance would pick the wrong place.
  EXPECT_NEAR(path.GetLength(), before - (std::sqrt(2.0f) * 200.0f - 200.0f), 1e-2f);
  EXPECT_NEAR(path.GetWaypoint(2).distance, 300.0f, 1e-2f);
  ExpectNear(path.GetPointAt(100.0f), OstVector_cl(100.0f, 0.0f, 0.0f), 0.3f);

  struct Refusal {
    const char* name;
    int first;
    int last;
    bool onlyIfShorter;
  };
  const Refusal kRefusals[] = {
      {"not shorter", 1, 3, true},  // (100,100) to (300,0) straight is no shorter
      {"first after last", 2, 1, false},
      {"last beyond the end", 0, 4, false},
      {"negative first", -1, 2, false},
  };
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.name);
    ERouterPath fresh = zigzag();
    // This curve swings out towards (300, 300) and is over 340 units long, against 241.4 for
    // sections 1 to 3, so the first case fails on length. The other three pass false for
    // onlyIfShorter, which leaves only their indices as a reason: valid ones here run from 0 to 3.
    const EBezierCurve detour(OstVector_cl(100.0f, 100.0f, 0.0f),
                              OstVector_cl(300.0f, 300.0f, 0.0f), OstVector_cl(300.0f, 0.0f, 0.0f));
    EXPECT_FALSE(fresh.ReplaceSection(r.first, r.last, detour, 0, r.onlyIfShorter));
    EXPECT_EQ(fresh.GetCount(), 4);
  }
}

TEST(RouterPath, LookAheadStopsBeforeAChangeOfDirection) {
  // Forwards to 100 and 200, then a reverse section to 300.
  ERouterPath path;
  path.AddWaypoint(OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f, 0);
  path.AddWaypoint(OstVector_cl(100.0f, 0.0f, 0.0f), 0.0f, ERouterPath::kForward);
  path.AddWaypoint(OstVector_cl(200.0f, 0.0f, 0.0f), 0.0f, ERouterPath::kForward);
  path.AddWaypoint(OstVector_cl(300.0f, 0.0f, 0.0f), 0.0f, ERouterPath::kReverse);
  struct Case {
    int kind;
    float s;
    float d;
    float expected;
  };
  // The target is s + d, held to the length of 300. From 150 the target 250 lies in the reverse
  // section, so the answer stops one unit past the boundary at 200. From 250 the path is already
  // in reverse and only the end limits it. The forward-only kind takes no notice of the reverse
  // flag and gives the plain 250.
  const Case kCases[] = {
      {ERouterPath::kPolyline, 150.0f, 100.0f, 201.0f},  // the reverse section begins at 200
      {ERouterPath::kPolyline, 50.0f, 100.0f, 150.0f},   // still forwards at 150
      {ERouterPath::kPolyline, 0.0f, 70.0f, 70.0f},
      {ERouterPath::kPolyline, 250.0f, 100.0f, 300.0f},  // nothing beyond the end
      {ERouterPath::kPolyline, 300.0f, 10.0f, 300.0f},
      {ERouterPath::kPolylineForward, 150.0f, 100.0f, 250.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.s << " + " << c.d);
    ERouterPath copy = path;
    copy.SetKind(c.kind);
    EXPECT_FLOAT_EQ(copy.GetLookAheadDistance(c.s, c.d), c.expected);
  }
  EXPECT_EQ(ERouterPath().GetLookAheadDistance(10.0f, 5.0f), 0.0f);
}

TEST(RouterPath, DirectionFlagsOfTheSection) {
  ERouterPath path;
  path.AddWaypoint(OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f, 0);
  path.AddWaypoint(OstVector_cl(100.0f, 0.0f, 0.0f), 0.0f, ERouterPath::kForward);
  path.AddWaypoint(OstVector_cl(200.0f, 0.0f, 0.0f), 0.0f, ERouterPath::kReverse);
  // Inside a section the flags are those of its end waypoint. The start and the very end (200)
  // answer 0, so no direction can be read at those two distances.
  EXPECT_EQ(path.GetFlagsAt(0.0f), 0);
  EXPECT_EQ(path.GetFlagsAt(50.0f), ERouterPath::kForward);
  EXPECT_EQ(path.GetFlagsAt(150.0f), ERouterPath::kReverse);
  EXPECT_EQ(path.GetFlagsAt(200.0f), 0);
  // With this kind the stored kReverse is ignored and the section counts as forward.
  path.SetKind(ERouterPath::kPolylineForward);
  EXPECT_EQ(path.GetFlagsAt(150.0f), ERouterPath::kForward);
}

TEST(RouterPath, WaypointsOnACurvePathGetPointCurvesSoBothStayPaired) {
  ERouterPath path;
  path.SetKind(ERouterPath::kCurvesForward);
  path.AddWaypoint(OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f, 0);
  path.AddCurve(OstVector_cl(100.0f, 0.0f, 0.0f),
                Straight(OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(100.0f, 0.0f, 0.0f)), 1);
  // The plain waypoint brought a curve of zero length, so curve i belongs to waypoint i and the
  // path grows no longer by it.
  EXPECT_EQ(path.GetCurveCount(), 2);
  EXPECT_EQ(path.GetCurve(0).GetTotalLength(), 0.0f);
  path.Clear();
  EXPECT_EQ(path.GetKind(), ERouterPath::kEmpty);
  EXPECT_EQ(path.GetCurveCount(), 0);
  EXPECT_TRUE(path.IsEmpty());
}

TEST(RouterPath, DebugDrawSamplesCurvesEvery25Units) {
  struct Case {
    int kind;
    int lines;
  };
  // Polylines: a line per section. Curves: 1 + trunc(length / 25) samples
  // of the route and two lines per waypoint.
  const ERouterPath curves = Bent(ERouterPath::kCurves);
  // The curve path is about 262.3 long; times 0.04 this is 10.49, cut to 10, so 11 samples. With
  // two lines for each of the three waypoints, 17 lines are expected.
  const int samples = 1 + static_cast<int>(curves.GetLength() * 0.04f);
  const Case kCases[] = {
      {ERouterPath::kPolyline, 2},
      {ERouterPath::kPolylineForward, 2},
      {ERouterPath::kCurves, samples + 3 * 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    const int before = Ostra::Game.GetNumQueuedLines();
    Bent(c.kind).DebugDraw(255, 0, 0, false);
    EXPECT_EQ(Ostra::Game.GetNumQueuedLines() - before, c.lines);
  }
}

// --- Record ---

using PathRecordTest = route_records::RouteRecordTest;

TEST_F(PathRecordTest, SavedPathsReadBackToTheSameBytes) {
  for (int kind = ERouterPath::kPolyline; kind <= ERouterPath::kCurves; ++kind) {
    SCOPED_TRACE(kind);
    ERouterPath path = Bent(kind);
    const std::vector<uint8_t> first =
        Save([&](ESerializer& out) { return path.SerializeTo(out); });
    ASSERT_FALSE(first.empty());
    // Kind, count, the first waypoint's heading in radians.
    EXPECT_EQ(IntAt(first, 0), kind);
    EXPECT_EQ(IntAt(first, 4), 3);
    ERouterPath read;
    ASSERT_TRUE(Load(first, [&](ESerializer& in) { return read.SerializeFrom(in); }));
    EXPECT_EQ(read.GetKind(), kind);
    EXPECT_EQ(read.GetCurveCount(), path.GetCurveCount());
    EXPECT_NEAR(read.GetWaypoint(2).heading, path.GetWaypoint(2).heading, 1e-3f);
    const std::vector<uint8_t> second =
        Save([&](ESerializer& out) { return read.SerializeTo(out); });
    EXPECT_EQ(second, first);
  }
  // Headings go into the record in radians.
  ERouterPath polyline = Bent(ERouterPath::kPolyline);
  const std::vector<uint8_t> bytes =
      Save([&](ESerializer& out) { return polyline.SerializeTo(out); });
  // Kind and count take 8 bytes and a waypoint 21: five floats and a flag byte. The third waypoint
  // starts at 50, and its heading follows the 12 bytes of position, at 62. 45 degrees is 0.7853982
  // radians.
  const size_t third = 8 + 2 * 21;
  EXPECT_NEAR(FloatAt(bytes, third + 12), 0.7853982f, 1e-6f);
}

TEST_F(PathRecordTest, HundredWaypointsGrowAnEmptyPathTo151) {
  ERouterPath path;
  for (int i = 0; i < 100; ++i) path.AddWaypoint(OstVector_cl(10.0f * i, 0.0f, 0.0f), 0.0f, 1);
  const std::vector<uint8_t> bytes = Save([&](ESerializer& out) { return path.SerializeTo(out); });
  ERouterPath read;
  ASSERT_TRUE(Load(bytes, [&](ESerializer& in) { return read.SerializeFrom(in); }));
  EXPECT_EQ(read.GetCount(), 100);
  // The capacity is 51 above the count, so a change to how the array grows shows here even while
  // the count stays right.
  EXPECT_EQ(read.GetCapacity(), 151);
}

TEST_F(PathRecordTest, DamagedCountsAreRefusedAndLeaveThePathAsItWas) {
  // The count claimed and the waypoints really written are separate, so a record can promise more
  // than it holds: 50 waypoints of 21 bytes need 1050 bytes, and only 46 follow the count.
  auto record = [](int32_t waypoints, int32_t curves, int written) {
    std::vector<uint8_t> bytes;
    PutInt(bytes, ERouterPath::kCurves);
    PutInt(bytes, waypoints);
    for (int i = 0; i < written; ++i) {
      for (int k = 0; k < 5; ++k) PutFloat(bytes, 0.0f);
      bytes.push_back(1);
    }
    PutInt(bytes, curves);
    return bytes;
  };
  // A tagged file holds more than the bytes a count is checked against: a
  // curve there can still be cut short. Tags are skipped unread.
  std::vector<uint8_t> shortCurve;
  // Each value gets four bytes of tag before it, and a whole point a single tag. After the curve
  // count 56 bytes remain: 8 for the degree and 48 for three points. A degree and four points take
  // 52 untagged, so the count passes and the read breaks off inside curve 0.
  auto tagged = [&shortCurve](const std::vector<int32_t>& values) {
    for (int32_t value : values) {
      PutInt(shortCurve, 0);
      PutInt(shortCurve, value);
    }
  };
  // Kind, no waypoints, one curve: its degree, then three of its four
  // points.
  tagged({ERouterPath::kCurves, 0, 1, 2});
  for (int i = 0; i < 3; ++i) {
    PutInt(shortCurve, 0);
    for (int k = 0; k < 3; ++k) PutFloat(shortCurve, 0.0f);
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* line;
    bool tagged;
  };
  const Case kCases[] = {
      {"negative waypoints", record(-1, 0, 0),
       "ERouterPath::SerializeFrom failed with -1 waypoints", false},
      {"waypoints above the limit", record(ERouterPath::kMaxWaypoints + 1, 0, 0),
       "ERouterPath::SerializeFrom failed with 65537 waypoints", false},
      {"waypoints beyond the bytes left", record(50, 0, 2),
       "ERouterPath::SerializeFrom failed with 50 waypoints", false},
      {"negative curves", record(1, -5, 1), "ERouterPath::SerializeFrom failed with -5 curves",
       false},
      {"curves beyond the bytes left", record(1, 3, 1),
       "ERouterPath::SerializeFrom failed with 3 curves", false},
      {"a curve cut short", shortCurve, "ERouterPath::SerializeFrom failed at curve 0", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    console.lines.clear();
    // The target already holds a path, so a failed read that had cleared or half filled it would
    // show in the kind, the count or the distances.
    ERouterPath path = Bent(ERouterPath::kPolyline);
    EXPECT_FALSE(Load(
        c.bytes, [&](ESerializer& in) { return path.SerializeFrom(in); }, c.tagged));
    EXPECT_EQ(console.Count(c.line), 1) << testing::PrintToString(console.lines);
    EXPECT_EQ(path.GetKind(), ERouterPath::kPolyline);
    EXPECT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.GetPointAt(100.0f).x, 100.0f);
  }
}

}  // namespace
