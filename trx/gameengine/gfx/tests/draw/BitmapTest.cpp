/*
 * Tests the bitmap manager and its bitmaps against the draw fixture's engine and in-memory image
 * files. Most cases fetch a bitmap by name, kind and transparency type, change or release it, and
 * then compare the manager's three counts (in use, free, precached) or the state of the engine
 * mask behind the bitmap. Others cover reloading, failed allocation, program exit and the console
 * commands. Reference counts matter throughout: a bitmap comes from GetBitmap without a reference,
 * so a test must call AddRef before Release.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "baselib/console/BLCommand.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"
#include "draw/DrawFixture.h"
#include "gfx/draw/Bitmap.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/texture/OstTextureManager.h"

namespace {

// Each test starts with the same three images in different sizes, so a size read back also tells
// which file was loaded.
class Bitmaps : public draw_test::DrawTest {
 protected:
  void SetUp() override {
    // The files are registered before the base SetUp runs, so they are in place when the engine
    // starts.
    files->files["logo.dds"] = draw_test::Dds24(16, 8);
    files->files["logo.tga"] = draw_test::Tga24(4, 2);
    files->files["Textures/panel.tga"] = draw_test::Tga24(32, 16);
    DrawTest::SetUp();
  }
  void TearDown() override {
    // The manager goes before the base class tears down, while the engine its masks belong to
    // still exists; this also gives the next test an empty manager.
    BitmapManager::DestroyInstance();
    DrawTest::TearDown();
  }
  static BitmapManager& Manager() { return *BitmapManager::GetInstance(); }
  // Gives an empty name when there is no mask or no texture, so a failed load shows as a mismatch,
  // not a crash.
  static std::string TextureOf(const Bitmap* b) {
    const OstScreenMask_cl* m = b->GetMask();
    return m && m->GetTexture() ? m->GetTexture()->GetName() : "";
  }
};

TEST_F(Bitmaps, ANameWithoutADotLoadsTheDdsFileAndANameWithOneLoadsAsItIs) {
  struct Case {
    const char* name;
    const char* file;
  };
  constexpr Case kCases[] = {{"logo", "logo.dds"}, {"logo.tga", "logo.tga"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bitmap* b = Manager().GetBitmap(c.name, Bitmap::kKindPlain, OST_MASK_ALPHA);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TextureOf(b), c.file);
  }
  EXPECT_EQ(Manager().GetBitmap("missing", Bitmap::kKindPlain, OST_MASK_ALPHA), nullptr);
  // The failed request for "missing" must leave no entry behind, so the count is that of the two
  // loaded cases.
  EXPECT_EQ(Manager().GetNumInUse(), 2);
}

TEST_F(Bitmaps, KindsChooseTheEngineLoadFlagAndOtherKindsDoNotLoad) {
  // The same file is asked for twice; differing kinds must give separate bitmaps, which the count
  // of 2 at the end confirms. Kind 2 is refused and adds nothing.
  Bitmap* kind0 = Manager().GetBitmap("logo", 0, OST_MASK_ALPHA);
  Bitmap* kind1 = Manager().GetBitmap("logo", 1, OST_MASK_ALPHA);
  ASSERT_NE(kind0, nullptr);
  ASSERT_NE(kind1, nullptr);
  EXPECT_EQ(kind0->GetMask()->GetLoadFlag(), 1);
  EXPECT_EQ(kind1->GetMask()->GetLoadFlag(), 0);
  EXPECT_EQ(Manager().GetBitmap("logo", 2, OST_MASK_ALPHA), nullptr);
  EXPECT_EQ(Manager().GetNumInUse(), 2);
}

TEST_F(Bitmaps, TheFirstLoadTakesTheTextureSizeAsTargetSizeAndRange) {
  Bitmap* b = Manager().GetBitmap("Textures/panel.tga", 1, OST_MASK_ALPHA);
  ASSERT_NE(b, nullptr);
  // The starting values differ from the expected ones, so a getter that writes nothing makes the
  // test fail.
  float w = 0, h = 0, x1 = -1, y1 = -1, x2 = 0, y2 = 0;
  b->GetTargetSize(w, h);
  b->GetTextureRange(x1, y1, x2, y2);
  EXPECT_EQ(w, 32.0f);
  EXPECT_EQ(h, 16.0f);
  EXPECT_EQ(x1, 0.0f);
  EXPECT_EQ(y1, 0.0f);
  EXPECT_EQ(x2, 32.0f);
  EXPECT_EQ(y2, 16.0f);
  EXPECT_FALSE(b->IsVisible());  // bitmaps start hidden
  EXPECT_EQ(b->GetTransparency(), OST_MASK_ALPHA);
  EXPECT_EQ(b->GetAlpha(), 1.0f);
}

TEST_F(Bitmaps, AReleasedBitmapComesBackUnreloadedForTheSameNameKindAndType) {
  Bitmap* b = Manager().GetBitmap("Textures/panel.tga", 1, OST_MASK_ALPHA);
  ASSERT_NE(b, nullptr);
  const OstScreenMask_cl* mask = b->GetMask();
  // This is the sole reference, so the Release below drops the count to 0 and moves the bitmap to
  // the free list.
  b->AddRef();
  b->SetVis(true);
  b->SetOrder(-40);
  EXPECT_EQ(b->Release(), 0);
  EXPECT_EQ(Manager().GetNumInUse(), 0);
  EXPECT_EQ(Manager().GetNumFree(), 1);
  EXPECT_FALSE(mask->IsVisible());  // released bitmaps are hidden

  // The different spelling shows that names are matched without regard to case.
  Bitmap* again = Manager().GetBitmap("TEXTURES/Panel.TGA", 1, OST_MASK_ALPHA);
  EXPECT_EQ(again, b);
  EXPECT_EQ(again->GetMask(), mask);  // the same engine mask: not loaded again
  // A reused bitmap keeps the settings of its last user, so whoever gets one must set what it
  // needs.
  EXPECT_EQ(again->GetOrder(), -40);
  EXPECT_EQ(Manager().GetNumFree(), 0);
  EXPECT_EQ(Manager().GetNumInUse(), 1);

  // Released again, it is not handed out for another type or kind.
  again->AddRef();
  again->Release();
  // The free bitmap matches in name and kind but not in type here, and in name and type but not in
  // kind below. Both requests make new bitmaps, so one stays free and two are in use.
  Bitmap* additive = Manager().GetBitmap("Textures/panel.tga", 1, OST_MASK_ADDITIVE);
  ASSERT_NE(additive, nullptr);
  EXPECT_NE(additive, b);
  EXPECT_EQ(additive->GetTransparency(), OST_MASK_ADDITIVE);
  Bitmap* kind0 = Manager().GetBitmap("Textures/panel.tga", 0, OST_MASK_ALPHA);
  EXPECT_NE(kind0, b);
  EXPECT_EQ(Manager().GetNumFree(), 1);
  EXPECT_EQ(Manager().GetNumInUse(), 2);
}

TEST_F(Bitmaps, ABitmapStillReferencedOrNotInUseIsNotReleased) {
  Bitmap* b = Manager().GetBitmap("logo", 1, OST_MASK_ALPHA);
  ASSERT_NE(b, nullptr);
  b->AddRef();
  b->AddRef();
  // Release returns the references left: 2 - 1 = 1, so the bitmap stays in use.
  EXPECT_EQ(b->Release(), 1);
  // Handing it back directly must be ignored while a reference remains.
  Manager().ReleaseBitmap(b);  // one reference left
  EXPECT_EQ(Manager().GetNumInUse(), 1);
  b->Release();
  EXPECT_EQ(Manager().GetNumFree(), 1);
  // A second hand-back of a free bitmap must not list it twice (it would be
  // deleted twice).
  Manager().ReleaseBitmap(b);
  EXPECT_EQ(Manager().GetNumFree(), 1);
}

TEST_F(Bitmaps, EveryPropertySetBeforeAReloadIsOnTheNewEngineMask) {
  // Each property gets a value that differs from its default, so one forgotten in the reload shows
  // up below.
  Bitmap* b = Manager().GetBitmap("Textures/panel.tga", 1, OST_MASK_ALPHA);
  ASSERT_NE(b, nullptr);
  OstMaskFrame_t glyphs[2] = {};
  glyphs[0].texX = 3, glyphs[0].screenX = 10, glyphs[0].argb = 0xFF00FF00u;
  glyphs[1].texX = 7, glyphs[1].screenX = 20, glyphs[1].argb = 0x80FFFFFFu;
  // Each list entry is a count with a pointer. The counts 1, 0 and 1 make two frames in total, and
  // the entry with 0 adds none even though its pointer is valid.
  OstMaskFrameList_t list[3] = {{1, &glyphs[0]}, {0, &glyphs[1]}, {1, &glyphs[1]}};
  b->SetTransparency(OST_MASK_ADDITIVE, 0.25f);
  b->SetModulationColor(10, 20, 30);
  b->SetWrapping(true, false);
  b->SetTargetSize(64, 48);
  b->SetTextureRange(1, 2, 30, 14);
  b->SetPos(100, 200, 0.5f);
  b->SetPos(110, 210);  // keeps z
  b->SetRotationAngle(45);
  b->SetVis(true);
  b->SetOrder(-7);
  b->SetFiltering(false);
  b->SetFrames(list, 3);
  glyphs[0].texX = 99;  // the bitmap keeps its own copy
  // The creation number is compared instead of the pointer, because a new mask could be placed at
  // the address of the old one.
  const uint64_t maskBefore = b->GetMask()->GetCreationNumber();
  // A released bitmap does not survive the reload.
  Bitmap* spare = Manager().GetBitmap("logo", 1, OST_MASK_ALPHA);
  ASSERT_NE(spare, nullptr);
  spare->AddRef();
  spare->Release();

  Manager().ReloadAll();

  EXPECT_EQ(Manager().GetNumFree(), 0);
  const OstScreenMask_cl* m = b->GetMask();
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->GetCreationNumber(), maskBefore);  // a new engine mask
  EXPECT_EQ(TextureOf(b), "Textures/panel.tga");
  EXPECT_EQ(m->GetTransparency(), OST_MASK_ADDITIVE);
  EXPECT_EQ(m->GetAlpha(), 0.25f);
  uint8_t r = 0, g = 0, bl = 0;
  m->GetModulationColor(r, g, bl);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(bl, 30);
  bool u = false, v = true;
  m->GetWrapping(u, v);
  EXPECT_TRUE(u);
  EXPECT_FALSE(v);
  float w = 0, h = 0;
  m->GetTargetSize(w, h);
  EXPECT_EQ(w, 64.0f);
  EXPECT_EQ(h, 48.0f);
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  m->GetTextureRange(x1, y1, x2, y2);
  EXPECT_EQ(x1, 1.0f);
  EXPECT_EQ(y1, 2.0f);
  EXPECT_EQ(x2, 30.0f);
  EXPECT_EQ(y2, 14.0f);
  float x = 0, y = 0;
  m->GetPos(x, y);
  EXPECT_EQ(x, 110.0f);
  EXPECT_EQ(y, 210.0f);
  EXPECT_EQ(m->GetZVal(), 0.5f);
  EXPECT_EQ(m->GetRotationAngle(), 45.0f);
  EXPECT_TRUE(m->IsVisible());
  EXPECT_EQ(m->GetOrder(), -7);
  EXPECT_FALSE(m->GetFiltering());
  // An assertion that stops the test, since the lines below index into the frames.
  ASSERT_EQ(m->GetFrames().size(), 2u);
  // Still 3, not the 99 written into the caller's array after SetFrames.
  EXPECT_EQ(m->GetFrames()[0].texX, 3);
  EXPECT_EQ(m->GetFrames()[1].texX, 7);
  EXPECT_EQ(m->GetFrames()[1].argb, 0x80FFFFFFu);

  // Deleting the frames survives a reload as well.
  b->DeleteFrames();
  // A second reload would bring the frames back if the bitmap had cleared them on the mask but
  // kept its own copy.
  Manager().ReloadAll();
  EXPECT_TRUE(b->GetMask()->GetFrames().empty());
}

TEST_F(Bitmaps, SetColorSetsAlphaBlendWithTheAlphaByteAndTheModulation) {
  // Starts as additive, so the change to alpha blending can be seen.
  Bitmap* b = Manager().GetBitmap("logo", 1, OST_MASK_ADDITIVE);
  ASSERT_NE(b, nullptr);
  b->SetColor(1, 2, 3, 255);
  EXPECT_EQ(b->GetTransparency(), OST_MASK_ALPHA);
  EXPECT_NEAR(b->GetAlpha(), 1.0f, 1e-6);
  uint8_t r = 0, g = 0, bl = 0;
  b->GetModulationColor(r, g, bl);
  EXPECT_EQ(r + g + bl, 6);
  // The alpha byte is scaled by 255: 51 / 255 = 0.2.
  b->SetColor(0, 0, 0, 51);
  EXPECT_NEAR(b->GetAlpha(), 0.2f, 1e-6);
}

TEST_F(Bitmaps, AForcedSizeIsReportedInPlaceOfTheTextureSize) {
  Bitmap* b = Manager().GetBitmap("Textures/panel.tga", 1, OST_MASK_ALPHA);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetWidth(), 32);
  EXPECT_EQ(b->GetHeight(), 16);
  // A size that is not positive forces nothing on that axis: -1 leaves the height at 16 here, and
  // 0 brings the width back to 32 below.
  b->SetForcedSize(100, -1);
  EXPECT_EQ(b->GetWidth(), 100);
  EXPECT_EQ(b->GetHeight(), 16);
  b->SetForcedSize(0, 7);
  int w = 0, h = 0;
  b->GetSize(w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 7);
  int tw = 0, th = 0;
  // The true texture size stays available whatever is forced.
  b->GetTextureSize(tw, th);
  EXPECT_EQ(tw, 32);
  EXPECT_EQ(th, 16);
}

TEST_F(Bitmaps, TheImageSizeIsTheTextureSizeUntilSetAndSurvivesALoad) {
  Bitmap* b = Manager().GetBitmap("Textures/panel.tga", 1, OST_MASK_ALPHA);
  ASSERT_NE(b, nullptr);
  float w = 0, h = 0;
  b->GetImageSize(w, h);
  EXPECT_EQ(w, 32.0f);
  EXPECT_EQ(h, 16.0f);
  // The image size is separate from the texture size: it may be fractional, a new Load keeps it,
  // and GetWidth still answers 32.
  b->SetImageSize(64.5f, 8.0f);
  ASSERT_EQ(b->Load(), 1);
  b->GetImageSize(w, h);
  EXPECT_EQ(w, 64.5f);
  EXPECT_EQ(h, 8.0f);
  EXPECT_EQ(b->GetWidth(), 32);
}

TEST_F(Bitmaps, PrecachedBitmapsAreKindOneAndGoWithUncache) {
  Manager().PrecacheBitmap("logo");
  // A name that does not load must not be counted as precached.
  Manager().PrecacheBitmap("missing");
  EXPECT_EQ(Manager().GetNumPrecached(), 1);
  Manager().UncacheBitmaps();
  EXPECT_EQ(Manager().GetNumPrecached(), 0);
}

TEST_F(Bitmaps, ReleaseAllLeavesNoMaskHoldingATexture) {
  // One bitmap in each state, in use, free and precached, so ReleaseAll has to empty the three
  // lists.
  Bitmap* inUse = Manager().GetBitmap("Textures/panel.tga", 1, OST_MASK_ALPHA);
  ASSERT_NE(inUse, nullptr);
  Bitmap* spare = Manager().GetBitmap("logo.tga", 0, OST_MASK_ALPHA);
  ASSERT_NE(spare, nullptr);
  spare->AddRef();
  spare->Release();
  Manager().PrecacheBitmap("logo");
  OstTextureManipulationData_t record;
  // Proves that the lookup finds a texture while a mask holds it; without this the failures
  // expected below would prove nothing.
  ASSERT_TRUE(Ostra::TextureManager.GetColorMapDataByTextureName("Textures/panel.tga", record));

  Manager().ReleaseAll();

  // The counts are summed, which is enough because none of them can be negative.
  EXPECT_EQ(Manager().GetNumInUse() + Manager().GetNumPrecached() + Manager().GetNumFree(), 0);
  // The textures go with their last mask.
  for (const char* name : {"Textures/panel.tga", "logo.tga", "logo.dds"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Ostra::TextureManager.GetColorMapDataByTextureName(name, record));
  }
}

// A program that ends without emptying the bitmap manager leaves its
// bitmaps to the manager's static guard, which runs after the engine's own
// statics are gone: releasing their textures then must not call into the
// engine's back end or its texture table.
TEST_F(Bitmaps, BitmapsStillHeldAtExitGoWithoutTheEngine) {
  // In this style the child process runs the test program afresh instead of continuing from a
  // fork. std::exit then runs the static destructors, which is the stage under test; a crash there
  // would change the exit code.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Manager().GetBitmap("logo", Bitmap::kKindPlain, OST_MASK_ALPHA);
        Manager().GetBitmap("logo.tga", Bitmap::kKindPlain, OST_MASK_ALPHA);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Bitmaps, AFailedAllocationIsReportedWithTheManagersSource) {
  test_support::LogCapture log;
  {
    // Makes allocations of a Bitmap's size fail. The inner block ends this before the log is
    // examined, so the checks themselves can allocate.
    test_support::ScopedAllocFailure failure(sizeof(Bitmap));
    EXPECT_EQ(Manager().GetBitmap("logo", 1, OST_MASK_ALPHA), nullptr);
  }
  EXPECT_NE(log.Text().find("Out of memory"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("BitmapManager"), std::string::npos) << log.Text();
  // The failed bitmap must not leave a null entry in the list.
  EXPECT_EQ(Manager().GetNumInUse(), 0);
}

TEST_F(Bitmaps, TheCommandsPrintTheirUsageToTheConsoleOnlyAndFail) {
  test_support::LogCapture log;
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  struct Case {
    const char* line;
    const char* usage;  // null: the command runs
  };
  constexpr Case kCases[] = {
      {"precachebitmap", "?Usage: precachebitmap [bitmapname]"},
      {"precachebitmap a b", "?Usage: precachebitmap [bitmapname]"},
      {"uncachebitmaps now", "?Usage: uncachebitmaps"},
      {"precachebitmap logo", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // Cleared for each case, so the count of 1 below belongs to this command alone.
    console.lines.clear();
    // Execute must succeed exactly for the case without a usage text.
    EXPECT_EQ(commands->Execute(c.line), c.usage == nullptr);
    if (c.usage) {
      EXPECT_EQ(console.Count(c.usage), 1);
    }
  }
  EXPECT_EQ(log.Text().find("Usage"), std::string::npos);  // the console only
  // The three rejected lines precached nothing; the one valid command accounts for the single
  // entry.
  EXPECT_EQ(Manager().GetNumPrecached(), 1);
  EXPECT_TRUE(commands->Execute("uncachebitmaps"));
  EXPECT_EQ(Manager().GetNumPrecached(), 0);
}

}  // namespace
