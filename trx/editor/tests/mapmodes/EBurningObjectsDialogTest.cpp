// The burning objects tool in a running editor: its list of the
// free-standing fire objects, "New", "Delete" and their undo steps, the
// Shift picks, renaming, "Goto" and a map load.
#include "editor/mapmodes/EBurningObjectsDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FireToolFixture.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "ostra71/game/Ostra.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

namespace fire_tool_test {
namespace {

// The tests act as a user would, through button clicks, key states and mouse events sent to the
// running editor, and then compare what several owners report about the same fire object. The
// tool's selection, its sorted list box, the fire object dialog, the scene's actors and the undo
// history have to agree after a step. New objects enter through the fixture's NewFire and are
// named through the edit box, which acts on the current selection. Positions on the ground are
// turned into screen points by the camera, so a test that needs another view sets it before it
// sends its event.
class BurningObjectsDialogTest : public FireToolTest {
 protected:
  // The event carries no text, only the control, so the caption has to be in the box before the
  // event is sent. The result is the tool's own answer to the change.
  bool Rename(const char* text) {
    XControl* box = BurningControl("ObjectName");
    box->SetCaption(text);
    return burning->OnEvent(XEvent(XN_CHANGED, box, 0, 0));
  }
  // Works because a new fire object becomes the selected one, and the rename goes to the
  // selection. A null result is passed on for the test to assert, since an ASSERT macro can't be
  // used in a function that returns a value.
  EFireObject* Named(const char* name, float x, float y) {
    EFireObject* fire = NewFire(x, y, kFlatGround);
    if (fire != nullptr) Rename(name);
    return fire;
  }
  // A Shift press of the 3D view over the ground point: consumed or not.
  bool ShiftPressAt(float x, float y) {
    // Shift is held for the press alone and let go before the release is sent. The answer comes
    // from the press; the release follows so that no drag stays open for the next event.
    HoldKey(kModifierShift);
    const bool consumed = AtGround(editor_event::kLeftPress, x, y);
    HoldKey(kModifierShift, false);
    AtGround(editor_event::kLeftRelease, x, y);
    return consumed;
  }
};

TEST_F(BurningObjectsDialogTest, TheModeShowsTheListAndNewAddsAFireObjectWithTwoSteps) {
  XWindow* window = burning->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Fire-Objects");
  EXPECT_EQ(window->GetRect().x, 2.0f);
  EXPECT_EQ(window->GetRect().y, 20.0f);
  EXPECT_EQ(main->GetActiveHandler(), burning);
  EXPECT_FALSE(fireDialog->IsShown());

  ASSERT_TRUE(ClickBurning("New"));
  EFireObject* fire = burning->GetSelected();
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(list->GetItemData(list->GetSelected()), fire->GetID());
  EXPECT_TRUE(fireDialog->IsShown());
  EXPECT_EQ(fireDialog->GetFireObject(), fire);
  // The camera looks down at the hill's slope below it.
  const OstVector_cl& below = camera->GetPosition();
  EXPECT_NEAR(fire->GetFirePosition().x, below.x, 0.5f);
  EXPECT_NEAR(fire->GetFirePosition().y, below.y, 0.5f);
  EXPECT_NEAR(fire->GetFirePosition().z, EEditorServices::Get()->GetGroundHeight(below.x, below.y),
              0.5f);
  // The height check against the ground would also pass over flat land. Being more than 10 above
  // the flat ground shows that the point under the camera was really taken from the slope.
  EXPECT_GT(fire->GetFirePosition().z, kFlatGround + 10.0f);

  // With the fire object dialog open its "Position" step follows.
  ASSERT_TRUE(ClickBurning("New"));
  EFireObject* second = burning->GetSelected();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, fire);
  const std::vector<std::string> steps = StepNames();
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[steps.size() - 2], "Create fire object");
  EXPECT_EQ(steps.back(), "Edit Fire-Object : Position");
  const int id = second->GetID();
  // Two undos are needed for one "New" here: the first takes back "Position", the second takes
  // back "Create fire object". The selection then returns to the fire object that was there
  // before.
  UndoLast();
  UndoLast();
  EXPECT_EQ(scene->GetActor(id), nullptr);
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(burning->GetSelected(), fire);
}

TEST_F(BurningObjectsDialogTest, NewFacingTheSkyLandsAtTheOrigin) {
  OstMatrix3x3_cl up;
  // Column 0 is the direction of view and points straight up, so the line of sight meets no
  // ground. The camera stands at (100, 200, 0), which keeps a fire object at the origin from being
  // mistaken for one placed under the camera.
  up.SetColumn(0, OstVector_cl(0.0f, 0.0f, 1.0f));
  up.SetColumn(1, OstVector_cl(-1.0f, 0.0f, 0.0f));
  up.SetColumn(2, OstVector_cl(0.0f, -1.0f, 0.0f));
  Ostra::Camera.Set(up, OstVector_cl(100.0f, 200.0f, 0.0f));
  ASSERT_TRUE(ClickBurning("New"));
  EFireObject* fire = burning->GetSelected();
  ASSERT_NE(fire, nullptr);
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, 0.0f);
  EXPECT_FLOAT_EQ(fire->GetFirePosition().y, 0.0f);
  EXPECT_FLOAT_EQ(fire->GetFirePosition().z, 0.0f);
}

TEST_F(BurningObjectsDialogTest, UndoingCreateTakesTheFireObjectAwayAndRedoBringsItBack) {
  ASSERT_TRUE(ClickBurning("New"));
  EFireObject* fire = burning->GetSelected();
  ASSERT_NE(fire, nullptr);
  const int id = fire->GetID();
  const OstVector_cl position = fire->GetFirePosition();
  EUndoManager* manager = main->GetUndoManager();
  // Back to before "Create fire object".
  manager->UndoTo(manager->GetUndoList().front());
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(scene->GetActor(id), nullptr);
  // The undone object is not destroyed. The scene keeps the same instance among its removed actors
  // under its old id, which is why the redo below can be checked by pointer as well as by id.
  EXPECT_EQ(scene->FindRemovedActor(id), fire);
  EXPECT_EQ(burning->GetSelected(), nullptr);
  EXPECT_FALSE(fireDialog->IsShown());
  EXPECT_EQ(fire->GetRadiusMarker(), nullptr);

  // One redo restores the object, its selection, its list row, its radius marker and its place, so
  // the creation step alone is enough to bring back the position read before the undo.
  ASSERT_TRUE(manager->RedoOne());
  EXPECT_EQ(scene->GetActor(id), fire);
  EXPECT_EQ(burning->GetSelected(), fire);
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(list->GetItemData(list->GetSelected()), id);
  EXPECT_FLOAT_EQ(fire->GetFirePosition().x, position.x);
  EXPECT_FLOAT_EQ(fire->GetFirePosition().y, position.y);
  EXPECT_NE(fire->GetRadiusMarker(), nullptr);
}

TEST_F(BurningObjectsDialogTest, DeletingMovesTheSelectionAndTheLastDeleteHidesTheFireDialog) {
  EFireObject* a = Named("a", kFlatX, kFlatY);
  EFireObject* b = Named("b", kFlatX + 1000.0f, kFlatY);
  EFireObject* c = Named("c", kFlatX + 2000.0f, kFlatY);
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  ASSERT_EQ(Entries(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(burning->GetSelected(), c);
  // "c" is in the last row, so no entry moves up into its place and the selection falls back to
  // the row before it, "b". The fire object dialog has to follow, or it would go on editing a
  // deleted object.
  EXPECT_TRUE(ClickBurning("Delete"));
  EXPECT_EQ(StepNames().back(), "Delete fire object");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(burning->GetSelected(), b);
  EXPECT_EQ(SelectedEntry(), "b");
  EXPECT_EQ(fireDialog->GetFireObject(), b);
  EXPECT_EQ(scene->FindRemovedActor(c->GetID()), c);

  // The first one: the selection goes to the one now at its place.
  burning->Select(a);
  EXPECT_TRUE(ClickBurning("Delete"));
  EXPECT_EQ(SelectedEntry(), "b");
  EXPECT_TRUE(ClickBurning("Delete"));
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(burning->GetSelected(), nullptr);
  EXPECT_EQ(list->GetSelected(), -1);
  EXPECT_FALSE(fireDialog->IsShown());
  EXPECT_EQ(fireDialog->GetFireObject(), nullptr);

  // Undoing the deletion brings the fire object back with its id.
  const int id = b->GetID();
  // This takes back the latest deletion alone: "b" returns and is selected, while "a" and "c" stay
  // among the removed actors.
  UndoLast();
  EXPECT_EQ(scene->GetActor(id), b);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(burning->GetSelected(), b);
  // Redone, then a map load frees everything the scene kept.
  ASSERT_TRUE(main->GetUndoManager()->RedoOne());
  EXPECT_EQ(scene->GetActor(id), nullptr);
  // All three fire objects are removed at this point. Once the count is zero the pointers a, b and
  // c must not be used any more.
  main->MakeNewMap();
  main->ResetTools();
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
}

TEST_F(BurningObjectsDialogTest, AShiftPickTakesOnlyTheListedFireObjectsWithinTheirOuterRadius) {
  EFireObject* near = Named("near", kFlatX, kFlatY);
  EFireObject* far = Named("far", kFlatX + 2000.0f, kFlatY);
  ASSERT_TRUE(near != nullptr && far != nullptr);
  ASSERT_EQ(burning->GetSelected(), far);
  // The press is 60 units beside the centre of "near", so it tests the radius and not an exact
  // hit. "far" is selected beforehand, which makes a pick that does nothing fail the next check.
  EXPECT_TRUE(ShiftPressAt(kFlatX + 60.0f, kFlatY));
  EXPECT_EQ(burning->GetSelected(), near);
  EXPECT_EQ(SelectedEntry(), "near");

  // Beside every radius the press is left to the others (here, with the
  // fire object dialog closed by leaving the mode, to the editor).
  main->SetMode(EDITOR_MODE_SCENE);
  main->SetMode(EDITOR_MODE_BURNING);
  ASSERT_FALSE(fireDialog->IsShown());
  HoldKey(kModifierShift);
  float sx = 0, sy = 0;
  camera->ScreenOf(OstVector_cl(kFlatX + 1000.0f, kFlatY, kFlatGround), sx, sy);
  // The event goes straight to the tool and not through the desktop, so the result tells whether
  // this handler took it. Through the desktop another handler could have consumed the press.
  EXPECT_FALSE(burning->OnEvent(XEvent(XN_CLICKED, desktop, sx, sy)));
  HoldKey(kModifierShift, false);
  EXPECT_EQ(burning->GetSelected(), near);

  // A game object's own fire is not the tool's: a Shift click on it
  // selects nothing, and "Delete" still takes the selected one.
  auto* owned = dynamic_cast<EFireObject*>(scene->CreateFireObject(false));
  ASSERT_NE(owned, nullptr);
  // The owned fire is put on the very ground point that sx and sy were computed for. The same
  // press, which met nothing before, now points at a fire object, and it must still be refused.
  owned->SetPosition(OstVector_cl(kFlatX + 1000.0f, kFlatY, kFlatGround), OstMatrix3x3_cl());
  HoldKey(kModifierShift);
  EXPECT_FALSE(burning->OnEvent(XEvent(XN_CLICKED, desktop, sx, sy)));
  HoldKey(kModifierShift, false);
  EXPECT_EQ(burning->GetSelected(), near);
  EXPECT_TRUE(ClickBurning("Delete"));
  EXPECT_EQ(scene->GetActor(owned->GetID()), owned);
  EXPECT_EQ(scene->GetActor(near->GetID()), nullptr);
}

TEST_F(BurningObjectsDialogTest, ARenameKeepsTheListSortedAndTheSameFireObjectSelected) {
  EFireObject* a = Named("alpha", kFlatX, kFlatY);
  EFireObject* b = Named("beta", kFlatX + 1000.0f, kFlatY);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  burning->Select(a);
  // "alpha" is in row 0 and "zulu" belongs in row 1, after "beta". The selection has to follow the
  // object to its new row; keeping the row number would select "beta" instead.
  EXPECT_TRUE(Rename("zulu"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"beta", "zulu"}));
  EXPECT_EQ(burning->GetSelected(), a);
  EXPECT_EQ(SelectedEntry(), "zulu");
  EXPECT_STREQ(a->GetName().GetText(), "zulu");

  // A list click selects and opens the fire object dialog on it.
  const int key = list->GetKeyAt(0);
  EXPECT_TRUE(burning->OnEvent(XEvent(XN_CHANGED, list, key, 0)));
  EXPECT_EQ(burning->GetSelected(), b);
  EXPECT_EQ(fireDialog->GetFireObject(), b);
  EXPECT_STREQ(BurningControl("ObjectName")->GetCaption().GetText(), "beta");
  // A fire object listed already is not listed twice.
  burning->AddFireObject(b);
  EXPECT_EQ(Entries().size(), 2u);
}

TEST_F(BurningObjectsDialogTest, LeavingTheModeHidesTheFireDialogAndKeepsTheSelection) {
  EFireObject* fire = Named("kept", kFlatX, kFlatY);
  ASSERT_NE(fire, nullptr);
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(burning->GetWindow()->GetVisibleFlag());
  EXPECT_FALSE(fireDialog->IsShown());
  EXPECT_EQ(fireDialog->GetFireObject(), nullptr);
  // The list's highlighted row is cleared on leaving, but the tool still remembers its fire
  // object. The two are separate states, and a missing row does not mean a missing selection.
  EXPECT_EQ(list->GetSelected(), -1);
  EXPECT_EQ(burning->GetSelected(), fire);
  // Outside the dialog the fire object's setters record nothing.
  const size_t steps = StepNames().size();
  fire->SetInnerRadius(10.0f);
  EXPECT_EQ(StepNames().size(), steps);
}

TEST_F(BurningObjectsDialogTest, AMapLoadEmptiesTheListAndListsTheFireObjectsItReads) {
  EFireObject* kept = Named("kept", kFlatX, kFlatY);
  EFireObject* gone = Named("gone", kFlatX + 1000.0f, kFlatY);
  ASSERT_TRUE(kept != nullptr && gone != nullptr);
  kept->SetMaterial("Person");
  // "gone" was created last and is therefore the selected one that "Delete" takes. It is missing
  // from the saved map, and "later" is added after the save, so "kept" is the one name the load
  // can bring back.
  EXPECT_TRUE(ClickBurning("Delete"));
  const std::string path = "local:" + folder + "/fires.txm";
  ASSERT_TRUE(main->SaveMap(path.c_str()));
  Named("later", kFlatX, kFlatY + 1000.0f);

  ASSERT_TRUE(main->LoadMap(path.c_str()));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  main->SetMode(EDITOR_MODE_BURNING);
  // The object is fetched anew because the load replaces the scene's actors; the pointer from
  // before it must not be used to check the values that were read.
  EFireObject* read = burning->GetSelected();
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetName().GetText(), "kept");
  EXPECT_STREQ(read->GetMaterialName().GetText(), "Person");
  EXPECT_NEAR(read->GetFirePosition().x, kFlatX, 0.01f);
}

TEST_F(BurningObjectsDialogTest, GotoPutsTheCameraBeforeTheFireObjectAtItsHeight) {
  ECamera sceneCamera;
  main->SetGameCamera(&sceneCamera);
  // Looking north and down at 45 degrees from 1000 above the ground.
  const float s = 0.70710678f;
  OstMatrix3x3_cl look;
  look.SetColumn(0, OstVector_cl(0.0f, s, -s));
  look.SetColumn(1, OstVector_cl(-1.0f, 0.0f, 0.0f));
  look.SetColumn(2, OstVector_cl(0.0f, s, s));
  Ostra::Camera.Set(look, OstVector_cl(0.0f, 0.0f, 1000.0f));
  EFireObject* fire = Named("goal", kFlatX, kFlatY);
  ASSERT_NE(fire, nullptr);
  EXPECT_TRUE(ClickBurning("Goto"));
  const OstVector_cl stored = sceneCamera.GetStoredPosition();
  EXPECT_NEAR(stored.x, kFlatX, 0.01f);
  // The camera is set back from the fire object along the level part of its view. That part is (0,
  // s), so x stays and y goes south by 1.4 * 1000 * 0.7071, about 990, while z stays at the
  // camera's height of 1000.
  EXPECT_NEAR(stored.y, kFlatY - 1.4f * 1000.0f * s, 0.05f);
  EXPECT_NEAR(stored.z, 1000.0f, 0.01f);
  // sceneCamera lives on this function's stack while the editor lives on until the fixture is torn
  // down, so the editor must let go of it here.
  main->SetGameCamera(nullptr);
}

}  // namespace
}  // namespace fire_tool_test
