// A console that records what reaches it, installed as the program's console
// for one test, with the log file in a scratch folder of the test's own.
#pragma once

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace console_test {

// Scrolling and enabling go through the base class's setters, so the base's own state stays in
// use. Refresh() just counts, which lets a test tell one redraw from several.
class RecordingConsole : public BLConsole {
 public:
  void Refresh() override { ++numRefreshes; }
  void SetInputText(const BLString& text) override { input = text; }
  BLString GetInputText() override { return input; }
  void ScrollUp(int numLines) override { SetScrollPos(GetScrollPos() - numLines); }
  void ScrollDown(int numLines) override { SetScrollPos(GetScrollPos() + numLines); }
  void Enable(bool enabled) override { SetEnabledFlag(enabled); }
  void Activate() override {}

  // The text of line i counted from the newest (0).
  std::string Newest(int i = 0) const {
    // The newest line sits at the back of a full array of kNumLines entries, so i = 0 reads the
    // last index and i = 1 the one before it. An i outside 0 to kNumLines - 1 would index outside
    // the array.
    return GetLines()[static_cast<size_t>(kNumLines - 1 - i)]->GetText();
  }

  int numRefreshes = 0;
  BLString input;
};

// The list outlives a single test because the callback is a plain function with no fixture to
// write to; SetUp() therefore has to clear it.
inline std::vector<std::string>& Recorded() {
  static std::vector<std::string> lines;
  return lines;
}

inline void Record(const BLString& line) {
  Recorded().emplace_back(line.GetText());
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class ConsoleFixture : public testing::Test {
 protected:
  void SetUp() override {
    previousExecDir_ = fs_execdir.GetString();
    // mkdtemp replaces the X characters in place, so it needs this writable string and not a
    // literal.
    std::string pattern = testing::TempDir() + "tarvex_console_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs_execdir.SetString((folder_ + "/").c_str());
    fs_logfile.SetString("test.log");
    s_debug.SetBool(false);
    // Dropped after the variables are set, so no log object from earlier carries over into this
    // test.
    BLLogFile::DestroyInstance();
    Recorded().clear();
    console_.SetOutputCallback(Record);
    BLSetConsole(&console_);
  }

  void TearDown() override {
    // Comes first because console_ is a member and dies with the fixture; after this,
    // BLGetConsole() falls back to the start-up console.
    BLSetConsole(nullptr);
    BLLogFile::DestroyInstance();
    // Lines printed outside a test go nowhere on disk.
    fs_logfile.SetString("");
    fs_execdir.SetString(previousExecDir_.c_str());
    s_debug.SetBool(false);
    BLCommandRegistry::GetInstance()->ClearAliases();
    BLConsoleVarRegistry::GetInstance()->DeleteAutoVars();
    std::filesystem::remove_all(folder_);
  }

  std::string LogPath() const { return folder_ + "/test.log"; }
  std::string LogText() const { return ReadFile(LogPath()); }

  std::string folder_;
  std::string previousExecDir_;
  RecordingConsole console_;
};

}  // namespace console_test
