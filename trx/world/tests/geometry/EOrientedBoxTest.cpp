/*
 * Boxes with half extents, a position and a rotation are tested for overlap, distance, storage and
 * drawing. Full placements refresh the world-aligned bounds at once, while the fast one moves the
 * box and leaves the bounds to a later `UpdateBounds`. The rotation helpers supply turned poses
 * with results that can be worked out by hand. Both storage forms are written, measured in bytes
 * and read back, and drawing is judged by the lines that reach the engine's queue.
 */
#include "world/geometry/EOrientedBox.h"

#include "baselib/files/BLFile.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/EngineFixture.h"
#include "serializer/SerializerFixture.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

namespace {

// Half extents, so this box has edges of length 2 and corners √3 ≈ 1.73 from its centre.
const OstVector_cl kUnit(1, 1, 1);

// Rows are given in order, so local x turns to world (c, s, 0): at 90 degrees it lies along y.
OstMatrix3x3_cl AboutZ(float degrees) {
  const float a = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return OstMatrix3x3_cl(c, -s, 0, s, c, 0, 0, 0, 1);
}
OstMatrix3x3_cl AboutX(float degrees) {
  const float a = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return OstMatrix3x3_cl(1, 0, 0, 0, c, -s, 0, s, c);
}
OstMatrix3x3_cl AboutY(float degrees) {
  const float a = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return OstMatrix3x3_cl(c, 0, s, 0, 1, 0, -s, 0, c);
}

TEST(OrientedBox, OverlapTable) {
  const OstMatrix3x3_cl identity;
  struct Case {
    const char* name;
    EOrientedBox a;
    EOrientedBox b;
    bool overlap;
  };
  // Reach from the centre decides the distances. Unit boxes face to face meet at 1 + 1 = 2, and
  // contact counts as overlap. Turned by 45 degrees a box reaches √2, so a corner meets a face at
  // 1 + 1.414 = 2.414, between 2.3 and 2.5. Two ridges meet at 2 × 1.414 = 2.83, between 2.7 and
  // 2.9.
  const Case cases[] = {
      {"touching face to face", {kUnit, {0, 0, 0}, identity}, {kUnit, {2, 0, 0}, identity}, true},
      {"just apart", {kUnit, {0, 0, 0}, identity}, {kUnit, {2.001f, 0, 0}, identity}, false},
      {"equal and parallel", {kUnit, {0, 0, 0}, identity}, {kUnit, {0, 0, 0}, identity}, true},
      {"parallel, apart in x and y",
       {kUnit, {0, 0, 0}, identity},
       {kUnit, {2.5f, 0.5f, 0}, identity},
       false},
      {"far apart (the spheres)",
       {kUnit, {0, 0, 0}, identity},
       {kUnit, {9, 9, 9}, identity},
       false},
      {"turned 45 degrees, corner into a face",
       {kUnit, {0, 0, 0}, identity},
       {kUnit, {2.3f, 0, 0}, AboutZ(45)},
       true},
      {"turned 45 degrees, corner short of the face",
       {kUnit, {0, 0, 0}, identity},
       {kUnit, {2.5f, 0, 0}, AboutZ(45)},
       false},
      // Two ridges crossing one above the other: no face axis separates
      // them, only the cross product of the ridge directions (z).
      {"ridges apart", {kUnit, {0, 0, 0}, AboutX(45)}, {kUnit, {0, 0, 2.9f}, AboutY(45)}, false},
      {"ridges touching", {kUnit, {0, 0, 0}, AboutX(45)}, {kUnit, {0, 0, 2.7f}, AboutY(45)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.Intersects(c.b), c.overlap);
    EXPECT_EQ(c.b.Intersects(c.a), c.overlap);
  }
}

TEST(OrientedBox, BoundsAndRadiiFollowEverySetter) {
  EOrientedBox box;
  // A default box does not start with the identity: its first matrix element is 0.
  EXPECT_EQ(box.GetRotation().m[0], 0.0f);
  EXPECT_EQ(box.GetRadius(), 0.0f);
  box.SetExtents(OstVector_cl(3, 4, 12));
  // √(3² + 4² + 12²) = 13, and the footprint leaves z out: √(3² + 4²) = 5.
  EXPECT_FLOAT_EQ(box.GetRadius(), 13.0f);
  EXPECT_FLOAT_EQ(box.GetRadius2D(), 5.0f);
  box.SetRotation(AboutZ(90));
  // The quarter turn swaps the reach along x and y, 3 and 4. With the position at 10 the lower x
  // bound then becomes 10 - 4 = 6.
  EXPECT_NEAR(box.GetBoundsMax().x, 4.0f, 1e-5f);
  EXPECT_NEAR(box.GetBoundsMax().y, 3.0f, 1e-5f);
  box.SetPosition(OstVector_cl(10, 0, 0));
  EXPECT_NEAR(box.GetBoundsMin().x, 6.0f, 1e-5f);
  box.SetTransform(OstVector_cl(0, 0, 1), OstMatrix3x3_cl());
  EXPECT_NEAR(box.GetBoundsMax().z, 13.0f, 1e-5f);
  EXPECT_NEAR(box.GetBoundsMin().x, -3.0f, 1e-5f);
  EOrientedBox copy;
  copy = box;
  EXPECT_EQ(copy.GetBoundsMax().z, box.GetBoundsMax().z);
  EXPECT_EQ(copy.GetRadius2D(), 5.0f);
}

TEST(OrientedBox, AFastPlacementMovesTheBoxButNotItsBounds) {
  EOrientedBox box(OstVector_cl(3, 4, 12), OstVector_cl(0, 0, 0), OstMatrix3x3_cl());
  const EOrientedBox other(kUnit, OstVector_cl(100, 0, 0), OstMatrix3x3_cl());
  ASSERT_FALSE(box.Intersects(other));
  // Turned, the box reaches 4 along x and covers 94 to 102, which takes in the other box at 99 to
  // 101. The old upper bound 3 stays until `UpdateBounds` makes it 98 + 4 = 102; the radius
  // depends on the extents alone.
  box.SetTransformFast(OstVector_cl(98, 0, 0), AboutZ(90));
  // The overlap test sees the new pose at once; the bounds wait for the
  // next full placement.
  EXPECT_TRUE(box.Intersects(other));
  EXPECT_TRUE(box.IsPointInside(OstVector_cl(101, 0, 0)));
  EXPECT_NEAR(box.GetBoundsMax().x, 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(box.GetRadius(), 13.0f);
  box.UpdateBounds();
  EXPECT_NEAR(box.GetBoundsMax().x, 102.0f, 1e-5f);
}

TEST(OrientedBox, PointQueries) {
  const EOrientedBox box(kUnit, OstVector_cl(0, 0, 0), OstMatrix3x3_cl());
  // The inside test allows a small margin: 0.00005 beyond the face still counts, 0.001 does not.
  // The surface test below is looser, taking 0.005 and refusing 0.02.
  EXPECT_TRUE(box.IsPointInside(OstVector_cl(1.00005f, 0, 0)));
  EXPECT_FALSE(box.IsPointInside(OstVector_cl(1.001f, 0, 0)));
  EXPECT_TRUE(box.IsPointInside2D(OstVector_cl(0.5f, 0.5f, 50)));
  EXPECT_FALSE(box.IsPointInside2D(OstVector_cl(0.5f, 1.5f, 0)));
  EXPECT_TRUE(box.IsPointOnSurface(OstVector_cl(1.005f, 0.5f, -0.5f)));
  EXPECT_FALSE(box.IsPointOnSurface(OstVector_cl(1.02f, 0, 0)));
  EXPECT_FALSE(box.IsPointOnSurface(OstVector_cl(0, 0, 0)));
  // Measured from the nearest corner (1, 1, 1): the gaps 1, 2 and 3 give √(1 + 4 + 9).
  EXPECT_FLOAT_EQ(box.GetDistance(OstVector_cl(2, 3, 4)), std::sqrt(14.0f));
  EXPECT_EQ(box.GetDistance(OstVector_cl(0.5f, 0, 0)), 0.0f);
  const OstVector_cl inside = box.GetOutsideOffset(OstVector_cl(0.5f, -0.5f, 0));
  EXPECT_EQ(inside.x, 0.0f);
  EXPECT_EQ(inside.y, 0.0f);
  EXPECT_EQ(inside.z, 0.0f);
}

TEST(OrientedBox, OutsideOffsetPointsFromTheCornerInWorldOrientation) {
  // Turned 90 degrees: local x runs along world y.
  const EOrientedBox box(OstVector_cl(1, 2, 3), OstVector_cl(10, 0, 0), AboutZ(90));
  const OstVector_cl corner(10 - 2, 1, 3);  // local (1, 2, 3)
  // In the box's own axes this offset would be (2, 1, 0.5), so a result that was not turned back
  // to world axes would fail.
  const OstVector_cl p = corner + OstVector_cl(-1, 2, 0.5f);
  const OstVector_cl offset = box.GetOutsideOffset(p);
  EXPECT_NEAR(offset.x, -1.0f, 1e-5f);
  EXPECT_NEAR(offset.y, 2.0f, 1e-5f);
  EXPECT_NEAR(offset.z, 0.5f, 1e-5f);
}

class OrientedBoxFile : public world_test::FileTest {};

TEST_F(OrientedBoxFile, TheMapFormHas88BytesAndACutRecordIsRefused) {
  EOrientedBox box(OstVector_cl(3, 4, 5), OstVector_cl(1, 2, 3), AboutZ(30));
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* out = fs->Open(Url("box.bin").c_str(), BLFM_WRITE);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(box.Write(*out));
  fs->Close(out);
  const world_test::Bytes bytes = Read("box.bin");
  ASSERT_EQ(bytes.size(), 88u);

  EOrientedBox read;
  BLFile* in = fs->Open(Url("box.bin").c_str(), BLFM_READ);
  EXPECT_TRUE(read.Read(*in));
  fs->Close(in);
  EXPECT_EQ(read.GetBoundsMax().x, box.GetBoundsMax().x);
  EXPECT_EQ(read.GetRadius(), box.GetRadius());
  EXPECT_FLOAT_EQ(read.GetRadius2D(), 5.0f);
  EXPECT_EQ(read.GetRotation().m[3], box.GetRotation().m[3]);

  Write("cut.bin", world_test::Bytes(bytes.begin(), bytes.begin() + 40));
  in = fs->Open(Url("cut.bin").c_str(), BLFM_READ);
  EOrientedBox cut;
  EXPECT_FALSE(cut.Read(*in));
  fs->Close(in);
}

TEST_F(OrientedBoxFile, TheSaveFormRoundTripsAndRecomputesTheFootprint) {
  EOrientedBox box(OstVector_cl(6, 8, 1), OstVector_cl(1, 2, 3), AboutZ(10));
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("s.bin").c_str(), nullptr, 0));
    EXPECT_TRUE(box.SerializeTo(out));
    // Twelve floats, a matrix of nine floats and one more float make 88 bytes, as in the map form,
    // behind a start of 5.
    EXPECT_EQ(out.GetPosition(), 5 + 12 * 4 + 36 + 4);
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("s.bin").c_str(), nullptr, nullptr));
  EOrientedBox read;
  EXPECT_TRUE(read.SerializeFrom(in));
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(read.GetPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(read.GetRadius2D(), 10.0f);
  EXPECT_EQ(read.GetBoundsMin().x, box.GetBoundsMin().x);
}

class OrientedBoxDraw : public ostra_test::EngineTest {};

TEST_F(OrientedBoxDraw, DrawsTwelveEdges) {
  const EOrientedBox box(kUnit, OstVector_cl(0, 0, 0), AboutZ(20));
  // The engine's line queue may already hold lines, so they are counted from where it stood before
  // the call.
  const int before = Ostra::Game.GetNumQueuedLines();
  box.Draw(255, 10, 0);
  ASSERT_EQ(Ostra::Game.GetNumQueuedLines() - before, 12);
  OstVector_cl start;
  OstVector_cl end;
  uint8_t rgb[3] = {};
  float width = 0.0f;
  float total = 0.0f;
  for (int i = before; i < before + 12; ++i) {
    ASSERT_TRUE(Ostra::Game.GetQueuedLine(i, start, end, rgb, width));
    // Summing the lengths catches a diagonal drawn in place of an edge, which the count of twelve
    // would not show.
    total += (end - start).GetLength();
  }
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 10);
  EXPECT_EQ(width, 1.0f);
  EXPECT_NEAR(total, 24.0f, 1e-4f);  // twelve edges of length 2
}

}  // namespace
