// The prototype object editor over prototypes whose files lie in a scratch
// folder: what the load shows, the speed steps, the close box and Cancel
// taking the switches back (with and without writing the file), the
// vehicle terrain classes, the editing notes, the particle effect's name,
// the rename notice and a save that fails.
#include "editor/browser/ProtoObjEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/browser/ProtoCmdEditor.h"
#include "editor/browser/ProtoTraitsEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor_test/FakeToolkitDialogs.h"
#include "editor_test/RunningEditor.h"
#include "objects/core/EGenericObject.h"
#include "ostra71_test/ModelFixture.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "platform_test/ReadFile.h"

namespace {

// A handler that notes the events it is given.
class Recorder : public XEventHandler {
 public:
  // Copies each event, so a test can look at it after the sender is done, and reports it as taken.
  bool OnEvent(const XEvent& event) override {
    events.push_back(event);
    return true;
  }
  std::vector<XEvent> events;
};

// A scene object whose animation calls the test reads; a call plays the
// prototype's record of the name (or none), as a started animation does.
class PlayingObject : public EGenericObject {
 public:
  explicit PlayingObject(EPrototype* prototype) : EGenericObject(ACTOR_OBJECT, prototype) {}
  // Replaces the base's method without calling it. The call is noted as the name plus its flags,
  // for example "walk once" or "walk once forced", and a name the prototype lacks, such as "none",
  // leaves the current animation null.
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    calls.push_back(std::string(name.GetText()) + (oneShot ? " once" : "") +
                    (forceUpdate ? " forced" : ""));
    auto it = GetPrototype()->animations.find(name);
    // Points into the prototype's own record, so it is valid only as long as the prototype keeps
    // that animation.
    m_currentAnimation = it != GetPrototype()->animations.end() ? it->second.get() : nullptr;
  }
  std::vector<std::string> calls;
};

// Runs the prototype object editor on two prototypes owned by the fixture, a plain object and a
// vehicle, whose files lie in a scratch folder. A test loads one with SetPrototype, changes
// controls and sends their events, and then compares the prototype, and where it matters the file,
// after Ok, Cancel or the close box. The dialog holds a reference to the loaded prototype, so a
// test that loads a local one must load something else, or null, before it returns.
class ObjectEditor : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    // Replaces the file given in the member's initializer, since the scratch folder is known only
    // once the base is set up.
    oak.file = Url("oak.txp").c_str();
    oak.physicsObject = std::make_unique<EPhysicsObject>();
    oak.physicsObject->enabled = true;
    car.file = Url("car.txp").c_str();
    // The names are the terrain entries the dialog offers for plain objects; a test with "Marsh"
    // relies on that name being absent.
    dialog = std::make_unique<ProtoObjEditor>(std::vector<BLString>{"Grass", "Sand", "Water"});
  }
  void TearDown() override {
    dialog.reset();
    RunningEditorTest::TearDown();
  }
  // Url and Host name the same file, once as the editor addresses it and once as a path for the
  // standard library.
  std::string Url(const std::string& name) const { return "local:" + folder + "/" + name; }
  std::string Host(const std::string& name) const { return folder + "/" + name; }
  template <class T>
  T* Get(const char* name) const {
    T* control = dynamic_cast<T*>(dialog->GetControl(name));
    // ASSERT can't be used in a function that returns a value, so a missing control is reported
    // here and null goes back to the caller.
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool Click(const char* name) {
    // Sends the event only. A check box must be given its new state beforehand, as the dialog
    // reads the box when the event arrives.
    return dialog->OnEvent(XEvent(editor_event::kClicked, dialog->GetControl(name), 0, 0));
  }
  void AddAnimation(EPrototype& p, const char* name, int mode, float speed) {
    auto info = std::make_unique<EAnimationInfo>();
    info->name = name;
    info->mode = mode;
    info->speed = speed;
    // The map's key and the record's own name must be the same text; a name already in the map
    // keeps its old record.
    p.animations.emplace(BLString(name), std::move(info));
  }
  void ChooseAnimation(const char* name) {
    auto* list = Get<XListbox>("Animations");
    list->SetSelected(list->FindItem(BLString(name)));
    // Setting the selection alone doesn't reach the dialog in these tests, so the change event is
    // sent along.
    dialog->OnEvent(XEvent(editor_event::kChanged, list, list->GetSelected(), 0));
  }
  std::string SpeedText() { return Get<XLabel>("Speed")->GetCaption().GetText(); }
  static std::string ReadFile(const std::string& path) { return test_support::ReadFile(path); }

  EPrototype oak{0, "Trees", "oak", "local:oak.txp"};
  EVehiclePrototype car{"Cars", "car", "local:car.txp"};
  std::unique_ptr<ProtoObjEditor> dialog;
};

TEST_F(ObjectEditor, APrototypeWithoutAnimationsShowsOnlyNoneChecked) {
  dialog->SetPrototype(&oak);
  auto* list = Get<XListbox>("Animations");
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_STREQ(list->GetItemAt(0)->text.GetText(), "none");
  EXPECT_EQ(list->GetSelected(), list->FindItem(BLString("none")));
  // "none" is the selected entry and also the prototype's default animation, so the box is
  // checked.
  EXPECT_TRUE(Get<XCheckbox>("DefaultAnim")->IsChecked());
  for (const char* name : {"Mode", "Speed", "SP-", "SP+"})
    EXPECT_FALSE(dialog->GetControl(name)->IsActive()) << name;
  // Nothing has been changed yet, so there is nothing to take back.
  EXPECT_FALSE(Get<XButton>("Cancel")->IsActive());
  EXPECT_FALSE(Get<XCheckbox>("Lit")->IsActive());
  EXPECT_STREQ(Get<XLabel>("FileLabel")->GetCaption().GetText(), oak.file.GetText());
  EXPECT_FALSE(dialog->GetControl("BridgeEditor")->GetVisibleFlag());
  for (int i = 0; i < ProtoObjEditor::kStateBoxes; ++i) {
    ASSERT_NE(dialog->GetStateBox(i), nullptr) << i;
    EXPECT_FALSE(dialog->GetStateBox(i)->GetVisibleFlag());
  }
  // The radio buttons in their tables' order.
  ASSERT_NE(dialog->GetCullButton(2), nullptr);
  EXPECT_STREQ(dialog->GetCullButton(0)->GetCaption().GetText(), "none");
  EXPECT_STREQ(dialog->GetCullButton(2)->GetCaption().GetText(), "front");
  // The button's index is not the stored value: the default shadowCull of 0 belongs to button 1,
  // and button 2 stores 1.
  EXPECT_TRUE(dialog->GetCullButton(1)->IsChecked());
  ASSERT_NE(dialog->GetPlacementButton(6), nullptr);
  EXPECT_STREQ(dialog->GetPlacementButton(5)->GetCaption().GetText(), "Use physics");
  EXPECT_TRUE(dialog->GetPlacementButton(5)->IsActive());
  EXPECT_TRUE(dialog->GetPlacementButton(3)->IsChecked());
  EXPECT_FALSE(dialog->GetPlacementButton(6)->IsChecked());
  EXPECT_TRUE(Get<XCheckbox>("EnablePhysics")->IsChecked());
  // A bridge shows its editor's button.
  EPrototype bridge{0, "bridges", "bridge", Url("bridge.txp").c_str()};
  dialog->SetPrototype(&bridge);
  // The group is written "bridges" in lower case here, and the button appears all the same.
  EXPECT_TRUE(dialog->GetControl("BridgeEditor")->GetVisibleFlag());
  // The dialog must let go of the local prototype before it is destroyed.
  dialog->SetPrototype(nullptr);
}

TEST_F(ObjectEditor, TheSpeedStepsInTenthsBetweenAFifthAndTwo) {
  AddAnimation(oak, "sway", 1, 1.0f);
  // In other case than the animation's name, yet the box below is checked, so the comparison
  // ignores case.
  oak.defaultAnimation = "SWAY";
  dialog->SetPrototype(&oak);
  EXPECT_TRUE(Get<XCheckbox>("DefaultAnim")->IsChecked());
  EXPECT_TRUE(dialog->GetControl("SP+")->IsActive());
  EXPECT_EQ(SpeedText(), "1.0");
  // Ten steps of a tenth lead from 1.0 to 2.0, and the eleventh click below changes nothing.
  for (int i = 0; i < 10; ++i) Click("SP+");
  EXPECT_EQ(SpeedText(), "2.0");
  Click("SP+");
  EXPECT_EQ(SpeedText(), "2.0");
  for (int i = 0; i < 19; ++i) {
    // A held button sends repeats, which step the speed as clicks do: 2.0 less nineteen tenths is
    // 0.1.
    dialog->OnEvent(XEvent(editor_event::kRepeat, dialog->GetControl("SP-"), 0, 0));
  }
  EXPECT_EQ(SpeedText(), "0.1");
  // Compared with a tolerance, because repeated steps of a tenth are not exact in floating point.
  EXPECT_NEAR(oak.GetAnimationSpeed("sway"), 0.1f, 1e-5f);
  EXPECT_TRUE(Get<XButton>("Cancel")->IsActive());
  // "none" takes the speed buttons away.
  ChooseAnimation("none");
  EXPECT_FALSE(dialog->GetControl("SP+")->IsActive());
  EXPECT_FALSE(Get<XCheckbox>("DefaultAnim")->IsChecked());
}

TEST_F(ObjectEditor, TheCloseBoxTakesTheSwitchesBackWithoutWritingAndCancelWrites) {
  AddAnimation(oak, "sway", 1, 1.0f);
  // The file must exist beforehand, or the first round would have nothing to compare with.
  ASSERT_TRUE(oak.Save());
  const std::string before = ReadFile(Host("oak.txp"));
  const auto stamp = std::filesystem::last_write_time(Host("oak.txp"));
  // The first round leaves by the close box, the second by Cancel. The second can repeat the same
  // changes because the first has put every switch back.
  for (int round = 0; round < 2; ++round) {
    dialog->SetPrototype(&oak);
    dialog->Show();
    auto* shadow = Get<XCheckbox>("Shadow");
    shadow->SetChecked(false);
    Click("Shadow");
    auto* physics = Get<XCheckbox>("EnablePhysics");
    physics->SetChecked(false);
    Click("EnablePhysics");
    // The old button is cleared by hand before the group selects the new one; the dialog then
    // hears of it through the group's click event, not the button's.
    dialog->GetCullButton(1)->SetChecked(false);
    dialog->GetCullMode()->Select(dialog->GetCullButton(2));
    dialog->OnEvent(XEvent(editor_event::kClicked, dialog->GetCullMode(), 0, 0));
    ChooseAnimation("sway");
    // "sway" is selected but not yet the default, so this click makes it the default.
    Click("DefaultAnim");
    Click("SP+");
    EXPECT_FALSE(oak.castShadow);
    EXPECT_FALSE(oak.physicsObject->enabled);
    EXPECT_EQ(oak.shadowCull, 1);
    EXPECT_STREQ(oak.defaultAnimation.GetText(), "sway");
    if (round == 0) {
      dialog->OnEvent(XEvent(editor_event::kHideClicked, dialog->GetWindow(), 0, 0));
      // The time is compared as well as the text, since writing the same content again would leave
      // the text equal.
      EXPECT_EQ(std::filesystem::last_write_time(Host("oak.txp")), stamp);
      EXPECT_EQ(ReadFile(Host("oak.txp")), before);
    } else {
      // With the file gone, its presence after Cancel proves that Cancel wrote it.
      std::filesystem::remove(Host("oak.txp"));
      Click("Cancel");
      EXPECT_TRUE(std::filesystem::exists(Host("oak.txp")));
    }
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(oak.castShadow);
    EXPECT_TRUE(oak.physicsObject->enabled);
    EXPECT_EQ(oak.shadowCull, 0);
    EXPECT_STREQ(oak.defaultAnimation.GetText(), "none");
    EXPECT_FLOAT_EQ(oak.GetAnimationSpeed("sway"), 1.0f);
  }
}

TEST_F(ObjectEditor, AVehicleOfAClassOutsideTheListShowsCarAndOkKeepsIt) {
  // 13 has a name but no entry to select, and 42 has neither, so the list falls back to "Car" for
  // both. Ok must not store that fallback: the number changes only when an entry is chosen.
  for (int terrainClass : {13, 42}) {
    car.terrainClass = terrainClass;
    dialog->SetPrototype(&car);
    auto* list = Get<XDropList>("TerrainClass");
    EXPECT_TRUE(list->GetVisibleFlag());
    EXPECT_FALSE(dialog->GetControl("TerrainPropertyNormal")->GetVisibleFlag());
    ASSERT_GE(list->GetSelected(), 0);
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "Car");
    Click("Ok");
    EXPECT_EQ(car.terrainClass, terrainClass);
  }
  // A chosen entry is written.
  dialog->SetPrototype(&car);
  auto* list = Get<XDropList>("TerrainClass");
  list->SetSelected(list->FindItem(BLString("Boat")));
  // The change event marks the entry as chosen, which is what lets Ok write it.
  dialog->OnEvent(XEvent(editor_event::kChanged, list, list->GetSelected(), 0));
  Click("Ok");
  EXPECT_EQ(car.terrainClass, 5);
  const struct {
    int number;
    const char* name;
  } table[] = {{1, "Car"}, {10, "Squad"}, {13, "Animal"}, {0, "none"}, {11, "none"}, {-3, "none"}};
  // 0, 11 and -3 have no class and give "none" rather than an empty or null text.
  for (const auto& row : table)
    EXPECT_STREQ(ProtoObjEditor::TerrainClassName(row.number), row.name);
  EXPECT_EQ(ProtoObjEditor::TerrainClassFromName("squad"), 10);
  // The two directions are not symmetric: 13 gives "Animal", but "Animal" gives 0, the result for
  // a name that can't be chosen.
  EXPECT_EQ(ProtoObjEditor::TerrainClassFromName("Animal"), 0);
}

TEST_F(ObjectEditor, AnObjectsUnknownTerrainNameStaysUnlessAnEntryIsChosen) {
  // "Marsh" is not among the dialog's three names, so the list shows its first entry, "Grass",
  // while the prototype keeps its own text.
  oak.terrainNames[0] = "Marsh";
  oak.terrainNames[1] = "Sand";
  dialog->SetPrototype(&oak);
  auto* normal = Get<XDropList>("TerrainPropertyNormal");
  auto* half = Get<XDropList>("TerrainPropertyHalfBurned");
  EXPECT_EQ(normal->GetItemCount(), 3);
  EXPECT_STREQ(normal->GetItemText(normal->GetSelected()), "Grass");
  EXPECT_STREQ(half->GetItemText(half->GetSelected()), "Sand");
  Click("Ok");
  EXPECT_STREQ(oak.terrainNames[0].GetText(), "Marsh");
}

TEST_F(ObjectEditor, TheEditingNotesRoundTripTheSixBoxesAndKeepTheOtherBits) {
  // Box 1: bit 16 (state 1); box 2: bit 1 (state 2); box 3: both (state 3);
  // bit 8 and bit 30 are nobody's.
  oak.editingNotes = (1u << 16) | (1u << 1) | (1u << 2) | (1u << 18) | (1u << 8) | (1u << 30);
  // Each box joins two bits, counting boxes from 0: bit 16 + i adds 1 to the state and bit i adds
  // 2. Box 2 has bits 2 and 18, so its state is 1 + 2 = 3.
  dialog->SetPrototype(&oak);
  EXPECT_EQ(dialog->GetStateBox(0)->GetState(), 1);
  EXPECT_EQ(dialog->GetStateBox(1)->GetState(), 2);
  EXPECT_EQ(dialog->GetStateBox(2)->GetState(), 3);
  EXPECT_EQ(dialog->GetStateBox(3)->GetState(), 0);
  // State 2 on box 3 sets bit 3 alone, and state 0 on box 2 clears bits 2 and 18.
  dialog->GetStateBox(3)->SetState(2);
  dialog->GetStateBox(2)->SetState(0);
  Click("Ok");
  // Bits 8 and 30 belong to no box and must survive, so Ok has to merge the boxes into the old
  // value instead of building a new one.
  EXPECT_EQ(oak.editingNotes, (1u << 16) | (1u << 1) | (1u << 3) | (1u << 8) | (1u << 30));
}

TEST_F(ObjectEditor, TheRequestersAskForModelsOrAParticleEffectByName) {
  editor_test::FakeToolkitDialogs dialogs;
  oak.modelName = "mod:Models/oak.o3o";
  dialog->SetPrototype(&oak);
  Click("HBBrowse");
  ASSERT_EQ(dialogs.requester.opened.size(), 1u);
  EXPECT_EQ(dialogs.requester.opened[0].title, "Select model");
  EXPECT_EQ(dialogs.requester.opened[0].extension, ".o3o");
  EXPECT_EQ(dialogs.requester.opened[0].flags, 17);
  // For models the requester starts in the folder of the present model, without the file name.
  EXPECT_EQ(dialogs.requester.preset, "mod:Models/");
  dialogs.requester.chosen = "mod:Models/oak_hb.o3o";
  // The event doesn't say which field it is for; the name goes to the field whose browse button
  // was clicked last.
  EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kFileChosen, nullptr, 0, 0)));
  EXPECT_STREQ(Get<XEditbox>("HBModelFile")->GetCaption().GetText(), "mod:Models/oak_hb.o3o");
  // Choosing this file fills its own field and does not count as a change of the main model.
  EXPECT_FALSE(dialog->IsModelChanged());

  EPrototype fire{0, "Particles", "fire", Url("fire.txp").c_str()};
  fire.particle = true;
  fire.modelName = "smoke";
  dialog->SetPrototype(&fire);
  Click("Browse");
  ASSERT_EQ(dialogs.requester.opened.size(), 2u);
  EXPECT_EQ(dialogs.requester.opened[1].title, "Select particle effect");
  EXPECT_EQ(dialogs.requester.opened[1].extension, ".xml");
  EXPECT_EQ(dialogs.requester.opened[1].flags, 33);
  // An effect is stored by its bare name, so "smoke" is turned into a full path for the requester.
  EXPECT_EQ(dialogs.requester.preset, "mod:Emitters/smoke.xml");
  dialogs.requester.chosen = "mod:Emitters/fx/fire01.xml";
  EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kFileChosen, nullptr, 0, 0)));
  // The way back drops folder and extension: "mod:Emitters/fx/fire01.xml" becomes "fire01".
  EXPECT_STREQ(Get<XEditbox>("ModelFile")->GetCaption().GetText(), "fire01");
  EXPECT_TRUE(dialog->IsModelChanged());
  // The burned models of an effect ask nothing.
  Click("FBBrowse");
  // Still the two requesters from before.
  EXPECT_EQ(dialogs.requester.opened.size(), 2u);
  // The dialog must release the local prototype before the test returns.
  dialog->SetPrototype(nullptr);
}

TEST_F(ObjectEditor, ARenameNoticeGoesToTheBrowserOnlyForAnotherName) {
  XWindow* browser = FindEditorWindow("Prototypes");
  ASSERT_NE(browser, nullptr);
  // Kept so that the window can get its real handler back; the recorder is local and must not stay
  // behind as the handler.
  XEventHandler* own = browser->GetEventHandler();
  Recorder recorder;
  browser->SetEventHandler(&recorder);
  dialog->SetPrototype(&oak);
  // A change of case is stored in the prototype but sends no notice.
  Get<XEditbox>("Name")->SetCaption("OAK");
  Click("Ok");
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_STREQ(oak.name.GetText(), "OAK");
  dialog->SetPrototype(&oak);
  Get<XEditbox>("Name")->SetCaption("birch");
  Click("Ok");
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0].type, editor_event::kChanged);
  EXPECT_EQ(recorder.events[0].sender, nullptr);
  EXPECT_EQ(recorder.events[0].a.Pointer(), &oak);
  // The notice carries the prototype and the dialog as its source, and has no sender.
  EXPECT_EQ(recorder.events[0].b.Pointer(), dialog.get());
  browser->SetEventHandler(own);
}

TEST_F(ObjectEditor, AFailedSaveSaysSoAndLeavesTheOldFileAsItWas) {
  ASSERT_TRUE(oak.Save());
  const std::string before = ReadFile(Host("oak.txp"));
  // The temporary file's place is taken.
  std::filesystem::create_directory(Host("oak.txp.tmp"));
  dialog->SetPrototype(&oak);
  dialog->Show();
  Get<XEditbox>("Name")->SetCaption("renamed");
  Click("Ok");
  // A failed save neither keeps the dialog open nor takes the new name back; the console line is
  // what tells of it.
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_STREQ(oak.name.GetText(), "renamed");
  EXPECT_NE(std::find(console.lines.begin(), console.lines.end(),
                      "?ProtoObjEditor: Could not save Prototype in Ok."),
            console.lines.end());
  EXPECT_EQ(ReadFile(Host("oak.txp")), before);
  dialog->SetPrototype(&oak);
  // Cancel writes the file as well, so it meets the same obstacle and reports it with its own
  // text.
  Click("Cancel");
  EXPECT_NE(std::find(console.lines.begin(), console.lines.end(),
                      "?ProtoObjEditor: Could not save Prototype in Cancel."),
            console.lines.end());
  EXPECT_EQ(ReadFile(Host("oak.txp")), before);
}

TEST_F(ObjectEditor, ANewModelLetsTheObjectsOfThePrototypePlayOnWhatItStillHas) {
  files->files["mod:Models/person.o3o"] = ostra_test::ReadBuiltModel("person.o3o");
  // Stops the test here if the model could not be read, rather than at a later and less clear
  // check.
  ASSERT_FALSE(files->files["mod:Models/person.o3o"].empty());
  AddAnimation(oak, "walk", 1, 1.0f);
  AddAnimation(oak, "sway", 1, 1.0f);
  EPrototype pine{0, "Trees", "pine", Url("pine.txp").c_str()};
  AddAnimation(pine, "walk", 1, 1.0f);
  auto place = [this](EPrototype& prototype, const char* playing) {
    // The scene takes the object over. The starting animation is set first and the notes cleared
    // afterwards, so calls holds just what the dialog causes.
    auto* object = new PlayingObject(&prototype);
    scene->AddActor(object, false);
    object->SetAnimation(BLString(playing), false, false);
    object->calls.clear();
    return object;
  };
  PlayingObject* walking = place(oak, "walk");
  PlayingObject* swaying = place(oak, "sway");
  // It plays nothing and yet gets the stopping call, since every object of the prototype is
  // stopped, whatever it was playing.
  PlayingObject* still = place(oak, "none");
  PlayingObject* other = place(pine, "walk");

  editor_test::FakeToolkitDialogs dialogs;
  dialog->SetPrototype(&oak);
  Click("Browse");
  dialogs.requester.chosen = "mod:Models/person.o3o";
  ASSERT_TRUE(dialog->OnEvent(XEvent(editor_event::kFileChosen, nullptr, 0, 0)));
  // Choosing the file only fills the field; the animations are replaced and the objects restarted
  // on Ok.
  Click("Ok");
  // The new model's sequences are the prototype's animations now.
  EXPECT_EQ(oak.modelName, BLString("mod:Models/person.o3o"));
  EXPECT_EQ(oak.animations.count(BLString("walk")), 1u);
  EXPECT_EQ(oak.animations.count(BLString("sway")), 0u);
  // Stopped, then played again where the animation is still there.
  EXPECT_EQ(walking->calls, (std::vector<std::string>{"none once", "walk once"}));
  // The very record in the prototype's map now is wanted, as an object left with a pointer to a
  // replaced record would point at freed memory.
  EXPECT_EQ(walking->GetCurrentAnimation(), oak.animations.at(BLString("walk")).get());
  EXPECT_EQ(swaying->calls, (std::vector<std::string>{"none once"}));
  EXPECT_EQ(swaying->GetCurrentAnimation(), nullptr);
  EXPECT_EQ(still->calls, (std::vector<std::string>{"none once"}));
  // An object of another prototype is left alone, though its animation has the same name.
  EXPECT_TRUE(other->calls.empty());
  EXPECT_FALSE(dialog->IsModelChanged());

  // Without a new model Ok leaves the objects alone.
  dialog->SetPrototype(&oak);
  // Emptied so that the check after Ok sees new calls only.
  walking->calls.clear();
  Click("Ok");
  EXPECT_TRUE(walking->calls.empty());
  // An object in the scene refers to the local pine, so the scene is cleared before pine goes.
  scene->Clear();
}

TEST_F(ObjectEditor, TheEditorHoldsItsPrototypeUntilAnotherIsLoaded) {
  // Compared with the count before loading, so the test doesn't depend on what a fresh prototype's
  // count is.
  const int references = oak.GetRefCount();
  dialog->SetPrototype(&oak);
  EXPECT_EQ(oak.GetRefCount(), references + 1);
  dialog->SetPrototype(nullptr);
  EXPECT_EQ(oak.GetRefCount(), references);
}

}  // namespace

TEST_F(ObjectEditor, TheCommandAndTraitsButtonsOpenTheDialogsOwnEditorsOnItsPrototype) {
  // Both belong to the object editor and exist, hidden, before a prototype is loaded; the buttons
  // open them on the prototype loaded then.
  ProtoCmdEditor* commands = dialog->GetCommandDialog();
  ProtoTraitsEditor* traits = dialog->GetTraitsDialog();
  ASSERT_NE(commands, nullptr);
  ASSERT_NE(traits, nullptr);
  EXPECT_FALSE(commands->IsVisible());
  EXPECT_FALSE(traits->IsVisible());
  dialog->SetPrototype(&car);
  EXPECT_TRUE(Click("CommandEditor"));
  EXPECT_TRUE(commands->IsVisible());
  EXPECT_EQ(commands->GetPrototype(), &car);
  // The command editor is closed by its own Ok, so the click goes to it and not to the object
  // editor.
  EXPECT_TRUE(commands->OnEvent(XEvent(editor_event::kClicked, commands->GetControl("Ok"), 0, 0)));
  EXPECT_TRUE(Click("TraitsEditor"));
  EXPECT_TRUE(traits->IsVisible());
  EXPECT_EQ(traits->GetPrototype(), &car);
}
