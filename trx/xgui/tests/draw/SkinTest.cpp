// The skin's colours and shapes, and the renderer's clip stack, on the
// recording renderer.
#include <gtest/gtest.h>

#include "baselib_test/RecordingConsole.h"
#include "gfx/engine/RendererVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "xgui/draw/XColor.h"
#include "gfx/draw/VTexture.h"
#include "xgui/draw/XSkin.h"
#include "xgui_test/RecordingRenderer.h"

namespace {

using xgui_test::DrawOp;
using xgui_test::RecordingRenderer;

// A skin whose pictures are missing, on the recording renderer, on the
// headless engine.
class SkinTest : public ostra_test::EngineTest {
 protected:
  // The skin is made here and not as a plain member, because a member would be built before the
  // console records and the engine runs. Its complaints about missing pictures would then be lost
  // to the test that counts them.
  void SetUp() override {
    BLSetConsole(&console);
    EngineTest::SetUp();
    skin = new XSkin;
    XSetRenderer(&renderer);
    XSetSkin(skin);
  }
  // The skin is deleted before the texture cache, since its picture references give their entries
  // back to the cache, and the cache goes before the engine.
  void TearDown() override {
    XSetSkin(nullptr);
    XSetRenderer(nullptr);
    delete skin;
    ETextureCache::DestroyInstance();
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }
  test_support::RecordingConsole console;
  image_test::ScopedMemoryManager files;
  RecordingRenderer renderer;
  XSkin* skin = nullptr;
};

TEST_F(SkinTest, AlphaAndShades) {
  EXPECT_EQ(skin->ApplyAlpha(0xFF102030u), 0xFF102030u);
  skin->SetAlpha(128);
  // An alpha of 128 turns 255 into 127, not 128, while the colour channels stay as they are. The
  // full 255 leaves a colour unchanged.
  EXPECT_EQ(skin->ApplyAlpha(0xFF102030u), 0x7F102030u);
  skin->SetAlpha(0);
  EXPECT_EQ(skin->ApplyAlpha(0xFF102030u), 0x00102030u);
  skin->SetAlpha(255);
  // Darkening keeps the distances between the channels: 32 - 48 is 16 below 0, so all three get 16
  // back. Lightening does the same at 255 with the excess. That is why the amount of 300 below
  // still ends at plain black and white.
  EXPECT_EQ(darken(0xAA205080u, 48), 0xAA003060u);   // 32, 80, 128 -> 0, 48, 96
  EXPECT_EQ(lighten(0x55D0D8E0u, 48), 0x55EFF7FFu);  // 208, 216, 224 -> 239, 247, 255
  EXPECT_EQ(darken(0xFF808080u, 16), 0xFF707070u);
  EXPECT_EQ(lighten(0xFF101010u, 16), 0xFF202020u);
  EXPECT_EQ(darken(0xFF000000u, 300), 0xFF000000u);
  EXPECT_EQ(lighten(0xFFFFFFFFu, 300), 0xFFFFFFFFu);
}

TEST_F(SkinTest, BevelCornersByStyle) {
  // The channels 3 and 5 are odd on purpose, as they show how the mean is rounded: halving each
  // first gives 1 + 2 = 3, adding first gives 4.
  const uint32_t c1 = 0xFF030303u, c2 = 0xFF050505u;
  const uint32_t avg = 0xFF040304u;  // green the sum of the halves
  // Per style the colours e, f, g, h of the corners.
  const uint32_t cases[4][4] = {
      {c1, c1, c2, c2}, {c1, c2, c2, c1}, {c1, avg, c2, avg}, {c1, c2, 0, 0}};
  for (int style = 0; style < 4; ++style) {
    SCOPED_TRACE(style);
    renderer.ops.clear();
    // The last case passes 7, so it covers a style outside 0 to 2 and expects the colours c1, c2,
    // 0, 0.
    skin->DrawBevel(XRect(10, 20, 30, 40), c1, c2, style == 3 ? 7 : style);
    const std::vector<DrawOp> lines = renderer.Of("line");
    ASSERT_EQ(lines.size(), 4u);
    const uint32_t e = cases[style][0], f = cases[style][1], g = cases[style][2],
                   h = cases[style][3];
    // Top to x + w + 1, left, right, bottom to x + w + 1.
    EXPECT_EQ(lines[0].x1, 41.0f);
    EXPECT_EQ(lines[0].c[0], e);
    EXPECT_EQ(lines[0].c[1], f);
    EXPECT_EQ(lines[1].y1, 60.0f);
    EXPECT_EQ(lines[1].c[1], f);
    EXPECT_EQ(lines[2].x0, 40.0f);
    EXPECT_EQ(lines[2].c[0], f);
    EXPECT_EQ(lines[2].c[1], g);
    EXPECT_EQ(lines[3].x1, 41.0f);
    EXPECT_EQ(lines[3].c[0], h);
    EXPECT_EQ(lines[3].c[1], g);
  }
}

TEST_F(SkinTest, GradientCornersByStyle) {
  // Here every colour channel of the mean is (3 + 5) / 2 = 4, green included, unlike the bevel's.
  // The alpha is (128 + 255) / 2 = 191, rounded down, which is 0xBF.
  const uint32_t c1 = 0x80030303u, c2 = 0xFF050505u, m = 0xBF040404u;
  const uint32_t cases[4][4] = {{c1, c1, c2, c2}, {c1, c2, c2, c1}, {c1, m, c2, m}, {c1, c2, 0, 0}};
  for (int style = 0; style < 4; ++style) {
    SCOPED_TRACE(style);
    renderer.ops.clear();
    skin->FillGradient(XRect(1, 2, 3, 4), c1, c2, style);
    ASSERT_EQ(renderer.ops.size(), 1u);
    const DrawOp& op = renderer.ops[0];
    EXPECT_EQ(op.x1, 4.0f);
    EXPECT_EQ(op.y1, 6.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(op.c[i], cases[style][i]) << i;
  }
}

TEST_F(SkinTest, FramesFillsAndNothingForShadowsTrianglesOrMissingPictures) {
  skin->SetAlpha(128);
  skin->DrawFrame(XRect(0, 0, 10, 5), 0xFF00FF00u);
  skin->FillRect(XRect(0, 0, 10, 5), 0xFFFF0000u);
  skin->DrawShadow(XRect(0, 0, 10, 5), 6);
  skin->DrawTriangle(0, 0, 1, 1, 2, 2);
  skin->DrawCheck(0, 0, true, 0xFFFFFFFFu);
  skin->DrawStateGlyph(0, 0, 0xFFFFFFFFu, 'a');
  // The frame gives four lines and the fill one more. The shadow, the triangle and the two glyphs
  // without pictures add nothing.
  ASSERT_EQ(renderer.ops.size(), 5u);
  EXPECT_EQ(renderer.ops[3].x0, 11.0f);  // the outline's top from x1 + 1
  EXPECT_EQ(renderer.ops[3].c[0], 0x7F00FF00u);
  EXPECT_EQ(renderer.ops[4].what, "fill");
  EXPECT_EQ(renderer.ops[4].c[0], 0x7FFF0000u);
  // The skin's pictures were asked for and reported missing.
  EXPECT_EQ(console.Count("?Texture error"), XSkin::kNumGlyphs);
  EXPECT_STREQ(XSkin::kGlyphPaths[XSkin::kTreeOpen], "base:/UI/tree_open.tga");
  EXPECT_STREQ(XSkin::kGlyphPaths[XSkin::kCheckOff], "base:UI/check_off.tga");
}

TEST_F(SkinTest, ClipsIntersectAndAClipOutsideGivesAnEmptyScissorTillItsPop) {
  const XRect screen = renderer.GetClip();
  EXPECT_EQ(screen, XRect(0, 0, static_cast<float>(r_xres.GetInt() - 1),
                          static_cast<float>(r_yres.GetInt() - 1)));
  renderer.PushClip(XRect(10, 10, 100, 50));
  // A pushed clip is one wider and one higher than asked, so 100 x 50 becomes 101 x 51. The
  // scissor's far corner is then at 10 + 101 = 111 and 10 + 51 = 61.
  EXPECT_EQ(renderer.GetClip(), XRect(10, 10, 101, 51));
  renderer.PushClip(XRect(500, 500, 10, 10));
  EXPECT_EQ(renderer.GetClip(), XRect(0, 0, 0, 0));
  renderer.PushClip(XRect(0, 0, 10, 10));  // inside an empty clip stays empty
  EXPECT_EQ(renderer.GetClip(), XRect(0, 0, 0, 0));
  renderer.PopClip();
  renderer.PopClip();
  EXPECT_EQ(renderer.GetClip(), XRect(10, 10, 101, 51));
  renderer.PopClip();
  renderer.PopClip();  // the screen entry stays
  EXPECT_EQ(renderer.GetClip(), screen);
  const std::vector<DrawOp> s = renderer.Of("scissor");
  // Three pushes and three pops that took effect. The fourth pop sets no scissor. Entries 1 and 2
  // are the empty pushes, 3 is the pop back to an empty clip, 4 the first clip again and 5 the
  // screen.
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].x1, 111.0f);
  EXPECT_EQ(s[0].y1, 61.0f);
  for (int i : {1, 2, 3}) {
    EXPECT_EQ(s[static_cast<size_t>(i)].x0, 0.0f);
    EXPECT_EQ(s[static_cast<size_t>(i)].x1, 0.0f);
    EXPECT_EQ(s[static_cast<size_t>(i)].y1, 0.0f);
  }
  EXPECT_EQ(s[5].x1, screen.w);
}

TEST(XRectIntersect, OverlapsTouchingEdgesAndTheCutAtZero) {
  struct Case {
    const char* name;
    XRect a, b, expected;
  };
  // The overlap is found first and cut at 0 afterwards. The cut moves the left or top edge and
  // keeps the far one: -5 to 15 becomes 0 to 15. A rect wholly left of 0 keeps its height but has
  // no width left.
  const Case kCases[] = {
      {"an overlap", XRect(5, 5, 10, 10), XRect(0, 0, 8, 20), XRect(5, 5, 3, 10)},
      {"apart", XRect(0, 0, 10, 10), XRect(11, 0, 10, 10), XRect()},
      {"apart below", XRect(0, 0, 10, 10), XRect(0, 10.5f, 10, 10), XRect()},
      // Touching passes the overlap test: the shared edge, not the zero rect.
      {"sharing the right edge", XRect(0, 0, 10, 10), XRect(10, 0, 10, 10), XRect(10, 0, 0, 10)},
      {"sharing the top edge", XRect(4, 20, 10, 10), XRect(0, 0, 30, 20), XRect(4, 20, 10, 0)},
      {"cut at 0", XRect(-5, -3, 20, 10), XRect(-10, -10, 100, 100), XRect(0, 0, 15, 7)},
      {"wholly left of 0", XRect(-20, 0, 10, 10), XRect(-30, 0, 15, 10), XRect(0, 0, 0, 10)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts with values no case expects, so an Intersect that leaves out unwritten fails, also
    // where the zero rect is expected.
    XRect out(1, 2, 3, 4);
    c.a.Intersect(c.b, out);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(XRenderer::Intersect(c.a, c.b), c.expected);
  }
  XRect same(0, 0, 10, 10);
  // An Intersect that wrote x before it had worked out the width from the old x would fail here.
  same.Intersect(XRect(5, 5, 10, 10), same);  // out may be the rect itself
  EXPECT_EQ(same, XRect(5, 5, 5, 5));
}

// For this rect a point is inside when 10 <= x < 40 and 20 <= y < 60, so two rects side by side
// never both claim a point on their shared edge.
TEST(XRectContains, TheLeftAndTopEdgesAreInsideTheOthersOutside) {
  const XRect r(10, 20, 30, 40);
  struct Case {
    float x, y;
    bool inside;
  };
  constexpr Case kCases[] = {{10, 20, true},       {40, 20, false},   {10, 60, false},
                             {39.9f, 59.9f, true}, {9.9f, 30, false}, {20, 19.9f, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(r.Contains(c.x, c.y), c.inside);
  }
}

// A negative amount is not the same as darken: here each channel stops at 0 by itself, while
// darken gives the shortage back to all of them. The loop also holds lighten to the same results,
// for negative amounts too.
TEST(BrightenColor, AddsToEachChannelAndTakesTheExcessFromAll) {
  struct Case {
    uint32_t colour;
    int amount;
    uint32_t expected;
  };
  constexpr Case kCases[] = {
      {0xFF808080u, 32, 0xFFA0A0A0u},   // 128 -> 160
      {0x7FF08000u, 32, 0x7FFF8F0Fu},   // 272 is 17 above 255: (255, 143, 15)
      {0x00D8E0E8u, 32, 0x00EFF7FFu},   // 232 + 32 is 9 above: all lose 9
      {0xFF102030u, -32, 0xFF000010u},  // a negative amount stops each at 0
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << " " << std::dec << c.amount);
    EXPECT_EQ(BrightenColor(c.colour, c.amount), c.expected);
    EXPECT_EQ(BrightenColor(c.colour, c.amount), lighten(c.colour, c.amount));
  }
}

}  // namespace
