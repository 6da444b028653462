// Placement: the UI space on the screen, rotation, clipping with the texels
// of what is left, alignment, and the point test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Gui/element/UIPlacement.h"
#include "gui_test/GuiFixture.h"

namespace {

using gui_test::TestContainer;
using gui_test::TestElement;

class Placement : public gui_test::GuiTest {
 protected:
  // The bitmap manager takes its pictures from this list, so the entry must be there before White
  // is called. The name has to be the same in both.
  void SetUp() override {
    GuiTest::SetUp();
    pictures->files["UI/Game/white4x4.dds"] = gfx_test::Dds24(4, 4, 255);
  }
  // Asks for the 4 by 4 test picture. The result can be null, so callers check it before use.
  Bitmap* White() {
    return BitmapManager::GetInstance()->GetBitmap("UI/Game/white4x4.dds", Bitmap::kKindPlain, 2);
  }
};

TEST_F(Placement, UIUnitsScaleToTheScreenSize) {
  // The UI space is 1024 by 768 whatever the screen. At 1600 by 1200 both factors are 1.5625, so
  // 512 becomes 800 and 384 becomes 600, and back again.
  baselib_test::ConsoleVarScope w(r_xres, 1600), h(r_yres, 1200);
  EXPECT_FLOAT_EQ(UIToScreenX(512), 800);
  EXPECT_FLOAT_EQ(UIToScreenY(384), 600);
  EXPECT_FLOAT_EQ(UIFromScreenX(800), 512);
  EXPECT_FLOAT_EQ(UIFromScreenY(600), 384);
}

TEST_F(Placement, RotationTurnsThePointBackBeforeTheRectangleTest) {
  UIPlacement p;
  p.SetPivot(100, 100);
  p.SetRect(0, 0, 50, 10);
  // At 90 degrees a local point (x, y) lands at pivot x + y, pivot y - x: (10, 5) goes to (105,
  // 90). The rectangle of 50 by 10 then covers x 100 to 110 and y 50 to 100 on the screen. The
  // comparisons allow a small error for the sine and cosine.
  p.SetRotation(90);
  float x = 10, y = 5;
  p.TransformPoint(x, y);
  EXPECT_NEAR(x, 105, 1e-3);
  EXPECT_NEAR(y, 90, 1e-3);
  p.InverseTransformPoint(x, y);
  EXPECT_NEAR(x, 10, 1e-3);
  EXPECT_NEAR(y, 5, 1e-3);
  EXPECT_TRUE(p.Contains(105, 90));
  EXPECT_FALSE(p.Contains(110, 105));  // inside the unrotated rectangle only
  p.SetRotation(0);
  EXPECT_TRUE(p.Contains(110, 105));
  EXPECT_FALSE(p.Contains(150, 105));  // half-open: the right edge is outside
  EXPECT_TRUE(p.Contains(100, 100));
}

TEST_F(Placement, CombineAddsPivotsClipsRectanglesAndModulatesColours) {
  UIPlacement parent;
  parent.SetPivot(10, 20);
  parent.SetRect(0, 0, 100, 50);
  parent.SetColor(BLColor(255, 128, 0, 255));
  UIPlacement child;
  child.SetPivot(60, 30);
  child.SetRect(-10, 0, 100, 100);
  child.SetColor(BLColor(128, 255, 255, 128));
  // The bounds are made non-empty beforehand, so the zero size found after Combine shows that it
  // resets them.
  child.ExtendBounds(0, 0, 5, 5);
  // The pivots add up to (70, 50), which puts the child at x 60 to 160 and y 50 to 150. The parent
  // covers 10 to 110 and 20 to 70, and the overlap is what remains. Colours multiply per channel
  // over 255, so 255 with 128 gives 128 and anything with 0 gives 0.
  child.Combine(parent);
  EXPECT_FLOAT_EQ(child.GetPivotX(), 70);
  EXPECT_FLOAT_EQ(child.GetPivotY(), 50);
  EXPECT_FLOAT_EQ(child.GetLeft(), -10);
  EXPECT_FLOAT_EQ(child.GetTop(), 0);
  EXPECT_FLOAT_EQ(child.GetWidth(), 50);   // 60 .. 110
  EXPECT_FLOAT_EQ(child.GetHeight(), 20);  // 50 .. 70
  EXPECT_EQ(child.GetColor(), BLColor(128, 128, 0, 128));
  // Starting at -1 makes a call that writes nothing show up as a failure.
  float w = -1, h = -1;
  child.GetBoundsSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);

  // This one covers x 500 to 510, to which the parent's pivot adds 10, and so lies wholly to the
  // right of the parent's edge at 110.
  UIPlacement outside;
  outside.SetPivot(500, 0);
  outside.SetRect(0, 0, 10, 10);
  outside.Combine(parent);
  EXPECT_TRUE(outside.IsEmpty());
}

TEST_F(Placement, AClippedChildShowsTheTexelsOfItsVisiblePartUnsqueezed) {
  TestContainer parent;
  parent.SetRect(0, 0, 100, 100);
  TestElement* half = new TestElement;
  half->SetPos(50, 0);
  half->SetRect(0, 0, 100, 50);
  TestElement* out = new TestElement;
  out->SetPos(200, 0);
  out->SetRect(0, 0, 100, 50);
  parent.AddChild(half);
  parent.AddChild(out);
  Bitmap* a = White();
  ASSERT_NE(a, nullptr);
  a->SetImageSize(100, 50);  // the texture covers the element once
  half->SetBitmap(a);
  Bitmap* b = BitmapManager::GetInstance()->GetBitmap("UI/Game/white4x4.dds", 1, 2);
  // One picture serves two separate bitmaps, so the image size and visibility of one do not touch
  // the other.
  ASSERT_NE(b, a);
  b->SetImageSize(100, 50);
  out->SetBitmap(b);
  // Shown beforehand, so that the draw has to hide it; a draw that merely skipped the clipped
  // element would leave it visible.
  b->SetVis(true);

  UIPlacement root;
  root.SetRect(-1000, -1000, 3024, 2768);
  // Two children take two orders, 5 and 6, and 7 is the next free one. The child that is wholly
  // clipped still uses up its order, so the numbering does not depend on what is visible.
  EXPECT_EQ(parent.Draw(root, 5), 7);
  float x = 0, y = 0, w = 0, h = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  a->GetPos(x, y);
  a->GetTargetSize(w, h);
  a->GetTextureRange(u0, v0, u1, v1);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FLOAT_EQ(x, 50);
  EXPECT_FLOAT_EQ(y, 0);
  // The element reaches from x 50 to 150 and the parent ends at 100, so half of it is left. The
  // range shrinks along with it, from 4 texels to 2, and the picture is cut rather than squeezed.
  EXPECT_FLOAT_EQ(w, 50);
  EXPECT_FLOAT_EQ(h, 50);
  // Half the width of the texture over half the width of the element.
  EXPECT_FLOAT_EQ(u0, 0);
  EXPECT_FLOAT_EQ(u1, 2);
  EXPECT_FLOAT_EQ(v0, 0);
  EXPECT_FLOAT_EQ(v1, 4);
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  half->last.GetBounds(minX, minY, maxX, maxY);
  EXPECT_FLOAT_EQ(minX, 50);  // the text's extent may reach further
  EXPECT_FLOAT_EQ(minY, 0);

  EXPECT_FALSE(b->IsVisible());
  out->last.GetBoundsSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST_F(Placement, ATextureAtItsOwnSizeShowsOneTexelPerUnit) {
  Bitmap* a = White();
  ASSERT_NE(a, nullptr);
  UIPlacement p;
  p.SetRect(0, 0, 100, 100);
  // No image size is set here, so an area of 2 by 3 units shows 2 by 3 texels of the 4 by 4
  // picture.
  p.DrawMask(a, 10, 10, 2, 3, BLColor(255, 255, 255, 255), false);
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  a->GetTextureRange(u0, v0, u1, v1);
  EXPECT_FLOAT_EQ(u1 - u0, 2);
  EXPECT_FLOAT_EQ(v1 - v0, 3);
}

TEST_F(Placement, NothingIsShownForAnEmptyAreaOrImage) {
  // An image of width 0 would mean a division by zero when the texels are worked out, and an
  // element of width 0 has nothing to show. Both must hide the bitmap, which is made visible
  // first, and leave the bounds empty.
  struct Case {
    const char* what;
    float width, imageWidth;
  } cases[] = {{"element of width 0", 0, 4}, {"image of width 0", 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap* a = White();
    ASSERT_NE(a, nullptr);
    a->SetImageSize(c.imageWidth, 4);
    a->SetVis(true);
    UIPlacement p;
    p.SetRect(0, 0, 100, 100);
    p.DrawMask(a, 0, 0, c.width, 10, BLColor(255, 255, 255, 255), false);
    EXPECT_FALSE(a->IsVisible());
    float w = -1, h = -1;
    p.GetBoundsSize(w, h);
    EXPECT_EQ(w, 0);
  }
}

TEST_F(Placement, RoundingGivesWholePixelsAndASizeOfNothingHides) {
  Bitmap* a = White();
  ASSERT_NE(a, nullptr);
  UIPlacement p;
  p.SetRect(0, 0, 100, 100);
  p.DrawMask(a, 10.4f, 10.6f, 5.2f, 5.2f, BLColor(255, 255, 255, 255), true);
  float x = 0, y = 0, w = 0, h = 0;
  a->GetPos(x, y);
  a->GetTargetSize(w, h);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 11);
  EXPECT_EQ(w, 6);  // 5.2 grown by the 0.4 the position lost
  EXPECT_EQ(h, 5);  // 5.2 shrunk by the 0.4 it gained
  EXPECT_TRUE(a->IsVisible());
  // The position rounds up to 11 and gains 0.4, which leaves less than nothing of the width 0.3,
  // so the bitmap is hidden.
  p.DrawMask(a, 10.6f, 10, 0.3f, 5, BLColor(255, 255, 255, 255), true);
  EXPECT_FALSE(a->IsVisible());
}

TEST_F(Placement, AlignmentPlacesTheRectangleInTheParent) {
  struct Case {
    int alignH, alignV;
    UIRect expected;
  } cases[] = {
      {0, 0, {10, 20, 30, 40}},   {1, 1, {45, 50, 30, 40}},  {2, 2, {80, 80, 30, 40}},
      {3, 3, {10, 20, 100, 100}}, {3, 0, {10, 20, 100, 40}},
  };
  for (const Case& c : cases) {
    // The parent is 100 by 100 at (10, 20) and the rectangle 30 by 40. Centred, x is 10 + (100 -
    // 30) / 2 = 45 and y is 20 + (100 - 40) / 2 = 50; at the far side, x is 10 + 100 - 30 = 80.
    // Fit takes over the parent's place and size. The last case shows that the two directions do
    // not affect each other.
    UIRect r = UIAlignRect(10, 20, 100, 100, 30, 40, c.alignH, c.alignV);
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.alignH;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.alignV;
    EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.alignH;
    EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.alignV;
  }
}

TEST_F(Placement, FitTakesTheParentsWidthAtXZero) {
  auto root = LoadLayout(
      "<TestContainer id='p' width='300' height='200'>"
      "<TestElement id='e' x='50' width='20' height='10' adjustToParent='yes' alignH='fit' "
      "alignV='bottom'/>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  auto* e = root->FindById("e")->AsElement();
  float x = -1, y = -1;
  e->GetPos(x, y);
  // With fit the x of 50 from the layout is overruled and the width becomes the parent's 300. The
  // bottom alignment gives y 200 - 10 = 190 and keeps the height.
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 190);
  EXPECT_EQ(e->GetWidth(), 300);
  EXPECT_EQ(e->GetHeight(), 10);
}

TEST_F(Placement, TheWideOpenRectangleAndTranslationKeepTheRectangleInPlace) {
  UIPlacement p;
  // The wide open rectangle runs from -2048 to 2048 and from -1536 to 1536, with the right and
  // lower edges outside as for any rectangle.
  p.SetWideOpenRect();
  EXPECT_TRUE(p.Contains(-2048, -1536));
  EXPECT_FALSE(p.Contains(2048, 0));
  p.SetPivot(10, 10);
  p.SetRect(0, 0, 20, 20);
  // The pivot moves to (15, 5) and the rectangle the opposite way to (-5, 5), so on the screen it
  // still starts at (10, 10). What changes is where local points land: (0, 0) now goes to (15, 5).
  p.Translate(5, -5);
  EXPECT_FLOAT_EQ(p.GetLeft(), -5);
  EXPECT_FLOAT_EQ(p.GetTop(), 5);
  EXPECT_TRUE(p.Contains(10, 10));
  EXPECT_FALSE(p.Contains(9.5f, 10));
  float x = 0, y = 0;
  p.TransformPoint(x, y);
  EXPECT_FLOAT_EQ(x, 15);
  EXPECT_FLOAT_EQ(y, 5);
}

}  // namespace

namespace {

// The pictures tools/make_ui_images writes into the build tree's base data.
TEST_F(Placement, EveryPictureOfTheUIToolLoadsThroughTheBitmapManager) {
  const char* const names[] = {"white4x4.dds",
                               "cursor/cursor_default01.dds",
                               "cursor/cursor_ready01.dds",
                               "cursor/context_missing01.dds",
                               "button_normal.dds",
                               "button_highlighted.dds",
                               "button_pressed.dds",
                               "button_disabled.dds",
                               "panel.dds",
                               "slider_knob.dds",
                               "slider_track.dds",
                               "toggle.dds"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(TARVEX_BUILD_UI_DIR "/Game/") + name, std::ios::binary);
    // The pictures must have been written by the tool before this runs; a missing one ends the
    // test here, with its name in the trace.
    ASSERT_TRUE(in.good());
    image_test::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string file = std::string("UI/Game/") + name;
    // The name follows the form the UI uses, so each picture goes through the same lookup as the
    // white one above.
    pictures->files[file] = bytes;
    Bitmap* b = BitmapManager::GetInstance()->GetBitmap(file.c_str(), Bitmap::kKindPlain, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->GetWidth(), 0);
    EXPECT_GT(b->GetHeight(), 0);
  }
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
