// The preview image cache and the prototype image view over the headless
// engine, with the cache's clock and its render call in the test's hands:
// which entries get the five targets, shared entries and their releases
// (also inside Update's walk), expiry, the turning camera, the shared
// buffer, and what the view draws.
#include "editor/preview/EPreviewCache.h"
#include "editor/preview/EPrototypeImageView.h"

#include "baselib/console/BLBaseVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "preview/PreviewSetFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

uint32_t g_tick = 0;
uint32_t FakeTick() {
  return g_tick;
}

struct RenderCall {
  const void* handle;
  int width, height;
  void* data;
  OstVector_cl camera;
  OstMatrix3x3_cl rotation;
  float lens;
  int flags;
  int mode0, mode1;
};
std::vector<RenderCall> g_renders;

void RecordRender(OstTextureManipulationData_t& record, const OstVector_cl& position,
                  const OstMatrix3x3_cl& rotation, float lens, int flags) {
  g_renders.push_back({record.handle, record.width, record.height, record.data, position, rotation,
                       lens, flags, record.mode0, record.mode1});
  // As a render does: every byte of the picture written, so that a buffer
  // smaller than the picture shows under the address sanitizer.
  const size_t bytes = static_cast<size_t>(record.width) * record.height * record.bpp / 8;
  std::memset(record.data, 0x5a, bytes);
}

image_test::Bytes Tga(unsigned w, unsigned h) {
  image_test::Bytes tga = image_test::TgaHeader(w, h);
  tga.resize(tga.size() + static_cast<size_t>(w) * h * 3u, 0x20);
  return tga;
}

std::string TargetPath(int i) {
  return "base:/textures/previews/preview" + std::to_string(i) + "_nos3tc.tga";
}

// A prototype that runs a callback each time a reference to it goes.
class WatchedPrototype : public EPrototype {
 public:
  WatchedPrototype() : EPrototype(0, "Objects", "Watched", "mod:Prototypes/Objects/w.txp") {
    modelName = "mod:Models/box.o3o";
  }
  int Release() override {
    const int left = EPrototype::Release();
    if (onRelease) onRelease();
    return left;
  }
  std::function<void()> onRelease;
};

class PreviewCacheTest : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < EPreviewCache::kNumTargets; ++i)
      files->files[TargetPath(i)] = Tga(128, 128);
    PreviewSetTest::SetUp();
    g_tick = 0;
    g_renders.clear();
    previousRender = EPreviewCache::SetRenderCall(&RecordRender);
  }
  void TearDown() override {
    views.clear();
    cache.reset();
    EPreviewCache::SetRenderCall(previousRender);
    s_debug.SetRawBool(false);
    PreviewSetTest::TearDown();
  }
  EPreviewCache& Cache() {
    if (!cache) cache = std::make_unique<EPreviewCache>(&FakeTick);
    return *cache;
  }
  EPrototypeImageView& View(EPrototype* prototype) {
    views.push_back(std::make_unique<EPrototypeImageView>(XRect(10, 20, 128, 96), "view"));
    views.back()->SetPrototype(prototype);
    return *views.back();
  }
  std::vector<EPreviewCacheEntry*> Entries() {
    std::vector<EPreviewCacheEntry*> entries;
    Cache().CollectEntries(entries);
    return entries;
  }

  std::unique_ptr<EPreviewCache> cache;
  std::vector<std::unique_ptr<EPrototypeImageView>> views;
  EPreviewCache::RenderCall previousRender = nullptr;
};

TEST_F(PreviewCacheTest, TheTargetsShareOneBufferSizedForThemAndCarryTheModeWords) {
  EPreviewCache& c = Cache();
  EXPECT_EQ(EPreviewCache::Get(), &c);
  EXPECT_EQ(c.GetBufferSize(), 128u * 128u * 3u);
  for (int i = 0; i < EPreviewCache::kNumTargets; ++i) {
    SCOPED_TRACE(i);
    const EPreviewRenderTarget& t = c.GetTarget(i);
    EXPECT_TRUE(t.usable);
    EXPECT_EQ(t.record.width, 128);
    EXPECT_EQ(t.record.mode0, 2);
    EXPECT_EQ(t.record.mode1, 1);
    EXPECT_EQ(t.record.data, c.GetBuffer());
    for (int w : t.record.reserved) EXPECT_EQ(w, 0);
  }
  cache.reset();
  EXPECT_EQ(EPreviewCache::Get(), nullptr);
}

TEST_F(PreviewCacheTest, SevenViewsInOneFrameGiveTheFirstFiveInMapOrderAPicture) {
  Cache();
  EPrototype* prototypes[] = {box.get(),     plainBox.get(), wreck.get(), particle.get(),
                              missing.get(), wheel.get(),    door.get()};
  for (EPrototype* p : prototypes) View(p).Draw();
  const std::vector<EPreviewCacheEntry*> entries = Entries();
  ASSERT_EQ(entries.size(), 7u);
  for (const EPreviewCacheEntry* e : entries) EXPECT_TRUE(e->WantsRender());
  Cache().RenderPending();
  ASSERT_EQ(g_renders.size(), 5u);
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    if (i < 5) {
      EXPECT_EQ(entries[i]->GetTarget(), &Cache().GetTarget(static_cast<int>(i)));
      EXPECT_FALSE(entries[i]->WantsRender());
      EXPECT_EQ(g_renders[i].handle, Cache().GetTarget(static_cast<int>(i)).record.handle);
      EXPECT_EQ(g_renders[i].data, Cache().GetBuffer());
      EXPECT_EQ(g_renders[i].lens, 500.0f);
      EXPECT_EQ(g_renders[i].flags, 6);
      EXPECT_EQ(g_renders[i].mode0, 2);
      EXPECT_EQ(g_renders[i].mode1, 1);
    } else {
      EXPECT_EQ(entries[i]->GetTarget(), nullptr);
      EXPECT_TRUE(entries[i]->WantsRender());
    }
    // Rendered or not, nothing of the entities stays visible.
    const EPreviewMainEntity* main = entries[i]->GetPreviewSet().GetMainEntity();
    if (main != nullptr && main->GetEntity() != nullptr && !main->IsParticle()) {
      EXPECT_TRUE(main->GetEntity()->IsInvisibleInWorld());
    }
  }
  // The hardware occlusion is back as it was.
  EXPECT_FALSE(Ostra::Renderer.GetUseHardwareOcclusion());
}

TEST_F(PreviewCacheTest, TwoViewsOfOnePrototypeShareOneEntry) {
  s_debug.SetRawBool(true);
  Cache();
  View(box.get()).Draw();
  View(box.get()).Draw();
  ASSERT_EQ(Cache().GetNumEntries(), 1);
  EXPECT_EQ(Entries()[0]->GetReferences(), 2);
  EXPECT_EQ(console.Count("cache: added Box"), 1);
  const int boxReferences = box->GetRefCount();
  views.pop_back();
  ASSERT_EQ(Cache().GetNumEntries(), 1);
  EXPECT_EQ(Entries()[0]->GetReferences(), 1);
  views.pop_back();
  EXPECT_EQ(Cache().GetNumEntries(), 0);
  // The entry and both views let go of the prototype.
  EXPECT_EQ(box->GetRefCount(), boxReferences - 3);
  EXPECT_EQ(box->GetRefCount(), 0);
}

TEST_F(PreviewCacheTest, AReleaseDuringUpdatesWalkOnlyMarksTheEntryUntilTheWalkEnds) {
  WatchedPrototype watched;
  EPreviewCacheEntry* first = Cache().Acquire(&watched);
  EPreviewCacheEntry* second = Cache().Acquire(plainBox.get());
  first->SetWantsRender(true);
  Cache().RenderPending();
  ASSERT_NE(first->GetPreviewSet().GetPrototype(), nullptr);
  bool seen = false;
  // The expiry of the first entry lets go of its set's reference; the
  // second entry is released right then, inside the walk.
  watched.onRelease = [&] {
    if (seen) return;
    seen = true;
    Cache().Release(second);
    EXPECT_EQ(Cache().GetNumEntries(), 1);
    EXPECT_EQ(second->GetPrototype(), plainBox.get());  // still there
  };
  g_tick = 20000;
  Cache().Update();
  EXPECT_TRUE(seen);
  EXPECT_EQ(Cache().GetNumEntries(), 1);
  EXPECT_EQ(Entries()[0], first);
  watched.onRelease = nullptr;
  Cache().Release(first);
  EXPECT_EQ(Cache().GetNumEntries(), 0);
}

TEST_F(PreviewCacheTest, AnEntryLosesItsEntitiesTenSecondsAfterItsLastDraw) {
  s_debug.SetRawBool(true);
  Cache().Update();  // the first call works and starts the count
  g_tick = 1;
  EPrototypeImageView& view = View(box.get());
  view.Draw();
  Cache().RenderPending();
  const EPreviewCacheEntry* entry = view.GetEntry();
  ASSERT_NE(entry->GetPreviewSet().GetMainEntity(), nullptr);
  g_tick = 10000;  // 9999 since the draw
  Cache().Update();
  EXPECT_NE(entry->GetPreviewSet().GetMainEntity(), nullptr);
  g_tick = 10500;  // within a second of the last update: nothing is looked at
  Cache().Update();
  g_tick = 11002;  // 11001 since the draw
  Cache().Update();
  EXPECT_EQ(entry->GetPreviewSet().GetMainEntity(), nullptr);
  EXPECT_EQ(entry->GetReferences(), 1);
  EXPECT_EQ(console.Count("Preview cache: Removed Box"), 1);
  // Drawn again, it is built again.
  view.Draw();
  Cache().RenderPending();
  EXPECT_NE(entry->GetPreviewSet().GetMainEntity(), nullptr);
  EXPECT_NE(entry->GetTarget(), nullptr);
}

TEST_F(PreviewCacheTest, UpdateCalledTwiceWithinASecondWorksOnce) {
  s_debug.SetRawBool(true);
  EPreviewCacheEntry* entry = Cache().Acquire(box.get());
  entry->SetWantsRender(true);
  Cache().RenderPending();
  g_tick = 20000;
  Cache().Update();
  EXPECT_EQ(entry->GetPreviewSet().GetMainEntity(), nullptr);
  // Built again without a draw: its last use stays far back.
  entry->SetWantsRender(true);
  Cache().RenderPending();
  g_tick = 20999;
  Cache().Update();
  EXPECT_NE(entry->GetPreviewSet().GetMainEntity(), nullptr);
  g_tick = 21000;
  Cache().Update();
  EXPECT_EQ(entry->GetPreviewSet().GetMainEntity(), nullptr);
  EXPECT_EQ(console.Count("Preview cache: Removed Box"), 2);
  Cache().Release(entry);
}

TEST_F(PreviewCacheTest, TheCameraTurnsOnceIn1296SecondsButNotForParticles) {
  struct Case {
    const char* name;
    EPrototype* prototype;
    uint32_t tick;
    float angle;
  };
  const Case kCases[] = {
      {"tick 0", box.get(), 0, 0.0f},
      {"tick 3240", box.get(), 3240, 1.5707964f},
      {"a full turn later", box.get(), 12960 + 3240, 1.5707964f},
      {"a particle prototype", particle.get(), 3240, 3.14159265f},
      {"a particle prototype later", particle.get(), 7777, 3.14159265f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(EPreviewCache::CameraAngle(c.tick, c.prototype->particle), c.angle, 1e-6f);
    g_renders.clear();
    g_tick = c.tick;
    EPreviewCacheEntry* entry = Cache().Acquire(c.prototype);
    entry->SetWantsRender(true);
    Cache().RenderPending();
    ASSERT_EQ(g_renders.size(), 1u);
    const OstVector_cl& eye = g_renders[0].camera;
    // Around (50000, 30000), at 45 degrees above the look-at point.
    const float dx = eye.x - 50000.0f, dy = eye.y - 30000.0f;
    EXPECT_NEAR(std::atan2(dy, dx), c.angle, 1e-3f);
    Cache().Release(entry);
  }
  // The box: a diagonal of sqrt(100^2 + 60^2 + 40^2), looked at half way up.
  g_renders.clear();
  g_tick = 0;
  EPreviewCacheEntry* entry = Cache().Acquire(box.get());
  entry->SetWantsRender(true);
  Cache().RenderPending();
  const float d = 1.7f * std::sqrt(100.0f * 100.0f + 60.0f * 60.0f + 40.0f * 40.0f);
  EXPECT_NEAR(g_renders[0].camera.x, 50000.0f + d * 0.70710677f, 1e-2f);
  EXPECT_NEAR(g_renders[0].camera.z, 20.0f + d * 0.70710677f, 1e-2f);
  // Looking at the middle: the forward column points from the eye there.
  const OstVector_cl forward = g_renders[0].rotation.GetColumn(0);
  EXPECT_NEAR(forward.x, -0.70710677f, 1e-4f);
  EXPECT_NEAR(forward.z, -0.70710677f, 1e-4f);
  Cache().Release(entry);
  // A set without size is seen from 1000 units.
  g_renders.clear();
  entry = Cache().Acquire(particle.get());
  entry->SetWantsRender(true);
  Cache().RenderPending();
  EXPECT_NEAR(g_renders[0].camera.x, 50000.0f - 1000.0f * 0.70710677f, 1e-2f);
  Cache().Release(entry);
}

TEST_F(PreviewCacheTest, ALargerTargetSizesTheSharedBufferAndAMissingOneIsLeftOut) {
  files->files[TargetPath(0)] = Tga(256, 256);
  files->files.erase(TargetPath(2));
  EPreviewCache& c = Cache();
  EXPECT_EQ(c.GetBufferSize(), 256u * 256u * 3u);
  EXPECT_FALSE(c.GetTarget(2).usable);
  EXPECT_EQ(console.Count("?Preview cache: no preview texture " +
                          std::string("base:/textures/previews/preview2_nos3tc.tga")),
            1);
  EPrototype* prototypes[] = {box.get(), plainBox.get(), wreck.get(), wheel.get()};
  for (EPrototype* p : prototypes) View(p).Draw();
  c.RenderPending();
  const std::vector<EPreviewCacheEntry*> entries = Entries();
  // Target 0 takes its whole picture in the buffer (the render writes every
  // byte); the entry in the missing target's place gets no picture.
  ASSERT_EQ(g_renders.size(), 3u);
  EXPECT_EQ(g_renders[0].width, 256);
  EXPECT_EQ(entries[0]->GetTarget(), &c.GetTarget(0));
  EXPECT_EQ(entries[2]->GetTarget(), nullptr);
  EXPECT_EQ(entries[3]->GetTarget(), &c.GetTarget(3));
}

TEST_F(PreviewCacheTest, TheViewDrawsTheShadedFaceAndFrameAndThePictureOnceRendered) {
  Cache();
  EPrototypeImageView& view = View(nullptr);
  EXPECT_EQ(view.GetColor(), 0xffd8e0e8u);
  view.Draw();
  // Without a prototype: the gradient and the frame, nothing else.
  const std::vector<xgui_test::DrawOp> gradients = renderer.Of("gradient");
  ASSERT_EQ(gradients.size(), 1u);
  EXPECT_EQ(gradients[0].c[0], 0xffeff7ffu);  // 232 + 32 is 9 above 255: all three lose 9
  EXPECT_EQ(gradients[0].c[2], 0xffb8c0c8u);
  EXPECT_EQ(gradients[0].x0, 10.0f);
  EXPECT_EQ(gradients[0].y1, 116.0f);
  const std::vector<xgui_test::DrawOp> frame = renderer.Of("line");
  ASSERT_EQ(frame.size(), 4u);
  for (const xgui_test::DrawOp& line : frame) EXPECT_EQ(line.c[0], 0xff000000u);
  EXPECT_EQ(renderer.ops.size(), 5u);
  EXPECT_EQ(Cache().GetNumEntries(), 0);
  EXPECT_FALSE(view.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 20, 30)));

  // With a prototype: wanted, but no picture until the cache renders it.
  view.SetPrototype(box.get());
  renderer.ops.clear();
  view.Draw();
  EXPECT_TRUE(renderer.Of("quad").empty());
  Cache().RenderPending();
  renderer.ops.clear();
  view.Draw();
  const std::vector<xgui_test::DrawOp> quads = renderer.Of("quad");
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].x0, 10.0f);
  EXPECT_EQ(quads[0].y0, 20.0f);
  EXPECT_EQ(quads[0].x1, 138.0f);
  EXPECT_EQ(quads[0].y1, 116.0f);
  EXPECT_EQ(quads[0].u0, 0.0f);
  EXPECT_EQ(quads[0].v0, 1.0f);
  EXPECT_EQ(quads[0].u1, 1.0f);
  EXPECT_EQ(quads[0].v1, 0.0f);
  EXPECT_EQ(quads[0].c[0], 0xffffffffu);
  std::vector<std::string> texturing;
  for (const xgui_test::DrawOp& op : renderer.ops) {
    if (op.what != "gradient" && op.what != "line") texturing.push_back(op.what);
  }
  const std::vector<std::string> expected = {
      "enable 1 off", "enable 0 on", "bind 0", "texturing off", "texturing on",
      "bind 0",       "active 0",    "quad",   "enable 0 off",  "texturing off"};
  EXPECT_EQ(texturing, expected);
}

TEST_F(PreviewCacheTest, SwitchingThePrototypeReleasesAtTheNextDrawAndNoneAtOnce) {
  Cache();
  EPrototypeImageView& view = View(box.get());
  view.Draw();
  EXPECT_EQ(Entries().size(), 1u);
  view.SetPrototype(wreck.get());
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0]->GetPrototype(), box.get());
  view.Draw();
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0]->GetPrototype(), wreck.get());
  view.SetPrototype(nullptr);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(view.GetEntry(), nullptr);
  // A view that is never drawn acquires nothing.
  View(box.get());
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
