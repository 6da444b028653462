/*
 * Checks where a message ends up: in the kept lines, in the output callback, in the log file or in
 * several of them, and how often the console is refreshed on the way. Messages enter through
 * BLGetConsole() or directly through console_, which are the same object until a test installs
 * another one. The fixture gives each test an empty folder, so a missing log file proves that
 * nothing was logged. The remaining tests cover the limits on lines and history, the handover to a
 * new console and printing from several threads.
 */
#include "console/ConsoleFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace console_test {
namespace {

using Console = ConsoleFixture;

TEST_F(Console, PrintLogWritesOneNewlineAndLogWritesTheTextAsFormatted) {
  BLGetConsole()->PrintLog("abc\n");
  EXPECT_EQ(console_.Newest(), "abc");
  EXPECT_EQ(LogText(), "abc\n");

  // Removing the file leaves the output of Log() alone in it. Log() adds its newline without
  // dropping the one in the text, hence two.
  std::filesystem::remove(LogPath());
  BLGetConsole()->Log("abc\n");
  EXPECT_EQ(LogText(), "abc\n\n");
  EXPECT_EQ(console_.Newest(), "abc");  // Log leaves the console alone
}

TEST_F(Console, PrintKeepsTheNewlineAndWritesNoFile) {
  BLGetConsole()->Print("%s %i\n", "line", 7);
  EXPECT_EQ(console_.Newest(), "line 7\n");
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(Console, OnlyOneTrailingNewlineIsDropped) {
  // One newline is dropped for the console, leaving "two\n", and the log adds one back, giving
  // "two\n\n".
  BLGetConsole()->PrintLog("two\n\n");
  EXPECT_EQ(console_.Newest(), "two\n");
  EXPECT_EQ(LogText(), "two\n\n");
}

TEST_F(Console, LongTextIsCutTo2048InTheConsoleAnd1023InTheLog) {
  // The text is longer than both limits, which apply separately: the console's cut does not
  // shorten the log further, and the log's newline comes on top of its 1023 characters.
  const std::string text(5000, 'x');
  BLGetConsole()->PrintLog("%s", text.c_str());
  EXPECT_EQ(console_.Newest(), std::string(2048, 'x'));
  EXPECT_EQ(LogText(), std::string(1023, 'x') + "\n");
}

TEST_F(Console, AnEmptyLogFileNameWritesNothing) {
  fs_logfile.SetString("");
  BLGetConsole()->PrintLog("kept in the console only");
  BLGetConsole()->Log("lost");
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  EXPECT_EQ(console_.Newest(), "kept in the console only");
}

TEST_F(Console, TheLogFileFollowsTheVariables) {
  fs_logfile.SetString("other.txt");
  BLGetConsole()->PrintLog("moved");
  EXPECT_EQ(ReadFile(folder_ + "/other.txt"), "moved\n");
}

TEST_F(Console, FiveHundredLinesAreKept) {
  // 0 to 500 makes 501 lines, one more than fits, so "0" falls out at the front and "1" becomes
  // the oldest.
  for (int i = 0; i <= 500; ++i) console_.AddLine(BLString("%d", i));
  const BLConsole::LineArray& lines = console_.GetLines();
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_STREQ(lines.front()->GetText(), "1");
  EXPECT_STREQ(lines.back()->GetText(), "500");
  EXPECT_EQ(Recorded().size(), 501u);  // the output callback saw every line
}

TEST_F(Console, HistoryKeepsEachCommandOnceAndDropsTheOldest) {
  console_.AddHistory("set a 1");
  console_.AddHistory("echo x");
  console_.AddHistory("SET A 1");  // the same command: moves to the end
  ASSERT_EQ(console_.GetHistoryCount(), 2);
  EXPECT_STREQ(console_.GetHistory()[0]->GetText(), "echo x");
  // The older spelling survives: the repeat moves the existing entry to the end and "SET A 1"
  // itself is not stored.
  EXPECT_STREQ(console_.GetHistory()[1]->GetText(), "set a 1");

  // Two entries plus 49 make 51, one over the limit of 50, so exactly one is dropped from the
  // front.
  for (int i = 0; i < 49; ++i) console_.AddHistory(BLString("cmd%d", i));
  EXPECT_EQ(console_.GetHistoryCount(), 50);
  EXPECT_STREQ(console_.GetHistory()[0]->GetText(), "set a 1");  // "echo x" was the oldest
  EXPECT_STREQ(console_.GetHistory()[49]->GetText(), "cmd48");
}

TEST_F(Console, DebugFormsFollowSDebug) {
  BLGetConsole()->DebugPrint("p");
  BLGetConsole()->DebugPrintLog("pl");
  BLGetConsole()->DebugLog("l");
  EXPECT_TRUE(Recorded().empty());
  EXPECT_FALSE(std::filesystem::exists(LogPath()));

  s_debug.SetBool(true);
  BLGetConsole()->DebugPrint("p");
  BLGetConsole()->DebugPrintLog("pl\n");
  BLGetConsole()->DebugLog("l");
  // "l" is absent here because DebugLog(), like Log(), bypasses the console; it shows up in the
  // file below.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"p", "pl"}));
  EXPECT_EQ(LogText(), "pl\nl\n");
}

TEST_F(Console, DeferredPrintingRefreshesOnceWhenItEnds) {
  const int before = console_.numRefreshes;
  BLGetConsole()->Print("a");
  EXPECT_EQ(console_.numRefreshes, before + 1);
  console_.SetDeferUpdate(true);
  BLGetConsole()->Print("b");
  BLGetConsole()->Print("c");
  // The count stands still while updates are deferred; the two prints then share the single
  // refresh made when deferral ends.
  EXPECT_EQ(console_.numRefreshes, before + 1);
  console_.SetDeferUpdate(false);
  EXPECT_EQ(console_.numRefreshes, before + 2);
}

TEST_F(Console, TheLogConsoleKeepsNoLinesButFeedsItsCallback) {
  BLLogConsole log;
  log.SetOutputCallback(Record);
  BLSetConsole(&log);
  BLGetConsole()->PrintLog("?broken %s", "thing");
  EXPECT_EQ(Recorded(), std::vector<std::string>{"?broken thing"});
  // The last kept line is still empty although the callback and the file both got the text, so a
  // reader of this console has to use one of those.
  EXPECT_STREQ(log.GetLines().back()->GetText(), "");
  EXPECT_EQ(LogText(), "?broken thing\n");
}

TEST_F(Console, ANewConsoleTakesOverLinesHistoryAndCallback) {
  console_.Print("first");
  console_.Print("second");
  console_.AddHistory("echo 1");
  console_.AddHistory("echo 2");
  console_.SetHistoryCursor(1);

  RecordingConsole next;
  next.CopyFrom(console_);
  EXPECT_EQ(next.Newest(0), "second");
  EXPECT_EQ(next.Newest(1), "first");
  EXPECT_EQ(next.GetHistoryCount(), 2);
  EXPECT_EQ(next.GetHistoryCursor(), 1);
  EXPECT_STREQ(next.GetHistory()[1]->GetText(), "echo 2");
  // Taking over two lines, the history and the cursor costs one refresh, not one per item.
  EXPECT_EQ(next.numRefreshes, 1);
  // The first two prints already went through the same callback, so the list is emptied to show
  // that "third" arrives by way of the copied one.
  Recorded().clear();
  next.Print("third");
  EXPECT_EQ(Recorded(), std::vector<std::string>{"third"});
}

TEST_F(Console, ClearEmptiesEveryLine) {
  console_.Print("x");
  console_.Clear();
  for (const BLString* line : console_.GetLines()) EXPECT_EQ(line->Length(), 0);
}

TEST_F(Console, TheProgramConsoleIsNeverNull) {
  EXPECT_EQ(BLGetConsole(), &console_);
  // Setting null selects the start-up console, so callers can use the result of BLGetConsole()
  // without a null check.
  BLSetConsole(nullptr);
  EXPECT_EQ(BLGetConsole(), BLGetStartupConsole());
  ASSERT_NE(BLGetStartupConsole(), nullptr);
  BLGetConsole()->Print("served by the start-up console");
}

// Each thread formats, stores, calls back and logs at the same time as the others. A line torn by
// another thread would lose its tail or change the count of 4 * 100 = 400.
TEST_F(Console, LinesFromSeveralThreadsStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        BLGetConsole()->PrintLog("thread %d line %d of a longer text", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::istringstream log(LogText());
  std::string line;
  int numLines = 0;
  while (std::getline(log, line)) {
    ++numLines;
    EXPECT_NE(line.find(" of a longer text"), std::string::npos) << line;
  }
  EXPECT_EQ(numLines, kThreads * kLines);
  // Recorded() has no lock of its own, so this count relies on the console making its callback
  // calls one at a time.
  EXPECT_EQ(Recorded().size(), static_cast<size_t>(kThreads * kLines));
}

}  // namespace
}  // namespace console_test
