/*
 * Tests paths: a polygon of centre points with widths, from which RebuildLanes derives a forward
 * lane to the right of travel and a backward lane on the other side, running in reverse. Build
 * adds points and widths first and rebuilds the lanes last, since they depend on both. The tests
 * cover lane geometry at bends and turns, the filling in of widths, distance and name queries, map
 * and save records with older versions, and the lines queued for drawing. The path type decides
 * whether the polygon is closed and which lane supplies the start position.
 */
#include "world/mapactors/EPath.h"

#include "actors/ActorFakes.h"
#include "geometry/EditorFake.h"
#include "mapactors/MapActorFakes.h"
#include "ostra71/game/OstGame.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using mapactors_test::Bytes;
using mapactors_test::RecordTest;

// Returns the polygon's own points, not copies, because SetWidth and GetWidth take the point's
// pointer to find its width.
std::vector<EPolygonPoint*> Points(const EPolygon& polygon) {
  std::vector<EPolygonPoint*> points;
  for (auto* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    points.push_back(n->GetValue());
  }
  return points;
}

std::vector<OstVector_cl> Coords(const EPolygon& polygon) {
  std::vector<OstVector_cl> coords;
  for (const EPolygonPoint* p : Points(polygon)) coords.emplace_back(p->x, p->y, p->z);
  return coords;
}

// A path through the given xy points at height z, every point with width.
void Build(EPath& path, const std::vector<std::pair<float, float>>& xy, float width,
           float z = 0.0f) {
  path.GetPolygon().SetRecordUndo(false);
  for (const auto& p : xy) path.SetWidth(path.GetPolygon().AddPoint(p.first, p.second, z), width);
  path.RebuildLanes();
}

void ExpectNear(const OstVector_cl& got, float x, float y, float z) {
  EXPECT_NEAR(got.x, x, 1e-3f);
  EXPECT_NEAR(got.y, y, 1e-3f);
  EXPECT_NEAR(got.z, z, 1e-3f);
}

// The offset is the full width, not half of it: 100 gives y = -100 and y = 100. The backward
// lane's first point lies at the path's end, x = 200.
TEST(PathLanes, StraightPathLiesAWidthToEitherSideAndTheBackwardLaneRunsBack) {
  EPath path;
  Build(path, {{0, 0}, {100, 0}, {200, 0}}, 100.0f, 7.0f);
  const auto forward = Coords(path.GetForwardLane());
  const auto backward = Coords(path.GetBackwardLane());
  ASSERT_EQ(forward.size(), 3u);
  ASSERT_EQ(backward.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(forward[i], 100.0f * i, -100.0f, 7.0f);  // right of travel along +x
    ExpectNear(backward[i], 200.0f - 100.0f * i, 100.0f, 7.0f);
  }
  EXPECT_FALSE(path.GetForwardLane().IsClosed());
  EXPECT_FALSE(path.GetForwardLane().GetRecordUndo());
}

TEST(PathLanes, RightAngleCornerMeetsAtTheOffsetLinesIntersection) {
  EPath path;
  Build(path, {{0, 0}, {100, 0}, {100, 100}}, 100.0f);
  const auto forward = Coords(path.GetForwardLane());
  const auto backward = Coords(path.GetBackwardLane());
  // A left turn: the right (forward) lane is the outer one.
  ExpectNear(forward[1], 200.0f, -100.0f, 0.0f);
  // The offset lines y = -100 and x = 200 cross at (200, -100), which is 100 * sqrt(2) from the
  // corner, not 100.
  const float dx = forward[1].x - 100.0f;
  const float dy = forward[1].y;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 100.0f * std::sqrt(2.0f), 1e-3f);
  // The inner lines y = 100 and x = 0 cross at (0, 100). Index 1 is the middle of three points, so
  // it is the same corner in the reversed lane.
  ExpectNear(backward[1], 0.0f, 100.0f, 0.0f);
}

TEST(PathLanes, UTurnGivesFiniteLanePointsBesideTheTurn) {
  // The offset lines at the middle point are parallel: where they never
  // meet the lane point lies beside the point as on a straight stretch.
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> xy;
  };
  const Case cases[] = {
      {"along x", {{0, 0}, {100, 0}, {0, 0}}},
      {"along y", {{0, 0}, {0, 100}, {0, 0}}},
      {"diagonal", {{0, 0}, {70, 70}, {0.5f, 0.5f}}},
  };
  // The diagonal case returns to (0.5, 0.5), so its segments are opposite in direction but unequal
  // in length. Dividing by the vanishing cross product of such directions would show up as
  // infinity or NaN.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EPath path;
    Build(path, c.xy, 50.0f);
    for (const EPolygon* lane : {&path.GetForwardLane(), &path.GetBackwardLane()}) {
      for (const OstVector_cl& p : Coords(*lane)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
      }
    }
  }
  EPath path;
  Build(path, {{0, 0}, {100, 0}, {0, 0}}, 50.0f);
  // d2 = (-1, 0): s2 = (0, -50), so the right point is C - s2.
  ExpectNear(Coords(path.GetForwardLane())[1], 100.0f, 50.0f, 0.0f);
}

TEST(PathLanes, LoopBendsAtTheFirstPointAndFewerThanTwoPointsGiveNoLanes) {
  EPath loop;
  // Set before Build, so that the rebuild at its end treats the first point as a bend. The closing
  // segment runs down x = 0 with its right side at x = -10, the first segment's right side is y =
  // -10, and they cross at (-10, -10).
  loop.SetPathType(PATH_LOOP);
  Build(loop, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0f);
  EXPECT_TRUE(loop.GetPolygon().IsClosed());
  // A counter-clockwise square: the right lane is the outer one at the first corner too.
  ExpectNear(Coords(loop.GetForwardLane())[0], -10.0f, -10.0f, 0.0f);

  EPath one;
  Build(one, {{5, 5}}, 10.0f);
  EXPECT_EQ(one.GetForwardLane().GetNumPoints(), 0);
  EXPECT_EQ(one.GetBackwardLane().GetNumPoints(), 0);
  // Without lanes the start position is zero, not the path's single point at (5, 5).
  EXPECT_EQ(one.GetStartPosition().x, 0.0f);
}

TEST(PathWidths, LastPointOfANonLoopUsesItsPredecessorsWidth) {
  EPath path;
  auto* a = path.GetPolygon().AddPoint(0, 0, 0);
  auto* b = path.GetPolygon().AddPoint(10, 0, 0);
  path.SetWidth(a, 30.0f);
  path.SetWidth(b, 70.0f);
  // No segment leaves the last point of an open path, so a's 30 applies. The 70 stays stored for b
  // and counts once the path is a loop.
  EXPECT_FLOAT_EQ(path.GetWidth(b), 30.0f);
  path.SetPathType(PATH_LOOP);
  EXPECT_FLOAT_EQ(path.GetWidth(b), 70.0f);

  EPath single;
  auto* only = single.GetPolygon().AddPoint(0, 0, 0);
  // A single point has no predecessor and uses its own entry; the point without an entry below
  // gives 0.
  single.SetWidth(only, 12.0f);
  EXPECT_FLOAT_EQ(single.GetWidth(only), 12.0f);
  EPath none;
  EXPECT_FLOAT_EQ(none.GetWidth(none.GetPolygon().AddPoint(1, 1, 1)), 0.0f);
}

TEST(PathWidths, UpdateWidthsGivesTheFirstPoint200AndLaterPointsTheirPredecessors) {
  EPath path;
  auto* a = path.GetPolygon().AddPoint(0, 0, 0);
  auto* b = path.GetPolygon().AddPoint(10, 0, 0);
  path.UpdateWidths();
  EXPECT_FLOAT_EQ(path.GetWidth(a), 200.0f);
  // Asks HasWidth because GetWidth(b) would answer with a's width while b is the last point.
  EXPECT_TRUE(path.HasWidth(b));
  path.SetWidth(b, 300.0f);
  auto* c = path.GetPolygon().AddPoint(20, 0, 0);
  auto* d = path.GetPolygon().AddPoint(30, 0, 0);
  // c takes b's 300 and d then takes c's, so the filling follows the point order and leaves
  // existing entries alone.
  path.UpdateWidths();
  EXPECT_FLOAT_EQ(path.GetWidth(b), 300.0f);
  path.SetPathType(PATH_LOOP);  // every point by its own entry
  EXPECT_FLOAT_EQ(path.GetWidth(c), 300.0f);
  EXPECT_FLOAT_EQ(path.GetWidth(d), 300.0f);
  // Without a change of the points nothing is filled in.
  path.SetWidth(a, 1.0f);
  path.UpdateWidths();
  EXPECT_FLOAT_EQ(path.GetWidth(a), 1.0f);
}

class PathQueries : public RecordTest {};

TEST_F(PathQueries, LoopDistanceIncludesTheClosingSegmentAndAForwardPathsDoesNot) {
  const OstVector_cl q(-10, 50, 0);  // beside the closing segment of the square
  EPath forward;
  Build(forward, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0f);
  EPath loop;
  loop.SetPathType(PATH_LOOP);
  Build(loop, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10.0f);
  OstVector_cl direction;
  // q lies 10 to the left of the edge x = 0. The direction comes back at the segment's full length
  // of 100, not as a unit vector.
  EXPECT_NEAR(loop.GetDistance(q, &direction), 10.0f, 1e-4f);
  ExpectNear(direction, 0.0f, -100.0f, 0.0f);  // first point minus last
  ExpectNear(loop.GetNearestPoint(q), 0.0f, 50.0f, 0.0f);
  // Without the closing segment the nearest places are the corners (0, 0) and (0, 100), both 10
  // across and 50 along: sqrt(2600), about 50.99.
  EXPECT_NEAR(forward.GetDistance(q), std::sqrt(100.0f + 2500.0f), 1e-3f);
  // The first and last points are as near: the earlier segment wins.
  ExpectNear(forward.GetNearestPoint(q), 0.0f, 0.0f, 0.0f);
}

TEST_F(PathQueries, DistanceIsThreeDimensionalAndTheStartFollowsThePathType) {
  EPath path;
  Build(path, {{0, 0}, {100, 0}}, 10.0f);
  // Offsets of 3 in y and 4 in z give 5; ignoring the height would give 3.
  EXPECT_NEAR(path.GetDistance(OstVector_cl(50, 3, 4)), 5.0f, 1e-4f);
  ExpectNear(path.GetStartPosition(), 0.0f, -10.0f, 0.0f);
  // The start is now the backward lane's first point, at the far end and on the other side of the
  // centre line.
  path.SetPathType(PATH_BACKWARD);
  ExpectNear(path.GetStartPosition(), 100.0f, 10.0f, 0.0f);
}

TEST_F(PathQueries, PathWithoutPointsSaysSoAndAnswersFarAway) {
  EPath path;
  path.SetName("empty");
  // The huge distance lets a path without points lose against a real one. Both queries write the
  // message, hence the count of 2.
  EXPECT_EQ(path.GetDistance(OstVector_cl(1, 2, 3)), 1e30f);
  ExpectNear(path.GetNearestPoint(OstVector_cl(1, 2, 3)), 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(console.Count("path \"empty\" has no points."), 2);
}

TEST_F(PathQueries, FindNearestPathTakesTheNearestOfTheNameIgnoringCase) {
  world_test::SceneFake scene;
  auto add = [&](const char* name, float y) {
    auto path = std::make_unique<EPath>();
    path->SetName(name);
    Build(*path, {{0, y}, {100, y}}, 10.0f);
    EPath* raw = path.get();
    scene.actors.push_back(std::move(path));
    return raw;
  };
  // "Other" passes through the position asked for but must lose by its name; of the two roads,
  // distance 20 beats 500.
  add("Road", 500);
  EPath* nearest = add("road", 20);
  add("Other", 0);
  EXPECT_EQ(FindNearestPath("ROAD", OstVector_cl(50, 0, 0)), nearest);
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(FindNearestPath("missing", OstVector_cl(50, 0, 0)), nullptr);
  EXPECT_EQ(console.lines, std::vector<std::string>{"?FindNearestPath: No nearest path found."});
}

class PathRecords : public RecordTest {
 protected:
  world_test::EditorFake editor;
  mapactors_test::ToolsFake tools;
};

TEST_F(PathRecords, MapAndSaveRecordsRoundTripByteForByte) {
  for (int32_t type : {PATH_FORWARD, PATH_BACKWARD, PATH_LOOP, PATH_PINGPONG}) {
    SCOPED_TRACE(type);
    EPath path;
    path.SetName("route");
    path.SetPathType(type);
    path.SetSpeed(7.5f);
    path.SetOnFinishDeleteObject(false);
    Build(path, {{0, 0}, {100, 0}, {100, 100}}, 40.0f);
    // Different widths make a mix-up between points visible.
    path.SetWidth(Points(path.GetPolygon())[1], 60.0f);
    path.SetWidth(Points(path.GetPolygon())[2], 90.0f);
    ExpectMapRoundTrip(path);
    ExpectSaveRoundTrip(path);
  }
  EPath empty;
  empty.SetPathType(PATH_LOOP);
  ExpectMapRoundTrip(empty);
  ExpectSaveRoundTrip(empty);
}

TEST_F(PathRecords, ReadRestoresFieldsLanesAndTellsThePathTool) {
  EPath path;
  path.SetName("loop");
  path.SetPathType(PATH_LOOP);
  path.SetSpeed(2.5f);
  Build(path, {{0, 0}, {100, 0}, {100, 100}}, 40.0f);
  path.SetWidth(Points(path.GetPolygon())[2], 90.0f);
  const Bytes bytes = WriteMap(path);
  EPath read;
  ASSERT_TRUE(ReadMap(read, bytes));
  EXPECT_EQ(read.GetPathType(), PATH_LOOP);
  EXPECT_TRUE(read.GetPolygon().IsClosed());
  EXPECT_FLOAT_EQ(read.GetSpeed(), 2.5f);
  EXPECT_FLOAT_EQ(read.GetWidth(Points(read.GetPolygon())[2]), 90.0f);
  EXPECT_EQ(Coords(read.GetForwardLane()).size(), 3u);
  EXPECT_EQ(tools.paths, std::vector<EPath*>{&read});
  // Without the editor the same bytes must still read, but the path tool is not told, so its list
  // stays at one.
  editor.present = false;
  EPath game;
  ASSERT_TRUE(ReadMap(game, bytes));
  EXPECT_EQ(tools.paths.size(), 1u);
}

// The path's record after the actor's: version at offset kVersionAt.
size_t VersionOffset(const EPath& path) {
  // Four values of 4 bytes, the name with its closing zero and 24 more bytes come before the
  // path's version. For the name "p" that is 16 + 2 + 24 = 42.
  return 4 + 4 + 4 + 4 + std::strlen(path.GetName().GetText()) + 1 + 24;
}

TEST_F(PathRecords, OlderVersionsKeepTheConstructionValues) {
  EPath path;
  path.SetName("p");
  path.SetPathType(PATH_PINGPONG);
  path.SetSpeed(9.0f);
  Build(path, {{0, 0}, {100, 0}, {200, 0}}, 25.0f);
  Bytes bytes = WriteMap(path);
  const size_t at = VersionOffset(path);
  // The polygon record: version, count, 3 points, closed, colour, bounds.
  const size_t polygonSize = 4 + 4 + 36 + 1 + 3 + 24;
  const size_t typeAt = at + 4 + polygonSize;
  struct Case {
    uint32_t version;
    size_t keep;  // bytes of the path record kept after the polygon
    int32_t type;
    float width;
    float speed;
  };
  // Version 257 adds the 4-byte type, 258 the widths and 259 the speed. This open path of three
  // points stores two widths, one per segment, hence 4 + 8 = 12 bytes for version 258. Whatever a
  // version lacks keeps its construction value: forward, no width, speed 5.
  const Case cases[] = {
      {256, 0, PATH_FORWARD, 0.0f, 5.0f},
      {257, 4, PATH_PINGPONG, 0.0f, 5.0f},
      {258, 12, PATH_PINGPONG, 25.0f, 5.0f},
      {259, 16, PATH_PINGPONG, 25.0f, 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Cuts exactly where the older record ends, so a reader that asks for a newer field runs out
    // of data and fails.
    Bytes old(bytes.begin(), bytes.begin() + static_cast<long>(typeAt + c.keep));
    std::memcpy(&old[at], &c.version, 4);
    EPath read;
    ASSERT_TRUE(ReadMap(read, old));
    EXPECT_EQ(read.GetPathType(), c.type);
    EXPECT_FLOAT_EQ(read.GetWidth(Points(read.GetPolygon())[0]), c.width);
    EXPECT_FLOAT_EQ(read.GetSpeed(), c.speed);
  }
}

TEST_F(PathRecords, DamagedRecordsFail) {
  EPath path;
  path.SetName("p");
  path.SetPathType(PATH_LOOP);
  Build(path, {{0, 0}, {100, 0}, {200, 0}}, 25.0f);
  const Bytes good = WriteMap(path);
  for (size_t cut : {1u, 4u, 8u, 13u}) {
    SCOPED_TRACE(cut);
    EPath read;
    EXPECT_FALSE(ReadMap(read, Bytes(good.begin(), good.end() - static_cast<long>(cut))));
  }
  Bytes badCount = good;
  // Skips the path's version and the polygon's version. The count's top byte turns 3 into
  // 0x7f000003, over two billion points, which the bytes left cannot hold.
  const size_t countAt = VersionOffset(path) + 4 + 4;
  badCount[countAt + 3] = 0x7f;
  EPath read;
  EXPECT_FALSE(ReadMap(read, badCount));
  EXPECT_EQ(read.GetPolygon().GetNumPoints(), 0);

  const Bytes save = WriteSave(path);
  for (size_t cut : {1u, 5u, 9u}) {
    SCOPED_TRACE(cut);
    EPath loaded;
    EXPECT_FALSE(ReadSave(loaded, Bytes(save.begin(), save.end() - static_cast<long>(cut))));
  }
}

class PathDrawing : public testing::Test {
 protected:
  // The line queue belongs to the global game object, so the test counts from a mark taken before
  // drawing rather than from zero.
  int QueuedSince(int before) const { return Ostra::Game.GetNumQueuedLines() - before; }
  world_test::EditorFake editor;
};

TEST_F(PathDrawing, LanesAreStripsClosedOnlyForALoopAndSelectionAddsBoxes) {
  EPath path;
  Build(path, {{0, 0}, {100, 0}, {100, 100}}, 10.0f);
  int before = Ostra::Game.GetNumQueuedLines();
  path.Draw(false);
  EXPECT_EQ(QueuedSince(before), 4);  // two segments per lane
  OstVector_cl a;
  OstVector_cl b;
  uint8_t rgb[3];
  float width = 0.0f;
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before, a, b, rgb, width));
  EXPECT_EQ(rgb[0], 60);
  EXPECT_EQ(rgb[1], 160);
  EXPECT_EQ(width, 1.0f);
  // The centre line goes to the editor's line list, so it is not part of the 4 queued lines above.
  EXPECT_EQ(editor.lines.size(), 2u);  // the centre line
  EXPECT_EQ(editor.lines[0][6], 160.0f);

  before = Ostra::Game.GetNumQueuedLines();
  path.Draw(true);
  EXPECT_EQ(QueuedSince(before), 4 + 3 * 12);  // a box of 12 edges per forward point
  // The lane lines take places 0 to 3 after the mark, so place 4 is a box line, drawn with width
  // 2.
  ASSERT_TRUE(Ostra::Game.GetQueuedLine(before + 4, a, b, rgb, width));
  EXPECT_EQ(width, 2.0f);

  path.SetPathType(PATH_LOOP);
  before = Ostra::Game.GetNumQueuedLines();
  path.Draw(false);
  // Closing adds a segment to both lanes, 2 * 3 = 6. Changing the type is enough; the test calls
  // no rebuild.
  EXPECT_EQ(QueuedSince(before), 6);

  before = Ostra::Game.GetNumQueuedLines();
  path.DrawSegments(true);
  EXPECT_EQ(QueuedSince(before), 2 * (2 + 12));
}

}  // namespace
