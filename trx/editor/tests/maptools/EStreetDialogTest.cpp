// The street dialog in a running editor over flat ground under a camera
// looking straight down: the list in id order, the polyline editor with the
// dialog as its listener, the width handles and their drags (each reaching
// the route finder), the picks with Shift, and the steps with their undo.
#include "editor/maptools/EStreetDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/DialogEvents.h"
#include "editor_test/FlatGroundEditor.h"
#include "world/actors/EActorServices.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EPolygon.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// The route finder's street entries as the streets update them.
class RecordingRouter : public ERouteFinderServices {
 public:
  RecordingRouter() { ERouteFinderServices::Set(this); }
  ~RecordingRouter() override { ERouteFinderServices::Set(nullptr); }
  RecordingRouter(const RecordingRouter&) = delete;
  RecordingRouter& operator=(const RecordingRouter&) = delete;
  void AddStreet(EStreet* street, bool rebuild) override {
    added.push_back(street);
    rebuilds += rebuild ? 1 : 0;
  }
  void RemoveStreet(EStreet* street, bool) override { removed.push_back(street); }
  std::vector<EStreet*> added;
  std::vector<EStreet*> removed;
  int rebuilds = 0;
};

class StreetDialogTest : public editor_test::FlatGroundEditorTest {
 protected:
  void SetUp() override {
    FlatGroundEditorTest::SetUp();
    ASSERT_NE(main->GetMapTools(), nullptr);
    dialog = main->GetMapTools()->GetStreetDialog();
    ASSERT_NE(dialog, nullptr);
    events = std::make_unique<editor_test::DialogEvents>(*dialog, dialog->GetDialog());
  }
  // A street of the scene with points on the ground, its widths completed,
  // without polygon steps.
  EStreet* AddStreet(const char* name, std::initializer_list<std::pair<float, float>> points) {
    auto* street = dynamic_cast<EStreet*>(scene->CreateStreet());
    if (street == nullptr) return nullptr;
    street->SetName(name);
    street->GetPolygon().SetRecordUndo(false);
    for (const auto& p : points) street->GetPolygon().AddPoint(p.first, p.second, kFlatGround);
    street->GetPolygon().SetRecordUndo(true);
    street->UpdateWidths();
    return street;
  }
  static std::vector<float> Widths(const EStreet& street) {
    std::vector<float> widths;
    for (const EPolygon::Node* n = street.GetPolygon().GetPoints().GetHead(); n != nullptr;
         n = n->GetNext())
      widths.push_back(street.GetWidth(n->GetValue()));
    return widths;
  }
  static void ExpectWidths(const std::vector<float>& widths, const std::vector<float>& expected) {
    ASSERT_EQ(widths.size(), expected.size());
    for (size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], expected[i], 0.5f) << i;
  }
  EUndoManager& History() const { return *main->GetUndoManager(); }

  RecordingRouter router;
  EStreetDialog* dialog = nullptr;
  std::unique_ptr<editor_test::DialogEvents> events;
};

TEST_F(StreetDialogTest, ShowingSelectsTheLastStreetOrNone) {
  main->SetMode(EDITOR_MODE_STREETS);
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Street editor");
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_FALSE(main->GetPolylineEditor()->IsShown());

  main->SetMode(EDITOR_MODE_SCENE);
  EStreet* first = AddStreet("Zeta", {{0, 0}, {100, 0}});
  EStreet* last = AddStreet("Alpha", {{0, 500}, {100, 500}});
  ASSERT_TRUE(first != nullptr && last != nullptr);
  main->SetMode(EDITOR_MODE_STREETS);
  EXPECT_EQ(events->ListTexts("StreetList"), (std::vector<std::string>{"Zeta", "Alpha"}));
  EXPECT_EQ(dialog->GetCurrent(), last);
  EXPECT_EQ(events->Text("StreetName"), "Alpha");
  EXPECT_EQ(main->GetPolylineEditor()->GetPolygon(), &last->GetPolygon());
  EXPECT_TRUE(main->GetPolylineEditor()->IsShown());
  EXPECT_EQ(main->GetPolylineEditor()->GetListener(), dialog);

  // A list click selects; renaming is no step.
  EXPECT_TRUE(events->SelectRow("StreetList", 0));
  EXPECT_EQ(dialog->GetCurrent(), first);
  const size_t steps = History().GetUndoList().size();
  EXPECT_TRUE(events->Type("StreetName", "Main street"));
  EXPECT_STREQ(first->GetName().GetText(), "Main street");
  EXPECT_EQ(events->ListTexts("StreetList"), (std::vector<std::string>{"Main street", "Alpha"}));
  EXPECT_EQ(History().GetUndoList().size(), steps);

  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_FALSE(main->GetPolylineEditor()->IsShown());
  EXPECT_NE(main->GetPolylineEditor()->GetListener(), dialog);
}

TEST_F(StreetDialogTest, NewAndItsUndoAndRedoKeepTheSameStreetAndId) {
  main->SetMode(EDITOR_MODE_STREETS);
  EXPECT_TRUE(events->Click("New"));
  EStreet* street = dialog->GetCurrent();
  ASSERT_NE(street, nullptr);
  const int id = street->GetID();
  EXPECT_STREQ(street->GetName().GetText(), "Unnamed");
  EXPECT_EQ(events->ListTexts("StreetList"), std::vector<std::string>{"Unnamed"});
  EXPECT_EQ(editor_test::StepNames(*main), std::vector<std::string>{"Create street"});
  History().UndoTo(History().GetUndoList().back());
  EXPECT_EQ(scene->GetStreet(id), nullptr);
  EXPECT_EQ(scene->FindRemovedActor(id), street);
  EXPECT_TRUE(events->ListTexts("StreetList").empty());
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(main->GetPolylineEditor()->GetPolygon(), nullptr);
  EXPECT_TRUE(History().RedoOne());
  EXPECT_EQ(scene->GetStreet(id), street);
  EXPECT_EQ(dialog->GetCurrent(), street);

  // "Delete" and its undo the same way.
  EXPECT_TRUE(events->Click("Delete"));
  EXPECT_EQ(scene->FindRemovedActor(id), street);
  EXPECT_STREQ(History().GetUndoList().back()->GetName().GetText(), "Delete street");
  History().UndoTo(History().GetUndoList().back());
  EXPECT_EQ(scene->GetStreet(id), street);
  EXPECT_EQ(events->ListTexts("StreetList"), std::vector<std::string>{"Unnamed"});
}

TEST_F(StreetDialogTest, TheHandlesDragTheWidthsIntoTheRouteFinder) {
  EStreet* street = AddStreet("Road", {{0, 0}, {1000, 0}, {1000, 1000}});
  ASSERT_NE(street, nullptr);
  main->SetMode(EDITOR_MODE_STREETS);
  ASSERT_EQ(dialog->GetCurrent(), street);
  ExpectWidths(Widths(*street), {200, 200, 0});
  router.added.clear();
  router.removed.clear();
  // The first point's handle lies left of the way, at (0, 200).
  ASSERT_TRUE(At(editor_event::kLeftPress, 0, 195));
  EXPECT_EQ(dialog->GetWidthPoint(), street->GetPolygon().GetPoints().GetHead()->GetValue()->index);
  EXPECT_STREQ(History().GetUndoList().back()->GetName().GetText(), "Alter street");
  struct Drag {
    float y;
    std::vector<float> widths;
  };
  for (const Drag& d :
       {Drag{295, {300, 200, 0}}, Drag{-200, {300, 200, 0}}, Drag{-150, {350, 200, 0}}}) {
    SCOPED_TRACE(d.y);
    EXPECT_TRUE(At(editor_event::kLeftDrag, 0, d.y));
    ExpectWidths(Widths(*street), d.widths);
  }
  // Two changes, each out of the route finder and in again.
  EXPECT_EQ(router.removed, (std::vector<EStreet*>{street, street}));
  EXPECT_EQ(router.added, (std::vector<EStreet*>{street, street}));
  EXPECT_TRUE(At(editor_event::kLeftRelease, 0, -150));
  EXPECT_EQ(dialog->GetWidthPoint(), -1);

  // The last point has no handle of its own: a press there is no width
  // drag. An Alt drag from another handle sets it too.
  const size_t steps = History().GetUndoList().size();
  main->GetPolylineEditor()->SetMode(EPolygonEditor::kMove);
  At(editor_event::kLeftPress, 800, 1000);
  EXPECT_EQ(dialog->GetWidthPoint(), -1);
  At(editor_event::kLeftRelease, 800, 1000);
  EXPECT_EQ(History().GetUndoList().size(), steps);
  // The second point's handle: left of the way up, at (800, 0).
  ASSERT_TRUE(At(editor_event::kLeftPress, 805, 0));
  EXPECT_EQ(History().GetUndoList().size(), steps + 1);
  HoldKey(kModifierRightAlt);
  EXPECT_TRUE(At(editor_event::kLeftDrag, 715, 0));
  ExpectWidths(Widths(*street), {290, 290, 290});
  HoldKey(kModifierRightAlt, false);
  EXPECT_TRUE(At(editor_event::kLeftRelease, 715, 0));

  // The steps give back the widths of all points but the last.
  History().UndoTo(History().GetUndoList().back());
  ExpectWidths(Widths(*street), {350, 200, 290});
  History().UndoTo(History().GetUndoList().back());
  ExpectWidths(Widths(*street), {200, 200, 290});
}

TEST_F(StreetDialogTest, ShiftPicksOnlyWhileAStreetIsSelectedAndTheLineToolShows) {
  EStreet* south = AddStreet("South", {{0, 0}, {500, 0}});
  EStreet* north = AddStreet("North", {{0, 1000}, {500, 1000}});
  ASSERT_TRUE(south != nullptr && north != nullptr);
  main->SetMode(EDITOR_MODE_STREETS);
  ASSERT_EQ(dialog->GetCurrent(), north);
  HoldKey(kModifierLeftShift);
  EXPECT_TRUE(At(editor_event::kLeftPress, 510, 10));
  EXPECT_EQ(dialog->GetCurrent(), south);
  At(editor_event::kLeftRelease, 510, 10);
  // Nothing near: the current street stays.
  EXPECT_TRUE(At(editor_event::kLeftPress, 3000, 3000));
  EXPECT_EQ(dialog->GetCurrent(), south);
  At(editor_event::kLeftRelease, 3000, 3000);
  // Without a selected street the press is the line tool's.
  dialog->SelectStreet(nullptr);
  At(editor_event::kLeftPress, 10, 1000);
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  HoldKey(kModifierLeftShift, false);
  // The frame draws every street and is taken.
  EXPECT_TRUE(main->OnEvent(XEvent(editor_event::kPreDraw, desktop, 0.0f, 0.0f)));
}

}  // namespace
