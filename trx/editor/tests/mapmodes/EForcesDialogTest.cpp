// The forces tool in a running editor over the flat test world under a
// camera looking straight down: the names of new fields and volumes, the
// renames, the field's edit boxes and drags, the volume's step buttons and
// edit boxes, the Shift picks, deletion with its undo steps and a map load.
#include "editor/mapmodes/EForcesDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EForceFieldDialog.h"
#include "editor/mapmodes/EForceVolumeDialog.h"
#include "editor/mapmodes/EMapModeTools.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/render/OstRenderer.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EForceVolume.h"
#include "world/mapactors/EVolumeActorCreators.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// The carriage return code, sent as the key of an XN_KEYDOWN to make a dialog read an edit box.
constexpr int kEnter = 13;

// Fixture that starts the editor, fetches the forces tool with its field and volume dialogs and
// enters the forces mode. The tests send events straight to one of the three dialogs, or through
// the desktop where the camera and the modifier keys matter, and then compare the actors, the list
// rows, the captions and the names of the undo steps.
class ForcesDialogTest : public editor_test::RunningEditorTest {
 protected:
  // The creators are registered before the world is loaded, and the camera is created last. The
  // fixture holds the camera for the whole test, since the helpers ask it where a world point lies
  // on the screen.
  void BeforeStart() override {
    RegisterVolumeActorCreators();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // next line would go on with an editor that may not have started.
    if (HasFatalFailure()) return;
    ASSERT_NE(main->GetMapModeTools(), nullptr);
    forces = main->GetMapModeTools()->GetForces();
    fieldDialog = main->GetMapModeTools()->GetForceFieldDialog();
    volumeDialog = main->GetMapModeTools()->GetForceVolumeDialog();
    // The helpers and tests use these pointers without checking them again. A fatal failure here
    // keeps the test body from running.
    ASSERT_TRUE(forces != nullptr && fieldDialog != nullptr && volumeDialog != nullptr);
    fields = forces->GetDialog().GetControlOf<XListbox>("ForceFields");
    volumes = forces->GetDialog().GetControlOf<XListbox>("ForceVolumes");
    ASSERT_TRUE(fields != nullptr && volumes != nullptr);
    // Entered last, once the tool and its lists are known to exist. The first test expects the
    // window to be visible without any further step.
    main->SetMode(EDITOR_MODE_FORCES);
  }

  XControl* ForcesControl(const char* name) const { return forces->GetDialog().GetControl(name); }
  XControl* FieldControl(const char* name) const {
    return fieldDialog->GetDialog().GetControl(name);
  }
  XControl* VolumeControl(const char* name) const {
    return volumeDialog->GetDialog().GetControl(name);
  }
  // Hands the click to the forces dialog itself, not to the desktop, so no routing takes part. The
  // result is the dialog's own answer, which for "DeleteField" is expected to be false.
  bool Click(const char* name) {
    return forces->OnEvent(XEvent(XN_CLICKED, ForcesControl(name), 0, 0));
  }
  // The text typed into a box of the dialog and Enter pressed in it.
  static bool Enter(XEventHandler* handler, XControl* box, const char* text) {
    // A fatal assertion needs a function returning void, so the failure is only recorded here and
    // the null box is turned away by hand on the next line.
    EXPECT_NE(box, nullptr);
    if (box == nullptr) return false;
    box->SetCaption(text);
    // The answer differs by dialog: the tests expect false from the forces and field dialogs and
    // true from the volume dialog.
    return handler->OnEvent(XEvent(XN_KEYDOWN, box, kEnter, 0));
  }
  std::string Caption(XControl* control) const { return control->GetCaption().GetText(); }

  // Returns what the dialog made current, or null if nothing was created. A given name is set on
  // the actor directly and so passes by the name box with its check for free names, which lets a
  // test plant any name it needs.
  EForceField* NewField(const char* name = nullptr) {
    Click("NewField");
    EForceField* field = forces->GetCurrentField();
    if (field != nullptr && name != nullptr) field->SetName(name);
    return field;
  }
  // A new volume with a square outline of half size h round (x, y).
  EForceVolume* NewVolume(float x, float y, float h) {
    // The outline is added point by point to the polygon of the volume the click made current, so
    // the volume already exists, without an outline, when its creation step is recorded.
    Click("NewVolume");
    EForceVolume* volume = forces->GetCurrentVolume();
    if (volume == nullptr) return nullptr;
    // The corners run counterclockwise seen from above, at ground height. For h = 200 round (1000,
    // 0) they are (800, -200), (1200, -200), (1200, 200) and (800, 200).
    for (const auto& c : {std::pair<float, float>{-h, -h}, {h, -h}, {h, h}, {-h, h}})
      volume->GetPolygon()->AddPoint(x + c.first, y + c.second, kFlatGround);
    // Closing joins the last corner to the first, so the four points bound an area instead of
    // forming an open line.
    volume->GetPolygon()->SetClosed(true);
    return volume;
  }
  // Projects a point on the ground to the screen and sends the click through the editor with the
  // desktop as its control, so the editor's own routing to the forces tool is tested too.
  bool ShiftPressAt(float x, float y) {
    float sx = 0, sy = 0;
    camera->ScreenOf(OstVector_cl(x, y, kFlatGround), sx, sy);
    HoldKey(kModifierShift);
    const bool consumed = main->OnEvent(XEvent(XN_CLICKED, desktop, sx, sy));
    // Shift is let go before returning, or the following events of the test would count as Shift
    // picks as well.
    HoldKey(kModifierShift, false);
    return consumed;
  }
  // Reads the texts in row order, which is the order the sorting checks compare. Rows are not
  // keys: GetSelected and GetItemData work with keys, and GetKeyAt turns a row into one.
  static std::vector<std::string> Entries(const XListbox* list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }
  // Back to before the last step of the name.
  void UndoStep(const char* name) {
    EUndoManager* manager = main->GetUndoManager();
    const auto& steps = manager->GetUndoList();
    // Searched from the newest step backwards, so of several steps with the same name the last one
    // is found. Undoing to it takes back that step and those recorded after it.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if ((*it)->GetName() == name) {
        manager->UndoTo(*it);
        return;
      }
    }
    // Records a failure without ending the test, so a misspelt step name shows up here first and
    // then in the checks that follow.
    ADD_FAILURE() << "no step " << name;
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  // The pointers from here down are borrowed from the editor's tools and their dialogs. The
  // fixture must not delete them.
  EForcesDialog* forces = nullptr;
  EForceFieldDialog* fieldDialog = nullptr;
  EForceVolumeDialog* volumeDialog = nullptr;
  XListbox* fields = nullptr;
  XListbox* volumes = nullptr;
};

// Walks through one session: a first field, two more to check the numbering, then a volume, then
// leaving the mode. Each stage builds on the selection the one before it left.
TEST_F(ForcesDialogTest, NewFieldStandsAboveTheLookPointWithTheSmallestFreeNumber) {
  XWindow* window = forces->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Forces");
  EXPECT_EQ(window->GetRect().x, 2.0f);
  EXPECT_EQ(window->GetRect().y, 20.0f);
  EXPECT_FALSE(fieldDialog->IsShown());

  EForceField* first = NewField();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetName().GetText(), "Force Field 1");
  EXPECT_FLOAT_EQ(first->GetFieldPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(first->GetFieldPosition().y, 0.0f);
  // The field hangs about 10 units over the ground under the camera. Its x and y must match to
  // float precision, while the height may be off by half a unit.
  EXPECT_NEAR(first->GetFieldPosition().z, kFlatGround + 10.0f, 0.5f);
  EXPECT_FLOAT_EQ(first->GetFieldRadius(), 100.0f);
  EXPECT_TRUE(fieldDialog->IsShown());
  EXPECT_EQ(fieldDialog->GetForceField(), first);
  EXPECT_EQ(StepNames().back(), "Create forcefield");
  // The size the step reports is pinned, 292 here and 232 for a volume below, so a change in what
  // a creation step stores or counts fails the test.
  EXPECT_EQ(main->GetUndoManager()->GetUndoList().back()->GetMemorySize(), 292);

  // Numbers 1 and 3 taken (in another case, too): the new one is 2.
  ASSERT_NE(NewField("FORCE FIELD 3"), nullptr);
  // The call above first took number 2 and gave it up when it was renamed, so 2 is free again
  // although a field with a higher number exists.
  EForceField* second = NewField();
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetName().GetText(), "Force Field 2");
  EXPECT_EQ(Caption(ForcesControl("ForceFieldName")), "Force Field 2");
  // A row is tied to its actor by the actor's ID as item data, so this check holds wherever
  // sorting has put the row.
  EXPECT_EQ(fields->GetItemData(fields->GetSelected()), second->GetID());

  Click("NewVolume");
  EForceVolume* volume = forces->GetCurrentVolume();
  ASSERT_NE(volume, nullptr);
  EXPECT_STREQ(volume->GetName().GetText(), "Force Volume 1");
  // A field and a volume are not current together. Making the volume clears the current field,
  // takes the list selection back to -1 and swaps the two detail dialogs.
  EXPECT_EQ(forces->GetCurrentField(), nullptr);
  EXPECT_EQ(fields->GetSelected(), -1);
  EXPECT_FALSE(fieldDialog->IsShown());
  EXPECT_TRUE(volumeDialog->IsShown());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), volume->GetPolygon());
  // The volume dialog listens to the polygon editor, not the forces dialog that created the
  // volume.
  EXPECT_EQ(main->GetPolygonEditor()->GetListener(), volumeDialog);
  EXPECT_EQ(StepNames().back(), "Create force volume");
  EXPECT_EQ(main->GetUndoManager()->GetUndoList().back()->GetMemorySize(), 232);

  // Leaving the mode hides all three and takes the outline away.
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_FALSE(volumeDialog->IsShown());
  // Polygon and listener must both be cleared, or the polygon editor would still refer to the
  // volume's outline in another mode.
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_EQ(main->GetPolygonEditor()->GetListener(), nullptr);
}

// Types three names into the box of the second field and checks the actor, the box and the list
// together, then switches to the first field through the list.
TEST_F(ForcesDialogTest, ARenameTakesOnlyAFreeNameAndKeepsTheListSorted) {
  EForceField* a = NewField();
  EForceField* b = NewField();
  ASSERT_TRUE(a != nullptr && b != nullptr);
  XControl* name = ForcesControl("ForceFieldName");
  const struct {
    const char* typed;
    // Expected both as the actor's name and as the text of the box, since a refused name is
    // replaced in the box by the current one.
    const char* kept;
  } cases[] = {
      {"force field 1", "Force Field 2"},  // another field's, without case
      {"Force Field 2", "Force Field 2"},  // its own counts as taken
      {"Alpha", "Alpha"},
  };
  // The cases run in this order on the same field: the first two leave it as "Force Field 2", and
  // the third finds a free name and makes it "Alpha".
  for (const auto& c : cases) {
    EXPECT_FALSE(Enter(forces, name, c.typed));
    EXPECT_STREQ(b->GetName().GetText(), c.kept) << c.typed;
    EXPECT_EQ(Caption(name), c.kept) << c.typed;
  }
  EXPECT_EQ(Entries(fields), (std::vector<std::string>{"Alpha", "Force Field 1"}));
  // The rename moved the field from row 1 to row 0, and the selection has to move with it.
  EXPECT_EQ(fields->GetItemData(fields->GetSelected()), b->GetID());

  // The list's change makes the other one current.
  const int key = fields->GetKeyAt(1);
  EXPECT_FALSE(forces->OnEvent(XEvent(XN_CHANGED, fields, key, 0)));
  EXPECT_EQ(forces->GetCurrentField(), a);
  EXPECT_EQ(fieldDialog->GetForceField(), a);
  EXPECT_EQ(Caption(name), "Force Field 1");
}

// Each box is rewritten after Enter with the value that was accepted, so the caption shows the
// limit at work: a radius of 0.5 becomes 1.0 and a duration of -4 becomes 0, while a force of -20
// has no lower limit and stays.
TEST_F(ForcesDialogTest, TheFieldsEditBoxesKeepTheirLowerLimits) {
  EForceField* field = NewField();
  ASSERT_NE(field, nullptr);
  const struct {
    const char* box;
    const char* typed;
    // The text after Enter. "abc" counts as zero, and 2.25 appears with one decimal as 2.2.
    const char* shown;
  } cases[] = {
      {"Radius", "0.5", "1.0"},         {"Duration", "-4", "0"},
      {"Force", "-20", "-20.0"},        {"DirectionVariation", "-1", "0.0"},
      {"ForceVariation", "abc", "0.0"}, {"ForceFactor", "2.25", "2.2"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Enter(fieldDialog, FieldControl(c.box), c.typed));
    EXPECT_EQ(Caption(FieldControl(c.box)), c.shown) << c.box;
  }
  EXPECT_FLOAT_EQ(field->GetFieldRadius(), 1.0f);
  EXPECT_EQ(field->GetValues().duration, 0u);
  EXPECT_FLOAT_EQ(field->GetForce(), -20.0f);
  // The box shows 2.2, but the field keeps the typed 2.25: the rounding is for display and must
  // not reach the value.
  EXPECT_FLOAT_EQ(field->GetValues().forceFactor, 2.25f);
  // Names the box of the last case in the table, so a case added at the end changes this text.
  EXPECT_EQ(StepNames().back(), "Edit ForceField : Force Factor");
}

// Runs two left drags from the same screen point, the field's centre. With Ctrl held the drag
// turns the direction, without it the drag moves the field, and each is recorded as one undo group
// from press to release.
TEST_F(ForcesDialogTest, ACtrlDragOfNinetyPixelsTurnsTheDirectionOneRadianAtItsLength) {
  EForceField* field = NewField();
  ASSERT_NE(field, nullptr);
  // Taken as a number before the drag, because turning must change the direction but not its
  // length.
  const float length = field->GetValues().direction.GetLength();
  float sx = 0, sy = 0;
  camera->ScreenOf(field->GetFieldPosition(), sx, sy);
  HoldKey(kModifierLeftCtrl);
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftPress, sx, sy));
  // The press itself opens the group, before anything has been dragged. The name is read through
  // this pointer, so null has to stop the test.
  ASSERT_NE(main->GetUndoManager()->GetRecordingGroup(), nullptr);
  EXPECT_STREQ(main->GetUndoManager()->GetRecordingGroup()->GetName().GetText(),
               "Change ForceField Direction");
  EXPECT_TRUE(fieldDialog->IsDragging());
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftDrag, sx + 90.0f, sy));
  // Ctrl is let go before the mouse button, and the release must still end the drag and close its
  // group under the direction's name.
  HoldKey(kModifierLeftCtrl, false);
  SendFromDesktop(editor_event::kLeftRelease, sx + 90.0f, sy);
  EXPECT_EQ(main->GetUndoManager()->GetRecordingGroup(), nullptr);
  EXPECT_FALSE(fieldDialog->IsDragging());

  const OstVector_cl& d = field->GetValues().direction;
  EXPECT_NEAR(d.GetLength(), length, 1e-5f);
  EXPECT_NEAR(d.x, 0.0f, 1e-5f);
  // A unit direction along z, turned one radian about the x axis, has a y of sin 1, about 0.841,
  // and a z of cos 1, about 0.540. The absolute value leaves open to which side it turns.
  EXPECT_NEAR(std::fabs(d.y), std::sin(1.0f), 1e-5f);
  EXPECT_NEAR(d.z, std::cos(1.0f), 1e-5f);
  EXPECT_EQ(StepNames().back(), "Change ForceField Direction");

  // A plain drag moves it along the ground plane; one group, one undo.
  const OstVector_cl before = field->GetFieldPosition();
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftPress, sx, sy));
  float tx = 0, ty = 0;
  // The target is projected at the field's own height, not at the ground, so the drag is expected
  // to carry the field 200 units along x. One unit of tolerance is allowed there, while the height
  // must stay as it was.
  camera->ScreenOf(before + OstVector_cl(200, 0, 0), tx, ty);
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftDrag, tx, ty));
  SendFromDesktop(editor_event::kLeftRelease, tx, ty);
  EXPECT_NEAR(field->GetFieldPosition().x, before.x + 200.0f, 1.0f);
  EXPECT_FLOAT_EQ(field->GetFieldPosition().z, before.z);
  EXPECT_EQ(StepNames().back(), "Move ForceField");
  UndoLast();
  EXPECT_FLOAT_EQ(field->GetFieldPosition().x, before.x);
}

// A new field has a radius of 100, so the press lands 100 units from the centre, level with its
// edge. Dragging to 150 units takes the ray 50 further out, and the radius becomes 100 + 50 = 150.
TEST_F(ForcesDialogTest, ARightDragResizesByHowFarTheRayMovesFromTheCentre) {
  EForceField* field = NewField();
  ASSERT_NE(field, nullptr);
  const OstVector_cl c = field->GetFieldPosition();
  float sx = 0, sy = 0, tx = 0, ty = 0;
  camera->ScreenOf(c + OstVector_cl(100, 0, 0), sx, sy);
  camera->ScreenOf(c + OstVector_cl(150, 0, 0), tx, ty);
  EXPECT_TRUE(SendFromDesktop(editor_event::kRightPress, sx, sy));
  ASSERT_NE(main->GetUndoManager()->GetRecordingGroup(), nullptr);
  EXPECT_STREQ(main->GetUndoManager()->GetRecordingGroup()->GetName().GetText(),
               "Resize ForceField");
  EXPECT_TRUE(SendFromDesktop(editor_event::kRightDrag, tx, ty));
  SendFromDesktop(editor_event::kRightRelease, tx, ty);
  EXPECT_NEAR(field->GetFieldRadius(), 150.0f, 0.5f);
  EXPECT_FALSE(fieldDialog->IsResizing());
  EXPECT_EQ(StepNames().back(), "Resize ForceField");
}

// Moving needs the point where the mouse ray crosses the horizontal plane through the field. A ray
// running within that height has no single crossing point, so the press opens its group but no
// drag begins.
TEST_F(ForcesDialogTest, APressAlongAHorizontalRayStartsNoMoveAndItsGroupStaysEmpty) {
  EForceField* field = NewField();
  ASSERT_NE(field, nullptr);
  // The camera looking along +x at the field's height.
  OstMatrix3x3_cl rotation;
  // The three columns form the identity matrix, with the viewing direction in column 0.
  rotation.SetColumn(0, OstVector_cl(1.0f, 0.0f, 0.0f));
  rotation.SetColumn(1, OstVector_cl(0.0f, 1.0f, 0.0f));
  rotation.SetColumn(2, OstVector_cl(0.0f, 0.0f, 1.0f));
  // This replaces the view from above in the engine's camera, so the press below uses the middle
  // of the screen, where the ray follows the viewing direction.
  Ostra::Camera.Set(rotation, OstVector_cl(-1000.0f, 0.0f, field->GetFieldPosition().z));
  const float cx = static_cast<float>(Ostra::Renderer.GetScreenWidth()) / 2.0f;
  const float cy = static_cast<float>(Ostra::Renderer.GetScreenHeight()) / 2.0f;
  const OstVector_cl before = field->GetFieldPosition();
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftPress, cx, cy));
  EXPECT_FALSE(fieldDialog->IsDragging());
  // Read only while the group is recording. The release below ends that, and the pointer is not
  // used afterwards.
  const EUndoGroup* group = main->GetUndoManager()->GetRecordingGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->GetName().GetText(), "Move ForceField");
  // The drag is consumed but moves nothing.
  EXPECT_TRUE(SendFromDesktop(editor_event::kLeftDrag, cx + 50.0f, cy));
  EXPECT_EQ(group->GetCount(), 0);
  SendFromDesktop(editor_event::kLeftRelease, cx + 50.0f, cy);
  EXPECT_FLOAT_EQ(field->GetFieldPosition().x, before.x);
  EXPECT_FLOAT_EQ(field->GetFieldPosition().z, before.z);
}

// Takes a field through delete, undo and redo, then a volume through undo and redo of its
// creation. Both times the same actor object must come back, selected and with its dialog or
// outline in place.
TEST_F(ForcesDialogTest, DeletingTheCurrentFieldHidesItsDialogAndUndoBringsItBackSelected) {
  EForceField* field = NewField();
  ASSERT_NE(field, nullptr);
  const int id = field->GetID();
  EXPECT_TRUE(fieldDialog->IsShown());
  EXPECT_FALSE(Click("DeleteField"));
  EXPECT_EQ(StepNames().back(), "Delete forcefield");
  EXPECT_FALSE(fieldDialog->IsShown());
  EXPECT_EQ(fieldDialog->GetForceField(), nullptr);
  EXPECT_EQ(forces->GetCurrentField(), nullptr);
  EXPECT_TRUE(Entries(fields).empty());
  EXPECT_EQ(scene->GetActor(id), nullptr);
  // The scene keeps the removed actor under its ID, which is why the field pointer may still be
  // used here and why undo can restore the same object.
  EXPECT_EQ(scene->FindRemovedActor(id), field);
  // While the field is out of the scene it has no sphere object.
  EXPECT_EQ(field->GetSphereObject(), nullptr);
  // Nothing selected: a second Delete records nothing.
  const size_t steps = StepNames().size();
  EXPECT_FALSE(Click("DeleteField"));
  EXPECT_EQ(StepNames().size(), steps);

  UndoLast();
  EXPECT_EQ(scene->GetActor(id), field);
  EXPECT_EQ(Entries(fields), std::vector<std::string>{"Force Field 1"});
  EXPECT_EQ(forces->GetCurrentField(), field);
  EXPECT_EQ(fields->GetItemData(fields->GetSelected()), id);
  EXPECT_TRUE(fieldDialog->IsShown());
  EXPECT_EQ(fieldDialog->GetForceField(), field);

  ASSERT_TRUE(main->GetUndoManager()->RedoOne());
  EXPECT_EQ(scene->GetActor(id), nullptr);
  EXPECT_TRUE(Entries(fields).empty());
  EXPECT_FALSE(fieldDialog->IsShown());

  // Undoing the creation of a volume takes it out, its mesh with it.
  EForceVolume* volume = NewVolume(0, 0, 100);
  ASSERT_NE(volume, nullptr);
  // Builds the prism now, so that its disappearance after the undo can be told from its never
  // having existed.
  volume->RebuildMeshes();
  EXPECT_NE(volume->GetPrismObject(), nullptr);
  UndoStep("Create force volume");
  EXPECT_EQ(scene->GetActor(volume->GetID()), nullptr);
  EXPECT_EQ(volume->GetPrismObject(), nullptr);
  EXPECT_EQ(forces->GetCurrentVolume(), nullptr);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  ASSERT_TRUE(main->GetUndoManager()->RedoOne());
  // Redoing the creation also selects the volume again and hands its outline back to the polygon
  // editor.
  EXPECT_EQ(forces->GetCurrentVolume(), volume);
  EXPECT_EQ(scene->GetActor(volume->GetID()), volume);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), volume->GetPolygon());
}

// Covers the three ways to change a value: a held button, a single click and typing. The height
// stops at zero in each of the cases tried, whereas the force may go negative.
TEST_F(ForcesDialogTest, TheVolumesStepButtonsAndBoxes) {
  EForceVolume* volume = NewVolume(0, 0, 100);
  ASSERT_NE(volume, nullptr);
  EXPECT_FLOAT_EQ(volume->GetHeight(), 50.0f);
  EXPECT_EQ(Caption(VolumeControl("HeightEdit")), "50.0");
  // Held: 0.004 x the milliseconds since the press, per repeat.
  EXPECT_TRUE(volumeDialog->OnEvent(XEvent(XN_REPEAT, VolumeControl("HeightPlus"), 2000)));
  // 50 + 0.004 x 2000 = 58. A single click, tested next, adds 0.1 and gives 58.1.
  EXPECT_FLOAT_EQ(volume->GetHeight(), 58.0f);
  EXPECT_EQ(Caption(VolumeControl("HeightEdit")), "58.0");
  EXPECT_TRUE(volumeDialog->OnEvent(XEvent(XN_CLICKED, VolumeControl("HeightPlus"), 0, 0)));
  EXPECT_FLOAT_EQ(volume->GetHeight(), 58.1f);

  EXPECT_TRUE(Enter(volumeDialog, VolumeControl("HeightEdit"), "0.05"));
  EXPECT_TRUE(volumeDialog->OnEvent(XEvent(XN_CLICKED, VolumeControl("HeightMinus"), 0, 0)));
  // 0.05 - 0.1 would be -0.05, so the click stops at zero.
  EXPECT_FLOAT_EQ(volume->GetHeight(), 0.0f);
  EXPECT_TRUE(Enter(volumeDialog, VolumeControl("HeightEdit"), "-3"));
  EXPECT_FLOAT_EQ(volume->GetHeight(), 0.0f);
  EXPECT_EQ(Caption(VolumeControl("HeightEdit")), "0.0");

  EXPECT_TRUE(volumeDialog->OnEvent(XEvent(XN_CLICKED, VolumeControl("ForceMinus"), 0, 0)));
  // The force starts at 0, and one click takes it to -0.1 because it has no lower limit.
  EXPECT_FLOAT_EQ(volume->GetForce(), -0.1f);
  EXPECT_TRUE(Enter(volumeDialog, VolumeControl("ForceEdit"), "-7.5"));
  EXPECT_FLOAT_EQ(volume->GetForce(), -7.5f);
  EXPECT_EQ(StepNames().back(), "Edit ForceVolume : Force");
}

// A field refers to its volume by name, so renaming the volume breaks the link. The loss is
// noticed when the field is selected again and its dialog looks the old name up in the list.
TEST_F(ForcesDialogTest, AFieldBoundToARenamedVolumeShowsNoneAndLosesItsBinding) {
  EForceVolume* volume = NewVolume(0, 0, 100);
  ASSERT_NE(volume, nullptr);
  EForceField* field = NewField();
  ASSERT_NE(field, nullptr);
  auto* list = fieldDialog->GetDialog().GetControlOf<XDropList>("VolumeList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_STREQ(list->GetItemTextAt(0), "none");
  EXPECT_STREQ(list->GetItemTextAt(1), "Force Volume 1");
  const int key = list->FindItem("Force Volume 1");
  // The row is selected before the event is sent, so that the list and the key in the event agree
  // as they would after a user's choice.
  list->SetSelected(key);
  EXPECT_TRUE(fieldDialog->OnEvent(XEvent(XN_CHANGED, list, key, 0)));
  EXPECT_STREQ(field->GetForceVolume().GetText(), "Force Volume 1");

  // The name box acts on the current item, so the volume has to be selected before the new name is
  // typed.
  forces->SelectVolume(volume);
  EXPECT_FALSE(Enter(forces, ForcesControl("ForceVolumeName"), "Lake"));
  EXPECT_STREQ(volume->GetName().GetText(), "Lake");
  // Selecting the field refreshes the list. "Force Volume 1" is no longer in it, so "none" is
  // shown and the stored name is emptied.
  forces->SelectField(field);
  EXPECT_STREQ(list->GetItemText(list->GetSelected()), "none");
  EXPECT_STREQ(field->GetForceVolume().GetText(), "");
  EXPECT_EQ(StepNames().back(), "Edit ForceField : ForceVolume");
}

// The field lies at the origin with a radius of 100, the volume covers x from 800 to 1200 and y
// from -200 to 200. The volume is current at first, so each of the first two presses has to change
// the selection.
TEST_F(ForcesDialogTest, AShiftClickPicksAFieldThenAVolumeAndIsConsumedOnOpenGround) {
  EForceField* field = NewField();
  EForceVolume* volume = NewVolume(1000, 0, 200);
  ASSERT_TRUE(field != nullptr && volume != nullptr);
  EXPECT_TRUE(ShiftPressAt(50, 0));
  EXPECT_EQ(forces->GetCurrentField(), field);
  EXPECT_EQ(forces->GetCurrentVolume(), nullptr);
  EXPECT_TRUE(ShiftPressAt(1100, 100));
  EXPECT_EQ(forces->GetCurrentVolume(), volume);
  EXPECT_EQ(forces->GetCurrentField(), nullptr);
  // This point lies outside both. The press is still consumed and the volume stays selected.
  EXPECT_TRUE(ShiftPressAt(-2000, 500));
  EXPECT_EQ(forces->GetCurrentVolume(), volume);
  EXPECT_EQ(volumes->GetItemData(volumes->GetSelected()), volume->GetID());
}

// Saves a map with one field and one volume, adds a second field and loads the map again. The
// unsaved field must be gone from the list, and no removed actors may be left in the scene.
TEST_F(ForcesDialogTest, AMapLoadListsTheMapsFieldsAndVolumesAndForgetsTheOthers) {
  ASSERT_NE(NewField(), nullptr);
  ASSERT_NE(NewVolume(0, 0, 100), nullptr);
  const std::string path = "local:" + folder + "/forces.txm";
  ASSERT_TRUE(main->SaveMap(path.c_str()));
  ASSERT_NE(NewField(), nullptr);
  ASSERT_TRUE(main->LoadMap(path.c_str()));
  EXPECT_EQ(Entries(fields), std::vector<std::string>{"Force Field 1"});
  EXPECT_EQ(Entries(volumes), std::vector<std::string>{"Force Volume 1"});
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);

  // Before the next map: the lists forget, the scene keeps its actors.
  const int id = forces->GetCurrentVolume()->GetID();
  forces->Reset();
  EXPECT_NE(scene->GetActor(id), nullptr);
  EXPECT_TRUE(Entries(fields).empty());
  EXPECT_TRUE(Entries(volumes).empty());
  EXPECT_EQ(forces->GetCurrentField(), nullptr);
  EXPECT_EQ(forces->GetCurrentVolume(), nullptr);
  EXPECT_EQ(Caption(ForcesControl("ForceVolumeName")), "");
}

}  // namespace
