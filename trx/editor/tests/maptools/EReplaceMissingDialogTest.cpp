// The replace-missing dialog of a running editor with the build's layout,
// over the fixture maps of five plain objects: one whose prototypes are all
// registered, and one in which three objects miss "Objects/Gone/a.txp" and
// one misses "Objects/Gone/b.txp".
// The walk, each action, the remembered decisions, the error for a bad
// path and the load that starts the walk.
#include "editor/maptools/EReplaceMissingDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "baselib/console/BLConsoleVar.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/preview/EPrototypeImageView.h"
#include "editor_test/FakeToolkitDialogs.h"
#include "editor_test/RunningEditor.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObject.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"

namespace {

// No test registers the two "Gone" paths. Objects that name them read with kDummy as their
// prototype, and the tests tell an object not yet replaced by that file.
constexpr const char* kGoneA = "mod:Prototypes/Objects/Gone/a.txp";
constexpr const char* kGoneB = "mod:Prototypes/Objects/Gone/b.txp";
constexpr const char* kCrate = "mod:Prototypes/Objects/Crates/crate.txp";
constexpr const char* kBarrel = "mod:Prototypes/Objects/Crates/barrel.txp";
constexpr const char* kDummy = "mod:Prototypes/Objects/Dummy/missing.txp";

// Each test reads a fixture map, starts the walk and acts through the dialog's own controls. An
// object is looked up again by name after each action, because a replacement is a new object and
// older pointers to it no longer count.
class ReplaceMissingTest : public editor_test::RunningEditorTest {
 protected:
  // The scene has its ground before the editor starts: 3 by 3 points, so nine samples.
  void BeforeStart() override {
    const uint16_t samples[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(scene->SetHeightmap(3, 3, samples, 9));
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    previousBox = XGetMessageBox();
    previousRequester = XGetFileRequester();
    // Both fakes are members of this fixture, while the toolkit keeps plain pointers to them. The
    // earlier ones are saved first so that TearDown can put them back before the fakes are
    // destroyed.
    XSetMessageBox(&box);
    XSetFileRequester(&requester);
    for (const char* name : {"tx_shadow_object", "tx_shadow_terrain"}) {
      // Only names the registry lacks are added, so a variable that already exists is not
      // registered twice. The ones made here belong to ownVars and go away in TearDown.
      if (BLConsoleVarRegistry::GetInstance()->Find(name) == nullptr)
        ownVars.push_back(std::make_unique<BLConsoleVar>(name, "64", 0, nullptr));
    }
    // Plain objects made and read as the program makes them.
    previousActorCreator =
        EScene::RegisterActorCreator(ACTOR_OBJECT, []() -> EActor* { return new EObject(); });
    // Kind 0 is the kind Register gives its prototypes, so a replacement by crate or barrel
    // becomes an EObject. The creator that was there before comes back as the return value and is
    // kept for TearDown.
    previousObjectCreator = EScene::RegisterObjectCreator(
        0, [](EPrototype* prototype) -> ESceneObject* { return new EObject(prototype); });
    for (const char* path : {kCrate, kBarrel}) Register("Crates", path);
    // The dummy has a folder of its own, which keeps "Crates" at exactly two entries for the list
    // test.
    Register("Dummy", kDummy);
    dialog = main->GetReplaceMissingDialog();
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    XSetMessageBox(previousBox);
    XSetFileRequester(previousRequester);
    // The editor goes before the console variables, so they still exist while it shuts down. The
    // two creators are put back last, after the base class has taken down the rest.
    main.reset();
    ownVars.clear();
    RunningEditorTest::TearDown();
    EScene::RegisterActorCreator(ACTOR_OBJECT, previousActorCreator);
    EScene::RegisterObjectCreator(0, previousObjectCreator);
  }
  // Files a new prototype of kind 0 under its own path, with the file stem as its name:
  // ".../Crates/crate.txp" gives "crate". The manager's map receives the raw pointer, and nothing
  // here deletes it.
  static EPrototype* Register(const char* folder, const char* path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    auto* prototype = new EPrototype(0, folder, stem.c_str(), path);
    EPrototypeManager::GetInstance()->GetFolder(0, folder)[prototype->file] = prototype;
    return prototype;
  }
  std::string Url(const char* name) const { return "local:" + folder + "/" + name; }
  // A fixture map: every prototype found, or three objects missing
  // "Gone/a.txp" and one "Gone/b.txp".
  static std::string Fixture(bool withMissing) {
    return std::string("local:") + TARVEX_TEST_MAPS_DIR +
           (withMissing ? "/prototypes_missing.txm" : "/prototypes_found.txm");
  }
  void Read(bool withMissing) { ASSERT_TRUE(main->LoadMap(Fixture(withMissing).c_str())); }
  // Walks the scene's objects and returns the first with that name, or null. The cast is unchecked
  // and holds because the fixture maps contain plain objects only.
  EGenericObject* Named(const char* name) const {
    const EScene::ActorMap& objects = scene->GetGameObjects();
    for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
      if (node->GetValue()->GetName() == name)
        return static_cast<EGenericObject*>(node->GetValue());
    }
    return nullptr;
  }
  // Goes through the dialog's current id instead of a kept pointer, so an id that no object has,
  // such as 0 after the walk, gives an empty string.
  std::string Shown() const {
    EActor* actor = scene->GetGameObjects().Get(dialog->GetCurrentId());
    return actor != nullptr ? actor->GetName().GetText() : "";
  }
  // The names come in the order of the scene's map and the tests compare them in that order, so an
  // object that is lost, added or moved shows up.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    const EScene::ActorMap& objects = scene->GetGameObjects();
    for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node))
      names.emplace_back(node->GetValue()->GetName().GetText());
    return names;
  }
  const XDialog& D() const { return dialog->GetDialog(); }
  // Picks an action and clicks "execute" as a user would. As the tests use them, 0 replaces this
  // object and 1 all with the same missing path, 2 deletes this one and 3 all, 4 leaves the dummy
  // here, and 5 does so with the decision remembered. A null replacement leaves the path box as it
  // is, while "" empties it.
  void Act(int item, const char* replacement = nullptr) {
    D().GetControlOf<XRadioGroup>("actions")->Select(dialog->GetActionItem(item));
    if (replacement != nullptr) D().GetControl("protreplace")->SetCaption(replacement);
    EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, D().GetControl("execute"), 0, 0)));
  }
  std::string MissingText() const { return D().GetControl("missing")->GetCaption().GetText(); }

  editor_test::FakeMessageBox box;
  editor_test::FakeRequester requester;
  XMessageBox* previousBox = nullptr;
  XFileRequester* previousRequester = nullptr;
  std::vector<std::unique_ptr<BLConsoleVar>> ownVars;
  EReplaceMissingDialog* dialog = nullptr;
  EActorCreator previousActorCreator;
  EObjectCreator previousObjectCreator;
};

TEST_F(ReplaceMissingTest, AMapWithEveryPrototypeFoundNeverShowsTheDialog) {
  Read(false);
  // With nothing missing the walk ends at once: the dialog stays hidden and the current id is 0,
  // which stands for no object.
  dialog->Start();
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(dialog->GetCurrentId(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a1", "kept", "a2", "a3", "b1"}));
}

TEST_F(ReplaceMissingTest, ReplaceForAllCarriesTheTransformAndStopsAtTheOtherPrototype) {
  Read(true);
  EGenericObject* first = Named("a1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetMissingPrototypeName(), kGoneA);
  // A missing object carries both facts: the dummy as its working prototype and the wanted path as
  // its missing name.
  EXPECT_EQ(first->GetPrototype()->file, kDummy);
  // The stored transform, as the map gave it back.
  const OstVector_cl position = Named("a3")->GetPosition();
  // These are copies, taken now because a3 itself is replaced further down.
  const float offset = Named("a3")->GetPositionOffset();
  const OstMatrix3x3_cl rotation = Named("a3")->GetRotation();

  // The engine camera looks along +x: the scene camera goes 3000 before.
  ECamera camera;
  scene->SetSceneCamera(&camera);
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 0.0f));
  dialog->Start();
  // The camera is a local of this test, so the scene lets go of it before the next ASSERT could
  // leave the function.
  scene->SetSceneCamera(nullptr);
  ASSERT_TRUE(dialog->IsVisible());
  EXPECT_EQ(Shown(), "a1");
  // The camera is set back along its own view direction, here (1, 0, 0). An object at x = 5000
  // would put it at x = 2000, with y unchanged.
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().x, first->GetPosition().x - 3000.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().y, first->GetPosition().y);
  EXPECT_EQ(MissingText(), std::string("Missing: ") + kGoneA);
  // Replacing for all is the action chosen when the dialog opens.
  EXPECT_EQ(D().GetControlOf<XRadioGroup>("actions")->GetSelected(), dialog->GetActionItem(1));

  // The click settles a1, and the decision remembered for its path settles a2 and a3 without
  // asking. b1 misses another path, for which there is no decision, so the walk stops there.
  Act(1, kCrate);
  // One execute for the three: the walk stands at the object missing "b".
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(Shown(), "b1");
  EXPECT_EQ(MissingText(), std::string("Missing: ") + kGoneB);
  EXPECT_TRUE(dialog->HasDecision(kGoneA));
  // The offsets and placements the map gives them.
  struct Expected {
    const char* name;
    float offset;
    int placement;
  };
  // The values differ between the objects, so one taken from the new prototype or copied from a1
  // to the others would fail here.
  for (const Expected& e :
       {Expected{"a1", 1.0f, 2}, Expected{"a2", 3.0f, 2}, Expected{"a3", 4.0f, 1}}) {
    EGenericObject* replaced = Named(e.name);
    ASSERT_NE(replaced, nullptr) << e.name;
    EXPECT_EQ(replaced->GetPrototype()->file, kCrate) << e.name;
    EXPECT_TRUE(replaced->GetMissingPrototypeName().IsEmpty()) << e.name;
    EXPECT_FLOAT_EQ(replaced->GetPositionOffset(), e.offset) << e.name;
    EXPECT_EQ(replaced->GetPlacement(), static_cast<FloorPlacement>(e.placement)) << e.name;
  }
  EGenericObject* third = Named("a3");
  EXPECT_FLOAT_EQ(third->GetPosition().x, position.x);
  EXPECT_FLOAT_EQ(third->GetPosition().y, position.y);
  EXPECT_FLOAT_EQ(third->GetPosition().z, position.z);
  EXPECT_FLOAT_EQ(third->GetPositionOffset(), offset);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(third->GetRotation().m[i], rotation.m[i]) << i;
  // Nothing of the old objects is kept for an undo step.
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);

  // Leaving the dummy on the last object ends the walk. b1 keeps its missing path, so the map
  // still knows what it wanted.
  Act(4);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(dialog->GetCurrentId(), 0);
  EXPECT_EQ(Named("b1")->GetMissingPrototypeName(), kGoneB);
}

TEST_F(ReplaceMissingTest, ThisObjectOnlyShowsTheNextOneAgainAndDummyMovesOn) {
  Read(true);
  dialog->Start();
  // Item 0 stores no decision, so a2 is asked about although it misses the same path as a1.
  Act(0, kBarrel);
  EXPECT_EQ(Named("a1")->GetPrototype()->file, kBarrel);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(Shown(), "a2");
  EXPECT_FALSE(dialog->HasDecision(kGoneA));
  // The dummy stays on a2 (remembering nothing); the walk moves on.
  Act(4);
  EXPECT_EQ(Named("a2")->GetPrototype()->file, kDummy);
  EXPECT_EQ(Named("a2")->GetMissingPrototypeName(), kGoneA);
  EXPECT_FALSE(dialog->HasDecision(kGoneA));
  EXPECT_EQ(Shown(), "a3");
}

TEST_F(ReplaceMissingTest, DeleteAllRemovesTheThreeAndKeepsNoneOfThem) {
  Read(true);
  dialog->Start();
  // One click removes a1, a2 and a3. "kept" has a registered prototype and is never part of the
  // walk.
  Act(3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"kept", "b1"}));
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  EXPECT_EQ(Shown(), "b1");
  // b1 is the last missing object, so deleting it alone also closes the dialog.
  Act(2);
  EXPECT_EQ(Names(), std::vector<std::string>{"kept"});
  EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(ReplaceMissingTest, ABadPathShowsTheErrorAndKeepsTheObject) {
  Read(true);
  dialog->Start();
  // An unregistered path and an empty one end the same way. The list of shown boxes is emptied
  // each round so that the count of one belongs to this click.
  for (const char* bad : {"mod:Prototypes/Objects/none.txp", ""}) {
    box.shown.clear();
    Act(1, bad);
    ASSERT_EQ(box.shown.size(), 1u) << bad;
    EXPECT_EQ(box.shown[0].title, "Error");
    EXPECT_EQ(box.shown[0].text, "Invalid replace prototype chosen");
    EXPECT_EQ(box.shown[0].type, kMessageOneButton);
    EXPECT_EQ(box.shown[0].handler, dialog);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(Shown(), "a1");
    // Although the action is the one for all, a refused path must not be remembered, or it would
    // be applied to a2 and a3 as well.
    EXPECT_FALSE(dialog->HasDecision(kGoneA));
    EXPECT_EQ(Named("a1")->GetPrototype()->file, kDummy);
  }
}

TEST_F(ReplaceMissingTest, AReplacementThatMakesNoObjectLeavesTheOldOneInPlace) {
  // A prototype of a kind the scene makes no objects of.
  constexpr const char* kOdd = "mod:Prototypes/Objects/Crates/odd.txp";
  // The prototype is of kind 7 but is filed in a folder of kind 0, so its path is found and only
  // the making of the object fails.
  auto* odd = new EPrototype(7, "Crates", "odd", kOdd);
  EPrototypeManager::GetInstance()->GetFolder(0, "Crates")[odd->file] = odd;
  Read(true);
  dialog->Start();
  Act(0, kOdd);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a1", "kept", "a2", "a3", "b1"}));
  EXPECT_EQ(Named("a1")->GetPrototype()->file, kDummy);
  EXPECT_EQ(Named("a1")->GetMissingPrototypeName(), kGoneA);
  // Unlike a bad path, which holds the walk at a1, a failed creation moves on to the next object.
  EXPECT_EQ(Shown(), "a2");
}

TEST_F(ReplaceMissingTest, TheListsOfferTheRegisteredPrototypesAndAChoiceFillsThePath) {
  Read(true);
  dialog->Start();
  // Class entry 0 stands for the houses: no house folders here.
  EXPECT_EQ(dialog->GetCategory(), 2);
  auto* classes = D().GetControlOf<XDropList>("classlist");
  auto* groups = D().GetControlOf<XDropList>("grouplist");
  auto* prototypes = D().GetControlOf<XListbox>("protlist");
  ASSERT_EQ(classes->GetItemCount(), 5);
  EXPECT_EQ(groups->GetItemCount(), 0);
  EXPECT_EQ(prototypes->GetItemCount(), 0);
  // Rows and categories are numbered differently: row 0 is category 2 and row 1 is category 0.
  // Each selection is followed by its change event, sent by hand, and the dialog fills the next
  // list while handling it.
  classes->SetSelectedRow(1);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, classes, 0, 0)));
  EXPECT_EQ(dialog->GetCategory(), 0);
  const int crates = groups->FindItem("Crates");
  ASSERT_GE(crates, 0);
  groups->SetSelected(crates);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, groups, 0, 0)));
  EXPECT_STREQ(dialog->GetFolder().GetText(), "Crates");
  // Crate and barrel are there; the dummy is filed under another folder.
  ASSERT_EQ(prototypes->GetItemCount(), 2);
  const int barrel = prototypes->FindItem("barrel");
  ASSERT_GE(barrel, 0);
  prototypes->SetSelected(barrel);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, prototypes, 0, 0)));
  EXPECT_EQ(D().GetControl("protreplace")->GetCaption(), kBarrel);
  ASSERT_NE(dialog->GetImageView(), nullptr);
  EXPECT_EQ(dialog->GetImageView()->GetCaption(), "Prototype View");
  EXPECT_EQ(dialog->GetImageView()->GetPrototype()->file, kBarrel);
  // No path is passed, so the replacement is the one the list choice wrote into the box.
  Act(0);
  EXPECT_EQ(Named("a1")->GetPrototype()->file, kBarrel);
  // Another click is not the dialog's.
  EXPECT_FALSE(dialog->OnEvent(XEvent(XN_CLICKED, classes, 0, 0)));
}

TEST_F(ReplaceMissingTest, ALoadFromTheRequesterStartsAnewAndForgetsTheDecisions) {
  Read(true);
  dialog->Start();
  // Item 5 is remembered for the path, so a2 and a3 are passed over as well and b1 is next.
  Act(5);
  EXPECT_TRUE(dialog->HasDecision(kGoneA));
  EXPECT_EQ(Shown(), "b1");
  // The load from the requester walks the map again, without the decisions.
  requester.tag = main->GetLoadMapItem();
  requester.chosen = Fixture(true).c_str();
  EXPECT_TRUE(main->OnEvent(XEvent(editor_event::kFileChosen, nullptr)));
  EXPECT_FALSE(dialog->HasDecision(kGoneA));
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(Shown(), "a1");
  // A failed load walks too, and forgets them as well.
  Act(5);
  EXPECT_TRUE(dialog->HasDecision(kGoneA));
  box.shown.clear();
  requester.chosen = Url("none.txm").c_str();
  // A load that fails still counts as a handled event; the failure is told by the message box
  // alone.
  EXPECT_TRUE(main->OnEvent(XEvent(editor_event::kFileChosen, nullptr)));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, "Could not load map");
  EXPECT_FALSE(dialog->HasDecision(kGoneA));
}

}  // namespace
