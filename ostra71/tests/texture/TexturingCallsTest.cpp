// The program's texturing calls on the texture manager reach the back end in
// use, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/EngineFixture.h"
#include "render/backend/OstBackend.h"
#include "render/headless/OstHeadlessBackend.h"
#include "texture/OstTextureAccess.h"

namespace {

using Call = OstTexturingCall_t;

// Holds on to the back end that is current after the base set-up and reads the recorded calls from
// it, so a test can put none in its place and still see what the first one heard.
class TexturingCalls : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    ostra_test::EngineTest::SetUp();
    m_pEngineBackend = OstGetCurrentBackend();
    ASSERT_NE(OstGetHeadlessTexturing(m_pEngineBackend), nullptr) << "Init starts headless";
  }
  void TearDown() override {
    // Runs even when a test stopped at a failed assertion, so the base tear-down does not meet the
    // null back end a test may have set.
    OstSetCurrentBackend(m_pEngineBackend);
    ostra_test::EngineTest::TearDown();
  }
  // Relies on the assertion in SetUp: without a headless back end this would dereference null.
  const std::vector<Call>& Recorded() const { return *OstGetHeadlessTexturing(m_pEngineBackend); }

  OstBackend_i* m_pEngineBackend = nullptr;
};

TEST_F(TexturingCalls, EachCallReachesTheBackEndWithItsArguments) {
  OstRenderTargetConfig_t config;
  config.width = config.height = 4;
  OstTextureObject_cl* t = Ostra::TextureManager.CreateRenderTarget("unit1", config);
  ASSERT_NE(t, nullptr);

  Ostra::TextureManager.Enable2DTexturing(1, true);
  Ostra::TextureManager.SetActiveTextureUnit(1);
  Ostra::TextureManager.BindTextureObject(t, 1);
  Ostra::TextureManager.BindTextureObject(nullptr, 1);
  Ostra::TextureManager.Enable2DTexturing(1, false);

  const std::vector<Call>& calls = Recorded();
  // Exactly five means that creating the render target recorded no call; another count stops the
  // test before the indexing below.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, Call::ENABLE);
  EXPECT_EQ(calls[0].unit, 1);
  EXPECT_TRUE(calls[0].on);
  EXPECT_EQ(calls[1].kind, Call::ACTIVE_UNIT);
  EXPECT_EQ(calls[1].unit, 1);
  EXPECT_EQ(calls[2].kind, Call::BIND);
  EXPECT_EQ(calls[2].unit, 1);
  EXPECT_EQ(calls[2].texture, t->GetName());
  EXPECT_EQ(calls[3].kind, Call::BIND);
  EXPECT_EQ(calls[3].texture, "");  // null unbinds
  EXPECT_EQ(calls[4].kind, Call::ENABLE);
  EXPECT_FALSE(calls[4].on);
}

TEST_F(TexturingCalls, ABindOfATextureThatNoLongerExistsIsDropped) {
  OstTextureObject_cl* gone = OstTextureAccess::CreateOwn(2, 2, 24);
  ASSERT_NE(gone, nullptr);
  gone->Release();  // the last reference: the texture is freed
  // The pointer dangles by now, so the manager may compare it with the textures it knows but must
  // not read through it.
  Ostra::TextureManager.BindTextureObject(gone, 0);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(TexturingCalls, WithoutABackEndNothingHappensAndTheLastOneHearsNothing) {
  OstRenderTargetConfig_t config;
  config.width = config.height = 4;
  OstTextureObject_cl* t = Ostra::TextureManager.CreateRenderTarget("unit0", config);
  ASSERT_NE(t, nullptr);

  OstSetCurrentBackend(nullptr);
  Ostra::TextureManager.Enable2DTexturing(0, true);
  Ostra::TextureManager.SetActiveTextureUnit(0);
  Ostra::TextureManager.BindTextureObject(t, 0);
  EXPECT_TRUE(Recorded().empty());

  // Put back, the back end hears the calls again.
  OstSetCurrentBackend(m_pEngineBackend);
  Ostra::TextureManager.SetActiveTextureUnit(2);
  // One call, not four: the three made while no back end was set are lost, not held back for
  // later.
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Recorded()[0].unit, 2);
}

}  // namespace
