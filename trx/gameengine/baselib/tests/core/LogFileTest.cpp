/*
 * Tests the log writer BLLogFile on real files in a temporary folder. The writer is a single
 * shared instance that asks a path source for its folder and name, so the fixture discards the old
 * instance and installs TestPaths before each test. Tests then change g_folder or g_name, print,
 * and compare the file byte for byte.
 */
#include "baselib/core/BLLogFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace log_file_test {
namespace {

// Global because TestPaths receives no context through which it could reach the fixture.
std::string g_folder;
std::string g_name;

void TestPaths(BLString* folder, BLString* name) {
  *folder = BLString(g_folder.c_str());
  *name = BLString(g_name.c_str());
}

// A file that cannot be opened reads as an empty string. Binary mode keeps newlines exactly as
// written.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class LogFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tarvex_log_XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    g_folder = folder_ + "/";
    g_name = "test.log";
    // Each test starts a writer of its own.
    BLLogFile::DestroyInstance();
    previous_ = BLLogFile::SetPathSource(TestPaths);
  }
  void TearDown() override {
    // Puts back the source that was active before, so that later tests do not log into the deleted
    // folder.
    BLLogFile::SetPathSource(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::string LogPath() const { return g_folder + g_name; }

  std::string folder_;
  BLLogFile::PathSource previous_ = nullptr;
};

TEST_F(LogFile, EachLineEndsInANewlineAndLinesAppend) {
  BLLogFile::GetInstance()->Printf("abc");
  BLLogFile::GetInstance()->Printf("%s %i", "line", 2);
  EXPECT_EQ(ReadAll(LogPath()), "abc\nline 2\n");
}

TEST_F(LogFile, ATrailingNewlineGivesAnEmptyLine) {
  BLLogFile::GetInstance()->Printf("abc\n");
  // The writer adds its newline even when the text already ends in one.
  EXPECT_EQ(ReadAll(LogPath()), "abc\n\n");
}

TEST_F(LogFile, LongTextIsCutTo1023Characters) {
  const std::string text(5000, 'x');
  BLLogFile::GetInstance()->Printf("%s", text.c_str());
  // The newline comes on top of the 1023 characters, so the file has 1024 bytes.
  EXPECT_EQ(ReadAll(LogPath()), std::string(1023, 'x') + "\n");
}

TEST_F(LogFile, ANewWriterStartsANewLog) {
  { std::ofstream(LogPath()) << "old run\n"; }
  // SetUp destroyed the previous writer, so this call creates one, and its first line replaces the
  // old content.
  BLLogFile::GetInstance()->Printf("new run");
  EXPECT_EQ(ReadAll(LogPath()), "new run\n");
}

TEST_F(LogFile, NothingIsWrittenWithoutAName) {
  g_name.clear();
  BLLogFile::GetInstance()->Printf("lost");
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  // Having no path source at all must act like an empty name: nothing is written and the path
  // stays empty.
  BLLogFile::SetPathSource(nullptr);
  BLLogFile::GetInstance()->Printf("lost");
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  EXPECT_EQ(BLLogFile::GetInstance()->GetPath().Length(), 0);
}

TEST_F(LogFile, AFolderThatCannotBeWrittenIsSkipped) {
  g_folder = folder_ + "/missing/";
  BLLogFile::GetInstance()->Printf("skipped");  // must neither fail nor create the folder
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/missing"));
}

}  // namespace
}  // namespace log_file_test
