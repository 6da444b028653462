// A program folder with the devices "local", "base" and "mod" (the mod
// "demo") over it, every XML document reading and writing through the file
// system, the console's lines recorded (without the file system's own
// lines about files it could not open) and the log file kept in a
// temporary folder.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/LogCapture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace world_test {

class RecordingConsole : public BLConsole {
 public:
  void AddLine(const BLString& text) override { lines.emplace_back(text.GetText()); }
  void Refresh() override {}
  void SetInputText(const BLString&) override {}
  BLString GetInputText() override { return BLString(); }
  void ScrollUp(int) override {}
  void ScrollDown(int) override {}
  void Enable(bool) override {}
  void Activate() override {}
  std::vector<std::string> lines;
};

class SpecFiles {
 public:
  SpecFiles() {
    std::string pattern = testing::TempDir() + "tarvex_specs_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder";
      return;
    }
    root = pattern;
    std::filesystem::create_directories(root + "/base/Specs");
    std::filesystem::create_directories(root + "/mods/demo");
    BLResetFileSettings();
    BLGetFileSettings().execDir = (root + "/").c_str();
    BLGetFileSettings().mod = "demo";
    local_ = std::make_unique<FSDeviceLocal>();
    base_ = std::make_unique<BLFSDeviceBase>();
    mod_ = std::make_unique<BLFSDeviceMod>();
    previousAccess_ = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetFilePrint(Quiet);
    BLSetConsole(&console);
  }
  ~SpecFiles() {
    BLSetConsole(nullptr);
    BLSetFilePrint(nullptr);
    XmlSetFileAccess(previousAccess_);
    mod_.reset();
    base_.reset();
    local_.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
    std::error_code ignored;
    std::filesystem::permissions(root + "/mods/demo/Specs", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root, ignored);
  }
  SpecFiles(const SpecFiles&) = delete;
  SpecFiles& operator=(const SpecFiles&) = delete;

  // Writes a host file below the program folder, making its folders.
  void Put(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = root + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A host file below the program folder as UTF-8 (the documents write
  // UTF-16 little-endian; only ASCII is expected here).
  std::string Get(const std::string& relative) const {
    std::ifstream in(root + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string raw = bytes.str();
    std::string text;
    for (size_t i = 2; i + 1 < raw.size(); i += 2) text += raw[i];
    return text;
  }

  std::string root;
  RecordingConsole console;

 private:
  static void Quiet(const char*) {}

  test_support::LogCapture log_;
  std::unique_ptr<FSDeviceLocal> local_;
  std::unique_ptr<BLFSDeviceBase> base_;
  std::unique_ptr<BLFSDeviceMod> mod_;
  XmlFileAccess* previousAccess_ = nullptr;
};

}  // namespace world_test
