// A texture's change count and the resource events the back end hears.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ostra71_test/NullBackend.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71_test/EngineFixture.h"
#include "render/backend/OstBackend.h"
#include "texture/OstTextureAccess.h"

namespace {

using Event = OstResourceEvent_e;

struct Heard {
  Event event;
  const void* resource;
  bool live;  // the texture still existed when the back end heard it
};

// A back end that records the resource events and does nothing else.
class ListeningBackend final : public ostra_test::NullBackend {
 public:
  std::vector<Heard> heard;

  void OnResourceEvent(OstResourceEvent_e event, const void* resource) override {
    heard.push_back({event, resource, OstTextureAccess::IsLive(resource)});
  }
  OstBackendMemory_t GetMemory() const override { return {}; }
};

// A 2 x 2 TGA, top row first.
image_test::Bytes Tga2x2() {
  image_test::Bytes b = image_test::TgaHeader(2, 2);
  for (int i = 0; i < 4; ++i) b.insert(b.end(), {10, 20, 30});
  return b;
}

class TextureChanges : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    ostra_test::EngineTest::SetUp();
    m_pEngineBackend = OstGetCurrentBackend();
    OstSetCurrentBackend(&backend);
  }
  void TearDown() override {
    OstSetCurrentBackend(m_pEngineBackend);
    ostra_test::EngineTest::TearDown();
  }

  // Runs the step and checks that it raised the count and that the back
  // end heard exactly the events, each about the texture.
  template <typename Step>
  void ExpectChange(OstTextureObject_cl* t, Step step, std::vector<Event> events) {
    const uint32_t before = t->GetChangeCount();
    backend.heard.clear();
    step();
    EXPECT_GT(t->GetChangeCount(), before);
    ASSERT_EQ(backend.heard.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(backend.heard[i].event, events[i]) << i;
      EXPECT_EQ(backend.heard[i].resource, t) << i;
    }
  }
  template <typename Step>
  void ExpectNoChange(OstTextureObject_cl* t, Step step) {
    const uint32_t before = t->GetChangeCount();
    backend.heard.clear();
    step();
    EXPECT_EQ(t->GetChangeCount(), before);
    EXPECT_TRUE(backend.heard.empty());
  }

  ListeningBackend backend;
  image_test::ScopedMemoryManager files;

 private:
  OstBackend_i* m_pEngineBackend = nullptr;
};

TEST_F(TextureChanges, EveryChangeOfContentsFormatOrClampingRaisesTheCountAndIsHeard) {
  files->files["a.tga"] = Tga2x2();
  OstTextureObject_cl* t = Ostra::TextureManager.LoadTexture("a.tga");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(backend.heard.size(), 2u);
  EXPECT_EQ(backend.heard[0].event, Event::TEXTURE_CREATED);
  EXPECT_EQ(backend.heard[1].event, Event::TEXTURE_UPDATED);
  EXPECT_TRUE(OstTextureAccess::IsFromFile(t));

  // A second load of the name is the same texture, unchanged.
  ExpectNoChange(t, [&] { Ostra::TextureManager.LoadTexture("A.TGA")->Release(); });

  OstTextureManipulationData_t record;
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("a.tga", record));
  std::vector<uint8_t> pixels(2 * 2 * 3, 200);
  record.data = pixels.data();
  ExpectChange(t, [&] { EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1); },
               {Event::TEXTURE_UPDATED});
  OstTextureManipulationData_t wrong = record;
  wrong.width = 3;
  ExpectNoChange(t, [&] { EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(wrong), 0); });
  // A whole-map update in another format changes the format.
  OstTextureManipulationData_t rgba = record;
  rgba.format = OST_TEXFORMAT_RGBA;
  rgba.bpp = 32;
  rgba.rect = {0, 0, 0, 0};
  std::vector<uint8_t> rgbaPixels(2 * 2 * 4, 1);
  rgba.data = rgbaPixels.data();
  ExpectChange(t, [&] { EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(rgba), 1); },
               {Event::TEXTURE_UPDATED});
  EXPECT_EQ(t->GetFormat(), OST_TEXFORMAT_RGBA);

  ExpectChange(t, [&] { t->SetClamping(true, false); }, {Event::TEXTURE_UPDATED});
  ExpectNoChange(t, [&] { t->SetClamping(true, false); });
  ExpectChange(t, [&] { t->SetClamping(true, true); }, {Event::TEXTURE_UPDATED});

  ExpectChange(t, [&] { Ostra::TextureManager.DiscardTexture(t); }, {Event::TEXTURE_DISCARDED});
  ExpectChange(t, [&] { OstTextureAccess::FillBlack(t); }, {Event::TEXTURE_UPDATED});

  backend.heard.clear();
  t->Release();
  ASSERT_EQ(backend.heard.size(), 1u);
  EXPECT_EQ(backend.heard[0].event, Event::TEXTURE_DESTROYED);
  EXPECT_EQ(backend.heard[0].resource, t);
  EXPECT_TRUE(backend.heard[0].live);  // heard before the texture was freed
}

TEST_F(TextureChanges, RenderTargetsAndEmptyTexturesAreHeardWhenMade) {
  OstRenderTargetConfig_t config;
  config.width = config.height = 16;
  OstTextureObject_cl* target = Ostra::TextureManager.CreateRenderTarget("target", config);
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(backend.heard.size(), 2u);
  EXPECT_EQ(backend.heard[0].event, Event::TEXTURE_CREATED);
  EXPECT_EQ(backend.heard[1].event, Event::RENDER_TARGET_MADE);
  EXPECT_EQ(backend.heard[1].resource, target);
  EXPECT_FALSE(OstTextureAccess::IsFromFile(target));

  backend.heard.clear();
  OstTextureObject_cl* empty = Ostra::TextureManager.CreateEmpty2DTextureObject("terr0", 4, 4);
  ASSERT_EQ(backend.heard.size(), 1u);
  EXPECT_EQ(backend.heard[0].event, Event::TEXTURE_CREATED);
  EXPECT_FALSE(OstTextureAccess::IsFromFile(empty));
  // Asking again for the name changes nothing.
  ExpectNoChange(empty, [&] { Ostra::TextureManager.CreateEmpty2DTextureObject("TERR0", 4, 4); });
  // Its first contents come from an update.
  OstTextureManipulationData_t record;
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("terr0", record));
  std::vector<uint8_t> pixels(4 * 4 * 3, 7);
  record.data = pixels.data();
  ExpectChange(empty, [&] { EXPECT_EQ(Ostra::TextureManager.UpdateColorMap(record), 1); },
               {Event::TEXTURE_UPDATED});
}

TEST_F(TextureChanges, ATextureMadeWhereAFreedOneLivedNeverShowsItsCount) {
  // Whatever address the allocator hands out, a new texture's count lies
  // above every count before it.
  uint32_t highest = 0;
  for (int i = 0; i < 8; ++i) {
    OstTextureObject_cl* t = OstTextureAccess::CreateOwn(2, 2, 24);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->GetChangeCount(), highest);
    highest = t->GetChangeCount();
    t->Release();
  }
}

}  // namespace
