// Liquids: the area fill with its border, the river band, the point test the
// grid asks, the grid entry in the real EGrid, the records and their damaged
// forms, and the scene's factory.
#include "environment/surfaces/EDetailPolygon.h"
#include "environment/surfaces/ELiquid.h"

#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "surfaces/SurfacesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using surfaces_test::ActorBlockBytes;
using surfaces_test::Bytes;
using surfaces_test::FillPolygon;
using surfaces_test::kGround;
using surfaces_test::PolygonRecordBytes;
using surfaces_test::PutF32;
using surfaces_test::PutU32;

// Liquids are built by the helpers below and then judged by their vertices, by the heights of the
// scene's grid or by their records. Those declared in a test body are destroyed when it ends,
// before TearDown deletes the scene whose grid may hold them.
class Liquids : public surfaces_test::SurfacesTest {
 protected:
  // The vertex memory is read as an array of ESurfaceVertex, so the buffer's layout must match
  // that struct. The result is a copy and does not follow later rebuilds.
  static std::vector<ESurfaceVertex> Vertices(const ELiquid& liquid) {
    const OstMeshBuffer_cl* buffer = liquid.GetMeshBuffer();
    const auto* first = reinterpret_cast<const ESurfaceVertex*>(buffer->GetVertexMemory());
    return std::vector<ESurfaceVertex>(first, first + buffer->GetVertexCount());
  }
  // The outline is set last, so the liquid already has its kind, width and border when the path
  // arrives. The path is open.
  static void MakeRiver(ELiquid& river, std::initializer_list<OstVector_cl> points, float width,
                        float border) {
    river.SetKind(ELiquid::kRiver);
    river.SetWidth(width);
    river.SetBorderWidth(border);
    EPolygon path;
    FillPolygon(path, points, false);
    river.SetOutline(path);
  }
  // A square pond of the half size around (cx, cy) at height z.
  static void MakePond(ELiquid& pond, float cx, float cy, float half, float z) {
    EPolygon outline;
    FillPolygon(outline, {{cx - half, cy - half, z},
                          {cx + half, cy - half, z},
                          {cx + half, cy + half, z},
                          {cx - half, cy + half, z}});
    pond.SetOutline(outline);
  }
  // This reads the grid's height, which a shown liquid raises, and not the bare flat ground.
  float Terrain(float x, float y) { return scene->GetGrid().GetTerrainHeight(x, y); }
  bool InGrid(const ELiquid& liquid) { return scene->GetGrid().ContainsActor(&liquid); }
};

// One river and what its mesh should hold: the vertex count, how many of those vertices have alpha
// 0, and the path's length, from which the largest v follows.
struct RiverCase {
  const char* name;
  float border;
  std::vector<OstVector_cl> path;
  int vertices;
  int transparent;
  float length;
};

TEST_F(Liquids, ARiverLaysFiveColumnsAcrossItsPathAndFadesTheOuterOnes) {
  // With a border there are five columns, so one segment has 4 quads of 6 vertices, 24 in all.
  // Each of the two outer quads uses its clear edge in 3 vertices, which makes 6. Without a border
  // three columns give 2 quads on each of 2 segments, again 24, and the length is 2048 + 1024.
  const RiverCase cases[] = {
      {"two points 2048 apart", 50.0f, {{0, 0, 0}, {2048, 0, 0}}, 24, 6, 2048.0f},
      // Without a border only the water columns -w..0..+w are laid.
      {"no border", 0.0f, {{0, 0, 0}, {2048, 0, 0}, {2048, 1024, 0}}, 24, 0, 3072.0f},
  };
  for (const RiverCase& c : cases) {
    SCOPED_TRACE(c.name);
    ELiquid river;
    river.SetKind(ELiquid::kRiver);
    river.SetWidth(150.0f);
    river.SetBorderWidth(c.border);
    EPolygon path;
    // The path is filled by hand because FillPolygon takes an initializer list and the case holds
    // a vector.
    path.SetRecordUndo(false);
    path.SetClosed(false);
    for (const OstVector_cl& p : c.path) path.AddPoint(p.x, p.y, p.z);
    river.SetOutline(path);

    const std::vector<ESurfaceVertex> v = Vertices(river);
    ASSERT_EQ(static_cast<int>(v.size()), c.vertices);
    // The triangles share no vertices, so 24 vertices make 8 primitives.
    EXPECT_EQ(river.GetMeshBuffer()->GetPrimitiveCount(), c.vertices / 3);
    float uLo = 1e9f, uHi = -1e9f, vLo = 1e9f, vHi = -1e9f;
    int transparent = 0;
    for (const ESurfaceVertex& vertex : v) {
      uLo = std::min(uLo, vertex.u);
      uHi = std::max(uHi, vertex.u);
      vLo = std::min(vLo, vertex.v);
      vHi = std::max(vHi, vertex.v);
      // The path lies at z = 0 and the surface 10 above it.
      EXPECT_FLOAT_EQ(vertex.z, 10.0f);
      // The outer columns lie at +-(width + border), and only they are clear.
      const bool outer =
          std::fabs(std::fabs(vertex.u) * 2048.0f - (150.0f + c.border)) < 0.01f && c.border > 0.0f;
      EXPECT_EQ(vertex.color[3], outer ? 0 : 255);
      transparent += vertex.color[3] == 0;
    }
    EXPECT_EQ(transparent, c.transparent);
    // Across the river u is the signed distance from the path over 2048: with a width of 150 and a
    // border of 50 it runs from -200/2048 to 200/2048. Along the path v is the distance covered,
    // so 3072 units end at 1.5.
    const float reach = (150.0f + c.border) / 2048.0f;
    EXPECT_FLOAT_EQ(uLo, -reach);
    EXPECT_FLOAT_EQ(uHi, reach);
    EXPECT_FLOAT_EQ(vLo, 0.0f);
    EXPECT_FLOAT_EQ(vHi, c.length / 2048.0f);
    EXPECT_TRUE(river.IsVisible());
    EXPECT_EQ(river.GetEffectName(), BLString("River0"));
    // The box reaches width + border beside the path.
    EXPECT_FLOAT_EQ(river.GetBounds().minY, -(150.0f + c.border));
  }
}

TEST_F(Liquids, AnAreaIsEarClippedAndItsBorderFadesOutwardWhateverItsWinding) {
  // Both windings must give the same mesh figures. A border offset that took its side from the
  // point order would turn inward for one of them.
  for (const bool counterClockwise : {true, false}) {
    SCOPED_TRACE(counterClockwise ? "counter-clockwise" : "clockwise");
    ELiquid pond;
    EPolygon outline;
    if (counterClockwise) {
      FillPolygon(outline, {{0, 0, 5}, {400, 0, 5}, {400, 400, 5}, {0, 400, 5}});
    } else {
      FillPolygon(outline, {{0, 0, 5}, {0, 400, 5}, {400, 400, 5}, {400, 0, 5}});
    }
    pond.SetOutline(outline);
    const std::vector<ESurfaceVertex> v = Vertices(pond);
    // Two fill triangles and a quad of two triangles per edge.
    ASSERT_EQ(v.size(), 6u + 4u * 6u);
    ASSERT_EQ(pond.GetTriangles().size(), 6u);
    int clear = 0;
    for (const ESurfaceVertex& vertex : v) {
      // The outline's height of 5 plus the lift of 10.
      EXPECT_FLOAT_EQ(vertex.z, 15.0f);
      // An area takes its texture coordinates from the world position, not from its own outline.
      EXPECT_FLOAT_EQ(vertex.u, vertex.x / 2048.0f);
      EXPECT_FLOAT_EQ(vertex.v, vertex.y / 2048.0f);
      // Testing x alone is enough, because a border corner moves diagonally and leaves the square
      // in x and y together: (0, 0) goes to about (-35.4, -35.4).
      const bool outside = vertex.x < 0.0f || vertex.x > 400.0f;
      EXPECT_EQ(vertex.color[3], outside ? 0 : 255);
      clear += vertex.color[3] == 0;
      if (outside) {
        // Moved by the border width along the corner's diagonal.
        EXPECT_NEAR(std::min(std::fabs(vertex.x), std::fabs(vertex.x - 400.0f)),
                    50.0f / std::sqrt(2.0f), 1e-3f);
      }
    }
    // Each of the 4 border quads has 2 outer corners, which its two triangles use 3 times in all.
    EXPECT_EQ(clear, 12);
    // The box grows by the full border width of 50 on each axis, more than the 35.4 the corners
    // really move.
    EXPECT_FLOAT_EQ(pond.GetBounds().minX, -50.0f);
    EXPECT_FLOAT_EQ(pond.GetBounds().maxY, 450.0f);
    EXPECT_EQ(pond.GetMeshObject()->GetOrder(), 32);
    EXPECT_EQ(pond.GetMeshObject()->GetSubOrder(), -19000);
    EXPECT_EQ(pond.GetMeshBuffer()->GetDefaultTransparency(), 2);
    EXPECT_FALSE(pond.GetMeshBuffer()->IsDefaultZBufferWritingEnabled());
  }
}

TEST_F(Liquids, SwitchingARiverToAnAreaFallsBackToLiquid0) {
  ELiquid liquid;
  // Three points are enough for a path and also for an area, so the same outline survives the
  // change of kind.
  MakeRiver(liquid, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}, 150.0f, 50.0f);
  EXPECT_EQ(liquid.GetEffectName(), BLString("River0"));
  liquid.SetKind(ELiquid::kArea);
  // The path was set open, and the change of kind closes it.
  EXPECT_TRUE(liquid.GetOutline()->IsClosed());
  EXPECT_EQ(liquid.GetEffectName(), BLString("Liquid0"));
  EXPECT_STREQ(Ostra::Shaders.GetEffectName(liquid.GetMeshBuffer()->GetDefaultEffect()), "Liquid0");
  // A name given by the editor stays through rebuilds; an empty one is not
  // taken.
  liquid.SetEffect("River0");
  liquid.SetEffect("");
  // Changing the width makes the liquid rebuild, which is when a default name could replace the
  // given one.
  liquid.SetWidth(80.0f);
  EXPECT_STREQ(Ostra::Shaders.GetEffectName(liquid.GetMeshBuffer()->GetDefaultEffect()), "River0");
}

TEST_F(Liquids, ARiverContainsWhatLiesWithinItsWidthAndSixtyFourOfItsPath) {
  ELiquid river;
  // The reach is 150 + 64 = 214, so the cases at 200 and 220 lie just on either side of it. It
  // holds beyond the two ends of the path as well as beside it.
  MakeRiver(river, {{0, 0, 0}, {2048, 0, 0}}, 150.0f, 50.0f);
  ELiquid pond;
  MakePond(pond, 0, 0, 100, 0);
  struct PointCase {
    const char* name;
    const ELiquid* liquid;
    float x, y;
    bool inside;
  };
  const PointCase cases[] = {
      {"200 beside the middle of the path", &river, 1024, 200, true},
      {"220 beside it", &river, 1024, -220, false},
      {"200 beyond the last point", &river, 2248, 0, true},
      {"220 before the first point", &river, -220, 0, false},
      {"inside the pond", &pond, 50, -50, true},
      {"outside the pond, within its border", &pond, 120, 0, false},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.liquid->ContainsPoint(c.x, c.y), c.inside);
  }
}

TEST_F(Liquids, TooFewPointsHideTheLiquidAndTakeItOutOfTheGrid) {
  ELiquid pond;
  MakePond(pond, 0, 0, 300, kGround);
  ASSERT_TRUE(pond.IsVisible());
  ASSERT_TRUE(InGrid(pond));
  EPolygon two;
  // Two points enclose no area, even as a closed outline.
  FillPolygon(two, {{0, 0, 0}, {100, 0, 0}});
  pond.SetOutline(two);
  EXPECT_FALSE(pond.IsVisible());
  EXPECT_FALSE(InGrid(pond));
  // The old mesh is emptied and not merely hidden.
  EXPECT_EQ(pond.GetMeshBuffer()->GetVertexCount(), 0);
  // Without water nothing is shown or entered.
  pond.Show();
  EXPECT_FALSE(pond.IsVisible());
  EXPECT_FALSE(InGrid(pond));
}

TEST_F(Liquids, ASelfCrossingAreaShowsOnlyItsBorder) {
  ELiquid pond;
  EPolygon bowTie;
  // The edges from (0, 0) to (400, 400) and from (400, 0) to (0, 400) cross at (200, 200), so ear
  // clipping yields no triangles. The border is laid per edge and still gives 4 quads, which keeps
  // the liquid visible.
  FillPolygon(bowTie, {{0, 0, 0}, {400, 400, 0}, {400, 0, 0}, {0, 400, 0}});
  pond.SetOutline(bowTie);
  EXPECT_TRUE(pond.GetTriangles().empty());
  EXPECT_EQ(pond.GetMeshBuffer()->GetVertexCount(), 4 * 6);
  EXPECT_TRUE(pond.IsVisible());
}

TEST_F(Liquids, AShownPondRaisesTheNodesInsideToItsTopAndHidingSamplesThemAgain) {
  ELiquid pond;
  MakePond(pond, 0, 0, 300, -700.0f);
  // The outline lies at -700 and the water's top 10 above it, so the node reads -690 instead of
  // the ground's -782.
  EXPECT_FLOAT_EQ(Terrain(0, 0), -690.0f);
  // This point is outside the pond and must keep the height of the ground.
  EXPECT_FLOAT_EQ(Terrain(1000, 1000), kGround);
  pond.Hide();
  EXPECT_TRUE(pond.IsHidden());
  EXPECT_FALSE(InGrid(pond));
  EXPECT_FLOAT_EQ(Terrain(0, 0), kGround);
  pond.Show();
  EXPECT_FLOAT_EQ(Terrain(0, 0), -690.0f);
}

TEST_F(Liquids, MovingThePondLowersTheNodesItNoLongerCovers) {
  ELiquid pond;
  MakePond(pond, 0, 0, 300, -700.0f);
  ASSERT_FLOAT_EQ(Terrain(0, 0), -690.0f);
  // The grid undoes a liquid's nodes by asking it again: it must be asked
  // before the outline changes.
  MakePond(pond, 2000, 0, 300, -700.0f);
  EXPECT_FLOAT_EQ(Terrain(0, 0), kGround);
  EXPECT_FLOAT_EQ(Terrain(2000, 0), -690.0f);
  // As a river the outline is a path: its middle is dry, its top edge wet.
  pond.SetKind(ELiquid::kRiver);
  // The middle lies 300 from the nearest edges, beyond the default width of 150 plus 64. The point
  // (2000, 300) is on the path itself.
  EXPECT_FLOAT_EQ(Terrain(2000, 0), kGround);
  EXPECT_FLOAT_EQ(Terrain(2000, 300), -690.0f);
}

TEST_F(Liquids, TheSceneDestroysALiquidByHidingItFirst) {
  auto* pond = static_cast<ELiquid*>(scene->CreateLiquid());
  ASSERT_NE(pond, nullptr);
  EXPECT_EQ(pond->GetType(), ACTOR_LIQUID);
  EXPECT_EQ(AsGridActor(pond), pond);
  MakePond(*pond, 0, 0, 300, -700.0f);
  ASSERT_FLOAT_EQ(Terrain(0, 0), -690.0f);
  // The pointer must not be used after this call. The lowered ground shows that the grid could
  // still ask the liquid which nodes it covered before it was gone.
  scene->DestroyLiquid(pond);
  EXPECT_FLOAT_EQ(Terrain(0, 0), kGround);
  EActor* polygon = scene->CreateDetailPolygon();
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->GetType(), ACTOR_DETAILPOLYGON);
  EXPECT_NE(static_cast<EDetailPolygon*>(polygon)->GetMeshBuffer(), nullptr);
}

TEST_F(Liquids, MapAndSaveRecordsGoRound) {
  ELiquid river;
  // Width and border differ from the defaults of 150 and 50. A reader that skipped one of them
  // would leave the default in the copy, and the second write would differ.
  MakeRiver(river, {{0, 0, 1}, {500, 20, 2}, {900, 700, 3}}, 300.0f, 20.0f);
  river.SetEffect("River0");
  ExpectRoundTrips(river);
  ELiquid pond;
  MakePond(pond, 100, 200, 300, -5.0f);
  ExpectRoundTrips(pond);
}

TEST_F(Liquids, AVersion256RecordKeepsTheDefaultWidthBorderAndKind) {
  ELiquid river;
  MakeRiver(river, {{0, 0, 0}, {500, 0, 0}, {500, 500, 0}}, 300.0f, 20.0f);
  Bytes bytes = WriteMap(river);
  const size_t actor = ActorBlockBytes(river);
  // The liquid's own version follows the actor block. It is set back to 256 and the record is cut
  // after the polygon, so width, border, kind and effect name are not there to be read.
  PutU32(bytes, actor, 256);
  bytes.resize(actor + 4 + PolygonRecordBytes(3));
  ELiquid read;
  ASSERT_TRUE(ReadMap(read, bytes));
  EXPECT_EQ(read.GetKind(), ELiquid::kArea);
  EXPECT_FLOAT_EQ(read.GetWidth(), 150.0f);
  EXPECT_FLOAT_EQ(read.GetBorderWidth(), 50.0f);
  // The outline was written open, but the default kind is an area, so reading closes it.
  EXPECT_TRUE(read.GetOutline()->IsClosed());
  EXPECT_EQ(read.GetOutline()->GetNumPoints(), 3);
  EXPECT_EQ(read.GetEffectName(), BLString("Liquid0"));
}

TEST_F(Liquids, DamagedMapRecordsAreRefusedAndChangeNothing) {
  ELiquid river;
  MakeRiver(river, {{0, 0, 0}, {500, 0, 0}}, 300.0f, 20.0f);
  const Bytes good = WriteMap(river);
  // The polygon starts after the liquid's 4-byte version, with its point count at +4 and the first
  // x at +8. The liquid's own fields follow the two points: width at +0, border at +4 and the
  // effect name's length at +12.
  const size_t polygon = ActorBlockBytes(river) + 4;
  const size_t fields = polygon + PolygonRecordBytes(2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One damaged value at a byte offset. It is kept as a float in all cases and converted to an
  // unsigned integer where isFloat is false.
  struct DamageCase {
    const char* name;
    size_t at;
    bool isFloat;
    float value;
  };
  const DamageCase cases[] = {
      {"effect name longer than the bytes left", fields + 12, false, 1000.0f},
      {"more points than the bytes left", polygon + 4, false, 100000.0f},
      {"a coordinate that is not a number", polygon + 8, true, nan},
      {"a coordinate beyond twice the half map", polygon + 12, true, 40000.0f},
      {"an infinite width", fields, true, inf},
      {"a border beyond the range", fields + 4, true, -1e20f},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    if (c.isFloat) {
      PutF32(bytes, c.at, c.value);
    } else {
      PutU32(bytes, c.at, static_cast<uint32_t>(c.value));
    }
    ELiquid read;
    // 77 is neither the default width nor the recorded 300, so a reader that stored anything
    // before refusing would be caught.
    read.SetWidth(77.0f);
    EXPECT_FALSE(ReadMap(read, bytes));
    EXPECT_FLOAT_EQ(read.GetWidth(), 77.0f);
    EXPECT_EQ(read.GetOutline()->GetNumPoints(), 0);
  }
  ELiquid cut;
  // One missing byte at the end is enough for a refusal.
  EXPECT_FALSE(ReadMap(cut, Bytes(good.begin(), good.end() - 1)));
}

TEST_F(Liquids, ASaveRecordWithAnUnusableCoordinateIsRefused) {
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), 1e9f}) {
    ELiquid source;
    {
      // The record is put together by hand, since SetOutline would clamp the bad coordinate before
      // it could be written. The inner scope ends the serializer before the file is read back.
      ESerializer out;
      ASSERT_TRUE(out.OpenWrite(Url("bad.sav").c_str(), nullptr, 0));
      // The qualified call writes the base class's part alone. The outline, width, border, kind
      // and effect name then follow in the order of the liquid's record.
      ASSERT_TRUE(source.EActor::SerializeTo(out));
      EPolygon outline;
      FillPolygon(outline, {{0, 0, 0}, {bad, 0, 0}, {0, 100, 0}});
      outline.SerializeTo(out);
      out.WriteFloat(150.0f);
      out.WriteFloat(50.0f);
      out.WriteInt(ELiquid::kArea);
      out.WriteString("Liquid0");
    }
    ELiquid read;
    EXPECT_FALSE(ReadSave(read, ReadHost("bad.sav")));
    EXPECT_EQ(read.GetOutline()->GetNumPoints(), 0);
  }
}

TEST_F(Liquids, TheEditorsSettersClampIntoTheRange) {
  ELiquid liquid;
  liquid.SetWidth(1e30f);
  EXPECT_FLOAT_EQ(liquid.GetWidth(), 32768.0f);
  // A value that is not a number has no nearest limit and becomes 0.
  liquid.SetBorderWidth(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(liquid.GetBorderWidth(), 0.0f);
  EPolygon outline;
  FillPolygon(outline,
              {{0, 0, 0}, {1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN()}, {0, 100, 0}});
  liquid.SetOutline(outline);
  // The second point is the damaged one, and its coordinates are clamped one by one: too large
  // becomes 32768, too small -32768 and not a number 0.
  const EPolygonPoint* p = liquid.GetOutline()->GetPoints().GetHead()->GetNext()->GetValue();
  EXPECT_FLOAT_EQ(p->x, 32768.0f);
  EXPECT_FLOAT_EQ(p->y, -32768.0f);
  EXPECT_FLOAT_EQ(p->z, 0.0f);
}

}  // namespace
