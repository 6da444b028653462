// The patrol car's preview set rendered through the engine's OpenGL back
// end into a preview view's texture, drawn over the window and compared
// with the reference picture in tests/golden: the body with its wheels,
// doors and light bar at their offsets.
#include "editor/preview/EPreviewView.h"
#include "editor/preview/EPrototypePreviewSet.h"

#include "preview/PreviewPictureFixture.h"
#include "preview/PreviewSetFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PreviewSetPicture : public preview_test::PreviewPictureTest,
                          protected preview_test::PreviewPrototypes {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PutModels(*files_.get()));
    PreviewPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Make();
  }
  void TearDown() override {
    set.Clear();
    Drop();
    EShaderCache::DestroyInstance();
    PreviewPictureTest::TearDown();
  }

  EPrototypePreviewSet set;
};

TEST_F(PreviewSetPicture, ThePatrolCarWithItsPartsAtTheirOffsets) {
  EPreviewView view(0, 0, kPictureW, kPictureH, "Preview", "preview.tga");
  ASSERT_TRUE(view.HasPixelBuffer());
  set.Build(car.get(), false);
  const OstVector_cl origin(50000, 50000, 0);
  view.SetTarget(origin + OstVector_cl(0, 0, 60));
  view.SetBaseDistance(300.0f);
  set.Show(origin);
  view.RenderToTexture();
  set.Hide();
  const std::vector<unsigned char> rgb = DrawAndRead(view);
  EXPECT_TRUE(ostra_test::MatchesGolden("preview_set_vehicle", rgb.data(), kPictureW, kPictureH,
                                        TARVEX_EDITOR_GOLDEN_DIR));
}

}  // namespace
