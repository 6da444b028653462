// The editor main object's part in the prototype tools: the object
// properties dialog it makes, opens from "Properties", updates each frame
// and resets with its tools, the lights dialog that the prototype object
// editor's "Lights" opens and each frame renders, the fire child editor its
// "FireChildEditor" opens, the house editor its "ChildEditor" opens for
// enterable houses, the vehicle editor it opens for vehicles with its way on
// to the child editor, the physics editor its "PhysicsEditor" opens, and the
// prototype tiles' pick it answers.
#include "editor/browser/EPrototypeBrowser.h"
#include "editor/browser/ProtoObjEditor.h"
#include "editor/core/EEditor.h"
#include "editor/maptools/EObjectPropertiesDialog.h"
#include "editor/maptools/EObjectPropertiesView.h"
#include "editor/physicsedit/EPhysicsEditor.h"
#include "editor/prototypes/EFireChildEditor.h"
#include "editor/prototypes/EFireChildView.h"
#include "editor/prototypes/EChildEditorDialog.h"
#include "editor/prototypes/EHouseEditorDialog.h"
#include "editor/prototypes/ELightEditView.h"
#include "editor/prototypes/ELightsDialog.h"
#include "editor/prototypes/EPrototypePlacement.h"
#include "editor/vehicleedit/EVehicleEditor.h"
#include "editor/vehicleedit/EVehicleEditorView.h"
#include "editor_test/RunningEditor.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/core/XControl.h"

#include <gtest/gtest.h>

namespace {

class EditorPrototypeTools : public editor_test::RunningEditorTest {
 protected:
  // Makes an object of the prototype and adds it to the running editor's scene. The returned
  // pointer is good for selecting and comparing, but not after the scene has been cleared.
  EGenericObject* Place(EPrototype* prototype) {
    auto* object = new EGenericObject(ACTOR_OBJECT, prototype);
    scene->AddActor(object, false);
    return object;
  }
  // The toolbar's "Properties" button clicked.
  bool ClickProperties() {
    // The button is found by position, so its caption is checked too: a reordered toolbar then
    // shows up as a wrong caption and not as a puzzling failure later. EXPECT is used because
    // ASSERT can't return from a function that has a result.
    XControl* button = main->GetToolbar()->GetItem(4);
    EXPECT_STREQ(button->GetCaption().GetText(), "Properties");
    return main->OnEvent(XEvent(XN_CLICKED, button, 0, 0));
  }
  EObjectPropertiesDialog& Dialog() { return *main->GetObjectProperties(); }

  EPrototype crate{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EPrototype barrel{0, "Objects", "barrel", "mod:Prototypes/Objects/barrel.txp"};
};

TEST_F(EditorPrototypeTools, PropertiesOpensTheDialogOnTheFirstSelectedObjectOnly) {
  ASSERT_NE(main->GetObjectProperties(), nullptr);
  EXPECT_FALSE(Dialog().IsShown());
  // Nothing selected: the click is the editor's, the dialog stays shut.
  EXPECT_TRUE(ClickProperties());
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_EQ(Dialog().GetObject(), nullptr);

  EGenericObject* first = Place(&crate);
  EGenericObject* second = Place(&barrel);
  // The order of selection matters: the crate is selected first, and it is the crate, not the
  // barrel, that the dialog must take.
  scene->Select(first);
  scene->Select(second);
  ASSERT_EQ(scene->GetSelection().size(), 2u);
  EXPECT_TRUE(ClickProperties());
  EXPECT_TRUE(Dialog().IsShown());
  EXPECT_EQ(Dialog().GetObject(), first);
  // The dialog and its view each report an object, and both must be on the same one.
  EXPECT_EQ(Dialog().GetView().GetObject(), first);
}

TEST_F(EditorPrototypeTools, ResettingTheToolsLetsGoOfTheObjectAndHidesTheDialog) {
  scene->Select(Place(&crate));
  ClickProperties();
  ASSERT_TRUE(Dialog().IsShown());
  // The tools are reset before the scene is cleared. In the other order the dialog would still
  // hold an object that the scene has let go.
  main->ResetTools();
  EXPECT_FALSE(Dialog().IsShown());
  EXPECT_EQ(Dialog().GetObject(), nullptr);
  // The map's objects may go now: a frame touches none of them.
  scene->Clear();
  main->Frame();
  EXPECT_EQ(Dialog().GetObject(), nullptr);
}

TEST_F(EditorPrototypeTools, EachFrameUpdatesTheDialogsViewOnlyWhileTheDesktopShows) {
  scene->Select(Place(&crate));
  ClickProperties();
  EObjectPropertiesView& view = Dialog().GetView();
  ASSERT_TRUE(view.IsVisible());
  // Copied by value, so the comparison after the hidden frame is against the old position and not
  // against the view's live target.
  const OstVector_cl before = view.GetTarget();
  SetToolkitShown(false);
  main->Frame();
  EXPECT_FLOAT_EQ(view.GetTarget().x, before.x);
  SetToolkitShown(true);
  main->Frame();
  // The view's update aims at the set, which stands at (50000, 50000, 0).
  const OstBoundingBox_cl box = view.GetPreviewSet().GetBoundingBox();
  // The box is relative to the set, so its centre is added to the origin. For example, a box from
  // -1 to 3 in x gives a target of 50000 + 1 = 50001.
  EXPECT_FLOAT_EQ(view.GetTarget().x,
                  EObjectPropertiesView::kOriginX + (box.minX + box.maxX) * 0.5f);
  EXPECT_FLOAT_EQ(view.GetTarget().y,
                  EObjectPropertiesView::kOriginY + (box.minY + box.maxY) * 0.5f);
}

TEST_F(EditorPrototypeTools, TheObjectEditorsLightsOpensTheLightsDialogOnItsPrototype) {
  ELightsDialog* lights = main->GetLightsDialog();
  ASSERT_NE(lights, nullptr);
  EXPECT_FALSE(lights->IsShown());
  // A null argument still adds a light, which gives the dialog the one it counts below.
  crate.AddLight(nullptr);
  ProtoObjEditor& editor = main->GetBrowser()->GetObjectEditor();
  // The buttons act on the prototype that the object editor holds, so it must be set before the
  // click.
  editor.SetPrototype(&crate);
  ASSERT_NE(editor.GetControl("Lights"), nullptr);
  EXPECT_TRUE(Click(editor, editor.GetControl("Lights")));
  EXPECT_TRUE(lights->IsShown());
  EXPECT_EQ(lights->GetPrototype(), &crate);
  EXPECT_EQ(lights->GetLightCounter(), 1);
  // Each frame renders its view at the light preview origin.
  main->Frame();
  const OstVector_cl& target = lights->GetView()->GetTarget();
  // The tolerance leaves room for the target to lie off the origin: any x from 29000 to 31000
  // passes, and z likewise around -30000.
  EXPECT_NEAR(target.x, 30000.0f, 1000.0f);
  EXPECT_NEAR(target.z, -30000.0f, 1000.0f);
  lights->Show(false);
  // The object editor lives as long as the main object, so it is taken off the test's prototype
  // before the test ends.
  editor.SetPrototype(nullptr);
}

TEST_F(EditorPrototypeTools, TheObjectEditorsFireChildEditorOpensOnItsPrototype) {
  EFireChildEditor* fire = main->GetFireChildEditor();
  ASSERT_NE(fire, nullptr);
  EXPECT_FALSE(fire->IsShown());
  // The prototype keeps the new child in its own list of owning pointers, so the test doesn't
  // delete it.
  crate.AddFireChild(new EFireChildInfo());
  ProtoObjEditor& editor = main->GetBrowser()->GetObjectEditor();
  editor.SetPrototype(&crate);
  ASSERT_NE(editor.GetControl("FireChildEditor"), nullptr);
  EXPECT_TRUE(Click(editor, editor.GetControl("FireChildEditor")));
  EXPECT_TRUE(fire->IsShown());
  EXPECT_EQ(fire->GetPrototype(), &crate);
  // Opening also picks a child: the first in the prototype's list becomes the current one without
  // a further click.
  EXPECT_EQ(fire->GetCurrentChild(), crate.fireChildren[0].get());
  // Each frame renders its view at the preview origin.
  main->Frame();
  const OstVector_cl& target = fire->GetView()->GetTarget();
  EXPECT_NEAR(target.x, 50000.0f, 1000.0f);
  EXPECT_NEAR(target.y, 50000.0f, 1000.0f);
  fire->Show(false);
  // Hiding comes first, then the editor is opened on null, so that it isn't left showing the crate
  // once the test is over.
  fire->Open(nullptr);
  editor.SetPrototype(nullptr);
}

TEST_F(EditorPrototypeTools, TheObjectEditorsChildEditorOpensTheHouseEditorOnAnOpenHouse) {
  EHouseEditorDialog* house = main->GetHouseEditor();
  ASSERT_NE(house, nullptr);
  EXPECT_FALSE(house->IsShown());
  // A local of the test, destroyed before TearDown runs, while the editor still exists. Both the
  // house editor and the object editor must therefore have let go of it by the end of the body.
  EHousePrototype villa("OpenHouses", "villa", "mod:Prototypes/OpenHouses/villa.txp");
  ProtoObjEditor& editor = main->GetBrowser()->GetObjectEditor();
  editor.SetPrototype(&villa);
  ASSERT_NE(editor.GetControl("ChildEditor"), nullptr);
  EXPECT_TRUE(Click(editor, editor.GetControl("ChildEditor")));
  EXPECT_TRUE(house->IsShown());
  EXPECT_EQ(house->GetPrototype(), &villa);
  main->Frame();
  // "Ok" does more than hide the dialog: it also clears the prototype, so no separate call is
  // needed before the villa goes.
  EXPECT_TRUE(Click(*house, house->GetControl("Ok")));
  EXPECT_FALSE(house->IsShown());
  EXPECT_EQ(house->GetPrototype(), nullptr);
  editor.SetPrototype(nullptr);
}

// The same "ChildEditor" button as for houses is clicked here. The kind of prototype set in the
// object editor decides which dialog opens.
TEST_F(EditorPrototypeTools, TheObjectEditorsChildEditorOpensTheVehicleEditorOnAVehicle) {
  EVehicleEditor* vehicles = main->GetVehicleEditor();
  ASSERT_NE(vehicles, nullptr);
  EXPECT_FALSE(vehicles->IsShown());
  EVehiclePrototype truck("Vehicles", "truck", "mod:Prototypes/Vehicles/truck.txp");
  ProtoObjEditor& editor = main->GetBrowser()->GetObjectEditor();
  editor.SetPrototype(&truck);
  EXPECT_TRUE(Click(editor, editor.GetControl("ChildEditor")));
  EXPECT_TRUE(vehicles->IsShown());
  EXPECT_EQ(vehicles->GetPrototype(), &truck);
  // The editor hands the prototype on to its view, which must be on the truck before the frame
  // below runs.
  EXPECT_EQ(vehicles->GetView()->GetPrototype(), &truck);
  main->Frame();
  // "EditChilds" goes on to the child editor with the prototype.
  EChildEditorDialog* children = main->GetChildEditor();
  EXPECT_TRUE(Click(*vehicles, vehicles->GetControl("EditChilds")));
  EXPECT_FALSE(vehicles->IsShown());
  // The prototype is passed along, not shared: the vehicle editor has dropped the truck by the
  // time the child editor shows it.
  EXPECT_EQ(vehicles->GetPrototype(), nullptr);
  EXPECT_TRUE(children->IsShown());
  EXPECT_EQ(children->GetPrototype(), &truck);
  // Closing the child editor clears the last dialog that holds the truck, a local of this test.
  // The object editor is cleared after it.
  EXPECT_TRUE(Click(*children, children->GetControl("Ok")));
  EXPECT_EQ(children->GetPrototype(), nullptr);
  editor.SetPrototype(nullptr);
}

TEST_F(EditorPrototypeTools, TheObjectEditorsPhysicsEditorOpensThePhysicsEditor) {
  EPhysicsEditor* physics = main->GetPhysicsEditor();
  ASSERT_NE(physics, nullptr);
  EXPECT_FALSE(physics->IsShown());
  ProtoObjEditor& editor = main->GetBrowser()->GetObjectEditor();
  editor.SetPrototype(&crate);
  ASSERT_NE(editor.GetControl("PhysicsEditor"), nullptr);
  EXPECT_TRUE(Click(editor, editor.GetControl("PhysicsEditor")));
  EXPECT_TRUE(physics->IsShown());
  EXPECT_EQ(physics->GetPrototype(), &crate);
  // The test gives the crate no physics object itself, yet one must be there once the editor is
  // open. The check is an ASSERT because the object is used afterwards.
  ASSERT_NE(crate.physicsObject, nullptr);
  EXPECT_EQ(physics->GetPhysicsObject(), crate.physicsObject.get());
  main->Frame();
  EXPECT_TRUE(Click(*physics, physics->GetControl("Button_Ok")));
  EXPECT_FALSE(physics->IsShown());
  // "Ok" makes the editor let go of the physics object, but the prototype keeps it, now marked as
  // edited.
  EXPECT_EQ(physics->GetPhysicsObject(), nullptr);
  ASSERT_NE(crate.physicsObject, nullptr);
  EXPECT_TRUE(crate.physicsObject->edited);
  editor.SetPrototype(nullptr);
}

TEST_F(EditorPrototypeTools, TheEditorAnswersTheTilesPickWhileItExists) {
  EXPECT_EQ(EPrototypePlacement::Get(), main.get());
  // The static call reaches the editor through the instance that Get returns. A null prototype is
  // a valid pick and clears the current one.
  EPrototypePlacement::Place(&crate);
  EXPECT_EQ(main->GetPlacementPrototype(), &crate);
  EPrototypePlacement::Place(nullptr);
  EXPECT_EQ(main->GetPlacementPrototype(), nullptr);
  // Destroying the editor must also take back its registration, or a later pick would go to an
  // object that no longer exists.
  main.reset();
  EXPECT_EQ(EPrototypePlacement::Get(), nullptr);
}

}  // namespace
