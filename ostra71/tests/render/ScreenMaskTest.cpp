/*
 * Checks screen-mask drawing by rendering into the headless backend and reading back the frame
 * records it keeps. The fixture stores a small image in an in-memory file manager; tests build
 * masks from it, call a render function and compare the newest record. The renderer finds masks
 * without being handed them, so a test has to keep its masks alive until the render call returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/OstraState.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71_test/EngineFixture.h"
#include "render/headless/OstHeadlessBackend.h"

namespace {

// A 24-bit uncompressed TGA of w x h pixels, all of one colour.
image_test::Bytes Tga(int w, int h) {
  // For 8 x 4 this gives 18 header bytes plus 8 * 4 * 3 = 96 colour bytes, 114 in all.
  image_test::Bytes b = image_test::TgaHeader(static_cast<unsigned>(w), static_cast<unsigned>(h));
  b.resize(18 + static_cast<size_t>(w * h * 3), 200);
  return b;
}

class Masks : public ostra_test::EngineTest {
 protected:
  // The image is stored before the base set-up runs; the file manager is a member, so it already
  // exists here.
  void SetUp() override {
    files->files["plainwhite.tex.tga"] = Tga(8, 4);
    EngineTest::SetUp();
  }
  // This is the backend's own growing list, so a reference to one of its records may dangle after
  // the next render.
  static const std::vector<OstFrameRecord_t>& Records() {
    return *OstGetHeadlessFrameRecords(OstraGetState().backend.get());
  }
  // The load check is an EXPECT because gtest's ASSERT macros can't be used in a function that
  // returns a value.
  std::unique_ptr<OstScreenMask_cl> Make(int order) {
    auto m = std::make_unique<OstScreenMask_cl>();
    EXPECT_EQ(m->LoadFromFile("plainwhite.tex.tga"), 1);
    m->SetOrder(order);
    m->SetKey(order);
    return m;
  }
  static std::vector<int> Orders(const OstFrameRecord_t& r) {
    std::vector<int> out;
    for (const OstDrawnMask_t& m : r.masks) out.push_back(m.order);
    return out;
  }
  image_test::ScopedMemoryManager files;
};

TEST_F(Masks, DrawnInDescendingOrderWithTiesInCreationOrderAndHiddenOrDeletedOnesLeftOut) {
  std::vector<std::unique_ptr<OstScreenMask_cl>> masks;
  for (int order : {-31000, 0, -30999, -39999, -232001, 0, -232000, -40000})
    masks.push_back(Make(order));
  // Both masks have order 0, so only their x positions can show later which of them was drawn
  // first.
  masks[1]->SetPos(1, 0);  // the first 0
  masks[5]->SetPos(2, 0);  // the second 0
  auto hidden = Make(-5);
  hidden->SetVis(false);
  auto deleted = Make(-6);
  // Destroyed before the render, so the mask's destructor has to take it out of what gets drawn.
  deleted.reset();
  Ostra::RenderScreenMasks();
  const OstFrameRecord_t& r = Records().back();
  const std::vector<int> expected = {0, 0, -30999, -31000, -39999, -40000, -232000, -232001};
  EXPECT_EQ(Orders(r), expected);
  EXPECT_FLOAT_EQ(r.masks[0].x, 1.0f);
  EXPECT_FLOAT_EQ(r.masks[1].x, 2.0f);
}

// The night-vision stack: the picture at -10000, the noise at -9999 and the
// scan lines from -9998 on; under the rule the lowest order ends on top.
TEST_F(Masks, TheNightVisionStackDrawsTheLowestOrderLast) {
  std::vector<std::unique_ptr<OstScreenMask_cl>> masks;
  masks.push_back(Make(-10000));
  masks.push_back(Make(-9999));
  // Adds -9998, -9997 and -9996. Creation runs in ascending order, so the expected list is its
  // exact reverse and can't come from creation order alone.
  for (int i = 0; i < 3; ++i) masks.push_back(Make(-9998 + i));
  Ostra::RenderScreenMasks();
  const std::vector<int> expected = {-9996, -9997, -9998, -9999, -10000};
  EXPECT_EQ(Orders(Records().back()), expected);
}

TEST_F(Masks, TheMasksOnlyRenderHasNoEntitiesAndNoHookAndTheSceneDrawsMasksAfterTheWorld) {
  class CountingApp : public OstraApp {
   public:
    void OnRunGameLoop() override { ++hooks; }
    int hooks = 0;
  } app;
  Ostra::SetApplication(&app);
  ASSERT_NE(Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl()), nullptr);
  auto mask = Make(3);
  Ostra::RenderScreenMasks();
  EXPECT_EQ(app.hooks, 0);
  Ostra::RenderScene();
  EXPECT_EQ(app.hooks, 1);
  // Taken after both renders: record 0 is the masks-only one, record 1 the full scene.
  const std::vector<OstFrameRecord_t>& r = Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(r[0].masksOnly);
  EXPECT_TRUE(r[0].entities.empty());
  EXPECT_FALSE(r[0].hookRan);
  ASSERT_EQ(r[0].masks.size(), 1u);
  EXPECT_FALSE(r[1].masksOnly);
  EXPECT_EQ(r[1].entities.size(), 1u);
  ASSERT_EQ(r[1].masks.size(), 1u);
  // The application object lives on this stack frame, so the engine has to let go of it before the
  // test returns.
  Ostra::SetApplication(nullptr);
}

TEST_F(Masks, LoadingSetsTheSizeAndRangeAndAMissingFileDrawsNothing) {
  OstScreenMask_cl mask;
  ASSERT_EQ(mask.LoadFromFile("plainwhite.tex.tga"), 1);
  // The start values differ from the expected ones, so a getter that writes nothing fails the
  // checks.
  float w = 0, h = 0, x1 = -1, y1 = -1, x2 = 0, y2 = 0;
  mask.GetTargetSize(w, h);
  mask.GetTextureRange(x1, y1, x2, y2);
  EXPECT_FLOAT_EQ(w, 8);
  EXPECT_FLOAT_EQ(h, 4);
  EXPECT_FLOAT_EQ(x1, 0);
  EXPECT_FLOAT_EQ(y1, 0);
  EXPECT_FLOAT_EQ(x2, 8);
  EXPECT_FLOAT_EQ(y2, 4);
  EXPECT_EQ(mask.GetTextureAnimPhaseCount(), 1);
  OstScreenMask_cl missing;
  EXPECT_EQ(missing.LoadFromFile("nothing.dds"), 0);
  // With the loaded mask hidden, an empty list shows that the failed one adds nothing either.
  mask.SetVis(false);
  Ostra::RenderScreenMasks();
  EXPECT_TRUE(Records().back().masks.empty());
}

TEST_F(Masks, TheRecordCarriesCopiesOfTheFramesAndSettings) {
  auto mask = Make(7);
  std::vector<OstMaskFrame_t> frames(2);
  frames[0] = {1, 2, 3, 4, 10, 20, 30, 40, 0xFF102030u, 1, 1, 45.0f, 0, 0};
  frames[1] = frames[0];
  frames[1].texX = 99;
  std::vector<OstMaskFrameList_t> list = {{1, &frames[0]}, {1, &frames[1]}};
  mask->SetFrames(list.data(), 2);
  frames[0].texX = -1;  // the caller's array changes after the call
  list[1].frame = nullptr;
  mask->SetTransparency(OST_MASK_ADDITIVE, 0.5f);
  mask->SetModulationColor(1, 2, 3);
  mask->SetFiltering(false);
  mask->SetWrapping(true, false);
  mask->SetRotationAngle(30);
  Ostra::RenderScreenMasks();
  // at() throws if no mask was drawn, which fails the test instead of reading past the end.
  const OstDrawnMask_t& d = Records().back().masks.at(0);
  ASSERT_EQ(d.frames.size(), 2u);
  EXPECT_EQ(d.frames[0].texX, 1);
  EXPECT_EQ(d.frames[1].texX, 99);
  EXPECT_EQ(d.frames[0].argb, 0xFF102030u);
  EXPECT_EQ(d.transparency, OST_MASK_ADDITIVE);
  EXPECT_FLOAT_EQ(d.alpha, 0.5f);
  EXPECT_EQ(d.modulation[2], 3);
  EXPECT_FALSE(d.filtering);
  EXPECT_TRUE(d.wrapU);
  EXPECT_FLOAT_EQ(d.rotation, 30);
  EXPECT_EQ(d.texture, "plainwhite.tex.tga");
  EXPECT_EQ(d.textureWidth, 8);
}

TEST_F(Masks, UpdateMaskGivesBlackWithoutADisplay) {
  OstScreenMask_cl capture;
  ASSERT_TRUE(capture.CreateEmpty(16, 8, 24));
  capture.UpdateMask();
  const OstTextureObject_cl* t = capture.GetTexture();
  ASSERT_NE(t, nullptr);
  // 16 x 8 pixels of three bytes each, 384 in all; the size check keeps the loop below from
  // passing on an empty array.
  ASSERT_EQ(t->GetPixels().size(), 16u * 8u * 3u);
  for (uint8_t b : t->GetPixels()) ASSERT_EQ(b, 0);
}

}  // namespace
