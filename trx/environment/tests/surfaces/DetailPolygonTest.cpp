// Detail polygons over the flat terrain of the headless engine: the grid
// clipper's runs, fans and failures, the area and path builds, the blend
// modes, visibility, the editor's view switch, the shader callback and the
// records.
#include "environment/surfaces/EDetailPolygon.h"

#include "baselib/console/BLConsoleVar.h"
#include "baselib/containers/BLArray.h"
#include "baselib_test/ConsoleVarScope.h"
#include "environment/sky/EFloorTextureInfo.h"
#include "environment/sky/ESun.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "surfaces/SurfacesFixture.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/ESceneUpdateServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using surfaces_test::ActorBlockBytes;
using surfaces_test::Bytes;
using surfaces_test::FillPolygon;
using surfaces_test::kGround;
using surfaces_test::PutU32;

// The application's detail level, which the build reads by name.
BLConsoleVar g_detailTestLevel("tx_detaillevel", 2, 0, nullptr);

// Builds detail polygons from small outlines on flat ground and checks the resulting meshes, down
// to single vertices. An outline goes through SetOutline, which triangulates it by the 128-unit
// grid clipper or, where that fails, by ear clipping, and fills the mesh buffer; the tests read
// that buffer back or call ClipToGrid directly. Setters such as SetMode and SetFade rebuild the
// mesh, so a console variable or mode takes effect at the next setter call. Later tests cover
// visibility, the editor's filter, the shader callback, and the map and save records, which are
// damaged byte by byte.
class DetailPolygons : public surfaces_test::SurfacesTest {
 protected:
  // Returns a copy, so the vertices stay valid when a later setter rebuilds the buffer. The cast
  // relies on the buffer holding ESurfaceVertex records without gaps.
  static std::vector<ESurfaceVertex> Vertices(const EDetailPolygon& polygon) {
    const OstMeshBuffer_cl* buffer = polygon.GetMeshBuffer();
    const auto* first = reinterpret_cast<const ESurfaceVertex*>(buffer->GetVertexMemory());
    return std::vector<ESurfaceVertex>(first, first + buffer->GetVertexCount());
  }
  // Fills the caller's polygon, counter-clockwise for x0 < x1 and y0 < y1, and returns its address
  // so that the call can stand inside a SetOutline call. The caller keeps ownership.
  static EPolygon* Square(EPolygon& polygon, float x0, float y0, float x1, float y1) {
    FillPolygon(polygon,
                {{x0, y0, kGround}, {x1, y0, kGround}, {x1, y1, kGround}, {x0, y1, kGround}});
    return &polygon;
  }
};

// A triangle of the clip's output: its corners and its area in the xy plane.
struct ClipTriangle {
  OstVector_cl a, b, c;
  float Area() const {
    // Half the absolute cross product of two edges, so the winding does not matter. Half a grid
    // cell gives 128 * 128 / 2 = 8192.
    return 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  float MinX() const { return std::min({a.x, b.x, c.x}); }
  float MaxX() const { return std::max({a.x, b.x, c.x}); }
  float MinY() const { return std::min({a.y, b.y, c.y}); }
  float MaxY() const { return std::max({a.y, b.y, c.y}); }
};

std::vector<ClipTriangle> Triangles(const std::vector<OstVector_cl>& corners) {
  std::vector<ClipTriangle> out;
  // Three corners make a triangle. Writing the test as i + 2 < size keeps the unsigned arithmetic
  // from wrapping on an empty list.
  for (size_t i = 0; i + 2 < corners.size(); i += 3) {
    out.push_back({corners[i], corners[i + 1], corners[i + 2]});
  }
  return out;
}

// Overlaps count twice and gaps are missed, so a sum equal to the outline's area, taken together
// with the triangle counts, shows a clean tiling.
float TotalArea(const std::vector<ClipTriangle>& triangles) {
  float sum = 0.0f;
  for (const ClipTriangle& t : triangles) sum += t.Area();
  return sum;
}

// The triangles that lie within the cell whose corner is (x0, y0).
std::vector<ClipTriangle> InCell(const std::vector<ClipTriangle>& triangles, float x0, float y0) {
  std::vector<ClipTriangle> out;
  for (const ClipTriangle& t : triangles) {
    // The borders are inclusive because clipped corners lie exactly on them. A triangle of a
    // merged run is wider than 128 and so belongs to no cell.
    if (t.MinX() >= x0 && t.MaxX() <= x0 + 128.0f && t.MinY() >= y0 && t.MaxY() <= y0 + 128.0f) {
      out.push_back(t);
    }
  }
  return out;
}

// The triangles that reach across more than one cell in x (merged runs).
std::vector<ClipTriangle> Wide(const std::vector<ClipTriangle>& triangles) {
  std::vector<ClipTriangle> out;
  for (const ClipTriangle& t : triangles) {
    // A triangle of a single cell is at most exactly 128 wide, hence the strict comparison.
    if (t.MaxX() - t.MinX() > 128.0f) out.push_back(t);
  }
  return out;
}

// In a fan all triangles start at the same corner, compared exactly because it is copied, not
// recomputed. An empty list passes, so callers check the count as well.
bool SharesFirstCorner(const std::vector<ClipTriangle>& fan) {
  for (const ClipTriangle& t : fan) {
    if (t.a.x != fan[0].a.x || t.a.y != fan[0].a.y) return false;
  }
  return true;
}

TEST_F(DetailPolygons, FullFlatCellsOfARowMergeAndTheBorderCellsAreFans) {
  EPolygon square;
  // From -10 to 266 the square touches four cells each way, -128 to 384. The inner four of these
  // sixteen are full, and the other twelve are cut by the border.
  Square(square, -10, -10, 266, 266);
  std::vector<OstVector_cl> corners;
  ASSERT_TRUE(EDetailPolygon::ClipToGrid(square, corners));
  const std::vector<ClipTriangle> triangles = Triangles(corners);
  // Two rectangles of two triangles, twelve border cells of two.
  ASSERT_EQ(triangles.size(), 4u + 12u * 2u);
  const std::vector<ClipTriangle> wide = Wide(triangles);
  ASSERT_EQ(wide.size(), 4u);
  for (size_t i = 0; i < wide.size(); ++i) {
    // The clipper emits the lower row first, two triangles for each merged rectangle, so indices 0
    // and 1 belong to y = 0 and 2 and 3 to y = 128.
    const float y0 = i < 2 ? 0.0f : 128.0f;  // row by row
    EXPECT_FLOAT_EQ(wide[i].MinX(), 0.0f);
    EXPECT_FLOAT_EQ(wide[i].MaxX(), 256.0f);
    EXPECT_FLOAT_EQ(wide[i].MinY(), y0);
    EXPECT_FLOAT_EQ(wide[i].MaxY(), y0 + 128.0f);
  }
  for (float y0 : {-128.0f, 0.0f, 128.0f, 256.0f}) {
    for (float x0 : {-128.0f, 0.0f, 128.0f, 256.0f}) {
      const bool full = (x0 == 0.0f || x0 == 128.0f) && (y0 == 0.0f || y0 == 128.0f);
      const std::vector<ClipTriangle> cell = InCell(triangles, x0, y0);
      SCOPED_TRACE(testing::Message() << "cell " << x0 << ", " << y0);
      // Full cells count zero here because their area is covered by the merged rectangles, which
      // InCell leaves out.
      EXPECT_EQ(cell.size(), full ? 0u : 2u);
      if (!full) {
        EXPECT_TRUE(SharesFirstCorner(cell));
      }
    }
  }
  // 276 * 276 = 76176, the area of the outline. The half unit allows for summing in floats.
  EXPECT_NEAR(TotalArea(triangles), 276.0f * 276.0f, 0.5f);
  for (const OstVector_cl& p : corners) EXPECT_FLOAT_EQ(p.z, kGround);
}

TEST_F(DetailPolygons, AnOutlinePointOnTheBorderOfAFullCellMakesItAFan) {
  // The same rectangle with and without a point in the middle of the
  // bottom edge, which runs along the cells' lower border.
  for (const bool extraPoint : {false, true}) {
    SCOPED_TRACE(extraPoint ? "with the point" : "without");
    EPolygon outline;
    outline.SetRecordUndo(false);
    outline.AddPoint(-10, 0, 0);
    // The point lies on a straight edge, so it leaves the shape and its area alone and changes
    // only how the cell (0, 0) is divided.
    if (extraPoint) outline.AddPoint(64, 0, 0);
    outline.AddPoint(266, 0, 0);
    outline.AddPoint(266, 266, 0);
    outline.AddPoint(-10, 266, 0);
    std::vector<OstVector_cl> corners;
    ASSERT_TRUE(EDetailPolygon::ClipToGrid(outline, corners));
    const std::vector<ClipTriangle> triangles = Triangles(corners);
    const std::vector<ClipTriangle> cell = InCell(triangles, 0, 0);
    const std::vector<ClipTriangle> wide = Wide(triangles);
    if (extraPoint) {
      // Five points: a fan of three, and the row's run holds only the next
      // cell; the row above still merges two.
      EXPECT_EQ(cell.size(), 3u);
      EXPECT_TRUE(SharesFirstCorner(cell));
      // The neighbour is full but has nothing left to merge with, so its own two triangles stay
      // within one cell.
      EXPECT_EQ(InCell(triangles, 128, 0).size(), 2u);
      ASSERT_EQ(wide.size(), 2u);
      EXPECT_FLOAT_EQ(wide[0].MinY(), 128.0f);
    } else {
      // The cell's lower corners lie on the outline; its diagonals still
      // cut nothing, so it is full and merges with the next one.
      EXPECT_TRUE(cell.empty());
      ASSERT_EQ(wide.size(), 4u);
      EXPECT_FLOAT_EQ(wide[0].MinX(), 0.0f);
      EXPECT_FLOAT_EQ(wide[0].MinY(), 0.0f);
    }
    EXPECT_NEAR(TotalArea(triangles), 276.0f * 266.0f, 0.5f);
  }
}

// At its middle (64, 64) that diagonal is outside the L, so two triangles split along it would
// cover part of the notch. The clipper reports failure, and the polygon must still be built by the
// other method.
TEST_F(DetailPolygons, ADiagonalAcrossTheInnerCornerOfAnLFallsBackToEarClipping) {
  // The inner corner (40, 40) lies inside the cell (0, 0)-(128, 128), whose
  // diagonal from (128, 0) to (0, 128) then crosses the outline.
  EPolygon shape;
  FillPolygon(shape, {{-10, -10, kGround},
                      {300, -10, kGround},
                      {300, 40, kGround},
                      {40, 40, kGround},
                      {40, 300, kGround},
                      {-10, 300, kGround}});
  std::vector<OstVector_cl> corners;
  EXPECT_FALSE(EDetailPolygon::ClipToGrid(shape, corners));
  // The lower bar, 310 by 50, and the rest of the upright one, 50 by 260, together make 28500.
  const float area = 310.0f * 50.0f + 50.0f * 260.0f;

  EDetailPolygon polygon;
  // A fade would add a margin outside the outline, and the total area would no longer be that of
  // the shape.
  polygon.SetFade(0.0f);
  polygon.SetOutline(shape);
  const std::vector<ESurfaceVertex> v = Vertices(polygon);
  ASSERT_FALSE(v.empty());
  std::vector<OstVector_cl> built;
  for (const ESurfaceVertex& vertex : v) built.emplace_back(vertex.x, vertex.y, vertex.z);
  const std::vector<ClipTriangle> triangles = Triangles(built);
  EXPECT_NEAR(TotalArea(triangles), area, 0.5f);
  for (const ClipTriangle& t : triangles) {
    // The centre of a sliver can lie on the outline itself, where the inside test may go either
    // way, so slivers are skipped.
    if (t.Area() < 1e-3f) continue;
    // A triangle that bridged the notch would have its centre outside the L, which the area alone
    // might not reveal.
    EXPECT_TRUE(shape.IsPointInside((t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3));
  }
  // The world's ear clipping covers the same area.
  BLArray<OstVector_cl> ears;
  ASSERT_TRUE(EEditorServices::Get()->TriangulatePolygon(shape, ears));
  std::vector<OstVector_cl> earCorners;
  for (int i = 0; i < ears.GetSize(); ++i) earCorners.push_back(ears[i]);
  EXPECT_NEAR(TotalArea(Triangles(earCorners)), area, 0.5f);
}

TEST_F(DetailPolygons, AnAreaSitsOnTheGroundAndItsBorderFadesOverHalfTheFade) {
  struct FadeCase {
    float fade;
    bool border;
  };
  for (const FadeCase c : {FadeCase{0.0f, false}, FadeCase{64.0f, true}}) {
    SCOPED_TRACE(testing::Message() << "fade " << c.fade);
    EDetailPolygon polygon;
    polygon.SetFade(c.fade);
    EPolygon square;
    polygon.SetOutline(*Square(square, 0, 0, 256, 256));
    const std::vector<ESurfaceVertex> v = Vertices(polygon);
    ASSERT_FALSE(v.empty());
    int faded = 0;
    for (const ESurfaceVertex& vertex : v) {
      // The default height offset lifts an area one unit off the ground.
      EXPECT_FLOAT_EQ(vertex.z, kGround + 1.0f);
      EXPECT_FLOAT_EQ(vertex.u, vertex.x / 2048.0f);
      EXPECT_FLOAT_EQ(vertex.nz, 1.0f);
      EXPECT_EQ(vertex.color[0], 255);
      // Distance d outside: 255 (1 - d / 32), none beyond 32.
      const float d = std::hypot(std::max({-vertex.x, vertex.x - 256.0f, 0.0f}),
                                 std::max({-vertex.y, vertex.y - 256.0f, 0.0f}));
      // Half of the fade of 64 lies outside, which is 32. Half-way out, d = 16 gives 127; at a
      // margin corner (-32, -32), d is about 45 and the negative result is held at 0.
      const int expected = static_cast<int>(std::fmax(255.0f * (1.0f - d / 32.0f), 0.0f));
      EXPECT_NEAR(vertex.color[3], expected, 1);
      faded += vertex.color[3] < 255;
    }
    // Without a fade no vertex may be transparent; with one, at least the outer margin must be.
    EXPECT_EQ(faded > 0, c.border);
    // The triangle list kept by the polygon has one corner per mesh vertex, so the mesh shares no
    // vertices between triangles.
    EXPECT_EQ(polygon.GetTriangles().size(), v.size());
    EXPECT_TRUE(polygon.IsVisible());
    OstMeshBufferObject_cl* object = polygon.GetMeshObject();
    EXPECT_EQ(object->GetOrder(), 8);
    EXPECT_EQ(object->GetSubOrder(), -1999);
    ASSERT_NE(object->GetVisibilityObject(), nullptr);
    EXPECT_EQ(object->GetVisibilityObject()->GetVisTestFlags(), 0x10001u);
    EXPECT_EQ(polygon.GetMeshBuffer()->GetDefaultTransparency(), 2);
  }
}

TEST_F(DetailPolygons, APathOfTwoPointsIsOneBandWithFadingMargins) {
  EDetailPolygon polygon;
  polygon.SetMode(EDetailPolygon::kPathMode);
  EPolygon path;
  // The last argument leaves the outline open: a path must not run back from its last point to its
  // first.
  FillPolygon(path, {{0, 0, kGround}, {1000, 0, kGround}}, false);
  polygon.SetOutline(path);
  EXPECT_FALSE(polygon.GetOutline().IsClosed());
  const std::vector<ESurfaceVertex> v = Vertices(polygon);
  ASSERT_FALSE(v.empty());
  float yLo = 1e9f, yHi = -1e9f, vLo = 1e9f, vHi = -1e9f;
  for (const ESurfaceVertex& vertex : v) {
    yLo = std::min(yLo, vertex.y);
    yHi = std::max(yHi, vertex.y);
    vLo = std::min(vLo, vertex.v);
    vHi = std::max(vHi, vertex.v);
    // A path lies at the ground's own height, unlike an area, which is lifted by its height
    // offset.
    EXPECT_FLOAT_EQ(vertex.z, kGround);
    const float d = std::fabs(vertex.y);
    const int expected =
        d <= 150.0f ? 255 : static_cast<int>(255.0f * (1.0f - (d - 150.0f) / 50.0f));
    // The band is opaque to 150 on either side and fades over the next 50: y = 175 gives 127, and
    // y = 200 gives 0.
    EXPECT_NEAR(vertex.color[3], expected, 1) << "at y " << vertex.y;
    // u runs from the outer left edge (y = 200) across the band.
    EXPECT_NEAR(vertex.u, (200.0f - vertex.y) / 2048.0f, 1e-5f);
    EXPECT_NEAR(vertex.v, vertex.x / 2048.0f, 1e-5f);
  }
  EXPECT_NEAR(yLo, -200.0f, 1e-3f);
  EXPECT_NEAR(yHi, 200.0f, 1e-3f);
  EXPECT_FLOAT_EQ(vLo, 0.0f);
  // Along the path the texture repeats every 2048 units, so 1000 units end at about 0.49.
  EXPECT_FLOAT_EQ(vHi, 1000.0f / 2048.0f);
  EXPECT_EQ(polygon.GetMeshObject()->GetSubOrder(), -1998);
  EXPECT_TRUE(polygon.IsVisible());
}

TEST_F(DetailPolygons, TheBlendModeChoosesEffectParametersAndTextureChannel) {
  struct BlendCase {
    int mode;
    const char* effect;
    int source, destination;  // g_blendmode values: zero 0, one 1, dst_color 2, ...
    int channel;
  };
  // One polygon through all modes: the texture sits on the mode's channel
  // alone, whatever the mode before it bound.
  const BlendCase cases[] = {
      {1, "DetailPoly", 2, 3, 0},
      {0, "BlendDetailPoly", 6, 7, 1},
      {2, "DetailPoly", 2, 0, 0},
      {7, "", 0, 0, 0},
  };
  EDetailPolygon polygon;
  polygon.SetTexScale(2.5f);
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "blend mode " << c.mode);
    polygon.SetBlendMode(c.mode);
    const OstMeshBuffer_cl* buffer = polygon.GetMeshBuffer();
    const int effect = buffer->GetDefaultEffect();
    EXPECT_STREQ(Ostra::Shaders.GetEffectName(effect), c.effect);
    // A mode outside the known ones leaves the effect name empty, so there are no parameters to
    // check. The texture is still bound, on channel 0.
    if (*c.effect != '\0') {
      const OstEffectParameters_t* parameters = Ostra::Shaders.GetEffectParameters(effect);
      ASSERT_NE(parameters, nullptr);
      EXPECT_TRUE(parameters->hasBlendMode);
      EXPECT_EQ(parameters->blendMode[0], c.source);
      EXPECT_EQ(parameters->blendMode[1], c.destination);
      EXPECT_FLOAT_EQ(parameters->texScale2[0], 2.5f);
      EXPECT_FLOAT_EQ(parameters->texScale2[1], 2.5f);
    }
    ASSERT_NE(polygon.GetTexture(), nullptr);
    EXPECT_EQ(buffer->GetChannelTexture(c.channel), polygon.GetTexture());
    // Only channels 0 and 1 are used, so 1 - channel is the other one. It must have been cleared
    // when the mode before had bound it.
    EXPECT_EQ(buffer->GetChannelTexture(1 - c.channel), nullptr);
  }
}

TEST_F(DetailPolygons, AClipOverFarMoreCellsThanAMapStopsAtItsBudget) {
  // A U of two thin arms 90000 units apart beyond the map's edge: each row
  // between the arms passes some 700 empty cells. The clip gives up after
  // 65536 cells, about a hundred rows up, with what it made so far.
  EPolygon u;
  FillPolygon(u, {{40000, 40000, 0},
                  {130000, 40000, 0},
                  {130000, 130000, 0},
                  {129800, 130000, 0},
                  {129800, 40200, 0},
                  {40200, 40200, 0},
                  {40200, 130000, 0},
                  {40000, 130000, 0}});
  std::vector<OstVector_cl> corners;
  // A failed clip still leaves corners in the list, so the return value decides whether they are
  // complete, not whether the list is empty.
  EXPECT_FALSE(EDetailPolygon::ClipToGrid(u, corners));
  ASSERT_FALSE(corners.empty());
  float top = 0.0f;
  for (const OstVector_cl& p : corners) top = std::max(top, p.y);
  EXPECT_GT(top, 40200.0f);
  // 65536 cells at some 704 a row last about 93 rows, which ends near y = 51900. The limit of 120
  // rows, 55360, leaves room but is far below the outline's top at 130000.
  EXPECT_LT(top, 40000.0f + 120.0f * 128.0f);
}

TEST_F(DetailPolygons, ShowingIsRefusedWithoutEnoughPointsOrVertices) {
  EDetailPolygon polygon;
  EPolygon two;
  FillPolygon(two, {{0, 0, 0}, {100, 0, 0}});
  polygon.SetOutline(two);
  EXPECT_FALSE(polygon.IsVisible());
  EXPECT_EQ(polygon.GetMeshBuffer()->GetVertexCount(), 0);
  // Asking for it explicitly does not help: an area of two points has no triangles, and an empty
  // mesh stays hidden.
  polygon.SetVisible(true);
  EXPECT_FALSE(polygon.IsVisible());
  // Two points make a path, though.
  polygon.SetMode(EDetailPolygon::kPathMode);
  // The change of mode has rebuilt the mesh and shown it without a call to SetVisible.
  EXPECT_TRUE(polygon.IsVisible());
  polygon.SetVisible(false);
  polygon.SetVisible(true);
  EXPECT_TRUE(polygon.IsVisible());
}

TEST_F(DetailPolygons, ALowDetailLevelInAGameHidesTheMeshAndFreesIt) {
  EDetailPolygon polygon;
  EPolygon square;
  polygon.SetOutline(*Square(square, 0, 0, 256, 256));
  ASSERT_TRUE(polygon.IsVisible());
  {
    baselib_test::ConsoleVarScope low(g_detailTestLevel, 1.0f);
    // The level is read during a build, so a setter has to run while the low value is in force;
    // the fade itself does not matter.
    polygon.SetFade(10.0f);
  }
  // The scope has put the level back to 2, yet the polygon stays hidden because nothing has
  // rebuilt it since.
  EXPECT_FALSE(polygon.IsVisible());
  EXPECT_EQ(polygon.GetMeshBuffer()->GetVertexCount(), 0);
}

// The map editor as the scene's frame asks it: present, with a filter word.
class FilteringEditor : public EEditorServices, public ESceneEditorServices {
 public:
  // Registers the object under both interfaces, as the world and the scene each look the editor up
  // through their own. The stored pointers are the reason why copying is forbidden.
  FilteringEditor() {
    EEditorServices::Set(this);
    ESceneEditorServices::Set(this);
  }
  // Clears both registrations, so that no pointer to the destroyed editor stays behind for a later
  // test.
  ~FilteringEditor() override {
    EEditorServices::Set(nullptr);
    ESceneEditorServices::Set(nullptr);
  }
  FilteringEditor(const FilteringEditor&) = delete;
  FilteringEditor& operator=(const FilteringEditor&) = delete;
  bool IsEditorPresent() const override { return true; }
  uint32_t GetFilters() override { return filters; }
  // Left open to the test, which changes the word between two frames; the scene asks for it again
  // in each update.
  uint32_t filters = kShowAll;
};

TEST_F(DetailPolygons, TheEditorsViewSwitchHidesEveryDetailPolygonAndShowsThemAgain) {
  FilteringEditor editor;
  std::vector<EDetailPolygon*> polygons;
  for (float x : {0.0f, 1000.0f}) {
    // The scene creates the polygon and keeps it in its update, so the list here only borrows the
    // pointers.
    auto* polygon = static_cast<EDetailPolygon*>(scene->CreateDetailPolygon());
    ASSERT_NE(polygon, nullptr);
    EPolygon square;
    polygon->SetOutline(*Square(square, x, 0, x + 200, 200));
    ASSERT_TRUE(polygon->IsVisible());
    polygons.push_back(polygon);
  }
  // Clears just the one bit, so that the other filters cannot be what hides the polygons.
  editor.filters = ~static_cast<uint32_t>(ESceneEditorServices::kShowDetailPolygons);
  scene->Update();
  for (const EDetailPolygon* polygon : polygons) {
    EXPECT_FALSE(polygon->IsVisible());
    EXPECT_TRUE(polygon->IsHidden());
  }
  editor.filters = ESceneEditorServices::kShowAll;
  scene->Update();
  for (const EDetailPolygon* polygon : polygons) EXPECT_TRUE(polygon->IsVisible());
  // The polygons are destroyed while the editor is still registered, since the editor is a local
  // that goes at the end of the test. The borrowed pointers are dangling from here on.
  scene->Clear();
}

// A shader record with the time gradient in stage 1 and a gradient pass
// without the eye-space generation in stage 2.
struct GradientShader {
  GradientShader() {
    shader.InitialiseDefault();
    // The instance points into the same object, so a copy of the struct would still refer to the
    // original's shader.
    instance.shader = &shader;
    instance.passes[1].type = OST_SHADER_PASS_GRADIENT;
    // The value 4 is the eye-space generation the callback looks for. Stage 2 keeps the default,
    // so it must be passed over although its pass is a gradient too.
    shader.stages[1].texgen_s = 4;
    instance.passes[2].type = OST_SHADER_PASS_GRADIENT;
  }
  Shader_t shader;
  OstShaderInstance_t instance;
};

TEST_F(DetailPolygons, TheShaderCallbackTurnsTheGradientStageToTheSunAndTheTimeOfDay) {
  {
    // Without a sun and a shader texture only the stage's flag is set.
    GradientShader g;
    // Taken before the call, to show that the matrix is left alone while there is no sun to read a
    // time from.
    const float before = g.shader.stages[1].texturematrix[13];
    EDetailPolygon::ShaderCallback(&g.instance, 0.02f);
    EXPECT_EQ(g.instance.textureMatrixApply[1], 1);
    EXPECT_EQ(g.instance.textureMatrixApply[2], 0);
    EXPECT_EQ(g.instance.passes[1].texture, nullptr);
    EXPECT_FLOAT_EQ(g.shader.stages[1].texturematrix[13], before);
  }
  files_->files["Textures/Timegradients/timegradient.tga"] =
      files_->files["mod:/Textures/Detailpoly/detail.tga"];
  // Ties the scene texture to the test's scope, so that it is deleted even if an assertion returns
  // early.
  struct SceneTexture {
    SceneTexture() {
      EFloorTextureInfo::CreateSceneTexture("Textures/Timegradients/", "timegradient.tga");
    }
    ~SceneTexture() { EFloorTextureInfo::DeleteSceneTexture(); }
  } sceneTexture;
  {
    ESun sun;
    sun.SetDayTime(9, 0, 0);
    GradientShader g;
    EDetailPolygon::ShaderCallback(&g.instance, 0.02f);
    float eye[16];
    OstRenderer_cl::GetInverseEyeMatrix(eye);
    const OstVector_cl& l = sun.GetDirection();
    const float* m = g.shader.stages[1].texturematrix;
    for (int r = 0; r < 3; ++r) {
      // The first column is the eye matrix turned to the light. The light's y goes with the eye's
      // third column and its z with the second, both negated, so the axes are swapped on purpose.
      EXPECT_FLOAT_EQ(m[r * 4], eye[r * 4] * l.x - eye[r * 4 + 2] * l.y - eye[r * 4 + 1] * l.z);
      EXPECT_FLOAT_EQ(m[r * 4 + 1], 0.0f);
      EXPECT_FLOAT_EQ(m[r * 4 + 2], eye[r * 4 + 2]);
    }
    // The offset in the second texture coordinate is the time of day, 9 / 24 = 0.375 here, and
    // selects the place in the gradient.
    EXPECT_FLOAT_EQ(m[13], sun.GetDayTime());
    EXPECT_FLOAT_EQ(m[12], eye[12]);
    EXPECT_NE(g.instance.passes[1].texture, nullptr);
    EXPECT_EQ(g.instance.passes[2].texture, nullptr);
  }
}

TEST_F(DetailPolygons, MapAndSaveRecordsGoRound) {
  // The setters before the round trip give most fields values other than the defaults, so a field
  // lost on the way would show.
  EDetailPolygon path;
  path.SetMode(EDetailPolygon::kPathMode);
  path.SetWidth(90.0f);
  path.SetFade(30.0f);
  path.SetBlendMode(2);
  path.SetTexScale(3.0f);
  path.SetTexture("gravel.tga");
  EPolygon line;
  FillPolygon(line, {{0, 0, kGround}, {300, 100, kGround}, {600, 0, kGround}}, false);
  path.SetOutline(line);
  ExpectRoundTrips(path);
  // An area as well, since the mode and the closed outline are stored and must survive too.
  EDetailPolygon area;
  EPolygon square;
  area.SetOutline(*Square(square, 0, 0, 200, 300));
  ExpectRoundTrips(area);
}

TEST_F(DetailPolygons, AVersion256RecordKeepsTheHeightOffsetAndTiling) {
  EDetailPolygon polygon;
  EPolygon square;
  polygon.SetOutline(*Square(square, 0, 0, 200, 200));
  Bytes bytes = WriteMap(polygon);
  // The last two fields, the height offset and the stretch byte, as a
  // newer record holds them.
  surfaces_test::PutF32(bytes, bytes.size() - 5, 7.0f);
  // The stretch flag is one byte and the height offset the four before it, which is where the 5
  // above comes from.
  bytes.back() = 1;
  EDetailPolygon stretched;
  ASSERT_TRUE(ReadMap(stretched, bytes));
  EXPECT_FLOAT_EQ(stretched.GetHeightOffset(), 7.0f);
  EXPECT_TRUE(stretched.GetStretch());
  for (const ESurfaceVertex& v : Vertices(stretched)) {
    // Stretched, the texture spans the outline once: x = 200 gives u = 1, where tiling would give
    // about 0.1.
    EXPECT_FLOAT_EQ(v.u, v.x / 200.0f);
    EXPECT_FLOAT_EQ(v.z, kGround + 7.0f);
  }

  // The version word follows the actor's block. Setting it to 256 and cutting the last five bytes
  // turns the record into the older layout, so the missing fields must take their defaults, 1 and
  // false.
  PutU32(bytes, ActorBlockBytes(polygon), 256);
  bytes.resize(bytes.size() - 5);
  EDetailPolygon old;
  ASSERT_TRUE(ReadMap(old, bytes));
  EXPECT_FLOAT_EQ(old.GetHeightOffset(), 1.0f);
  EXPECT_FALSE(old.GetStretch());
  EXPECT_EQ(old.GetOutline().GetNumPoints(), 4);
}

TEST_F(DetailPolygons, DamagedRecordsAreRefusedAndChangeNothing) {
  EDetailPolygon polygon;
  EPolygon square;
  polygon.SetOutline(*Square(square, 0, 0, 200, 200));
  const Bytes good = WriteMap(polygon);
  // The version word takes the four bytes between the actor's block and the outline. The outline
  // holds its point count at 4 and its first coordinate at 8.
  const size_t outline = ActorBlockBytes(polygon) + 4;
  // Behind the four points come the width, the fade at 4, two whole numbers, the texture scale at
  // 16 and the length of the texture name at 20.
  const size_t fields = outline + surfaces_test::PolygonRecordBytes(4);
  struct DamageCase {
    const char* name;
    size_t at;
    uint32_t word;
  };
  const DamageCase cases[] = {
      {"a texture name longer than the bytes left", fields + 20, 5000u},
      {"more points than the bytes left", outline + 4, 70000u},
      {"a coordinate that is not a number", outline + 8, 0x7FC00000u},
      {"a coordinate far outside the map", outline + 8, 0x4E6E6B28u},  // 10^9
      {"an infinite fade", fields + 4, 0x7F800000u},
      {"a texture scale that is not a number", fields + 16, 0x7FC00000u},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    PutU32(bytes, c.at, c.word);
    EDetailPolygon read;
    // The record's width is intact and comes before most of the damage. A reader that stored
    // fields as it went would overwrite the 33, so this shows that nothing is taken over before
    // the whole record has passed.
    read.SetWidth(33.0f);
    EXPECT_FALSE(ReadMap(read, bytes));
    EXPECT_FLOAT_EQ(read.GetWidth(), 33.0f);
    EXPECT_EQ(read.GetOutline().GetNumPoints(), 0);
  }
  EDetailPolygon cut;
  // One byte short is enough: the stretch flag at the very end is missing, and the record is
  // refused.
  EXPECT_FALSE(ReadMap(cut, Bytes(good.begin(), good.end() - 1)));
  // The save record of a damaged height offset.
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("bad.sav").c_str(), nullptr, 0));
    // Only the base part is written by the class; the fields after it are written by hand, in the
    // order the reader takes them, so that one of them can be infinite.
    ASSERT_TRUE(polygon.EActor::SerializeTo(out));
    square.SerializeTo(out);
    out.WriteFloat(150.0f);
    out.WriteFloat(50.0f);
    out.WriteInt(0);
    out.WriteInt(1);
    out.WriteFloat(1.0f);
    out.WriteString("detail.tga");
    out.WriteFloat(std::numeric_limits<float>::infinity());
    out.WriteBool(false);
  }
  EDetailPolygon saved;
  EXPECT_FALSE(ReadSave(saved, ReadHost("bad.sav")));
  // The outline in this record was valid and had four points, so zero points shows that it was not
  // kept.
  EXPECT_EQ(saved.GetOutline().GetNumPoints(), 0);
}

}  // namespace
