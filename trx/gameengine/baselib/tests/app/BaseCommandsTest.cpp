// The base library's console commands, with a script host of the test's own
// that records what it is asked and answers as told.
#include "baselib/app/BLApp.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/ClassRegistry.h"

#include "app/AppRunning.h"
#include "console/ConsoleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace base_commands_test {
namespace {

using console_test::Recorded;

// What the fake host was asked, one text per call, and what it answers.
struct HostScript {
  // In call order, so a test can check the sequence as well as the arguments.
  std::vector<std::string> calls;
  // What StartProcess answers. The run command takes 0 as a failed start, and the default 1 as a
  // success.
  int startResult = 1;
  // What halt, resume, kill and the priority change answer; false makes the command fail and stops
  // the line.
  bool answer = true;
};
// Global because the factory is a plain function that can hand nothing to the host it makes. It
// also outlives the host, so calls can still be read after the host is destroyed.
HostScript g_host;

// Keeps no state of its own: calls go to g_host and answers come from it, so a test can change an
// answer between two commands without making a new host.
class FakeScriptHost : public BLScriptHost {
 public:
  // Path, priority and flags go into one text, so a single comparison covers the whole request:
  // "run intro" gives "start base:/scripts/intro.script 1 2".
  int StartProcess(const char* path, int priority, int flags) override {
    g_host.calls.push_back("start " + std::string(path) + " " + std::to_string(priority) + " " +
                           std::to_string(flags));
    return g_host.startResult;
  }
  // Prints through the console as well as recording, so the ps test can tell that the host's own
  // output reaches the player's lines.
  void ListProcesses() override {
    g_host.calls.push_back("list");
    BLGetConsole()->Print("%i process(es).", 2);
  }
  bool HaltProcess(int pid) override { return Record("halt", pid); }
  bool ResumeProcess(int pid) override { return Record("resume", pid); }
  bool KillProcess(int pid) override { return Record("kill", pid); }
  // Does not use Record because it has a second number to note; pid 7 at level 3 becomes "priority
  // 7 3".
  bool SetProcessPriority(int pid, int level) override {
    g_host.calls.push_back("priority " + std::to_string(pid) + " " + std::to_string(level));
    return g_host.answer;
  }

 private:
  // Shared by the three calls that take only a pid. The word passed in is the lower-case command
  // name, which lets HaltResumeKill build its expected texts from that name.
  static bool Record(const char* what, int pid) {
    g_host.calls.push_back(std::string(what) + " " + std::to_string(pid));
    return g_host.answer;
  }
};

// Has the plain function form that BLSetScriptHostFactory takes; BLCreateScriptHost then obtains
// the host through it.
BLScriptHost* MakeFakeHost() {
  return new FakeScriptHost;
}

using Calls = std::vector<std::string>;

// Puts the fake host in place around each test and leaves the process as it was: no host, no
// factory, and the running flag at its earlier value.
class BaseCommands : public console_test::ConsoleFixture {
 protected:
  // The console comes first, since the commands and the fake host print to it. The factory has to
  // be set before BLCreateScriptHost, which makes the host from it.
  void SetUp() override {
    ConsoleFixture::SetUp();
    // A host that is already there would receive the calls instead of the fake one, so the test
    // ends here rather than failing later on an empty call list.
    ASSERT_EQ(BLGetScriptHost(), nullptr) << "a host left by another test";
    // Drops the calls and answers of the test before; several tests leave answer false or
    // startResult 0 behind.
    g_host = HostScript();
    BLSetScriptHostFactory(MakeFakeHost);
    BLCreateScriptHost();
    // Kept because the quit test changes this process-wide flag.
    wasRunning_ = bl_app::IsRunning();
  }
  // Undoes SetUp with the console last. Also runs after a test that has already destroyed the host
  // itself, so BLDestroyScriptHost is then called with no host left.
  void TearDown() override {
    BLDestroyScriptHost();
    BLSetScriptHostFactory(nullptr);
    bl_app::SetRunning(wasRunning_);
    ConsoleFixture::TearDown();
  }
  // Returns whether the whole line succeeded: false means that a command failed and the statements
  // after it were dropped.
  static bool Run(const char* line) { return BLCommandRegistry::GetInstance()->Execute(line); }
  // The lines printed since the last call.
  static std::vector<std::string> TakeLines() {
    std::vector<std::string> lines;
    // The swap hands the lines over and leaves the recorder empty, so the next check sees only
    // what was printed after this one.
    lines.swap(Recorded());
    return lines;
  }
  // Looks without taking the lines away, for tests where other lines may stand beside the one
  // wanted. The match is on the whole line, not on a part of it.
  static bool Printed(const std::string& line) {
    const auto& lines = Recorded();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  bool wasRunning_ = false;
};

// A name without a device gets "base:", one without a slash gets "/scripts/", and one without an
// extension gets ".script". The parts are filled in separately: "maps/intro" has a folder but no
// device and becomes "base:maps/intro.script", with no slash added after the colon.
TEST_F(BaseCommands, RunStartsTheScriptWithDefaultDeviceFolderAndExtension) {
  struct Case {
    const char* line;
    const char* path;
  };
  const Case kCases[] = {
      {"run intro", "base:/scripts/intro.script"},
      {"run mod:/Scripts/startup", "mod:/Scripts/startup.script"},
      {"run intro.txt", "base:/scripts/intro.txt"},  // its own extension stays
      {"run mod:intro", "mod:/scripts/intro.script"},
      {"run maps/intro", "base:maps/intro.script"},
      {"RUN intro", "base:/scripts/intro.script"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // Without this the list would grow from case to case and the comparison with a single call
    // would fail.
    g_host.calls.clear();
    EXPECT_TRUE(Run(c.line));
    // The 1 and 2 are the priority and flags that run passes for every script in the table.
    EXPECT_EQ(g_host.calls, Calls{std::string("start ") + c.path + " 1 2"});
  }
  EXPECT_TRUE(TakeLines().empty()) << "a successful start prints nothing of its own";
}

// A statement keeps the blank before a following "$ " (echo prints it); the
// script's name is the text without the blanks around it.
TEST_F(BaseCommands, RunTakesTheNameWithoutTheBlanksAroundIt) {
  struct Case {
    const char* line;
    const char* path;
    std::vector<std::string> printed;
  };
  const Case kCases[] = {
      {"run intro $ echo x", "base:/scripts/intro.script", {"x"}},
      {"run \t mod:intro.txt \t", "mod:/scripts/intro.txt", {}},
      {"run  maps/my intro  $ echo  y", "base:maps/my intro.script", {" y"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    g_host.calls.clear();
    EXPECT_TRUE(Run(c.line));
    EXPECT_EQ(g_host.calls, Calls{std::string("start ") + c.path + " 1 2"});
    // Taking the lines also empties the recorder for the next case.
    EXPECT_EQ(TakeLines(), c.printed);
  }
}

// A missing name is a request for help, not a failure: the command succeeds, so "next" is still
// printed. Blanks and tabs alone count as no name, and the host is not asked in either case.
TEST_F(BaseCommands, RunWithoutTextPrintsItsUsage) {
  EXPECT_TRUE(Run("run $ echo next"));
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Usage: RUN <script file>", "next"}));
  EXPECT_TRUE(Run("run  \t "));
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"Usage: RUN <script file>"});
  EXPECT_TRUE(g_host.calls.empty());
}

// The message names what was typed, "intro", while the host was asked for the full path.
TEST_F(BaseCommands, FailedStartReportsTheTextTypedAndStopsTheLine) {
  g_host.startResult = 0;
  EXPECT_FALSE(Run("run intro"));
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"?RUN failed for script intro"});
  EXPECT_EQ(g_host.calls, Calls{"start base:/scripts/intro.script 1 2"});
  EXPECT_FALSE(Run("run intro $ echo after"));
  // Printed is used here because the failure line is in the recorder too; only the absence of
  // "after" matters.
  EXPECT_FALSE(Printed("after"));
}

// The three commands share one behaviour and differ only in their names and messages, so one table
// runs them all through the same steps.
TEST_F(BaseCommands, HaltResumeKill) {
  struct Case {
    const char* name;
    const char* usage;
    const char* failure;  // for pid 0
  };
  const Case kCases[] = {
      {"halt", "Usage: HALT <pid>", "?HALT for script 0 failed."},
      {"resume", "Usage: RESUME <pid>", "?RESUME for script 0 failed."},
      {"kill", "Usage: KILL <pid>", "?KILL for script 0 failed."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    // Lines and calls of the previous command would otherwise mix with those of this one.
    TakeLines();
    g_host.calls.clear();

    // Without a pid: the usage line, and the line goes on.
    EXPECT_TRUE(Run((name + " $ echo x").c_str()));
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{c.usage, "x"}));
    EXPECT_TRUE(g_host.calls.empty());

    // The pid is the text's leading integer.
    g_host.answer = true;
    // Three statements in one line show that each success lets the next one run. "34abc" is read
    // as 34 and "-5" keeps its sign, so a negative pid goes to the host unchecked.
    EXPECT_TRUE(Run((name + " 12 $ " + name + " 34abc $ " + name + " -5").c_str()));
    EXPECT_EQ(g_host.calls, (Calls{name + " 12", name + " 34", name + " -5"}));
    EXPECT_TRUE(TakeLines().empty());

    // The host refuses: the failure names the pid and stops the line.
    g_host.answer = false;
    g_host.calls.clear();
    // Pid 0 is passed on like any other; it is the host's answer that makes the command fail.
    EXPECT_FALSE(Run((name + " 0 $ echo x").c_str()));
    EXPECT_EQ(TakeLines(), std::vector<std::string>{c.failure});
    EXPECT_EQ(g_host.calls, Calls{name + " 0"});
    // Text without a leading number is still an argument, so it gives a failure for pid 0 and not
    // the usage line.
    EXPECT_FALSE(Run((name + " none").c_str()));  // no number: pid 0
    EXPECT_EQ(TakeLines(), std::vector<std::string>{c.failure});
  }
}

// The words stand for levels 0 to 4 in the order LOWEST, LOW, NORMAL, HIGH, REALTIME. A comma
// separates the arguments as a blank does, and the pid is again the leading integer, so "12x" is
// 12.
TEST_F(BaseCommands, BoostMapsThePriorityWordWithoutCase) {
  struct Case {
    const char* line;
    const char* call;
  };
  const Case kCases[] = {
      {"boost 7 high", "priority 7 3"},     {"boost 7 LOWEST", "priority 7 0"},
      {"boost 7 low", "priority 7 1"},      {"boost 7 Normal", "priority 7 2"},
      {"boost 7,realtime", "priority 7 4"}, {"boost 12x high", "priority 12 3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    g_host.calls.clear();
    EXPECT_TRUE(Run(c.line));
    EXPECT_EQ(g_host.calls, Calls{c.call});
  }
  EXPECT_TRUE(TakeLines().empty());
}

// The same two usage lines answer a wrong count and an unknown word; only the result tells them
// apart. "boost 7 fast" returns false and would stop a line, "boost 7" returns true and would not.
TEST_F(BaseCommands, BoostUsageAndFailures) {
  // Two entries, because each line of the usage is recorded by itself.
  const std::vector<std::string> usage = {"Usage: BOOST <pid> <priority>",
                                          "<priority> LOWEST, LOW, NORMAL, HIGH or REALTIME"};
  struct Case {
    const char* line;
    bool result;
  };
  // A wrong number of arguments is a usage request; an unknown word fails.
  const Case kCases[] = {
      {"boost 7", true},           {"boost", true},
      {"boost 7 high now", true},  {"boost 7 fast", false},
      {"boost 7 \"high\"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    TakeLines();
    EXPECT_EQ(Run(c.line), c.result);
    EXPECT_EQ(TakeLines(), usage);
  }
  // Every case above was turned down before the host was asked.
  EXPECT_TRUE(g_host.calls.empty());

  g_host.answer = false;
  // With valid arguments the refusal comes from the host, so the message names the pid and the
  // usage is not shown.
  EXPECT_FALSE(Run("boost 7 high $ echo x"));
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"?BOOST on pid 7 failed"});
}

// The 2 comes from the fake host, which shows that ps leaves the printing to the host.
TEST_F(BaseCommands, PsListsThroughTheHost) {
  EXPECT_TRUE(Run("ps"));
  EXPECT_EQ(g_host.calls, Calls{"list"});
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"2 process(es)."});
}

// A command typed before the start-up made the host, or after the shut-down
// destroyed it.
TEST_F(BaseCommands, WithoutAHostTheScriptCommandsFail) {
  // Takes away the host that SetUp made; TearDown's own destroy then finds none.
  BLDestroyScriptHost();
  TakeLines();
  struct Case {
    const char* line;
    const char* message;
  };
  const Case kCases[] = {
      {"run intro", "?RUN failed for script intro"},
      {"halt 3", "?HALT for script 3 failed."},
      {"resume 3", "?RESUME for script 3 failed."},
      {"kill 3", "?KILL for script 3 failed."},
      {"boost 3 high", "?BOOST on pid 3 failed"},
      {"ps", "?PS failed: the script scheduler is not running"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // The messages are those of a refusing host, except for ps, which has no answer to report and
    // says that the scheduler is not running.
    EXPECT_FALSE(Run(c.line));
    EXPECT_EQ(TakeLines(), std::vector<std::string>{c.message});
    // Runs each command again with an echo behind it, to show that the failure also drops the rest
    // of the line.
    EXPECT_FALSE(Run((std::string(c.line) + " $ echo x").c_str()));
    EXPECT_FALSE(Printed("x"));
    TakeLines();
  }
  // The missing argument is noticed before the host is looked for, so the line succeeds.
  EXPECT_TRUE(Run("halt"));  // usage needs no host
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"Usage: HALT <pid>"});
  EXPECT_TRUE(g_host.calls.empty());
}

TEST_F(BaseCommands, QuitClearsTheRunningFlag) {
  // Set first, so that the false seen afterwards can only come from quit.
  bl_app::SetRunning(true);
  EXPECT_TRUE(Run("quit"));
  EXPECT_FALSE(bl_app::IsRunning());
}

TEST_F(BaseCommands, EchoPrintsItsTextAndClearEmptiesTheLines) {
  // Inner blanks and quotes are printed as typed.
  EXPECT_TRUE(Run("echo hello  \"big\" world"));
  EXPECT_EQ(console_.Newest(), "hello  \"big\" world");
  EXPECT_TRUE(Run("echo 100%s"));  // the text is not a format
  EXPECT_EQ(console_.Newest(), "100%s");

  EXPECT_TRUE(Run("clear"));
  // Clear leaves the line objects in place with no text, so the loop checks lengths and not the
  // number of lines.
  for (const BLString* line : console_.GetLines()) EXPECT_EQ(line->Length(), 0);
}

TEST_F(BaseCommands, SetCmdlistAndAliasReachTheirRegistries) {
  // Set creates the variable when it does not exist, and the value keeps both blanks.
  EXPECT_TRUE(Run("set base_commands_test_var a  b"));
  const BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find("base_commands_test_var");
  ASSERT_NE(var, nullptr);
  EXPECT_STREQ(var->GetString(), "a  b");

  TakeLines();
  EXPECT_TRUE(Run("cmdlist"));
  const std::vector<std::string> listed = TakeLines();
  for (const char* name : {"alias", "boost", "clear", "cmdlist", "echo", "halt", "kill",
                           "listclasses", "listobjects", "ps", "quit", "resume", "run", "set"}) {
    SCOPED_TRACE(name);
    // cmdlist prints each name with a line break at its end, so the break is part of the recorded
    // text.
    EXPECT_NE(std::find(listed.begin(), listed.end(), std::string(name) + "\n"), listed.end());
  }

  EXPECT_TRUE(Run("alias base_commands_greet echo hi"));
  // The arguments are added behind the alias text with a blank: "echo hi" and "there" run as "echo
  // hi there".
  EXPECT_TRUE(Run("base_commands_greet there"));
  EXPECT_EQ(console_.Newest(), "hi there");
  // An alias name without a text asks for removal, which fails for a name that was never defined.
  EXPECT_FALSE(Run("alias base_commands_none"));
  EXPECT_EQ(console_.Newest(), "?alias: unknown alias 'base_commands_none'");
}

// An empty class that gives the registry something to list.
struct Listed : RegisteredObject {};

TEST_F(BaseCommands, ListclassesAndListobjectsPrintTheRegistry) {
  // A local object, so it has to be unregistered before the test ends or the registry would keep a
  // pointer to a destroyed descriptor.
  BLClassDescriptorOf<Listed> descriptor("BaseCommandsListed");
  ClassRegistry* registry = ClassRegistry::GetInstance();
  ASSERT_TRUE(registry->RegisterClass(&descriptor));
  // "Listed" is the type text given here, and it is what listobjects prints, not the descriptor's
  // name "BaseCommandsListed".
  ASSERT_TRUE(registry->RegisterObject("base_commands_thing", "Listed", new Listed));

  EXPECT_TRUE(Run("listclasses"));
  EXPECT_TRUE(Printed("BaseCommandsListed"));
  EXPECT_TRUE(Run("listobjects"));
  EXPECT_TRUE(Printed("base_commands_thing Listed;"));

  // The object goes before its class, the reverse of the order in which they were registered.
  EXPECT_TRUE(registry->UnregisterObject("base_commands_thing"));
  registry->UnregisterClass(&descriptor);
}

}  // namespace
}  // namespace base_commands_test
