/*
 * Runs BLTerminalConsole against pipes and a pseudo-terminal in place of a real screen and
 * keyboard. Output is read back from the far end of the descriptor. Input is written to a pipe and
 * handled when PumpInput() is called, which returns the number of complete lines it took. Entered
 * commands reach Ran(), which notes its arguments in g_ran and prints through the program's
 * console, so a test that checks that output on the terminal must first install its console with
 * BLSetConsole().
 */
#include "console/ConsoleFixture.h"

#include "baselib/console/BLTerminalConsole.h"

#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace console_test {
namespace {

std::vector<std::string> g_ran;

bool Ran(const BLString& args) {
  g_ran.emplace_back(args.GetText());
  BLGetConsole()->Print("ran %s", args);
  return true;
}

BLCommand g_ranCommand("terminal_ran", Ran);

struct Pipe {
  Pipe() {
    EXPECT_EQ(pipe(fds), 0);
    // Non-blocking, so reading an empty pipe returns at once; otherwise ReadAll() would wait for
    // as long as the write end is open.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void Write(const std::string& text) const {
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  std::string ReadAll() const {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<size_t>(n));
    return out;
  }
  void CloseRead() {
    if (fds[0] >= 0) close(fds[0]);
    // The -1 keeps the destructor from closing the same number again, which by then might belong
    // to another open file.
    fds[0] = -1;
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

class TerminalConsole : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    g_ran.clear();
  }
};

TEST_F(TerminalConsole, LinesGoOutOnceAsStoredWithoutTrailingNewlines) {
  Pipe out;
  // A pipe is not a terminal, so no colours are used and the leading "?" goes out as ordinary
  // text.
  BLTerminalConsole console(BLTerminalConsole::Input::kNever, 0, out.fds[1]);
  EXPECT_FALSE(console.UsesColour());
  console.Print("?failed\n");
  console.Print("plain\r\n");
  console.Print("");
  // Trailing "\r" and "\n" are stripped and one newline is added, so the empty line still comes
  // out as a blank one.
  EXPECT_EQ(out.ReadAll(), "?failed\nplain\n\n");

  console.SetDeferUpdate(true);
  console.Print("a");
  console.Print("b");
  EXPECT_EQ(out.ReadAll(), "");
  console.SetDeferUpdate(false);
  EXPECT_EQ(out.ReadAll(), "a\nb\n");
  // A refresh writes what has not been written yet, and here nothing is left over.
  console.Refresh();
  EXPECT_EQ(out.ReadAll(), "");
}

TEST_F(TerminalConsole, TakenOverLinesAreNotWrittenAgain) {
  Pipe out;
  RecordingConsole old;
  old.Print("shown before");
  BLTerminalConsole console(BLTerminalConsole::Input::kNever, 0, out.fds[1]);
  console.CopyFrom(old);
  EXPECT_EQ(out.ReadAll(), "");
  EXPECT_STREQ(console.GetLines().back()->GetText(), "shown before");
  console.Print("new");
  EXPECT_EQ(out.ReadAll(), "new\n");
}

TEST_F(TerminalConsole, EnteredLinesRunWithHistoryAndEcho) {
  Pipe in;
  Pipe out;
  BLTerminalConsole console(BLTerminalConsole::Input::kAlways, in.fds[0], out.fds[1]);
  BLSetConsole(&console);
  EXPECT_EQ(console.PumpInput(), 0);  // nothing there: returns at once

  // Three complete lines and one unfinished. The blank line counts towards the 3 but is neither
  // echoed, run nor put in the history. "terminal_ran pa" waits as input text until "rt" and its
  // newline complete it.
  in.Write("terminal_ran one\r\n\nterminal_ran two\nterminal_ran pa");
  EXPECT_EQ(console.PumpInput(), 3);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(out.ReadAll(), ">terminal_ran one\nran one\n>terminal_ran two\nran two\n");
  EXPECT_EQ(console.GetHistoryCount(), 2);
  EXPECT_STREQ(console.GetHistory()[1]->GetText(), "terminal_ran two");
  EXPECT_EQ(console.GetHistoryCursor(), -1);
  EXPECT_EQ(console.GetScrollPos(), BLConsole::kNumLines);
  EXPECT_STREQ(console.GetInputText(), "terminal_ran pa");

  in.Write("rt\n");
  EXPECT_EQ(console.PumpInput(), 1);
  EXPECT_EQ(g_ran.back(), "part");
  // The local console is destroyed at the end of the test, so the fixture's console goes back in
  // first.
  BLSetConsole(&console_);
}

TEST_F(TerminalConsole, NothingIsReadWhileDisabledOrAfterTheInputEnds) {
  Pipe in;
  Pipe out;
  BLTerminalConsole console(BLTerminalConsole::Input::kAlways, in.fds[0], out.fds[1]);
  in.Write("terminal_ran later\n");
  console.Enable(false);
  EXPECT_EQ(console.PumpInput(), 0);
  console.Enable(true);
  // The line written while the console was disabled was not lost; it waited in the pipe.
  EXPECT_EQ(console.PumpInput(), 1);
  // Closing the last write end makes the reader see the end of input. Pumping again after that
  // must stay harmless, hence two calls.
  in.CloseWrite();
  EXPECT_EQ(console.PumpInput(), 0);
  EXPECT_EQ(console.PumpInput(), 0);
  EXPECT_EQ(g_ran, std::vector<std::string>{"later"});
}

TEST_F(TerminalConsole, AnOverlongInputLineIsCut) {
  Pipe in;
  Pipe out;
  BLTerminalConsole console(BLTerminalConsole::Input::kAlways, in.fds[0], out.fds[1]);
  const std::string line = "terminal_ran " + std::string(400, 'x');
  in.Write(line + "\nterminal_ran short\n");
  EXPECT_EQ(console.PumpInput(), 2);
  ASSERT_EQ(g_ran.size(), 2u);
  // The command and its space take 13 characters of the allowed length. The cut-off rest is thrown
  // away up to the newline, since the next line arrives as "short" and not with leftover x's.
  EXPECT_EQ(g_ran[0], std::string(BLTerminalConsole::kMaxInputLength - 13, 'x'));
  EXPECT_EQ(g_ran[1], "short");
}

TEST_F(TerminalConsole, APipeIsNoTerminalToReadFrom) {
  Pipe in;
  BLTerminalConsole console(BLTerminalConsole::Input::kWhenTerminal, in.fds[0], 1);
  EXPECT_FALSE(console.ReadsInput());
  in.Write("terminal_ran never\n");
  EXPECT_EQ(console.PumpInput(), 0);
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(TerminalConsole, ATerminalShowsMarksAsColours) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  REQUIRE_ENVIRONMENT(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0,
                      "no pseudo-terminal");
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  {
    BLTerminalConsole console(BLTerminalConsole::Input::kWhenTerminal, slave, slave);
    EXPECT_TRUE(console.UsesColour());
    EXPECT_TRUE(console.ReadsInput());
    // The leading "?" is a mark: on a terminal it is removed and the line is wrapped in the codes
    // for red and reset.
    console.Print("?bad");
    console.Print("fine");
  }
  // The slave is still open, so a blocking read would wait for more once the output is drained.
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string shown;
  char buffer[256];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<size_t>(n));
  close(slave);
  close(master);
  // The terminal turns "\n" into "\r\n".
  EXPECT_EQ(shown, "\x1b[31mbad\x1b[0m\r\nfine\r\n");
}

}  // namespace
}  // namespace console_test
