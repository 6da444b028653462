/*
 * Drives the script scheduler by hand, tick by tick, and checks when processes think, sleep, halt,
 * end and are unloaded, and how they are listed. Most timing tests start kThinker, which leaves
 * one note per OnThink, and count those notes after a known number of ticks, so no real time is
 * involved. Killing only marks a process; a later tick unloads it. The fixture's halted keeper
 * stands first in the list and keeps the interpreter alive, except where a test kills it to reach
 * the reset. The last tests reach the same manager through console commands and the command
 * scripts' host.
 */
#include "HostFixture.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib_test/ConsoleVarScope.h"

#include <cstdio>

namespace {

using host_test::CountNotes;
using host_test::HostTest;

// A script whose every OnThink is noted.
constexpr const char* kThinker = "void OnThink() { HostNote(PROCESS_ID, 1); }\n";

// Counts from the start of the test, as SetUp clears the notes. The 1 has to match what kThinker
// notes.
int Thinks(int pid) {
  return CountNotes(pid, 1);
}

TEST_F(HostTest, EachPriorityThinksAtItsInterval) {
  struct PriorityCase {
    int priority;
    int thinksIn50Ticks;
  };
  // The counts stand for intervals of 1, 2, 5, 10 and 25 ticks: LOWEST thinks 50 / 25 = 2 times.
  constexpr PriorityCase kPriorityCases[] = {
      {ScriptManager::kRealtime, 50}, {ScriptManager::kHigh, 25},  {ScriptManager::kNormal, 10},
      {ScriptManager::kLow, 5},       {ScriptManager::kLowest, 2}, {7, 2},  // no level: as LOWEST
  };
  std::vector<int> ids;
  for (const PriorityCase& c : kPriorityCases) {
    ids.push_back(Start("think" + std::to_string(ids.size()), kThinker, c.priority));
    ASSERT_NE(ids.back(), 0);
  }
  Tick(50);
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(kPriorityCases[i].priority);
    EXPECT_EQ(Thinks(ids[i]), kPriorityCases[i].thinksIn50Ticks);
  }
}

TEST_F(HostTest, AResumedProcessThinksInTheNextTick) {
  const int pid = Start("resumed", kThinker, ScriptManager::kLowest);
  Tick();
  EXPECT_TRUE(Manager().HaltProcess(pid));
  EXPECT_FALSE(Manager().HaltProcess(pid));
  // Longer than the LOWEST interval of 25 ticks, so a process that still ran would have thought by
  // now.
  Tick(30);
  EXPECT_EQ(Thinks(pid), 0);
  EXPECT_TRUE(Manager().ResumeProcess(pid));
  EXPECT_FALSE(Manager().ResumeProcess(pid));
  Tick();
  EXPECT_EQ(Thinks(pid), 1);
  // The interval counts anew from the think after the resume: 24 ticks bring nothing, the 25th
  // brings the second think.
  Tick(24);
  EXPECT_EQ(Thinks(pid), 1);
  Tick();
  EXPECT_EQ(Thinks(pid), 2);
}

// A sleep of n ticks wakes in the n-th following tick without thinking in it;
// n of 1 or less wakes in the next.
TEST_F(HostTest, ASleepingProcessWakesWithoutThinking) {
  struct SleepCase {
    int ticks;
    int ticksAsleep;
  };
  // For a sleep of 3, two ticks leave the process asleep, the third wakes it without a think and
  // the fourth thinks. 0 and -3 behave like 1.
  constexpr SleepCase kSleepCases[] = {{1, 1}, {0, 1}, {-3, 1}, {3, 3}};
  for (const SleepCase& c : kSleepCases) {
    SCOPED_TRACE(c.ticks);
    const int pid = Start("sleeper", kThinker, ScriptManager::kRealtime);
    EXPECT_TRUE(Manager().SleepProcess(pid, c.ticks));
    // A second sleep is refused and does not lengthen the first.
    EXPECT_FALSE(Manager().SleepProcess(pid, c.ticks));
    Tick(c.ticksAsleep - 1);
    EXPECT_EQ(Manager().FindProcess(pid)->state, ScriptManager::kSleeping);
    Tick();
    EXPECT_EQ(Manager().FindProcess(pid)->state, ScriptManager::kRunning);
    EXPECT_EQ(Thinks(pid), 0);
    Tick();
    EXPECT_EQ(Thinks(pid), 1);
    Manager().KillProcess(pid);
    Tick();
  }
}

// A terminated process stays loaded as long as a live one started after it is in the list. The
// keeper comes before both, so it does not hold them back and the interpreter survives.
TEST_F(HostTest, AKilledProcessBeforeALiveOneWaitsThenOneTickUnloadsBoth) {
  const int inputs = NumInputs();
  const int killed = Start("first", kThinker);
  const int live = Start("second", kThinker);
  EXPECT_TRUE(Manager().KillProcess(killed));
  EXPECT_FALSE(Manager().KillProcess(killed));
  EXPECT_FALSE(Manager().SetProcessPriority(killed, ScriptManager::kHigh));
  Tick(3);
  ASSERT_NE(Manager().FindProcess(killed), nullptr);
  m_console.lines.clear();
  Manager().ListProcesses();
  const std::string ns = Manager().FindProcess(killed)->namespaceName.GetText();
  char id[8];
  // The listing pads the id to four places, so 12 becomes two spaces and "12". For a terminated
  // process TERMINATED takes the place of the priority.
  std::snprintf(id, sizeof id, "%4i", killed);
  EXPECT_TRUE(Printed(std::string("!") + id + " (" + ns + ")\t TERMINATED Z [00:00:00] (0.00%) \"" +
                      Path("first") + "\""));

  EXPECT_TRUE(Manager().KillProcess(live));
  Tick();
  EXPECT_EQ(Manager().FindProcess(killed), nullptr);
  EXPECT_EQ(Manager().FindProcess(live), nullptr);
  EXPECT_EQ(NumInputs(), inputs);
  EXPECT_TRUE(Manager().HasInterpreter());
}

TEST_F(HostTest, KillingTheLastProcessResetsTheInterpreterAndIdsGoOn) {
  const baselib_test::ConsoleVarScope debug(s_debug, 1.0f);
  const int pid = Start("last", kThinker);
  EXPECT_TRUE(Printed("Process " + Path("last") + " (" + std::to_string(pid) + ") started"));
  // The keeper has to go too, or the list would not become empty and no reset would follow.
  EXPECT_TRUE(Manager().KillProcess(Keeper()));
  EXPECT_TRUE(Manager().KillProcess(pid));
  EXPECT_TRUE(Printed("Process " + Path("last") + " (" + std::to_string(pid) + ") terminated"));
  Tick();
  EXPECT_TRUE(Printed("Script scheduler is idle, forcing full reset."));
  EXPECT_TRUE(Manager().GetProcesses().empty());
  EXPECT_FALSE(Manager().HasInterpreter());
  // The numbering belongs to the manager and not to the interpreter, so a reset does not give an
  // old id out again.
  EXPECT_EQ(Manager().GetNextProcessId(), pid + 1);
  // Puts the keeper back as the first process, which TearDown counts on when it expects exactly
  // one to be left.
  StartKeeper();
  EXPECT_EQ(Keeper(), pid + 1);
  const int again = Start("last", kThinker, ScriptManager::kRealtime);
  Tick();
  EXPECT_EQ(Thinks(again), 1);
}

TEST_F(HostTest, ASecondListenerIsRefused) {
  ScriptProcessListener first;
  ScriptProcessListener second;
  const int pid = Start("listened", "");
  ScriptObject* script = Manager().FindScript(pid);
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->SetListener(&first));
  EXPECT_FALSE(script->SetListener(&second));
  // The refusal leaves the first listener in place.
  EXPECT_EQ(script->GetListener(), &first);
  // Ended while the listeners live.
  Manager().KillProcess(pid);
  Tick();
}

TEST_F(HostTest, TheListingShowsEveryProcessInItsFormat) {
  const int running = Start("running", "");
  const int halted = Start("halted", "", ScriptManager::kHigh);
  Manager().HaltProcess(halted);
  const int unknown = Start("unknown", "", 9);
  const int failed = Start("failed", "");
  // A call that does not compile fails its process.
  EXPECT_EQ(Manager().FindScript(failed)->CallMethod("Missing()"), 0);
  m_console.lines.clear();
  Manager().ListProcesses();
  // Builds the expected line from the process itself; the caller gives the mark and the column of
  // priority and state. Names are right-aligned to ten places, and the letter is R for running, H
  // for halted and E for failed.
  const auto line = [](const char* mark, int pid, const char* column) {
    char id[8];
    std::snprintf(id, sizeof id, "%4i", pid);
    const ScriptProcess* process = Manager().FindProcess(pid);
    return std::string(mark) + id + " (" + process->namespaceName.GetText() + ")\t " + column +
           " [00:00:00] (0.00%) \"" + process->fileName.GetText() + "\"";
  };
  const std::vector<std::string> expected = {
      line("!", Keeper(), "    LOWEST H"), line("", running, "       LOW R"),
      line("!", halted, "      HIGH H"),   line("", unknown, "   UNKNOWN R"),
      line("?", failed, "       LOW E"),   "5 process(es).",
  };
  // Compares the whole output, so the order counts as well: the keeper first, then the order of
  // starting. The total includes halted and failed processes.
  EXPECT_EQ(m_console.lines, expected);
}

TEST_F(HostTest, TheConsoleCommandsReachTheHost) {
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  m_devices.PutBase("scripts/runme.script", kThinker);
  ASSERT_EQ(BLGetScriptHost(), &Manager());
  // RUN takes the bare name and makes "base:/scripts/runme.script" of it.
  EXPECT_TRUE(commands->Execute("run runme"));
  // The newest process is last in the list. The pointer stays usable after the kill below because
  // no tick runs in between to unload the process.
  const ScriptProcess* started = Manager().GetProcesses().back().get();
  EXPECT_EQ(started->fileName.GetText(), Path("runme"));
  EXPECT_EQ(started->priority, ScriptManager::kLow);
  EXPECT_EQ(started->flags, 2);
  const std::string pid = std::to_string(started->id);
  EXPECT_TRUE(commands->Execute(("halt " + pid).c_str()));
  EXPECT_EQ(started->state, ScriptManager::kHalted);
  EXPECT_TRUE(commands->Execute(("resume " + pid).c_str()));
  EXPECT_TRUE(commands->Execute(("boost " + pid + " REALTIME").c_str()));
  EXPECT_EQ(started->priority, ScriptManager::kRealtime);
  EXPECT_TRUE(commands->Execute(("kill " + pid).c_str()));
  EXPECT_EQ(started->state, ScriptManager::kTerminated);
  EXPECT_FALSE(commands->Execute("run missing"));
  EXPECT_TRUE(Printed("?Script file not found: " + Path("missing")));
  EXPECT_TRUE(Printed("?RUN failed for script missing"));
}

// The unit commands' host is the script host while it exists.
TEST_F(HostTest, TheCommandScriptsHostStartsKillsAndUnloadsAtOnce) {
  ECommandScriptHost* host = ECommandScriptHost::Get();
  m_devices.PutBase("scripts/command.script", "int Running() { return HostCurrentProcess(); }\n");
  const int pid = host->StartProcess(Path("command").c_str(), 1, 0);
  ASSERT_NE(pid, 0);
  // No process is running between calls; inside the call to Running() it is this one.
  EXPECT_EQ(host->GetRunningProcess(), 0);
  EXPECT_EQ(Manager().FindScript(pid)->CallMethod("Running()"), pid);
  EXPECT_TRUE(host->KillProcess(pid));
  // Unloads without waiting for a tick.
  host->RemoveTerminatedProcesses();
  EXPECT_EQ(Manager().FindProcess(pid), nullptr);
}

}  // namespace
