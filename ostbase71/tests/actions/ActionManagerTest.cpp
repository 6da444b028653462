/*
 * Checks how an action manager turns a command string into actions: it splits the text at
 * semicolons, finds each type by name, creates the action, runs it with its arguments, then
 * deletes it or hands it to the undo stack. The test actions write what they do into a shared
 * journal, and a listener keeps the messages as pairs of id and text, so tests compare both with
 * expected lists. Further tests cover the history, script files, name lookup and the registering
 * of modules. The last one checks the defaults of the action base class without a manager.
 */
#include "ostbase71/actions/VActionManager.h"

#include "ostbase71/actions/VAction.h"
#include "ostbase71/actions/VUndoRedoStack.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "TestActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace action_manager_test {

namespace {

using action_test::Journal;
using action_test::Message;
using Strings = std::vector<std::string>;
using Messages = std::vector<Message>;

// A manager over the test actions whose messages are kept and whose action
// log is switched off (the log has tests of its own).
class ActionManager : public testing::Test {
 protected:
  void SetUp() override {
    // The journal outlives each test, so entries left by an earlier one must go first.
    Journal().clear();
    ASSERT_EQ(manager.RegisterModule(&action_test::g_Module), 1);
    manager.InternalLogActivate(0);
    manager.Add(&log);
  }
  // The listener is destroyed before the manager, being declared after it, so it has to be removed
  // here.
  void TearDown() override { manager.Remove(&log); }

  // The journal without the deletions.
  Strings Done() const {
    Strings done;
    for (const auto& e : Journal()) {
      // rfind with position 0 can only match at the start, which makes it a prefix test.
      if (e.rfind("Delete", 0) != 0) done.push_back(e);
    }
    return done;
  }

  VActionManager manager;
  action_test::MessageLog log;
};

TEST_F(ActionManager, FinalSemicolonIsOptional) {
  EXPECT_EQ(manager.Execute("Record a", 0, 0), 1);
  // An entry holds the action string, then each argument after a bar. The string carries no
  // semicolon, whether or not one was given.
  EXPECT_EQ(Done(), (Strings{"Do Record a|a"}));
}

TEST_F(ActionManager, QuotedSemicolonDoesNotSplit) {
  EXPECT_EQ(manager.Execute("Record \"a;b\" c; Record d;", 0, 0), 1);
  // The quotes stay in the action string but are stripped from the argument, so "a;b" arrives as
  // one argument a;b.
  EXPECT_EQ(Done(), (Strings{"Do Record \"a;b\" c|a;b|c", "Do Record d|d"}));
}

TEST_F(ActionManager, CommentsAndControlCharacters) {
  // A comment runs to the end of its line and hides the semicolon inside it. The tab before the
  // second "Record" leaves no trace, the space before its semicolon stays, and the empty actions
  // at the end count as neither action nor error.
  const char* text =
      "// first line; Record no\n"
      "Record 1;\r\n"
      "\tRecord\t2 ;// to the end; Record no\n"
      "  ;;";
  EXPECT_EQ(manager.Execute(text, 0, 0), 1);
  // Control characters inside an action become spaces; only spaces separate
  // arguments, so the tab-turned-space splits "Record" from "2".
  EXPECT_EQ(Done(), (Strings{"Do Record 1|1", "Do Record 2 |2"}));
  EXPECT_EQ(manager.Execute("", 0, 1), 1);
  EXPECT_EQ(manager.Execute("// only a comment", 0, 1), 1);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(ActionManager, UnknownActionWarnsAndTheRestStillRuns) {
  // One unknown name makes the whole result 0, even though the action after it ran.
  EXPECT_EQ(manager.Execute("Nope 1; Record 2", 0, 0), 0);
  EXPECT_EQ(log.messages, (Messages{{1, "//Execute: Action 'Nope' not found\n"}}));
  EXPECT_EQ(Done(), (Strings{"Do Record 2|2"}));
  // Names that exist but cannot be created are not found either.
  log.messages.clear();
  EXPECT_EQ(manager.Execute("Base; NotAnAction", 0, 0), 0);
  EXPECT_EQ(log.messages, (Messages{{1, "//Execute: Action 'Base' not found\n"},
                                    {1, "//Execute: Action 'NotAnAction' not found\n"}}));
}

TEST_F(ActionManager, MissingEndQuoteStopsAtOnce) {
  // Actions are run as they are split off, so "Record 1" is already done when the open quote is
  // found. The message shows the whole string with the final semicolon added to it.
  EXPECT_EQ(manager.Execute("Record 1; Record \"x; Record 3", 0, 0), 0);
  EXPECT_EQ(log.messages,
            (Messages{{1,
                       "//ERROR: missing ending quote in the action string 'Record 1; Record \"x; "
                       "Record 3;'!;\n"}}));
  EXPECT_EQ(Done(), (Strings{"Do Record 1|1"}));
}

TEST_F(ActionManager, OddQuotesInArgumentsAreASyntaxError) {
  // The apostrophe counts as a quote when the arguments are parsed, but not when the string is
  // split. So the error comes only after the action was created, and Do is not called.
  EXPECT_EQ(manager.Execute("Record it's", 0, 0), 0);
  EXPECT_EQ(log.messages,
            (Messages{{1, "//Syntax Error: Odd number of quotes found in argument string;\n"}}));
  EXPECT_TRUE(Done().empty());
  EXPECT_EQ(Journal().size(), 1u);  // the action was made and deleted
}

TEST_F(ActionManager, LoggedActionsSendTheirStringAndFailures) {
  EXPECT_EQ(manager.Execute("Record  a ;Fail b;Quiet c", 0, 1), 0);
  // A success sends its string and then "\n". A failure sends "// FAILED;\n" as id 1 instead,
  // which ends the line itself. "Quiet c" is not loggable and sends nothing.
  EXPECT_EQ(log.messages,
            (Messages{{0, "Record  a ;"}, {0, "\n"}, {0, "Fail b;"}, {1, "// FAILED;\n"}}));
  // Without log nothing is sent.
  log.messages.clear();
  EXPECT_EQ(manager.Execute("Record a", 0, 0), 1);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(ActionManager, StoppedLoggingSendsNothing) {
  manager.StopLogging(1);
  // The warning for the unknown action and the text printed by "Say" are held back as well, and no
  // history list is made.
  EXPECT_EQ(manager.Execute("Record a; Fail; Nope; Say hi", 0, 1), 0);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(manager.GetActionStringHistory(), nullptr);
  manager.StopLogging(0);
  EXPECT_EQ(manager.Execute("Nope", 0, 1), 0);
  EXPECT_EQ(log.messages.size(), 1u);
}

TEST_F(ActionManager, ActionThatThrowsIsReportedAsMessageTwo) {
  EXPECT_EQ(manager.Execute("Throw now; Record after", 0, 1), 0);
  // The exception report comes first because an action's string is sent only after it has run.
  // Then follow the string and failure mark of "Throw", and the string and line end of "Record",
  // which still runs.
  ASSERT_EQ(log.messages.size(), 5u);
  EXPECT_EQ(log.messages[0],
            (Message{2,
                     "The action 'Throw' (in plug-in 'ActionTests') caused an exception.\r\nThe "
                     "full command string was 'Throw now;'\r\nIt is possible that the system might "
                     "become unstable.\r\nYou may want to save your work now."}));
  EXPECT_EQ(log.messages[1], (Message{0, "Throw now;"}));
  EXPECT_EQ(log.messages[2], (Message{1, "// FAILED;\n"}));
  EXPECT_EQ(log.messages[3], (Message{0, "Record after;"}));
  // The name of the running action is cleared although the action left by an exception.
  EXPECT_STREQ(manager.GetCurrentAction(), "");
  // Stopped logging does not hide an exception.
  log.messages.clear();
  manager.StopLogging(1);
  EXPECT_EQ(manager.Execute("Throw", 0, 1), 0);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0].id, 2);
}

TEST_F(ActionManager, ActionsPrintThroughTheManagerWithoutReformatting) {
  EXPECT_EQ(manager.Execute("Say \"100%s done\" \"//careful %d\"", 0, 0), 1);
  // The text reaches the listener as it is, with "%s" and "%d" not taken as format codes. A
  // leading "//" is what turns the message into id 1.
  EXPECT_EQ(log.messages, (Messages{{0, "//100%s done"}, {1, "//careful %d"}}));
  // Without a manager an action prints nothing.
  action_test::SayAction alone;
  VArgList args;
  args.AddArgumentString("x");
  EXPECT_EQ(alone.Do(args), 1);
}

TEST_F(ActionManager, HistoryKeepsTheLast200ActionStrings) {
  for (int i = 0; i < 250; ++i) {
    ASSERT_EQ(manager.Execute(VString(("Record " + std::to_string(i)).c_str()), 0, 1), 1);
  }
  const VPList* history = manager.GetActionStringHistory();
  ASSERT_NE(history, nullptr);
  ASSERT_EQ(history->GetLength(), 200);
  // Of the 250 strings, 0 to 49 were pushed out, so the oldest left is 50.
  EXPECT_STREQ(static_cast<const char*>(history->Get(0)), "Record 50;");
  EXPECT_STREQ(static_cast<const char*>(history->Get(199)), "Record 249;");
  // The "\n" after each action, and any other text under three characters,
  // never enters.
  manager.AddToActionStringHistory("ab");
  manager.AddToActionStringHistory("abc");
  // "ab" is too short to enter. "abc" does enter and pushes out the oldest string, so the length
  // stays at 200.
  EXPECT_EQ(history->GetLength(), 200);
  EXPECT_STREQ(static_cast<const char*>(history->Get(199)), "abc");

  // The copy gets a history of its own, which survives the freeing of the first one. The history
  // pointer taken above must not be used after that.
  VActionManager copy(manager);
  manager.FreeActionStringHistory();
  EXPECT_EQ(manager.GetActionStringHistory(), nullptr);
  ASSERT_NE(copy.GetActionStringHistory(), nullptr);
  EXPECT_EQ(copy.GetActionStringHistory()->GetLength(), 200);
}

TEST_F(ActionManager, SuccessfulUndoableActionsGoToTheStack) {
  VUndoRedoStack stack(10);
  EXPECT_EQ(manager.Execute("Undoable a; Record b; Undoable c", 1, 0), 1);
  EXPECT_EQ(stack.GetUndoCount(), 0);  // no stack yet: all deleted
  manager.SetUndoRedoStack(&stack);
  EXPECT_EQ(manager.Execute("Undoable a; Record b; Undoable c", 1, 0), 1);
  ASSERT_EQ(stack.GetUndoCount(), 2);
  // Index 0 is the newest action. "Record b" succeeded too but cannot be undone, so it is not on
  // the stack.
  EXPECT_STREQ(stack.GetUndoAction(0)->GetActionString(), "Undoable c");
  EXPECT_STREQ(stack.GetUndoAction(1)->GetActionString(), "Undoable a");
  EXPECT_EQ(stack.GetUndoAction(0)->GetManager(), &manager);
  // Not asked for: deleted after running.
  EXPECT_EQ(manager.Execute("Undoable d", 0, 0), 1);
  EXPECT_EQ(stack.GetUndoCount(), 2);
  // The stack is a local and goes before the fixture's manager, so it must be detached first.
  manager.SetUndoRedoStack(nullptr);
}

TEST_F(ActionManager, ScriptFilesRunThroughTheStreamManager) {
  image_test::ScopedMemoryManager streams;
  std::string script = "// a script longer than one read\n";
  for (int i = 0; i < 200; ++i) script += "Record " + std::to_string(i) + ";\n";
  // Makes sure that the script spans several reads, so actions cut in two at a read's end have to
  // be joined again.
  ASSERT_GT(script.size(), 511u * 2);
  streams->files["scripts\\setup.txt"] = image_test::Bytes(script.begin(), script.end());
  streams->files["empty.txt"] = {};
  // Built in pieces because a literal passed as a C string would end at the NUL. In the script the
  // NUL counts as a control character and becomes a space, so "a" and "b" arrive as two arguments.
  std::string withNul = "Record a";
  withNul += '\0';
  withNul += "b;";
  streams->files["nul.txt"] = image_test::Bytes(withNul.begin(), withNul.end());

  EXPECT_EQ(manager.ExecuteScriptFile("scripts\\setup.txt", 0, 0), 1);
  const Strings done = Done();
  ASSERT_EQ(done.size(), 200u);
  EXPECT_EQ(done.back(), "Do Record 199|199");
  EXPECT_EQ(manager.ExecuteScriptFile("empty.txt", 0, 0), 1);
  Journal().clear();
  EXPECT_EQ(manager.ExecuteScriptFile("nul.txt", 0, 0), 1);
  EXPECT_EQ(Done(), (Strings{"Do Record a b|a|b"}));

  EXPECT_EQ(manager.ExecuteScriptFile("missing.txt", 0, 0), 0);
  EXPECT_EQ(log.messages, (Messages{{1, "//Couldn't open script file 'missing.txt';\n"}}));
}

TEST_F(ActionManager, FindsTypesByNameAndPrefixIgnoringCase) {
  VActionType* record = manager.GetActionType("rECORD", 1);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->m_lpszName, "Record");
  // With 1 the whole name must match, with 0 a prefix is enough; case is ignored in both.
  EXPECT_EQ(manager.GetActionType("Rec", 1), nullptr);
  EXPECT_EQ(manager.GetActionType("rec", 0), record);
  EXPECT_EQ(manager.GetActionType(nullptr, 0), nullptr);
  // Indexes start at 0, so the count itself is the first one out of range.
  EXPECT_EQ(manager.GetActionType(static_cast<unsigned>(manager.GetActionTypeCount())), nullptr);

  VPList names;
  // This entry shows that the list is emptied before it is filled; otherwise it would be one
  // longer than the type count.
  names.Append(nullptr);
  manager.GetActionNameList("", names);
  ASSERT_EQ(names.GetLength(), manager.GetActionTypeCount());
  Strings sorted;
  for (int i = 0; i < names.GetLength(); ++i)
    sorted.push_back(static_cast<const char*>(names.Get(i)));
  // The names come sorted and include "Base" and "NotAnAction", which are registered although
  // Create returns null for them.
  EXPECT_EQ(sorted, (Strings{"Base", "Fail", "NotAnAction", "Quiet", "Record", "Say", "Throw",
                             "Undoable"}));
  manager.GetActionNameList("s", names);
  EXPECT_EQ(names.GetLength(), 1);
  manager.GetActionNameList(nullptr, names);
  EXPECT_EQ(names.GetLength(), 0);

  VAction* action = manager.Create("say");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetManager(), &manager);
  EXPECT_TRUE(action->IsOfType(action_test::SayAction::GetClassTypeId()));
  // The caller owns what Create returns.
  delete action;
  for (const char* name : {"", "Nope", "Base", "NotAnAction"}) {
    EXPECT_EQ(manager.Create(name), nullptr) << name;
  }
  EXPECT_EQ(manager.Create(nullptr), nullptr);
}

using action_test::RecordAction;

// A second module whose "record" clashes with the test module's.
VModule g_OtherModule = {1,       1,       "Other", "Tests", "",      nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// Ties a class to the other module, while its behavior comes from RecordAction. Two names below
// share it, so one class can serve several action types.
class OtherRecord : public RecordAction {
  V_DECLARE_DYNCREATE(OtherRecord)
};
V_IMPLEMENT_DYNCREATE(OtherRecord, RecordAction, &g_OtherModule)
VActionType g_otherRecord(&g_OtherModule, "record", &OtherRecord::classOtherRecord, "", nullptr);
VActionType g_otherOnly(&g_OtherModule, "OtherOnly", &OtherRecord::classOtherRecord, "", nullptr);
// Same name as the one above in another case: never enters the module.
VActionType g_otherOnlyAgain(&g_OtherModule, "OTHERONLY", &OtherRecord::classOtherRecord, "",
                             nullptr);

TEST_F(ActionManager, FirstRegistrationOfANameWins) {
  int inModule = 0;
  // The records enter the module's list as their static objects are built, in the order they are
  // written. The third one clashes with "OtherOnly" and is left out, which gives 2.
  for (VActionType* t = g_OtherModule.GetActionTypeList(); t; t = t->m_pNext) ++inModule;
  EXPECT_EQ(inModule, 2);

  EXPECT_EQ(manager.RegisterModule(&action_test::g_Module), 0);
  EXPECT_EQ(manager.RegisterModule(nullptr), 0);
  const int before = manager.GetActionTypeCount();
  ASSERT_EQ(manager.RegisterModule(&g_OtherModule), 1);
  // Only "OtherOnly" is new; "record" is already taken by the first module.
  EXPECT_EQ(manager.GetActionTypeCount(), before + 1);
  EXPECT_STREQ(manager.GetActionType("RECORD", 1)->m_lpszName, "Record");

  // Dropping the later module leaves the first one's name.
  ASSERT_EQ(manager.UnregisterModule(&g_OtherModule), 1);
  EXPECT_EQ(manager.GetActionTypeCount(), before);
  EXPECT_NE(manager.GetActionType("record", 1), nullptr);
  EXPECT_EQ(manager.GetActionType("otheronly", 1), nullptr);
  EXPECT_EQ(manager.UnregisterModule(&g_OtherModule), 0);

  // Dropping the first removes the name although the other module has it.
  ASSERT_EQ(manager.RegisterModule(&g_OtherModule), 1);
  // The manager does not fall back to the other module's "record", so after this only "OtherOnly"
  // is left. To get that name, the other module would have to be registered again.
  ASSERT_EQ(manager.UnregisterModule(&action_test::g_Module), 1);
  EXPECT_EQ(manager.GetActionType("record", 1), nullptr);
  // Its records whose classes belong to another module go too: they are the
  // unregistered module's own data.
  EXPECT_EQ(manager.GetActionType("Base", 1), nullptr);
  EXPECT_EQ(manager.GetActionType("NotAnAction", 1), nullptr);
  EXPECT_EQ(manager.GetActionTypeCount(), 1);
  EXPECT_EQ(manager.GetModuleList()->GetLength(), 1);
  ASSERT_EQ(manager.UnregisterModule(&g_OtherModule), 1);
  EXPECT_EQ(manager.GetActionTypeCount(), 0);
}

TEST(Action, DefaultsFailAreLoggedAndCannotBeUndone) {
  // Overrides nothing, so each call below reaches the base class's default.
  class Plain : public VAction {};
  Plain plain;
  VArgList args;
  EXPECT_EQ(plain.Do(args), 0);
  EXPECT_EQ(plain.Undo(), 0);
  EXPECT_EQ(plain.Redo(), 0);
  EXPECT_EQ(plain.IsLoggable(), 1);
  EXPECT_EQ(plain.IsUndoable(), 0);
  EXPECT_STREQ(plain.GetActionString(), "");
  EXPECT_EQ(plain.GetManager(), nullptr);
  // Without a create function the base class cannot be made through its type record.
  EXPECT_EQ(VAction::GetClassTypeId()->m_pfnCreateObject, nullptr);
  EXPECT_EQ(VAction::GetClassTypeId()->m_wSchema, 0xFFFF);
  EXPECT_EQ(VAction::GetClassTypeId()->m_pModule, &g_OstbaseModule);
}

}  // namespace

}  // namespace action_manager_test
