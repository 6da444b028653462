// What the command tests share: a program folder in a temporary directory
// with the devices "local", "base" and "mod" (the mod "demo") over it, the
// recording script host, the console's lines, and a fresh command manager
// per test.
#pragma once

#include "actions/commands/ECommandManager.h"
#include "actions/commands/ECommandScript.h"
#include "actions_test/FakeCommandScriptHost.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/LogCapture.h"
#include "baselib_test/RecordingConsole.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace actions_test {

class CommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tarvex_commands_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/base");
    std::filesystem::create_directories(root_ + "/mods/demo");
    BLResetFileSettings();
    BLGetFileSettings().execDir = (root_ + "/").c_str();
    BLGetFileSettings().mod = "demo";
    local_ = std::make_unique<FSDeviceLocal>();
    base_ = std::make_unique<BLFSDeviceBase>();
    mod_ = std::make_unique<BLFSDeviceMod>();
    BLSetFilePrint(&Quiet);
    BLSetConsole(&console_);
    DestroyCommandRegistry();
    host_ = std::make_unique<FakeCommandScriptHost>();
  }
  void TearDown() override {
    host_.reset();
    DestroyCommandRegistry();
    BLSetConsole(nullptr);
    BLSetFilePrint(nullptr);
    mod_.reset();
    base_.reset();
    local_.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // An empty host file below the program folder, its folders made.
  void Put(const std::string& relative) const {
    const std::filesystem::path path = root_ + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "x";
  }
  void MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(root_ + "/" + relative);
  }

  FakeCommandScriptHost& Host() { return *host_; }
  ECommandManager& Manager() { return *GetCommandRegistry(); }
  test_support::RecordingConsole& Console() { return console_; }

  std::string root_;

 private:
  static void Quiet(const char*) {}

  test_support::LogCapture log_;
  test_support::RecordingConsole console_;
  std::unique_ptr<FSDeviceLocal> local_;
  std::unique_ptr<BLFSDeviceBase> base_;
  std::unique_ptr<BLFSDeviceMod> mod_;
  std::unique_ptr<FakeCommandScriptHost> host_;
};

}  // namespace actions_test
