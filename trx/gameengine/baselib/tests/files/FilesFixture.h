// A temporary program folder with the file system's devices over it, and the
// printed lines captured.
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace files_test {

// An inline function's static is shared by all sources that include this header, so lines outlast
// a test unless they are cleared.
inline std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

inline void Capture(const char* line) {
  Lines().push_back(line);
}

// A file that can't be opened gives an empty string, the same as an empty file; tests that care
// check for existence separately.
inline std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class FilesTree : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tarvex_files_XXXXXX";
    // mkdtemp overwrites the trailing X characters in place, so the name is only valid as root_
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/base");
    BLResetFileSettings();
    BLGetFileSettings().execDir = (root_ + "/").c_str();
    // Set before the devices are constructed, so what their registration prints is captured too;
    // the clear at the end then lets each test start with no lines.
    BLSetFilePrint(Capture);
    local_ = std::make_unique<FSDeviceLocal>();
    base_ = std::make_unique<BLFSDeviceBase>();
    lang_ = std::make_unique<BLFSDeviceLang>();
    BLFileSystem::GetInstance()->AddMapping("base:", "lang:");
    Lines().clear();
  }
  void TearDown() override {
    // The devices go in reverse order of construction and before the file system they registered
    // with.
    lang_.reset();
    base_.reset();
    local_.reset();
    BLFileSystem::DestroyInstance();
    BLSetFilePrint(nullptr);
    BLResetFileSettings();
    std::filesystem::remove_all(root_);
  }

  // Writes a host file below the program folder, making its folders.
  void Put(const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = root_ + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  // The whole content of url, read through the file system; "<none>" when
  // it does not open.
  std::string ReadUrl(const char* url) {
    BLFile* file = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
    if (!file) return "<none>";
    std::string content(static_cast<size_t>(file->GetSize()), '\0');
    const int n = file->Read(content.data(), file->GetSize());
    // A short read trims the string to what arrived, and a negative result becomes an empty string
    // instead of a huge size.
    content.resize(static_cast<size_t>(std::max(n, 0)));
    BLFileSystem::GetInstance()->Close(file);
    return content;
  }

  bool WriteUrl(const char* url, const std::string& bytes, int flags = 0) {
    BLFile* file = BLFileSystem::GetInstance()->Open(url, BLFM_WRITE, true, flags);
    if (!file) return false;
    const int n = file->Write(bytes.data(), static_cast<int>(bytes.size()));
    // Success needs the full count and a clean error state, asked before Close because the handle
    // is done with afterwards.
    const bool ok = n == static_cast<int>(bytes.size()) && !file->HasError();
    BLFileSystem::GetInstance()->Close(file);
    return ok;
  }

  // Counts whole lines that are equal, not lines containing the text.
  int CountLines(const std::string& line) const {
    return static_cast<int>(std::count(Lines().begin(), Lines().end(), line));
  }

  std::string root_;
  std::unique_ptr<FSDeviceLocal> local_;
  std::unique_ptr<BLFSDeviceBase> base_;
  std::unique_ptr<BLFSDeviceLang> lang_;
};

}  // namespace files_test
