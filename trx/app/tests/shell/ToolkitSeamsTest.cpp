// What the program wires to the editor toolkit: the game's screens hide it
// while they run, and the scripts' dialogs and mouse are the toolkit's.
#include <gtest/gtest.h>

#include <vector>

#include "GameSubsystems.h"
#include "GameToolkitSeams.h"
#include "Scripting/system/SDialog.h"
#include "Scripting/system/ScriptInputSource.h"
#include "xgui_test/StartupFixture.h"

namespace {

// Runs the toolkit from a started-up test fixture and checks both directions of the wiring: game
// screens switching the toolkit off and on, and script calls reaching toolkit controls and input.
// The script seams are installed after the base start-up and removed before the base tear-down, so
// they exist only while the toolkit does.
class ToolkitSeams : public xgui_test::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    InstallToolkitScriptSeams();
  }
  void TearDown() override {
    RemoveToolkitScriptSeams();
    StartupTest::TearDown();
  }
};

// Keeps each event's kind and sender at the same index of two parallel vectors, so the last
// entries of both describe one event.
class RecordingScriptHandler : public ScriptDialogEventHandler {
 public:
  bool OnEvent(int kind, XControl* sender, bool fromDesktop) override {
    kinds.push_back(kind);
    senders.push_back(sender);
    EXPECT_FALSE(fromDesktop);
    return false;
  }
  std::vector<int> kinds;
  std::vector<XControl*> senders;
};

TEST_F(ToolkitSeams, TheGameScreensHideTheToolkitWhileTheyRun) {
  ASSERT_EQ(InputManager::GetInstance()->GetMode(), 1);
  // This one call takes the input mode from 1 to 0, deactivates the menu and hides the desktop;
  // CloseScreens must bring back the menu and mode 1.
  CTrxGuiManager::Get()->RegisterElementClasses();
  EXPECT_FALSE(Menu()->IsActive());
  EXPECT_FALSE(desktop->GetVisibleFlag());
  EXPECT_EQ(InputManager::GetInstance()->GetMode(), 0);
  CTrxGuiManager::Get()->CloseScreens();
  EXPECT_TRUE(Menu()->IsActive());
  EXPECT_EQ(InputManager::GetInstance()->GetMode(), 1);
}

TEST_F(ToolkitSeams, ScriptDialogsAreToolkitDialogs) {
  const std::string url = WriteDialog(
      "script.xml",
      "<dialog w=\"200\" h=\"100\"><button name=\"Go\" caption=\"Go\" active=\"1\" w=\"60\" "
      "h=\"20\"/><checkbox name=\"Check\" active=\"1\" y=\"30\"/><listbox name=\"List\" "
      "active=\"1\" x=\"100\" w=\"80\" h=\"60\"/></dialog>");
  ScriptDialogToolkit* toolkit = ScriptDialogToolkit::Get();
  ASSERT_NE(toolkit, nullptr);
  RecordingScriptHandler handler;
  ScriptToolkitDialog* dialog = toolkit->CreateDialog(url.c_str(), "Script", &handler, 3, -1, -1);
  ASSERT_NE(dialog, nullptr);
  XControl* go = dialog->FindControl("Go");
  ASSERT_NE(go, nullptr);
  dialog->SetCaption(go, "Run");
  EXPECT_STREQ(dialog->GetCaption(go), "Run");
  XControl* check = dialog->FindControl("Check");
  dialog->SetChecked(check, true);
  EXPECT_TRUE(dialog->IsChecked(check));
  XControl* list = dialog->FindControl("List");
  // The value AddItem returns is the handle that SelectItem and GetItemText take.
  const int item = dialog->AddItem(list, "first");
  dialog->SelectItem(list, item);
  EXPECT_EQ(dialog->GetSelectedItem(list), item);
  EXPECT_STREQ(dialog->GetItemText(list, item), "first");
  // A control of another dialog (or none) is ignored.
  EXPECT_EQ(dialog->GetCaption(desktop), nullptr);
  // The button does belong to this dialog, but it is no list, so the result is -1 instead of an
  // item.
  EXPECT_EQ(dialog->AddItem(go, "x"), -1);
  dialog->Show(true);
  Click(go);
  // Stops the test here if no event came, since back() on an empty vector is undefined.
  ASSERT_FALSE(handler.kinds.empty());
  EXPECT_EQ(handler.kinds.back(), XN_CLICKED);
  EXPECT_EQ(handler.senders.back(), go);
  // The test owns the dialog and deletes it while the handler, a local, is still alive.
  delete dialog;
}

TEST_F(ToolkitSeams, ScriptsReadTheToolkitsMouse) {
  const ScriptInputSource* source = ScriptInputSource::Get();
  ASSERT_NE(source, nullptr);
  Frame(123, 45, false);
  EXPECT_EQ(source->GetMouseX(), 123);
  EXPECT_EQ(source->GetMouseY(), 45);
  // Set with no further Frame call, so the source must read the button's current state.
  input.buttons[0] = true;
  EXPECT_TRUE(source->IsButtonDown(0));
  float x = 0, y = 0, z = 0;
  EXPECT_FALSE(source->GetFloorPoint(&x, &y, &z));
  // TearDown calls this again, so a second removal has to be harmless.
  RemoveToolkitScriptSeams();
  EXPECT_EQ(ScriptInputSource::Get(), nullptr);
  EXPECT_EQ(ScriptDialogToolkit::Get(), nullptr);
}

}  // namespace
