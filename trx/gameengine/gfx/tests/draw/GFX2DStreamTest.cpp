// GFX2D's stream of GL calls, recorded on the headless engine: the state
// Begin sets and End gives back, the scissor box in GL window coordinates,
// the pixel-to-GL mapping and the colours of each vertex.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/DrawFixture.h"
#include "draw/RecordingGL.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/ModelFixture.h"

namespace gfx2d_stream_test {
namespace {

using gfx2d_test::Calls;
using gfx2d_test::State;

// The screen size SetUp gives to GFX2D. Primitives uses it to turn GL coordinates back into
// pixels, so its points are only right while GFX2D keeps this size.
constexpr int kW = 640, kH = 480;

// One vertex of a primitive, back in screen pixels, with the colour and
// texture coordinate current when it was sent.
struct Point {
  double x, y;
  double rgba[4];
  double uv[2];
};
// What was sent between one glBegin and its end: the mode and the vertices in order.
struct Primitive {
  unsigned mode;
  std::vector<Point> points;
};

// Rebuilds the primitives by replaying the recorded calls the way GL does: colour and texture
// coordinate stay current until replaced, and each vertex takes a copy of both. A value of -1
// means that none was sent since Calls was last cleared.
std::vector<Primitive> Primitives() {
  std::vector<Primitive> out;
  double rgba[4] = {-1, -1, -1, -1}, uv[2] = {-1, -1};
  for (const gfx2d_test::Call& c : Calls()) {
    if (c.name == "Begin") out.push_back({static_cast<unsigned>(c.args[0]), {}});
    if (c.name == "Color")
      for (int i = 0; i < 4; ++i) rgba[i] = c.args[static_cast<size_t>(i)];
    if (c.name == "TexCoord") uv[0] = c.args[0], uv[1] = c.args[1];
    // Undoes the pixel-to-GL mapping, in which x runs from -1 to 1 rightwards and y from 1 at the
    // top to -1 at the bottom: (-0.5, 0.5) becomes pixel (160, 120). A vertex ahead of the first
    // Begin is dropped.
    if (c.name == "Vertex" && !out.empty())
      out.back().points.push_back({(c.args[0] + 1.0) * kW / 2.0,
                                   (1.0 - c.args[1]) * kH / 2.0,
                                   {rgba[0], rgba[1], rgba[2], rgba[3]},
                                   {uv[0], uv[1]}});
  }
  return out;
}

// The arguments of each glScissor call in order: x, y from the bottom of the window, width and
// height.
std::vector<std::vector<double>> ScissorCalls() {
  std::vector<std::vector<double>> out;
  for (const gfx2d_test::Call& c : Calls())
    if (c.name == "Scissor") out.push_back(c.args);
  return out;
}

// The tolerance takes up the rounding of the trip from pixels to GL coordinates and back.
void ExpectPoint(const Point& p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-3) << what;
  EXPECT_NEAR(p.y, y, 1e-3) << what;
}

// Takes red, green, blue, alpha as byte values, while the drawing calls take a colour as
// 0xAARRGGBB. The comparison is exact.
void ExpectColour(const Point& p, double r, double g, double b, double a, const char* what) {
  EXPECT_EQ(p.rgba[0], r) << what;
  EXPECT_EQ(p.rgba[1], g) << what;
  EXPECT_EQ(p.rgba[2], b) << what;
  EXPECT_EQ(p.rgba[3], a) << what;
}

class GFX2DStream : public draw_test::DrawTest {
 protected:
  void SetUp() override {
    draw_test::Bytes world = ostra_test::ReadBuiltModel("flat.o3d");
    ASSERT_FALSE(world.empty());
    // The world that the black fill test loads has to be among the in-memory files before
    // LoadWorld asks for it.
    files->files["mod:Maps/flat.o3d"] = world;
    DrawTest::SetUp();
    // GFX2D is a single shared instance, so a new one keeps the size and clip rectangle of an
    // earlier test out of this one. The size is set before the reset because the reset takes the
    // clip rectangle from it.
    GFX2D::DestroyInstance();
    GFX2D::GetInstance()->SetScreenSize(kW, kH);
    GFX2D::GetInstance()->ResetClipRect();
  }
  void TearDown() override {
    GFX2D::DestroyInstance();
    DrawTest::TearDown();
  }
  GFX2D* Gfx() { return GFX2D::GetInstance(); }

  // As a member it is built before SetUp runs and destroyed after TearDown, so the GL calls made
  // in both reach the recorder too.
  gfx2d_test::ScopedRecordingGL gl;
};

TEST_F(GFX2DStream, TheClipRectangleBecomesAScissorBoxFromTheBottomLeft) {
  Calls().clear();
  Gfx()->SetClipRect(10, 20, 110, 70);
  ASSERT_EQ(ScissorCalls().size(), 1u);
  // The right and bottom edges count as inside, and y is measured from the bottom: 480 - 70 = 410,
  // 110 - 10 + 1 = 101 wide, 70 - 20 + 1 = 51 high.
  EXPECT_EQ(ScissorCalls()[0], (std::vector<double>{10, 410, 101, 51}));
  int l = 0, t = 0, r = 0, b = 0;
  Gfx()->GetClipRect(&l, &t, &r, &b);
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({10, 20, 110, 70}));

  // BeginKeepClip scissors to the clip rectangle and fills nothing.
  Calls().clear();
  Gfx()->BeginKeepClip();
  EXPECT_EQ(ScissorCalls(), (std::vector<std::vector<double>>{{10, 410, 101, 51}}));
  EXPECT_TRUE(Primitives().empty());
  EXPECT_EQ(State().current.enabled.count(GL_SCISSOR_TEST), 1u);
  Gfx()->End();

  // Begin scissors to the whole screen but keeps the clip rectangle.
  Calls().clear();
  Gfx()->Begin(false);
  EXPECT_EQ(ScissorCalls(), (std::vector<std::vector<double>>{{0, 0, kW, kH}}));
  Gfx()->End();
  Gfx()->GetClipRect(&l, &t, &r, &b);
  EXPECT_EQ(r, 110);

  Calls().clear();
  Gfx()->ResetClipRect();
  EXPECT_EQ(ScissorCalls(), (std::vector<std::vector<double>>{{0, 0, kW, kH}}));
  Gfx()->GetClipRect(&l, &t, &r, &b);
  // The reset rectangle reads back as the full width and height, 640 and 480, yet its scissor box
  // is 640 x 480, not one larger each way as the inclusive rule would make it.
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({0, 0, kW, kH}));
}

TEST_F(GFX2DStream, ARectangleOutlineIsFourLinesTheLastOnePixelLonger) {
  Gfx()->Begin(false);
  // Cleared after Begin, so that only the outline's own calls are looked at.
  Calls().clear();
  // A rectangle with both corners on the same pixel still sends all four lines; three have no
  // length, and the last runs from x 6 to x 5.
  Gfx()->DrawRect(5, 5, 5, 5, 0x80FF2010u);
  const std::vector<Primitive> prims = Primitives();
  ASSERT_EQ(prims.size(), 1u);
  ASSERT_EQ(prims[0].mode, static_cast<unsigned>(GL_LINES));
  ASSERT_EQ(prims[0].points.size(), 8u);  // four lines
  ExpectPoint(prims[0].points[6], 6, 5, "the last line starts at (x2 + 1, y1)");
  ExpectPoint(prims[0].points[7], 5, 5, "and ends at (x1, y1)");
  for (const Point& p : prims[0].points) ExpectColour(p, 0xFF, 0x20, 0x10, 0x80, "ARGB");

  Calls().clear();
  Gfx()->DrawRect(10, 20, 110, 70, 0xFFFFFFFFu);
  const std::vector<Point> p = Primitives().at(0).points;
  ASSERT_EQ(p.size(), 8u);
  // Pairs of line ends: down the left side, along the bottom, up the right side, then back along
  // the top from x2 + 1 = 111.
  const double expected[8][2] = {{10, 20},  {10, 70},  {10, 70},  {110, 70},
                                 {110, 70}, {110, 20}, {111, 20}, {10, 20}};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ExpectPoint(p[i], expected[i][0], expected[i][1], "corner");
  }
  Gfx()->End();
}

TEST_F(GFX2DStream, QuadsAndLinesCarryTheirCornerColoursAndTextureCoordinates) {
  Gfx()->Begin(false);
  Calls().clear();
  // Each corner differs in its colour channel or alpha, so swapped corners or channels would show.
  // The five draws of this block come back as prims[0] to prims[4] in this order.
  Gfx()->FillRectGradient(0, 0, kW, kH, 0xFF110000u, 0xFF002200u, 0xFF000033u, 0x44000000u);
  Gfx()->DrawTexturedRect(100, 50, 200, 150, 0.25f, 0.5f, 0.75f, 1.0f, 0xC0102030u);
  Gfx()->DrawLine(1, 2, 3, 4, 0xFF0000FFu, 0x00FF0000u);
  Gfx()->DrawLine(7, 8, 9, 10, 0x01020304u);
  Gfx()->FillRect(300, 200, 310, 210, 0xFFABCDEFu);
  const std::vector<Primitive> prims = Primitives();
  ASSERT_EQ(prims.size(), 5u);

  // The gradient: c1 at (x1, y1), c2 at (x1, y2), c3 at (x2, y2), c4 at
  // (x2, y1); the screen corners are the GL corners.
  ASSERT_EQ(prims[0].mode, static_cast<unsigned>(GL_QUADS));
  ASSERT_EQ(prims[0].points.size(), 4u);
  const std::vector<Point>& g = prims[0].points;
  ExpectPoint(g[0], 0, 0, "c1"), ExpectColour(g[0], 0x11, 0, 0, 255, "c1");
  ExpectPoint(g[1], 0, kH, "c2"), ExpectColour(g[1], 0, 0x22, 0, 255, "c2");
  ExpectPoint(g[2], kW, kH, "c3"), ExpectColour(g[2], 0, 0, 0x33, 255, "c3");
  ExpectPoint(g[3], kW, 0, "c4"), ExpectColour(g[3], 0, 0, 0, 0x44, "c4");
  // Looks at the raw arguments once, without the conversion in Primitives, so that a mistake
  // shared by both mappings cannot hide: pixel (0, 0) has to be sent as (-1, 1).
  const gfx2d_test::Call* firstVertex = nullptr;
  for (const gfx2d_test::Call& c : Calls())
    if (c.name == "Vertex") {
      firstVertex = &c;
      break;
    }
  ASSERT_NE(firstVertex, nullptr);
  EXPECT_EQ(firstVertex->args, (std::vector<double>{-1.0, 1.0}));

  const std::vector<Point>& t = prims[1].points;
  ASSERT_EQ(t.size(), 4u);
  // Each row is x, y, u, v. The u follows x and the v follows y, so the top edge at y 50 has v 0.5
  // and the bottom edge at y 150 has v 1.0.
  const double corners[4][4] = {
      {100, 50, 0.25, 0.5}, {100, 150, 0.25, 1.0}, {200, 150, 0.75, 1.0}, {200, 50, 0.75, 0.5}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectPoint(t[i], corners[i][0], corners[i][1], "textured corner");
    EXPECT_EQ(t[i].uv[0], corners[i][2]);
    EXPECT_EQ(t[i].uv[1], corners[i][3]);
    ExpectColour(t[i], 0x10, 0x20, 0x30, 0xC0, "modulating colour");
  }
  // DrawTexturedRect leaves texturing to the caller.
  EXPECT_EQ(State().current.enabled.count(GL_TEXTURE_2D), 0u);

  ASSERT_EQ(prims[2].mode, static_cast<unsigned>(GL_LINES));
  ASSERT_EQ(prims[2].points.size(), 2u);
  ExpectPoint(prims[2].points[0], 1, 2, "line start");
  ExpectColour(prims[2].points[0], 0, 0, 0xFF, 0xFF, "colour1");
  ExpectPoint(prims[2].points[1], 3, 4, "line end");
  ExpectColour(prims[2].points[1], 0xFF, 0, 0, 0, "colour2");
  // 0x01020304 has a different value in each byte: alpha 1, red 2, green 3, blue 4.
  for (const Point& p : prims[3].points) ExpectColour(p, 0x02, 0x03, 0x04, 0x01, "one colour");

  ASSERT_EQ(prims[4].points.size(), 4u);
  ExpectPoint(prims[4].points[1], 300, 210, "FillRect's second corner is (x1, y2)");
  ExpectColour(prims[4].points[3], 0xAB, 0xCD, 0xEF, 0xFF, "FillRect colour");
  Gfx()->End();
  EXPECT_EQ(State().errors, 0);
}

TEST_F(GFX2DStream, FansAndStripsSendTheirVerticesInOrderInOneColour) {
  // Four floats to a vertex in the order u, v, x, y, so vertex i starts at i * 4. The second fan
  // vertex has texture coordinate (1, 0.5) and lies at pixel (150, 100).
  const float fan[] = {0.5f, 0.5f, 100, 100, 1, 0.5f, 150, 100, 0.5f, 0, 100, 50, 0, 0.5f, 50, 100};
  const float strip[] = {0, 0, 10, 20, 0, 1, 10, 40, 1, 0, 30, 20};
  Gfx()->Begin(false);
  Calls().clear();
  Gfx()->DrawTexturedFan(fan, 4, 0x80FF2010u);
  Gfx()->DrawTexturedStrip(strip, 3, 0xFFFFFFFFu);
  Gfx()->DrawTexturedFan(fan, 2, 0xFFFFFFFFu);  // too few vertices: nothing
  Gfx()->DrawTexturedStrip(nullptr, 3, 0xFFFFFFFFu);
  const std::vector<Primitive> prims = Primitives();
  // The fan of two vertices and the strip with a null array must not leave even an empty Begin
  // behind, so only the first two draws count.
  ASSERT_EQ(prims.size(), 2u);
  EXPECT_EQ(prims[0].mode, static_cast<unsigned>(GL_TRIANGLE_FAN));
  EXPECT_EQ(prims[1].mode, static_cast<unsigned>(GL_TRIANGLE_STRIP));
  ASSERT_EQ(prims[0].points.size(), 4u);
  ASSERT_EQ(prims[1].points.size(), 3u);
  for (size_t i = 0; i < 4; ++i) {
    ExpectPoint(prims[0].points[i], fan[i * 4 + 2], fan[i * 4 + 3], "fan vertex");
    EXPECT_EQ(prims[0].points[i].uv[0], fan[i * 4]);
    EXPECT_EQ(prims[0].points[i].uv[1], fan[i * 4 + 1]);
    ExpectColour(prims[0].points[i], 0xFF, 0x20, 0x10, 0x80, "fan colour");
  }
  ExpectPoint(prims[1].points[2], 30, 20, "last strip vertex");
  Gfx()->End();
  EXPECT_EQ(State().errors, 0);
}

TEST_F(GFX2DStream, BeginFillsTheScreenBlackOnlyWithoutAWorld) {
  Gfx()->Begin(true);
  // Calls is not cleared first here, so the single primitive also shows that SetUp drew nothing.
  std::vector<Primitive> prims = Primitives();
  ASSERT_EQ(prims.size(), 1u);
  ASSERT_EQ(prims[0].mode, static_cast<unsigned>(GL_QUADS));
  ASSERT_EQ(prims[0].points.size(), 4u);
  ExpectPoint(prims[0].points[0], 0, 0, "top left");
  ExpectPoint(prims[0].points[2], kW, kH, "bottom right");
  for (const Point& p : prims[0].points) ExpectColour(p, 0, 0, 0, 255, "opaque black");
  Gfx()->End();

  // The main loop's Begin(false) never fills.
  Calls().clear();
  Gfx()->Begin(false);
  Gfx()->End();
  EXPECT_TRUE(Primitives().empty());

  // With a world loaded, the same Begin(true) that filled the screen above must leave the picture
  // alone.
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  ASSERT_NE(Ostra::Game.GetContainerEntity(), nullptr);
  Calls().clear();
  Gfx()->Begin(true);
  Gfx()->End();
  EXPECT_TRUE(Primitives().empty());
}

TEST_F(GFX2DStream, BeginSetsTheTwoDimensionalStateAndEndGivesEverythingBack) {
  // A caller's state that differs from the 2D state in every part.
  gfx2d_test::GLState& s = State();
  // Written straight into the recorder's state, without GL calls, to stand for whatever the caller
  // had set.
  s.current.enabled = {GL_DEPTH_TEST, GL_STENCIL_TEST,   GL_TEXTURE_2D,
                       GL_LIGHTING,   GL_COLOR_MATERIAL, GL_CULL_FACE};
  s.current.matrixMode = GL_MODELVIEW;
  s.current.shadeModel = GL_FLAT;
  s.current.lineWidth = 3.0f;
  s.current.blendSource = GL_ONE;
  s.current.blendDestination = GL_ONE;
  s.current.alphaFunction = GL_LESS;
  s.current.alphaReference = 0.5f;
  s.current.scissor[2] = 17;
  // A copy taken once the caller's state is complete; after End the state must equal it in full.
  const gfx2d_test::AttribState before = s.current;

  Calls().clear();
  Gfx()->Begin(true);
  // The push has to come first: any change made ahead of it would be saved as the caller's state,
  // and End would give back the wrong values.
  EXPECT_EQ(Calls().front().name, "PushAttrib");
  EXPECT_EQ(Calls().front().args[0], static_cast<double>(0xFFFFF));
  // Texture, modelview, projection: pushed and identity, in that order.
  std::vector<double> modes;
  for (const gfx2d_test::Call& c : Calls())
    if (c.name == "MatrixMode") modes.push_back(c.args[0]);
  EXPECT_EQ(modes, (std::vector<double>{GL_TEXTURE, GL_MODELVIEW, GL_PROJECTION}));
  for (unsigned mode : {GL_TEXTURE, GL_MODELVIEW, GL_PROJECTION}) {
    SCOPED_TRACE(mode);
    // A depth of 1 is one push not yet popped; End has to bring it back to 0.
    EXPECT_EQ(s.matrixDepth[mode], 1);
    EXPECT_EQ(s.identities[mode], 1);
  }
  // Depth, stencil, texturing, lighting and colour material are switched off, and blending, alpha
  // test and scissor on. Face culling stays as the caller had it.
  EXPECT_EQ(s.current.enabled,
            (std::set<unsigned>{GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_SCISSOR_TEST}));
  EXPECT_EQ(s.current.shadeModel, static_cast<unsigned>(GL_SMOOTH));
  EXPECT_EQ(s.current.lineWidth, 1.0f);
  EXPECT_EQ(s.current.blendSource, static_cast<unsigned>(GL_SRC_ALPHA));
  EXPECT_EQ(s.current.blendDestination, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
  // Greater than 0 drops only fully transparent pixels; with the blend function above, these would
  // not change the picture anyway.
  EXPECT_EQ(s.current.alphaFunction, static_cast<unsigned>(GL_GREATER));
  EXPECT_EQ(s.current.alphaReference, 0.0f);
  EXPECT_EQ(std::vector<int>(s.current.scissor, s.current.scissor + 4),
            std::vector<int>({0, 0, kW, kH}));
  // The black fill comes after the state is set.
  size_t scissorAt = 0, beginAt = 0;
  // Keeps the position of the last Scissor and the last Begin. If the fill came first, the
  // caller's scissor box, 17 pixels wide here, would cut it off.
  for (size_t i = 0; i < Calls().size(); ++i) {
    if (Calls()[i].name == "Scissor") scissorAt = i;
    if (Calls()[i].name == "Begin") beginAt = i;
  }
  EXPECT_LT(scissorAt, beginAt);

  // A draw between Begin and End shows that drawing leaves no state of its own behind either.
  Gfx()->DrawLine(0, 0, 10, 10, 0xFFFFFFFFu);
  Gfx()->End();
  EXPECT_TRUE(s.current == before);
  EXPECT_TRUE(s.attribStack.empty());
  for (unsigned mode : {GL_TEXTURE, GL_MODELVIEW, GL_PROJECTION}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(s.matrixDepth[mode], 0);
  }
  EXPECT_EQ(s.errors, 0);

  // The same for BeginKeepClip.
  Gfx()->SetClipRect(1, 2, 3, 4);
  // SetClipRect sends a scissor call of its own, so the caller's state is put back before the
  // second round.
  s.current = before;
  Gfx()->BeginKeepClip();
  Gfx()->End();
  EXPECT_TRUE(s.current == before);
  EXPECT_EQ(s.errors, 0);
}

TEST_F(GFX2DStream, TheScreenSizeComesFromTheVideoVariablesAndEachModeChange) {
  // These variables are shared with the rest of the program, so their text is copied here and put
  // back below. The checks in between are EXPECT, not ASSERT, so that a failure cannot skip the
  // restore.
  const std::string oldX = r_xres.GetString(), oldY = r_yres.GetString();
  r_xres.SetString("800");
  r_yres.SetString("600");
  // The variables are read when an instance is made, so the old one must go after they are set.
  GFX2D::DestroyInstance();
  EXPECT_EQ(Gfx()->GetWidth(), 800.0f);
  EXPECT_EQ(Gfx()->GetHeight(), 600.0f);
  int l = -1, t = -1, r = -1, b = -1;
  Gfx()->GetClipRect(&l, &t, &r, &b);
  EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({0, 0, 800, 600}));
  r_xres.SetString(oldX.c_str());
  r_yres.SetString(oldY.c_str());

  // A new size changes the mapping at the next Begin.
  Gfx()->SetScreenSize(200, 100);
  Gfx()->Begin(false);
  Calls().clear();
  Gfx()->FillRect(50, 25, 100, 50, 0xFFFFFFFFu);
  Gfx()->End();
  // Takes the raw arguments because Primitives would convert with 640 x 480. At 200 x 100 the
  // pixel (50, 25) maps to x = 2 * 50 / 200 - 1 = -0.5 and y = 1 - 2 * 25 / 100 = 0.5.
  std::vector<double> first;
  for (const gfx2d_test::Call& c : Calls())
    if (c.name == "Vertex") {
      first = c.args;
      break;
    }
  EXPECT_EQ(first, (std::vector<double>{-0.5, 0.5}));
}

}  // namespace
}  // namespace gfx2d_stream_test
