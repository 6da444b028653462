// The vehicle editor headless, on the truck of the vehicle fixture with
// its part prototypes in the manager and two vehicles of it in the scene:
// the modes and lists, the wheel set, the clipboard (also across a mod
// switch), the fields stored on Enter, the door controls, "Cancel" with
// the scene's vehicles and the hand-over to the child editor.
#include "editor/vehicleedit/EVehicleEditor.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/preview/EPrototypeImageView.h"
#include "editor/vehicleedit/EVehicleEditorView.h"
#include "objects/core/EGenericObject.h"
#include "vehicleedit/VehicleEditorFixture.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A scene vehicle whose animation calls the test reads; a call plays the
// prototype's record of the name (or none), as a started animation does.
class DrivingVehicle : public EGenericObject {
 public:
  explicit DrivingVehicle(EPrototype* prototype) : EGenericObject(ACTOR_VEHICLE, prototype) {}
  // Unlike a mere recorder, this also sets the current animation, so the editor can read what the
  // vehicle is playing. The record belongs to the prototype; a name it does not have, such as
  // "none", gives null.
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    calls.push_back(std::string(name.GetText()) + (oneShot ? " once" : "") +
                    (forceUpdate ? " forced" : ""));
    auto it = GetPrototype()->animations.find(name);
    m_currentAnimation = it != GetPrototype()->animations.end() ? it->second.get() : nullptr;
  }
  std::vector<std::string> calls;
};

class VehicleEditor : public vehicle_test::VehicleEditorTest {
 protected:
  // A fatal failure in the base SetUp only leaves that function, so it has to be asked for here
  // before an editor is built on the fixture.
  void SetUp() override {
    VehicleEditorTest::SetUp();
    if (HasFatalFailure()) return;
    editor = std::make_unique<EVehicleEditor>();
  }
  // The editor goes first because it may still hold the truck, then the scene's vehicles, which
  // refer to the truck as their prototype, and the base fixture last. The scene can be null when
  // SetUp failed early.
  void TearDown() override {
    editor.reset();
    if (scene != nullptr) scene->Clear();
    VehicleEditorTest::TearDown();
  }
  // Both calls belong together: Open takes the prototype, and Show brings the window up and fills
  // the lists.
  void Open() {
    editor->Open(truck.get());
    editor->Show(true);
  }
  template <class T>
  T* Get(const char* name) const {
    // A missing control and one of another type both give null and a failure that names the
    // control.
    T* control = dynamic_cast<T*>(editor->GetControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool ClickOn(const char* name) { return ClickOn(editor->GetControl(name)); }
  // Taking the control itself also serves controls the test already holds, such as radio groups.
  bool ClickOn(XControl* control) {
    return editor->OnEvent(XEvent(editor_event::kClicked, control, 0, 0));
  }
  bool Changed(XControl* control) {
    return editor->OnEvent(XEvent(editor_event::kChanged, control, 0, 0));
  }
  // Selects the row and then sends the change event itself, since the editor acts on the event. A
  // row that does not exist fails the test and sends nothing.
  void Choose(const char* list, int row) {
    auto* box = Get<XListbox>(list);
    ASSERT_TRUE(box->SetSelectedRow(row));
    Changed(box);
  }
  // Replaces the whole text at once and sends a single change, not one for each letter.
  bool Type(const char* box, const char* text) {
    Get<XEditbox>(box)->SetCaption(text);
    return Changed(editor->GetControl(box));
  }
  // Sends only the key event; the text in the box has to be set beforehand.
  bool Key(const char* box, int key) {
    return editor->OnEvent(XEvent(editor_event::kKeyDown, editor->GetControl(box), key, 0));
  }
  std::string Text(const char* name) const {
    return editor->GetControl(name)->GetCaption().GetText();
  }
  std::vector<std::string> Texts(const char* list) const {
    std::vector<std::string> out;
    auto* box = Get<XListbox>(list);
    for (int row = 0; row < box->GetItemCount(); ++row)
      out.push_back(box->GetItemAt(row)->text.GetText());
    return out;
  }
  // An index past the end throws, which fails the test instead of reading beyond the list.
  EPrototypeVehicleWheel* Wheel(size_t i) const {
    return dynamic_cast<EPrototypeVehicleWheel*>(truck->wheels.at(i).get());
  }

  std::unique_ptr<EVehicleEditor> editor;
};

TEST_F(VehicleEditor, OpensWithItsViewsListsAndLabel) {
  XWindow* window = editor->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetCaption().GetText(), "Vehicle-Editor");
  EXPECT_EQ(editor->GetView()->GetParent(), window);
  EXPECT_EQ(editor->GetView()->GetWidth(), 512);
  EXPECT_EQ(editor->GetView()->GetHeight(), 384);
  EXPECT_EQ(editor->GetImageView()->GetParent(), window);
  EXPECT_EQ(editor->GetMode(), EVehicleEditor::kWheels);
  // Nothing has been copied yet, so there is nothing to paste in any mode.
  for (const char* paste : {"PasteWheel", "PasteDoor", "PasteSuper"})
    EXPECT_FALSE(editor->GetControl(paste)->IsActive()) << paste;
  const char* actions[4] = {"None", "Equipment", "Person", "Special"};
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(editor->GetActionItem(i)->GetCaption().GetText(), actions[i]);
  // Registered after the editor was made but before it opens: the prototype lists must be read on
  // opening, not on construction.
  RegisterPart("Wheels", "Another wheel", "mod:Models/vehicle_wheel.o3o");
  // The count before opening is the reference: the editor holds the truck while it is open and
  // must have given every reference back after "Ok".
  const int before = truck->GetRefCount();
  Open();
  EXPECT_GT(truck->GetRefCount(), before);
  EXPECT_TRUE(editor->IsShown());
  ASSERT_NE(XGetDesktop(), nullptr);
  EXPECT_TRUE(XGetDesktop()->IsModalOpen());
  EXPECT_EQ(Text("ViewLabel"), "Preview: Truck");
  EXPECT_EQ(editor->GetView()->GetPrototype(), truck.get());
  // The backup is taken on opening; "Cancel" restores from it.
  EXPECT_EQ(editor->GetBackup()->wheels.size(), 1u);
  EXPECT_EQ(Texts("WheelPrototypeList"),
            (std::vector<std::string>{"Another wheel", "Truck wheel"}));
  EXPECT_EQ(Texts("DoorPrototypeList"), (std::vector<std::string>{"Truck door"}));
  EXPECT_EQ(Texts("SuperPrototypeList"), (std::vector<std::string>{"Crane arm"}));
  EXPECT_EQ(Texts("WheelList"), (std::vector<std::string>{"Truck wheel"}));
  EXPECT_EQ(Texts("DoorList"), (std::vector<std::string>{"Truck door"}));
  // "CopyWheelAll" needs only a wheel on the truck, while "CopyWheel" needs a chosen one, and none
  // is chosen yet.
  EXPECT_TRUE(editor->GetControl("CopyWheelAll")->IsActive());
  EXPECT_FALSE(editor->GetControl("CopyWheel")->IsActive());
  // A prototype chosen, then the lists filled anew: the image shows none.
  Choose("WheelPrototypeList", 1);
  // Row 1 is "Truck wheel", as "Another wheel" comes before it.
  EXPECT_EQ(editor->GetImageView()->GetPrototype(), wheelPart);
  editor->Show(true);
  EXPECT_EQ(editor->GetImageView()->GetPrototype(), nullptr);
  ClickOn("Ok");
  EXPECT_FALSE(editor->IsShown());
  EXPECT_FALSE(XGetDesktop()->IsModalOpen());
  EXPECT_EQ(editor->GetPrototype(), nullptr);
  EXPECT_EQ(editor->GetView()->GetPrototype(), nullptr);
  EXPECT_EQ(Text("ViewLabel"), "Preview");
  // Equal again: neither the view nor the backup still holds the truck.
  EXPECT_EQ(truck->GetRefCount(), before);
}

TEST_F(VehicleEditor, EachModeShowsOnlyItsRowsAndItsChosenPrototype) {
  Open();
  // Chosen while the editor is in wheel mode. Each mode keeps its own chosen prototype, so the
  // door part appears only with the doors, and the other two modes show no image.
  Choose("DoorPrototypeList", 0);
  struct Case {
    const char* button;
    int mode;
    const char* shown;
    std::vector<const char*> hidden;
    EPrototype* image;
  };
  for (const Case& c :
       {Case{"EditDoors", 0, "AngleEdit", {"WheelList", "AddWheelSet", "SuperList"}, doorPart},
        Case{"EditWheels", 1, "AddWheelSet", {"DoorList", "DoorGroup", "SuperChildName"}, nullptr},
        Case{"EditSuperstructures", 2, "PasteSuper", {"WheelChildName", "DoorAxis"}, nullptr}}) {
    SCOPED_TRACE(c.button);
    EXPECT_TRUE(ClickOn(c.button));
    EXPECT_EQ(editor->GetMode(), c.mode);
    EXPECT_TRUE(editor->GetControl(c.shown)->GetVisibleFlag());
    for (const char* hidden : c.hidden) EXPECT_FALSE(editor->GetControl(hidden)->GetVisibleFlag());
    // The three mode buttons act as a group: exactly the clicked one stays pressed.
    for (const char* button : {"EditDoors", "EditWheels", "EditSuperstructures"})
      EXPECT_EQ(Get<XButton>(button)->GetPressed() != 0, std::string(button) == c.button);
    EXPECT_EQ(editor->GetImageView()->GetPrototype(), c.image);
  }
  // The current part of the mode is highlighted on the way back.
  ClickOn("EditDoors");
  Choose("DoorList", 0);
  ClickOn("EditWheels");
  // The chosen door stays remembered, but the view must not highlight it in another mode; wheels
  // have no current part here, so nothing is highlighted.
  EXPECT_EQ(editor->GetView()->GetSelectedPart(), nullptr);
  ClickOn("EditDoors");
  EXPECT_EQ(editor->GetView()->GetSelectedPart(), truck->doors.front().get());
}

TEST_F(VehicleEditor, AddWheelSetGivesFourListedWheelsTheFrontPairSteering) {
  Open();
  // Without a chosen prototype the click is consumed and the truck keeps its one wheel.
  EXPECT_TRUE(ClickOn("AddWheelSet"));
  EXPECT_EQ(truck->wheels.size(), 1u);  // no wheel prototype chosen
  Choose("WheelPrototypeList", 0);
  EXPECT_TRUE(ClickOn("AddWheelSet"));
  // One wheel from the fixture plus the four of the set.
  ASSERT_EQ(truck->wheels.size(), 5u);
  EXPECT_EQ(Texts("WheelList").size(), 5u);
  auto* list = Get<XListbox>("WheelList");
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EPrototypeVehicleWheel* wheel = Wheel(1 + static_cast<size_t>(i));
    // The row's key must lead back to the very record on the truck; the new wheels follow the old
    // one, so wheel i of the set is in row 1 + i.
    EXPECT_EQ(editor->PartOfEntry(EVehicleEditor::kWheels, list->GetKeyAt(1 + i)), wheel);
    EXPECT_EQ(wheel->prototype, wheelPart);
    // The first two wheels of the set are the front pair.
    EXPECT_EQ(wheel->steering, i < 2);
    // Wheels 0 and 2 are turned half round about z, which gives the diagonal -1, -1, 1; wheels 1
    // and 3 keep the identity.
    const float turned = i == 0 || i == 2 ? -1.0f : 1.0f;
    const float expected[9] = {turned, 0, 0, 0, turned, 0, 0, 0, 1};
    for (int m = 0; m < 9; ++m) EXPECT_EQ(wheel->rotation.m[m], expected[m]) << m;
  }
  EXPECT_EQ(editor->GetView()->GetWheels().size(), 5u);
}

TEST_F(VehicleEditor, CopyAllReplacesTheSingleCopyAndEveryPasteAddsTheSet) {
  Open();
  Choose("WheelPrototypeList", 0);
  ClickOn("AddWheel");
  ASSERT_EQ(truck->wheels.size(), 2u);
  EXPECT_EQ(editor->GetCurrentWheel(), truck->wheels.back().get());
  // Steering, burn status and position set this wheel apart from the first, so the check below can
  // tell which one a pasted wheel came from.
  Wheel(1)->steering = true;
  Wheel(1)->burnStatus = 3;
  Wheel(1)->SetPosition(OstVector_cl(-60, -80, 25));
  EXPECT_TRUE(ClickOn("CopyWheel"));
  EXPECT_TRUE(editor->GetControl("PasteWheel")->IsActive());
  EXPECT_EQ(editor->GetClipboard().count(EVehicleEditor::kWheels), 1u);
  EXPECT_TRUE(ClickOn("CopyWheelAll"));
  // Two entries, not three: "CopyWheelAll" replaces the single copy made before it.
  ASSERT_EQ(editor->GetClipboard().count(EVehicleEditor::kWheels), 2u);
  const std::vector<std::string> originals = {vehicle_test::DescribeVehiclePart(*Wheel(0)),
                                              vehicle_test::DescribeVehiclePart(*Wheel(1))};
  for (int paste = 0; paste < 3; ++paste) EXPECT_TRUE(ClickOn("PasteWheel"));
  // Two wheels on the truck plus three pastes of two each; pasting does not use up the clipboard.
  ASSERT_EQ(truck->wheels.size(), 8u);
  EXPECT_EQ(Texts("WheelList").size(), 8u);
  for (size_t i = 2; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Each paste adds the copies in the order of the originals, so even indices come from wheel 0
    // and odd ones from wheel 1: wheel 5 is a copy of wheel 1.
    const EPrototypeVehicleWheel* source = Wheel(i % 2);
    const EPrototypeVehicleWheel* copy = Wheel(i);
    // A pasted part needs an id of its own, since it stands beside its source on the same vehicle.
    EXPECT_NE(copy->id, source->id);
    EXPECT_EQ(copy->prototype, wheelPart);
    EXPECT_EQ(copy->name.GetText(), std::string(source->name.GetText()));
    EXPECT_EQ(copy->position.y, source->position.y);
    EXPECT_EQ(copy->steering, source->steering);
    EXPECT_EQ(copy->burnStatus, source->burnStatus);
  }
  // The last wheel pasted becomes the current one and is highlighted.
  EXPECT_EQ(editor->GetCurrentWheel(), truck->wheels.back().get());
  EXPECT_EQ(editor->GetView()->GetSelectedPart(), truck->wheels.back().get());
  // The sources stayed as they were; the door clipboard is its own.
  EXPECT_EQ(vehicle_test::DescribeVehiclePart(*Wheel(0)), originals[0]);
  EXPECT_EQ(editor->GetClipboard().count(EVehicleEditor::kDoors), 0u);
}

TEST_F(VehicleEditor, ADoorCopyCarriesItsOpeningAndSounds) {
  Open();
  ClickOn("EditDoors");
  Choose("DoorList", 0);
  auto* door = editor->GetCurrentDoor();
  ASSERT_NE(door, nullptr);
  // Set on the record directly, so the copy must read the door itself and not the boxes of the
  // dialog.
  door->SetAxis(OstVector_cl(0, 1, 0));
  door->openAngle = 70.0f;
  door->doorType = 1;
  door->actionType = 3;
  door->closeSound = "close.wav";
  ClickOn("CopyDoor");
  ClickOn("PasteDoor");
  ASSERT_EQ(truck->doors.size(), 2u);
  std::string pasted = vehicle_test::DescribeVehiclePart(*truck->doors.back());
  std::string source = vehicle_test::DescribeVehiclePart(*truck->doors.front());
  // All but the id.
  pasted = pasted.substr(pasted.find(" t "));
  source = source.substr(source.find(" t "));
  EXPECT_EQ(pasted, source);
}

TEST_F(VehicleEditor, AngleGroupAndSoundsCountOnEnterANameAtEveryChange) {
  Open();
  ClickOn("EditDoors");
  Choose("DoorList", 0);
  EPrototypeDoor* door = editor->GetCurrentDoor();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(Text("AngleEdit"), "90.0");
  EXPECT_EQ(Text("DoorGroup"), "2");
  EXPECT_EQ(Text("DoorOpenSound"), "open.wav");
  EXPECT_EQ(Text("DoorChildName"), "cab");
  // Three boxes are filled without Enter; until that key comes, the door must keep its old values.
  Get<XEditbox>("AngleEdit")->SetCaption("45.25");
  Get<XEditbox>("DoorGroup")->SetCaption("7x");
  Get<XEditbox>("DoorCloseSound")->SetCaption("slam.wav");
  for (const char* box : {"AngleEdit", "DoorGroup", "DoorCloseSound"}) {
    EXPECT_TRUE(Changed(editor->GetControl(box)));
    EXPECT_FALSE(Key(box, 'A'));
  }
  // Neither the change events nor an ordinary key stored anything: still 90 degrees, group 2 and
  // no closing sound.
  EXPECT_EQ(door->openAngle, 90.0f);
  EXPECT_EQ(door->groupId, 2);
  EXPECT_EQ(door->closeSound.Length(), 0);
  for (const char* box : {"AngleEdit", "DoorGroup", "DoorCloseSound"})
    EXPECT_FALSE(Key(box, editor_event::kEnterKey));
  EXPECT_EQ(door->openAngle, 45.25f);
  // The door keeps the exact 45.25, while the box is rewritten with one decimal and shows 45.2.
  // The box is thus less precise than the value behind it.
  EXPECT_EQ(Text("AngleEdit"), "45.2");
  // "7x" is read up to the first character that is no digit, and the box is then rewritten to show
  // the 7 that was stored.
  EXPECT_EQ(door->groupId, 7);
  EXPECT_EQ(Text("DoorGroup"), "7");
  EXPECT_EQ(door->closeSound.GetText(), std::string("slam.wav"));
  // Names need no Enter: even the first letter is stored, and the next change replaces it.
  EXPECT_TRUE(Type("DoorChildName", "c"));
  EXPECT_EQ(door->name.GetText(), std::string("c"));
  EXPECT_TRUE(Type("DoorChildName", "cabin"));
  EXPECT_EQ(door->name.GetText(), std::string("cabin"));
  ClickOn("EditWheels");
  Choose("WheelList", 0);
  EXPECT_EQ(Text("WheelChildName"), "front left");
  Type("WheelChildName", "front right");
  EXPECT_EQ(truck->wheels.front()->name.GetText(), std::string("front right"));
  // Without a current part a name box changes nothing.
  Get<XListbox>("WheelList")->SetSelected(-1);
  Changed(editor->GetControl("WheelList"));
  EXPECT_EQ(editor->GetCurrentWheel(), nullptr);
  EXPECT_FALSE(editor->GetControl("WheelChildName")->IsActive());
  EXPECT_EQ(Text("WheelChildName"), "");
  // The text has nowhere to go now; it must not end up in the wheel that was current before.
  Type("WheelChildName", "lost");
  EXPECT_EQ(truck->wheels.front()->name.GetText(), std::string("front right"));
}

TEST_F(VehicleEditor, TheDoorControlsShowAndSetAxisTypeAndAction) {
  Open();
  ClickOn("EditDoors");
  EPrototypeDoor* door = dynamic_cast<EPrototypeDoor*>(truck->doors.front().get());
  struct Case {
    OstVector_cl axis;
    int item;
  };
  // Only a pure x or y axis has an item of its own; the slanted axis (0.5, 0.5, 0) falls to item 2
  // together with z.
  for (const Case& c : {Case{OstVector_cl(1, 0, 0), 0}, Case{OstVector_cl(0, 1, 0), 1},
                        Case{OstVector_cl(0.5f, 0.5f, 0), 2}, Case{OstVector_cl(0, 0, 1), 2}}) {
    // The axis is changed behind the editor's back, so the door is chosen again to make the
    // controls read it anew.
    door->SetAxis(c.axis);
    Choose("DoorList", 0);
    EXPECT_EQ(Get<XRadioGroup>("DoorAxis")->GetSelected(), editor->GetAxisItem(c.item)) << c.item;
  }
  auto* axis = Get<XRadioGroup>("DoorAxis");
  axis->Select(editor->GetAxisItem(0));
  // The event comes from the group and not from the item selected in it; the handler asks the
  // group for its selection.
  EXPECT_TRUE(ClickOn(axis));
  EXPECT_EQ(door->axis.x, 1.0f);
  // The last case left the axis on z, so the 0 here shows that the axis is replaced as a whole.
  EXPECT_EQ(door->axis.z, 0.0f);
  auto* type = Get<XRadioGroup>("DoorType");
  type->Select(editor->GetTypeItem(1));
  ClickOn(type);
  EXPECT_EQ(door->doorType, 1);
  auto* action = Get<XRadioGroup>("DoorActionType");
  // Counting down makes the final 0 a real change from 1, so it cannot pass merely as a default
  // value.
  for (int i = 3; i >= 0; --i) {
    action->Select(editor->GetActionItem(i));
    ClickOn(action);
    EXPECT_EQ(door->actionType, i);
  }
  // Without a door the controls are off and a click changes nothing.
  Get<XListbox>("DoorList")->SetSelected(-1);
  Changed(editor->GetControl("DoorList"));
  EXPECT_FALSE(editor->GetControl("AngleEdit")->IsActive());
  EXPECT_FALSE(editor->GetControl("DoorNameLabel")->IsActive());
  type->Select(editor->GetTypeItem(0));
  EXPECT_TRUE(ClickOn(type));
  // The click is consumed, but the door that was current before keeps its type 1.
  EXPECT_EQ(door->doorType, 1);
}

TEST_F(VehicleEditor, CancelGivesTheWheelsBackAndTheSceneVehiclesPlayOn) {
  DrivingVehicle* vehicles[2] = {new DrivingVehicle(truck.get()), new DrivingVehicle(truck.get())};
  const char* playing[2] = {"drive", "idle"};
  for (int i = 0; i < 2; ++i) {
    scene->AddActor(vehicles[i], false);
    // Gives each vehicle a current animation from the prototype's records; "Cancel" has to find it
    // and start it again.
    vehicles[i]->SetAnimation(BLString(playing[i]), true, false);
    vehicles[i]->CreateLights();
    // Drops the call just made, so that what is left at the end comes from the editor.
    vehicles[i]->calls.clear();
  }
  const std::vector<std::string> before = vehicle_test::DescribeVehicle(*truck);
  Open();
  Choose("WheelPrototypeList", 0);
  ClickOn("AddWheelSet");
  ClickOn("AddWheel");
  // One original wheel, four from the set and one added singly.
  ASSERT_EQ(truck->wheels.size(), 6u);
  // The wheels moved, as the view moves them, and one removed.
  for (const auto& wheel : truck->wheels) wheel->position.x += 12.5f;
  Choose("WheelList", 0);
  editor->GetView()->SelectPart(editor->GetCurrentWheel());
  // Row 0 is the truck's original wheel, so none of the five left is the one that "Cancel" has to
  // bring back.
  ClickOn("RemoveWheel");
  EXPECT_EQ(truck->wheels.size(), 5u);
  // Leaves a wheel chosen and highlighted, so that "Cancel" meets a view still pointing at a
  // record it is about to replace.
  Choose("WheelList", 0);
  ASSERT_NE(editor->GetView()->GetSelectedPart(), nullptr);
  EXPECT_TRUE(ClickOn("Cancel"));
  EXPECT_EQ(vehicle_test::DescribeVehicle(*truck), before);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Each vehicle is first put to "none" and then started again with its own animation, so it is
    // not left on a record that the restore replaces.
    EXPECT_EQ(vehicles[i]->calls,
              (std::vector<std::string>{"none once", std::string(playing[i]) + " once"}));
    // One light as before: restoring must neither lose the light nor add a second one.
    EXPECT_EQ(vehicles[i]->GetLights().GetSize(), 1);
  }
  EXPECT_EQ(editor->GetPrototype(), nullptr);
  EXPECT_EQ(editor->GetView()->GetSelectedPart(), nullptr);
  EXPECT_TRUE(editor->GetView()->GetWheels().empty());
  EXPECT_FALSE(editor->IsShown());
}

TEST_F(VehicleEditor, RestoreBackupLeavesTheViewAndListsOnTheNewRecords) {
  Open();
  Choose("WheelList", 0);
  EXPECT_EQ(editor->GetView()->GetSelectedPart(), truck->wheels.front().get());
  truck->wheels.front()->position.z = 99.0f;
  // Called while the editor stays open, unlike "Cancel", so the view and the lists have to be
  // filled again from the restored parts.
  editor->RestoreBackup();
  // The restore replaces the part records, so a choice made before it would refer to a wheel that
  // is gone.
  EXPECT_EQ(editor->GetCurrentWheel(), nullptr);
  EXPECT_EQ(editor->GetView()->GetSelectedPart(), nullptr);
  ASSERT_EQ(editor->GetView()->GetWheels().size(), 1u);
  EXPECT_EQ(editor->GetView()->GetWheels().front(), truck->wheels.front().get());
  EXPECT_EQ(truck->wheels.front()->position.z, 20.0f);
  auto* list = Get<XListbox>("WheelList");
  ASSERT_EQ(list->GetItemCount(), 1);
  // The row's key must lead to the new record, not to the one the list was first filled with.
  EXPECT_EQ(editor->PartOfEntry(EVehicleEditor::kWheels, list->GetKeyAt(0)),
            truck->wheels.front().get());
}

TEST_F(VehicleEditor, AModSwitchBetweenCopyAndPasteSkipsTheVanishedPartPrototypes) {
  Open();
  ClickOn("CopyWheelAll");
  ClickOn("EditDoors");
  ClickOn("CopyDoorAll");
  // Lets go of the truck before it is destroyed, while the clipboard keeps its copies.
  editor->Open(nullptr);
  // The mod switch: the manager lets go of every prototype; the vehicle,
  // made anew, comes with its door part under the same path only.
  const std::string doorPath = doorPart->file.GetText();
  // The vehicle goes before the part prototypes that its parts refer to. The door's path was
  // copied above because Clear also frees the prototype holding it.
  truck.reset();
  EPrototypeManager::GetInstance()->Clear();
  // The fixture's pointers refer to prototypes that Clear has let go of, so they must not be used
  // again.
  wheelPart = doorPart = superPart = nullptr;
  auto* newDoor = new EPrototype(0, "Doors", "Truck door", doorPath.c_str());
  newDoor->modelName = "mod:Models/vehicle_door.o3o";
  // Filed under the same path as the old door part. The object is a different one, so the paste
  // can find it only by path and not by a kept pointer.
  EPrototypeManager::GetInstance()->GetFolder(4, "Doors")[newDoor->file] = newDoor;
  truck = std::make_unique<EVehiclePrototype>("Vehicles", "Truck", "mod:x.txp");
  truck->modelName = "mod:Models/box.o3o";
  Open();
  ClickOn("EditWheels");
  EXPECT_TRUE(ClickOn("PasteWheel"));
  // No wheel prototype is registered under the copied path any more, so the wheel is left out,
  // though the click still counts as handled.
  EXPECT_TRUE(truck->wheels.empty());
  ClickOn("EditDoors");
  EXPECT_TRUE(ClickOn("PasteDoor"));
  ASSERT_EQ(truck->doors.size(), 1u);
  // The pasted door refers to the new prototype, while its own data, such as the name "cab", comes
  // from the clipboard.
  EXPECT_EQ(truck->doors.front()->prototype, newDoor);
  EXPECT_EQ(truck->doors.front()->name.GetText(), std::string("cab"));
  EXPECT_EQ(Texts("DoorList"), (std::vector<std::string>{"Truck door"}));
}

TEST_F(VehicleEditor, EditChildsHandsThePrototypeToTheChildEditor) {
  std::vector<EPrototype*> handed;
  // The hook stands in for the child editor and notes each prototype handed to it, so a second
  // call would show as well.
  editor->SetChildEditorHook([&handed](EPrototype* p) { handed.push_back(p); });
  // Without a prototype nothing is handed over.
  EXPECT_TRUE(ClickOn("EditChilds"));
  EXPECT_TRUE(handed.empty());
  Open();
  EXPECT_TRUE(ClickOn("EditChilds"));
  EXPECT_EQ(handed, (std::vector<EPrototype*>{truck.get()}));
  // Handing over also closes this editor and gives up the prototype, so the two editors do not
  // work on it at the same time.
  EXPECT_FALSE(editor->IsShown());
  EXPECT_EQ(editor->GetPrototype(), nullptr);
}

TEST_F(VehicleEditor, ButtonsWithoutWhatTheyNeedDoNothingButConsumeTheClick) {
  // No prototype is open at this point, so each of these buttons lacks what it would act on,
  // "Cancel" included.
  for (const char* button : {"AddWheel", "RemoveWheel", "AddWheelSet", "CopyWheel", "CopyWheelAll",
                             "PasteWheel", "AddDoor", "RemoveSuper", "DoorAxis", "Cancel"})
    EXPECT_TRUE(ClickOn(button)) << button;
  EXPECT_TRUE(editor->GetClipboard().empty());
  Open();
  // Now a vehicle is open, but no prototype and no part is chosen, which these buttons need.
  for (const char* button : {"AddWheel", "RemoveWheel", "CopyWheel", "RemoveDoor", "CopySuper"})
    EXPECT_TRUE(ClickOn(button)) << button;
  // Still one wheel, one door and one superstructure.
  EXPECT_EQ(vehicle_test::DescribeVehicle(*truck).size(), 3u);
  EXPECT_TRUE(editor->GetClipboard().empty());
  // Enter in the angle box without a current door is not consumed; unlike clicks, key events are
  // passed on.
  EXPECT_FALSE(editor->OnEvent(
      XEvent(editor_event::kKeyDown, editor->GetControl("AngleEdit"), editor_event::kEnterKey, 0)));
}

TEST_F(VehicleEditor, RemovingASuperstructureTakesItOffTheListAndTheView) {
  Open();
  ClickOn("EditSuperstructures");
  // Choosing the part also highlights it, so the removal has to clear the view's selection as well
  // as the list.
  Choose("SuperList", 0);
  EXPECT_EQ(editor->GetView()->GetSelectedPart(), truck->superstructures.front().get());
  EXPECT_TRUE(ClickOn("RemoveSuper"));
  EXPECT_TRUE(truck->superstructures.empty());
  EXPECT_TRUE(Texts("SuperList").empty());
  EXPECT_EQ(editor->GetCurrentSuperstructure(), nullptr);
  EXPECT_EQ(editor->GetView()->GetSelectedPart(), nullptr);
  // "CopySuperAll" needs at least one superstructure, and the only one has just gone.
  EXPECT_FALSE(editor->GetControl("CopySuperAll")->IsActive());
  // Of the three parts in the preview, the wheel and the door are left.
  EXPECT_EQ(editor->GetView()->GetPreviewSet().GetNumChildren(), 2u);
}

}  // namespace
