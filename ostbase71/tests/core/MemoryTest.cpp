#include "ostbase71/core/OstbaseMemory.h"

#include "platform/MessageBox.h"
#include "platform_test/MessageBoxAnswer.h"
#include "platform_test/NoDisplay.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::AnswerMessageBox;
using test_support::MessageBoxAnswer;
using test_support::NoDisplay;
using test_support::ScratchDir;

TEST(OstbaseHeap, ZeroSizeAndNullBehaveAsTheCRuntime) {
  void* block = OstbaseAlloc(0);  // malloc(0): null or a block that may be freed
  OstbaseDealloc(block);
  OstbaseDealloc(nullptr);
  SVFree(nullptr);
  OGWFree(nullptr);
  EXPECT_EQ(OstbaseAlloc(-1), nullptr);
  EXPECT_EQ(OstbaseAlloc(INT_MIN), nullptr);
}

TEST(OstbaseHeap, BlocksAreUsableAndFreedByEveryName) {
  for (void (*release)(void*) : {&OstbaseDealloc, &SVFree, &OGWFree}) {
    auto* bytes = static_cast<unsigned char*>(OstbaseAlloc(64));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 64; ++i) bytes[i] = static_cast<unsigned char>(i);
    release(bytes);
  }
}

int g_destroyed = 0;

class HeapBase : public OstbaseObject {
 public:
  ~HeapBase() override { ++g_destroyed; }
};

class LargeDerived : public HeapBase {
 public:
  ~LargeDerived() override { ++g_destroyed; }
  char payload[4096] = {};
};

// Deleting through the base goes through the class's own delete: under
// AddressSanitizer a block from OstbaseAlloc released with the global delete
// would be reported as a mismatch.
TEST(OstbaseHeap, DerivedObjectDeletedThroughBasePointer) {
  g_destroyed = 0;
  OstbaseObject* object = new LargeDerived;
  static_cast<LargeDerived*>(object)->payload[4095] = 'x';
  delete object;
  EXPECT_EQ(g_destroyed, 2);

  HeapBase* nothrow = new (std::nothrow) LargeDerived;
  ASSERT_NE(nothrow, nullptr);
  delete nothrow;
  EXPECT_EQ(g_destroyed, 4);
}

// Larger than the int the library heap counts in: the request must fail
// rather than wrap to a small block that the constructor would overrun.
class BeyondIntSize : public OstbaseObject {
 public:
  unsigned char bytes[(size_t{1} << 32) + 64];
};

TEST(OstbaseHeap, ObjectLargerThanAnIntIsRefused) {
  BeyondIntSize* object = new (std::nothrow) BeyondIntSize;
  EXPECT_EQ(object, nullptr);
  delete object;
  EXPECT_THROW(delete new BeyondIntSize, std::bad_alloc);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DebugFileTest : public testing::Test {
 protected:
  void TearDown() override { SVDebugClose(); }
  std::string PathOf(const char* name) { return m_dir.Host(name); }
  ScratchDir m_dir;
};

TEST_F(DebugFileTest, FlagOneFlushesEveryPrint) {
  std::string path = PathOf("debug.txt");
  SVDebugOpen(path.data(), 1);
  SVDebugPrint(const_cast<char*>("value %d;"), 7);
  EXPECT_EQ(ReadFile(path), "value 7;");  // on disk while the file is open
  SVDebugPrint(const_cast<char*>("%s"), "no newline");
  EXPECT_EQ(ReadFile(path), "value 7;no newline");
  SVDebugClose();
}

TEST_F(DebugFileTest, OpenTruncatesAndCloseWritesEverything) {
  std::string path = PathOf("debug.txt");
  { std::ofstream(path) << "old text that must go"; }
  SVDebugOpen(path.data(), 0);
  SVDebugPrint(const_cast<char*>("a\r\n"));
  SVDebugFlush();
  EXPECT_EQ(ReadFile(path), "a\r\n");  // binary: the line end stays as written
  SVDebugClose();
  EXPECT_EQ(ReadFile(path), "a\r\n");
}

TEST_F(DebugFileTest, PrintsWithoutAnOpenFileDoNothing) {
  SVDebugClose();
  SVDebugPrint(const_cast<char*>("before %d"), 1);
  SVDebugFlush();

  std::string path = PathOf("debug.txt");
  SVDebugOpen(path.data(), 1);
  SVDebugPrint(const_cast<char*>("kept"));
  SVDebugClose();
  SVDebugPrint(const_cast<char*>("after"));
  SVDebugClose();
  EXPECT_EQ(ReadFile(path), "kept");
}

TEST_F(DebugFileTest, OpeningAgainClosesTheFirstFileWithItsText) {
  std::string first = PathOf("first.txt");
  std::string second = PathOf("second.txt");
  SVDebugOpen(first.data(), 0);
  SVDebugPrint(const_cast<char*>("one"));
  SVDebugOpen(second.data(), 0);
  SVDebugPrint(const_cast<char*>("two"));
  SVDebugClose();
  EXPECT_EQ(ReadFile(first), "one");
  EXPECT_EQ(ReadFile(second), "two");
}

TEST_F(DebugFileTest, UnopenableFileLeavesPrintsIgnored) {
  std::string path = PathOf("no/such/folder/debug.txt");
  SVDebugOpen(path.data(), 1);
  SVDebugPrint(const_cast<char*>("lost"));
  SVDebugClose();
  EXPECT_FALSE(fs::exists(path));
}

// The debug file goes through the library's file layer, so an engine path
// reaches the same folder as a host path would.
TEST_F(DebugFileTest, PathResolvesWithEitherSeparatorAndAnyCase) {
  m_dir.MakeDirs("Logs");
  const std::string kPaths[] = {m_dir.Win("Logs\\debug.txt"), m_dir.Host("LOGS/debug.txt"),
                                m_dir.Win("logs\\debug.txt")};
  for (const std::string& path : kPaths) {
    SCOPED_TRACE(path);
    std::string writable = path;
    SVDebugOpen(writable.data(), 0);
    SVDebugPrint(const_cast<char*>("found"));
    SVDebugClose();
    EXPECT_EQ(ReadFile(PathOf("Logs/debug.txt")), "found");
    fs::remove(PathOf("Logs/debug.txt"));
  }
}

TEST_F(DebugFileTest, PrintLongerThanAnyLineBufferIsWrittenWhole) {
  std::string path = PathOf("debug.txt");
  const std::string longText(5000, 'x');
  SVDebugOpen(path.data(), 0);
  SVDebugPrint(const_cast<char*>("<%s>"), longText.c_str());
  SVDebugClose();
  EXPECT_EQ(ReadFile(path), "<" + longText + ">");
}

// Changes the working folder for one test and restores it afterwards.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& dir) : m_previous(fs::current_path()) {
    fs::current_path(dir);
  }
  ~WorkingFolder() { fs::current_path(m_previous); }

 private:
  fs::path m_previous;
};

TEST_F(DebugFileTest, NullOrEmptyPathMeansDebugFileInTheWorkingFolder) {
  struct Case {
    bool nullPath;
    unsigned long flags;
  };
  constexpr Case kCases[] = {{true, 1}, {false, 0}};
  WorkingFolder here(m_dir.Host());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nullPath ? "null path" : "empty path");
    char empty[1] = {'\0'};
    SVDebugOpen(c.nullPath ? nullptr : empty, c.flags);
    SVDebugPrint(const_cast<char*>("line"));
    SVDebugClose();
    EXPECT_EQ(ReadFile(PathOf("DebugFile.txt")), "line");
    fs::remove(PathOf("DebugFile.txt"));
  }
}

// Asks VAssert with the hook answering. The display stays hidden so that a
// box the hook does not answer prints to stderr instead of waiting for a user
// (and the test then fails on seen.numCalls).
int AskWithHook(MessageBoxAnswer& seen, const char* file, int line) {
  NoDisplay hidden;
  platform::SetMessageBoxHook(&AnswerMessageBox, &seen);
  const int result = VAssert(file, line);
  platform::SetMessageBoxHook(nullptr);
  return result;
}

TEST(VAssertBox, ReturnsOneOnlyForYes) {
  using R = platform::MessageBoxResult;
  struct Case {
    R answer;
    int result;
  };
  constexpr Case kCases[] = {{R::Yes, 1},   {R::No, 0},    {R::Cancel, 0}, {R::Ok, 0},
                             {R::Retry, 0}, {R::Abort, 0}, {R::Ignore, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    MessageBoxAnswer seen;
    seen.answer = c.answer;
    EXPECT_EQ(AskWithHook(seen, "engine/thing.cpp", 42), c.result);
    EXPECT_EQ(seen.numCalls, 1);
  }
}

TEST(VAssertBox, ShowsFileAndLineInAYesNoErrorBox) {
  MessageBoxAnswer seen;
  seen.answer = platform::MessageBoxResult::No;
  EXPECT_EQ(AskWithHook(seen, "engine/thing.cpp", 42), 0);
  ASSERT_EQ(seen.numCalls, 1);
  EXPECT_EQ(seen.text,
            "Debug Assertion occurred!\n\nFile: engine/thing.cpp\nLine 42\n\n"
            "(Press yes to debug the application)");
  EXPECT_EQ(seen.caption, "Debug Assertion!");
  EXPECT_EQ(seen.buttons, platform::MessageBoxButtons::YesNo);
  EXPECT_EQ(seen.icon, platform::MessageBoxIcon::Error);
}

TEST(VAssertBox, WithoutDisplayPrintsTheBoxAndTakesTheFirstButton) {
  NoDisplay hidden;
  testing::internal::CaptureStderr();
  const int result = VAssert("engine/thing.cpp", 42);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 1);  // Yes is the first button
  EXPECT_NE(printed.find("Debug Assertion!"), std::string::npos) << printed;
  EXPECT_NE(printed.find("File: engine/thing.cpp\nLine 42\n"), std::string::npos) << printed;
}

TEST(VAssertBox, LongFileNameIsCutNotOverrun) {
  NoDisplay hidden;
  const std::string longName(5000, 'f');
  testing::internal::CaptureStderr();
  VAssert(longName.c_str(), 1);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("Debug Assertion occurred!\n\nFile: fff"), std::string::npos);
  EXPECT_LT(printed.size(), 1100u);
}

// A headless run answers the assertion box with Yes; the break that follows
// must not end a process that no debugger is watching.
TEST(DebugBreak, WithoutADebuggerTheProcessGoesOn) {
  VDebugBreak();
  SUCCEED();
}

}  // namespace
