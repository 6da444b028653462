/*
 * Follows text from a draw call to the engine's masks. Drawing collects frames in the current
 * font's mask for the given order, and ClearAll commits them: the engine masks then show the new
 * frames, or hide when nothing was drawn since the last commit. So the tests read Collected before
 * a commit and EngineMask after it. Around that path they check clipping, rotation, link hit
 * tests, failed allocations, the mask source that lends and takes back surfaces, and the font
 * console commands.
 */
#include <cmath>

#include "TextFixture.h"
#include "baselib/console/BLCommand.h"
#include "baselib/core/BLError.h"
#include "baselib_test/AllocFailure.h"
#include "baselib_test/LogCapture.h"

namespace {

using text_test::TestFontTest;
using text_test::TexX;

class TextFrames : public TestFontTest {
 protected:
  // Draws with a clip rectangle from (0, 0) to (800, 600), large enough that the short texts here
  // are not cut.
  void Line(float x, float y, const char* text, int order = 0, float angle = 0) {
    tm_->DrawTextEx(TextPoint{x, y}, order, angle, TextPoint{0, 0}, TextPoint{800, 600}, text);
  }
};

TEST_F(TextFrames, AFrameRecordCarriesTheGlyphColourAndFlags) {
  tm_->SetColor(0x80112233u);
  tm_->SetColorTableEntry(7, 0xFF00FF00u);
  // The section sign with a number in brackets switches the colour inside the text: 7 takes that
  // table entry, and -1 goes back to the colour given to SetColor. Neither sequence yields a
  // frame, so three remain.
  Line(10, 20, "A\xA7(7)B\xA7(-1)C");
  const std::vector<OstMaskFrame_t> f = Collected(font_);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].texX, TexX('A'));
  EXPECT_EQ(f[0].texY, 0);
  EXPECT_EQ(f[0].texW1, 17);
  EXPECT_EQ(f[0].texH1, 33);
  EXPECT_FLOAT_EQ(f[0].screenX, 10.0f);
  EXPECT_FLOAT_EQ(f[0].screenY, 20.0f);
  EXPECT_FLOAT_EQ(f[0].screenW, 8.0f);
  EXPECT_FLOAT_EQ(f[0].screenH, 16.0f);
  EXPECT_EQ(f[0].flag0, 1);
  EXPECT_EQ(f[0].flag1, 1);
  EXPECT_EQ(f[0].zero0, 0);
  EXPECT_EQ(f[0].zero1, 0);
  EXPECT_FLOAT_EQ(f[0].rotation, 0.0f);
  EXPECT_EQ(f[0].argb, 0x80112233u);
  EXPECT_EQ(f[1].argb, 0xFF00FF00u);
  EXPECT_EQ(f[2].argb, 0x80112233u);
}

TEST_F(TextFrames, GlyphsAreCutAtTheClipRectangleWithTheirTextureScaled) {
  struct Case {
    const char* name;
    float x, y;
    struct {
      int texX, texY, texW1, texH1;
      float screenX, screenY, screenW, screenH;
    } expected;
  };
  // A glyph is 16 x 32 texels drawn at 8 x 16: two texels a pixel. The clip
  // rectangle is (100, 100) to (200, 200).
  const Case cases[] = {
      {"left", 96, 150, {TexX('A') + 8, 0, 9, 33, 100, 150, 4, 16}},
      {"top", 150, 92, {TexX('A'), 16, 17, 17, 150, 100, 8, 8}},
      {"right", 196, 150, {TexX('A'), 0, 9, 33, 196, 150, 4, 16}},
      {"bottom", 150, 196, {TexX('A'), 0, 17, 9, 150, 196, 8, 4}},
      {"inside", 150, 150, {TexX('A'), 0, 17, 33, 150, 150, 8, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last point is the clip rectangle's size, not its far corner.
    tm_->DrawTextEx(TextPoint{c.x, c.y}, 0, 0, TextPoint{100, 100}, TextPoint{100, 100}, "A");
    const std::vector<OstMaskFrame_t> f = Collected(font_);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].texX, c.expected.texX);
    EXPECT_EQ(f[0].texY, c.expected.texY);
    EXPECT_EQ(f[0].texW1, c.expected.texW1);
    EXPECT_EQ(f[0].texH1, c.expected.texH1);
    EXPECT_FLOAT_EQ(f[0].screenX, c.expected.screenX);
    EXPECT_FLOAT_EQ(f[0].screenY, c.expected.screenY);
    EXPECT_FLOAT_EQ(f[0].screenW, c.expected.screenW);
    EXPECT_FLOAT_EQ(f[0].screenH, c.expected.screenH);
    // Commits the frame so that the next case starts with nothing collected and finds just its
    // own.
    tm_->ClearAll();
  }
  // Wholly outside: nothing.
  tm_->DrawTextEx(TextPoint{300, 150}, 0, 0, TextPoint{100, 100}, TextPoint{100, 100}, "A");
  EXPECT_TRUE(Collected(font_).empty());
}

TEST_F(TextFrames, ARotatedTextTurnsEachCornerAboutThePosition) {
  Line(100, 50, "AB", 0, 90);
  const std::vector<OstMaskFrame_t> f = Collected(font_);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NEAR(f[0].screenX, 100.0f, 1e-4);
  EXPECT_NEAR(f[0].screenY, 50.0f, 1e-4);
  // The second glyph starts 8 pixels along the line: cos 90 * 8, sin 90 * 8.
  EXPECT_NEAR(f[1].screenX, 100.0f, 1e-4);
  // The glyph's offset turns with the line: y is 50 + 8 = 58 while x stays at 100.
  EXPECT_NEAR(f[1].screenY, 58.0f, 1e-4);
  EXPECT_FLOAT_EQ(f[1].rotation, 90.0f);
  EXPECT_FLOAT_EQ(f[1].screenW, 8.0f);
}

TEST_F(TextFrames, ABlockTurnsAboutItsPositionAndUsesTheScreenForAHugeNegativeClip) {
  Ostra::Renderer.SetScreenSize(640, 480);
  // The block turns by 180 degrees, so its text runs to the left from x 600. The space gets a
  // frame too, which makes "B" the third.
  tm_->DrawTextBlock("A B", 0, TextPoint{600, 10}, 30, TextPoint{0, 0}, TextPoint{-2e11f, -2e11f},
                     180);
  const std::vector<OstMaskFrame_t> f = Collected(font_);
  // The clip is the 640 x 480 screen: the block at 600 keeps its glyphs.
  ASSERT_EQ(f.size(), 3u);
  EXPECT_NEAR(f[2].screenX, 600.0f - 13.0f, 1e-3);  // "A " is 13 pixels
  EXPECT_NEAR(f[2].screenY, 10.0f, 1e-3);
  tm_->ClearAll();
  tm_->DrawTextBlock("A", 0, TextPoint{700, 10}, 30, TextPoint{0, 0}, TextPoint{-2e11f, -2e11f}, 0);
  EXPECT_TRUE(Collected(font_).empty());  // beyond the screen's 640
}

TEST_F(TextFrames, ACommitShowsTheFramesAndASecondCommitWithoutTextHidesThem) {
  // Each order has a mask of its own within the same font, so these two lines end up in two engine
  // masks.
  Line(0, 0, "AB", 3);
  Line(0, 0, "C", 4);
  tm_->ClearAll();
  OstScreenMask_cl* three = EngineMask(font_, 3);
  OstScreenMask_cl* four = EngineMask(font_, 4);
  ASSERT_NE(three, nullptr);
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(three->GetOrder(), 3);
  EXPECT_TRUE(three->IsVisible());
  ASSERT_EQ(three->GetFrames().size(), 2u);
  EXPECT_EQ(three->GetFrames()[1].texX, TexX('B'));
  EXPECT_EQ(four->GetFrames().size(), 1u);

  // No text was drawn since the last commit. The masks are emptied and hidden but not destroyed,
  // so the pointers taken above can still be read.
  tm_->ClearAll();
  EXPECT_FALSE(three->IsVisible());
  EXPECT_FALSE(four->IsVisible());
  EXPECT_TRUE(three->GetFrames().empty());
  EXPECT_TRUE(four->GetFrames().empty());
}

TEST_F(TextFrames, TextDrawnAfterACommitReplacesTheFrameAtTheNextCommit) {
  Line(0, 0, "A");
  tm_->ClearAll();
  OstScreenMask_cl* mask = EngineMask(font_);
  ASSERT_NE(mask, nullptr);
  Line(0, 0, "BC");
  // Until the commit the engine still shows the previous frame.
  ASSERT_EQ(mask->GetFrames().size(), 1u);
  EXPECT_EQ(mask->GetFrames()[0].texX, TexX('A'));
  tm_->ClearAll();
  EXPECT_EQ(EngineMask(font_), mask);  // the mask is reused
  ASSERT_EQ(mask->GetFrames().size(), 2u);
  EXPECT_EQ(mask->GetFrames()[0].texX, TexX('B'));
  EXPECT_TRUE(mask->IsVisible());
}

TEST_F(TextFrames, MasksAreBitmapsOfTheFontTextureGivenBackWithTheFont) {
  Line(0, 0, "A", 7);
  tm_->ClearAll();
  BitmapManager* bitmaps = BitmapManager::GetInstance();
  EXPECT_EQ(bitmaps->GetNumInUse(), 1);
  OstScreenMask_cl* mask = EngineMask(font_, 7);
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(mask->GetTexture(), nullptr);
  EXPECT_EQ(mask->GetLoadFlag(), 0);  // kind 1
  EXPECT_EQ(mask->GetTransparency(), 2);
  EXPECT_FLOAT_EQ(mask->GetAlpha(), 1.0f);
  EXPECT_TRUE(mask->GetFiltering());
  EXPECT_EQ(mask->GetOrder(), 7);

  // The font_ pointer is not used after this call, as its font is gone. The engine mask outlives
  // it, because its bitmap goes back to the bitmap manager's free ones.
  tm_->DeleteAllFonts();
  EXPECT_EQ(bitmaps->GetNumInUse(), 0);
  EXPECT_EQ(bitmaps->GetNumFree(), 1);
  EXPECT_FALSE(mask->IsVisible());
  TextFont* again = tm_->SetFont("base:Fonts/t");
  // The bitmap is taken when the text is drawn, not at the commit: there is no ClearAll before the
  // checks below. The order differs from the earlier 7, so a free bitmap can serve another order.
  Line(0, 0, "A", 2);
  EXPECT_EQ(bitmaps->GetNumFree(), 0);  // the same bitmap, not loaded again
  EXPECT_EQ(EngineMask(again, 2), mask);
}

TEST_F(TextFrames, AFontWithoutATextureKeepsItsFramesAndShowsNothing) {
  PutFont("bare", text_test::TestFontRecords());
  // SetFont makes this font current, so Line draws with it and not with font_. Only its .def was
  // written; the in-memory files have no picture for it.
  TextFont* bare = tm_->SetFont("base:Fonts/bare");
  Line(0, 0, "AB");
  EXPECT_EQ(Collected(bare).size(), 2u);
  tm_->ClearAll();
  EXPECT_EQ(EngineMask(bare), nullptr);
  EXPECT_EQ(BitmapManager::GetInstance()->GetNumInUse(), 0);
}

TEST_F(TextFrames, LinksAreFoundByLowestOrderAndForgottenAfterAHitTest) {
  tm_->SetLinkRecording(true);
  Line(10, 10, "\xA7{back}AA", 5);
  Line(10, 10, "\xA7{front}AA\xA7{}B", 3);
  Line(10, 10, "\xA7{never}A", TextManager::kNoHitOrder);
  // Each linked glyph has its own rectangle: two for "back", two for "front" and one for "never".
  // The order that cannot be hit is still recorded.
  ASSERT_EQ(tm_->GetLinkRects().size(), 5u);  // "B" is outside the link
  // "front" wins with order 3 against 5. The hit test empties the list, so the same point finds
  // nothing the second time.
  EXPECT_TRUE(tm_->HitTestLink(TextPoint{12, 12}) == u"front");
  EXPECT_TRUE(tm_->GetLinkRects().empty());
  EXPECT_TRUE(tm_->HitTestLink(TextPoint{12, 12}) == u"");

  Line(10, 10, "\xA7{a}A", 2);
  Line(10, 10, "\xA7{b}A", 2);
  EXPECT_TRUE(tm_->HitTestLink(TextPoint{18, 26}) ==
              u"a");  // the far corner counts; equal orders: the first
  // The rectangles of "a" and "b" are already forgotten, so only this one lies under the point,
  // and it must not be reported.
  Line(10, 10, "\xA7{never}A", TextManager::kNoHitOrder);
  EXPECT_TRUE(tm_->HitTestLink(TextPoint{12, 12}) == u"");

  tm_->SetLinkRecording(false);
  Line(10, 10, "\xA7{off}A", 1);
  EXPECT_TRUE(tm_->GetLinkRects().empty());
}

TEST_F(TextFrames, ABlockKeepsFourLinkNamesTheEmptyOneIncluded) {
  // The "x" before the first link takes the empty name's place. With "a", "b" and "c" that makes
  // four, so the glyph "D" is left without a rectangle.
  tm_->SetLinkRecording(true);
  tm_->DrawTextBlock("x\xA7{a}A\xA7{b}B\xA7{c}C\xA7{d}D", 0, TextPoint{0, 0}, 500, TextPoint{0, 0},
                     TextPoint{800, 600}, 0);
  std::vector<std::u16string> names;
  for (const TextLinkRect& r : tm_->GetLinkRects()) names.emplace_back(r.name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"a", u"b", u"c"}));  // "d" finds no room
}

TEST_F(TextFrames, AFailedMaskAllocationIsReportedAndDrawsNothing) {
  test_support::LogCapture log;
  {
    test_support::ScopedAllocFailure failure(sizeof(TextMask));
    Line(0, 0, "A");
    // Shows that the failure was really used up while drawing; otherwise the test could pass
    // without reaching the mask's allocation.
    EXPECT_FALSE(failure.Pending());
  }
  EXPECT_NE(log.Text().find("Out of memory"), std::string::npos);
  EXPECT_FALSE(font_->HasMasks());
  // The failure leaves the font usable: the next draw makes its mask after all.
  Line(0, 0, "A");
  EXPECT_EQ(Collected(font_).size(), 1u);
}

TEST_F(TextFrames, AFailedFontAllocationIsReportedAndLeavesNoFont) {
  test_support::LogCapture log;
  {
    test_support::ScopedAllocFailure failure(sizeof(TextFont));
    EXPECT_EQ(tm_->SetFont("base:Fonts/other"), nullptr);
  }
  EXPECT_NE(log.Text().find("Out of memory"), std::string::npos);
  // The failed call also drops the current font, although the fixture's "base:Fonts/t" is still in
  // the list.
  EXPECT_EQ(tm_->GetFont(), nullptr);
  EXPECT_EQ(tm_->GetFonts().size(), 1u);
}

// Records what the manager asks of its mask source, over engine masks.
class RecordingSource final : public TextMaskSource {
 public:
  TextMaskSurface* Acquire(const char* name) override {
    acquired.emplace_back(name);
    return GetDefaultTextMaskSource().Acquire(name);
  }
  void Release(TextMaskSurface* surface) override {
    ++released;
    GetDefaultTextMaskSource().Release(surface);
  }
  // Only noted, not passed on to the default source, unlike Acquire and Release.
  void Precache(const char* name) override { precached.emplace_back(name); }
  std::vector<std::string> acquired, precached;
  int released = 0;
};

TEST_F(TextFrames, PrecachedFontsLoseTheirFreeMasksWhenUncached) {
  RecordingSource source;
  tm_->SetMaskSource(&source);
  // The command also makes the font current, which is why GetFont returns it below.
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("PrecacheFont base:Fonts/default"));
  EXPECT_EQ(source.precached, std::vector<std::string>{"base:Fonts/default"});
  TextFont* def = tm_->GetFont();
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(def->IsPrecached());
  Line(0, 0, "A", 1);
  tm_->SetFont("base:Fonts/t");
  Line(0, 0, "A", 1);
  tm_->ClearAll();
  // The first commit shows the frames; the second finds no new text and frees the masks.
  // UncacheFonts is checked on free masks, so both commits are needed.
  tm_->ClearAll();  // both masks are free now
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("UncacheFonts"));
  EXPECT_FALSE(def->HasMasks());
  EXPECT_FALSE(def->IsPrecached());
  EXPECT_EQ(font_->GetFreeMasks().size(), 1u);  // not precached: kept
  EXPECT_EQ(source.released, 1);
  // A font with masks is not precached again.
  tm_->PrecacheFont("base:Fonts/t");
  EXPECT_EQ(source.precached.size(), 1u);
  // Gives back the one mask still held, that of "base:Fonts/t", which brings the count from 1 to
  // 2.
  tm_->DeleteAllFonts();
  EXPECT_EQ(source.released, 2);
  EXPECT_EQ(tm_->GetFont(), nullptr);
  // The source lives on this test's stack, while the manager lasts until TearDown. It must be
  // detached here, after the fonts have released their surfaces through it, or the manager would
  // keep a dangling pointer.
  tm_->SetMaskSource(nullptr);
}

TEST_F(TextFrames, TheFontCommandsPrintTheirUsageToTheConsoleOnly) {
  test_support::LogCapture log;
  struct Case {
    const char* line;
    const char* usage;
  };
  const Case cases[] = {
      {"PrecacheFont", "?Usage: PrecacheFont [FontName]"},
      {"PrecacheFont a b", "?Usage: PrecacheFont [FontName]"},
      {"UncacheFonts now", "?Usage: UncacheFonts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The first two cases print the same usage line, so without clearing the second would count 2.
    text_test::ConsoleLines().clear();
    EXPECT_FALSE(BLCommandRegistry::GetInstance()->Execute(c.line));
    EXPECT_EQ(CountLines(c.usage), 1);
    EXPECT_EQ(log.Text().find(c.usage), std::string::npos);
  }
}

}  // namespace
