// The prototype command editor on a prototype with placed objects: adding
// (also a name no command has), a duplicate in other case, moving at the
// ends, Cancel taking every change back in order, and handing the list to
// the prototype's objects in the scene.
#include "editor/browser/ProtoCmdEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/commands/ECommandManager.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor_test/EditorTest.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// Opens the command editor on a prototype owned by the fixture. The dialog works directly on the
// prototype's command list, so a change shows in truck.commands before Ok is clicked, and Cancel
// has to restore the list. Tests therefore look at two places: Assigned reads the dialog's list
// box, Names the prototype's own list.
class CommandEditor : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    truck.commands = {BLString("Go"), BLString("Extinguish"), BLString("Unload")};
    dialog = std::make_unique<ProtoCmdEditor>();
  }
  void TearDown() override {
    // The dialog is destroyed before the base takes down what it was built on, the reverse of
    // SetUp.
    dialog.reset();
    EditorTest::TearDown();
  }
  XListbox* List(const char* name) const {
    // Null both for a missing control and for one that is not a list box.
    return dynamic_cast<XListbox*>(dialog->GetControl(name));
  }
  bool Click(const char* name) {
    // The result tells whether the dialog took the event, not whether the list changed: Up on the
    // first entry returns true as well.
    return dialog->OnEvent(XEvent(editor_event::kClicked, dialog->GetControl(name), 0, 0));
  }
  void Select(const char* list, const char* text) {
    XListbox* box = List(list);
    ASSERT_NE(box, nullptr);
    // The selection is set without a change event, since the dialog reads it when a button is
    // clicked. The search ignores case, so "go" finds "Go".
    box->SetSelected(box->FindItem(BLString(text)));
  }
  std::vector<std::string> Names(const std::vector<BLString>& names) const {
    std::vector<std::string> out;
    for (const BLString& n : names) out.emplace_back(n.GetText());
    return out;
  }
  std::vector<std::string> Assigned() const {
    std::vector<std::string> out;
    const XListbox* list = List("AssignedList");
    // A missing list box gives an empty result, which then fails the caller's comparison instead
    // of crashing.
    for (int row = 0; list != nullptr && row < list->GetItemCount(); ++row)
      out.emplace_back(list->GetItemAt(row)->text.GetText());
    return out;
  }
  std::string SelectedAssigned() const {
    const XListbox* list = List("AssignedList");
    const XListbox::Item* item = list->GetItem(list->GetSelected());
    // No selection gives an empty string.
    return item != nullptr ? item->text.GetText() : "";
  }
  EGenericObject* Place(EPrototype& prototype, const char* name) {
    auto* object = new EGenericObject(ACTOR_OBJECT, &prototype);
    object->SetName(name);
    // The object is handed to the scene and not deleted by the test. It refers to its prototype,
    // so a test with a prototype of its own must clear the scene before that goes out of scope.
    scene->AddActor(object, false);
    return object;
  }
  // The names of the object's own commands in list order, looked up from the commands it holds.
  static std::vector<std::string> CommandsOf(const EGenericObject& object) {
    std::vector<std::string> out;
    for (auto* node = object.GetCommands().GetHead(); node != nullptr; node = node->GetNext())
      out.emplace_back(EGenericObject::GetCommandName(node->GetValue().command));
    return out;
  }

  EPrototype truck{3, "Vehicles", "truck", "local:truck.txp"};
  std::unique_ptr<ProtoCmdEditor> dialog;
};

TEST_F(CommandEditor, OpenListsTheManagersCommandsAndThePrototypesInOrder) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_STREQ(window->GetCaption().GetText(), "Command Editor");
  dialog->Open(&truck);
  EXPECT_TRUE(dialog->IsVisible());
  const XListbox* commands = List("CommandList");
  ASSERT_NE(commands, nullptr);
  const auto& registry = GetCommandRegistry()->GetCommands();
  int row = 0;
  // Walks the registry and the list box side by side, so the rows must have the registry's order,
  // and each row's key must lead back to the same command.
  for (auto* node = registry.GetFirst(); node != nullptr; node = registry.GetNext(node), ++row) {
    ASSERT_LT(row, commands->GetItemCount());
    EXPECT_EQ(commands->GetItemAt(row)->text, node->GetKey());
    EXPECT_EQ(dialog->GetListedCommand(commands->GetKeyAt(row)), node->GetValue());
  }
  EXPECT_EQ(row, commands->GetItemCount());
  // An empty registry would pass the loop without a single comparison.
  EXPECT_GE(row, 1);
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"Go", "Extinguish", "Unload"}));
  EXPECT_TRUE(Click("Ok"));
  EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(CommandEditor, AddingANameTheListHoldsInOtherCaseChangesNothing) {
  // Starts without "Go", so that the first Add has something to add.
  truck.commands = {BLString("Unload")};
  dialog->Open(&truck);
  Select("CommandList", "Go");
  EXPECT_TRUE(Click("Add"));
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"Unload", "Go"}));
  auto* box = dynamic_cast<XEditbox*>(dialog->GetControl("NewCommand"));
  ASSERT_NE(box, nullptr);
  // "gO" differs from the "Go" just added by case alone, so it counts as a duplicate.
  box->SetCaption("gO");
  EXPECT_TRUE(Click("AssignNew"));
  EXPECT_EQ(Names(truck.commands), (std::vector<std::string>{"Unload", "Go"}));
  // A name no command has stays; the box keeps its text.
  box->SetCaption("Dive");
  EXPECT_TRUE(Click("AssignNew"));
  EXPECT_EQ(Names(truck.commands), (std::vector<std::string>{"Unload", "Go", "Dive"}));
  EXPECT_STREQ(box->GetCaption().GetText(), "Dive");
  // Without a selection or a text nothing happens.
  box->SetCaption("");
  // -1 clears the selection. The buttons still take the click, but the list stays as it was.
  List("AssignedList")->SetSelected(-1);
  for (const char* button : {"AssignNew", "Remove", "Up", "Down"}) EXPECT_TRUE(Click(button));
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"Unload", "Go", "Dive"}));
}

TEST_F(CommandEditor, MovingKeepsTheSelectionAndStopsAtTheEnds) {
  dialog->Open(&truck);
  Select("AssignedList", "go");
  // "Go" is already first, so Up leaves order and selection alone.
  EXPECT_TRUE(Click("Up"));
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"Go", "Extinguish", "Unload"}));
  EXPECT_EQ(SelectedAssigned(), "Go");
  // The selection moves with the entry, so two clicks carry "Go" from first to last place:
  // Extinguish, Go, Unload and then Extinguish, Unload, Go. The third Down finds it at the end.
  EXPECT_TRUE(Click("Down"));
  EXPECT_TRUE(Click("Down"));
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"Extinguish", "Unload", "Go"}));
  EXPECT_EQ(SelectedAssigned(), "Go");
  EXPECT_TRUE(Click("Down"));
  EXPECT_EQ(Assigned(), (std::vector<std::string>{"Extinguish", "Unload", "Go"}));
  EXPECT_EQ(SelectedAssigned(), "Go");
}

TEST_F(CommandEditor, CancelPutsBackTheExactFormerOrder) {
  dialog->Open(&truck);
  Select("AssignedList", "Extinguish");
  // The steps in turn: removing leaves Go, Unload; adding "Go" is a duplicate and changes nothing;
  // "Dive" goes to the end; two moves up bring it to the front.
  Click("Remove");
  Select("CommandList", "Go");
  Click("Add");
  auto* box = dynamic_cast<XEditbox*>(dialog->GetControl("NewCommand"));
  box->SetCaption("Dive");
  Click("AssignNew");
  Select("AssignedList", "Dive");
  Click("Up");
  Click("Up");
  EXPECT_EQ(Names(truck.commands), (std::vector<std::string>{"Dive", "Go", "Unload"}));
  EXPECT_TRUE(Click("Cancel"));
  EXPECT_FALSE(dialog->IsVisible());
  // Adding "Extinguish" back at the end would not be enough: it has to return to the middle, and
  // "Dive" has to go.
  EXPECT_EQ(Names(truck.commands), (std::vector<std::string>{"Go", "Extinguish", "Unload"}));
}

TEST_F(CommandEditor, AssignToAllGivesThePrototypesObjectsItsListAlone) {
  EPrototype other{3, "Vehicles", "van", "local:van.txp"};
  EGenericObject* first = Place(truck, "truck1");
  EGenericObject* second = Place(truck, "truck2");
  EGenericObject* van = Place(other, "van1");
  // All three start with a command that is not in truck's list. The trucks must lose it, because
  // assigning replaces their commands, while the van must keep it.
  for (EGenericObject* object : {first, second, van}) object->AssignCommand("TestFindPath", true);
  truck.commands = {BLString("Go"), BLString("Dive")};
  dialog->Open(&truck);
  console.lines.clear();
  // This button does its work and still reports the event as not taken, unlike the others.
  EXPECT_FALSE(Click("assigntoall"));
  // The unknown name is told once per object and skipped.
  EXPECT_EQ(CommandsOf(*first), (std::vector<std::string>{"Go"}));
  EXPECT_EQ(CommandsOf(*second), (std::vector<std::string>{"Go"}));
  EXPECT_TRUE(first->GetCommands().GetHead()->GetValue().enabled);
  EXPECT_EQ(console.Count("?Tried to assign unknown command 'Dive' to object truck1"), 1);
  EXPECT_EQ(console.Count("?Tried to assign unknown command 'Dive' to object truck2"), 1);
  EXPECT_EQ(CommandsOf(*van), (std::vector<std::string>{"TestFindPath"}));
  // The unknown name is skipped for the objects but stays in the prototype's list.
  EXPECT_EQ(Names(truck.commands), (std::vector<std::string>{"Go", "Dive"}));

  // An empty list leaves the objects without commands.
  truck.commands.clear();
  // Opened again so that the dialog starts from the emptied list.
  dialog->Open(&truck);
  EXPECT_FALSE(Click("assigntoall"));
  EXPECT_TRUE(CommandsOf(*first).empty());
  EXPECT_TRUE(CommandsOf(*second).empty());
  // The van refers to the local prototype, so the objects must go before the test returns.
  scene->Clear();
}

TEST_F(CommandEditor, OnlyClicksOfItsOwnControlsAreTaken) {
  dialog->Open(&truck);
  // The right sender with the wrong event type, then the right type without a sender; neither may
  // close the dialog.
  EXPECT_FALSE(dialog->OnEvent(XEvent(editor_event::kChanged, dialog->GetControl("Ok"), 0, 0)));
  EXPECT_FALSE(dialog->OnEvent(XEvent(editor_event::kClicked, nullptr, 0, 0)));
  EXPECT_TRUE(dialog->IsVisible());
}

}  // namespace
