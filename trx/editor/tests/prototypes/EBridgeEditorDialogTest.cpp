// The bridge editor headless on the preview set fixture's box: the step
// buttons and their repeats, typed values and their clamps, a drag in the
// preview, and what "Ok" and "Cancel" leave in the prototype.
#include "editor/prototypes/EBridgeEditorDialog.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "preview/PreviewSetFixture.h"
#include "world/geometry/EOrientedBox.h"
#include "world/prototypes/EPrototype.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/core/XEvent.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The tests work on a bridge prototype of their own and compare three things: the texts in the
// edit boxes, the box the dialog is editing, and the box stored in the prototype. Events go
// directly to the dialog, or to its view for the drag.
class BridgeEditor : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    // An ASSERT that fails in the base class only returns from the base's SetUp, so the failure
    // has to be asked for here before its objects are used.
    if (HasFatalFailure()) return;
    bridge = Object("Bridge", "mod:Models/box.o3o");
    // The first vector holds half extents and the second the centre. The dialog shows full sizes,
    // so 2, 10 and 1 appear as 4, 20 and 2.
    bridge->containedVolume = std::make_unique<EOrientedBox>(
        OstVector_cl(2, 10, 1), OstVector_cl(0, 0, 5), OstMatrix3x3_cl());
    dialog = std::make_unique<EBridgeEditorDialog>();
  }
  void TearDown() override {
    // The dialog is destroyed before the prototype it may still be editing, and both go before the
    // engine that the base class takes down.
    dialog.reset();
    bridge.reset();
    PreviewSetTest::TearDown();
  }
  std::string Text(const char* name) const {
    auto* box = dynamic_cast<XEditbox*>(dialog->GetControl(name));
    EXPECT_NE(box, nullptr) << name;
    // EXPECT does not leave the function, so a missing box yields an empty text instead of a null
    // access.
    return box != nullptr ? box->GetCaption().GetText() : "";
  }
  // Setting the caption stands for the typing; the change event sent afterwards makes the dialog
  // parse the text, clamp it and write the accepted value back.
  void Type(const char* name, const char* text) {
    auto* box = dynamic_cast<XEditbox*>(dialog->GetControl(name));
    ASSERT_NE(box, nullptr) << name;
    box->SetCaption(text);
    EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, box, 0, 0)));
  }
  bool ClickOn(const char* name) { return Click(*dialog, dialog->GetControl(name)); }
  bool Repeat(const char* name) {
    return dialog->OnEvent(XEvent(editor_event::kRepeat, dialog->GetControl(name), 250, 0));
  }

  std::unique_ptr<EPrototype> bridge;
  std::unique_ptr<EBridgeEditorDialog> dialog;
};

TEST_F(BridgeEditor, ShowsTheBoxWithTwoDecimals) {
  dialog->SetPrototype(bridge.get());
  EXPECT_EQ(Text("WidthE"), "4.00");
  EXPECT_EQ(Text("LengthE"), "20.00");
  EXPECT_EQ(Text("HeightE"), "2.00");
  EXPECT_EQ(Text("GZPE"), "5.00");
  EXPECT_EQ(Text("GXRE"), "0.00");
  EXPECT_EQ(dialog->GetRotationStep(), 5.0f);
  // The edit is a copy: the prototype's box stays until "Ok".
  EXPECT_NE(dialog->GetBox(), bridge->containedVolume.get());
}

TEST_F(BridgeEditor, StepsByClickRepeatAndShift) {
  // Every case starts again from a width of 4. A click adds 1, Shift makes that 5, a repeat
  // doubles the step to 2, and both together give 10, hence 14.
  struct Case {
    bool shift;
    bool repeat;
    const char* width;
  } cases[] = {
      {false, false, "5.00"}, {true, false, "9.00"}, {false, true, "6.00"}, {true, true, "14.00"}};
  for (const Case& c : cases) {
    dialog->SetPrototype(bridge.get());
    HoldKey(kModifierShift, c.shift);
    EXPECT_TRUE(c.repeat ? Repeat("Width+") : ClickOn("Width+"));
    // The key is released before the text is read, so a failing case does not leave Shift held for
    // the next one.
    HoldKey(kModifierShift, false);
    EXPECT_EQ(Text("WidthE"), c.width) << c.shift << c.repeat;
  }
  // The half extent follows the box.
  EXPECT_FLOAT_EQ(dialog->GetBox()->GetExtents().x, 7.0f);
  // Rotation steps by 5 whatever Shift and repeat say.
  HoldKey(kModifierShift);
  EXPECT_TRUE(Repeat("GXR+"));
  HoldKey(kModifierShift, false);
  EXPECT_EQ(Text("GXRE"), "5.00");
  // The prototype is not set again, so this works on the same edit: the length goes from 20 to 19
  // and the width must stay at 14.
  EXPECT_TRUE(ClickOn("Length-"));
  EXPECT_EQ(Text("LengthE"), "19.00");
  // Other senders' clicks are used up and change nothing.
  EXPECT_TRUE(ClickOn("Label_Width"));
  EXPECT_EQ(Text("WidthE"), "14.00");
}

TEST_F(BridgeEditor, TypedValuesAreClampedAndNoNumberReadsZero) {
  dialog->SetPrototype(bridge.get());
  // Angles are held within 0 to 360 and sizes within 0 to 16384, while a position may be negative
  // and far out. Text that is not a finite number counts as 0, including "nan" and "inf", which
  // number parsers commonly accept.
  struct Case {
    const char* box;
    const char* typed;
    const char* shown;
  } cases[] = {{"GXRE", "400", "360.00"},       {"GYRE", "-3", "0.00"},
               {"WidthE", "-5", "0.00"},        {"HeightE", "20000", "16384.00"},
               {"LengthE", "nan", "0.00"},      {"GZRE", "inf", "0.00"},
               {"GXPE", "-90000", "-90000.00"}, {"GYPE", "abc", "0.00"}};
  // The cases all change one and the same box, so the checks after the loop see their combined
  // result.
  for (const Case& c : cases) {
    Type(c.box, c.typed);
    EXPECT_EQ(Text(c.box), c.shown) << c.box << " " << c.typed;
  }
  EXPECT_FLOAT_EQ(dialog->GetBox()->GetPosition().x, -90000.0f);
  EXPECT_FLOAT_EQ(dialog->GetBox()->GetExtents().y, 0.0f);
  // The height was clamped to 16384 and the box stores half of it. The y extent above is 0 because
  // the length was typed as "nan".
  EXPECT_FLOAT_EQ(dialog->GetBox()->GetExtents().z, 8192.0f);
}

TEST_F(BridgeEditor, OkAfterADragStoresTheDraggedCentre) {
  dialog->SetPrototype(bridge.get());
  dialog->Show(true);
  EBridgeView* view = dialog->GetView();
  view->UpdateCamera();
  // Mouse events carry window coordinates, so the view's own position is added to the point inside
  // the view.
  auto mouse = [&](int type, float x, float y) {
    return view->HandleEvent(XEvent(type, view, x + static_cast<float>(view->GetX()),
                                    y + static_cast<float>(view->GetY())));
  };
  EXPECT_TRUE(mouse(XE_LBUTTONDOWN, 200, 150));
  ASSERT_TRUE(view->IsDragging());
  OstVector_cl from, to;
  // The expected move is worked out from the same two view points: the distance between their hits
  // on the look-at plane, times kMoveScale. As the box started at x 0 and y 0, that distance is
  // also its new centre.
  ASSERT_TRUE(view->PickOnLookAtPlane(200, 150, from));
  ASSERT_TRUE(view->PickOnLookAtPlane(240, 170, to));
  EXPECT_TRUE(mouse(XE_MOUSEMOVE, 240, 170));
  EXPECT_TRUE(mouse(XE_LBUTTONUP, 240, 170));
  const float x = EBridgeView::kMoveScale * (to.x - from.x);
  const float y = EBridgeView::kMoveScale * (to.y - from.y);
  // Without a real move the comparisons below would also hold for a drag that did nothing.
  EXPECT_NE(x, 0.0f);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(x));
  EXPECT_EQ(Text("GXPE"), text);
  EXPECT_TRUE(ClickOn("Ok"));
  ASSERT_NE(bridge->containedVolume, nullptr);
  EXPECT_NEAR(bridge->containedVolume->GetPosition().x, x, 1e-3f);
  EXPECT_NEAR(bridge->containedVolume->GetPosition().y, y, 1e-3f);
  // The drag runs in the horizontal plane, so the centre keeps its height of 5.
  EXPECT_FLOAT_EQ(bridge->containedVolume->GetPosition().z, 5.0f);
  EXPECT_EQ(dialog->GetBox(), nullptr);
  EXPECT_FALSE(dialog->IsShown());
}

TEST_F(BridgeEditor, WithoutABoxOneAroundTheModelIsProposedAndCancelLeavesNone) {
  std::unique_ptr<EPrototype> plain = Object("Plain", "mod:Models/box.o3o");
  dialog->SetPrototype(plain.get());
  ASSERT_NE(dialog->GetBox(), nullptr);
  // Shown at the world's origin, the set has a bounding box in the prototype's own coordinates,
  // which can be compared directly with the proposed box. It is hidden again once measured.
  dialog->GetPreviewSet().Show(OstVector_cl(0, 0, 0));
  const OstBoundingBox_cl model = dialog->GetPreviewSet().GetBoundingBox();
  dialog->GetPreviewSet().Hide();
  EXPECT_FALSE(model.IsEmpty());
  // Half the difference of the bounds gives the half extent, and half their sum the centre: bounds
  // of 0 and 40 would give 20 for both.
  EXPECT_FLOAT_EQ(dialog->GetBox()->GetExtents().x, (model.maxX - model.minX) / 2.0f);
  EXPECT_FLOAT_EQ(dialog->GetBox()->GetPosition().z, (model.maxZ + model.minZ) / 2.0f);
  EXPECT_TRUE(ClickOn("Cancel"));
  EXPECT_EQ(plain->containedVolume, nullptr);
  EXPECT_EQ(dialog->GetBox(), nullptr);
  // The prototype is local to this test and dies before the dialog does, so the dialog must let go
  // of it first.
  dialog->SetPrototype(nullptr);
}

}  // namespace
