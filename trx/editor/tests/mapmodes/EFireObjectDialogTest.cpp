// The fire object dialog in a running editor: the fire object's buttons,
// the drags of the fire object and of its flames with their undo groups,
// the resize, the material list, the emitter list and the preview by edit
// mode.
#include "editor/mapmodes/EFireObjectDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FireToolFixture.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "gfx/particles/ParticleEffect.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "world/prototypes/EMaterial.h"
#include "world/geometry/EditorServices.h"
#include "xgui/controls/XLabel.h"

namespace fire_tool_test {
namespace {

// The tests put one fire object on the flat ground, open the dialog on it and drive it with
// clicks, list choices and mouse events. A left drag moves the fire object or, in a flame mode,
// the selected flame's offset; a right drag changes a radius. A press opens an undo group and the
// release closes it, so the checks look at the object after the release and at the name of the
// last step. The edit mode decides which kind of flame is listed, added and running.
class FireObjectDialogTest : public FireToolTest {};

// The default tolerance suits values that pass through the camera's projection and back. Checks on
// a dragged flame pass a wider one of 0.5.
void ExpectNear(const OstVector_cl& actual, const OstVector_cl& expected, float tolerance = 0.05f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(FireObjectDialogTest, TheGroundButtonsPutTheInnerRadiusOrTheCentreOnTheGround) {
  EFireObject* fire = NewFire(kFlatX, kFlatY, kFlatGround + 100.0f);
  ASSERT_NE(fire, nullptr);
  ASSERT_TRUE(fireDialog->IsShown());
  EXPECT_TRUE(ClickFire("ToFloor"));
  // "ToFloor" rests the lower edge of the inner radius on the ground. With an inner radius of 50
  // the centre ends 50 above it, while "CenterToFloor" below puts the centre itself at ground
  // height.
  EXPECT_NEAR(fire->GetFirePosition().z, kFlatGround + 50.0f, 0.05f);
  auto* center = fireDialog->GetDialog().GetControlOf<XLabel>("Center");
  ASSERT_NE(center, nullptr);
  EXPECT_EQ(
      std::string(center->GetCaption().GetText()),
      std::string(
          BLString("Center: %.1f, %.1f, %.1f", kFlatX, kFlatY, kFlatGround + 50.0f).GetText()));
  EXPECT_TRUE(ClickFire("CenterToFloor"));
  EXPECT_NEAR(fire->GetFirePosition().z, kFlatGround, 0.05f);
  EXPECT_EQ(StepNames().back(), "Edit Fire-Object : Move Center To Floor");

  // The outer radius is set first so that the inner one stays below it throughout. "DefaultSize"
  // then makes the outer radius twice the inner, 2 * 80 = 160, which differs from the 200 set
  // here.
  fire->SetOuterRadius(200.0f);
  fire->SetInnerRadius(80.0f);
  EXPECT_TRUE(ClickFire("DefaultSize"));
  EXPECT_FLOAT_EQ(fire->GetOuterRadius(), 160.0f);
  auto* outer = fireDialog->GetDialog().GetControlOf<XLabel>("OuterRadius");
  ASSERT_NE(outer, nullptr);
  EXPECT_STREQ(outer->GetCaption().GetText(), "Outer-Radius: 160.0");

  // Without a fire object the labels are bare and the buttons do nothing.
  fireDialog->SetFireObject(nullptr);
  EXPECT_STREQ(center->GetCaption().GetText(), "Center: ");
  EXPECT_STREQ(outer->GetCaption().GetText(), "Outer-Radius: ");
  const size_t steps = StepNames().size();
  // The click still counts as handled without a fire object, but it must add no step to the undo
  // history.
  EXPECT_TRUE(ClickFire("ToFloor"));
  EXPECT_EQ(StepNames().size(), steps);
}

TEST_F(FireObjectDialogTest, ADragFollowsTheGroundOverTheHillAndOneUndoRevertsIt) {
  EFireObject* fire = NewFire(kFlatX, kFlatY, kFlatGround + 50.0f);
  ASSERT_NE(fire, nullptr);
  const OstVector_cl start = fire->GetFirePosition();
  const float hillGround = EEditorServices::Get()->GetGroundHeight(kHillX, kHillY);
  ASSERT_GT(hillGround, kFlatGround + 150.0f);

  EXPECT_TRUE(AtGround(editor_event::kLeftPress, kFlatX, kFlatY));
  EXPECT_TRUE(fireDialog->IsDragging());
  // The hill's point is given with its real height. AtGround assumes the flat ground, and its
  // screen point would belong to another place on the slope.
  EXPECT_TRUE(AtWorld(editor_event::kLeftDrag, OstVector_cl(kHillX, kHillY, hillGround)));
  EXPECT_GT(fire->GetFirePosition().z, start.z + 150.0f);
  EXPECT_TRUE(AtGround(editor_event::kLeftDrag, kFlatX, kFlatY));
  // Coming back to the point of the press restores the start position, height included. The way
  // over the hill leaves no error behind that would add up from drag to drag.
  ExpectNear(fire->GetFirePosition(), start);
  EXPECT_TRUE(AtWorld(editor_event::kLeftDrag, OstVector_cl(kHillX, kHillY, hillGround)));
  AtWorld(editor_event::kLeftRelease, OstVector_cl(kHillX, kHillY, hillGround));
  EXPECT_FALSE(fireDialog->IsDragging());
  ASSERT_GT(fire->GetFirePosition().x, kFlatX + 3000.0f);
  EXPECT_EQ(StepNames().back(), "Move Fire-Object");

  // Three drag events went into one group between press and release, so a single undo has to lead
  // back to the start and not to the position before the last event.
  UndoLast();
  ExpectNear(fire->GetFirePosition(), start);
}

TEST_F(FireObjectDialogTest, TheAltDragChangesOnlyTheHeightAndKeepsTheRotation) {
  EFireObject* fire = NewFire(kFlatX, kFlatY, kFlatGround + 50.0f);
  ASSERT_NE(fire, nullptr);
  // A map's turned fire object.
  OstMatrix3x3_cl turned;
  // A quarter turn about the vertical axis. With an unturned fire object a drag that resets the
  // rotation would go unnoticed.
  turned.SetColumn(0, OstVector_cl(0.0f, 1.0f, 0.0f));
  turned.SetColumn(1, OstVector_cl(-1.0f, 0.0f, 0.0f));
  turned.SetColumn(2, OstVector_cl(0.0f, 0.0f, 1.0f));
  fire->SetPosition(fire->GetFirePosition(), turned);
  // Seen from the side, a drag up the screen raises the fire object.
  OstMatrix3x3_cl look;
  look.SetColumn(0, OstVector_cl(0.0f, 1.0f, 0.0f));   // forward: north
  look.SetColumn(1, OstVector_cl(-1.0f, 0.0f, 0.0f));  // left: west
  look.SetColumn(2, OstVector_cl(0.0f, 0.0f, 1.0f));   // up
  Ostra::Camera.Set(look, OstVector_cl(kFlatX, kFlatY - 3000.0f, kFlatGround + 400.0f));

  const float centreX = Ostra::Renderer.GetScreenWidth() / 2.0f;
  const float centreY = Ostra::Renderer.GetScreenHeight() / 2.0f;
  ASSERT_TRUE(SendFromDesktop(editor_event::kLeftPress, centreX, centreY + 100.0f));
  ASSERT_TRUE(fireDialog->IsDragging());
  // Alt is pressed after the drag has begun, so the modifier must take effect on the drag event
  // and not just on the press. The cursor goes from 100 below the screen's centre to 50 above it,
  // which is 150 pixels up.
  HoldKey(kModifierLeftAlt);
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftDrag, centreX, centreY - 50.0f));
  HoldKey(kModifierLeftAlt, false);
  SendFromDesktop(editor_event::kLeftRelease, centreX, centreY - 50.0f);
  // The fire object started 50 above the ground, so this asks for a rise of more than 50. x and y
  // must remain exactly the same, since the height alone may change.
  EXPECT_GT(fire->GetFirePosition().z, kFlatGround + 100.0f);
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, kFlatX);
  EXPECT_FLOAT_EQ(fire->GetFirePosition().y, kFlatY);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(fire->GetRotation().m[i], turned.m[i]) << i;
}

TEST_F(FireObjectDialogTest, APressWithoutFloorOpensAnEmptyGroupAndDragsNothing) {
  EFireObject* fire = NewFire(kFlatX, kFlatY, kFlatGround + 50.0f);
  ASSERT_NE(fire, nullptr);
  const OstVector_cl start = fire->GetFirePosition();
  // Looking into the sky no floor is under the cursor.
  OstMatrix3x3_cl up;
  up.SetColumn(0, OstVector_cl(0.0f, 0.0f, 1.0f));
  up.SetColumn(1, OstVector_cl(-1.0f, 0.0f, 0.0f));
  up.SetColumn(2, OstVector_cl(0.0f, -1.0f, 0.0f));
  Ostra::Camera.Set(up, OstVector_cl(0.0f, 0.0f, 0.0f));
  // The press is consumed although no drag starts, and so is the drag event after it. Neither may
  // move the fire object.
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftPress, 320, 240));
  EXPECT_FALSE(fireDialog->IsDragging());
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftDrag, 330, 250));
  SendFromDesktop(editor_event::kLeftRelease, 330, 250);
  ExpectNear(fire->GetFirePosition(), start);
  // The release has to close the group even though nothing was dragged. A group left open would
  // take in the steps of later, unrelated edits.
  EXPECT_EQ(main->GetUndoManager()->GetRecordingGroup(), nullptr);
}

TEST_F(FireObjectDialogTest, TheRightDragResizesAndTheInnerRadiusStopsAtTheOuter) {
  EFireObject* fire = NewFire(kFlatX, kFlatY, kFlatGround, 50.0f, 100.0f);
  ASSERT_NE(fire, nullptr);
  // The press is on the outer rim, 100 from the centre, and the drag ends at 300. Without Shift
  // this changes the outer radius and leaves the inner one at 50.
  EXPECT_TRUE(AtGround(editor_event::kRightPress, kFlatX + 100.0f, kFlatY));
  EXPECT_TRUE(AtGround(editor_event::kRightDrag, kFlatX + 300.0f, kFlatY));
  AtGround(editor_event::kRightRelease, kFlatX + 300.0f, kFlatY);
  EXPECT_GT(fire->GetOuterRadius(), 250.0f);
  EXPECT_FLOAT_EQ(fire->GetInnerRadius(), 50.0f);
  EXPECT_EQ(StepNames().back(), "Resize Fire-Object");

  // The first drag made the outer radius larger, so it is set back to give the next drag a known
  // limit. With Shift the inner radius is dragged towards 900 and has to stop at 100 without
  // pushing the outer one along.
  fire->SetOuterRadius(100.0f);
  HoldKey(kModifierShift);
  EXPECT_TRUE(AtGround(editor_event::kRightPress, kFlatX + 60.0f, kFlatY));
  EXPECT_TRUE(AtGround(editor_event::kRightDrag, kFlatX + 900.0f, kFlatY));
  AtGround(editor_event::kRightRelease, kFlatX + 900.0f, kFlatY);
  HoldKey(kModifierShift, false);
  EXPECT_FLOAT_EQ(fire->GetInnerRadius(), 100.0f);
  EXPECT_FLOAT_EQ(fire->GetOuterRadius(), 100.0f);
}

TEST_F(FireObjectDialogTest, TheMaterialListOffersNoneFirstAndKeepsAnUnlistedName) {
  EFireObject* fire = NewFire(kFlatX, kFlatY, kFlatGround);
  ASSERT_NE(fire, nullptr);
  auto* material = fireDialog->GetDialog().GetControlOf<XDropList>("Material");
  ASSERT_NE(material, nullptr);
  // The base data's materials after "none", sorted without case.
  EXPECT_EQ(DropTexts(material),
            (std::vector<std::string>{"none", "Car", "gasexplosion", "Person", "Standard"}));
  EXPECT_TRUE(ChooseFire("Material", "Person"));
  EXPECT_STREQ(fire->GetMaterialName().GetText(), "Person");
  // "none" stores an empty name, but the fire object is not left without a material: GetMaterial
  // then gives "Standard".
  EXPECT_TRUE(ChooseFire("Material", "none"));
  EXPECT_STREQ(fire->GetMaterialName().GetText(), "");
  ASSERT_NE(fire->GetMaterial(), nullptr);
  EXPECT_STREQ(fire->GetMaterial()->name.GetText(), "Standard");

  // A material of another mod stays until one is chosen, even when the
  // list is filled again.
  fire->SetMaterial("Lava");
  const size_t steps = StepNames().size();
  fireDialog->SetFireObject(fire);
  fireDialog->OnEvent(XEvent(XN_ACTIVATED, material, 0, 0));
  // The list has no row for "Lava" and shows "none" instead. That is display alone: neither
  // setting the fire object nor refilling the list may write the shown text back or record a step.
  EXPECT_STREQ(material->GetItemText(material->GetSelected()), "none");
  EXPECT_STREQ(fire->GetMaterialName().GetText(), "Lava");
  EXPECT_EQ(StepNames().size(), steps);
}

TEST_F(FireObjectDialogTest, TheEmittersAreListedWithoutTheirFinalXml) {
  fireDialog->Show();
  auto* effects = fireDialog->GetDialog().GetControlOf<XDropList>("Effects");
  ASSERT_NE(effects, nullptr);
  const std::vector<std::string> names = DropTexts(effects);
  ASSERT_FALSE(names.empty());
  // The file is "a.b.xml" and just its last extension goes. Cutting at the first dot would leave
  // "a" and lose the emitter's real name.
  EXPECT_EQ(names.front(), "a.b");
  EXPECT_NE(std::find(names.begin(), names.end(), "default"), names.end());
  struct Case {
    const char* file;
    const char* name;
  };
  // The ending is matched without regard to case, as "fire.XML" shows, and only at the very end:
  // "x.xml.bak" contains ".xml" but stays whole. A name without an ending is returned unchanged.
  for (const Case& c : {Case{"a.b.xml", "a.b"}, Case{"fire.XML", "fire"},
                        Case{"x.xml.bak", "x.xml.bak"}, Case{"plain", "plain"}}) {
    EXPECT_STREQ(EFireObjectDialog::EmitterNameOf(c.file).GetText(), c.name) << c.file;
  }
}

TEST_F(FireObjectDialogTest, TheEditModeRunsTheFlamesOfItsKindOnly) {
  EFireObject* fire = NewFire(kFlatX, kFlatY, kFlatGround);
  ASSERT_NE(fire, nullptr);
  SetEditMode(EFireObjectDialog::kModeSmall);
  // The button adds to the kind of the current edit mode, so the mode has to be set before each
  // click to get one small and one large flame.
  EXPECT_TRUE(ClickFire("AddFireEffect"));
  SetEditMode(EFireObjectDialog::kModeLarge);
  EXPECT_TRUE(ClickFire("AddFireEffect"));
  ASSERT_EQ(fire->GetSmallEffects().size(), 1u);
  ASSERT_EQ(fire->GetLargeEffects().size(), 1u);

  SetEditMode(EFireObjectDialog::kModeSmall);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsRunning);
  EXPECT_EQ(fire->GetLargeState(), EFireObject::kEffectsOff);
  auto* items = fireDialog->GetDialog().GetControlOf<XListbox>("FireEffects");
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->GetItemCount(), 1);
  EXPECT_STREQ(items->GetItemAt(0)->text.GetText(), "Small Effect 1");
  SetEditMode(EFireObjectDialog::kModeLarge);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsOff);
  EXPECT_EQ(fire->GetLargeState(), EFireObject::kEffectsRunning);
  // Both kinds number their entries from 1, and the list is filled again when the mode changes.
  // The same row now stands for the large flame.
  EXPECT_STREQ(items->GetItemAt(0)->text.GetText(), "Large Effect 1");
  SetEditMode(EFireObjectDialog::kModeObject);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsOff);
  EXPECT_EQ(fire->GetLargeState(), EFireObject::kEffectsOff);
  EXPECT_EQ(items->GetItemCount(), 0);
  auto* effects = fireDialog->GetDialog().GetControlOf<XDropList>("Effects");
  ASSERT_NE(effects, nullptr);
  EXPECT_FALSE(effects->IsActive());

  // Leaving the mode stops the preview.
  SetEditMode(EFireObjectDialog::kModeSmall);
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_EQ(fire->GetSmallState(), EFireObject::kEffectsOff);
  EXPECT_FALSE(fireDialog->IsShown());
}

TEST_F(FireObjectDialogTest, AFlameAddedWhileItsFireRunsSitsAtThePositionAndMovesByItsOffset) {
  EFireObject* fire = NewFire(kFlatX, kFlatY, kFlatGround);
  ASSERT_NE(fire, nullptr);
  SetEditMode(EFireObjectDialog::kModeSmall);
  EXPECT_TRUE(ClickFire("AddFireEffect"));
  ASSERT_EQ(fire->GetSmallEffects().size(), 1u);
  const EFireEffect& effect = *fire->GetSmallEffects().front();
  EXPECT_STREQ(effect.name.GetText(), "a.b");
  // The flames are already running when this one is added, so it must get its particle instance at
  // once and not on the next start. Its offset is still zero, which puts it at the fire object's
  // own position.
  ASSERT_NE(effect.instance, nullptr);
  ExpectNear(effect.instance->GetPosition(), fire->GetFirePosition());
  auto* effects = fireDialog->GetDialog().GetControlOf<XDropList>("Effects");
  ASSERT_NE(effects, nullptr);
  EXPECT_TRUE(effects->IsActive());
  EXPECT_STREQ(effects->GetItemText(effects->GetSelected()), "a.b");

  const OstVector_cl position = fire->GetFirePosition();
  const size_t steps = StepNames().size();
  EXPECT_TRUE(AtGround(editor_event::kLeftPress, kFlatX, kFlatY));
  EXPECT_TRUE(AtGround(editor_event::kLeftDrag, kFlatX + 200.0f, kFlatY + 100.0f));
  AtGround(editor_event::kLeftRelease, kFlatX + 200.0f, kFlatY + 100.0f);
  ExpectNear(fire->GetFirePosition(), position);
  // The flame is looked up again after the drag instead of relying on the reference taken before
  // it. Its offset is now (200, 100, 0), and the running instance stands at the fire object's
  // position plus that offset.
  const EFireEffect& moved = *fire->GetSmallEffects().front();
  ExpectNear(moved.offset, OstVector_cl(200.0f, 100.0f, 0.0f), 0.5f);
  ASSERT_NE(moved.instance, nullptr);
  ExpectNear(moved.instance->GetPosition(), position + moved.offset, 0.5f);
  // Only the (empty) group of the drag joined the history.
  ASSERT_EQ(StepNames().size(), steps + 1);
  EXPECT_EQ(StepNames().back(), "Move Fire-Object Emitter");

  // Another emitter restarts the flame under the new name.
  EXPECT_FALSE(ChooseFire("Effects", "default"));
  EXPECT_STREQ(fire->GetSmallEffects().front()->name.GetText(), "default");
  EXPECT_NE(fire->GetSmallEffects().front()->instance, nullptr);
  EXPECT_TRUE(ClickFire("RemoveFireEffect"));
  EXPECT_TRUE(fire->GetSmallEffects().empty());
  // With its last flame removed there is nothing to choose an emitter for, so the list is switched
  // off again.
  EXPECT_FALSE(effects->IsActive());
}

}  // namespace
}  // namespace fire_tool_test
