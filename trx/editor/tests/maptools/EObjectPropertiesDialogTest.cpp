// The object properties dialog headless, on fixture objects over the
// preview set fixture: a lamp post with three children (burn masks 7, 5 and
// 2), two lights, two animations, a physics description and two fire
// objects; the unit commands of the registry (the built-ins and two of the
// test's own); the physics world and the fire subsystem faked. What a load
// shows and saves, what the clicks and changes do at once, what "Ok"
// applies, what "Cancel" puts back, and the view's render.
#include "editor/maptools/EObjectPropertiesDialog.h"

#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "editor/maptools/EObjectPropertiesView.h"
#include "environment/fire/EFireObject.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "objects/core/EGenericObject.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "preview/PreviewSetFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A game object whose animation calls the test reads and whose current
// animation it sets.
class LampObject : public EGenericObject {
 public:
  LampObject(ActorType type, EPrototype* prototype) : EGenericObject(type, prototype) {}
  // Records the call as text and plays nothing: "swing once" for a one-shot, with " forced" added
  // for a forced update. The base is not called, so the current animation changes just through
  // SetCurrent.
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    animations.push_back(std::string(name.GetText()) + (oneShot ? " once" : "") +
                         (forceUpdate ? " forced" : ""));
  }
  // Sets the inherited pointer directly. The record stays with the prototype, which must outlive
  // the use.
  void SetCurrent(const EAnimationInfo* info) { m_currentAnimation = info; }
  std::vector<std::string> animations;
};

// Stands in for the traits editor and keeps the objects it was asked to open, in order.
class FakeTraits : public EObjectTraitsEditors {
 public:
  void Open(EGenericObject* object) override { opened.push_back(object); }
  std::vector<EGenericObject*> opened;
};

// A plain function, because the object code takes its lookup as a function pointer.
ECommandScript* FindByName(const char* name) {
  return GetCommandRegistry()->FindCommand(name);
}
// The way back from a command to its name. Both functions are installed in SetUp and withdrawn in
// TearDown.
const char* NameOf(const ECommandScript* command) {
  return command->GetName().GetText();
}

class ObjectProperties : public preview_test::PreviewSetTest {
 protected:
  void SetUp() override {
    PreviewSetTest::SetUp();
    if (HasFatalFailure()) return;
    // The two hooks must be in place before PlaceLamp assigns commands by name.
    EGenericObject::SetCommandLookup(&FindByName);
    EGenericObject::SetCommandNameSource(&NameOf);
    // Making a script also enters it in the command registry, where the dialog's list of available
    // commands finds it.
    extinguish = std::make_unique<ECommandScript>("Extinguish");
    park = std::make_unique<ECommandScript>("Park");
    for (int i = 0; i < 3; ++i) {
      parts.push_back(std::make_unique<EPrototype>(
          0, "Objects", ("part" + std::to_string(i)).c_str(), "mod:Prototypes/Objects/part.txp"));
      parts.back()->modelName = "mod:Models/box.o3o";
    }
    lamp.modelName = "mod:Models/box.o3o";
    const int masks[3] = {7, 5, 2};
    for (int i = 0; i < 3; ++i)
      lamp.AddChild(parts[static_cast<size_t>(i)].get())->burnStatus = masks[i];
    // The two lights differ in their masks as well, so a mixed-up row shows in its label.
    lamp.AddLight(nullptr)->burnStatus = 3;
    lamp.AddLight(nullptr)->burnStatus = 4;
    for (const char* name : {"idle", "swing"}) {
      auto info = std::make_unique<EAnimationInfo>();
      info->name = name;
      lamp.animations[name] = std::move(info);
    }
    // The box model has no sequences: the records stay as made.
    lamp.modelSetUp = true;
    // The lamp alone gets a physics description. The crate below has none, which gives the tests
    // both states of the physics controls.
    lamp.physicsObject = std::make_unique<EPhysicsObject>();
    bare.modelName = "mod:Models/box.o3o";
    truck.modelName = "mod:Models/vehicle.o3o";
    dialog = std::make_unique<EObjectPropertiesDialog>(&traits);
  }
  void TearDown() override {
    // The dialog goes first because it may still hold an object and show its prototype.
    dialog.reset();
    // The objects merely borrow the fires, which the fixture owns. The arrays are emptied while
    // the objects still exist.
    for (LampObject* object : objects) object->GetFireObjects().SetSize(0);
    // The scene owns the objects and frees them on the next line, so these pointers are dropped
    // just before.
    objects.clear();
    scene->Clear();
    fires.clear();
    // The scripts leave before the registry they were entered in is destroyed.
    park.reset();
    extinguish.reset();
    DestroyCommandRegistry();
    EGenericObject::SetCommandLookup(nullptr);
    EGenericObject::SetCommandNameSource(nullptr);
    // The lamp's child records point at the parts, so they go first. The lamp itself is a member
    // and lives on until the fixture ends.
    lamp.children.clear();
    parts.clear();
    PreviewSetTest::TearDown();
  }

  // The scene takes the new object over. The pointer kept in the fixture is just for emptying the
  // fire lists in TearDown.
  LampObject* Place(EPrototype& prototype, ActorType type = ACTOR_OBJECT) {
    auto* object = new LampObject(type, &prototype);
    scene->AddActor(object, false);
    object->SetName("lamp one");
    objects.push_back(object);
    return object;
  }
  // The lamp post with its fire objects: "porch" outside and burning,
  // "attic" inside, neither burning; fuel 0.8 and 0.6.
  LampObject* PlaceLamp() {
    LampObject* object = Place(lamp);
    // The lights are made before the dialog loads the object, so that their states are there to be
    // listed.
    object->CreateLights();
    const char* names[2] = {"porch", "attic"};
    for (int i = 0; i < 2; ++i) {
      fires.push_back(std::make_unique<EFireObject>(OstVector_cl(), 10.0f, 100.0f, "Wood"));
      fires.back()->SetName(names[i]);
      fires.back()->SetFuel(i == 0 ? 0.8f : 0.6f);
      BLArray<EFireObject*>& list = object->GetFireObjects();
      // The array is grown by one and the new last slot filled, since it takes a plain pointer and
      // no ownership.
      list.SetSize(list.GetSize() + 1);
      list[list.GetSize() - 1] = fires.back().get();
    }
    fires[0]->Burn();
    fires[1]->SetInHouse(true);
    object->AssignCommand("Go", true);
    // The second argument is the enabled state. One disabled command shows whether moving and
    // restoring keeps that state.
    object->AssignCommand("Extinguish", false);
    object->AssignCommand("Park", true);
    return object;
  }
  template <class T>
  T* Control(const char* name) const {
    // Looks the control up by type as well as by name. The failure is not fatal here, as a
    // function with a result cannot use ASSERT.
    T* control = dialog->GetDialog().GetControlOf<T>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool ClickOn(const char* name) {
    return dialog->OnEvent(XEvent(XN_CLICKED, Control<XControl>(name), 0, 0));
  }
  // The user's pick of a radio item: the group's click after the item went on.
  bool Pick(XRadioGroup* group, XRadiobutton* item) {
    // The event comes from the group, not from the item, so the dialog has to ask the group which
    // item is on.
    group->Select(item);
    return dialog->OnEvent(XEvent(XN_CLICKED, group, 0, 0));
  }
  // A click of the check cell of the list's row, after its state changed.
  bool Tick(const char* list, int row, int column, bool on) {
    // The sender is the cell itself, so the dialog has to work out the list and the row from it.
    auto* cell = dynamic_cast<XCheckbox*>(Control<XColumnList>(list)->GetRow(row)->GetCell(column));
    EXPECT_NE(cell, nullptr);
    cell->SetChecked(on);
    return dialog->OnEvent(XEvent(XN_CLICKED, cell, 0, 0));
  }
  std::string Cell(const char* list, int row, int column) const {
    return Control<XColumnList>(list)->GetRow(row)->GetCell(column)->GetCaption().GetText();
  }
  // A cell that is no check box counts as not ticked instead of crashing the test.
  bool CellTicked(const char* list, int row, int column) const {
    auto* cell = dynamic_cast<XCheckbox*>(Control<XColumnList>(list)->GetRow(row)->GetCell(column));
    return cell != nullptr && cell->IsChecked();
  }
  // Reads the object's own list, not the dialog's, in order and with "-" after a disabled command.
  // Comparing it with ListTexts shows whether the two still agree.
  static std::vector<std::string> Commands(const EGenericObject& object) {
    std::vector<std::string> names;
    for (auto* n = object.GetCommands().GetHead(); n != nullptr; n = n->GetNext())
      names.push_back(std::string(NameOf(n->GetValue().command)) +
                      (n->GetValue().enabled ? "" : "-"));
    return names;
  }
  std::vector<std::string> ListTexts(const char* name) const {
    std::vector<std::string> texts;
    auto* list = Control<XListbox>(name);
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.emplace_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }
  // The object is asked by the child record, so the answer does not depend on the dialog's rows or
  // ticks.
  bool ChildOn(const EGenericObject& object, int i) const {
    return object.IsChildEnabled(*lamp.children[static_cast<size_t>(i)]);
  }

  std::vector<std::unique_ptr<EPrototype>> parts;
  EPrototype lamp{0, "Objects", "Lamp post", "mod:Prototypes/Objects/lamppost.txp"};
  EPrototype bare{0, "Objects", "Crate", "mod:Prototypes/Objects/crate.txp"};
  EVehiclePrototype truck{"Vehicles", "Truck", "mod:Prototypes/Vehicles/truck.txp"};
  std::unique_ptr<ECommandScript> extinguish, park;
  std::vector<std::unique_ptr<EFireObject>> fires;
  std::vector<LampObject*> objects;
  objects_test::FakeObjectPhysicsServices physics;
  objects_test::FakeObjectFireServices fireServices;
  FakeTraits traits;
  std::unique_ptr<EObjectPropertiesDialog> dialog;
};

TEST_F(ObjectProperties, TheDialogIsCentredHiddenWithItsViewItemsAndColumns) {
  XWindow* window = dialog->GetDialog().GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(window->GetCaption(), "Object Properties");
  for (const char* name : {"HideCeiling",
                           "ChildList",
                           "ChildEnableAll",
                           "ChildDisableAll",
                           "Placement",
                           "Animations",
                           "Ok",
                           "Cancel",
                           "Objname",
                           "ViewLabel",
                           "CommandList",
                           "AvailCommands",
                           "AddCommand",
                           "RemoveCommand",
                           "CommandUp",
                           "CommandDown",
                           "LightsList",
                           "TraitsEditor",
                           "BurnStatus",
                           "EnablePhysics",
                           "PhysicsFreezedAtStartup",
                           "TerrainClassLabel",
                           "TerrainClass",
                           "FireList"})
    EXPECT_TRUE(dialog->GetDialog().HasControl(name)) << name;
  for (int i = 0; i < EObjectPropertiesDialog::kNumPlacements; ++i) {
    ASSERT_NE(dialog->GetPlacementItem(i), nullptr);
    EXPECT_EQ(dialog->GetPlacementItem(i)->GetCaption(),
              EObjectPropertiesDialog::kPlacementNames[i]);
  }
  EXPECT_EQ(dialog->GetPlacementItem(5)->GetCaption(), "Use physics");
  EXPECT_EQ(dialog->GetBurnItem(1)->GetCaption(), "Halfburned");
  // The fire list has two check cells and a name: column 0 is whether the fire is active, column 1
  // whether it burns.
  EXPECT_EQ(Control<XColumnList>("FireList")->GetLayout().count, 3);
  EXPECT_EQ(Control<XColumnList>("FireList")->GetLayout().kinds[1], XCK_CHECKBOX);
  // The view sits 5 units inside the client area, not at the window's outer edge.
  EXPECT_EQ(dialog->GetView().GetX(), static_cast<int>(window->GetClientRect().x) + 5);
  EXPECT_EQ(dialog->GetView().GetWidth(), 512);
  EXPECT_EQ(dialog->GetView().GetHeight(), 384);
  dialog->Show(true);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_TRUE(dialog->GetView().IsVisible());
  // Only clicks and changes are the dialog's.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, nullptr, 0, 0)));
  // Double clicks and keys must be left to others even when they carry no sender.
  EXPECT_FALSE(dialog->OnEvent(XEvent(XN_DBLCLICKED, nullptr, 0, 0)));
  EXPECT_FALSE(dialog->OnEvent(XEvent(XN_KEYDOWN, nullptr, 0, 0)));
}

TEST_F(ObjectProperties, TheViewIsAControlOfTheWindowThatMovesWithItAndTakesItsEvents) {
  XWindow* window = dialog->GetDialog().GetWindow();
  // Moved before showing, so a view that kept its first position would be found in the wrong
  // place.
  window->MoveTo(100.0f, 50.0f);
  dialog->Show(true);
  dialog->UpdateView();
  EObjectPropertiesView& view = dialog->GetView();
  EXPECT_EQ(view.GetParent(), window);
  EXPECT_EQ(view.GetX(), static_cast<int>(window->GetClientRect().x) + 5);
  EXPECT_EQ(view.GetY(), static_cast<int>(window->GetClientRect().y) + 20);
  // A point 10 units inside the view must hit the view and not the window behind it.
  XControl* hit =
      window->HitTest(static_cast<float>(view.GetX() + 10), static_cast<float>(view.GetY() + 10));
  EXPECT_EQ(hit, &view);
  const float zoom = view.GetZoom();
  // A negative wheel step raises the zoom value.
  EXPECT_TRUE(view.HandleEvent(XEvent(XE_WHEEL, desktop, 0, -2)));
  EXPECT_GT(view.GetZoom(), zoom);
  // A left press is left to the dialog.
  EXPECT_FALSE(view.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 110.0f, 80.0f)));
  // 37 is the virtual key code of the left arrow. The view remembers it as a held key.
  EXPECT_TRUE(view.HandleEvent(XEvent(XE_KEYDOWN, desktop, 37, 0)));
  EXPECT_EQ(view.GetArrowKeys(), EPreviewView::kKeyLeft);
  dialog->Show(false);
  // Hiding the dialog has to take the view with it, although the view is not hidden by a call of
  // its own.
  EXPECT_FALSE(view.IsVisible());
}

TEST_F(ObjectProperties, AnObjectWithoutChildrenLeavesBothChildButtonsInactive) {
  dialog->SetObject(Place(bare));
  EXPECT_FALSE(Control<XButton>("ChildEnableAll")->IsActive());
  EXPECT_FALSE(Control<XButton>("ChildDisableAll")->IsActive());
  EXPECT_EQ(Control<XColumnList>("ChildList")->GetRowCount(), 0);
  // Without a physics description "Use physics" and "EnablePhysics" are off.
  EXPECT_FALSE(dialog->GetPlacementItem(5)->IsActive());
  EXPECT_FALSE(Control<XCheckbox>("EnablePhysics")->IsActive());
  // The same dialog now loads an object with children and physics, so the states set for the crate
  // must be worked out anew.
  dialog->SetObject(PlaceLamp());
  EXPECT_TRUE(Control<XButton>("ChildEnableAll")->IsActive());
  EXPECT_TRUE(Control<XButton>("ChildDisableAll")->IsActive());
  EXPECT_TRUE(dialog->GetPlacementItem(5)->IsActive());
}

TEST_F(ObjectProperties, TheLoadShowsTheRowsTheNameTheAnimationsAndTheCommands) {
  LampObject* object = PlaceLamp();
  // Set before the load, because the dialog picks the selected row from the object's current
  // animation.
  object->SetCurrent(lamp.animations["swing"].get());
  dialog->SetObject(object);
  EXPECT_EQ(Control<XLabel>("ViewLabel")->GetCaption(), "Objects/Lamp post");
  ASSERT_EQ(Control<XColumnList>("ChildList")->GetRowCount(), 3);
  // The letters come from the burn mask: N for 1, H for 2 and F for 4. So 7 gives "NHF", 5 gives
  // "NF" and 2 gives "H".
  EXPECT_EQ(Cell("ChildList", 0, 1), "part0 NHF");
  EXPECT_EQ(Cell("ChildList", 1, 1), "part1 NF");
  EXPECT_EQ(Cell("ChildList", 2, 1), "part2 H");
  // The ticks are compared with the object and not with fixed values, so the test holds whichever
  // children start enabled.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CellTicked("ChildList", i, 0), ChildOn(*object, i)) << i;
  ASSERT_EQ(Control<XColumnList>("LightsList")->GetRowCount(), 2);
  // Lights use the same letters: 3 is 1 + 2 and gives "NH", 4 gives "F". They are numbered from 0.
  EXPECT_EQ(Cell("LightsList", 0, 1), "Light 0 NH");
  EXPECT_EQ(Cell("LightsList", 1, 1), "Light 1 F");
  EXPECT_TRUE(CellTicked("LightsList", 1, 0));
  ASSERT_EQ(Control<XColumnList>("FireList")->GetRowCount(), 2);
  EXPECT_EQ(Cell("FireList", 0, 2), "porch");
  // A fire inside the house is marked with "(I)" after its name.
  EXPECT_EQ(Cell("FireList", 1, 2), "attic (I)");
  EXPECT_TRUE(CellTicked("FireList", 0, 0));
  EXPECT_TRUE(CellTicked("FireList", 0, 1));
  // The attic is active but was not lit, so just its second box is empty.
  EXPECT_FALSE(CellTicked("FireList", 1, 1));
  // A "none" row comes before the prototype's animations, so that no animation can be chosen too.
  EXPECT_EQ(ListTexts("Animations"), (std::vector<std::string>{"none", "idle", "swing"}));
  auto* animations = Control<XListbox>("Animations");
  EXPECT_EQ(animations->GetItem(animations->GetSelected())->text, "swing");
  EXPECT_EQ(Control<XEditbox>("Objname")->GetCaption(), "lamp one");
  // The names stand in the object's own order. That "Extinguish" is disabled is not visible here.
  EXPECT_EQ(ListTexts("CommandList"), (std::vector<std::string>{"Go", "Extinguish", "Park"}));
  auto* avail = Control<XDropList>("AvailCommands");
  std::vector<std::string> registry;
  for (int row = 0; row < avail->GetItemCount(); ++row)
    registry.emplace_back(avail->GetItemTextAt(row));
  // Read by row to see the order shown. The fixture's two scripts are sorted in among the built-in
  // "Go" and "TestFindPath".
  EXPECT_EQ(registry, (std::vector<std::string>{"Extinguish", "Go", "Park", "TestFindPath"}));
  EXPECT_TRUE(dialog->GetBurnItem(0)->IsChecked());
  EXPECT_TRUE(Control<XRadioGroup>("BurnStatus")->IsActive());
  // The ceiling box is for enterable houses and the terrain class for vehicles, so a plain object
  // shows neither.
  EXPECT_FALSE(Control<XCheckbox>("HideCeiling")->GetVisibleFlag());
  EXPECT_FALSE(Control<XDropList>("TerrainClass")->GetVisibleFlag());
  EXPECT_FALSE(Control<XLabel>("TerrainClassLabel")->GetVisibleFlag());
  // Loading null must empty the lists and labels and not leave the previous object's rows
  // standing.
  dialog->SetObject(nullptr);
  EXPECT_EQ(Control<XLabel>("ViewLabel")->GetCaption(), "");
  EXPECT_EQ(Control<XColumnList>("ChildList")->GetRowCount(), 0);
  EXPECT_EQ(dialog->GetObject(), nullptr);
}

TEST_F(ObjectProperties, CancelPutsEverythingBackTheFuelIncludedAndAppliesNothing) {
  LampObject* object = PlaceLamp();
  object->SetCurrent(lamp.animations["idle"].get());
  // Placement and physics are noted before the load, to compare with after "Cancel".
  const FloorPlacement placement = object->GetPlacement();
  const bool physicsOnLoad = object->IsPhysicsOnLoad();
  const std::vector<bool> children = {ChildOn(*object, 0), ChildOn(*object, 1),
                                      ChildOn(*object, 2)};
  dialog->SetObject(object);
  dialog->Show(true);
  // Commands: one removed, one moved, one added.
  auto* commands = Control<XListbox>("CommandList");
  commands->SetSelectedRow(0);
  ASSERT_TRUE(ClickOn("RemoveCommand"));
  // Removing "Go" moved the others up, so row 1 is now "Park". Moving it up puts it before
  // "Extinguish".
  commands->SetSelectedRow(1);
  ASSERT_TRUE(ClickOn("CommandUp"));
  auto* avail = Control<XDropList>("AvailCommands");
  avail->SetSelected(avail->FindItem("TestFindPath"));
  ASSERT_TRUE(ClickOn("AddCommand"));
  // The changes have reached the object already, before any "Ok". The moved commands keep their
  // enabled state, and the added one starts enabled.
  ASSERT_EQ(Commands(*object), (std::vector<std::string>{"Park", "Extinguish-", "TestFindPath"}));
  // Children, a light, the animation, the name and the burn status.
  ASSERT_TRUE(ClickOn("ChildDisableAll"));
  // One child is switched on again after all were switched off, so the state to be undone is a
  // mixed one.
  ASSERT_TRUE(Tick("ChildList", 2, 0, true));
  ASSERT_TRUE(ChildOn(*object, 2));
  ASSERT_TRUE(Tick("LightsList", 0, 0, false));
  // The light states are keyed from 1, so row 0 of the list is key 1.
  ASSERT_FALSE(object->GetLightStates().Find(1)->GetValue());
  auto* animations = Control<XListbox>("Animations");
  ASSERT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, animations, animations->FindItem("swing"), 0)));
  // Choosing an animation in the list plays it once at the object straight away.
  EXPECT_EQ(object->animations.back(), "swing once");
  auto* name = Control<XEditbox>("Objname");
  name->SetCaption("renamed");
  ASSERT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, name, 0, 0)));
  EXPECT_EQ(object->GetName(), "renamed");
  ASSERT_TRUE(Pick(Control<XRadioGroup>("BurnStatus"), dialog->GetBurnItem(1)));
  EXPECT_EQ(object->GetBurnStatus(), OBS_HALFBURNED);
  // Half burned means burnt out: the fuel of both fires drops to 0 and the smut goes to full, also
  // for the attic that was not burning.
  EXPECT_FLOAT_EQ(fires[0]->GetFuel(), 0.0f);
  EXPECT_FLOAT_EQ(fires[1]->GetFuel(), 0.0f);
  EXPECT_FLOAT_EQ(fires[1]->GetSmutIntensity(), 1.0f);
  // "Normal" does not give the fuel back.
  ASSERT_TRUE(Pick(Control<XRadioGroup>("BurnStatus"), dialog->GetBurnItem(0)));
  EXPECT_FLOAT_EQ(fires[0]->GetFuel(), 0.0f);
  // Back to half burned, so that "Cancel" has a changed status to undo and not just the fuel.
  ASSERT_TRUE(Pick(Control<XRadioGroup>("BurnStatus"), dialog->GetBurnItem(1)));
  // Placement and physics wait for "Ok".
  Control<XRadioGroup>("Placement")->Select(dialog->GetPlacementItem(2));
  // The opposite of the loaded value, so that applying it by mistake could not go unnoticed.
  Control<XCheckbox>("EnablePhysics")->SetChecked(!physicsOnLoad);

  ASSERT_TRUE(ClickOn("Cancel"));
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->GetObject(), nullptr);
  // The order and the disabled state are both restored, "Go" returns to the top and the added
  // command is gone.
  EXPECT_EQ(Commands(*object), (std::vector<std::string>{"Go", "Extinguish-", "Park"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ChildOn(*object, i), children[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(object->GetLightStates().Find(1)->GetValue());
  // The old animation comes back through another one-shot call, which the recording object sees as
  // its last entry.
  EXPECT_EQ(object->animations.back(), "idle once");
  EXPECT_EQ(object->GetName(), "lamp one");
  EXPECT_EQ(object->GetBurnStatus(), OBS_NORMAL);
  // The fuel comes from what was saved on load. The status alone could not give it back, as
  // picking "Normal" above showed.
  EXPECT_FLOAT_EQ(fires[0]->GetFuel(), 0.8f);
  EXPECT_FLOAT_EQ(fires[1]->GetFuel(), 0.6f);
  EXPECT_FLOAT_EQ(fires[1]->GetSmutIntensity(), 0.0f);
  EXPECT_EQ(object->GetPlacement(), placement);
  // The choices made for "Ok" were dropped with the dialog's object and never reached it.
  EXPECT_EQ(object->IsPhysicsOnLoad(), physicsOnLoad);
}

TEST_F(ObjectProperties, OkWithUsePhysicsSimulatesTheObjectAndAnyOtherPlacementStopsIt) {
  LampObject* object = PlaceLamp();
  dialog->SetObject(object);
  // The placement value serves as the index of its radio item.
  Control<XRadioGroup>("Placement")->Select(dialog->GetPlacementItem(PLACEMENT_PHYSICS));
  Control<XCheckbox>("EnablePhysics")->SetChecked(true);
  Control<XCheckbox>("PhysicsFreezedAtStartup")->SetChecked(false);
  ASSERT_TRUE(ClickOn("Ok"));
  EXPECT_EQ(object->GetPlacement(), PLACEMENT_PHYSICS);
  // "Ok" does more than store the placement: the object now has a body in the simulation.
  EXPECT_TRUE(object->HasSimulatedPhysicsBody());
  EXPECT_TRUE(object->IsPhysicsOnLoad());
  EXPECT_FALSE(object->IsPhysicsFrozen());
  EXPECT_EQ(dialog->GetObject(), nullptr);

  // "Ok" let go of the object, so it has to be loaded again for the second half.
  dialog->SetObject(object);
  EXPECT_TRUE(dialog->GetPlacementItem(PLACEMENT_PHYSICS)->IsChecked());
  Control<XRadioGroup>("Placement")->Select(dialog->GetPlacementItem(PLACEMENT_AXISALIGNED));
  ASSERT_TRUE(ClickOn("Ok"));
  EXPECT_EQ(object->GetPlacement(), PLACEMENT_AXISALIGNED);
  // Leaving the physics placement must take the body away, or the simulation would go on moving an
  // object that is meant to stay aligned.
  EXPECT_FALSE(object->HasSimulatedPhysicsBody());
}

TEST_F(ObjectProperties, OnOkAFireRowWithBButNotAStopsAndOneWithBothBurns) {
  LampObject* object = PlaceLamp();
  dialog->SetObject(object);
  // porch: A off, B on; attic: both on.
  ASSERT_TRUE(Tick("FireList", 0, 0, false));
  // The attic was active from the load, so ticking the second box is enough to have both on.
  ASSERT_TRUE(Tick("FireList", 1, 1, true));
  // Fire ticks wait for "Ok", unlike the ticks of children and lights, which act at once.
  ASSERT_TRUE(fires[0]->IsBurning());
  ASSERT_TRUE(ClickOn("Ok"));
  // The active box decides: with it off, the burning box has no effect and the fire stops.
  EXPECT_FALSE(fires[0]->IsActive());
  EXPECT_FALSE(fires[0]->IsBurning());
  EXPECT_TRUE(fires[1]->IsActive());
  EXPECT_TRUE(fires[1]->IsBurning());
}

TEST_F(ObjectProperties, AVehicleOfTerrainClassSevenShowsNoneAndKeepsSeven) {
  LampObject* vehicle = Place(truck, ACTOR_VEHICLE);
  // Class 7 has no entry in the drop list, which makes it the case where the list cannot show the
  // object's value.
  vehicle->SetTerrainClass(7);
  dialog->SetObject(vehicle);
  auto* terrain = Control<XDropList>("TerrainClass");
  EXPECT_TRUE(terrain->GetVisibleFlag());
  EXPECT_TRUE(Control<XLabel>("TerrainClassLabel")->GetVisibleFlag());
  ASSERT_EQ(terrain->GetItemCount(), 8);
  // Rows and classes are not the same numbers: the last row, 7, is "Airplane" and stands for class
  // 8.
  EXPECT_STREQ(terrain->GetItemTextAt(7), "Airplane");
  EXPECT_STREQ(terrain->GetItemText(terrain->GetSelected()), "none");
  // Showing "none" must not write anything back, or merely opening the dialog would change the
  // vehicle.
  EXPECT_EQ(vehicle->GetTerrainClass(), 7);
  // Vehicles and persons keep their burn status.
  EXPECT_FALSE(Control<XRadioGroup>("BurnStatus")->IsActive());
  // A chosen entry gives its value.
  terrain->SetSelected(terrain->FindItem("Boat"));
  ASSERT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, terrain, terrain->GetSelected(), 0)));
  // The value behind the entry is stored, not its row.
  EXPECT_EQ(vehicle->GetTerrainClass(), 5);
  // A known class is selected; "Cancel" gives the loaded class back.
  ASSERT_TRUE(ClickOn("Cancel"));
  // The loaded class was saved from the vehicle itself. Taken from the list, it would have come
  // back as "none".
  EXPECT_EQ(vehicle->GetTerrainClass(), 7);
  vehicle->SetTerrainClass(8);
  dialog->SetObject(vehicle);
  EXPECT_STREQ(terrain->GetItemText(terrain->GetSelected()), "Airplane");
}

TEST_F(ObjectProperties, TheFirstCommandDoesNotMoveUpNorTheLastDown) {
  LampObject* object = PlaceLamp();
  dialog->SetObject(object);
  auto* commands = Control<XListbox>("CommandList");
  commands->SetSelectedRow(0);
  // The click is consumed, but at the top there is nothing to swap with.
  ASSERT_TRUE(ClickOn("CommandUp"));
  EXPECT_EQ(Commands(*object), (std::vector<std::string>{"Go", "Extinguish-", "Park"}));
  EXPECT_EQ(commands->GetSelectedRow(), 0);
  // "Go" changes places with "Extinguish", and the selection follows it to row 1 so that repeated
  // clicks keep moving the same command.
  ASSERT_TRUE(ClickOn("CommandDown"));
  EXPECT_EQ(Commands(*object), (std::vector<std::string>{"Extinguish-", "Go", "Park"}));
  // The list box has to follow the object's order, since later clicks find the command by its row.
  EXPECT_EQ(ListTexts("CommandList"), (std::vector<std::string>{"Extinguish", "Go", "Park"}));
  EXPECT_EQ(commands->GetSelectedRow(), 1);
  commands->SetSelectedRow(2);
  ASSERT_TRUE(ClickOn("CommandDown"));
  EXPECT_EQ(Commands(*object), (std::vector<std::string>{"Extinguish-", "Go", "Park"}));
  // A command the object has is not added twice.
  auto* avail = Control<XDropList>("AvailCommands");
  avail->SetSelected(avail->FindItem("Go"));
  // The chosen command is already assigned, so the click is taken and the list keeps its three
  // rows.
  ASSERT_TRUE(ClickOn("AddCommand"));
  EXPECT_EQ(commands->GetItemCount(), 3);
}

TEST_F(ObjectProperties, ChildCellsSelectEnableAndShowTheChildren) {
  LampObject* object = PlaceLamp();
  dialog->SetObject(object);
  EPrototypePreviewSet& set = dialog->GetView().GetPreviewSet();
  const EPrototypeChild* second = lamp.children[1].get();
  // The preview keeps an entity for each listed child, found by the prototype's child record.
  ASSERT_NE(set.FindChild(second), nullptr);
  ASSERT_TRUE(Tick("ChildList", 1, 0, false));
  EXPECT_FALSE(ChildOn(*object, 1));
  // Unticking a child also drops the selection, because a selected child would be shown in spite
  // of being disabled.
  EXPECT_EQ(dialog->GetSelectedChild(), nullptr);
  EXPECT_EQ(Control<XColumnList>("ChildList")->GetSelectedRow(), -1);
  EXPECT_FALSE(set.FindChild(second)->IsVisible());
  ASSERT_TRUE(Tick("ChildList", 1, 0, true));
  EXPECT_TRUE(ChildOn(*object, 1));
  // Ticking selects the row as well, so the tick alone brings the child into view and marks its
  // row.
  EXPECT_EQ(dialog->GetSelectedChild(), second);
  EXPECT_EQ(Control<XColumnList>("ChildList")->GetSelectedRow(), 1);
  EXPECT_TRUE(set.FindChild(second)->IsVisible());
  // A disabled child shows while it is the selected row.
  ASSERT_TRUE(ClickOn("ChildDisableAll"));
  // The button clears the selection too. Otherwise the second child would stay visible.
  EXPECT_EQ(dialog->GetSelectedChild(), nullptr);
  EXPECT_FALSE(set.FindChild(second)->IsVisible());
  auto* list = Control<XColumnList>("ChildList");
  // Selects the name cell, not the check cell, so the child is chosen without being enabled.
  list->SetSelection(1, 1);
  ASSERT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, list->GetRow(1)->GetId(), 1)));
  EXPECT_EQ(dialog->GetSelectedChild(), second);
  // The child is still disabled at the object. It is visible in the preview just because it is
  // selected.
  EXPECT_TRUE(set.FindChild(second)->IsVisible());
  ASSERT_TRUE(ClickOn("ChildEnableAll"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ChildOn(*object, i)) << i;
  // The buttons act on the object, so the check cells have to be brought in line with it.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(CellTicked("ChildList", i, 0)) << i;
}

TEST_F(ObjectProperties, AResetLetsGoOfTheObjectBeforeAMapFreesIt) {
  LampObject* object = PlaceLamp();
  dialog->SetObject(object);
  dialog->Show(true);
  dialog->Reset();
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(dialog->GetObject(), nullptr);
  // The preview must let go as well, since a prototype can be freed along with a map.
  EXPECT_EQ(dialog->GetView().GetPreviewSet().GetPrototype(), nullptr);
  // The map goes with its objects; the dialog touches none of them.
  object->GetFireObjects().SetSize(0);
  // The fixture's pointers go before the scene frees the objects, so TearDown does not touch them
  // again.
  objects.clear();
  scene->Clear();
  // With no object loaded both buttons are still consumed, but there is nothing to put back or
  // apply.
  ASSERT_TRUE(ClickOn("Cancel"));
  ASSERT_TRUE(ClickOn("Ok"));
  dialog->UpdateView();
}

TEST_F(ObjectProperties, AnEnterableHouseShowsHideCeilingWhichHidesItsCeiling) {
  // The villa comes from the preview set fixture and has a ceiling, as an open house needs for
  // this box.
  LampObject* house = Place(*villa, ACTOR_OPEN_HOUSE);
  dialog->SetObject(house);
  auto* hide = Control<XCheckbox>("HideCeiling");
  EXPECT_TRUE(hide->GetVisibleFlag());
  EXPECT_FALSE(hide->IsChecked());
  // No physics for houses, and their burn status stays open.
  EXPECT_FALSE(dialog->GetPlacementItem(PLACEMENT_PHYSICS)->IsActive());
  EXPECT_FALSE(Control<XCheckbox>("EnablePhysics")->IsActive());
  EXPECT_TRUE(Control<XRadioGroup>("BurnStatus")->IsActive());
  // The ceiling is held by the preview like a child and is found by the same kind of record.
  EPreviewChildEntity* ceiling = dialog->GetView().GetPreviewSet().FindChild(villa->ceiling.get());
  ASSERT_NE(ceiling, nullptr);
  hide->SetChecked(true);
  // The box hides the ceiling in the preview at once. Its state is set before the click, as the
  // event does not carry it.
  ASSERT_TRUE(ClickOn("HideCeiling"));
  EXPECT_FALSE(ceiling->IsVisible());
  hide->SetChecked(false);
  ASSERT_TRUE(ClickOn("HideCeiling"));
  EXPECT_TRUE(ceiling->IsVisible());
}

TEST_F(ObjectProperties, TraitsOpensTheEditorOfTheObject) {
  LampObject* object = PlaceLamp();
  dialog->SetObject(object);
  ASSERT_TRUE(ClickOn("TraitsEditor"));
  // Exactly one call, with the loaded object and not with its prototype.
  EXPECT_EQ(traits.opened, std::vector<EGenericObject*>{object});
}

TEST_F(ObjectProperties, TheViewRendersTheSetAtItsOriginOnlyWhileVisible) {
  LampObject* object = PlaceLamp();
  dialog->SetObject(object);
  EObjectPropertiesView& view = dialog->GetView();
  EPreviewMainEntity* main = view.GetPreviewSet().GetMainEntity();
  ASSERT_NE(main, nullptr);
  // Noted while the dialog is hidden, to show that the next update leaves the camera setup alone.
  const float before = view.GetBaseDistance();
  dialog->UpdateView();  // hidden: nothing
  EXPECT_FLOAT_EQ(view.GetBaseDistance(), before);
  dialog->Show(true);
  dialog->UpdateView();
  const OstBoundingBox_cl box = view.GetPreviewSet().GetBoundingBox();
  const float dx = box.maxX - box.minX, dy = box.maxY - box.minY, dz = box.maxZ - box.minZ;
  // The base distance is the diagonal of the box around the whole set. A box of 3 by 4 by 12 would
  // give 13.
  EXPECT_FLOAT_EQ(view.GetBaseDistance(), std::sqrt(dx * dx + dy * dy + dz * dz));
  // The view looks at the middle of the box, moved to the preview's origin at 50000, 50000. A box
  // from -100 to 300 in x would put the target at 50100.
  EXPECT_FLOAT_EQ(view.GetTarget().x, 50000.0f + (box.minX + box.maxX) * 0.5f);
  EXPECT_FLOAT_EQ(view.GetTarget().y, 50000.0f + (box.minY + box.maxY) * 0.5f);
  // Shown at the origin for the render, hidden again after it.
  const OstVector_cl at = main->GetEntity()->GetPosition();
  EXPECT_FLOAT_EQ(at.x, 50000.0f);
  EXPECT_FLOAT_EQ(at.y, 50000.0f);
  EXPECT_FLOAT_EQ(at.z, 0.0f);
  // The entity stays at the origin but is invisible again, so the preview does not show up in the
  // editor's own view of the map.
  EXPECT_TRUE(main->GetEntity()->IsInvisibleInWorld());
}

}  // namespace
