// The spawn point dialog in a running editor over flat ground under a
// camera looking straight down from 2000 units, with prototypes of each
// category in the prototype manager: creating, filling the controls, the
// type's rules, the spawn object list, the typed numbers, moving in the 3D
// view, and the steps of every change with their undo, also when a path
// the point used left the scene meanwhile.
#include "editor/maptools/ESpawnPointDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/maptools/EMapToolSet.h"
#include "editor/maptools/EPathDialog.h"
#include "editor/maptools/ESpawnPointUndo.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/MapActorCreators.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// Drives the spawn point dialog the way a user would and compares three things after each action:
// the point in the scene, the captions and lists of the controls, and the names in the undo
// history. Most helpers first put a control into its new state and then hand the dialog the event
// that reports it; type changes go through the radio group, and view events through the desktop
// and the camera's projection. The fixture readies the world, camera and prototypes in
// BeforeStart, then takes the dialog from the running editor and enters the spawn point mode. The
// tests share that dialog's current point, so the order of creating, selecting and undoing matters
// within each one.
class SpawnPointDialogTest : public editor_test::RunningEditorTest {
 protected:
  // A failed ASSERT_TRUE only leaves this method, so without a world the camera stays null and no
  // prototype is registered.
  void BeforeStart() override {
    RegisterMapActorCreators();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
    // Two folders of vehicles, one of persons, one of objects.
    Register(3, "Cars", "Sedan");
    // The categories are not the indices of the type buttons: vehicles are category 3 here but
    // button 2 in GetTypeButton. The tests also rely on "Cars" and "Sedan" being what the lists
    // offer first for a new point.
    Register(3, "Cars", "Van");
    Register(3, "Trucks", "Lorry");
    Register(1, "Civil", "Walker");
    Register(0, "Props", "Barrel");
  }
  // The base goes first because main comes from it. The mode is set last, since that shows the
  // window and lets the dialog choose its point.
  void SetUp() override {
    RunningEditorTest::SetUp();
    ASSERT_NE(main->GetMapTools(), nullptr);
    dialog = main->GetMapTools()->GetSpawnPointDialog();
    ASSERT_NE(dialog, nullptr);
    main->SetMode(EDITOR_MODE_SPAWNPOINTS);
  }
  // The file name serves twice, as the prototype's own and as its key in the folder: Register(3,
  // "Cars", "Van") stores under "mod:Prototypes/Cars/Van.txp". The manager's folder holds the only
  // pointer that is kept.
  static void Register(int category, const char* folder, const char* name) {
    const std::string file = std::string("mod:Prototypes/") + folder + "/" + name + ".txp";
    auto* prototype = new EPrototype(category, folder, name, file.c_str());
    EPrototypeManager::GetInstance()->GetFolder(category, folder)[BLString(file.c_str())] =
        prototype;
  }
  template <class T>
  T* Control(const char* control) const {
    return dialog->GetDialog().GetControlOf<T>(control);
  }
  // A missing control gives "?", so that a comparison fails with readable text and is not mistaken
  // for an empty caption.
  std::string Text(const char* control) const {
    XControl* c = dialog->GetDialog().GetControl(control);
    return c != nullptr ? c->GetCaption().GetText() : "?";
  }
  // The result says whether the dialog took the event, not whether anything changed: a click
  // without a current point is taken as well.
  bool ClickOn(const char* control) {
    return dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl(control), 0, 0));
  }
  // The caption has to be set before the event, because the event carries only the box and no
  // text. The control must exist; it is not tested for null.
  bool Type(const char* control, const char* text) {
    XControl* box = dialog->GetDialog().GetControl(control);
    box->SetCaption(text);
    return dialog->OnEvent(XEvent(XN_CHANGED, box, 0, 0));
  }
  // The text typed one character at a time, each a change of the box.
  void TypeKeys(const char* control, const char* text) {
    // For "12.5" the box reports "1", "12", "12." and "12.5", which makes four changes and not
    // one.
    std::string typed;
    for (const char* c = text; *c != '\0'; ++c) {
      typed += *c;
      EXPECT_TRUE(Type(control, typed.c_str()));
    }
  }
  // A drop list's item of the text picked, as the list reports it.
  bool Pick(const char* control, const char* text) {
    auto* list = Control<XDropList>(control);
    const int key = list != nullptr ? list->FindItem(text) : -1;
    if (key == -1) return false;
    list->SetSelected(key);
    return dialog->OnEvent(XEvent(XN_CHANGED, list, key, 0));
  }
  // "Object", "Person" or "Vehicle" pressed, as the group reports it.
  bool ChooseType(int button) {
    XRadiobutton* b = dialog->GetTypeButton(button);
    auto* group = Control<XRadioGroup>("Type");
    if (b == nullptr || group == nullptr) return false;
    const XRect r = b->GetRect();
    return group->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, r.x + 4.0f, r.y + r.h / 2.0f));
  }
  // Goes by row, so the texts come in the order shown; Chosen goes by key instead.
  std::vector<std::string> Items(const char* control) const {
    std::vector<std::string> texts;
    auto* list = Control<XDropList>(control);
    for (int row = 0; list != nullptr && row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemTextAt(row));
    return texts;
  }
  // Nothing selected is key -1 and reads as an empty text.
  std::string Chosen(const char* control) const {
    auto* list = Control<XDropList>(control);
    const int key = list != nullptr ? list->GetSelected() : -1;
    return key != -1 ? list->GetItemText(key) : "";
  }
  // Projects a point at ground height onto the screen and sends the event through the desktop, so
  // it takes the editor's own way to the dialog instead of calling it directly.
  bool At(int eventType, float x, float y) {
    float sx = 0, sy = 0;
    camera->ScreenOf(OstVector_cl(x, y, kFlatGround), sx, sy);
    return SendFromDesktop(eventType, sx, sy);
  }
  // Returns whatever is current after the click, which is the new point because the dialog selects
  // what it creates.
  ESpawnPoint* NewPoint() {
    EXPECT_TRUE(ClickOn("New"));
    return dialog->GetCurrent();
  }
  // Made directly in the scene and not through the path dialog, so it leaves no step in the
  // history and the expected step names start with the spawn point.
  EPath* NewPath(const char* name) {
    auto* path = dynamic_cast<EPath*>(scene->CreatePath());
    if (path != nullptr) path->SetName(name);
    return path;
  }
  // One text per row from the first two cells, the prototype's name and its probability, as in
  // "Sedan 1.00". The third cell is the one that removes the row.
  std::vector<std::string> Objects() const {
    std::vector<std::string> rows;
    auto* list = Control<XColumnList>("SpawnObjs");
    for (int r = 0; list != nullptr && r < list->GetRowCount(); ++r) {
      rows.push_back(std::string(list->GetRow(r)->GetCell(0)->GetCaption().GetText()) + " " +
                     list->GetRow(r)->GetCell(1)->GetCaption().GetText());
    }
    return rows;
  }
  EUndoManager& History() const { return *main->GetUndoManager(); }
  // Oldest step first; the step recorded last is at the back.
  std::vector<std::string> StepNames() const {
    std::vector<std::string> names;
    for (const EUndoCommand* step : History().GetUndoList())
      names.push_back(step->GetName().GetText());
    return names;
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  // Belongs to the editor's map tool set; the fixture only borrows it.
  ESpawnPointDialog* dialog = nullptr;
};

TEST_F(SpawnPointDialogTest, NewGivesAnUnnamedVehiclePointOnTheFloorUnderTheScreensMiddle) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Spawns");
  // Entering the mode with an empty scene leaves nothing to select.
  EXPECT_EQ(dialog->GetCurrent(), nullptr);

  ESpawnPoint* point = NewPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_STREQ(point->GetName().GetText(), "Unnamed");
  EXPECT_EQ(point->GetKind(), SPAWN_VEHICLE);
  EXPECT_FLOAT_EQ(point->GetInterval(), 10.0f);
  EXPECT_FLOAT_EQ(point->GetVariation(), 5.0f);
  EXPECT_FLOAT_EQ(point->GetSpawnRadius(), 100.0f);
  EXPECT_FLOAT_EQ(point->GetInitialSpeed(), 5.0f);
  EXPECT_TRUE(point->IsEnabled());
  EXPECT_TRUE(point->IsOnPath());
  EXPECT_NEAR(point->GetPosition().x, 0.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().y, 0.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().z, kFlatGround, 1.0f);
  EXPECT_EQ(StepNames(), std::vector<std::string>{"Create spawnpoint"});

  // The controls show it.
  EXPECT_EQ(Text("SpawnName"), "Unnamed");
  EXPECT_EQ(Text("Interval"), "10.0");
  EXPECT_EQ(Text("TimeVar"), "5.0");
  EXPECT_EQ(Text("Speed"), "5.0");
  EXPECT_TRUE(Control<XCheckbox>("Enabled")->IsChecked());
  EXPECT_TRUE(Control<XCheckbox>("OnPath")->IsChecked());
  // The radio group reports the button itself, so the expected value is the vehicle button and not
  // a number.
  EXPECT_EQ(Control<XRadioGroup>("Type")->GetSelected(), dialog->GetTypeButton(2));
  EXPECT_EQ(Items("Group"), (std::vector<std::string>{"Cars", "Trucks"}));
  EXPECT_EQ(Chosen("Group"), "Cars");
  EXPECT_EQ(Items("Object"), (std::vector<std::string>{"Sedan", "Van"}));
  EXPECT_EQ(Chosen("Object"), "Sedan");
  // A vehicle point has no escape path and no civilian behaviour.
  EXPECT_FALSE(Control<XDropList>("escapepath")->IsActive());
  EXPECT_FALSE(Control<XDropList>("CivilianBehaviour")->IsActive());

  // Another folder fills "Object" anew.
  EXPECT_TRUE(Pick("Group", "Trucks"));
  EXPECT_EQ(Items("Object"), std::vector<std::string>{"Lorry"});

  // Leaving the mode deselects; coming back selects the first point.
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  main->SetMode(EDITOR_MODE_SPAWNPOINTS);
  // The point was only deselected, so it is still in the scene and, as the only one, also the
  // first.
  EXPECT_EQ(dialog->GetCurrent(), point);
}

TEST_F(SpawnPointDialogTest, TheListSortsByNameAndFallsBackToTheFirst) {
  // The point to be named "b" is made first, so the order of creation would put it on top; only
  // sorting by name gives the order expected below.
  ESpawnPoint* b = NewPoint();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(Type("SpawnName", "b"));
  ESpawnPoint* a = NewPoint();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Type("SpawnName", "A"));
  auto* list = Control<XListbox>("SpawnList");
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_STREQ(list->GetItemAt(0)->text.GetText(), "A");
  EXPECT_STREQ(list->GetItemAt(1)->text.GetText(), "b");
  // The rename moved its row to the top, and the selection stayed with the point rather than with
  // the row.
  EXPECT_EQ(dialog->GetCurrent(), a);
  // The renaming records nothing.
  EXPECT_EQ(StepNames(), (std::vector<std::string>{"Create spawnpoint", "Create spawnpoint"}));
  // With nothing selected, the refresh has to choose by itself and takes the first row, "A".
  dialog->SelectSpawnPoint(nullptr);
  dialog->RefreshList();
  EXPECT_EQ(dialog->GetCurrent(), a);
  // A list click selects.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, list->GetKeyAt(1), 0)));
  EXPECT_EQ(dialog->GetCurrent(), b);
  EXPECT_EQ(Text("SpawnName"), "b");
}

TEST_F(SpawnPointDialogTest, ATypeChangeClearsTheObjectsAndPathsAndItsUndoBringsThemBack) {
  EPath* road = NewPath("Road");
  EPath* lane = NewPath("Lane");
  ESpawnPoint* point = NewPoint();
  ASSERT_TRUE(road != nullptr && lane != nullptr && point != nullptr);
  EXPECT_EQ(Items("targetpath"), (std::vector<std::string>{"Road", "Lane"}));
  EXPECT_EQ(Chosen("targetpath"), "");
  EXPECT_TRUE(Pick("targetpath", "Lane"));
  EXPECT_EQ(point->GetStandardPath(), lane);
  // Adds the prototype chosen in "Object", which is still "Sedan" here, so the first entry needs
  // no Pick. New entries start with a probability of 1.
  EXPECT_TRUE(ClickOn("AddObj"));
  EXPECT_TRUE(Pick("Object", "Van"));
  EXPECT_TRUE(ClickOn("AddObj"));
  EXPECT_EQ(Objects(), (std::vector<std::string>{"Sedan 1.00", "Van 1.00"}));

  // To persons: the objects and both paths go, the person settings open.
  ASSERT_TRUE(ChooseType(1));
  EXPECT_EQ(point->GetKind(), SPAWN_PERSON);
  EXPECT_TRUE(point->GetEntries().empty());
  EXPECT_EQ(point->GetStandardPath(), nullptr);
  EXPECT_TRUE(Objects().empty());
  EXPECT_TRUE(Control<XDropList>("escapepath")->IsActive());
  EXPECT_TRUE(Control<XDropList>("CivilianBehaviour")->IsActive());
  EXPECT_EQ(Items("Group"), std::vector<std::string>{"Civil"});
  EXPECT_TRUE(Pick("escapepath", "Road"));
  EXPECT_EQ(point->GetEscapePath(), road);
  EXPECT_TRUE(Pick("CivilianBehaviour", "Hostage"));
  EXPECT_EQ(point->GetCivilianBehaviour(), 2);

  // The same type again keeps everything.
  ASSERT_TRUE(ChooseType(1));
  // Nothing is cleared when the type stays the same, yet the press is recorded, which is why the
  // names below end with a second type step.
  EXPECT_EQ(point->GetEscapePath(), road);

  EXPECT_EQ(StepNames(),
            (std::vector<std::string>{
                "Create spawnpoint", "Change spawnpoint standard path", "Add spawn object",
                "Add spawn object", "Change SpawnPoint type", "Change spawnpoint escape path",
                "Change spawnpoint civilian behaviour", "Change SpawnPoint type"}));
  // Back to the vehicle with its objects and path.
  History().UndoTo(History().GetUndoList()[4]);
  EXPECT_EQ(point->GetKind(), SPAWN_VEHICLE);
  EXPECT_EQ(point->GetStandardPath(), lane);
  // The escape path and the behaviour were set after the type change, so the state before it has
  // neither.
  EXPECT_EQ(point->GetEscapePath(), nullptr);
  EXPECT_EQ(point->GetCivilianBehaviour(), 0);
  EXPECT_EQ(Objects(), (std::vector<std::string>{"Sedan 1.00", "Van 1.00"}));
  EXPECT_EQ(Chosen("targetpath"), "Lane");
  EXPECT_FALSE(Control<XDropList>("escapepath")->IsActive());
  EXPECT_FALSE(Control<XDropList>("CivilianBehaviour")->IsActive());
  // And forward again.
  History().RedoTo(History().GetRedoList().front());
  EXPECT_EQ(point->GetKind(), SPAWN_PERSON);
  EXPECT_EQ(point->GetEscapePath(), road);
  EXPECT_EQ(point->GetCivilianBehaviour(), 2);
  EXPECT_TRUE(point->GetEntries().empty());
}

TEST_F(SpawnPointDialogTest, TypedNumbersRecordAStepPerKeystrokeAndNoNumberReadsZero) {
  ESpawnPoint* point = NewPoint();
  ASSERT_NE(point, nullptr);
  const size_t before = History().GetUndoList().size();
  TypeKeys("Interval", "12.5");
  EXPECT_FLOAT_EQ(point->GetInterval(), 12.5f);
  // One step for each of the four characters, all with the same name; the creation's step is
  // already counted in before.
  ASSERT_EQ(History().GetUndoList().size(), before + 4);
  for (size_t i = before; i < before + 4; ++i)
    EXPECT_STREQ(History().GetUndoList()[i]->GetName().GetText(), "Change spawn interval");
  struct Typed {
    const char* box;
    const char* text;
    float value;
  };
  // "nan" and "inf" are texts a C parser would accept, and 1e999 is too large for a float; all
  // three must read zero, like "abc". A negative variation is kept as typed.
  for (const Typed& t : {Typed{"Interval", "nan", 0.0f}, Typed{"Interval", "inf", 0.0f},
                         Typed{"TimeVar", "-3.5", -3.5f}, Typed{"TimeVar", "1e999", 0.0f},
                         Typed{"Speed", "abc", 0.0f}, Typed{"Speed", "7.25", 7.25f}}) {
    SCOPED_TRACE(std::string(t.box) + " " + t.text);
    EXPECT_TRUE(Type(t.box, t.text));
    const float value = std::string(t.box) == "Interval"  ? point->GetInterval()
                        : std::string(t.box) == "TimeVar" ? point->GetVariation()
                                                          : point->GetInitialSpeed();
    // An exact comparison is possible because 0, -3.5 and 7.25 have exact float values. A NaN that
    // got through would fail it, as NaN equals nothing.
    EXPECT_EQ(value, t.value);
  }
  // One undo gives the value before the keystroke back.
  History().UndoTo(History().GetUndoList().back());
  EXPECT_FLOAT_EQ(point->GetInitialSpeed(), 0.0f);
  EXPECT_EQ(Text("Speed"), "0.0");
  // Without a point nothing is recorded.
  dialog->SelectSpawnPoint(nullptr);
  const size_t now = History().GetUndoList().size();
  EXPECT_TRUE(Type("Interval", "3"));
  EXPECT_TRUE(ClickOn("Enabled"));
  EXPECT_EQ(History().GetUndoList().size(), now);
}

TEST_F(SpawnPointDialogTest, AProbabilityIsTypedAndARemovedRowGoesAtTheNextEvent) {
  ESpawnPoint* point = NewPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(ClickOn("AddObj"));
  EXPECT_TRUE(Pick("Object", "Van"));
  EXPECT_TRUE(ClickOn("AddObj"));
  auto* objects = Control<XColumnList>("SpawnObjs");
  ASSERT_EQ(objects->GetRowCount(), 2);
  // The dialog gets only the cell as sender and has to find the entry from the cell's row: row 1
  // is the entry at index 1, the van.
  XControl* probability = objects->GetRow(1)->GetCell(1);
  probability->SetCaption("2.5");
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, probability, 0, 0)));
  EXPECT_FLOAT_EQ(point->GetEntries()[1].weight, 2.5f);
  probability->SetCaption("nan");
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, probability, 0, 0)));
  EXPECT_FLOAT_EQ(point->GetEntries()[1].weight, 0.0f);

  // The clicked cell is part of the row it removes. The entry leaves the point at once, while the
  // row waits for the rebuild.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, objects->GetRow(0)->GetCell(2), 0, 0)));
  ASSERT_EQ(point->GetEntries().size(), 1u);
  EXPECT_STREQ(point->GetEntries()[0].prototype->name.GetText(), "Van");
  EXPECT_TRUE(ESpawnPointDialog::IsRebuildPending());
  // The rows stay until the next event; a cell's event meanwhile changes
  // nothing, as its row no longer matches.
  EXPECT_EQ(objects->GetRowCount(), 2);
  // Row 1 still shows the van, but the point has only entry 0 now. Taking the row's index at its
  // word would reach past the end of the entries.
  XControl* stale = objects->GetRow(1)->GetCell(2);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, stale, 0, 0)));
  EXPECT_EQ(point->GetEntries().size(), 1u);
  EXPECT_TRUE(SendFromDesktop(editor_event::kPreDraw, 0, 0));
  EXPECT_FALSE(ESpawnPointDialog::IsRebuildPending());
  EXPECT_EQ(Objects(), std::vector<std::string>{"Van 0.00"});
  std::vector<std::string> names = StepNames();
  // Keeps the last three of six steps; the creation and the two added objects come before them.
  names.erase(names.begin(), names.end() - 3);
  EXPECT_EQ(names, (std::vector<std::string>{"Change spawn probability", "Change spawn probability",
                                             "Remove spawn object"}));
  History().UndoTo(History().GetUndoList().back());
  // The entry returns to its old place at the front with its own probability, and the list shows
  // it without waiting for another event.
  EXPECT_EQ(Objects(), (std::vector<std::string>{"Sedan 1.00", "Van 0.00"}));
}

TEST_F(SpawnPointDialogTest, APressRecordsAMoveAndTheDragFollowsTheGround) {
  ESpawnPoint* far = NewPoint();
  ESpawnPoint* point = NewPoint();
  ASSERT_TRUE(far != nullptr && point != nullptr);
  // Positions set on the points directly record nothing, so before counts only the two creations.
  far->SetPosition(OstVector_cl(600, 0, kFlatGround));
  point->SetPosition(OstVector_cl(0, 0, kFlatGround));
  const size_t before = History().GetUndoList().size();
  // A press without a drag is a step too; it picks the point within its
  // radius.
  EXPECT_TRUE(At(editor_event::kLeftPress, 620, 30));
  EXPECT_EQ(dialog->GetCurrent(), far);
  EXPECT_EQ(History().GetUndoList().size(), before + 1);
  EXPECT_STREQ(History().GetUndoList().back()->GetName().GetText(), "Move SpawnPoint");
  EXPECT_TRUE(At(editor_event::kLeftRelease, 620, 30));

  // A press near no point keeps the current one and moves it by the drag,
  // down onto the ground.
  point->SetPosition(OstVector_cl(0, 0, 500));
  dialog->SelectSpawnPoint(point);
  // About 424 units from either point, so none is picked. The drag then counts from the press and
  // not from the point: from (300, 300) to (400, 250) moves the point by 100 and -50.
  EXPECT_TRUE(At(editor_event::kLeftPress, 300, 300));
  EXPECT_TRUE(At(editor_event::kLeftDrag, 400, 250));
  EXPECT_NEAR(point->GetPosition().x, 100.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().y, -50.0f, 1.0f);
  EXPECT_NEAR(point->GetPosition().z, kFlatGround, 1.0f);
  // One step for the press before and one for this press; neither the release nor the drag adds
  // its own.
  EXPECT_EQ(History().GetUndoList().size(), before + 2);
  History().UndoTo(History().GetUndoList().back());
  EXPECT_FLOAT_EQ(point->GetPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(point->GetPosition().z, 500.0f);

  // Shift picks by the 3D distance, whatever sent the click.
  HoldKey(kModifierRightShift);
  float sx = 0, sy = 0;
  camera->ScreenOf(OstVector_cl(650, 0, kFlatGround), sx, sy);
  // Sent in the name of the "AddObj" button with the screen position of a spot 50 units from the
  // far point. With Shift held the position decides, and the sender does not.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, Control<XButton>("AddObj"), sx, sy)));
  EXPECT_EQ(dialog->GetCurrent(), far);
  HoldKey(kModifierRightShift, false);
  // The frame draws and is taken.
  EXPECT_TRUE(SendFromDesktop(editor_event::kPreDraw, 0, 0));
}

TEST_F(SpawnPointDialogTest, DeleteAndUndoKeepTheId) {
  ESpawnPoint* point = NewPoint();
  ASSERT_NE(point, nullptr);
  const int id = point->GetID();
  EXPECT_TRUE(ClickOn("Delete"));
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(scene->GetSpawnPoint(id), nullptr);
  // The deleted point is kept by the scene as a removed actor, which is why the pointer stays
  // usable and the undo can bring back the same object with its id.
  EXPECT_EQ(scene->FindRemovedActor(id), point);
  EXPECT_EQ(Control<XListbox>("SpawnList")->GetItemCount(), 0);
  EXPECT_STREQ(History().GetUndoList().back()->GetName().GetText(), "Delete spawnpoint");
  History().UndoTo(History().GetUndoList().back());
  EXPECT_EQ(scene->GetSpawnPoint(id), point);
  EXPECT_EQ(dialog->GetCurrent(), point);
  EXPECT_EQ(point->GetID(), id);
  // Undoing the creation takes it out again; the scene keeps it once.
  History().UndoTo(History().GetUndoList().front());
  EXPECT_EQ(scene->GetSpawnPoint(id), nullptr);
  EXPECT_EQ(scene->GetRemovedActorCount(), 1);
  // Redoes the creation only; the deletion that follows it stays undone.
  EXPECT_TRUE(History().RedoOne());
  EXPECT_EQ(scene->GetSpawnPoint(id), point);
  EXPECT_EQ(dialog->GetCurrent(), point);
}

TEST_F(SpawnPointDialogTest, AChangeStepGivesBackAPathThatLeftTheSceneOnlyWhileTheSceneHasIt) {
  EPathDialog* paths = main->GetMapTools()->GetPathDialog();
  // Made through the path dialog, unlike NewPath, so that its creation and deletion belong to the
  // same history as the point's steps.
  paths->NewPath();
  EPath* path = paths->GetCurrent();
  ASSERT_NE(path, nullptr);
  path->SetName("Walk");
  const int pathId = path->GetID();
  ESpawnPoint* point = NewPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(Pick("targetpath", "Walk"));
  // The type change's step keeps the path.
  ASSERT_TRUE(ChooseType(0));
  EXPECT_EQ(point->GetStandardPath(), nullptr);
  // The path deleted through its dialog.
  paths->DeletePath();
  ASSERT_EQ(scene->FindRemovedActor(pathId), path);
  // The deletion is the last step, so the type change is the one before it. The name is asserted
  // because everything below depends on having the right step.
  const EUndoCommand* typeStep = History().GetUndoList()[History().GetUndoList().size() - 2];
  ASSERT_STREQ(typeStep->GetName().GetText(), "Change SpawnPoint type");

  // Undoing the type change after the deletion's undo: live again.
  History().UndoTo(const_cast<EUndoCommand*>(typeStep));
  EXPECT_EQ(point->GetStandardPath(), path);
  EXPECT_EQ(scene->GetPath(pathId), path);
  History().RedoTo(History().GetRedoList().front());
  EXPECT_EQ(point->GetStandardPath(), nullptr);
  EXPECT_EQ(scene->FindRemovedActor(pathId), path);

  // A step that holds the kept path gives it back; once the scene no
  // longer has it at all, the step gives none.
  point->SetStandardPath(path);
  // Built on its own, outside the history. It takes the point's state at this moment, with the
  // path set, although the path is now only among the removed actors.
  ESpawnPointUndo step(dialog, "Change spawnpoint standard path", point, SPAWN_UNDO_CHANGE);
  point->SetStandardPath(nullptr);
  EXPECT_TRUE(step.Undo());
  EXPECT_EQ(point->GetStandardPath(), path);
  // Each Undo exchanges the state held by the step with the point's: the first gave the path and
  // kept "no path", this one gives "no path" and holds the path again.
  EXPECT_TRUE(step.Undo());
  EXPECT_EQ(point->GetStandardPath(), nullptr);
  // The step holds the path again here, so the next Undo would give it back if the scene still had
  // it.
  ASSERT_TRUE(scene->PurgeRemovedActor(pathId));
  EXPECT_TRUE(step.Undo());
  EXPECT_EQ(point->GetStandardPath(), nullptr);
}

}  // namespace
