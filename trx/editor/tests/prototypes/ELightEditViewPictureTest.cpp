// The lights dialog's edit view through the engine's OpenGL back end: the
// box at the light preview origin with a fixture light's guide lines (its
// corner quad in the light's colour, its corona cross) rendered from the
// screen into the view's texture, the handles of the four corners drawn
// over it, compared with the reference picture in tests/golden.
#include "editor/prototypes/ELightEditView.h"
#include "editor/prototypes/ELightsDialog.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "world/prototypes/EFireChildInfo.h"

#include "preview/ViewTexturePictureFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class LightEditViewPicture : public preview_test::ViewTexturePictureTest {
 protected:
  LightEditViewPicture() : ViewTexturePictureTest(ELightEditView::kTexture) {}
  void TearDown() override {
    set.Clear();
    ViewTexturePictureTest::TearDown();
  }

  EPrototypePreviewSet set;
};

TEST_F(LightEditViewPicture, AFixtureLightsCornerQuadCoronaCrossAndHandles) {
  ELightEditView view(0, 0, 420, 315, "");
  ASSERT_TRUE(view.HasPixelBuffer());
  ELightInfo light;
  light.colour = 0xFFFF8020u;
  light.offset = OstVector_cl(0.0f, 0.0f, 80.0f);
  for (OstVector_cl& corner : light.points) corner.z = 60.0f;
  view.SetLight(&light);
  set.Build(plainBox.get(), false);
  const OstVector_cl& origin = view.GetOrigin();
  set.Show(origin);
  ELightsDialog::DrawGuides(light, 0, origin);
  view.FocusOn(250.0f, origin + OstVector_cl(0.0f, 0.0f, 40.0f));
  set.Hide();
  const std::vector<unsigned char> rgb = DrawAndRead(view);
  EXPECT_TRUE(ostra_test::MatchesGolden("lights_view", rgb.data(), kPictureW, kPictureH,
                                        TARVEX_EDITOR_GOLDEN_DIR));
}

}  // namespace
