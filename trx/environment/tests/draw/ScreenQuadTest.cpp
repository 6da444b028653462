// Screen quads at 800 x 600: their vertices in normalised screen
// coordinates, their engine objects, and the colour darkening of the bars.
#include "environment/draw/EScreenQuad.h"
#include "environment/draw/EScreenQuadTable.h"

#include "baselib_test/ConsoleVarScope.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71_test/EngineFixture.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;

// Fixes the screen at 800 x 600, so that the expected vertices can be worked out by hand: x
// becomes (x - 400) / 400 and y becomes (300 - y) / 300, with y pointing up. Quads take their
// effects from the shader cache, which is created on demand and lives beyond the quads.
class ScreenQuads : public ostra_test::EngineTest {
 protected:
  // The cache goes first, while the engine whose effects it hands out is still running.
  void TearDown() override {
    EShaderCache::DestroyInstance();
    ostra_test::EngineTest::TearDown();
  }
  ConsoleVarScope width_{r_xres, 800.0f};
  ConsoleVarScope height_{r_yres, 600.0f};
};

using Point = std::pair<float, float>;

// Reads the vertices from the engine's buffer rather than from the quad, so it shows what will be
// drawn. It also checks the fixed depth of -0.95 on each vertex.
std::vector<Point> Positions(const EScreenQuad& quad) {
  std::vector<Point> points;
  // Valid only while the buffer's layout equals EScreenQuad::Vertex; the first test checks the
  // stride of 16 and the colour offset of 12.
  const auto* vertices =
      reinterpret_cast<const EScreenQuad::Vertex*>(quad.GetMeshBuffer()->GetVertexMemory());
  for (int i = 0; i < quad.GetVertexCount(); ++i) {
    EXPECT_FLOAT_EQ(vertices[i].z, -0.95f);
    points.emplace_back(vertices[i].x, vertices[i].y);
  }
  return points;
}

// The size assert leaves only this helper, before an index could run past the shorter list; the
// calling test goes on.
void ExpectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-6f) << "vertex " << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 1e-6f) << "vertex " << i;
  }
}

// The strip runs bottom left, top left, bottom right, top right.
TEST_F(ScreenQuads, AFilledQuadIsAStripOfItsFourCornersInTheEnginesBuffer) {
  EScreenQuad quad;
  quad.Init(false, EScreenQuad::kOrder, EScreenQuad::kSubOrder);
  quad.SetGeometry(100.0f, 50.0f, 300.0f, 150.0f, 10, 20, 30, 40);
  // x: (100 - 400) / 400, (300 - 400) / 400; y: -(50 - 300) / 300, -(150 - 300) / 300.
  ExpectPoints(
      Positions(quad),
      {{-0.75f, 0.5f}, {-0.75f, 250.0f / 300.0f}, {-0.25f, 0.5f}, {-0.25f, 250.0f / 300.0f}});
  const OstMeshBuffer_cl* buffer = quad.GetMeshBuffer();
  EXPECT_EQ(buffer->GetPrimitiveType(), OST_MB_PRIMTYPE_TRISTRIP);
  EXPECT_EQ(buffer->GetVertexCount(), 4);
  // A strip of n vertices gives n - 2 triangles.
  EXPECT_EQ(buffer->GetDrawablePrimitiveCount(), 2);
  // The vertices are already in screen coordinates, so no projection may be applied to them.
  EXPECT_FALSE(buffer->GetUseProjectionMatrix());
  EXPECT_EQ(buffer->GetVertexDescriptor().stride, 16);
  EXPECT_EQ(buffer->GetVertexDescriptor().colorOffset, 12);
  const auto* vertex = reinterpret_cast<const EScreenQuad::Vertex*>(buffer->GetVertexMemory());
  // Widened to int so that a failure prints numbers instead of characters.
  EXPECT_EQ((std::array<int, 4>{vertex->red, vertex->green, vertex->blue, vertex->alpha}),
            (std::array<int, 4>{10, 20, 30, 40}));

  const OstMeshBufferObject_cl* object = quad.GetMeshObject();
  EXPECT_EQ(object->GetOrder(), 2097152);
  EXPECT_EQ(object->GetSubOrder(), -1);
  // Init and SetGeometry leave the quad hidden until Show.
  EXPECT_FALSE(object->IsVisible());
  const int effect = object->GetEffect();
  // Checked first because two failed lookups would both give 0 and compare equal below.
  EXPECT_NE(effect, 0);
  EXPECT_EQ(effect, EShaderCache::GetInstance()->GetEffect(42, 0));
}

// The frame is a strip of alternating outer and inner corners, clockwise from the top left. The
// first pair is repeated at the end to close the ring, which makes 10 vertices.
TEST_F(ScreenQuads, AFramedQuadsInnerCornersLieOnePixelInside) {
  EScreenQuad quad;
  quad.Init(true, EScreenQuad::kOrder, EScreenQuad::kSubOrder);
  quad.SetGeometry(100.0f, 50.0f, 300.0f, 150.0f, 255, 255, 255, 255);
  const float l = -0.75f, r = -0.25f, t = 250.0f / 300.0f, b = 0.5f;
  // The range from -1 to 1 covers 800 pixels across, so one pixel is 2 / 800 = 1 / 400 wide, and
  // likewise 1 / 300 high.
  const float px = 1.0f / 400.0f, py = 1.0f / 300.0f;
  ExpectPoints(Positions(quad), {{l, t},
                                 {l + px, t - py},
                                 {r, t},
                                 {r - px, t - py},
                                 {r, b},
                                 {r - px, b + py},
                                 {l, b},
                                 {l + px, b + py},
                                 {l, t},
                                 {l + px, t - py}});
  // Two triangles for each of the four sides, 10 - 2 in all.
  EXPECT_EQ(quad.GetMeshBuffer()->GetDrawablePrimitiveCount(), 8);
}

TEST_F(ScreenQuads, SwappedCornersCoverTheSameRectangle) {
  EScreenQuad forward;
  forward.Init(false, EScreenQuad::kOrder, EScreenQuad::kSubOrder);
  forward.SetGeometry(100.0f, 50.0f, 300.0f, 150.0f, 1, 2, 3, 4);
  EScreenQuad swapped;
  swapped.Init(false, EScreenQuad::kOrder, EScreenQuad::kSubOrder);
  swapped.SetGeometry(300.0f, 150.0f, 100.0f, 50.0f, 1, 2, 3, 4);
  std::vector<Point> a = Positions(forward);
  std::vector<Point> b = Positions(swapped);
  // Swapped corners give the same points in another order, so both lists are sorted; the test
  // makes no claim about the winding.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  ExpectPoints(a, b);
}

// The quad remembers for itself whether it is shown and touches the object only when that changes.
TEST_F(ScreenQuads, ShowAndHideChangeTheObjectOnlyOnAChange) {
  EScreenQuad quad;
  quad.Init(false, EScreenQuad::kOrder, EScreenQuad::kSubOrder);
  quad.Show();
  EXPECT_TRUE(quad.GetMeshObject()->IsVisible());
  // A second Show leaves the object alone, even if someone hid it meanwhile.
  quad.GetMeshObject()->SetVisible(false);
  quad.Show();
  EXPECT_FALSE(quad.GetMeshObject()->IsVisible());
  quad.Hide();
  EXPECT_FALSE(quad.IsShown());
  // The reverse case: the quad already counts as hidden, so the second Hide leaves the object
  // visible.
  quad.GetMeshObject()->SetVisible(true);
  quad.Hide();
  EXPECT_TRUE(quad.GetMeshObject()->IsVisible());
  quad.Release();
  EXPECT_EQ(quad.GetMeshBuffer(), nullptr);
  EXPECT_EQ(quad.GetMeshObject(), nullptr);
}

// Half the width would be 0.5 and half the height 0. Both are raised to 1, which also avoids a
// division by zero.
TEST_F(ScreenQuads, ATinyScreenCountsAsOnePixelEachWay) {
  // These lie over the fixture's 800 x 600 for this test.
  ConsoleVarScope narrow(r_xres, 1.0f);
  ConsoleVarScope flat(r_yres, 0.0f);
  EScreenQuad quad;
  quad.Init(false, EScreenQuad::kOrder, EScreenQuad::kSubOrder);
  quad.SetGeometry(0.0f, 0.0f, 2.0f, 2.0f, 0, 0, 0, 255);
  // hw = hh = 1: x -> x - 1, y -> 1 - y.
  ExpectPoints(Positions(quad), {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}});
}

// Handles are plain ints. A released one is given out again, so an old copy of it then means the
// new quad.
TEST_F(ScreenQuads, TheTableSplitsTheColourAndReusesReleasedHandles) {
  EScreenQuadTable table;
  const int first = table.Create(true, 7);
  const int second = table.Create(false, 8);
  EXPECT_NE(first, second);
  ASSERT_NE(table.Find(second), nullptr);
  EXPECT_TRUE(table.Find(first)->IsFramed());
  EXPECT_EQ(table.Find(second)->GetMeshObject()->GetOrder(), 8);
  EXPECT_EQ(table.Find(second)->GetMeshObject()->GetSubOrder(), -1);

  // The colour is packed as alpha, red, green, blue from the highest byte down: 0x80 is the alpha,
  // 0x10 the red.
  table.SetGeometry(second, 100.0f, 50.0f, 300.0f, 150.0f, 0x80102030u);
  const EScreenQuad::Vertex& v = table.Find(second)->GetVertices()[0];
  EXPECT_EQ((std::array<int, 4>{v.red, v.green, v.blue, v.alpha}),
            (std::array<int, 4>{0x10, 0x20, 0x30, 0x80}));
  table.Show(second);
  EXPECT_TRUE(table.IsVisible(second));
  table.Hide(second);
  EXPECT_FALSE(table.IsVisible(second));

  table.Release(first);
  EXPECT_EQ(table.Find(first), nullptr);
  EXPECT_FALSE(table.IsVisible(first));
  table.Show(first);  // a released handle does nothing
  // The freed handle is taken before a new one is made.
  EXPECT_EQ(table.Create(false, 9), first);
  // One handle below the range and one above it; calls with either must have no effect.
  for (int unused : {-1, 99}) {
    table.SetGeometry(unused, 0.0f, 0.0f, 1.0f, 1.0f, 0);
    table.Release(unused);
    EXPECT_FALSE(table.IsVisible(unused));
  }
  // Reusing the handle and the ignored calls leave the count at 2.
  EXPECT_EQ(table.GetCount(), 2);
}

// The same amount is taken from red, green and blue, but no more than the smallest of them holds.
// The differences between the channels, and so the hue, stay.
TEST(ColorBrightness, DarkensKeepingTheHueAndAlpha) {
  struct Case {
    uint32_t argb;
    int amount;
    uint32_t expected;
  };
  // In the first case the smallest channel is 40, so 40 is taken instead of 48 and (40, 200, 100)
  // becomes (0, 160, 60). In the last, 16 is taken instead of 191. The alpha byte is the same
  // before and after.
  const Case cases[] = {
      {0xC0'28'C8'64u, 48, 0xC0'00'A0'3Cu},  // (40, 200, 100) - 48: the darkest would be -8
      {0x12'28'C8'64u, 0, 0x12'28'C8'64u},   // nothing taken
      {0xFF'FF'FF'FFu, 32, 0xFF'DF'DF'DFu},  // all channels stay above 0
      {0x00'10'10'10u, 191, 0x00'00'00'00u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdjustColorBrightness(c.argb, c.amount), c.expected) << std::hex << c.argb;
  }
}

}  // namespace
