// Sends the log file writer's lines to a file in a fresh temporary folder
// for as long as the object lives, so a test can check the lines a failure
// wrote. Afterwards the path source it found is back, so later lines go to
// the program's log file (fs_execdir, fs_logfile) again, appended to what it
// already holds.
#pragma once

#include "baselib/core/BLLogFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

class LogCapture {
 public:
  LogCapture() {
    std::string pattern = testing::TempDir() + "baselib_log_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder";
      return;
    }
    Folder() = pattern + "/";
    BLLogFile::DestroyInstance();
    previous_ = BLLogFile::SetPathSource(Paths);
    installed_ = true;
  }
  ~LogCapture() {
    // The writer holds no path of its own, so it stays: a new one would
    // start the restored log afresh.
    if (installed_) BLLogFile::SetPathSource(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    Folder().clear();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Path() const { return Folder() + "test.log"; }

  // Everything written so far.
  std::string Text() const {
    std::ifstream in(Path(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  static std::string& Folder() {
    static std::string folder;
    return folder;
  }
  static void Paths(BLString* folder, BLString* name) {
    *folder = Folder().c_str();
    *name = "test.log";
  }

  BLLogFile::PathSource previous_ = nullptr;
  bool installed_ = false;
};

}  // namespace test_support
