// Script objects' twins and the registry's frame, the processes' end
// dropping twins and dialogs.
#include "HostFixture.h"
#include "Scripting/callbacks/EScriptCallback.h"
#include "Scripting/host/ScriptTypedEntry.h"
#include "Scripting/system/SDialog.h"
#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "actions/commands/ECommandScriptHost.h"
#include "baselib_test/LogCapture.h"
#include "ostra71/math/OstVector.h"

namespace {

using host_test::HostTest;

// The game query returns this flag, so a test can start and stop "the game" between two updates of
// the registry.
bool g_gameRunning = false;
bool GameRunning() {
  return g_gameRunning;
}
// Constantly false, so twins of the editor kind get no OnThink from Update in these tests.
bool EditorRunning() {
  return false;
}

// Installs both activity queries for the length of a test and checks at its end that no system
// twin outlived its script. The registry decides from the queries which kinds of twins may think.
class CallbacksTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The flag is a global, so without this reset a test that set it to true would hand a running
    // game to the next one.
    g_gameRunning = false;
    EScriptCallbackRegistry::SetActivityQueries(&GameRunning, &EditorRunning);
  }
  void TearDown() override {
    EScriptCallbackRegistry::SetActivityQueries(nullptr, nullptr);
    HostTest::TearDown();
    // Looked at only after the base has torn down, because a killed script can keep a twin until
    // it is unloaded.
    EXPECT_TRUE(Registry().GetTwins(EScriptCallback::kSystem).empty());
  }
  static EScriptCallbackRegistry& Registry() { return *EScriptCallbackRegistry::GetInstance(); }
};

TEST_F(CallbacksTest, ASystemObjectThinksAlwaysAMissionTwinOnlyWhileAGameRuns) {
  // Only Menu makes a twin while the script loads. MissionLike is a plain struct, so its twin is
  // made by hand below. Note 1 comes from the system object and note 4 from the mission one.
  const int id =
      Start("menu",
            "object Menu : SystemScript { void OnThink() { HostNote(PROCESS_ID, 1); } };\n"
            "struct MissionLike { void OnThink() { HostNote(PROCESS_ID, 4); } };\n"
            "MissionLike mission;\n");
  ASSERT_NE(id, 0);
  ASSERT_EQ(Registry().GetTwins(EScriptCallback::kSystem).size(), 1u);
  // The twin reports the object's name with a prefix, so Menu is found as CLASS_Menu.
  EXPECT_EQ(Registry().GetTwins(EScriptCallback::kSystem)[0]->GetClassName(),
            BLString("CLASS_Menu"));

  // A twin belongs to the process that is current when it is constructed. The process is made
  // current for that one line and the previous one put back, whereas the orphan further down is
  // made without this step and so has no script.
  ScriptProcess* previous = Manager().SetCurrentProcess(Manager().FindProcess(id));
  EScriptCallback missionTwin(EScriptCallback::kMission, "MissionLike", "mission");
  Manager().SetCurrentProcess(previous);

  Registry().Update();  // the main menu
  // With no game running only the system twin thinks: note 1 is counted once and note 4 not at
  // all.
  EXPECT_EQ(host_test::CountNotes(id, 1), 1);
  EXPECT_EQ(host_test::CountNotes(id, 4), 0);
  g_gameRunning = true;
  Registry().Update();
  EXPECT_EQ(host_test::CountNotes(id, 1), 2);
  EXPECT_EQ(host_test::CountNotes(id, 4), 1);
  // A twin without a script is registered and calls nothing.
  EScriptCallback orphan(EScriptCallback::kMission, "MissionLike", "mission");
  // Two mission twins now name the same class and object, yet note 4 goes from 1 to 2 and not to
  // 3, since the orphan adds nothing.
  Registry().Update();
  EXPECT_EQ(host_test::CountNotes(id, 4), 2);
  Manager().KillProcess(id);
}

// Ending a script has two stages. KillProcess terminates it and drops one of its twins, and
// UnloadTerminated takes the script away together with the twin that was left.
TEST_F(CallbacksTest, AKilledScriptLosesOneTwinAtOnceAndTheOtherIsRefusedUntilItGoes) {
  test_support::LogCapture log;
  const int id =
      Start("pair",
            "object A : SystemScript { void OnThink() { HostNote(PROCESS_ID, 1); } };\n"
            "object B : SystemScript { void OnThink() { HostNote(PROCESS_ID, 2); } };\n");
  ASSERT_NE(id, 0);
  ASSERT_EQ(Registry().GetTwins(EScriptCallback::kSystem).size(), 2u);
  Registry().Update();
  // The notes are added up because the test leaves open which twin is dropped first. One update
  // with both present gives 2.
  EXPECT_EQ(host_test::CountNotes(id, 1) + host_test::CountNotes(id, 2), 2);
  Manager().KillProcess(id);
  ASSERT_EQ(Registry().GetTwins(EScriptCallback::kSystem).size(), 1u);
  // The twin that is left is still asked to think, but its call is refused with a log line, so the
  // sum stays at 2.
  Registry().Update();
  EXPECT_EQ(host_test::CountNotes(id, 1) + host_test::CountNotes(id, 2), 2);
  EXPECT_NE(log.Text().find("Function call on terminated script"), std::string::npos);
  Manager().UnloadTerminated();
  EXPECT_TRUE(Registry().GetTwins(EScriptCallback::kSystem).empty());
}

// A dialog that enters itself in the registry when made and leaves it when deleted. GetScript is
// what ties it to a process, and the deletions are counted in an int owned by the test, which can
// still be read when the dialog is gone.
class FakeDialog final : public SDialogBase {
 public:
  FakeDialog(ScriptObject* script, int* deleted) : m_script(script), m_deleted(deleted) {
    // Because the constructor registers the dialog, the test can drop the pointer that new returns
    // and leave the deletion to the registry.
    SDialogRegistry::GetInstance()->Add(this);
  }
  ~FakeDialog() override {
    ++*m_deleted;
    // Runs for a deletion by hand as well as for one forced by the process's end. Without it the
    // registry would keep a pointer to a dead dialog and delete it a second time.
    SDialogRegistry::GetInstance()->Remove(this);
  }
  ScriptObject* GetScript() const override { return m_script; }

 private:
  ScriptObject* m_script;
  int* m_deleted;
};

TEST_F(CallbacksTest, AScriptsDialogsGoWithItsProcessAndADeletedOneIsNotDeletedAgain) {
  const int id = Start("dialogs", "object D : SystemScript { };\n");
  const int other = Start("others", "object O : SystemScript { };\n");
  ASSERT_NE(id, 0);
  ScriptObject* script = Manager().FindScript(id);
  int deleted = 0;
  int otherDeleted = 0;
  // The other script's dialog is added between two of this script's, so the clean-up has to pass
  // over an entry in the middle of the list.
  new FakeDialog(script, &deleted);
  new FakeDialog(Manager().FindScript(other), &otherDeleted);
  new FakeDialog(script, &deleted);
  delete new FakeDialog(script, &deleted);
  EXPECT_EQ(deleted, 1);
  // Emptied so that the count below covers only the messages of this kill.
  m_console.lines.clear();
  Manager().KillProcess(id);
  // One dialog was deleted by hand and two were still registered for the script, which makes 3.
  // The message appears for those two alone, and the other script's dialog remains as the one
  // entry.
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(m_console.Count("unloaded script, force dialog delete"), 2);
  EXPECT_EQ(otherDeleted, 0);
  EXPECT_EQ(SDialogRegistry::GetInstance()->GetCount(), 1u);
  Manager().KillProcess(other);
  EXPECT_EQ(otherDeleted, 1);
  EXPECT_EQ(SDialogRegistry::GetInstance()->GetCount(), 0u);
}

}  // namespace

namespace {

// A toolkit whose dialogs count their deletions; the test raises events
// through the handler a dialog was made with.
class FakeToolkitDialog final : public ScriptToolkitDialog {
 public:
  explicit FakeToolkitDialog(int* deleted) : m_deleted(deleted) {}
  ~FakeToolkitDialog() override { ++*m_deleted; }
  void Show(bool) override {}
  XControl* FindControl(const char* name) override {
    // The address of a member serves as the control. The methods here ignore the control they are
    // given, so it only has to be non-null and the same at each call. Names other than "ok" give
    // null.
    return std::string(name) == "ok" ? reinterpret_cast<XControl*>(&m_ok) : nullptr;
  }
  void SetVisible(XControl*, bool) override {}
  void SetActive(XControl*, bool) override {}
  const char* GetCaption(XControl*) override { return "OK"; }
  void SetCaption(XControl*, const char*) override {}
  bool IsChecked(XControl*) override { return false; }
  void SetChecked(XControl*, bool) override {}
  int AddItem(XControl*, const char*) override { return 0; }
  void DeleteItem(XControl*, int) override {}
  void SelectItem(XControl*, int) override {}
  void ClearItems(XControl*) override {}
  void SetListFlags(XControl*, int) override {}
  int GetSelectedItem(XControl*) override { return 0; }
  const char* GetItemText(XControl*, int) override { return nullptr; }

 private:
  int* m_deleted;
  int m_ok = 0;
};

// Keeps a record of each dialog a script asks for. The three vectors grow together, so one index
// means the same dialog in all of them. The toolkit does not delete its dialogs, and after their
// process has ended the pointers in the vector must not be used.
class FakeToolkit final : public ScriptDialogToolkit {
 public:
  ScriptToolkitDialog* CreateDialog(const char* file, const char* title,
                                    ScriptDialogEventHandler* handler, int flags, int x,
                                    int y) override {
    // Written as file, title, flags and position, for example "base:/ui/b.xml|B|3|-1,-1".
    made.push_back(std::string(file) + "|" + title + "|" + std::to_string(flags) + "|" +
                   std::to_string(x) + "," + std::to_string(y));
    handlers.push_back(handler);
    dialogs.push_back(new FakeToolkitDialog(&deleted));
    return dialogs.back();
  }
  std::vector<std::string> made;
  std::vector<FakeToolkitDialog*> dialogs;
  std::vector<ScriptDialogEventHandler*> handlers;
  int deleted = 0;
};

TEST_F(CallbacksTest, DialogEventsComeBackInOrderAndTheDialogsGoWithTheirProcess) {
  FakeToolkit toolkit;
  // Must be set before Start, since the script's globals call LoadDialog while it loads.
  ScriptDialogToolkit::Set(&toolkit);
  const int id = Start("dialog_user",
                       "SDialog* first = LoadDialog(\"base:/ui/a.xml\");\n"
                       "SDialog* second = LoadDialog(\"base:/ui/b.xml\", \"B\");\n"
                       "void Poll() { SDialogEvent e; int n = 0;\n"
                       "  while (first->GetEvent(e)) HostNote(PROCESS_ID, 10 * ++n + e.id);\n"
                       "  HostNote(PROCESS_ID, e.sender == first->GetControl(\"ok\"));\n"
                       "  HostNote(PROCESS_ID, first->GetControl(\"none\") == 0);\n"
                       "  HostNote(PROCESS_ID, first->ListboxAddItem(\"none\", \"x\")); }\n");
  ASSERT_NE(id, 0);
  // Shows the defaults of LoadDialog: without a title the file name is used, and both calls arrive
  // with flags 3 and position -1,-1.
  ASSERT_EQ(toolkit.made, (std::vector<std::string>{"base:/ui/a.xml|base:/ui/a.xml|3|-1,-1",
                                                    "base:/ui/b.xml|B|3|-1,-1"}));
  XControl* ok = toolkit.dialogs[0]->FindControl("ok");
  ScriptObject* script = Manager().FindScript(id);
  // The handler returns false for each of the four events, queued or not, so only the script's
  // polling can tell them apart.
  EXPECT_FALSE(toolkit.handlers[0]->OnEvent(5, ok, true));   // the desktop's: ignored
  EXPECT_FALSE(toolkit.handlers[0]->OnEvent(7, ok, false));  // another kind: ignored
  EXPECT_FALSE(toolkit.handlers[0]->OnEvent(5, ok, false));
  EXPECT_FALSE(toolkit.handlers[0]->OnEvent(10, ok, false));
  script->CallMethod("Poll()");
  std::vector<int> values;
  // Each event is noted as ten times its position plus its id, so 11 and 22 are ids 1 and 2 in the
  // order raised. After the loop the event still holds its last sender (1), an unknown control is
  // null (1), and adding to a listbox that does not exist gives -1.
  for (const auto& note : host_test::Notes()) values.push_back(note.second);
  // Two events in order, then the queue is empty.
  EXPECT_EQ(values, (std::vector<int>{11, 22, 1, 1, -1}));

  const int before = toolkit.deleted;
  m_console.lines.clear();
  Manager().KillProcess(id);
  EXPECT_EQ(toolkit.deleted - before, 2);
  EXPECT_EQ(m_console.Count("unloaded script, force dialog delete"), 2);
  // The toolkit is a local of this test, so the global pointer to it has to be cleared before it
  // goes out of scope.
  ScriptDialogToolkit::Set(nullptr);
}

}  // namespace

namespace {

// The compared text holds a quote, brackets and semicolons that would end the argument list if it
// were pasted into a call. StrCompare giving 0 shows that it arrived whole, as a value.
constexpr const char* kTypedScript = R"SCRIPT(struct Handler {
  int OnAction(const char* text, Actor actor) {
    HostNote(PROCESS_ID, StrCompare(text, "a\"); b(); (\"") == 0);
    HostNote(PROCESS_ID, actor.HasName("PROBE"));
    return 7;
  }
};
Handler handler;
float Scale(float v) { return v * 2; }
)SCRIPT";

TEST_F(CallbacksTest, TypedEntryPointsPassTextAndWrappedHostPointersAsValues) {
  const int id = Start("typed", kTypedScript);
  ASSERT_NE(id, 0);
  ScriptObject* script = Manager().FindScript(id);
  // The first template argument is the return type and the rest are the parameters. An EActor
  // pointer on the host side reaches the script's method as an Actor.
  ScriptTypedEntry<int, const char*, EActor*> action;
  ASSERT_TRUE(action.Bind(script, "Handler", "handler", "OnAction"));
  EXPECT_EQ(action.Call("a\"); b(); (\"", HostTestActor()), 7);
  std::vector<int> values;
  for (const auto& note : host_test::Notes()) values.push_back(note.second);
  EXPECT_EQ(values, (std::vector<int>{1, 1}));
  EXPECT_EQ(Manager().GetCurrentProcess(), nullptr);

  ScriptTypedEntry<float, float> scale;
  // Scale is a free function, so it is bound without a class or an object.
  ASSERT_TRUE(scale.Bind(script, "", "", "Scale"));
  EXPECT_EQ(scale.Call(1.5f), 3.0f);
  // An unbound method gives a null entry point and calls nothing.
  const int inputs = NumInputs();
  ScriptTypedEntry<void, int> missing;
  // The inputs were counted before this Bind, so neither the search for the absent method nor the
  // call of the unbound entry may add one.
  EXPECT_FALSE(missing.Bind(script, "Handler", "handler", "NoSuch"));
  EXPECT_FALSE(missing.IsBound());
  missing.Call(1);
  EXPECT_EQ(NumInputs(), inputs);
  // A name that is no identifier is refused without code.
  ScriptTypedEntry<int> bad;
  EXPECT_FALSE(bad.Bind(script, "Handler", "handler); x(", "OnAction"));

  test_support::LogCapture log;
  Manager().KillProcess(id);
  // An entry may be kept past the end of its script. After the kill its call is refused with 0 and
  // a log line; after the unload it reports itself unbound and still returns 0.
  EXPECT_EQ(action.Call("x", nullptr), 0);
  EXPECT_NE(log.Text().find("Function call on terminated script"), std::string::npos);
  Manager().UnloadTerminated();
  EXPECT_FALSE(action.IsBound());
  EXPECT_EQ(action.Call("x", nullptr), 0);
}

}  // namespace

namespace {

TEST_F(CallbacksTest, AnEditorTwinCallsItsPlacementCallbacksAndThinksOnlyInTheEditor) {
  const int id = Start("tool",
                       "struct Tool { void OnThink() { HostNote(PROCESS_ID, 5); }\n"
                       "  int OnPlaceObject(float x, float y, float z) { return int(x + y + z); }\n"
                       "  int OnObjectPlaced() { return 2; } };\n"
                       "Tool tool;\n");
  ASSERT_NE(id, 0);
  ScriptProcess* previous = Manager().SetCurrentProcess(Manager().FindProcess(id));
  // Takes its script from the current process, as the mission twin above does.
  EEditorScriptCallback twin("Tool", "tool");
  Manager().SetCurrentProcess(previous);
  // The script adds up the coordinates: 1.5 + 2 + 3.5 = 7.
  EXPECT_EQ(twin.OnPlaceObject(1.5f, 2.0f, 3.5f), 7);
  EXPECT_EQ(twin.OnObjectPlaced(), 2);
  // Tool has no such method, and a missing callback counts as 0.
  EXPECT_EQ(twin.OnFloorClicked(1, 2, 3), 0);
  Registry().Update();  // the editor is not running
  EXPECT_EQ(host_test::CountNotes(id, 5), 0);
  EXPECT_EQ(Registry().GetTwins(EScriptCallback::kEditor).size(), 1u);
  Manager().KillProcess(id);
  // The editor list is searched first: the editor twin left at once.
  EXPECT_TRUE(Registry().GetTwins(EScriptCallback::kEditor).empty());
  // The twin is a local and still exists after the kill. It is only out of the registry's list,
  // and its calls now give 0.
  EXPECT_EQ(twin.OnObjectPlaced(), 0);
}

}  // namespace

namespace {

// A unit command made while its script loads (as a command script's object
// makes it) reaches the script class's methods with the objects wrapped.
constexpr const char* kCommandScript = R"SCRIPT(struct Extinguish {
  Extinguish() { HostMakeCommand("Extinguish", "extinguish"); }
  bool CheckTarget(GameObject* caller, Actor* target, int childID) {
    HostNote(PROCESS_ID, target == 0 ? 100 + childID : 200 + childID);
    return caller != 0 && caller->HasName("crate");
  }
  void PushActionsWithPosition(GameObject* caller, float x, float y, float z) {
    HostNote(PROCESS_ID, caller == 0 ? -1 : int(x + y + z));
  }
};
Extinguish extinguish;
)SCRIPT";

TEST_F(CallbacksTest, ACommandMadeWhileItsScriptLoadsCallsTheClassesMethods) {
  const int id = Start("command", kCommandScript);
  ASSERT_NE(id, 0) << testing::PrintToString(m_console.lines);
  ASSERT_EQ(host_test::Commands().size(), 1u);
  ECommandScript* command = host_test::Commands()[0];
  EXPECT_EQ(command->GetProcessId(), id);
  EXPECT_TRUE(command->HasCheckTarget());
  // The class defines no PushActions, so the call of it further down adds no note.
  EXPECT_FALSE(command->HasPushActions());
  EXPECT_TRUE(command->HasPushActionsWithPosition());
  // A floor click: no target.
  EXPECT_TRUE(command->CheckTarget(HostTestObject(), nullptr, 3));
  EXPECT_FALSE(command->CheckTarget(nullptr, nullptr, 4));
  command->PushActionsWithPosition(HostTestObject(), OstVector_cl(1.5f, 2.0f, 3.5f));
  command->PushActionsWithPosition(nullptr, OstVector_cl());
  command->PushActions(HostTestObject(), nullptr, 0);
  std::vector<int> values;
  for (const auto& note : host_test::Notes()) values.push_back(note.second);
  // The script notes 100 plus the child id when there is no target, giving 103 and 104. Then come
  // the sum of the position, 1.5 + 2 + 3.5 = 7, and -1 for the null caller.
  EXPECT_EQ(values, (std::vector<int>{103, 104, 7, -1}));

  // Once the process is gone the command (never deleted by its script here)
  // calls nothing.
  Manager().KillProcess(id);
  Manager().UnloadTerminated();
  EXPECT_FALSE(command->CheckTarget(HostTestObject(), nullptr, 3));
  EXPECT_EQ(host_test::Notes().size(), 4u);
  delete command;
  // The list would otherwise keep a pointer to the command just deleted.
  host_test::Commands().clear();
}

TEST_F(CallbacksTest, ACommandScriptObjectIsFoundByItsNameAndGoesWithItsProcess) {
  const int id = Start("hose",
                       "object Hose : CommandScript {\n"
                       "  Hose() { SetValidTargets(ACTOR_OBJECT); }\n"
                       "  bool CheckTarget(GameObject* caller, Actor* target, int childID) {\n"
                       "    HostNote(PROCESS_ID, 10 + childID);\n"
                       "    return caller != 0;\n"
                       "  }\n"
                       "  void OnThink() { HostNote(PROCESS_ID, 1); }\n"
                       "};\n");
  ASSERT_NE(id, 0) << testing::PrintToString(m_console.lines);
  ECommandScript* command = GetCommandRegistry()->FindCommand("Hose");
  ASSERT_NE(command, nullptr);
  // Set in the script object's constructor, so it holds as soon as the script has loaded.
  EXPECT_EQ(command->GetValidTargets(), static_cast<int>(ACTOR_OBJECT));
  EXPECT_TRUE(command->CheckTarget(HostTestObject(), HostTestObject(), 2));
  // The method notes 10 plus the child id, here 10 + 2.
  EXPECT_EQ(host_test::CountNotes(id, 12), 1);
  EXPECT_FALSE(command->HasPushActions());

  // A command twin thinks only while a game runs, like a mission twin.
  Registry().Update();  // no game
  EXPECT_EQ(host_test::CountNotes(id, 1), 0);
  g_gameRunning = true;
  Registry().Update();
  EXPECT_EQ(host_test::CountNotes(id, 1), 1);

  // Ends the process through the command system's host interface, first the kill and then the
  // removal. After that the registry no longer finds the command, and the pointer taken from it
  // above must not be used.
  ECommandScriptHost::Get()->KillProcess(id);
  ECommandScriptHost::Get()->RemoveTerminatedProcesses();
  EXPECT_EQ(GetCommandRegistry()->FindCommand("Hose"), nullptr);
  EXPECT_TRUE(Registry().GetTwins(EScriptCallback::kCommand).empty());
}

}  // namespace
