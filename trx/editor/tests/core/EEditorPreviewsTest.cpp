// The editor main object's part in the prototype pictures: the preview
// image cache it owns and drives each frame, and its view flags as the
// preview sets read them.
#include "editor/core/EEditor.h"
#include "editor/preview/EPreviewCache.h"
#include "editor/preview/EPreviewViewFlags.h"
#include "editor_test/RunningEditor.h"
#include "gfx/engine/VVFileManager.h"
#include "ostra71/game/Ostra.h"
#include "world/prototypes/EPrototype.h"
#include "xgui/controls/XMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stands in for the clock that expires pictures. A test moves time by assigning a value, so expiry
// never depends on how long the test runs.
uint32_t g_tick = 0;
uint32_t FakeTick() {
  return g_tick;
}

int g_renders = 0;
// Replaces the real render call and ignores its arguments, so a test can tell how many pictures
// were rendered but not what they showed.
void CountRender(OstTextureManipulationData_t&, const OstVector_cl&, const OstMatrix3x3_cl&, float,
                 int) {
  ++g_renders;
}

class EditorPreviews : public editor_test::RunningEditorTest {
 protected:
  // The engine reads the preview tiles of the base data.
  void BeforeStart() override {
    // The fixture takes its own reference here and gives it back in TearDown, after the global
    // file object has stopped using this manager.
    gameFiles = new VVFileManager(nullptr);
    gameFiles->AddRef();
    gameFiles->SetDataDirectory(0, "base:");
    previousFiles = Ostra::File.GetManager();
    // Holds the earlier manager while it is swapped out, so it is still there when TearDown puts
    // it back.
    previousFiles->AddRef();
    Ostra::File.SetManager(gameFiles);
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    g_tick = 0;
    g_renders = 0;
    // The render call is static and outlives a single test, so the old one is kept for TearDown to
    // restore. The clock belongs to the cache, which can only be reached once the base SetUp has
    // made the editor.
    previous = EPreviewCache::SetRenderCall(&CountRender);
    ASSERT_NE(main->GetPreviewCache(), nullptr);
    main->GetPreviewCache()->SetClock(&FakeTick);
  }
  void TearDown() override {
    EPreviewCache::SetRenderCall(previous);
    RunningEditorTest::TearDown();
    // The managers are swapped back only after the base TearDown, so the editor's shutdown still
    // runs with the files it started with.
    Ostra::File.SetManager(previousFiles);
    previousFiles->Release();
    gameFiles->Release();
  }
  // The "&Hide/Show" item of the caption clicked.
  void ClickViewItem(const char* caption) {
    XMenu* menu = main->GetHideShowMenu();
    // The list ends at the first null item. Captions are compared whole, including the "&", and a
    // caption that isn't found fails the test without stopping it.
    for (int i = 0; menu->GetItem(i) != nullptr; ++i) {
      XMenuItem* item = menu->GetItem(i);
      if (std::string(item->GetCaption().GetText()) == caption) {
        main->OnEvent(XEvent(XN_CLICKED, item, 0, 0));
        return;
      }
    }
    ADD_FAILURE() << "no item " << caption;
  }

  EPreviewCache::RenderCall previous = nullptr;
  VVFileManager* gameFiles = nullptr;
  IVFileStreamManager* previousFiles = nullptr;
  EPrototype crate{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
};

TEST_F(EditorPreviews, TheEditorsCacheIsTheOneTheTilesFindWhileItExists) {
  EXPECT_EQ(EPreviewCache::Get(), main->GetPreviewCache());
  // Its five targets are the base data's tiles.
  for (int i = 0; i < EPreviewCache::kNumTargets; ++i)
    EXPECT_TRUE(main->GetPreviewCache()->GetTarget(i).usable) << i;
  // An entry still held by a tile goes with the cache.
  const int references = crate.GetRefCount();
  // The returned entry is deliberately not released. The count must rise by one here and fall back
  // when the editor, and the cache with it, is destroyed.
  main->GetPreviewCache()->Acquire(&crate);
  EXPECT_EQ(crate.GetRefCount(), references + 1);
  main.reset();
  EXPECT_EQ(EPreviewCache::Get(), nullptr);
  EXPECT_EQ(crate.GetRefCount(), references);
}

TEST_F(EditorPreviews, AFrameRendersTheWantedPicturesOnlyWhileTheDesktopShows) {
  EPreviewCache& cache = *main->GetPreviewCache();
  EPreviewCacheEntry* entry = cache.Acquire(&crate);
  entry->SetWantsRender(true);
  SetToolkitShown(false);
  main->Frame();
  EXPECT_EQ(g_renders, 0);
  // A hidden desktop postpones the request and does not drop it, which is why the next shown frame
  // renders without being asked again.
  EXPECT_TRUE(entry->WantsRender());
  SetToolkitShown(true);
  main->Frame();
  EXPECT_EQ(g_renders, 1);
  EXPECT_FALSE(entry->WantsRender());
  // With a single entry wanting a picture, the first target is the one handed out.
  EXPECT_EQ(entry->GetTarget(), &cache.GetTarget(0));
  EXPECT_EQ(entry->GetPreviewSet().GetPrototype(), &crate);
  cache.Release(entry);
}

TEST_F(EditorPreviews, EveryFrameExpiresTheUnusedPicturesAlsoWithTheDesktopHidden) {
  EPreviewCache& cache = *main->GetPreviewCache();
  EPreviewCacheEntry* entry = cache.Acquire(&crate);
  entry->SetWantsRender(true);
  main->Frame();
  ASSERT_EQ(entry->GetPreviewSet().GetPrototype(), &crate);
  SetToolkitShown(false);
  g_tick = 10000;
  main->Frame();
  EXPECT_EQ(entry->GetPreviewSet().GetPrototype(), &crate);
  // The picture was made at tick 0. It survives the frame at 10000 and is gone by the one at
  // 11001, with the desktop hidden both times.
  g_tick = 10001 + 1000;
  main->Frame();
  EXPECT_EQ(entry->GetPreviewSet().GetPrototype(), nullptr);
  EXPECT_EQ(entry->GetTarget(), nullptr);
  // Expiry takes the picture and its target, not the entry, which stays counted while it is still
  // acquired.
  EXPECT_EQ(cache.GetNumEntries(), 1);
  cache.Release(entry);
}

TEST_F(EditorPreviews, ThePreviewSetsReadTheEditorsViewFlags) {
  EXPECT_EQ(EPreviewViewFlags::Get(), main.get());
  EXPECT_EQ(EPreviewViewFlags::Current() & EPreviewViewFlags::kHideCeilings, 0u);
  ClickViewItem("Hide &Ceilings");
  EXPECT_EQ(EPreviewViewFlags::Current(), main->GetViewFlags());
  EXPECT_NE(EPreviewViewFlags::Current() & EPreviewViewFlags::kHideCeilings, 0u);
  // The click has changed the item's caption from "Hide" to "Show", so the way back must look for
  // the new text.
  ClickViewItem("Show &Ceilings");
  EXPECT_EQ(EPreviewViewFlags::Current() & EPreviewViewFlags::kHideCeilings, 0u);
  main.reset();
  EXPECT_EQ(EPreviewViewFlags::Get(), nullptr);
  // Without an editor the flags read as 0, so callers of Current need no check of their own.
  EXPECT_EQ(EPreviewViewFlags::Current(), 0u);
}

}  // namespace
