// The vehicle editor's view through the engine's OpenGL back end: the
// preview fixture's patrol car with its wheels, doors and light bar at the
// vehicle preview origin, framed by its box, with its first door selected
// (and so given the highlight effect), rendered into the view's texture and
// compared with the reference picture in tests/golden.
#include "editor/vehicleedit/EVehicleEditorView.h"

#include "preview/ViewTexturePictureFixture.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class VehicleEditorViewPicture : public preview_test::ViewTexturePictureTest {
 protected:
  VehicleEditorViewPicture() : ViewTexturePictureTest(EVehicleEditorView::kTexture) {}
};

TEST_F(VehicleEditorViewPicture, ThePatrolCarFramedWithItsFirstDoorSelected) {
  EVehicleEditorView view(0, 0, 512, 384, "");
  ASSERT_TRUE(view.HasPixelBuffer());
  view.SetPrototype(car.get());
  view.SelectPart(car->doors.front().get());
  view.Update();
  const std::vector<unsigned char> rgb = DrawAndRead(view);
  EXPECT_TRUE(ostra_test::MatchesGolden("vehicle_editor", rgb.data(), kPictureW, kPictureH,
                                        TARVEX_EDITOR_GOLDEN_DIR));
}

}  // namespace
