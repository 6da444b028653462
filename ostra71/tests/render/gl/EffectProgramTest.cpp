// Effects drawn with their programs through the OpenGL back end: the
// parameters that change the picture, the exclusion tags that bring back the
// plain drawing, and the effect libraries that rebuild the programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71_test/EffectFixture.h"
#include "ostra71_test/GoldenImage.h"
#include "render/gl/OstGLBackend.h"

namespace {

// The base library started as the program starts it, so its keyword tables
// (the blend factors' names) and the library parser are there.
class BaseLibrary : public testing::Environment {
 public:
  void SetUp() override { OstbaseInit(); }
  void TearDown() override { OstbaseDeInit(); }
};
testing::Environment* const g_baseLibrary = testing::AddGlobalTestEnvironment(new BaseLibrary);

using ostra_test::GLEffectTest;
constexpr int kW = GLEffectTest::kW, kH = GLEffectTest::kH;

class GLEffects : public GLEffectTest {};

// The blend factors by the library's keywords or by number; an item with a
// factor neither names is left out.
TEST(EffectParameters, BlendModesByKeywordOrNumber) {
  struct Case {
    const char* text;
    bool given;
    int source, destination;
  };
  const Case cases[] = {
      {"blendmode=src_alpha,one_minus_src_alpha;", true, 6, 7},
      {"blendmode=dst_color,zero;", true, 2, 0},
      {"blendmode=dst_color,src_color;texscale2=2,2;", true, 2, 3},
      {"blendmode=3,1;", true, 3, 1},
      {"blendmode=bogus,one;", false, 0, 0},
      {"blendmode=one;", false, 0, 0},
      {"blendmode=11,1;", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const OstEffectParameters_t p = OstEffectParameters_t::Parse(c.text);
    EXPECT_EQ(p.hasBlendMode, c.given);
    EXPECT_EQ(p.blendMode[0], c.source);
    EXPECT_EQ(p.blendMode[1], c.destination);
  }
  EXPECT_TRUE(OstEffectParameters_t::Parse("cullmode=none;").hasCullMode);
  EXPECT_FALSE(OstEffectParameters_t::Parse("ambient=1.0;").hasCullMode);
}

// A grey decal on the checkered ground beside the crate, in the blend modes
// the detail polygons use.
TEST_F(GLEffects, TwoBlendModesGiveTwoPicturesEachItsOwn) {
  LoadBoxScene();
  const std::vector<unsigned char> ground = Render();
  struct Case {
    const char* parameters;
    const char* golden;
  };
  const Case cases[] = {{"blendmode=one,one;", "effect_blend_add"},
                        {"blendmode=dst_color,zero;", "effect_blend_modulate"}};
  std::vector<std::vector<unsigned char>> pictures;
  OstMeshBufferObject_cl* decal = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const int id = Ostra::Shaders.CreateEffect("Dirtspot", c.parameters);
    ASSERT_NE(id, 0);
    if (!decal)
      decal = Quad(-150, 0, 50, 200, -781, "grey.tga", id);
    else
      decal->SetEffect(id);
    pictures.push_back(Render());
    EXPECT_TRUE(ostra_test::MatchesGolden(c.golden, pictures.back().data(), kW, kH));
  }
  EXPECT_GT(GLEffectTest::Differing(pictures[0], pictures[1]), 500);
  // Where the decal lies, adding grey brightens the ground and multiplying
  // by it darkens it.
  float x = 0, y = 0;
  ASSERT_EQ(Ostra::World.Project2D(OstVector_cl(-50, 100, -781), x, y), 1);
  const unsigned char* g = At(ground, static_cast<int>(x), static_cast<int>(y));
  const unsigned char* add = At(pictures[0], static_cast<int>(x), static_cast<int>(y));
  const unsigned char* mul = At(pictures[1], static_cast<int>(x), static_cast<int>(y));
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(add[k], std::min(255, g[k] + 128), 3) << k;
    EXPECT_NEAR(mul[k], g[k] * 128 / 255, 3) << k;
  }
}

// The crate lit by its effect: culling the front faces shows the inside of
// the box, culling the back ones the box as the plain drawing has it.
TEST_F(GLEffects, TwoCullModesGiveTwoPicturesEachItsOwn) {
  LoadBoxScene();
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  const std::vector<unsigned char> plain = Render();
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate, "Light_Default", "cullmode=front;"));
  const std::vector<unsigned char> front = Render();
  EXPECT_TRUE(ostra_test::MatchesGolden("effect_cull_front", front.data(), kW, kH));
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate, "Light_Default", "cullmode=back;"));
  const std::vector<unsigned char> back = Render();
  EXPECT_TRUE(ostra_test::MatchesGolden("effect_cull_back", back.data(), kW, kH));
  EXPECT_GT(GLEffectTest::Differing(front, back), 200);
  // The lit program lights as the plain one does.
  EXPECT_LE(GLEffectTest::Differing(back, plain, 2), 0);
}

// A highlighted preview part stands out: where "Preview" draws the crate,
// "PreviewHighlight" draws that colour mixed half-way with yellow.
TEST_F(GLEffects, TheHighlightedPreviewIsDrawnHalfWayYellow) {
  LoadBoxScene();
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate, "Preview", ""));
  const std::vector<unsigned char> preview = Render();
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate, "PreviewHighlight", ""));
  const std::vector<unsigned char> highlight = Render();
  ASSERT_EQ(preview.size(), highlight.size());
  EXPECT_GT(GLEffectTest::Differing(preview, highlight), 200);
  const int yellow[3] = {255, 217, 0};
  int off = 0;
  for (size_t i = 0; i + 3 <= preview.size(); i += 3) {
    if (std::equal(&preview[i], &preview[i] + 3, &highlight[i])) continue;
    for (int k = 0; k < 3; ++k)
      off += std::abs(highlight[i + k] - (preview[i + k] + yellow[k]) / 2) > 2;
  }
  EXPECT_EQ(off, 0);
}

TEST_F(GLEffects, AnExcludedTagGivesThePlainPicture) {
  LoadBoxScene();
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  const std::vector<unsigned char> plain = Render();
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate, "ShinyLight_Default", "cullmode=front;"));
  const std::vector<unsigned char> drawn = Render();
  EXPECT_GT(GLEffectTest::Differing(drawn, plain), 200);
  Ostra::Shaders.SetShaderExclusionTagString("NVIDIA;GF;GF2");
  EXPECT_EQ(Render(), plain);
  // A tag the effect does not carry changes nothing.
  Ostra::Shaders.SetShaderExclusionTagString("lowend");
  EXPECT_EQ(Render(), drawn);
}

// Every family of the table draws a projected and a screen-space quad
// through its program without a GL error (the fixture fails on any).
TEST_F(GLEffects, EveryFamilyDrawsThroughItsProgram) {
  LoadBoxScene();
  OstMeshBufferObject_cl* ground = Quad(-150, 0, 50, 200, -781, "grey.tga", 0);
  OstMeshBufferObject_cl* screen = Quad(0.5f, 0.5f, 0.9f, 0.9f, 0, "grey.tga", 0, false, 0x200000);
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  VShaderFXLib* table = Ostra::Shaders.GetShaderFXLibByIndex(0);
  ASSERT_NE(table, nullptr);
  const int families = table->GetNumOfSingleShaders();
  EXPECT_GE(families, 46);
  const std::vector<unsigned char> plain = Render();
  int differing = 0;
  for (int i = 0; i < families; ++i) {
    const char* name = table->GetShaderByIndex(i)->GetShaderName();
    SCOPED_TRACE(name);
    const int id = Ostra::Shaders.CreateEffect(name, "ambient=1.0;/doublesided;darken=0.25;");
    ASSERT_NE(id, 0);
    ground->SetEffect(id);
    screen->SetEffect(id);
    ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate, id));
    differing += Render() != plain;
  }
  // Darkening and the ambient change every family's picture.
  EXPECT_EQ(differing, families);
}

// An assignment file's effect on the walls of the test world's house: the
// walls darken by half, the roof stays as it was.
TEST_F(GLEffects, TheAssignmentFilesEffectsDrawOnTheWorldsSurfaces) {
  const std::string osa = "brick=Light_Default;darken=0.5;\n";
  files_->files["mod:Maps/flat.osa"] = image_test::Bytes(osa.begin(), osa.end());
  LoadBoxScene();
  Look(OstVector_cl(1500, 1500, -450), OstVector_cl(2200, 2150, -650));
  const std::vector<unsigned char> plain = Render();
  ASSERT_EQ(Ostra::Shaders.LoadAssignmentFile("mod:Maps/flat.osa"), 1);
  const std::vector<unsigned char> assigned = Render();
  float x = 0, y = 0;
  ASSERT_EQ(Ostra::World.Project2D(OstVector_cl(2200, 2000, -700), x, y), 1);
  const unsigned char* p0 = At(plain, static_cast<int>(x), static_cast<int>(y));
  const unsigned char* p1 = At(assigned, static_cast<int>(x), static_cast<int>(y));
  ASSERT_GT(p0[0] + p0[1] + p0[2], 60) << "the wall is drawn";
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p1[k], p0[k] * 0.5f, 2) << "the wall, channel " << k;
  ASSERT_EQ(Ostra::World.Project2D(OstVector_cl(2200, 2150, -532), x, y), 1);
  p0 = At(plain, static_cast<int>(x), static_cast<int>(y));
  p1 = At(assigned, static_cast<int>(x), static_cast<int>(y));
  ASSERT_GT(p0[0] + p0[1] + p0[2], 60) << "the roof is drawn";
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p1[k], p0[k]) << "the roof, channel " << k;
}

TEST_F(GLEffects, EffectZeroAndUnknownNamesDrawPlain) {
  LoadBoxScene();
  Quad(-150, 0, 50, 200, -781, "grey.tga", 0);
  const std::vector<unsigned char> plain = Render();
  m_Objects.back()->SetEffect(Ostra::Shaders.CreateEffect("NoSuchEffect", ""));
  EXPECT_EQ(Render(), plain);
}

// "time" and "fadetime" fade the entity in: half way it is half covered.
TEST_F(GLEffects, AFadingEffectBlendsTheEntityByItsFade) {
  LoadBoxScene();
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  crate->SetInvisibleInWorld(true);
  const std::vector<unsigned char> without = Render();
  crate->SetInvisibleInWorld(false);
  const std::vector<unsigned char> with = Render();
  const float now = Ostra::Timer.GetTime();
  const std::string fade = "time=" + std::to_string(now - 2.5f) + ";fadetime=5.0;";
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate, "Light_Default_Fade", fade.c_str()));
  const std::vector<unsigned char> half = Render();
  float x = 0, y = 0;
  ASSERT_EQ(Ostra::World.Project2D(crate->GetPosition(), x, y), 1);
  const int px = static_cast<int>(x), py = static_cast<int>(y);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(At(half, px, py)[k], (At(with, px, py)[k] + At(without, px, py)[k]) / 2.0f, 4) << k;
}

// A library file that cannot be read or is empty is refused and keeps the
// programs; one that loads, and freeing the libraries, build them again.
TEST_F(GLEffects, EffectLibrariesRebuildTheProgramsAndAFailureKeepsThem) {
  files_->files["empty.osf"] = {};
  const std::string text = "SHADER s {\r\n  numstages = 1;\r\n}\r\n";
  files_->files["one.osf"] = image_test::Bytes(text.begin(), text.end());
  LoadBoxScene();
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(crate, "Light_Default", "cullmode=front;"));
  const std::vector<unsigned char> before = Render();
  const int builds = OstGLEffectProgramBuilds();
  EXPECT_EQ(Ostra::Shaders.LoadShaderFXLibFile2("empty.osf", "", 1), nullptr);
  EXPECT_EQ(Ostra::Shaders.LoadShaderFXLibFile2("missing.osf", "", 1), nullptr);
  EXPECT_EQ(Ostra::Shaders.LoadShaderFXLibFile2("", "", 1), nullptr);
  EXPECT_EQ(Render(), before);
  EXPECT_EQ(OstGLEffectProgramBuilds(), builds);

  int line = 0;
  ASSERT_NE(Ostra::Shaders.LoadShaderFXLibFile2("one.osf", "", 1), nullptr)
      << VShaderFXLib::GetLastError(line);
  EXPECT_EQ(Ostra::Shaders.GetShaderFXLibCount(), 2);
  EXPECT_EQ(Render(), before);
  EXPECT_EQ(OstGLEffectProgramBuilds(), builds + 1);
  // A failed reload of the loaded library keeps it.
  files_->files["one.osf"] = {};
  EXPECT_EQ(Ostra::Shaders.LoadShaderFXLibFile2("one.osf", "", 1), nullptr);
  EXPECT_EQ(Ostra::Shaders.GetShaderFXLibCount(), 2);
  EXPECT_TRUE(Ostra::Shaders.FreeShaderFXLib(nullptr));
  EXPECT_EQ(Ostra::Shaders.GetShaderFXLibCount(), 1);
  EXPECT_EQ(Render(), before);
  EXPECT_EQ(OstGLEffectProgramBuilds(), builds + 2);
  // The engine's own library is not freed.
  EXPECT_FALSE(Ostra::Shaders.FreeShaderFXLib(Ostra::Shaders.GetShaderFXLibByIndex(0)));
}

}  // namespace
