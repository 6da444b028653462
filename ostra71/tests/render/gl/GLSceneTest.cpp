// The OpenGL scene part drawing into a 320 x 240 window: the test world's
// lit box where the projection puts it, the terrain's tiles, fog and
// rebuilds, the light masks, the translucent order and what an entity costs.
// Each test builds the view and the content by hand from the engine's state
// and reads the pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "entity/OstEntityAccess.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/world/OstWorld.h"
#include "ostra71_test/GLWindow.h"
#include "ostra71_test/GlbBytes.h"
#include "ostra71_test/WorldFixture.h"
#include "render/OstProjection.h"
#include "render/gl/OstGLScene.h"
#include "render/gl/OstGLTextures.h"
#include "world/OstWorldState.h"

namespace {

constexpr int kW = ostra_test::GLWindow::kWidth, kH = ostra_test::GLWindow::kHeight;

struct Rgb {
  int r, g, b;
};

// A quad of 200 x 200 in the local y-z plane, facing -x, with one material;
// more holds further top-level members (textures, images).
std::vector<unsigned char> QuadModel(const std::string& material, const std::string& more = "") {
  std::vector<unsigned char> bin;
  ostra_test::AppendFloats(bin, {0, -100, -100, 0, 100, -100, 0, 100, 100, 0, -100, 100});
  ostra_test::AppendU16s(bin, {0, 1, 2, 0, 2, 3});
  return ostra_test::MakeGlb(
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],)"
      R"("materials":[)" +
          material + "]" + more +
          R"(,"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3",)"
          R"("min":[0,-100,-100],"max":[0,100,100]},)"
          R"({"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}],)"
          R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},)"
          R"({"buffer":0,"byteOffset":48,"byteLength":12}],"buffers":[{"byteLength":60}]})",
      bin);
}

std::string Glass(const char* name, float r, float g, float b) {
  char text[256];
  std::snprintf(text, sizeof text,
                R"({"name":"%s","doubleSided":true,"alphaMode":"BLEND",)"
                R"("pbrMetallicRoughness":{"baseColorFactor":[%g,%g,%g,0.5]}})",
                name, r, g, b);
  return text;
}

// A 1 x 1 uncompressed TGA of one colour.
std::vector<unsigned char> OnePixelTga(uint8_t r, uint8_t g, uint8_t b) {
  image_test::Bytes t = image_test::TgaHeader(1, 1);
  t.insert(t.end(), {b, g, r});
  return t;
}

// The engine with the test worlds (the fixture) and the shared GL window
// open beside it.
class GLSceneTest : public ostra_test::WorldTest, protected ostra_test::GLWindow {
 protected:
  void SetUp() override {
    for (const auto& [name, material] :
         {std::pair<const char*, std::string>{"red_glass.o3o", Glass("red", 1, 0, 0)},
          {"green_glass.o3o", Glass("green", 0, 1, 0)},
          {"blue_glass.o3o", Glass("blue", 0, 0, 1)}})
      files_->files[std::string("mod:Models/") + name] = QuadModel(material);
    // Its texture's uri is relative to the model's folder, with an escape.
    files_->files["mod:Models/painted.o3o"] = QuadModel(
        R"({"name":"paint","doubleSided":true,"pbrMetallicRoughness":{"baseColorTexture":)"
        R"({"index":0},"baseColorFactor":[1,1,0.5,1]}})",
        R"(,"textures":[{"source":0}],"images":[{"uri":"blue%20dot.tga"}])");
    files_->files["mod:Models/blue dot.tga"] = OnePixelTga(0, 0, 255);
    WorldTest::SetUp();
    if (HasFatalFailure()) return;
    OpenGLWindow();
    if (IsSkipped() || HasFatalFailure()) return;
    textures_.Init(OstGLTextureCaps_t());
    std::string error;
    ASSERT_TRUE(scene_.Init(&textures_, error)) << error;
    ready_ = true;
    Ostra::Renderer.SetScreenSize(kW, kH);
    // Fog set through Ostra::World outlives a test.
    Ostra::World.DisableDepthFog();
  }
  void TearDown() override {
    if (ready_) {
      scene_.DeInit();
      textures_.DeInit();
    }
    CloseGLWindow();
    WorldTest::TearDown();
  }

  void Look(const OstVector_cl& from, const OstVector_cl& to) {
    OstMatrix3x3_cl r;
    Ostra::Math.MatrixLookAt(from, to, r);
    Ostra::Camera.Set(r, from);
  }

  // The view as a scene render reads it from the engine's state.
  OstRenderView_t View() const {
    OstRenderView_t v;
    v.eye = Ostra::Camera.GetPosition();
    v.rotation = Ostra::Camera.GetRotationMatrix();
    v.lens = Ostra::Renderer.GetPerspective();
    v.nearPlane = Ostra::Renderer.GetNearPlane();
    v.farPlane = Ostra::Renderer.GetFarPlane();
    v.viewport[2] = v.surfaceWidth = kW;
    v.viewport[3] = v.surfaceHeight = kH;
    const OstDepthFog_t fog = Ostra::World.GetDepthFog();
    v.fogMode = fog.mode;
    for (int c = 0; c < 3; ++c) v.fogColor[c] = fog.rgb[c] / 255.0f;
    v.fogStart = fog.start, v.fogEnd = fog.end, v.fogDensity = fog.density;
    const OstWorldState_t& w = OstGetWorldState();
    if (w.loaded)
      for (int c = 0; c < 3; ++c) v.ambient[c] = w.world.data.ambient[c] / 255.0f;
    return v;
  }

  static OstViewEntity_t InView(OstBaseEntity_cl* e, const OstRenderView_t& v) {
    OstViewEntity_t drawn;
    drawn.entity = e;
    drawn.pass = OstEntityAccess::DrawPass(e);
    drawn.distance = (e->GetPosition() - v.eye).GetLength();
    return drawn;
  }

  void Clear(uint8_t r, uint8_t g, uint8_t b) {
    glViewport(0, 0, kW, kH);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Draws the world and the given entity pass of content into a cleared
  // frame and reads it back.
  void Render(const OstRenderView_t& v, const OstRenderContent_t& content, bool sortTranslucent,
              bool wireframe = false) {
    OstGLView_t gl;
    OstGLMakeView(v, gl);
    gl.sortTranslucent = sortTranslucent;
    gl.wireframe = wireframe;
    scene_.DrawWorld(gl, content);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (int pass :
         {OST_ENTITY_PASS_OPAQUE, OST_ENTITY_PASS_TRANSLUCENT, OST_ENTITY_PASS_OVERLAY}) {
      scene_.DrawEntities(gl, content, pass);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The part leaves the state the back end's passes rely on.
    GLint program = -1, vao = -1, buffer = -1, unit = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vao, 0);
    EXPECT_EQ(buffer, 0);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    pixels_.assign(static_cast<size_t>(kW) * kH * 3, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, pixels_.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // The pixel at (x, y) from the top left.
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + x) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  Rgb AtPoint(const OstVector_cl& p) const {
    float x = 0, y = 0;
    EXPECT_TRUE(OstProjectToScreen(p, x, y));
    return At(static_cast<int>(x), static_cast<int>(y));
  }

  static void ExpectNear(const Rgb& got, const Rgb& want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
  }

  OstBaseEntity_cl* Create(const char* model, const OstVector_cl& at) {
    std::string file = std::string("mod:Models/") + model;
    OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", at, nullptr, file.c_str());
    EXPECT_NE(e, nullptr) << model;
    return e;
  }

  OstGLTextures_cl textures_;
  OstGLScene_cl scene_;
  bool ready_ = false;
  std::vector<uint8_t> pixels_;
};

TEST_F(GLSceneTest, LitBoxCornersLieWhereTheProjectionPutsThem) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  const OstVector_cl at = crate->GetPosition();
  Look(at + OstVector_cl(-300, -220, 260), at + OstVector_cl(0, 0, 20));
  const OstRenderView_t v = View();
  OstRenderContent_t content;
  content.entities.push_back(InView(crate, v));
  Clear(0, 0, 64);
  Render(v, content, true);

  int lo[2] = {kW, kH}, hi[2] = {-1, -1};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb p = At(x, y);
      if (p.r == 0 && p.g == 0 && p.b == 64) continue;
      lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
      lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    }
  float plo[2] = {1e9f, 1e9f}, phi[2] = {-1e9f, -1e9f};
  const OstBoundingBox_cl& box = crate->GetModel()->GetModelBoundingBox();
  for (int c = 0; c < 8; ++c) {
    const OstVector_cl local(c & 1 ? box.maxX : box.minX, c & 2 ? box.maxY : box.minY,
                             c & 4 ? box.maxZ : box.minZ);
    float x, y;
    ASSERT_TRUE(OstProjectToScreen(crate->GetRotationMatrix() * local + at, x, y));
    plo[0] = std::min(plo[0], x), phi[0] = std::max(phi[0], x);
    plo[1] = std::min(plo[1], y), phi[1] = std::max(phi[1], y);
  }
  // Pixel i covers [i, i + 1): the outermost covered pixels hold the
  // outermost corners.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "x" : "y");
    EXPECT_NEAR(lo[k], plo[k], 1.0f);
    EXPECT_NEAR(hi[k] + 1, phi[k], 1.0f);
  }
  // The top face is lit by the sun, well above the ambient's 20, 20, 30.
  const Rgb top = AtPoint(at + OstVector_cl(0, 0, 40));
  EXPECT_GT(top.g, 100);
  // An empty pixel keeps the clear colour.
  ExpectNear(At(2, 2), {0, 0, 64}, 0);
}

TEST_F(GLSceneTest, FarTerrainUnderLinearFogTakesTheFogColour) {
  Ostra::World.EnableLinearDepthFog(200, 4000, 180, 120, 60);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  const float ground = -782.0f;
  Look(OstVector_cl(-12000, 0, ground + 300), OstVector_cl(-7000, 0, ground));
  const OstRenderView_t v = View();
  ASSERT_EQ(v.fogMode, OST_FOG_LINEAR);
  OstRenderContent_t content;
  for (int s = 1; s <= 256; ++s) content.sectors.push_back({s, nullptr});
  Clear(10, 20, 30);
  Render(v, content, true);
  // 8000 units away, beyond the fog's end: the fog colour.
  ExpectNear(AtPoint(OstVector_cl(-4000, 0, ground)), {180, 120, 60}, 3);
  // About 1000 units away the untiled grey still shows through.
  const Rgb nearby = AtPoint(OstVector_cl(-11000, 0, ground));
  EXPECT_GT(std::abs(nearby.b - 60), 30);
  // The sky is empty.
  ExpectNear(At(kW / 2, 5), {10, 20, 30}, 0);
}

TEST_F(GLSceneTest, LightLightsAnEntityOnlyWhenTheMasksShareABit) {
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  OstBaseEntity_cl* crate = Find("crate");
  ASSERT_NE(crate, nullptr);
  const OstVector_cl at = crate->GetPosition();
  const OstVector_cl topCentre = at + OstVector_cl(0, 0, 40);
  Look(topCentre + OstVector_cl(-60, 0, 400), topCentre);
  OstLightSource_cl* sun = nullptr;
  for (int i = 0; i < Ostra::World.GetNumLightSources(); ++i)
    if (std::string(Ostra::World.GetLightSource(i)->GetObjectKey()) == "sun")
      sun = Ostra::World.GetLightSource(i);
  ASSERT_NE(sun, nullptr);

  struct Case {
    const char* name;
    uint32_t entityMask, sunMask;
    bool sunLights;
  };
  const Case cases[] = {
      {"both 1", 1, 1, true},
      {"entity 256, sun 1", 256, 1, false},
      {"entity 256, sun 257", 256, 257, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crate->SetLightInfluenceBitmask(c.entityMask);
    sun->SetLightInfluenceBitMask(1, c.sunMask);
    const OstRenderView_t v = View();
    OstRenderContent_t content;
    content.entities.push_back(InView(crate, v));
    Clear(0, 0, 0);
    Render(v, content, true);
    // What the lights that reach the top face give it, as the brightness
    // evaluation sums them, times N.L for the face's normal (0, 0, 1).
    float want[3] = {v.ambient[0], v.ambient[1], v.ambient[2]};
    for (int i = 0; i < Ostra::World.GetNumLightSources(); ++i) {
      const OstLightSource_cl* l = Ostra::World.GetLightSource(i);
      if (l->IsDynamic() || !l->InfluencesEntity(crate)) continue;
      const OstVector_cl d = l->GetPosition() - topCentre;
      const float distance = std::max(d.GetLength(), 1.0f);
      const float ndl = std::max(d.z / d.GetLength(), 0.0f);
      for (int k = 0; k < 3; ++k)
        want[k] += l->GetColor()[k] / 255.0f * l->GetIntensity() / distance * ndl;
    }
    const Rgb got = AtPoint(topCentre);
    ExpectNear(got,
               {static_cast<int>(std::lround(std::min(want[0], 1.0f) * 255)),
                static_cast<int>(std::lround(std::min(want[1], 1.0f) * 255)),
                static_cast<int>(std::lround(std::min(want[2], 1.0f) * 255))},
               3);
    if (c.sunLights)
      EXPECT_GT(got.g, 100);
    else
      EXPECT_LT(got.g, 40);
  }
}

TEST_F(GLSceneTest, TranslucentEntitiesDrawBackToFrontInKeyGroups) {
  Look(OstVector_cl(0, 0, 0), OstVector_cl(100, 0, 0));
  OstBaseEntity_cl* red = Create("red_glass.o3o", OstVector_cl(1500, 0, 0));
  OstBaseEntity_cl* blue = Create("blue_glass.o3o", OstVector_cl(1000, 0, 0));
  OstBaseEntity_cl* green = Create("green_glass.o3o", OstVector_cl(500, 0, 0));
  ASSERT_TRUE(red && green && blue);
  for (OstBaseEntity_cl* e : {red, green, blue}) {
    EXPECT_EQ(OstEntityAccess::DrawPass(e), OST_ENTITY_PASS_TRANSLUCENT);
    e->SetAmbientColor(255, 255, 255);
  }
  // Overlay wins over translucency.
  green->SetRenderLate(true);
  EXPECT_EQ(OstEntityAccess::DrawPass(green), OST_ENTITY_PASS_OVERLAY);
  green->SetRenderLate(false);

  // Each colour over black at alpha 0.5: the last drawn holds about 128,
  // the one before 64, the first 32.
  struct Case {
    const char* name;
    bool sort;
    bool depthWrites;
    int redKey, greenKey, blueKey;
    Rgb want;
  };
  const Case cases[] = {
      // Far to near: red, blue, green.
      {"sorted by distance", true, false, 0, 0, 0, {32, 128, 64}},
      // Content order (near first): green, blue, red.
      {"not sorted", false, false, 0, 0, 0, {128, 32, 64}},
      // Near first with depth writes: the farther quads fail the depth test.
      {"not sorted, depth writes", false, true, 0, 0, 0, {0, 128, 0}},
      // Red and green share a key: their group's farthest (red) is farther
      // than blue, so red, green, then blue.
      {"key groups", true, false, 1, 1, 2, {32, 64, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    red->SetPrimarySortingKey(c.redKey);
    green->SetPrimarySortingKey(c.greenKey);
    blue->SetPrimarySortingKey(c.blueKey);
    const OstRenderView_t v = View();
    OstRenderContent_t content;
    for (OstBaseEntity_cl* e : {green, blue, red}) {
      e->SetTranslucencyWriteToZBuffer(c.depthWrites);
      content.entities.push_back(InView(e, v));
    }
    Clear(0, 0, 0);
    Render(v, content, c.sort);
    ExpectNear(At(kW / 2, kH / 2), c.want, 3);
  }
}

TEST_F(GLSceneTest, SurfaceDrawsItsTextureTimesItsBaseColour) {
  Look(OstVector_cl(0, 0, 0), OstVector_cl(100, 0, 0));
  OstBaseEntity_cl* quad = Create("painted.o3o", OstVector_cl(500, 0, 0));
  ASSERT_NE(quad, nullptr);
  quad->SetAmbientColor(255, 255, 255);
  EXPECT_EQ(OstEntityAccess::DrawPass(quad), OST_ENTITY_PASS_OPAQUE);
  const OstRenderView_t v = View();
  OstRenderContent_t content;
  content.entities.push_back(InView(quad, v));
  Clear(0, 0, 0);
  Render(v, content, true);
  // The blue texel times (1, 1, 0.5).
  ExpectNear(At(kW / 2, kH / 2), {0, 0, 128}, 2);
}

TEST_F(GLSceneTest, StaticEntityCostsOneUploadAndOneDrawPerSurface) {
  Look(OstVector_cl(-1000, 0, 300), OstVector_cl(0, 0, 0));
  std::vector<OstBaseEntity_cl*> boxes;
  for (int i = 0; i < 3; ++i)
    boxes.push_back(Create("box.o3o", OstVector_cl(0, -200.0f + 200 * i, 0)));
  OstBaseEntity_cl* person = Create("person.o3o", OstVector_cl(0, 400, 0));
  ASSERT_NE(person, nullptr);
  const OstRenderView_t v = View();
  OstRenderContent_t content;
  for (OstBaseEntity_cl* e : boxes) content.entities.push_back(InView(e, v));
  Clear(0, 0, 0);
  Render(v, content, true);
  EXPECT_EQ(scene_.GetCounts().modelBuilds, 1);
  scene_.ClearCounts();
  Render(v, content, true);
  EXPECT_EQ(scene_.GetCounts().modelBuilds, 0);
  EXPECT_EQ(scene_.GetCounts().objectUploads, 3 + 1);  // one per box, one for the world
  EXPECT_EQ(scene_.GetCounts().draws, 3);
  EXPECT_EQ(scene_.GetCounts().posedStreams, 0);

  // A skinned model streams its pose.
  content.entities.push_back(InView(person, v));
  scene_.ClearCounts();
  Render(v, content, true);
  EXPECT_EQ(scene_.GetCounts().posedStreams, 1);

  // A forgotten model gives its buffers back and is uploaded again when
  // drawn next.
  const uint64_t before = scene_.GeometryBytes();
  scene_.ForgetModel(boxes[0]->GetModel());
  EXPECT_LT(scene_.GeometryBytes(), before);
  scene_.ClearCounts();
  Render(v, content, true);
  EXPECT_EQ(scene_.GetCounts().modelBuilds, 1);
  EXPECT_EQ(scene_.GeometryBytes(), before);
}

TEST_F(GLSceneTest, TileCoversItsSectorOnceAndTheMeshFollowsTheSamples) {
  // Sector 137 is tile 136: row 8, column 8, x 0..2048, y -2048..0.
  const OstVector_cl centre(1024, -1024, -782);
  // Straight down, screen right east and screen up north.
  Ostra::Camera.Set(OstMatrix3x3_cl(0, -1, 0, 0, 0, 1, -1, 0, 0),
                    centre + OstVector_cl(0, 0, 1500));
  OstTextureObject_cl* tile = Ostra::TextureManager.CreateEmpty2DTextureObject("tile", 2, 2);
  ASSERT_NE(tile, nullptr);
  OstTextureManipulationData_t record;
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("tile", record));
  uint8_t texels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};  // rows top first
  record.bpp = 24;
  record.format = OST_TEXFORMAT_RGB;
  record.data = texels;
  ASSERT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1);

  const OstRenderView_t v = View();
  OstRenderContent_t content;
  content.sectors.push_back({137, tile});
  Clear(0, 0, 0);
  Render(v, content, true);
  ExpectNear(AtPoint(centre + OstVector_cl(-512, 512, 0)), {255, 0, 0}, 3);      // north-west
  ExpectNear(AtPoint(centre + OstVector_cl(512, 512, 0)), {0, 255, 0}, 3);       // north-east
  ExpectNear(AtPoint(centre + OstVector_cl(-512, -512, 0)), {0, 0, 255}, 3);     // south-west
  ExpectNear(AtPoint(centre + OstVector_cl(512, -512, 0)), {255, 255, 255}, 3);  // south-east

  // Without a tile the sector is grey; the flat sector ends about 109
  // pixels left of the centre.
  content.sectors[0].tile = nullptr;
  Clear(0, 0, 0);
  Render(v, content, true);
  ExpectNear(At(kW / 2, kH / 2), {128, 128, 128}, 2);
  ExpectNear(At(10, kH / 2), {0, 0, 0}, 0);

  // Raising the sector by 480 units brings it to 1020 from the eye, wider
  // than the view: the mesh is built again from the new samples.
  OstHeightfield_t& h = OstGetWorldState().heightfield;
  std::vector<uint16_t> samples(static_cast<size_t>(513) * 513);
  for (int r = 0; r < 513; ++r)
    for (int c = 0; c < 513; ++c) samples[static_cast<size_t>(r) * 513 + c] = h.GetSample(c, r);
  for (int r = 256; r <= 288; ++r)
    for (int c = 256; c <= 288; ++c)
      samples[static_cast<size_t>(r) * 513 + c] = OST_TERRAIN_FLAT_SAMPLE + 480 * 16;
  h.Update(samples.data(), 256, 256, 33, 33);
  scene_.ClearCounts();
  Clear(0, 0, 0);
  Render(v, content, true);
  EXPECT_EQ(scene_.GetCounts().sectorBuilds, 1);
  ExpectNear(At(10, kH / 2), {128, 128, 128}, 2);
}

TEST_F(GLSceneTest, WorldPrimitivesDrawInTheirMaterialsAndComeAgainWithANewWorld) {
  // Three quads 100 units below the eye, seen from above: blue facing up,
  // red facing down (culled from above), green facing down but double-sided.
  auto quad = [](float x0, bool up) {
    std::vector<float> t;
    const float a[3] = {x0, -50, 0}, b[3] = {x0 + 100, -50, 0}, c[3] = {x0 + 100, 50, 0},
                d[3] = {x0, 50, 0};
    const float* order[6] = {a, b, c, a, c, d};
    const float* flipped[6] = {a, c, b, a, d, c};
    for (int k = 0; k < 6; ++k)
      t.insert(t.end(), (up ? order : flipped)[k], (up ? order : flipped)[k] + 3);
    return t;
  };
  std::vector<unsigned char> bin;
  for (auto [x0, up] : {std::pair<float, bool>{-150, true}, {-50, false}, {50, false}})
    ostra_test::AppendFloats(bin, quad(x0, up));
  std::string json =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
      R"("meshes":[{"primitives":[)";
  std::string accessors, views;
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    json += std::string(k ? "," : "") + R"({"attributes":{"POSITION":)" + n + R"(},"material":)" +
            n + "}";
    accessors += std::string(k ? "," : "") + R"({"bufferView":)" + n +
                 R"(,"componentType":5126,"count":6,"type":"VEC3"})";
    views += std::string(k ? "," : "") + R"({"buffer":0,"byteOffset":)" + std::to_string(72 * k) +
             R"(,"byteLength":72})";
  }
  json +=
      R"(]}],"materials":[{"name":"blue","pbrMetallicRoughness":{"baseColorFactor":[0,0,1,1]}},)"
      R"({"name":"red","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}},)"
      R"({"name":"green","doubleSided":true,"pbrMetallicRoughness":{"baseColorFactor":[0,1,0,1]}}],)"
      R"("accessors":[)" +
      accessors + R"(],"bufferViews":[)" + views + R"(],"buffers":[{"byteLength":216}]})";
  files_->files["mod:Maps/quads.o3d"] = ostra_test::MakeGlb(json, bin);
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/quads"));
  ASSERT_EQ(OstGetWorldState().world.data.primitives.size(), 3u);
  EXPECT_FLOAT_EQ(OstGetWorldState().world.data.surfaces[0].baseColor[2], 1.0f);

  Ostra::Camera.Set(OstMatrix3x3_cl(0, -1, 0, 0, 0, 1, -1, 0, 0), OstVector_cl(0, 0, 300));
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    const OstRenderView_t v = View();
    OstRenderContent_t content;
    for (const OstWorldPrimitive_t& p : OstGetWorldState().world.data.primitives)
      content.worldPrimitives.push_back(&p);
    scene_.ClearCounts();
    Clear(0, 0, 0);
    Render(v, content, true);
    EXPECT_EQ(scene_.GetCounts().primitiveBuilds, 3);
    ExpectNear(AtPoint(OstVector_cl(-100, 0, 0)), {0, 0, 255}, 2);
    ExpectNear(AtPoint(OstVector_cl(0, 0, 0)), {0, 0, 0}, 0);
    ExpectNear(AtPoint(OstVector_cl(100, 0, 0)), {0, 255, 0}, 2);
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/quads"));
  }
}

TEST_F(GLSceneTest, WireframeDrawsOnlyTheEdges) {
  Ostra::Camera.Set(OstMatrix3x3_cl(0, -1, 0, 0, 0, 1, -1, 0, 0), OstVector_cl(1024, -1024, 718));
  const OstRenderView_t v = View();
  OstRenderContent_t content;
  content.sectors.push_back({137, nullptr});
  Clear(0, 0, 0);
  Render(v, content, true, true);
  int lit = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lit += At(x, y).r > 0;
  // A filled sector covers about 218 x 218 pixels; its 64-unit cells' edges
  // come 7 pixels apart, so lines cover a fraction of that.
  EXPECT_GT(lit, 1000);
  EXPECT_LT(lit, 218 * 218 / 2);
  GLint mode[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  EXPECT_EQ(mode[0], GL_FILL);
}

}  // namespace
