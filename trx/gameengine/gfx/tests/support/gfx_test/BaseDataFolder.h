// A fresh program folder for a test with its base data folder "base" in it:
// the base library's file settings name it, and the local and "base:"
// devices stand over it until Remove.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

namespace gfx_test {

class BaseDataFolder {
 public:
  // Makes the folder, named from prefix, below the test's temporary folder;
  // fails the test when it cannot.
  void Make(const std::string& prefix) {
    std::string pattern = testing::TempDir() + prefix + "_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/base");
    BLResetFileSettings();
    BLGetFileSettings().execDir = (root_ + "/").c_str();
    local_ = std::make_unique<FSDeviceLocal>();
    base_ = std::make_unique<BLFSDeviceBase>();
  }
  // The devices and the file system go, the settings are reset and the
  // folder is removed with all in it.
  void Remove() {
    base_.reset();
    local_.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
    std::filesystem::remove_all(root_);
  }
  // The program folder, without a final separator.
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
  std::unique_ptr<FSDeviceLocal> local_;
  std::unique_ptr<BLFSDeviceBase> base_;
};

}  // namespace gfx_test
