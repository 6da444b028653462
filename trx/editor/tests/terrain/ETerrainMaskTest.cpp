// The terrain masks in a running editor on the 33 x 33 fixture map: the
// mask test, the sample outline, the masks dialog's controls and the
// create and delete steps with their undo.
#include "editor/terrain/ETerrainMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/terrain/ETerrainDialog.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/TerrainEditor.h"
#include "world/geometry/EPolygon.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"

namespace {

// Samples along each side of the map. The map spans world coordinates -16384 to 16384, so one
// sample covers about 993 units and the world's origin falls at sample coordinate 16.5.
constexpr int kMaskSide = 33;

// Drives the masks dialog by handing it the events its controls would send. Where a control's
// state matters, it is set first and the event delivered after it. The results are then read from
// the list, the dialog's masks, the polygon editor and the tool's mask test.
class TerrainMaskTest : public editor_test::TerrainEditorTest {
 protected:
  void SetUp() override {
    TerrainEditorTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function only, so without this
    // check the lines below would go on with a half-built editor.
    if (HasFatalFailure()) return;
    list = dialog->GetMasksDialog().GetControlOf<XListbox>("MaskList");
    name = dialog->GetMasksDialog().GetControlOf<XEditbox>("MaskName");
    active = dialog->GetMasksDialog().GetControlOf<XCheckbox>("Active");
    exclude = dialog->GetMasksDialog().GetControlOf<XCheckbox>("Exclude");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(active, nullptr);
    ASSERT_NE(exclude, nullptr);
  }
  bool Click(const char* control) {
    return dialog->OnEvent(
        XEvent(editor_event::kClicked, dialog->GetMasksDialog().GetControl(control), 0, 0));
  }
  // Relies on "New" leaving the new mask selected; otherwise the result would be null or some
  // other mask.
  ETerrainMask* New(const char* text) {
    name->SetCaption(text);
    EXPECT_TRUE(Click("New"));
    return Selected();
  }
  // The masks are keyed by their list entry. With nothing selected the list gives -1, which
  // matches no mask, so the result is null.
  ETerrainMask* Selected() const {
    auto it = dialog->GetMasks().find(list->GetSelected());
    return it != dialog->GetMasks().end() ? it->second : nullptr;
  }
  void Select(ETerrainMask* mask) {
    list->SetSelected(mask->listEntry);
    EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kChanged, list, mask->listEntry, 0)));
  }
  // The outline as world points and the polygon editor's notice of it.
  void Outline(ETerrainMask* mask, const std::vector<OstVector_cl>& points) {
    // Adding points changes only the world outline. The mask test works on the sample outline,
    // which follows on the notice below; without it the test would still see the old shape.
    for (const OstVector_cl& p : points) mask->outline->AddPoint(p);
    EXPECT_TRUE(
        dialog->OnEvent(XEvent(editor_event::kChanged, nullptr,
                               static_cast<const void*>(mask->outline.get()), XEventArg(0))));
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }

  XListbox* list = nullptr;
  XEditbox* name = nullptr;
  XCheckbox* active = nullptr;
  XCheckbox* exclude = nullptr;
};

TEST_F(TerrainMaskTest, WithoutMasksEverySampleIsEditable) {
  // Steps of 4 from 0 to 32 cover 9 x 9 samples, the last column and row among them.
  for (int y = 0; y < kMaskSide; y += 4) {
    for (int x = 0; x < kMaskSide; x += 4) EXPECT_TRUE(tool->IsEditable(x, y));
  }
}

TEST_F(TerrainMaskTest, TheSampleOutlineIsTheOutlineInFractionalSamples) {
  ETerrainMask* mask = New("m");
  Outline(mask,
          {OstVector_cl(-16384, 16384, 5), OstVector_cl(0, 0, 0), OstVector_cl(8192, -4096, 0)});
  // World x becomes (x + 16384) / 32768 * 33 and world y becomes (16384 - y) / 32768 * 33, so y
  // runs the other way: the corner (-16384, 16384) gives (0, 0).
  const EPolygon& s = *mask->sampleOutline;
  ASSERT_EQ(s.GetNumPoints(), 3);
  std::vector<OstVector_cl> points;
  for (const EPolygon::Node* n = s.GetPoints().GetHead(); n != nullptr; n = n->GetNext())
    points.emplace_back(n->GetValue()->x, n->GetValue()->y, 0.0f);
  EXPECT_FLOAT_EQ(points[0].x, 0.0f);
  EXPECT_FLOAT_EQ(points[0].y, 0.0f);
  EXPECT_FLOAT_EQ(points[1].x, 16.5f);
  EXPECT_FLOAT_EQ(points[1].y, 16.5f);
  // (8192 + 16384) / 32768 is 0.75, which gives 24.75 samples; for y, (16384 + 4096) / 32768 is
  // 0.625, which gives 20.625.
  EXPECT_FLOAT_EQ(points[2].x, 0.75f * kMaskSide);
  EXPECT_FLOAT_EQ(points[2].y, (1.0f - 0.375f) * kMaskSide);
  // The sample outline keeps no steps of its own.
  EXPECT_FALSE(s.GetRecordUndo());
}

TEST_F(TerrainMaskTest, NewListsANamedMaskSelectedAndEditedWithItsStep) {
  name->SetCaption("");
  ASSERT_TRUE(Click("New"));
  ETerrainMask* first = Selected();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, BLString("Unnamed"));
  EXPECT_TRUE(first->active);
  EXPECT_FALSE(first->exclude);
  EXPECT_TRUE(active->IsChecked());
  EXPECT_FALSE(exclude->IsChecked());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), first->outline.get());
  EXPECT_EQ(first->outline->GetColor()[2], 0);  // yellow
  const EUndoCommand* step = LastStep();
  ASSERT_NE(step, nullptr);
  EXPECT_STREQ(step->GetName().GetText(), "Create mask");
  EXPECT_EQ(step->GetMemorySize(), 88);
  ETerrainMask* second = New("Hill");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Unnamed", "Hill"}));
  EXPECT_EQ(second->name, BLString("Hill"));
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), second->outline.get());
  EXPECT_EQ(first->outline->GetColor()[0], 128);  // grey
  // Selecting an entry edits its mask and shows its name and flags.
  first->exclude = true;
  // The exclude flag was set on the mask itself without telling the dialog, so the box checked
  // below shows that selecting copies the mask's flags to the controls.
  Select(first);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), first->outline.get());
  EXPECT_EQ(std::string(name->GetCaption().GetText()), "Unnamed");
  EXPECT_TRUE(exclude->IsChecked());
  EXPECT_EQ(second->outline->GetColor()[0], 128);
}

TEST_F(TerrainMaskTest, TheNameAndTheFlagsFollowTheControls) {
  ETerrainMask* mask = New("a");
  name->SetCaption("Quarry");
  ASSERT_TRUE(dialog->OnEvent(XEvent(editor_event::kChanged, name, 0, 0)));
  EXPECT_EQ(mask->name, BLString("Quarry"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"Quarry"});
  // The box is set before the click because Click only delivers the event and does not toggle the
  // box itself.
  exclude->SetChecked(true);
  ASSERT_TRUE(Click("Exclude"));
  EXPECT_TRUE(mask->exclude);
  active->SetChecked(false);
  ASSERT_TRUE(Click("Active"));
  EXPECT_FALSE(mask->active);
}

TEST_F(TerrainMaskTest, TheMaskTestFollowsActiveExcludeAndNesting) {
  ETerrainMask* outer = New("outer");
  // In samples the square reaches from about 8.4 to 24.6, so (16, 16) lies inside it and (2, 2)
  // outside.
  Outline(outer, {OstVector_cl(-8000, -8000, 0), OstVector_cl(8000, -8000, 0),
                  OstVector_cl(8000, 8000, 0), OstVector_cl(-8000, 8000, 0)});
  // Not excluding, alone: restricts nothing.
  EXPECT_TRUE(tool->IsEditable(16, 16));
  EXPECT_TRUE(tool->IsEditable(2, 2));
  // The flags are read from the mask at each test, so a change to the field counts at once and
  // needs no event.
  outer->exclude = true;
  EXPECT_FALSE(tool->IsEditable(16, 16));
  EXPECT_TRUE(tool->IsEditable(2, 2));
  ETerrainMask* inner = New("inner");
  Outline(inner, {OstVector_cl(-1000, -1000, 0), OstVector_cl(1000, -1000, 0),
                  OstVector_cl(1000, 1000, 0), OstVector_cl(-1000, 1000, 0)});
  // The inner square reaches from about 15.5 to 17.5 samples. (16, 16) lies in both masks and the
  // inner one frees it; (12, 12) lies in the outer one alone and stays protected.
  EXPECT_TRUE(tool->IsEditable(16, 16));
  EXPECT_FALSE(tool->IsEditable(12, 12));
  inner->active = false;
  EXPECT_FALSE(tool->IsEditable(16, 16));
  outer->active = false;
  EXPECT_TRUE(tool->IsEditable(16, 16));
  // An outline marked open holds nothing.
  outer->active = true;
  // The sample outline is opened, not the world outline, because it is the one the mask test
  // reads.
  outer->sampleOutline->SetClosed(false);
  EXPECT_TRUE(tool->IsEditable(16, 16));
}

TEST_F(TerrainMaskTest, DeleteLeavesNoEntrySelectedAndItsUndoListsTheMaskAsMask) {
  ETerrainMask* first = New("first");
  ETerrainMask* second = New("second");
  // "New" left the second mask selected, so that is the one deleted.
  ASSERT_TRUE(Click("Delete"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"first"});
  EXPECT_EQ(list->GetSelected(), -1);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_EQ(dialog->GetMasks().size(), 1u);
  const EUndoCommand* step = LastStep();
  ASSERT_NE(step, nullptr);
  EXPECT_STREQ(step->GetName().GetText(), "Delete mask");
  EXPECT_EQ(step->GetMemorySize(), 88);
  EXPECT_TRUE(static_cast<const ETerrainMaskUndo*>(step)->IsHeld());
  // Nothing selected: "Delete" does nothing more.
  ASSERT_TRUE(Click("Delete"));
  EXPECT_EQ(dialog->GetMasks().size(), 1u);
  Undo();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"first", "mask"}));
  // The same object comes back, not a copy. Only its list text is lost: the row reads "mask" while
  // the mask keeps its name, as selecting it shows.
  EXPECT_EQ(Selected(), second);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), second->outline.get());
  Select(second);
  EXPECT_EQ(std::string(name->GetCaption().GetText()), "second");
  // Unlike the button, which leaves nothing selected, redoing the delete selects the remaining
  // entry and fills in its name.
  Redo();
  EXPECT_EQ(Entries(), std::vector<std::string>{"first"});
  EXPECT_EQ(Selected(), first);
  EXPECT_EQ(std::string(name->GetCaption().GetText()), "first");
}

TEST_F(TerrainMaskTest, UndoingACreateSelectsTheLastRemainingEntry) {
  ETerrainMask* first = New("first");
  New("second");
  New("third");
  // With the first mask selected, the undo has to move the selection to the last row and not
  // merely leave it alone. Selecting records no step, so the undo still takes back the third mask.
  Select(first);
  Undo();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"first", "second"}));
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->name, BLString("second"));
  EXPECT_EQ(std::string(name->GetCaption().GetText()), "second");
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), Selected()->outline.get());
  // The step holds the mask now and frees it with itself.
  main->GetUndoHistory()->ClearHistory();
  EXPECT_EQ(dialog->GetMasks().size(), 2u);
}

TEST_F(TerrainMaskTest, GotoMaskMovesTheCameraOverTheOutlineKeepingItsHeight) {
  ECamera camera;
  camera.SetPositionDirect(100.0f, 200.0f, 1500.0f);
  scene->SetSceneCamera(&camera);
  ETerrainMask* mask = New("m");
  // Nothing to go to yet.
  ASSERT_TRUE(Click("GotoMask"));
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().x, 100.0f);
  Outline(mask, {OstVector_cl(1000, 2000, 0), OstVector_cl(3000, 2000, 0),
                 OstVector_cl(3000, 6000, 0), OstVector_cl(1000, 6000, 0)});
  // Read back instead of assumed to be 1500, so the test demands only that the move leaves the
  // height alone.
  const float height = camera.GetStoredPosition().z;
  ASSERT_TRUE(Click("GotoMask"));
  // The middle of the outline: (1000 + 3000) / 2 is 2000 and (2000 + 6000) / 2 is 4000.
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().x, 2000.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().y, 4000.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, height);
  // The scene was given the address of a local camera, so it must let go of it before the test
  // returns.
  scene->SetSceneCamera(nullptr);
}

TEST_F(TerrainMaskTest, ANewMapKeepsTheMasks) {
  New("kept");
  // Both the dialog's masks and the list's rows are checked, since the two have to stay in step.
  main->ResetTools();
  EXPECT_EQ(dialog->GetMasks().size(), 1u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"kept"});
}

}  // namespace
