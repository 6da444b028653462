#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A capture borrows the log file for its lines only: the console's lines
// before and after it go to the program's log file in fs_execdir, which
// keeps what it held, and the captured line is not among them.
TEST(LogCapture, TheProgramLogFileCarriesOnAfterACapture) {
  const std::string programLog = std::string(fs_execdir.GetString()) + fs_logfile.GetString();
  BLGetConsole()->Log("before the capture");
  {
    test_support::LogCapture log;
    BLGetConsole()->Log("captured");
    EXPECT_EQ(log.Text(), "captured\n");
  }
  BLGetConsole()->Log("after the capture");
  const std::string text = ReadAll(programLog);
  EXPECT_NE(text.find("before the capture\nafter the capture\n"), std::string::npos)
      << programLog << ":\n"
      << text;
  EXPECT_EQ(text.find("captured\n"), std::string::npos);
}

}  // namespace
