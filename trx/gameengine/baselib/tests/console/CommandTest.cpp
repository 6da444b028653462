/*
 * Checks how a command line is expanded, split into statements and run, with small handlers that
 * record their arguments or fail on demand. A line goes to the registry's Execute, which finds a
 * command or an alias for each statement; an alias runs its text as a further execution inside the
 * first. The results are read from g_captured, from the recorded console lines and from the
 * returned bool. The later tests cover the limits on nesting, commands in one line, expanded
 * length and value length. The registries are shared by the whole process, so a test that replaces
 * or deactivates a command has to put it back.
 */
#include "console/ConsoleFixture.h"

#include "baselib/console/BLCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace console_test {
namespace {

// Arguments seen by the capture command, one entry per run. Cleared before each test, and by tests
// that run several cases.
std::vector<std::string> g_captured;

// Stores the text exactly as it arrives, blanks and quotes included, which makes the splitting
// rules visible.
bool Capture(const BLString& args) {
  g_captured.emplace_back(args.GetText());
  return true;
}
// Stands for any command that reports a failure, which stops the rest of its line.
bool Fail(const BLString&) {
  return false;
}
// The fixed format keeps a percent sign in the arguments from being read as a conversion.
bool Echo(const BLString& args) {
  BLGetConsole()->Print("%s", args);
  return true;
}
// Succeeds even when the registry refuses the value, so tests of a refusal look at the message and
// the variable, not at the result.
bool Set(const BLString& args) {
  BLConsoleVarRegistry::GetInstance()->Set(args);
  return true;
}
bool Alias(const BLString& args) {
  return BLCommandRegistry::GetInstance()->AliasCommand(args);
}
// Runs its argument as a command line and succeeds whatever it did, as a
// command that runs a script of lines goes on after a failed one.
bool RunNested(const BLString& args) {
  BLCommandRegistry::GetInstance()->Execute(args);
  return true;
}

// The base library's own commands come with its application layer; these
// stand in for them.
BLCommand g_captureCommand("capture", Capture);
// Constructing a BLCommand registers it, so these global objects are known to the registry before
// the first test runs.
BLCommand g_failCommand("fail", Fail);
BLCommand g_echoCommand("echo", Echo);
BLCommand g_setCommand("set", Set);
BLCommand g_aliasCommand("alias", Alias);
BLCommand g_nestCommand("nest", RunNested);

class Command : public ConsoleFixture {
 protected:
  // The list is global and would otherwise still hold the entries of the test before.
  void SetUp() override {
    ConsoleFixture::SetUp();
    g_captured.clear();
  }
  static bool Run(const char* line) { return BLCommandRegistry::GetInstance()->Execute(line); }
};

// A second dollar sign right after the name ends the variable and is dropped, and "$$" stands for
// one plain dollar sign.
TEST_F(Command, VariablesExpandInEcho) {
  EXPECT_TRUE(Run("echo $s_appname$ rocks"));
  EXPECT_EQ(console_.Newest(), "Unnamed rocks");
  EXPECT_TRUE(Run("echo $$5"));
  EXPECT_EQ(console_.Newest(), "$5");
}

// A dollar sign followed by a blank ends a statement; followed by a name it starts a variable. In
// "capture $$$ capture c" the first two give a plain "$" and the third, with its blank, splits the
// line. Exactly one blank after the command name is removed, so "   capture   x" passes "  x".
// Empty statements are skipped.
TEST_F(Command, StatementsAndExpansion) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  const Case kCases[] = {
      {"capture a $ capture b", {"a ", "b"}},
      {"$ capture b", {"b"}},
      {"capture \"$s_appname $ x\"", {"\"$s_appname $ x\""}},  // quoted: as written
      {"capture $s_appname rocks", {"Unnamed rocks"}},
      {"capture $S_APPNAME", {"Unnamed"}},
      {"capture $nosuchvar x", {" x"}},
      {"   capture   x", {"  x"}},
      {"capture", {""}},
      {"capture a$", {"a"}},
      {"capture $$$ capture c", {"$", "c"}},
      {"$s_appname", {}},  // expands to a name that is not a command
      {"capture $ $ $ capture d", {"", "d"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    g_captured.clear();
    // The result is not checked, because the case "$s_appname" is meant to fail.
    Run(c.line);
    EXPECT_EQ(g_captured, c.args);
  }
}

// The statement before the unknown name has already run and is not undone.
TEST_F(Command, AnUnknownNameStopsTheLine) {
  EXPECT_FALSE(Run("capture a $ nosuch x $ capture b"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"a "});
  EXPECT_EQ(console_.Newest(), "?unknown command 'nosuch'");
}

TEST_F(Command, AFailingCommandStopsTheLine) {
  EXPECT_FALSE(Run("capture a $ fail $ capture b"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"a "});
  // A null or empty line has no statement that could fail, so it succeeds.
  EXPECT_TRUE(Run(nullptr));
  EXPECT_TRUE(Run(""));
}

// The quotes become part of the stored value: it is five characters long, not three.
TEST_F(Command, QuotesReachTheHandlersUnchanged) {
  EXPECT_TRUE(Run("set test_quoted \"a b\""));
  ASSERT_NE(BLConsoleVarRegistry::GetInstance()->Find("test_quoted"), nullptr);
  EXPECT_STREQ(BLConsoleVarRegistry::GetInstance()->Find("test_quoted")->GetString(), "\"a b\"");
}

TEST_F(Command, SetThroughACommandLine) {
  EXPECT_TRUE(Run("set s_debug yes"));
  EXPECT_TRUE(s_debug.m_boolValue);
  EXPECT_TRUE(Run("set s_debug TRUE"));
  // The variable holds its own form of the value and not the word typed: after "TRUE" its text is
  // "0".
  EXPECT_STREQ(s_debug.GetString(), "0");
}

// Arguments follow the alias text after one blank. Without arguments nothing is added, so the
// second entry is "hello" with no blank at its end. Alias names ignore case.
TEST_F(Command, AnAliasRunsItsTextWithTheArguments) {
  EXPECT_TRUE(Run("alias greet capture hello"));
  EXPECT_TRUE(Run("greet world"));
  EXPECT_TRUE(Run("GREET"));
  EXPECT_EQ(g_captured, (std::vector<std::string>{"hello world", "hello"}));
}

// The message appears once although the alias is entered many times before the limit stops it. The
// failure also drops "capture skipped", and the next line starts afresh.
TEST_F(Command, ASelfReferencingAliasFailsAndTheNextCommandRuns) {
  EXPECT_TRUE(Run("alias loop loop"));
  Recorded().clear();
  EXPECT_FALSE(Run("loop $ capture skipped"));
  EXPECT_EQ(Recorded(), std::vector<std::string>{"?Recursive command sequence"});
  EXPECT_TRUE(Run("capture next"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"next"});
}

TEST_F(Command, FailuresInsideAliasesLeaveNoDepthBehind) {
  EXPECT_TRUE(Run("alias broken fail"));
  // 200 failures are more than the 128 nested executions allowed. If each one left the depth
  // raised by one, the capture below would be refused.
  for (int i = 0; i < 200; ++i) ASSERT_FALSE(Run("broken"));
  EXPECT_TRUE(Run("capture still"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"still"});
}

TEST_F(Command, NestingStopsAfter128Executions) {
  // A chain of n aliases runs n + 1 executions, one inside the other.
  auto defineChain = [](int n) {
    // Removes the links of a shorter or longer chain defined before.
    BLCommandRegistry::GetInstance()->ClearAliases();
    for (int i = 1; i < n; ++i) {
      BLCommandRegistry::GetInstance()->DefineAlias(BLString("chain%d", i),
                                                    BLString("chain%d", i + 1));
    }
    // The last link runs the real command, so "deep" is captured only if the whole chain was
    // followed.
    BLCommandRegistry::GetInstance()->DefineAlias(BLString("chain%d", n), "capture deep");
  };
  // 127 aliases and the capture make 128 executions, the most that is allowed.
  defineChain(127);
  EXPECT_TRUE(Run("chain1"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"deep"});
  // One alias more makes 129 executions, so the innermost one is refused and the failure passes
  // out through the whole chain.
  defineChain(128);
  EXPECT_FALSE(Run("chain1"));
  EXPECT_EQ(console_.Newest(), "?Recursive command sequence");
}

TEST_F(Command, AliasDefinitionMessages) {
  // An active command's name cannot be taken by an alias, and the refused definition leaves
  // nothing behind.
  EXPECT_FALSE(Run("alias capture x"));
  EXPECT_EQ(console_.Newest(), "?Invalid alias identifier 'capture'");
  EXPECT_EQ(BLCommandRegistry::GetInstance()->FindAlias("capture"), nullptr);

  EXPECT_TRUE(Run("alias a capture 1"));
  // Names that differ only in case are the same alias: the second text replaces the first, and the
  // note is not a failure.
  EXPECT_TRUE(Run("alias A capture 2"));
  EXPECT_EQ(console_.Newest(), "Note: alias 'A' has been redefined");
  EXPECT_TRUE(Run("a"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"2"});
}

// The number of arguments chooses the action: none lists, a name alone removes, and a name with
// text defines.
TEST_F(Command, AliasCommandListsRemovesAndDefinesRawText) {
  EXPECT_TRUE(Run("alias two capture  x,\"y z\""));  // the raw text, spaces and quotes kept
  EXPECT_STREQ(BLCommandRegistry::GetInstance()->FindAlias("two")->GetText(), "capture  x,\"y z\"");
  EXPECT_TRUE(Run("alias one capture"));
  Recorded().clear();
  EXPECT_TRUE(Run("alias"));
  // The list is sorted by name, although "two" was defined first.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"one: capture", "two: capture  x,\"y z\""}));

  EXPECT_TRUE(Run("alias one"));
  EXPECT_EQ(BLCommandRegistry::GetInstance()->FindAlias("one"), nullptr);
  EXPECT_FALSE(Run("alias one"));
  EXPECT_EQ(console_.Newest(), "?alias: unknown alias 'one'");
}

// Inactive commands stay registered but are neither found, run nor listed, and can be switched on
// again.
TEST_F(Command, AnInactiveCommandIsAbsent) {
  BLCommandRegistry* registry = BLCommandRegistry::GetInstance();
  registry->SetActive("fail", false);
  EXPECT_EQ(registry->FindActive("fail"), nullptr);
  EXPECT_FALSE(Run("fail"));
  EXPECT_EQ(console_.Newest(), "?unknown command 'fail'");
  Recorded().clear();
  registry->List();
  EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "fail\n"), 0);
  EXPECT_EQ(std::count(Recorded().begin(), Recorded().end(), "capture\n"), 1);
  // The list comes out in sorted order, so a name's place does not depend on when it was
  // registered.
  EXPECT_TRUE(std::is_sorted(Recorded().begin(), Recorded().end()));

  registry->SetActive("fail", true);
  // Still false, but now because the handler itself fails; the lookup below shows that the command
  // is back.
  EXPECT_FALSE(Run("fail"));
  EXPECT_EQ(registry->FindActive("fail"), &g_failCommand);

  // An alias defined before a command of its name came takes its place while
  // the command is inactive.
  EXPECT_TRUE(Run("alias test_late capture by alias"));
  // The command wins over the alias of the same name while it is active. Being local, it leaves
  // the registry when the test ends.
  BLCommand late("test_late", Fail);
  EXPECT_FALSE(Run("test_late"));
  registry->SetActive("test_late", false);
  EXPECT_TRUE(Run("test_late"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"by alias"});
}

TEST_F(Command, RegistrationMessagesAndReplacement) {
  BLCommandRegistry* registry = BLCommandRegistry::GetInstance();
  registry->Unregister("nosuch");
  EXPECT_EQ(console_.Newest(), "?Cannot unregister unknown command nosuch");
  registry->SetActive("nosuch", true);
  EXPECT_EQ(console_.Newest(), "?Cannot activate unknown command nosuch");
  {
    // Names ignore case, so this takes the place of "capture" until the end of the block.
    BLCommand replacement("CAPTURE", Fail);  // the last registration wins
    EXPECT_EQ(registry->FindActive("capture"), &replacement);
    EXPECT_FALSE(Run("capture x"));
  }
  // A destroyed command leaves the registry; the one it replaced stays out.
  EXPECT_EQ(registry->FindActive("capture"), nullptr);
  // Puts the shared command back by hand; without this the later tests would find no capture
  // command.
  registry->Register(&g_captureCommand);
  EXPECT_TRUE(Run("capture back"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"back"});
}

// 24 aliases, each running the next twice, would run 2^24 commands.
void DefineFanOut() {
  BLCommandRegistry* registry = BLCommandRegistry::GetInstance();
  registry->ClearAliases();
  // Each level runs the next one twice, so the work doubles with every step while the nesting
  // stays at 24, far below the depth limit. Only the count of commands can stop it.
  for (int i = 1; i < 24; ++i) {
    registry->DefineAlias(BLString("fan%d", i), BLString("fan%d $ fan%d", i + 1, i + 1));
  }
  registry->DefineAlias("fan24", "capture leaf");
}

// Counts whole lines that match, so that a message repeated at every level on the way out would be
// noticed.
int CountRecorded(const std::string& line) {
  return static_cast<int>(std::count(Recorded().begin(), Recorded().end(), line));
}

const std::string kTooManyCommands =
    "?Command sequence too long: more than 65536 commands in one line";
const std::string kTooLong = "?Command line longer than 65536 characters after expansion";

// The count belongs to the outermost line and is shared by everything run inside it. Once it is
// used up, the rest of that line is dropped.
TEST_F(Command, AliasFanOutStopsAtTheCommandLimitAndDropsTheRestOfTheLine) {
  DefineFanOut();
  Recorded().clear();
  EXPECT_FALSE(Run("fan1 $ capture after"));
  EXPECT_EQ(CountRecorded(kTooManyCommands), 1);
  EXPECT_FALSE(g_captured.empty());
  // Alias statements count too, so fewer leaves than the limit are captured.
  EXPECT_LT(g_captured.size(), static_cast<size_t>(BLCommandRegistry::kMaxCommandsPerLine));
  EXPECT_EQ(std::count(g_captured.begin(), g_captured.end(), "after"), 0);

  // A command that runs the fan-out as a line of its own and goes on does
  // not revive the line.
  g_captured.clear();
  Recorded().clear();
  // nest reports success although the fan-out failed, so the outer line would go on; the used-up
  // count is what stops "after" and "nested".
  EXPECT_FALSE(Run("nest fan1 $ capture after $ nest capture nested"));
  EXPECT_EQ(CountRecorded(kTooManyCommands), 1);
  EXPECT_EQ(std::count(g_captured.begin(), g_captured.end(), "after"), 0);
  EXPECT_EQ(std::count(g_captured.begin(), g_captured.end(), "nested"), 0);

  // The next line has its own count.
  g_captured.clear();
  EXPECT_TRUE(Run("capture next"));
  EXPECT_EQ(g_captured, std::vector<std::string>{"next"});
}

// Level i runs 2^(i-1) times, so 15 levels give 32767 alias statements. With 32768 leaves and
// "capture last" that makes 65536 commands.
TEST_F(Command, ALineWithinTheCommandLimitRunsWhole) {
  // 2^15 - 1 alias statements, 2^15 leaves and one more: exactly the limit.
  BLCommandRegistry* registry = BLCommandRegistry::GetInstance();
  registry->ClearAliases();
  for (int i = 1; i < 15; ++i) {
    registry->DefineAlias(BLString("half%d", i), BLString("half%d $ half%d", i + 1, i + 1));
  }
  registry->DefineAlias("half15", "capture leaf $ capture leaf");
  EXPECT_TRUE(Run("half1 $ capture last"));
  // The 32768 leaves and the final capture; alias statements are not captured themselves.
  EXPECT_EQ(g_captured.size(), 32769u);
  EXPECT_EQ(g_captured.back(), "last");
}

TEST_F(Command, DoublingAVariableStopsAtTheLengthLimitAndChangesNothing) {
  EXPECT_TRUE(Run("set test_double ab"));
  Recorded().clear();
  // Each run that succeeds doubles the value, starting from 2 characters. After 14 runs it has
  // 32768; the next line would need 16 + 65536 characters and is refused, as are all the runs
  // after it.
  for (int i = 0; i < 28; ++i) Run("set test_double $test_double$$test_double$");
  const BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find("test_double");
  ASSERT_NE(var, nullptr);
  // 2^15 characters: "set test_double " and twice that would be too long.
  EXPECT_EQ(std::strlen(var->GetString()), 32768u);
  // 14 of the 28 runs succeeded and each of the others printed the message once.
  EXPECT_EQ(CountRecorded(kTooLong), 28 - 14);

  // A refused line runs none of its statements.
  EXPECT_FALSE(Run("capture first $ capture $test_double$$test_double$"));
  EXPECT_TRUE(g_captured.empty());
  EXPECT_EQ(console_.Newest(), kTooLong);
}

// "capture " takes 8 characters, so a value of 65528 fills the limit of 65536 exactly and one of
// 65529 is one too many.
TEST_F(Command, ExpandedLengthLimitIsExact) {
  const std::string prefix = "capture ";
  const size_t limit = BLCommandRegistry::kMaxExpandedLength;
  for (const size_t valueLength : {limit - prefix.size(), limit - prefix.size() + 1}) {
    SCOPED_TRACE(valueLength);
    g_captured.clear();
    // This line is itself longer than the limit, but it contains no variable and so is not
    // refused.
    ASSERT_TRUE(Run(("set test_wide " + std::string(valueLength, 'w')).c_str()));
    const bool fits = prefix.size() + valueLength <= limit;
    EXPECT_EQ(Run("capture $test_wide"), fits);
    EXPECT_EQ(g_captured.size(), fits ? 1u : 0u);
  }
  // A line written longer than the limit runs: only expansion is bounded.
  g_captured.clear();
  EXPECT_TRUE(Run(("capture " + std::string(limit + 10, 'x')).c_str()));
  ASSERT_EQ(g_captured.size(), 1u);
  EXPECT_EQ(g_captured[0].size(), limit + 10);
}

// A refused value leaves an existing variable as it was and does not create a new one. The line
// still returns true, because the set handler does not pass the refusal on.
TEST_F(Command, SetRefusesAValueBeyondTheLimit) {
  const int limit = BLConsoleVarRegistry::kMaxValueLength;
  EXPECT_TRUE(Run("set test_long short"));
  EXPECT_TRUE(Run(("set test_long " + std::string(limit + 1, 'v')).c_str()));
  EXPECT_EQ(console_.Newest(), "?Value for test_long longer than 65536 characters");
  EXPECT_STREQ(BLConsoleVarRegistry::GetInstance()->Find("test_long")->GetString(), "short");
  EXPECT_TRUE(Run(("set test_new_long " + std::string(limit + 1, 'v')).c_str()));
  EXPECT_EQ(BLConsoleVarRegistry::GetInstance()->Find("test_new_long"), nullptr);
  // A value of exactly the limit is accepted in full, so the bound is inclusive.
  EXPECT_TRUE(Run(("set test_long " + std::string(limit, 'v')).c_str()));
  EXPECT_EQ(std::strlen(BLConsoleVarRegistry::GetInstance()->Find("test_long")->GetString()),
            static_cast<size_t>(limit));
}

}  // namespace
}  // namespace console_test
