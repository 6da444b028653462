/*
 * Outlines stored as linked lists of points are tested as geometry, as editable objects with undo
 * steps, and as records in files. `Fill` and `PolygonSquare` build the outlines, and
 * `PolygonPoints` copies the result out for comparison. An editor fake collects undo steps and
 * drawn lines, and `PolygonRecord` builds map records of chosen versions that `ReadRecord` passes
 * through a real file. The last test loads a world, because dropping points to the floor needs
 * ground to trace against.
 */
#include "world/geometry/EPolygon.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "geometry/EditorFake.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/WorldFixture.h"
#include "serializer/SerializerFixture.h"
#include "world/serializer/ESerializer.h"
#include "baselib_test/RecordingConsole.h"

#include <cmath>
#include <vector>

namespace {

using world_test::Append;
using world_test::Bytes;

void Fill(EPolygon& polygon, std::initializer_list<OstVector_cl> points) {
  for (const OstVector_cl& p : points) polygon.AddPoint(p);
}

std::vector<OstVector_cl> PolygonPoints(const EPolygon& polygon) {
  std::vector<OstVector_cl> points;
  for (auto* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    points.emplace_back(n->GetValue()->x, n->GetValue()->y, n->GetValue()->z);
  }
  return points;
}

// The square (0, 0) .. (10, 10), counter-clockwise.
void PolygonSquare(EPolygon& polygon) {
  Fill(polygon, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
}

// Half-open means that the left and lower edges of the square belong to it and the right and upper
// ones do not, so two squares sharing an edge would not both claim a point on it. An open outline
// contains nothing.
TEST(Polygon, ContainmentIsEvenOddAndHalfOpen) {
  EPolygon square;
  PolygonSquare(square);
  struct Case {
    float x, y;
    bool inside;
  };
  const Case cases[] = {
      {5, 5, true},   {15, 5, false}, {-1, 5, false},
      {5, 0, true},    // on the lower edge: counts for the edges whose lower end it is
      {5, 10, false},  // on the upper edge: not counted
      {0, 5, true},   {10, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(square.IsPointInside(c.x, c.y), c.inside);
  }
  square.SetClosed(false);
  EXPECT_FALSE(square.IsPointInside(5, 5));
}

TEST(Polygon, DistancesMeasureTheClosingEdgeEvenWhenOpen) {
  // The closing edge runs from (10, 10) to (0, 0), and (2, 5) lies |2 - 5| / √2 = √4.5 ≈ 2.12 from
  // it. The height 40 plays no part.
  EPolygon line;
  line.SetClosed(false);
  Fill(line, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  // (2, 5) is 5 from the first edge but about 2.1 from the closing edge.
  EXPECT_NEAR(line.GetDistance(OstVector_cl(2, 5, 40), false), std::sqrt(4.5f), 1e-4f);
  EPolygon square;
  PolygonSquare(square);
  // With false a point inside has distance 0; with true the distance to the nearest edge counts
  // inside too, here 10 - 6 = 4 to the upper edge. Outside, (13, 14) is 3 and 4 away from the
  // corner, hence 5.
  EXPECT_EQ(square.GetDistance(OstVector_cl(5, 5, 0), false), 0.0f);
  EXPECT_FLOAT_EQ(square.GetDistance(OstVector_cl(5, 6, 0), true), 4.0f);
  EXPECT_FLOAT_EQ(square.GetDistance(OstVector_cl(13, 14, 0), false), 5.0f);
  EPolygon empty;
  EXPECT_EQ(empty.GetDistance(OstVector_cl(), true), 1e30f);
  EPolygon single;
  single.AddPoint(3, 4, 0);  // one edge of length 0
  EXPECT_FLOAT_EQ(single.GetDistance(OstVector_cl(0, 0, 0), true), 5.0f);
}

TEST(Polygon, InsertNearestLinksAfterTheNearestEdgesStart) {
  EPolygon square;
  PolygonSquare(square);
  // Edges are numbered by their starting point. The closing edge starts at the last point, so the
  // new one becomes the list's new tail.
  square.InsertPointNearest(-1, 5, 0);  // beside the closing edge
  EXPECT_EQ(PolygonPoints(square).back().x, -1.0f);
  square.InsertPointNearest(5, -1, 0);  // beside the first edge
  EXPECT_EQ(PolygonPoints(square)[1].y, -1.0f);
  EPolygon one;
  one.AddPoint(0, 0, 0);
  one.InsertPointNearest(9, 9, 9);
  EXPECT_EQ(PolygonPoints(one).back().x, 9.0f);
  EXPECT_EQ(square.GetNextIndex(), 6);
}

TEST(Polygon, OptimizeRemovesACollinearLastPointButNeverTheFirst) {
  EPolygon polygon;
  Fill(polygon, {{0, 5, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  // The first point lies on the closing edge, yet stays.
  polygon.Optimize();
  EXPECT_EQ(polygon.GetNumPoints(), 5);
  EPolygon last;
  // (0, 5) lies between (0, 10) and the first point (0, 0), so testing the last point has to wrap
  // around to the head.
  Fill(last, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 5, 0}});
  last.Optimize();
  ASSERT_EQ(last.GetNumPoints(), 4);
  EXPECT_EQ(PolygonPoints(last).back().y, 10.0f);
  EPolygon middle;
  Fill(middle, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  middle.Optimize();
  EXPECT_EQ(middle.GetNumPoints(), 3);
}

TEST(Polygon, SegmentCrossings) {
  EPolygon square;
  PolygonSquare(square);
  float t = 0;
  int edge = 0;
  // A miss resets both outputs: t to 100, beyond the range 0 to 1 of a segment, and the edge to
  // -1.
  EXPECT_FALSE(square.IntersectSegment(20, 20, 30, 30, t, edge));
  EXPECT_EQ(t, 100.0f);
  EXPECT_EQ(edge, -1);
  // The segment is 20 long and enters after 5, so t = 5 / 20 = 0.25 at edge 0. It also leaves
  // through edge 2 at 0.75, but the nearer crossing wins; walked backwards, edge 2 comes first.
  EXPECT_TRUE(square.IntersectSegment(5, -5, 5, 15, t, edge));
  EXPECT_FLOAT_EQ(t, 0.25f);
  EXPECT_EQ(edge, 0);
  EXPECT_TRUE(square.IntersectSegment(5, 15, 5, -5, t, edge));
  EXPECT_EQ(edge, 2);
  EXPECT_FALSE(square.IntersectSegment(5, 5, 5, 5, t, edge));  // a segment without length
  BLArray<float> ts;
  BLArray<int> edges;
  EXPECT_TRUE(square.IntersectSegmentAll(-5, 5, 15, 5, ts, edges));
  ASSERT_EQ(ts.GetSize(), 2);
  EXPECT_FLOAT_EQ(ts[0], 0.25f);
  EXPECT_EQ(edges[0], 3);
  EXPECT_FLOAT_EQ(ts[1], 0.75f);
  EXPECT_EQ(edges[1], 1);
  EXPECT_FALSE(square.IntersectSegmentAll(20, 20, 30, 30, ts, edges));
  EPolygon doubled;
  // The doubled first point makes edge 0 a zero-length edge, which gives no crossing, so the lower
  // side is edge 1.
  Fill(doubled, {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  EXPECT_TRUE(doubled.IntersectSegment(5, -5, 5, 15, t, edge));
  EXPECT_EQ(edge, 1);
}

TEST(Polygon, OrientationLengthAndExtent) {
  EPolygon ccw;
  PolygonSquare(ccw);
  EXPECT_TRUE(ccw.IsCounterClockwise());
  EPolygon cw;
  Fill(cw, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
  EXPECT_FALSE(cw.IsCounterClockwise());
  EXPECT_FALSE(EPolygon().IsCounterClockwise());
  // The closing edge is left out: three sides of 10.
  EXPECT_FLOAT_EQ(ccw.GetLength(), 30.0f);
  float width = 0, depth = 0;
  ccw.GetExtent2D(width, depth);
  EXPECT_EQ(width, 10.0f);
  EXPECT_EQ(depth, 10.0f);
  EXPECT_EQ(ccw.GetCenter().x, 5.0f);
  EXPECT_EQ(ccw.PickPoint(11, 11, 0), ccw.GetPoints().GetHead()->GetNext()->GetNext()->GetValue());
  EXPECT_EQ(ccw.PickPoint(30, 30, 0), nullptr);
}

TEST(Polygon, EditsKeepTheBoundsAndIndices) {
  EPolygon polygon;
  PolygonSquare(polygon);
  polygon.Move(1, 2, 3);
  EXPECT_EQ(polygon.GetBoundsMin().x, 1.0f);
  EXPECT_EQ(polygon.GetBoundsMax().z, 3.0f);
  // The square turns about its own centre (6, 7), so a quarter turn puts it back on the same area
  // and the bounds hold.
  polygon.Rotate(90);
  EXPECT_NEAR(polygon.GetCenter().x, 6.0f, 1e-4f);
  EXPECT_NEAR(polygon.GetBoundsMax().y, 12.0f, 1e-4f);
  EPolygonPoint* first = polygon.GetPoints().GetHead()->GetValue();
  polygon.MovePoint(first, 0, 0, 50);
  EXPECT_EQ(polygon.GetBoundsMax().z, 53.0f);
  polygon.RemovePoint(first);
  EXPECT_EQ(polygon.GetNumPoints(), 3);
  EXPECT_EQ(polygon.GetBoundsMax().z, 53.0f);  // removing leaves the bounds
  // Each of the three edges, the closing one included, gets a point. The originals keep 1, 2 and
  // 3, the new ones take 4, 5 and 6, and the removed point's 0 is not handed out again.
  polygon.Subdivide(false);
  EXPECT_EQ(polygon.GetNumPoints(), 6);
  std::vector<int> indices;
  for (auto* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    indices.push_back(n->GetValue()->index);
  }
  EXPECT_EQ(indices, (std::vector<int>{1, 4, 2, 5, 3, 6}));
  // A point that is not one of the polygon's (here a live point of another
  // polygon) is refused. A removed point's address says nothing: the allocator
  // may hand it to a point made later.
  EPolygon other;
  PolygonSquare(other);
  EXPECT_EQ(polygon.InsertPointAfter(other.GetPoints().GetHead()->GetValue(), 0, 0, 0), nullptr);
  EXPECT_EQ(polygon.GetNumPoints(), 6);
}

TEST(Polygon, SmoothSubdivisionBesideAZeroEdgeKeepsTheMidpoint) {
  EPolygon polygon;
  Fill(polygon, {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  // Normalising an edge of length 0 would divide by zero and spread NaN into the new points, so
  // that edge's midpoint has to stay finite and at x = 0.
  polygon.Subdivide(true);
  for (const OstVector_cl& p : PolygonPoints(polygon)) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  EXPECT_EQ(PolygonPoints(polygon)[1].x, 0.0f);
  EPolygon square;
  PolygonSquare(square);
  square.Subdivide(true);
  // Smoothing pushes the midpoints of a convex outline outwards.
  EXPECT_LT(PolygonPoints(square)[1].y, 0.0f);
}

class PolygonUndo : public testing::Test {
 protected:
  world_test::EditorFake editor;
};

TEST_F(PolygonUndo, FlattenUndoesAndRedoesBySwapping) {
  EPolygon polygon;
  polygon.SetRecordUndo(false);
  Fill(polygon, {{0, 0, 0}, {10, 0, 30}, {10, 10, 60}});
  EXPECT_TRUE(editor.steps.empty());
  polygon.SetRecordUndo(true);
  polygon.Flatten();
  ASSERT_EQ(editor.Names(), std::vector<std::string>{"Edit Polygon: Flatten"});
  EXPECT_EQ(editor.flags, std::vector<int>{1});
  EXPECT_EQ(editor.steps[0]->GetMemorySize(), 20 * 3 + 108);
  // The heights become their mean, (0 + 30 + 60) / 3 = 30.
  EXPECT_EQ(PolygonPoints(polygon)[2].z, 30.0f);
  // Undo exchanges the stored points with the live ones, so the same step then holds the flattened
  // state for the redo.
  ASSERT_TRUE(editor.steps[0]->Undo());
  EXPECT_EQ(PolygonPoints(polygon)[1].z, 30.0f);
  EXPECT_EQ(PolygonPoints(polygon)[2].z, 60.0f);
  ASSERT_TRUE(editor.steps[0]->Redo());
  EXPECT_EQ(PolygonPoints(polygon)[0].z, 30.0f);
  EXPECT_EQ(PolygonPoints(polygon)[2].z, 30.0f);
}

TEST_F(PolygonUndo, EveryEditNamesItsStepAndNoEditorRecordsNothing) {
  EPolygon polygon;
  polygon.AddPoint(0, 0, 0);
  polygon.AddPoint(10, 0, 0);
  polygon.InsertPointNearest(5, 1, 0);
  polygon.Move(1, 1, 1);
  polygon.RemovePointNear(11, 1, 1);
  EXPECT_EQ(editor.Names(),
            (std::vector<std::string>{"Edit Polygon: Add point", "Edit Polygon: Add point",
                                      "Edit Polygon: Insert point", "Edit Polygon: Move",
                                      "Edit Polygon: Remove point"}));
  EPolygonEditUndo unnamed(&polygon, nullptr);
  EXPECT_STREQ(unnamed.GetName().GetText(), "Edit Polygon");
  editor.present = false;
  polygon.Flatten();
  EXPECT_EQ(editor.steps.size(), 5u);
}

TEST_F(PolygonUndo, DrawJoinsThePointsRaisedByOne) {
  EPolygon polygon;
  polygon.SetColor(1, 2, 3);
  Fill(polygon, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  polygon.Draw(false);
  ASSERT_EQ(editor.lines.size(), 3u);
  // Each line runs from a point back to the one before it: start and end with z raised by 1, then
  // the colour 1, 2, 3 and a final 1. A closed outline of three points has three lines, an open
  // one two.
  EXPECT_EQ(editor.lines[0], (std::vector<float>{10, 0, 1, 0, 0, 1, 1, 2, 3, 1}));
  EXPECT_EQ(editor.lines[2][3], 10.0f);  // the closing line to the last point
  polygon.SetClosed(false);
  editor.lines.clear();
  polygon.Draw(false);
  EXPECT_EQ(editor.lines.size(), 2u);
}

using test_support::RecordingConsole;

class PolygonFile : public world_test::FileTest {
 protected:
  bool ReadRecord(EPolygon& polygon, const Bytes& bytes) {
    Write("p.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("p.bin").c_str(), BLFM_READ);
    const bool ok = polygon.Read(*in);
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }
};

// Point i is (i, 2i, 1). The closed flag is present from version 258 and the bounds from 257.
// Those bounds, -1 to 50, do not fit the points, which lets a test tell stored bounds from
// computed ones. A negative count writes no points.
Bytes PolygonRecord(uint32_t version, int32_t count, bool closed) {
  Bytes b;
  Append(b, version);
  Append(b, count);
  for (int i = 0; i < count; ++i) {
    for (float f : {static_cast<float>(i), static_cast<float>(2 * i), 1.0f}) Append(b, f);
  }
  if (version >= 258) b.push_back(closed ? 1 : 0);
  b.insert(b.end(), {9, 8, 7});
  if (version >= 257) {
    for (float f : {-1.0f, -1.0f, -1.0f, 50.0f, 50.0f, 50.0f}) Append(b, f);
  }
  return b;
}

TEST_F(PolygonFile, MapRecordVersions) {
  EPolygon v256;
  EXPECT_TRUE(ReadRecord(v256, PolygonRecord(256, 3, false)));
  EXPECT_EQ(v256.GetNumPoints(), 3);
  EXPECT_EQ(v256.GetBoundsMax().y, 4.0f);  // computed from the points
  EXPECT_EQ(v256.GetColor()[2], 7);
  EXPECT_EQ(v256.GetNextIndex(), 3);
  EPolygon fresh;
  EXPECT_TRUE(ReadRecord(fresh, PolygonRecord(257, 2, false)));
  EXPECT_TRUE(fresh.IsClosed());  // kept from before the call
  EXPECT_EQ(fresh.GetBoundsMax().x, 50.0f);
  EPolygon street;
  street.SetClosed(false);
  EXPECT_TRUE(ReadRecord(street, PolygonRecord(257, 2, true)));
  EXPECT_FALSE(street.IsClosed());
  EPolygon v258;
  EXPECT_TRUE(ReadRecord(v258, PolygonRecord(258, 2, false)));
  EXPECT_FALSE(v258.IsClosed());
  EPolygon negative;
  // A negative count is read as an empty polygon, not as damage.
  EXPECT_TRUE(ReadRecord(negative, PolygonRecord(258, -4, true)));
  EXPECT_EQ(negative.GetNumPoints(), 0);
}

TEST_F(PolygonFile, DamagedRecordsChangeNothing) {
  RecordingConsole console;
  BLSetConsole(&console);
  EPolygon polygon;
  PolygonSquare(polygon);
  const int changes = polygon.GetChangeCount();
  EXPECT_FALSE(ReadRecord(polygon, PolygonRecord(259, 1, true)));
  EXPECT_EQ(console.lines, std::vector<std::string>{"Invalid polygon version"});
  // The console is a local object, so the global pointer to it is taken back before it goes out of
  // scope.
  BLSetConsole(nullptr);
  Bytes huge;
  Append<uint32_t>(huge, 258);
  Append<int32_t>(huge, 0x7fffffff);
  EXPECT_FALSE(ReadRecord(polygon, huge));
  const Bytes whole = PolygonRecord(258, 3, true);
  // The record has 8 + 36 + 1 + 3 + 24 = 72 bytes. The cuts end it right after the count, after
  // the first point, and one byte before the end of the bounds.
  for (size_t cut : {size_t{8}, size_t{20}, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(ReadRecord(polygon, Bytes(whole.begin(), whole.begin() + cut)));
  }
  // Four points are left from the square, and an equal change count shows that no failed read
  // registered an edit.
  EXPECT_EQ(polygon.GetNumPoints(), 4);
  EXPECT_EQ(polygon.GetChangeCount(), changes);
}

TEST_F(PolygonFile, WriteThenReadAndTheSaveForm) {
  EPolygon polygon;
  polygon.SetClosed(false);
  polygon.SetColor(4, 5, 6);
  PolygonSquare(polygon);
  BLFile* out = BLFileSystem::GetInstance()->Open(Url("w.bin").c_str(), BLFM_WRITE);
  EXPECT_TRUE(polygon.Write(*out));
  BLFileSystem::GetInstance()->Close(out);
  EXPECT_EQ(Read("w.bin").size(), 8u + 48 + 1 + 3 + 24);
  EPolygon read;
  EXPECT_TRUE(ReadRecord(read, Read("w.bin")));
  EXPECT_FALSE(read.IsClosed());
  EXPECT_EQ(PolygonPoints(read)[2].y, 10.0f);

  {
    ESerializer s;
    ASSERT_TRUE(s.OpenWrite(Url("s.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(polygon.SerializeTo(s));
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("s.bin").c_str(), nullptr, nullptr));
  EPolygon saved;
  EXPECT_TRUE(saved.SerializeFrom(in));
  EXPECT_EQ(saved.GetNumPoints(), 4);
  EXPECT_FALSE(saved.IsClosed());
  EXPECT_EQ(saved.GetColor()[1], 5);
  EXPECT_EQ(saved.GetBoundsMax().x, 10.0f);

  // Five bytes fill the place of the serializer's own start; the point count follows, a million
  // points with none behind it.
  Bytes damaged = {0, 0, 0, 0, 0};
  Append<uint32_t>(damaged, 1000000);
  Write("d.bin", damaged);
  ESerializer bad;
  ASSERT_TRUE(bad.OpenRead(Url("d.bin").c_str(), nullptr, nullptr));
  EPolygon untouched;
  EXPECT_FALSE(untouched.SerializeFrom(bad));
  EXPECT_EQ(untouched.GetNumPoints(), 0);
}

class PolygonFloor : public ostra_test::WorldTest {};

TEST_F(PolygonFloor, DropToFloorPutsEachPointAboveTheTracedGround) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  EPolygon polygon;
  // The test world's flat ground lies at -782; the crate entity at (100,
  // 200) is not traced.
  Fill(polygon, {{-2000, -2000, 900}, {-2500, -2000, 300}, {100, 200, 0}});
  polygon.DropToFloor(5);
  for (const OstVector_cl& p : PolygonPoints(polygon)) EXPECT_NEAR(p.z, -782.0f + 5.0f, 1e-2f);
  // The z bounds are widened to the new heights, not recomputed.
  EXPECT_NEAR(polygon.GetBoundsMin().z, -777.0f, 1e-2f);
  // The new height -777 lowers the minimum, while the maximum keeps the 900 of the first point's
  // old place.
  EXPECT_EQ(polygon.GetBoundsMax().z, 900.0f);
}

}  // namespace
