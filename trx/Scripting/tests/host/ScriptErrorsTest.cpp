/*
 * Checks what the host does when a script cannot be loaded, evaluated or called: what it prints,
 * whether it shows the message box, and what it leaves behind. Most tests start a bad script or
 * run EVAL, then look for console lines that begin with "?(", the mark of an error with its
 * namespace. The answer given to the box decides whether later errors show one, a setting the
 * manager keeps until the next SetUp clears it. Comparing NumInputs before and after shows that a
 * failed load or an EVAL leaves no input in the interpreter.
 */
#include "HostFixture.h"
#include "baselib/console/BLCommand.h"
#include "baselib_test/LogCapture.h"

namespace {

using host_test::HostTest;

// The state of the current process at the moment the box shows.
struct BoxSeen {
  test_support::MessageBoxAnswer answer;
  int currentState = 0;
};

// Stands in for the fixture's hook: it looks at the current process while the box is up, then lets
// the usual answerer record the request and reply. A state of 0 means that no process was current.
platform::MessageBoxResult AnswerAndNoteState(const platform::MessageBoxRequest& request,
                                              void* user) {
  auto* seen = static_cast<BoxSeen*>(user);
  const ScriptProcess* current = ScriptManager::Existing()->GetCurrentProcess();
  seen->currentState = current != nullptr ? current->state : 0;
  return test_support::AnswerMessageBox(request, &seen->answer);
}

TEST_F(HostTest, ASyntaxErrorNamesItsLineFailsTheProcessAndShowsTheBoxOnce) {
  BoxSeen seen;
  seen.answer.answer = platform::MessageBoxResult::Ignore;
  platform::SetMessageBoxHook(&AnswerAndNoteState, &seen);
  const int inputs = NumInputs();
  // Read before the start, since the namespace's name is built from the id the process is about to
  // get.
  const int nextId = Manager().GetNextProcessId();

  EXPECT_EQ(Start("broken", "int a;\nint b;\nint c = ;\nint d;\n"), 0);
  // "_" + the base name + the id and the tick in hexadecimal.
  const std::string ns =
      std::string("_broken") + BLString("%x%x", nextId, Manager().GetTickCount()).GetText();
  const std::vector<std::string> errors = LinesStartingWith("?(");
  ASSERT_EQ(errors.size(), 1u);
  // The faulty "int c = ;" is the script's third line, hence ":3:".
  EXPECT_EQ(errors[0].rfind("?(" + ns + "): " + Path("broken") + ":3:", 0), 0u) << errors[0];
  EXPECT_TRUE(Printed("?Could not load script " + Path("broken")));
  EXPECT_EQ(seen.answer.numCalls, 1);
  EXPECT_EQ(seen.answer.caption, "Script Error");
  EXPECT_EQ(seen.answer.text.rfind("(" + ns + "): ", 0), 0u) << seen.answer.text;
  EXPECT_EQ(seen.answer.buttons, platform::MessageBoxButtons::AbortRetryIgnore);
  // The process is already marked as failed when the box appears.
  EXPECT_EQ(seen.currentState, ScriptManager::kFailed);
  EXPECT_EQ(NumInputs(), inputs);
  // A failed load uses up its id.
  EXPECT_EQ(Manager().GetNextProcessId(), nextId + 1);

  // After Ignore the next error is printed only.
  EXPECT_TRUE(Manager().IsErrorBoxSuppressed());
  EXPECT_EQ(Start("broken2", "int e = ;\n"), 0);
  // One line from each of the two scripts, while the box count stays at 1.
  EXPECT_EQ(LinesStartingWith("?(").size(), 2u);
  EXPECT_EQ(seen.answer.numCalls, 1);
}

TEST_F(HostTest, AbortQuitsAndSuppressesLaterBoxesRetryDoesNot) {
  m_box.answer = platform::MessageBoxResult::Retry;
  Start("retry", "int e = ;\n");
  EXPECT_EQ(m_box.numCalls, 1);
  EXPECT_FALSE(Manager().IsErrorBoxSuppressed());
  m_box.answer = platform::MessageBoxResult::Abort;
  Start("abort", "int e = ;\n");
  // The second box appears because Retry suppressed nothing; Abort then suppresses later ones, as
  // Ignore does.
  EXPECT_EQ(m_box.numCalls, 2);
  EXPECT_TRUE(Manager().IsErrorBoxSuppressed());
}

TEST_F(HostTest, EvalPrintsTheValueAndUndoesItsInputAtOnce) {
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  const int inputs = NumInputs();
  // The result is printed as a floating-point number with six decimals, even for whole numbers.
  EXPECT_TRUE(commands->Execute("eval 1+2*3"));
  EXPECT_TRUE(Printed("eval: 1+2*3==7.000000"));
  EXPECT_TRUE(commands->Execute("eval sqrt(2.25)"));
  EXPECT_TRUE(Printed("eval: sqrt(2.25)==1.500000"));
  EXPECT_EQ(NumInputs(), inputs);
  EXPECT_FALSE(commands->Execute("eval"));
  EXPECT_TRUE(Printed("Usage: EVAL <expr>"));
}

TEST_F(HostTest, AnEvalErrorNamesUnknownAndFailsNoProcess) {
  m_box.answer = platform::MessageBoxResult::Ignore;
  EXPECT_FALSE(BLCommandRegistry::GetInstance()->Execute("eval no_such_name + 1"));
  const std::vector<std::string> errors = LinesStartingWith("?(");
  ASSERT_EQ(errors.size(), 1u);
  // EVAL runs outside any process, so there is no namespace to name, and no process to fail
  // either.
  EXPECT_EQ(errors[0].rfind("?(unknown): ", 0), 0u) << errors[0];
  for (const auto& process : Manager().GetProcesses()) {
    EXPECT_NE(process->state, ScriptManager::kFailed);
  }
}

TEST_F(HostTest, AScriptCallingSystemIsRefusedAndNothingOfItRuns) {
  m_box.answer = platform::MessageBoxResult::Ignore;
  const int inputs = NumInputs();
  // The note comes before the call to system, so it would be there if the script had been run up
  // to the refused symbol. Its absence shows that the whole script is turned down before any
  // initialiser runs.
  EXPECT_EQ(Start("shell",
                  "extern \"C\" int system(const char*);\n"
                  "int noted = (HostNote(PROCESS_ID, 9), 0);\n"
                  "int ran = system(\"touch ran.txt\");\n"),
            0);
  const std::vector<std::string> errors = LinesStartingWith("?(_shell");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("): symbol 'system' is not available to scripts"), std::string::npos)
      << errors[0];
  EXPECT_TRUE(Printed("?Could not load script " + Path("shell")));
  EXPECT_TRUE(host_test::Notes().empty());
  EXPECT_FALSE(m_devices.Dir().Exists("ran.txt"));
  EXPECT_EQ(NumInputs(), inputs);
}

TEST_F(HostTest, ScriptsThatCannotBeFoundOrNamedAreNotLoaded) {
  const int inputs = NumInputs();
  EXPECT_EQ(Manager().StartProcess(Path("absent").c_str(), 1, 2), 0);
  EXPECT_TRUE(Printed("?Script file not found: " + Path("absent")));
  // The base name goes into the namespace's name, which a hyphen breaks.
  EXPECT_EQ(Start("my-script", "int x;\n"), 0);
  EXPECT_TRUE(Printed("?Could not load script " + Path("my-script")));
  // Only the file system's devices: no host path.
  m_devices.Dir().Write("host.script", "int x;\n");
  // The file does exist at this path, but it is reported as not found because the path names no
  // device.
  const std::string host = m_devices.Dir().Host("host.script");
  EXPECT_EQ(Manager().StartProcess(host.c_str(), 1, 2), 0);
  EXPECT_TRUE(Printed("?Script file not found: " + host));
  EXPECT_EQ(Manager().StartProcess(nullptr, 1, 2), 0);
  EXPECT_EQ(NumInputs(), inputs);
  // These scripts are turned away before compiling, so no error with a namespace is printed, not
  // even for the hyphen.
  EXPECT_TRUE(LinesStartingWith("?(").empty());
}

TEST_F(HostTest, ACallOnATerminatedProcessIsRefusedWithTheErrorRecord) {
  test_support::LogCapture log;
  const int pid = Start("ended", "int Value() { HostNote(PROCESS_ID, 2); return 4; }\n");
  ScriptObject* script = Manager().FindScript(pid);
  EXPECT_EQ(script->CallMethod("Value()"), 4);
  Manager().KillProcess(pid);
  // The script object is still there, as nothing has unloaded the process since the kill. The call
  // gives 0, and the single note of 2 shows that the body did not run again.
  EXPECT_EQ(script->CallMethod("Value()"), 0);
  EXPECT_EQ(host_test::CountNotes(pid, 2), 1);
  const std::string text = log.Text();
  // The refusal is recorded in the log file's text, which is why the capture starts before the
  // script does.
  EXPECT_NE(text.find("*** EXCEPTION 3 at"), std::string::npos) << text;
  EXPECT_NE(text.find("Function call on terminated script"), std::string::npos) << text;
}

}  // namespace
