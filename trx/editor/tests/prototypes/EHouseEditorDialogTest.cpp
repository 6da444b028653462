// The house editor headless, on the preview set fixture's villa (a ceiling
// and a wall) given two doors, with part prototypes registered in the
// part folders and an object folder: what "Cancel" puts back, what "Ok"
// stores, the door controls, the visibility of the rows and the keys.
#include "editor/prototypes/EHouseEditorDialog.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/preview/EPreviewEntity.h"
#include "editor/prototypes/EHouseEditorView.h"
#include "objects/core/EGenericObject.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Flattens a part into one line of text, so that two states of a house can be compared as strings
// and a failure shows the differing field. Positions are rounded to one decimal and the rotation
// is sampled by elements 0, 1 and 3 to two decimals, so a smaller change goes unnoticed. A missing
// prototype reads "-".
std::string DescribePart(const EPrototypeChild& c) {
  char text[512];
  std::snprintf(text, sizeof text, "id %d t %d %s '%s' p %.1f %.1f %.1f r %.2f %.2f %.2f i %d b %d",
                c.id, c.type, c.prototype != nullptr ? c.prototype->name.GetText() : "-",
                c.name.GetText(), static_cast<double>(c.position.x),
                static_cast<double>(c.position.y), static_cast<double>(c.position.z),
                static_cast<double>(c.rotation.m[0]), static_cast<double>(c.rotation.m[1]),
                static_cast<double>(c.rotation.m[3]), c.instantiate, c.burnStatus);
  std::string out = text;
  // The lists hand over the base type, so the cast picks out the doors, which get their extra
  // fields appended. The buffer can be reused here because its first text was already copied into
  // out.
  if (const auto* d = dynamic_cast<const EPrototypeDoor*>(&c)) {
    std::snprintf(text, sizeof text, " ax %.2f %.2f %.2f a %.1f dt %d at %d '%s' '%s' g %d e %d",
                  static_cast<double>(d->axis.x), static_cast<double>(d->axis.y),
                  static_cast<double>(d->axis.z), static_cast<double>(d->openAngle), d->doorType,
                  d->actionType, d->openSound.GetText(), d->closeSound.GetText(), d->groupId,
                  d->entrance);
    out += text;
  }
  return out;
}

// Every field the dialog edits, for whole-house comparisons.
std::vector<std::string> DescribeHouse(const EHousePrototype& h) {
  std::vector<std::string> out;
  // The ceiling has to stay the first entry, present or not: the ceiling test erases entry 0 to
  // compare everything else.
  out.push_back("ceiling " + (h.ceiling != nullptr ? DescribePart(*h.ceiling) : "none"));
  // The parts are listed in stored order and with their ids, so a comparison fails as well when a
  // part comes back at another place in its list or under another id.
  for (const auto& w : h.walls) out.push_back("wall " + DescribePart(*w));
  for (const auto& d : h.doors) out.push_back("door " + DescribePart(*d));
  for (const auto& c : h.children) out.push_back("child " + DescribePart(*c));
  char text[128];
  std::snprintf(text, sizeof text, "jumppad %d %.1f %.1f %.1f r %.2f flags %d", h.jumppadTargetUsed,
                static_cast<double>(h.jumppadTargetPosition.x),
                static_cast<double>(h.jumppadTargetPosition.y),
                static_cast<double>(h.jumppadTargetPosition.z),
                static_cast<double>(h.jumppadTargetRotation.m[1]), h.flags);
  out.push_back(text);
  return out;
}

// A scene house whose animation calls the test reads; a call plays the
// prototype's record of the name (or none), as a started animation does.
class AnimatedHouse : public EGenericObject {
 public:
  explicit AnimatedHouse(EPrototype* prototype) : EGenericObject(ACTOR_OPEN_HOUSE, prototype) {}
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    // An entry is the name plus the set options: ("none", true, false) is logged as "none once",
    // and a forced call would end in " forced".
    calls.push_back(std::string(name.GetText()) + (oneShot ? " once" : "") +
                    (forceUpdate ? " forced" : ""));
    // The current animation points into the prototype's own map and does not own the record, so it
    // is good only while that record lives. A name without a record, such as "none", leaves it
    // null, which means nothing plays.
    auto it = GetPrototype()->animations.find(name);
    m_currentAnimation = it != GetPrototype()->animations.end() ? it->second.get() : nullptr;
  }
  std::vector<std::string> calls;
};

// Drives a real dialog without a window system's input: the helpers change a control's state and
// then send the dialog the event a user's action would cause. Tests arrange the villa first, call
// Open, and then read the results from the villa, the view or the captions.
class HouseEditorDialog : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    // A fatal assertion in the base only leaves the base's SetUp, so the failure has to be checked
    // here before villa and door are used.
    if (HasFatalFailure()) return;
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    ceilingB = Register(6, "Ceilings", "Attic ceiling");
    wallB = Register(6, "Walls", "Brick wall");
    doorPart = Register(6, "Doors", "Oak door");
    crate = Register(0, "Crates", "Crate");
    ASSERT_NE(manager, nullptr);
    // Both doors share one prototype and differ only in their records. The front one has a value
    // other than the usual zero or empty in many fields, so that a clone or a restored copy that
    // drops one is noticed.
    front = villa->AddDoor(door.get());
    front->name = "front";
    front->SetPosition(OstVector_cl(100, 0, 0));
    front->axis = OstVector_cl(0, 1, 0);
    front->openAngle = 75.0f;
    front->openSound = "creak";
    front->groupId = 3;
    back = villa->AddDoor(door.get());
    back->name = "back";
    back->axis = OstVector_cl(0.5f, 0.5f, 0);
    villa->jumppadTargetUsed = true;
    villa->jumppadTargetPosition = OstVector_cl(10, 20, 30);
    // A quarter turn, with 1 in element 1 where an identity matrix has 0; the later checks of m[1]
    // rely on that difference.
    villa->jumppadTargetRotation = OstMatrix3x3_cl(0, 1, 0, -1, 0, 0, 0, 0, 1);
    dialog = std::make_unique<EHouseEditorDialog>();
  }
  // Runs even when SetUp stopped early, so dialog and scene may still be null. The dialog goes
  // first because it holds on to the villa while open, and the scene's actors go before the
  // prototypes they were built on.
  void TearDown() override {
    dialog.reset();
    if (scene != nullptr) scene->Clear();
    EPrototypeManager::GetInstance()->Clear();
    PreviewSetTest::TearDown();
  }
  // Files a prototype in the manager's folder under its path, which is built from the name alone:
  // "Crate" gives "mod:Prototypes/x/Crate.txp". Names should therefore differ within a folder, or
  // the later one replaces the earlier entry. TearDown clears the manager, so the returned pointer
  // must not be used after that.
  static EPrototype* Register(int category, const char* folder, const char* name) {
    const std::string path = std::string("mod:Prototypes/x/") + name + ".txp";
    auto* p = new EPrototype(0, folder, name, path.c_str());
    p->modelName = "mod:Models/box.o3o";
    EPrototypeManager::GetInstance()->GetFolder(category, folder)[p->file] = p;
    return p;
  }
  // Starts one editing session on the villa. It may be called again on the same dialog once a
  // session has ended, as the flag test does for each of its cases.
  void Open() {
    dialog->SetPrototype(villa.get());
    dialog->Show(true);
  }
  template <class T>
  T* Get(const char* name) const {
    T* control = dynamic_cast<T*>(dialog->GetControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool ClickOn(const char* name) { return Click(*dialog, dialog->GetControl(name)); }
  // Sends the click straight to the dialog with the control as sender. This serves controls that
  // are reached by pointer instead of by name, such as the cells of a row.
  bool ClickOn(XControl* control) {
    return dialog->OnEvent(XEvent(editor_event::kClicked, control, 0, 0));
  }
  void Choose(const char* list, int row) {
    XListbox* box = Get<XListbox>(list);
    // A failed assertion leaves only this helper, without sending the event; the calling test
    // still runs on.
    ASSERT_TRUE(box->SetSelectedRow(row));
    dialog->OnEvent(XEvent(editor_event::kChanged, box, box->GetSelected(), 0));
  }
  // The row of part in a row list; -1 for none.
  int RowOf(const char* list, const EPrototypeChild* part) const {
    XColumnList* rows = Get<XColumnList>(list);
    // Asks the dialog which part a row stands for, so the tests don't depend on the order in which
    // the rows are filled.
    for (int row = 0; row < rows->GetRowCount(); ++row)
      if (dialog->PartOfRow(rows, row) == part) return row;
    return -1;
  }
  void SelectRow(const char* list, int row) {
    XColumnList* rows = Get<XColumnList>(list);
    rows->SetSelection(row, 1);
    dialog->OnEvent(XEvent(editor_event::kChanged, rows, row, 0));
  }
  // Cell 0 of a row is its checkbox. The box takes its new state before the click is sent, so the
  // dialog has to read the state from the box and not flip one of its own.
  void TickRow(const char* list, int row, bool on) {
    auto* box = dynamic_cast<XCheckbox*>(Get<XColumnList>(list)->GetRow(row)->GetCell(0));
    ASSERT_NE(box, nullptr);
    box->SetChecked(on);
    ClickOn(box);
  }
  // False both for a hidden entity and for a part that has no entity in the preview at all.
  bool ChildShown(const EPrototypeChild* part) const {
    EPreviewChildEntity* child = dialog->GetView()->GetPreviewSet().FindChild(part);
    return child != nullptr && child->IsVisible();
  }
  std::string Text(const char* name) const {
    return dialog->GetControl(name)->GetCaption().GetText();
  }

  EPrototype* ceilingB = nullptr;
  EPrototype* wallB = nullptr;
  EPrototype* doorPart = nullptr;
  EPrototype* crate = nullptr;
  // Both doors belong to the villa's list. Removing a door or cancelling can end these records, so
  // a test should not follow the pointers after either.
  EPrototypeDoor* front = nullptr;
  EPrototypeDoor* back = nullptr;
  std::unique_ptr<EHouseEditorDialog> dialog;
};

TEST_F(HouseEditorDialog, OpensWithItsViewsRowsAndLists) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(std::string(window->GetCaption().GetText()), "House-Editor");
  EXPECT_EQ(dialog->GetView()->GetParent(), window);
  EXPECT_EQ(dialog->GetView()->GetWidth(), 512);
  EXPECT_EQ(dialog->GetView()->GetHeight(), 384);
  XColumnList* pad = Get<XColumnList>("JumppadList");
  // The jump pad row and the action items exist before any prototype is set; the lists checked
  // after Open are filled from the villa and the registered prototypes.
  ASSERT_EQ(pad->GetRowCount(), 1);
  EXPECT_STREQ(pad->GetRow(0)->GetCell(1)->GetCaption().GetText(), "jumppad");
  const char* actions[4] = {"Closed", "Open", "Locked", "Always Open"};
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(dialog->GetActionItem(i)->GetCaption().GetText(), actions[i]);
  // The count must rise while the villa is open, which shows that the editor holds a reference of
  // its own to it.
  const int before = villa->GetRefCount();
  Open();
  EXPECT_GT(villa->GetRefCount(), before);
  EXPECT_EQ(Get<XColumnList>("DoorList")->GetRowCount(), 2);
  EXPECT_EQ(Get<XColumnList>("WallList")->GetRowCount(), 1);
  EXPECT_EQ(Get<XListbox>("CeilingList")->GetItemCount(), 1);
  EXPECT_EQ(Text("CurrentCeilingLabel"), "Current Ceiling: Villa ceiling");
  EXPECT_EQ(dialog->GetObjectFolder().GetText(), std::string("Crates"));
  // The single folder of category 0 is chosen without a click, so its one crate is listed at once.
  EXPECT_EQ(Get<XListbox>("PrototypeList")->GetItemCount(), 1);
  EXPECT_TRUE(pad->GetRow(0)->GetCell(0) != nullptr &&
              dynamic_cast<XCheckbox*>(pad->GetRow(0)->GetCell(0))->IsChecked());
  // The pages: the controls of each show only on it, "Instantiate" on 1 and 3.
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    const char* buttons[4] = {"EditCeiling", "EditWalls", "EditDoors", "EditObjects"};
    ClickOn(buttons[page]);
    EXPECT_EQ(dialog->GetMode(), page);
    EXPECT_EQ(dialog->GetControl("CeilingList")->GetVisibleFlag(), page == 0);
    EXPECT_EQ(dialog->GetControl("WallList")->GetVisibleFlag(), page == 1);
    EXPECT_EQ(dialog->GetControl("AngleEdit")->GetVisibleFlag(), page == 2);
    EXPECT_EQ(dialog->GetControl("ChildList")->GetVisibleFlag(), page == 3);
    EXPECT_EQ(dialog->GetControl("Instantiate")->GetVisibleFlag(), page == 1 || page == 3);
  }
  // Without a door the door controls are inactive.
  EXPECT_FALSE(dialog->GetControl("AngleEdit")->IsActive());
  EXPECT_FALSE(dialog->GetControl("DoorAxis")->IsActive());
}

TEST_F(HouseEditorDialog, CancelGivesThePrototypeBackFieldForField) {
  auto info = std::make_unique<EAnimationInfo>();
  info->name = "doors open";
  villa->animations["doors open"] = std::move(info);
  // Its model's set-up would read the animations from the model anew.
  villa->modelSetUp = true;
  auto* object = new AnimatedHouse(villa.get());
  scene->AddActor(object, false);
  object->SetAnimation(BLString("doors open"), true, false);
  // Drops the call that started the animation, so that the log holds only what the dialog causes.
  object->calls.clear();
  const std::vector<std::string> before = DescribeHouse(*villa);
  Open();
  ClickOn("EditWalls");
  Choose("WallPrototypeList", 0);
  ClickOn("AddWall");
  ASSERT_EQ(villa->walls.size(), 2u);
  EXPECT_EQ(dialog->GetSelectedWall(), villa->walls.back().get());
  // A move, as the view makes it.
  dialog->GetSelectedWall()->SetPosition(OstVector_cl(5, 6, 7));
  ClickOn("CloneWall");
  ASSERT_EQ(villa->walls.size(), 3u);
  EXPECT_EQ(villa->walls.back()->position.x, 5.0f);
  ClickOn("EditDoors");
  SelectRow("DoorList", RowOf("DoorList", front));
  ClickOn("CloneDoor");
  ASSERT_EQ(villa->doors.size(), 3u);
  const auto* clone = dynamic_cast<EPrototypeDoor*>(villa->doors.back().get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->openSound.GetText(), std::string("creak"));
  EXPECT_EQ(clone->openAngle, 75.0f);
  EXPECT_EQ(clone->groupId, 3);
  EXPECT_EQ(clone->position.x, 100.0f);
  // Everything is copied from the front door except the name, which starts empty.
  EXPECT_EQ(clone->name.Length(), 0);
  SelectRow("DoorList", RowOf("DoorList", back));
  ClickOn("RemoveDoor");
  // Three doors less the back one leaves front and its clone. That is the same count as at the
  // start, so only the field comparison after "Cancel" can tell the lists apart.
  EXPECT_EQ(villa->doors.size(), 2u);
  ClickOn("EditObjects");
  Choose("PrototypeList", 0);
  ClickOn("AddChild");
  EXPECT_EQ(villa->children.size(), 1u);
  ClickOn("Cancel");
  EXPECT_EQ(DescribeHouse(*villa), before);
  // The house in the scene stopped while the records were replaced, and
  // plays on.
  EXPECT_EQ(object->calls, (std::vector<std::string>{"none once", "doors open once"}));
  EXPECT_EQ(dialog->GetPrototype(), nullptr);
  EXPECT_FALSE(dialog->IsShown());
}

TEST_F(HouseEditorDialog, OkWithTheRowUntickedClearsOnlyIsUsed) {
  Open();
  ClickOn("EditDoors");
  TickRow("JumppadList", 0, false);
  ClickOn("Ok");
  // Only the flag may change; the position's 20 and the rotation's 1 are still the values from
  // SetUp.
  EXPECT_FALSE(villa->jumppadTargetUsed);
  EXPECT_EQ(villa->jumppadTargetPosition.y, 20.0f);
  EXPECT_EQ(villa->jumppadTargetRotation.m[1], 1.0f);
}

TEST_F(HouseEditorDialog, OkWithoutTheMarkerKeepsTheOldTarget) {
  // No jump pad prototype is registered: no marker to take a target from.
  Open();
  EXPECT_FALSE(dialog->GetView()->HasMarker());
  ClickOn("Ok");
  EXPECT_TRUE(villa->jumppadTargetUsed);
  // The values from SetUp differ from a zero position and an identity rotation, so a target
  // written from defaults would show here.
  EXPECT_EQ(villa->jumppadTargetPosition.z, 30.0f);
  EXPECT_EQ(villa->jumppadTargetRotation.m[1], 1.0f);
}

TEST_F(HouseEditorDialog, OkSetsTheLockedEntranceFlagExactlyForALockedEntrance) {
  struct Case {
    bool entrance;
    int action;
    bool flagged;
  };
  // Action 17 is item 2, "Locked", and 16 is item 1, "Open". The three cases are a locked
  // entrance, a locked door that is no entrance, and an entrance that is not locked; only the
  // first may set the flag.
  for (const Case& c : {Case{true, 17, true}, Case{false, 17, false}, Case{true, 16, false}}) {
    SCOPED_TRACE(std::to_string(c.entrance) + " " + std::to_string(c.action));
    // Each case starts from the opposite of its result, so that "Ok" has to act: 0 where bit 2
    // must be set, and 2 | 8 = 10 where it must be cleared, leaving 8.
    villa->flags = c.flagged ? 0 : 2 | 8;
    Open();
    ClickOn("EditDoors");
    SelectRow("DoorList", RowOf("DoorList", front));
    // The door keeps what the case before stored, so both the entrance box and the action are set
    // anew each time.
    Get<XCheckbox>("EntranceDoor")->SetChecked(c.entrance);
    ClickOn("EntranceDoor");
    const int item = c.action == 17 ? 2 : 1;
    Get<XRadioGroup>("DoorActionType")->Select(dialog->GetActionItem(item));
    ClickOn("DoorActionType");
    EXPECT_EQ(front->actionType, c.action);
    ClickOn("Ok");
    EXPECT_EQ((villa->flags & 2) != 0, c.flagged);
    // Bit 8 stands for the flags the dialog does not own; clearing bit 2 must leave it alone.
    if (!c.flagged) EXPECT_EQ(villa->flags & 8, 8);
  }
}

TEST_F(HouseEditorDialog, UntickingTheSelectedPartHidesItAndClearsTheSelection) {
  Open();
  ClickOn("EditDoors");
  const int row = RowOf("DoorList", front);
  SelectRow("DoorList", row);
  EXPECT_EQ(dialog->GetView()->GetSelectedPart(), front);
  TickRow("DoorList", row, false);
  EXPECT_EQ(dialog->GetSelectedDoor(), nullptr);
  EXPECT_EQ(dialog->GetView()->GetSelectedPart(), nullptr);
  EXPECT_FALSE(ChildShown(front));
  EXPECT_FALSE(dialog->GetControl("AngleEdit")->IsActive());
  // Hidden by its entry, yet shown while it is the highlighted part.
  SelectRow("DoorList", row);
  EXPECT_TRUE(ChildShown(front));
  // Highlighting shows the part without touching its entry, which is kept by part id and still
  // says hidden.
  EXPECT_EQ(dialog->GetVisibility().at(front->id), false);
  // Another prototype starts with every part visible.
  dialog->SetPrototype(nullptr);
  Open();
  // A part without an entry counts as visible, so an empty map means that nothing is hidden, even
  // though the same villa is opened again.
  EXPECT_TRUE(dialog->GetVisibility().empty());
}

TEST_F(HouseEditorDialog, AssignCeilingChangesOnlyItsPrototypeAndResetsItsPlace) {
  Open();
  EPrototypeChild* ceiling = villa->ceiling.get();
  const int id = ceiling->id;
  // Turned first, so that the reset to the identity checked below is a real change.
  ceiling->SetRotation(OstMatrix3x3_cl(0, 1, 0, -1, 0, 0, 0, 0, 1));
  std::vector<std::string> others = DescribeHouse(*villa);
  // Entry 0 describes the ceiling, the one part that is meant to change; the rest must come out
  // equal.
  others.erase(others.begin());
  ClickOn("EditCeiling");
  Choose("CeilingList", 0);
  ClickOn("AssignCeiling");
  // The record itself stays, with its id, and only its contents change, so pointers and id lookups
  // to the ceiling still hold.
  ASSERT_EQ(villa->ceiling.get(), ceiling);
  EXPECT_EQ(ceiling->id, id);
  EXPECT_EQ(ceiling->prototype, ceilingB);
  EXPECT_EQ(ceiling->position.z, 0.0f);
  EXPECT_EQ(ceiling->rotation.m[0], 1.0f);
  EXPECT_EQ(ceiling->rotation.m[1], 0.0f);
  std::vector<std::string> after = DescribeHouse(*villa);
  after.erase(after.begin());
  EXPECT_EQ(after, others);
  EXPECT_EQ(Text("CurrentCeilingLabel"), "Current Ceiling: Attic ceiling");
}

TEST_F(HouseEditorDialog, DoorControlsShowTheDoorAndTakeTypedValuesOnEnter) {
  Open();
  ClickOn("EditDoors");
  struct Case {
    EPrototypeDoor* door;
    int axis;
  };
  // The front axis (0, 1, 0) selects item 1. The back axis (0.5, 0.5, 0) is neither the x nor the
  // y unit axis and must fall to item 2.
  for (const Case& c : {Case{front, 1}, Case{back, 2}}) {
    SelectRow("DoorList", RowOf("DoorList", c.door));
    EXPECT_EQ(Get<XRadioGroup>("DoorAxis")->GetSelected(), dialog->GetAxisItem(c.axis));
  }
  // A click on a row's text cell selects its door too.
  ClickOn(Get<XColumnList>("DoorList")->GetRow(RowOf("DoorList", back))->GetCell(1));
  EXPECT_EQ(dialog->GetSelectedDoor(), back);
  EXPECT_EQ(dialog->GetView()->GetSelectedPart(), back);
  EXPECT_EQ(Text("DoorChildName"), "back");
  SelectRow("DoorList", RowOf("DoorList", front));
  EXPECT_EQ(Text("AngleEdit"), "75.0");
  EXPECT_EQ(Text("DoorGroup"), "3");
  EXPECT_EQ(Text("DoorChildName"), "front");
  XEditbox* angle = Get<XEditbox>("AngleEdit");
  angle->SetCaption("12.345");
  dialog->OnEvent(XEvent(editor_event::kChanged, angle, 0, 0));
  // Neither the change event nor an ordinary key stores the angle; it waits for key 13, Enter, so
  // a half-typed number never reaches the door.
  dialog->OnEvent(XEvent(editor_event::kKeyDown, angle, 65, 0));
  EXPECT_EQ(front->openAngle, 75.0f);
  // The value is taken although the result is false, so false here does not mean that the key had
  // no effect.
  EXPECT_FALSE(dialog->OnEvent(XEvent(editor_event::kKeyDown, angle, 13, 0)));
  EXPECT_FLOAT_EQ(front->openAngle, 12.345f);
  // The box is rewritten with one decimal while the door keeps the full 12.345, so the caption is
  // not an exact copy of the stored angle.
  EXPECT_EQ(Text("AngleEdit"), "12.3");
  XEditbox* group = Get<XEditbox>("DoorGroup");
  // Reading stops at the first character that is no digit: "7x" stores 7, and the box is rewritten
  // to match.
  group->SetCaption("7x");
  dialog->OnEvent(XEvent(editor_event::kKeyDown, group, 13, 0));
  EXPECT_EQ(front->groupId, 7);
  EXPECT_EQ(Text("DoorGroup"), "7");
  // The axis items set unit axes.
  Get<XRadioGroup>("DoorAxis")->Select(dialog->GetAxisItem(0));
  ClickOn("DoorAxis");
  EXPECT_EQ(front->axis.x, 1.0f);
  EXPECT_EQ(front->axis.y, 0.0f);
  // A name box's keys stay with it.
  XEditbox* name = Get<XEditbox>("DoorChildName");
  name->SetCaption("porch");
  EXPECT_FALSE(dialog->OnEvent(XEvent(editor_event::kKeyDown, name, 13, 0)));
  // The name is checked only after this change event, whereas the same event left the angle as it
  // was.
  dialog->OnEvent(XEvent(editor_event::kChanged, name, 0, 0));
  EXPECT_EQ(front->name.GetText(), std::string("porch"));
}

}  // namespace
