// Static bitmaps (sizes from the texture, full size, the same file kept, a
// failed load keeping the old picture, clipping) and video elements (the
// alternative picture, playing while shown, a source changed while playing),
// the video fed with frames by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/element/UIVars.h"
#include "gfx/video/VVideoTexture.h"
#include "gui_test/GuiFixture.h"
#include "video/VTextureRenderer.h"

namespace {

using Lines = std::vector<std::string>;

// A video element whose video is a renderer the test feeds, 4 x 4.
class FedVideo : public UIStaticVideo {
 public:
  const char* GetClassName() const override { return "UIFedVideo"; }
  // Points at the newest renderer only: each successful open overwrites it. It stays null if no
  // video has opened, and nothing in this class deletes it.
  VTextureRenderer* renderer = nullptr;
  // Gets an entry for each attempt, failed ones too, because the name is added before the check of
  // fail. An empty list therefore proves that no open was tried.
  std::vector<std::string> opened;
  bool fail = false;

 protected:
  // Stands in for opening a real video file. With fail set it returns false before any renderer is
  // made. Otherwise the texture gets a 4 x 4 renderer, which the test keeps a pointer to so it can
  // push frames in by hand.
  bool InitVideoTexture(VVideoTexture& texture, const char* file, const char* buffer) override {
    opened.emplace_back(file);
    if (fail) return false;
    renderer = new VTextureRenderer(4, 4);
    return texture.InitializeWithRenderer(renderer, buffer, true);
  }
};

class Bitmaps : public gui_test::GuiTest {
 protected:
  // The tag FedVideo in the layouts below resolves to the class registered here as UIFedVideo, so
  // the registration has to come before any load. wide.dds is the one picture that is not square,
  // which lets the size checks tell width from height.
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    BLRegisterClass<FedVideo>("UIFedVideo");
    pictures->files["UI/wide.dds"] = gfx_test::Dds24(8, 4, 100);
    pictures->files["UI/other.dds"] = gfx_test::Dds24(4, 4, 50);
    pictures->files["UI/target.dds"] = gfx_test::Dds24(8, 8, 0);
    pictures->files["UI/alt.dds"] = gfx_test::Dds24(4, 4, 70);
    // Far larger than any element in these tests, so the outer placement cuts nothing off. Any
    // clipping seen comes from a parent element.
    top.SetRect(-1000, -1000, 3024, 2768);
  }
  static void ImageSize(const Bitmap* b, float& w, float& h) { b->GetImageSize(w, h); }
  UIPlacement top;
  // Streams are on for the whole fixture. A test that needs them off opens a second scope with 1
  // inside this one, and the value goes back to 0 when that scope ends.
  baselib_test::ConsoleVarScope noVideo{ui_novideostream, 0};
};

TEST_F(Bitmaps, SizesComeFromTheTextureUnlessGivenAndFullSizeIsNotStretched) {
  struct Case {
    const char* attributes;
    float width, height;            // the element's
    float imageWidth, imageHeight;  // what one copy of the texture covers
  };
  // In the third row only imagewidth is given: the element takes 16 from it and 4 from the
  // texture. In the last row the element grows to 100 x 100 while a copy of the texture stays 8 x
  // 4.
  const Case kCases[] = {
      {"", 8, 4, 8, 4},
      {"width='100' height='50'", 100, 50, 100, 50},
      {"imagewidth='16'", 16, 4, 16, 4},
      {"width='100' height='100' fullsize='true'", 100, 100, 8, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attributes);
    auto* bitmap = LoadKept<UIStaticBitmap>(
        std::string("<StaticBitmap id='b' image='UI/wide.dds' ") + c.attributes + "/>");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), c.width);
    EXPECT_EQ(bitmap->GetHeight(), c.height);
    float w = 0, h = 0;
    ImageSize(bitmap->GetBitmap(), w, h);
    EXPECT_EQ(w, c.imageWidth);
    EXPECT_EQ(h, c.imageHeight);
    // Draw takes the first free order number and returns the next free one. One bitmap uses one
    // number, so 10 goes in, the bitmap gets 10 and 11 comes back.
    EXPECT_EQ(bitmap->Draw(top, 10), 11);
    EXPECT_EQ(bitmap->GetBitmap()->GetOrder(), 10);
    float tw = 0, th = 0;
    bitmap->GetBitmap()->GetTargetSize(tw, th);
    // The target follows the element even at full size: in the last case it is 100 wide although
    // one copy of the texture covers only 8.
    EXPECT_EQ(tw, c.width);
  }
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Bitmaps, TheSameFileKeepsItsBitmapAndAFailedLoadKeepsTheOldOne) {
  auto* element = LoadKept<UIStaticBitmap>("<StaticBitmap id='b' image='UI/wide.dds'/>");
  ASSERT_NE(element, nullptr);
  Bitmap* first = element->GetBitmap();
  // Counted while the element holds one bitmap. After a successful change the count must be the
  // same again, which shows that the old bitmap was given back when the new one was taken.
  int inUse = BitmapManager::GetInstance()->GetNumInUse();
  // Differs from the loaded name only in case, and still counts as the same file: the bitmap
  // pointer does not change.
  element->SetBitmap("UI/WIDE.dds", true);
  EXPECT_EQ(element->GetBitmap(), first);
  element->ChangeBitmap("UI/none.dds", true);
  element->SetBitmap("UI/none.dds", false);
  EXPECT_EQ(element->GetBitmap(), first);
  EXPECT_EQ(TakeLines(), (Lines{"!UIStaticBitmap::ChangeBitmap: failed to load 'UI/none.dds'",
                                "!UIStaticBitmap::SetBitmap: failed to load 'UI/none.dds'"}));
  element->ChangeBitmap("UI/other.dds", true);
  ASSERT_NE(element->GetBitmap(), first);
  EXPECT_EQ(BitmapManager::GetInstance()->GetNumInUse(), inUse);
  float w = 0, h = 0;
  ImageSize(element->GetBitmap(), w, h);
  // other.dds is 4 x 4, yet the image stays 8 x 4: the size the element took from its first
  // texture is kept when the picture changes.
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  // A missing picture in the file only warns: the element loads without one.
  auto* empty = LoadKept<UIStaticBitmap>("<StaticBitmap id='e' image='UI/none.dds'/>");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetBitmap(), nullptr);
  // With no bitmap no order number is used up, so the 3 passed in comes back.
  EXPECT_EQ(empty->Draw(top, 3), 3);
}

TEST_F(Bitmaps, WithoutClippingAChildDrawsOutsideItsParent) {
  // The box covers x from 100 to 150 and both children start at 140 with a width of 40. The
  // clipped one keeps 150 - 140 = 10, the free one its full 40.
  auto* box = LoadKept<UIContainer>(
      "<Box id='box' x='100' y='100' width='50' height='50'>"
      "<StaticBitmap id='clipped' image='UI/wide.dds' x='40' width='40' height='10'/>"
      "<StaticBitmap id='free' image='UI/wide.dds' x='40' y='20' width='40' height='10' "
      "useClipping='false'/></Box>");
  ASSERT_NE(box, nullptr);
  box->Draw(top, 0);
  float w = 0, h = 0;
  static_cast<UIStaticBitmap*>(box->FindById("clipped"))->GetBitmap()->GetTargetSize(w, h);
  EXPECT_EQ(w, 10);
  static_cast<UIStaticBitmap*>(box->FindById("free"))->GetBitmap()->GetTargetSize(w, h);
  EXPECT_EQ(w, 40);
}

TEST_F(Bitmaps, WithoutVideoStreamsTheAlternativePictureShowsOrNothingDoes) {
  baselib_test::ConsoleVarScope off{ui_novideostream, 1};
  auto* video = LoadKept<FedVideo>(
      "<FedVideo id='v' width='64' height='32' buffer='UI/target.dds' source='Videos/a.mpg' "
      "altimg='UI/alt.dds'/>");
  ASSERT_NE(video, nullptr);
  // Empty means that InitVideoTexture was not even called: with streams off the element goes
  // straight to the alternative picture.
  EXPECT_TRUE(video->opened.empty());
  ASSERT_NE(video->GetAlternative(), nullptr);
  float w = 0, h = 0;
  ImageSize(video->GetAlternative(), w, h);
  // The alternative is stretched to the element: alt.dds is 4 x 4 but its image size is 64 x 32.
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(video->Draw(top, 0), 1);
  EXPECT_TRUE(video->GetAlternative()->IsVisible());

  video = LoadKept<FedVideo>(
      "<FedVideo id='v' width='64' height='32' buffer='UI/target.dds' source='Videos/a.mpg'/>");
  ASSERT_NE(video, nullptr);
  // Without altimg the element still loads, but it has nothing to draw and hands the order number
  // back unchanged.
  EXPECT_EQ(video->Draw(top, 0), 0);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Bitmaps, AVideoPlaysWhileShownAndAFailedOneFallsBack) {
  auto* video = LoadKept<FedVideo>(
      "<FedVideo id='v' width='64' height='32' buffer='UI/target.dds' source='Videos/a.mpg' "
      "altimg='UI/alt.dds'/>");
  ASSERT_NE(video, nullptr);
  ASSERT_NE(video->GetVideo(), nullptr);
  EXPECT_EQ(video->opened, std::vector<std::string>{"Videos/a.mpg"});
  // altimg is named in the layout, but the picture is not created as long as the video opens.
  EXPECT_EQ(video->GetAlternative(), nullptr);
  video->OnShow();
  EXPECT_TRUE(video->GetVideo()->IsPlaying());
  video->OnHide();
  EXPECT_FALSE(video->GetVideo()->IsPlaying());
  video->OnShow();
  EXPECT_TRUE(video->GetVideo()->IsPlaying());
  // A frame reaches the texture only while the target is shown.
  std::vector<uint8_t> frame(static_cast<size_t>(VTextureRenderer::PitchOf(4)) * 4, 0x55);
  ASSERT_TRUE(video->renderer->Deliver(frame.data()));
  // The target has not been drawn yet, so this Update leaves the frame pending. Draw makes the
  // target visible, and only the Update after it takes the frame.
  video->Update();
  EXPECT_NE(video->renderer->PendingFrame(), nullptr);
  EXPECT_EQ(video->Draw(top, 0), 1);
  EXPECT_TRUE(video->GetTarget()->IsVisible());
  video->Update();
  EXPECT_EQ(video->renderer->PendingFrame(), nullptr);

  // A video that does not open: the alternative picture, no target.
  TakeLines();
  kept.reset();
  // Built by hand instead of through LoadKept, because fail must be set before Load runs: the
  // video is opened during the load.
  FedVideo* failing = new FedVideo;
  failing->fail = true;
  XmlDocument document;
  const std::string xml =
      "<FedVideo id='f' width='64' height='32' buffer='UI/target.dds' source='Videos/b.mpg' "
      "altimg='UI/alt.dds'/>";
  ASSERT_TRUE(document.LoadBytes(xml.data(), xml.size()));
  kept.reset(failing);
  // A video that cannot be opened does not fail the load, unlike a missing target or alternative
  // picture, which the next test covers.
  ASSERT_TRUE(failing->Load(document.FirstChildElement()));
  EXPECT_EQ(failing->GetVideo(), nullptr);
  EXPECT_EQ(failing->GetTarget(), nullptr);
  EXPECT_NE(failing->GetAlternative(), nullptr);
  EXPECT_EQ(TakeLines(),
            Lines{"?UIStaticVideo::OnLoad(): failed to create video texture from 'Videos/b.mpg'"});
}

TEST_F(Bitmaps, MissingTargetOrAlternativeFailsTheLoad) {
  EXPECT_EQ(LoadKept<FedVideo>("<FedVideo id='v' buffer='UI/none.dds' source='a.mpg'/>"), nullptr);
  EXPECT_EQ(TakeLines(),
            Lines{"?UIStaticVideo::OnLoad(): failed to create target buffer from 'UI/none.dds'"});
  // The alternative is needed only with streams off, so the scope has to be open before this load.
  // target.dds exists, which leaves altimg as the only reason for the failure.
  baselib_test::ConsoleVarScope off{ui_novideostream, 1};
  EXPECT_EQ(LoadKept<FedVideo>("<FedVideo id='v' buffer='UI/target.dds' altimg='UI/no.dds'/>"),
            nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?UIStaticVideo::OnLoad(): Could not create 'UI/no.dds'"});
}

TEST_F(Bitmaps, ChangingTheSourceWithoutVideoStreamsWhilePlayingLeavesNothingBehind) {
  auto* video = LoadKept<FedVideo>(
      "<FedVideo id='v' width='64' height='32' buffer='UI/target.dds' source='Videos/a.mpg'/>");
  ASSERT_NE(video, nullptr);
  video->OnShow();
  EXPECT_EQ(video->Draw(top, 0), 1);
  ASSERT_TRUE(video->GetTarget()->IsVisible());
  {
    // Closes at the brace below, so the change to c.mpg further down runs with streams on again.
    baselib_test::ConsoleVarScope off{ui_novideostream, 1};
    video->ChangeSource("Videos/b.mpg");
  }
  EXPECT_EQ(video->GetVideo(), nullptr);
  // The target outlives the video: it is still there after the change, only hidden.
  EXPECT_FALSE(video->GetTarget()->IsVisible());
  // Neither touches the destroyed video.
  video->Update();
  EXPECT_EQ(video->Draw(top, 0), 0);
  video->OnHide();
  video->OnShow();
  // With streams again a new one plays; the source field is kept.
  video->ChangeSource("Videos/c.mpg");
  ASSERT_NE(video->GetVideo(), nullptr);
  // b.mpg is absent because streams were off when it was set. The change destroyed the old video
  // without trying to open a new one.
  EXPECT_EQ(video->opened, (std::vector<std::string>{"Videos/a.mpg", "Videos/c.mpg"}));
  EXPECT_STREQ(video->GetSource().GetText(), "Videos/a.mpg");
  video->ChangeSource("");
  EXPECT_NE(video->GetVideo(), nullptr);
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
