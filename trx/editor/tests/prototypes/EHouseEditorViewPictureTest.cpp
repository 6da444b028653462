// The house editor's view through the engine's OpenGL back end: the villa
// with its model and wall at the house preview origin, its ceiling hidden
// and the jump pad marker at the house's jump pad target, rendered from the
// screen into the view's texture and compared with the reference picture
// in tests/golden.
#include "editor/prototypes/EHouseEditorView.h"

#include "preview/ViewTexturePictureFixture.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HouseEditorViewPicture : public preview_test::ViewTexturePictureTest {
 protected:
  HouseEditorViewPicture() : ViewTexturePictureTest(EHouseEditorView::kTexture) {}
  void SetUp() override {
    ViewTexturePictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    auto* pad = new EPrototype(0, "Equipment", "jumppad02", EHouseEditorView::kMarkerPrototype);
    pad->modelName = "mod:Models/vehicle_wheel.o3o";
    EPrototypeManager::GetInstance()->GetFolder(0, "Equipment")[pad->file] = pad;
  }
  void TearDown() override {
    EPrototypeManager::GetInstance()->Clear();
    ViewTexturePictureTest::TearDown();
  }
};

TEST_F(HouseEditorViewPicture, TheVillasWallsWithoutItsCeilingAndTheJumpPadMarker) {
  villa->walls.front()->SetPosition(OstVector_cl(0.0f, 60.0f, 0.0f));
  villa->jumppadTargetUsed = true;
  villa->jumppadTargetPosition = OstVector_cl(90.0f, -60.0f, 0.0f);
  {
    EHouseEditorView view(0, 0, 512, 384, "");
    ASSERT_TRUE(view.HasPixelBuffer());
    view.SetPrototype(villa.get());
    ASSERT_TRUE(view.HasMarker());
    view.SetCeilingHidden(true);
    view.SetJumppadVisible(true);
    view.Update();
    const std::vector<unsigned char> rgb = DrawAndRead(view);
    EXPECT_TRUE(ostra_test::MatchesGolden("house_editor", rgb.data(), kPictureW, kPictureH,
                                          TARVEX_EDITOR_GOLDEN_DIR));
  }
}

}  // namespace
