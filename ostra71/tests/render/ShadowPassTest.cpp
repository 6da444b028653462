// Shadow passes without a display: a render into a render target with a
// depth texture is recorded as a shadow pass with the renderer's polygon
// offset and alpha threshold, and leaves out what casts no shadow; the
// shadow map's configuration as the engine keeps it.
#include <gtest/gtest.h>

#include <vector>

#include "game/OstraState.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/ModelFixture.h"
#include "render/headless/OstHeadlessBackend.h"

namespace {

class ShadowPass : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    ostra_test::ModelTest::SetUp();
    if (HasFatalFailure()) return;
    Ostra::Renderer.SetScreenSize(800, 600);
    OstRenderTargetConfig_t config;
    config.width = config.height = 512;
    config.depthBits = 24;
    config.depthTexture = 1;
    config.depthCompare = 1;
    ASSERT_NE(Ostra::TextureManager.CreateRenderTarget("DepthBuffer", config), nullptr);
    ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("DepthBuffer", map_));
    OstRenderTargetConfig_t plain;
    plain.width = plain.height = 64;
    ASSERT_NE(Ostra::TextureManager.CreateRenderTarget("preview", plain), nullptr);
    ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("preview", preview_));
    Ostra::Math.MatrixLookAt(eye_, OstVector_cl(0, 0, 0), look_);
  }
  void TearDown() override {
    Ostra::Renderer.SetPolygonOffset(0.0f, 0.0f);
    Ostra::Renderer.SetGlobalAlphaTestThreshold(0.25f);
    ostra_test::ModelTest::TearDown();
  }

  static const std::vector<OstFrameRecord_t>& Records() {
    return *OstGetHeadlessFrameRecords(OstraGetState().backend.get());
  }
  static OstBaseEntity_cl* Box(float x) {
    OstBaseEntity_cl* e = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(x, 0, 0),
                                                   nullptr, "mod:Models/box.o3o");
    EXPECT_NE(e, nullptr);
    return e;
  }
  static int Drawn(const OstFrameRecord_t& r, const OstBaseEntity_cl* e) {
    int n = 0;
    for (const OstDrawnEntity_t& d : r.entities) n += d.position.x == e->GetPosition().x;
    return n;
  }

  const OstVector_cl eye_{0, 0, 3000};
  OstMatrix3x3_cl look_;
  OstTextureManipulationData_t map_, preview_;
};

TEST_F(ShadowPass, TheShadowMapKeepsItsConfigurationWithTheDepthMade) {
  OstTextureObject_cl* map = static_cast<OstTextureObject_cl*>(map_.handle);
  const OstRenderTargetConfig_t& c = map->GetRenderTargetConfig();
  EXPECT_EQ(map->GetWidth(), 512);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.depthBits, 24);
  EXPECT_EQ(c.depthTexture, 1);
  EXPECT_EQ(c.depthCompare, 1);
  EXPECT_EQ(c.option15, 1);
  // Up to 16 bits asked give 16, more give 24.
  OstRenderTargetConfig_t shallow;
  shallow.depthBits = 16;
  EXPECT_EQ(Ostra::TextureManager.CreateRenderTarget("shallow", shallow)
                ->GetRenderTargetConfig()
                .depthBits,
            16);
  OstRenderTargetConfig_t defaults;
  EXPECT_EQ(defaults.depthBits, 32);
  EXPECT_EQ(defaults.depthTexture, 0);
  EXPECT_EQ(defaults.depthCompare, 0);
}

// The casters of a shadow pass: not an entity invisible in mirrors, nor
// one whose every surface draws with a "_NoCast" effect. A preview into a
// plain target from the same camera draws them all.
TEST_F(ShadowPass, TheShadowPassLeavesOutWhatCastsNoShadow) {
  OstBaseEntity_cl* plain = Box(0);
  OstBaseEntity_cl* mirrorless = Box(200);
  OstBaseEntity_cl* noCast = Box(-200);
  OstBaseEntity_cl* noRecv = Box(400);
  mirrorless->SetInvisibleInMirror(true);
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(noCast, "Light_NoCast", ""));
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(noRecv, "Light_NoRecv", ""));
  Ostra::Renderer.SetPolygonOffset(2.0f, 4.0f);
  Ostra::Renderer.SetGlobalAlphaTestThreshold(0.3f);
  Ostra::Renderer.RenderToTexture(map_, eye_, look_, 160.0f, 10.0f, 6000.0f, 4 | 4096);
  Ostra::Renderer.SetPolygonOffset(0.0f, 0.0f);
  Ostra::Renderer.SetGlobalAlphaTestThreshold(0.25f);
  Ostra::Renderer.RenderToTexture(preview_, eye_, look_, 160.0f, 6);
  Ostra::RenderScene();

  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 3u);
  const OstFrameRecord_t& shadow = r[0];
  EXPECT_TRUE(shadow.toTexture);
  EXPECT_TRUE(shadow.shadowPass);
  EXPECT_EQ(shadow.targetFlags, 4 | 4096);
  EXPECT_FLOAT_EQ(shadow.polygonOffset[0], 2.0f);
  EXPECT_FLOAT_EQ(shadow.polygonOffset[1], 4.0f);
  EXPECT_FLOAT_EQ(shadow.alphaThreshold, 0.3f);
  EXPECT_EQ(Drawn(shadow, plain), 1);
  EXPECT_EQ(Drawn(shadow, noRecv), 1);
  EXPECT_EQ(Drawn(shadow, mirrorless), 0);
  EXPECT_EQ(Drawn(shadow, noCast), 0);
  EXPECT_FALSE(r[1].shadowPass);
  EXPECT_EQ(r[1].entities.size(), 4u);
  EXPECT_FALSE(r[2].shadowPass);
}

// The surfaces decide: a box whose one surface draws with a "_NoCast"
// effect leaves the pass, though the entity's own effect is none.
TEST_F(ShadowPass, AnEntityGoesOnlyWhenNoSurfaceCasts) {
  OstBaseEntity_cl* box = Box(0);
  const int noCast = Ostra::Shaders.CreateEffect("ShinyLight_NoCast", "");
  ASSERT_NE(noCast, 0);
  Ostra::Renderer.RenderToTexture(map_, eye_, look_, 160.0f, 10.0f, 6000.0f, 4);
  ASSERT_TRUE(Ostra::Shaders.AssignFXToEntity(box, noCast, "box_paint"));
  Ostra::Renderer.RenderToTexture(map_, eye_, look_, 160.0f, 10.0f, 6000.0f, 4);
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(Drawn(r[0], box), 1);
  EXPECT_EQ(Drawn(r[1], box), 0);
}

}  // namespace
