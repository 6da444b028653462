// The physics editor's view through the engine's OpenGL back end: the
// fixture box with a physics object of two bodies at the preview position,
// its geometries in red wire frames and the current one in yellow,
// rendered from the screen into the view's texture and compared with the
// reference picture in tests/golden.
#include "editor/physicsedit/EPhysicsEditor.h"
#include "editor/physicsedit/EPhysicsEditorView.h"

#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "preview/ViewTexturePictureFixture.h"
#include "world/prototypes/EPhysicsObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PhysicsEditorPicture : public preview_test::ViewTexturePictureTest {
 protected:
  PhysicsEditorPicture() : ViewTexturePictureTest(EPhysicsEditor::kTexture) {}
};

TEST_F(PhysicsEditorPicture, TheBoxsGeometriesRedTheCurrentOneYellow) {
  // A box a little larger than the 100 x 60 x 40 model round it, and a
  // sphere on
  // second body above it.
  auto object = std::make_unique<EPhysicsObject>();
  auto* first = new PHRigidBody();
  auto* outline = new PHGeomBox();
  outline->SetSize(120.0f, 80.0f, 50.0f);
  outline->SetLocalPosition(OstVector_cl(0.0f, 0.0f, 20.0f));
  first->AddGeom(outline);
  object->AddBody(first);
  auto* second = new PHRigidBody();
  auto* sphere = new PHGeomSphere();
  sphere->SetRadius(20.0f);
  sphere->SetLocalPosition(OstVector_cl(0.0f, 0.0f, 60.0f));
  second->AddGeom(sphere);
  object->AddBody(second);
  box->physicsObject = std::move(object);
  {
    EPhysicsEditor editor;
    EPhysicsEditorView* view = editor.GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasPixelBuffer());
    editor.Open(box.get(), nullptr);
    editor.Show(true);
    ASSERT_TRUE(view->IsVisible());
    // Closer than the framing's start: the zoom from 3 to 1.2.
    view->HandleEvent(XEvent(XE_WHEEL, view, 0, 864));
    editor.Update();
    const std::vector<unsigned char> rgb = DrawAndRead(*view);
    EXPECT_TRUE(ostra_test::MatchesGolden("physics_editor", rgb.data(), kPictureW, kPictureH,
                                          TARVEX_EDITOR_GOLDEN_DIR));
  }
}

}  // namespace
