// The bridge editor's preview through the engine's OpenGL back end: a
// fixture prototype at the bridge preview origin with its box outline in
// white and the two blue slabs at its x faces, rendered from the screen into
// the view's texture and drawn, compared with the reference picture in
// tests/golden.
#include "editor/prototypes/EBridgeEditorDialog.h"
#include "world/geometry/EOrientedBox.h"

#include "preview/ViewTexturePictureFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class BridgeEditorPicture : public preview_test::ViewTexturePictureTest {
 protected:
  BridgeEditorPicture() : ViewTexturePictureTest(EBridgeEditorDialog::kTexture) {}
};

TEST_F(BridgeEditorPicture, TheBoxOutlineAndItsTwoBlueSlabsOverTheModel) {
  // Around the 100 x 60 x 40 box model, so that no edge hides in it.
  std::unique_ptr<EPrototype> bridge = Object("Bridge", "mod:Models/box.o3o");
  bridge->containedVolume = std::make_unique<EOrientedBox>(
      OstVector_cl(70.0f, 40.0f, 25.0f), OstVector_cl(0.0f, 0.0f, 20.0f), OstMatrix3x3_cl());
  {
    EBridgeEditorDialog dialog;
    dialog.SetPrototype(bridge.get());
    EBridgeView* view = dialog.GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasPixelBuffer());
    dialog.RenderPreview();
    const std::vector<unsigned char> rgb = DrawAndRead(*view);
    EXPECT_TRUE(ostra_test::MatchesGolden("bridge_editor", rgb.data(), kPictureW, kPictureH,
                                          TARVEX_EDITOR_GOLDEN_DIR));
  }
}

}  // namespace
