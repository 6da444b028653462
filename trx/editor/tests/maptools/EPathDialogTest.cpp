// The path dialog in a running editor over flat ground under a camera
// looking straight down from 2000 units: the list, name, type and speed
// controls, the width drags of the forward lane with Ctrl (and Alt), the
// picks with Shift, and the creation, deletion and width steps with their
// undo under the history's rule.
#include "editor/maptools/EPathDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor/maptools/EPathUndo.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/MapActorCreators.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

class PathDialogTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    RegisterMapActorCreators();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    ASSERT_NE(main->GetMapTools(), nullptr);
    dialog = main->GetMapTools()->GetPathDialog();
    ASSERT_NE(dialog, nullptr);
    list = Control<XListbox>("PathList");
    speed = Control<XEditbox>("Speed");
    type = Control<XRadioGroup>("Type");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(type, nullptr);
    main->SetMode(EDITOR_MODE_PATHS);
  }
  template <class T>
  T* Control(const char* control) const {
    return dialog->GetDialog().GetControlOf<T>(control);
  }
  bool ClickOn(const char* control) {
    return dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl(control), 0, 0));
  }
  bool Type(const char* control, const char* text) {
    XControl* box = dialog->GetDialog().GetControl(control);
    box->SetCaption(text);
    return dialog->OnEvent(XEvent(XN_CHANGED, box, 0, 0));
  }
  // The "Type" button of the path type pressed, as the group reports it.
  bool ChooseType(int pathType) {
    XRadiobutton* button = dialog->GetTypeButton(pathType);
    if (button == nullptr) return false;
    const XRect r = button->GetRect();
    return type->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, r.x + 4.0f, r.y + r.h / 2.0f));
  }
  // A 3D-view event at the screen position of the point, through the
  // editor as the desktop hands it over.
  bool At(int eventType, float x, float y, float z = kFlatGround) {
    float sx = 0, sy = 0;
    camera->ScreenOf(OstVector_cl(x, y, z), sx, sy);
    return SendFromDesktop(eventType, sx, sy);
  }
  // A new path with points on the ground at the (x, y) pairs, its widths
  // completed and lanes built.
  EPath* NewPath(std::initializer_list<std::pair<float, float>> points,
                 const char* pathName = nullptr) {
    EXPECT_TRUE(ClickOn("New"));
    EPath* path = dialog->GetCurrent();
    if (path == nullptr) return nullptr;
    // Set up without polygon steps in the history.
    path->GetPolygon().SetRecordUndo(false);
    for (const auto& p : points) path->GetPolygon().AddPoint(p.first, p.second, kFlatGround);
    path->GetPolygon().SetRecordUndo(true);
    path->UpdateWidths();
    path->RebuildLanes();
    if (pathName != nullptr) Type("PathName", pathName);
    return path;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }
  std::string Selected() const {
    const XListbox::Item* item = list->GetItem(list->GetSelected());
    return item != nullptr ? item->text.GetText() : "";
  }
  std::string SelectedType() const {
    return type->GetSelected() != nullptr ? type->GetSelected()->GetCaption().GetText() : "";
  }
  std::vector<float> Widths(const EPath& path) const {
    std::vector<float> widths;
    for (const EPolygon::Node* n = path.GetPolygon().GetPoints().GetHead(); n != nullptr;
         n = n->GetNext())
      widths.push_back(path.GetWidth(n->GetValue()));
    return widths;
  }
  // The widths, each within half a unit of the expected one.
  static void ExpectWidths(const std::vector<float>& widths, const std::vector<float>& expected) {
    ASSERT_EQ(widths.size(), expected.size());
    for (size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], expected[i], 0.5f) << i;
  }
  EUndoManager& History() const { return *main->GetUndoManager(); }
  std::string LastStep() const {
    return History().GetUndoList().empty() ? ""
                                           : History().GetUndoList().back()->GetName().GetText();
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  EPathDialog* dialog = nullptr;
  XListbox* list = nullptr;
  XEditbox* speed = nullptr;
  XRadioGroup* type = nullptr;
};

TEST_F(PathDialogTest, ANewPathIsListedSelectedForwardAtSpeedFiveAndInThePolygonEditor) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Paths");
  EXPECT_EQ(window->GetRect().x, 2.0f);
  EXPECT_EQ(window->GetRect().y, 20.0f);
  EXPECT_EQ(main->GetActiveHandler(), dialog);

  EXPECT_TRUE(ClickOn("New"));
  EPath* path = dialog->GetCurrent();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Unnamed"});
  EXPECT_EQ(Selected(), "Unnamed");
  EXPECT_EQ(dialog->GetCurrentEntry(), list->GetSelected());
  EXPECT_EQ(SelectedType(), "Forward");
  EXPECT_EQ(path->GetPathType(), PATH_FORWARD);
  EXPECT_STREQ(speed->GetCaption().GetText(), "5.0");
  EXPECT_STREQ(Control<XEditbox>("PathName")->GetCaption().GetText(), "Unnamed");
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), &path->GetPolygon());
  EXPECT_TRUE(main->GetPolygonEditor()->IsShown());
  EXPECT_EQ(LastStep(), "Create Path");

  // A new name shows in its entry, which stays selected.
  EXPECT_TRUE(Type("PathName", "Main road"));
  EXPECT_STREQ(path->GetName().GetText(), "Main road");
  EXPECT_EQ(Selected(), "Main road");

  // Leaving the mode hides both and lets go of the points; coming back
  // shows the path again; the hide button hides.
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  main->SetMode(EDITOR_MODE_PATHS);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), &path->GetPolygon());
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_HIDE, window, 0, 0)));
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
}

TEST_F(PathDialogTest, TheSpeedStaysWithinATenthAndAHundred) {
  EPath* path = NewPath({});
  ASSERT_NE(path, nullptr);
  struct Step {
    const char* action;  // a button clicked, "+R"/"-R" a held button's repeat, or "=text" typed
    float speed;
    const char* shown;
  };
  const Step steps[] = {
      {"=0.1", 0.1f, "0.10"},   {"S-", 0.1f, "0.1"},        {"=100", 100.0f, "100.00"},
      {"S+", 100.0f, "100.0"},  {"=250", 100.0f, "100.00"}, {"=0", 0.1f, "0.10"},
      {"=nan", 0.1f, "0.10"},   {"=inf", 0.1f, "0.10"},     {"=abc", 0.1f, "0.10"},
      {"=7.25", 7.25f, "7.25"}, {"S+", 7.35f, "7.3"},       {"+R", 7.85f, "7.8"},
      {"-R", 7.35f, "7.3"},     {"S-", 7.25f, "7.2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    if (s.action[0] == '=') {
      EXPECT_TRUE(Type("Speed", s.action + 1));
    } else if (s.action[1] == 'R') {
      XControl* button = Control<XButton>(s.action[0] == '+' ? "S+" : "S-");
      EXPECT_TRUE(dialog->OnEvent(XEvent(XN_REPEAT, button, 300, 0)));
    } else {
      // The click is left to the button.
      EXPECT_FALSE(ClickOn(s.action));
    }
    EXPECT_NEAR(path->GetSpeed(), s.speed, 1e-5f);
    EXPECT_STREQ(speed->GetCaption().GetText(), s.shown);
  }
  // Without a path the buttons change nothing.
  dialog->Reset();
  EXPECT_FALSE(ClickOn("S+"));
  EXPECT_FALSE(dialog->OnEvent(XEvent(XN_REPEAT, Control<XButton>("S+"), 300, 0)));
  EXPECT_NEAR(path->GetSpeed(), 7.25f, 1e-5f);
}

TEST_F(PathDialogTest, ALoopClosesThePointsAndAnyOtherTypeOpensThemAgain) {
  EPath* path = NewPath({{0, 0}, {500, 0}, {500, 500}});
  ASSERT_NE(path, nullptr);
  struct Case {
    PathType type;
    bool closed;
  };
  for (const Case& c :
       {Case{PATH_LOOP, true}, Case{PATH_PINGPONG, false}, Case{PATH_BACKWARD, false},
        Case{PATH_LOOP, true}, Case{PATH_FORWARD, false}}) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(ChooseType(c.type));
    EXPECT_EQ(path->GetPathType(), c.type);
    EXPECT_EQ(path->GetPolygon().IsClosed(), c.closed);
  }
  // The selection shows the path's type when it is shown again.
  ASSERT_TRUE(ChooseType(PATH_PINGPONG));
  EXPECT_TRUE(ClickOn("New"));
  EXPECT_EQ(SelectedType(), "Forward");
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, list->GetKeyAt(0), 0)));
  EXPECT_EQ(dialog->GetCurrent(), path);
  EXPECT_EQ(SelectedType(), "PingPong");
}

TEST_F(PathDialogTest, CtrlDragsTheForwardLaneWidthAndAltSetsEveryPoint) {
  EPath* path = NewPath({{0, 0}, {1000, 0}, {1000, 1000}});
  ASSERT_NE(path, nullptr);
  const size_t before = History().GetUndoList().size();
  // The forward lane lies to the right of the way: for the first point at
  // (0, -200).
  HoldKey(kModifierLeftCtrl);
  ASSERT_TRUE(At(editor_event::kLeftPress, 0, -200));
  EXPECT_EQ(dialog->GetSelectedPoint(),
            path->GetPolygon().GetPoints().GetHead()->GetValue()->index);
  EXPECT_EQ(History().GetUndoList().size(), before + 1);
  EXPECT_EQ(LastStep(), "Alter path");
  struct Drag {
    float y;
    std::vector<float> widths;
  };
  // Outwards by 100; inwards past the centre line (the width would fall
  // below 0: nothing); outwards again from there.
  for (const Drag& d :
       {Drag{-300, {300, 200, 200}}, Drag{100, {300, 200, 200}}, Drag{50, {350, 200, 200}}}) {
    SCOPED_TRACE(d.y);
    EXPECT_TRUE(At(editor_event::kLeftDrag, 0, d.y));
    ExpectWidths(Widths(*path), d.widths);
  }
  EXPECT_TRUE(At(editor_event::kLeftRelease, 0, 50));
  EXPECT_EQ(dialog->GetSelectedPoint(), -1);

  // The frame rebuilds the lanes from the new widths; with Alt every point
  // takes the dragged width.
  EXPECT_TRUE(SendFromDesktop(editor_event::kPreDraw, 0, 0));
  ASSERT_TRUE(At(editor_event::kLeftPress, 0, -350));
  HoldKey(kModifierLeftAlt);
  EXPECT_TRUE(At(editor_event::kLeftDrag, 0, -400));
  ExpectWidths(Widths(*path), {400, 400, 400});
  EXPECT_TRUE(At(editor_event::kLeftRelease, 0, -400));
  HoldKey(kModifierLeftAlt, false);
  HoldKey(kModifierLeftCtrl, false);
  ASSERT_EQ(History().GetUndoList().size(), before + 2);

  // Each step gives back the widths of all points but the last, whose
  // width on a path that is no loop is its predecessor's.
  History().UndoTo(History().GetUndoList().back());
  ExpectWidths(Widths(*path), {350, 200, 200});
  History().UndoTo(History().GetUndoList().back());
  ExpectWidths(Widths(*path), {200, 200, 200});
  EXPECT_TRUE(History().RedoOne());
  ExpectWidths(Widths(*path), {350, 200, 200});
}

TEST_F(PathDialogTest, TheLastPointOfALoopKeepsItsOwnWidthThroughAnUndo) {
  EPath* path = NewPath({{0, 0}, {1000, 0}, {1000, 1000}});
  ASSERT_NE(path, nullptr);
  ASSERT_TRUE(ChooseType(PATH_LOOP));
  EXPECT_TRUE(SendFromDesktop(editor_event::kPreDraw, 0, 0));
  // The loop's last point turns towards the first: its width is measured
  // to the right of the way back down to (0, 0).
  const EPolygonPoint* border = path->GetForwardLane().GetPoints().GetTail()->GetValue();
  const float side[2] = {-0.70710678f, 0.70710678f};
  HoldKey(kModifierRightCtrl);
  HoldKey(kModifierRightAlt);
  ASSERT_TRUE(At(editor_event::kLeftPress, border->x, border->y));
  EXPECT_EQ(dialog->GetSelectedPoint(),
            path->GetPolygon().GetPoints().GetTail()->GetValue()->index);
  EXPECT_TRUE(At(editor_event::kLeftDrag, border->x + 100 * side[0], border->y + 100 * side[1]));
  ExpectWidths(Widths(*path), {300, 300, 300});
  EXPECT_TRUE(At(editor_event::kLeftRelease, 0, 0));
  History().UndoTo(History().GetUndoList().back());
  ExpectWidths(Widths(*path), {200, 200, 300});
}

TEST_F(PathDialogTest, ADeletedPathComesBackListedSelectedAndCurrentWithItsId) {
  EPath* other = NewPath({{0, 1000}, {500, 1000}}, "Other");
  EPath* path = NewPath({{0, 0}, {500, 0}}, "Doomed");
  ASSERT_TRUE(other != nullptr && path != nullptr);
  const int id = path->GetID();
  EXPECT_TRUE(ClickOn("Delete"));
  EXPECT_EQ(LastStep(), "Delete Path");
  EXPECT_EQ(Entries(), std::vector<std::string>{"Other"});
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(dialog->GetCurrentEntry(), -1);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  EXPECT_EQ(scene->GetPath(id), nullptr);
  EXPECT_EQ(scene->FindRemovedActor(id), path);

  History().UndoTo(History().GetUndoList().back());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Other", "Doomed"}));
  EXPECT_EQ(Selected(), "Doomed");
  EXPECT_EQ(dialog->GetCurrent(), path);
  EXPECT_EQ(path->GetID(), id);
  EXPECT_EQ(scene->GetPath(id), path);
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), &path->GetPolygon());
  EXPECT_TRUE(main->GetPolygonEditor()->IsShown());

  // Redone: out again; the same step once more brings it back.
  EXPECT_TRUE(History().RedoOne());
  EXPECT_EQ(scene->FindRemovedActor(id), path);
  History().UndoTo(History().GetUndoList().back());
  EXPECT_EQ(scene->GetPath(id), path);
}

TEST_F(PathDialogTest, UndoingACreationKeepsThePathOnceAndRedoBringsItBack) {
  EPath* path = NewPath({{0, 0}, {500, 0}});
  ASSERT_NE(path, nullptr);
  const int id = path->GetID();
  History().UndoTo(History().GetUndoList().back());
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(scene->FindRemovedActor(id), path);
  EXPECT_EQ(scene->GetRemovedActorCount(), 1);
  EXPECT_TRUE(History().RedoOne());
  EXPECT_EQ(Entries(), std::vector<std::string>{"Unnamed"});
  EXPECT_EQ(dialog->GetCurrent(), path);
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  // The scene's clear frees the kept one (LSan would tell).
  History().UndoTo(History().GetUndoList().back());
  main->GetUndoHistory()->ClearHistory();
  scene->Clear();
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
}

TEST_F(PathDialogTest, ShiftPicksTheFirstPathNearTheRayAndAFarClickKeepsTheCurrentOne) {
  EPath* first = NewPath({{0, 0}, {500, 0}}, "First");
  EPath* second = NewPath({{0, 1000}, {500, 1000}}, "Second");
  ASSERT_TRUE(first != nullptr && second != nullptr);
  ASSERT_EQ(dialog->GetCurrent(), second);
  HoldKey(kModifierLeftShift);
  EXPECT_TRUE(At(editor_event::kLeftPress, 3000, 3000));
  EXPECT_EQ(dialog->GetCurrent(), second);
  EXPECT_TRUE(At(editor_event::kLeftPress, 520, 10));
  EXPECT_EQ(dialog->GetCurrent(), first);
  EXPECT_EQ(Selected(), "First");
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), &first->GetPolygon());
  HoldKey(kModifierLeftShift, false);
}

TEST_F(PathDialogTest, ReadPathsAreListedAndAMapResetForgetsThem) {
  auto* read = dynamic_cast<EPath*>(scene->CreatePath());
  ASSERT_NE(read, nullptr);
  read->SetName("From the map");
  // What the map reader calls while the editor runs.
  EEditorToolServices::Get()->AddPath(read);
  EXPECT_EQ(Entries(), std::vector<std::string>{"From the map"});
  EXPECT_EQ(dialog->GetCurrent(), read);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), &read->GetPolygon());

  // A path that is not current leaves the list and the scene; the current
  // one stays selected.
  EPath* other = NewPath({{0, 0}, {100, 0}});
  ASSERT_NE(other, nullptr);
  dialog->RemovePath(read);
  EXPECT_EQ(dialog->GetCurrent(), other);
  EXPECT_EQ(Selected(), "Unnamed");
  EXPECT_EQ(scene->FindRemovedActor(read->GetID()), read);

  main->ResetTools();
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_FALSE(dialog->GetWindow()->GetVisibleFlag());
}

}  // namespace
