// The reset traits dialog on the editor's headless desktop with the build's
// layout, over a scene of every kind of game object made from prototypes
// the test holds: what the selects pick, what the reset changes, the keys
// and the selection list.
#include "editor/maptools/EResetTraitsDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor_test/EditorTest.h"
#include "editor_test/RunningEditor.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "objects/houses/EHouse.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

// The scene holds objects that each differ from their prototype in a few chosen ways, so the tests
// can name exactly who should be picked. "same" is left untouched as the control, and "bare" has
// no prototype to compare with.
class ResetTraitsTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The actors refer to these prototypes, so the fixture holds them in members that last beyond
    // TearDown. A change to a prototype during a test is seen by its objects at once.
    crate = std::make_unique<EPrototype>(0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp");
    crate->flags = OF_USABLE | OF_PULLABLE;
    house = std::make_unique<EHousePrototype>("Houses", "shed", "mod:Prototypes/Houses/shed.txp");
    house->flags = OF_USABLE | OF_LOCKED | OF_PULLABLE;
    truck =
        std::make_unique<EVehiclePrototype>("Vehicles", "truck", "mod:Prototypes/Vehicles/t.txp");
    truck->flags = OF_USABLE;
    truck->terrainClass = 2;
    walker =
        std::make_unique<EPersonPrototype>("Persons", "walker", "mod:Prototypes/Persons/w.txp");
    walker->role = ROLE_CIVILIAN;

    same = Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "same");
    plain = Add(new EGenericObject(ACTOR_OBJECT, crate.get()), "plain");
    // "plain" lacks both bits its prototype sets and gets a terrain class of its own, so it
    // differs in three traits.
    plain->ClearFlag(OF_USABLE | OF_PULLABLE);
    plain->SetTerrainClass(5);
    shed = Add(new EHouse(house.get()), "shed");
    // The shed loses all three bits of its prototype and the hall below only the lock. Between
    // them they show which flags are compared for houses.
    shed->ClearFlag(OF_USABLE | OF_LOCKED | OF_PULLABLE);
    open = Add(new EOpenHouse(house.get()), "hall");
    open->ClearFlag(OF_LOCKED);
    lorry = Add(new EVehicle(truck.get(), 3, 0), "lorry");
    lorry->ClearFlag(OF_USABLE);
    // The truck's prototype says 2, so 0 is a difference that the terrain class reset can undo.
    lorry->SetTerrainClass(0);
    anna = Add(new EPerson(walker.get()), "Anna");
    anna->SetRole(ROLE_CIVILIAN, false);
    bert = Add(new EPerson(walker.get()), "Bert");
    bert->SetRole(ROLE_CIVILIAN, false);
    // Set after the role, since a role brings settings of its own. Bert is thus the one gazer,
    // while Anna stays a normal civilian.
    bert->SetBehaviour(BEHAVIOUR_CIVILIAN_GAZER);
    carl = Add(new EPerson(walker.get()), "Carl");
    // The prototype's role is civilian, so Carl is the one person whose role differs.
    carl->SetRole(ROLE_SQUAD, false);
    bare = Add(new EGenericObject(ACTOR_OBJECT), "bare");

    menu = std::make_unique<XMenu>();
    // The dialog puts its item into this menu, so the menu is made first and, in TearDown,
    // released after the dialog.
    dialog = std::make_unique<EResetTraitsDialog>(menu.get());
  }
  void TearDown() override {
    dialog.reset();
    menu.reset();
    EditorTest::TearDown();
  }
  // Puts the actor into the scene, names it and returns it with its own type, so SetUp can go on
  // changing it. The order of these calls is the order in which the select buttons later list the
  // objects.
  template <class T>
  T* Add(T* actor, const char* name) {
    scene->AddActor(actor, false);
    actor->SetName(name);
    return actor;
  }
  const XDialog& D() const { return dialog->GetDialog(); }
  XDropList* Traits() const { return D().GetControlOf<XDropList>("TraitsList"); }
  XListbox* List() const { return D().GetControlOf<XListbox>("SelectionList"); }
  // Sends the click straight to the dialog and returns whether the dialog took it.
  bool Press(const char* name) {
    return dialog->OnEvent(XEvent(XN_CLICKED, D().GetControl(name), 0, 0));
  }
  // Finds the trait by its text, so the tests do not depend on row numbers. A negative key means
  // there is no such entry and fails with the trait's name.
  void Choose(const char* trait) {
    const int key = Traits()->FindItem(trait);
    ASSERT_GE(key, 0) << trait;
    Traits()->SetSelected(key);
  }
  // Key 17 is held as Ctrl while the key event is sent and released afterwards, so one call cannot
  // affect the next. With ctrl false the same event arrives without it.
  bool Key(int virtualKey, bool ctrl = true) {
    HoldKey(17, ctrl);
    const bool taken = dialog->OnEvent(XEvent(XN_KEYDOWN, desktop, virtualKey, 0));
    HoldKey(17, false);
    return taken;
  }
  // A negative selection means no trait is chosen and gives an empty string.
  std::string Chosen() const {
    return Traits()->GetSelected() >= 0 ? Traits()->GetItemText(Traits()->GetSelected()) : "";
  }
  // Keeps the order of the scene's selection, which can differ from the order of the dialog's
  // list.
  std::vector<std::string> Selected() const {
    std::vector<std::string> names;
    for (EActor* actor : scene->GetSelection()) names.emplace_back(actor->GetName().GetText());
    return names;
  }
  // A row reads as the prototype's name with the object's name in brackets, as in "crate (plain)".
  std::vector<std::string> Listed() const {
    std::vector<std::string> texts;
    for (int row = 0; row < List()->GetItemCount(); ++row)
      texts.emplace_back(List()->GetItemAt(row)->text.GetText());
    return texts;
  }

  std::unique_ptr<EPrototype> crate;
  std::unique_ptr<EHousePrototype> house;
  std::unique_ptr<EVehiclePrototype> truck;
  std::unique_ptr<EPersonPrototype> walker;
  EGenericObject* same = nullptr;
  EGenericObject* plain = nullptr;
  EHouse* shed = nullptr;
  EOpenHouse* open = nullptr;
  EVehicle* lorry = nullptr;
  EPerson* anna = nullptr;
  EPerson* bert = nullptr;
  EPerson* carl = nullptr;
  EGenericObject* bare = nullptr;
  std::unique_ptr<XMenu> menu;
  std::unique_ptr<EResetTraitsDialog> dialog;
};

using Names = std::vector<std::string>;

TEST_F(ResetTraitsTest, TheDialogListsTheTraitsInOrderAndItsItemToggles) {
  ASSERT_NE(dialog->GetMenuItem(), nullptr);
  EXPECT_STREQ(dialog->GetMenuItem()->GetCaption().GetText(), "Reset Traits");
  EXPECT_STREQ(dialog->GetMenuItem()->GetHotkeyText().GetText(), "Ctrl+Shift+R");
  // The count and three samples, the first, one inside and the last, pin the order that the Ctrl
  // keys walk through.
  ASSERT_EQ(Traits()->GetItemCount(), 25);
  EXPECT_STREQ(Traits()->GetItemTextAt(0), "Placement");
  EXPECT_STREQ(Traits()->GetItemTextAt(15), "Contained Equipment");
  EXPECT_STREQ(Traits()->GetItemTextAt(24), "Flag: Walkable");
  EXPECT_FALSE(dialog->IsVisible());
  // Selected while the dialog is hidden, so the entry checked below shows that opening the dialog
  // fills its list.
  scene->Select(anna);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetMenuItem(), 0, 0)));
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(Listed(), Names{"walker (Anna)"});
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_HIDE, dialog->GetWindow(), 0, 0)));
  EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(ResetTraitsTest, UsableDifferentThenResetThenNoneDiffers) {
  Choose("Flag: Usable");
  EXPECT_TRUE(Press("SelectDifferent"));
  // Id order, every kind; the same object stays out.
  EXPECT_EQ(Selected(), (Names{"plain", "shed", "lorry"}));
  EXPECT_EQ(Listed(), (Names{"crate (plain)", "shed (shed)", "truck (lorry)"}));
  // The reset works on what is selected now, here the three objects the button before it picked.
  EXPECT_TRUE(Press("ResetToPrototype"));
  for (EGenericObject* object :
       {plain, static_cast<EGenericObject*>(shed), static_cast<EGenericObject*>(lorry)})
    EXPECT_NE(object->GetObjectFlags() & OF_USABLE, 0u) << object->GetName().GetText();
  // Only the chosen bit came back.
  EXPECT_EQ(plain->GetObjectFlags() & OF_PULLABLE, 0u);
  // Nothing differs any more, and a select that finds nothing empties the old selection and the
  // list with it.
  Press("SelectDifferent");
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(List()->GetItemCount(), 0);
}

TEST_F(ResetTraitsTest, TheKindsDecideWhichObjectsTheSelectsLookAt) {
  struct Case {
    const char* trait;
    bool activated;
    Names selected;
  };
  // The shed lacks the pullable bit too, yet only "plain" is expected for it: that trait passes
  // over houses. In the same way "same" alone has it switched on, though the hall holds the bit as
  // well.
  const Case cases[] = {
      // Houses and open houses only, though the plain object differs too.
      {"Flag: Locked", false, {"shed", "hall"}},
      {"Flag: Pullable", false, {"plain"}},
      {"Flag: Pullable", true, {"same"}},
      // Never switched on, whatever the objects hold.
      {"Terrain Class", true, {}},
      // The squad role brought its own terrain class.
      {"Terrain Class", false, {"plain", "lorry", "Carl"}},
      {"Person Role", true, {"Carl"}},
      {"Person Role", false, {"Carl"}},
      {"Civil: Normal to Gazer", false, {"Anna"}},
      {"Civil: Gazer to Normal", true, {"Bert"}},
      // No prototype has a physics description.
      {"Physics enabled", false, {}},
      {"Injured Life Drain", false, {}},
      {"Injured Life Drain", true, {"Anna", "Bert", "Carl"}},
  };
  for (const Case& c : cases) {
    Choose(c.trait);
    // Each press replaces the selection of the case before, so no clearing is needed between
    // cases.
    Press(c.activated ? "SelectActivated" : "SelectDifferent");
    EXPECT_EQ(Selected(), c.selected) << c.trait << (c.activated ? " activated" : " different");
  }
}

TEST_F(ResetTraitsTest, TerrainClassResetChangesVehiclesOnly) {
  Choose("Terrain Class");
  Press("SelectDifferent");
  // The select also picked "plain" and Carl, but the reset writes to vehicles only: the lorry goes
  // from 0 to the truck's 2, and "plain" keeps its 5.
  Press("ResetToPrototype");
  EXPECT_EQ(lorry->GetTerrainClass(), 2);
  EXPECT_EQ(plain->GetTerrainClass(), 5);
}

TEST_F(ResetTraitsTest, GazerResetActsOnEverySelectedCivilianOnly) {
  // Selected by hand, without a select button to sort them, so the reset itself has to pass over
  // whoever the trait does not fit.
  for (EActor* actor : {static_cast<EActor*>(anna), static_cast<EActor*>(bert),
                        static_cast<EActor*>(carl), static_cast<EActor*>(plain)})
    scene->Select(actor);
  Choose("Civil: Normal to Gazer");
  EXPECT_TRUE(Press("ResetToPrototype"));
  EXPECT_EQ(anna->GetBehaviour(), BEHAVIOUR_CIVILIAN_GAZER);
  // Bert was a gazer already and stays one: the reset sets the behaviour and does not toggle it.
  EXPECT_EQ(bert->GetBehaviour(), BEHAVIOUR_CIVILIAN_GAZER);
  EXPECT_EQ(carl->GetRole(), ROLE_SQUAD);
  EXPECT_EQ(carl->GetBehaviour(), BEHAVIOUR_SQUAD_UNKNOWN);
}

TEST_F(ResetTraitsTest, PhysicsCountsOnlyWithADescriptionAndResetsTheSwitch) {
  plain->SetPhysicsOnLoad(true);
  Choose("Physics enabled");
  Press("SelectDifferent");
  EXPECT_TRUE(Selected().empty());
  scene->Select(plain);
  Press("ResetToPrototype");
  // Without a physics description in the prototype there is nothing to reset to, so the switch
  // keeps its value.
  EXPECT_TRUE(plain->IsPhysicsOnLoad());

  crate->physicsObject = std::make_unique<EPhysicsObject>();
  // Now the prototype says off while "plain" is on. That makes a difference to select, and the
  // reset turns the switch off.
  crate->physicsObject->enabled = false;
  Press("SelectDifferent");
  EXPECT_EQ(Selected(), Names{"plain"});
  Press("ResetToPrototype");
  EXPECT_FALSE(plain->IsPhysicsOnLoad());
  crate->physicsObject.reset();
}

TEST_F(ResetTraitsTest, TheCtrlKeysWalkTheTraitsWithWrapAndRunTheButtons) {
  EXPECT_EQ(dialog->GetChosenTrait(), -1);
  // Key 88 goes forward and 89 back. From no choice (-1) forward gives entry 0, back from 0 wraps
  // to 24, forward from 24 wraps to 0, and one more step gives entry 1.
  EXPECT_TRUE(Key(88));
  EXPECT_EQ(Chosen(), "Placement");
  EXPECT_TRUE(Key(89));
  EXPECT_EQ(Chosen(), "Flag: Walkable");
  EXPECT_TRUE(Key(88));
  EXPECT_EQ(Chosen(), "Placement");
  EXPECT_TRUE(Key(88));
  EXPECT_EQ(Chosen(), "Physics enabled");
  // Without Ctrl, or another key: not taken.
  EXPECT_FALSE(Key(88, false));
  EXPECT_FALSE(Key(65));
  EXPECT_EQ(Chosen(), "Physics enabled");

  Choose("Flag: Usable");
  // With Ctrl held, 32 does what "SelectDifferent" does and 82 below what "ResetToPrototype" does.
  EXPECT_TRUE(Key(32));
  EXPECT_EQ(Selected(), (Names{"plain", "shed", "lorry"}));
  EXPECT_TRUE(Key(82));
  EXPECT_NE(lorry->GetObjectFlags() & OF_USABLE, 0u);
}

TEST_F(ResetTraitsTest, TheListSkipsObjectsWithoutPrototypeAndRemoveDeselectsTheChosenEntry) {
  // A path is an actor that can be selected but is no game object with traits.
  EPath* path = Add(new EPath(), "route");
  for (EActor* actor : {static_cast<EActor*>(lorry), static_cast<EActor*>(bare),
                        static_cast<EActor*>(anna), static_cast<EActor*>(plain)})
    scene->Select(actor);
  dialog->Show();
  // The rows do not follow the order of selection, in which the lorry came first, and "bare" has
  // no row although it is selected.
  EXPECT_EQ(Listed(), (Names{"crate (plain)", "truck (lorry)", "walker (Anna)"}));
  // A reset passes over the object without prototype as well, and over a
  // selected path.
  scene->Select(path);
  Choose("Placement");
  EXPECT_TRUE(Press("ResetToPrototype"));
  EXPECT_EQ(lorry->GetPlacement(), static_cast<FloorPlacement>(truck->placement));
  // Taken out again so that the count below is the four objects selected at the start.
  scene->Deselect(path);

  // Nothing chosen: nothing happens.
  EXPECT_TRUE(Press("RemoveFromSelection"));
  EXPECT_EQ(scene->GetSelection().size(), 4u);
  // Row 1 is "truck (lorry)". Removing it deselects the lorry in the scene as well, and the others
  // keep their order.
  List()->SetSelectedRow(1);
  EXPECT_TRUE(Press("RemoveFromSelection"));
  EXPECT_EQ(Listed(), (Names{"crate (plain)", "walker (Anna)"}));
  EXPECT_EQ(Selected(), (Names{"bare", "Anna", "plain"}));
}

// The editor's own dialog: its "&Edit" item, and the 3D view's keys that
// reach it only while it is visible.
class EditorResetTraitsTest : public editor_test::RunningEditorTest {};

TEST_F(EditorResetTraitsTest, TheEditorHandsItTheCtrlKeysOnlyWhileVisible) {
  EResetTraitsDialog* dialog = main->GetResetTraitsDialog();
  ASSERT_NE(dialog, nullptr);
  // The captions come with the hotkey in square brackets after the text.
  const std::vector<std::string> items = Captions(main->GetEditMenu());
  EXPECT_NE(std::find(items.begin(), items.end(), "Reset Traits[Ctrl+Shift+R]"), items.end());
  // Ctrl stays held over both key events, so the dialog's visibility is the only thing that
  // changes between them.
  HoldKey(17);
  main->OnEvent(XEvent(XN_KEYDOWN, desktop, EResetTraitsDialog::kKeyNext, 0));
  EXPECT_EQ(dialog->GetChosenTrait(), -1);
  dialog->Show();
  EXPECT_TRUE(main->OnEvent(XEvent(XN_KEYDOWN, desktop, EResetTraitsDialog::kKeyNext, 0)));
  // The same key that did nothing while the dialog was hidden now moves the choice from -1 to the
  // first trait.
  EXPECT_EQ(dialog->GetChosenTrait(), 0);
  HoldKey(17, false);
}

}  // namespace
