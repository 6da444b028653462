/*
 * Starts short scripts as processes and calls their functions by call text, checking the results,
 * the notes they leave and the number of inputs the interpreter holds. A first call makes an entry
 * point, later calls reuse it, and an unload takes it away with the script's code. Killing a
 * process only ends it; the next Tick unloads it, so the tests look at the state both before and
 * after that Tick. The process being called is current during the call, and the one before it is
 * put back afterwards.
 */
#include "HostFixture.h"

namespace {

using host_test::CountNotes;
using host_test::HostTest;

constexpr const char* kSevenScript =
    "struct Seven : HostProbeBase { int Value() const override { return 7; } };\n"
    "Seven seven;\n"
    "int Answer() { return seven.Value(); }\n"
    "int HostValue() { return HostProbeOverride()->Value(); }\n"
    "int Twice() { return seven.Twice(); }\n"
    "void OnThink() { HostNote(PROCESS_ID, 1); }\n";

// Covers virtual calls in both directions across the border between host and script, and the forms
// of call text that are accepted.
TEST_F(HostTest, AScriptDerivedFromAHostClassAnswersThroughItsEntryPoints) {
  const int pid = Start("seven", kSevenScript, ScriptManager::kRealtime);
  ScriptObject* script = Manager().FindScript(pid);
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->HasOnThink());
  EXPECT_FALSE(script->HasOnLoad());
  EXPECT_EQ(script->CallMethod("Answer()"), 7);
  // HostProbeOverride gives an object with a Value of its own, so the script gets 5 and not the 7
  // of Seven.
  EXPECT_EQ(script->CallMethod("HostValue()"), 5);
  // Twice is inherited from the host class and calls back into the script's override: 2 * 7 = 14.
  EXPECT_EQ(script->CallMethod("Twice()"), 14);
  // Spaces between the parts and a closing semicolon do not matter.
  EXPECT_EQ(script->CallMethod(" seven . Value ( ) ; "), 7);
  // Made once: a second call compiles nothing.
  const int inputs = NumInputs();
  EXPECT_EQ(script->CallMethod("Answer();"), 7);
  EXPECT_EQ(NumInputs(), inputs);
  // Inherited methods count as the class's own. Answer is a free function and does not.
  EXPECT_TRUE(script->HasClassMethod("Seven", "Twice"));
  EXPECT_FALSE(script->HasClassMethod("Seven", "Answer"));
}

// An undone extern "C" name cannot be defined again: every load makes new
// names, so the same text loads and binds again after an unload.
TEST_F(HostTest, AnUnloadedScriptLoadsAgainWithItsCallbacks) {
  const int inputs = NumInputs();
  const int first = Start("again", kSevenScript, ScriptManager::kRealtime);
  Tick();
  EXPECT_EQ(CountNotes(first, 1), 1);
  Manager().KillProcess(first);
  Tick();
  ASSERT_EQ(Manager().FindProcess(first), nullptr);
  // The unload takes back the load and each entry point made since, so the count returns to where
  // it started while the interpreter itself stays.
  EXPECT_EQ(NumInputs(), inputs);
  EXPECT_TRUE(Manager().HasInterpreter());

  const int second = Start("again", kSevenScript, ScriptManager::kRealtime);
  ASSERT_NE(second, 0) << testing::PrintToString(m_console.lines);
  Tick();
  EXPECT_EQ(CountNotes(second, 1), 1);
  EXPECT_EQ(Manager().FindScript(second)->CallMethod("Answer()"), 7);
}

// Entry points an older process made after a later one loaded are undone
// with the later one's code and made again.
TEST_F(HostTest, AnOlderProcessKeepsItsEntryPointsWhenALaterOneGoes) {
  const int older = Start("older",
                          "int Later() { return 11; }\n"
                          "void OnThink() { HostNote(PROCESS_ID, 1); }\n",
                          ScriptManager::kRealtime);
  const int later = Start("later", "int Own() { return 3; }\n");
  ScriptObject* script = Manager().FindScript(older);
  // Called only now, so that the entry point is made after the later script has loaded and is
  // undone along with it.
  EXPECT_EQ(script->CallMethod("Later()"), 11);
  EXPECT_EQ(Manager().FindScript(later)->CallMethod("Own()"), 3);
  Manager().KillProcess(later);
  Tick();
  ASSERT_EQ(Manager().FindProcess(later), nullptr);
  EXPECT_EQ(script->CallMethod("Later()"), 11);
  Tick();
  // The older process thinks in the Tick that unloads the later one and again in the next, so its
  // OnThink entry has survived too.
  EXPECT_EQ(CountNotes(older, 1), 2);
}

TEST_F(HostTest, AGlobalsDestructorRunsWhenItsProcessIsUnloaded) {
  const int pid = Start("guarded",
                        "struct Guard { ~Guard() { HostNote(PROCESS_ID, 7); } };\n"
                        "Guard guard;\n");
  Manager().KillProcess(pid);
  // The kill alone does not destroy the script's globals. Their destructors run at the unload and
  // can still call the host.
  EXPECT_EQ(CountNotes(pid, 7), 0);
  Tick();
  EXPECT_EQ(CountNotes(pid, 7), 1);
  EXPECT_EQ(Manager().FindProcess(pid), nullptr);
}

TEST_F(HostTest, ACallTextThatIsNoPlainCallIsRefusedWithoutCode) {
  const int pid = Start("plain", "int x() { HostNote(PROCESS_ID, 3); return 1; }\n");
  ScriptObject* script = Manager().FindScript(pid);
  const std::string ns = Manager().FindProcess(pid)->namespaceName.GetText();
  const int inputs = NumInputs();
  // Refused are text that breaks out of a string, arguments, expressions, a global qualifier, more
  // than one object level, empty text and a name without brackets.
  for (const char* text : {"\"); x(); (\"", "x(1)", "x() + x()", "::x()", "a.b.x()", "", "x"}) {
    SCOPED_TRACE(text);
    m_console.lines.clear();
    EXPECT_EQ(script->CallMethod(text), 0);
    EXPECT_TRUE(Printed("?(" + ns + "): refused script call " + text));
    EXPECT_EQ(NumInputs(), inputs);
  }
  EXPECT_EQ(CountNotes(pid, 3), 0);
  // A refused call returns 0 and leaves the process running.
  EXPECT_EQ(Manager().FindProcess(pid)->state, ScriptManager::kRunning);
}

TEST_F(HostTest, TheCurrentProcessIsRestoredAroundNestedCalls) {
  const int inner = Start("inner", "int Inner() { return HostCurrentProcess(); }\n");
  const int outer =
      Start("outer", "int Outer() { return HostCallInner(" + std::to_string(inner) + "); }\n");
  EXPECT_EQ(Manager().GetCurrentProcess(), nullptr);
  EXPECT_EQ(Manager().FindScript(outer)->CallMethod("Outer()"), inner);
  // The host function notes the current process on both sides of the inner call. It is the outer
  // one each time, although Inner saw its own.
  EXPECT_EQ(host_test::LastNestedCall().before, outer);
  EXPECT_EQ(host_test::LastNestedCall().after, outer);
  EXPECT_EQ(Manager().GetCurrentProcess(), nullptr);
}

struct CountingListener : ScriptProcessListener {
  void OnProcessUnloaded(ScriptObject*) override { ++unloaded; }
  void OnProcessDestroyed(ScriptObject*) override { ++destroyed; }
  int unloaded = 0;
  int destroyed = 0;
};

// Each callback notes the process it finds current, OnUnload with a minus sign to keep the two
// apart. OnLoad returning false does not stop the process from starting.
TEST_F(HostTest, OnLoadAndOnUnloadRunWithTheirProcessCurrentAndTheListenerHears) {
  const int pid = Start("loaded",
                        "bool OnLoad() { HostNote(PROCESS_ID, HostCurrentProcess()); "
                        "return false; }\n"
                        "void OnUnload() { HostNote(PROCESS_ID, -HostCurrentProcess()); }\n");
  ASSERT_NE(pid, 0);
  EXPECT_EQ(CountNotes(pid, pid), 1);
  CountingListener listener;
  Manager().FindScript(pid)->SetListener(&listener);
  EXPECT_TRUE(Manager().KillProcess(pid));
  EXPECT_EQ(CountNotes(pid, -pid), 1);
  // The listener hears of the unload during the kill and of the destruction only at the next Tick,
  // so it has to live until then.
  EXPECT_EQ(listener.unloaded, 1);
  EXPECT_EQ(listener.destroyed, 0);
  Tick();
  EXPECT_EQ(listener.destroyed, 1);
}

}  // namespace
