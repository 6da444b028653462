// Shader callbacks under the OpenGL back end: what a per-frame callback
// writes shows in the same frame's picture, only the effects of what is in
// view run per frame, and the terrain's per-primitive callbacks run for the
// sectors drawn with their numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "ostra71/game/Ostra.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/system/OstTimer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/EffectFixture.h"

namespace effect_callback_test {

using ostra_test::GLEffectTest;
constexpr int kW = GLEffectTest::kW, kH = GLEffectTest::kH;

class GLEffectCallbacks : public GLEffectTest {
 protected:
  void TearDown() override {
    Ostra::Shaders.RegisterShaderCallbackPerFrame("ChangeScrollSpeed", &Ignore);
    Ostra::Shaders.RegisterShaderCallbackPerPrimitive("TextureLookup", &Done);
    Ostra::Shaders.RegisterShaderCallbackPerPrimitive("CopseCallback", &Done);
    Ostra::Shaders.RegisterShaderCallbackPerPrimitive("DetailUpdate", &Done);
    if (Detail()) Detail()->Release();
    Detail() = nullptr;
    GLEffectTest::TearDown();
  }
  static void Ignore(OstShaderInstance_t*, float) {}
  static int Done(OstShaderInstance_t*) { return 0; }

  static std::vector<const OstShaderInstance_t*>& Called() {
    static std::vector<const OstShaderInstance_t*> called;
    return called;
  }
  static std::vector<int>& Sectors() {
    static std::vector<int> sectors;
    return sectors;
  }
  // A quarter of a turn in u per frame of the time since Init.
  static void Scroll(OstShaderInstance_t* s, float) {
    Called().push_back(s);
    s->shader->stages[0].texturescroll[0] = 0.25f / Ostra::Timer.GetTime();
    s->changed = true;
  }
  // Object-linear texture generation that mirrors u: u = 0.5 - 0.5 x.
  static void Mirror(OstShaderInstance_t* s, float) {
    ShaderStage_t& st = s->shader->stages[0];
    st.texgen_s = st.texgen_t = 1;
    const float planeS[4] = {-0.5f, 0, 0, 0.5f}, planeT[4] = {0, 0.5f, 0, 0.5f};
    std::memcpy(st.plane_s, planeS, sizeof(planeS));
    std::memcpy(st.plane_t, planeT, sizeof(planeT));
    s->changed = true;
  }
  static int RecordSector(OstShaderInstance_t* s) {
    Sectors().push_back(s->primitive);
    return 0;
  }
  static OstTextureObject_cl*& Detail() {
    static OstTextureObject_cl* detail = nullptr;
    return detail;
  }
  // The floor textures' detail callback: sector n samples its 1/16 x 1/16
  // part of a texture over the whole terrain, u (southward) by its row and v
  // (eastward) by its column.
  static int DetailOfSector(OstShaderInstance_t* s) {
    const int t = s->primitive - 1;
    const float matrix[16] = {1.0f / 16,
                              0,
                              0,
                              0,
                              0,
                              1.0f / 16,
                              0,
                              0,
                              0,
                              0,
                              1,
                              0,
                              static_cast<float>(t / 16) / 16,
                              static_cast<float>(t % 16) / 16,
                              0,
                              1};
    std::memcpy(s->shader->stages[0].texturematrix, matrix, sizeof(matrix));
    s->textureMatrixApply[0] = 1;
    s->passes[0].texture = Detail();
    return 0;
  }
  // Two instances, then the end: 8, 8, 4.
  static int TwoInstances(OstShaderInstance_t* s) {
    Sectors().push_back(s->primitive);
    return Sectors().size() % 3 == 0 ? 4 : OST_SHADER_CALL_AGAIN;
  }
  // Every texel of the sector from the tile's point (0.3, 0.3).
  static int OneTexel(OstShaderInstance_t* s) {
    float* m = s->shader->stages[0].texturematrix;
    const float matrix[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0.3f, 0.3f, 0, 1};
    std::memcpy(m, matrix, sizeof(matrix));
    s->textureMatrixApply[0] = 1;
    return 0;
  }
};

// The red-and-blue stripes over the whole screen in screen space: u runs
// with x, so a scroll of a quarter turn moves the edge from the middle to a
// quarter of the width.
TEST_F(GLEffectCallbacks, APerFrameCallbackThatScrollsMovesTheTextureInTheSameFrame) {
  LoadBoxScene();
  ostra_test::AdvanceMs(2000);
  Ostra::Video.UpdateScreen();
  ASSERT_GT(Ostra::Timer.GetTime(), 0.0f);
  Quad(-1, -1, 1, 1, 0, "stripes.tga", Ostra::Shaders.CreateEffect("Liquid0", ""), false, 0x200000);
  const std::vector<unsigned char> still = Render();
  EXPECT_GT(At(still, 120, 120)[0], 200) << "red left of the middle";
  EXPECT_GT(At(still, 200, 120)[2], 200) << "blue right of it";
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerFrame("ChangeScrollSpeed", &Scroll));
  Ostra::Video.UpdateScreen();
  Called().clear();
  const std::vector<unsigned char> moved = Render();
  EXPECT_EQ(Called().size(), 1u);
  EXPECT_GT(At(moved, 40, 120)[0], 200) << "still red near the left edge";
  EXPECT_GT(At(moved, 120, 120)[2], 200) << "the blue moved left";
  EXPECT_GT(At(moved, 280, 120)[0], 200) << "the red came round on the right";
}

// Texture generation from the stage's planes replaces the vertices'
// coordinates: mirrored, the red half is on the right.
TEST_F(GLEffectCallbacks, TextureGenerationPlanesFromAPerFrameCallbackGiveTheCoordinates) {
  LoadBoxScene();
  Quad(-1, -1, 1, 1, 0, "stripes.tga", Ostra::Shaders.CreateEffect("Liquid0", ""), false, 0x200000);
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerFrame("ChangeScrollSpeed", &Mirror));
  const std::vector<unsigned char> mirrored = Render();
  EXPECT_GT(At(mirrored, 80, 120)[2], 200) << "blue on the left";
  EXPECT_GT(At(mirrored, 240, 120)[0], 200) << "red on the right";
}

// Two effects that name the same per-frame callback: the one on a mesh
// object behind the camera does not run under OpenGL.
TEST_F(GLEffectCallbacks, OnlyTheEffectsOfVisibleObjectsRunPerFrame) {
  LoadBoxScene();
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerFrame("ChangeScrollSpeed", &Scroll));
  const int seen = Ostra::Shaders.CreateEffect("Liquid0", "");
  const int unseen = Ostra::Shaders.CreateEffect("River0", "");
  Quad(-150, 0, 50, 200, -781, "grey.tga", seen);
  OstMeshBufferObject_cl* behind = Quad(-2000, -2000, -1900, -1900, -781, "grey.tga", unseen);
  behind->SetVisibilityBoundingBox(OstVector_cl(-2000, -2000, -782),
                                   OstVector_cl(-1900, -1900, -780));
  m_Objects.front()->SetVisibilityBoundingBox(OstVector_cl(-150, 0, -782),
                                              OstVector_cl(50, 200, -780));
  Ostra::Video.UpdateScreen();
  Called().clear();
  Render();
  ASSERT_EQ(Called().size(), 1u);
  EXPECT_EQ(Called()[0], Ostra::Shaders.GetShaderInstance(seen));
}

// A mesh object's per-primitive callback runs as the object draws, once per
// draw while it returns 8, and not for an object out of view.
TEST_F(GLEffectCallbacks, AMeshObjectsPerPrimitiveCallbackRunsWhileItDraws) {
  LoadBoxScene();
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerPrimitive("CopseCallback", &TwoInstances));
  OstMeshBufferObject_cl* copse =
      Quad(-150, 0, 50, 200, -781, "grey.tga", Ostra::Shaders.CreateEffect("Copse", ""));
  Sectors().clear();
  Render();
  EXPECT_EQ(Sectors(), (std::vector<int>{1, 1, 1}));
  copse->SetVisibilityBoundingBox(OstVector_cl(-2000, -2000, -782),
                                  OstVector_cl(-1900, -1900, -780));
  Sectors().clear();
  Render();
  EXPECT_TRUE(Sectors().empty());
}

// Looking straight down at the middle of sector 137 (tile 136: row 8,
// column 8, x 0..2048, y -2048..0) from low, and then at the corner it
// shares with sectors 120, 121 and 136.
TEST_F(GLEffectCallbacks, ThePerPrimitiveCallbackSeesTheNumbersOfTheSectorsDrawn) {
  LoadBoxScene();
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerPrimitive("TextureLookup", &RecordSector));
  struct Case {
    OstVector_cl over;
    std::set<int> sectors;
  };
  const Case cases[] = {{OstVector_cl(1024, -1024, -782), {137}},
                        {OstVector_cl(0, 0, -782), {120, 121, 136, 137}}};
  for (const Case& c : cases) {
    Look(c.over + OstVector_cl(0, 0, 200), c.over);
    Sectors().clear();
    Render();
    EXPECT_EQ(std::set<int>(Sectors().begin(), Sectors().end()), c.sectors);
    EXPECT_EQ(Sectors().size(), c.sectors.size()) << "once per sector drawn";
  }
}

// A texture matrix the callback writes with its apply flag is the sector's
// lookup: one point of the tile covers the whole sector.
TEST_F(GLEffectCallbacks, ATextureMatrixFromThePerPrimitiveCallbackMapsTheSector) {
  LoadBoxScene();
  Look(OstVector_cl(1024, -1024, -582), OstVector_cl(1024, -1024, -782));
  const std::vector<unsigned char> checks = Render();
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerPrimitive("TextureLookup", &OneTexel));
  const std::vector<unsigned char> one = Render();
  int colours = 0;
  std::set<int> seen, seenBefore;
  for (size_t i = 0; i + 2 < one.size(); i += 3) {
    seen.insert(one[i] << 16 | one[i + 1] << 8 | one[i + 2]);
    seenBefore.insert(checks[i] << 16 | checks[i + 1] << 8 | checks[i + 2]);
  }
  colours = static_cast<int>(seen.size());
  EXPECT_GT(seenBefore.size(), 1u);
  EXPECT_EQ(colours, 1);
}

// The stripes as the detail layer over the whole terrain: the western half
// is red, the eastern blue. Sector 120 (row 7, column 7) lies west of the
// middle, sector 121 east of it.
TEST_F(GLEffectCallbacks, TheDetailCallbacksMatrixMapsATextureOverTheWholeTerrain) {
  LoadBoxScene();
  Detail() = Ostra::TextureManager.LoadTexture("stripes.tga");
  ASSERT_NE(Detail(), nullptr);
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerPrimitive("DetailUpdate", &DetailOfSector));
  ASSERT_TRUE(Ostra::Shaders.RegisterShaderCallbackPerPrimitive("TextureLookup", &RecordSector));
  struct Case {
    OstVector_cl over;
    int sector;
    bool red;
  };
  const Case cases[] = {{OstVector_cl(-1024, 1024, -782), 120, true},
                        {OstVector_cl(1024, 1024, -782), 121, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sector);
    Look(c.over + OstVector_cl(0, 0, 200), c.over);
    Sectors().clear();
    const std::vector<unsigned char> rgb = Render();
    EXPECT_EQ(Sectors(), std::vector<int>{c.sector});
    const unsigned char* p = At(rgb, kW / 2, kH / 2);
    EXPECT_GT(c.red ? p[0] : p[2], 20);
    EXPECT_LE(c.red ? p[2] : p[0], 2);
    EXPECT_LE(p[1], 2);
  }
}

}  // namespace effect_callback_test
