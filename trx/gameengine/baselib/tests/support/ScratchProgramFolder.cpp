// Linked into every test binary of the base library: for the whole run the
// program folder (fs_execdir) is a fresh temporary folder, so the log file
// and anything else the library puts beside the program lands there and not
// in the folder the binary was started from. The folder is removed when the
// run ends; the variable keeps naming it, so a line written during shut-down
// (static destructors, exit handlers) is dropped instead of landing in the
// working folder.
//
// The environment only registers during static construction; it sets the
// variable once the tests start, when every console variable exists (they
// are statics of other files, constructed in no defined order).
#include "baselib/console/BLBaseVars.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class ScratchProgramFolder : public testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "baselib_run_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "no temporary folder for the run";
    folder_ = pattern;
    fs_execdir.SetString((folder_ + "/").c_str());
  }

  void TearDown() override {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
  }

 private:
  std::string folder_;
};

testing::Environment* const g_scratchProgramFolder =
    testing::AddGlobalTestEnvironment(new ScratchProgramFolder);

}  // namespace
