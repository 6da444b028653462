// The bridge editor's preview through the engine's OpenGL back end: a
// fixture prototype at the bridge preview origin with its box outline in
// white and the two blue slabs at its x faces, rendered from the screen into
// the view's texture and drawn, compared with the reference picture in
// tests/golden.
#include "editor/prototypes/EBridgeEditorDialog.h"
#include "world/geometry/EOrientedBox.h"

#include "preview/PreviewPictureFixture.h"
#include "preview/PreviewSetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class BridgeEditorPicture : public preview_test::PreviewPictureTest,
                            protected preview_test::PreviewPrototypes {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PutModels(*files_.get()));
    image_test::Bytes tga = image_test::TgaHeader(512, 512);
    tga.resize(tga.size() + 512u * 512u * 3u, 0x30);
    files_->files[EBridgeEditorDialog::kTexture] = tga;
    PreviewPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    Make();
  }
  void TearDown() override {
    Drop();
    EShaderCache::DestroyInstance();
    PreviewPictureTest::TearDown();
  }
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
