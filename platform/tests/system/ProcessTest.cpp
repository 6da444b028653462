// Starting programs with an argument vector, and command lines taken apart.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace {

TEST(StartProcess, ArgumentsArriveAsGivenWithoutAShell) {
  // mkdtemp writes the final name over the X characters in this string's own buffer.
  std::string dir = testing::TempDir() + "/tarvex_process_XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::vector<std::string> names = {dir + "/two words", dir + "/$(id);`x`|y"};
  const int pid = platform::StartProcess("/usr/bin/touch", names);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::WaitForProcess(pid), 0);
  for (const std::string& n : names) EXPECT_TRUE(std::filesystem::exists(n)) << n;
  // Had the first name been split at its space, touch would have made this file.
  EXPECT_FALSE(std::filesystem::exists(dir + "/two"));
  std::filesystem::remove_all(dir);
}

TEST(StartProcess, ExitStatusAndMissingPrograms) {
  int pid = platform::StartProcess("/bin/true", {"ignored"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::WaitForProcess(pid), 0);
  pid = platform::StartProcess("/bin/false", {});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::WaitForProcess(pid), 1);
  // Cleared so that ENOENT can only come from the call below.
  errno = 0;
  EXPECT_EQ(platform::StartProcess("/no/such/program", {}), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(platform::StartProcess("", {}), -1);
}

// Takes bare names where StartProcess is given full paths, with the same exit statuses and the
// same errors.
TEST(StartProgram, TheNameIsLookedForOnTheSearchPath) {
  int pid = platform::StartProgram("true", {"ignored"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::WaitForProcess(pid), 0);
  pid = platform::StartProgram("false", {});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::WaitForProcess(pid), 1);
  errno = 0;
  EXPECT_EQ(platform::StartProgram("tarvex-no-such-program", {}), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(platform::StartProgram("", {}), -1);
}

TEST(SplitCommandLine, FollowsTheWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"", {}},
      {"  a\tb  ", {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"a b\"y", {"xa by"}},
      {"\"\"", {""}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"a\\b c\\\\", {"a\\b", "c\\\\"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"\"unclosed arg", {"unclosed arg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(platform::SplitCommandLine(c.line), c.args);
  }
}

}  // namespace
