// A fresh folder below testing::TempDir() for one test, removed with its
// contents (read-only files and folders included) at the end.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform_test/ReadFile.h"

namespace test_support {

class ScratchDir {
 public:
  ScratchDir() {
    static int counter = 0;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tarvex_scratch_" + std::to_string(getpid()) + "_" +
                       std::to_string(++counter) + "_" + (info ? info->name() : "x");
    // Parameterised test names hold '/', which must not make a sub-folder.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder the test made read-only would keep its contents.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The host path of the folder, or of rel inside it.
  std::string Host(const std::string& rel = "") const {
    return rel.empty() ? path_.string() : (path_ / rel).string();
  }
  // The engine's spelling of the same place: drive "C:" (the host's root)
  // and '\'.
  std::string Win(const std::string& rel = "") const {
    std::string s = "C:" + Host(rel);
    for (char& c : s) {
      if (c == '/') c = '\\';
    }
    return s;
  }
  // The same place within drive C: ("\tmp\tarvex_scratch_...").
  std::string InDrive(const std::string& rel = "") const { return Win(rel).substr(2); }

  void MakeDirs(const std::string& rel) const { std::filesystem::create_directories(path_ / rel); }
  // Writes bytes to rel, making its parent folders first.
  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const { return ReadFile(path_ / rel); }
  // True when rel names anything, a dangling link included.
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path_ / rel, ec));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
